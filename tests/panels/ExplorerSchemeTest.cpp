// Definition files of the explorer bar written by the tests: the image look and the
// colour-scheme look read back as pixels through WM_PRINTCLIENT, reloads and failures,
// and bad or mutated files that must neither crash nor leave handles behind.
#include <gtest/gtest.h>

#include "core/ComponentRegistry.h"
#include "core/ThemeRecords.h"
#include "panels/ExplorerBar.h"
#include "panels/ExplorerScheme.h"
#include "support/DibSurface.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"
#include "KalvoxPanels.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Size of the bar's window and of the surfaces it prints to. With margins of 10, groups span x 10
// to 189.
constexpr int kWidth = 200;
constexpr int kHeight = 300;

// Ten 10-pixel columns of one colour each, 40 rows high.
const COLORREF kColumns[10] = {
    RGB(200, 0, 0),   RGB(0, 200, 0),     RGB(0, 0, 200),    RGB(200, 200, 0),  RGB(0, 200, 200),
    RGB(200, 0, 200), RGB(100, 100, 100), RGB(250, 150, 50), RGB(50, 100, 150), RGB(150, 50, 100),
};

std::string WriteDefinitionImage(const char* name) {
    std::vector<image_writer::Rgba> pixels(100 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Column n covers x from 10n to 10n + 9, so the colour of a pixel tells which piece it
            // was cut from.
            COLORREF c = kColumns[x / 10];
            pixels[y * 100 + x] = {GetRValue(c), GetGValue(c), GetBValue(c), 255};
        }
    // Image and definition files both go through WriteScratchFile, so the bare image name in a
    // definition is found next to it.
    return WriteScratchFile(name, image_writer::RgbaPng(100, 40, pixels));
}

std::string Pieces(const char* section, int column, int height) {
    // Left, middle and right are cut from the same column, so the whole element shows one colour.
    // Column 8 with height 24 gives "80,0,10,24", as x, y, width and height.
    std::string rect = std::to_string(column * 10) + ",0,10," + std::to_string(height) + "\n";
    return std::string("[") + section + "]\nLeft = " + rect + "Middle = " + rect + "Right = " + rect +
           "Text Color = #000000\n";
}

// The image look: headers from columns 8 (collapsed) and 9 (expanded), 24 high; items in
// the four states from columns 0 to 3, 20 high; the item picture strips of the four
// states in columns 4 to 7, 8 high and 8, 6, 4 and 2 wide.
std::string ImageLookFile(const char* image) {
    std::string text = std::string("[General]\nImage = ") + image +
                       "\nBackground Color = #FFFFFF\nItem Font Name = Tahoma\nItem Font Height = 13\n";
    text += Pieces("Collapsed Group", 8, 24) + Pieces("Hot Collapsed Group", 8, 24) +
            Pieces("Expanded Group", 9, 24) + Pieces("Hot Expanded Group", 9, 24);
    // This makes twelve sections, such as "Last Item" and "Hot Selected Root Item". The kinds
    // share their columns, so an item's place in its group does not change the colours a test
    // expects.
    for (const char* kind : {"", "Last ", "Root "}) {
        std::string k = kind;
        text += Pieces((k + "Item").c_str(), 0, 20) + Pieces(("Selected " + k + "Item").c_str(), 1, 20) +
                Pieces(("Hot " + k + "Item").c_str(), 2, 20) +
                Pieces(("Hot Selected " + k + "Item").c_str(), 3, 20);
    }
    text +=
        "[Item Images]\nNormal = 40,0,8,8\nHot = 50,0,6,8\nSelected = 60,0,4,8\nHot Selected = 70,0,2,8\n";
    return text;
}

std::string SchemeBlock(const char* name, const char* header, const char* item) {
    // The braces open a scheme, and the sections after them belong to it. A single colour fills
    // both ends of the background, so header pixels can be compared exactly.
    return std::string("{") + name + "}\n[Header.Expanded]\nBackground = " + header +
           "\nBorder = none\n[Header.Collapsed]\nBackground = " + header +
           "\nBorder = none\n[Item.Normal]\nBackground = " + item + "\n";
}

std::string SchemeFile(const std::vector<std::string>& blocks) {
    // The style entry selects the colour-scheme look. The order of the blocks becomes the index
    // order of the schemes.
    std::string text = "[General]\nStyle = ColorScheme\nBackground Color = #FFFFFF\n";
    for (const std::string& block : blocks)
        text += block;
    return text;
}

