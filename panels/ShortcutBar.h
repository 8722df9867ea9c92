// The shortcut bar: a "Kalvo:OutlookBar" window holding a vertical pager around an
// owner-drawn list view, one large button per item, painted from the theme's DeckBar
// colours or from a shortcut-bar skin file.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "core/ComObject.h"
#include "core/FontSet.h"
#include "core/GdiHolders.h"
#include "core/Skin.h"
#include "KalvoxInterfaces.h"

// Looks in the order of the record: [Item], [Hot Item], [Selected Item], [Hot Selected Item].
enum ShortcutLook {
    kLookNormal = 0,
    kLookHot = 1,
    kLookSelected = 2,
    kLookHotSelected = 3,
    kShortcutLookCount = 4
};

// The skin image followed by what the skin file says. The image is the record's base:
// deleting the record releases its cache entry.
struct ShortcutBarSkin : public Kalvo::CSkin {
    enum { kLeft = 0, kMiddle = 1, kRight = 2, kSliceCount = 3 };

    CFontSet fonts;
    COLORREF backgroundColor = 0xFFFFFFFF;
    SKINRECT items[kShortcutLookCount][kSliceCount] = {};
    SKINRECT itemImages[kShortcutLookCount] = {};
    COLORREF textColors[kShortcutLookCount] = {};
    DWORD textAttributes[kShortcutLookCount] = {};
    int buttonGap = 0;
    int iconYOffset = 5;
};

namespace Kalvo {

class CShortcutBar : public CComObject<IShortcutBar, IID_IShortcutBar> {
public:
    CShortcutBar();
    CShortcutBar(const CShortcutBar&) = delete;
    CShortcutBar& operator=(const CShortcutBar&) = delete;

    bool STDMETHODCALLTYPE Create(HWND parent, UINT id, bool textBelow, HBITMAP top, const RECT* topArea,
                                  HBITMAP bottom, const RECT* bottomArea) override;
    HWND STDMETHODCALLTYPE GetWindow() override;
    bool STDMETHODCALLTYPE LoadSkin(const wchar_t* path) override;
    bool STDMETHODCALLTYPE IsSkinned() override;
    int STDMETHODCALLTYPE AddItem(int image, const wchar_t* text) override;
    int STDMETHODCALLTYPE AddIconItem(HICON icon, const wchar_t* text) override;
    int STDMETHODCALLTYPE AddResourceIconItem(HINSTANCE module, UINT iconId, const wchar_t* text) override;
    int STDMETHODCALLTYPE InsertIconItem(int index, HICON icon, const wchar_t* text) override;
    int STDMETHODCALLTYPE InsertResourceIconItem(int index, HINSTANCE module, UINT iconId,
                                                 const wchar_t* text) override;
    BOOL STDMETHODCALLTYPE SelectItem(int index, bool select) override;
    int STDMETHODCALLTYPE GetIdealWidth() override;
    int STDMETHODCALLTYPE GetIdealHeight() override;
    bool STDMETHODCALLTYPE GetItemText(int index, wchar_t* buffer, int size) override;

    // The window's destruction frees the resources; an object that goes before its window
    // unbinds itself from it and frees them itself.
    virtual ~CShortcutBar();
    virtual void RegisterClass();
    virtual LRESULT OnPagerCalcSize(NMPGCALCSIZE* calc);
    virtual LRESULT OnPagerScroll(NMPGSCROLL* scroll);
    virtual LRESULT OnHotTrack(NMLISTVIEW* track);
    virtual bool OnCreate(HWND bar);
    virtual LRESULT OnEraseBkgnd(HDC dc);
    virtual LRESULT OnNotify(WPARAM id, NMHDR* header);
    virtual void OnSize(int width, int height);
    virtual void OnSetFocus();
    virtual void OnMeasureItem(MEASUREITEMSTRUCT* measure);
    virtual void OnDrawItem(const DRAWITEMSTRUCT* draw);
    virtual void OnDestroy();
    virtual bool LoadSkinFile(const char* path);
    virtual int InsertItem(int index, const wchar_t* text, int image);
    virtual HBITMAP CopyBitmapArea(HBITMAP bitmap, const RECT* area);
    virtual void GetTextExtent(HWND window, const char* text, HFONT font, SIZE* out);

    // The deferred selection notification of WM_USER+77.
    void SendSelectionNotice(int item, LPARAM itemParam);

    HWND bar = nullptr;
    HWND pager = nullptr;
    HWND list = nullptr;
    HIMAGELIST images = nullptr;
    bool textBelow = false;
    int textHeight = 0;
    GdiObject<HBITMAP> topBitmap;
    int topWidth = 230;
    int topHeight = 0;
    GdiObject<HBITMAP> bottomBitmap;
    int bottomWidth = 230;
    int bottomHeight = 0;
    GdiObject<HFONT> boldFont;
    ShortcutBarSkin* skin = nullptr;
    bool noticePending = false;

private:
    void FreeWindowResources();
    int ItemHeight() const;
    int TotalHeight() const;
    int ItemCount() const;
    void DrawPlainItem(const DRAWITEMSTRUCT* draw, const wchar_t* text, int image, int look);
    void DrawSkinnedItem(const DRAWITEMSTRUCT* draw, const wchar_t* text, int image, int look);
};

} // namespace Kalvo

LRESULT CALLBACK ShortcutBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ShortcutListSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The factory's creator of the shortcut bar.
IUnknown* CreateShortcutBarObject();
