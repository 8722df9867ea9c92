// Kalvox64: toolbars, command bars and menus of the XP look.
#pragma once

#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"
#include "KalvoxTheme.h"

#include <commctrl.h>

#include <cstddef>

// Toolbar control wrapper.

// A thin owner of one "ToolbarWindow32" window. A toolbar resource (type 241) holds WORDs:
// version, image width, image height, count, then one command id per button (0 for a
// separator); the bitmap resource of the same name holds the images side by side.
// It never destroys the window nor the image list it made; copies share both handles.
// Text-bearing members are the ANSI forms.
class KALVOX_API CToolbarWindow32 {
public:
    CToolbarWindow32();
    CToolbarWindow32(const CToolbarWindow32& other);
    CToolbarWindow32& operator=(const CToolbarWindow32& other);
    virtual ~CToolbarWindow32();

    BOOL Create(DWORD style, const RECT& rc, HWND parent, UINT id);
    operator HWND() const;

    int AddBitmap(int count, HBITMAP bitmap);
    int AddBitmap(int count, UINT id, HINSTANCE instance);
    void SaveState(HKEY root, LPCSTR subKey, LPCSTR valueName);
    void RestoreState(HKEY root, LPCSTR subKey, LPCSTR valueName);
    void SetColorScheme(COLORREF highlight, COLORREF shadow);

    // Buttons from the toolbar resource and images from the bitmap resource of that name.
    BOOL LoadToolBar(HINSTANCE instance, LPCSTR name, DWORD reserved = 0);
    // A horizontal strip of count images; below 32 bits light grey is transparent.
    BOOL LoadImageList(HINSTANCE instance, LPCSTR bitmapName, UINT count, DWORD reserved = 0);
    // Button texts from the string table: the part after the last newline of each
    // plain button's string, or no text.
    void ShowToolBarText(HINSTANCE instance, BOOL show);

    int EnableButton(int id, int enable);
    int CheckButton(int id, int check);
    int PressButton(int id, int press);
    int HideButton(int id, int hide);
    int Indeterminate(int id, int flag);
    int MarkButton(int id, int flag);
    int IsButtonEnabled(int id) const;
    int IsButtonChecked(int id) const;
    int IsButtonPressed(int id) const;
    int IsButtonHidden(int id) const;
    int IsButtonIndeterminate(int id) const;
    int IsButtonHighlighted(int id) const;
    int SetState(int id, UINT state);
    int GetState(int id) const;
    int AddButtons(int count, TBBUTTON* buttons);
    int InsertButton(int index, TBBUTTON* button);
    int DeleteButton(int index);
    int GetButton(int index, TBBUTTON* button) const;
    int GetButtonCount() const;
    UINT CommandToIndex(UINT id) const;
    void Customize();
    int AddStrings(LPCSTR strings);
    int AddString(UINT id, HINSTANCE instance);
    int GetString(int index, LPSTR buffer, int size);
    int GetButtonText(int id, LPSTR buffer);
    int GetItemRect(int index, RECT* rect) const;
    int GetRect(int id, RECT* rect) const;
    void SetButtonStructSize(int size);
    int SetButtonSize(SIZE size);
    int SetBitmapSize(SIZE size);
    DWORD GetButtonSize() const;
    int SetButtonWidth(int min, int max);
    void AutoSize();
    HWND GetToolTips() const;
    void SetToolTips(HWND tooltip);
    HWND SetOwner(HWND owner);
    void SetRows(int rows, int larger, RECT* rect);
    int GetRows() const;
    int SetCmdID(int index, UINT id);
    UINT GetBitmapFlags() const;
    int HitTest(POINT* point) const;
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetStyle() const;
    void SetStyle(DWORD style);
    DWORD GetInsertMarkColor() const;
    DWORD SetInsertMarkColor(DWORD colour);
    void GetInsertMark(TBINSERTMARK* mark) const;
    void SetInsertMark(TBINSERTMARK* mark);
    int InsertMarkHitTest(POINT* point, TBINSERTMARK* mark) const;
    HIMAGELIST GetImageList() const;
    HIMAGELIST SetImageList(HIMAGELIST list);
    HIMAGELIST GetHotImageList() const;
    HIMAGELIST SetHotImageList(HIMAGELIST list);
    HIMAGELIST GetDisabledImageList() const;
    HIMAGELIST SetDisabledImageList(HIMAGELIST list);
    void LoadImages(int bitmapId, HINSTANCE instance);
    int SetIndent(int indent);
    int GetMaxTextRows() const;
    int SetMaxTextRows(int rows);
    int GetButtonInfo(int id, TBBUTTONINFOA* info) const;
    int SetButtonInfo(int id, TBBUTTONINFOA* info);
    DWORD SetDrawTextFlags(DWORD mask, DWORD flags);
    int GetAnchorHighlight() const;
    int SetAnchorHighlight(int flag);
    int GetHotItem() const;
    int SetHotItem(int index);
    int GetMaxSize(SIZE* size) const;
    int MapAccelerator(char ch, UINT* id);
    int MoveButton(UINT from, UINT to);
    DWORD GetPadding() const;
    DWORD SetPadding(int cx, int cy);

protected:
    // Replaces every button: a plain button per non-zero id, numbered images in order, and
    // an 8-pixel separator per 0.
    BOOL SetButtons(const WORD* ids, int count);

