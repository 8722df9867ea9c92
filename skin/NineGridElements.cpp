/*
 * Paints an image element at sizes other than its source's and builds the hit region to match.
 * With sizing margins set, GetNineGrid splits the source into nine cells. Draw places these around
 * the element's rectangle, while GetNineGridRegion cuts the region into the same cells, transforms
 * the parts, joins them and moves the result to the element's position. Both rely on the one
 * split, so a change to it affects painting and hit testing alike. Without margins, image and
 * region are scaled as a whole.
 */
#include "skin/NineGridElements.h"

#include <algorithm>
#include <vector>

#include "core/GdiHolders.h"

namespace FWSkin {

namespace {

// The order is row * 3 + column, as GetNineGrid fills the cells; the transform table in
// GetNineGridRegion depends on it too.
enum Cell { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// Negative sizes count as empty: GetNineGrid yields them for a middle band when the margins exceed
// the source.
bool IsEmpty(const SKINRECT& r) {
    return r.width < 1 || r.height < 1;
}

// Margins wider than the source leave the middle cells without pixels; a zero divisor
// must not turn into an infinite scale.
float MiddleScale(int size, int margins, int sourceSize) {
    int sourceSpan = sourceSize - margins;
    if (sourceSpan <= 0)
        return 0.0f;
    // A source 30 wide with margins of 10 in total, shown 50 wide, gives (50 - 10) / (30 - 10) =
    // 2. An element smaller than its margins gives 0 instead of a mirroring negative scale.
    return std::max(0.0f, float(size - margins) / float(sourceSpan));
}

} // namespace

// The region is shifted so that its box starts at (0, 0), read out as rectangles and rebuilt
// through a transform that scales, then translates. A region spanning x 10 to 30 with sx 2 and dx
// 3 comes out spanning 13 to 53. The result is a new handle, or null if reading or rebuilding
// fails; with deleteSource the passed handle is gone in both cases.
HRGN ScaleRegion(HRGN region, float sx, float sy, int dx, int dy, bool deleteSource) {
    if (region == nullptr)
        return nullptr;
    RECT box = {};
    GetRgnBox(region, &box);
    OffsetRgn(region, -box.left, -box.top);
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> data(std::max<DWORD>(size, sizeof(RGNDATAHEADER)));
    bool read = size != 0 && GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == size;
    // A caller that keeps its region needs it back in place: GetRegion passes the element's own.
    OffsetRgn(region, box.left, box.top);
    HRGN result = nullptr;
    if (read) {
        XFORM transform = {sx, 0.0f, 0.0f, sy, float(box.left + dx), float(box.top + dy)};
        result = ExtCreateRegion(&transform, size, reinterpret_cast<RGNDATA*>(data.data()));
    }
    if (deleteSource)
        DeleteObject(region);
    return result;
}

CSkinImgStrech::CSkinImgStrech(ISkinFrame* owner, UINT id) : CSkinImg(owner, id), sizingMargins{0, 0, 0, 0} {}

BOOL CSkinImgStrech::HasSizingMargins() {
    return sizingMargins[0] != 0 || sizingMargins[1] != 0 || sizingMargins[2] != 0 || sizingMargins[3] != 0;
}

// Margins are stored left, right, top, bottom, and each pair below holds a start and a length. A
// source 30 wide with margins 5 and 8, at x 0, gives columns starting at 0, 5 and 22 with widths
// 5, 17 and 8.
void CSkinImgStrech::GetNineGrid(SKINRECT* cells, int x, int y) {
    const int l = sizingMargins[0], r = sizingMargins[1], t = sizingMargins[2], b = sizingMargins[3];
    const int w = source.width, h = source.height;
    const int columns[3][2] = {{x, l}, {x + l, w - l - r}, {x + w - r, r}};
    const int rows[3][2] = {{y, t}, {y + t, h - t - b}, {y + h - b, b}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cells[row * 3 + column] = {columns[column][0], rows[row][0], columns[column][1], rows[row][1]};
}

void CSkinImgStrech::Draw(HDC dc, bool /*paintBackground*/) {
    RECT bounds = ToRect(rect);
    if (IsHidden() || IsEmpty(source) || !RectVisible(dc, &bounds))
        return;
    if (!HasSizingMargins()) {
        painter->StretchImage(dc, &rect, &source, 255);
        return;
    }
    SKINRECT cells[9];
    GetNineGrid(cells, source.x, source.y);
    const int x = rect.x, y = rect.y, right = int(bounds.right), bottom = int(bounds.bottom);
    // Unscaled pieces keep the cell's top-left corner and are cut to the given size.
    auto draw = [&](int atX, int atY, const SKINRECT& cell, int width, int height) {
        SKINRECT part = {cell.x, cell.y, width, height};
        if (!IsEmpty(part))
            painter->DrawImage(dc, POINT{atX, atY}, &part, 255);
    };
    auto stretch = [&](const SKINRECT& cell, SKINRECT dst) {
        if (!IsEmpty(cell) && !IsEmpty(dst))
            painter->StretchImage(dc, &dst, &cell, 255);
    };

    const SKINRECT& tl = cells[TopLeft];
    const int tlWidth = std::min(tl.width, right - x), tlHeight = std::min(tl.height, bottom - y);
    draw(x, y, tl, tlWidth, tlHeight);

    const SKINRECT& tr = cells[TopRight];
    const int trWidth = tr.width, trHeight = std::min(tr.height, bottom - y);
    draw(right - trWidth, y, tr, trWidth, trHeight);

    const SKINRECT& bl = cells[BottomLeft];
    const int blWidth = std::min(bl.width, right - x), blHeight = bl.height;
    draw(x, bottom - blHeight, bl, blWidth, blHeight);

    const SKINRECT& br = cells[BottomRight];
    const int brTop = bottom - br.height;
    const int brWidth = std::min(br.width, right - x), brHeight = std::min(br.height, bottom - y);
    draw(right - trWidth, brTop, br, brWidth, brHeight);

    // The edges fill what the corners leave: an element 100 wide with corners of 10 and 15
    // stretches its top piece to 75. Corners that meet or overlap leave zero or less, which the
    // stretch helper skips.
    stretch(cells[Top], {x + tlWidth, y, rect.width - tlWidth - trWidth, cells[Top].height});
    stretch(cells[Bottom],
            {x + blWidth, bottom - blHeight, rect.width - blWidth - brWidth, cells[Bottom].height});

    // The side pieces span the height between the corners, stretched as the window region
    // stretches them (cut, a taller span would show the skin image below the piece).
    auto side = [&](const SKINRECT& cell, int atX, int atY, int width, int height) {
        if (height == cell.height) {
            draw(atX, atY, cell, width, height);
            return;
        }
        stretch(SKINRECT{cell.x, cell.y, width, cell.height}, SKINRECT{atX, atY, width, height});
    };
    // In a narrow element the left piece gives way to the right one: 12 wide with side pieces of 8
    // leaves it 4.
    side(cells[Left], x, y + tlHeight, std::min(cells[Left].width, right - cells[Right].width - x),
         rect.height - tlHeight - blHeight);
    side(cells[Right], right - cells[Right].width, y + trHeight, cells[Right].width,
         rect.height - trHeight - brHeight);

    stretch(cells[Centre],
            {x + tlWidth, y + tlHeight, rect.width - tlWidth - trWidth, rect.height - tlHeight - blHeight});
}

HRGN CSkinImgStrech::GetRegion() {
    if (IsEmpty(source) || region == nullptr)
        return nullptr;
    if (rect.width == source.width && rect.height == source.height)
        return CSkinImg::GetRegion();
    if (!HasSizingMargins())
        return ScaleRegion(region, float(rect.width) / float(source.width),
                           float(rect.height) / float(source.height), rect.x, rect.y, false);
    return GetNineGridRegion();
}

// Corners are only moved, edges scaled along one axis and the centre along both. With a source 30
// wide, margins of 5 and 5 and an element 50 wide, sx is 2 and dx 20: the middle column, 5 to 25,
// becomes 5 to 45, just where the right column lands.
HRGN CSkinImgStrech::GetNineGridRegion() {
    SKINRECT cells[9];
    GetNineGrid(cells, 0, 0);
    const float sx = MiddleScale(rect.width, sizingMargins[0] + sizingMargins[1], source.width);
    const float sy = MiddleScale(rect.height, sizingMargins[2] + sizingMargins[3], source.height);
    const int dx = rect.width - source.width, dy = rect.height - source.height;
    struct Transform {
        float sx, sy;
        int dx, dy;
    } const transforms[9] = {{1, 1, 0, 0},   {sx, 1, 0, 0}, {1, 1, dx, 0},  {1, sy, 0, 0}, {sx, sy, 0, 0},
                             {1, sy, dx, 0}, {1, 1, 0, dy}, {sx, 1, 0, dy}, {1, 1, dx, dy}};
    GdiObject<HRGN> united(CreateRectRgn(0, 0, 0, 0));
    if (united == nullptr)
        return nullptr;
    for (int i = 0; i < 9; ++i) {
        // A cell of no size would be turned around by CreateRectRgn, not left empty.
        if (IsEmpty(cells[i]))
            continue;
        RECT bounds = ToRect(cells[i]);
        HRGN part = CreateRectRgnIndirect(&bounds);
        if (part == nullptr)
            continue;
        CombineRgn(part, part, region, RGN_AND);
        const Transform& t = transforms[i];
        // ScaleRegion deletes the part it is given and returns a new handle, while OffsetRgn moves
        // the part in place.
        if (t.sx != 1 || t.sy != 1)
            part = ScaleRegion(part, t.sx, t.sy, t.dx, t.dy, true);
        else
            OffsetRgn(part, t.dx, t.dy);
        GdiObject<HRGN> moved(part);
        if (moved != nullptr)
            CombineRgn(united, united, moved, RGN_OR);
    }
    // In an element smaller than its margins, unscaled corners reach past its bounds; the clip
    // cuts them off. It must come before the move to rect.x, rect.y, as it is built at (0, 0).
    GdiObject<HRGN> clip(CreateRectRgn(0, 0, rect.width, rect.height));
    if (clip == nullptr)
        return nullptr;
    CombineRgn(united, united, clip, RGN_AND);
    OffsetRgn(united, rect.x, rect.y);
    return united.release();
}

} // namespace FWSkin
