// Frame layouts read from definition-file sections: border thickness, piece classes and
// their arrangement for a window size, inner corners, sizing metrics and the window
// region with its alpha threshold.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/ImageElements.h"
#include "skin/NineGridElements.h"
#include "skin/SkinLayout.h"
#include "support/DibSurface.h"
#include "support/FakeSkinFrame.h"
#include "support/SkinFrameFiles.h"

#include <memory>

using namespace FWSkin;
using namespace skin_files;

namespace {

// The constructor loads the image into frame.skin, and every layout built by Load takes its pieces
// from that same image. The fixture members outlive the layouts the tests hold as locals.
struct LayoutFixture : testing::Test {
    LayoutFixture() { frame.skin.LoadFromFileA(ImagePath().c_str()); }
    // Writes the text to a scratch file of one fixed name and reads it through the shared profile,
    // so each call replaces the previous definition. The layout comes back even when loading
    // failed, and loaded describes the latest call alone, so check it before the next Load.
    std::unique_ptr<CSkinLayout> Load(const std::string& text, UINT type = kLayoutNormal) {
        std::string path = WriteSkin("layout.skin", text);
        EXPECT_TRUE(profile.Open(path.c_str(), false));
        auto layout = std::make_unique<CSkinLayout>(type);
        loaded = layout->Load(&frame, &profile, &frame.skin);
        return layout;
    }
    FakeSkinFrame frame;
    CProfile profile;
    BOOL loaded = FALSE;
};

// The left side has pieces 10, 4 and 10 wide, and the thinnest makes the border 4. The smallest
// track size matches the corners set against each other: 10 + 10 wide and 30 + 4 high.
TEST_F(LayoutFixture, BordersAreTheThinnestPieceOnEachSide) {
    auto layout = Load(kFramework);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(4, layout->GetLeftBorder());
    EXPECT_EQ(30, layout->GetTopBorder());
    EXPECT_EQ(4, layout->GetRightBorder());
    EXPECT_EQ(4, layout->GetBottomBorder());
    EXPECT_EQ(20, layout->GetMinTrackWidth());
    EXPECT_EQ(34, layout->GetMinTrackHeight());
    for (int piece = 0; piece < kPieceCount; ++piece)
        EXPECT_EQ(PieceId(piece), layout->pieces[piece]->id);
    // An inner corner is the part of a corner piece that reaches past both borders. The 10 by 30
    // top left piece passes the left border by 6 but the top border by 0, so nothing is left over.
    EXPECT_FALSE(layout->hasInnerCorners);
    const int sizing[4] = {3, 3, 3, 3}, corners[4] = {12, 12, 12, 12};
    EXPECT_TRUE(std::equal(sizing, sizing + 4, layout->sizingThickness));
    EXPECT_TRUE(std::equal(corners, corners + 4, layout->sizingCorners));
}

// A lone [Framework] section satisfies the normal layout, but neither the full-screen type nor
// type number 3. The explicit zero corners must be kept as zeros, while the absent thickness falls
// back to the system's frame metrics.
TEST_F(LayoutFixture, MissingSectionFailsAndMissingKeysGiveTheDefaults) {
    Load("[Framework]\n", kLayoutFullScreen);
    EXPECT_FALSE(loaded);
    Load("[Framework]\n", 3);
    EXPECT_FALSE(loaded);
    auto layout = Load("[Framework]\nThickFrame.SizingCorners=0,0,0,0\n");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), layout->sizingThickness[kLeft]);
    EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), layout->sizingThickness[kBottom]);
    EXPECT_EQ(0, layout->sizingCorners[kTop]);
    EXPECT_EQ(0, layout->GetLeftBorder());
    // A layout without "Background" is filled black.
    EXPECT_EQ(0u, layout->background.from);
    EXPECT_EQ(0u, layout->background.to);
}

// On the left the widths are 10, 0 and 10, and the zero is skipped, giving 10. On the right they
// are 30, 8 and 10, giving 8.
TEST_F(LayoutFixture, EdgesZeroWideDoNotLimitTheThicknessAndWideCornersGetInnerCorners) {
    auto layout = Load("[Framework]\nTopLeft=0,0,10,30\nTopMiddle=10,0,20,30\nTopRight=0,0,30,40\n"
                       "MiddleLeft=0,30,0,10\nMiddleRight=36,30,8,10\nBottomLeft=0,40,10,4\n"
                       "BottomMiddle=10,40,20,4\nBottomRight=30,40,10,4\nTopRight.SizingMargins=4,12,3,5\n");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(10, layout->GetLeftBorder());
    EXPECT_EQ(8, layout->GetRightBorder());
    ASSERT_TRUE(layout->hasInnerCorners);
    CSkinImgStrech* inner = layout->innerCorners[2];
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(InnerCornerId(2), inner->id);
    // The 30 by 40 corner loses the right border of 8 and the top border of 30, which leaves 22 by
    // 10 starting at row 30 of the image.
    EXPECT_EQ((SKINRECT{0, 30, 22, 10}), inner->source);
    // The margins 4, 12, 3, 5 shrink by the border that was cut away: right 12 - 8 = 4, top 3 - 30
    // stops at 0, while left and bottom stay 4 and 5.
    EXPECT_EQ(4, inner->sizingMargins[kLeft]);
    EXPECT_EQ(4, inner->sizingMargins[kRight]);
    EXPECT_EQ(0, inner->sizingMargins[kTop]);
    EXPECT_EQ(5, inner->sizingMargins[kBottom]);
    EXPECT_EQ(nullptr, layout->innerCorners[0]);
    EXPECT_EQ(nullptr, layout->innerCorners[1]);
    layout->ArrangeFrame(300, 200);
    layout->ArrangeInnerCorners();
    // Inner corners are placed relative to the area inside the borders. The corner piece starts at
    // window x 270, less the left border of 10 gives 260, and its remaining part starts at y 30,
    // less the top border of 30 gives 0.
    EXPECT_EQ(300 - 30 - 10, inner->rect.x);
    EXPECT_EQ(0, inner->rect.y);
}

