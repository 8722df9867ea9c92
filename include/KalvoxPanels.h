// Kalvox64: the panels and effects: window classes, their messages and functions.
#pragma once

#include "KalvoxLibrary.h"

// The wizard step bar, window class "StepBar": one caption and one state bar per step,
// side by side across the parent's width, docked to the parent's top or bottom. It is
// transparent over its parent's background and to the mouse.

// Registers the "StepBar" class once per process; it stays registered.
KALVOX_API void StepBar_Init();

// Step states: 0 to do, 1 current, 2 done.

// wParam: initial state, lParam: caption (const wchar_t*, copied; null is an
// empty caption). Returns the new step's index, -1 when it cannot be stored.
#define STBM_ADDSTEP (WM_USER)
// Returns the number of steps.
#define STBM_GETCOUNT (WM_USER + 1)
// Docks the bar over its parent again; the host sends it when the parent changes size.
#define STBM_LAYOUT (WM_USER + 2)
// wParam: step index, lParam: state (0 to 2). Returns 1, or 0 for a bad index or state.
#define STBM_SETSTATE (WM_USER + 3)
// wParam: 0 forward, non-zero back. Every step before the new current one is done, every
// step after it to do. Returns the new current index (-1 and the count mean none), -1
// also when there are no steps.
#define STBM_ADVANCE (WM_USER + 4)

// Styles; the low two bits choose the vertical placement (0 at creation becomes STBS_TOP).
#define STBS_TOP 0x1
#define STBS_KEEPPOS 0x2
#define STBS_BOTTOM 0x3
#define STBS_NOLAYOUT 0x4   // never positions itself
#define STBS_NOMOVE 0x8     // resizes without moving
#define STBS_NODIVIDER 0x40 // no line along the top, one pixel lower

// Shortcut bar (Kalvo::IShortcutBar, from kalCreateInstance): a bar with a skin draws
// each item's picture from the skin's image strip, the item's image index counting cells;
// the icons of its image list (AddIconItem, AddResourceIconItem) show only without a skin.

// Explorer bar, window class "ExplorerBar" (wide): a stack of groups, each a header that
// a click collapses or expands and a list of items below it. A click on a command item
// posts WM_COMMAND (wParam its id, lParam the bar) to the parent; a click on a header
// sends WM_NOTIFY with an NMEBGROUP before (EBN_GROUPCHANGING, cancellable) and after
// (EBN_GROUPCHANGED) the change. Messages that carry text have an ANSI form and a wide
// form (the same number + 100).

// A new bar starts in look 0, the system's highlight colours, with no groups. A host gives
// it the theme's look with ApplyColorScheme (bar) or EBM_LOADSCHEMEW with a null path,
// which load the current theme's explorer bar definition file; EBM_SETLOOK 1 takes only
// the theme's colours, without a file.

// Registers the class once per process.
KALVOX_API void InitExplorerBar();
// Registers the class and creates a visible child bar; null when it cannot.
KALVOX_API HWND CreateExplorerBarWindow(HWND parent, UINT id, int x, int y, int cx, int cy);

// One group. Inserting reads text (wide, or ANSI for the A message; null is empty) and id;
// the getters write up to cbSize bytes, with text pointing to the bar's own caption.
typedef struct EBGROUP {
    UINT cbSize;
    int index;
    union {
        const wchar_t* text;
        const char* textA;
    };
    UINT id;
    BOOL expanded;
    ULONG64 userData;
    BYTE reserved[16];
} EBGROUP;

// One item; index is its position in the group (out of range appends when inserting).
typedef struct EBITEM {
    UINT cbSize;
    int index;
    union {
        const wchar_t* text;
        const char* textA;
    };
    UINT id;
    int image; // -1 none
    ULONG64 userData;
} EBITEM;

// One look of a group's colour scheme (look 3). state: headers 0 collapsed, 1 collapsed
// hot, 2 expanded, 3 expanded hot; items 0 normal, 1 hot, 2 selected, 3 selected hot,
// 4 disabled.
typedef struct EBCOLORS {
    UINT cbSize;
    int state;
    COLORREF background[2];
    COLORREF border;
    COLORREF textColor;
} EBCOLORS;

#pragma pack(push, 4)
// The background image: flags hold the kind in the low two bits (0 the definition image's
// source area, 2 a file, 1 refused) and EBBK_TILE, EBBK_ABSOFFSET, EBBK_NOMIRROR.
typedef struct EBBKIMAGE {
    UINT cbSize;
    DWORD flags;
    ULONG64 reserved1;
    union {
        const wchar_t* path;
        const char* pathA;
    };
    DWORD reserved2;
    int xOffset; // percent of the free space, pixels with EBBK_ABSOFFSET
    int yOffset;
} EBBKIMAGE;

// A resource request. For EBM_LOADMENU an id above 0xFFFF is a menu handle, and the first
// byte of cellWidth, non-zero, also makes groups of entries without (or with an empty)
// submenu; for EBM_LOADIMAGELIST maskColor and cellWidth describe the bitmap.
typedef struct EBLOADRES {
    DWORD reserved;
    HINSTANCE instance;
    UINT id;
    COLORREF maskColor;
    int cellWidth;
} EBLOADRES;
#pragma pack(pop)

// The WM_NOTIFY record of a header click; a parent that sets cancel while handling
// EBN_GROUPCHANGING keeps the group as it is.
typedef struct NMEBGROUP {
    NMHDR hdr;
    EBGROUP group;
    LONG_PTR cancel;
} NMEBGROUP;

#define EBN_GROUPCHANGING 1
#define EBN_GROUPCHANGED 2

#define EBBK_TILE 0x10
#define EBBK_ABSOFFSET 0x100
#define EBBK_NOMIRROR 0x200

