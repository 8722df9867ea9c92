// The profile reader on real files: mapping, path resolution, the typed readers over
// the selected section, blocks, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/MappedFile.h"
#include "core/Profile.h"
#include "support/TestPaths.h"

namespace {

// Each test writes a small theme to a scratch file, opens it through CProfile and compares what
// the readers return with values worked out from the text. The ProfileReaders fixture opens this
// theme and selects its Window section before each of its tests; the other tests build their own
// files or profiles. The readers depend on that order: open, then select, then read. Several
// entries are odd on purpose, such as the doubled Border key, the second [Window] and the key
// before the first section, so changing a line here can change what several tests expect.
const char kTheme[] = "; theme for the reader tests\r\n"
                      "Orphan = 1\r\n"
                      "[Window]\r\n"
                      "Border = 255, 128, 0\r\n"
                      "Border = #000000\r\n"
                      "Alpha = #80FF0000\r\n"
                      "Short = #FFF\r\n"
                      "NoColor = none\r\n"
                      "NoColorWord = nonexistent\r\n"
                      "Capital = None\r\n"
                      "Empty =\r\n"
                      "Red = #FF0000\r\n"
                      "Pair = #FF0000 ; #0000FF\r\n"
                      "Bands = #FF0000 ; #0000FF ; #FFFFFF [4] ; #000000 [2] H\r\n"
                      "Width = 12px\r\n"
                      "Hex = 0x10\r\n"
                      "Flag = Yes\r\n"
                      "Two = 2\r\n"
                      "Style = Transparent\r\n"
                      "Area = 1,2,3\r\n"
                      "Offset = 5 -6\r\n"
                      "Font = Bold+Italic\r\n"
                      "Font2 = bold, underline\r\n"
                      "Heavy = heavy\r\n"
                      "Text = \"quoted // not a comment\"\r\n"
                      "[Window]\r\n"
                      "Second = unreachable\r\n"
                      "[ Caption ]\r\n"
                      "Text = caption\r\n";

std::string WriteTheme(const char* name) {
    return WriteScratchFile(name, kTheme);
}

// True when nobody else holds the file open: the profile's handle and mapping are closed.
bool CanOpenExclusively(const std::string& path) {
    // Share mode 0 makes this open fail while another handle to the file exists. OPEN_EXISTING
    // means a missing file also gives false instead of being created.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::string ExecutableFolder() {
    char name[MAX_PATH];
    GetModuleFileNameA(nullptr, name, MAX_PATH);
    std::string path = name;
    // The cut falls before the last backslash, so the folder has none at its end. Callers add
    // their own separator.
    return path.substr(0, path.find_last_of('\\'));
}

// The test data folder seen from the executable's folder, through enough ".." to reach
// the root of its drive (both live on the same drive).
std::string DataPathFromExecutable(const char* relative) {
    std::string folder = ExecutableFolder();
    std::string data = TestDataPath(relative);
    std::string path;
    // The first three characters are the drive root, such as "C:\". Each backslash after them
    // stands between two folders, so the number of levels is one more than the backslashes:
    // "a\b\c" has two and needs three "..\", the last of them added in the return below.
    for (char c : folder.substr(3))
        if (c == '\\')
            path += "..\\";
    return path + "..\\" + data.substr(3);
}

class ProfileReaders : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the reader tests can count
        // on a loaded profile. The false means the file is read without blocks.
        ASSERT_TRUE(profile.Open(WriteTheme("readers.thm").c_str(), false));
        ASSERT_TRUE(profile.SelectSection("Window"));
    }
    CProfile profile;
};

} // namespace

