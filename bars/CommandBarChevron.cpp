#include "bars/CommandBarChevron.h"

#include "bars/ToolBarXP.h"

#include "KalvoxBars.h"

#include <commctrl.h>

#include <cstring>

namespace {

constexpr int kTextLength = 256;
constexpr ULONG_PTR kStringIdLimit = 0x10000;

// A button is clipped once its right edge passes that of the client area: at width 100 with
// buttons 30 wide, the edges fall at 30, 60, 90 and 120, so index 3 is returned. Returning count
// means none was found clipped, and the caller's loop then adds nothing.
int FirstClippedButton(HWND toolbar, int count) {
    RECT client;
    GetClientRect(toolbar, &client);
    for (int index = 0; index < count; ++index) {
        RECT item;
        if (SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) &&
            item.right > client.right)
            return index;
    }
    return count;
}

// The buffer must hold kTextLength characters. At most 255 bytes are converted, which leaves room
// for the terminator, and a null text or a failed conversion gives an empty string.
void AnsiToWide(const char* text, wchar_t* buffer) {
    buffer[0] = L'\0';
    if (text == nullptr)
        return;
    int length = static_cast<int>(strnlen(text, kTextLength - 1));
    int written = MultiByteToWideChar(CP_ACP, 0, text, length, buffer, kTextLength - 1);
    buffer[written > 0 ? written : 0] = L'\0';
}

// The tooltip text the host gives for a button without text; empty when it gives none.
// The answer is read as the stock tooltip reads it: a null pointer names the inline
// buffer, the callback marker gives nothing, any other value below 0x10000 is a string id
// (of the executable when no instance is named) and everything else is text.
void AskButtonText(HWND toolbar, HWND host, UINT command, wchar_t* buffer) {
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    info.hdr.idFrom = command;
    info.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(host, WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
    buffer[0] = L'\0';
    auto pointer = reinterpret_cast<ULONG_PTR>(info.lpszText);
    if (info.lpszText == nullptr) {
        info.szText[sizeof(info.szText) - 1] = '\0';
        AnsiToWide(info.szText, buffer);
    } else if (info.lpszText == LPSTR_TEXTCALLBACKA) {
        // the host has no text for it
    } else if (pointer < kStringIdLimit) {
        HINSTANCE instance = info.hinst != nullptr ? info.hinst : GetModuleHandleW(nullptr);
        if (LoadStringW(instance, static_cast<UINT>(pointer), buffer, kTextLength) <= 0)
            buffer[0] = L'\0';
    } else {
        AnsiToWide(info.lpszText, buffer);
    }
}

// The host's submenu of a whole drop-down button; null when its answer is not a menu
// (a TBDDRET_ code, for one).
HMENU AskDropDownMenu(HWND toolbar, HWND host, UINT command) {
    NMTOOLBARA info = {};
    UINT_PTR control = static_cast<UINT_PTR>(GetDlgCtrlID(toolbar));
    info.hdr.hwndFrom = toolbar;
    info.hdr.idFrom = control;
    info.hdr.code = TBN_DROPDOWN;
    info.iItem = static_cast<int>(command);
    info.rcButton = {-1, -1, -1, -1};
    auto answer =
        reinterpret_cast<HMENU>(SendMessageA(host, WM_NOTIFY, control, reinterpret_cast<LPARAM>(&info)));
    return IsMenu(answer) ? answer : nullptr;
}

void AppendButton(HMENU popup, HWND toolbar, HWND host, const TBBUTTONINFOW& button, wchar_t* text) {
    if (const TBBUTTONLAYOUT* record = ButtonLayoutOf(toolbar, button.lParam)) {
        if (record->flags & kTbLayoutSeparator)
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        return; // hosted windows and wide spaces have no item
    }
    if (button.fsStyle & BTNS_SEP) {
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        return;
    }
    if (text[0] == L'\0')
        AskButtonText(toolbar, host, static_cast<UINT>(button.idCommand), text);
    if ((button.fsStyle & BTNS_WHOLEDROPDOWN) == BTNS_WHOLEDROPDOWN) {
        HMENU submenu = AskDropDownMenu(toolbar, host, static_cast<UINT>(button.idCommand));
        if (submenu == nullptr)
            return;
        // MF_POPUP puts the submenu handle where the command id would go, so the id is set
        // afterwards on the item just appended, at position count minus 1.
        AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
        MENUITEMINFOA item = {};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_ID;
        item.wID = static_cast<UINT>(button.idCommand);
        SetMenuItemInfoA(popup, GetMenuItemCount(popup) - 1, TRUE, &item);
        return;
    }
    UINT flags = MF_STRING | ((button.fsState & TBSTATE_ENABLED) ? 0 : MF_GRAYED) |
                 ((button.fsState & TBSTATE_CHECKED) ? MF_CHECKED : 0);
    AppendMenuW(popup, flags, static_cast<UINT_PTR>(button.idCommand), text);
}

} // namespace

HMENU BuildChevronMenu(HWND toolbar, HWND host) {
    HMENU popup = CreatePopupMenu();
    if (popup == nullptr)
        return nullptr;
    int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int index = FirstClippedButton(toolbar, count); index < count; ++index) {
        wchar_t text[kTextLength] = L"";
        TBBUTTONINFOW button = {};
        button.cbSize = sizeof(button);
        button.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STATE | TBIF_STYLE | TBIF_LPARAM | TBIF_TEXT;
        button.pszText = text;
        button.cchText = kTextLength - 1;
        if (SendMessageW(toolbar, TB_GETBUTTONINFOW, index, reinterpret_cast<LPARAM>(&button)) < 0)
            continue;
        text[kTextLength - 1] = L'\0';
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        AppendButton(popup, toolbar, host, button, text);
    }
    return popup;
}

void DestroyChevronMenu(HMENU popup) {
    if (popup == nullptr)
        return;
    // DestroyMenu also destroys attached submenus, so the items are detached first. The break
    // keeps a failing RemoveMenu from looping forever.
    while (GetMenuItemCount(popup) > 0)
        if (!RemoveMenu(popup, 0, MF_BYPOSITION))
            break;
    DestroyMenu(popup);
}
