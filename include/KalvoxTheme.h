// Kalvox64: theme value types, the exported colour scheme and the theme functions.
#pragma once

#include "KalvoxLibrary.h"

#include <cstddef>

// Two colours, top (or left) to bottom (or right). A from colour of 0xFFFFFFFF fills nothing.
struct GRADIENT {
    COLORREF from;
    COLORREF to;
};

// A gradient with up to two intermediate bands: band 1 is reached band1Size pixels from
// the start edge, band 2 band2Size pixels before the end edge; a band with size 0 takes
// no part.
struct GRADIENTEX {
    COLORREF from;
    COLORREF to;
    BYTE horizontal;
    COLORREF band1Color;
    int band1Size;
    COLORREF band2Color;
    int band2Size;
};

// Bit 31 set: transparent.
typedef DWORD STYLE;

// Toolbars of one colour scheme.
struct TOOLBARCOLORS {
    GRADIENT Checked;
    GRADIENT Hot;
    GRADIENT Selected; // pressed, or checked under the mouse
    COLORREF Frame;
    COLORREF SeparatorLight;
    COLORREF SeparatorDark;
    COLORREF Text;
    COLORREF SelectedText;
    COLORREF HotText;
    COLORREF DisabledText;
    COLORREF CheckedText;
    BYTE RoundedButton;
    char FontName[32]; // empty: the icon-title font's face
    WORD FontSize;     // points; 0: no toolbar font of its own
};

// Rebar command bars of one colour scheme.
struct COMMANDBARCOLORS {
    GRADIENTEX Background;
    COLORREF GripperLight;
    COLORREF GripperDark;
    GRADIENT ToolbarBackground;
    COLORREF ToolbarBottomRight; // the line under the toolbar bands; 0xFFFFFFFF: none
    STYLE Style;
};

// Popup menus of one colour scheme.
struct MENUCOLORS {
    COLORREF BackGround;
    GRADIENT SelectedBar;
    COLORREF SelectedText;
    COLORREF Text;
    COLORREF Frame;
    COLORREF DisabledText;
    COLORREF Separator;
    GRADIENT SideBar; // the icon column
    COLORREF CheckMark;
    COLORREF SelectedMark;
    BYTE FullRowHighlight;
    BYTE RoundedBar;
};

// The look of one window kind: main frame windows (colour scheme 0) or child views (1).
struct WINDOWCOLORS {
    STYLE Style;
    GRADIENTEX Background;
    COMMANDBARCOLORS CommandBar;
    TOOLBARCOLORS ToolBar;
    HFONT ToolBarFont; // made on first request and kept; theme loads leave it alone
    MENUCOLORS Menu;
};

// The process-wide colour scheme. Reserved words are neither written nor read; they keep
// the positions of the fields after them.
struct COLORS {
    struct {
        COLORREF Border;
        COLORREF CaptionText;
        GRADIENT CaptionBackground;
    } Window;
    struct {
        COLORREF BackgroundPlain;
        GRADIENT Background; // copy of the frame command bars' from and to colours
        DWORD reserved[5];
    } CommandBar;
    struct {
        COLORREF Border;
        COLORREF Background;
        COLORREF CaptionText;
        GRADIENT Caption;
        GRADIENT SmartCaption;
        DWORD reserved[24];
    } Group;
    struct {
        GRADIENT Background;
        GRADIENT Normal;
        GRADIENT Hot;
        GRADIENT Selected;
        GRADIENT HotSelected;
        COLORREF Line;
        COLORREF Text;
        COLORREF SelectedText;
        COLORREF HotText;
        DWORD reserved[13];
    } DeckBar;
    struct {
        COLORREF UnvisitedLink;
        DWORD reserved1[4];
        COLORREF VisitedLink;
        DWORD reserved2[1];
        GRADIENT Background; // from 0xFFFFFFFF: dialogs keep their stock background
        COLORREF Text;
        COLORREF GrayText;
        COLORREF GroupText;
        COLORREF GroupFrame;
    } Dialog;
    WINDOWCOLORS FrameWindow;
    WINDOWCOLORS ViewWindow;
    struct {
        GRADIENT BarBackground;
        GRADIENT GripperBackground;
        GRADIENT GripperDots;
        STYLE Style;
    } Splitter;
    struct {
        COLORREF UnvisitedLink;
        COLORREF VisitedLink;
        COLORREF Text;
        COLORREF Title;
        GRADIENT Background;
    } InfoBox;
};

// The exported layout is part of the interface: hosts read these fields directly.
static_assert(sizeof(GRADIENT) == 8 && sizeof(GRADIENTEX) == 28 && sizeof(STYLE) == 4);
static_assert(offsetof(GRADIENTEX, horizontal) == 8 && offsetof(GRADIENTEX, band1Color) == 12 &&
              offsetof(GRADIENTEX, band2Size) == 24);
