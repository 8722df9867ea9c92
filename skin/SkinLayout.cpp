/*
 * Builds one frame layout from a skin profile and image, then measures, arranges and draws it.
 * Load reads the settings, creates the eight border pieces, cuts inner corners from corner images
 * that are larger than the borders, and last creates the opaque regions. When the window size
 * changes, ArrangeFrame has to run before ArrangeInnerCorners and CreateWindowRegion, since both
 * depend on the piece rectangles it places. The layout owns its pieces and inner corners, and
 * until Load has created them the border measurements return 0.
 */
#include "skin/SkinLayout.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>

#include "core/GdiHolders.h"
#include "core/Profile.h"
#include "skin/ImageElements.h"
#include "skin/NineGridElements.h"

namespace FWSkin {

namespace {

// Indexed by piece number, so the order must match the piece constants: clockwise from the
// top-left corner.
const char* const kPieceKeys[kPieceCount] = {"TopLeft",     "TopMiddle",    "TopRight",   "MiddleRight",
                                             "BottomRight", "BottomMiddle", "BottomLeft", "MiddleLeft"};

bool Contains(const char* text, const char* word) {
    // The search ignores case and matches anywhere in the text, so style words need no particular
    // separator or order. A null text contains nothing.
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

bool IsCorner(int piece) {
    return piece == kTopLeft || piece == kTopRight || piece == kBottomRight || piece == kBottomLeft;
}

void ReadSizingMargins(CProfile* profile, const char* key, CSkinImgStrech* piece) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s.SizingMargins", key);
    profile->ReadRect(name, piece->sizingMargins);
    // Negative or absurd margins from a damaged file must not overflow the inner corners' arithmetic.
    for (int& margin : piece->sizingMargins)
        margin = std::min(std::max(margin, 0), 0x7FFF);
}

void ReadThickness(CProfile* profile, const char* key, int out[4], const int defaults[4]) {
    // The defaults replace all four values together when the key cannot be read.
    if (!profile->ReadRect(key, out))
        std::copy(defaults, defaults + 4, out);
}

// The smaller of the two corners and of the edge between them, when the edge has pixels.
int Thickness(int cornerA, int cornerB, int edge) {
    int thickness = std::min(cornerA, cornerB);
    // Corners of 8 and 10 with an edge of 4 give 4, while an edge of 0 is ignored and gives 8.
    return edge >= 1 ? std::min(thickness, edge) : thickness;
}

// A missing or empty piece adds nothing to the window region.
void UniteRegion(HRGN into, CSkinImg* piece) {
    if (piece == nullptr)
        return;
    // CombineRgn copies the shape into the target, so the holder can release the piece's region on
    // return.
    GdiObject<HRGN> region(piece->GetRegion());
    if (region != nullptr)
        CombineRgn(into, into, region, RGN_OR);
}

// The part of the source that lies inside the image: a piece never reads outside it, and
// absurd sizes cannot overflow the border arithmetic.
SKINRECT ClampToImage(const int source[4], Kalvo::ISkin* image) {
    SIZE size = image != nullptr ? image->GetSize() : SIZE{0, 0};
    // The sums use long long because a position plus a size from the profile can exceed int. For a
    // 100 by 50 image, {-5, 10, 20, 60} spans x from -5 to 15 and y from 10 to 70, and is cut to
    // {0, 10, 15, 40}. A source entirely outside the image, or a null image, gives an empty
    // rectangle.
    long long left = std::max<long long>(source[0], 0), top = std::max<long long>(source[1], 0);
    long long right = std::min<long long>((long long)source[0] + std::max(source[2], 0), size.cx);
    long long bottom = std::min<long long>((long long)source[1] + std::max(source[3], 0), size.cy);
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

} // namespace

const char* LayoutSection(UINT type) {
    switch (type) {
    case kLayoutNormal: return "Framework";
    case kLayoutFullScreen: return "Framework.FullScreen";
    case kLayoutNoCaption: return "Framework.NoCaption";
    default: return nullptr;
    }
}

CSkinLayout::CSkinLayout(UINT type)
    : type(type), pieces{}, hasInnerCorners(FALSE), innerCorners{},
      translucent(FALSE), background{0, 0, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0}, shadowThickness{},
      sizingThickness{}, sizingCorners{} {}

CSkinLayout::~CSkinLayout() {
    for (CSkinImg* piece : pieces)
        delete piece;
    for (CSkinImgStrech* corner : innerCorners)
        delete corner;
}

// Fails only when the type has no section name, the profile is null or the section cannot be
// selected. The steps after that depend on their order: the background is read before the pieces,
// which may copy its colours, and the borders can be measured only once all eight pieces exist.
BOOL CSkinLayout::Load(ISkinFrame* frame, CProfile* profile, Kalvo::ISkin* image) {
    const char* section = LayoutSection(type);
    if (section == nullptr || profile == nullptr || !profile->SelectSection(section))
        return FALSE;
    const char* style = profile->GetString("Style");
    if (style != nullptr)
        translucent = Contains(style, "Translucent");
    profile->ReadGradientEx("Background", &background);
    profile->ReadRect("Shadow.Thickness", shadowThickness);
    // The first two entries are horizontal sizes and the last two vertical, which is why each
    // metric appears twice.
    const int frameDefaults[4] = {GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CXFRAME),
                                  GetSystemMetrics(SM_CYFRAME), GetSystemMetrics(SM_CYFRAME)};
    const int cornerDefaults[4] = {GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CXSIZE),
                                   GetSystemMetrics(SM_CYSIZE), GetSystemMetrics(SM_CYSIZE)};
    ReadThickness(profile, "ThickFrame.SizingThickness", sizingThickness, frameDefaults);
    ReadThickness(profile, "ThickFrame.SizingCorners", sizingCorners, cornerDefaults);
    for (int piece = 0; piece < kPieceCount; ++piece) {
        CSkinImg* created = CreatePiece(frame, profile, piece, style);
        int source[4];
        profile->ReadRect(kPieceKeys[piece], source);
        created->source = ClampToImage(source, image);
        // The rectangle starts at the source size, so the borders can be measured before any
        // ArrangeFrame call.
        created->rect = created->source;
        pieces[piece] = created;
    }
    CreateInnerCorners(frame);
    CreateRegions(image);
    return TRUE;
}

