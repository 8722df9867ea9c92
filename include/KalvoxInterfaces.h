// Kalvox64: the COM-style interfaces handed out by kalCreateInstance. Each GUID is both
// the interface identifier and the creation key.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace Kalvo {

inline constexpr GUID IID_ISkin = {
    0xA2CFF7F6, 0x2544, 0x46CD, {0xB8, 0xD9, 0xAD, 0x86, 0xC6, 0xB9, 0x86, 0xD3}};
inline constexpr GUID IID_IMenu = {
    0x13272A3A, 0x76A5, 0x4151, {0x9D, 0x25, 0x78, 0xCA, 0x95, 0x13, 0x90, 0x4F}};
inline constexpr GUID IID_ICommandBar = {
    0xA2D4566D, 0x8F84, 0x49C5, {0x93, 0x36, 0xB1, 0x37, 0xF4, 0x29, 0xA3, 0xCC}};
inline constexpr GUID IID_IShortcutBar = {
    0xE10AC480, 0x02BF, 0x439E, {0xB4, 0x3D, 0xDF, 0xFB, 0x29, 0x16, 0x72, 0xA0}};
inline constexpr GUID IID_IWindowFader = {
    0x1C7C448E, 0xE7EB, 0x4C68, {0x95, 0x0B, 0x4A, 0xC8, 0xC2, 0xE9, 0x38, 0xD3}};

} // namespace Kalvo

namespace Kalvo {

// A rebar that hosts a menu bar and toolbars as bands, painted in the theme's look.
// Hosts depend on the slot order: keep it.
struct ICommandBar : public IUnknown {
    // The colour blocks of g_Colors that the bar, its toolbars and its menus take.
    enum ColorScheme { FrameWindow = 0, ViewWindow = 1 };

    // With chevrons the parent is taken over to run the chevron popups.
    virtual BOOL STDMETHODCALLTYPE Create(DWORD style, HWND parent, UINT id, bool chevrons) = 0;
    virtual HWND STDMETHODCALLTYPE GetHwnd() = 0;
    // Band 1: one text button per top-level item. FALSE removes the band.
    virtual BOOL STDMETHODCALLTYPE SetMenu(HMENU menu) = 0;
    // Band 2.
    virtual BOOL STDMETHODCALLTYPE SetToolBar(HWND toolbar) = 0;
    // Band id + 10, at the end.
    virtual BOOL STDMETHODCALLTYPE AddToolBar(HWND toolbar, BOOL newRow, UINT id) = 0;
    // Whether the band was visible before.
    virtual BOOL STDMETHODCALLTYPE ShowToolBar(HWND toolbar, BOOL show) = 0;
    // The toolbar keeps its wrapper until the bar goes.
    virtual BOOL STDMETHODCALLTYPE RemoveToolBar(HWND toolbar) = 0;
    virtual void STDMETHODCALLTYPE AutoSize(HWND toolbar) = 0;
    // The band of AddToolBar's id.
    virtual void STDMETHODCALLTYPE Show(UINT id, BOOL show) = 0;
    virtual void STDMETHODCALLTYPE ShowBand(int index, BOOL show) = 0;
    // For the host's WM_MENUCHAR and WM_SYSCOMMAND handlers.
    virtual LRESULT STDMETHODCALLTYPE OnMenuChar(UINT ch) = 0;
    virtual BOOL STDMETHODCALLTYPE OnSysCommand(UINT command, LPARAM lParam) = 0;
    // Band order, styles and widths under HKEY_CURRENT_USER\subKey, one value per band.
    virtual BOOL STDMETHODCALLTYPE SaveState(LPCSTR subKey, LPCSTR prefix) = 0;
    virtual BOOL STDMETHODCALLTYPE LoadState(LPCSTR subKey, LPCSTR prefix) = 0;
    // The three background settings apply to bands inserted later and to the next paint.
    virtual void STDMETHODCALLTYPE GradientBackground(bool gradient) = 0;
    virtual void STDMETHODCALLTYPE GroupBackground(bool group) = 0;
    virtual void STDMETHODCALLTYPE DrawGripper(bool gripper) = 0;
    // Toolbars and the menu bar already present keep their colours until the next theme load.
    virtual void STDMETHODCALLTYPE SetColorScheme(ColorScheme scheme) = 0;
    virtual void STDMETHODCALLTYPE ShowMenuIcons(bool show) = 0;
    // While locked, new rows and sizes wait for the unlock.
    virtual void STDMETHODCALLTYPE LockLayout(BOOL lock) = 0;
    virtual void STDMETHODCALLTYPE HideEmptyBands(bool hide) = 0;
};

} // namespace Kalvo

