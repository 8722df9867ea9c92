// The skin-button page: a row of skin buttons from the theme's skin-button file over the
// page's theme background: captioned ones in one and two lines, a checked toggle, an
// inactive one, and round ones without captions.
#include "DemoPage.h"

#include "KalvoxSkinButton.h"
#include "KalvoxTheme.h"

namespace {

HWND AddButton(HWND page, UINT id, const char* section, int x, int y, const wchar_t* caption) {
    HWND button = CreateSkinButton(page, id, nullptr, section, x, y);
    if (button != nullptr && caption != nullptr)
        SendMessageW(button, SBM_SETCAPTION, 0, reinterpret_cast<LPARAM>(caption));
    return button;
}

HWND CreateSkinButtonPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.SkinButtons", ThemeBackgroundPageProc);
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
