// The three-slice band of the tab skin, the step bar and the shortcut bar: where each
// slice goes in a wide area, a narrow one and with a middle of no width, tiled or
// stretched, and each component's rule for the right slice.
#include <gtest/gtest.h>

#include "core/Skin.h"
#include "core/SkinSlices.h"
#include "support/DibPixels.h"
#include "support/DibSurface.h"

#include <string>
#include <vector>

namespace {

const uint32_t kLeft = 0xFFFF0000, kMiddle = 0xFF00FF00, kMiddleEnd = 0xFF008000, kRight = 0xFF0000FF;
const uint32_t kEmpty = 0xFF101010;

// The image: columns 0-2 the left slice, 3-6 the middle (its last column darker, to see
// the cut), 7-8 the right; 4 rows.
std::vector<uint32_t> SliceImage() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            pixels.push_back(x < 3 ? kLeft : x < 6 ? kMiddle : x < 7 ? kMiddleEnd : kRight);
    return pixels;
}

// One letter a column of the area's top row: L, M, m (the middle's last column), R or '.'.
std::string Columns(DibSurface& surface, int width) {
    std::string row;
    for (int x = 0; x < width; ++x) {
        uint32_t p = surface.At(x, 0) | 0xFF000000;
        row += p == kLeft ? 'L' : p == kMiddle ? 'M' : p == kMiddleEnd ? 'm' : p == kRight ? 'R' : '.';
    }
    return row;
}

} // namespace

TEST(SkinSlices, EachSliceGoesWhereItsRuleSays) {
    Kalvo::CSkin image;
    ASSERT_TRUE(image.AttachBitmap(MakeDib(9, 4, SliceImage())));
    const SKINRECT left = {0, 0, 3, 4}, middle = {3, 0, 4, 4}, right = {7, 0, 2, 4}, none = {3, 0, 0, 4};
    // The whole 16-column row: pieces are not clipped to the area. '*' is either middle column.
    const struct {
        const char* what;
        int width;
        SKINRECT middle;
        MiddleSlice fill;
        RightSlice place;
        const char* expected;
    } cases[] = {
        {"tiled, the last piece cut", 14, middle, MiddleSlice::Tiled, RightSlice::AtAreaEnd,
         "LLLMMMmMMMmMRR.."},
        {"stretched", 11, middle, MiddleSlice::Stretched, RightSlice::AtAreaEnd, "LLL******RR....."},
        {"narrower than the ends: right at the edge", 4, middle, MiddleSlice::Tiled, RightSlice::AtAreaEnd,
         "LLRR............"},
        {"narrower than the ends: right after the left", 4, middle, MiddleSlice::Tiled,
         RightSlice::AfterMiddle, "LLLRR..........."},
        {"no middle: right at the edge", 8, none, MiddleSlice::Tiled, RightSlice::AtAreaEnd,
         "LLL...RR........"},
        {"no middle: right after the left", 8, none, MiddleSlice::Tiled, RightSlice::AfterMiddle,
         "LLLRR..........."},
        {"tiled, both rules agree", 9, middle, MiddleSlice::Tiled, RightSlice::AfterMiddle,
         "LLLMMMmRR......."},
    };
    for (const auto& c : cases) {
        DibSurface surface(16, 4);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 4; ++y)
                surface.At(x, y) = kEmpty;
        RECT area = {0, 0, c.width, 4};
        DrawThreeSlices(image, surface.dc(), area, left, c.middle, right, c.fill, c.place);
        std::string row = Columns(surface, 16);
        for (size_t x = 0; x < row.size(); ++x)
            if (c.expected[x] == '*' && (row[x] == 'M' || row[x] == 'm'))
                row[x] = '*';
        EXPECT_EQ(c.expected, row) << c.what;
    }
}
