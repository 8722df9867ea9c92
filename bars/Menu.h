// The owner-drawn popup menu object behind IMenu, CMenuXP and the menu bar.
#pragma once

#include <windows.h>

#include "core/ComObject.h"
#include "KalvoxInterfaces.h"
#include "KalvoxTheme.h"

#include <vector>

class CGdiplusToken;

namespace Kalvo {

// DrawItem reaches the drawing slots only through the virtual table, so a derived
// class can replace any of them. The member DrawText is renamed by windows.h like the
// system function; calls of the system's own go through ::DrawTextW.
class CMenu : public CComObject<IMenu, IID_IMenu> {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL STDMETHODCALLTYPE TrackPopupMenu(HMENU menu, int x, int y, HWND owner, HWND anchor) override;
    void STDMETHODCALLTYPE PrepareMenu(HMENU menu, HWND owner) override;
    void STDMETHODCALLTYPE DrawItem(const DRAWITEMSTRUCT* item) override;
    void STDMETHODCALLTYPE MeasureItem(MEASUREITEMSTRUCT* item) override;
    void STDMETHODCALLTYPE ShowIcons(bool show) override;
    HMENU STDMETHODCALLTYPE GetHmenu() override;
    HFONT STDMETHODCALLTYPE GetMenuFont() override;
    BOOL STDMETHODCALLTYPE TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                            HWND anchor) override;

    virtual void DrawBackGround(HDC dc, RECT* rect, bool selected, bool grayed);
    virtual void DrawIcon(HDC dc, RECT* rect, UINT id, bool selected, bool grayed);
    virtual void DrawText(HDC dc, RECT* rect, const wchar_t* text, bool selected, bool grayed,
                          bool isDefault);
    // Inflates rect by 2 on each side: the marks are drawn in the larger box.
    virtual void DrawCheckMark(HDC dc, RECT* rect, bool selected, bool grayed, bool radio);
    virtual void DrawMenuText(HDC dc, RECT* rect, const wchar_t* text, COLORREF colour);
    virtual void DrawIconArea(HDC dc, RECT* rect, bool selected, bool grayed, bool checked);

    // 0: the frame windows' menu colours, 1: the views'; anything else keeps the current.
    void SetColorScheme(int scheme);

protected:
    HMENU m_hMenu;
    BOOL m_bShowAccelerators;
    HWND m_hwndOwner;
    bool m_bShowIcons;
    int m_nIconWidth;
    int m_nIconMargin;
    int m_nIconHeight;
    int m_nTextGap;
    int m_nVerticalPadding;
    CGdiplusToken* m_pGdiplusToken;
    const MENUCOLORS* m_pColors;

private:
    void DrawSeparator(const DRAWITEMSTRUCT* item, RECT* iconArea, RECT* textArea);
    void DrawSubmenuArrow(const DRAWITEMSTRUCT* item, bool selected, bool grayed, const RECT* textArea);
};

} // namespace Kalvo

// The owner-drawn marks of one popup that the library shows of a host's menu (the menu
// bar's drop-downs, a chevron's submenus): the items it marks lose the mark again when it
// ends, since the host may show the same menu itself where no one draws such items. Items
// are known again by menu, id and submenu, so that host edits during WM_INITMENUPOPUP do
// not mislead it; items that were owner-drawn before keep their type.
class ScopedOwnerDraw {
public:
    explicit ScopedOwnerDraw(HMENU menu);
    ~ScopedOwnerDraw();
    ScopedOwnerDraw(const ScopedOwnerDraw&) = delete;
    ScopedOwnerDraw& operator=(const ScopedOwnerDraw&) = delete;

    struct Marked {
        HMENU menu;
        UINT id;
        HMENU submenu;
        int position;
    };

private:
    std::vector<Marked> marked_;
};

// Creator of the factory table: a new menu object with its count at 0.
IUnknown* CreateMenuObject();
