/*
 * Lets a painter draw into a memory DC and brings the finished picture to the target in a single
 * copy or blend. BeginMemPaint shifts the target's origin, sets up the DC and bitmap, copies the
 * clip and fills the gradient; EndMemPaint transfers the pixels and releases what was set up.
 * MEMPAINT carries the state between the two calls, so both need the same struct. A bitmap
 * borrowed from a CMemPaintBuffer stays with that buffer, which must outlive the paint.
 */
#include "core/MemPaint.h"

#include "core/Drawing.h"
#include "core/GdiHolders.h"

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

} // namespace

CMemPaintBuffer::~CMemPaintBuffer() {
    if (bitmap_ != nullptr)
        DeleteObject(bitmap_);
}

HBITMAP CMemPaintBuffer::Acquire(HDC compatibleWith, int width, int height, void** bits) {
    // A section at least as large serves: painters draw and copy by coordinates.
    if (bitmap_ == nullptr || width > width_ || height > height_) {
        if (bitmap_ != nullptr)
            DeleteObject(bitmap_);
        // The section gets exactly the requested size, not the larger of old and new: after 200 x
        // 100, a request for 100 x 300 leaves the width at 100, so the next 200-wide paint makes
        // another.
        bitmap_ = CreateDib32(compatibleWith, width, height, &bits_);
        width_ = bitmap_ != nullptr ? width : 0;
        height_ = bitmap_ != nullptr ? height : 0;
    }
    *bits = bitmap_ != nullptr ? bits_ : nullptr;
    return bitmap_;
}

void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha) {
    BeginMemPaint(paint, target, rect, yScroll, gradient, horizontal, alpha, nullptr);
}

void BeginMemPaint(MEMPAINT* paint, HDC target, const RECT* rect, int yScroll, const COLORREF* gradient,
                   bool horizontal, BYTE alpha, CMemPaintBuffer* buffer) {
    *paint = MEMPAINT();
    // The struct stays zeroed here, and EndMemPaint returns at once on its null dc.
    if (rect == nullptr)
        return;
    paint->target = target;
    paint->rect = *rect;
    paint->alpha = alpha;
    // Must precede CopyClip, which reads this origin. With 200 rows and yScroll 50 the bitmap has
    // 250 rows, and its rows 50 to 249 reach the target's 200.
    SetWindowOrgEx(target, 0, yScroll, nullptr);
    paint->rect.bottom += yScroll;
    paint->dc = CreateCompatibleDC(target);
    int width = paint->rect.right - paint->rect.left, height = paint->rect.bottom - paint->rect.top;
    paint->borrowed = buffer != nullptr;
    paint->bitmap = buffer != nullptr ? buffer->Acquire(target, width, height, &paint->bits)
                                      : CreateDib32(target, width, height, &paint->bits);
    if (paint->bitmap != nullptr)
        paint->previousBitmap = SelectObject(paint->dc, paint->bitmap);
    CopyClip(target, paint->dc);
    if (gradient != nullptr) {
        GRADIENTEX fill = {
            gradient[0], gradient[1], static_cast<BYTE>(horizontal ? 1 : 0), 0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
        DrawGradient(paint->dc, &fill, &paint->rect);
    }
}

void EndMemPaint(MEMPAINT* paint) {
    if (paint->dc == nullptr)
        return;
    const RECT& r = paint->rect;
    int width = r.right - r.left, height = r.bottom - r.top;
    if (paint->bitmap != nullptr) {
        if (paint->alpha < 255) {
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, paint->alpha, 0};
            SafeAlphaBlend(paint->target, 0, 0, width, height, paint->dc, 0, 0, width, height, blend);
        } else {
            BitBlt(paint->target, r.left, r.top, width, height, paint->dc, r.left, r.top, SRCCOPY);
        }
        // A bitmap still selected into a DC cannot be deleted, nor selected into the DC of the
        // next paint.
        SelectObject(paint->dc, paint->previousBitmap);
        if (!paint->borrowed)
            DeleteObject(paint->bitmap);
    }
    DeleteDC(paint->dc);
    SetWindowOrgEx(paint->target, 0, 0, nullptr);
    paint->dc = nullptr;
    paint->bitmap = nullptr;
    paint->bits = nullptr;
    paint->previousBitmap = nullptr;
}
