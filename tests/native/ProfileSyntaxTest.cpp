// The profile reader's portable core: line rules, sections, keys, blocks and the value
// grammars, run natively under the sanitizers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/ProfileSyntax.h"

namespace {

// Runs the profile parser and its value grammars on short texts, largely from tables whose rows
// print their text on failure. For the line rules, Parse fills a ProfileDocument and Lookup reads
// one key back, so the searches for sections and keys are tested along the way. The line splitter,
// the arena and the grammars are also called directly, where limits and end positions can be seen.
// kMissing stands for a key that was not found, which keeps it apart from a key with an empty
// value.
const char* const kMissing = "<missing>";

// The result of FindSection goes on unchecked, as FindKey answers null for a null section. A
// missing section and a missing key thus both give kMissing.
std::string Lookup(const ProfileDocument& document, const char* section, const char* key) {
    ProfileKey* found = ProfileDocument::FindKey(document.FindSection(section), key);
    return found != nullptr ? found->value : kMissing;
}

// The length is passed along with the text, so a NUL inside it reaches the parser. Texts that must
// fail call the document's own Parse, as this helper expects success.
void Parse(ProfileDocument& document, const std::string& text, bool blocks = false) {
    EXPECT_TRUE(document.Parse(text.data(), text.size(), blocks));
}

std::vector<std::string> SectionNames(const ProfileDocument& document) {
    std::vector<std::string> names;
    for (ProfileSection* section = document.FirstSection(); section != nullptr; section = section->next)
        names.push_back(section->name);
    return names;
}

} // namespace

// One text with one lookup in it; a text of which several keys matter is repeated in a row for
// each.
struct LineCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

TEST(ProfileLines, KeysAndValuesFollowTheLineRules) {
    // The rows fix the order of the steps on a value. "//" is cut off before quotes are looked at,
    // so a quoted a//b leaves the opening quote and a. Outer spaces go next, then one pair of
    // matching outer quotes, so spaces inside the quotes stay and a lone or unmatched quote is
    // kept. A semicolon starts a comment only at the head of a line.
    const LineCase cases[] = {
        {"[W]\nValue = a//b", "W", "Value", "a"},
        {"[W]\nValue = \"a//b\"", "W", "Value", "\"a"},
        {"[W]\n// [Window]\nk=1", "W", "k", "1"},
        {"[W]\n  ; c = 1\nx = 1 ; 2", "W", "c", kMissing},
        {"[W]\n  ; c = 1\nx = 1 ; 2", "W", "x", "1 ; 2"},
        {"k=1\n[W]\nj=2", "W", "k", kMissing},
        {"[W]\n=5\nnoequals\nk = v", "W", "", kMissing},
        {"[W]\n=5\nnoequals\nk = v", "W", "noequals", kMissing},
        {"[W]\n\tkey \t=\t value \t \r\n", "W", "key", "value"},
        {"[W]\nkey=", "W", "key", ""},
        {"[W]\nkey = a = b", "W", "key", "a = b"},
        {"[W]\r\rk=1\r\n\n\r\nj=2", "W", "j", "2"},
        {"[W]\nB=1\nB=2", "W", "b", "1"},
        {"[W]\nk=1\n[W]\nk=2\nj=3", "W", "k", "1"},
        {"[W]\nk=1\n[W]\nk=2\nj=3", "W", "j", kMissing},
        {"[W]\nk=\"abc\"", "W", "k", "abc"},
        {"[W]\nk='abc'", "W", "k", "abc"},
        {"[W]\nk=\"abc'", "W", "k", "\"abc'"},
        {"[W]\nk=\"", "W", "k", "\""},
        {"[W]\nk=\"\"", "W", "k", ""},
        {"[W]\nk=\"a\" \"b\"", "W", "k", "a\" \"b"},
        {"[W]\nk = \" padded \" ", "W", "k", " padded "},
        {"[ Window ]\nk=1", " window ", "k", "1"},
        {"[ Window ]\nk=1", "WINDOW", "k", "1"},
        {"[a]b]\nk=1", "a]b", "k", "1"},
        {"[Splitter.File Deck] trailing\nk=1", "Splitter.File Deck", "k", "1"},
        {"[W]\n[]\nk=1", "W", "k", "1"},
        {"[W]\n[Other\nk=1", "W", "k", "1"},
        {"[W]\n[Other\nk=1", "Other", "k", kMissing},
        {"[W]\n[Other=1", "W", "[Other", "1"},
        {"[W]\n{Scheme}\nk=1", "W", "k", "1"},
    };
    // For repeated names the first wins, for keys and sections alike, so j under the second [W] is
    // not found. A header that is empty or lacks its "]" opens nothing: the keys below it still go
    // to W, and "[Other=1" is even read as a key. The same holds for {Scheme} outside block mode.
    for (const LineCase& c : cases) {
        std::string text = c.text;
        ProfileDocument document;
        Parse(document, text);
        EXPECT_EQ(c.expected, Lookup(document, c.section, c.key)) << text;
    }
}

