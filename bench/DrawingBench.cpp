// Gradient and off-screen painting speed over a full-HD 32-bit DIB section.
//   DrawGradient with two bands against one plain GradientFill of the same area (goal:
//   at most 1.5 times its time); BeginMemPaint/EndMemPaint against a plain BitBlt.
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/MemPaint.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchClock.h"

namespace {

// Each drawing path is timed over the same full-size bitmap and printed with its ratio to a plain
// GDI call measured in the same run. main first compares the gradients, then adds a second bitmap
// as the source of the baseline BitBlt and times three variants of the memory-paint pair against
// it. Measure's defaults give 61 runs per figure: one to warm up, then 15 rounds of 4.
const int kWidth = 1920;
const int kHeight = 1080;

// Median milliseconds of one run, over rounds of runs.
double Measure(const std::function<void()>& run, int rounds = 15, int runsPerRound = 4) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

void PlainGradientFill(HDC dc) {
    // TRIVERTEX colours are 16 bits a channel with the usual byte on top: 0xC800 is 200 << 8. The
    // ends are therefore RGB(16, 32, 48) and RGB(200, 100, 50), the same as the first two colours
    // of banded in main.
    TRIVERTEX v[2] = {{0, 0, 0x1000, 0x2000, 0x3000, 0}, {kWidth, kHeight, 0xC800, 0x6400, 0x3200, 0}};
    GRADIENT_RECT mesh = {0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

} // namespace

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDib32(dc, kWidth, kHeight, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT all = {0, 0, kWidth, kHeight};

    GRADIENTEX banded = {RGB(16, 32, 48), RGB(200, 100, 50), 0, RGB(250, 250, 250), 120, RGB(90, 90, 90), 80};
    double plain = Measure([&] { PlainGradientFill(dc); });
    double twoBands = Measure([&] { DrawGradient(dc, &banded, &all); });
    std::printf("GradientFill 1920x1080, one rectangle:  %8.3f ms\n", plain);
    std::printf("DrawGradient 1920x1080, two bands:      %8.3f ms  (%.2f x GradientFill; goal <= 1.50)\n",
                twoBands, twoBands / plain);

    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP sourceBitmap = CreateDib32(source, kWidth, kHeight, nullptr);
    HGDIOBJ sourcePrevious = SelectObject(source, sourceBitmap);
    double blit = Measure([&] { BitBlt(dc, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY); });
    double memPaint = Measure([&] {
        // The structure carries state from Begin to End, so each run has its own and closes it
        // before the next one starts.
        MEMPAINT paint;
        BeginMemPaint(&paint, dc, &all, 0, nullptr, false, 255);
        EndMemPaint(&paint);
    });
    // The next two variants each change one argument of the copy case: this one passes a colour
    // pair in place of the null pointer, the later one passes 128 in place of 255.
    COLORREF gradient[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    double memPaintGradient = Measure([&] {
        MEMPAINT paint;
        BeginMemPaint(&paint, dc, &all, 0, gradient, false, 255);
        EndMemPaint(&paint);
    });
    double memPaintBlend = Measure([&] {
        MEMPAINT paint;
        BeginMemPaint(&paint, dc, &all, 0, nullptr, false, 128);
        EndMemPaint(&paint);
    });
    std::printf("BitBlt 1920x1080 (baseline):            %8.3f ms\n", blit);
    std::printf("BeginMemPaint/EndMemPaint, copy:        %8.3f ms  (%.2f x BitBlt)\n", memPaint,
                memPaint / blit);
    std::printf("BeginMemPaint/EndMemPaint, gradient:    %8.3f ms  (%.2f x BitBlt)\n", memPaintGradient,
                memPaintGradient / blit);
    std::printf("BeginMemPaint/EndMemPaint, alpha 128:   %8.3f ms  (%.2f x BitBlt)\n", memPaintBlend,
                memPaintBlend / blit);

    // A bitmap cannot be deleted while it is selected into a DC, so the earlier object goes back
    // first, then the bitmap and the DC are deleted.
    SelectObject(source, sourcePrevious);
    DeleteObject(sourceBitmap);
    DeleteDC(source);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
