// The alpha channel helpers and the alpha blends, read back from 32-bit DIB sections.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/DcAlpha.h"
#include "core/Drawing.h"
#include "core/ImageDrawing.h"

#include <string>

namespace {

// Every pixel's alpha differs, so a byte restored to the wrong place shows.
void FillAlphaPattern(DibSurface& surface) {
    // Alpha steps by 7 per column and 31 per row, modulo 256: pixel (39, 0) has 273 - 256 = 17.
    // The colour bytes are the same everywhere, so a difference found later comes from alpha or
    // from a stray colour write.
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            surface.At(x, y) = (static_cast<DWORD>((x * 7 + y * 31) & 0xFF) << 24) | 0x00102030;
}

struct AlphaRoundTrip {
    const char* name;
    bool topDown;
    bool mirrored;
    // As the caller passes it, in the DC's logical coordinates; it may reach past the bitmap.
    RECT rect;
    // The same area after clipping but before mirroring. The test turns it round itself for a
    // right-to-left DC.
    RECT saved; // in bitmap columns and rows
};

// Bottom-up bitmaps only: Wine reports a positive height for top-down DIB sections too,
// so their rows cannot be told apart under it.
const AlphaRoundTrip kRoundTrips[] = {
    {"BottomUp", false, false, {3, 2, 20, 9}, {3, 2, 20, 9}},
    {"ClippedToTheBitmap", false, false, {-5, -3, 200, 100}, {0, 0, 40, 12}},
    {"MirroredFirstRows", false, true, {10, 0, 30, 5}, {10, 0, 30, 5}},
    {"MirroredLastRows", false, true, {10, 4, 30, 12}, {10, 4, 30, 12}},
};

// Empty because the cases share no setup; it exists to tie the parameter type to the test.
class DcAlphaRoundTrip : public testing::TestWithParam<AlphaRoundTrip> {};

// GDI text clears alpha: save, draw (here SetDCAlpha), restore gives the bytes back.
TEST_P(DcAlphaRoundTrip, SaveSetRestoreGivesTheAlphaBack) {
    const AlphaRoundTrip& c = GetParam();
    DibSurface surface(40, 12, c.topDown);
    FillAlphaPattern(surface);
    if (c.mirrored)
        SetLayout(surface.dc(), LAYOUT_RTL);
    DCALPHASAVE* save = SaveDCAlpha(surface.dc(), &c.rect);
    ASSERT_NE(nullptr, save);
    RECT expected = c.saved;
    // Left and right trade places so the rectangle stays ordered. The mirrored cases cover columns
    // 10 to 30 of 40 and map onto themselves (40 - 30 = 10); the 100-wide test below is where the
    // columns visibly move.
    if (c.mirrored) // columns counted from the right edge of the bitmap
        expected = {40 - c.saved.right, c.saved.top, 40 - c.saved.left, c.saved.bottom};
    EXPECT_TRUE(EqualRect(&expected, &save->rect));
    // The alpha of the saved area is still readable in its place; SetDCAlpha does not mirror.
    EXPECT_TRUE(SetDCAlpha(surface.dc(), &expected, 255));
    // Makes sure the alpha was really overwritten. Otherwise the comparison after the restore
    // would pass even if restoring did nothing.
    for (int y = expected.top; y < expected.bottom; ++y)
        for (int x = expected.left; x < expected.right; ++x)
            ASSERT_EQ(255, surface.Alpha(x, y));
    RestoreDCAlpha(save);
    // A second surface with the same pattern serves as the expected picture. All 40 x 12 pixels
    // are compared, so a write outside the saved rectangle shows as well.
    DibSurface reference(40, 12, c.topDown);
    FillAlphaPattern(reference);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(reference.At(x, y), surface.At(x, y)) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, DcAlphaRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<AlphaRoundTrip>& info) {
                             // gtest appends this to the test's name, so the names must be unique
                             // and consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(SaveDCAlpha, MirroredDcOfWidth100SavesColumns70To89) {
    DibSurface surface(100, 5, false);
    FillAlphaPattern(surface);
    SetLayout(surface.dc(), LAYOUT_RTL);
    RECT rect = {10, 0, 30, 5};
    DCALPHASAVE* save = SaveDCAlpha(surface.dc(), &rect);
    ASSERT_NE(nullptr, save);
    // 100 - 30 = 70 and 100 - 10 = 90, with the right edge exclusive as usual.
    EXPECT_EQ(70, save->rect.left);
    EXPECT_EQ(90, save->rect.right);
    // Memory order: a bottom-up bitmap keeps the rectangle's bottom row first.
    EXPECT_EQ(surface.Alpha(70, 4), save->alpha[0]);
    // The saved bytes are packed without padding, 20 to a row. Index 19 ends the first stored row,
    // and index 80 = 4 * 20 starts the fifth, which is the top row of the bitmap.
    EXPECT_EQ(surface.Alpha(89, 4), save->alpha[19]);
    EXPECT_EQ(surface.Alpha(70, 0), save->alpha[80]);
    RestoreDCAlpha(save);
}

TEST(SaveDCAlpha, RefusesWhatIsNotA32BitDibSection) {
    RestoreDCAlpha(nullptr); // does nothing
    RECT rect = {0, 0, 4, 4};
    // Three bytes per pixel leave no room for alpha, so all three functions have to decline.
    DibSurface rgb(8, 8, true, 24);
    EXPECT_EQ(nullptr, SaveDCAlpha(rgb.dc(), &rect));
    EXPECT_FALSE(SetDCAlpha(rgb.dc(), &rect, 1));
    EXPECT_FALSE(TintDC(rgb.dc(), &rect, 0xFF000000));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // A device-dependent bitmap gives no direct access to its pixels, whatever the colour depth of
    // the screen, so it is refused even where it has 32 bits.
    HBITMAP ddb = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(memory, ddb);
    EXPECT_EQ(nullptr, SaveDCAlpha(memory, &rect));
    // A bitmap that is still selected into a DC cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(ddb);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

struct RefusedRect {
    RECT rect;
};

TEST(SaveDCAlpha, RefusesEmptyRectanglesAndRectanglesOutsideTheBitmap) {
    DibSurface surface(8, 4);
    // In order: no width, bottom above top, starting at the right edge, starting below the last
    // row, wholly to the left, and wholly above. Right and bottom are exclusive, so a left of 8 in
    // an 8-wide bitmap is already outside.
    const RECT refused[] = {{2, 2, 2, 3}, {3, 3, 4, 2},   {8, 0, 10, 2},
                            {0, 4, 2, 6}, {-6, 0, -1, 2}, {0, -5, 2, 0}};
    for (const RECT& r : refused) {
        EXPECT_EQ(nullptr, SaveDCAlpha(surface.dc(), &r))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_FALSE(SetDCAlpha(surface.dc(), &r, 1));
        EXPECT_FALSE(TintDC(surface.dc(), &r, 0xFFFFFFFF));
    }
}

// A negative left or top is limited to the bitmap's edge instead of reaching the
// pixels (or memory) before the rectangle's first row.
TEST(SetDCAlpha, NegativeLeftOrTopStaysInsideTheBitmap) {
    struct Case {
        RECT rect;
        RECT touched;
    };
    // The given rectangle beside the part of it that lies in the 8 x 3 bitmap: {-4, 1, 4, 2} keeps
    // columns 0 to 3 of row 1. Its width shrinks; it is not shifted to start at 0.
    const Case cases[] = {
        {{-4, 1, 4, 2}, {0, 1, 4, 2}},
        {{2, -3, 5, 2}, {2, 0, 5, 2}},
        {{-100, -100, 3, 1}, {0, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        DibSurface surface(8, 3, false);
        surface.Fill(0x11223344);
        EXPECT_TRUE(SetDCAlpha(surface.dc(), &c.rect, 0xEE));
        // Full weight towards black clears the colour bytes and leaves the alpha of 0xEE set just
        // before. A pixel reached by both calls is therefore 0xEE000000, and one that a single
        // call reached would match neither expected value.
        EXPECT_TRUE(TintDC(surface.dc(), &c.rect, 0xFF000000));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 8; ++x) {
                POINT p = {x, y};
                // PtInRect leaves out the right and bottom edges, the same rule the functions
                // follow.
                DWORD expected = PtInRect(&c.touched, p) ? 0xEE000000 : 0x11223344;
                ASSERT_EQ(expected, surface.At(x, y)) << x << ", " << y;
            }
    }
}

TEST(TintDC, BlendsTowardsTheColourByItsHighByteAndKeepsAlpha) {
    // pixel and result are in DIB order, 0xAARRGGBB. colour is a COLORREF, with blue above green
    // above red, whose high byte is the weight out of 255.
    struct Case {
        DWORD pixel;
        DWORD colour;
        DWORD result;
    };
    const Case cases[] = {
        {0x40000000, 0x80FFFFFF, 0x40808080}, // trunc(255 * 128 / 255) = 128
        {0x40102030, 0x00FFFFFF, 0x40102030}, // weight 0: unchanged
        {0x40102030, 0xFF0000FF, 0x40FF0000}, // weight 255: the colour (red is its low byte)
        {0x00FF8000, 0x40000000, 0x00BF5F00}, // (0 * 64 + 255 * 191) / 255 = 191, 128 * 191 / 255 = 95
    };
    for (const Case& c : cases) {
        DibSurface surface(4, 4);
        surface.Fill(c.pixel);
        // Covers pixels 1 and 2 in both directions, so (0, 0) and (3, 3) are the nearest diagonal
        // neighbours and must keep their value.
        RECT rect = {1, 1, 3, 3};
        EXPECT_TRUE(TintDC(surface.dc(), &rect, c.colour));
        EXPECT_EQ(c.result, surface.At(1, 1)) << std::hex << c.pixel << " " << c.colour;
        EXPECT_EQ(c.result, surface.At(2, 2));
        EXPECT_EQ(c.pixel, surface.At(0, 0));
        EXPECT_EQ(c.pixel, surface.At(3, 3));
    }
}

// Premultiplied source over the destination: dst = src + dst * (255 - a) / 255, rounded.
TEST(SafeAlphaBlend, BlendsPerPixelAlphaInALeftToRightDc) {
    DibSurface src(4, 1), dst(4, 1);
    src.At(0, 0) = 0x80400000; // red 64 at alpha 128
    src.At(1, 0) = 0x00000000;
    src.At(2, 0) = 0xFF00FF00;
    src.At(3, 0) = 0x40101010;
    dst.Fill(0x00C8C8C8);
    // A constant alpha of 255 adds no fading of its own, so the result depends on the pixels'
    // alpha alone.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(SafeAlphaBlend(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 4, 1, blend));
    // Adding 127 before the division rounds to nearest. For the first pixel the destination keeps
    // (200 * 127 + 127) / 255 = 100, so red is 64 + 100 = 164 and the other channels are 100.
    auto over = [](int s, int a, int d) { return s + (d * (255 - a) + 127) / 255; };
    EXPECT_EQ(RGB(over(64, 128, 200), over(0, 128, 200), over(0, 128, 200)), dst.Colour(0, 0));
    EXPECT_EQ(RGB(200, 200, 200), dst.Colour(1, 0));
    EXPECT_EQ(RGB(0, 255, 0), dst.Colour(2, 0));
    EXPECT_EQ(RGB(over(16, 64, 200), over(16, 64, 200), over(16, 64, 200)), dst.Colour(3, 0));
}

// In a right-to-left DC the blend covers the mirrored destination columns and nothing else.
TEST(SafeAlphaBlend, RightToLeftDestinationGetsTheMirroredColumns) {
    DibSurface src(4, 2), dst(20, 2);
    // The source has one opaque colour, so the test tells where the blend lands but not whether
    // the image itself is flipped.
    src.Fill(0xFF0000FF);
    dst.Fill(0x00FFFFFF);
    SetLayout(dst.dc(), LAYOUT_RTL);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(SafeAlphaBlend(dst.dc(), 2, 0, 4, 2, src.dc(), 0, 0, 4, 2, blend));
    for (int x = 0; x < 20; ++x) {
        // Logical columns 2 to 5 of a 20-wide DC are counted from the right: 20 - 6 = 14 up to,
        // but not including, 20 - 2 = 18.
        COLORREF expected = (x >= 14 && x < 18) ? RGB(0, 0, 255) : RGB(255, 255, 255);
        EXPECT_EQ(expected, dst.Colour(x, 1)) << x;
    }
}

// A 32-bit bottom-up DIB section of straight-alpha pixels, as the PNG loader makes.
HBITMAP StraightAlphaBitmap(int width, int height, DWORD pixel, DWORD corner) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height stores the bottom row first, which is why the corner is written at the
    // start of the last stored row: index 2 * 4 = 8 for a 4 x 3 bitmap.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD* p = static_cast<DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
        p[i] = pixel;
    p[(height - 1) * width] = corner; // top-left in a bottom-up DIB
    // The caller owns the bitmap and has to delete it.
    return bitmap;
}

TEST(DrawAlphaBitmap, PremultipliesStraightAlphaOrGreysForDisabled) {
    HBITMAP bitmap = StraightAlphaBitmap(4, 3, 0x80C86400, 0xFF0000FF); // (200, 100, 0) at alpha 128
    // Plain division is enough here: on a white destination 255 * (255 - a) / 255 comes out even,
    // so truncating and rounding agree.
    auto over = [](int s, int a, int d) { return s + d * (255 - a) / 255; };
    {
        DibSurface dst(10, 10);
        dst.Fill(0x00FFFFFF);
        // Zero width and height stand for the bitmap's own 4 x 3. It covers columns 2 to 5 and
        // rows 2 to 4, and the two white probes below lie just past its right and bottom edges.
        EXPECT_TRUE(DrawAlphaBitmap(dst.dc(), 2, 2, 0, 0, bitmap, 0, nullptr));
        EXPECT_EQ(RGB(0, 0, 255), dst.Colour(2, 2));
        // Straight colours are first scaled by alpha: 200 * 128 / 255 = 100 and 100 * 128 / 255 =
        // 50. White adds 127, which makes (227, 177, 127).
        EXPECT_EQ(RGB(over(200 * 128 / 255, 128, 255), over(100 * 128 / 255, 128, 255), over(0, 128, 255)),
                  dst.Colour(3, 3));
        EXPECT_EQ(RGB(255, 255, 255), dst.Colour(6, 3));
        EXPECT_EQ(RGB(255, 255, 255), dst.Colour(3, 5));
    }
    {
        DibSurface dst(10, 10);
        dst.Fill(0x00FFFFFF);
        EXPECT_TRUE(DrawAlphaBitmap(dst.dc(), 0, 0, 0, 0, bitmap, kAlphaBitmapDisabled, nullptr));
        int reduced = 128 * 4 / 10;                                   // 51
        // The grey weighs red at 30 and green at 60 percent, leaving out blue because it is 0
        // here. Scaled by the reduced alpha, 120 becomes 24, and white adds 204, so v is 228.
        int grey = (200 * 30 / 100 + 100 * 60 / 100) * reduced / 255; // 120 at alpha 51
        int v = over(grey, reduced, 255);
        EXPECT_EQ(RGB(v, v, v), dst.Colour(1, 1));
    }
    {
        DibSurface dst(10, 10);
        dst.Fill(0x00FFFFFF);
        // The corner pixel is the one opaque blue pixel. Finding blue at (2, 2) shows that the
        // source rectangle counts from the top although the rows are stored bottom-up.
        RECT src = {0, 0, 1, 1}; // the top-left pixel, stretched
        EXPECT_TRUE(DrawAlphaBitmap(dst.dc(), 0, 0, 3, 3, bitmap, 0, &src));
        EXPECT_EQ(RGB(0, 0, 255), dst.Colour(2, 2));
        // The right edge of 6 passes the bitmap's width of 4. The call fails as a whole and does
        // not draw the two columns that exist.
        RECT outside = {2, 1, 6, 2};
        EXPECT_FALSE(DrawAlphaBitmap(dst.dc(), 5, 5, 0, 0, bitmap, 0, &outside));
        EXPECT_EQ(RGB(255, 255, 255), dst.Colour(6, 6));
    }
    DeleteObject(bitmap);
}

TEST(DrawAlphaBitmap, OtherBitmapsGoThroughDrawState) {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would give
    // a monochrome result.
    HBITMAP ddb = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    {
        DibSurface fill(1, 1);
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, ddb);
        RECT all = {0, 0, 4, 4};
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        // A bitmap can be selected into one DC at a time, so it must be released here before
        // DrawAlphaBitmap can use it.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DibSurface plain(8, 8), disabled(8, 8);
    plain.Fill(0x00FFFFFF);
    disabled.Fill(0x00FFFFFF);
    EXPECT_TRUE(DrawAlphaBitmap(plain.dc(), 1, 1, 4, 4, ddb, 0, nullptr));
    EXPECT_TRUE(DrawAlphaBitmap(disabled.dc(), 1, 1, 4, 4, ddb, kAlphaBitmapDisabled, nullptr));
    EXPECT_EQ(RGB(0, 0, 200), plain.Colour(2, 2));
    // Drawn at (1, 1) with size 4 x 4, the bitmap ends at column and row 4, so this pixel stays
    // white.
    EXPECT_EQ(RGB(255, 255, 255), plain.Colour(6, 6));
    EXPECT_NE(RGB(0, 0, 200), disabled.Colour(2, 2)); // embossed, not the plain colour
    DeleteObject(ddb);
}

} // namespace
