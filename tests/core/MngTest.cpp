// MNG loading: frames of a real producer's animation and of the tests' own writer,
// what reaches the decoder, damaged containers, resources and handles.
#include <gtest/gtest.h>

#include "core/Png.h"
#include "core/ThemeRecords.h"
#include "KalvoxImages.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <cstring>
#include <string>

using namespace image_writer;

namespace {

// Put into the ticks before a load that may fail; finding it again proves that the loader did not
// write there. No file in these tests uses this rate.
constexpr UINT kUntouched = 12345;

// The flag tells a null list from a list without frames, since both leave the vector empty.
struct Images {
    bool loaded = false;
    int cx = 0, cy = 0;
    std::vector<DibPixels> frames;
};

// Every image of the list, read out of the list's own bitmap.
Images ReadImages(HIMAGELIST list) {
    Images images;
    if (list == nullptr)
        return images;
    images.loaded = true;
    ImageList_GetIconSize(list, &images.cx, &images.cy);
    // An image list keeps its images in a shared bitmap, and rcImage says where one of them lies.
    // The whole bitmap is read again for each image, which is slow but fine for a few small
    // frames.
    for (int i = 0; i < ImageList_GetImageCount(list); ++i) {
        IMAGEINFO info = {};
        ImageList_GetImageInfo(list, i, &info);
        DibPixels all = ReadDibPixels(info.hbmImage);
        DibPixels frame;
        frame.width = info.rcImage.right - info.rcImage.left;
        frame.height = info.rcImage.bottom - info.rcImage.top;
        // If the bitmap gave no pixels the loop is skipped: the frame keeps its size and stays
        // empty, instead of indexing into nothing.
        for (int y = info.rcImage.top; y < info.rcImage.bottom && !all.pixels.empty(); ++y)
            for (int x = info.rcImage.left; x < info.rcImage.right; ++x)
                frame.pixels.push_back(all.At(x, y));
        images.frames.push_back(frame);
    }
    // The list is consumed here, after its pixels were copied, so callers may pass a loader's
    // result straight in and must not use the list again.
    ImageList_Destroy(list);
    return images;
}

// Widening character by character is right for ASCII paths only. The default flag of 1 asks for
// premultiplied pixels, and 0 for straight ones.
Images LoadFile(const std::string& path, UINT* ticks, DWORD flags = 1) {
    std::wstring wide(path.begin(), path.end());
    return ReadImages(LoadMNG(wide.c_str(), *ticks, flags));
}

Images LoadBytes(const char* name, const Bytes& file, UINT* ticks) {
    return LoadFile(WriteScratchFile(name, file), ticks);
}

// Gives the layout of a 32-bit DIB pixel, alpha on top: {255, 0, 0, 128} becomes 0x80FF0000.
uint32_t Argb(Rgba c) {
    return (uint32_t(c.a) << 24) | (c.r << 16) | (c.g << 8) | c.b;
}

Bytes SolidFrame(Rgba color) {
    return RgbaChunks(16, 16, Solid(16, 16, color));
}

const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};

// The frame's pixels as LoadPNG decodes the same image from a file.
std::vector<uint32_t> PngPixels(const std::string& path, DWORD flags) {
    std::wstring wide(path.begin(), path.end());
    // The flags are passed on so that both sides of a comparison have the same alpha form.
    HBITMAP bitmap = LoadPNG(wide.c_str(), flags);
    std::vector<uint32_t> pixels = ReadDibPixels(bitmap).pixels;
    DeleteObject(bitmap);
    return pixels;
}

} // namespace

