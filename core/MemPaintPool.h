// The memory DCs and 32-bit DIB sections that off-screen paints borrow, kept per thread
// between paints: a paint that finds its size kept neither makes nor faults in a new
// section. Only the thread that made a surface lends it again; a paint nested inside
// another gets a surface of its own.
//
// Bounds: a thread keeps at most kPaintSurfacesPerThread surfaces, each no larger than the
// virtual screen (width times height); a larger paint, a paint nested deeper, and a paint
// onto a mirrored or non-display DC get a surface made for them and freed at the end. A
// thread's surfaces are freed once another thread sees it has ended (the library gets no
// thread-end notices), and every surface at library unload.
#pragma once

#include <windows.h>

constexpr int kPaintSurfacesPerThread = 3;

struct PaintSurface {
    HDC dc;
    HBITMAP bitmap; // a bottom-up 32-bit DIB section of the paint's size, selected into dc
    void* bits;
    HGDIOBJ previousBitmap;
    bool kept;  // belongs to the thread's pool, not freed at the end
    bool dirty; // a reused section holds what the last paint drew
};

// Null dc or bitmap when they cannot be made. The DC comes in the state of a new memory
// DC compatible with the target, the section selected.
PaintSurface AcquirePaintSurface(HDC target, int width, int height);
// Puts the DC back into its first state and the surface back into the pool, or frees it.
void ReleasePaintSurface(const PaintSurface& surface);
