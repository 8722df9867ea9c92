/*
 * Makes 32-bit DIB sections, either new or filled from another bitmap. The copy is built on the
 * plain creation, and the caller owns the bitmap returned by both.
 */
#include "core/GdiHolders.h"

HBITMAP CreateDib32(HDC dc, int width, int height, void** bits, bool topDown) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that the first row in memory is the top one.
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bits != nullptr)
        *bits = bitmap != nullptr ? memory : nullptr;
    return bitmap;
}

HBITMAP CopyToDib32(HDC dc, HBITMAP source, int width, int height, void** bits) {
    void* memory = nullptr;
    HBITMAP copy = CreateDib32(dc, width, height, &memory);
    if (bits != nullptr)
        *bits = memory;
    if (copy == nullptr)
        return nullptr;
    // Must describe the same layout as the new section, because GetDIBits writes straight into its
    // memory; a positive height means bottom-up.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (dc != nullptr) {
        GetDIBits(dc, source, 0, height, memory, &info, DIB_RGB_COLORS);
    } else {
        WindowDC screen(nullptr);
        GetDIBits(screen, source, 0, height, memory, &info, DIB_RGB_COLORS);
    }
    return copy;
}
