/*
 * Turns INI-like text into linked lists of blocks, sections and keys, and interprets the value
 * strings found there. Parse cuts the text into lines and feeds them to a Builder, which
 * classifies each line and appends records through tail pointers. Records and strings live in the
 * document's arena, so they have no individual owner and vanish together on Clear. The lookups
 * walk the lists from the front, so the first of several equal names wins. The value parsers work
 * on terminated strings and pass an end position from one to the next, which is how gradients are
 * built from colours and integers.
 */
#include "core/ProfileSyntax.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Chunks double from the first size up to the largest, so small files stay cheap and big ones need
// few mallocs. A single request above the largest size still gets a chunk of its own.
constexpr size_t kFirstChunkSize = 8 * 1024;
constexpr size_t kLargestChunkSize = 1024 * 1024;
constexpr size_t kFontAttributeLength = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* SkipSpaces(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

const char* SkipSeparators(const char* p) {
    while (*p == ' ' || *p == ',')
        ++p;
    return p;
}

void TrimBlanks(const char*& begin, const char*& end) {
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

// Scans backwards from end, which is exclusive; null when c does not occur.
const char* FindLast(const char* begin, const char* end, char c) {
    for (const char* p = end; p > begin;)
        if (*--p == c)
            return p;
    return nullptr;
}

const char* FindDoubleSlash(const char* begin, const char* end) {
    for (const char* p = begin; p + 1 < end; ++p) {
        // The last byte is left out of the search, so p[1] below stays inside the range. In
        // "a/b//c" the slash at 1 fails the test, the search resumes at 2 and the result is 3.
        p = static_cast<const char*>(std::memchr(p, '/', static_cast<size_t>(end - p - 1)));
        if (p == nullptr)
            return nullptr;
        if (p[1] == '/')
            return p;
    }
    return nullptr;
}

int HexByte(const char* p) {
    return HexDigitValue(p[0]) << 4 | HexDigitValue(p[1]);
}

} // namespace

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// ---- Arena

struct ProfileArena::Chunk {
    Chunk* next;
    size_t size;
};

// Puts a new chunk at the head of the list and makes it the one being filled. On failure nothing
// has changed, and the current chunk remains usable.
bool ProfileArena::AddChunk(size_t minimum) {
    size_t size = chunks == nullptr ? kFirstChunkSize : chunks->size * 2;
    if (size > kLargestChunkSize)
        size = kLargestChunkSize;
    // Keeps the sum of minimum and the chunk header from wrapping around.
    if (minimum > SIZE_MAX - sizeof(Chunk) - 16)
        return false;
    if (size < minimum + sizeof(Chunk))
        size = minimum + sizeof(Chunk);
    // Comparing size with limit first keeps the subtraction from wrapping below zero.
    if (size > limit || reserved > limit - size)
        return false;
    Chunk* chunk = static_cast<Chunk*>(std::malloc(size));
    if (chunk == nullptr)
        return false;
    chunk->next = chunks;
    chunk->size = size;
    chunks = chunk;
    reserved += size;
    // The usable bytes begin right behind the header; end is counted from the chunk's start
    // because size includes the header.
    next = reinterpret_cast<char*>(chunk + 1);
    end = reinterpret_cast<char*>(chunk) + size;
    return true;
}

void* ProfileArena::Allocate(size_t size, size_t alignment) {
    // Rounds up to a multiple of alignment, which must be a power of two for the mask to work:
    // address 13 with alignment 8 gives 20 & ~7 = 16.
    auto aligned = [alignment](char* p) {
        uintptr_t address = reinterpret_cast<uintptr_t>(p);
        return (address + alignment - 1) & ~(uintptr_t(alignment) - 1);
    };
    // Rounding up near the end of a chunk can pass end, so that is tested before the subtraction,
    // which would otherwise wrap to a huge free size.
    if (next == nullptr || aligned(next) > reinterpret_cast<uintptr_t>(end) ||
        reinterpret_cast<uintptr_t>(end) - aligned(next) < size) {
        // The extra alignment bytes guarantee that the request fits after rounding. The unused
        // tail of the old chunk is abandoned until Release.
        if (size > SIZE_MAX - alignment || !AddChunk(size + alignment))
            return nullptr;
    }
    uintptr_t address = aligned(next);
    next += address - reinterpret_cast<uintptr_t>(next) + size;
    return reinterpret_cast<void*>(address);
}

void ProfileArena::Release() {
    while (chunks != nullptr) {
        // The next pointer lives inside the chunk, so it has to be read before the chunk is freed.
        Chunk* chunk = chunks;
        chunks = chunk->next;
        std::free(chunk);
    }
    next = end = nullptr;
    reserved = 0;
}

// ---- Lines

bool NextProfileLine(const char* text, size_t size, size_t& position, size_t maxLength, size_t& start,
                     size_t& length) {
    if (text == nullptr || position >= size || maxLength == 0)
        return false;
    start = position;
    // With a maximum of 511, a line of 600 bytes comes out as one of 511 and one of 89.
    size_t limit = size - position < maxLength ? size - position : maxLength;
    const char* line = text + start;
    size_t i = 0;
    while (i < limit) {
        char c = line[i];
        // Ordinary characters lie above '\r', so this first comparison dismisses them quickly; the
        // cast keeps bytes from 0x80 up from looking negative.
        if (static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n'))
            break;
        ++i;
    }
    length = i;
    position = start + i;
    // Swallows the whole run, so CR LF counts as one break and blank lines in between are not
    // reported.
    while (position < size && (text[position] == '\r' || text[position] == '\n'))
        ++position;
    return true;
}

// ---- Document

struct ProfileDocument::Builder {
    // Each tail points at the link where the next record goes: first the document's head pointer,
    // then the next field of the last record. That makes appending constant-time and keeps file
    // order without a special case for the first record.
    ProfileArena& arena;
    bool blocks;
    ProfileSection** sectionTail;
    ProfileBlock** blockTail;
    ProfileKey** keyTail = nullptr; // null until a section is open
    ProfileSection* lastSection = nullptr;
    ProfileBlock* lastBlock = nullptr;

    // A record of type T with its name behind it in the same allocation.
    template <typename T> T* NewRecord(const char* name, size_t length) {
        // One allocation holds the record, the name and its terminator. No constructor runs, so
        // the caller must fill in the remaining fields before linking the record.
        void* memory = arena.Allocate(sizeof(T) + length + 1, alignof(T));
        if (memory == nullptr)
            return nullptr;
        T* record = static_cast<T*>(memory);
        char* copy = reinterpret_cast<char*>(record + 1);
        std::memcpy(copy, name, length);
        copy[length] = 0;
        record->name = copy;
        record->nameLength = static_cast<uint32_t>(length);
        return record;
    }

    bool AddBlock(const char* name, size_t length) {
        ProfileBlock* block = NewRecord<ProfileBlock>(name, length);
        if (block == nullptr)
            return false;
        block->firstSection = block->lastSection = nullptr;
        block->next = nullptr;
        // A new block closes the previous one at the section added last. If that block had no
        // sections, its firstSection is still null and searches stop there without looking at
        // lastSection.
        if (lastBlock != nullptr)
            lastBlock->lastSection = lastSection;
        *blockTail = block;
        blockTail = &block->next;
        lastBlock = block;
        return true;
    }

    bool AddSection(const char* name, size_t length) {
        ProfileSection* section = NewRecord<ProfileSection>(name, length);
        if (section == nullptr)
            return false;
        section->firstKey = nullptr;
        section->next = nullptr;
        // The first section after a block line opens that block's range; sections ahead of the
        // first block belong to none.
        if (lastBlock != nullptr && lastBlock->firstSection == nullptr)
            lastBlock->firstSection = section;
        *sectionTail = section;
        sectionTail = &section->next;
        lastSection = section;
        keyTail = &section->firstKey;
        return true;
    }

    bool AddKey(const char* name, size_t nameLength, const char* value, size_t valueLength) {
        // The value is copied before the key record exists. If the record then fails, nothing has
        // been linked, and the copied bytes simply wait for the arena's release.
        char* copy = static_cast<char*>(arena.Allocate(valueLength + 1, 1));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, value, valueLength);
        copy[valueLength] = 0;
        ProfileKey* key = NewRecord<ProfileKey>(name, nameLength);
        if (key == nullptr)
            return false;
        key->value = copy;
        key->next = nullptr;
        *keyTail = key;
        keyTail = &key->next;
        return true;
    }

    // Text between the opening character and the last closing one, trimmed; false when
    // there is no closing character or the name is empty.
    static bool Bracketed(const char* begin, const char* end, char close, const char*& name, size_t& length) {
        // Searching for the last closing character lets a name contain it: "[a]b] x" gives "a]b",
        // and the text behind is dropped.
        const char* last = FindLast(begin + 1, end, close);
        if (last == nullptr)
            return false;
        const char* nameBegin = begin + 1;
        const char* nameEnd = last;
        TrimBlanks(nameBegin, nameEnd);
        name = nameBegin;
        length = static_cast<size_t>(nameEnd - nameBegin);
        return length != 0;
    }

    bool KeyLine(const char* begin, const char* end) {
        // Keys ahead of the first section have no list to join and are skipped. Returning true
        // here and below means "go on", since false would stop the whole parse.
        if (keyTail == nullptr)
            return true;
        // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
        const char* equals =
            static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
        if (equals == nullptr)
            return true;
        const char* keyEnd = equals;
        while (keyEnd > begin && IsBlank(keyEnd[-1]))
            --keyEnd;
        if (keyEnd == begin)
            return true;
        const char* value = equals + 1;
        while (value < end && IsBlank(*value))
            ++value;
        size_t valueLength = static_cast<size_t>(end - value);
        // One matching pair of quotes is removed, which is how a value keeps blanks at its ends.
        // The length test prevents a lone quote from serving as both.
        if (valueLength >= 2 && (*value == '"' || *value == '\'') && value[valueLength - 1] == *value) {
            ++value;
            valueLength -= 2;
        }
        return AddKey(begin, static_cast<size_t>(keyEnd - begin), value, valueLength);
    }

    // False when memory ran out.
    bool Line(const char* begin, const char* end) {
        // The text is read as C strings: a NUL byte ends the line.
        if (const char* nul =
                static_cast<const char*>(std::memchr(begin, 0, static_cast<size_t>(end - begin))))
            end = nul;
        while (begin < end && IsBlank(*begin))
            ++begin;
        // A semicolon starts a comment only at the front of a line, because within values it
        // separates colours.
        if (begin == end || *begin == ';')
            return true;
        // The "//" is searched for in the whole line, quoted values included. The cut can expose
        // blanks, hence the second trim: "size = 12 // px" becomes "size = 12".
        if (const char* comment = FindDoubleSlash(begin, end))
            end = comment;
        while (end > begin && IsBlank(end[-1]))
            --end;
        if (begin == end)
            return true;
        const char* name;
        size_t length;
        // A line whose brackets are unclosed or hold no name falls through and is tried as a key
        // line.
        if (blocks && *begin == '{' && Bracketed(begin, end, '}', name, length))
            return AddBlock(name, length);
        if (*begin == '[' && Bracketed(begin, end, ']', name, length))
            return AddSection(name, length);
        return KeyLine(begin, end);
    }
};

bool ProfileDocument::Parse(const char* text, size_t size, bool blocks) {
    // The heads must be null before the Builder takes their addresses, since they also serve as
    // the list ends when nothing is added.
    Clear();
    if (text == nullptr)
        return false;
    Builder builder{arena, blocks, &firstSection, &firstBlock};
    size_t position = 0, start = 0, length = 0;
    while (NextProfileLine(text, size, position, kProfileLineLength, start, length))
        if (!builder.Line(text + start, text + start + length))
            break;
    return true;
}

void ProfileDocument::Clear() {
    arena.Release();
    firstSection = nullptr;
    firstBlock = nullptr;
}

bool ProfileNamesEqual(const char* a, size_t aLength, const char* b, size_t bLength) {
    if (aLength != bLength)
        return false;
    // Bytes are compared raw first and folded only when they differ. Letters outside A to Z are
    // not folded, so accented characters must match byte for byte.
    for (size_t i = 0; i < aLength; ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

bool ProfileWordEquals(const char* text, const char* word) {
    if (text == nullptr || word == nullptr)
        return false;
    return ProfileNamesEqual(text, std::strlen(text), word, std::strlen(word));
}

namespace {

// The wanted name trimmed of blanks at both ends.
void TrimmedName(const char* name, const char*& begin, size_t& length) {
    begin = name;
    const char* end = name + std::strlen(name);
    TrimBlanks(begin, end);
    length = static_cast<size_t>(end - begin);
}

} // namespace

ProfileSection* ProfileDocument::FindSection(const char* name) const {
    if (name == nullptr)
        return nullptr;
    const char* wanted;
    size_t length;
    TrimmedName(name, wanted, length);
    for (ProfileSection* section = firstSection; section != nullptr; section = section->next)
        if (ProfileNamesEqual(section->name, section->nameLength, wanted, length))
            return section;
    return nullptr;
}

ProfileKey* ProfileDocument::FindKey(const ProfileSection* section, const char* name) {
    if (section == nullptr || name == nullptr)
        return nullptr;
    const char* wanted;
    size_t length;
    TrimmedName(name, wanted, length);
    for (ProfileKey* key = section->firstKey; key != nullptr; key = key->next)
        if (ProfileNamesEqual(key->name, key->nameLength, wanted, length))
            return key;
    return nullptr;
}

ProfileSection* ProfileDocument::FindSectionInBlock(const ProfileBlock* block, const char* name) {
    if (block == nullptr || name == nullptr)
        return nullptr;
    size_t length = std::strlen(name);
    // The section list runs on through later blocks, so the walk must stop at lastSection, after
    // that section has been compared too. A null lastSection matches no section and lets the walk
    // reach the end.
    for (ProfileSection* section = block->firstSection; section != nullptr; section = section->next) {
        if (ProfileNamesEqual(section->name, section->nameLength, name, length))
            return section;
        if (section == block->lastSection)
            break;
    }
    return nullptr;
}

// ---- Value grammars

int ParseProfileInt(const char* text, const char** end) {
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Without digits the end is the original start, before any blanks or sign, so a caller sees
    // that nothing was consumed.
    if (*p < '0' || *p > '9') {
        if (end != nullptr)
            *end = text;
        return 0;
    }
    // One past INT_MAX, so that INT_MIN is still reachable.
    const long long cap = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    // Digits beyond the cap are still consumed, so the end lands behind the whole number. Stopping
    // the growth at the cap keeps value far from overflowing a long long.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < cap)
            value = value * 10 + (*p - '0');
    if (value > cap)
        value = cap;
    if (end != nullptr)
        *end = p;
    // "-2147483648" reaches the cap exactly and negates to INT_MIN, while the same digits without
    // a sign become INT_MAX.
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

uint32_t ParseProfileColor(const char* text, const char** end) {
    if (text == nullptr) {
        if (end != nullptr)
            *end = text;
        return 0;
    }
    uint32_t color = 0;
    const char* p = text;
    if (*p == '#') {
        ++p;
        size_t digits = 0;
        while (IsHexDigit(p[digits]))
            ++digits;
        // Alpha comes first in the text but goes into the top byte; it is cast before the shift
        // because 0x80 or more would overflow an int. "#80FF8000" becomes 0x800080FF. Longer runs
        // use their first eight digits, and fewer than six leave the colour 0.
        if (digits >= 8)
            color = static_cast<uint32_t>(HexByte(p + 2) | HexByte(p + 4) << 8 | HexByte(p + 6) << 16) |
                    static_cast<uint32_t>(HexByte(p)) << 24;
        else if (digits >= 6)
            color = static_cast<uint32_t>(HexByte(p) | HexByte(p + 2) << 8 | HexByte(p + 4) << 16);
        // All the digits are skipped, used or not, so the end does not fall in the middle of a
        // number.
        p += digits;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                p = SkipSeparators(p);
            // The first number lands in the low byte, so "255, 128, 0" gives 0x000080FF. The mask
            // keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
            color |= (static_cast<uint32_t>(ParseProfileInt(p, &p)) & 0xFF) << (8 * i);
        }
    }
    if (end != nullptr)
        *end = p;
    return color;
}

void ParseProfileColorPair(const char* text, uint32_t out[2]) {
    const char* p;
    // The text must not be null, as the end position is dereferenced right away. Setting both
    // entries first covers a missing second colour and a bare trailing ";".
    out[0] = out[1] = ParseProfileColor(text, &p);
    p = SkipSpaces(p);
    if (*p != ';')
        return;
    p = SkipSpaces(p + 1);
    if (*p != 0)
        out[1] = ParseProfileColor(p, nullptr);
}

namespace {

// "[size]" after a band colour; the closing bracket (or a space) and the spaces after it
// are skipped.
const char* ReadBandSize(const char* p, int& size) {
    // Steps over the "[" that p must point at; a size without digits is stored as 0.
    p = SkipSpaces(p + 1);
    size = ParseProfileInt(p, &p);
    if (*p == ']' || *p == ' ')
        p = SkipSpaces(p + 1);
    return p;
}

// "; colour" of a band: the colour when text remains after the ";".
const char* ReadBandColor(const char* p, uint32_t& color) {
    p = SkipSpaces(p + 1);
    if (*p != 0)
        color = ParseProfileColor(p, &p);
    return SkipSpaces(p);
}

} // namespace

void ParseProfileGradient(const char* text, ProfileGradient& gradient) {
    const char* p;
    // Later parts count only if the earlier ones are there. "255,0,0 ; 0,0,255 ; #00FF00 [2] H"
    // gives from 0x000000FF, to 0x00FF0000, band1Color 0x0000FF00, band1Size 2 and horizontal
    // true, with the second band left as the caller set it.
    gradient.from = gradient.to = ParseProfileColor(text, &p);
    p = SkipSpaces(p);
    if (*p != ';')
        return;
    p = SkipSpaces(p + 1);
    if (*p == 0)
        return;
    gradient.to = ParseProfileColor(p, &p);
    p = SkipSpaces(p);
    if (*p == ';') {
        p = ReadBandColor(p, gradient.band1Color);
        if (*p == '[') {
            p = ReadBandSize(p, gradient.band1Size);
            if (*p == ';') {
                p = ReadBandColor(p, gradient.band2Color);
                if (*p == '[')
                    p = ReadBandSize(p, gradient.band2Size);
            }
        }
    }
    // Reached only when a second colour was given; the flag is set but not cleared, so the caller
    // has to initialise it.
    if (*p == 'H' || *p == 'h')
        gradient.horizontal = true;
}

void ParseProfileIntList(const char* text, int* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            p = SkipSeparators(p);
        // An item that is not a number reads as 0 and is not skipped, so the following ones are 0
        // as well: "10,x,30" gives 10, 0, 0, and "4, 8 15" with count 4 gives 4, 8, 15, 0.
        out[i] = ParseProfileInt(p, &p);
    }
}

bool IsProfileTrueWord(const char* text) {
    static const char* const words[] = {"1", "true", "yes", "on", "ok"};
    // Whole words are compared, so "10" or "true;" is false, as is an empty text.
    for (const char* word : words)
        if (ProfileWordEquals(text, word))
            return true;
    return false;
}

uint32_t ParseProfileFontAttributes(const char* text) {
    static const struct {
        const char* word;
        uint32_t bit;
    } attributes[] = {{"bold", 1}, {"italic", 2}, {"underline", 4}, {"antialias", 8}};
    size_t length = 0;
    while (length < kFontAttributeLength && text[length] != 0)
        ++length;
    uint32_t result = 0;
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        const char* word = p;
        // strchr would also find the terminator of its own list, but p < end rules out a NUL here.
        while (p < end && std::strchr("+,|& ", *p) == nullptr)
            ++p;
        // "Bold+Italic" yields 1 | 2 = 3. Unknown words, and the empty ones between adjacent
        // separators, add nothing.
        for (const auto& attribute : attributes)
            if (ProfileNamesEqual(word, static_cast<size_t>(p - word), attribute.word,
                                  std::strlen(attribute.word)))
                result |= attribute.bit;
        if (p < end)
            ++p;
    }
    return result;
}

bool IsProfileNoneWord(const char* text) {
    // Unlike the other words this one is case-sensitive and needs only to match as a prefix: "none
    // at all" qualifies, "None" does not.
    return text != nullptr && std::strncmp(text, "none", 4) == 0;
}
