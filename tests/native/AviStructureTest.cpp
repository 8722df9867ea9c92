// The AVI structure walk on its own: headers, repaired formats and the frame index of
// well-formed, padded and damaged clips.
#include <gtest/gtest.h>

#include "restyle/AviStructure.h"
#include "support/AviWriter.h"

#include <string>
#include <vector>

using namespace avi_writer;

namespace {

// Builds small clips in memory, passes them through ReadAviClip and checks the headers, the
// repaired format, the buffer size and the frame index that come back. A Clip describes what to
// write and an AviClip is what was read; Write and Read lead from one to the other. Damage is made
// by setting fields before Write or by patching the bytes after it. A default picture is 8 by 6
// pixels, so at 24 bits a row takes 24 bytes and the image 24 * 6 = 144.
bool Read(const Bytes& file, AviClip* clip) {
    MemoryRiffReader reader(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()));
    return ReadAviClip(reader, clip);
}

// Frame i is filled with the colour i, so a swapped, repeated or lost frame shows when the bytes
// are compared.
Clip RgbClip(int frames) {
    Clip clip;
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(RawFrame(clip.width, clip.height, 24, [i](int, int) { return uint32_t(i); }));
    return clip;
}

// Pixel x of frame i has the index (x + i) % 4: frame 1 starts 1, 2, 3, 0, and no index passes the
// four colours of the table.
Clip PaletteClip(int frames) {
    Clip clip;
    clip.bitCount = 8;
    clip.compression = kAviRle8;
    clip.handler = "mrle";
    clip.clrUsed = 4;
    clip.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < frames; ++i)
        clip.frames.push_back(Rle8Frame(clip.width, clip.height, [i](int x, int) { return (x + i) % 4; }));
    return clip;
}

// Every frame's bytes, as the index points to them.
std::vector<Bytes> FrameBytes(const Bytes& file, const AviClip& clip) {
    std::vector<Bytes> frames;
    for (const AviFrame& frame : clip.frames) {
        // substr silently shortens a span that runs past the end of the file, so this check is
        // what reports one. The 64-bit sum cannot wrap.
        EXPECT_LE(uint64_t(frame.offset) + frame.size, file.size());
        frames.push_back(file.substr(frame.offset, frame.size));
    }
    return frames;
}

} // namespace

TEST(AviStructure, HeadersFormatAndFramesOfAPlainClip) {
    Clip source = RgbClip(3);
    Bytes file = Write(source);
    AviClip clip;
    ASSERT_TRUE(Read(file, &clip));
    EXPECT_EQ(66666u, clip.main.microSecPerFrame);
    EXPECT_EQ(3u, clip.main.totalFrames);
    EXPECT_EQ(8u, clip.main.width);
    EXPECT_EQ(MakeFourCC('v', 'i', 'd', 's'), clip.stream.type);
    EXPECT_EQ(MakeFourCC('D', 'I', 'B', ' '), clip.stream.handler);
    EXPECT_EQ(24u * 6, clip.Format()->sizeImage); // repaired from 0
    EXPECT_EQ(source.frames, FrameBytes(file, clip));
    EXPECT_EQ(24u * 6, clip.bufferSize);
}

TEST(AviStructure, JunkAndRecordListsGiveTheSameFrames) {
    Clip source = RgbClip(4);
    AviClip plain;
    ASSERT_TRUE(Read(Write(source), &plain));
    for (int variant = 0; variant < 3; ++variant) {
        // Variant 0 has junk alone, variant 1 record lists alone and variant 2 both.
        Clip changed = source;
        changed.junkBetweenFrames = variant != 1;
        changed.recordLists = variant != 0;
        Bytes file = Write(changed);
        AviClip clip;
        ASSERT_TRUE(Read(file, &clip)) << variant;
        EXPECT_EQ(source.frames, FrameBytes(file, clip)) << variant;
    }
}

