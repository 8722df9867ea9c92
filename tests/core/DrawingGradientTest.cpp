// Gradient fills and rounded rectangles, read back from a 32-bit DIB section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DibSurface.h"
#include "core/Drawing.h"
#include "core/GdiplusToken.h"

namespace {

// Marks a band colour as not given. RGB() leaves the high byte zero, so no real colour can equal
// it.
const COLORREF kNone = 0xFFFFFFFF;
const DWORD kCanvas = 0x00123456; // what the surface holds where nothing was painted
// The same colour as kCanvas in COLORREF order. One is written to the DIB and the other compared
// with what Colour reads back, so they must change together.
const COLORREF kCanvasColour = RGB(0x12, 0x34, 0x56);

// A pixel of the surface, the colour expected there, and how far it may be off. Probes outside the
// rectangle expect the canvas colour with no tolerance.
struct Probe {
    int x, y;
    COLORREF colour;
    int tolerance; // GradientFill stops short of its end colour
};

struct GradientCase {
    const char* name;
    // The initialisers give the start colour, the end colour, the direction (0 shades down, 1
    // across), then colour and height of the first band and the same for the last.
    GRADIENTEX gradient;
    RECT rect;
    std::vector<Probe> probes;
};

// In the two-band case rows 0 to 9 run from black to the first band's colour, rows 10 to 94 on to
// the second's, and the last five to the end colour. Row 99 is four fifths through those, hence
// (50, 0, 200) and the wide tolerance. A band height without a colour counts as white. With
// horizontal shading the bands are still stacked as rows: the first 10 go from red to green across
// the width, the rest from green to blue.
const GradientCase kGradientCases[] = {
    {"SolidBlue",
     {0xFF0000, 0xFF0000, 0, kNone, 0, kNone, 0},
     {0, 0, 20, 20},
     {{0, 0, 0xFF0000, 0}, {19, 19, 0xFF0000, 0}, {20, 20, kCanvasColour, 0}}},
    {"VerticalNoBands",
     {RGB(0, 0, 0), RGB(200, 100, 0), 0, kNone, 0, kNone, 0},
     {0, 0, 10, 100},
     {{5, 0, RGB(0, 0, 0), 2},
      {5, 50, RGB(100, 50, 0), 3},
      {5, 99, RGB(200, 100, 0), 4},
      {10, 50, kCanvasColour, 0}}},
    {"HorizontalNoBands",
     {RGB(255, 0, 0), RGB(0, 0, 255), 1, kNone, 0, kNone, 0},
     {0, 0, 64, 4},
     {{0, 2, RGB(255, 0, 0), 2},
      {32, 2, RGB(127, 0, 128), 5},
      {63, 2, RGB(0, 0, 255), 6},
      {2, 4, kCanvasColour, 0}}},
    {"TwoBandsFirstTenAndLastFiveRows",
     {RGB(0, 0, 0), RGB(0, 0, 250), 0, RGB(250, 250, 250), 10, RGB(250, 0, 0), 5},
     {0, 0, 10, 100},
     {{3, 0, RGB(0, 0, 0), 2},
      {3, 10, RGB(250, 250, 250), 2},
      {3, 52, RGB(250, 125, 125), 6},
      {3, 95, RGB(250, 0, 0), 4},
      {3, 99, RGB(50, 0, 200), 52}}},
    {"BandWithoutColourPaintsTowardsWhite",
     {RGB(0, 0, 0), RGB(0, 0, 200), 0, kNone, 50, kNone, 0},
     {0, 0, 10, 100},
     {{3, 0, RGB(0, 0, 0), 2}, {3, 50, RGB(255, 255, 255), 2}, {3, 75, RGB(128, 128, 228), 6}}},
    {"HorizontalBandStripsShadedLeftToRight",
     {RGB(255, 0, 0), RGB(0, 0, 255), 1, RGB(0, 255, 0), 10, kNone, 0},
     {0, 0, 64, 20},
     {{0, 5, RGB(255, 0, 0), 2},
      {63, 5, RGB(0, 255, 0), 6},
      {0, 15, RGB(0, 255, 0), 2},
      {63, 15, RGB(0, 0, 255), 6}}},
};

class DrawGradientTable : public testing::TestWithParam<GradientCase> {};

TEST_P(DrawGradientTable, PaintsTheExpectedColours) {
    const GradientCase& c = GetParam();
    // Larger than the rectangle of any case, so there is room for probes just outside it.
    DibSurface surface(80, 120);
    surface.Fill(kCanvas);
    DrawGradient(surface.dc(), &c.gradient, &c.rect);
    for (const Probe& p : c.probes) {
        EXPECT_PRED3(NearColour, p.colour, surface.Colour(p.x, p.y), p.tolerance)
            << c.name << " at (" << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawGradientTable, testing::ValuesIn(kGradientCases),
                         [](const testing::TestParamInfo<GradientCase>& info) {
                             return std::string(info.param.name);
                         });

// Rows [part.top, part.bottom) at column x, each with the colour given.
void ExpectRows(DibSurface& surface, int x, int top, const COLORREF* expected, int count, int tolerance) {
    // Keeps going after a wrong row, so a failure lists each row that is off.
    for (int i = 0; i < count; ++i)
        EXPECT_PRED3(NearColour, expected[i], surface.Colour(x, top + i), tolerance) << "row " << top + i;
}

TEST(DrawGradientPart, BandedRowsFollowTheWholeGradientAndNothingElseIsPainted) {
    DibSurface surface(100, 100);
    surface.Fill(kCanvas);
    // Start and end are both black, but the white band between them means this must not be taken
    // for a solid fill.
    GRADIENTEX g = {RGB(0, 0, 0), RGB(0, 0, 0), 0, RGB(255, 255, 255), 20, kNone, 0};
    RECT whole = {0, 0, 100, 100}, part = {0, 50, 10, 60};
    EXPECT_TRUE(DrawGradientPart(surface.dc(), &g, &part, &whole));
    COLORREF expected[10];
    for (int i = 0; i < 10; ++i) {
        // Row 50 is 30 rows past the band's end, with 80 rows in the second span: 255 + 30 * -255
        // / 80 = 255 - 95 = 160.
        int v = 255 + (50 + i - 20) * (0 - 255) / 80; // from band 1 towards to, truncated toward zero
        expected[i] = RGB(v, v, v);
    }
    // A fixed number beside the computed ones, so the check does not rest on the formula alone.
    EXPECT_EQ(RGB(160, 160, 160), expected[0]);
    ExpectRows(surface, 0, 50, expected, 10, 0);
    ExpectRows(surface, 9, 50, expected, 10, 0);
    EXPECT_EQ(kCanvasColour, surface.Colour(0, 49));
    EXPECT_EQ(kCanvasColour, surface.Colour(0, 60));
    EXPECT_EQ(kCanvasColour, surface.Colour(10, 55));
}

TEST(DrawGradientPart, WithoutBandThePartShowsItsSliceOfTheWhole) {
    DibSurface surface(10, 100);
    surface.Fill(kCanvas);
    GRADIENTEX g = {RGB(0, 0, 0), RGB(250, 250, 250), 0, kNone, 0, kNone, 0};
    RECT whole = {0, 0, 10, 100}, part = {0, 40, 10, 60};
    DrawGradientPart(surface.dc(), &g, &part, &whole);
    // Row 40 of 100 is 250 * 40 / 100 = 100. A gradient squeezed into the part would begin with
    // black here.
    EXPECT_PRED3(NearColour, RGB(100, 100, 100), surface.Colour(5, 40), 2);
    EXPECT_PRED3(NearColour, RGB(147, 147, 147), surface.Colour(5, 59), 3);
    EXPECT_EQ(kCanvasColour, surface.Colour(5, 39));
    EXPECT_EQ(kCanvasColour, surface.Colour(5, 60));
}

TEST(DrawGradientPart, SolidGradientFillsThePart) {
    DibSurface surface(20, 20);
    surface.Fill(kCanvas);
    // Equal colours and no band make a solid fill, which is exact, so these checks need no
    // tolerance.
    GRADIENTEX g = {RGB(9, 8, 7), RGB(9, 8, 7), 0, kNone, 0, kNone, 0};
    RECT whole = {0, 0, 20, 20}, part = {5, 5, 10, 10};
    DrawGradientPart(surface.dc(), &g, &part, &whole);
    EXPECT_EQ(RGB(9, 8, 7), surface.Colour(5, 5));
    EXPECT_EQ(RGB(9, 8, 7), surface.Colour(9, 9));
    EXPECT_EQ(kCanvasColour, surface.Colour(10, 10));
}

TEST(DrawGradientPart, EmptyWholePaintsNothing) {
    DibSurface surface(20, 20);
    surface.Fill(kCanvas);
    GRADIENTEX g = {RGB(0, 0, 0), RGB(255, 255, 255), 0, RGB(255, 0, 0), 5, kNone, 0};
    // Top equals bottom, so the whole has no rows to divide by. The call still reports success,
    // and not even the solid part of the canvas under the rectangle changes.
    RECT whole = {0, 10, 20, 10}, part = {0, 0, 20, 20};
    EXPECT_TRUE(DrawGradientPart(surface.dc(), &g, &part, &whole));
    EXPECT_EQ(kCanvasColour, surface.Colour(10, 10));
}

// A band as tall as (or taller than) the whole leaves no rows for its second span:
// the rows past the band's end keep the band's colour.
TEST(DrawGradientPart, BandAsTallAsTheWholeDoesNotDivideByZero) {
    for (int band : {20, 25}) {
        DibSurface surface(10, 40);
        surface.Fill(kCanvas);
        GRADIENTEX g = {RGB(0, 0, 0), RGB(0, 0, 255), 0, RGB(200, 0, 0), band, kNone, 0};
        // The part reaches 10 rows below the whole, so rows past the end of the gradient are
        // really drawn.
        RECT whole = {0, 0, 10, 20}, part = {0, 0, 10, 30};
        EXPECT_TRUE(DrawGradientPart(surface.dc(), &g, &part, &whole));
        EXPECT_EQ(RGB(0, 0, 0), surface.Colour(0, 0)) << band;
        // Row 19 is 19 * 200 / 20 = 190 for the band of 20, and 19 * 200 / 25 = 152 for the band
        // of 25.
        EXPECT_EQ(RGB(19 * 200 / band, 0, 0), surface.Colour(0, 19)) << band;
        // At row 20 the shorter band is over and holds its final 200. The longer one still has
        // rows left, although the whole has ended, and gives 20 * 200 / 25 = 160.
        EXPECT_EQ(band == 20 ? RGB(200, 0, 0) : RGB(20 * 200 / band, 0, 0), surface.Colour(0, 20)) << band;
        EXPECT_EQ(kCanvasColour, surface.Colour(0, 30)) << band;
    }
}

// Holds a GDI+ token for the length of a test. Surfaces are locals of the test body, so they are
// gone before TearDown gives the token back.
class GdiplusStarted : public testing::Test {
protected:
    void SetUp() override { token = GetGdiplusToken(TRUE, TRUE); }
    void TearDown() override { ReleaseGdiplusToken(token); }
    CGdiplusToken* token = nullptr;
};

TEST_F(GdiplusStarted, SquareCornersAreSinglePixelsOfTheBorder) {
    DibSurface surface(30, 20);
    surface.Fill(0x00FFFFFF);
    RECT rect = {2, 3, 22, 13};
    // A radius of 4 is passed, but no corner flag, so the corners stay square. The rectangle's
    // right and bottom are exclusive, which puts the border's last column at 21 and last row at
    // 12.
    DrawRoundRectGdiplus(token, surface.dc(), &rect, 4, RGB(255, 0, 0), nullptr, 0);
    for (POINT corner : {POINT{2, 3}, POINT{21, 3}, POINT{21, 12}, POINT{2, 12}})
        EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(corner.x, corner.y), 40)
            << corner.x << ", " << corner.y;
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(10, 8)); // no fill
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(1, 2));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(23, 14));
}

