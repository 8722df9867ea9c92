// A page of the demo: one top-level window that shows what a part of the library does.
// Pages register themselves; the demo shows them in name order, screenshots each one
// into the output folder as <name>.png and closes it.
#pragma once

#include <windows.h>

#include <string>

struct DemoContext {
    HINSTANCE instance;
    std::wstring samplesFolder; // the sample themes and images
    std::wstring themeFile;     // the theme chosen on the command line (empty: the default)
};

// Creates the page's window, visible, at a size of its choosing; null when it cannot.
typedef HWND (*DemoPageCreator)(const DemoContext& context);

struct DemoPageRegistrar {
    DemoPageRegistrar(const char* name, DemoPageCreator create);
};
