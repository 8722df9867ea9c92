// The benchmarks' command-bar contents: a toolbar of seven text buttons and a window menu
// of five popups.
#pragma once

#include <windows.h>
#include <commctrl.h>

inline HWND CreateBenchToolbar(HWND parent, int firstId) {
    HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                                       CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                   0, 0, 300, 24, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    static const wchar_t* texts[] = {L"New", L"Open", L"Save", L"Print", L"Cut", L"Copy", L"Paste"};
    for (int i = 0; i < 7; ++i) {
        TBBUTTON button = {I_IMAGENONE,
                           firstId + i,
                           TBSTATE_ENABLED,
                           BTNS_BUTTON,
                           {},
                           0,
                           reinterpret_cast<INT_PTR>(texts[i])};
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    return toolbar;
}

inline HMENU CreateBenchMenu() {
    HMENU menu = CreateMenu();
    for (const wchar_t* item : {L"&File", L"&Edit", L"&View", L"&Tools", L"&Help"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 100, L"Item");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item);
    }
    return menu;
}
