/*
 * Pairs a bitmap with a memory DC so that it can be drawn on and copied from. Create and the
 * constructors go through Attach, and Detach undoes it. A non-null dc marks the holder as full.
 */
#include "core/BmpDC.h"

#include "core/GdiHolders.h"

#include <algorithm>

BmpDC::BmpDC(HBITMAP held) : dc(nullptr), bitmap(), previousBitmap(nullptr) {
    if (held != nullptr)
        Attach(held);
}

BmpDC::BmpDC(int cx, int cy) : dc(nullptr), bitmap(), previousBitmap(nullptr) {
    Create(cx, cy);
}

BmpDC::~BmpDC() {
    if (dc != nullptr)
        Detach(true);
}

void BmpDC::Create(int cx, int cy) {
    HBITMAP made;
    {
        // The screen's DC sets the colour format; a fresh memory DC would give a monochrome
        // bitmap.
        WindowDC screen(nullptr);
        made = CreateCompatibleBitmap(screen, cx, cy);
    }
    if (made == nullptr)
        return;
    Attach(made);
    // Attach took nothing, so the new bitmap is still owned here.
    if (dc == nullptr)
        DeleteObject(made);
}

void BmpDC::Attach(HBITMAP held) {
    BITMAP description;
    if (held == nullptr || GetObjectA(held, sizeof(description), &description) == 0)
        return;
    if (dc != nullptr)
        Detach(true);
    dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return;
    bitmap = description;
    previousBitmap = SelectObject(dc, held);
}

HBITMAP BmpDC::Detach(bool deleteBitmap) {
    if (dc == nullptr)
        return nullptr;
    // The bitmap must leave the DC first, since GDI does not delete a selected one.
    HBITMAP held = static_cast<HBITMAP>(SelectObject(dc, previousBitmap));
    DeleteDC(dc);
    dc = nullptr;
    previousBitmap = nullptr;
    bitmap = BITMAP();
    if (deleteBitmap) {
        DeleteObject(held);
        return nullptr;
    }
    return held;
}

void BmpDC::Draw(HDC target, int x, int y, int cx, int cy) {
    if (dc == nullptr)
        return;
    BitBlt(target, x, y, std::min<int>(cx, bitmap.bmWidth), std::min<int>(cy, bitmap.bmHeight), dc, 0, 0,
           SRCCOPY);
}