    HWND m_hWnd;
    HIMAGELIST m_hImageList;

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
};

// Hosts derive from these classes and embed them: their sizes are part of the interface.
static_assert(sizeof(CToolbarWindow32) == 24, "CToolbarWindow32 layout");

// XP-look toolbar.

// Flags of TBBUTTONLAYOUT.
enum TbButtonLayoutFlags : DWORD {
    kTbLayoutStretch = 0x0001,   // the button takes the free width of the toolbar
    kTbLayoutSeparator = 0x4000, // an etched line is drawn in the button
    kTbLayoutWindow = 0x8000,    // the button hosts the child window
};

// The lParam of "SetTBButtonLayout" (wParam a command id, or an index when byIndex is
// non-zero). The toolbar keeps a copy as the button's lParam until it is destroyed.
// The message answers 0 and does nothing until CToolBarXP::AutoCustomDraw has run on the
// toolbar (a command bar runs it when it takes the toolbar): sent before, a hosted combo
// box is not placed and stays over the first buttons.
struct TBBUTTONLAYOUT {
    UINT size; // at least sizeof(TBBUTTONLAYOUT)
    BOOL byIndex;
    DWORD flags;
    DWORD alignment;
    HWND window;
    int leftMargin;
    int topMargin;
    int rightMargin;
    int bottomMargin;
    int minWidth;
    int width; // in the kept copy: the button's width
};

static_assert(sizeof(TBBUTTONLAYOUT) == 48 && offsetof(TBBUTTONLAYOUT, window) == 16 &&
              offsetof(TBBUTTONLAYOUT, minWidth) == 40 && offsetof(TBBUTTONLAYOUT, width) == 44);

class CGdiplusToken;

// A common-control toolbar painted in the theme's look through custom draw. Once the
// toolbar is subclassed the buttons' lParam belongs to the library.
class KALVOX_API CToolBarXP : public CToolbarWindow32 {
public:
    CToolBarXP();
    CToolBarXP(const CToolBarXP& other);
    CToolBarXP& operator=(const CToolBarXP& other);
    virtual ~CToolBarXP();