TEST_F(GdiplusStarted, RoundedCornersLeaveTheCornerPixelAndFillTopToBottom) {
    DibSurface surface(40, 30);
    surface.Fill(0x00FFFFFF);
    RECT rect = {5, 5, 35, 25};
    // First colour at the top, second at the bottom. The probes sit two rows inside the border,
    // where the shading has already moved a little, hence the tolerance.
    GRADIENT fill = {RGB(0, 0, 255), RGB(0, 255, 0)};
    DrawRoundRectGdiplus(token, surface.dc(), &rect, 5, RGB(255, 0, 0), &fill, kCornerAll);
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(34, 24));
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(20, 5), 40);
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(5, 15), 40);
    EXPECT_PRED3(NearColour, RGB(0, 0, 255), surface.Colour(20, 7), 40);
    EXPECT_PRED3(NearColour, RGB(0, 255, 0), surface.Colour(20, 23), 40);
}

TEST_F(GdiplusStarted, OnlyTheCornersAskedForAreRounded) {
    DibSurface surface(40, 30);
    surface.Fill(0x00FFFFFF);
    RECT rect = {5, 5, 35, 25};
    DrawRoundRectGdiplus(token, surface.dc(), &rect, 5, RGB(255, 0, 0), nullptr,
                         kCornerTopLeft | kCornerTopRight);
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(34, 5));
    // The bottom corners were not asked for, so the border reaches their outermost pixels.
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(5, 24), 40);
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(34, 24), 40);
}

