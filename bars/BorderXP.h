// The flat window border with its own gradient caption.
#pragma once

#include <windows.h>

#include "core/WindowSubclass.h"
#include "KalvoxTheme.h"

class CGdiplusToken;

// Behind the window property "BorderXP::WndProc". A colour or a gradient's from colour of
// 0xFFFFFFFF follows the theme's [Window] values at each paint.
struct BORDERXPDATA {
    HWND window;
    WNDPROC previous;
    CallProcedure callProcedure;
    GRADIENT caption;
    COLORREF border;
    COLORREF captionText;
    DWORD flags;
    int fontHeight; // caption font, pixels
    CGdiplusToken* gdiplus;
};

extern const wchar_t kBorderXPProperty[];

// Border width and caption height of the window as it is now.
struct BorderXPGeometry {
    int border;
    int caption;
};
BorderXPGeometry GetBorderXPGeometry(const BORDERXPDATA* data);

// Paints the border and the caption into a DC whose origin is the window's top-left corner.
void PaintBorderXP(const BORDERXPDATA* data, HDC dc);
