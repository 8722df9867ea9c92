// An unmirrored surface over a right-to-left DC, for GDI+, which does not draw
// correctly into mirrored DCs; and the RECT to Gdiplus::Rect conversion.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

class CUnmirroredDC {
public:
    CUnmirroredDC(HDC target, const RECT* area);
    ~CUnmirroredDC();
    CUnmirroredDC(const CUnmirroredDC&) = delete;
    CUnmirroredDC& operator=(const CUnmirroredDC&) = delete;

    // Where to draw, in the target's coordinates.
    operator HDC() const { return drawing; }

    HDC target;
    HDC drawing;
    RECT area;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
};

Gdiplus::Rect* RectToGdiplusRect(Gdiplus::Rect* out, const RECT* rect);
