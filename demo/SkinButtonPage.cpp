// The skin-button page: a row of skin buttons from the theme's skin-button file over the
// page's theme background: captioned ones in one and two lines, a checked toggle, an
// inactive one, and round ones without captions.
#include "DemoPage.h"

#include "KalvoxSkinButton.h"
#include "KalvoxTheme.h"

namespace {

const UINT g_msgDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");

LRESULT CALLBACK SkinButtonPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_msgDrawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    switch (message) {
    case WM_ERASEBKGND:
        // Skin buttons print their parent's background under their transparent corners.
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

HWND AddButton(HWND page, UINT id, const char* section, int x, int y, const wchar_t* caption) {
    HWND button = CreateSkinButton(page, id, nullptr, section, x, y);
    if (button != nullptr && caption != nullptr)
        SendMessageW(button, SBM_SETCAPTION, 0, reinterpret_cast<LPARAM>(caption));
    return button;
}

HWND CreateSkinButtonPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.SkinButtons", SkinButtonPageProc);
    HWND page = CreateWindowW(L"KalvoxDemo.SkinButtons", L"Kalvox64 - skin buttons",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 600, 200, nullptr, nullptr,
                              context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    AddButton(page, 1, "Large", 20, 30, L"Play\nthe clip again");
    AddButton(page, 2, "Large", 150, 30, L"Stop");
    HWND toggle = AddButton(page, 3, "Toggle", 280, 30, L"Loop\nchecked");
    SendMessageW(toggle, BM_SETCHECK, BST_CHECKED, 0);
    HWND inactive = AddButton(page, 4, "Large", 410, 30, L"Inactive");
    SendMessageW(inactive, SBM_SETACTIVE, 0, 0);
    for (int i = 0; i < 3; ++i)
        AddButton(page, 10 + i, "Round", 20 + 60 * i, 100, nullptr);
    ShowWindow(page, SW_SHOW);
    return page;
}

DemoPageRegistrar g_SkinButtonPage("50-skinbuttons", CreateSkinButtonPage);

} // namespace
