// Reading and making 32-bit pixels for image tests.
#pragma once

#include <windows.h>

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

// A memory DC over a fresh 32-bit DIB section filled with one value; read it back with
// Pixels().
class CTestCanvas {
public:
    CTestCanvas(int width, int height, uint32_t fill);
    ~CTestCanvas();
    CTestCanvas(const CTestCanvas&) = delete;
    CTestCanvas& operator=(const CTestCanvas&) = delete;
    HDC dc() const { return dc_; }
    uint32_t At(int x, int y) const;
    DibPixels Pixels() const { return ReadDibPixels(bitmap_); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

// How many more GDI objects this process can create: counted by making 1-pixel solid
// brushes until creation fails, then deleting them. Compare before and after a test.
int CountFreeGdiHandles();
