// Where the frames of an MNG animation lie in its bytes. Uses no Windows header, so
// that it is built natively too, with the sanitizers and under the fuzzer.
#pragma once

#include <cstdint>
#include <vector>

// The three numbers at the start of the first chunk's data.
struct MngHeader {
    uint32_t width;
    uint32_t height;
    uint32_t ticksPerSecond;
};

// A run of the container's bytes: one chunk, whole.
struct MngSpan {
    uint32_t offset;
    uint32_t size;
};

// Reverses the byte order: the container's numbers are big-endian.
uint32_t SwapUInt32(uint32_t value);

// The chunk at `at`, with `size` bytes left from there: its whole size (length + 12)
// goes to chunkSize, and the result is the first byte after it; null when its header
// or its body runs past the end.
const uint8_t* GetChunkSize(const uint8_t* at, uint32_t size, uint32_t* chunkSize);

// Scans byte by byte from `from` for a chunk of that type; its start, with its whole
// size in chunkSize, or null when there is none before the end.
const uint8_t* FindChunk(const uint8_t* from, uint32_t size, const char* type, uint32_t* chunkSize);

// Walks the container frame by frame. A frame is the run of chunks up to and including
// the next "IEND"; its PNG stream is the chunks before that "IEND" except "FRAM",
// "BACK" and "TERM", then the "IEND" chunk.
class CMngReader {
public:
    CMngReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

    // Reads and skips the first chunk; false when the data cannot hold it.
    bool Start(MngHeader* header);
    // The chunks of the next frame's PNG stream, in file order, the "IEND" chunk last;
    // false when no further whole frame follows.
    bool NextFrame(std::vector<MngSpan>* chunks);

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t position_ = 0;
};
