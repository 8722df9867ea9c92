// The element base: reading its rectangle, anchoring to frame pieces across layout
// passes, centring, hit testing, repaint requests and the tooltip's life.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/ButtonElements.h"
#include "skin/ImageElements.h"
#include "skin/SkinBase.h"
#include "skin/TextElements.h"
#include "support/FakeSkinFrame.h"
#include "support/TestPaths.h"

#include <memory>
#include <vector>

using FWSkin::CSkinBase;

namespace {

// Writes the text to a scratch file and hands back a profile opened on it, owned by the caller.
// Load reads from the profile through a raw pointer, so it has to live until the last Load call of
// the test.
std::unique_ptr<CProfile> OpenProfile(const char* name, const std::string& text) {
    auto profile = std::make_unique<CProfile>();
    profile->Open(WriteScratchFile(name, text).c_str(), false);
    return profile;
}

TEST(SkinBaseTest, LoadReadsTheWindowRectangleOrLeavesItZero) {
    auto profile = OpenProfile("base.ini", "[Other]\nWindow = 7, 7, 7, 7\n"
                                           "[Clock Image]\nWindow = 10, 20, 30, 40\n"
                                           "[Empty Image]\nStyle = Center\n");
    struct Case {
        const char* section;
        SKINRECT expected;
    } cases[] = {
        {"Clock Image", {10, 20, 30, 40}},
        {"Empty Image", {0, 0, 0, 0}},
        {"Missing Image", {0, 0, 0, 0}}, // after [Other] was selected: not read from it
        {nullptr, {0, 0, 0, 0}},
    };
    FakeSkinFrame frame;
    for (const Case& c : cases) {
        // Selected anew for each case because a load may leave another section selected. A missing
        // section that fell through to the selected one would then give 7, 7, 7, 7 where zeros are
        // expected.
        profile->SelectSection("Other");
        CSkinBase element(&frame, 5);
        // A rectangle that is neither the file's nor empty: the zeros expected for a missing
        // section, a null section or a section without Window have to be written by Load, not left
        // over from construction.
        element.rect = {1, 2, 3, 4};
        // The base answers TRUE whether or not the section exists, and the text argument does not
        // become a tooltip.
        EXPECT_TRUE(element.Load(profile.get(), c.section, L"ignored"));
        EXPECT_EQ(c.expected, element.rect) << (c.section ? c.section : "(null)");
        EXPECT_FALSE(element.HasToolTip());
    }
}

TEST(SkinBaseTest, ElementValuesFromTheFileAreClampedTo16Bits) {
    auto profile = OpenProfile("extreme.ini", "[Wide Image]\nWindow = 2147483647, -2147483648, 99999, -5\n"
                                              "Normal = -40000, 32767, 40000, -32768\n"
                                              "Margins = 2147483647, -1, -2147483648, 12\n"
                                              "[Wide Text]\nWindow = -1, -1, -1, -1\n"
                                              "Margins = 99999999, -99999999, 0, 32768\n"
                                              "[Wide Button]\nWindow = 0, 0, 70000, 20\n"
                                              "Normal = 0, 0, -70000, 2147483647\n");
    // Declared before the elements so that it is destroyed after them: an element holds references
    // on its frame and gives them back when it is destroyed.
    FakeSkinFrame frame;
    FWSkin::CSkinImg image(&frame, 1);
    ASSERT_TRUE(image.Load(profile.get(), "Wide Image", nullptr));
    // Each number is limited by itself to -32768..32767: 2147483647 and 99999 both become 32767,
    // -2147483648 becomes -32768, and -5 is in range and stays. Wrapping to 16 bits would have
    // turned 99999 into -31073.
    EXPECT_EQ((SKINRECT{32767, -32768, 32767, -5}), image.rect);
    EXPECT_EQ((SKINRECT{-32768, 32767, 32767, -32768}), image.source);
    EXPECT_EQ((std::vector<int>{32767, -1, -32768, 12}), std::vector<int>(image.margins, image.margins + 4));
    std::unique_ptr<CSkinBase> text(FWSkin::CreateSkinText(&frame, 2));
    ASSERT_TRUE(text->Load(profile.get(), "Wide Text", L"x"));
    // The factory answers a base pointer, and the margins are a member of the text class. The cast
    // is unchecked, so it depends on CreateSkinText building a CSkinTxt for this section.
    auto* plain = static_cast<FWSkin::CSkinTxt*>(text.get());
    EXPECT_EQ((std::vector<int>{32767, -32768, 0, 32767}),
              std::vector<int>(plain->margins, plain->margins + 4));
    std::unique_ptr<CSkinBase> button(FWSkin::CreateSkinButton(&frame, 3));
    ASSERT_TRUE(button->Load(profile.get(), "Wide Button", nullptr));
    EXPECT_EQ(32767, button->rect.width);
    // The source rectangle of the first button image keeps a negative width after limiting: -70000
    // becomes -32768, it is not raised to zero.
    EXPECT_EQ((SKINRECT{0, 0, -32768, 32767}), static_cast<FWSkin::CSkinBtn*>(button.get())->images[0]);
}

// Pieces of a 100-wide skin image: TopMiddle from 30 to 70, TopRight from 70 to 100.
struct AnchorFixture : testing::Test {
    // The ids are negative numbers turned into UINT, so they lie at the top of the range, far from
    // the small ids 1 to 3 that the tests give their own elements.
    AnchorFixture() : topMiddle(&frame, UINT(-3)), topRight(&frame, UINT(-4)) {
        topMiddle.rect = {30, 0, 40, 20};
        topRight.rect = {70, 0, 30, 20};
    }
    // Anchors the element as the frame's factory does from skin-image coordinates.
    void Anchor(CSkinBase& element, CSkinBase* first, CSkinBase* second, SKINRECT window) {
        element.anchor1 = first;
        element.anchor2 = second;
        element.rect = window;
        // The first call takes the pieces' positions out of the skin-image coordinates, the second
        // adds their current ones. For the window 80,5,10,10 on TopRight, 80 - 70 leaves an offset
        // of 10, and 70 + 10 gives 80 again. As the pieces have not moved in between, the element
        // ends where it began.
        FWSkin::RemoveAnchors(first, second, &element.rect);
        FWSkin::ApplyAnchors(first, second, &element.rect);
    }
    // One layout pass for a window of that width: the right piece follows the right edge.
    void Relayout(std::initializer_list<CSkinBase*> elements, int width) {
        // Every element has to begin while the pieces still stand at their old places, and end
        // once they have moved. With the pieces moved first, the offsets would be measured from
        // the new positions and the elements would stay behind.
        for (CSkinBase* element : elements)
            element->BeginLayout();
        // At width 300 the right piece covers 270 to 300 and the middle one 30 to 270, so the
        // pieces still meet without a gap.
        topRight.rect.x = width - 30;
        topMiddle.rect.width = width - 60;
        for (CSkinBase* element : elements)
            element->EndLayout(width, 30);
    }
    FakeSkinFrame frame;
    CSkinBase topMiddle, topRight;
};

TEST_F(AnchorFixture, ElementsFollowTheirPiecesAcrossLayoutPasses) {
    CSkinBase spanning(&frame, 1), inside(&frame, 2), loose(&frame, 3);
    Anchor(spanning, &topMiddle, &topRight, {40, 5, 50, 10});
    Anchor(inside, &topRight, nullptr, {80, 5, 10, 10});
    Anchor(loose, nullptr, nullptr, {3, 4, 5, 6});
    EXPECT_EQ((SKINRECT{40, 5, 50, 10}), spanning.rect);
    EXPECT_EQ((SKINRECT{80, 5, 10, 10}), inside.rect);

    // The cases build on one another: each pass starts from the rectangle the last one left. The
    // spanning element keeps 10 from the left of TopMiddle and its right edge 20 into TopRight, so
    // at width 300 it runs from 40 to 290, which is 250 wide. Shrinking to 160 and back to 100
    // shows that no error adds up.
    struct Case {
        int width;
        SKINRECT spanning, inside;
    } cases[] = {
        {100, {40, 5, 50, 10}, {80, 5, 10, 10}}, // unchanged pieces: unchanged rectangles
        {300, {40, 5, 250, 10}, {280, 5, 10, 10}},
        {160, {40, 5, 110, 10}, {140, 5, 10, 10}},
        {100, {40, 5, 50, 10}, {80, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        Relayout({&spanning, &inside, &loose}, c.width);
        EXPECT_EQ(c.spanning, spanning.rect) << c.width;
        EXPECT_EQ(c.inside, inside.rect) << c.width;
        EXPECT_EQ((SKINRECT{3, 4, 5, 6}), loose.rect) << c.width;
    }
}

TEST_F(AnchorFixture, SetRectTakesTheRelativeForm) {
    CSkinBase inside(&frame, 2), loose(&frame, 3);
    Anchor(inside, &topRight, nullptr, {80, 5, 10, 10});
    SKINRECT relative = {2, 3, 4, 5};
    // The x of 2 counts from the anchor piece, which starts at 70, and gives 72. Without an anchor
    // the same rectangle is taken as it is.
    inside.SetRect(&relative);
    loose.SetRect(&relative);
    EXPECT_EQ((SKINRECT{72, 3, 4, 5}), inside.rect);
    EXPECT_EQ((SKINRECT{2, 3, 4, 5}), loose.rect);
}

TEST_F(AnchorFixture, CentringOverridesTheAnchorsOnOneAxis) {
    // The centred position is half the space left over: (200 - 50) / 2 = 75 across, and (30 - 11)
    // / 2 = 9 down. With both flags set only x is centred, and y keeps the anchored 5. An element
    // larger than the window gets a negative position: (10 - 15) / 2 = -2.
    struct Case {
        DWORD flags;
        SKINRECT window;
        int cx, cy;
        SKINRECT expected;
    } cases[] = {
        {FWSkin::SKINFLAG_XCENTER, {80, 5, 50, 11}, 200, 30, {75, 5, 50, 11}},
        {FWSkin::SKINFLAG_YCENTER, {80, 5, 50, 11}, 200, 30, {80, 9, 50, 11}},
        {FWSkin::SKINFLAG_XCENTER | FWSkin::SKINFLAG_YCENTER, {80, 5, 50, 11}, 200, 30, {75, 5, 50, 11}},
        {FWSkin::SKINFLAG_XCENTER, {80, 5, 15, 11}, 10, 30, {-2, 5, 15, 11}}, // truncates toward zero
        {FWSkin::SKINFLAG_YCENTER, {80, 5, 50, 11}, 0, 0, {80, -5, 50, 11}},
    };
    for (const Case& c : cases) {
        CSkinBase element(&frame, 1);
        Anchor(element, &topRight, nullptr, c.window);
        element.SetFlags(c.flags);
        element.BeginLayout();
        element.EndLayout(c.cx, c.cy);
        EXPECT_EQ(c.expected, element.rect) << c.flags << " " << c.cx;
    }
}

TEST(SkinBaseTest, HitTestFollowsTheRectangleOrTheRegion) {
    FakeSkinFrame frame;
    CSkinBase plain(&frame, 1), shaped(&frame, 2);
    plain.rect = shaped.rect = {10, 20, 30, 40};
    shaped.region = CreateRectRgn(5, 5, 15, 10); // relative to the element's corner
    // Right and bottom edges are outside: the rectangle covers x 10 to 39 and y 20 to 59. The
    // region, moved by the corner 10,20, covers x 15 to 24 and y 25 to 29, so 24,29 hits the
    // shaped element and 25,25 misses it.
    struct Case {
        int x, y;
        BOOL plain, shaped;
    } cases[] = {
        {10, 20, TRUE, FALSE}, {39, 59, TRUE, FALSE}, {40, 20, FALSE, FALSE}, {10, 60, FALSE, FALSE},
        {9, 20, FALSE, FALSE}, {15, 25, TRUE, TRUE},  {24, 29, TRUE, TRUE},   {25, 25, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain, plain.HitTest(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.shaped, shaped.HitTest(c.x, c.y)) << c.x << "," << c.y;
    }
    plain.SetFlags(FWSkin::SKINFLAG_HIDDEN);
    shaped.SetFlags(FWSkin::SKINFLAG_HIDDEN);
    EXPECT_FALSE(plain.HitTest(15, 25));
    EXPECT_FALSE(shaped.HitTest(15, 25));
    // One matching bit is enough: only the hidden flag is set here, yet asking for it together
    // with the centring flag answers true.
    EXPECT_TRUE(plain.TestFlags(FWSkin::SKINFLAG_HIDDEN | FWSkin::SKINFLAG_XCENTER));
    plain.ClearFlags(FWSkin::SKINFLAG_HIDDEN);
    EXPECT_TRUE(plain.HitTest(15, 25));
    EXPECT_FALSE(plain.TestFlags(FWSkin::SKINFLAG_HIDDEN));
}

TEST(SkinBaseTest, InvalidateAsksTheFrameOnlyWhileVisible) {
    FakeSkinFrame frame;
    CSkinBase element(&frame, 1);
    element.rect = {1, 2, 3, 4};
    element.SetFlags(FWSkin::SKINFLAG_HIDDEN);
    element.Invalidate();
    EXPECT_TRUE(frame.invalidated.empty());
    element.ClearFlags(FWSkin::SKINFLAG_HIDDEN);
    element.Invalidate();
    // Exactly one request, so clearing the hidden flag did not ask for a repaint by itself; the
    // caller has to invalidate after showing an element.
    ASSERT_EQ(1u, frame.invalidated.size());
    EXPECT_EQ((SKINRECT{1, 2, 3, 4}), frame.invalidated[0]);
}

TEST(SkinBaseTest, TheToolFollowsTheElementAndGoesWithIt) {
    FakeSkinFrame frame;
    const SKINRECT empty = {0, 0, 0, 0};
    {
        // The inner scope ends the element before the frame, so that the frame's tools and
        // reference count can still be read after the element has gone.
        CSkinBase element(&frame, 9);
        EXPECT_EQ(1u, frame.references); // the painter
        element.rect = {10, 20, 30, 40};
        EXPECT_TRUE(element.SetToolTip(L"Close the window"));
        ASSERT_EQ(1u, frame.tools.count(9));
        EXPECT_EQ((SKINRECT{10, 20, 30, 40}), frame.tools[9].rect);
        EXPECT_TRUE(element.HasToolTip());

        // Room for five characters and the terminator: the text is cut to "Close", and the answer
        // counts the characters without the terminator. A null buffer gives 0.
        wchar_t text[6];
        EXPECT_EQ(5, element.GetToolTip(text, 6));
        EXPECT_STREQ(L"Close", text);
        EXPECT_EQ(0, element.GetToolTip(nullptr, 6));
        EXPECT_EQ(FWSkin::kNoToolTipColor, element.GetToolTipTextColor());
        EXPECT_TRUE(element.SetToolTipTextColor(RGB(1, 2, 3)));
        EXPECT_EQ(RGB(1, 2, 3), element.GetToolTipTextColor());

        EXPECT_TRUE(element.SetToolTip(L"Other"));
        EXPECT_EQ(L"Other", frame.tools[9].text);

        element.SetFlags(FWSkin::SKINFLAG_HIDDEN);
        // Hiding empties the tool's rectangle but keeps the tool, so its text need not be given
        // again when the element is shown.
        EXPECT_EQ(empty, frame.tools[9].rect);
        element.rect = {50, 60, 70, 80};
        element.EndLayout(0, 0); // a pass while hidden leaves the tool empty
        EXPECT_EQ(empty, frame.tools[9].rect);
        element.ClearFlags(FWSkin::SKINFLAG_HIDDEN);
        // Showing takes the rectangle the element has now, not the one it had when it was hidden.
        EXPECT_EQ((SKINRECT{50, 60, 70, 80}), frame.tools[9].rect);
        element.rect = {1, 1, 2, 2};
        element.EndLayout(0, 0);
        EXPECT_EQ((SKINRECT{1, 1, 2, 2}), frame.tools[9].rect);
        // One reference for the painter and one for the tooltip provider; changing the text took
        // no further one.
        EXPECT_EQ(2u, frame.references);
    }
    EXPECT_EQ(0u, frame.tools.count(9));
    EXPECT_EQ(0u, frame.references);
}

TEST(SkinBaseTest, RemovingAndAddingToolsOnHiddenElements) {
    FakeSkinFrame frame;
    CSkinBase element(&frame, 4);
    element.rect = {10, 20, 30, 40};
    // With a null text the answer tells whether there was a tool to remove: false here, true once
    // after a text was set, then false again.
    EXPECT_FALSE(element.SetToolTip(nullptr));
    element.SetFlags(FWSkin::SKINFLAG_HIDDEN);
    EXPECT_TRUE(element.SetToolTip(L"Hidden"));
    EXPECT_EQ((SKINRECT{0, 0, 0, 0}), frame.tools[4].rect);
    element.ClearFlags(FWSkin::SKINFLAG_HIDDEN);
    EXPECT_EQ((SKINRECT{10, 20, 30, 40}), frame.tools[4].rect);
    EXPECT_TRUE(element.SetToolTip(nullptr));
    EXPECT_EQ(0u, frame.tools.count(4));
    EXPECT_FALSE(element.HasToolTip());
    EXPECT_FALSE(element.SetToolTip(nullptr));
    // The tooltip's reference went back together with the tool; only the painter's is left.
    EXPECT_EQ(1u, frame.references);
}

TEST(SkinBaseTest, WithoutAProviderTheTooltipCallsAnswerNone) {
    // This frame offers no tooltip provider. The calls answer false, zero or the colour for
    // "none", and the reference count stays at the painter's one, so the failed attempts kept
    // nothing.
    FakeSkinFrame frame(false, false);
    CSkinBase element(&frame, 4);
    EXPECT_FALSE(element.SetToolTip(L"text"));
    EXPECT_FALSE(element.HasToolTip());
    wchar_t text[8] = L"x";
    EXPECT_EQ(0, element.GetToolTip(text, 8));
    EXPECT_FALSE(element.SetToolTipTextColor(RGB(1, 2, 3)));
    EXPECT_EQ(0xFF000000u, element.GetToolTipTextColor());
    EXPECT_EQ(1u, frame.references);
}

} // namespace