TEST(ProfileLines, AnEmbeddedNulEndsTheLineOnly) {
    // The length is given because the constructor would otherwise stop at the NUL: 4 bytes for the
    // header line, 8 for the line with the NUL and 3 for the last.
    std::string text("[W]\nk=ab\0cd\nj=2", 15);
    ProfileDocument document;
    Parse(document, text);
    EXPECT_EQ("ab", Lookup(document, "W", "k"));
    EXPECT_EQ("2", Lookup(document, "W", "j"));
}

TEST(ProfileLines, ALongLineIsCutAfter511Bytes) {
    // 600 bytes: the first 511 hold the key, the remaining 89 are a line without "=".
    std::string longLine = "k=" + std::string(598, 'x');
    ProfileDocument document;
    Parse(document, "[W]\n" + longLine + "\nj=2");
    // "k=" takes two of the 511 bytes, which leaves 509 for the value.
    EXPECT_EQ(std::string(509, 'x'), Lookup(document, "W", "k"));
    EXPECT_EQ("2", Lookup(document, "W", "j"));

    // The rest of a long line is a line of its own and may hold a key.
    Parse(document, "[W]\nk=" + std::string(509, 'x') + "next=1");
    // Here "k=" and 509 letters fill the first piece exactly, so "next=1" starts the second.
    EXPECT_EQ(std::string(509, 'x'), Lookup(document, "W", "k"));
    EXPECT_EQ("1", Lookup(document, "W", "next"));
}

TEST(ProfileLines, LineSplitterHonoursItsLimits) {
    const char text[] = "ab\r\n\r\ncdef";
    size_t position = 0, start = 0, length = 0;
    // The calls share position, so their order matters. A limit of 0 takes nothing and leaves
    // position alone, as the next call still starts at 0.
    EXPECT_FALSE(NextProfileLine(text, 10, position, 0, start, length));
    ASSERT_TRUE(NextProfileLine(text, 10, position, 1, start, length));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(1u, length);
    ASSERT_TRUE(NextProfileLine(text, 10, position, 1, start, length));
    EXPECT_EQ(1u, start);
    // A line that ends within the limit takes all line ends behind it along: the four bytes of CR
    // and LF move position from 2 to 6, and the blank line is never handed out.
    EXPECT_EQ(6u, position);
    ASSERT_TRUE(NextProfileLine(text, 10, position, 100, start, length));
    EXPECT_EQ(6u, start);
    EXPECT_EQ(4u, length);
    EXPECT_FALSE(NextProfileLine(text, 10, position, 100, start, length));
}

TEST(ProfileSections, AreListedInFileOrderWithRepeats) {
    ProfileDocument document;
    // "[]" has no name and "[C" no closing bracket, so neither is listed. [a] is listed as a
    // section of its own, although a search for it answers [A], the first match in any case.
    Parse(document, "[A]\n[B]\n[a]\nk=1\n[]\n[C");
    EXPECT_EQ((std::vector<std::string>{"A", "B", "a"}), SectionNames(document));
    EXPECT_EQ(document.FirstSection(), document.FindSection("a"));
    EXPECT_EQ(nullptr, document.FindSection("C"));
    EXPECT_EQ(nullptr, document.FindSection(nullptr));
    EXPECT_EQ(nullptr, ProfileDocument::FindKey(nullptr, "k"));
}

TEST(ProfileSections, ReparsingReplacesTheContent) {
    ProfileDocument document;
    Parse(document, "[A]\nk=1");
    std::string second = "[B]\nk=2";
    ASSERT_TRUE(document.Parse(second.data(), second.size(), false));
    EXPECT_EQ(nullptr, document.FindSection("A"));
    EXPECT_EQ("2", Lookup(document, "B", "k"));
    // A null text is refused, but the old content is gone all the same: the document is left
    // empty, not as it was.
    EXPECT_FALSE(document.Parse(nullptr, 0, false));
    EXPECT_EQ(nullptr, document.FirstSection());
}