TEST(AviStructure, RepairsOfTheFormat) {
    Clip source = PaletteClip(2);
    // A count of 0 at 8 bits means the full table of 256, so the palette is grown to match;
    // otherwise the repaired count would claim colours the file does not hold.
    source.clrUsed = 0;
    source.palette.resize(256, 0x123456);
    source.handler = "RLE ";
    source.compression = MakeFourCC('R', 'L', 'E', ' ');
    AviClip clip;
    ASSERT_TRUE(Read(Write(source), &clip));
    EXPECT_EQ(256u, clip.Format()->clrUsed);
    EXPECT_EQ(kAviRle8, clip.Format()->compression);

    Clip none = RgbClip(1);
    none.handler = "NONE";
    ASSERT_TRUE(Read(Write(none), &clip));
    EXPECT_EQ(MakeFourCC('D', 'I', 'B', ' '), clip.stream.handler);
}

TEST(AviStructure, FrameCountIsLoweredToTheFramesFound) {
    Clip source = RgbClip(3);
    source.totalFrames = 10;
    AviClip clip;
    ASSERT_TRUE(Read(Write(source), &clip));
    EXPECT_EQ(3u, clip.main.totalFrames);
    EXPECT_EQ(3u, clip.frames.size());

    source.totalFrames = 2; // the index holds no more than the header's count
    ASSERT_TRUE(Read(Write(source), &clip));
    EXPECT_EQ(2u, clip.frames.size());
}

TEST(AviStructure, AnUncompressedImageSizeIsComputedNotTrusted) {
    // One size is below the 144 bytes of the image and one is close to 4 GB; both must give way to
    // the computed size.
    for (uint32_t stated : {10u, 0xFFFFFFF0u}) {
        Bytes file = Write(RgbClip(2));
        // The 8 skips the chunk's tag and length, and the 20 leads to the field inside the format
        // header.
        size_t at = file.find("strf") + 8 + 20; // biSizeImage
        file.replace(at, 4, Bytes(reinterpret_cast<const char*>(&stated), 4));
        AviClip clip;
        ASSERT_TRUE(Read(file, &clip)) << stated;
        EXPECT_EQ(24u * 6, clip.Format()->sizeImage) << stated;
        EXPECT_EQ(24u * 6, clip.bufferSize) << stated;
    }
}

TEST(AviStructure, TopDownFormatsAreSizedByTheirAbsoluteHeight) {
    Clip source;
    source.height = -6;
    source.frames.push_back(RawFrame(8, -6, 24, [](int, int y) { return uint32_t(y); }));
    AviClip clip;
    ASSERT_TRUE(Read(Write(source), &clip));
    EXPECT_EQ(-6, clip.Format()->height);
    EXPECT_EQ(24u * 6, clip.Format()->sizeImage);
}

TEST(AviStructure, ShortFramesStillGetAWholeImageOfBuffer) {
    Clip source = RgbClip(2);
    // The chunk shrinks to 10 bytes, but the buffer must still have room for the 144 bytes of a
    // whole image.
    source.frames[1].resize(10);
    AviClip clip;
    ASSERT_TRUE(Read(Write(source), &clip));
    EXPECT_EQ(10u, clip.frames[1].size);
    EXPECT_EQ(24u * 6, clip.bufferSize);
}