CSkinImg* CSkinLayout::CreatePiece(ISkinFrame* frame, CProfile* profile, int piece, const char* style) {
    const char* key = kPieceKeys[piece];
    UINT id = PieceId(piece);
    // Corners are made as CSkinImgStrech whatever the style says, and CreateInnerCorners relies on
    // this when it casts them. The style word extends the same treatment to the four edges.
    if (IsCorner(piece) || Contains(style, "StretchMiddle")) {
        auto* stretched = new CSkinImgStrech(frame, id);
        ReadSizingMargins(profile, key, stretched);
        return stretched;
    }
    // Only the left and right edges can become gradients; other edges, and side edges without
    // their style word, are tiled.
    const char* gradientKey =
        piece == kMiddleLeft && Contains(style, "VGradientMiddleLeft")     ? "MiddleLeft.Background"
        : piece == kMiddleRight && Contains(style, "VGradientMiddleRight") ? "MiddleRight.Background"
                                                                           : nullptr;
    if (gradientKey == nullptr)
        return new CSkinImgTile(frame, id);
    auto* gradient = new CSkinImgTileGradient(frame, id);
    // Without colours of its own the edge takes the layout's background colours.
    gradient->gradient[0] = background.from;
    gradient->gradient[1] = background.to;
    profile->ReadColorPair(gradientKey, gradient->gradient);
    return gradient;
}