    void SetColorScheme(Kalvo::ICommandBar::ColorScheme scheme);
    DWORD SetFlags(DWORD bits);
    DWORD ClearFlags(DWORD bits);
    // Subclasses the toolbar and, when asked, its parent, which then answers the
    // toolbar's NM_CUSTOMDRAW itself.
    void AutoCustomDraw(BOOL subclassParent);
    void AutoCustomDraw();
    // For a host that handles the toolbar's NM_CUSTOMDRAW in its own parent procedure.
    LRESULT OnCustomDraw(NMHDR* header);

protected:
    LRESULT PreDrawItem(NMTBCUSTOMDRAW* draw);
    virtual void DrawButton(NMTBCUSTOMDRAW* draw);
    static LRESULT CALLBACK WndProcParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WndProcTb(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWndParent;
    WNDPROC m_pfnPrevTbProc;
    WNDPROC m_pfnPrevParentProc;
    DWORD m_dwFlags;
    TOOLBARCOLORS* m_pColors;
    CGdiplusToken* m_pGdiplusToken;
};

static_assert(sizeof(CToolBarXP) == 72, "CToolBarXP layout");

// Command bar.

// A command bar for hosts that link against the library: each object refers to one
// shared inner bar, holding a reference on it. The background settings made before
// Create and between insertions apply to the bands inserted next.
class KALVOX_API CCommandBarXP {
public:
    enum ColorScheme { FrameWindow = 0, ViewWindow = 1 };

    CCommandBarXP();
    CCommandBarXP(const CCommandBarXP& other);
    CCommandBarXP& operator=(const CCommandBarXP& other);
    virtual ~CCommandBarXP();

    // The rebar made by Create; NULL on a NULL object.
    operator HWND() const;

    void GradientBackground(bool gradient);
    void GroupBackground(bool group);
    void DrawGripper(bool gripper);
    void SetColorScheme(ColorScheme scheme);

    int Create(DWORD style, HWND parent, UINT id, bool chevrons);
    BOOL SetMenu(HMENU menu);
    BOOL SetToolBar(HWND toolbar);
    BOOL AddToolBar(HWND toolbar, int newRow, UINT id);
    void ShowBand(int index, BOOL show);
    void Show(UINT id, BOOL show);
    BOOL ShowToolBar(HWND toolbar, BOOL show);
    BOOL RemoveToolBar(HWND toolbar);
    void AutoSize(HWND toolbar);
    BOOL SaveState(LPCSTR subKey, LPCSTR prefix);
    BOOL LoadState(LPCSTR subKey, LPCSTR prefix);
    LRESULT OnMenuChar(UINT ch);
    BOOL OnSysCommand(UINT command, LPARAM lParam);
    BOOL OnSysCommand(UINT command);

protected:
    // The object stays the caller's: the bar neither deletes nor re-colours it, and the
    // caller answers its custom draw (CToolBarXP::OnCustomDraw).
    BOOL AddToolBar(HWND toolbar, CToolBarXP* object, int index, WORD bandId, int newRow);
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ParentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Draw(HDC dc);
    void OnChevronPushed(NMHDR* header);

    HWND m_hWnd;
    BYTE m_bGradient;
    BYTE m_bGripper;
    BYTE m_bGroup;
    Kalvo::ICommandBar* m_pBar;

private:
    void PushFlags();
};

// Owner-drawn popup menus.

// What MENUIMAGE::type says the owner answered.
enum MenuImageType : UINT {
    kMenuImageNone = 0,
    kMenuImageIcon = 1, // handle is an HICON
    kMenuImageList = 2, // handle is an HIMAGELIST, index the image in it
};

// The record whose address is the lParam of "MenuXP::GetImage" (wParam 0): a menu asks
// its owner window for the image of the item id. The sender zeroes all but the id; the
// handle stays the answering window's, the library never destroys it. The image is drawn
// at its own size from the top-left corner of the item's 16 x 16 image cell, not scaled:
// answer 16 x 16 icons (LoadImage with 16, 16) or a list of 16 x 16 images, as a larger
// one spills over the column and the text.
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

static_assert(sizeof(CMenuXP) == 24, "CMenuXP layout");
