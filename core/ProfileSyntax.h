// The platform-independent part of the profile reader: the line rules of INI-like
// files, the parsed document of sections, keys and blocks, and the value grammars
// (integers, colours, colour pairs, gradients, number lists, words).
// No Windows header: colours are 0xAABBGGRR in a uint32_t.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest line the reader keeps; the rest of a longer line is read as the next line.
constexpr size_t kProfileLineLength = 511;
constexpr uint32_t kProfileNoColor = 0xFFFFFFFF;

bool IsHexDigit(char c);
// The value of a hex digit; 0 for any other character.
int HexDigitValue(char c);

// Bump allocator over large chunks: every allocation is released at once.
class ProfileArena {
public:
    ProfileArena() = default;
    ~ProfileArena() { Release(); }
    ProfileArena(const ProfileArena&) = delete;
    ProfileArena& operator=(const ProfileArena&) = delete;

    // Null when the memory is exhausted (or the limit reached).
    void* Allocate(size_t size, size_t alignment);
    void Release();
    // Caps the bytes of all chunks together; lets tests run out of memory on purpose.
    void SetLimit(size_t bytes) { limit = bytes; }

private:
    struct Chunk;
    bool AddChunk(size_t minimum);

    Chunk* chunks = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    size_t reserved = 0;
    size_t limit = SIZE_MAX;
};

struct ProfileKey {
    const char* value;
    ProfileKey* next;
    const char* name;
    uint32_t nameLength;
};

struct ProfileSection {
    ProfileKey* firstKey;
    ProfileSection* next;
    const char* name;
    uint32_t nameLength;
};

// The sections of a block run from firstSection to lastSection; lastSection is null for
// the last block of the file, whose sections run to the end of the file.
struct ProfileBlock {
    ProfileSection* firstSection;
    ProfileSection* lastSection;
    ProfileBlock* next;
    const char* name;
    uint32_t nameLength;
};

// Splits text into lines: a line ends at CR, LF or the end, and holds at most
// maxLength bytes; the run of CR and LF after it is skipped. Returns false at the end;
// otherwise the line is text[start, start + length) and position moves past it.
bool NextProfileLine(const char* text, size_t size, size_t& position, size_t maxLength, size_t& start,
                     size_t& length);

// Sections, keys and blocks of one file, in file order, all in one arena.
class ProfileDocument {
public:
    // Replaces the content with the text's. False only when the text is null; running
    // out of memory stops the parse and keeps what was parsed so far.
    bool Parse(const char* text, size_t size, bool blocks);
    void Clear();

    ProfileSection* FirstSection() const { return firstSection; }
    ProfileBlock* FirstBlock() const { return firstBlock; }

    // The first section whose name equals the argument trimmed of blanks; null when none.
    ProfileSection* FindSection(const char* name) const;
    // The first key of the section whose name equals the argument trimmed of blanks.
    static ProfileKey* FindKey(const ProfileSection* section, const char* name);
    // The first section of the block with exactly this name (in any case).
    static ProfileSection* FindSectionInBlock(const ProfileBlock* block, const char* name);

    void SetMemoryLimit(size_t bytes) { arena.SetLimit(bytes); }

private:
    struct Builder;

    ProfileArena arena;
    ProfileSection* firstSection = nullptr;
    ProfileBlock* firstBlock = nullptr;
};

// Case-insensitive (ASCII) comparison of whole names.
bool ProfileNamesEqual(const char* a, size_t aLength, const char* b, size_t bLength);
bool ProfileWordEquals(const char* text, const char* word);

// Decimal integer: blanks, an optional sign, digits; saturates at the 32-bit limits;
// no digits read as 0. The end receives the position after the digits.
int ParseProfileInt(const char* text, const char** end);
// "#RRGGBB", "#AARRGGBB" or three decimal numbers separated by spaces or commas.
uint32_t ParseProfileColor(const char* text, const char** end);
// A colour, optionally followed by ";" and a second colour (else the first twice).
void ParseProfileColorPair(const char* text, uint32_t out[2]);

struct ProfileGradient {
    uint32_t from;
    uint32_t to;
    bool horizontal;
    uint32_t band1Color;
    int band1Size;
    uint32_t band2Color;
    int band2Size;
};
// "from ; to ; band1 [size] ; band2 [size] H": overwrites only the parts the text has.
void ParseProfileGradient(const char* text, ProfileGradient& gradient);

// Up to count integers separated by runs of spaces or commas; absent ones read as 0.
void ParseProfileIntList(const char* text, int* out, int count);
// "1", "true", "yes", "on" or "ok" in any case.
bool IsProfileTrueWord(const char* text);
// Words bold (1), italic (2), underline (4) and antialias (8) in the first 255 characters.
uint32_t ParseProfileFontAttributes(const char* text);
// A value whose first four characters are "none" means no colour.
bool IsProfileNoneWord(const char* text);
