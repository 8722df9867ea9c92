// A small PNG and MNG writer of the tests' own: images with exactly the chunks a test
// needs, stored (uncompressed) deflate data, real CRCs. Portable: the native tests use
// it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace image_writer {

typedef std::string Bytes;

struct Rgba {
    uint8_t r, g, b, a;
};

inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void PutBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

inline Bytes Chunk(const char* type, const Bytes& data) {
    Bytes out;
    PutBigEndian(out, uint32_t(data.size()));
    Bytes body = Bytes(type, 4) + data;
    out += body;
    PutBigEndian(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    return out;
}

// A chunk whose length field says `length` whatever its data.
inline Bytes ChunkWithLength(const char* type, const Bytes& data, uint32_t length) {
    Bytes out = Chunk(type, data);
    Bytes field;
    PutBigEndian(field, length);
    out.replace(0, 4, field);
    return out;
}

inline Bytes Zlib(const Bytes& raw) {
    Bytes out("\x78\x01", 2);
    size_t at = 0;
    do {
        size_t block = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + block == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(char(block & 0xFF));
        out.push_back(char(block >> 8));
        out.push_back(char(~block & 0xFF));
        out.push_back(char((~block >> 8) & 0xFF));
        out.append(raw, at, block);
        at += block;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

inline Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
    Bytes data;
    PutBigEndian(data, width);
    PutBigEndian(data, height);
    data.push_back(char(depth));
    data.push_back(char(colorType));
    data += Bytes(3, '\0'); // deflate, adaptive filters, not interlaced
    return Chunk("IHDR", data);
}

const Bytes kPngSignature("\x89PNG\r\n\x1a\n", 8);

// IHDR, IDAT and IEND of an 8-bit RGBA image, rows top first; no signature.
inline Bytes RgbaChunks(uint32_t width, uint32_t height, const std::vector<Rgba>& pixels) {
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba& p = pixels[y * width + x];
            raw += {char(p.r), char(p.g), char(p.b), char(p.a)};
        }
    }
    return Header(width, height, 8, 6) + Chunk("IDAT", Zlib(raw)) + Chunk("IEND", "");
}

inline Bytes RgbaPng(uint32_t width, uint32_t height, const std::vector<Rgba>& pixels) {
    return kPngSignature + RgbaChunks(width, height, pixels);
}

// An 8-bit palette image: one index per pixel, a PLTE and a tRNS chunk; no signature.
inline Bytes PaletteChunks(uint32_t width, uint32_t height, const std::vector<Rgba>& palette,
                           const std::vector<uint8_t>& indexes) {
    Bytes plte, trns, raw;
    for (const Rgba& c : palette) {
        plte += {char(c.r), char(c.g), char(c.b)};
        trns.push_back(char(c.a));
    }
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (uint32_t x = 0; x < width; ++x)
            raw.push_back(char(indexes[y * width + x]));
    }
    return Header(width, height, 8, 3) + Chunk("PLTE", plte) + Chunk("tRNS", trns) +
           Chunk("IDAT", Zlib(raw)) + Chunk("IEND", "");
}

inline std::vector<Rgba> Solid(uint32_t width, uint32_t height, Rgba color) {
    return std::vector<Rgba>(size_t(width) * height, color);
}

const Bytes kMngSignature("\x8aMNG\r\n\x1a\n", 8);

inline Bytes MngHeaderChunk(uint32_t width, uint32_t height, uint32_t ticks) {
    Bytes data;
    for (uint32_t value : {width, height, ticks, 0u, 0u, 0u, 1u})
        PutBigEndian(data, value);
    return Chunk("MHDR", data);
}

// Signature, MHDR, the frames' chunks as given, MEND.
inline Bytes Mng(uint32_t width, uint32_t height, uint32_t ticks, const std::vector<Bytes>& frames) {
    Bytes out = kMngSignature + MngHeaderChunk(width, height, ticks);
    for (const Bytes& frame : frames)
        out += frame;
    return out + Chunk("MEND", "");
}

} // namespace image_writer