// A corner image may be larger than the border and reach into the client area. This cuts off the
// part that overhangs, as an element of its own. With a left border of 4 and a top border of 6, a
// 20 by 24 top-left source leaves a 16 by 18 inner corner that starts 4 right and 6 down.
void CSkinLayout::CreateInnerCorners(ISkinFrame* frame) {
    const int L = GetLeftBorder(), T = GetTopBorder(), R = GetRightBorder(), B = GetBottomBorder();
    struct Corner {
        int piece, slot, side, edge; // side: thickness left/right; edge: top/bottom
    };
    // Slots are even numbers, and ArrangeInnerCorners finds corner i at slot i * 2, so the two
    // tables must keep the same order.
    const Corner corners[4] = {
        {kTopLeft, 0, L, T}, {kTopRight, 2, R, T}, {kBottomRight, 4, R, B}, {kBottomLeft, 6, L, B}};
    for (const Corner& c : corners) {
        auto* piece = static_cast<CSkinImgStrech*>(pieces[c.piece]);
        const SKINRECT& s = piece->source;
        // A border is never thicker than its corners, so equality means nothing overhangs in that
        // direction and no inner corner is needed.
        if (s.width <= c.side || s.height <= c.edge)
            continue;
        const int* m = piece->sizingMargins;
        bool left = c.piece == kTopLeft || c.piece == kBottomLeft;
        bool top = c.piece == kTopLeft || c.piece == kTopRight;
        SKINRECT inner = {left ? s.x + c.side : s.x, top ? s.y + c.edge : s.y, s.width - c.side,
                          s.height - c.edge};
        auto* corner = new CSkinImgStrech(frame, InnerCornerId(c.slot));
        corner->source = inner;
        corner->rect = inner;
        // The margin on the outer side loses the strip the border covers: a left margin of 10 with
        // a border of 4 becomes 6, and never less than 0. The margin on the opposite side is kept
        // but limited to the size of the inner piece.
        corner->sizingMargins[kLeft] =
            left ? std::max(m[kLeft] - c.side, 0) : std::min(inner.width, m[kLeft]);
        corner->sizingMargins[kRight] =
            left ? std::min(inner.width, m[kRight]) : std::max(m[kRight] - c.side, 0);
        corner->sizingMargins[kTop] = top ? std::max(m[kTop] - c.edge, 0) : std::min(inner.height, m[kTop]);
        corner->sizingMargins[kBottom] =
            top ? std::min(inner.height, m[kBottom]) : std::max(m[kBottom] - c.edge, 0);
        innerCorners[c.slot] = corner;
        hasInnerCorners = TRUE;
    }
}

void CSkinLayout::CreateRegions(Kalvo::ISkin* image) {
    if (image == nullptr)
        return;
    // Only fully opaque pixels belong to the window.
    if (!translucent) {
        for (CSkinImg* piece : pieces) {
            if (piece->source.width >= 1 && piece->source.height >= 1)
                piece->region = image->CreateRegion(&piece->source, 255);
        }
    }
    // Inner corners get their regions even in a translucent layout, where the border pieces are
    // given none here.
    for (CSkinImgStrech* corner : innerCorners) {
        if (corner != nullptr && corner->source.width > 0 && corner->source.height > 0)
            corner->region = image->CreateRegion(&corner->source, 255);
    }
}

// Pieces are created together in Load, so a null first piece stands for an empty layout.
// ArrangeFrame changes only the lengths of the edges, never their thickness, so the result is the
// same before and after arranging. The other three border methods work alike.
int CSkinLayout::GetLeftBorder() const {
    if (pieces[0] == nullptr)
        return 0;
    return Thickness(pieces[kTopLeft]->rect.width, pieces[kBottomLeft]->rect.width,
                     pieces[kMiddleLeft]->rect.width);
}

int CSkinLayout::GetTopBorder() const {
    if (pieces[0] == nullptr)
        return 0;
    return Thickness(pieces[kTopLeft]->rect.height, pieces[kTopRight]->rect.height,
                     pieces[kTopMiddle]->rect.height);
}

int CSkinLayout::GetRightBorder() const {
    if (pieces[0] == nullptr)
        return 0;
    return Thickness(pieces[kTopRight]->rect.width, pieces[kBottomRight]->rect.width,
                     pieces[kMiddleRight]->rect.width);
}

int CSkinLayout::GetBottomBorder() const {
    if (pieces[0] == nullptr)
        return 0;
    return Thickness(pieces[kBottomLeft]->rect.height, pieces[kBottomRight]->rect.height,
                     pieces[kBottomMiddle]->rect.height);
}

// The narrowest width at which neither the top nor the bottom pair of corners overlaps. Top
// corners of 30 and 40 and bottom corners of 50 and 30 give 80. Below this, ArrangeFrame would
// compute a negative length for an edge.
int CSkinLayout::GetMinTrackWidth() const {
    if (pieces[0] == nullptr)
        return 0;
    return std::max(pieces[kTopLeft]->rect.width + pieces[kTopRight]->rect.width,
                    pieces[kBottomRight]->rect.width + pieces[kBottomLeft]->rect.width);
}

int CSkinLayout::GetMinTrackHeight() const {
    if (pieces[0] == nullptr)
        return 0;
    return std::max(pieces[kTopLeft]->rect.height + pieces[kBottomLeft]->rect.height,
                    pieces[kTopRight]->rect.height + pieces[kBottomRight]->rect.height);
}