TEST(MappedFile, ReadsLinesOfAtMostSizeMinusOneBytes) {
    // With a 512-byte buffer the 600 characters arrive as 511 and then 89, since one byte goes to
    // the terminator. The line ends are dropped, the blank line gives no entry, and "last" is
    // returned although no line break follows it.
    std::string path = WriteScratchFile("lines.txt", "[W]\r\n" + std::string(600, 'x') + "\r\n\r\nlast");
    CMappedFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    char buffer[512];
    // A buffer of one byte has room only for the terminator, so the call is refused. It must not
    // use up any input: the loop below still gets "[W]", of length 3, first.
    EXPECT_EQ(nullptr, file.ReadLine(buffer, 1));
    std::vector<size_t> lengths;
    while (file.ReadLine(buffer, sizeof(buffer)) != nullptr)
        lengths.push_back(std::strlen(buffer));
    EXPECT_EQ((std::vector<size_t>{3, 511, 89, 4}), lengths);
    // The call that found the end of the file returned null and left the previous line in the
    // buffer.
    EXPECT_STREQ("last", buffer);
    file.Close();
    EXPECT_EQ(nullptr, file.ReadLine(buffer, sizeof(buffer)));
    EXPECT_TRUE(CanOpenExclusively(path));
}

TEST(ProfileFiles, BadFilesAreNotLoadedAndEveryReaderGivesItsDefault) {
    std::string big = ScratchFolder() + "\\big.thm";
    HANDLE file =
        CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    // One byte over the limit is the smallest size that must be refused. Moving the file pointer
    // and setting the end there gives the file its size without writing the content.
    size.QuadPart = CMappedFile::kMaxSize + 1LL;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    std::string locked = WriteTheme("locked.thm");
    // This handle shares nothing, so the profile cannot open the file until the handle is closed
    // after the loop.
    HANDLE lock =
        CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);

    std::string longPath = ScratchFolder() + "\\" + std::string(300, 'a') + ".thm";
    // Each entry fails for its own reason: no file, no content, a folder in place of a file, too
    // large, in use, and a name too long both as an absolute path and as one relative to the
    // executable's folder.
    const std::string paths[] = {
        ScratchFolder() + "\\missing.thm",
        WriteScratchFile("empty.thm", ""),
        ScratchFolder(),
        big,
        locked,
        longPath,
        std::string(300, 'r') + ".thm",
    };
    for (const std::string& path : paths) {
        CProfile profile;
        EXPECT_FALSE(profile.Open(path.c_str(), true)) << path;
        EXPECT_FALSE(profile.IsLoaded());
        EXPECT_FALSE(profile.SelectSection("Window"));
        EXPECT_EQ(nullptr, profile.FindKey("Border"));
        EXPECT_EQ(nullptr, profile.GetString("Border"));
        EXPECT_EQ(7, profile.GetInt("Width", 7));
        EXPECT_EQ(0x123u, profile.GetColor("Border", 0x123));
        // The buffer starts with other text, so the check below proves that ReadString copied the
        // default even with no file loaded. The 3 it returns is the length of "def".
        char buffer[8] = "x";
        EXPECT_EQ(3, profile.ReadString("Border", "def", buffer, sizeof(buffer)));
        EXPECT_STREQ("def", buffer);
        EXPECT_EQ(nullptr, profile.FirstBlock());
        EXPECT_EQ(nullptr, profile.GetPath(nullptr, "Image"));
    }
    CloseHandle(lock);
    EXPECT_FALSE(CProfile().Open(nullptr, false));
    EXPECT_FALSE(CProfile().Load(nullptr));
    // The oversized file was opened and then refused, so this shows that the refusal closed it
    // too.
    EXPECT_TRUE(CanOpenExclusively(big));
}

TEST(ProfileFiles, BinaryGarbageLoadsWithoutHarm) {
    std::string garbage;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps by definition.
    unsigned seed = 12345;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245 + 12345;
        garbage += static_cast<char>(seed >> 16);
    }
    // The leading line break ends whatever line the garbage left open, so [Tail] starts a line of
    // its own. Finding its key shows that the reader got through all the bytes before it.
    garbage += "\n[Tail]\nKey = value";
    CProfile profile;
    ASSERT_TRUE(profile.Open(WriteScratchFile("garbage.thm", garbage).c_str(), true));
    ASSERT_TRUE(profile.SelectSection("Tail"));
    EXPECT_STREQ("value", profile.GetString("Key"));
}

