// Companion windows of a skinned frame, each over a light backdrop page that the
// screenshot takes in whole: a window casting a soft drop shadow, a translucent skin on
// its layered border, and the shadow settings dialog of a shadowed window.
#include <windows.h>

#include <string>

#include "DemoPage.h"
#include "KalvoxSkin.h"

namespace {

LRESULT CALLBACK BackdropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateBackdrop(const DemoContext& context, const wchar_t* title) {
    static HBRUSH light = CreateSolidBrush(RGB(214, 226, 240));
    RegisterPageClass(context.instance, L"KalvoxDemo.Backdrop", BackdropProc, light);
    return CreateWindowExW(0, L"KalvoxDemo.Backdrop", title, WS_POPUP | WS_VISIBLE, 40, 40, 640, 440, nullptr,
                           nullptr, context.instance, nullptr);
}

void AddText(HWND parent, const wchar_t* text, int x, int y, int width, int height) {
    HWND control = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                                   nullptr, nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
}

// A skinned window owned by the backdrop, inside its rectangle.
HWND CreateSkinnedWindow(const DemoContext& context, HWND backdrop, const wchar_t* skin,
                         const wchar_t* text) {
    RegisterPageClass(context.instance, L"KalvoxDemo.Companion", BackdropProc,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HWND window = CreateWindowExW(0, L"KalvoxDemo.Companion", L"Kalvox64 - companion windows",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 80, 80, 420, 260, backdrop, nullptr,
                                  context.instance, nullptr);
    if (window == nullptr)
        return nullptr;
    AddText(window, text, 16, 16, 360, 40);
    std::wstring file = context.samplesFolder + L"\\skins\\" + skin + L"\\window.skin";
    if (!SetWindowSkin(window, file.c_str())) {
        DestroyWindow(window);
        return nullptr;
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

HWND CreateShadowPage(const DemoContext& context) {
    HWND backdrop = CreateBackdrop(context, L"Kalvox64 - drop shadow");
    HWND window =
        CreateSkinnedWindow(context, backdrop, L"Slate", L"A soft drop shadow follows the window's region.");
    if (window == nullptr) {
        DestroyWindow(backdrop);
        return nullptr;
    }
    SetSkinShadowParameters(window, 160, 10, 4, 8, 8, RGB(0, 0, 40));
    SetSkinOptions(window, GetSkinOptions(window) | SKINOPTION_SHADOW);
    return backdrop;
}

HWND CreateTranslucentPage(const DemoContext& context) {
    HWND backdrop = CreateBackdrop(context, L"Kalvox64 - translucent frame");
    if (!CreateSkinnedWindow(context, backdrop, L"Glass",
                             L"The Glass skin's frame lies on a layered border window.")) {
        DestroyWindow(backdrop);
        return nullptr;
    }
    return backdrop;
}

// The screenshot takes the skinned window, with the dialog laid over its client area.
HWND CreateShadowSettingsPage(const DemoContext& context) {
    HWND window =
        CreateSkinnedWindow(context, nullptr, L"Slate", L"The sliders move this window's shadow live.");
    if (window == nullptr)
        return nullptr;
    SetWindowPos(window, nullptr, 40, 40, 640, 460, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND dialog = SkinShadowSettingsDlg(window);
    if (dialog == nullptr) {
        DestroyWindow(window);
        return nullptr;
    }
    RECT r = {};
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 40 + 640 - (r.right - r.left) - 16, 40 + 460 - (r.bottom - r.top) - 16, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The demo brings the page to the front after this; the dialog follows it there.
    static HWND shown;
    shown = dialog;
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        if (IsWindow(shown))
            SetWindowPos(shown, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    });
    return window;
}

DemoPageRegistrar g_ShadowPage("64-skin-shadow", CreateShadowPage);
DemoPageRegistrar g_TranslucentPage("65-skin-translucent", CreateTranslucentPage);
DemoPageRegistrar g_ShadowSettingsPage("66-skin-shadow-settings", CreateShadowSettingsPage);

} // namespace