TEST(LoadMng, CorruptFrameIsSkippedAndTheOthersKept) {
    Bytes corrupt = SolidFrame(kGreen);
    corrupt[corrupt.find("IDAT") + 8] ^= 0x55; // the zlib header
    UINT ticks = kUntouched;
    Images images =
        LoadBytes("corrupt.mng", Mng(16, 16, 10, {SolidFrame(kRed), corrupt, SolidFrame(kBlue)}), &ticks);
    ASSERT_TRUE(images.loaded);
    EXPECT_EQ(10u, ticks);
    EXPECT_EQ(16, images.cx);
    EXPECT_EQ(16, images.cy);
    // The kept frames close up: blue was third in the file and is now at index 1.
    ASSERT_EQ(2u, images.frames.size());
    EXPECT_EQ(Argb(kRed), images.frames[0].At(3, 3));
    EXPECT_EQ(Argb(kBlue), images.frames[1].At(15, 15));
}

TEST(LoadMng, AnimationChunksAreKeptFromTheDecoderAndImageChunksReachIt) {
    // "FRAM", "BACK" and "TERM" are critical chunks to a PNG decoder: a frame that
    // contained one would not decode.
    Bytes fram = Chunk("FRAM", Bytes(1, '\1'));
    Bytes back = Chunk("BACK", Bytes(6, '\0'));
    Bytes term = Chunk("TERM", Bytes(1, '\0'));
    std::vector<uint8_t> indexes(16 * 16, 0);
    // Only pixel (0, 0) uses palette entry 1, opaque blue. The others use entry 0, red at alpha
    // 128, which comes out opaque if the transparency chunk gets lost on the way.
    indexes[0] = 1;
    Bytes palette = PaletteChunks(16, 16, {{255, 0, 0, 128}, {0, 0, 255, 255}}, indexes);
    UINT ticks = 0;
    // The extra chunks stand in front of the first and the second image, so both the start of the
    // file and the gap between two images are covered. Flag 0 keeps the red at 0x80FF0000;
    // premultiplied it would be 0x80800000.
    Images images = LoadFile(WriteScratchFile("chunks.mng", Mng(16, 16, 30,
                                                                {term + back + fram + SolidFrame(kGreen),
                                                                 fram + palette, SolidFrame(kBlue)})),
                             &ticks, 0);
    EXPECT_EQ(30u, ticks);
    ASSERT_EQ(3u, images.frames.size());
    EXPECT_EQ(Argb(kGreen), images.frames[0].At(0, 0));
    EXPECT_EQ(0xFF0000FFu, images.frames[1].At(0, 0));
    EXPECT_EQ(0x80FF0000u, images.frames[1].At(1, 0)); // straight: the tRNS alpha reached the decoder
}

TEST(LoadMng, FramesOfARealProducerDecodeLikeTheirPngs) {
    for (DWORD flags : {0u, 1u}) {
        UINT ticks = 0;
        Images images = LoadFile(TestDataPath("images\\magick.mng"), &ticks, flags);
        ASSERT_EQ(3u, images.frames.size());
        EXPECT_EQ(16, images.cx);
        EXPECT_EQ(10u, ticks);
        for (int i = 0; i < 3; ++i) {
            // The files are numbered from 1 and the frames from 0.
            std::string png = TestDataPath(("images\\frame" + std::to_string(i + 1) + ".png").c_str());
            EXPECT_EQ(PngPixels(png, flags), images.frames[i].pixels) << i;
        }
    }
}