class SchemeFixture : public testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        window = CreateExplorerBarWindow(parent, 7, 0, 0, kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        // The real window keeps its DirectUI pointer in its extra bytes at offset 0. The fixture
        // borrows it to look inside and does not own it.
        bar = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(window, 0));
        ASSERT_NE(bar, nullptr);
    }
    // Destroying the parent takes the bar's window with it, so bar must not be used afterwards.
    void TearDown() override { DestroyWindow(parent); }

    int AddGroup(const wchar_t* text, int items) {
        EBGROUP group = {sizeof(group), 0, {text}, 0, 0, 0, {}};
        int index =
            static_cast<int>(SendMessageW(window, EBM_INSERTGROUPW, -1, reinterpret_cast<LPARAM>(&group)));
        for (int i = 0; i < items; ++i) {
            // Identifiers depend on the group: 100, 101 and so on in group 0, 200 onwards in group
            // 1. They stay distinct up to 100 items a group.
            EBITEM item = {sizeof(item), -1, {L"W"}, static_cast<UINT>(100 * (index + 1) + i), 0, 0};
            SendMessageW(window, EBM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
        }
        return index;
    }
    BOOL Load(const std::string& text) {
        // Each load in a test gets its own file, def0.ebd, def1.ebd and so on. The counter
        // restarts with each test, so a file is not meant to outlast its test.
        std::string path = WriteScratchFile(("def" + std::to_string(counter++) + ".ebd").c_str(), text);
        return static_cast<BOOL>(
            SendMessageA(window, EBM_LOADSCHEMEA, 0, reinterpret_cast<LPARAM>(path.c_str())));
    }
    void Print(DibSurface& dib) {
        // The surface starts black, so a pixel left from an earlier print cannot pass for a new
        // one.
        dib.Fill(0xFF000000);
        // WM_PRINTCLIENT paints into the given DC before SendMessageW returns, and it works
        // although the window is never shown.
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
    }
    RECT GroupRect(int index) {
        RECT r = {};
        SendMessageW(window, EBM_GETGROUPRECT, index, reinterpret_cast<LPARAM>(&r));
        return r;
    }

    HWND parent = nullptr;
    HWND window = nullptr;
    DirectUI* bar = nullptr;
    int counter = 0;
};

// Each state of an image-look item draws its own look, the picture strip of its own state,
// and places its text after that strip's width.
TEST_F(SchemeFixture, ImageLookItemsDrawTheLookAndStripOfTheirState) {
    // The image has to exist before the load, because an image-look file without its image is
    // refused.
    WriteDefinitionImage("states.png");
    AddGroup(L"G", 4);
    ASSERT_TRUE(Load(ImageLookFile("states.png")));
    struct Case {
        DWORD state;
        COLORREF piece;
        COLORREF picture;
        int stripWidth;
    } cases[] = {
        {0, kColumns[0], kColumns[4], 8},
        {CDirectUIItem::Selected, kColumns[1], kColumns[6], 4},
        {CDirectUIItem::Hot, kColumns[2], kColumns[5], 6},
        {CDirectUIItem::Hot | CDirectUIItem::Selected, kColumns[3], kColumns[7], 2},
    };
    for (int i = 0; i < 4; ++i)
        bar->groups[0]->items[i]->state = cases[i].state;
    DibSurface dib(kWidth, kHeight);
    Print(dib);
    int textOffset = -1;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Margin, header and earlier items add up: item 2 starts at 10 + 24 + 40 = 74.
        int left = 10, top = 10 + 24 + 20 * i;
        EXPECT_EQ(dib.Colour(left + 2, top + 2), c.piece);
        EXPECT_EQ(dib.Colour(left + 5, top + 10), c.picture);
        EXPECT_EQ(dib.Colour(left + 5 + c.stripWidth - 1, top + 10), c.picture);
        // The strip starts 5 pixels into the item and ends exactly at its own width: for the
        // 6-pixel hot strip x 15 to 20 is picture and 21 is the look again.
        EXPECT_EQ(dib.Colour(left + 5 + c.stripWidth, top + 10), c.piece);
        int first = -1;
        // The search goes column by column to the right of the strip and stops at the first pixel
        // that is not the look's colour, which is the left edge of the text.
        for (int x = left + 5 + c.stripWidth; x < kWidth - 15 && first < 0; ++x)
            for (int y = top; y < top + 20 && first < 0; ++y)
                if (dib.Colour(x, y) != c.piece)
                    first = x;
        ASSERT_GE(first, 0) << "no text";
        // Text is laid out 5 pixels after the strip. The letter's own side bearing may add up to 3
        // pixels, which is why a small range is accepted.
        int offset = first - (left + 10 + c.stripWidth);
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset, 3);
        if (textOffset < 0)
            textOffset = offset;
        // The same letter has the same bearing, so equal offsets in all four states prove that the
        // text moves with the strip's width.
        EXPECT_EQ(offset, textOffset);
    }
}

