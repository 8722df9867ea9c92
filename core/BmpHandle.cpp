/*
 * Owns a bitmap and copies rectangles out of 32-bit DIB sections. LoadPNG resolves the path,
 * decodes the file and hands the result to Attach, which takes ownership. CopyRect passes the held
 * bitmap to CopyDibRect, which relies on GetBottomUpPixels to refuse other layouts.
 */
#include "core/BmpHandle.h"

#include "core/GdiHolders.h"
#include "core/ModulePath.h"
#include "KalvoxImages.h"

#include <shlwapi.h>

#include <cstring>
#include <cwchar>

BYTE* GetBottomUpPixels(HBITMAP bitmap, SIZE* size) {
    DIBSECTION section = {};
    // For a bitmap that is not a DIB section GetObject fills in only a BITMAP, so the smaller
    // count rejects it.
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section))
        return nullptr;
    if (section.dsBm.bmBitsPixel != 32 || section.dsBmih.biHeight <= 0 || section.dsBm.bmBits == nullptr)
        return nullptr;
    size->cx = section.dsBm.bmWidth;
    size->cy = section.dsBm.bmHeight;
    return static_cast<BYTE*>(section.dsBm.bmBits);
}

HBITMAP CopyDibRect(HBITMAP source, const SKINRECT* part) {
    SIZE size = {};
    const BYTE* pixels = source ? GetBottomUpPixels(source, &size) : nullptr;
    // Subtracting from the size, instead of adding x and width, cannot overflow on huge parts.
    if (pixels == nullptr || part == nullptr || part->width <= 0 || part->height <= 0 || part->x < 0 ||
        part->y < 0 || part->width > size.cx - part->x || part->height > size.cy - part->y)
        return nullptr;
    void* bits = nullptr;
    HBITMAP copy = CreateDib32(nullptr, part->width, part->height, &bits);
    if (copy == nullptr)
        return nullptr;
    GdiFlush();
    const size_t sourceStride = size_t(size.cx) * 4;
    const size_t rowBytes = size_t(part->width) * 4;
    // Rows are stored from the bottom up: in a source 100 high, a part with y 10 and height 20
    // starts at memory row 70.
    const BYTE* from = pixels + size_t(size.cy - part->y - part->height) * sourceStride + size_t(part->x) * 4;
    BYTE* to = static_cast<BYTE*>(bits);
    for (int row = 0; row < part->height; ++row, from += sourceStride, to += rowBytes)
        std::memcpy(to, from, rowBytes);
    return copy;
}

void BmpHandle::Free() {
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    bitmap = nullptr;
}

bool BmpHandle::Attach(HGDIOBJ object) {
    if (object == nullptr || GetObjectType(object) != OBJ_BITMAP)
        return false;
    // Attaching the bitmap already held must not delete it.
    if (object != bitmap)
        Free();
    bitmap = static_cast<HBITMAP>(object);
    return true;
}

bool BmpHandle::LoadPNG(const wchar_t* path) {
    if (path == nullptr)
        return false;
    Free();
    wchar_t resolved[MAX_PATH];
    if (!ResolveExecutableRelativePath(path, resolved))
        return false;
    HBITMAP loaded = ::LoadPNG(resolved, 0);
    if (Attach(loaded))
        return true;
    if (loaded != nullptr)
        DeleteObject(loaded);
    return false;
}

SIZE BmpHandle::GetSize() const {
    BITMAP description = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(description), &description) == 0)
        return SIZE{0, 0};
    return SIZE{description.bmWidth, description.bmHeight};
}

HBITMAP BmpHandle::CopyRect(const SKINRECT* part) const {
    return CopyDibRect(bitmap, part);
}
