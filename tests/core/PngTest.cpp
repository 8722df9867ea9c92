// PNG loading: layout and alpha forms of the result, the PngSuite conformance images
// against ImageMagick's decoding, corrupted files, resources, icons and handles.
#include <gtest/gtest.h>

#include "core/GdiplusToken.h"
#include "KalvoxImages.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace image_writer;

namespace {

// Copies character by character, which is only right for ASCII text.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Unix paths of the build, as Wine sees them.
std::string UnixToWindows(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// 10 x 5: top row red with a half-transparent red pixel at its right end, bottom row
// blue, white between.
std::vector<Rgba> TenByFivePixels() {
    std::vector<Rgba> pixels = Solid(10, 5, {255, 255, 255, 255});
    for (int x = 0; x < 10; ++x) {
        pixels[x] = {255, 0, 0, 255};
        // Index 40 + x is row 4 of ten pixels each, the bottom row.
        pixels[40 + x] = {0, 0, 255, 255};
    }
    // Has to follow the loop, which made this pixel opaque.
    pixels[9] = {255, 0, 0, 128};
    return pixels;
}

// The file is written at the first call and shared by later ones; the static keeps the returned
// reference valid.
const std::string& TenByFivePath() {
    static const std::string path = WriteScratchFile("tenbyfive.png", RgbaPng(10, 5, TenByFivePixels()));
    return path;
}

// Adding 127 before dividing by 255 rounds to the nearest value: red 255 at alpha 128 gives (32640
// + 127) / 255 = 128, so 0x80FF0000 becomes 0x80800000. The alpha itself is kept, and with alpha 0
// the whole pixel becomes 0.
uint32_t Premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) |
           scale(argb & 0xFF);
}

// Compares the four bytes one by one, so a difference in one channel cannot borrow from the next,
// as it would if the whole numbers were subtracted.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d < -tolerance || d > tolerance)
            return false;
    }
    return true;
}

// Owns a loaded bitmap and deletes it at the end of its scope, also when an ASSERT returns early.
// Copying is forbidden because two owners would delete the same handle twice; null is accepted for
// loads that failed.
class Bitmap {
public:
    explicit Bitmap(HBITMAP handle) : handle_(handle) {}
    ~Bitmap() {
        if (handle_ != nullptr)
            DeleteObject(handle_);
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    HBITMAP get() const { return handle_; }

private:
    HBITMAP handle_;
};

} // namespace

TEST(LoadPng, BottomUpUprightDibInBothAlphaForms) {
    Bitmap premultiplied(LoadPNG(Wide(TenByFivePath()).c_str()));
    Bitmap straight(LoadPNG(Wide(TenByFivePath()).c_str(), 0));
    for (const Bitmap* bitmap : {&premultiplied, &straight}) {
        ASSERT_NE(nullptr, bitmap->get());
        DIBSECTION section = {};
        ASSERT_EQ(int(sizeof(section)), GetObjectW(bitmap->get(), sizeof(section), &section));
        EXPECT_EQ(10, section.dsBmih.biWidth);
        EXPECT_EQ(5, section.dsBmih.biHeight); // positive: bottom-up
        EXPECT_EQ(32, section.dsBmih.biBitCount);
        EXPECT_EQ(DWORD(BI_RGB), section.dsBmih.biCompression);
        // Ten pixels of 4 bytes, with no padding.
        EXPECT_EQ(40, section.dsBm.bmWidthBytes);
        // The last row in memory is the image's top row.
        const uint32_t* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
        EXPECT_EQ(0xFFFF0000u, bits[4 * 10]);
        EXPECT_EQ(0xFF0000FFu, bits[0]);
        // Row 2 is the middle of five rows and is white whichever way up the image is; the two
        // checks above tell the direction.
        EXPECT_EQ(0xFFFFFFFFu, bits[2 * 10 + 3]);
    }
    EXPECT_EQ(0x80FF0000u, ReadDibPixels(straight.get()).At(9, 0));
    EXPECT_EQ(0x80800000u, ReadDibPixels(premultiplied.get()).At(9, 0));
    // Only the lowest bit of the flags selects the form: all bits set is premultiplied, and all
    // but the lowest is straight. The temporary Bitmap lives until the end of the statement, so
    // the pixels are read before it is deleted.
    EXPECT_EQ(0x80800000u,
              ReadDibPixels(Bitmap(LoadPNG(Wide(TenByFivePath()).c_str(), 0xFFFFFFFF)).get()).At(9, 0));
    EXPECT_EQ(0x80FF0000u,
              ReadDibPixels(Bitmap(LoadPNG(Wide(TenByFivePath()).c_str(), 0xFFFFFFFE)).get()).At(9, 0));
}

