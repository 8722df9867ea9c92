#include "core/MemPaint.h"

#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/MemPaintPool.h"

#include <cstring>

namespace {

// The memory DC draws in the target's logical coordinates, so it takes the target's
// clip in those: the clip box already is, the clip region is in device units.
void CopyClip(HDC target, HDC memory) {
    RECT box;
    int kind = GetClipBox(target, &box);
    if (kind == NULLREGION || kind == ERROR)
        return;
    GdiObject<HRGN> clip(CreateRectRgnIndirect(&box));
    GdiObject<HRGN> targetRegion(CreateRectRgn(0, 0, 0, 0));
    if (clip == nullptr || targetRegion == nullptr)
        return;
    if (GetClipRgn(target, targetRegion) == 1) {
        POINT window = {}, viewport = {};
        GetWindowOrgEx(target, &window);
        GetViewportOrgEx(target, &viewport);
        // Device to logical is minus the viewport origin, plus the window origin. With the window
        // origin at y = 30 and the viewport at 0, device row 0 becomes row 30.
        OffsetRgn(targetRegion, window.x - viewport.x, window.y - viewport.y);
        CombineRgn(clip, clip, targetRegion, RGN_AND);
    }
    SelectClipRgn(memory, clip);
}

// Whether a gradient over the rectangle writes every pixel of the section: it starts at
// the section's corner and nothing of the section is clipped away.
bool FillsWholeSection(HDC memory, const RECT& rect, int width, int height) {
    RECT box;
    return rect.left == 0 && rect.top == 0 && GetClipBox(memory, &box) == SIMPLEREGION && box.left <= 0 &&
           box.top <= 0 && box.right >= width && box.bottom >= height;
}

// A reused section still holds the last paint; GDI may not have finished with it yet.
void ClearSection(void* bits, int width, int height) {
    if (bits == nullptr)
        return;
    GdiFlush();
    std::memset(bits, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

} // namespace

void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha) {
    *paint = MEMPAINT();
    if (rect == nullptr)
        return;
    paint->target = target;
    paint->rect = *rect;
    paint->alpha = alpha;
    SetWindowOrgEx(target, 0, yScroll, nullptr);
    paint->rect.bottom += yScroll;
    int width = paint->rect.right - paint->rect.left, height = paint->rect.bottom - paint->rect.top;
    PaintSurface surface = AcquirePaintSurface(target, width, height);
    paint->dc = surface.dc;
    paint->bitmap = surface.bitmap;
    paint->bits = surface.bits;
    paint->previousBitmap = surface.previousBitmap;
    paint->kept = surface.kept;
    CopyClip(target, paint->dc);
    if (surface.dirty && (gradient == nullptr || !FillsWholeSection(paint->dc, paint->rect, width, height)))
        ClearSection(paint->bits, width, height);
    if (gradient != nullptr) {
        GRADIENTEX fill = PlainGradient({gradient[0], gradient[1]}, horizontal);
        DrawGradient(paint->dc, &fill, &paint->rect);
    }
}

namespace {

void FinishMemPaint(MEMPAINT* paint, bool copy) {
    if (paint->dc == nullptr)
        return;
    const RECT& r = paint->rect;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (copy && paint->bitmap != nullptr) {
        if (paint->alpha < 255) {
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, paint->alpha, 0};
            SafeAlphaBlend(paint->target, 0, 0, width, height, paint->dc, 0, 0, width, height, blend);
        } else {
            BitBlt(paint->target, r.left, r.top, width, height, paint->dc, r.left, r.top, SRCCOPY);
        }
    }
    ReleasePaintSurface(
        PaintSurface{paint->dc, paint->bitmap, paint->bits, paint->previousBitmap, paint->kept, false});
    SetWindowOrgEx(paint->target, 0, 0, nullptr);
    paint->dc = nullptr;
    paint->bitmap = nullptr;
    paint->bits = nullptr;
    paint->previousBitmap = nullptr;
}

} // namespace

void EndMemPaint(MEMPAINT* paint) {
    FinishMemPaint(paint, true);
}

void DiscardMemPaint(MEMPAINT* paint) {
    FinishMemPaint(paint, false);
}