void CSkinLayout::DrawFrame(HDC dc, bool /*paintBackground*/) {
    for (CSkinImg* piece : pieces) {
        if (piece != nullptr)
            piece->Draw(dc, false);
    }
}

// Draws the inner corners and, when a region is passed in, adds their shapes to it. The caller
// keeps ownership of that region.
void CSkinLayout::DrawInnerCorners(HDC dc, HRGN accumulate) {
    if (!hasInnerCorners)
        return;
    POINT origin = {};
    GetWindowOrgEx(dc, &origin);
    for (CSkinImgStrech* corner : innerCorners) {
        if (corner == nullptr)
            continue;
        corner->Draw(dc, false);
        if (accumulate == nullptr)
            continue;
        GdiObject<HRGN> region(corner->GetRegion());
        if (region == nullptr)
            continue;
        // Drawing is shifted by the DC's window origin but a region is not, so it is moved by
        // hand: an origin of (10, 20) shifts it by (-10, -20).
        OffsetRgn(region, -origin.x, -origin.y);
        CombineRgn(accumulate, accumulate, region, RGN_OR);
    }
}

// Places the pieces for a window of cx by cy. Corners keep their size and the edges fill what is
// left between them: at a width of 200 with top corners of 20 and 30, the top edge starts at 20,
// is 150 wide, and the right corner starts at 170.
void CSkinLayout::ArrangeFrame(int cx, int cy) {
    if (pieces[0] == nullptr)
        return;
    SKINRECT& tl = pieces[kTopLeft]->rect;
    SKINRECT& tm = pieces[kTopMiddle]->rect;
    SKINRECT& tr = pieces[kTopRight]->rect;
    SKINRECT& mr = pieces[kMiddleRight]->rect;
    SKINRECT& br = pieces[kBottomRight]->rect;
    SKINRECT& bm = pieces[kBottomMiddle]->rect;
    SKINRECT& bl = pieces[kBottomLeft]->rect;
    SKINRECT& ml = pieces[kMiddleLeft]->rect;
    tl.x = 0;
    tl.y = 0;
    tm.x = tl.width;
    tm.y = 0;
    tm.width = cx - tl.width - tr.width;
    tr.x = cx - tr.width;
    tr.y = 0;
    mr.x = cx - mr.width;
    mr.y = tr.height;
    mr.height = cy - tr.height - br.height;
    br.x = cx - br.width;
    br.y = cy - br.height;
    bm.x = bl.width;
    bm.y = cy - bm.height;
    bm.width = cx - br.width - bl.width;
    bl.x = 0;
    bl.y = cy - bl.height;
    ml.x = 0;
    ml.y = tl.height;
    ml.height = cy - tl.height - bl.height;
}

void CSkinLayout::ArrangeInnerCorners() {
    if (!hasInnerCorners)
        return;
    const int L = GetLeftBorder(), T = GetTopBorder();
    // Inner corners are placed in client coordinates, so the left and top borders are subtracted
    // from the window positions of the outer corners. With a left border of 4, a right corner at
    // 170 puts its inner part at 166. On the left and top the border strip was already cut from
    // the source, which leaves 0.
    const POINT at[4] = {{0, 0},
                         {pieces[kTopRight]->rect.x - L, 0},
                         {pieces[kBottomRight]->rect.x - L, pieces[kBottomRight]->rect.y - T},
                         {0, pieces[kBottomLeft]->rect.y - T}};
    for (int i = 0; i < 4; ++i) {
        if (CSkinImgStrech* corner = innerCorners[i * 2]) {
            corner->rect.x = at[i].x;
            corner->rect.y = at[i].y;
        }
    }
}

HRGN CSkinLayout::CreateWindowRegion(int cx, int cy) {
    const int L = GetLeftBorder(), T = GetTopBorder(), R = GetRightBorder(), B = GetBottomBorder();
    // The interior between the borders belongs to the window as a plain rectangle. If the borders
    // leave no interior, the region starts empty but still valid, so the pieces can be added to
    // it.
    HRGN region = cx > L + R && cy > T + B ? CreateRectRgn(L, T, cx - R, cy - B) : CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr)
        return nullptr;
    for (CSkinImg* piece : pieces)
        UniteRegion(region, piece);
    // The caller receives ownership of the region; null means it could not be created.
    return region;
}

} // namespace FWSkin
