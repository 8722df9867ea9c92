// The off-screen paint pair of the custom painters: a 32-bit DIB section the size of
// the target rectangle, with the target's clip, optionally pre-filled with a gradient
// and scrolled, copied or blended back at the end.
#pragma once

#include <windows.h>

struct MEMPAINT {
    HBITMAP bitmap;         // the off-screen 32-bit DIB section
    void* bits;             // its pixel memory
    HGDIOBJ previousBitmap; // what the memory DC held before
    HDC target;
    HDC dc;     // the memory DC painters draw into, in the target's coordinates
    RECT rect;  // the painted rectangle, its bottom extended by the scroll offset
    BYTE alpha; // constant alpha of the final copy; 255 copies
    bool kept;  // the DC and section belong to the thread's pool and outlive the paint
};

// The painter draws the whole content from row 0; memory row yScroll lands on the
// target's top edge. gradient, when given, points to two colours, from and to. The
// rectangle's top-left corner is expected at (0, 0), normally the client rectangle.
// The DC and section come from the thread's pool (core/MemPaintPool.h) and look new:
// exactly the paint's size, bottom-up, zero where the gradient does not fill them.
void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha);
void EndMemPaint(MEMPAINT* paint);
// Ends the paint without copying anything to the target, whose window may be gone; the
// target gets back the origin BeginMemPaint gave it.
void DiscardMemPaint(MEMPAINT* paint);
