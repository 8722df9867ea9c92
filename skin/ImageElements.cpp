#include "skin/ImageElements.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>

#include "core/DcAlpha.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Profile.h"
#include "core/Skin.h"
#include "core/StringConvert.h"

namespace FWSkin {

namespace {

bool Contains(const char* text, const char* word) {
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

// Keeps bitmaps unmirrored on a right-to-left DC for the scope, when asked to.
class PreservedBitmapOrientation {
public:
    PreservedBitmapOrientation(HDC dc, bool preserve) : dc_(dc), layout_(GDI_ERROR) {
        DWORD layout = preserve ? GetLayout(dc) : GDI_ERROR;
        // layout_ keeps GDI_ERROR unless the layout is really changed, which tells the destructor
        // whether there is anything to restore. A failed GetLayout also returns GDI_ERROR and so
        // leaves the DC alone.
        if (layout != GDI_ERROR && (layout & LAYOUT_RTL)) {
            layout_ = layout;
            SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
        }
    }
    ~PreservedBitmapOrientation() {
        if (layout_ != GDI_ERROR)
            SetLayout(dc_, layout_);
    }
    PreservedBitmapOrientation(const PreservedBitmapOrientation&) = delete;
    PreservedBitmapOrientation& operator=(const PreservedBitmapOrientation&) = delete;

private:
    HDC dc_;
    DWORD layout_;
};

} // namespace

CSkinImg::CSkinImg(ISkinFrame* owner, UINT id)
    : CSkinBase(owner, id), source{0, 0, 0, 0}, ownImage(nullptr), hot(FALSE), margins{0, 0, 0, 0} {}

CSkinImg::~CSkinImg() {
    delete ownImage;
}

BOOL CSkinImg::Load(CProfile* profile, const char* section, const wchar_t* text) {
    CSkinBase::Load(profile, section, text);
    if (!LoadImage(profile, section))
        return FALSE;
    const char* style = profile->GetString("Style");
    if (style == nullptr || Contains(style, "Top"))
        flags |= IMGFLAG_TOP;
    else if (Contains(style, "Center"))
        flags |= IMGFLAG_CENTER;
    ReadElementRect(profile, "Margins", margins);
    CSkinBase::SetToolTip(text);
    return TRUE;
}

BOOL CSkinImg::LoadImage(CProfile* profile, const char* section) {
    SetImageFile(nullptr);
    if (profile == nullptr || section == nullptr || !profile->SelectSection(section))
        return FALSE;
    if (char* path = profile->GetPath(nullptr, "Image")) {
        CConvertedString wide(path);
        std::free(path);
        SetImageFile(wide.get());
    } else {
        int normal[4] = {};
        ReadElementRect(profile, "Normal", normal);
        source = {normal[0], normal[1], normal[2], normal[3]};
        if (rect.width == 0)
            rect.width = source.width;
        if (rect.height == 0)
            rect.height = source.height;
    }
    if (Contains(profile->GetString("Style"), "NoMirror"))
        flags |= IMGFLAG_NOMIRROR;
    return TRUE;
}

// The new image is loaded before the old one is released: given the bitmap it already
// holds, releasing first would delete that very bitmap.
template <typename Loader> BOOL CSkinImg::ReplaceOwnImage(Loader load) {
    auto* image = new Kalvo::CSkin();
    bool loaded = load(image);
    source = {0, 0, 0, 0};
    delete ownImage;
    ownImage = nullptr;
    // By this point the old image is gone, so a failed load leaves the element without a picture
    // and does not bring back the former one.
    if (!loaded) {
        delete image;
        return FALSE;
    }
    SIZE size = image->GetSize();
    source = {0, 0, size.cx, size.cy};
    // This happens only while the size is 0: after a first image of 32 pixels, a second one of 64
    // leaves the element 32 wide.
    if (rect.width == 0)
        rect.width = source.width;
    if (rect.height == 0)
        rect.height = source.height;
    ownImage = image;
    return TRUE;
}

BOOL CSkinImg::SetImageFile(const wchar_t* path) {
    if (path == nullptr) {
        source = {0, 0, 0, 0};
        delete ownImage;
        ownImage = nullptr;
        return TRUE;
    }
    return ReplaceOwnImage([path](Kalvo::CSkin* image) { return image->LoadFromFile(path); });
}

BOOL CSkinImg::SetImageBitmap(HBITMAP bitmap) {
    return ReplaceOwnImage([bitmap](Kalvo::CSkin* image) { return image->AttachBitmap(bitmap); });
}

HRGN CSkinImg::GetRegion() {
    if (region == nullptr)
        return nullptr;
    // The stored region is relative to the element's corner. Moving a copy to rect.x, rect.y
    // leaves it unchanged for the next call.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy == nullptr)
        return nullptr;
    CombineRgn(copy, region, nullptr, RGN_COPY);
    OffsetRgn(copy, rect.x, rect.y);
    return copy;
}

SKINRECT CSkinImg::PlacePicture(int pictureWidth, int pictureHeight) const {
    // Margins larger than the rectangle make the width or height negative, so callers must check
    // the part they are about to draw.
    SKINRECT area = {rect.x + margins[0], rect.y + margins[2], rect.width - margins[0] - margins[1],
                     rect.height - margins[2] - margins[3]};
    if (flags & IMGFLAG_CENTER) {
        if (pictureWidth < rect.width)
            area.x += (rect.width - pictureWidth) / 2;
        if (pictureHeight < rect.height)
            area.y += (rect.height - pictureHeight) / 2;
    }
    return area;
}

void CSkinImg::Draw(HDC dc, bool /*paintBackground*/) {
    if (IsHidden() || source.width < 1 || source.height < 1)
        return;
    {
        // The inner block ends before the debug outline is drawn, so the DC has its former layout
        // back by then.
        PreservedBitmapOrientation orientation(dc, (flags & IMGFLAG_NOMIRROR) != 0);
        SKINRECT area = PlacePicture(source.width, source.height);
        // The part is cut to the smaller of area and picture and never scaled: a 40 pixel picture
        // in a 30 pixel area shows its left 30 pixels.
        SKINRECT part = {source.x, source.y, std::min(area.width, source.width),
                         std::min(area.height, source.height)};
        if (part.width > 0 && part.height > 0) {
            if (ownImage != nullptr) {
                SKINRECT dst = {area.x, area.y, part.width, part.height};
                ownImage->DrawAlpha(dc, &dst, &part, 255);
            } else {
                // Without an image of its own, the element's source refers to the skin image,
                // which the painter draws from.
                painter->DrawImage(dc, POINT{area.x, area.y}, &part, 255);
            }
        }
    }
    if (owner->IsDebugMode())
        DrawDebugOutline(dc, rect, LTGRAY_BRUSH);
}

BOOL CSkinImg::OnMouseMove(int x, int y) {
    // OnSetCursor is given no position, so it relies on the result stored here.
    hot = HitTest(x, y);
    return FALSE;
}

BOOL CSkinImg::OnMouseLeave() {
    hot = FALSE;
    return FALSE;
}

CSkinBase* CSkinImg::ClickTarget(int x, int y) {
    // Press and release share this test, so a release outside the hit area yields null even after
    // a press inside it.
    return (properties & SKINPROP_CLICKABLE) && HitTest(x, y) ? this : nullptr;
}

CSkinBase* CSkinImg::OnLButtonDown(int x, int y) {
    return ClickTarget(x, y);
}

CSkinBase* CSkinImg::OnLButtonUp(int x, int y) {
    return ClickTarget(x, y);
}

void CSkinImg::OnCaptureChanged() {}

BOOL CSkinImg::OnSetCursor() {
    if (!(properties & SKINPROP_CLICKABLE) || !hot)
        return FALSE;
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))); // IDC_HAND
    return TRUE;
}

