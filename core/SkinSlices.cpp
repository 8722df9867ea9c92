/*
 * Paints a band from three parts of one skin image, in the order left, middle, right, so that the
 * right part covers the left where they overlap.
 */
#include "core/SkinSlices.h"

#include "core/Profile.h"
#include "core/Skin.h"

#include <algorithm>

SKINRECT ReadSkinRect(CProfile& profile, const char* key) {
    int r[4] = {};
    profile.ReadRect(key, r);
    return SKINRECT{r[0], r[1], r[2], r[3]};
}

namespace {

void DrawPiece(Kalvo::CSkin& image, HDC dc, SKINRECT dst, const SKINRECT& source) {
    image.DrawAlpha(dc, &dst, &source, 255);
}

// The middle's pieces from x up to end; answers where the last one ends.
int DrawMiddle(Kalvo::CSkin& image, HDC dc, const RECT& area, const SKINRECT& middle, int x, int end,
               MiddleSlice fill) {
    if (fill == MiddleSlice::Stretched) {
        DrawPiece(image, dc, SKINRECT{x, area.top, end - x, area.bottom - area.top}, middle);
        return std::max(x, end);
    }
    // Tiles without width would never advance x, and the loop would not end.
    if (middle.width <= 0)
        return x;
    for (; x < end;) {
        // From 10 to 45 with a middle 10 wide: three whole pieces, then one 5 wide, cut in the
        // source as well so that it is not squeezed.
        int width = std::min(middle.width, end - x);
        DrawPiece(image, dc, SKINRECT{x, area.top, width, middle.height},
                  SKINRECT{middle.x, middle.y, width, middle.height});
        x += width;
    }
    return x;
}

} // namespace

void DrawThreeSlices(Kalvo::CSkin& image, HDC dc, const RECT& area, const SKINRECT& left,
                     const SKINRECT& middle, const SKINRECT& right, MiddleSlice fill, RightSlice place) {
    DrawPiece(image, dc, SKINRECT{area.left, area.top, left.width, left.height}, left);
    int end = area.right - right.width;
    int x = DrawMiddle(image, dc, area, middle, area.left + left.width, end, fill);
    // In an area from 0 to 25 with left 10 and right 20 wide, end is 5 and x stays 10: AtAreaEnd
    // overlaps the left slice, AfterMiddle does not.
    int rightX = place == RightSlice::AtAreaEnd ? end : x;
    DrawPiece(image, dc, SKINRECT{rightX, area.top, right.width, right.height}, right);
}
