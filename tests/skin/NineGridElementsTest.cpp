// Nine-grid frame pieces: unscaled corners, stretched middle bands and side pieces
// over a table of element sizes, the hit region transformed the same way, pieces read
// from a section, and bad input without crashes or leaked handles.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/NineGridElements.h"
#include "support/DibSurface.h"
#include "support/FakeSkinFrame.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <memory>
#include <vector>

using namespace FWSkin;
using namespace image_writer;

namespace {

// Matches neither a cell colour nor kBelow, so a probe that reads it shows that nothing was drawn
// at that pixel.
const DWORD kBackground = 0xFF203040;
// Fills the image rows under the piece. A stretch that reads past the bottom of its source would
// bring this grey into the picture and fail a probe.
const DWORD kBelow = 0xFF808080;
// The nine cells of the piece, in row order from the top-left.
const DWORD kCells[9] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                         0xFFFF00FF, 0xFFFFFFFF, 0xFFFF8000, 0xFF8000FF};
// Margins of 10, 10, 8 and 6 in a 40 x 30 piece leave a middle band of 20 columns and 16 rows. Top
// and bottom differ, so exchanging the two would move the cells.
const int kL = 10, kR = 10, kT = 8, kB = 6, kW = 40, kH = 30;

// What the skin image holds at (x, y): the piece in the top 30 rows, grey below it.
DWORD SkinPixel(int x, int y) {
    if (y >= kH)
        return kBelow;
    // Columns 0-9, 10-29 and 30-39 give 0, 1 and 2; the next line splits the rows into 0-7, 8-23
    // and 24-29 the same way. Pixel (35, 10) is column 2 of row 1, so it takes kCells[5].
    int column = x < kL ? 0 : x < kW - kR ? 1 : 2;
    int row = y < kT ? 0 : y < kH - kB ? 1 : 2;
    return kCells[row * 3 + column];
}

// The static is initialised on the first call only, so one PNG is written and the later calls
// reuse its path.
const std::string& SkinImagePath() {
    static const std::string path = [] {
        std::vector<Rgba> pixels;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < kW; ++x) {
                DWORD p = SkinPixel(x, y);
                // The casts to uint8_t keep the low byte after each shift, which takes red, green
                // and blue in turn out of 0xAARRGGBB. Alpha is written as 255, so the image is
                // opaque.
                pixels.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
            }
        }
        return WriteScratchFile("ninegrid.png", RgbaPng(kW, 60, pixels));
    }();
    return path;
}

// The source pixel a nine-grid element of size w x h shows at (dx, dy) of itself: corners
// unscaled, middle bands and side pieces stretched from uniform cells, as the region is.
DWORD ExpectedPixel(int w, int h, int dx, int dy) {
    // Pixels of the right corner are counted back from the far edge: at w = 200, dx = 190 gives
    // 190 - 160 = 30, the first source column of the right cells. Middle pixels can all map to
    // column kL because a cell has one colour. This holds only while w and h are at least the sum
    // of their margins; for smaller pieces the corners overlap and need probes of their own.
    int sx = dx < kL ? dx : dx >= w - kR ? dx - (w - kW) : kL;
    int sy = dy < kT ? dy : dy >= h - kB ? dy - (h - kH) : kT;
    return SkinPixel(sx, sy);
}

// GoogleTest builds a new fixture for each test, so the recorded draws and the surface start
// fresh. Within one test they accumulate unless it clears or refills them.
struct NineGridFixture : testing::Test {
    NineGridFixture() : surface(220, 100, false) {
        frame.skin.LoadFromFileA(SkinImagePath().c_str());
        surface.Fill(kBackground);
    }
    // The rectangle is the destination and the source is the whole 40 x 30 piece. With margins set
    // to false the piece keeps the margins it was constructed with, which count as none.
    std::unique_ptr<CSkinImgStrech> Piece(SKINRECT rect, bool margins = true) {
        auto piece = std::make_unique<CSkinImgStrech>(&frame, 1);
        piece->rect = rect;
        piece->source = {0, 0, kW, kH};
        if (margins) {
            // The order is left, right, top, bottom.
            const int sizing[4] = {kL, kR, kT, kB};
            std::copy(sizing, sizing + 4, piece->sizingMargins);
        }
        return piece;
    }
    FakeSkinFrame frame;
    DibSurface surface;
};

