// Kalvox64: XP-look bars and menus.
#pragma once

#include "KalvoxLibrary.h"

#include <cstddef>

// What MENUIMAGE::type says the owner answered.
enum MenuImageType : UINT {
    kMenuImageNone = 0,
    kMenuImageIcon = 1, // handle is an HICON
    kMenuImageList = 2, // handle is an HIMAGELIST, index the image in it
};

// The record whose address is the lParam of "MenuXP::GetImage" (wParam 0): a menu asks
// its owner window for the image of the item id. The sender zeroes all but the id; the
// handle stays the answering window's, the library never destroys it.
struct MENUIMAGE {
    UINT id;
    UINT type;
    HANDLE handle;
    int index;
    int reserved;
};

static_assert(sizeof(MENUIMAGE) == 24 && offsetof(MENUIMAGE, handle) == 8 &&
              offsetof(MENUIMAGE, index) == 16);

namespace Kalvo {
class CMenu;
}

// An owner-drawn popup menu in the theme's look. Copies share one menu object, each
// holding a reference on it. The drawing slots after MeasureItem do nothing: they are
// there for derived classes of hosts.
class KALVOX_API CMenuXP {
public:
    CMenuXP();
    CMenuXP(const CMenuXP& other);
    CMenuXP& operator=(const CMenuXP& other);
    virtual ~CMenuXP();

    virtual void DrawItem(const DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawBackGround(HDC dc, RECT* rect, bool selected, bool grayed);
    virtual void DrawIcon(HDC dc, RECT* rect, UINT id, bool selected, bool grayed);
    virtual void DrawTextA(HDC dc, RECT* rect, const wchar_t* text, bool selected, bool grayed,
                           bool isDefault);
    virtual void DrawCheckMark(HDC dc, RECT* rect, bool selected, bool grayed, bool radio);
    virtual void DrawMenuText(HDC dc, RECT* rect, const wchar_t* text, COLORREF colour);
    virtual void DrawIconArea(HDC dc, RECT* rect, bool selected, bool grayed, bool checked);

    // Makes every item of the menu and its submenus owner-drawn; the owner window is asked
    // for item images.
    void PrepareMenu(HMENU menu, HWND owner);
    // x and y both -1 open the popup at the anchor's top-left corner.
    void TrackPopupMenu(HMENU menu, int x, int y, HWND owner, HWND anchor);
    HFONT GetMenuFont();
    operator HMENU();

    // The menu font of the objects, set by every constructor.
    static HFONT m_hfontMenu;
    static int m_cRef; // unused

protected:
    HMENU m_hMenu;
    Kalvo::CMenu* m_pMenu;
};
