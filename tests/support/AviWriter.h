// A small writer of silent AVI clips of the tests' own: uncompressed and RLE8 frames,
// JUNK chunks, 'rec ' lists, and headers that can be damaged on purpose. Portable: the
// native tests use it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace avi_writer {

typedef std::string Bytes;

inline void PutLittle32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}
inline void PutLittle16(Bytes& out, uint16_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

inline Bytes Chunk(const char* id, const Bytes& data) {
    Bytes out(id, 4);
    PutLittle32(out, uint32_t(data.size()));
    out += data;
    if (data.size() & 1)
        out.push_back('\0');
    return out;
}
inline Bytes List(const char* id, const char* type, const Bytes& data) {
    return Chunk(id, Bytes(type, 4) + data);
}

struct Clip {
    int width = 8;
    int height = 6; // negative: top-down rows
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    const char* handler = "DIB ";
    uint32_t microSecPerFrame = 66666;
    uint32_t totalFrames = 0; // 0: the number of frames
    uint32_t suggestedBuffer = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> palette; // 0x00RRGGBB, written as RGBQUAD
    std::vector<Bytes> frames;     // frame data as stored
    bool junkBetweenFrames = false;
    bool recordLists = false;
    uint32_t streamHeaderSize = 64;
    uint32_t formatSize = 40; // biSize
    Bytes formatTail;         // written after the palette (masks)
    bool dropFormatTable = false;
};

inline Bytes MainHeader(const Clip& clip) {
    Bytes out;
    uint32_t frames = clip.totalFrames != 0 ? clip.totalFrames : uint32_t(clip.frames.size());
    for (uint32_t value : {clip.microSecPerFrame, 0u, 0u, 0x10u, frames, 0u, 1u, clip.suggestedBuffer,
                           uint32_t(clip.width), uint32_t(clip.height < 0 ? -clip.height : clip.height)})
        PutLittle32(out, value);
    out += Bytes(16, '\0');
    return out;
}

inline Bytes StreamHeader(const Clip& clip) {
    Bytes out("vids", 4);
    out += Bytes(clip.handler, 4);
    PutLittle32(out, 0);
    PutLittle32(out, 0);
    uint32_t frames = clip.totalFrames != 0 ? clip.totalFrames : uint32_t(clip.frames.size());
    for (uint32_t value : {0u, 1u, 15u, 0u, frames, clip.suggestedBuffer, 0xFFFFFFFFu, 0u})
        PutLittle32(out, value);
    for (int value : {0, 0, clip.width, clip.height < 0 ? -clip.height : clip.height})
        PutLittle32(out, uint32_t(value));
    out.resize(clip.streamHeaderSize, '\0');
    return out;
}

inline Bytes Format(const Clip& clip) {
    Bytes out;
    PutLittle32(out, clip.formatSize);
    PutLittle32(out, uint32_t(clip.width));
    PutLittle32(out, uint32_t(clip.height));
    PutLittle16(out, 1);
    PutLittle16(out, clip.bitCount);
    PutLittle32(out, clip.compression);
    PutLittle32(out, 0);
    PutLittle32(out, 0);
    PutLittle32(out, 0);
    PutLittle32(out, clip.clrUsed);
    PutLittle32(out, 0);
    out.resize(clip.formatSize, '\0');
    if (!clip.dropFormatTable)
        for (uint32_t colour : clip.palette)
            PutLittle32(out, colour & 0xFFFFFF);
    return out + clip.formatTail;
}

inline Bytes Movie(const Clip& clip) {
    Bytes movie;
    for (const Bytes& frame : clip.frames) {
        Bytes piece = Chunk(clip.compression == 0 ? "00db" : "00dc", frame);
        if (clip.junkBetweenFrames)
            piece = Chunk("JUNK", Bytes(6, 'j')) + piece + Chunk("JUNK", Bytes(3, 'k'));
        movie += clip.recordLists ? List("LIST", "rec ", piece) : piece;
    }
    return movie;
}

inline Bytes Write(const Clip& clip) {
    Bytes streamList = List("LIST", "strl", Chunk("strh", StreamHeader(clip)) + Chunk("strf", Format(clip)));
    Bytes headers = List("LIST", "hdrl", Chunk("avih", MainHeader(clip)) + streamList);
    return List("RIFF", "AVI ", headers + Chunk("JUNK", Bytes(12, '\0')) + List("LIST", "movi", Movie(clip)));
}

// Rows of an uncompressed frame at 24 or 8 bits, bottom row first unless top-down;
// pixel(x, y) with y counted from the top gives 0x00RRGGBB, or an index at 8 bits.
template <typename Pixel> Bytes RawFrame(int width, int height, uint16_t bitCount, Pixel pixel) {
    int rows = height < 0 ? -height : height;
    int stride = (width * bitCount + 31) / 32 * 4;
    Bytes out;
    for (int row = 0; row < rows; ++row) {
        int y = height < 0 ? row : rows - 1 - row;
        Bytes line;
        for (int x = 0; x < width; ++x) {
            uint32_t value = pixel(x, y);
            if (bitCount == 8)
                line.push_back(char(value));
            else
                line += {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF)};
        }
        line.resize(stride, '\0');
        out += line;
    }
    return out;
}

// An RLE8 frame of encoded runs (bottom row first), ending every row and the image.
template <typename Index> Bytes Rle8Frame(int width, int height, Index index) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        int x = 0;
        while (x < width) {
            uint8_t value = uint8_t(index(x, y));
            int run = 1;
            while (x + run < width && run < 255 && uint8_t(index(x + run, y)) == value)
                ++run;
            out.push_back(char(run));
            out.push_back(char(value));
            x += run;
        }
        out += Bytes("\0\0", 2);
    }
    out += Bytes("\0\1", 2);
    return out;
}

} // namespace avi_writer
