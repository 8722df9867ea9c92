// What the command bar tests share: a host window that records what reaches it, toolbars
// with known buttons, and the bands read back from the rebar.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace cmdbar_test {

struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The host window's record: what it received, and what it answers.
struct HostLog {
    std::vector<HostMessage> received;
    std::vector<UINT> watched = {WM_COMMAND,    WM_INITMENU,      WM_INITMENUPOPUP,
                                 WM_MENUSELECT, WM_ENTERMENULOOP, WM_EXITMENULOOP};
    std::vector<UINT> notifyCodes; // every WM_NOTIFY's code
    std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam, bool* handled)> answer;
    COLORREF erase = RGB(0x99, 0x33, 0x66);
};

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* log = reinterpret_cast<HostLog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (log != nullptr) {
        for (UINT watched : log->watched)
            if (watched == message)
                log->received.push_back({message, wParam, lParam});
        if (message == WM_NOTIFY)
            log->notifyCodes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        if (log->answer) {
            bool handled = false;
            LRESULT result = log->answer(message, wParam, lParam, &handled);
            if (handled)
                return result;
        }
        if (message == WM_ERASEBKGND) {
            RECT rc;
            GetClientRect(window, &rc);
            HBRUSH brush = CreateSolidBrush(log->erase);
            FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
            DeleteObject(brush);
            return 1;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline const wchar_t* HostClass() {
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalTest.CommandBarHost";
        return RegisterClassW(&wc);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

// A visible popup host that is never activated, so that tests do not fight over the focus.
inline HWND CreateHost(HostLog* log, int width = 640, int height = 200, int x = 20, int y = 20) {
    HWND host = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, HostClass(), L"", WS_POPUP, x, y, width,
                                height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
    SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Wine still activates a no-activate window when another program's active window goes,
    // and the WM_ACTIVATEAPP would end a menu loop under test: a disabled window never is.
    EnableWindow(host, FALSE);
    return host;
}

struct ButtonSpec {
    int id;     // 0 with BTNS_SEP
    BYTE style; // BTNS_BUTTON, BTNS_SEP (width in image), BTNS_WHOLEDROPDOWN...
    BYTE state; // TBSTATE_ENABLED...
    const wchar_t* text;
    int image = I_IMAGENONE;
};

// A toolbar of the host with the buttons; texts as button strings.
inline HWND CreateToolbar(HWND parent, const std::vector<ButtonSpec>& buttons, UINT id = 300) {
    HWND toolbar = CreateWindowExW(
        0, TOOLBARCLASSNAMEW, L"",
        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 0, 200,
        24, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (const ButtonSpec& spec : buttons) {
        TBBUTTON button = {};
        button.iBitmap = spec.image;
        button.idCommand = spec.id;
        button.fsState = spec.state;
        button.fsStyle = spec.style;
        button.iString = spec.text != nullptr ? reinterpret_cast<INT_PTR>(spec.text) : -1;
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    return toolbar;
}

inline std::vector<ButtonSpec> TextButtons(int firstId, int count) {
    static const wchar_t* texts[] = {L"One", L"Two", L"Three", L"Four", L"Five", L"Six", L"Seven", L"Eight"};
    std::vector<ButtonSpec> buttons;
    for (int i = 0; i < count; ++i)
        buttons.push_back({firstId + i, BTNS_BUTTON, TBSTATE_ENABLED, texts[i % 8]});
    return buttons;
}

inline REBARBANDINFOA ReadBand(HWND rebar, int index, UINT mask) {
    REBARBANDINFOA info = {};
    info.cbSize = 112;
    info.fMask = mask;
    SendMessageA(rebar, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(&info));
    return info;
}

inline int BandCount(HWND rebar) {
    return static_cast<int>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
}

inline WNDPROC ProcOf(HWND window) {
    return reinterpret_cast<WNDPROC>(IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                             : GetWindowLongPtrA(window, GWLP_WNDPROC));
}

// "&File" with two items, "&Edit" with one, "&Help" a plain command (id 900).
inline HMENU BuildWindowMenu() {
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 101, L"&Open");
    AppendMenuW(file, MF_STRING, 102, L"&Close");
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, 201, L"&Copy");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(menu, MF_STRING, 900, L"&Help");
    return menu;
}

inline bool IsOwnerDrawn(HMENU menu, int position) {
    MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE};
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return (info.fType & MFT_OWNERDRAW) != 0;
}

} // namespace cmdbar_test