TEST(ProfileFiles, TheFileIsClosedOnceTheProfileIsLoaded) {
    std::string path = WriteTheme("closed.thm");
    CProfile profile;
    // The same object is opened again on each pass, so a handle left over from an earlier pass
    // would show up as well.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(profile.Open(path.c_str(), false));
        EXPECT_TRUE(CanOpenExclusively(path)); // while the profile still answers
        EXPECT_TRUE(profile.SelectSection("Caption"));
        EXPECT_STREQ("caption", profile.GetString("Text"));
    }
    CProfile constructed(path.c_str());
    EXPECT_TRUE(constructed.IsLoaded());
    EXPECT_TRUE(CanOpenExclusively(path));
}

TEST(ProfileFiles, OpeningAnotherFileReplacesTheFirst) {
    CProfile profile;
    ASSERT_TRUE(profile.Open(WriteTheme("first.thm").c_str(), false));
    ASSERT_TRUE(profile.Open(WriteScratchFile("second.thm", "[Other]\nKey=2").c_str(), false));
    // Nothing of the first file may remain: its Window section is gone once the second is loaded.
    EXPECT_FALSE(profile.SelectSection("Window"));
    // The file spells it [Other]; section names are matched without regard to case.
    EXPECT_TRUE(profile.SelectSection("other"));
    EXPECT_EQ(2, profile.GetInt("Key", 0));
    profile.Clear();
    EXPECT_FALSE(profile.IsLoaded());
    EXPECT_EQ(nullptr, profile.CurrentSection());
    EXPECT_EQ(nullptr, profile.GetString("Key"));
}

TEST(ProfileFiles, DestroyProfileEndsAProfileInPlace) {
    std::string path = WriteTheme("destroy.thm");
    // The profile is built in a local byte array, which needs the alignment of CProfile.
    // DestroyProfile must therefore end the object without freeing the memory under it.
    alignas(CProfile) unsigned char storage[sizeof(CProfile)];
    CProfile* profile = new (storage) CProfile;
    ASSERT_TRUE(profile->Open(path.c_str(), false));
    DestroyProfile(profile);
    EXPECT_TRUE(CanOpenExclusively(path));
    DestroyProfile(nullptr);
}

TEST(ProfilePaths, RelativeFilesAreTakenFromTheExecutableFolder) {
    std::string relative = DataPathFromExecutable("profile\\Relative.ini");
    CProfile profile;
    ASSERT_TRUE(profile.Open(relative.c_str(), false)) << relative;
    // The base folder is the executable's folder, not the one the ".." steps lead to, and relative
    // values in the file are resolved against it.
    EXPECT_STREQ(ExecutableFolder().c_str(), profile.BaseFolder());
    ASSERT_TRUE(profile.SelectSection("General"));
    EXPECT_STREQ("relative", profile.GetString("Name"));
    char* image = profile.GetPath(nullptr, "Image");
    ASSERT_NE(nullptr, image);
    EXPECT_STREQ((ExecutableFolder() + "\\img\\a.png").c_str(), image);
    // The path GetPath returns belongs to the caller and is released with free.
    std::free(image);
}

TEST(ProfilePaths, ValuesAreTakenFromTheFolderOfAnAbsoluteFile) {
    std::string folder = ScratchFolder() + "\\skins";
    // The result is ignored because the folder may remain from an earlier run.
    CreateDirectoryA(folder.c_str(), nullptr);
    // The value has 254 characters, which is under MAX_PATH (260) by itself. With "\skins\" in
    // front it is already 261 before the scratch folder is counted, so the joined path cannot fit
    // and GetPath gives null.
    std::string longValue = std::string(250, 'p') + ".png";
    std::string path = folder + "\\paths.ini";
    std::string text =
        "[Paths]\nImage = img\\a.png\nUp = ..\\a.png\nAbsolute = D:\\x\\y.png\nEmpty =\nLong = " + longValue +
        "\n";
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);

    CProfile profile;
    ASSERT_TRUE(profile.Open(path.c_str(), false));
    EXPECT_STREQ(folder.c_str(), profile.BaseFolder());
    ASSERT_TRUE(profile.SelectSection("Paths"));
    // Relative values are joined to the file's folder and ".." is folded away, so no "skins\.."
    // remains in the result. An absolute value comes back as it is. An empty value, a missing key
    // and a path that is too long all give null.
    const struct {
        const char* key;
        std::string expected; // empty: null
    } cases[] = {
        {"Image", folder + "\\img\\a.png"},
        {"Up", ScratchFolder() + "\\a.png"},
        {"Absolute", "D:\\x\\y.png"},
        {"Empty", ""},
        {"Missing", ""},
        {"Long", ""},
    };
    for (const auto& c : cases) {
        // The previous result goes back in and is freed whatever the outcome.
        char* previous = static_cast<char*>(std::malloc(16));
        char* result = profile.GetPath(previous, c.key);
        if (c.expected.empty())
            EXPECT_EQ(nullptr, result) << c.key;
        else
            EXPECT_STREQ(c.expected.c_str(), result) << c.key;
        std::free(result);
    }
    EXPECT_FALSE(profile.SelectSection("Nowhere"));
    EXPECT_EQ(nullptr, profile.GetPath(nullptr, "Image"));
}