TEST(AviStructure, DamagedClipsAreRefused) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes good = Write(RgbClip(2));
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes()});
    // In a RIFF file bytes 0 to 3 are the tag, 4 to 7 the length and 8 to 11 the form, so this
    // case and the next each spoil one field and leave the rest intact.
    cases.push_back({"not RIFF", "RIFX" + good.substr(4)});
    cases.push_back({"wrong form", good.substr(0, 8) + "WAVE" + good.substr(12)});
    cases.push_back({"cut in the headers", good.substr(0, 100)});
    // The list's tag and length stand in the 8 bytes before its type, so the cut removes the list
    // from its start.
    cases.push_back({"cut before movi", good.substr(0, good.find("movi") - 8)});
    Clip shortStream = RgbClip(2);
    shortStream.streamHeaderSize = 20;
    cases.push_back({"short stream header", Write(shortStream)});
    Clip shortFormat = RgbClip(2);
    shortFormat.formatSize = 24;
    cases.push_back({"short format", Write(shortFormat)});
    Clip noTable = PaletteClip(2);
    noTable.dropFormatTable = true;
    cases.push_back({"no colour table", Write(noTable)});
    Clip tooManyColours = PaletteClip(2);
    // An 8-bit pixel can name 256 colours at most.
    tooManyColours.clrUsed = 300;
    cases.push_back({"colour count past the depth", Write(tooManyColours)});
    Clip noMasks = RgbClip(2);
    noMasks.bitCount = 16;
    noMasks.compression = kAviBitfields;
    cases.push_back({"bit fields without masks", Write(noMasks)});
    Clip huge = RgbClip(2);
    huge.width = 100000;
    cases.push_back({"huge width", Write(huge)});
    Clip zero = RgbClip(2);
    zero.height = 0;
    cases.push_back({"zero height", Write(zero)});
    Clip oddDepth = RgbClip(2);
    oddDepth.bitCount = 7;
    cases.push_back({"odd depth", Write(oddDepth)});
    cases.push_back({"no frames", Write(RgbClip(0))});
    for (const Case& c : cases) {
        // A new clip for each case, so nothing read from an earlier file can affect the answer.
        AviClip clip;
        EXPECT_FALSE(Read(c.file, &clip)) << c.name;
    }
}

TEST(AviStructure, FramesRunningPastTheFileAreDropped) {
    Clip source = RgbClip(3);
    Bytes file = Write(source);
    // Cut into the last frame's data: the file's own sizes now claim more than it holds.
    Bytes cut = file.substr(0, file.size() - 20);
    AviClip clip;
    ASSERT_TRUE(Read(cut, &clip));
    // The cut costs the clip its last frame and not the two whole ones before it.
    EXPECT_EQ(2u, clip.frames.size());
    for (const AviFrame& frame : clip.frames)
        EXPECT_LE(uint64_t(frame.offset) + frame.size, cut.size());

    // A frame chunk that claims 4 GB is not a frame either.
    Bytes lying = file;
    size_t at = lying.rfind("00db");
    // Read as little-endian this is 0xFFFFFFF0. Added to the chunk's offset in 32 bits it would
    // wrap to a small number and seem to fit in the file.
    lying.replace(at + 4, 4, Bytes("\xF0\xFF\xFF\xFF", 4));
    ASSERT_TRUE(Read(lying, &clip));
    EXPECT_EQ(2u, clip.frames.size());
}

TEST(AviStructure, AHugeStatedBufferIsNotTakenAtItsWord) {
    Clip source = RgbClip(2);
    source.suggestedBuffer = 0xFFFFFFF0u;
    source.totalFrames = 0xFFFFFFFFu;
    Bytes file = Write(source);
    AviClip clip;
    ASSERT_TRUE(Read(file, &clip));
    EXPECT_LE(clip.bufferSize, file.size());
    EXPECT_EQ(2u, clip.frames.size());
}

TEST(AviStructure, TheFrameSizeIsTheFormatsWhateverTheMainHeaderSays) {
    for (int height : {6, -6}) {
        Clip source = RgbClip(2);
        source.height = height;
        // RgbClip drew its frames before the height was set, so they are drawn again for this
        // height.
        source.frames = {RawFrame(8, height, 24, [](int, int) { return 1u; }),
                         RawFrame(8, height, 24, [](int, int) { return 2u; })};
        for (uint32_t stated : {32767u, 0u, 0xFFFFFFFFu}) {
            Bytes file = Write(source);
            size_t at = file.find("avih") + 8 + 32; // dwWidth, then dwHeight
            file.replace(at, 4, Bytes(reinterpret_cast<const char*>(&stated), 4));
            file.replace(at + 4, 4, Bytes(reinterpret_cast<const char*>(&stated), 4));
            AviClip clip;
            ASSERT_TRUE(Read(file, &clip)) << stated;
            EXPECT_EQ(8u, clip.main.width) << stated;
            // The main header takes the absolute height, so -6 gives 6 as well.
            EXPECT_EQ(6u, clip.main.height) << height << " " << stated;
        }
    }
}
