// The image family: reading image sections, placement and cutting of the picture,
// tiles, gradient tiles, hit regions, frame-strip animations driven by their timer,
// clickable images, and handles across load cycles.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/ImageElements.h"
#include "support/DibPixels.h"
#include "support/FakeSkinFrame.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <cstdio>
#include <functional>
#include <memory>

using namespace FWSkin;
using namespace image_writer;

namespace {

// Pixels are 0xAARRGGBB. The background differs from every picture colour, so an unpainted pixel
// can be told from a painted one.
const DWORD kBackground = 0xFF203040;
const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
const DWORD kDarkRed = 0xFF800000, kDarkGreen = 0xFF008000;

// 140 x 20: four opaque bands 30 wide (red, green, blue, white), the lower half of each
// darker, then 20 transparent columns.
const std::string& SkinImagePath() {
    // The static makes the file once per process, at the first call; later calls just return the
    // path.
    static const std::string path = [] {
        std::vector<Rgba> pixels;
        const Rgba bands[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 140; ++x) {
                Rgba p = x < 120 ? bands[x / 30] : Rgba{0, 0, 0, 0};
                // Halving rounds up so that 255 becomes 127 + 1 = 128, the 0x80 of the dark
                // constants, while 0 stays 0.
                if (y >= 10 && x < 120)
                    p = {uint8_t(p.r / 2 + (p.r & 1)), uint8_t(p.g / 2 + (p.g & 1)),
                         uint8_t(p.b / 2 + (p.b & 1)), 255};
                pixels.push_back(p);
            }
        }
        return WriteScratchFile("skin.png", RgbaPng(140, 20, pixels));
    }();
    return path;
}

// A 4 x 3 solid blue picture, of a size and file apart from the skin image, so that a test can
// tell which of the two was used.
const std::string& OwnImagePath() {
    static const std::string path = WriteScratchFile("own.png", RgbaPng(4, 3, Solid(4, 3, {0, 0, 255, 255})));
    return path;
}

struct ImageFixture : testing::Test {
    ImageFixture() : surface(60, 40, false) { // bottom-up, as the frame's buffers
        frame.skin.LoadFromFileA(SkinImagePath().c_str());
        surface.Fill(kBackground);
    }
    // Each call writes its text under the same name, elements.ini, and opens it as a new profile
    // that belongs to the caller.
    std::unique_ptr<CProfile> Profile(const std::string& text) {
        auto profile = std::make_unique<CProfile>();
        profile->Open(WriteScratchFile("elements.ini", text).c_str(), false);
        return profile;
    }
    FakeSkinFrame frame;
    DibSurface surface;
};

TEST_F(ImageFixture, SectionsGiveRectangleSourceFlagsAndMargins) {
    // Called just to put own.png on disk before a section names it.
    OwnImagePath();
    auto profile = Profile("[A Image]\nWindow = 10, 10, 0, 0\nNormal = 0, 0, 24, 16\n"
                           "[B Image]\nWindow = 1, 2, 3, 4\nNormal = 5, 6, 7, 8\nStyle = Center NoMirror\n"
                           "Margins = 1, 2, 3, 4\n"
                           "[C Image]\nStyle = xCenter\n"
                           "[D Image]\nStyle = top, center\n"
                           "[E Image]\nStyle = yCenter\n"
                           "[F Image]\nStyle = Stretch\n"
                           "[Own Image]\nWindow = 5, 5, 0, 2\nImage = own.png\nNormal = 1, 1, 1, 1\n"
                           "[Lost Image]\nWindow = 5, 5, 0, 0\nImage = missing.png\n");
    // A zero in the Window size is filled from the source, one side at a time: Own Image keeps its
    // height of 2 and takes the picture's width, 4. A picture of its own also replaces the Normal
    // rectangle with the whole picture. Without a Style the flag is IMGFLAG_TOP, which also wins
    // when top and center are both given. A picture that can't be found still lets Load succeed,
    // with an empty source.
    struct Case {
        const char* section;
        SKINRECT rect, source;
        DWORD flags;
        int margins[4];
        bool ownImage;
    } cases[] = {
        {"A Image", {10, 10, 24, 16}, {0, 0, 24, 16}, IMGFLAG_TOP, {}, false},
        {"B Image", {1, 2, 3, 4}, {5, 6, 7, 8}, IMGFLAG_CENTER | IMGFLAG_NOMIRROR, {1, 2, 3, 4}, false},
        {"C Image", {}, {}, IMGFLAG_CENTER, {}, false},
        {"D Image", {}, {}, IMGFLAG_TOP, {}, false},
        {"E Image", {}, {}, IMGFLAG_CENTER, {}, false},
        {"F Image", {}, {}, 0, {}, false},
        {"Own Image", {5, 5, 4, 2}, {0, 0, 4, 3}, IMGFLAG_TOP, {}, true},
        {"Lost Image", {5, 5, 0, 0}, {}, IMGFLAG_TOP, {}, false},
    };
    for (const Case& c : cases) {
        CSkinImg image(&frame, 7);
        ASSERT_TRUE(image.Load(profile.get(), c.section, L"tip")) << c.section;
        EXPECT_EQ(c.rect, image.rect) << c.section;
        EXPECT_EQ(c.source, image.source) << c.section;
        EXPECT_EQ(c.flags, image.flags) << c.section;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.margins[i], image.margins[i]) << c.section;
        EXPECT_EQ(c.ownImage, image.ownImage != nullptr) << c.section;
        EXPECT_TRUE(image.HasToolTip());
    }
    CSkinImg missing(&frame, 8);
    // An absent section makes Load fail, and the tip text passed along must not be kept.
    EXPECT_FALSE(missing.Load(profile.get(), "Missing Image", L"tip"));
    EXPECT_FALSE(missing.Load(profile.get(), nullptr, nullptr));
    EXPECT_FALSE(missing.HasToolTip());
}

