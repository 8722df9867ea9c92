/*
 * Reads and writes the pixels of the 32-bit DIB section selected into a DC, mainly to manage the
 * alpha byte that GDI drawing does not maintain. FindPixelArea turns a rectangle into a clipped
 * block of memory and ForEachPixel walks it. SaveDCAlpha and RestoreDCAlpha bracket GDI drawing,
 * while SetDCAlpha and TintDC change the pixels at once.
 */
#include "core/DcAlpha.h"

#include <algorithm>

namespace {

// The pixels of a rectangle of the DC's bitmap, walked row by row in memory order.
struct PixelArea {
    RECT rect;
    DIBSECTION dib;
    BYTE* first;
    int width;
    int height;
    int stride;
};

// Limits the rectangle to the bitmap on every side: a negative left or top would
// otherwise reach memory before the pixels.
bool FindPixelArea(HDC dc, const RECT* rect, bool mirror, PixelArea* area) {
    if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return false;
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    // A bitmap that is not a DIB section returns fewer bytes and is refused, as its pixels cannot
    // be addressed.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(area->dib), &area->dib) != sizeof(area->dib))
        return false;
    const BITMAP& bm = area->dib.dsBm;
    if (bm.bmBitsPixel != 32 || bm.bmBits == nullptr)
        return false;
    int bitmapWidth = bm.bmWidth;
    int bitmapHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    RECT r = {std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0),
              std::min<LONG>(rect->right, bitmapWidth), std::min<LONG>(rect->bottom, bitmapHeight)};
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    DWORD layout = GetLayout(dc);
    // In a right-to-left DC x counts from the right edge: in a bitmap 100 wide, 10 to 30 becomes
    // 70 to 90.
    if (mirror && layout != GDI_ERROR && (layout & LAYOUT_RTL)) {
        LONG left = bitmapWidth - r.right;
        r.right = bitmapWidth - r.left;
        r.left = left;
    }
    area->rect = r;
    area->width = r.right - r.left;
    area->height = r.bottom - r.top;
    // Rows of 32-bit pixels need no padding.
    area->stride = bitmapWidth * 4;
    bool topDown = area->dib.dsBmih.biHeight < 0;
    int firstRow = topDown ? r.top : bitmapHeight - r.bottom;
    area->first = static_cast<BYTE*>(bm.bmBits) + static_cast<size_t>(firstRow) * area->stride + r.left * 4;
    GdiFlush(); // pending GDI output must be in the pixels before they are read or written
    return true;
}

template <typename PixelFn> void ForEachPixel(const PixelArea& area, PixelFn fn) {
    BYTE* row = area.first;
    for (int y = 0; y < area.height; ++y, row += area.stride)
        for (int x = 0; x < area.width; ++x)
            fn(row + x * 4);
}

} // namespace

DCALPHASAVE* SaveDCAlpha(HDC dc, const RECT* rect) {
    HANDLE heap = GetProcessHeap();
    auto save = static_cast<DCALPHASAVE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(DCALPHASAVE)));
    if (save == nullptr)
        return nullptr;
    PixelArea area;
    if (!FindPixelArea(dc, rect, true, &area)) {
        HeapFree(heap, 0, save);
        return nullptr;
    }
    save->alpha = static_cast<BYTE*>(HeapAlloc(heap, 0, static_cast<size_t>(area.width) * area.height));
    if (save->alpha == nullptr) {
        HeapFree(heap, 0, save);
        return nullptr;
    }
    save->rect = area.rect;
    // Keeping the layout and the pixel address lets the restore work without the DC, but the
    // bitmap must still exist then.
    save->dib = area.dib;
    save->firstPixel = area.first;
    BYTE* out = save->alpha;
    ForEachPixel(area, [&out](BYTE* pixel) { *out++ = pixel[3]; });
    return save;
}

void RestoreDCAlpha(DCALPHASAVE* save) {
    if (save == nullptr)
        return;
    // Only the four fields that ForEachPixel reads are filled in. The walk order matches the save,
    // so each byte returns to its own pixel.
    PixelArea area;
    area.first = save->firstPixel;
    area.width = save->rect.right - save->rect.left;
    area.height = save->rect.bottom - save->rect.top;
    area.stride = save->dib.dsBm.bmWidth * 4;
    const BYTE* in = save->alpha;
    // Queued drawing must land first, or it could overwrite the restored alpha.
    GdiFlush();
    ForEachPixel(area, [&in](BYTE* pixel) { pixel[3] = *in++; });
    HANDLE heap = GetProcessHeap();
    // The save is used up here: it can be restored once, and its pointer is dead afterwards.
    HeapFree(heap, 0, save->alpha);
    HeapFree(heap, 0, save);
}

BOOL SetDCAlpha(HDC dc, const RECT* rect, BYTE alpha) {
    PixelArea area;
    // No mirroring here: the rectangle counts from the bitmap's left edge even in a right-to-left
    // DC.
    if (!FindPixelArea(dc, rect, false, &area))
        return FALSE;
    ForEachPixel(area, [alpha](BYTE* pixel) { pixel[3] = alpha; });
    return TRUE;
}

BOOL TintDC(HDC dc, const RECT* rect, DWORD colour) {
    PixelArea area;
    if (!FindPixelArea(dc, rect, false, &area))
        return FALSE;
    // trunc(k * f + c * (1 - f)) with f = weight / 255, computed exactly in integers.
    int weight = (colour >> 24) & 0xFF;
    int k[3] = {static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>(colour & 0xFF)}; // blue, green, red: the order of DIB pixels
    // With weight 128, a tint byte of 200 over a pixel byte of 100 gives 38300 / 255 = 150. Weight
    // 0 changes nothing, 255 replaces the colour, and the alpha byte is left alone.
    ForEachPixel(area, [&](BYTE* pixel) {
        for (int i = 0; i < 3; ++i)
            pixel[i] = static_cast<BYTE>((k[i] * weight + pixel[i] * (255 - weight)) / 255);
    });
    return TRUE;
}