TEST_F(ProfileReaders, Strings) {
    EXPECT_STREQ("255, 128, 0", profile.GetString("Border")); // the first of two equal keys
    // A key with no value gives an empty string, while a missing key gives null. The other readers
    // build on this difference.
    EXPECT_STREQ("", profile.GetString("Empty"));
    EXPECT_STREQ("\"quoted", profile.GetString("Text")) << "a // cuts inside quotes too";
    EXPECT_EQ(nullptr, profile.GetString("Second")); // in the second [Window]
    EXPECT_EQ(nullptr, profile.GetString("Orphan"));
    // The section name is trimmed and matched without regard to case, and so is the key: " caption
    // " finds [ Caption ] and "TEXT" finds Text.
    EXPECT_STREQ("caption", profile.GetString(" caption ", "TEXT"));
    EXPECT_EQ(nullptr, profile.GetString("Missing", "Text"));

    char buffer[6];
    // The result is the length copied, not the length of the value: "Transparent" in 6 bytes
    // becomes "Trans" and 5, and in 1 byte only the terminator and 0. The default stands in for a
    // missing key but not for an empty value, and a null default counts as "".
    const struct {
        const char* key;
        const char* defaultValue;
        int size;
        int result;
        const char* text;
    } cases[] = {
        {"Style", "d", 6, 5, "Trans"},  {"Style", "d", 1, 0, ""}, {"Missing", "dflt", 6, 4, "dflt"},
        {"Missing", nullptr, 6, 0, ""}, {"Empty", "d", 6, 0, ""}, {"Width", nullptr, 6, 4, "12px"},
    };
    // The cases below need the keys of Window, whatever the calls that named a section did to the
    // selection.
    ASSERT_TRUE(profile.SelectSection("Window"));
    for (const auto& c : cases) {
        // The fill makes sure that text left by the previous case cannot satisfy the check.
        std::memset(buffer, 'z', sizeof(buffer));
        EXPECT_EQ(c.result, profile.ReadString(c.key, c.defaultValue, buffer, c.size)) << c.key;
        EXPECT_STREQ(c.text, buffer) << c.key;
    }
    std::memset(buffer, 'z', sizeof(buffer));
    EXPECT_EQ(0, profile.ReadString(nullptr, "d", buffer, 6));
    EXPECT_EQ(0, profile.ReadString("Style", "d", nullptr, 6));
    EXPECT_EQ(0, profile.ReadString("Style", "d", buffer, 0));
    // With a null key or a size of 0 the buffer is not even terminated, so a caller must not read
    // it after such a call.
    EXPECT_EQ('z', buffer[0]);
}

