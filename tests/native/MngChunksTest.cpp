// The MNG container walk on its own: which chunks of which frames reach the decoder,
// on well-formed, truncated and lying containers.
#include <gtest/gtest.h>

#include "core/MngChunks.h"
#include "support/ImageWriter.h"

#include <string>
#include <vector>

using namespace image_writer;

namespace {

// Builds MNG files from single chunks and records which chunk types CMngReader hands out for each
// frame, so the tests compare lists of names instead of bytes. Walk keeps the reader's order of
// calls, Start once and then NextFrame until it answers false, and checks on the way that every
// span lies inside the file. When Start fails, started stays false and frames stays empty. Tests
// of damage either build a chunk with a false length or cut and patch the finished file.
struct Walked {
    bool started = false;
    MngHeader header = {};
    std::vector<std::vector<std::string>> frames; // chunk types of each frame's stream
};

Walked Walk(const Bytes& file) {
    Walked walked;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
    CMngReader reader(data, uint32_t(file.size()));
    walked.started = reader.Start(&walked.header);
    if (!walked.started)
        return walked;
    // One vector serves all frames. The types are copied out before the next call, and NextFrame
    // has to replace the old spans instead of adding to them.
    std::vector<MngSpan> chunks;
    while (reader.NextFrame(&chunks)) {
        std::vector<std::string> types;
        for (const MngSpan& chunk : chunks) {
            EXPECT_LE(uint64_t(chunk.offset) + chunk.size, file.size());
            // A span starts at the chunk's 4-byte length, so the type is the four bytes behind it.
            types.push_back(file.substr(chunk.offset + 4, 4));
        }
        walked.frames.push_back(types);
    }
    return walked;
}

// The shade changes only the pixel data; the list of chunk types is the same for every shade.
Bytes Frame(uint8_t shade) {
    return RgbaChunks(2, 2, Solid(2, 2, {shade, 0, 0, 255}));
}

typedef std::vector<std::string> Types;
const Types kPlain = {"IHDR", "IDAT", "IEND"};

} // namespace

TEST(MngChunks, HeaderValuesAndEveryFrame) {
    Walked walked = Walk(Mng(16, 8, 10, {Frame(1), Frame(2), Frame(3)}));
    ASSERT_TRUE(walked.started);
    EXPECT_EQ(16u, walked.header.width);
    EXPECT_EQ(8u, walked.header.height);
    EXPECT_EQ(10u, walked.header.ticksPerSecond);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<Types>{kPlain, kPlain, kPlain}), walked.frames);
}

TEST(MngChunks, AnimationChunksNeverReachAFrameOtherChunksDo) {
    Bytes fram = Chunk("FRAM", Bytes(1, '\1'));
    Bytes back = Chunk("BACK", Bytes(6, '\0'));
    Bytes term = Chunk("TERM", Bytes(1, '\0'));
    Bytes palette = PaletteChunks(2, 1, {{255, 0, 0, 128}, {0, 0, 255, 255}}, {0, 1});
    // Control chunks stand before both images, so leaving them out has to work for later frames
    // too. PLTE and tRNS belong to the image and must stay, in file order.
    Walked walked = Walk(Mng(2, 2, 1, {term + back + fram + Frame(1), fram + palette}));
    EXPECT_EQ((std::vector<Types>{kPlain, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}}), walked.frames);
}

TEST(MngChunks, AFrameStreamStartsAtItsImageHeader) {
    Bytes global = Chunk("sRGB", Bytes(1, '\0')) + Chunk("bKGD", Bytes(6, '\xff'));
    Bytes headerless = Chunk("IDAT", Bytes(4, 'x')) + Chunk("IEND", "");
    // Both frames begin with the same two chunks. The first has an IHDR, so what stands before it
    // is dropped; the second has none, so its stream keeps everything from the start.
    Walked walked = Walk(Mng(2, 2, 1, {global + Frame(1), global + headerless}));
    EXPECT_EQ((std::vector<Types>{kPlain, {"sRGB", "bKGD", "IDAT", "IEND"}}), walked.frames);
}

TEST(MngChunks, NoFrameAfterTheHeaderIsAnEmptyAnimation) {
    Walked walked = Walk(Mng(4, 4, 5, {}));
    EXPECT_TRUE(walked.started);
    EXPECT_TRUE(walked.frames.empty());
}

TEST(MngChunks, ShorterThanItsHeaderCannotStart) {
    Bytes file = Mng(4, 4, 5, {Frame(1)});
    size_t headerEnd = kMngSignature.size() + MngHeaderChunk(4, 4, 5).size();
    // The loop tries every length below the signature and the whole header chunk, among them the
    // empty file and cuts inside the length field.
    for (size_t size = 0; size < headerEnd; ++size)
        EXPECT_FALSE(Walk(file.substr(0, size)).started) << size;
    EXPECT_TRUE(Walk(file.substr(0, headerEnd)).started);
}