TEST_F(SchemeFixture, ImageLookHeadersAreAsHighAsTheCollapsedLeftPiece) {
    WriteDefinitionImage("heights.png");
    AddGroup(L"G", 1);
    std::string text = ImageLookFile("heights.png");
    // Every other header look 30 high: only the collapsed one measures.
    size_t at = text.find("[Expanded Group]");
    text.insert(at, Pieces("Expanded Group", 9, 30));
    ASSERT_TRUE(Load(text));
    // The group is expanded, yet its header has to measure 24 and not 30. The content height then
    // adds a margin of 10 above and below the 44 of the group.
    EXPECT_EQ(bar->groups[0]->GetHeaderHeight(), 24);
    EXPECT_EQ(bar->groups[0]->GetHeight(), 24 + 20);
    EXPECT_EQ(bar->CalcContentHeight(), 10 + 44 + 10);
}

TEST_F(SchemeFixture, FontsOfTheImageLook) {
    WriteDefinitionImage("fonts.png");
    // Neither font is named here. The header falls back on Tahoma and takes the height, stored as
    // a negative lfHeight, which means character height and not cell height.
    ASSERT_TRUE(Load("[General]\nImage = fonts.png\nHeader Font Height = 14\nItem Font Height = 14\n"));
    LOGFONTA header = {};
    GetObjectA(bar->scheme.headerFont.GetBaseFont(), sizeof(header), &header);
    EXPECT_STREQ(header.lfFaceName, "Tahoma");
    EXPECT_EQ(header.lfHeight, -14);
    // Without a name the item font is the default GUI font; the height does nothing.
    EXPECT_EQ(bar->scheme.itemFont.GetBaseFont(), GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(SchemeFixture, GeneralBackgroundAndScrollButtonSettingsAndWhatSurvivesALoad) {
    WriteDefinitionImage("general.png");
    ASSERT_TRUE(
        Load("[General]\nImage = general.png\nBackground Color = #102030;#405060\n"
             "Background Layout = VERTICAL\nHorizontal Margin = 4\nVertical Margin = 6\n"
             "[Background Image]\nSource area = 1,2,30,40\nStyle = tile|NoMirror\nxOffsetPercent = 50\n"
             "yOffsetPercent = -5\n[Scrolling Button]\nNormal Background = #010203;#040506\n"
             "Hot Background = #070809\nNormal Arrow = #0A0B0C\nHot Arrow = none\n"));
    EXPECT_EQ(bar->scheme.background[0], RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(bar->scheme.background[1], RGB(0x40, 0x50, 0x60));
    EXPECT_TRUE(bar->scheme.verticalBackground);
    EXPECT_EQ(bar->horizontalMargin, 4);
    EXPECT_EQ(bar->verticalMargin, 6);
    // Two words combine by OR: 0x10 for tile and 0x200 for NoMirror.
    EXPECT_EQ(bar->background.flags, 0x210u);
    EXPECT_EQ(bar->background.source.x, 1);
    EXPECT_EQ(bar->background.source.height, 40);
    EXPECT_EQ(bar->background.xOffset, 50);
    EXPECT_EQ(bar->background.yOffset, -5);
    EXPECT_EQ(bar->normalBackground[1], RGB(4, 5, 6));
    EXPECT_EQ(bar->hotBackground[0], RGB(7, 8, 9));
    // A background given as one colour is stored at both ends of the gradient.
    EXPECT_EQ(bar->hotBackground[1], RGB(7, 8, 9));
    EXPECT_EQ(bar->normalArrow, RGB(10, 11, 12));
    // The word none is stored as 0xFFFFFFFF, a value that RGB cannot produce.
    EXPECT_EQ(bar->hotArrow, 0xFFFFFFFFu);

    // A file without those keys and sections leaves them; the layout has its default.
    ASSERT_TRUE(Load("[General]\nImage = general.png\n"));
    EXPECT_EQ(bar->scheme.background[0], RGB(0x10, 0x20, 0x30));
    EXPECT_FALSE(bar->scheme.verticalBackground);
    EXPECT_EQ(bar->horizontalMargin, 4);
    EXPECT_EQ(bar->verticalMargin, 6);
    EXPECT_EQ(bar->background.flags, 0x210u);
    EXPECT_EQ(bar->normalArrow, RGB(10, 11, 12));
}

TEST(ExplorerSchemeStyleTest, BackgroundStyleWords) {
    // Words are matched whole and without regard to case, so "tiles" sets nothing. Runs of
    // separators count as one, and unknown words, an empty string and null all give 0.
    struct Case {
        const char* words;
        DWORD flags;
    } cases[] = {
        {"tile|NoMirror", 0x210},
        {"Tile + AbsOffset", 0x110},
        {"NOMIRROR&&tile", 0x210},
        {"", 0},
        {"tiles,mirror", 0},
        {"AbsOffset", 0x100},
        {nullptr, 0},
        {"||&&", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBackgroundStyle(c.words), c.flags) << (c.words != nullptr ? c.words : "(null)");
}

TEST_F(SchemeFixture, SchemeLookGroupsTakeTheBlocksByPositionAndByName) {
    AddGroup(L"A", 1);
    AddGroup(L"B", 1);
    std::string file =
        SchemeFile({SchemeBlock("Blue", "#0000C0", "#C0C0FF"), SchemeBlock("Green", "#00C000", "#C0FFC0"),
                    SchemeBlock("Red", "#C00000", "#FFC0C0")});
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(SendMessageW(window, EBM_GETLOOK, 0, 0), 3);
    ASSERT_EQ(bar->scheme.colorSchemes.GetCount(), 3);
    EXPECT_EQ(bar->groups[0]->schemeIndex, 0);
    EXPECT_EQ(bar->groups[1]->schemeIndex, 1);
    AddGroup(L"C", 1);
    // Groups get schemes by position when a file loads. C is added after the load, so it has index
    // -1 and uses the built-in colours, although a third scheme is free.
    EXPECT_EQ(bar->groups[2]->schemeIndex, -1);

    DibSurface dib(kWidth, kHeight);
    Print(dib);
    struct Expect {
        int group;
        COLORREF header;
    } expected[] = {{0, RGB(0, 0, 0xC0)}, {1, RGB(0, 0xC0, 0)}};
    for (const Expect& e : expected) {
        RECT h = GroupRect(e.group);
        EXPECT_EQ(dib.Colour(h.right - 12, h.top + 4), e.header) << e.group;
    }
    RECT builtIn = GroupRect(2);
    EXPECT_TRUE(NearColour(dib.Colour(builtIn.right - 12, builtIn.top + 4),
                           g_BuiltInColorScheme.looks[ColorSchemeGroup::HeaderExpanded].background[0], 40));

    EBCOLORS colors = {sizeof(colors), 2, {}, 0, 0};
    // A group on the built-in colours has no scheme to report, so the message returns 0.
    EXPECT_EQ(SendMessageW(window, EBM_GETHEADERCOLORS, 2, reinterpret_cast<LPARAM>(&colors)), 0);
    // Names are compared without regard to case, so "rED" finds the block Red, the third one, with
    // index 2.
    EXPECT_EQ(SendMessageA(window, EBM_SETGROUPSCHEME, 2, reinterpret_cast<LPARAM>("rED")), 1);
    EXPECT_EQ(bar->groups[2]->schemeIndex, 2);
    EXPECT_EQ(SendMessageW(window, EBM_GETHEADERCOLORS, 2, reinterpret_cast<LPARAM>(&colors)), 1);
    EXPECT_EQ(colors.background[0], RGB(0xC0, 0, 0));
    EXPECT_EQ(colors.border, 0xFFFFFFFFu);
    EXPECT_EQ(SendMessageA(window, EBM_SETGROUPSCHEME, 2, reinterpret_cast<LPARAM>("Purple")), 0);
    EBCOLORS item = {sizeof(item), 0, {}, 0, 0};
    EXPECT_EQ(SendMessageW(window, EBM_GETITEMCOLORS, 1, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(item.background[0], RGB(0xC0, 0xFF, 0xC0));
    item.state = 5;
    // A state outside the known item states is refused with 0 and not mapped to the normal
    // colours.
    EXPECT_EQ(SendMessageW(window, EBM_GETITEMCOLORS, 1, reinterpret_cast<LPARAM>(&item)), 0);

    // A second load of the file replaces the three schemes.
    ASSERT_TRUE(Load(file));
    // A load that appended would leave six schemes. C now gets index 2 by position as well, being
    // the third group.
    EXPECT_EQ(bar->scheme.colorSchemes.GetCount(), 3);
    EXPECT_EQ(bar->groups[2]->schemeIndex, 2);
}

// A colour-scheme load made while the bar shows another look gives the groups the new
// file's schemes, not those an earlier file left.
TEST_F(SchemeFixture, SchemeLoadAfterAnotherLookTakesTheNewFilesColours) {
    AddGroup(L"A", 1);
    ASSERT_TRUE(Load(
        SchemeFile({SchemeBlock("One", "#0000C0", "#C0C0FF"), SchemeBlock("Two", "#00C000", "#C0FFC0")})));
    // The bar leaves the colour-scheme look while its two schemes are still stored, which sets up
    // the case under test.
    SendMessageW(window, EBM_SETLOOK, 0, 2);
    ASSERT_TRUE(Load(SchemeFile({SchemeBlock("Three", "#C00000", "#FFC0C0")})));
    EXPECT_EQ(bar->scheme.colorSchemes.GetCount(), 1);
    EBCOLORS colors = {sizeof(colors), 2, {}, 0, 0};
    ASSERT_EQ(SendMessageW(window, EBM_GETHEADERCOLORS, 0, reinterpret_cast<LPARAM>(&colors)), 1);
    // Red comes from the new file; the blue of "One" would mean that the group still used the old
    // scheme at index 0.
    EXPECT_EQ(colors.background[0], RGB(0xC0, 0, 0));
}

TEST_F(SchemeFixture, FailedLoadsChangeNothingButTheDefinitionImage) {
    WriteDefinitionImage("fail.png");
    AddGroup(L"A", 1);
    ASSERT_TRUE(Load(SchemeFile({SchemeBlock("One", "#0000C0", "#C0C0FF")})));
    // The two image-look files also set a margin of 3. The margin must still be 10 afterwards,
    // which shows that a refused file does not apply its settings halfway.
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        BOOL result;
    } cases[] = {
        {"no file", "", FALSE},
        {"image look without an image", "[General]\nHorizontal Margin = 3\n", FALSE},
        {"image look with a missing image", "[General]\nImage = missing.png\nHorizontal Margin = 3\n", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOOL result = c.text.empty()
                          ? static_cast<BOOL>(SendMessageA(window, EBM_LOADSCHEMEA, 0,
                                                           reinterpret_cast<LPARAM>("C:\\nowhere\\x.ebd")))
                          : Load(c.text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bar->scheme.look, 3);
        EXPECT_EQ(bar->scheme.colorSchemes.GetCount(), 1);
        EXPECT_EQ(bar->horizontalMargin, 10);
        EXPECT_EQ(bar->groups[0]->schemeIndex, 0);
    }
    // A colour-scheme file does without its image.
    EXPECT_TRUE(Load("[General]\nStyle = colorscheme\nImage = missing.png\n{Only}\n"));
    // The image entry did not load, so no definition image remains, although the load itself
    // succeeded.
    EXPECT_EQ(bar->scheme.definitionImage.resource, nullptr);
}

// A relative definition path is taken from the executable's folder, and a relative
// image path from the definition file's own folder below it.
TEST_F(SchemeFixture, RelativePathsFromTheExecutableAndFromTheFile) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder =
        std::string(exe).substr(0, std::string(exe).find_last_of('\\')) + "\\explorer-relative";
    // The result is not checked, so a folder left by an earlier run is accepted. The copy and
    // CREATE_ALWAYS below overwrite what such a folder may still hold.
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string image = WriteDefinitionImage("relative.png");
    ASSERT_TRUE(CopyFileA(image.c_str(), (folder + "\\relative.png").c_str(), FALSE));
    std::string definition = folder + "\\relative.ebd";
    HANDLE file = CreateFileA(definition.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "[General]\nImage = relative.png\n";
    DWORD written = 0;
    // The size leaves out the terminating null, which is not part of the definition text.
    WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(SendMessageW(window, EBM_LOADSCHEMEW, 0,
                           reinterpret_cast<LPARAM>(L"explorer-relative\\relative.ebd")),
              TRUE);
    EXPECT_EQ(bar->scheme.look, 2);
    EXPECT_NE(bar->scheme.definitionImage.resource, nullptr);
    // The bar lets go of the image before its file is deleted. RemoveDirectoryA needs an empty
    // folder, so both files have to go first.
    bar->scheme.definitionImage.Unload();
    DeleteFileA(definition.c_str());
    DeleteFileA((folder + "\\relative.png").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(SchemeFixture, ANullPathTakesTheThemesFileAndAThemeChangeReloadsIt) {
    // The global path is set aside for the test and put back at its end, since other bars in the
    // process use it too.
    char* saved = g_ExplorerBarFile;
    g_ExplorerBarFile = nullptr;
    EXPECT_EQ(SendMessageW(window, EBM_LOADSCHEMEW, 0, 0), FALSE);
    SchemeApplier apply = FindSchemeApplier("ExplorerBar");
    ASSERT_NE(apply, nullptr);
    // With no file named by the theme, the applier reports 0 and the bar stays in look 0.
    EXPECT_EQ(apply(window), 0);
    EXPECT_EQ(bar->scheme.look, 0);

    std::string path =
        WriteScratchFile("theme-default.ebd", SchemeFile({SchemeBlock("T", "#123456", "#654321")}));
    // The path is copied to the heap because the global is a plain char pointer; std::free below
    // pairs with _strdup.
    g_ExplorerBarFile = _strdup(path.c_str());
    EXPECT_EQ(SendMessageA(window, EBM_LOADSCHEMEA, 0, 0), TRUE);
    // Moving to another look first makes the reload visible: only a fresh load of the theme's file
    // brings look 3 back.
    SendMessageW(window, EBM_SETLOOK, 0, 1);
    EXPECT_EQ(apply(window), 1);
    EXPECT_EQ(bar->scheme.look, 3);
    std::free(g_ExplorerBarFile);
    g_ExplorerBarFile = saved;
}

// Bad files: each loads or fails, and the bar paints afterwards.
const char* const kBadFiles[] = {
    "",
    "\x01\x02\x03\xFF\xFE garbage \x00 more",
    "[General]\nStyle = ColorScheme\n{",
    "[General]\nStyle = ColorScheme\n{}\n{}\n[Header.Expanded]\nBackground = ;;;\nIcon = "
    "-5,-5,-100,99999999\n",
    "[General]\nStyle = ColorScheme\n{A}\n[Header.Expanded]\nIcon = 0,0,100000,100000\n[Header.Collapsed]\n"
    "Icon = 2147483647,2147483647,2147483647,2147483647\n",
    "[General]\nImage = bad.png\nHorizontal Margin = 2147483647\nVertical Margin = -2147483647\n",
    "[General]\nImage = bad.png\n[Collapsed Group]\nLeft = 0,0,10,2147483647\n[Item]\nLeft = 0,0,-10,-20\n"
    "Middle = 0,0,1,5\n[Item Images]\nNormal = 2147483647,0,2147483647,8\nPictograms = -1,-1,-1,-1\n",
    "[General]\nImage = bad.png\n[Background Image]\nSource area = 0,0,1,1\nStyle = Tile\n",
    "[General]\nImage = bad.png\n[Background Image]\nSource area = 99,39,100000,100000\nStyle = "
    "tile|absoffset\n"
    "xOffsetPercent = -2147483647\n",
    "[General]\nImage = bad.png\nItem Font Name = NoSuchFaceAtAll\nHeader Font Name = "
    "AFaceNameFarLongerThanAnyLogFontCanHoldAtAllReallyLongLongLongLong\n",
};

void FillForPainting(HWND window) {
    // The groups and items go in before the files are loaded, so that odd rectangles, icons and
    // margins are put to use in painting. The selection adds the paths for a selected item.
    for (int g = 0; g < 2; ++g) {
        EBGROUP group = {sizeof(group), 0, {L"G"}, 0, 0, 0, {}};
        SendMessageW(window, EBM_INSERTGROUPW, -1, reinterpret_cast<LPARAM>(&group));
        EBITEM item = {sizeof(item), -1, {L"I"}, static_cast<UINT>(g + 1), 0, 0};
        SendMessageW(window, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(window, EBM_SELECTITEM, 1, 1);
}

TEST_F(SchemeFixture, BadFilesNeitherCrashNorLeak) {
    // Several of the files name this image. With it present they get past the image check and
    // reach the entries with extreme numbers.
    WriteDefinitionImage("bad.png");
    FillForPainting(window);
    DibSurface dib(kWidth, kHeight);
    auto runAll = [&] {
        for (const char* text : kBadFiles) {
            Load(text);
            Print(dib);
            SendMessageW(window, EBM_GETIDEALWIDTH, 0, 0);
        }
    };
    // The first run starts from a fresh bar, the second from the last file's state, as
    // every later one does.
    runAll();
    runAll();
    int before = CountFreeGdiHandles();
    runAll();
    // Each run after the first starts and ends in the state of the last file, so the count must
    // match exactly and needs no tolerance.
    EXPECT_EQ(CountFreeGdiHandles(), before);
}

std::string ReadWholeFile(const std::string& path) {
    std::string contents;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return contents;
    contents.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ::ReadFile(file, contents.data(), static_cast<DWORD>(contents.size()), &read, nullptr);
    CloseHandle(file);
    // The string is cut to the bytes really read. A file that cannot be opened or read gives an
    // empty string, which the caller reports as a failure.
    contents.resize(read);
    return contents;
}

// Kept inputs of earlier faults, then a bounded, deterministic mutation run over both
// looks' files: byte changes, cuts and copies.
TEST_F(SchemeFixture, KeptAndMutatedFilesNeitherCrashNorLeak) {
    WriteDefinitionImage("mutant.png");
    FillForPainting(window);
    DibSurface dib(kWidth, kHeight);
    std::vector<std::string> seeds = {
        ImageLookFile("mutant.png"),
        SchemeFile({SchemeBlock("One", "#0000C0", "#C0C0FF"), SchemeBlock("Two", "#00C000", "#C0FFC0")}),
    };
    WIN32_FIND_DATAA found;
    std::string folder = TestDataPath("explorer-regressions");
    HANDLE find = FindFirstFileA((folder + "\\*.ebd").c_str(), &found);
    // A missing folder has to stop the test here, because the loop below uses the find data before
    // it asks for the next file.
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << folder;
    int kept = 0;
    do {
        std::string text = ReadWholeFile(folder + "\\" + found.cFileName);
        EXPECT_FALSE(text.empty()) << found.cFileName;
        seeds.push_back(text);
        ++kept;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    EXPECT_GE(kept, 2);

    // The fixed seed makes a failing round repeatable. Adding a seed file or changing the alphabet
    // shifts the random sequence and so alters the mutations.
    std::mt19937 random(1234);
    // Mostly characters with a meaning in the format, such as brackets, separators and digits, so
    // that many changes hit the parser's decisions. The index below leaves out the terminating
    // null.
    const char alphabet[] = "[]{}=,;|+&#-0123456789 \n\r\tabcxyzNoneTileColorScheme\xff";
    auto mutate = [&](std::string text) {
        int changes = 1 + static_cast<int>(random() % 8);
        // A cut can leave the text empty. The loop then stops, which also keeps the remainder by
        // text.size() from dividing by zero.
        for (int i = 0; i < changes && !text.empty(); ++i) {
            size_t at = random() % text.size();
            // One step replaces a byte, removes up to 15, copies in up to 63 from elsewhere in the
            // text, or drops everything from the position on. The text was passed by value, so the
            // seed stays whole.
            switch (random() % 4) {
            case 0: text[at] = alphabet[random() % (sizeof(alphabet) - 1)]; break;
            case 1: text.erase(at, random() % 16); break;
            case 2: text.insert(at, text.substr(random() % text.size(), random() % 64)); break;
            case 3: text.resize(at); break;
            }
        }
        return text;
    };
    int before = CountFreeGdiHandles();
    for (int round = 0; round < 300; ++round) {
        // The rounds go through the seeds in turn: with two kept files there are four seeds and 75
        // mutations of each.
        Load(mutate(seeds[round % seeds.size()]));
        Print(dib);
    }
    // The last load may hold fonts and an image; a good file puts the bar back.
    Load(seeds[0]);
    Print(dib);
    // The count before was taken with no file loaded, so the fonts and image of the good file may
    // use up to 8 handles. A leak of one handle a round would cost 300.
    EXPECT_LE(before - CountFreeGdiHandles(), 8);
}

} // namespace