TEST_F(ProfileReaders, NumbersAndWords) {
    // Parsing stops at the first character that is not part of a decimal number: "12px" gives 12
    // and "0x10" gives 0. An empty value or a word also gives 0; only the missing key gives the
    // default of -3.
    const struct {
        const char* key;
        int expected;
    } ints[] = {{"Width", 12}, {"Empty", 0}, {"Missing", -3}, {"Hex", 0}, {"Style", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(c.expected, profile.GetInt(c.key, -3)) << c.key;

    EXPECT_TRUE(profile.GetBool("Flag", false));
    // The text "2" is not accepted as true. An empty value is false as well, even with a default
    // of true, so the default serves only a missing key.
    EXPECT_FALSE(profile.GetBool("Two", true));
    EXPECT_FALSE(profile.GetBool("Empty", true));
    EXPECT_TRUE(profile.GetBool("Missing", true));

    EXPECT_TRUE(profile.IsValue("Style", "transparent"));
    // The whole value has to match, without regard to case; a prefix is not enough. A missing key
    // does not equal "", though an empty value does.
    EXPECT_FALSE(profile.IsValue("Style", "Trans"));
    EXPECT_TRUE(profile.IsValue("Empty", ""));
    EXPECT_FALSE(profile.IsValue("Missing", ""));
    EXPECT_FALSE(profile.IsValue("Style", nullptr));

    // The words add up as bits, with bold 1, italic 2 and underline 4: "Bold+Italic" is 3 and
    // "bold, underline" is 5. Case and separator do not matter. An unknown word adds nothing, and
    // only a missing key gives the default.
    const struct {
        const char* key;
        DWORD expected;
    } fonts[] = {{"Font", 3}, {"Font2", 5}, {"Heavy", 0}, {"Empty", 0}, {"Missing", 0x40}};
    for (const auto& c : fonts)
        EXPECT_EQ(c.expected, profile.GetFontAttributes(c.key, 0x40)) << c.key;

    // The nines show which elements are written. "1,2,3" has no fourth number, so that element
    // becomes 0 and the read still succeeds.
    int rect[4] = {9, 9, 9, 9};
    EXPECT_TRUE(profile.ReadRect("Area", rect));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), std::vector<int>(rect, rect + 4));
    for (const char* key : {"Missing", "Empty"}) {
        // A failed read clears the output to zeros, unlike ReadColorPair, which leaves it alone.
        std::fill(rect, rect + 4, 9);
        EXPECT_FALSE(profile.ReadRect(key, rect));
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), std::vector<int>(rect, rect + 4));
    }
    int point[2] = {9, 9};
    EXPECT_TRUE(profile.ReadPoint("Offset", point));
    EXPECT_EQ(5, point[0]);
    EXPECT_EQ(-6, point[1]);
    EXPECT_FALSE(profile.ReadPoint("Missing", point));
    EXPECT_EQ(0, point[0]);
    EXPECT_EQ(0, point[1]);
}