TEST(LoadMng, TruncationAtEveryChunkBoundaryKeepsTheWholeFrames) {
    std::string path = TestDataPath("images\\magick.mng");
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    Bytes bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);

    // Chunks start after the 8-byte signature. `whole` counts the images whose IEND has been
    // passed, which is how many frames a file cut at this point must still give.
    size_t at = 8, whole = 0;
    while (at < bytes.size()) {
        // The length is big-endian. The casts to uint8_t keep a byte of 0x80 or more from being
        // sign-extended into the other bits.
        uint32_t length = (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) |
                          (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]);
        whole += bytes.compare(at + 4, 4, "IEND") == 0;
        // Besides its data a chunk has 4 bytes of length, 4 of type and 4 of CRC. The step comes
        // before the cuts, so even the shortest file tried contains the complete header chunk, and
        // its 10 ticks can be demanded every time.
        at += length + 12;
        // 0 cuts exactly between two chunks, 3 inside the next length field, and 9 behind the next
        // length and type. Even an empty chunk takes 12 bytes, so none of these completes another
        // one.
        for (size_t extra : {size_t(0), size_t(3), size_t(9)}) {
            // After the last chunk nothing follows, and all three sizes become the full file.
            size_t size = std::min(at + extra, bytes.size());
            UINT ticks = kUntouched;
            Images images = LoadBytes("cut.mng", bytes.substr(0, size), &ticks);
            ASSERT_TRUE(images.loaded) << size;
            EXPECT_EQ(whole, images.frames.size()) << size;
            EXPECT_EQ(10u, ticks);
        }
    }
}

TEST(LoadMng, ShortOrLyingContainersFailAndLeaveTheTicksAlone) {
    Bytes good = Mng(16, 16, 10, {SolidFrame(kRed)});
    Bytes longHeader = good;
    // Replaces the length of the first chunk, which follows the 8-byte signature, by one far
    // beyond the end of the file.
    longHeader.replace(8, 4, Bytes("\xFF\xFF\xFF\xF0", 4));
    // The cuts leave nothing, only the signature, and two incomplete headers: an MNG header chunk
    // runs from byte 8 to byte 48. The cut at 40 comes after the tick field, so a rate that is
    // already readable must not be reported either.
    for (const Bytes& file :
         {Bytes(), good.substr(0, 8), good.substr(0, 27), good.substr(0, 40), longHeader}) {
        UINT ticks = kUntouched;
        EXPECT_FALSE(LoadBytes("short.mng", file, &ticks).loaded) << file.size();
        EXPECT_EQ(kUntouched, ticks);
    }
    UINT ticks = kUntouched;
    // The casts choose between the wide and the ANSI overload; a bare nullptr would fit both.
    EXPECT_EQ(nullptr, LoadMNG(static_cast<const wchar_t*>(nullptr), ticks));
    EXPECT_EQ(nullptr, LoadMNG(static_cast<const char*>(nullptr), ticks, 0));
    EXPECT_EQ(nullptr, LoadMNG((ScratchFolder() + "\\missing.mng").c_str(), ticks));
    EXPECT_EQ(kUntouched, ticks);
}

TEST(LoadMng, BogusChunkLengthLosesOnlyItsFrame) {
    // The chunk holds 40 bytes but claims 0xFFFFFFF0, so close to 2^32 that adding a file offset
    // of 16 or more wraps in 32 bits. The blue frame behind it must still be found, so the search
    // cannot rely on stepping over this length.
    Bytes lying =
        Header(16, 16, 8, 6) + ChunkWithLength("IDAT", Bytes(40, 'x'), 0xFFFFFFF0u) + Chunk("IEND", "");
    UINT ticks = 0;
    Images images =
        LoadBytes("lying.mng", Mng(16, 16, 10, {SolidFrame(kRed), lying, SolidFrame(kBlue)}), &ticks);
    ASSERT_EQ(2u, images.frames.size());
    EXPECT_EQ(Argb(kBlue), images.frames[1].At(0, 0));
}

// Whatever the image list makes of a frame size it cannot hold, the load returns and the
// container's values are kept.
TEST(LoadMng, AbsurdFrameSizeIsSurvived) {
    // 0x7FFFFFFF is the largest int, 0xFFFFFFFF becomes -1 as an int, and 100000 squared times 4
    // bytes is 40,000,000,000, more than 32 bits hold. Only a size of 0 has to end without a list.
    for (uint32_t side : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, 100000u}) {
        UINT ticks = kUntouched;
        Images images = LoadBytes("huge.mng", Mng(side, side, 10, {SolidFrame(kRed)}), &ticks);
        // Unlike with a cut-off header, the ticks are set even if the list cannot be made.
        EXPECT_EQ(10u, ticks);
        if (side == 0)
            EXPECT_FALSE(images.loaded);
    }
}

