#include "restyle/MessageBoxHooks.h"

#include "restyle/MessageBox.h"

#include <new>
#include <vector>

namespace {

// The stock box closes a one-button MB_OK box with IDOK whichever way it is dismissed, and
// callers of MessageBox test for that; MessageBoxPlus itself reports Esc and the close
// box as IDCANCEL.
int RunStockForm(MSGBOXPLUS& box) {
    bool okOnly = (box.dwStyle & MB_TYPEMASK) == MB_OK;
    int result = MessageBoxPlusUnformatted(&box);
    return okOnly && result == IDCANCEL ? IDOK : result;
}

// A null string, or one that does not convert, stays null.
const wchar_t* ToWide(const char* text, std::vector<wchar_t>& buffer) {
    if (text == nullptr)
        return nullptr;
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    buffer.assign(size_t(length), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer.data(), length) <= 0)
        return nullptr;
    return buffer.data();
}

int ShowStockForm(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(MSGBOXPLUS);
    box.hwndOwner = owner;
    box.lpszText = text;
    box.lpszCaption = caption;
    box.dwStyle = type;
    return RunStockForm(box);
}

} // namespace

int WINAPI MessageBoxWHook(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    try {
        // A null text would read as string resource 0; the stock box shows it empty.
        return ShowStockForm(owner, text != nullptr ? text : L"", caption, type);
    } catch (...) {
        return 0;
    }
}

int WINAPI MessageBoxAHook(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    try {
        std::vector<wchar_t> wideText, wideCaption;
        const wchar_t* shownText = ToWide(text, wideText);
        return ShowStockForm(owner, shownText != nullptr ? shownText : L"", ToWide(caption, wideCaption),
                             type);
    } catch (...) {
        return 0;
    }
}

int WINAPI MessageBoxIndirectWHook(const MSGBOXPARAMSW* params) {
    try {
        if (params == nullptr || IsBadReadPtr(params, sizeof(MSGBOXPARAMSW))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        MSGBOXPLUS box = {};
        box.cbSize = sizeof(MSGBOXPLUS);
        box.hwndOwner = params->hwndOwner;
        box.hInstance = params->hInstance;
        box.lpszText = params->lpszText;
        box.lpszCaption = params->lpszCaption;
        box.dwStyle = params->dwStyle;
        box.lpszIcon = params->lpszIcon;
        box.dwContextHelpId = params->dwContextHelpId;
        box.lpfnMsgBoxCallback = params->lpfnMsgBoxCallback;
        return RunStockForm(box);
    } catch (...) {
        return 0;
    }
}
