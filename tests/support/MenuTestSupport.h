// What the menu tests share: a colour set whose every colour is distinct, a test menu,
// an owner window that answers the image request, and item records to draw.
#pragma once

#include <windows.h>

#include "KalvoxBars.h"
#include "KalvoxTheme.h"
#include "support/DibSurface.h"

#include <vector>

namespace menu_test {

// Command ids of BuildTestMenu's items.
enum : UINT {
    kOpenId = 101,   // "&Open\tCtrl+O"
    kSaveId = 102,   // "&Save", default item
    kRadioId = 103,  // "Radio", MFT_RADIOCHECK
    kSeparatorId = 0 // the separator's id
};

inline MENUCOLORS TestMenuColors() {
    MENUCOLORS c = {};
    c.BackGround = RGB(250, 250, 240);
    c.SelectedBar = {RGB(200, 0, 0), RGB(0, 0, 200)};
    c.SelectedText = RGB(0, 128, 0);
    c.Text = RGB(10, 20, 30);
    c.Frame = RGB(128, 0, 128);
    c.DisabledText = RGB(160, 160, 0);
    c.Separator = RGB(0, 160, 160);
    c.SideBar = {RGB(255, 0, 0), RGB(0, 0, 255)};
    c.CheckMark = RGB(255, 200, 0);
    c.SelectedMark = RGB(0, 255, 0);
    c.FullRowHighlight = 1;
    c.RoundedBar = 0;
    return c;
}

// "&Open\tCtrl+O", "&Save" (default), a separator, "Radio" (radio check) and a
// submenu "More" holding "Inner" (id 201); nothing owner-drawn yet.
inline HMENU BuildTestMenu(HMENU* submenu = nullptr) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kOpenId, L"&Open\tCtrl+O");
    AppendMenuW(menu, MF_STRING, kSaveId, L"&Save");
    SetMenuDefaultItem(menu, kSaveId, FALSE);
    AppendMenuW(menu, MF_SEPARATOR, kSeparatorId, nullptr);
    AppendMenuW(menu, MF_STRING, kRadioId, L"Radio");
    MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE};
    info.fType = MFT_STRING | MFT_RADIOCHECK;
    SetMenuItemInfoW(menu, kRadioId, FALSE, &info);
    HMENU inner = CreatePopupMenu();
    AppendMenuW(inner, MF_STRING, 201, L"Inner");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"More");
    if (submenu != nullptr)
        *submenu = inner;
    return menu;
}

// A 32-bit icon of size x size pixels, all opaque in one colour.
inline HICON MakeSolidIcon(int size, COLORREF colour) {
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, size, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP colourBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD pixel = 0xFF000000 | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
    for (int i = 0; i < size * size; ++i)
        static_cast<DWORD*>(bits)[i] = pixel;
    std::vector<BYTE> maskBits(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info = {TRUE, 0, 0, mask, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    return icon;
}

// A hidden window that answers "MenuXP::GetImage" with `answer` (its id replaced by the
// one asked for) and keeps every record it receives.
class ImageOwner {
public:
    ImageOwner() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalvoxMenuTestOwner";
        RegisterClassW(&wc);
        window = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                               nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ImageOwner() { DestroyWindow(window); }
    ImageOwner(const ImageOwner&) = delete;
    ImageOwner& operator=(const ImageOwner&) = delete;

    HWND window = nullptr;
    bool answers = true;
    MENUIMAGE answer = {};
    std::vector<MENUIMAGE> received;
    std::vector<WPARAM> receivedWParams;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        static const UINT getImage = RegisterWindowMessageA("MenuXP::GetImage");
        auto* self = reinterpret_cast<ImageOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == getImage && self != nullptr) {
            auto* image = reinterpret_cast<MENUIMAGE*>(lParam);
            self->received.push_back(*image);
            self->receivedWParams.push_back(wParam);
            if (self->answers) {
                UINT id = image->id;
                *image = self->answer;
                image->id = id;
            }
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

inline DRAWITEMSTRUCT MakeDrawItem(HDC dc, HMENU menu, UINT id, UINT state, RECT rect) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemID = id;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = reinterpret_cast<HWND>(menu);
    item.hDC = dc;
    item.rcItem = rect;
    return item;
}

// The box around the pixels of area whose colour is not background; empty when none.
inline RECT InkBounds(DibSurface& surface, RECT area, COLORREF background) {
    RECT ink = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (surface.Colour(x, y) != background) {
                ink.left = x < ink.left ? x : ink.left;
                ink.top = y < ink.top ? y : ink.top;
                ink.right = x + 1 > ink.right ? x + 1 : ink.right;
                ink.bottom = y + 1 > ink.bottom ? y + 1 : ink.bottom;
            }
    return ink;
}

inline int CountColour(DibSurface& surface, RECT area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += surface.Colour(x, y) == colour;
    return count;
}

} // namespace menu_test