TEST_F(ImageFixture, PicturesArePlacedAndCutNeverScaled) {
    struct Probe {
        int x, y;
        DWORD pixel;
    };
    // Centring 10 x 10 in {5, 5, 30, 20} gives x = 5 + (30 - 10) / 2 = 15 and y = 10. Margins move
    // the picture without shrinking it: 2 from the left and 3 from the top put it at (7, 8). In
    // the last case the source is wider than the element, so it starts at the left edge and loses
    // its right columns, while it is still centred vertically at 5 + (30 - 10) / 2 = 15.
    struct Case {
        const char* name;
        SKINRECT rect, source;
        DWORD flags;
        int margins[4];
        std::vector<Probe> probes;
    } cases[] = {
        {"centred",
         {5, 5, 30, 20},
         {0, 0, 10, 10},
         IMGFLAG_CENTER,
         {},
         {{15, 10, kRed},
          {24, 19, kRed},
          {14, 10, kBackground},
          {15, 9, kBackground},
          {25, 19, kBackground}}},
        {"top-left",
         {5, 5, 30, 20},
         {0, 0, 10, 10},
         IMGFLAG_TOP,
         {},
         {{5, 5, kRed}, {14, 14, kRed}, {15, 5, kBackground}, {5, 15, kBackground}}},
        {"cut",
         {0, 0, 6, 12},
         {25, 5, 10, 10},
         0,
         {},
         {{4, 0, kRed}, {5, 0, kGreen}, {6, 0, kBackground}, {5, 5, kDarkGreen}, {0, 10, kBackground}}},
        {"margins",
         {5, 5, 30, 20},
         {0, 0, 10, 10},
         0,
         {2, 0, 3, 0},
         {{7, 8, kRed}, {16, 17, kRed}, {6, 8, kBackground}, {7, 7, kBackground}}},
        {"centred larger source",
         {5, 5, 8, 30},
         {55, 0, 10, 10},
         IMGFLAG_CENTER,
         {},
         {{5, 15, kGreen}, {9, 15, kGreen}, {10, 15, kBlue}, {12, 24, kBlue}, {13, 15, kBackground}}},
    };
    for (const Case& c : cases) {
        // Without a new fill, the picture of the case before would show at the background probes.
        surface.Fill(kBackground);
        CSkinImg image(&frame, 1);
        image.rect = c.rect;
        image.source = c.source;
        image.flags = c.flags;
        std::copy(c.margins, c.margins + 4, image.margins);
        image.Draw(surface.dc(), false);
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.pixel, surface.At(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST_F(ImageFixture, HiddenOrEmptyImagesDrawNothing) {
    CSkinImg image(&frame, 1);
    image.rect = {0, 0, 20, 20};
    // The three draws cover three reasons to paint nothing: a source never set, a source of zero
    // height, and a valid source on a hidden element.
    image.Draw(surface.dc(), false);
    image.source = {0, 0, 10, 0};
    image.Draw(surface.dc(), false);
    image.source = {0, 0, 10, 10};
    image.SetFlags(SKINFLAG_HIDDEN);
    image.Draw(surface.dc(), false);
    EXPECT_EQ(kBackground, surface.At(0, 0));
    EXPECT_TRUE(frame.draws.empty());
}

TEST_F(ImageFixture, DebugModeOutlinesTheRectangleKeepingAlpha) {
    // The alpha of 0x40 is neither 0 nor 255, so a draw that clears the byte or makes it opaque is
    // noticed. Plain GDI drawing does not maintain it.
    surface.Fill(0x40203040);
    frame.debug = 1;
    CSkinImg image(&frame, 1);
    // The outline lies on the rectangle's own edge pixels, columns 10 and 29 and rows 10 and 19.
    // The 5 x 5 picture leaves the rest of the inside as it was.
    image.rect = {10, 10, 20, 10};
    image.source = {0, 0, 5, 5};
    image.Draw(surface.dc(), false);
    EXPECT_EQ(0x40C0C0C0u, surface.At(10, 15)); // light grey outline, alpha kept
    EXPECT_EQ(0x40C0C0C0u, surface.At(29, 19));
    EXPECT_EQ(kRed, surface.At(11, 11));
    EXPECT_EQ(0x40203040u, surface.At(20, 15));
}

TEST_F(ImageFixture, OwnImagesFromFilesAndBitmaps) {
    CSkinImg image(&frame, 1);
    // The size is left at zero so that the first picture fills it in. Once it is 4 x 3 it stays so
    // through the later pictures, as the last check shows.
    image.rect = {2, 2, 0, 0};
    EXPECT_TRUE(image.SetImageFile(std::wstring(OwnImagePath().begin(), OwnImagePath().end()).c_str()));
    EXPECT_EQ((SKINRECT{0, 0, 4, 3}), image.source);
    EXPECT_EQ((SKINRECT{2, 2, 4, 3}), image.rect);
    image.Draw(surface.dc(), false);
    EXPECT_EQ(kBlue, surface.At(2, 2));
    EXPECT_EQ(kBlue, surface.At(5, 4));
    EXPECT_EQ(kBackground, surface.At(6, 2));
    EXPECT_TRUE(frame.draws.empty()); // not through the frame's painter

    // Passing the bitmap hands it over to the image; the test does not delete it.
    HBITMAP bitmap = MakeDib(2, 2, std::vector<uint32_t>(4, kGreen));
    EXPECT_TRUE(image.SetImageBitmap(bitmap));
    EXPECT_EQ((SKINRECT{0, 0, 2, 2}), image.source);
    image.Draw(surface.dc(), false);
    EXPECT_EQ(kGreen, surface.At(3, 3));
    // The surface was not refilled, so blue from the earlier draw remains where the 2 x 2 bitmap,
    // at (2, 2) to (3, 3), does not reach.
    EXPECT_EQ(kBlue, surface.At(4, 4));
    // The bitmap it already holds: kept alive, still painted.
    EXPECT_TRUE(image.SetImageBitmap(bitmap));
    // An image that freed its old bitmap before taking the new one would have destroyed this
    // handle, as both are the same.
    EXPECT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(bitmap)));
    EXPECT_EQ((SKINRECT{0, 0, 2, 2}), image.source);
    surface.Fill(kBackground);
    image.Draw(surface.dc(), false);
    EXPECT_EQ(kGreen, surface.At(3, 3));

    // A failed load does not fall back to the former picture: the bitmap is dropped and the source
    // emptied.
    EXPECT_FALSE(image.SetImageFile(L"Z:\\no\\such\\image.png"));
    EXPECT_EQ(nullptr, image.ownImage);
    EXPECT_EQ((SKINRECT{0, 0, 0, 0}), image.source);
    EXPECT_FALSE(image.SetImageBitmap(nullptr));
    // A null file name is a request for no picture and succeeds, whereas a null bitmap counts as a
    // failure.
    EXPECT_TRUE(image.SetImageFile(nullptr));
    EXPECT_EQ((SKINRECT{2, 2, 4, 3}), image.rect);
}

TEST_F(ImageFixture, TilesRepeatTheSourceAndCutTheLastRowAndColumn) {
    CSkinImgTile tile(&frame, 1);
    tile.rect = {0, 0, 25, 15};
    tile.source = {25, 5, 10, 10}; // 5 red columns then 5 green; 5 bright rows then 5 dark
    tile.margins[0] = 7;           // tiles ignore margins
    tile.Draw(surface.dc(), false);
    // The source is drawn once, however many tiles it fills.
    std::vector<SKINRECT> expected = {{0, 0, 10, 10}};
    EXPECT_EQ(expected, frame.draws);
    struct Probe {
        int x, y;
        DWORD pixel;
    } probes[] = {{0, 0, kRed},         {5, 0, kGreen},      {10, 4, kRed},       {24, 0, kRed},
                  {25, 0, kBackground}, {0, 5, kDarkRed},    {15, 9, kDarkGreen}, {20, 10, kRed},
                  {24, 14, kRed},       {0, 15, kBackground}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.pixel, surface.At(p.x, p.y)) << p.x << "," << p.y;

    frame.draws.clear();
    HRGN clip = CreateRectRgn(40, 30, 50, 40); // the tile is not visible in the DC
    SelectClipRgn(surface.dc(), clip);
    tile.Draw(surface.dc(), false);
    SelectClipRgn(surface.dc(), nullptr);
    DeleteObject(clip);
    EXPECT_TRUE(frame.draws.empty());
}

TEST_F(ImageFixture, GradientTilesFillOpaqueUnderTheTile) {
    surface.Fill(0x00000000);
    CSkinImgTileGradient edge(&frame, UINT(-9));
    edge.rect = {10, 0, 4, 40};
    edge.source = {120, 0, 10, 10}; // transparent: the gradient shows
    edge.gradient[0] = RGB(255, 0, 0);
    edge.gradient[1] = RGB(0, 0, 255);
    edge.Draw(surface.dc(), false);
    EXPECT_TRUE(NearColour(RGB(255, 0, 0), surface.Colour(10, 0), 8));
    EXPECT_TRUE(NearColour(RGB(0, 0, 255), surface.Colour(13, 39), 8));
    EXPECT_EQ(255, surface.Alpha(12, 20));
    EXPECT_EQ(0, surface.Alpha(14, 20));
    EXPECT_EQ(1u, frame.draws.size());

    edge.source = {0, 0, 10, 10}; // an opaque tile covers it
    edge.Draw(surface.dc(), false);
    EXPECT_EQ(kRed, surface.At(11, 5));
}

// The tiles one by one, each cut at the element's right and bottom edges.
void DrawSingleTiles(FakeSkinFrame& frame, HDC dc, const SKINRECT& rect, const SKINRECT& source) {
    for (int y = rect.y; y < rect.y + rect.height; y += source.height) {
        for (int x = rect.x; x < rect.x + rect.width; x += source.width) {
            SKINRECT part = {source.x, source.y, std::min(source.width, rect.x + rect.width - x),
                             std::min(source.height, rect.y + rect.height - y)};
            SKINRECT dst = {x, y, part.width, part.height};
            frame.skin.DrawAlpha(dc, &dst, &part, 255);
        }
    }
}

// A background that differs at every pixel, so that any blend against the wrong pixel shows.
void FillRamp(DibSurface& surface) {
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            surface.At(x, y) = 0xFF000000 | DWORD(x * 4) << 16 | DWORD(y * 6) << 8 | DWORD((x + y) * 2);
}

TEST_F(ImageFixture, TilesDrawOnlyTheClippedPartAsTheSingleTilesWould) {
    struct Case {
        SKINRECT rect, source;
        RECT clip; // empty for none
        bool mirrored;
    } cases[] = {
        {{-7, -3, 60, 40}, {25, 5, 10, 10}, {}, false},
        {{-7, -3, 60, 40}, {25, 5, 10, 10}, {13, 9, 41, 33}, false},
        {{3, 2, 50, 31}, {25, 5, 10, 10}, {}, true},
        {{3, 2, 50, 31}, {25, 5, 10, 10}, {21, 0, 37, 17}, true},
        {{1, 1, 57, 37}, {115, 7, 9, 6}, {}, false}, // half white, half transparent
        {{1, 1, 57, 37}, {115, 7, 9, 6}, {5, 5, 40, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect.x << "," << c.rect.y << " clip " << c.clip.left << " mirrored " << c.mirrored);
        DibSurface expected(60, 40, false);
        DibSurface* both[2] = {&surface, &expected};
        for (DibSurface* target : both) {
            FillRamp(*target);
            SetLayout(target->dc(), c.mirrored ? LAYOUT_RTL : 0);
            HRGN clip = IsRectEmpty(&c.clip) ? nullptr : CreateRectRgnIndirect(&c.clip);
            SelectClipRgn(target->dc(), clip);
            if (clip != nullptr)
                DeleteObject(clip);
        }
        CSkinImgTile tile(&frame, 1);
        tile.rect = c.rect;
        tile.source = c.source;
        frame.draws.clear();
        tile.Draw(surface.dc(), false);
        DrawSingleTiles(frame, expected.dc(), c.rect, c.source);
        EXPECT_LE(frame.draws.size(), 1u);
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                wrong += surface.At(x, y) != expected.At(x, y) ? 1 : 0;
        EXPECT_EQ(0, wrong);
        for (DibSurface* target : both) {
            SelectClipRgn(target->dc(), nullptr);
            SetLayout(target->dc(), 0);
        }
    }
}

// A call that may never return ends the program with a message after the time.
void FinishesWithin(DWORD milliseconds, const char* what, std::function<void()> call) {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            (*static_cast<std::function<void()>*>(parameter))();
            return 0;
        },
        &call, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    if (WaitForSingleObject(thread, milliseconds) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "\n%s did not finish within %lu ms\n", what, milliseconds);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    CloseHandle(thread);
}

TEST_F(ImageFixture, HugeTilesOfATinySourceDrawAtOnce) {
    struct Case {
        SKINRECT rect, source;
        POINT red; // a surface pixel the tiles cover
    } cases[] = {
        {{0, 0, 10000, 10000}, {0, 0, 1, 1}, {59, 39}},
        {{-9995, -9995, 10000, 10000}, {0, 0, 1, 1}, {4, 4}},
        {{5, 5, 2147483647, 30}, {0, 0, 10, 10}, {59, 20}},
        {{-2147483647, 0, 2147483647, 40}, {0, 0, 3, 3}, {-1, -1}}, // ends left of the surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << " " << c.rect.width);
        surface.Fill(kBackground);
        CSkinImgTile tile(&frame, 1);
        tile.rect = c.rect;
        tile.source = c.source;
        frame.draws.clear();
        FinishesWithin(5000, "a huge tile", [&] { tile.Draw(surface.dc(), false); });
        EXPECT_LE(frame.draws.size(), 1u);
        if (c.red.x >= 0)
            EXPECT_EQ(kRed, surface.At(c.red.x, c.red.y));
        else
            EXPECT_EQ(kBackground, surface.At(0, 0));
    }
}

bool Hits(HRGN region, int x, int y) {
    return PtInRegion(region, x, y) != FALSE;
}

TEST_F(ImageFixture, RegionsAreCopiesAtTheElementPosition) {
    CSkinImg plain(&frame, 1);
    plain.rect = {10, 20, 30, 30};
    EXPECT_EQ(nullptr, plain.GetRegion());
    // The region is set relative to the element, from (0, 0). The copy is moved to the element's
    // position, (10, 20), and has to be deleted by the caller.
    plain.region = CreateRectRgn(0, 0, 5, 5);
    HRGN copy = plain.GetRegion();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(Hits(copy, 10, 20));
    EXPECT_TRUE(Hits(copy, 14, 24));
    EXPECT_FALSE(Hits(copy, 15, 20));
    EXPECT_FALSE(Hits(copy, 0, 0));
    EXPECT_TRUE(Hits(plain.region, 0, 0)); // the element's own region is untouched
    DeleteObject(copy);

    CSkinImgTile tile(&frame, 2);
    tile.rect = {10, 20, 25, 15};
    tile.source = {0, 0, 10, 10};
    EXPECT_EQ(nullptr, tile.GetRegion());
    // The 8 x 8 region repeats with each 10 x 10 tile, which leaves gaps of 2: x = 18 and x = 28
    // miss. The third column starts at 30 and is cut at the element's right edge, so 34 hits and
    // 35 does not.
    tile.region = CreateRectRgn(0, 0, 8, 8);
    HRGN tiled = tile.GetRegion();
    ASSERT_NE(nullptr, tiled);
    struct Probe {
        int x, y;
        bool hit;
    } probes[] = {{10, 20, true}, {17, 27, true},  {18, 20, false}, {20, 20, true},
                  {30, 20, true}, {34, 27, true},  {35, 20, false}, {10, 30, true},
                  {10, 34, true}, {10, 35, false}, {28, 20, false}, {9, 20, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.hit, Hits(tiled, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(tiled);
    // With a source width of zero there is no tile step to repeat by, so the answer is null
    // although a region is set.
    tile.source = {0, 0, 0, 10};
    EXPECT_EQ(nullptr, tile.GetRegion());

    CSkinImgTileGradient edge(&frame, 3);
    edge.rect = {1, 2, 3, 4};
    // Unlike the two kinds above, a gradient tile without a region of its own answers with its
    // full rectangle, here x 1 to 3 and y 2 to 5.
    HRGN whole = edge.GetRegion();
    EXPECT_TRUE(Hits(whole, 1, 2));
    EXPECT_TRUE(Hits(whole, 3, 5));
    EXPECT_FALSE(Hits(whole, 4, 5));
    DeleteObject(whole);
}

TEST_F(ImageFixture, ClickableImagesClickWhenPressedAndReleasedOverThem) {
    CSkinImg image(&frame, 42);
    image.rect = {10, 10, 20, 20};
    // The release decides the click: pressing outside and releasing inside still clicks, as the
    // third case shows, and pressing inside but releasing outside does not. The last case sets a
    // different property bit, which must not make the image clickable.
    struct Case {
        DWORD properties;
        POINT down, up;
        bool pressed, clicked;
    } cases[] = {
        {SKINPROP_CLICKABLE, {15, 15}, {20, 20}, true, true},
        {SKINPROP_CLICKABLE, {15, 15}, {40, 20}, true, false},
        {SKINPROP_CLICKABLE, {5, 15}, {15, 15}, false, true},
        {0, {15, 15}, {15, 15}, false, false},
        {0x2, {15, 15}, {15, 15}, false, false},
    };
    for (const Case& c : cases) {
        image.properties = c.properties;
        // Starts from the base pointer, so the mouse interface has to be found at run time from
        // the element's real type.
        IMouseSupport* mouse = dynamic_cast<IMouseSupport*>(static_cast<CSkinBase*>(&image));
        ASSERT_NE(nullptr, mouse);
        EXPECT_EQ(c.pressed ? &image : nullptr, mouse->OnLButtonDown(c.down.x, c.down.y));
        CSkinBase* clicked = mouse->OnLButtonUp(c.up.x, c.up.y);
        EXPECT_EQ(c.clicked ? &image : nullptr, clicked);
        if (clicked != nullptr)
            EXPECT_EQ(42u, clicked->id);
    }
}

TEST_F(ImageFixture, HotTracksTheMouseAndSetsTheHandOnlyWhenClickable) {
    CSkinImg image(&frame, 1);
    image.rect = {10, 10, 20, 20};
    // The return value does not report the hot state: the move answers false while hot becomes
    // true.
    EXPECT_FALSE(image.OnMouseMove(15, 15));
    EXPECT_TRUE(image.hot);
    EXPECT_FALSE(image.OnSetCursor());
    image.properties = SKINPROP_CLICKABLE;
    // The cursor is shared state outside the fixture, so it is saved here and put back after the
    // check.
    HCURSOR previous = GetCursor();
    EXPECT_TRUE(image.OnSetCursor());
    // LoadCursor returns the same shared handle for a system cursor each time, which is why the
    // handles can be compared and none is destroyed.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)), GetCursor());
    SetCursor(previous);
    EXPECT_FALSE(image.OnMouseMove(50, 50));
    EXPECT_FALSE(image.hot);
    // The image is still clickable here; it is the lost hot state that stops it from setting the
    // cursor.
    EXPECT_FALSE(image.OnSetCursor());
    image.OnMouseMove(15, 15);
    EXPECT_FALSE(image.OnMouseLeave());
    EXPECT_FALSE(image.hot);
    EXPECT_FALSE(image.OnAnimationTimer());
}

// Adds a profile that stays open as long as the fixture, and one helper that loads the same
// section with different keys.
struct AnimationFixture : ImageFixture {
    std::unique_ptr<CSkinAnim> LoadAnimation(const std::string& keys, bool hide = false) {
        profile = Profile("[Clock Image]\nType = Animation\n" + keys);
        auto animation = std::make_unique<CSkinAnim>(&frame, 5);
        // The flag has to be set before Load, because loading a visible animation may already
        // start its timer.
        if (hide)
            animation->SetFlags(SKINFLAG_HIDDEN);
        // An ASSERT macro returns without a value and so can't be used in a function that returns
        // one.
        EXPECT_TRUE(animation->Load(profile.get(), "Clock Image", nullptr));
        return animation;
    }
    std::unique_ptr<CProfile> profile;
};

TEST_F(AnimationFixture, FrameRateAndStripGiveTheTimerAndTheFrameCount) {
    // The frame count is the strip's width divided by the element's, rounded down: 120 / 45 gives
    // 2. The interval is 1000 / rate in whole milliseconds, so rate 3 gives 333, and rate 2000,
    // which would give 0, is raised to 1. No timer is started for a rate that is zero or absent,
    // or when there is a single frame.
    struct Case {
        const char* keys;
        int frames;
        int timer; // 0: none
    } cases[] = {
        {"Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 10\n", 4, 100},
        {"Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 2000\n", 4, 1},
        {"Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 0\n", 4, 0},
        {"Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\n", 4, 0},
        {"Window = 0, 0, 45, 20\nNormal = 0, 0, 120, 20\nFrame rate = 3\n", 2, 333},
        {"Window = 0, 0, 30, 20\nNormal = 0, 0, 30, 20\nFrame rate = 10\n", 1, 0},
        {"Normal = 0, 0, 120, 20\nFrame rate = 10\n", 1, 0}, // the element takes the strip's size
    };
    for (const Case& c : cases) {
        auto animation = LoadAnimation(c.keys);
        EXPECT_EQ(c.frames, animation->frameCount) << c.keys;
        if (c.timer == 0) {
            EXPECT_TRUE(frame.timers.empty()) << c.keys;
        } else {
            ASSERT_EQ(1u, frame.timers.size()) << c.keys;
            // The frame keeps its timers by element, with the interval as the value, so the entry
            // shows both who asked and for how long.
            EXPECT_EQ(animation.get(), frame.timers.begin()->first);
            EXPECT_EQ(UINT(c.timer), frame.timers.begin()->second) << c.keys;
        }
        // Destroying the animation has to remove its timer, or the frame would keep an entry for
        // an element that is gone.
        animation.reset();
        EXPECT_TRUE(frame.timers.empty()) << c.keys;
    }
    EXPECT_EQ(0u, frame.references);
}

TEST_F(AnimationFixture, TimerTicksStepThroughTheFramesAndWrap) {
    auto animation = LoadAnimation("Window = 10, 10, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 10\n");
    // Frame n is cut from the strip at x = 30 * n, one colour band each. The fifth entry is red
    // again because tick 4 wraps to frame 0.
    const DWORD colours[] = {kRed, kGreen, kBlue, kWhite, kRed};
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(tick % 4, animation->currentFrame);
        animation->Draw(surface.dc(), false);
        EXPECT_EQ(colours[tick], surface.At(10, 10)) << tick;
        EXPECT_EQ(colours[tick], surface.At(39, 19)) << tick;
        EXPECT_EQ(kBackground, surface.At(40, 10)) << tick;
        // Cleared before the tick so that the single entry checked below comes from OnTimer.
        frame.invalidated.clear();
        EXPECT_TRUE(animation->OnTimer());
        ASSERT_EQ(1u, frame.invalidated.size());
        EXPECT_EQ((SKINRECT{10, 10, 30, 20}), frame.invalidated[0]);
    }
}

TEST_F(AnimationFixture, HidingStopsAndResetsShowingRestarts) {
    auto animation = LoadAnimation("Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 25\n");
    // Two ticks bring the animation to frame 2, so the zero checked after hiding is a real reset.
    animation->OnTimer();
    animation->OnTimer();
    frame.invalidated.clear();
    animation->SetFlags(SKINFLAG_HIDDEN);
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(0, animation->currentFrame);
    EXPECT_EQ(1u, frame.invalidated.size());
    animation->SetFlags(SKINFLAG_HIDDEN); // already hidden: nothing more
    animation->Draw(surface.dc(), false);
    EXPECT_EQ(kBackground, surface.At(0, 0));

    animation->ClearFlags(SKINFLAG_HIDDEN);
    ASSERT_EQ(1u, frame.timers.size());
    // 1000 / 25 = 40 milliseconds, the same interval as at loading.
    EXPECT_EQ(40u, frame.timers.begin()->second);
    EXPECT_EQ(0, animation->currentFrame);
    animation->ClearFlags(SKINFLAG_HIDDEN); // already shown: no second timer
    EXPECT_EQ(1u, frame.timers.size());

    // This replaces the fixture's profile while the first animation is still alive. The one timer
    // counted next is the first animation's.
    auto hidden = LoadAnimation("Window = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 25\n", true);
    EXPECT_EQ(1u, frame.timers.size()); // loaded hidden: not started
    hidden->ClearFlags(SKINFLAG_HIDDEN);
    EXPECT_EQ(2u, frame.timers.size());
}

TEST_F(AnimationFixture, WithoutATimerProviderOnlyTheFirstFrameShows) {
    // A frame of its own for this test, declared before the animation so that it outlives it.
    FakeSkinFrame plain(true, false);
    plain.skin.LoadFromFileA(SkinImagePath().c_str());
    auto profile =
        Profile("[Clock Image]\nWindow = 0, 0, 30, 20\nNormal = 30, 0, 120, 20\nFrame rate = 10\n");
    CSkinAnim animation(&plain, 5);
    ASSERT_TRUE(animation.Load(profile.get(), "Clock Image", nullptr));
    // Starting reports failure when there is no one to run the timer, while stopping succeeds even
    // though nothing is running.
    EXPECT_FALSE(animation.StartAnimation());
    EXPECT_TRUE(animation.StopAnimation());
    animation.Draw(surface.dc(), false);
    // Normal begins at x = 30, so the first frame is the green band and not the start of the skin
    // image.
    EXPECT_EQ(kGreen, surface.At(0, 0));
}

TEST_F(AnimationFixture, AStripNarrowerThanAFrameStaysOnFrameZero) {
    auto animation = LoadAnimation("Window = 0, 0, 30, 20\nNormal = 0, 0, 20, 20\nFrame rate = 10\n");
    // 20 / 30 rounds down to zero frames. A tick must cope with that count, since taking a
    // remainder by it would divide by zero.
    EXPECT_EQ(0, animation->frameCount);
    animation->SetFlags(SKINFLAG_HIDDEN);
    animation->ClearFlags(SKINFLAG_HIDDEN); // shown: started whatever the frame count
    ASSERT_EQ(1u, frame.timers.size());
    animation->OnTimer();
    animation->OnTimer();
    EXPECT_EQ(0, animation->currentFrame);
}

TEST_F(ImageFixture, LoadCyclesLeakNoHandles) {
    OwnImagePath();
    auto profile = Profile("[Own Image]\nImage = own.png\n[Lost Image]\nImage = gone.png\n"
                           "[Strip Image]\nWindow = 0, 0, 30, 20\nNormal = 0, 0, 120, 20\nFrame rate = 10\n");
    auto cycle = [&] {
        // Every round replaces the tile's picture twice, by a file that can't be found and then by
        // a bitmap, so each former picture has to be released on the way. The elements are
        // destroyed at the end of the round.
        for (int i = 0; i < 50; ++i) {
            CSkinImgTile tile(&frame, 1);
            tile.Load(profile.get(), "Own Image", L"tip");
            tile.Load(profile.get(), "Lost Image", nullptr);
            tile.SetImageBitmap(MakeDib(2, 2, std::vector<uint32_t>(4, kGreen)));
            tile.region = CreateRectRgn(0, 0, 3, 3);
            tile.rect = {0, 0, 20, 20};
            tile.source = {0, 0, 2, 2};
            // The returned copy is the caller's to delete; the region stored in the tile is left
            // to its destructor.
            DeleteObject(tile.GetRegion());
            CSkinAnim animation(&frame, 2);
            animation.Load(profile.get(), "Strip Image", L"tip");
            animation.Draw(surface.dc(), false);
        }
    };
    // The first run lets handles that are created once and kept come into being before the count
    // is taken.
    cycle();
    int before = CountFreeGdiHandles();
    cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
    EXPECT_EQ(0u, frame.references);
    EXPECT_TRUE(frame.timers.empty());
}

} // namespace

namespace {

TEST_F(ImageFixture, NoMirrorKeepsThePictureUnflippedOnARightToLeftDC) {
    // On the mirrored 60-pixel surface the element covers device columns 50 to 59, with logical
    // column 0 at 59. The source has five red columns, then five green: flipped, green lands on 50
    // to 54 and red on 55 to 59; with IMGFLAG_NOMIRROR it is the other way round.
    struct Case {
        DWORD flags;
        DWORD leftColumn, rightColumn; // device columns 52 and 56
    } cases[] = {{0, kGreen, kRed}, {IMGFLAG_NOMIRROR, kRed, kGreen}};
    for (const Case& c : cases) {
        surface.Fill(kBackground);
        SetLayout(surface.dc(), LAYOUT_RTL);
        CSkinImg image(&frame, 1);
        image.rect = {0, 0, 10, 10};
        image.source = {25, 5, 10, 10};
        image.flags = c.flags;
        image.Draw(surface.dc(), false);
        // Draw may change the layout to keep the picture unflipped, but has to put it back, since
        // later drawing uses the same DC.
        EXPECT_EQ(LAYOUT_RTL, GetLayout(surface.dc())) << c.flags;
        // Returns the DC to left-to-right before the pixels are read and the next case fills the
        // surface.
        SetLayout(surface.dc(), 0);
        // Wine places the preserved bitmap one column further left than the mirrored one,
        // so only columns inside both placements are compared.
        EXPECT_EQ(c.leftColumn, surface.At(52, 0)) << c.flags;
        EXPECT_EQ(c.rightColumn, surface.At(56, 0)) << c.flags;
    }
}

} // namespace
