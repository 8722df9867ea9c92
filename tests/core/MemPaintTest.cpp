// The off-screen paint pair, the bitmap DC and the unmirrored DC, read back as pixels.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/BmpDC.h"
#include "core/MemPaint.h"
#include "core/UnmirroredDC.h"

namespace {

// FillRect leaves out the right and bottom edges, so {0, 30, 100, 31} paints exactly one row. The
// brush belongs to this call and is deleted before it returns.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

TEST(MemPaint, ScrolledContentLandsRowOffsetOnTheTargetsTop) {
    DibSurface target(100, 20);
    target.Fill(0x00FFFFFF);
    RECT client = {0, 0, 100, 20};
    MEMPAINT paint;
    // With a scroll offset of 30 the 20-row client needs a buffer of 50 rows. Buffer row 30 lands
    // on target row 0, row 31 on row 1 and row 49 on row 19, which is what the red, blue and green
    // bands check.
    BeginMemPaint(&paint, target.dc(), &client, 30, nullptr, false, 255);
    BITMAP bm;
    ASSERT_NE(0, GetObjectW(paint.bitmap, sizeof(bm), &bm));
    EXPECT_EQ(100, bm.bmWidth);
    EXPECT_EQ(50, bm.bmHeight);
    EXPECT_EQ(50, paint.rect.bottom);
    Fill(paint.dc, {0, 0, 100, 50}, RGB(0, 0, 255));
    Fill(paint.dc, {0, 30, 100, 31}, RGB(255, 0, 0));
    Fill(paint.dc, {0, 49, 100, 50}, RGB(0, 255, 0));
    EndMemPaint(&paint);
    EXPECT_EQ(RGB(255, 0, 0), target.Colour(50, 0));
    EXPECT_EQ(RGB(0, 0, 255), target.Colour(50, 1));
    EXPECT_EQ(RGB(0, 255, 0), target.Colour(50, 19));
    // The start value {1, 1} makes the zeros below prove that GetWindowOrgEx wrote them and that
    // the target's window origin is back at zero after the paint.
    POINT origin = {1, 1};
    GetWindowOrgEx(target.dc(), &origin);
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
}

// The thread's kept section serves the next paint of the same size and lands like a new
// one; a paint of another size gets a section of exactly its size.
TEST(MemPaint, KeptSectionIsReusedForTheSameSize) {
    DibSurface target(60, 40);
    HBITMAP first = nullptr;
    const RECT sizes[] = {{0, 0, 50, 30}, {0, 0, 50, 30}, {0, 0, 20, 10}, {0, 0, 60, 40}};
    for (int i = 0; i < 4; ++i) {
        target.Fill(0x00FFFFFF);
        MEMPAINT paint;
        BeginMemPaint(&paint, target.dc(), &sizes[i], 0, nullptr, false, 255);
        ASSERT_NE(nullptr, paint.dc);
        if (i == 0)
            first = paint.bitmap;
        EXPECT_EQ(i < 2, paint.bitmap == first) << i;
        BITMAP bm;
        ASSERT_NE(0, GetObjectW(paint.bitmap, sizeof(bm), &bm));
        EXPECT_EQ(sizes[i].right, bm.bmWidth) << i;
        EXPECT_EQ(sizes[i].bottom, bm.bmHeight) << i;
        Fill(paint.dc, sizes[i], RGB(0, 0, 255));
        Fill(paint.dc, {2, 3, 4, 5}, RGB(255, 0, 0));
        HBITMAP used = paint.bitmap;
        EndMemPaint(&paint);
        EXPECT_NE(0, GetObjectW(used, sizeof(bm), &bm));
        EXPECT_EQ(RGB(255, 0, 0), target.Colour(3, 4)) << i;
        EXPECT_EQ(RGB(0, 0, 255), target.Colour(sizes[i].right - 1, sizes[i].bottom - 1)) << i;
        if (sizes[i].right < 60)
            EXPECT_EQ(RGB(255, 255, 255), target.Colour(sizes[i].right, 0)) << i;
    }
}

TEST(MemPaint, GradientFillsTheBufferBeforeThePainter) {
    DibSurface target(64, 8);
    RECT client = {0, 0, 64, 8};
    COLORREF gradient[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    MEMPAINT paint;
    BeginMemPaint(&paint, target.dc(), &client, 0, gradient, true, 255);
    // GDI may batch drawing calls, so it must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const DWORD* bits = static_cast<const DWORD*>(paint.bits); // bottom-up
    // A pixel in memory is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, hence the shifts. The right
    // end gets a tolerance of 6 because one of 64 columns is a step of about 255 / 64 = 4, and the
    // last column may fall a step short of the end colour.
    EXPECT_PRED3(NearColour, RGB(255, 0, 0),
                 RGB((bits[0] >> 16) & 0xFF, (bits[0] >> 8) & 0xFF, bits[0] & 0xFF), 2);
    EXPECT_PRED3(NearColour, RGB(0, 0, 255),
                 RGB((bits[63] >> 16) & 0xFF, (bits[63] >> 8) & 0xFF, bits[63] & 0xFF), 6);
    EndMemPaint(&paint);
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), target.Colour(0, 7), 2);
    EXPECT_PRED3(NearColour, RGB(0, 0, 255), target.Colour(63, 0), 6);
}

