// Painting cycles leave the number of GDI objects the process can still make unchanged.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/BmpDC.h"
#include "core/DcAlpha.h"
#include "core/GdiHolders.h"
#include "core/Drawing.h"
#include "core/GdiplusToken.h"
#include "core/ImageDrawing.h"
#include "core/MemPaint.h"
#include "core/UnmirroredDC.h"

#include <functional>

namespace {

// Paints, wraps device contexts or makes icons a hundred times over and compares the number of GDI
// handles still to be had before and after, so a handle that a cycle leaves behind shows up as a
// lower count. Where a cycle uses its loop index, the index switches arguments, so several
// branches are reached within one run. What the cycles share is made before counting starts and
// given up after it ends.
const COLORREF kNone = 0xFFFFFFFF;

// Runs the cycle once to let lazily made objects exist, then counts around many more.
void ExpectNoLeak(const std::function<void(int)>& cycle) {
    cycle(0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 100; ++i)
        cycle(i);
    int after = CountFreeGdiHandles();
    EXPECT_EQ(before, after);
    // A floor keeps the equality meaningful: a counter that gave 0 both times would satisfy the
    // line above.
    EXPECT_GT(before, 1000);
}

TEST(GdiHandles, MemPaintCyclesWithGradientClipAndBlend) {
    DibSurface target(64, 32);
    HRGN clip = CreateRectRgn(10, 0, 64, 32);
    SelectClipRgn(target.dc(), clip);
    // SelectClipRgn works with a copy of the region, so the original can go at once.
    DeleteObject(clip);
    RECT client = {0, 0, 64, 32};
    COLORREF gradient[2] = {RGB(1, 2, 3), RGB(200, 100, 50)};
    ExpectNoLeak([&](int i) {
        MEMPAINT paint;
        // The fourth argument runs from 0 to 6 while three bits of i switch the others: i = 5
        // gives 5, the gradient, false and 128. The pattern repeats after 56 runs, so each
        // combination comes up within the hundred.
        BeginMemPaint(&paint, target.dc(), &client, i % 7, (i & 1) ? gradient : nullptr, (i & 2) != 0,
                      (i & 4) ? 128 : 255);
        EndMemPaint(&paint);
    });
}

TEST(GdiHandles, BmpDCAndUnmirroredDCCycles) {
    DibSurface target(32, 16);
    SetLayout(target.dc(), LAYOUT_RTL);
    RECT area = {2, 2, 20, 12};
    ExpectNoLeak([&](int i) {
        BmpDC a(8, 8);
        BmpDC b(CreateBitmap(4, 4, 1, 32, nullptr));
        b.Attach(CreateBitmap(2, 2, 1, 32, nullptr));
        // Detach returns the 2x2 bitmap, deleted here. Nothing in the test deletes the 4x4 one it
        // replaced, so the count holds only if BmpDC does.
        DeleteObject(a.Detach(false));
        CUnmirroredDC mirrored(target.dc(), &area);
        (void)i;
    });
}

TEST(GdiHandles, RoundRectanglesGradientsAndAlphaHelpers) {
    CGdiplusToken* token = GetGdiplusToken(TRUE, TRUE);
    DibSurface target(40, 40), mirrored(40, 40);
    SetLayout(mirrored.dc(), LAYOUT_RTL);
    RECT rect = {2, 2, 30, 30};
    GRADIENT fill = {RGB(0, 0, 255), RGB(0, 255, 0)};
    GRADIENTEX banded = {RGB(0, 0, 0), RGB(9, 9, 9), 0, RGB(200, 0, 0), 5, RGB(0, 200, 0), 5};
    HBITMAP alpha = CreateDib32(nullptr, 8, 8, nullptr);
    ExpectNoLeak([&](int i) {
        DrawRoundRectGdiplus(token, (i & 1) ? mirrored.dc() : target.dc(), &rect, 4, RGB(255, 0, 0), &fill,
                             kCornerAll);
        DrawRoundRect(target.dc(), &rect, 4, RGB(255, 0, 0), &fill);
        DrawRoundRect(target.dc(), &rect, 4, kNone, nullptr);
        DrawGradient(target.dc(), &banded, &rect);
        DrawGradientPart(target.dc(), &banded, &rect, &rect);
        RestoreDCAlpha(SaveDCAlpha(target.dc(), &rect));
        DrawAlphaBitmap(mirrored.dc(), 0, 0, 0, 0, alpha, kAlphaBitmapDisabled, nullptr);
    });
    DeleteObject(alpha);
    ReleaseGdiplusToken(token);
}

TEST(GdiHandles, DisabledIconsAreTheCallersAndNothingElseStays) {
    // With a null instance this is a shared system icon, which must not be destroyed; only the
    // icons derived from it are.
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    ExpectNoLeak([&](int) {
        DestroyIcon(CreateDisabledIcon(icon));
        DestroyIcon(CreateGrayIconLegacy(icon));
    });
}

} // namespace
