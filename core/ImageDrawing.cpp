/*
 * Draws bitmaps and image list entries with per-pixel alpha, and makes greyed versions for
 * disabled states. An image counts as an alpha image when it is a 32-bit DIB section whose mask
 * has no bit set; its pixels are then premultiplied into a temporary bitmap and blended. Other
 * images go to DrawState, to the image list's own drawing or through a greyed icon. Pixels are
 * read directly from DIB memory, so row order and bounds are settled before each access.
 */
#include "core/ImageDrawing.h"

#include "core/BmpDC.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Library.h"

#include <vector>

namespace {

// A mask read as a bottom-up 1-bpp DIB.
struct MaskBits {
    int width = 0;
    int height = 0;
    // Bytes per row, including padding.
    int stride = 0;
    std::vector<BYTE> bits;

    // y counts from the top.
    bool IsSet(int x, int y) const {
        // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, bit 0x20. The
        // caller keeps x and y inside the mask.
        return (bits[static_cast<size_t>(height - 1 - y) * stride + x / 8] & (0x80 >> (x % 8))) != 0;
    }
};

bool ReadMask(HBITMAP mask, MaskBits* out) {
    BITMAP bm;
    if (GetObjectW(mask, sizeof(bm), &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0)
        return false;
    out->width = bm.bmWidth;
    out->height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // DIB rows are padded to 4 bytes: a width of 33 needs (33 + 31) / 32 * 4 = 8.
    out->stride = (out->width + 31) / 32 * 4;
    out->bits.assign(static_cast<size_t>(out->stride) * out->height, 0);
    // GetDIBits writes a two-entry colour table behind the header for 1-bit bitmaps, so a bare
    // header would be overrun.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = out->width;
    info.header.biHeight = out->height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    WindowDC screen(nullptr);
    return GetDIBits(screen, mask, 0, out->height, out->bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                     DIB_RGB_COLORS) != 0;
}

// Weights the channels as GrayColor does; the products are computed as int, so they do not
// overflow a byte.
BYTE Gray(BYTE red, BYTE green, BYTE blue) {
    return static_cast<BYTE>(red * 30 / 100 + green * 60 / 100 + blue * 10 / 100);
}

// Pixel memory of a 32-bit DIB section, row y counted from the top.
BYTE* PixelRow(const DIBSECTION& dib, int y) {
    int height = dib.dsBm.bmHeight < 0 ? -dib.dsBm.bmHeight : dib.dsBm.bmHeight;
    // In a bottom-up section of height 10, the top row is memory row 9.
    int row = dib.dsBmih.biHeight < 0 ? y : height - 1 - y;
    return static_cast<BYTE*>(dib.dsBm.bmBits) + static_cast<size_t>(row) * dib.dsBm.bmWidth * 4;
}

// GetObject fills a whole DIBSECTION only for DIB sections; for other bitmaps it returns a smaller
// size.
bool IsDib32(HBITMAP bitmap, DIBSECTION* dib) {
    return GetObjectW(bitmap, sizeof(*dib), dib) == sizeof(*dib) && dib->dsBm.bmBitsPixel == 32 &&
           dib->dsBm.bmBits != nullptr;
}

// Greys the pixels in place and cuts opacity to 40 percent. With an empty mask the alpha channel
// holds the transparency and is scaled; otherwise the mask decides, and only pixels with a clear
// mask bit change.
void GrayOut(const DIBSECTION& dib, HBITMAP mask) {
    int width = dib.dsBm.bmWidth;
    int height = dib.dsBm.bmHeight < 0 ? -dib.dsBm.bmHeight : dib.dsBm.bmHeight;
    MaskBits bits;
    bool maskEmpty = IsMaskEmpty(mask, nullptr) || !ReadMask(mask, &bits);
    for (int y = 0; y < height; ++y) {
        BYTE* row = PixelRow(dib, y);
        for (int x = 0; x < width; ++x) {
            BYTE* p = row + x * 4;
            if (maskEmpty) {
                // DIB pixels are stored blue, green, red, hence the reversed arguments. The grey
                // value is computed before the first of the three bytes is overwritten.
                p[0] = p[1] = p[2] = Gray(p[2], p[1], p[0]);
                p[3] = static_cast<BYTE>(p[3] * 4 / 10);
            } else if (x < bits.width && y < bits.height && !bits.IsSet(x, y)) {
                p[0] = p[1] = p[2] = Gray(p[2], p[1], p[0]);
                // 0x66 is 102, which is 40 percent of 255.
                p[3] = 0x66;
            }
        }
    }
}

// Straight-alpha source pixels into the premultiplied copy AlphaBlend wants.
void CopyForBlend(const DIBSECTION& src, const RECT& area, BYTE* out, bool disabled) {
    int width = area.right - area.left, height = area.bottom - area.top;
    for (int j = 0; j < height; ++j) {
        const BYTE* in = PixelRow(src, area.top + j) + area.left * 4;
        // The source row is counted from the top while the output is bottom-up, so row 0 goes last
        // in memory.
        BYTE* row = out + static_cast<size_t>(height - 1 - j) * width * 4;
        for (int i = 0; i < width; ++i, in += 4) {
            BYTE* p = row + i * 4;
            BYTE a = in[3];
            if (disabled) {
                BYTE reduced = static_cast<BYTE>(a * 4 / 10);
                // An opaque pixel with grey 200 gets alpha 255 * 4 / 10 = 102 and colour 200 * 102
                // / 255 = 80.
                p[0] = p[1] = p[2] = static_cast<BYTE>(Gray(in[2], in[1], in[0]) * reduced / 255);
                p[3] = reduced;
            } else {
                // AlphaBlend expects colours already multiplied by alpha: 200 at alpha 128 becomes
                // 100.
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<BYTE>(in[c] * a / 255);
                p[3] = a;
            }
        }
    }
}

// Only the image's own rectangle of the mask is tested, because the list's bitmaps hold other
// images too.
bool IsAlphaImage(const IMAGEINFO& info) {
    DIBSECTION dib;
    return IsDib32(info.hbmImage, &dib) && IsMaskEmpty(info.hbmMask, &info.rcImage);
}

} // namespace

// No mask, an unreadable one and an area outside it all count as empty, which sends callers to the
// alpha channel.
bool IsMaskEmpty(HBITMAP mask, const RECT* area) {
    if (mask == nullptr)
        return true;
    MaskBits bits;
    if (!ReadMask(mask, &bits))
        return true;
    RECT whole = {0, 0, bits.width, bits.height};
    RECT a;
    // Every bit of the area, held inside the mask: whole bytes alone would miss the
    // edges of images that do not start or end on a byte.
    if (!IntersectRect(&a, area != nullptr ? area : &whole, &whole))
        return true;
    for (int y = a.bottom - 1; y >= a.top; --y)
        for (int x = a.left; x < a.right; ++x)
            if (bits.IsSet(x, y))
                return false;
    return true;
}

// Works pixel by pixel through DCs and needs no alpha channel. The result is null for a null icon
// or one without a colour bitmap.
HICON CreateGrayIconLegacy(HICON icon) {
    ICONINFO info;
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return nullptr;
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
    GdiObject<HBITMAP> colourBitmap(info.hbmColor), maskBitmap(info.hbmMask);
    if (info.hbmColor == nullptr)
        return nullptr;
    {
        BmpDC colour(info.hbmColor), mask(info.hbmMask);
        for (int y = 0; y < colour.bitmap.bmHeight; ++y)
            for (int x = 0; x < colour.bitmap.bmWidth; ++x)
                if (GetPixel(mask, x, y) == 0)
                    SetPixel(colour, x, y, LightenColor(GrayColor(GetPixel(colour, x, y)), 40));
        colour.Detach(false);
        mask.Detach(false);
    }
    return CreateIconIndirect(&info);
}

// Returns a new icon that the caller destroys, or null on failure. The given icon is not changed.
HICON CreateDisabledIcon(HICON icon) {
    if (IsWindows2000())
        return CreateGrayIconLegacy(icon);
    ICONINFO info;
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return nullptr;
    GdiObject<HBITMAP> maskBitmap(info.hbmMask);
    GdiObject<HBITMAP> original(info.hbmColor);
    BITMAP bm;
    if (info.hbmColor == nullptr || GetObjectW(info.hbmColor, sizeof(bm), &bm) == 0)
        return nullptr;
    GdiObject<HBITMAP> grey(CopyToDib32(nullptr, info.hbmColor, bm.bmWidth, bm.bmHeight, nullptr));
    DIBSECTION dib;
    if (grey == nullptr || !IsDib32(grey, &dib))
        return nullptr;
    GrayOut(dib, info.hbmMask);
    // CreateIconIndirect copies the bitmaps, so the grey one may be deleted on return.
    info.hbmColor = grey;
    return CreateIconIndirect(&info);
}

BOOL DrawAlphaBitmap(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, UINT flags, const RECT* src) {
    DIBSECTION dib;
    // Without readable 32-bit pixels there is no alpha to blend, so DrawState draws the bitmap,
    // greyed by the system if disabled. The source rectangle is not used on this path.
    if (!IsDib32(bitmap, &dib)) {
        UINT state = DST_BITMAP | ((flags & kAlphaBitmapDisabled) ? DSS_DISABLED : 0);
        return DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, cx, cy, state);
    }
    RECT whole = {0, 0, dib.dsBm.bmWidth, dib.dsBm.bmHeight < 0 ? -dib.dsBm.bmHeight : dib.dsBm.bmHeight};
    RECT area = src != nullptr ? *src : whole;
    RECT inside;
    // The pixels are read directly: a source reaching outside the bitmap is refused.
    if (IsRectEmpty(&area) || !IntersectRect(&inside, &area, &whole) || !EqualRect(&inside, &area))
        return FALSE;
    int width = area.right - area.left, height = area.bottom - area.top;
    // A size of 0 means the source's own size; any other size stretches the image.
    if (cx == 0)
        cx = width;
    if (cy == 0)
        cy = height;
    MemoryDC memory(dc);
    void* bits = nullptr;
    GdiObject<HBITMAP> copy(CreateDib32(dc, width, height, &bits));
    if (memory == nullptr || copy == nullptr)
        return FALSE;
    // GDI may still be holding drawing calls for the source bitmap; they must be finished before
    // its memory is read.
    GdiFlush();
    CopyForBlend(dib, area, static_cast<BYTE*>(bits), (flags & kAlphaBitmapDisabled) != 0);
    SelectedObject selected(memory, copy);
    // A constant alpha of 255 leaves the blending to each pixel's own alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Skips the handling of mirrored DCs that SafeAlphaBlend adds.
    if (flags & kAlphaBitmapPlainBlend)
        return AlphaBlend(dc, x, y, cx, cy, memory, 0, 0, width, height, blend);
    return SafeAlphaBlend(dc, x, y, cx, cy, memory, 0, 0, width, height, blend);
}

