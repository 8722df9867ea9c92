/*
 * Renders drop shadows into plain memory and into a real layered window, and compares the results
 * with fixed expected values. The bitmap tests build their parameters with Shadow and pass them to
 * ShadowBuffer, whose constructor renders at once; its pixels are then read back one by one. Guard
 * values behind the image reveal writes past its end. The window tests share a fixture that
 * creates an owner and its shadow window; they call UpdateShadowWindow after changing the owner
 * and look at the shadow's rectangle and visibility. The last test counts free GDI handles around
 * repeated rendering.
 */
#include "skin/DropShadow.h"

#include "core/GdiHolders.h"
#include "support/DibSurface.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FWSkin::ShadowParameters;

// The five numbers are plain ints in the order darkness, sharpness, size, x offset, y offset, so a
// swapped pair still compiles.
ShadowParameters Shadow(int darkness, int sharpness, int size, int offsetX, int offsetY,
                        COLORREF colour = 0) {
    ShadowParameters shadow;
    shadow.darkness = darkness;
    shadow.sharpness = sharpness;
    shadow.size = size;
    shadow.offsetX = offsetX;
    shadow.offsetY = offsetY;
    shadow.colour = colour;
    return shadow;
}

// A rendered shadow image with guard pixels after it, read with image row 0 on top.
class ShadowBuffer {
public:
    ShadowBuffer(int windowWidth, int windowHeight, HRGN outline, const ShadowParameters& shadow)
        : width_(windowWidth + 2 * shadow.size), height_(windowHeight + 2 * shadow.size) {
        // A negative size shrinks the image and can leave nothing: a 30 x 30 window with size -15
        // gives 0 x 0. Checking both sides first keeps a negative width out of the cast to size_t,
        // where it would become a huge pixel count.
        size_t pixels = width_ > 0 && height_ > 0 ? static_cast<size_t>(width_) * height_ : 0;
        bits_.assign(pixels + kGuard, 0);
        // The guard has to be in place before the rendering call below, or an overrun could not be
        // told from the fill.
        for (size_t i = pixels; i < bits_.size(); ++i)
            bits_[i] = 0xDEADBEEF;
        RenderShadowBitmap(bits_.data(), RECT{0, 0, windowWidth, windowHeight}, outline, shadow);
    }

    // Rows are stored bottom-up: in a 100-row image, row 0 starts at index 99 * width_ and row 99
    // at index 0. The coordinates are not checked, so they must lie inside the image.
    DWORD Pixel(int x, int r) const { return bits_[static_cast<size_t>(height_ - 1 - r) * width_ + x]; }
    int Alpha(int x, int r) const { return static_cast<int>(Pixel(x, r) >> 24); }
    // Counts back from the end of the buffer, so it also works for an empty image, where the guard
    // is the whole buffer.
    bool GuardIntact() const {
        for (size_t i = bits_.size() - kGuard; i < bits_.size(); ++i)
            if (bits_[i] != 0xDEADBEEF)
                return false;
        return true;
    }

private:
    static constexpr size_t kGuard = 64;
    int width_;
    int height_;
    std::vector<DWORD> bits_;
};