// Bar-wide messages.
#define EBM_SETSINGLEEXPAND (WM_USER + 1) // lParam: 1 expanding collapses the others
#define EBM_GETSINGLEEXPAND (WM_USER + 2)
#define EBM_SETLOOK (WM_USER + 3) // lParam: 0 system colours, 1 theme, 2 image, 3 schemes
#define EBM_GETLOOK (WM_USER + 4)
#define EBM_LOADMENU (WM_USER + 5)       // lParam: EBLOADRES*
#define EBM_LOADIMAGELIST (WM_USER + 17) // lParam: EBLOADRES*
#define EBM_GETIDEALWIDTH (WM_USER + 23) // wParam: skip collapsed groups
// Loads a definition file into the bar (lParam the path, null for the theme's default
// file); TRUE or FALSE.
#define EBM_LOADSCHEMEA (WM_USER + 29)
#define EBM_LOADSCHEMEW (WM_USER + 129)
#define EBM_SETBKIMAGEA (WM_USER + 37) // lParam: EBBKIMAGE*
#define EBM_SETBKIMAGEW (WM_USER + 137)

// Group messages; wParam is the group index unless stated.
#define EBM_INSERTGROUPA (WM_USER + 6) // lParam: EBGROUP*; the new index or -1
#define EBM_INSERTGROUPW (WM_USER + 106)
#define EBM_EXPANDGROUP (WM_USER + 9) // lParam: expand
#define EBM_EXPANDALL (WM_USER + 10)  // lParam: expand
#define EBM_SETGROUPTEXTA (WM_USER + 11)
#define EBM_SETGROUPTEXTW (WM_USER + 111)
#define EBM_GETGROUPTEXT (WM_USER + 112)
#define EBM_SETGROUPID (WM_USER + 13)
#define EBM_GETGROUPID (WM_USER + 14)
#define EBM_DELETEGROUP (WM_USER + 15)
#define EBM_DELETEALLGROUPS (WM_USER + 16)
#define EBM_FINDGROUP (WM_USER + 24) // wParam: group id
#define EBM_MOVEGROUP (WM_USER + 25) // lParam: new index
#define EBM_SHOWGROUPHEADER (WM_USER + 32)
#define EBM_SETGROUPDATA (WM_USER + 35)
#define EBM_GETGROUPDATA (WM_USER + 36)
#define EBM_ISGROUPEXPANDED (WM_USER + 40)
#define EBM_GETGROUPCOUNT (WM_USER + 41)
#define EBM_SETGROUPSCHEME (WM_USER + 42) // lParam: const char* scheme name
#define EBM_GETGROUPITEMCOUNT (WM_USER + 45)
#define EBM_GETHEADERCOLORS (WM_USER + 49) // lParam: EBCOLORS*
#define EBM_GETITEMCOLORS (WM_USER + 50)   // lParam: EBCOLORS*
#define EBM_DELETEEMPTYGROUPS (WM_USER + 51)
#define EBM_GETGROUPRECT (WM_USER + 52) // lParam: RECT*, content coordinates
#define EBM_GETGROUP (WM_USER + 148)    // lParam: EBGROUP*

// Item messages; wParam is the item id unless stated.
#define EBM_INSERTITEMA (WM_USER + 7) // wParam: group index, lParam: EBITEM*
#define EBM_INSERTITEMW (WM_USER + 107)
#define EBM_INSERTSTATICA (WM_USER + 8) // wParam: group index, lParam: EBITEM*
#define EBM_INSERTSTATICW (WM_USER + 108)
#define EBM_SETITEMTEXTA (WM_USER + 19)
#define EBM_SETITEMTEXTW (WM_USER + 119)
#define EBM_GETITEMTEXT (WM_USER + 118)
#define EBM_SETITEMIMAGE (WM_USER + 20)
#define EBM_ENABLEITEM (WM_USER + 21)
#define EBM_DELETEITEM (WM_USER + 22)
#define EBM_MOVEITEM (WM_USER + 26)        // lParam: id of the target item
#define EBM_MOVEITEMTOGROUP (WM_USER + 27) // lParam: MAKELPARAM(group index, position)
#define EBM_SELECTITEM (WM_USER + 28)      // lParam: select
#define EBM_GETSELECTEDITEM (WM_USER + 30)
#define EBM_GETITEMGROUP (WM_USER + 31)
#define EBM_SETITEMDATA (WM_USER + 33)
#define EBM_GETITEMDATA (WM_USER + 34)
#define EBM_SETITEMIMAGEEFFECT (WM_USER + 38) // lParam: effect | alpha << 16
#define EBM_GETITEMICON (WM_USER + 39)        // the caller destroys the icon
#define EBM_GETNEXTITEM (WM_USER + 43)        // lParam: MAKELPARAM(next group, wrap)
#define EBM_ISITEMENABLED (WM_USER + 44)
#define EBM_GETITEMRECT (WM_USER + 53)  // lParam: RECT*, content coordinates
#define EBM_GETITEM (WM_USER + 146)     // wParam: group index, lParam: EBITEM* (index)
#define EBM_GETITEMBYID (WM_USER + 147) // lParam: EBITEM*

// Tab-control skinning.

// Sent to a customised tab control: wParam 0 answers the tab strip's colour, 1 the page
// area's colour (both 0xAABBGGRR), any other value 0.
#define TCM_GETSKINCOLOR (WM_USER + 100)

// Gives a "SysTabControl32" control the look of a tab skin file, or replaces the look it
// has; a null path takes the file named by the loaded theme. 1 on success, 0 on failure;
// a failure on a customised control gives it back its stock look.
KALVOX_API int kalCustomizeTabControl(HWND tab, const char* path);