TEST(LoadPng, AnsiPathGivesThePremultipliedForm) {
    Bitmap bitmap(LoadPNG(TenByFivePath().c_str()));
    ASSERT_NE(nullptr, bitmap.get());
    EXPECT_EQ(0x80800000u, ReadDibPixels(bitmap.get()).At(9, 0));
}

TEST(LoadPng, NullMissingAndUndecodableGiveNull) {
    EXPECT_EQ(nullptr, LoadPNG(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(nullptr, LoadPNG(static_cast<const wchar_t*>(nullptr), 0));
    EXPECT_EQ(nullptr, LoadPNG(static_cast<const char*>(nullptr)));
    EXPECT_EQ(nullptr, LoadPNG((ScratchFolder() + "\\missing.png").c_str()));
    EXPECT_EQ(nullptr, LoadPNG(WriteScratchFile("text.png", "not an image at all").c_str()));
    EXPECT_EQ(nullptr, LoadPNG(WriteScratchFile("empty.png", "").c_str()));
    // The signature alone passes a check for the file type but contains no image.
    EXPECT_EQ(nullptr, LoadPNG(WriteScratchFile("signature.png", kPngSignature).c_str()));
}

TEST(LoadPng, StartsGdiplusForItselfUnlessTheHostDid) {
    // The test needs GDI+ to be down at the start, or the FALSE after the load would say nothing
    // about the loader.
    ASSERT_FALSE(IsGdiplusStarted());
    Bitmap loaded(LoadPNG(TenByFivePath().c_str()));
    EXPECT_NE(nullptr, loaded.get());
    EXPECT_FALSE(IsGdiplusStarted());

    ASSERT_TRUE(kalStartup(0));
    Bitmap again(LoadPNG(TenByFivePath().c_str()));
    EXPECT_NE(nullptr, again.get());
    EXPECT_TRUE(IsGdiplusStarted());
    // The count is 1, the host's own start-up, so the loader has kept no reference. This look adds
    // none either, otherwise the kalShutdown below would not end GDI+.
    EXPECT_EQ(1u, GetGdiplusToken(FALSE, FALSE)->references);
    kalShutdown();
    EXPECT_FALSE(IsGdiplusStarted());
}

// Every valid PngSuite image decodes to the pixels ImageMagick reads from it, straight
// and premultiplied. Samples are compared as stored (no gamma or colour conversion);
// 16-bit samples and premultiplication may round differently by one.
TEST(LoadPng, PngSuiteDecodesLikeAnIndependentDecoder) {
    std::ifstream manifest(std::string(KAL_PNGSUITE_REFERENCE) + "/manifest.txt");
    ASSERT_TRUE(manifest.good()) << "no PngSuite reference pixels";
    std::string line;
    int images = 0;
    std::vector<std::string> failures;
    // One start-up around the loop, so that GDI+ is not started and ended again for every image.
    ASSERT_TRUE(kalStartup(0));
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string relative;
        int width = 0, height = 0;
        fields >> relative >> width >> height;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken
        // as the name.
        std::string name = relative.substr(relative.rfind('/') + 1);
        // Dropping the last four characters removes the ".png" ending.
        std::ifstream rgba(std::string(KAL_PNGSUITE_REFERENCE) + "/" + name.substr(0, name.size() - 4) +
                               ".rgba",
                           std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(rgba)), std::istreambuf_iterator<char>());
        // Four bytes per pixel: a 32 x 32 image needs 4096. A missing or short reference file
        // stops here, before the loop below reads past its end.
        ASSERT_EQ(size_t(width) * height * 4, expected.size()) << name;
        // A path starting with a slash is taken as it is; others are relative to the PngSuite
        // folder.
        std::string path = relative[0] == '/' ? relative : std::string(KAL_PNGSUITE_DIR) + "/" + relative;
        ++images;
        Bitmap straight(LoadPNG(Wide(UnixToWindows(path)).c_str(), 0));
        Bitmap premultiplied(LoadPNG(Wide(UnixToWindows(path)).c_str(), 1));
        DibPixels s = ReadDibPixels(straight.get());
        DibPixels p = ReadDibPixels(premultiplied.get());
        // A wrong size is noted and the image skipped, because the loop below indexes both results
        // by the expected width and height.
        if (s.width != width || s.height != height || p.width != width || p.height != height) {
            failures.push_back(name + " (size)");
            continue;
        }
        int bad = 0;
        for (int i = 0; i < width * height; ++i) {
            const unsigned char* e = reinterpret_cast<const unsigned char*>(expected.data()) + i * 4;
            // The reference bytes are in the order R, G, B, A and are put together as 0xAARRGGBB,
            // like the DIB's pixels.
            uint32_t argb = (uint32_t(e[3]) << 24) | (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
            // The colour of a fully transparent pixel is not part of the image.
            bool straightOk = e[3] == 0 ? (s.pixels[i] >> 24) == 0 : Near(argb, s.pixels[i], 1);
            // The premultiplied form has no exception for transparent pixels: there the colour
            // must have become 0 too.
            if (!straightOk || !Near(Premultiply(argb), p.pixels[i], 1))
                ++bad;
        }
        if (bad != 0)
            failures.push_back(name + " (" + std::to_string(bad) + " pixels)");
    }
    kalShutdown();
    // Guards against a shortened manifest, which would otherwise pass with fewer images compared.
    EXPECT_EQ(160, images);
    std::string list;
    for (const std::string& failure : failures)
        list += failure + " ";
    EXPECT_TRUE(failures.empty()) << list;
}

// Wine's decoder does not check chunk CRCs: the two images whose only fault is a wrong
// CRC (of IHDR and of IDAT) decode there, and their status is what the loader reports.
TEST(LoadPng, CorruptedPngSuiteImagesFailWithoutLeaking) {
    const char* corrupted[] = {"xc1n0g08", "xc9n2c08", "xcrn0g04", "xd0n2c08", "xd3n2c08",
                               "xd9n2c08", "xdtn0g01", "xlfn0g04", "xs1n0g01", "xs2n0g01",
                               "xs4n0g01", "xs7n0g01", "xcsn0g01", "xhdn0g08"};
    // Works by position: the images whose only fault is a CRC must stay at the end of the array.
    const size_t kCrcOnly = 2; // the last two
    ASSERT_TRUE(kalStartup(0));
    int before = 0;
    std::vector<std::string> decoded;
    // The first round lets the decoder make what it keeps for the process.
    for (int round = 0; round < 21; ++round) {
        // Counting starts after the warm-up round, so the 20 rounds that follow must leave the
        // number of free handles as it was.
        if (round == 1)
            before = CountFreeGdiHandles();
        for (size_t i = 0; i < std::size(corrupted); ++i) {
            const char* name = corrupted[i];
            std::string path = UnixToWindows(std::string(KAL_PNGSUITE_DIR) + "/corrupted/" + name + ".png");
            // Even rounds ask for the straight form and odd ones for the premultiplied, so both
            // paths are run on damaged input.
            HBITMAP bitmap = LoadPNG(Wide(path).c_str(), round & 1);
            if (bitmap != nullptr) {
                // Noted in the first round only, so that a name appears once in the message.
                if (round == 0 && i < std::size(corrupted) - kCrcOnly)
                    decoded.push_back(name);
                DeleteObject(bitmap);
            }
        }
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
    kalShutdown();
    std::string list;
    for (const std::string& name : decoded)
        list += name + " ";
    EXPECT_TRUE(decoded.empty()) << "decoded: " << list;
}

TEST(LoadPngFromResource, DecodesLikeTheFileByIdOrName) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    Bitmap expected(LoadPNG((TestDataPath("images\\tenbyfive.png")).c_str()));
    Bitmap byId(LoadPNGFromResource(module, MAKEINTRESOURCEW(101)));
    Bitmap byName(LoadPNGFromResource(module, L"TENBYFIVE"));
    Bitmap straight(LoadPNGFromResource(module, MAKEINTRESOURCEW(101), 0));
    ASSERT_NE(nullptr, expected.get());
    ASSERT_NE(nullptr, byId.get());
    ASSERT_NE(nullptr, straight.get());
    EXPECT_EQ(ReadDibPixels(expected.get()).pixels, ReadDibPixels(byId.get()).pixels);
    EXPECT_EQ(ReadDibPixels(expected.get()).pixels, ReadDibPixels(byName.get()).pixels);
    // The image in this resource has alpha 127 at that pixel, not the 128 of the generated file,
    // so its premultiplied red is 127 too, 0x7F.
    EXPECT_EQ(0x7FFF0000u, ReadDibPixels(straight.get()).At(9, 0));
    EXPECT_EQ(0x7F7F0000u, ReadDibPixels(byId.get()).At(9, 0));
    EXPECT_EQ(nullptr, LoadPNGFromResource(module, MAKEINTRESOURCEW(999)));
    EXPECT_EQ(nullptr, LoadPNGFromResource(module, MAKEINTRESOURCEW(7))); // an "MNG", not a "PNG"
}

TEST(LoadIconFromPngResource, IconFromTheStraightPixelsWithAnEmptyMask) {
    HICON icon = LoadIconFromPNGResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    ASSERT_NE(nullptr, icon);
    ICONINFO info = {};
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete; the icon
    // itself lives on and is drawn below.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP color = {};
    GetObjectW(info.hbmColor, sizeof(color), &color);
    EXPECT_EQ(10, color.bmWidth);
    EXPECT_EQ(5, color.bmHeight);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    CTestCanvas canvas(10, 5, 0xFFFFFFFF);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 10, 5, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(0xFF0000u, canvas.At(0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x0000FFu, canvas.At(3, 4) & 0xFFFFFF);
    // Red at alpha 127 over white leaves 255 - 127 = 128 in green and blue, so 0xFF8080. The alpha
    // byte of the canvas is forced to 0xFF because drawing an icon need not leave a useful value
    // there.
    EXPECT_TRUE(Near(0xFFFF8080u, canvas.At(9, 0) | 0xFF000000u, 2)) << std::hex << canvas.At(9, 0);
    DestroyIcon(icon);
    EXPECT_EQ(nullptr, LoadIconFromPNGResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(999)));
}

TEST(LoadPngHandles, ThousandCyclesOfEachKindLeaveTheFreeHandleCountUnchanged) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    std::wstring path = Wide(TenByFivePath());
    ASSERT_TRUE(kalStartup(0));
    // The canvas exists before the first count, so its handles do not show up as a difference.
    CTestCanvas canvas(16, 16, 0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i) {
        HBITMAP fromFile = LoadPNG(path.c_str());
        HBITMAP fromResource = LoadPNGFromResource(module, MAKEINTRESOURCEW(102));
        HICON icon = LoadIconFromPNGResource(module, MAKEINTRESOURCEW(101));
        ASSERT_TRUE(fromFile && fromResource && icon) << i;
        for (HBITMAP bitmap : {fromFile, fromResource}) {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(dc, bitmap);
            // AC_SRC_ALPHA expects premultiplied pixels, which is the form both loaders give when
            // no flags are passed.
            AlphaBlend(canvas.dc(), 0, 0, 10, 5, dc, 0, 0, 10, 5,
                       BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
            // The bitmap must be out of the DC before it is deleted: a bitmap that is still
            // selected is not freed, and the count would fall with each cycle.
            SelectObject(dc, previous);
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
        DrawIconEx(canvas.dc(), 0, 0, icon, 10, 5, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
    kalShutdown();
}