// A rectangle as x, y, width, height: skin-element areas, source rectangles in skin
// images and the rectangle arguments of the image object.
struct SKINRECT {
    int x;
    int y;
    int width;
    int height;
};

namespace Kalvo {

// A shared, decoded 32-bit premultiplied image. Objects that load the same file,
// resource or attached bitmap share one bitmap and one memory DC. Hosts depend on the
// slot order: keep it.
struct ISkin : public IUnknown {
    virtual bool STDMETHODCALLTYPE LoadFromFileA(const char* path) = 0;
    virtual bool STDMETHODCALLTYPE LoadFromResource(HINSTANCE module, UINT id) = 0;
    virtual void STDMETHODCALLTYPE Unload() = 0;
    // Blends src of the image onto dst (stretched when the sizes differ) with per-pixel
    // alpha and the constant alpha.
    virtual void STDMETHODCALLTYPE DrawAlpha(HDC dc, const SKINRECT* dst, const SKINRECT* src,
                                             BYTE alpha) = 0;
    // As DrawAlpha after recolouring a copy of src: the low word of effect picks grey (1),
    // sepia (2), lighten (3) or darken (4); the high word is the percentage of 3 and 4.
    virtual void STDMETHODCALLTYPE DrawEffect(HDC dc, const SKINRECT* dst, const SKINRECT* src, DWORD effect,
                                              BYTE alpha) = 0;
    virtual void STDMETHODCALLTYPE Draw(HDC dc, int x, int y) = 0;
    // The bounding box, in image coordinates, of the pixels of src with any alpha.
    virtual RECT STDMETHODCALLTYPE GetOpaqueRect(const SKINRECT* src) = 0;
    virtual SIZE STDMETHODCALLTYPE GetSize() = 0;
    // The shared memory DC holding the image; read from it only.
    virtual HDC STDMETHODCALLTYPE GetImageDC() = 0;
    // A new 32-bit DIB section with a copy of the part; the caller owns it.
    virtual HBITMAP STDMETHODCALLTYPE ExtractBitmap(const SKINRECT* part) = 0;
    // The pixels of src (or of the whole image) whose alpha is at least minAlpha, relative
    // to the area's top-left corner; the caller owns the region.
    virtual HRGN STDMETHODCALLTYPE CreateRegion(const SKINRECT* src, BYTE minAlpha) = 0;
    // A relative path is taken from the executable's folder.
    virtual bool STDMETHODCALLTYPE LoadFromFile(const wchar_t* path) = 0;
};

// The vertical bar of large item buttons. Create makes the window; the parent learns of
// clicks (NM_CLICK passed on from the list view) and of selection (LVN_ITEMCHANGED sent by
// the bar window) through WM_NOTIFY. Hosts depend on the slot order: keep it.
struct IShortcutBar : public IUnknown {
    // The bar keeps copies of the bitmap areas (null or empty: the whole bitmap); the host
    // keeps its bitmaps. The host sizes the bar afterwards.
    virtual bool STDMETHODCALLTYPE Create(HWND parent, UINT id, bool textBelow, HBITMAP top,
                                          const RECT* topArea, HBITMAP bottom, const RECT* bottomArea) = 0;
    virtual HWND STDMETHODCALLTYPE GetWindow() = 0;
    // The first skin stays: load the host's skin before Create, which otherwise loads the
    // theme's shortcut-bar skin.
    virtual bool STDMETHODCALLTYPE LoadSkin(const wchar_t* path) = 0;
    virtual bool STDMETHODCALLTYPE IsSkinned() = 0;
    virtual int STDMETHODCALLTYPE AddItem(int image, const wchar_t* text) = 0;
    // The bar's image list takes a copy of the icon; the host keeps its own.
    virtual int STDMETHODCALLTYPE AddIconItem(HICON icon, const wchar_t* text) = 0;
    virtual int STDMETHODCALLTYPE AddResourceIconItem(HINSTANCE module, UINT iconId, const wchar_t* text) = 0;
    virtual int STDMETHODCALLTYPE InsertIconItem(int index, HICON icon, const wchar_t* text) = 0;
    virtual int STDMETHODCALLTYPE InsertResourceIconItem(int index, HINSTANCE module, UINT iconId,
                                                         const wchar_t* text) = 0;
    virtual BOOL STDMETHODCALLTYPE SelectItem(int index, bool select) = 0;
    virtual int STDMETHODCALLTYPE GetIdealWidth() = 0;
    virtual int STDMETHODCALLTYPE GetIdealHeight() = 0;
    virtual bool STDMETHODCALLTYPE GetItemText(int index, wchar_t* buffer, int size) = 0;
};

// Draws popup menus in the theme's look: every item owner-drawn, with an icon column,
// a selection bar, images asked from the owner window ("MenuXP::GetImage"), check and
// radio marks, accelerator texts, separators and submenu arrows. Hosts depend on the
// slot order: keep it.
struct IMenu : public IUnknown {
    // TrackPopupMenuEx with TPM_RIGHTBUTTON.
    virtual BOOL STDMETHODCALLTYPE TrackPopupMenu(HMENU menu, int x, int y, HWND owner, HWND anchor) = 0;
    // Remembers the menu and its owner and makes every item of it and of its submenus
    // owner-drawn; texts, ids and states stay.
    virtual void STDMETHODCALLTYPE PrepareMenu(HMENU menu, HWND owner) = 0;
    // Both leave anything but a menu item (ODT_MENU) untouched.
    virtual void STDMETHODCALLTYPE DrawItem(const DRAWITEMSTRUCT* item) = 0;
    virtual void STDMETHODCALLTYPE MeasureItem(MEASUREITEMSTRUCT* item) = 0;
    // Icons shown: a 16-pixel image column with 4-pixel margins; hidden: a 13-pixel
    // column for the check marks only.
    virtual void STDMETHODCALLTYPE ShowIcons(bool show) = 0;
    virtual HMENU STDMETHODCALLTYPE GetHmenu() = 0;
    // Shared by every menu object of the process; the library deletes it.
    virtual HFONT STDMETHODCALLTYPE GetMenuFont() = 0;
    // While the popup is tracked the owner's measure and draw requests of menu items
    // come to this object. x and y both -1 open the popup at the anchor's top-left
    // corner. Returns what the system's TrackPopupMenuEx returns.
    virtual BOOL STDMETHODCALLTYPE TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                                    HWND anchor) = 0;
};

} // namespace Kalvo

namespace Kalvo {

// Covers a window with a popup of its size and fades the popup on a worker thread: to
// shades of grey of the window's screen image, or (mode 1) up to a solid colour veil. The
// window stays disabled until Stop. Hosts depend on the slot order: keep it.
struct IWindowFader : public IUnknown {
    virtual BOOL STDMETHODCALLTYPE Fade(HWND target, UINT mode) = 0;
    virtual void STDMETHODCALLTYPE Stop() = 0;
    virtual void STDMETHODCALLTYPE SetDuration(UINT milliseconds) = 0;
    virtual void STDMETHODCALLTYPE SetColor(COLORREF veil, BYTE alpha) = 0;
    // The popup; NULL when no fade stands.
    virtual HWND STDMETHODCALLTYPE GetWindow() = 0;
    virtual void STDMETHODCALLTYPE SetDisableTarget(BOOL disable) = 0;
};

} // namespace Kalvo