TEST(LoadMng, NoFrameGivesAnEmptyListAndTheHeaderValues) {
    UINT ticks = 0;
    Images images = LoadBytes("empty.mng", Mng(24, 8, 15, {}), &ticks);
    // A complete header without images is a success with an empty list, not a null result.
    ASSERT_TRUE(images.loaded);
    EXPECT_TRUE(images.frames.empty());
    EXPECT_EQ(24, images.cx);
    EXPECT_EQ(8, images.cy);
    EXPECT_EQ(15u, ticks);
}

TEST(LoadMng, AnsiPathIsTheSameFile) {
    UINT ticks = 0;
    std::string path = TestDataPath("images\\magick.mng");
    Images images = ReadImages(LoadMNG(path.c_str(), ticks));
    EXPECT_EQ(3u, images.frames.size());
    EXPECT_EQ(PngPixels(TestDataPath("images\\frame1.png"), 1), images.frames[0].pixels);
}

TEST(LoadMngFromResource, ByNameByIdAndByAnsiForms) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    std::vector<uint32_t> first = PngPixels(TestDataPath("images\\frame1.png"), 1);
    // The same frame in both alpha forms: the calls without flags must match the premultiplied
    // one, those with 0 the straight one.
    std::vector<uint32_t> firstStraight = PngPixels(TestDataPath("images\\frame1.png"), 0);
    UINT ticks = 0;
    Images named = ReadImages(LoadMNGFromResource(module, L"ANIMATION", ticks));
    ASSERT_EQ(3u, named.frames.size());
    EXPECT_EQ(first, named.frames[0].pixels);
    EXPECT_EQ(10u, ticks);
    Images byId = ReadImages(LoadMNGFromResource(module, MAKEINTRESOURCEA(7), ticks));
    ASSERT_EQ(3u, byId.frames.size());
    EXPECT_EQ(first, byId.frames[0].pixels);
    // Resource names are compared without regard to case, so the lower-case ANSI name finds the
    // same resource.
    Images ansiName = ReadImages(LoadMNGFromResource(module, "animation", ticks, 0));
    ASSERT_EQ(3u, ansiName.frames.size());
    EXPECT_EQ(firstStraight, ansiName.frames[0].pixels);
    Images wideId = ReadImages(LoadMNGFromResource(module, MAKEINTRESOURCEW(7), ticks, 0));
    EXPECT_EQ(3u, wideId.frames.size());

    ticks = kUntouched;
    EXPECT_EQ(nullptr, LoadMNGFromResource(module, MAKEINTRESOURCEA(8), ticks));
    EXPECT_EQ(nullptr, LoadMNGFromResource(module, static_cast<const char*>(nullptr), ticks));
    EXPECT_EQ(nullptr, LoadMNGFromResource(module, MAKEINTRESOURCEW(101), ticks)); // a "PNG"
    EXPECT_EQ(kUntouched, ticks);
}

TEST(LoadMngHandles, ThousandCyclesLeaveTheFreeHandleCountUnchanged) {
    // Holding GDI+ for the whole test keeps its start-up and shutdown out of the handle count.
    ASSERT_TRUE(kalStartup(0));
    std::wstring path;
    for (char c : TestDataPath("images\\magick.mng"))
        path.push_back(wchar_t(c));
    Bytes corrupt = SolidFrame(kGreen);
    corrupt[corrupt.find("IDAT") + 8] ^= 0x55;
    // The damaged file runs the path where a frame is skipped, and must still give a list with its
    // red frame.
    std::string damaged = WriteScratchFile("damaged.mng", Mng(16, 16, 10, {corrupt, SolidFrame(kRed)}));
    // Created before the first count, so the canvas's own handles are in both counts and cancel
    // out.
    CTestCanvas canvas(16, 16, 0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i) {
        UINT ticks = 0;
        HIMAGELIST lists[] = {LoadMNG(path.c_str(), ticks),
                              LoadMNGFromResource(GetModuleHandleW(nullptr), L"ANIMATION", ticks),
                              LoadMNG(damaged.c_str(), ticks)};
        for (HIMAGELIST list : lists) {
            ASSERT_NE(nullptr, list);
            ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_NORMAL);
            ImageList_Destroy(list);
        }
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
    kalShutdown();
}

