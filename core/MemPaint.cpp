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
        OffsetRgn(targetRegion, window.x - viewport.x, window.y - viewport.y);
        CombineRgn(clip, clip, targetRegion, RGN_AND);
    }
    SelectClipRgn(memory, clip);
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
    paint->dc = CreateCompatibleDC(target);
    paint->bitmap = CreateDib32(target, paint->rect.right - paint->rect.left,
                                paint->rect.bottom - paint->rect.top, &paint->bits);
    if (paint->bitmap != nullptr)
        paint->previousBitmap = SelectObject(paint->dc, paint->bitmap);
    CopyClip(target, paint->dc);
    if (gradient != nullptr) {
        GRADIENTEX fill = PlainGradient({gradient[0], gradient[1]}, horizontal);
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
        SelectObject(paint->dc, paint->previousBitmap);
        DeleteObject(paint->bitmap);
    }
    DeleteDC(paint->dc);
    SetWindowOrgEx(paint->target, 0, 0, nullptr);
    paint->dc = nullptr;
    paint->bitmap = nullptr;
    paint->bits = nullptr;
    paint->previousBitmap = nullptr;
}