TEST_F(NineGridFixture, CellsFollowTheMarginsAndTheSourceSize) {
    auto piece = Piece({0, 0, 0, 0});
    SKINRECT cells[9];
    // The rectangle is empty here, so the cells can only come from the source and the margins; 100
    // and 50 are where the grid starts. Columns begin at 100, 110 and 130, rows at 50, 58 and 74,
    // and the centre is 40 - 10 - 10 = 20 by 30 - 8 - 6 = 16.
    piece->GetNineGrid(cells, 100, 50);
    const SKINRECT expected[9] = {{100, 50, 10, 8},  {110, 50, 20, 8},  {130, 50, 10, 8},
                                  {100, 58, 10, 16}, {110, 58, 20, 16}, {130, 58, 10, 16},
                                  {100, 74, 10, 6},  {110, 74, 20, 6},  {130, 74, 10, 6}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], cells[i]) << i;
    EXPECT_TRUE(piece->HasSizingMargins());
    for (int i = 0; i < 4; ++i) {
        // A new piece for each margin shows that any single one is enough; reusing one piece would
        // leave the earlier margins set.
        CSkinImgStrech one(&frame, 2);
        EXPECT_FALSE(one.HasSizingMargins());
        one.sizingMargins[i] = 1;
        EXPECT_TRUE(one.HasSizingMargins()) << i;
    }
}

TEST_F(NineGridFixture, CornersStayUnscaledMiddlesAndSidesStretch) {
    const SKINRECT sizes[] = {
        {5, 5, 40, 30},  // the source's own size: a plain copy
        {5, 5, 200, 30}, // a top edge: 10-wide ends, the 20-wide middle stretched to 180
        {5, 5, 40, 56},  // taller: the side pieces stretched, never the skin image below them
        {5, 5, 120, 50}, // both ways
        {5, 5, 21, 15},  // one pixel more than the margins
    };
    for (const SKINRECT& r : sizes) {
        // All sizes are drawn at the same corner, so without the refill a larger earlier piece
        // would show through in the background checks below.
        surface.Fill(kBackground);
        Piece(r)->Draw(surface.dc(), false);
        // The probes sit on both sides of each border between cells, where an error of one pixel
        // shows. For a width of 21 the middle is column 10 alone, so some of the probes coincide.
        const int columns[] = {0, kL - 1, kL, r.width / 2, r.width - kR - 1, r.width - kR, r.width - 1};
        const int rows[] = {0,           kT - 1, kT, kT + 1, r.height / 2, r.height - kB - 1, r.height - kB,
                            r.height - 1};
        for (int dx : columns)
            for (int dy : rows)
                EXPECT_EQ(ExpectedPixel(r.width, r.height, dx, dy), surface.At(r.x + dx, r.y + dy))
                    << r << " at " << dx << "," << dy;
        // One pixel outside the left, right and bottom edges must be untouched.
        EXPECT_EQ(kBackground, surface.At(r.x - 1, r.y));
        EXPECT_EQ(kBackground, surface.At(r.x + r.width, r.y + r.height - 1));
        EXPECT_EQ(kBackground, surface.At(r.x, r.y + r.height));
    }
}

TEST_F(NineGridFixture, UnscaledPiecesAreDrawnAtTheirPlaces) {
    Piece({5, 5, 200, 30})->Draw(surface.dc(), false);
    // The frame records the unscaled pieces in drawing order: four corners, then the two sides.
    // The right ones start at 5 + 200 - 10 = 195 and the bottom ones at 5 + 30 - 6 = 29. The sides
    // are in the list because their height, 30 - 8 - 6 = 16, equals the source's; the stretched
    // middle bands are not recorded.
    const std::vector<SKINRECT> expected = {{5, 5, 10, 8},    {195, 5, 10, 8}, {5, 29, 10, 6},
                                            {195, 29, 10, 6}, {5, 13, 10, 16}, {195, 13, 10, 16}};
    EXPECT_EQ(expected, frame.draws);
}

TEST_F(NineGridFixture, WithoutMarginsTheWholeSourceIsStretchedOnce) {
    Piece({5, 5, 40, 30}, false)->Draw(surface.dc(), false);
    EXPECT_TRUE(frame.draws.empty()); // one stretch, no unscaled pieces
    for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kW; x += 3)
            EXPECT_EQ(SkinPixel(x, y), surface.At(5 + x, 5 + y)) << x << "," << y;

    surface.Fill(kBackground);
    // At twice the size each source pixel covers a 2 x 2 block, so source (9, 1) is looked for at
    // (5 + 18, 5 + 2). The piece ends at 5 + 80 = 85, the first column that must stay background.
    Piece({5, 5, 80, 60}, false)->Draw(surface.dc(), false);
    for (int y = 1; y < kH; y += 4)
        for (int x = 1; x < kW; x += 4)
            EXPECT_EQ(SkinPixel(x, y), surface.At(5 + 2 * x, 5 + 2 * y)) << x << "," << y;
    EXPECT_EQ(kBackground, surface.At(85, 5));
}

