// Bad theme files, and a bounded, deterministic mutation run over the sample themes:
// every value ends at its default or at what the grammar reads, nothing crashes, no
// handle, heap or file stays behind.
#include <gtest/gtest.h>

#include "core/ThemeRecords.h"
#include "support/TestPaths.h"
#include "support/TextMutation.h"
#include "support/ThemeExpectations.h"
#include "KalvoxTheme.h"

#include <shlwapi.h>

#include <climits>
#include <initializer_list>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Broken, oversized and mutated theme texts are written to a scratch file, loaded, and the
// resulting globals inspected. LoadAndRelease does the load and checks that the file is free
// again, ExpectSane checks rules that must hold after any load, and ThemeSnapshot copies the
// results so that two loads can be compared. CheckMutant joins the three for the regression inputs
// and the random mutants. ResourceCount brackets the long loops to catch handles and heaps that
// pile up.
std::string ReadText(const std::string& path) {
    std::string contents;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as an empty string, which is why the tests on the sample
    // themes assert that their text is not empty.
    if (file == INVALID_HANDLE_VALUE)
        return contents;
    contents.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, contents.data(), static_cast<DWORD>(contents.size()), &read, nullptr);
    CloseHandle(file);
    // Cut to the bytes really read, so a short or failed read does not leave zero bytes at the
    // end.
    contents.resize(read);
    return contents;
}

struct ResourceCount {
    DWORD handles = 0;
    DWORD heaps = 0;
    static ResourceCount Now() {
        ResourceCount count;
        GetProcessHandleCount(GetCurrentProcess(), &count.handles);
        count.heaps = GetNumberOfHeaps();
        return count;
    }
    // With room for 0 handles, GetProcessHeaps stores nothing and just returns the number of
    // heaps.
    static DWORD GetNumberOfHeaps() { return GetProcessHeaps(0, nullptr); }
};

// Loads the text from a scratch file, then checks that the file can be deleted again
// (the reader keeps no handle or mapping on it).
bool LoadAndRelease(const std::string& text) {
    std::string path = WriteScratchFile("bad.thm", text);
    bool result = LoadColorScheme(path.c_str());
    // Windows refuses the deletion while a mapping of the file exists, or a handle opened without
    // delete sharing. EXPECT is used because ASSERT cannot return from a function that gives a
    // bool.
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "the theme file is still open";
    return result;
}

// Rules that hold whatever the theme text was, so it can follow any load. It looks only at the
// globals and needs no knowledge of the input.
void ExpectSane() {
    for (STYLE style : {g_Colors.FrameWindow.Style, g_Colors.ViewWindow.Style, g_Colors.Splitter.Style,
                        g_Colors.FrameWindow.CommandBar.Style, g_Colors.ViewWindow.CommandBar.Style})
        EXPECT_TRUE(style == 0 || style == 0x80000000u) << style;
    // BS_CENTER is the bits of BS_LEFT and BS_RIGHT together, so a mix of both fails here.
    for (DWORD alignment : {g_PushButtonTheme.HorzAlignment, g_PushButtonTheme.IconHorzAlignment})
        EXPECT_TRUE(alignment == 0 || alignment == BS_LEFT || alignment == BS_RIGHT) << alignment;
    EXPECT_EQ(0, g_ProgressBarTheme.MarqueeSizingMargins[0] | g_ProgressBarTheme.MarqueeSizingMargins[1]);
    // strnlen stops at 32 and returns 32 if it meets no terminator, so a result below 32 proves
    // that the name ends inside that range, without reading past it.
    for (const char* text : std::initializer_list<const char*>{
             g_Colors.FrameWindow.ToolBar.FontName, g_Colors.ViewWindow.ToolBar.FontName,
             static_cast<const char*>(g_MessageBoxFontName)})
        EXPECT_LT(strnlen(text, 32), 32u);
    for (const char* path : {g_PushButtonTheme.ImageFile, g_ProgressBarTheme.ImageFile,
                             g_StepBarTheme.ImageFile, g_MessageBoxIconFile, g_CustomButtonsFile,
                             g_ExplorerBarFile, g_DeckBarFile, g_TabControlFile, g_DialogFrameShape})
        if (path != nullptr) {
            // MAX_PATH counts the terminator, so the text itself must be shorter. Paths left null
            // are skipped, as a theme need not name each file.
            EXPECT_LT(strlen(path), static_cast<size_t>(MAX_PATH));
            EXPECT_FALSE(PathIsRelativeA(path)) << path;
        }
}