// In a right-to-left DC the shape lands where the DC's own drawing would, and the
// pixels around it are left as they were.
TEST_F(GdiplusStarted, MirroredDcGetsTheShapeAtItsMirroredPlace) {
    DibSurface surface(40, 20);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            surface.At(x, y) = static_cast<DWORD>(x * 5);
    // Each column got its own value, up to 39 * 5 = 195, before the layout is switched. Background
    // that comes back mirrored or shifted would therefore be noticed.
    SetLayout(surface.dc(), LAYOUT_RTL);
    // 40 - 12 = 28 and 40 - 2 = 38, the latter exclusive.
    RECT rect = {2, 2, 12, 12}; // device columns 28 to 37
    DrawRoundRectGdiplus(token, surface.dc(), &rect, 0, RGB(255, 0, 0), nullptr, 0);
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(37, 2), 40);
    EXPECT_PRED3(NearColour, RGB(255, 0, 0), surface.Colour(28, 11), 40);
    // Columns 27 and 38 touch the shape on either side, so a position that is off by one paints
    // over one of them.
    for (int x : {0, 10, 27, 38})
        EXPECT_EQ(static_cast<DWORD>(x * 5), surface.At(x, 5) & 0xFFFFFF) << x;
    // Inside the outline: with no fill, even the interior keeps its pixels.
    EXPECT_EQ(static_cast<DWORD>(32 * 5), surface.At(32, 6) & 0xFFFFFF);
}

