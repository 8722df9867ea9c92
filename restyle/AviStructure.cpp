/*
 * Walks a RIFF file from its outer form through the header list to the movie list, and fills an
 * AviClip with the headers, a repaired format and the position and size of the frames found.
 * ReadAviClip drives the walk; its helpers share the reader's single position, so headers are met
 * in file order and a chunk must be ascended from before its next sibling can be found. Sizes
 * stated by the file are compared in 64 bits with the enclosing chunk or the file. A false result
 * can leave the clip partly filled. MemoryRiffReader supplies the same walk over a byte buffer.
 */
#include "restyle/AviStructure.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kAvi = MakeFourCC('A', 'V', 'I', ' ');
constexpr uint32_t kHeaderList = MakeFourCC('h', 'd', 'r', 'l');
constexpr uint32_t kMainHeader = MakeFourCC('a', 'v', 'i', 'h');
constexpr uint32_t kStreamList = MakeFourCC('s', 't', 'r', 'l');
constexpr uint32_t kStreamHeader = MakeFourCC('s', 't', 'r', 'h');
constexpr uint32_t kStreamFormat = MakeFourCC('s', 't', 'r', 'f');
constexpr uint32_t kMovie = MakeFourCC('m', 'o', 'v', 'i');
constexpr uint32_t kRecord = MakeFourCC('r', 'e', 'c', ' ');
constexpr uint32_t kJunk = MakeFourCC('J', 'U', 'N', 'K');
constexpr uint32_t kHandlerRle = MakeFourCC('R', 'L', 'E', ' ');
constexpr uint32_t kHandlerNone = MakeFourCC('N', 'O', 'N', 'E');
constexpr uint32_t kHandlerDib = MakeFourCC('D', 'I', 'B', ' ');

// Larger clips than this are taken as damaged rather than allocated.
constexpr uint64_t kMaxImageBytes = 64u << 20;
// This bound alone does not limit memory: 16384 by 16384 at 32 bits is 1 GiB, so kMaxImageBytes is
// tested as well.
constexpr int32_t kMaxDimension = 16384;
// The stream header of some writers ends before the frame rectangle; what the control
// uses ends with the sample size.
constexpr uint32_t kMinStreamHeader = offsetof(AviStreamHeader, frame);
constexpr uint32_t kChunkHeader = 8;

// Copies the bytes because chunk positions in a buffer need not be aligned for a 32-bit load.
uint32_t ReadUInt32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The sum is made in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32
// bits and pass the range checks.
uint64_t ChunkEnd(const RiffChunk& chunk) {
    return uint64_t(chunk.dataOffset) + chunk.size;
}

bool LiesWithin(const RiffChunk& chunk, const RiffChunk& parent) {
    return chunk.dataOffset >= parent.dataOffset && ChunkEnd(chunk) <= ChunkEnd(parent);
}

// Reads the chunk's data, but never more than the chunk holds; the rest of the record
// stays zero. False when the chunk is shorter than minimum or the read falls short.
bool ReadRecord(RiffReader& reader, const RiffChunk& chunk, void* record, uint32_t size, uint32_t minimum) {
    if (chunk.size < minimum)
        return false;
    // A stream header chunk of 56 bytes fills the first 56 of the record's 64 and leaves the last
    // two frame values zero; the least accepted is 48.
    int32_t wanted = int32_t(std::min(size, chunk.size));
    std::memset(record, 0, size);
    return reader.Read(record, wanted) == wanted;
}

bool ReadMainHeader(RiffReader& reader, const RiffChunk& headers, AviClip* clip) {
    RiffChunk chunk;
    if (!reader.Descend(&chunk, &headers, RiffReader::kFindChunk, kMainHeader) || !LiesWithin(chunk, headers))
        return false;
    if (!ReadRecord(reader, chunk, &clip->main, sizeof clip->main, sizeof clip->main))
        return false;
    return reader.Ascend(chunk);
}