BOOL CSkinImg::OnAnimationTimer() {
    return FALSE;
}

void CSkinImgTile::Draw(HDC dc, bool /*paintBackground*/) {
    if (IsHidden() || source.width < 1 || source.height < 1)
        return;
    // Only the tiles that meet the clip box are drawn, the grid anchored at the element's
    // corner; the rectangle is summed in 64 bits, as a file may give any width.
    RECT clip = {};
    if (GetClipBox(dc, &clip) == ERROR)
        return;
    const long long left = rect.x, top = rect.y;
    const long long right = left + std::max(rect.width, 0), bottom = top + std::max(rect.height, 0);
    long long x0 = std::max<long long>(left, clip.left), y0 = std::max<long long>(top, clip.top);
    const long long x1 = std::min<long long>(right, clip.right),
                    y1 = std::min<long long>(bottom, clip.bottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    x0 = left + (x0 - left) / source.width * source.width;
    y0 = top + (y0 - top) / source.height * source.height;
    const int cx = int(x1 - x0), cy = int(y1 - y0);
    // The tiles are drawn as one block, repeated from the source pixels alone (drawn once
    // over transparent black they stay exactly the source's): it blends over any
    // background, and on a mirrored DC, as the single tiles would.
    MemoryDC block(dc);
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDib32(dc, cx, cy, &bits));
    if (block == nullptr || bitmap == nullptr || bits == nullptr)
        return;
    SetLayout(block, 0);
    ZeroMemory(bits, size_t(cx) * size_t(cy) * 4);
    SelectedObject selected(block, bitmap);
    SKINRECT first = {source.x, source.y, std::min(source.width, cx), std::min(source.height, cy)};
    painter->DrawImage(block, POINT{0, 0}, &first, 255);
    for (int filled = first.width; filled < cx; filled *= 2)
        BitBlt(block, filled, 0, std::min(filled, cx - filled), first.height, block, 0, 0, SRCCOPY);
    for (int filled = first.height; filled < cy; filled *= 2)
        BitBlt(block, 0, filled, cx, std::min(filled, cy - filled), block, 0, 0, SRCCOPY);
    SafeAlphaBlend(dc, int(x0), int(y0), cx, cy, block, 0, 0, cx, cy,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

HRGN CSkinImgTile::GetRegion() {
    if (source.width < 1 || source.height < 1)
        return nullptr;
    // The region of one tile, already moved to the element's corner. An element without a region
    // has none when tiled either.
    GdiObject<HRGN> piece(CSkinImg::GetRegion());
    if (piece == nullptr)
        return nullptr;
    RECT bounds = ToRect(rect);
    GdiObject<HRGN> united(CreateRectRgn(0, 0, 0, 0));
    GdiObject<HRGN> clip(CreateRectRgnIndirect(&bounds));
    if (united == nullptr || clip == nullptr)
        return nullptr;
    for (int dy = 0; rect.y + dy < bounds.bottom; dy += source.height) {
        for (int dx = 0; rect.x + dx < bounds.right; dx += source.width) {
            // The same piece serves each tile: it is shifted from the corner, merged and shifted
            // back, so the offsets do not accumulate.
            OffsetRgn(piece, dx, dy);
            CombineRgn(united, united, piece, RGN_OR);
            OffsetRgn(piece, -dx, -dy);
        }
    }
    // The last tiles may stick out over the edge, just as Draw has to cut them.
    CombineRgn(united, united, clip, RGN_AND);
    // Ownership passes to the caller, while the holders free the other regions.
    return united.release();
}

CSkinImgTileGradient::CSkinImgTileGradient(ISkinFrame* owner, UINT id)
    : CSkinImgTile(owner, id), gradient{0, 0} {}

void CSkinImgTileGradient::Draw(HDC dc, bool paintBackground) {
    RECT bounds = ToRect(rect);
    if (IsHidden() || !RectVisible(dc, &bounds))
        return;
    // The gradient appears even when there is no picture, as only the tile drawing checks source.
    GRADIENTEX fill = PlainGradient({gradient[0], gradient[1]}, false);
    DrawGradient(dc, &fill, &bounds);
    // The alpha is set before the tiles are drawn, since afterwards it would replace theirs.
    SetDCAlpha(dc, &bounds, 255);
    CSkinImgTile::Draw(dc, paintBackground);
}

HRGN CSkinImgTileGradient::GetRegion() {
    // The gradient covers the whole rectangle, so neither the picture nor a stored region matters.
    return CreateRectRgn(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

CSkinAnim::CSkinAnim(ISkinFrame* owner, UINT id)
    : CSkinImg(owner, id), frameWidth(0), frameHeight(0), frameRate(0), frameCount(0), currentFrame(0) {}

CSkinAnim::~CSkinAnim() {
    // The provider was given a pointer to this element for its timer, and it must not call it
    // after destruction.
    StopAnimation();
}

ISkinTimerProvider* CSkinAnim::QueryTimerProvider() {
    ISkinTimerProvider* provider = nullptr;
    if (owner == nullptr ||
        FAILED(owner->QueryInterface(IID_ISkinTimerProvider, reinterpret_cast<void**>(&provider))))
        return nullptr;
    // QueryInterface has added a reference, which each caller gives back with Release.
    return provider;
}

BOOL CSkinAnim::LoadImage(CProfile* profile, const char* section) {
    // The timer stops first, so no tick arrives while the strip and its frame size are being
    // replaced.
    StopAnimation();
    frameRate = frameWidth = frameHeight = 0;
    if (!CSkinImg::LoadImage(profile, section))
        return FALSE;
    frameRate = profile->GetInt("Frame rate", 0);
    frameWidth = rect.width;
    frameHeight = rect.height;
    // A 128 pixel strip in a 32 pixel wide element has 4 frames. If the profile left the width at
    // 0, the base has set it to that of the whole strip, which makes one frame and no animation.
    frameCount = frameWidth > 0 ? source.width / frameWidth : 0;
    if (frameCount >= 2 && !IsHidden())
        StartAnimation();
    return TRUE;
}

BOOL CSkinAnim::StartAnimation() {
    // A rate of 0 means no animation, and it would divide by 0 below.
    if (frameRate == 0)
        return FALSE;
    ISkinTimerProvider* provider = QueryTimerProvider();
    if (provider == nullptr)
        return FALSE;
    // A rate of 25 gives 40 ms. Rates above 1000 would round down to 0 and are raised to 1 ms.
    int interval = std::max(1, 1000 / frameRate);
    provider->SetTimer(this, UINT(interval));
    provider->Release();
    currentFrame = 0;
    Invalidate();
    return TRUE;
}

BOOL CSkinAnim::StopAnimation() {
    ISkinTimerProvider* provider = QueryTimerProvider();
    if (provider == nullptr)
        return TRUE;
    // The frame is reset and redrawn only if a timer was really running.
    if (provider->KillTimer(this)) {
        currentFrame = 0;
        Invalidate();
    }
    provider->Release();
    return TRUE;
}

BOOL CSkinAnim::OnTimer() {
    // A strip narrower than one frame never steps past frame 0.
    if (++currentFrame >= frameCount)
        currentFrame = 0;
    Invalidate();
    return TRUE;
}

void CSkinAnim::SetFlags(DWORD mask) {
    // IsHidden has to be asked before the base changes the flags, so that hiding an element that
    // is already hidden does nothing.
    if ((mask & SKINFLAG_HIDDEN) && !IsHidden())
        StopAnimation();
    CSkinBase::SetFlags(mask);
}

void CSkinAnim::ClearFlags(DWORD mask) {
    // Likewise tested before the base call: only an element that was hidden starts again, from
    // frame 0.
    if ((mask & SKINFLAG_HIDDEN) && IsHidden())
        StartAnimation();
    CSkinBase::ClearFlags(mask);
}

void CSkinAnim::Draw(HDC dc, bool /*paintBackground*/) {
    if (IsHidden())
        return;
    SKINRECT area = PlacePicture(frameWidth, frameHeight);
    // Frame 2 of 32 pixel frames begins 64 pixels to the right of source.x.
    SKINRECT part = {source.x + currentFrame * frameWidth, source.y, std::min(area.width, frameWidth),
                     std::min(area.height, frameHeight)};
    if (part.width > 0 && part.height > 0)
        painter->DrawImage(dc, POINT{area.x, area.y}, &part, 255);
    if (owner->IsDebugMode())
        DrawDebugOutline(dc, rect, GRAY_BRUSH);
}

} // namespace FWSkin
