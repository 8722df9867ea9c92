#include "core/MngChunks.h"

#include <cstring>

namespace {

// Signature, then the first chunk's length and type, then width, height, ticks.
constexpr uint32_t kSignatureSize = 8;
constexpr uint32_t kChunkHeaderSize = 8; // length and type
constexpr uint32_t kChunkOverhead = 12;  // length, type and CRC
constexpr uint32_t kHeaderEnd = kSignatureSize + kChunkHeaderSize + 12;

uint32_t ReadBigEndian(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return SwapUInt32(value);
}

// Chunks that belong to the animation, not to the frame's image.
bool IsAnimationChunk(const uint8_t* type) {
    return std::memcmp(type, "FRAM", 4) == 0 || std::memcmp(type, "BACK", 4) == 0 ||
           std::memcmp(type, "TERM", 4) == 0;
}

} // namespace

uint32_t SwapUInt32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

const uint8_t* GetChunkSize(const uint8_t* at, uint32_t size, uint32_t* chunkSize) {
    if (size < kChunkHeaderSize)
        return nullptr;
    uint64_t whole = uint64_t(ReadBigEndian(at)) + kChunkOverhead;
    if (whole > size)
        return nullptr;
    *chunkSize = uint32_t(whole);
    return at + whole;
}

const uint8_t* FindChunk(const uint8_t* from, uint32_t size, const char* type, uint32_t* chunkSize) {
    for (uint32_t offset = 0; size >= kChunkHeaderSize && offset <= size - kChunkHeaderSize; ++offset) {
        const uint8_t* at = from + offset;
        if (std::memcmp(at + 4, type, 4) != 0)
            continue;
        uint64_t whole = uint64_t(ReadBigEndian(at)) + kChunkOverhead;
        *chunkSize = whole > UINT32_MAX ? UINT32_MAX : uint32_t(whole);
        return at;
    }
    return nullptr;
}

bool CMngReader::Start(MngHeader* header) {
    if (size_ < kHeaderEnd)
        return false;
    uint32_t firstSize = 0;
    if (GetChunkSize(data_ + kSignatureSize, size_ - kSignatureSize, &firstSize) == nullptr)
        return false;
    header->width = ReadBigEndian(data_ + 16);
    header->height = ReadBigEndian(data_ + 20);
    header->ticksPerSecond = ReadBigEndian(data_ + 24);
    position_ = kSignatureSize + firstSize;
    return true;
}

bool CMngReader::NextFrame(std::vector<MngSpan>* chunks) {
    chunks->clear();
    uint32_t left = size_ - position_;
    uint32_t endSize = 0;
    const uint8_t* from = data_ + position_;
    const uint8_t* end = FindChunk(from, left, "IEND", &endSize);
    // A frame whose closing chunk is cut off is not there.
    if (end == nullptr || endSize > left - uint32_t(end - from)) {
        position_ = size_;
        return false;
    }
    const uint8_t* at = from;
    while (at < end) {
        uint32_t whole = 0;
        // A chunk whose length runs into the closing chunk cuts the frame short there.
        if (GetChunkSize(at, uint32_t(end - at), &whole) == nullptr)
            break;
        if (!IsAnimationChunk(at + 4))
            chunks->push_back({uint32_t(at - data_), whole});
        at += whole;
    }
    chunks->push_back({uint32_t(end - data_), kChunkOverhead});
    position_ = uint32_t(end - data_) + endSize;
    return true;
}