// A 15 x 10 piece is smaller than its margins of 20 and 14. The left corners cover x 5-14 and the
// right ones start at 5 + 15 - 10 = 10; the top ones cover y 5-12 and the bottom ones start at 5 +
// 10 - 6 = 9. Where they overlap, right wins over left and bottom over top, so (10, 9), which lies
// in all four, shows kCells[8].
TEST_F(NineGridFixture, SmallerThanItsMarginsTheCornersOverlap) {
    Piece({5, 5, 15, 10})->Draw(surface.dc(), false);
    struct Probe {
        int x, y;
        DWORD pixel;
    } probes[] = {{5, 5, kCells[0]},   {9, 5, kCells[0]},    {10, 5, kCells[2]},  {19, 5, kCells[2]},
                  {12, 8, kCells[2]},  {5, 9, kCells[6]},    {9, 14, kCells[6]},  {10, 9, kCells[8]},
                  {19, 14, kCells[8]}, {20, 5, kBackground}, {5, 15, kBackground}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.pixel, surface.At(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(NineGridFixture, HiddenEmptyOrInvisiblePiecesDrawNothing) {
    auto piece = Piece({5, 5, 60, 40});
    piece->SetFlags(SKINFLAG_HIDDEN);
    piece->Draw(surface.dc(), false);
    piece->ClearFlags(SKINFLAG_HIDDEN);
    // This clip lies wholly outside the piece, which covers (5, 5) to (65, 45). The empty draw
    // list checked below shows that the piece asks the frame for nothing, rather than leaving the
    // clipping to GDI.
    HRGN clip = CreateRectRgn(100, 60, 120, 80);
    SelectClipRgn(surface.dc(), clip);
    piece->Draw(surface.dc(), false);
    // GDI selects a copy of the region, so the handle still has to be deleted here. The clip is
    // removed first, or it would hide the result of the next draw as well.
    SelectClipRgn(surface.dc(), nullptr);
    DeleteObject(clip);
    // A source of zero height is the third reason to draw nothing. The surface is not refilled
    // between the three draws, so the checks at the end cover them all.
    piece->source = {0, 0, kW, 0};
    piece->Draw(surface.dc(), false);
    EXPECT_TRUE(frame.draws.empty());
    EXPECT_EQ(kBackground, surface.At(5, 5));
    EXPECT_EQ(kBackground, surface.At(30, 20));
}

// The piece's hit region: the source without a 3 x 3 notch at the top-left and at the
// bottom-right corner, with a hole in the centre cell.
HRGN PieceRegion() {
    HRGN region = CreateRectRgn(0, 0, kW, kH);
    // Right and bottom edges are exclusive: the hole covers x 15-24 and y 12-17, inside the centre
    // cell. Each part is deleted once it is cut out, and the caller gets the remaining region to
    // own.
    for (RECT cut : {RECT{0, 0, 3, 3}, RECT{37, 27, 40, 30}, RECT{15, 12, 25, 18}}) {
        HRGN part = CreateRectRgnIndirect(&cut);
        CombineRgn(region, region, part, RGN_DIFF);
        DeleteObject(part);
    }
    return region;
}

// In the 120 x 70 case the centre grows from 20 x 16 to 100 x 56, by 5 and 3.5. The hole then runs
// from 10 + 5 * 5 = 35 to 10 + 15 * 5 = 85 across and from 8 + 4 * 3.5 = 22 to 8 + 10 * 3.5 = 43
// down, while the notches stay 3 x 3. In the 15 x 10 case the bottom-right notch starts at 37 - 25
// = 12, and its probes use rows 8 and 9, beyond the reach of the 8-high top corners.
TEST_F(NineGridFixture, RegionsFollowTheStretchedPicture) {
    struct Probe {
        int x, y; // relative to the element
        bool hit;
    };
    struct Case {
        const char* name;
        int width, height;
        bool margins;
        std::vector<Probe> probes;
    } cases[] = {
        {"own size",
         40,
         30,
         true,
         {{2, 2, false},
          {3, 0, true},
          {0, 3, true},
          {37, 27, false},
          {36, 27, true},
          {15, 12, false},
          {24, 17, false},
          {14, 12, true},
          {25, 17, true},
          {40, 0, false},
          {-1, 0, false}}},
        {"scaled whole",
         80,
         60,
         false,
         {{5, 5, false},
          {6, 0, true},
          {30, 24, false},
          {49, 35, false},
          {29, 24, true},
          {50, 24, true},
          {74, 54, false},
          {73, 54, true},
          {79, 59, false},
          {80, 0, false}}},
        {"nine-grid both ways",
         120,
         70,
         true,
         {{2, 2, false},
          {3, 0, true},
          {35, 22, false},
          {84, 42, false},
          {34, 22, true},
          {85, 30, true},
          {60, 21, true},
          {60, 43, true},
          {117, 67, false},
          {116, 67, true},
          {119, 66, true},
          {120, 0, false},
          {0, 70, false},
          {119, 69, false}}},
        {"nine-grid taller",
         40,
         80,
         true,
         {{2, 2, false},
          {3, 0, true},
          {37, 77, false},
          {36, 76, true},
          {39, 76, true},
          {20, 30, false},
          {20, 20, true},
          {20, 55, true},
          {0, 79, true},
          {20, 79, true},
          {0, 80, false},
          {39, 40, true}}},
        {"nine-grid smaller than its margins",
         15,
         10,
         true,
         {{2, 2, false},
          {3, 0, true},
          {12, 8, false},
          {14, 9, false},
          {11, 6, true},
          {0, 9, true},
          {14, 0, true},
          {15, 0, false},
          {0, 10, false}}},
    };
    for (const Case& c : cases) {
        auto piece = Piece({3, 4, c.width, c.height}, c.margins);
        piece->region = PieceRegion();
        // The result is in the coordinates of the piece's rectangle, so the probes add its corner
        // (3, 4). It is a new region that the caller deletes.
        HRGN result = piece->GetRegion();
        ASSERT_NE(nullptr, result) << c.name;
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.hit, PtInRegion(result, 3 + p.x, 4 + p.y) != FALSE)
                << c.name << " at " << p.x << "," << p.y;
        DeleteObject(result);
        EXPECT_FALSE(PtInRegion(piece->region, 0, 0)); // the piece's own region is untouched
        EXPECT_TRUE(PtInRegion(piece->region, 39, 0));
    }
}

// Either lack alone gives null: first a good source without a hit region, then a hit region with a
// source of zero width.
TEST_F(NineGridFixture, NoRegionWithoutAHitRegionOrASource) {
    auto piece = Piece({0, 0, 60, 40});
    EXPECT_EQ(nullptr, piece->GetRegion());
    piece->region = PieceRegion();
    piece->source = {0, 0, 0, kH};
    EXPECT_EQ(nullptr, piece->GetRegion());
}

TEST(ScaleRegionTest, ScalesAboutTheTopLeftAndMoves) {
    EXPECT_EQ(nullptr, ScaleRegion(nullptr, 2, 2, 0, 0, true));
    HRGN source = CreateRectRgn(10, 20, 14, 22);
    // Only the size is scaled; the corner is just moved. The 4 x 2 box becomes 10 x 6, and its
    // corner (10, 20) goes to (10 + 5, 20 - 5) = (15, 15), which puts the far edges at 25 and 21.
    HRGN scaled = ScaleRegion(source, 2.5f, 3, 5, -5, false);
    ASSERT_NE(nullptr, scaled);
    RECT box = {};
    GetRgnBox(scaled, &box);
    EXPECT_EQ(15, box.left);
    EXPECT_EQ(15, box.top);
    EXPECT_EQ(25, box.right);
    EXPECT_EQ(21, box.bottom);
    GetRgnBox(source, &box); // kept where it was
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(20, box.top);
    DeleteObject(scaled);
    // The last argument hands the source over, so this test must not delete it again.
    // GetObjectType answers 0 for a handle that is no longer valid.
    HRGN again = ScaleRegion(source, 1, 1, 0, 0, true);
    EXPECT_EQ(0u, GetObjectType(source)); // deleted with the copy made
    EXPECT_EQ(DWORD(OBJ_REGION), GetObjectType(again));
    DeleteObject(again);
}

TEST_F(NineGridFixture, PiecesReadFromASectionDrawWithTheirMargins) {
    CProfile profile;
    profile.Open(WriteScratchFile("ninegrid.ini",
                                  "[Top Edge]\nWindow = 5, 5, 200, 30\nNormal = 0, 0, 40, 30\n"
                                  "[Corner]\nNormal = 0, 0, 40, 30\n"
                                  "[Bare]\nWindow = 5, 5, 50, 20\n")
                     .c_str(),
                 false);
    CSkinImgStrech edge(&frame, 3);
    ASSERT_TRUE(edge.Load(&profile, "Top Edge", nullptr));
    EXPECT_EQ((SKINRECT{5, 5, 200, 30}), edge.rect);
    EXPECT_FALSE(edge.HasSizingMargins()); // the layout loader fills them
    const int sizing[4] = {kL, kR, kT, kB};
    std::copy(sizing, sizing + 4, edge.sizingMargins);
    edge.Draw(surface.dc(), false);
    // Row 8 of the surface is row 3 of the piece, in the top band. The columns lie on both sides
    // of 10 and 190, where the stretched middle begins and ends.
    for (int dx : {0, 9, 10, 100, 189, 190, 199})
        EXPECT_EQ(ExpectedPixel(200, 30, dx, 3), surface.At(5 + dx, 8)) << dx;

    CSkinImgStrech corner(&frame, 4); // takes the source's size
    ASSERT_TRUE(corner.Load(&profile, "Corner", nullptr));
    EXPECT_EQ((SKINRECT{0, 0, 40, 30}), corner.rect);

    // This section has a window but no source. Loading still succeeds, and the margins and region
    // set below leave the empty source as the only reason to draw nothing and return no region.
    CSkinImgStrech bare(&frame, 5);
    ASSERT_TRUE(bare.Load(&profile, "Bare", nullptr));
    EXPECT_EQ((SKINRECT{0, 0, 0, 0}), bare.source);
    std::copy(sizing, sizing + 4, bare.sizingMargins);
    bare.region = PieceRegion();
    surface.Fill(kBackground);
    frame.draws.clear();
    bare.Draw(surface.dc(), false);
    EXPECT_TRUE(frame.draws.empty());
    EXPECT_EQ(kBackground, surface.At(10, 10));
    EXPECT_EQ(nullptr, bare.GetRegion());
    CSkinImgStrech missing(&frame, 6);
    EXPECT_FALSE(missing.Load(&profile, "No Such Section", nullptr));
}

TEST_F(NineGridFixture, MarginsLargerThanTheSourceShowTheCornersOnly) {
    auto piece = Piece({5, 5, 60, 40});
    // These margins exceed the source, 30 + 30 over 40 and 20 + 20 over 30, so its middle would
    // have a negative size. In the 60 x 40 destination they leave no middle either, and the
    // corners alone fill it.
    const int sizing[4] = {30, 30, 20, 20};
    std::copy(sizing, sizing + 4, piece->sizingMargins);
    piece->region = PieceRegion();
    piece->Draw(surface.dc(), false);
    EXPECT_EQ(SkinPixel(0, 0), surface.At(5, 5));
    EXPECT_EQ(SkinPixel(39, 0), surface.At(64, 5));
    EXPECT_EQ(SkinPixel(0, 29), surface.At(5, 44));
    EXPECT_EQ(SkinPixel(39, 29), surface.At(64, 44));
    EXPECT_EQ(kBackground, surface.At(65, 5));
    HRGN result = piece->GetRegion();
    ASSERT_NE(nullptr, result);
    RECT box = {};
    GetRgnBox(result, &box);
    EXPECT_GE(box.left, 5);
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.right, 65);
    EXPECT_LE(box.bottom, 45);
    // The notch keeps its 3 x 3 size: (5, 5) is inside it, and (8, 5) is the first column past it.
    EXPECT_FALSE(PtInRegion(result, 5, 5));
    EXPECT_TRUE(PtInRegion(result, 8, 5));
    DeleteObject(result);
}

TEST_F(NineGridFixture, DrawAndRegionCyclesLeakNoHandles) {
    auto cycle = [&] {
        const int tooLarge[4] = {30, 30, 20, 20};
        for (int i = 0; i < 40; ++i) {
            for (SKINRECT r : {SKINRECT{0, 0, 40, 30}, SKINRECT{0, 0, 120, 50}, SKINRECT{0, 0, 15, 10}}) {
                // Variant 0 has no margins, 1 the normal ones and 2 those larger than the source.
                // With three sizes and 40 rounds, a handle lost on one of these paths is lost at
                // least 40 times per cycle.
                for (int variant = 0; variant < 3; ++variant) {
                    auto piece = Piece(r, variant != 0);
                    if (variant == 2)
                        std::copy(tooLarge, tooLarge + 4, piece->sizingMargins);
                    piece->region = PieceRegion();
                    piece->Draw(surface.dc(), false);
                    DeleteObject(piece->GetRegion());
                }
            }
        }
    };
    // The first cycle runs uncounted, so that objects created once and then kept do not look like
    // a leak. From then on a cycle must give back as many handles as it takes.
    cycle();
    int before = CountFreeGdiHandles();
    cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