TEST(DrawRoundRect, PlainGdiOutlineAndFill) {
    DibSurface surface(40, 30);
    surface.Fill(0x00FFFFFF);
    RECT rect = {5, 5, 35, 25};
    // Equal colours at both ends make the interior exact, whatever row is probed.
    GRADIENT fill = {RGB(0, 0, 255), RGB(0, 0, 255)};
    DrawRoundRect(surface.dc(), &rect, 4, RGB(255, 0, 0), &fill);
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), surface.Colour(20, 5));
    EXPECT_EQ(RGB(255, 0, 0), surface.Colour(20, 24));
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(20, 15));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(36, 15));
}

// The caller's clip narrows the fill and is still in force afterwards.
TEST(DrawRoundRect, KeepsTheCallersClip) {
    DibSurface surface(40, 30);
    surface.Fill(0x00FFFFFF);
    HRGN clip = CreateRectRgn(0, 0, 20, 30);
    // The DC takes a copy, so clip stays valid for the comparison below and still has to be
    // deleted by the test.
    SelectClipRgn(surface.dc(), clip);
    RECT rect = {5, 5, 35, 25};
    GRADIENT fill = {RGB(0, 0, 255), RGB(0, 0, 255)};
    DrawRoundRect(surface.dc(), &rect, 4, kNone, &fill);
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(15, 15));
    // Inside the rectangle but right of the caller's clip at column 20. The rounded clip has to be
    // combined with the caller's, not put in its place.
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(25, 15));
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(1, GetClipRgn(surface.dc(), after));
    EXPECT_TRUE(EqualRgn(clip, after));
    DeleteObject(after);
    DeleteObject(clip);
}