TEST(MemPaint, ConstantAlphaBlendsOrCopies) {
    for (BYTE alpha : {BYTE(128), BYTE(255)}) {
        DibSurface target(20, 10);
        target.Fill(0x00FFFFFF);
        RECT client = {0, 0, 20, 10};
        MEMPAINT paint;
        BeginMemPaint(&paint, target.dc(), &client, 0, nullptr, false, alpha);
        Fill(paint.dc, client, RGB(0, 0, 0));
        EndMemPaint(&paint);
        // Black at alpha 128 over white leaves 255 - 128 = 127 in each channel; 255 replaces the
        // target outright.
        COLORREF expected = alpha == 255 ? RGB(0, 0, 0) : RGB(127, 127, 127);
        EXPECT_PRED3(NearColour, expected, target.Colour(10, 5), 1) << int(alpha);
        EXPECT_PRED3(NearColour, expected, target.Colour(19, 9), 1) << int(alpha);
    }
}

struct ClipCase {
    int scroll;
    BYTE alpha;
};

// The target's clip region is in device units, its clip box in logical ones; with a
// scroll offset they differ, and the buffer must still get the target's clip.
TEST(MemPaint, BufferTakesTheTargetsClipRegionWithAScrollOffset) {
    // Offset 0 is the case where device and logical units agree, 30 moves the clip by more than
    // the target's 20 rows, 8 by less, and the last case goes through the blending path as well.
    for (ClipCase c : {ClipCase{0, 255}, ClipCase{30, 255}, ClipCase{8, 255}, ClipCase{30, 128}}) {
        DibSurface target(100, 20);
        target.Fill(0x00FFFFFF);
        HRGN right = CreateRectRgn(50, 0, 100, 20);
        SelectClipRgn(target.dc(), right);
        // SelectClipRgn works with a copy of the region, so the handle can go at once.
        DeleteObject(right);
        RECT client = {0, 0, 100, 20};
        MEMPAINT paint;
        BeginMemPaint(&paint, target.dc(), &client, c.scroll, nullptr, false, c.alpha);
        Fill(paint.dc, paint.rect, RGB(255, 0, 0));
        GdiFlush();
        const DWORD* bits = static_cast<const DWORD*>(paint.bits); // zero where nothing was painted
        int width = 100, height = 20 + c.scroll;
        // The bitmap is bottom-up. For a scroll of 30 the height is 50, target row 5 is buffer row
        // 35, and its memory row is 50 - 1 - 35 = 14.
        int visibleRow = height - 1 - (c.scroll + 5); // memory row of the target's row 5
        EXPECT_EQ(0u, bits[visibleRow * width + 10]) << "left half painted in the buffer";
        EXPECT_EQ(0x00FF0000u, bits[visibleRow * width + 60]);
        EndMemPaint(&paint);
        // Red at alpha 128 over white keeps red at 255 and leaves 127 in green and blue.
        COLORREF red = c.alpha == 255 ? RGB(255, 0, 0) : RGB(255, 127, 127);
        for (int y : {0, 10, 19}) {
            EXPECT_EQ(RGB(255, 255, 255), target.Colour(10, y)) << c.scroll << " row " << y;
            EXPECT_PRED3(NearColour, red, target.Colour(60, y), 1) << c.scroll << " row " << y;
        }
    }
}

TEST(MemPaint, TargetWithoutClipRegionIsPaintedWhole) {
    DibSurface target(30, 10);
    target.Fill(0x00FFFFFF);
    RECT client = {0, 0, 30, 10};
    MEMPAINT paint;
    // The offset of 5 makes the buffer 15 rows high. The two opposite corners checked below show
    // that a missing clip region does not turn into an empty one.
    BeginMemPaint(&paint, target.dc(), &client, 5, nullptr, false, 255);
    Fill(paint.dc, paint.rect, RGB(0, 0, 0));
    EndMemPaint(&paint);
    EXPECT_EQ(RGB(0, 0, 0), target.Colour(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), target.Colour(29, 9));
}