// A COLORREF holds red in its low byte, the bitmap pixel holds blue there. Each channel becomes
// channel * alpha / 255, rounded down: RGB(200, 100, 50) at alpha 150 gives 117, 58 and 29, which
// is 0x753A1D. The top byte stays zero, so a caller has to add the alpha itself.
TEST(PremultiplyColor, ScalesEachChannelAndSwapsRedAndBlue) {
    struct Row {
        COLORREF colour;
        BYTE alpha;
        DWORD expected;
    } rows[] = {
        {RGB(255, 255, 255), 255, 0x00FFFFFF}, {RGB(255, 0, 0), 255, 0x00FF0000},
        {RGB(0, 0, 255), 128, 0x00000080},     {RGB(200, 100, 50), 150, 0x00753A1D},
        {RGB(10, 20, 30), 0, 0x00000000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, PremultiplyColor(row.colour, row.alpha)) << std::hex << row.colour;
}

// The default shadow of a plain 200 x 100 window: a 5-pixel soft edge that is visible
// only where the window, 5 pixels up and left of it, does not cover it.
TEST(ShadowBitmap, DefaultShadowOfARectangleFadesOverFivePixelsOutsideTheWindow) {
    // Image coordinates start at the shadow's corner, not the window's: with offset 5, image pixel
    // (195, 50) is window point (200, 55), just right of the last column, 199. The solid core ends
    // at (194, 94), so (197, 97) is 3 away both ways: sqrt(18) = 4.24, and (1 - 4.24/6) x 150 =
    // 43.9 is cut to 43.
    ShadowBuffer image(200, 100, nullptr, Shadow(150, 5, 0, 5, 5, RGB(255, 0, 0)));
    struct Row {
        int x, r, alpha;
    } rows[] = {
        {100, 50, 0},                                 // under the window
        {194, 94, 0},                                 // the window's last pixel
        {195, 50, 125},                               // one pixel out: (1 - 1/6) x 150
        {199, 50, 24},                                // five out: (1 - 5/6) x 150 truncates just below 25
        {100, 95, 125}, {100, 99, 24}, {197, 97, 43}, // sqrt(18) out from the eroded corner
        {199, 99, 0},                                 // beyond the kernel's radius from every edge pixel
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.alpha, image.Alpha(row.x, row.r)) << row.x << "," << row.r;
    // The colour is premultiplied by the pixel's own alpha, 125, and not by the full darkness of
    // 150.
    EXPECT_EQ((125u << 24) | PremultiplyColor(RGB(255, 0, 0), 125), image.Pixel(195, 50));
    EXPECT_TRUE(image.GuardIntact());
}

bool InRegion(HRGN region, int x, int y) {
    return PtInRegion(region, x, y) != FALSE;
}

// Without a soft edge the shadow is a hard copy of the outline, cut where the window,
// moved by the offset, lies over it.
TEST(ShadowBitmap, SharpnessZeroCopiesTheOutlineLessThePartUnderTheWindow) {
    struct Row {
        const char* what;
        HRGN region;
    } rows[] = {
        {"ellipse", CreateEllipticRgn(0, 0, 80, 60)},
        {"two bands with an empty row between", CreateRectRgn(0, 0, 80, 20)},
    };
    // Row 20 belongs to neither band, as the upper one ends before it and this one starts at 21.
    // The holder frees this region; the two in the table are deleted in the loop.
    GdiObject<HRGN> lower(CreateRectRgn(10, 21, 70, 60));
    CombineRgn(rows[1].region, rows[1].region, lower, RGN_OR);
    for (const Row& row : rows) {
        ShadowBuffer image(80, 60, row.region, Shadow(200, 0, 0, 10, 0));
        int wrong = 0;
        for (int r = 0; r < 60; ++r) {
            for (int x = 0; x < 80; ++x) {
                // Image pixel x lies under window pixel x + 10 because of the offset. At (75, 10)
                // the upper band covers 75 but not 85, so the shadow shows; at (60, 10) it covers
                // both 60 and 70, so the pixel stays clear.
                bool shadowed = InRegion(row.region, x, r) && !InRegion(row.region, x + 10, r);
                if (image.Alpha(x, r) != (shadowed ? 200 : 0))
                    ++wrong;
            }
        }
        EXPECT_EQ(0, wrong) << row.what;
        if (row.region == rows[1].region) {
            EXPECT_EQ(0, image.Alpha(75, 20)) << "the empty row casts nothing";
            EXPECT_EQ(200, image.Alpha(75, 10));
            EXPECT_EQ(200, image.Alpha(65, 40));
        }
        DeleteObject(row.region);
    }
}

// A size above the sharpness grows a solid core past the outline before the edge fades.
TEST(ShadowBitmap, GrowthBeyondTheSharpnessExtendsTheCore) {
    // The image is 120 x 70 with the window at (10, 10). The core reaches size - sharpness = 6
    // pixels out, and the fade takes sharpness + 1 = 5 steps from there, so a pixel 7 out is one
    // step down: 120.
    ShadowBuffer image(100, 50, nullptr, Shadow(150, 4, 10, 0, 0));
    struct Row {
        int x, r, alpha;
    } rows[] = {
        {50, 35, 0},  // under the window
        {5, 35, 150}, // 5 out: inside the inner radius of 6
        {3, 35, 120}, // 7 out: (1 - 1/5) x 150
        {0, 35, 29},  // 10 out: (1 - 4/5) x 150 truncated
        {50, 5, 150}, // above the window
        {50, 0, 29},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.alpha, image.Alpha(row.x, row.r)) << row.x << "," << row.r;
}

TEST(ShadowBitmap, ExtremeParametersStayInsideTheBuffer) {
    struct Row {
        // Sizes are chosen around the limits: 41 x 41 with size -20 leaves a single pixel, 30 x 30
        // with size -14 leaves 2 x 2, and 1 x 1 with size 20 grows to 41 x 41.
        int width, height;
        ShadowParameters shadow;
    } rows[] = {
        {200, 100, Shadow(255, 20, 20, 20, 20)}, {200, 100, Shadow(255, 20, -20, -20, -20)},
        {30, 30, Shadow(255, 20, -14, 20, -20)}, {41, 41, Shadow(255, 0, -20, 0, 0)},
        {1, 1, Shadow(255, 20, 20, -20, 20)},    {3, 500, Shadow(100, 7, 3, 20, 20)},
        {30, 30, Shadow(255, 5, -15, 0, 0)}, // nothing to draw
    };
    // The same 200 x 100 outline is used for the small windows too, so it reaches well past their
    // rectangles.
    GdiObject<HRGN> round(CreateRoundRectRgn(0, 0, 200, 100, 40, 40));
    for (const Row& row : rows) {
        ShadowBuffer plain(row.width, row.height, nullptr, row.shadow);
        EXPECT_TRUE(plain.GuardIntact()) << row.width << "x" << row.height;
        ShadowBuffer rounded(row.width, row.height, round, row.shadow);
        EXPECT_TRUE(rounded.GuardIntact()) << row.width << "x" << row.height;
    }
}

TEST(ShadowRectangle, GrowsAndMovesTheWindowRectangle) {
    RECT window{100, 200, 300, 300};
    // Growth comes on every side, then the offset: size -5 turns the window into {105, 205, 295,
    // 295}, and the offset (-3, 4) makes that {102, 209, 292, 299}.
    struct Row {
        ShadowParameters shadow;
        RECT expected;
    } rows[] = {
        {Shadow(150, 5, 0, 5, 5), {105, 205, 305, 305}},
        {Shadow(150, 5, 10, 0, 0), {90, 190, 310, 310}},
        {Shadow(150, 5, -5, -3, 4), {102, 209, 292, 299}},
    };
    for (const Row& row : rows) {
        RECT got = ShadowRectangle(window, row.shadow);
        EXPECT_TRUE(EqualRect(&row.expected, &got))
            << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

class ShadowWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, owner_);
        shadow_ = CreateShadowWindow(owner_);
        ASSERT_NE(nullptr, shadow_);
    }
    // Destroying the owner is enough, since Windows destroys owned windows along with it. This
    // also runs when SetUp stopped at an assertion, hence the null check.
    void TearDown() override {
        if (owner_ != nullptr)
            DestroyWindow(owner_);
    }
    RECT ShadowRect() const {
        RECT rect;
        GetWindowRect(shadow_, &rect);
        return rect;
    }

    HWND owner_ = nullptr;
    HWND shadow_ = nullptr;
};