static_assert(sizeof(TOOLBARCOLORS) == 92 && offsetof(TOOLBARCOLORS, RoundedButton) == 56 &&
              offsetof(TOOLBARCOLORS, FontName) == 57 && offsetof(TOOLBARCOLORS, FontSize) == 90);
static_assert(sizeof(COMMANDBARCOLORS) == 52 && offsetof(COMMANDBARCOLORS, ToolbarBackground) == 36 &&
              offsetof(COMMANDBARCOLORS, Style) == 48);
static_assert(sizeof(MENUCOLORS) == 52 && offsetof(MENUCOLORS, SideBar) == 32 &&
              offsetof(MENUCOLORS, FullRowHighlight) == 48 && offsetof(MENUCOLORS, RoundedBar) == 49);
static_assert(sizeof(WINDOWCOLORS) == 240 && offsetof(WINDOWCOLORS, Background) == 4 &&
              offsetof(WINDOWCOLORS, CommandBar) == 32 && offsetof(WINDOWCOLORS, ToolBar) == 84 &&
              offsetof(WINDOWCOLORS, ToolBarFont) == 176 && offsetof(WINDOWCOLORS, Menu) == 184);
static_assert(offsetof(COLORS, CommandBar) == 16 && offsetof(COLORS, Group) == 48 &&
              offsetof(COLORS, DeckBar) == 172 && offsetof(COLORS, Dialog) == 280 &&
              offsetof(COLORS, Dialog.VisitedLink) == 300 && offsetof(COLORS, Dialog.Background) == 308 &&
              offsetof(COLORS, Dialog.GroupFrame) == 328 && offsetof(COLORS, FrameWindow) == 336 &&
              offsetof(COLORS, ViewWindow) == 576 && offsetof(COLORS, Splitter) == 816 &&
              offsetof(COLORS, InfoBox) == 844 && offsetof(COLORS, InfoBox.Background) == 860 &&
              sizeof(COLORS) == 872);

// Zero until the first LoadColorScheme; a host reads it and never writes it.
extern KALVOX_API COLORS g_Colors;

// Loads a theme file into g_Colors and the library's theme records: a full reset, every
// value from the file or from its built-in default. A null path is "Kalvo.thm" in the
// executable's folder, a relative path is taken from that folder. A missing file gives
// every default and true; false only when a file of that name exists but its path cannot
// be given to the reader (too long, or not representable in the ANSI code page).
// The DWORD has no meaning.
KALVOX_API bool LoadColorScheme(const wchar_t* path = nullptr, DWORD reserved = 0);
KALVOX_API bool LoadColorScheme(const char* path, DWORD reserved = 0);
KALVOX_API bool LoadColorsScheme(const char* path, DWORD reserved = 0);
// LoadColorScheme(nullptr) and LoadColorScheme(NULL): the default theme file, as above.
template <typename Null, KalvoxNullOnly<Null> = 0> inline bool LoadColorScheme(Null, DWORD reserved = 0) {
    return LoadColorScheme(static_cast<const wchar_t*>(nullptr), reserved);
}

// Passes a theme change on to a tab control or an explorer bar created earlier; 0 for
// any other window. The int and the DWORD have no meaning.
KALVOX_API int ApplyColorScheme(HWND window, int reserved1 = 0, DWORD reserved2 = 0);

// Theme values by key path ("window/border", "group/caption", ...), letters in any case.
// The references point into g_Colors, so a kept reference sees later theme loads. An
// unknown key gives 0xFFFFFFFF, a gradient of two 0xFFFFFFFF colours, or a style of 0.
KALVOX_API DWORD GetUIColor(const char* key);
KALVOX_API const GRADIENT& GetUIGradient(const char* key);
KALVOX_API const GRADIENTEX& GetUIGradientEx(const char* key);
KALVOX_API const STYLE& GetUIStyle(const char* key);

// "Kalvo::DrawBkgnd" (RegisterWindowMessageW): what the library's transparent children
// (step bars, command bars, skinned push buttons and progress bars, and kalDrawBackground
// of a view whose theme style is transparent) send up the parent chain for the
// background under them. wParam is the child's HDC with its origin moved to the
// receiver's client coordinates, lParam a const RECT* of the area in those coordinates.
// A window that paints the area answers non-zero and the climb ends; 0 passes it on to
// the window's parent, and when no ancestor answers the direct parent gets WM_ERASEBKGND.
// Restyled dialogs answer with their gradient; a host's own window answers, for example,
// with kalDrawBackground(window, (HDC)wParam, (const RECT*)lParam, L"FrameWindow").
//
// Paints the theme background of a window over the area (client coordinates; null: the
// whole client rectangle). Style "FrameWindow" (any case) is the frame look, anything
// else the view look, which asks the parents when the view style is transparent.
// Non-zero when something painted the area.
KALVOX_API int kalDrawBackground(HWND window, HDC dc, const RECT* area, const wchar_t* style);

// Paints the target's client rectangle with the theme background of the source window.
KALVOX_API void FillBackground(HWND target, HDC dc, HWND source, const char* style);
