// The shortcut-bar page: a navigation pane on the left in the theme's shortcut-bar skin,
// with a banner bitmap above its items and one item selected; the page names the
// selection the bar reported.
#include "DemoPage.h"

#include <commctrl.h>

#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"
#include "KalvoxTheme.h"

#include <string>

namespace {

// Builds a window with a Kalvo::IShortcutBar down its left edge and shows the bar's current
// selection as text in the rest of the client area. Bar notifications reach the page procedure as
// WM_NOTIFY, which stores the item's text in g_Selection and invalidates the page, so that the
// next WM_PAINT draws it. The bar pointer and the text are shared by the whole namespace, so the
// code serves one page at a time. g_Bar is set before the bar's window is created and released
// once the page's children are gone.
constexpr UINT kBarId = 300;
constexpr int kBarWidth = 120;

Kalvo::IShortcutBar* g_Bar = nullptr;
std::wstring g_Selection = L"Nothing selected";

// Widens an 8-bit channel to the 16-bit range of TRIVERTEX by moving it to the high byte: 0x80
// becomes 0x8000 and 0xFF becomes 0xFF00.
COLOR16 Channel(BYTE value) {
    return static_cast<COLOR16>(value << 8);
}

// A banner in the theme's caption gradient, made by the page: the bar keeps its own copy.
HBITMAP MakeBanner(int width, int height) {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const GRADIENT& caption = g_Colors.Window.CaptionBackground;
    TRIVERTEX ends[2] = {{0, 0, Channel(GetRValue(caption.from)), Channel(GetGValue(caption.from)),
                          Channel(GetBValue(caption.from)), 0},
                         {width, height, Channel(GetRValue(caption.to)), Channel(GetGValue(caption.to)),
                          Channel(GetBValue(caption.to)), 0}};
    // Indexes into ends: vertex 0 is the top-left corner and vertex 1 the bottom-right. In the
    // vertical mode the colour runs from the first at the top to the second at the bottom.
    GRADIENT_RECT rect = {0, 1};
    GradientFill(dc, ends, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    RECT text = {0, 0, width, height};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, g_Colors.Window.CaptionText);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, L"Shortcuts", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Takes the bitmap out of the DC before the DC is deleted, so that the caller gets a handle it
    // can select elsewhere and must delete itself.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void OnBarNotify(HWND page, const NMHDR* header) {
    if (header->code != static_cast<UINT>(LVN_ITEMCHANGED))
        return;
    // Zero-filled, so the text ends properly even when nothing is written to it.
    wchar_t text[64] = {};
    g_Bar->GetItemText(reinterpret_cast<const NMLISTVIEW*>(header)->iItem, text, 64);
    g_Selection = std::wstring(L"Selected: ") + text;
    InvalidateRect(page, nullptr, TRUE);
}

void PaintPage(HWND page) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(page, &paint);
    RECT client;
    GetClientRect(page, &client);
    // The bar covers the left 120 pixels, so filling and centring begin there: in a client area
    // 400 wide the text is centred on x = 260.
    client.left = kBarWidth;
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, g_Selection.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(page, &paint);
}

LRESULT CALLBACK ShortcutBarPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        if (wParam == kBarId)
            OnBarNotify(window, reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    case WM_SIZE:
        // Null until the page has a bar, and a size message may come before that. The high word of
        // lParam is the new client height.
        if (g_Bar != nullptr)
            MoveWindow(g_Bar->GetWindow(), 0, 0, kBarWidth, HIWORD(lParam), TRUE);
        return 0;
    case WM_PAINT: PaintPage(window); return 0;
    case WM_NCDESTROY:
        // The bar window is gone now: the object may go too.
        if (g_Bar != nullptr)
            g_Bar->Release();
        g_Bar = nullptr;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateShortcutBarPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.ShortcutBar", ShortcutBarPageProc);
    HWND page = CreateWindowW(L"KalvoxDemo.ShortcutBar", L"Kalvox64 - shortcut bar",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 420, 400, nullptr, nullptr,
                              context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    g_Bar = static_cast<Kalvo::IShortcutBar*>(kalCreateInstance(Kalvo::IID_IShortcutBar));
    if (g_Bar == nullptr)
        return page;
    HBITMAP banner = MakeBanner(kBarWidth, 28);
    g_Bar->Create(page, kBarId, true, banner, nullptr, nullptr, nullptr);
    DeleteObject(banner);
    const wchar_t* items[] = {L"Mail", L"Calendar", L"Contacts", L"Tasks"};
    for (int i = 0; i < 4; ++i)
        g_Bar->AddItem(i, items[i]);
    RECT client;
    GetClientRect(page, &client);
    MoveWindow(g_Bar->GetWindow(), 0, 0, kBarWidth, client.bottom, TRUE);
    // Comes after the items are added, since there is nothing to select before.
    g_Bar->SelectItem(1, true);
    ShowWindow(page, SW_SHOW);
    return page;
}

DemoPageRegistrar g_ShortcutBarPage("43-shortcutbar", CreateShortcutBarPage);

} // namespace