TEST_F(ShadowWindowTest, IsAHiddenClickThroughLayeredPopupOwnedByTheWindow) {
    char className[32] = {};
    GetClassNameA(shadow_, className, sizeof(className));
    EXPECT_STREQ("~.~.~.~", className);
    EXPECT_EQ(owner_, GetWindow(shadow_, GW_OWNER));
    EXPECT_EQ(static_cast<LONG>(WS_EX_LAYERED | WS_EX_TRANSPARENT),
              GetWindowLongW(shadow_, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_FALSE(IsWindowVisible(shadow_));
    // The shadow window already exists by now, and the call must still answer true.
    EXPECT_TRUE(RegisterShadowClass());
}

TEST_F(ShadowWindowTest, FollowsTheWindowAndHidesWhileMaximisedMinimisedOrOff) {
    ShadowParameters shadow = Shadow(150, 5, 3, 5, 5);
    UpdateShadowWindow(shadow_, owner_, true, shadow);
    // The owner covers {100, 100, 300, 200}; grown by 3 it is {97, 97, 303, 203}, and the offset
    // of 5 moves that to the expected rectangle.
    RECT expected{102, 102, 308, 208};
    RECT got = ShadowRect();
    EXPECT_TRUE(EqualRect(&expected, &got));
    EXPECT_TRUE(IsWindowVisible(shadow_));

    SetWindowPos(owner_, nullptr, 300, 50, 100, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateShadowWindow(shadow_, owner_, true, shadow);
    expected = RECT{302, 52, 408, 98};
    got = ShadowRect();
    EXPECT_TRUE(EqualRect(&expected, &got));

    UpdateShadowWindow(shadow_, owner_, false, shadow);
    EXPECT_FALSE(IsWindowVisible(shadow_));

    // Sets the style bit without resizing the owner. The next update passes true, so what keeps
    // the shadow hidden is the maximised state.
    SetWindowLongW(owner_, GWL_STYLE, GetWindowLongW(owner_, GWL_STYLE) | WS_MAXIMIZE);
    UpdateShadowWindow(shadow_, owner_, true, shadow);
    EXPECT_FALSE(IsWindowVisible(shadow_)) << "hidden behind a maximised window";
    SendMessageW(shadow_, WM_SHOWWINDOW, TRUE, 0);
    EXPECT_FALSE(IsWindowVisible(shadow_));
}

TEST_F(ShadowWindowTest, RenderingCyclesLeaveTheFreeHandleCountUnchanged) {
    ShadowParameters shadow = Shadow(150, 5, 4, 5, 5);
    HRGN round = CreateRoundRectRgn(0, 0, 200, 100, 30, 30);
    SetWindowRgn(owner_, round, FALSE); // the window owns it now
    // One full update before the count keeps handles that are created once and then kept out of
    // the comparison.
    UpdateShadowWindow(shadow_, owner_, true, shadow);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(RenderShadow(shadow_, owner_, shadow)) << i;
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
