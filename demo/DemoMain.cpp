// The demo host: starts the library, shows each page, saves a screenshot of it and
// ends. With --interactive the pages stay open until they are closed; with --skin every
// page wears that window skin.
//   KalvoxDemo.exe --out <folder> [--theme <file>] [--skin <file>] [--interactive]
#include "DemoPage.h"
#include "Screenshot.h"

#include "KalvoxLibrary.h"
#include "KalvoxSkin.h"
#include "KalvoxTheme.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The registrars are globals in several source files, and the order in which those are constructed
// is not fixed. A static inside the function is built on the first call, so the map exists
// whichever registrar runs first. Being sorted, it also yields the pages in name order; a name
// registered twice keeps the later creator.
std::map<std::string, DemoPageCreator>& Pages() {
    static std::map<std::string, DemoPageCreator> pages;
    return pages;
}

struct Options {
    std::wstring outFolder = L".";
    std::wstring themeFile;
    std::wstring skinFile;
    bool interactive = false;
};

// An option that takes a value counts only if another argument follows, and ++i then steps over
// that value. A final "--out" without a folder is therefore ignored, as is any unknown word, and
// the defaults stay.
Options ParseOptions() {
    Options options;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--out" && i + 1 < argc)
            options.outFolder = argv[++i];
        else if (arg == L"--theme" && i + 1 < argc)
            options.themeFile = argv[++i];
        else if (arg == L"--skin" && i + 1 < argc)
            options.skinFile = argv[++i];
        else if (arg == L"--interactive")
            options.interactive = true;
    }
    // The array and its strings are one block. The options hold copies by now, so it can go.
    LocalFree(argv);
    return options;
}

// Turns a slash path into one on drive Z:, so "/data/samples" becomes "Z:\data\samples".
// Characters are widened one by one, which keeps ASCII paths intact.
std::wstring SamplesFolder() {
    std::string unix = KAL_SAMPLES_DIR;
    std::wstring folder = L"Z:";
    for (char c : unix)
        folder += (c == '/') ? L'\\' : static_cast<wchar_t>(c);
    return folder;
}

// "C:\my.themes\Kalvo.thm" gives "Kalvo". The folder is cut off first, so that a dot in a folder
// name is not taken for the extension.
std::wstring ThemeName(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool AnyOpen(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (IsWindow(window))
            return true;
    return false;
}

// Runs until the user has closed every page.
int RunInteractive(const std::vector<HWND>& windows) {
    MSG msg;
    // The loop does not wait for a WM_QUIT. Windows close inside DispatchMessageW, so the test
    // after each message notices the last one before GetMessageW could block again.
    while (AnyOpen(windows) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

} // namespace

// Lets the page paint: pumps messages until the queue is idle for a moment.
void PumpFor(DWORD milliseconds) {
    DWORD end = GetTickCount() + milliseconds;
    // The signed difference survives the wrap of the tick counter: with end at 5 and the clock at
    // 0xFFFFFFF0 it is 21, still positive. The loop runs for the full time even if the queue is
    // empty.
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Gives up the processor between polls instead of spinning.
        Sleep(10);
    }
}

std::wstring ScreenshotPath(const DemoContext& context, const char* name) {
    std::string page = name;
    return context.outFolder + L"\\" + std::wstring(page.begin(), page.end()) + L"-" + context.themeName +
           L".png";
}

LRESULT CALLBACK ThemeBackgroundPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The number of a registered message is known only at run time, so it cannot be a case label
    // and is compared ahead of the switch.
    static const UINT drawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");
    if (message == drawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    switch (message) {
    case WM_ERASEBKGND:
        kalDrawBackground(window, reinterpret_cast<HDC>(wParam), nullptr, L"FrameWindow");
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        kalDrawBackground(window, dc, nullptr, L"FrameWindow");
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPageClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Runs during static initialisation, before wWinMain, so it may only store the creator and must
// not rely on the library being started.
DemoPageRegistrar::DemoPageRegistrar(const char* name, DemoPageCreator create) {
    Pages()[name] = create;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    Options options = ParseOptions();
    kalStartup(0);
    std::wstring samples = SamplesFolder();
    std::wstring theme = options.themeFile.empty() ? samples + L"\\themes\\Kalvo.thm" : options.themeFile;
    LoadColorScheme(theme.c_str());
    DemoContext context{instance, samples, theme, ThemeName(theme), options.outFolder};
    std::vector<HWND> open;
    int failures = 0;
    for (auto& [name, create] : Pages()) {
        HWND window = create(context);
        if (window == nullptr) {
            ++failures;
            continue;
        }
        if (!options.skinFile.empty())
            SetWindowSkin(window, options.skinFile.c_str());
        SetForegroundWindow(window);
        UpdateWindow(window);
        PumpFor(300);
        if (!SaveWindowScreenshot(window, ScreenshotPath(context, name.c_str()).c_str()))
            ++failures;
        if (options.interactive)
            open.push_back(window);
        else
            DestroyWindow(window);
    }
    int result = options.interactive ? RunInteractive(open) : 0;
    kalShutdown();
    return failures != 0 ? 1 : result;
}