TEST(MngChunks, HeaderLongerThanTheFileCannotStart) {
    Bytes file = Mng(4, 4, 5, {Frame(1)});
    Bytes field;
    PutBigEndian(field, 0xFFFFFFF8u);
    // The header's length field follows the 8 bytes of the signature. In 32 bits 0xFFFFFFF8 plus
    // the 12 bytes around the data wraps to 4, which an unguarded sum would take for a tiny chunk
    // that fits.
    file.replace(8, 4, field);
    EXPECT_FALSE(Walk(file).started);
}

TEST(MngChunks, TruncationAtEveryChunkBoundaryKeepsTheWholeFrames) {
    std::vector<Bytes> frames = {Frame(1), Chunk("FRAM", "") + Frame(2), Frame(3)};
    Bytes file = Mng(2, 2, 1, frames);
    // Every chunk boundary of the file, and how many frames are whole before it.
    std::vector<std::pair<size_t, size_t>> cuts;
    size_t at = kMngSignature.size();
    size_t whole = 0;
    while (at < file.size()) {
        // The casts to uint8_t matter: where char is signed, a byte of 0x80 or more would fill the
        // higher bits with ones.
        uint32_t length = (uint8_t(file[at]) << 24) | (uint8_t(file[at + 1]) << 16) |
                          (uint8_t(file[at + 2]) << 8) | uint8_t(file[at + 3]);
        // The frame is counted before the cut behind this chunk is stored, so a cut right after
        // IEND includes it.
        if (file.compare(at + 4, 4, "IEND") == 0)
            ++whole;
        // The length counts the data only; the length field, type and checksum add 4 bytes each.
        // An empty IEND thus moves on by 12.
        at += length + 12;
        cuts.push_back({at, whole});
    }
    for (auto [size, frameCount] : cuts) {
        // Five bytes of the next chunk are its length and one letter of its type, which must not
        // change the count. At the last boundary min keeps the cut at the file's end.
        for (size_t inside : {size_t(0), size_t(5)}) { // at the boundary, and into the next chunk
            Walked walked = Walk(file.substr(0, std::min(size + inside, file.size())));
            ASSERT_TRUE(walked.started) << size;
            EXPECT_EQ(frameCount, walked.frames.size()) << size << "+" << inside;
        }
    }
}

TEST(MngChunks, ClosingChunkCutOffDropsTheFrame) {
    Bytes file = Mng(2, 2, 1, {Frame(1), Frame(2)});
    size_t secondEnd = file.rfind("IEND");
    // From the start of the type, 6 bytes keep the type and two of the four checksum bytes, so the
    // last chunk is two bytes short.
    EXPECT_EQ(1u, Walk(file.substr(0, secondEnd + 6)).frames.size());
}

TEST(MngChunks, BogusLengthCutsItsFrameShortAndTheNextFrameIsWhole) {
    // In 32 bits the 12 bytes around the data turn 0xFFFFFFFF into 11 and 0xFFFFFFF4 into 0, a
    // step that would never move on. The chunk holds 12 bytes of data, so even 13 claims one too
    // many. In every case the IDAT is left out and the frame still closes.
    for (uint32_t length : {0xFFFFFFFFu, 0xFFFFFFF4u, 0x7FFFFFFFu, 1000u, 13u}) {
        Bytes lying =
            Header(2, 2, 8, 6) + ChunkWithLength("IDAT", Bytes(12, 'x'), length) + Chunk("IEND", "");
        Walked walked = Walk(Mng(2, 2, 1, {lying, Frame(2)}));
        EXPECT_EQ((std::vector<Types>{{"IHDR", "IEND"}, kPlain}), walked.frames) << length;
    }
}

TEST(MngChunks, BogusClosingLengthEndsTheWalk) {
    // 0xFFFFFFF0 plus 12 is 0xFFFFFFFC, which does not wrap but runs far past the file. Without a
    // usable closing chunk the second frame has no end, so only the first is handed out.
    Bytes lying = Header(2, 2, 8, 6) + ChunkWithLength("IEND", "", 0xFFFFFFF0u);
    EXPECT_TRUE(Walk(Mng(2, 2, 1, {Frame(1), lying})).frames.size() == 1);
}

TEST(MngChunks, ChunkSizeAndSearchStayInsideTheData) {
    // An empty chunk is exactly 12 bytes. GetChunkSize needs all of them and answers the address
    // behind the chunk; with 11 bytes, or 7, which cut into the type, it answers null.
    Bytes chunk = Chunk("IEND", "");
    const uint8_t* data = reinterpret_cast<const uint8_t*>(chunk.data());
    uint32_t size = 0;
    EXPECT_EQ(data + 12, GetChunkSize(data, 12, &size));
    EXPECT_EQ(12u, size);
    EXPECT_EQ(nullptr, GetChunkSize(data, 11, &size));
    EXPECT_EQ(nullptr, GetChunkSize(data, 7, &size));
    // The search needs only the length and type, so 8 bytes are enough to find a chunk that
    // GetChunkSize would still refuse.
    EXPECT_EQ(data, FindChunk(data, 8, "IEND", &size));
    EXPECT_EQ(nullptr, FindChunk(data, 7, "IEND", &size));
    EXPECT_EQ(nullptr, FindChunk(data, 0, "IEND", &size));
    EXPECT_EQ(0x04030201u, SwapUInt32(0x01020304u));
}
