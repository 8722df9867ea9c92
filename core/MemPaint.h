// The off-screen paint pair of the custom painters: a 32-bit DIB section the size of
// the target rectangle, with the target's clip, optionally pre-filled with a gradient
// and scrolled, copied or blended back at the end.
#pragma once

#include <windows.h>

class CMemPaintBuffer;

struct MEMPAINT {
    HBITMAP bitmap;         // the off-screen 32-bit DIB section
    void* bits;             // its pixel memory
    HGDIOBJ previousBitmap; // what the memory DC held before
    HDC target;
    HDC dc;        // the memory DC painters draw into, in the target's coordinates
    RECT rect;     // the painted rectangle, its bottom extended by the scroll offset
    BYTE alpha;    // constant alpha of the final copy; 255 copies
    bool borrowed; // the bitmap belongs to a CMemPaintBuffer and outlives the paint
};

// A buffer kept between the paints of one painter: a painter that runs at every frame
// change then neither makes nor faults in a new DIB section each time. A section at least
// as large as the paint is kept; a larger paint makes a new one. The content is what the
// last paint left, unless the paint asks for a gradient fill; MEMPAINT::bits is then the
// memory of that section, whose rows may be longer than the paint's.
class CMemPaintBuffer {
public:
    CMemPaintBuffer() = default;
    ~CMemPaintBuffer();
    CMemPaintBuffer(const CMemPaintBuffer&) = delete;
    CMemPaintBuffer& operator=(const CMemPaintBuffer&) = delete;

    // Null when the section cannot be made.
    HBITMAP Acquire(HDC compatibleWith, int width, int height, void** bits);

private:
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The painter draws the whole content from row 0; memory row yScroll lands on the
// target's top edge. gradient, when given, points to two colours, from and to. The
// rectangle's top-left corner is expected at (0, 0), normally the client rectangle.
void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha);
// The same over the buffer's section instead of a new one.
void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha, CMemPaintBuffer* buffer);
void EndMemPaint(MEMPAINT* paint);
