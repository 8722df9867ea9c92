// Reading and making 32-bit pixels for image tests; GDI handle counting comes with
// DibSurface.h.
#pragma once

#include <windows.h>

#include "support/DibSurface.h"

#include <cstdint>
#include <vector>

// A 32-bit DIB section's description, and its pixels as 0xAARRGGBB values, top row
// first (whatever the DIB's row order).
struct DibPixels {
    bool isDib = false;
    int width = 0;
    int height = 0; // as stored: positive for bottom-up
    int bitsPerPixel = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

DibPixels ReadDibPixels(HBITMAP bitmap);

// A 32-bit bottom-up DIB section holding the pixels (0xAARRGGBB, top row first).
HBITMAP MakeDib(int width, int height, const std::vector<uint32_t>& pixels);

// A bottom-up 32-bit surface filled with one value, readable as a whole.
class CTestCanvas : public DibSurface {
public:
    CTestCanvas(int width, int height, uint32_t fill) : DibSurface(width, height, false) { Fill(fill); }
    DibPixels Pixels() const { return ReadDibPixels(bitmap()); }
};