// Everything a load gives, for comparing two loads of the same file.
struct ThemeSnapshot {
    COLORS colors;
    // Copies of the texts, not pointers, so the snapshot stays as it was when the next load
    // changes the globals.
    std::vector<std::string> texts;
    std::vector<int> numbers;

    // The prefix keeps null apart from text: null gives "(null)", an empty string gives "=", and
    // the literal text (null) gives "=(null)".
    static std::string Text(const char* text) { return text != nullptr ? std::string("=") + text : "(null)"; }
    static ThemeSnapshot Take() {
        ThemeSnapshot snapshot;
        snapshot.colors = g_Colors;
        for (const char* text : std::initializer_list<const char*>{
                 g_PushButtonTheme.ImageFile, g_ProgressBarTheme.ImageFile, g_StepBarTheme.ImageFile,
                 g_MessageBoxIconFile, g_CustomButtonsFile, g_ExplorerBarFile, g_DeckBarFile,
                 g_TabControlFile, g_DialogFrameShape, static_cast<const char*>(g_MessageBoxFontName)})
            snapshot.texts.push_back(Text(text));
        const PushButtonTheme& b = g_PushButtonTheme;
        // A number takes part in the comparison only if it is listed here; the order does not
        // matter as long as both snapshots use this one list.
        snapshot.numbers = {b.ImageArea[0],
                            b.ImageArea[3],
                            b.ImageLayout,
                            b.IconCount,
                            b.DefaultIcon,
                            b.SizingMargins[1],
                            b.ContentMargins[2],
                            static_cast<int>(b.Text),
                            static_cast<int>(b.HorzAlignment),
                            g_ProgressBarTheme.BarImageArea[2],
                            g_ProgressBarTheme.MarqueeSizingMargins[3],
                            g_StepBarTheme.ImageArea[1],
                            g_StepBarTheme.StepOffset,
                            static_cast<int>(g_StepBarTheme.DividerColor),
                            g_MessageBoxFontSize};
        return snapshot;
    }
    bool operator==(const ThemeSnapshot& other) const {
        return SameColors(colors, other.colors) && texts == other.texts && numbers == other.numbers;
    }
};

// The escape ends after its one digit because z is not octal, so the line holds a NUL and two
// letters. It is an array so that sizeof still knows the length beyond the NUL.
const char kNulLine[] = "[Window]\nBorder = #00FF00\0zz\n";

} // namespace

TEST(BadThemeFiles, GarbageGivesEveryDefault) {
    // The seed is fixed and the standard defines the sequence of mt19937, so each run sees the
    // same bytes.
    std::mt19937 random(7);
    std::string garbage(64 * 1024, 0);
    for (char& c : garbage) {
        c = static_cast<char>(random());
        if (c == '[')
            c = 0; // no line may open a section by chance
    }
    // Garbage is not a failed load: the call succeeds and the values fall back to their defaults.
    ASSERT_TRUE(LoadAndRelease(garbage));
    EXPECT_TRUE(SameColors(ExpectedDefaults(), g_Colors));
    EXPECT_STREQ("MS Shell Dlg", g_MessageBoxFontName);
    EXPECT_EQ(nullptr, g_PushButtonTheme.ImageFile);
    ExpectSane();
}

TEST(BadThemeFiles, ATenMegabyteFileIsReadToItsEnd) {
    std::string big = "[Junk]\n";
    // Each line is 507 bytes, so about 20,700 of them are needed to pass 10 MB.
    const std::string line = "Key = " + std::string(500, 'v') + "\n";
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    // The section that counts stands last, so a reader that stopped early would leave the border
    // at its default.
    big += "[Window]\nBorder = #00FF00"; // no line end at the end of the file
    ASSERT_TRUE(LoadAndRelease(big));
    EXPECT_EQ(0x00FF00u, g_Colors.Window.Border);
}