namespace {

// A theme file in the scratch folder naming animations, in force for a test.
class ThemeWithAnimations {
public:
    explicit ThemeWithAnimations(const std::string& text) {
        std::string path = WriteScratchFile("animations.thm", text);
        // The length of -1 converts the terminating null as well, so the global holds a complete
        // string.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, g_ThemeFilePath, MAX_PATH);
    }
    // An empty path means no theme. Clearing it in the destructor also works when an ASSERT leaves
    // the test early, so later tests do not see this theme.
    ~ThemeWithAnimations() { g_ThemeFilePath[0] = 0; }
};

} // namespace

TEST(LoadThemeAnimation, BeforeAnyThemeNothingIsTouched) {
    LOADTHEMEANIMATION record;
    // With every byte at 0xAB the comparison below also notices a field that was merely set to
    // zero.
    std::memset(&record, 0xAB, sizeof(record));
    LOADTHEMEANIMATION before = record;
    EXPECT_EQ(0, LoadThemeAnimation(L"Spinner", &record));
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof(record)));
    g_ThemeFilePath[0] = L'Q';
    EXPECT_EQ(0, LoadThemeAnimation(L"Spinner", &record)); // a theme path whose file is gone
    g_ThemeFilePath[0] = 0;
}

TEST(LoadThemeAnimation, LoadsTheFileTheSectionNamesRelativeToTheTheme) {
    std::vector<uint8_t> indexes(4 * 4, 0);
    Bytes half = PaletteChunks(4, 4, {{255, 0, 0, 128}}, indexes);
    WriteScratchFile("spinner.mng", Mng(4, 4, 12, {half, RgbaChunks(4, 4, Solid(4, 4, kBlue))}));
    // The animations stand in the second section, and the file name has no folder: it is found
    // beside the theme file, in the scratch folder.
    ThemeWithAnimations theme(
        "[Colors]\nWindow = 1 2 3\n[Animations]\nSpinner = spinner.mng\nGone = gone.mng\n");
    LOADTHEMEANIMATION record = {};
    // A marker in a field the loader has to leave as the caller set it.
    record.reserved = 0x1122334455667788ull;
    ASSERT_EQ(1, LoadThemeAnimation(L"Spinner", &record));
    EXPECT_EQ(0x1122334455667788ull, record.reserved);
    EXPECT_EQ(4u, record.width);
    EXPECT_EQ(4u, record.height);
    EXPECT_EQ(12u, record.ticksPerSecond);
    // The caller owns the list in the record; ReadImages destroys it.
    Images images = ReadImages(record.frames);
    ASSERT_EQ(2u, images.frames.size());
    EXPECT_EQ(0x80FF0000u, images.frames[0].At(0, 0)); // straight alpha

    LOADTHEMEANIMATION other = {};
    // "Gone" is in the theme but its file does not exist, while "Missing" is not in the theme.
    // Both give 0 and leave the list null.
    EXPECT_EQ(0, LoadThemeAnimation(L"Gone", &other));
    EXPECT_EQ(0, LoadThemeAnimation(L"Missing", &other));
    EXPECT_EQ(nullptr, other.frames);
    EXPECT_EQ(0, LoadThemeAnimation(nullptr, &other));
    EXPECT_EQ(0, LoadThemeAnimation(L"Spinner", nullptr));
}
