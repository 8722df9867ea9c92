// Kalvox64: decorations of existing windows: a flat border with its own gradient caption,
// and a rounded group box with a gradient header.
#pragma once

#include "KalvoxTheme.h"

// Flags of SetBorderXP.
enum BorderXPFlags : DWORD {
    BORDERXP_NOCAPTION = 1,     // never a caption
    BORDERXP_ALWAYSCAPTION = 2, // a caption even while the window text is empty
    BORDERXP_ROUNDED = 4,       // rounded top corners over the parent's background
    BORDERXP_THICK = 8,         // a 5-pixel border instead of 1
    BORDERXP_RIGHTTEXT = 16,    // caption text right-aligned
};

// Gives the window a flat border in one colour and, unless the flags say otherwise, a
// caption of its own; its classic caption and 3-D edges are switched off. With a section
// name, the section of that name in the theme file last loaded gives the colours "Border",
// "CaptionText" and the gradient "CaptionBackground"; what it does not give follows the
// theme's [Window] values. A window that already has the border is left as it is.
KALVOX_API void SetBorderXP(HWND window, const wchar_t* themeSection, DWORD flags);
KALVOX_API void SetBorderXP(HWND window);

// New colours for a bordered window; a null gradient or a colour of 0xFFFFFFFF follows the
// theme. Windows without the border are left alone.
KALVOX_API void SetBorderXPColors(HWND window, GRADIENT* caption, COLORREF border, COLORREF captionText);

// Mask bits of _GROUPXPW and _GROUPXP.
enum GroupXPMask : DWORD {
    GROUPXP_LARGEHEADER = 1, // a 36-pixel header with the big icon and a 24-pixel title
    GROUPXP_HICON = 2,       // hIcon is an icon
    GROUPXP_ICONNAME = 4,    // the icon field names an icon resource of hInstance
    GROUPXP_COLORS = 8,      // colour1 and colour2 are the large header's gradient
};

struct _GROUPXPW {
    DWORD cbSize; // not read
    DWORD mask;
    HINSTANCE hInstance; // module of the icon resource; null: the library's own
    union {
        HICON hIcon;
        const wchar_t* iconName; // below 0x10000: an integer resource id
    };
    DWORD direction; // non-zero: the large header's gradient runs left to right
    COLORREF colour1;
    COLORREF colour2;
};

struct _GROUPXP {
    DWORD cbSize;
    DWORD mask;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        const char* iconName;
    };
    DWORD direction;
    COLORREF colour1;
    COLORREF colour2;
};

static_assert(sizeof(_GROUPXPW) == 40 && offsetof(_GROUPXPW, hIcon) == 16 &&
                  offsetof(_GROUPXPW, direction) == 24,
              "_GROUPXPW layout");
static_assert(sizeof(_GROUPXP) == 40 && offsetof(_GROUPXP, hIcon) == 16 &&
                  offsetof(_GROUPXP, direction) == 24,
              "_GROUPXP layout");

// Turns a group box (or any window) into a rounded panel painted by the library, clipped
// to its rounded shape and kept at the bottom of its siblings. A window that already is
// one is left as it is.
KALVOX_API void SetGroupXP(HWND window, const _GROUPXPW* settings);
KALVOX_API void SetGroupXP(HWND window, const _GROUPXP* settings);

// The large header's gradient; null returns it to the theme's Group SmartCaption.
KALVOX_API void SetGroupXPColor(HWND window, GRADIENT* colours);
