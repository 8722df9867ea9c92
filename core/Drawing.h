// Painting helpers shared by the custom painters: gradient fills from the theme's
// records, an alpha blend for right-to-left DCs, rounded rectangles, shadowed text,
// colour arithmetic and a parent-background print.
#pragma once

#include <windows.h>

#include "KalvoxTheme.h"

class CGdiplusToken;

// Corners of DrawRoundRectGdiplus that are rounded.
enum RoundCorner : DWORD {
    kCornerTopLeft = 1,
    kCornerTopRight = 2,
    kCornerBottomLeft = 4,
    kCornerBottomRight = 8,
    kCornerAll = 15,
};

// AlphaBlend that keeps the source upright when the destination is right-to-left.
BOOL SafeAlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                    BLENDFUNCTION blend);

// The colour value that means none: an unset colour of a record, a gradient without a band.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

// A solid fill by PatBlt (PATCOPY); the DC's brush is put back afterwards.
void PatBltSolid(HDC dc, const RECT* rect, COLORREF colour);
void DrawGradient(HDC dc, const GRADIENTEX* gradient, const RECT* rect);
// Two colours as a gradient without bands.
GRADIENTEX PlainGradient(const GRADIENT& colours, bool horizontal);
// Paints the vertical gradient of whole only where part lies.
BOOL DrawGradientPart(HDC dc, const GRADIENTEX* gradient, const RECT* part, const RECT* whole);

// Anti-aliased through GDI+; token is the caller's reference that keeps GDI+ started.
void DrawRoundRectGdiplus(CGdiplusToken* token, HDC dc, const RECT* rect, int radius, COLORREF border,
                          const GRADIENT* fill, DWORD corners);
void DrawRoundRect(HDC dc, const RECT* rect, int radius, COLORREF border, const GRADIENT* fill);

int DrawShadowTextCompat(HDC dc, const wchar_t* text, int length, RECT* rect, DWORD format,
                         COLORREF textColour, COLORREF shadowColour, int dx, int dy);

// Lets wnd's parent paint itself into dc as wnd's background.
void PrintParentBackground(HWND wnd, HDC dc, const RECT* clip, bool windowRect);

// percent 0 keeps the colour, 100 gives white.
COLORREF LightenColor(COLORREF colour, int percent);
COLORREF GrayColor(COLORREF colour);