BOOL DrawImageListDisabled(HIMAGELIST list, int index, HDC dc, int x, int y) {
    IMAGEINFO info;
    if (!ImageList_GetImageInfo(list, index, &info))
        return FALSE;
    // Lists count as not mirroring their images one by one: comctl32 offers no query.
    if (IsAlphaImage(info))
        return DrawAlphaBitmap(dc, x, y, info.rcImage.right - info.rcImage.left,
                               info.rcImage.bottom - info.rcImage.top, info.hbmImage, kAlphaBitmapDisabled,
                               &info.rcImage);
    // Without a usable alpha channel the image is taken out as an icon, greyed and drawn at its
    // own size. Both icons belong to this function and are destroyed here.
    HICON icon = ImageList_GetIcon(list, index, 0);
    HICON disabled = CreateDisabledIcon(icon);
    if (disabled != nullptr)
        DrawIconEx(dc, x, y, disabled, 0, 0, 0, nullptr, DI_NORMAL);
    if (disabled != nullptr)
        DestroyIcon(disabled);
    if (icon != nullptr)
        DestroyIcon(icon);
    return TRUE;
}

// The style reaches only ImageList_Draw; alpha images are blended without it.
BOOL DrawImageListAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    IMAGEINFO info;
    if (!ImageList_GetImageInfo(list, index, &info))
        return FALSE;
    if (IsAlphaImage(info))
        return DrawAlphaBitmap(dc, x, y, info.rcImage.right - info.rcImage.left,
                               info.rcImage.bottom - info.rcImage.top, info.hbmImage, 0, &info.rcImage);
    return ImageList_Draw(list, index, dc, x, y, style);
}