TEST(BmpDC, DetachHandsTheBitmapBackAndDestructionDeletesIt) {
    HBITMAP kept;
    {
        BmpDC holder(8, 4);
        ASSERT_NE(nullptr, holder.dc);
        EXPECT_EQ(8, holder.bitmap.bmWidth);
        // Detach passes ownership to the caller, so the holder's destructor leaves the bitmap
        // alone and GetObjectType still knows it after the scope.
        kept = holder.Detach(false);
        EXPECT_EQ(nullptr, holder.dc);
    }
    EXPECT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(kept)));
    {
        // Constructing from a handle takes ownership: leaving this scope deletes the bitmap, and
        // GetObjectType then returns 0.
        BmpDC holder(kept);
        EXPECT_EQ(kept, GetCurrentObject(holder.dc, OBJ_BITMAP));
    }
    EXPECT_EQ(0u, GetObjectType(kept));

    BmpDC empty;
    EXPECT_EQ(nullptr, empty.dc);
    EXPECT_EQ(nullptr, empty.Detach(true));
}

TEST(BmpDC, AttachingAnotherBitmapDeletesTheHeldOne) {
    HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(6, 2, 1, 32, nullptr);
    BmpDC holder(first);
    holder.Attach(second);
    EXPECT_EQ(0u, GetObjectType(first));
    // The size kept in the holder follows the new bitmap, 6 wide instead of 4.
    EXPECT_EQ(6, holder.bitmap.bmWidth);
}

TEST(BmpDC, DrawCopiesAtMostTheBitmapsSize) {
    DibSurface source(4, 3);
    source.Fill(0x000000FF);
    HBITMAP bitmap = CreateBitmap(4, 3, 1, 32, nullptr);
    BmpDC holder(bitmap);
    BitBlt(holder.dc, 0, 0, 4, 3, source.dc(), 0, 0, SRCCOPY);
    DibSurface target(10, 10);
    target.Fill(0x00FFFFFF);
    // Asked for 100 x 100, it copies 4 x 3 to (2, 2), which covers columns 2 to 5 and rows 2 to 4.
    // So (5, 4) is the last blue pixel, and (6, 4) and (5, 5) lie just outside.
    holder.Draw(target.dc(), 2, 2, 100, 100);
    EXPECT_EQ(RGB(0, 0, 255), target.Colour(2, 2));
    EXPECT_EQ(RGB(0, 0, 255), target.Colour(5, 4));
    EXPECT_EQ(RGB(255, 255, 255), target.Colour(6, 4));
    EXPECT_EQ(RGB(255, 255, 255), target.Colour(5, 5));
}

TEST(CUnmirroredDC, LeftToRightDcIsDrawnIntoDirectly) {
    DibSurface target(10, 10);
    RECT area = {0, 0, 10, 10};
    CUnmirroredDC surface(target.dc(), &area);
    EXPECT_EQ(target.dc(), static_cast<HDC>(surface));
    EXPECT_EQ(nullptr, surface.bitmap);
}

// Drawn through the unmirrored copy, a shape lands where the mirrored DC would put it,
// and the pixels around it come back as they were.
TEST(CUnmirroredDC, MirroredDcGetsItsPixelsBackAndTheDrawingInPlace) {
    // Both surfaces start with the same pattern, x * 6 + y, which runs from 0 to 239 without a
    // repeat, so a pixel moved or mirrored by mistake is noticed. The reference is drawn on
    // directly by GDI and serves as the expected result.
    DibSurface target(40, 6), reference(40, 6);
    for (DibSurface* s : {&target, &reference})
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 6; ++y)
                s->At(x, y) = static_cast<DWORD>(x * 6 + y);
    SetLayout(target.dc(), LAYOUT_RTL);
    SetLayout(reference.dc(), LAYOUT_RTL);
    RECT area = {5, 1, 25, 5};
    {
        // The scope matters: the drawing goes back to the target when the object is destroyed, so
        // the comparison has to come after the closing brace.
        CUnmirroredDC surface(target.dc(), &area);
        ASSERT_NE(target.dc(), static_cast<HDC>(surface));
        Fill(surface, {8, 2, 12, 4}, RGB(255, 0, 0));
    }
    Fill(reference.dc(), {8, 2, 12, 4}, RGB(255, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(reference.At(x, y) & 0xFFFFFF, target.At(x, y) & 0xFFFFFF) << x << ", " << y;
}

TEST(RectToGdiplusRect, TakesCornerAndSize) {
    RECT rect = {3, 4, 13, 24};
    Gdiplus::Rect out;
    EXPECT_EQ(&out, RectToGdiplusRect(&out, &rect));
    EXPECT_EQ(3, out.X);
    EXPECT_EQ(4, out.Y);
    EXPECT_EQ(10, out.Width);
    EXPECT_EQ(20, out.Height);
}

} // namespace