TEST_F(ProfileReaders, Colors) {
    // A COLORREF holds red in its low byte, so "255, 128, 0" becomes 0x0080FF. In "#80FF0000" the
    // leading 80 goes to the top byte, giving 0x800000FF. Three digits are not a color and give 0.
    // Any value starting with lower-case "none" gives 0xFFFFFFFF, while "None" gives 0. Empty and
    // missing keys give the default.
    const struct {
        const char* key;
        COLORREF expected;
    } cases[] = {
        {"Border", 0x0080FF},        {"Alpha", 0x800000FF}, {"Short", 0},        {"NoColor", 0xFFFFFFFF},
        {"NoColorWord", 0xFFFFFFFF}, {"Capital", 0},        {"Empty", 0x123456}, {"Missing", 0x123456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, profile.GetColor(c.key, 0x123456)) << c.key;
    const char* end = nullptr;
    const char text[] = "#FF0000 rest";
    EXPECT_EQ(0x0000FFu, CProfile::ParseColor(text, &end));
    // The end pointer stops just after the seven characters of "#FF0000", at the space, so a
    // caller can go on parsing from there.
    EXPECT_EQ(text + 7, end);
}

TEST_F(ProfileReaders, ColorPairsAndGradients) {
    COLORREF pair[2] = {1, 2};
    EXPECT_TRUE(profile.ReadColorPair("Pair", pair));
    EXPECT_EQ(0x0000FFu, pair[0]);
    EXPECT_EQ(0xFF0000u, pair[1]);
    // The start values are put back so that the failed reads can be seen to leave them unchanged.
    pair[0] = 1, pair[1] = 2;
    EXPECT_FALSE(profile.ReadColorPair("Empty", pair));
    EXPECT_FALSE(profile.ReadColorPair("Missing", pair));
    EXPECT_EQ(1u, pair[0]);
    EXPECT_EQ(2u, pair[1]);

    // A single color fills both ends. "none" gives 0 for both here, not the 0xFFFFFFFF that
    // GetColor returns for it. The defaults 7 and 8 appear only for the missing key.
    const struct {
        const char* key;
        COLORREF from, to;
    } gradients[] = {
        {"Red", 0x0000FF, 0x0000FF}, {"NoColor", 0, 0}, {"Pair", 0x0000FF, 0xFF0000}, {"Missing", 7, 8}};
    for (const auto& c : gradients) {
        GRADIENT g = profile.GetGradient(c.key, 7, 8);
        EXPECT_EQ(c.from, g.from) << c.key;
        EXPECT_EQ(c.to, g.to) << c.key;
        GRADIENT copy = profile.GetGradient(c.key, GRADIENT{7, 8});
        EXPECT_EQ(c.from, copy.from) << c.key;
        EXPECT_EQ(c.to, copy.to) << c.key;
    }

    // The parts are read in order: from, to, then two bands, each with its size in brackets. The H
    // at the end sets the horizontal flag, although the default passed is false.
    GRADIENTEX bands = profile.GetGradientEx("Bands", 1, 2, false);
    EXPECT_EQ(0x0000FFu, bands.from);
    EXPECT_EQ(0xFF0000u, bands.to);
    EXPECT_EQ(1, bands.horizontal);
    EXPECT_EQ(0xFFFFFFu, bands.band1Color);
    EXPECT_EQ(4, bands.band1Size);
    EXPECT_EQ(0u, bands.band2Color);
    EXPECT_EQ(2, bands.band2Size);

    GRADIENTEX plain = profile.GetGradientEx("Pair", 1, 2, true);
    EXPECT_EQ(0xFF0000u, plain.to);
    EXPECT_EQ(1, plain.horizontal); // the text never clears the flag
    // Bands that the text does not mention get the color 0xFFFFFFFF and size 0, not zeros
    // throughout.
    EXPECT_EQ(0xFFFFFFFFu, plain.band1Color);
    EXPECT_EQ(0, plain.band1Size);

    GRADIENTEX missing = profile.GetGradientEx("Missing", 1, 2, false);
    EXPECT_EQ(1u, missing.from);
    EXPECT_EQ(2u, missing.to);
    EXPECT_EQ(0, missing.horizontal);
    EXPECT_EQ(0xFFFFFFFFu, missing.band2Color);
    GRADIENTEX untouched = {5, 6, 0, 7, 8, 9, 10};
    // An empty value makes the read fail before it writes to the structure, so the caller's own
    // values stay in place.
    EXPECT_FALSE(profile.ReadGradientEx("Empty", &untouched));
    EXPECT_EQ(5u, untouched.from);
    EXPECT_FALSE(profile.ReadGradientEx("Pair", nullptr));
}

TEST_F(ProfileReaders, AFailedSelectionMakesEveryReaderGiveItsDefault) {
    // The fixture has already selected Window. A failed selection does not fall back to it: the
    // typed readers act as if no key existed until a later selection succeeds.
    EXPECT_FALSE(profile.SelectSection("Nowhere"));
    EXPECT_FALSE(profile.SelectSection(nullptr));
    EXPECT_EQ(nullptr, profile.GetString("Border"));
    EXPECT_EQ(-1, profile.GetInt("Width", -1));
    EXPECT_TRUE(profile.GetBool("Two", true));
    EXPECT_FALSE(profile.IsValue("Style", "Transparent"));
    EXPECT_EQ(0x42u, profile.GetColor("Border", 0x42));
    COLORREF pair[2] = {1, 2};
    EXPECT_FALSE(profile.ReadColorPair("Pair", pair));
    EXPECT_EQ(7u, profile.GetGradient("Pair", 7, 8).from);
    EXPECT_EQ(1u, profile.GetGradientEx("Bands", 1, 2, false).from);
    // Only the return value is checked here, so the array needs no start values.
    int rect[4];
    EXPECT_FALSE(profile.ReadRect("Area", rect));
    EXPECT_EQ(0x40u, profile.GetFontAttributes("Font", 0x40));
    // ReadString still reads the section selected before.
    char buffer[32];
    EXPECT_EQ(4, profile.ReadString("Width", "d", buffer, sizeof(buffer)));
    EXPECT_STREQ("12px", buffer);
    EXPECT_STREQ("Window", profile.CurrentSection()->name);
    // FindKey also keeps to the last section that was found, and it trims the key it is given.
    EXPECT_NE(nullptr, profile.FindKey(" Width "));
    EXPECT_TRUE(profile.SelectSection("Window"));
    EXPECT_EQ(12, profile.GetInt("Width", -1));
}

TEST(ProfileFiles, ReadStringReadsTheFirstSectionBeforeAnySelection) {
    CProfile profile;
    ASSERT_TRUE(profile.Open(
        WriteScratchFile("first-section.thm", "[First]\nKey=first\n[Second]\nKey=2").c_str(), false));
    char buffer[16];
    // With nothing selected, ReadString uses the first section of the file, where Key is "first".
    // GetString needs a successful selection, so it gives null below for the same key.
    EXPECT_EQ(5, profile.ReadString("Key", "", buffer, sizeof(buffer)));
    EXPECT_STREQ("first", buffer);
    EXPECT_EQ(nullptr, profile.GetString("Key"));

    CProfile noSections;
    // A key placed before any section header belongs to no section, so no reader can reach it and
    // ReadString gives its default.
    ASSERT_TRUE(noSections.Open(WriteScratchFile("no-sections.thm", "Key=1\n").c_str(), false));
    EXPECT_EQ(nullptr, noSections.FindKey("Key"));
    EXPECT_EQ(1, noSections.ReadString("Key", "d", buffer, sizeof(buffer)));
    EXPECT_STREQ("d", buffer);
}

TEST(ProfileBlocks, LoadersWalkTheBlocksAndSelectSectionsInsideThem) {
    // A name in braces starts a block, and the sections after it belong to it until the next brace
    // line. The name is trimmed and the text after the closing brace is ignored. Item.Hot exists
    // only in Blue, to test a section that one block lacks.
    const char text[] = "[General]\nStyle=ColorScheme\n"
                        "{ Blue } extra\n[Item.Normal]\nBorder=#0000FF\n[Item.Hot]\nBorder=#000080\n"
                        "{Green}\n[Item.Normal]\nBorder=#00FF00\n";
    CProfile plain;
    ASSERT_TRUE(plain.Open(WriteScratchFile("plain.def", text).c_str(), false));
    EXPECT_EQ(nullptr, plain.FirstBlock());

    CProfile profile;
    // Passing true asks for blocks; the same text opened with false above has none. Loading makes
    // the first block and the first section current.
    ASSERT_TRUE(profile.Open(WriteScratchFile("blocks.def", text).c_str(), true));
    EXPECT_EQ(profile.FirstBlock(), profile.CurrentBlock());
    EXPECT_STREQ("General", profile.CurrentSection()->name);
    std::vector<std::string> names;
    std::vector<COLORREF> borders;
    for (ProfileBlock* block = profile.FirstBlock(); block != nullptr; block = block->next) {
        // SelectBlockSection searches the current block only, so the block must be set before any
        // section is selected.
        profile.SetCurrentBlock(block);
        names.push_back(block->name);
        EXPECT_TRUE(profile.SelectBlockSection("Item.Normal"));
        borders.push_back(profile.GetColor("Border", 1));
        // In Green this fails, and the color read next is then the default 1, not the border of
        // Item.Normal that was selected just before.
        bool hot = profile.SelectBlockSection("Item.Hot");
        borders.push_back(profile.GetColor("Border", 1));
        EXPECT_EQ(block == profile.FirstBlock(), hot);
    }
    EXPECT_EQ((std::vector<std::string>{"Blue", "Green"}), names);
    EXPECT_EQ((std::vector<COLORREF>{0xFF0000, 0x800000, 0x00FF00, 1}), borders);
    // General stands before the first brace line, so it belongs to no block.
    EXPECT_EQ(nullptr, profile.FindSectionInBlock(profile.FirstBlock(), "General"));

    // Without a current block no section can be selected, and the readers return to their
    // defaults.
    profile.SetCurrentBlock(nullptr);
    EXPECT_FALSE(profile.SelectBlockSection("Item.Normal"));
    EXPECT_EQ(1u, profile.GetColor("Border", 1));
}
