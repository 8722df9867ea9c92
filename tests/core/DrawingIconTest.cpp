// Disabled icons, masks and image-list drawing, read back as pixels.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/Drawing.h"
#include "core/ImageDrawing.h"

#include <commctrl.h>

#include <vector>

namespace {

// A 1-bpp mask of width x height with the given pixels (x, y from the top) set.
HBITMAP MakeMask(int width, int height, const std::vector<POINT>& set) {
    // Width 20 gives 35 / 16 * 2 = 4 bytes a row, width 4 gives 2.
    int stride = (width + 15) / 16 * 2; // CreateBitmap rows are word aligned
    std::vector<BYTE> bits(static_cast<size_t>(stride) * height, 0);
    // The leftmost pixel is the highest bit of its byte: (18, 2) in a mask 20 wide goes to byte 2
    // * 4 + 2 = 10 as 0x80 >> 2 = 0x20.
    for (POINT p : set)
        bits[p.y * stride + p.x / 8] |= static_cast<BYTE>(0x80 >> (p.x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

TEST(IsMaskEmpty, LooksAtEveryBitOfTheArea) {
    // One pixel is set, at column 18 of row 2, so each answer below tells whether the scan of that
    // area reached it.
    HBITMAP mask = MakeMask(20, 4, {{18, 2}});
    EXPECT_TRUE(IsMaskEmpty(nullptr, nullptr));
    EXPECT_FALSE(IsMaskEmpty(mask, nullptr));
    // The first area stops at column 16, short of the pixel. The second is only four columns wide,
    // the third starts in the middle of a byte, and the fourth holds just the row below the pixel.
    RECT first = {0, 0, 16, 4}, last = {16, 0, 20, 4}, unaligned = {10, 0, 20, 4}, row = {0, 3, 20, 4};
    EXPECT_TRUE(IsMaskEmpty(mask, &first));
    EXPECT_FALSE(IsMaskEmpty(mask, &last)); // fewer than eight columns: no whole byte
    EXPECT_FALSE(IsMaskEmpty(mask, &unaligned));
    EXPECT_TRUE(IsMaskEmpty(mask, &row));
    RECT beyond = {0, 0, 500, 500};
    EXPECT_FALSE(IsMaskEmpty(mask, &beyond)); // held to the mask's size
    DeleteObject(mask);
    HBITMAP clear = MakeMask(16, 16, {});
    EXPECT_TRUE(IsMaskEmpty(clear, nullptr));
    DeleteObject(clear);
}

// A 32-bit icon whose every pixel is colour; its mask has the pixels given set.
HICON MakeIcon(DWORD colour, const std::vector<POINT>& maskSet) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 4;
    // A positive height stores the rows bottom-up, which makes no difference here because all 16
    // pixels get the same value.
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 16; ++i)
        static_cast<DWORD*>(bits)[i] = colour;
    // TRUE makes this an icon rather than a cursor; the two zeros are the hotspot.
    ICONINFO icon = {TRUE, 0, 0, MakeMask(4, 4, maskSet), bitmap};
    // CreateIconIndirect copies both bitmaps, so they are deleted here and the caller has only the
    // icon to destroy.
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(icon.hbmMask);
    DeleteObject(icon.hbmColor);
    return result;
}

// The icon's colour pixels as 0xAARRGGBB, row y from the top.
std::vector<DWORD> IconPixels(HICON icon) {
    ICONINFO info;
    EXPECT_TRUE(GetIconInfo(icon, &info));
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 4;
    // The negative height asks for top-down rows, so element 0 is the top-left pixel and element 5
    // is (1, 1).
    bi.bmiHeader.biHeight = -4;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> pixels(16);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, 4, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // GetIconInfo makes new bitmaps for its caller, so both have to be deleted after each call.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

TEST(CreateDisabledIcon, AlphaIconTurnsGreyAtFortyPercentAlpha) {
    HICON icon = MakeIcon(0xC8C86400, {}); // (200, 100, 0) at alpha 200
    HICON disabled = CreateDisabledIcon(icon);
    ASSERT_NE(nullptr, disabled);
    std::vector<DWORD> pixels = IconPixels(disabled);
    // Red counts 30 percent and green 60; blue is 0 here and left out. Alpha goes from 200 to 200
    // * 40 / 100 = 80. The colour is expected as plain 120, not multiplied by that alpha.
    DWORD grey = 200 * 30 / 100 + 100 * 60 / 100; // 120
    EXPECT_EQ((80u << 24) | grey << 16 | grey << 8 | grey, pixels[5]);
    DestroyIcon(disabled);
    DestroyIcon(icon);
}

TEST(CreateDisabledIcon, MaskedIconGreysItsOpaquePixelsOnly) {
    // Alpha is 0 in all pixels, so the mask alone says what is opaque.
    HICON icon = MakeIcon(0x00FF0000, {{0, 0}}); // red, the top-left pixel transparent
    HICON disabled = CreateDisabledIcon(icon);
    ASSERT_NE(nullptr, disabled);
    std::vector<DWORD> pixels = IconPixels(disabled);
    // Red 255 * 30 / 100 = 76 = 0x4C, and 0x66 = 102 is 40 percent of 255.
    EXPECT_EQ(0x664C4C4Cu, pixels[5]); // grey 76 at alpha 0x66
    // The transparent pixel keeps its red; its alpha byte is left out of the comparison.
    EXPECT_EQ(0x00FF0000u, pixels[0] & 0x00FFFFFF);
    DestroyIcon(disabled);
    DestroyIcon(icon);
}

TEST(CreateGrayIconLegacy, LightensTheGreyOfOpaquePixels) {
    HICON icon = MakeIcon(0x00FF0000, {{0, 0}});
    HICON grey = CreateGrayIconLegacy(icon);
    ASSERT_NE(nullptr, grey);
    std::vector<DWORD> pixels = IconPixels(grey);
    // The value fits a grey of 76 moved 40 percent of the way to white: 76 + 179 * 40 / 100 = 76 +
    // 71 = 147, or 0x93.
    COLORREF expected = LightenColor(GrayColor(RGB(255, 0, 0)), 40); // 147 in each channel
    EXPECT_EQ(RGB(147, 147, 147), expected);
    EXPECT_EQ(0x939393u, pixels[5] & 0x00FFFFFF);
    EXPECT_EQ(0xFF0000u, pixels[0] & 0x00FFFFFF);
    DestroyIcon(grey);
    DestroyIcon(icon);
    // A null icon gives null from both functions instead of an icon to destroy.
    EXPECT_EQ(nullptr, CreateGrayIconLegacy(nullptr));
    EXPECT_EQ(nullptr, CreateDisabledIcon(nullptr));
}

// Gives each test a list with a single 4x4 image in 32-bit colour, all of it 0x80C86400: alpha 128
// with the colour (200, 100, 0) not multiplied by it. Index 0 is therefore the only valid one.
class ImageListDrawing : public testing::Test {
protected:
    void SetUp() override {
        list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 4;
        info.bmiHeader.biHeight = 4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        for (int i = 0; i < 16; ++i)
            static_cast<DWORD*>(bits)[i] = 0x80C86400;
        // The list takes a copy, so the bitmap can be deleted while the list lives on.
        ImageList_Add(list, image, nullptr);
        DeleteObject(image);
    }
    void TearDown() override { ImageList_Destroy(list); }
    HIMAGELIST list = nullptr;
};

TEST_F(ImageListDrawing, AlphaImagesAreBlendedAndGreyedWhenDisabled) {
    IMAGEINFO info;
    ASSERT_TRUE(ImageList_GetImageInfo(list, 0, &info));
    // GetObjectW fills a whole DIBSECTION only when the bitmap is a DIB section. The expected
    // colours are worked out from the list's own pixel, so the test stops if those bits can't be
    // reached.
    DIBSECTION dib;
    ASSERT_EQ(static_cast<int>(sizeof(dib)), GetObjectW(info.hbmImage, sizeof(dib), &dib))
        << "this comctl32 keeps its images elsewhere";
    DibSurface normal(8, 8), disabled(8, 8);
    normal.Fill(0x00FFFFFF);
    disabled.Fill(0x00FFFFFF);
    EXPECT_TRUE(DrawImageListAlpha(list, 0, normal.dc(), 2, 2, ILD_NORMAL));
    EXPECT_TRUE(DrawImageListDisabled(list, 0, disabled.dc(), 2, 2));
    DWORD stored = static_cast<DWORD*>(dib.dsBm.bmBits)[0]; // what the list made of the pixel
    int a = stored >> 24;
    // Blends a source already multiplied by its alpha over d. At alpha 128 a white background adds
    // 255 * 127 / 255 = 127.
    auto over = [](int s, int alpha, int d) { return s + d * (255 - alpha) / 255; };
    int r = (stored >> 16) & 0xFF, g = (stored >> 8) & 0xFF, b = stored & 0xFF;
    // If the list kept 0x80C86400 unchanged, red is 200 * 128 / 255 = 100, and 100 + 127 = 227.
    EXPECT_EQ(RGB(over(r * a / 255, a, 255), over(g * a / 255, a, 255), over(b * a / 255, a, 255)),
              normal.Colour(3, 3));
    // Disabled drawing keeps 40 percent of the alpha: 128 becomes 51. The grey 120 then becomes
    // 120 * 51 / 255 = 24, and over white 24 + 204 = 228.
    int reduced = a * 4 / 10;
    int grey = (r * 30 / 100 + g * 60 / 100 + b * 10 / 100) * reduced / 255;
    EXPECT_EQ(RGB(over(grey, reduced, 255), over(grey, reduced, 255), over(grey, reduced, 255)),
              disabled.Colour(3, 3));
    // The image covers columns and rows 2 to 5, so (6, 6) and (1, 1) lie just outside it on
    // opposite corners and must stay white.
    EXPECT_EQ(RGB(255, 255, 255), normal.Colour(6, 6));
    EXPECT_EQ(RGB(255, 255, 255), disabled.Colour(1, 1));
}

TEST_F(ImageListDrawing, BadIndexIsRefused) {
    DibSurface surface(8, 8);
    // The list holds one image, so 5 is past its end and -1 before its start.
    EXPECT_FALSE(DrawImageListAlpha(list, 5, surface.dc(), 0, 0, ILD_NORMAL));
    EXPECT_FALSE(DrawImageListDisabled(list, -1, surface.dc(), 0, 0));
}

TEST(ImageListDrawingMasked, MaskedImagesAreDrawnThroughTheirIcon) {
    // A 24-bit list has no alpha to blend with; transparency comes from its mask.
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
    HICON icon = MakeIcon(0x00FF0000, {{0, 0}});
    ASSERT_EQ(0, ImageList_AddIcon(list, icon));
    DibSurface normal(8, 8), disabled(8, 8);
    normal.Fill(0x00FFFFFF);
    disabled.Fill(0x00FFFFFF);
    EXPECT_TRUE(DrawImageListAlpha(list, 0, normal.dc(), 2, 2, ILD_NORMAL));
    EXPECT_TRUE(DrawImageListDisabled(list, 0, disabled.dc(), 2, 2));
    // Drawn at (2, 2), the icon's opaque pixel (1, 1) lands on (3, 3) and its masked pixel (0, 0)
    // on (2, 2).
    EXPECT_EQ(RGB(255, 0, 0), normal.Colour(3, 3));
    EXPECT_EQ(RGB(255, 255, 255), normal.Colour(2, 2)); // transparent through the mask
    // The exact shade is not fixed here: equal channels show that the red is gone, and the last
    // check that something was drawn.
    COLORREF d = disabled.Colour(3, 3);
    EXPECT_EQ(GetRValue(d), GetGValue(d)) << std::hex << d; // grey
    EXPECT_EQ(GetGValue(d), GetBValue(d)) << std::hex << d;
    EXPECT_NE(RGB(255, 255, 255), d);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

} // namespace
