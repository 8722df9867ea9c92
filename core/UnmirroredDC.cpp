/*
 * Swaps a mirrored DC for a memory bitmap while the object lives and copies the result back on
 * destruction. In every case where no bitmap is set up, drawing stays equal to target and callers
 * paint directly. The target must therefore outlive the object.
 */
#include "core/UnmirroredDC.h"

CUnmirroredDC::CUnmirroredDC(HDC target_, const RECT* area_)
    : target(target_), drawing(target_), area(), bitmap(nullptr), previousBitmap(nullptr) {
    DWORD layout = GetLayout(target);
    // GDI_ERROR has all bits set, so without its own test a failed call would pass for a mirrored
    // layout.
    if (layout == GDI_ERROR || (layout & LAYOUT_RTL) == 0 || area_ == nullptr)
        return;
    area = *area_;
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    HDC memory = CreateCompatibleDC(target);
    bitmap = CreateCompatibleBitmap(target, width, height);
    if (memory == nullptr || bitmap == nullptr) {
        if (memory != nullptr)
            DeleteDC(memory);
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        bitmap = nullptr;
        return;
    }
    previousBitmap = SelectObject(memory, bitmap);
    // With an area at (100, 20), the caller's point (100, 20) falls on bitmap pixel (0, 0).
    SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
    BitBlt(memory, area.left, area.top, width, height, target, area.left, area.top, SRCCOPY);
    SetLayout(memory, layout & ~LAYOUT_RTL);
    drawing = memory;
}

CUnmirroredDC::~CUnmirroredDC() {
    if (drawing == target)
        return;
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, drawing, area.left,
           area.top, SRCCOPY);
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(drawing, previousBitmap);
    DeleteDC(drawing);
    DeleteObject(bitmap);
}

Gdiplus::Rect* RectToGdiplusRect(Gdiplus::Rect* out, const RECT* rect) {
    out->X = rect->left;
    out->Y = rect->top;
    out->Width = rect->right - rect->left;
    out->Height = rect->bottom - rect->top;
    return out;
}