TEST_F(LayoutFixture, PiecesArrangeAroundTheWindowSize) {
    auto layout = Load(kFramework);
    layout->ArrangeFrame(300, 200);
    // Pieces are numbered clockwise from the top left. Corners keep their image size and the edges
    // fill the gap: 300 - 10 - 10 = 280 across and 200 - 30 - 4 = 166 down.
    const SKINRECT expected[kPieceCount] = {{0, 0, 10, 30},    {10, 0, 280, 30},  {290, 0, 10, 30},
                                            {296, 30, 4, 166}, {290, 196, 10, 4}, {10, 196, 280, 4},
                                            {0, 196, 10, 4},   {0, 30, 4, 166}};
    for (int piece = 0; piece < kPieceCount; ++piece)
        EXPECT_EQ(expected[piece], layout->pieces[piece]->rect) << piece;
}

TEST_F(LayoutFixture, PieceClassesFollowTheStyle) {
    auto plain = Load(kFramework);
    EXPECT_NE(nullptr, dynamic_cast<CSkinImgStrech*>(plain->pieces[kTopLeft]));
    EXPECT_EQ(nullptr, dynamic_cast<CSkinImgStrech*>(plain->pieces[kTopMiddle]));
    EXPECT_NE(nullptr, dynamic_cast<CSkinImgTile*>(plain->pieces[kTopMiddle]));
    // The added lines must land in the frame section, so kFramework has to end inside it with a
    // line break. The same holds for the other tests that append a Style.
    auto styled = Load(std::string(kFramework) + "Style=stretchmiddle VGradientMiddleLeft\n");
    EXPECT_NE(nullptr, dynamic_cast<CSkinImgStrech*>(styled->pieces[kTopMiddle]));
    auto gradient =
        Load(std::string(kFramework) + "Style=VGradientMiddleLeft\nMiddleLeft.Background=#0A141E;#28323C\n");
    auto* edge = dynamic_cast<CSkinImgTileGradient*>(gradient->pieces[kMiddleLeft]);
    ASSERT_NE(nullptr, edge);
    // The colour text is read red first: 0A, 14, 1E become 10, 20, 30, not the reversed byte order
    // of a COLORREF number.
    EXPECT_EQ(RGB(10, 20, 30), edge->gradient[0]);
    EXPECT_EQ(RGB(40, 50, 60), edge->gradient[1]);
    EXPECT_EQ(nullptr, dynamic_cast<CSkinImgTileGradient*>(gradient->pieces[kMiddleRight]));
}

// Only pixels of alpha 255 belong to the window; a translucent layout keeps the inner
// rectangle and the gradient edges only.
TEST_F(LayoutFixture, WindowRegionTakesOpaquePixelsOnly) {
    auto layout = Load(kFramework);
    layout->ArrangeFrame(300, 200);
    HRGN region = layout->CreateWindowRegion(300, 200);
    ASSERT_NE(nullptr, region);
    // The points walk around the rounded top corners and the outer limits. Column 298 on the right
    // mirrors column 1 on the left, and x 300 is already outside because a 300 wide window ends at
    // column 299.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, false},  {1, 1, false},  {2, 0, true},     {0, 2, true},     {298, 1, false},
                 {297, 1, true}, {150, 0, true}, {150, 100, true}, {299, 199, true}, {300, 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, PtInRegion(region, c.x, c.y) != FALSE) << c.x << "," << c.y;
    // The region belongs to the caller, so each one has to be deleted here.
    DeleteObject(region);

    auto translucent = Load(std::string(kFramework) + "Style=Translucent VGradientMiddleLeft\n");
    EXPECT_TRUE(translucent->translucent);
    translucent->ArrangeFrame(300, 200);
    region = translucent->CreateWindowRegion(300, 200);
    EXPECT_FALSE(PtInRegion(region, 150, 10));
    EXPECT_TRUE(PtInRegion(region, 150, 100));
    EXPECT_TRUE(PtInRegion(region, 1, 100)); // the gradient edge
    EXPECT_FALSE(PtInRegion(region, 298, 100));
    DeleteObject(region);
    // Too small for the borders: no inner rectangle.
    region = layout->CreateWindowRegion(6, 6);
    EXPECT_FALSE(PtInRegion(region, 5, 31));
    DeleteObject(region);
}

// The rectangles cover a negative origin, sizes far beyond the image, a negative size, text
// without digits and too few numbers. Loading still succeeds, and both the region and the drawing
// have to cope with what was read. A negative width ends up as 0.
TEST_F(LayoutFixture, BadRectanglesLoadWithoutReadingOutsideTheImage) {
    auto layout = Load("[Framework]\nTopLeft=-50,-50,100000,100000\nTopMiddle=60,70,-5,-5\n"
                       "TopRight=\x01\x02\x03\nMiddleLeft=1,2\nBottomLeft=9999,9999,10,10\n");
    ASSERT_TRUE(loaded);
    layout->ArrangeFrame(100, 100);
    HRGN region = layout->CreateWindowRegion(100, 100);
    EXPECT_NE(nullptr, region);
    DeleteObject(region);
    DibSurface surface(100, 100);
    layout->DrawFrame(surface.dc(), false);
    EXPECT_EQ(0, layout->pieces[kTopMiddle]->source.width);
}

} // namespace