bool ReadStreamFormat(RiffReader& reader, const RiffChunk& streamList, AviClip* clip) {
    RiffChunk chunk;
    if (!reader.Descend(&chunk, &streamList, RiffReader::kFindChunk, kStreamFormat) ||
        !LiesWithin(chunk, streamList))
        return false;
    // The upper bound limits the allocation below and also keeps the size positive when it is cast
    // to int32_t for the read.
    if (chunk.size < sizeof(AviBitmapHeader) || chunk.size > kMaxImageBytes)
        return false;
    clip->format.assign(chunk.size, 0);
    // The enclosing list's size is itself only a claim of the file, so the count read is what
    // shows that the bytes exist.
    if (reader.Read(clip->format.data(), int32_t(chunk.size)) != int32_t(chunk.size))
        return false;
    return reader.Ascend(chunk);
}

bool ReadStreamList(RiffReader& reader, const RiffChunk& headers, AviClip* clip) {
    RiffChunk streamList;
    // Takes the first stream list found; later streams are not looked at.
    if (!reader.Descend(&streamList, &headers, RiffReader::kFindList, kStreamList) ||
        !LiesWithin(streamList, headers))
        return false;
    RiffChunk chunk;
    if (!reader.Descend(&chunk, &streamList, RiffReader::kFindChunk, kStreamHeader) ||
        !LiesWithin(chunk, streamList))
        return false;
    if (!ReadRecord(reader, chunk, &clip->stream, sizeof clip->stream, kMinStreamHeader) ||
        !reader.Ascend(chunk))
        return false;
    if (!ReadStreamFormat(reader, streamList, clip))
        return false;
    return reader.Ascend(streamList);
}

// Counts four-byte entries after the header. For palette depths the answer is right only once
// RepairAviFormat has replaced a zero clrUsed; bit-field formats have three masks, 12 bytes.
uint32_t ColourTableEntries(const AviBitmapHeader& header) {
    if (header.bitCount <= 8)
        return header.clrUsed;
    return header.compression == kAviBitfields ? 3 : 0;
}

bool HasSupportedDepth(uint16_t bitCount) {
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
    }
}

// A contributed chunk of 'movi' (a frame) is kept only when it lies inside the file.
void AddFrame(const RiffChunk& chunk, uint32_t fileSize, AviClip* clip, uint32_t* largest) {
    if (ChunkEnd(chunk) > fileSize)
        return;
    // A chunk of size zero passes the test and is indexed as a frame like the others.
    clip->frames.push_back({chunk.dataOffset, chunk.size});
    *largest = std::max(*largest, chunk.size);
}

void ReadRecordList(RiffReader& reader, const RiffChunk& record, size_t capacity, uint32_t fileSize,
                    AviClip* clip, uint32_t* largest) {
    RiffChunk chunk;
    // The capacity is shared with IndexFrames, since both compare it with the same vector. Leaving
    // early gives up only the rest of this record: IndexFrames then ascends from the record itself
    // and goes on behind it.
    while (clip->frames.size() < capacity && reader.Descend(&chunk, &record, RiffReader::kFindNext, 0)) {
        if (!LiesWithin(chunk, record) || !reader.Ascend(chunk))
            return;
        if (chunk.id != kJunk)
            AddFrame(chunk, fileSize, clip, largest);
    }
}

void IndexFrames(RiffReader& reader, const RiffChunk& movie, AviClip* clip, uint32_t* largest) {
    uint32_t fileSize = reader.FileSize();
    // Every chunk takes at least its header, so the file bounds the index whatever the
    // main header claims.
    size_t capacity = std::min<uint64_t>(clip->main.totalFrames, fileSize / kChunkHeader);
    // A file of 8000 bytes reserves at most 1000 entries. A main header that states zero frames
    // gives capacity 0, so nothing is indexed and ReadAviClip fails.
    clip->frames.reserve(capacity);
    RiffChunk chunk;
    while (clip->frames.size() < capacity && reader.Descend(&chunk, &movie, RiffReader::kFindNext, 0)) {
        if (chunk.id == kList && chunk.type == kRecord)
            ReadRecordList(reader, chunk, capacity, fileSize, clip, largest);
        else if (chunk.id != kJunk && LiesWithin(chunk, movie))
            AddFrame(chunk, fileSize, clip, largest);
        if (!reader.Ascend(chunk))
            return;
    }
}

} // namespace

