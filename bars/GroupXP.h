// The rounded group box with a gradient header.
#pragma once

#include <windows.h>

#include "KalvoxTheme.h"

// Behind the window property "GroupXP::Data". A header gradient whose from colour is
// 0xFFFFFFFF follows the theme's Group SmartCaption at each paint.
struct GROUPXPDATA {
    WNDPROC previous;
    BYTE largeHeader;
    BYTE horizontal;
    GRADIENT header;
    HICON loadedIcon; // the icon loaded from a resource for this window, destroyed with it
};

extern const wchar_t kGroupXPProperty[];

// Paints the whole box into a DC whose origin is the window's client origin.
void PaintGroupXP(HWND window, const GROUPXPDATA* data, HDC dc);