// Examples of the reading rules: "#1234567" uses the first six digits and gives 0x563412; "256,
// 257, 511" keeps the low byte of each number, 0, 1 and 255, and gives 0xFF0100; "1, 2" leaves
// blue at 0. A malformed colour gives 0, but an empty one keeps the default 0x800000. Integers too
// large for their field stop at its limit. Of two equal sections only the first is read.
TEST(BadThemeFiles, ValuesEndAtTheirDefaultOrAtWhatTheGrammarReads) {
    const struct {
        const char* name;
        const char* theme;
        const void* field;
        // Number of bytes to compare: 4 for colours and integers, 2 for the message box font size.
        size_t size;
        // Held as a bit pattern, so INT_MIN appears here as 0x80000000.
        DWORD expected;
    } cases[] = {
        {"unterminated section", "[Window\nBorder = #00FF00\n", &g_Colors.Window.Border, 4, 0x800000},
        {"empty section name", "[]\nBorder = #00FF00\n[Window]\n", &g_Colors.Window.Border, 4, 0x800000},
        {"five hex digits", "[Window]\nBorder = #00FF0\n", &g_Colors.Window.Border, 4, 0},
        {"three hex digits", "[Window]\nBorder = #FFF\n", &g_Colors.Window.Border, 4, 0},
        {"seven hex digits", "[Window]\nBorder = #1234567\n", &g_Colors.Window.Border, 4, 0x563412},
        {"two decimal numbers", "[Window]\nBorder = 1, 2\n", &g_Colors.Window.Border, 4, 0x0201},
        {"decimal beyond a byte", "[Window]\nBorder = 256, 257, 511\n", &g_Colors.Window.Border, 4, 0xFF0100},
        {"a word for a colour", "[Window]\nBorder = blue\n", &g_Colors.Window.Border, 4, 0},
        {"None is not none", "[Window]\nBorder = None\n", &g_Colors.Window.Border, 4, 0},
        {"empty colour", "[Window]\nBorder =\n", &g_Colors.Window.Border, 4, 0x800000},
        {"huge integer", "[StepBar]\nStepOffset = 99999999999\n", &g_StepBarTheme.StepOffset, 4, INT_MAX},
        {"huge negative integer", "[StepBar]\nStepOffset = -99999999999\n", &g_StepBarTheme.StepOffset, 4,
         static_cast<DWORD>(INT_MIN)},
        {"font size beyond 16 bits", "[MessageBox]\nFontSize = 4294967296\n", &g_MessageBoxFontSize, 2,
         0xFFFF},
        {"integer with a unit", "[StepBar]\nSizingLeftWidth = 12px\n", &g_StepBarTheme.SizingLeftWidth, 4,
         12},
        {"hex integer", "[StepBar]\nSizingLeftWidth = 0x10\n", &g_StepBarTheme.SizingLeftWidth, 4, 0},
        {"band without brackets", "[ViewWindow]\nBackground = #000000 ; #FFFFFF ; #FF0000 4\n",
         &g_Colors.ViewWindow.Background.band1Size, 4, 0},
        {"band with a huge size", "[ViewWindow]\nBackground = #000000 ; #FFFFFF ; #FF0000 [99999999999]\n",
         &g_Colors.ViewWindow.Background.band1Size, 4, INT_MAX},
        {"NUL inside a line", kNulLine, &g_Colors.Window.Border, 4, 0x00FF00},
        {"second equal section", "[Window]\nCaptionText = #000000\n[Window]\nBorder = #00FF00\n",
         &g_Colors.Window.Border, 4, 0x800000},
        {"huge icon count", "[PushButton]\nIconCount = 99999999999\nIconOffset = 3\n",
         &g_PushButtonTheme.IconOffset, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(c.theme);
        // Building the string from a char pointer stops at the first NUL, which would quietly drop
        // the part this case is about. The length is given instead, less the terminator that
        // sizeof counts.
        if (std::strcmp(c.name, "NUL inside a line") == 0)
            text = std::string(kNulLine, sizeof(kNulLine) - 1);
        ASSERT_TRUE(LoadAndRelease(text));
        // Cleared first, so that a 2-byte copy leaves the upper half 0 and the font size compares
        // as 0xFFFF.
        DWORD value = 0;
        std::memcpy(&value, c.field, c.size);
        EXPECT_EQ(c.expected, value);
        ExpectSane();
    }
}

TEST(BadThemeFiles, ManyLoadsLeaveNoHandleOrHeapBehind) {
    std::string kalvo = ReadText(SamplesPath("themes\\Kalvo.thm"));
    ASSERT_FALSE(kalvo.empty());
    LoadAndRelease(kalvo); // first use of anything lazily created
    ResourceCount before = ResourceCount::Now();
    // Each round takes three ways through the loader: a good theme, a broken one and a missing
    // file. One handle lost per round would raise the count by 50.
    for (int i = 0; i < 50; ++i) {
        LoadAndRelease(kalvo);
        LoadAndRelease("[Window\n\x01\x02garbage = =\n[[]]\n");
        // Called directly, since LoadAndRelease would create the file that has to be missing.
        LoadColorScheme(SamplesPath("themes\\no-such.thm").c_str());
    }
    ResourceCount after = ResourceCount::Now();
    EXPECT_EQ(before.handles, after.handles);
    EXPECT_EQ(before.heaps, after.heaps);
}

namespace {

// An ASSERT in here ends only this helper, not the test that called it, so a caller that must stop
// has to ask HasFatalFailure.
void CheckMutant(const std::string& text, const std::string& other) {
    ASSERT_TRUE(LoadAndRelease(text));
    ExpectSane();
    // Must be taken before the other theme is loaded, because that load overwrites the globals.
    ThemeSnapshot first = ThemeSnapshot::Take();
    // A load in between and the same file again: a full reset gives the same values.
    LoadAndRelease(other);
    ASSERT_TRUE(LoadAndRelease(text));
    EXPECT_TRUE(first == ThemeSnapshot::Take());
}

} // namespace

TEST(ThemeMutations, KeptRegressionInputsLoadSanely) {
    std::string pattern = TestDataPath("theme-regressions\\*.thm");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    // A missing folder or one with no matching file fails the test, so it cannot pass without
    // having checked anything.
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    std::string plain = "[Window]\nBorder = #010101\n";
    // FindFirstFileA has already delivered the first entry, so the body runs before the next one
    // is fetched.
    do {
        SCOPED_TRACE(found.cFileName);
        // cFileName holds the bare name, so the folder is put in front again.
        CheckMutant(ReadText(TestDataPath("theme-regressions\\") + found.cFileName), plain);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

TEST(ThemeMutations, MutatedSampleThemesLoadSanelyAndTheSameEachTime) {
    const std::string samples[] = {ReadText(SamplesPath("themes\\Kalvo.thm")),
                                   ReadText(SamplesPath("themes\\Ember.thm"))};
    ASSERT_FALSE(samples[0].empty());
    ASSERT_FALSE(samples[1].empty());
    // One generator serves all rounds, so a mutant depends on the draws before it and cannot be
    // made again from its number alone.
    std::mt19937 random(20261226);
    ResourceCount before = ResourceCount::Now();
    for (int i = 0; i < 300; ++i) {
        std::string mutant = Mutate(samples[i % 2], random);
        SCOPED_TRACE("mutation " + std::to_string(i));
        // The sample that was not mutated is loaded in between: round 0 mutates Kalvo and puts
        // Ember between its two loads, round 1 the reverse.
        CheckMutant(mutant, samples[(i + 1) % 2]);
        // Only ASSERT failures stop the loop; a failed EXPECT is reported with the mutation number
        // and the run goes on.
        if (HasFatalFailure()) {
            // Saved under a name of its own, because LoadAndRelease overwrites and deletes bad.thm
            // on each call.
            WriteScratchFile("failed-mutant.thm", mutant);
            FAIL() << "kept in " << ScratchFolder() << "\\failed-mutant.thm";
        }
    }
    ResourceCount after = ResourceCount::Now();
    EXPECT_EQ(before.handles, after.handles);
    EXPECT_EQ(before.heaps, after.heaps);
}
