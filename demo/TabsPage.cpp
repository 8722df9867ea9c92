// The tabs page: two stock tab controls given the theme's tab skin, one of fixed-width tabs
// (so that the width the skin measures, icon and bold text included, is used) with icons from
// the skin's icon strip, one with several rows, and the colours they answer.
#include "DemoPage.h"

#include <commctrl.h>

#include "KalvoxPanels.h"

namespace {

constexpr int kFirstTabs = 100;
constexpr int kRowTabs = 101;
constexpr int kColours = 102;

HWND CreateTabs(HWND parent, int id, DWORD style, const RECT& r, const wchar_t* const* texts, int count,
                bool icons) {
    HWND tab =
        CreateWindowW(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style,
                      r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (int i = 0; i < count; ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<wchar_t*>(texts[i]);
        item.iImage = icons ? i % 4 : -1;
        SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // Null: the tab skin file the loaded theme names.
    kalCustomizeTabControl(tab, nullptr);
    return tab;
}

void ShowColours(HWND window) {
    HWND tab = GetDlgItem(window, kFirstTabs);
    DWORD strip = static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0));
    DWORD page = static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 1, 0));
    wchar_t text[128];
    wsprintfW(text, L"TCM_GETSKINCOLOR: strip 0x%08X, page 0x%08X", strip, page);
    SetDlgItemTextW(window, kColours, text);
}

LRESULT CALLBACK TabsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        static const wchar_t* const first[] = {L"General", L"Colours", L"Fonts", L"About"};
        static const wchar_t* const rows[] = {L"Mail",  L"Calendar", L"Contacts", L"Tasks",
                                              L"Notes", L"Folders",  L"Journal"};
        CreateTabs(window, kFirstTabs, TCS_FIXEDWIDTH, RECT{12, 12, 452, 170}, first, 4, true);
        CreateTabs(window, kRowTabs, TCS_MULTILINE, RECT{12, 182, 252, 330}, rows, 7, false);
        CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, 264, 190, 200, 60, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kColours)), nullptr, nullptr);
        ShowColours(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateTabsPage(const DemoContext& context) {
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES};
    InitCommonControlsEx(&init);
    RegisterPageClass(context.instance, L"KalvoxDemo.Tabs", TabsPageProc, GetSysColorBrush(COLOR_BTNFACE));
    return CreateWindowW(L"KalvoxDemo.Tabs", L"Kalvox64 - tab skins", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                         40, 484, 384, nullptr, nullptr, context.instance, nullptr);
}

DemoPageRegistrar g_TabsPage("42-tabs", CreateTabsPage);

} // namespace
