// The alpha channel of the 32-bit DIB section selected in a DC: saved and restored
// around GDI calls (which clear it), set to one value, or tinted.
#pragma once

#include <windows.h>

struct DCALPHASAVE {
    RECT rect;        // in bitmap pixels, after clipping and mirroring
    DIBSECTION dib;   // the bitmap selected in the DC
    BYTE* firstPixel; // the rectangle's first pixel in memory
    BYTE* alpha;      // one byte per pixel of the rectangle, in memory order
};

// NULL when the rectangle is empty or outside the bitmap, or the DC's bitmap is not a
// 32-bit DIB section.
DCALPHASAVE* SaveDCAlpha(HDC dc, const RECT* rect);
// Writes the saved bytes back and frees the block; NULL does nothing.
void RestoreDCAlpha(DCALPHASAVE* save);
BOOL SetDCAlpha(HDC dc, const RECT* rect, BYTE alpha);
// Blends red, green and blue towards colour by colour's high byte / 255; alpha is kept.
BOOL TintDC(HDC dc, const RECT* rect, DWORD colour);
