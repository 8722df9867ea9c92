// The bitmap holder, and the theme icons cut from the strip it holds.
#include <gtest/gtest.h>

#include "core/BmpHandle.h"
#include "core/ThemeRecords.h"
#include "KalvoxImages.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

using namespace image_writer;

namespace {

std::wstring Wide(const std::string& text) {
    // Widens byte by byte, which is right for plain ASCII paths.
    return std::wstring(text.begin(), text.end());
}

// A strip of `cells` cells of 16 x 16 plus `spare` columns; cell i is filled with
// colour i + 1 in red and half-transparent.
std::string StripPath(int cells, int spare) {
    // Red tells the cell and green the row, so a pixel names its place in the strip. Spare columns
    // carry on the count: with four cells they have red 5.
    int width = cells * 16 + spare;
    std::vector<Rgba> pixels(size_t(width) * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = {uint8_t(x / 16 + 1), uint8_t(y), 0, 128};
    // The width is part of the file name, so strips of different widths do not overwrite each
    // other.
    return WriteScratchFile(("strip" + std::to_string(width) + ".png").c_str(), RgbaPng(width, 16, pixels));
}

// The theme strip for the length of a test.
class ThemeStrip {
public:
    explicit ThemeStrip(const std::string& path) {
        holder.LoadPNG(Wide(path).c_str());
        // The global points into this object, so it must not outlive it. The destructor body
        // clears it before the holder member is destroyed.
        g_ThemeIcons = &holder;
    }
    ~ThemeStrip() { g_ThemeIcons = nullptr; }
    BmpHandle holder;
};

} // namespace

TEST(BmpHandle, LoadsStraightAlphaAndAFailedLoadEmptiesIt) {
    BmpHandle holder;
    EXPECT_EQ(0, holder.GetSize().cx);
    ASSERT_TRUE(holder.LoadPNG(Wide(StripPath(4, 0)).c_str()));
    EXPECT_EQ(64, holder.GetSize().cx);
    EXPECT_EQ(16, holder.GetSize().cy);
    EXPECT_EQ(0x80010000u, ReadDibPixels(holder.bitmap).At(0, 0)); // straight: red 1 at alpha 128
    // Kept because the failed load sets the member to null; the old handle is needed to ask
    // whether the bitmap is really gone. GetObjectType gives 0 for a deleted object.
    HBITMAP old = holder.bitmap;
    EXPECT_FALSE(holder.LoadPNG(Wide(ScratchFolder() + "\\missing.png").c_str()));
    EXPECT_EQ(nullptr, holder.bitmap);
    EXPECT_EQ(0u, DWORD(GetObjectType(old)));
    EXPECT_FALSE(holder.LoadPNG(nullptr));
}

TEST(BmpHandle, AttachTakesBitmapsOnly) {
    BmpHandle holder;
    HBITMAP first = MakeDib(2, 2, {});
    ASSERT_TRUE(holder.Attach(first));
    HBRUSH brush = CreateSolidBrush(0);
    // A refused handle changes nothing: the holder keeps its first bitmap, and the brush still
    // belongs to the test, which deletes it.
    EXPECT_FALSE(holder.Attach(brush));
    EXPECT_EQ(first, holder.bitmap);
    DeleteObject(brush);
    EXPECT_FALSE(holder.Attach(nullptr));
    HBITMAP second = MakeDib(3, 1, {});
    ASSERT_TRUE(holder.Attach(second));
    EXPECT_EQ(0u, DWORD(GetObjectType(first))); // the holder owned the one it let go
    holder.Free();
    EXPECT_EQ(0u, DWORD(GetObjectType(second)));
    EXPECT_EQ(nullptr, holder.bitmap);
}

TEST(BmpHandle, CopyRectCutsACellAndRefusesWhatReachesOutside) {
    BmpHandle holder;
    ASSERT_TRUE(holder.LoadPNG(Wide(StripPath(4, 0)).c_str()));
    // Left, top, width and height, not right and bottom: this is the second cell, columns 16 to
    // 31.
    SKINRECT second = {16, 0, 16, 16};
    HBITMAP cell = holder.CopyRect(&second);
    DibPixels pixels = ReadDibPixels(cell);
    EXPECT_EQ(16, pixels.width);
    EXPECT_EQ(16, pixels.height);
    EXPECT_EQ(0x80020000u, pixels.At(0, 0));
    EXPECT_EQ(0x80020F00u, pixels.At(15, 15));
    // The copy is a bitmap of its own that belongs to the caller.
    DeleteObject(cell);
    SKINRECT lower = {0, 8, 16, 8};
    HBITMAP half = holder.CopyRect(&lower);
    // Green 8 is the row number, so the cut really began at row 8.
    EXPECT_EQ(0x80010800u, ReadDibPixels(half).At(0, 0));
    DeleteObject(half);
    // In order: the right edge is 60 + 16 = 76 in a 64-wide strip, the bottom edge is 17 of 16,
    // the left edge is negative, and the width is zero. Such a rectangle is refused whole, not
    // trimmed.
    for (SKINRECT bad :
         {SKINRECT{60, 0, 16, 16}, SKINRECT{0, 1, 16, 16}, SKINRECT{-1, 0, 4, 4}, SKINRECT{0, 0, 0, 4}})
        EXPECT_EQ(nullptr, holder.CopyRect(&bad));
    BmpHandle empty;
    EXPECT_EQ(nullptr, empty.CopyRect(&second));
}

TEST(LoadThemeIcon, CellsOfTheStripForTheFourMessageBoxIcons) {
    EXPECT_EQ(nullptr, LoadThemeIcon(IDI_HAND)); // no strip loaded
    ThemeStrip strip(StripPath(4, 2));           // 66 wide: cells of 16, two spare columns
    // IDI_ERROR and IDI_ASTERISK are other names for IDI_HAND and IDI_INFORMATION, so they yield
    // the same cells.
    struct {
        const wchar_t* id;
        uint32_t firstPixel;
    } cases[] = {{IDI_HAND, 0x80010000},        {IDI_QUESTION, 0x80020000}, {IDI_WARNING, 0x80030000},
                 {IDI_INFORMATION, 0x80040000}, {IDI_ERROR, 0x80010000},    {IDI_ASTERISK, 0x80040000}};
    for (const auto& c : cases) {
        HBITMAP icon = LoadThemeIcon(c.id);
        DibPixels pixels = ReadDibPixels(icon);
        EXPECT_EQ(16, pixels.width);
        EXPECT_EQ(16, pixels.height);
        // Without pixels the size checks above have already failed; the guard keeps At from
        // reading an empty vector.
        if (!pixels.pixels.empty())
            EXPECT_EQ(c.firstPixel, pixels.At(0, 0));
        DeleteObject(icon);
    }
    EXPECT_EQ(nullptr, LoadThemeIcon(IDI_APPLICATION));
    EXPECT_EQ(nullptr, LoadThemeIcon(MAKEINTRESOURCEW(32517)));
    EXPECT_EQ(nullptr, LoadThemeIcon(IDI_WINLOGO));
}

TEST(LoadThemeIcon, NarrowOrEmptyStripGivesNothing) {
    BmpHandle empty;
    g_ThemeIcons = &empty;
    EXPECT_EQ(nullptr, LoadThemeIcon(IDI_HAND));
    // A cell is a quarter of the width, and 3 / 4 is 0, so there is nothing to cut. This object
    // also redirects the global away from the local holder above and clears it at the end of the
    // test.
    ThemeStrip narrow(WriteScratchFile("narrow.png", RgbaPng(3, 4, Solid(3, 4, {1, 2, 3, 255}))));
    EXPECT_EQ(nullptr, LoadThemeIcon(IDI_HAND));
}
