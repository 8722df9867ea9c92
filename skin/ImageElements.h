// Elements that draw pictures cut from the skin image or from an image of their own:
// plain images (which can act as clickable hot spots), tiles, gradient-backed tiles
// and frame-strip animations.
#pragma once

#include <windows.h>

#include "skin/SkinBase.h"

namespace Kalvo {
class CSkin;
}

namespace FWSkin {

// Flag bits of the image family.
enum : DWORD {
    IMGFLAG_NOMIRROR = 0x10000,
    IMGFLAG_CENTER = 0x20000,
    IMGFLAG_TOP = 0x40000,
};

// Host property bit that makes an image clickable.
inline constexpr DWORD SKINPROP_CLICKABLE = 0x1;

class CSkinImg : public CSkinBase, public IMouseSupport {
public:
    CSkinImg(ISkinFrame* owner, UINT id);
    ~CSkinImg() override;

    BOOL Load(CProfile* profile, const char* section, const wchar_t* text) override;
    void Draw(HDC dc, bool paintBackground) override;

    // A copy of the hit region at the element's position, owned by the caller; or null.
    virtual HRGN GetRegion();
    virtual BOOL LoadImage(CProfile* profile, const char* section);
    // Null drops the own image and draws from the skin image again.
    virtual BOOL SetImageFile(const wchar_t* path);
    // The bitmap goes to the image cache, which deletes it with its last user.
    virtual BOOL SetImageBitmap(HBITMAP bitmap);

    BOOL OnMouseMove(int x, int y) override;
    BOOL OnMouseLeave() override;
    CSkinBase* OnLButtonDown(int x, int y) override;
    CSkinBase* OnLButtonUp(int x, int y) override;
    void OnCaptureChanged() override;
    BOOL OnSetCursor() override;
    BOOL OnAnimationTimer() override;

    SKINRECT source;
    Kalvo::CSkin* ownImage; // owned: deleted through its destructor, not released by count
    BOOL hot;
    int margins[4]; // left, right, top, bottom

protected:
    // The rectangle inset by the margins, moved to centre a picture of that size.
    SKINRECT PlacePicture(int pictureWidth, int pictureHeight) const;

private:
    // Replaces the own image by a new one made by load; FALSE leaves none.
    template <typename Loader> BOOL ReplaceOwnImage(Loader load);
    CSkinBase* ClickTarget(int x, int y);
};

class CSkinImgTile : public CSkinImg {
public:
    using CSkinImg::CSkinImg;
    void Draw(HDC dc, bool paintBackground) override;
    HRGN GetRegion() override;
};

class CSkinImgTileGradient : public CSkinImgTile {
public:
    CSkinImgTileGradient(ISkinFrame* owner, UINT id);
    void Draw(HDC dc, bool paintBackground) override;
    HRGN GetRegion() override;

    COLORREF gradient[2]; // top, bottom
};

class CSkinAnim : public CSkinImg, public ISkinTimerHandler {
public:
    CSkinAnim(ISkinFrame* owner, UINT id);
    ~CSkinAnim() override;

    void Draw(HDC dc, bool paintBackground) override;
    void SetFlags(DWORD mask) override;
    void ClearFlags(DWORD mask) override;
    BOOL LoadImage(CProfile* profile, const char* section) override;
    BOOL OnTimer() override;

    BOOL StartAnimation();
    BOOL StopAnimation();

    int frameWidth;
    int frameHeight;
    int frameRate;
    int frameCount;
    int currentFrame;

private:
    ISkinTimerProvider* QueryTimerProvider();
};

} // namespace FWSkin