TEST(ProfileBlocks, AreRecognisedOnlyInBlockMode) {
    ProfileDocument plain;
    Parse(plain, "{Scheme}\n[S]\nk=1", false);
    EXPECT_EQ(nullptr, plain.FirstBlock());
    ProfileDocument blocks;
    // Only the first line opens a block: its name is trimmed and the text behind the brace
    // ignored. "{}" and "{ }" have no name, and "{Open" is never closed.
    Parse(blocks, "{ Scheme } extra\n[S]\nk=1\n{}\n{Open\n{ }\n", true);
    ASSERT_NE(nullptr, blocks.FirstBlock());
    EXPECT_STREQ("Scheme", blocks.FirstBlock()->name);
    EXPECT_EQ(nullptr, blocks.FirstBlock()->next);
    // A search over the whole document also finds sections that belong to a block.
    EXPECT_EQ("1", Lookup(blocks, "S", "k"));
}

TEST(ProfileBlocks, EachBlockOwnsTheSectionsUpToTheNextBlockLine) {
    ProfileDocument document;
    // [Top] comes before the first block and belongs to none. S1 stands in both A and B with
    // different values, so a search that left its block would show in the value.
    Parse(document, "[Top]\n{A}\n[S1]\nk=a\n[S2]\n{B}\n[S1]\nk=b\n[S3]\n{Empty}\n", true);
    ProfileBlock* a = document.FirstBlock();
    ASSERT_NE(nullptr, a);
    ProfileBlock* b = a->next;
    ASSERT_NE(nullptr, b);
    ProfileBlock* empty = b->next;
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->next);
    EXPECT_STREQ("S1", a->firstSection->name);
    EXPECT_STREQ("S2", a->lastSection->name);
    // A block without sections has null at both ends, so code that walks from firstSection to
    // lastSection has to allow for that.
    EXPECT_EQ(nullptr, empty->lastSection);
    EXPECT_EQ(nullptr, empty->firstSection);

    // An empty expected value means that the section is there but has no k, as with S2. The name
    // is taken as it stands, so " S1" finds nothing, whereas FindSection does find [ Window ] by "
    // window ". A null block is allowed and holds no section.
    struct {
        ProfileBlock* block;
        const char* name;
        const char* expectedValue; // of key k, or null when the section is not found
    } cases[] = {
        {a, "S1", "a"},      {a, "s1", "a"},           {a, "S2", ""},
        {a, "S3", nullptr},  {a, "Top", nullptr},      {b, "S1", "b"},
        {b, "S3", ""},       {b, "S2", nullptr},       {empty, "S1", nullptr},
        {a, " S1", nullptr}, {nullptr, "S1", nullptr},
    };
    for (const auto& c : cases) {
        ProfileSection* section = ProfileDocument::FindSectionInBlock(c.block, c.name);
        if (c.expectedValue == nullptr) {
            EXPECT_EQ(nullptr, section) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, section) << c.name;
        ProfileKey* key = ProfileDocument::FindKey(section, "k");
        EXPECT_EQ(c.expectedValue, std::string(key != nullptr ? key->value : "")) << c.name;
    }
}

TEST(ProfileDocumentMemory, RunningOutStopsTheParseAndKeepsWhatWasRead) {
    std::string text;
    // The names and values alone come to more than 40,000 bytes, so the limit of 16 KB is sure to
    // be met on the way.
    for (int i = 0; i < 2000; ++i)
        text += "[Section " + std::to_string(i) + "]\nKey = value " + std::to_string(i) + "\n";
    ProfileDocument document;
    document.SetMemoryLimit(16 * 1024);
    // Running out of memory is no failure: Parse still answers true, and a caller cannot tell from
    // the result that the content is cut short.
    ASSERT_TRUE(document.Parse(text.data(), text.size(), false));
    size_t count = 0;
    for (ProfileSection* section = document.FirstSection(); section != nullptr; section = section->next) {
        EXPECT_EQ("Section " + std::to_string(count), section->name);
        // This is a loop and not a demand for one key, as memory may run out between a section and
        // its key. A key that is there must be whole.
        for (ProfileKey* key = section->firstKey; key != nullptr; key = key->next)
            EXPECT_EQ("value " + std::to_string(count), std::string(key->value));
        ++count;
    }
    // The bounds are loose on purpose, as the exact count depends on the size of the records in
    // memory.
    EXPECT_GT(count, 10u);
    EXPECT_LT(count, 2000u);
}

