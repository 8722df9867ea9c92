// The structure of a silent AVI clip: the RIFF walk to its headers, its video format and
// the index of its frames, with every size the file states checked against what the
// file holds. Uses no Windows header, so that it is built natively too, with the
// sanitizers and under the fuzzer; the animation control walks the multimedia file
// functions through RiffReader.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// The layouts of the platform's MainAVIHeader, AVIStreamHeader and BITMAPINFOHEADER.
struct AviMainHeader {
    uint32_t microSecPerFrame;
    uint32_t maxBytesPerSec;
    uint32_t paddingGranularity;
    uint32_t flags;
    uint32_t totalFrames;
    uint32_t initialFrames;
    uint32_t streams;
    uint32_t suggestedBufferSize;
    uint32_t width;
    uint32_t height;
    uint32_t reserved[4];
};
static_assert(sizeof(AviMainHeader) == 56);

struct AviStreamHeader {
    uint32_t type;
    uint32_t handler;
    uint32_t flags;
    uint16_t priority;
    uint16_t language;
    uint32_t initialFrames;
    uint32_t scale;
    uint32_t rate;
    uint32_t start;
    uint32_t length;
    uint32_t suggestedBufferSize;
    uint32_t quality;
    uint32_t sampleSize;
    int32_t frame[4];
};
static_assert(sizeof(AviStreamHeader) == 64);

struct AviBitmapHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(AviBitmapHeader) == 40);

constexpr uint32_t kAviRgb = 0;
constexpr uint32_t kAviRle8 = 1;
constexpr uint32_t kAviBitfields = 3;

// One chunk as the multimedia file functions describe it: for 'RIFF' and 'LIST' the data
// starts with the form or list type.
struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t type = 0;
    uint32_t dataOffset = 0;
};

// The few operations of the multimedia file functions that the walk needs.
class RiffReader {
public:
    enum Find { kFindNext, kFindChunk, kFindList, kFindRiff };
    // Descends into the next chunk under parent (null: the file) that matches: any chunk,
    // a chunk of that id, a LIST or a RIFF of that type. False when none is found.
    virtual bool Descend(RiffChunk* chunk, const RiffChunk* parent, Find how, uint32_t fourcc) = 0;
    // Moves past the end of the chunk (and its pad byte).
    virtual bool Ascend(const RiffChunk& chunk) = 0;
    // Reads up to size bytes at the current position; the count read, or -1.
    virtual int32_t Read(void* buffer, int32_t size) = 0;
    // The number of bytes in the file.
    virtual uint32_t FileSize() = 0;

protected:
    ~RiffReader() = default;
};

// The same operations over bytes in memory, for the native tests and the fuzzer.
class MemoryRiffReader final : public RiffReader {
public:
    MemoryRiffReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
    bool Descend(RiffChunk* chunk, const RiffChunk* parent, Find how, uint32_t fourcc) override;
    bool Ascend(const RiffChunk& chunk) override;
    int32_t Read(void* buffer, int32_t size) override;
    uint32_t FileSize() override { return size_; }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint64_t position_ = 0;
};

struct AviFrame {
    uint32_t offset; // of the chunk's data
    uint32_t size;
};

struct AviClip {
    AviMainHeader main{};
    AviStreamHeader stream{};
    // The 'strf' chunk, repaired: a BITMAPINFOHEADER with its colour table or masks.
    std::vector<uint8_t> format;
    std::vector<AviFrame> frames;
    // Bytes a frame read needs: at least the largest frame chunk, and for an
    // uncompressed format at least one whole image, so a short frame is never read past.
    uint32_t bufferSize = 0;

    const AviBitmapHeader* Format() const { return reinterpret_cast<const AviBitmapHeader*>(format.data()); }
    AviBitmapHeader* Format() { return reinterpret_cast<AviBitmapHeader*>(format.data()); }
};

// Bytes of one row of an uncompressed image, padded to 32 bits; 0 when it overflows.
uint64_t AviRowStride(int64_t width, uint32_t bitCount);

// Reads headers, format and frame index; false when a chunk is missing, a header or the
// format is shorter than its record, a palette format has no colour table, the image is
// unreasonably large, or no frame lies wholly inside the file. The total frame count is
// lowered to the frames found, and the main header's width and height are the format's.
bool ReadAviClip(RiffReader& reader, AviClip* clip);

// Checks and repairs the 'strf' bytes in place (exposed for the tests): colour count,
// image size and the handler of the stream header.
bool RepairAviFormat(std::vector<uint8_t>* format, AviStreamHeader* stream);
