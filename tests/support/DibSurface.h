// A 32-bit DIB section selected in a memory DC, for painting tests that read pixels back.
#pragma once

#include <windows.h>

class DibSurface {
public:
    DibSurface(int width, int height, bool topDown = true, int bitCount = 32)
        : width_(width), height_(height), topDown_(topDown), bitCount_(bitCount) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~DibSurface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel as 0xAARRGGBB; y counts from the top, x in device columns.
    DWORD& At(int x, int y) {
        GdiFlush();
        int row = topDown_ ? y : height_ - 1 - y;
        return static_cast<DWORD*>(bits_)[row * width_ + x];
    }
    // The pixel's colour as a COLORREF, alpha dropped.
    COLORREF Colour(int x, int y) {
        DWORD p = At(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    BYTE Alpha(int x, int y) { return static_cast<BYTE>(At(x, y) >> 24); }
    void Fill(DWORD pixel) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                At(x, y) = pixel;
    }

private:
    int width_, height_;
    bool topDown_;
    int bitCount_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    void* bits_ = nullptr;
};

// True when each channel of a and b differ by at most tolerance.
inline bool NearColour(COLORREF a, COLORREF b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

// How many more GDI objects the process can make: GetGuiResources answers 0 under Wine,
// so count the one-pixel brushes that can be created before creation fails.
inline int CountFreeGdiHandles() {
    static HBRUSH brushes[70000];
    int count = 0;
    while (count < 70000 && (brushes[count] = CreateSolidBrush(RGB(count & 0xFF, 1, 2))) != nullptr)
        ++count;
    for (int i = 0; i < count; ++i)
        DeleteObject(brushes[i]);
    return count;
}