TEST(ProfileArenaTest, AllocationsAreAlignedAndDistinct) {
    ProfileArena arena;
    char* previous = nullptr;
    // The sizes go from one byte to 3 MB and back to 8, so a small request right after a very
    // large one is covered too.
    for (size_t size : {1u, 3u, 17u, 5000u, 40000u, 3000000u, 8u}) {
        char* p = static_cast<char*>(arena.Allocate(size, 8));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 8);
        // Filling the whole block lets a sanitizer report one that is shorter than asked for.
        std::memset(p, 0xAB, size);
        EXPECT_NE(previous, p);
        previous = p;
    }
    // Rounding this size up to a multiple of 8 would wrap around to 0, so the arena has to refuse
    // it instead of handing out a tiny block.
    EXPECT_EQ(nullptr, arena.Allocate(SIZE_MAX - 4, 8));
    // With the limit at 0 and the earlier blocks given back, not even a single byte may be handed
    // out.
    arena.SetLimit(0);
    arena.Release();
    EXPECT_EQ(nullptr, arena.Allocate(1, 1));
}

TEST(ProfileNames, CompareWholeAndInAnyCase) {
    EXPECT_TRUE(ProfileNamesEqual("Border", 6, "bORDER", 6));
    EXPECT_FALSE(ProfileNamesEqual("Border", 6, "Borders", 7));
    EXPECT_FALSE(ProfileNamesEqual("Border", 6, "Bordex", 6));
    EXPECT_TRUE(ProfileWordEquals("", ""));
    // Null is not taken for an empty word, and comparing with it has to be allowed.
    EXPECT_FALSE(ProfileWordEquals("", nullptr));
    EXPECT_FALSE(ProfileWordEquals("[", "{")); // '[' and '{' differ by the case bit only
}

TEST(ProfileGrammar, HexDigits) {
    for (int c = 0; c < 256; ++c) {
        // Where char is signed, values from 128 up become negative here, so a lookup that used the
        // char as an index without a cast would read in front of its table.
        char ch = static_cast<char>(c);
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(digit, IsHexDigit(ch)) << c;
        // Setting 0x20 turns a capital into its small letter: 'F' is 0x46 and becomes 0x66, and
        // 'f' - 'a' + 10 is 15. Anything that is no digit counts as 0.
        int value = !digit ? 0 : c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        EXPECT_EQ(value, HexDigitValue(ch)) << c;
    }
}

TEST(ProfileGrammar, Integers) {
    // The consumed count includes leading spaces and the sign, so "  -5," gives 4. Without a digit
    // nothing is consumed, not even a lone "-". Values out of range stop at INT_MAX or INT_MIN,
    // but their digits are still read to the end: twenty nines consume 20. There is no hexadecimal
    // form, so "0x10" is 0 and stops at the x.
    const struct {
        const char* text;
        int value;
        int consumed;
    } cases[] = {
        {"12px", 12, 2},
        {"", 0, 0},
        {"0x10", 0, 1},
        {"  -5,", -5, 4},
        {"+7", 7, 2},
        {"\t42", 42, 3},
        {"-", 0, 0},
        {"abc", 0, 0},
        {"2147483647", INT_MAX, 10},
        {"2147483648", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"-99999999999999999999", INT_MIN, 21},
        {"99999999999999999999", INT_MAX, 20},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(c.value, ParseProfileInt(c.text, &end)) << c.text;
        EXPECT_EQ(c.consumed, end - c.text) << c.text;
    }
}

