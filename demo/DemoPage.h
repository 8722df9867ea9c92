// A page of the demo: one top-level window that shows what a part of the library does.
// Pages register themselves; the demo loads the theme, shows the pages in name order,
// screenshots each one into the output folder as <name>-<theme>.png and closes it.
#pragma once

#include <windows.h>

#include <string>

struct DemoContext {
    HINSTANCE instance;
    std::wstring samplesFolder; // the sample themes and images
    std::wstring themeFile;     // the theme loaded for every page
    std::wstring themeName;     // its file name without folder and extension
    std::wstring outFolder;     // where the screenshots go
};

// Creates the page's window, visible, at a size of its choosing; null when it cannot.
typedef HWND (*DemoPageCreator)(const DemoContext& context);

// Registers a window class of the demo: arrow cursor, the given background (none by default).
void RegisterPageClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                       HBRUSH background = nullptr);

// A page procedure that paints the theme's frame-window background and answers the
// children's background requests with it, so transparent children show it through.
LRESULT CALLBACK ThemeBackgroundPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lets the page paint: pumps messages until the queue is idle for a moment.
void PumpFor(DWORD milliseconds);

// Where the screenshot of a page (or of a window a page shows) goes: <name>-<theme>.png.
std::wstring ScreenshotPath(const DemoContext& context, const char* name);

// Writes the demo's AVI clip (a disc crossing a key-coloured field, 24 frames) into the
// temporary folder and returns its path.
std::wstring SaveDemoClip();
constexpr int kDemoClipFrames = 24;

// Three tabs, "General", "Looks" and "Advanced", in a tab control of a restyled dialog.
void AddDemoTabs(HWND tabs);

struct DemoPageRegistrar {
    DemoPageRegistrar(const char* name, DemoPageCreator create);
};
