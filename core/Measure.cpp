/*
 * Measures text and toolbars, converts dialog units to pixels and finds the version of the loaded
 * common controls. Text is measured in the window's own font unless the caller gives another.
 */
#include "core/Measure.h"

#include "KalvoxBars.h"

#include "core/GdiHolders.h"
#include "core/Library.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cwchar>

namespace {

// 0 means not known yet; a failed query is therefore tried again at the next call.
DWORD g_ComCtlVersion = 0;

HFONT WindowFont(HWND wnd) {
    return wnd != nullptr ? reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0)) : nullptr;
}

bool ToolbarKnowsItsMaxSize() {
    return (g_OsMajorVersion == 5 && g_OsMinorVersion == 1) || g_OsMajorVersion >= 6;
}

} // namespace

FARPROC GetComCtlProc(const char* name) {
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    return comctl != nullptr ? GetProcAddress(comctl, name) : nullptr;
}

DWORD GetComCtlVersion() {
    if (g_ComCtlVersion != 0)
        return g_ComCtlVersion;
    auto getVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetComCtlProc("DllGetVersion")));
    if (getVersion == nullptr)
        return 0;
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof(info);
    // Major version in the high word, minor in the low: 5.82 becomes 0x00050052, so versions
    // compare as plain numbers.
    if (SUCCEEDED(getVersion(&info)))
        g_ComCtlVersion = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    return g_ComCtlVersion;
}

SIZE GetTextExtentForWindow(HWND wnd, const wchar_t* text, HFONT font) {
    SIZE size = {0, 0};
    if (font == nullptr)
        font = wnd != nullptr ? WindowFont(wnd) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    WindowDC dc(wnd);
    SelectedObject selected(dc, font);
    if (text != nullptr)
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    return size;
}

// Without TB_GETMAXSIZE the size comes from the last button that is not hidden: its right and
// bottom edges, measured from the toolbar's client origin. With five buttons and the last hidden,
// the fourth decides. No visible button gives 0 by 0.
SIZE GetToolbarMaxSize(HWND toolbar, bool compute) {
    SIZE size = {0, 0};
    if (ToolbarKnowsItsMaxSize() && !compute) {
        SendMessageW(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
        return size;
    }
    int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = count - 1; i >= 0; --i) {
        TBBUTTON button = {};
        if (!SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) ||
            (button.fsState & TBSTATE_HIDDEN))
            continue;
        RECT item = {};
        SendMessageW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        size = {item.right, item.bottom};
        break;
    }
    return size;
}

SIZE GetToolbarMaxSize(const CToolbarWindow32* toolbar, bool compute) {
    return GetToolbarMaxSize(toolbar != nullptr ? static_cast<HWND>(*toolbar) : nullptr, compute);
}

// Converts in place, so a second call on the same SIZE would scale it again. The return value is
// the new height, or 0 for a null pointer.
int DialogUnitsToPixels(HWND wnd, SIZE* inOut) {
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (inOut == nullptr)
        return 0;
    WindowDC dc(wnd);
    SelectedObject selected(dc, WindowFont(wnd));
    SIZE letters = {0, 0};
    GetTextExtentPointW(dc, kLetters, 52, &letters);
    // The average width of the 52 letters, rounded to nearest: 390 pixels give 15, then 16 / 2 =
    // 8. With an average of 7, a width of 50 units becomes 50 * 7 / 4, rounded to 88 pixels.
    int averageWidth = (letters.cx / 26 + 1) / 2;
    inOut->cx = MulDiv(inOut->cx, averageWidth, 4);
    inOut->cy = MulDiv(inOut->cy, letters.cy, 8);
    return inOut->cy;
}
