/*
 * Copies pixels between 32-bit DIB sections and vectors that run top row first. ReadDibPixels
 * turns bottom-up rows over while copying and MakeDib does the reverse, so a vector given to one
 * comes back in the same order from the other.
 */
#include "support/DibPixels.h"

#include <cstring>

DibPixels ReadDibPixels(HBITMAP bitmap) {
    DibPixels result;
    DIBSECTION section = {};
    // Only a DIB section fills the whole structure; a plain bitmap or a bad handle returns another
    // size and leaves the defaults, isDib false.
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section))
        return result;
    // GDI may batch drawing, so it has to finish before the bits are read directly.
    GdiFlush();
    result.isDib = section.dsBm.bmBits != nullptr;
    result.width = section.dsBm.bmWidth;
    result.height = section.dsBmih.biHeight;
    result.bitsPerPixel = section.dsBm.bmBitsPixel;
    if (!result.isDib || result.bitsPerPixel != 32)
        return result;
    int rows = section.dsBm.bmHeight;
    result.pixels.resize(size_t(result.width) * rows);
    const uint32_t* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    for (int y = 0; y < rows; ++y) {
        // With three bottom-up rows, y 0 reads stored row 2 and y 2 reads stored row 0.
        int stored = result.height > 0 ? rows - 1 - y : y;
        std::memcpy(&result.pixels[size_t(y) * result.width], bits + size_t(stored) * result.width,
                    size_t(result.width) * 4);
    }
    return result;
}

HBITMAP MakeDib(int width, int height, const std::vector<uint32_t>& pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr)
        return nullptr;
    uint32_t* out = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(height - 1 - y) * width + x] = pixels.empty() ? 0 : pixels[size_t(y) * width + x];
    return dib;
}
