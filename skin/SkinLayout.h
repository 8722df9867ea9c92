// The skinned border of a window in one window state: eight pieces cut from the skin
// image, the inner corners that reach into the client area, the border thickness on each
// side, the sizing metrics, and the window region for a window size.
#pragma once

#include <windows.h>

#include "KalvoxTheme.h"
#include "skin/SkinInterfaces.h"

class CProfile;

namespace FWSkin {

class CSkinImg;
class CSkinImgStrech;

// Layout types and the sections that define them.
enum : UINT {
    kLayoutNormal = 1,     // [Framework]
    kLayoutFullScreen = 2, // [Framework.FullScreen]
    kLayoutNoCaption = 5,  // [Framework.NoCaption]
};

enum Piece : int {
    kTopLeft,
    kTopMiddle,
    kTopRight,
    kMiddleRight,
    kBottomRight,
    kBottomMiddle,
    kBottomLeft,
    kMiddleLeft,
    kPieceCount
};

// Element ids of the pieces (top-left -2 ... middle-left -9) and of the inner corners
// (slot 0 -10, slot 2 -12, slot 4 -14, slot 6 -16).
inline constexpr UINT PieceId(int piece) {
    return UINT(-2 - piece);
}
inline constexpr UINT InnerCornerId(int slot) {
    return UINT(-10 - slot);
}

// Thickness records are left, right, top, bottom.
enum Side : int { kLeft, kRight, kTop, kBottom };

class CSkinLayout {
public:
    explicit CSkinLayout(UINT type);
    virtual ~CSkinLayout();
    CSkinLayout(const CSkinLayout&) = delete;
    CSkinLayout& operator=(const CSkinLayout&) = delete;

    // FALSE for another type or when the file lacks the layout's section.
    BOOL Load(ISkinFrame* frame, CProfile* profile, Kalvo::ISkin* image);

    int GetLeftBorder() const;
    int GetTopBorder() const;
    int GetRightBorder() const;
    int GetBottomBorder() const;
    // The smallest window that shows every corner whole.
    int GetMinTrackWidth() const;
    int GetMinTrackHeight() const;

    void DrawFrame(HDC dc, bool paintBackground);
    // With a region, the corners' regions (in the DC's device units) are united into it.
    void DrawInnerCorners(HDC dc, HRGN accumulate);
    void ArrangeFrame(int cx, int cy);
    // Inner corners live in client coordinates; runs after ArrangeFrame.
    void ArrangeInnerCorners();
    // Owned by the caller.
    HRGN CreateWindowRegion(int cx, int cy);

    UINT type;
    CSkinImg* pieces[kPieceCount];
    BOOL hasInnerCorners;
    CSkinImgStrech* innerCorners[8];
    BOOL translucent;
    GRADIENTEX background;
    int shadowThickness[4];
    int sizingThickness[4];
    int sizingCorners[4];

private:
    CSkinImg* CreatePiece(ISkinFrame* frame, CProfile* profile, int piece, const char* style);
    void CreateInnerCorners(ISkinFrame* frame);
    void CreateRegions(Kalvo::ISkin* image);
};

// The section name of a layout type; null for a type that has none.
const char* LayoutSection(UINT type);

} // namespace FWSkin