// The round clip is made in the DC's logical coordinates, as the rectangle is.
TEST(DrawRoundRect, FillFollowsTheWindowOrigin) {
    DibSurface surface(60, 30);
    surface.Fill(0x00FFFFFF);
    SetWindowOrgEx(surface.dc(), -10, 0, nullptr); // logical x lands at device x + 10
    RECT rect = {5, 5, 35, 25};
    GRADIENT fill = {RGB(0, 0, 255), RGB(0, 0, 255)};
    DrawRoundRect(surface.dc(), &rect, 4, RGB(255, 0, 0), &fill);
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(17, 15));
    // The rectangle lands on device columns 15 to 44. Clip regions are in device units, so one
    // built from the unshifted numbers would end at column 35 and leave this pixel white.
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(42, 15));
    EXPECT_EQ(RGB(255, 0, 0), surface.Colour(30, 5));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(15, 5));
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(46, 15));
}

struct ColourCase {
    COLORREF in;
    // LightenColor's share of the way to white, in percent.
    int percent; // -1: GrayColor
    COLORREF out;
};

TEST(ColourArithmetic, LightenAndGray) {
    // Lightening moves a channel by (255 - c) * percent / 100, so black at 40 gives 102; above 100
    // it stops at white, and a set high byte is dropped. Grey adds 30, 60 and 10 percent of red,
    // green and blue, each truncated on its own: white is 76 + 153 + 25 = 254, not 255.
    const ColourCase cases[] = {
        {RGB(0, 0, 0), 40, RGB(102, 102, 102)},     {RGB(10, 20, 30), 0, RGB(10, 20, 30)},
        {RGB(10, 20, 30), 100, RGB(255, 255, 255)}, {0xFF000000 | RGB(0, 0, 0), 40, RGB(102, 102, 102)},
        {RGB(255, 0, 0), -1, RGB(76, 76, 76)},      {RGB(0, 255, 0), -1, RGB(153, 153, 153)},
        {RGB(0, 0, 255), -1, RGB(25, 25, 25)},      {RGB(255, 255, 255), -1, RGB(254, 254, 254)},
        {RGB(10, 20, 30), 150, RGB(255, 255, 255)},
    };
    for (const ColourCase& c : cases) {
        COLORREF got = c.percent < 0 ? GrayColor(c.in) : LightenColor(c.in, c.percent);
        EXPECT_EQ(c.out, got) << std::hex << c.in << " " << std::dec << c.percent;
    }
    // Checked apart from the table, where a negative percent already selects GrayColor.
    EXPECT_EQ(RGB(10, 20, 30), LightenColor(RGB(10, 20, 30), -40)); // below 0: unchanged, no wrap
}

} // namespace