TEST(ProfileGrammar, Colors) {
    // Red is the lowest byte of a colour, so #FF0000 gives 0x0000FF. With eight digits the first
    // two go into the top byte. Fewer than six digits give 0, seven use the first six and ten the
    // first eight, and the spare digits are consumed as well. Decimal parts keep their low byte
    // only, so 256 becomes 0 and -1 becomes 255; parts that are missing count as 0, so "12" is 12.
    const struct {
        const char* text;
        uint32_t color;
        int consumed;
    } cases[] = {
        {"#FF0000", 0x0000FF, 7},
        {"#80FF0000", 0x800000FF, 9},
        {"#FFFFFFFF", 0xFFFFFFFF, 9},
        {"#FFF", 0, 4},
        {"#", 0, 1},
        {"#12345", 0, 6},
        {"#1234567", 0x563412, 8},
        {"#0000FF12AB;x", 0x12FF00, 11},
        {"#ff8000xyz", 0x0080FF, 7},
        {"255, 128, 0", 0x0080FF, 11},
        {"1 2 3", 0x030201, 5},
        {"10,,20  ,30;", 0x1E140A, 11},
        {"256,0,-1", 0xFF0000, 8},
        {"None", 0, 0},
        {"12", 12, 2},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(c.color, ParseProfileColor(c.text, &end)) << c.text;
        EXPECT_EQ(c.consumed, end - c.text) << c.text;
    }
    EXPECT_EQ(0u, ParseProfileColor(nullptr, nullptr));
}

TEST(ProfileGrammar, ColorPairs) {
    // A single colour fills both places. The second is read only when ";" follows the first with
    // nothing but spaces between, so the x in the last row ends the reading. A ";" with no colour
    // behind it counts as a single colour.
    const struct {
        const char* text;
        uint32_t first, second;
    } cases[] = {
        {"#FF0000", 0x0000FF, 0x0000FF},
        {"#FF0000 ; #0000FF", 0x0000FF, 0xFF0000},
        {"#FF0000;", 0x0000FF, 0x0000FF},
        {"#FF0000 ;   ", 0x0000FF, 0x0000FF},
        {"none", 0, 0},
        {"1,2,3;4,5,6", 0x030201, 0x060504},
        {"#FFFFFFFF;#000000", 0xFFFFFFFF, 0},
        {"#FF0000 x ; #0000FF", 0x0000FF, 0x0000FF},
    };
    for (const auto& c : cases) {
        // Both places start at 7 because 0 is an expected result; a place the parser left alone
        // would show.
        uint32_t pair[2] = {7, 7};
        ParseProfileColorPair(c.text, pair);
        EXPECT_EQ(c.first, pair[0]) << c.text;
        EXPECT_EQ(c.second, pair[1]) << c.text;
    }
}

TEST(ProfileGrammar, Gradients) {
    const uint32_t n = kProfileNoColor;
    // The first row has every part: two colours, two bands with sizes 4 and 2, and the H. With a
    // single colour the H is not looked at. The second band is read only behind a first band with
    // a size, so "#FFFFFF;#000000[2]" leaves it unset. A first band of only "[5]" gets colour 0,
    // not kProfileNoColor. A size without its "]" is still taken, and an H behind it still counts.
    const struct {
        const char* text;
        bool horizontalBefore;
        ProfileGradient expected;
    } cases[] = {
        {"#FF0000 ; #0000FF ; #FFFFFF [4] ; #000000 [2] H",
         false,
         {0x0000FF, 0xFF0000, true, 0xFFFFFF, 4, 0, 2}},
        {"#FF0000", false, {0x0000FF, 0x0000FF, false, n, 0, n, 0}},
        {"#FF0000 H", false, {0x0000FF, 0x0000FF, false, n, 0, n, 0}},
        {"#FF0000;", false, {0x0000FF, 0x0000FF, false, n, 0, n, 0}},
        {"#FF0000;#0000FF h", false, {0x0000FF, 0xFF0000, true, n, 0, n, 0}},
        {"#FF0000;#0000FF", true, {0x0000FF, 0xFF0000, true, n, 0, n, 0}},
        {"#FF0000;#0000FF;#FFFFFF", false, {0x0000FF, 0xFF0000, false, 0xFFFFFF, 0, n, 0}},
        {"#FF0000;#0000FF;#FFFFFF H", false, {0x0000FF, 0xFF0000, true, 0xFFFFFF, 0, n, 0}},
        {"#FF0000;#0000FF;#FFFFFF;#000000[2]", false, {0x0000FF, 0xFF0000, false, 0xFFFFFF, 0, n, 0}},
        {"#FF0000;#0000FF;#FFFFFF[4];#000000", false, {0x0000FF, 0xFF0000, false, 0xFFFFFF, 4, 0, 0}},
        // The space after the size is skipped in place of the "]", which then stops the reading.
        {"#FF0000;#0000FF;#FFFFFF[ 4 ] ; #000000 [2]H",
         false,
         {0x0000FF, 0xFF0000, false, 0xFFFFFF, 4, n, 0}},
        {"#FF0000;#0000FF;#FFFFFF [4 H", false, {0x0000FF, 0xFF0000, true, 0xFFFFFF, 4, n, 0}},
        {"#FF0000;#0000FF;", false, {0x0000FF, 0xFF0000, false, n, 0, n, 0}},
        {"#FF0000;#0000FF;[5]", false, {0x0000FF, 0xFF0000, false, 0, 5, n, 0}},
        {"1 2 3 ; 4 5 6", false, {0x030201, 0x060504, false, n, 0, n, 0}},
    };
    for (const auto& c : cases) {
        // The parser works on values that are already there. The 1 and 2 show whether both colours
        // are written, and horizontal starts as the row says, since the text can only turn it on:
        // without an H a true stays true.
        ProfileGradient g = {1, 2, c.horizontalBefore, n, 0, n, 0};
        ParseProfileGradient(c.text, g);
        EXPECT_EQ(c.expected.from, g.from) << c.text;
        EXPECT_EQ(c.expected.to, g.to) << c.text;
        EXPECT_EQ(c.expected.horizontal, g.horizontal) << c.text;
        EXPECT_EQ(c.expected.band1Color, g.band1Color) << c.text;
        EXPECT_EQ(c.expected.band1Size, g.band1Size) << c.text;
        EXPECT_EQ(c.expected.band2Color, g.band2Color) << c.text;
        EXPECT_EQ(c.expected.band2Size, g.band2Size) << c.text;
    }
}