// Zero also stands for a refused width or depth. For example, 10 pixels at 24 bits are 240 bits;
// (240 + 31) / 32 is 8 words, so the row takes 32 bytes, two of them padding.
uint64_t AviRowStride(int64_t width, uint32_t bitCount) {
    if (width <= 0 || width > kMaxDimension || bitCount > 32)
        return 0;
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

bool RepairAviFormat(std::vector<uint8_t>* format, AviStreamHeader* stream) {
    if (format->size() < sizeof(AviBitmapHeader))
        return false;
    AviBitmapHeader* header = reinterpret_cast<AviBitmapHeader*>(format->data());
    // Longer header variants are accepted. The colour table is taken to start at header->size, not
    // at the end of the record declared here.
    if (header->size < sizeof(AviBitmapHeader) || header->size > format->size())
        return false;
    if (header->width <= 0 || header->width > kMaxDimension || header->height == 0 ||
        header->height < -kMaxDimension || header->height > kMaxDimension ||
        !HasSupportedDepth(header->bitCount))
        return false;
    // Zero means a full table: 256 entries at 8 bits, so with a 40-byte header the format must
    // hold 40 + 1024 = 1064 bytes. This must come before the size test, which counts entries from
    // clrUsed.
    if (header->clrUsed == 0 && header->bitCount <= 8)
        header->clrUsed = 1u << header->bitCount;
    if (header->bitCount <= 8 && header->clrUsed > (1u << header->bitCount))
        return false;
    // The colour table or the masks follow the header; without them a palette format
    // would be drawn from bytes past the record.
    if (uint64_t(header->size) + uint64_t(ColourTableEntries(*header)) * 4 > format->size())
        return false;
    // Top-down formats store a negative height; the image is as tall either way.
    uint64_t imageSize =
        AviRowStride(header->width, header->bitCount) * uint64_t(std::abs(int64_t(header->height)));
    // Applies to compressed formats too. An image of 4096 by 4096 at 32 bits is exactly 64 MiB and
    // still passes; the limit also makes the cast to 32 bits below lossless.
    if (imageSize == 0 || imageSize > kMaxImageBytes)
        return false;
    // GDI reads a whole image of an uncompressed frame whatever the header says, so the
    // stated size is not trusted either way.
    if (header->compression == kAviRgb || header->compression == kAviBitfields)
        header->sizeImage = uint32_t(imageSize);
    // The stream's handler decides over the format's own code, but only for 8-bit clips not marked
    // uncompressed.
    if (header->compression != kAviRgb && header->bitCount == 8 && stream->handler == kHandlerRle)
        header->compression = kAviRle8;
    if (header->compression == kAviRgb && (stream->handler == 0 || stream->handler == kHandlerNone))
        stream->handler = kHandlerDib;
    return true;
}

bool ReadAviClip(RiffReader& reader, AviClip* clip) {
    *clip = AviClip();
    RiffChunk riff;
    // Tests the very first chunk; a search with kFindRiff would skip foreign data in front and
    // accept a later match.
    if (!reader.Descend(&riff, nullptr, RiffReader::kFindNext, 0) || riff.id != kRiff || riff.type != kAvi)
        return false;
    RiffChunk headers;
    if (!reader.Descend(&headers, &riff, RiffReader::kFindList, kHeaderList) ||
        !ReadMainHeader(reader, headers, clip))
        return false;
    if (!ReadStreamList(reader, headers, clip) || !RepairAviFormat(&clip->format, &clip->stream))
        return false;
    // Without this the search for the movie list would go on among the chunks still inside the
    // header list.
    if (!reader.Ascend(headers))
        return false;
    RiffChunk movie;
    // The list's own end is not checked, because AddFrame tests frames against the file size; a
    // clip cut short keeps its whole frames.
    if (!reader.Descend(&movie, &riff, RiffReader::kFindList, kMovie))
        return false;
    uint32_t largest = 0;
    IndexFrames(reader, movie, clip, &largest);
    if (clip->frames.empty())
        return false;
    clip->main.totalFrames = uint32_t(clip->frames.size());
    clip->stream.suggestedBufferSize = std::max(clip->stream.suggestedBufferSize, largest);
    const AviBitmapHeader* format = clip->Format();
    // Frames are drawn at the format's size, which the repair has bounded; the main
    // header's own width and height are not checked against anything.
    clip->main.width = uint32_t(format->width);
    clip->main.height = uint32_t(std::abs(int64_t(format->height)));
    // With a largest frame of 3000 bytes, a stated buffer of 1000000 and a file of 10000, an RLE8
    // clip gets 10000. An uncompressed one of 100 by 100 at 24 bits gets 30000, its full image,
    // although the file is smaller.
    uint32_t needed = largest;
    if (format->compression == kAviRgb || format->compression == kAviBitfields)
        needed = std::max(needed, format->sizeImage);
    // A stated buffer size larger than the file is no reason to allocate it.
    clip->bufferSize = std::max(needed, std::min(clip->stream.suggestedBufferSize, reader.FileSize()));
    return true;
}

// Searches forward from the current position; the parent sets only where the search ends, so a
// chunk already passed is not found again.
bool MemoryRiffReader::Descend(RiffChunk* chunk, const RiffChunk* parent, Find how, uint32_t fourcc) {
    uint64_t end = parent != nullptr ? std::min<uint64_t>(ChunkEnd(*parent), size_) : size_;
    for (;;) {
        if (position_ + kChunkHeader > end)
            return false;
        RiffChunk found;
        found.id = ReadUInt32(data_ + position_);
        found.size = ReadUInt32(data_ + position_ + 4);
        found.dataOffset = uint32_t(position_ + kChunkHeader);
        bool isList = found.id == kRiff || found.id == kList;
        if (isList) {
            if (position_ + kChunkHeader + 4 > end)
                return false;
            found.type = ReadUInt32(data_ + position_ + kChunkHeader);
        }
        bool matches = how == kFindNext || (how == kFindChunk && found.id == fourcc) ||
                       (how == kFindList && found.id == kList && found.type == fourcc) ||
                       (how == kFindRiff && found.id == kRiff && found.type == fourcc);
        if (matches) {
            *chunk = found;
            // For a list the position moves past the type while dataOffset stays on it, since the
            // stated size counts those four bytes.
            position_ = found.dataOffset + (isList ? 4 : 0);
            return true;
        }
        // Chunks start on even offsets: data at 20 with size 5 ends at 25, and the next header is
        // at 26. The position grows by at least the header's 8 bytes, so the loop ends.
        position_ = ChunkEnd(found) + (found.size & 1);
    }
}

// Works from the chunk alone, however much of it was read. The position may land past the buffer;
// the next Descend then returns false and Read returns 0.
bool MemoryRiffReader::Ascend(const RiffChunk& chunk) {
    position_ = ChunkEnd(chunk) + (chunk.size & 1);
    return true;
}

int32_t MemoryRiffReader::Read(void* buffer, int32_t size) {
    if (size < 0)
        return -1;
    // The comparison comes first because the subtraction is unsigned and would wrap once the
    // position is past the end.
    uint64_t available = position_ < size_ ? size_ - position_ : 0;
    int32_t count = int32_t(std::min<uint64_t>(available, uint64_t(size)));
    if (count > 0)
        std::memcpy(buffer, data_ + position_, size_t(count));
    position_ += uint64_t(count);
    return count;
}