TEST(ProfileGrammar, IntegerLists) {
    // Commas and spaces separate the numbers, and a run of them counts once. Other text ends the
    // list, so "5x 6" gives 5 and never reaches the 6. A fifth number is ignored.
    const struct {
        const char* text;
        int values[4];
    } cases[] = {
        {"1,2,3", {1, 2, 3, 0}}, {"1 , 2,,3   4", {1, 2, 3, 4}}, {"", {0, 0, 0, 0}},
        {"a,b", {0, 0, 0, 0}},   {"-1,-2 5x 6", {-1, -2, 5, 0}}, {"1,2,3,4,5", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // The array starts with nines, so the zeros expected for missing numbers prove that the
        // parser writes all four places.
        int out[4] = {9, 9, 9, 9};
        ParseProfileIntList(c.text, out, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.values[i], out[i]) << c.text << " #" << i;
    }
}

TEST(ProfileGrammar, Words) {
    // The word has to match as a whole but in any case, so neither "y" nor "truee" is true.
    for (const char* word : {"1", "true", "TRUE", "Yes", "on", "OK"})
        EXPECT_TRUE(IsProfileTrueWord(word)) << word;
    for (const char* word : {"2", "0", "", "yes!", "y", "onn", "truee"})
        EXPECT_FALSE(IsProfileTrueWord(word)) << word;
    // This test works the other way round: it looks only at the beginning, so "nonexistent"
    // passes, but it heeds case and leading spaces, so "None" and " none" do not.
    for (const char* word : {"none", "nonexistent"})
        EXPECT_TRUE(IsProfileNoneWord(word)) << word;
    for (const char* word : {"None", "non", "", " none"})
        EXPECT_FALSE(IsProfileNoneWord(word)) << word;
}

TEST(ProfileGrammar, FontAttributes) {
    // These two texts mark how far the parser reads. With 251 spaces "bold" ends at 255 characters
    // and counts, while the "italic" behind it is lost. With 253 spaces it would end at 257, so it
    // is cut and no longer a known word.
    std::string late = std::string(251, ' ') + "bold+italic";
    std::string straddling = std::string(253, ' ') + "bold";
    // Bold is 1, italic 2, underline 4 and antialias 8, so the fourth row gives 8 + 1 + 2 = 11.
    // Separators may be mixed or repeated, and only whole words count, so "bolder" gives nothing.
    const struct {
        std::string text;
        uint32_t bits;
    } cases[] = {
        {"Bold+Italic", 3},
        {"bold, underline", 5},
        {"heavy", 0},
        {"antialias|BOLD&italic", 11},
        {"", 0},
        {"+++bold+++", 1},
        {"bolder", 0},
        {late, 1},
        {straddling, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, ParseProfileFontAttributes(c.text.c_str())) << c.text;
}
