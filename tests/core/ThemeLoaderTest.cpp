// The theme loader: theme files written by the tests, loaded, and g_Colors and the theme
// records compared with the values the file or the built-in defaults give.
#include <gtest/gtest.h>

#include "core/ThemeLoader.h"
#include "core/ThemeRecords.h"
#include "support/TestPaths.h"
#include "support/ThemeExpectations.h"
#include "KalvoxTheme.h"

#include <shlwapi.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// All bits set stands for "no colour given". Black is 0 and a real colour, so it cannot serve for
// this.
constexpr COLORREF kNone = 0xFFFFFFFF;

// Widens char by char, so the text must be ASCII.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Writes the theme into the scratch folder and loads it.
bool LoadTheme(const char* name, const std::string& text) {
    // The same name may be used again, as the fallback cases do: the file is rewritten before each
    // load.
    return LoadColorScheme(Wide(WriteScratchFile(name, text)).c_str());
}

void LoadNoFile() {
    // A missing file is not an error: the load succeeds and sets the defaults. Tests also use this
    // to wipe what an earlier theme left behind.
    ASSERT_TRUE(LoadColorScheme(Wide(ScratchFolder() + "\\no such theme.thm").c_str()));
}

// Covers the records that live outside g_Colors. The icon areas, offset and alignment are left out
// on purpose, because they survive a reload and depend on which themes were loaded before.
void ExpectDefaultRecords() {
    const PushButtonTheme& b = g_PushButtonTheme;
    EXPECT_EQ(nullptr, b.ImageFile);
    // The bitwise OR of the four numbers is 0 only if all four are 0, so one comparison covers an
    // area.
    for (const int* area : {b.ImageArea, b.SizingMargins, b.ContentMargins})
        EXPECT_EQ(0, area[0] | area[1] | area[2] | area[3]);
    EXPECT_EQ(0, b.ImageLayout);
    EXPECT_EQ(0u, b.Text | b.GrayText | b.HotText | b.PressedText | b.HorzAlignment);
    EXPECT_EQ(0, b.IconCount);
    // 0 would be a valid icon index, so "no default icon" is -1.
    EXPECT_EQ(-1, b.DefaultIcon);
    const ProgressBarTheme& p = g_ProgressBarTheme;
    EXPECT_EQ(nullptr, p.ImageFile);
    for (const int* area : {p.BackgroundImageArea, p.BarImageArea, p.MarqueeImageArea,
                            p.BackgroundSizingMargins, p.BarSizingMargins, p.MarqueeSizingMargins})
        EXPECT_EQ(0, area[0] | area[1] | area[2] | area[3]);
    const StepBarTheme& s = g_StepBarTheme;
    EXPECT_EQ(nullptr, s.ImageFile);
    EXPECT_EQ(0,
              s.ImageArea[2] | s.ContentMargins[0] | s.SizingLeftWidth | s.SizingRightWidth | s.StepOffset);
    EXPECT_EQ(0, s.ImageLayout);
    EXPECT_EQ(0u, s.DoneTextColor | s.CurrentTextColor | s.TodoTextColor);
    // The one colour of this record whose default is not black.
    EXPECT_EQ(0xC0C0C0u, s.DividerColor);
    EXPECT_STREQ("MS Shell Dlg", g_MessageBoxFontName);
    EXPECT_EQ(8, g_MessageBoxFontSize);
    for (char* path : {g_MessageBoxIconFile, g_CustomButtonsFile, g_ExplorerBarFile, g_DeckBarFile,
                       g_TabControlFile, g_DialogFrameShape})
        EXPECT_EQ(nullptr, path);
}

std::string Scratch(const char* relative) {
    return ScratchFolder() + "\\" + relative;
}

} // namespace

TEST(ThemeLoader, WithoutAFileEveryValueIsItsDefault) {
    LoadNoFile();
    EXPECT_TRUE(SameColors(ExpectedDefaults(), g_Colors));
    // A COLORREF has blue in the high byte, so 0x800000 is dark blue. In a theme file the same
    // colour reads #000080.
    EXPECT_EQ(0x800000u, g_Colors.Window.Border);
    EXPECT_EQ(1, g_Colors.FrameWindow.CommandBar.Background.horizontal);
    ExpectDefaultRecords();
    // The path is recorded even though no file was found there.
    EXPECT_STREQ(Wide(Scratch("no such theme.thm")).c_str(), g_ThemeFilePath);
}

TEST(ThemeLoader, TheDefaultFileIsKalvoThmInTheExecutablesFolder) {
    // The result is left unchecked, since the test is about the path that gets chosen and not
    // about a file being there.
    LoadColorScheme();
    wchar_t expected[MAX_PATH];
    GetModuleFileNameW(nullptr, expected, MAX_PATH);
    PathRemoveFileSpecW(expected);
    PathAppendW(expected, L"Kalvo.thm");
    EXPECT_STREQ(expected, g_ThemeFilePath);
}

// The plain sections are read as the frame window's. The view window has no sections of its own
// here, so it takes over the values the frame ended up with.
TEST(ThemeLoader, AFrameSectionAloneGivesTheViewItsValues) {
    ASSERT_TRUE(LoadTheme("frame-only.thm",
                          "[CommandBar]\n"
                          "GripperLight = #102030\n"
                          "GripperDark = #405060\n"
                          "Background = #010203 ; #040506 H\n"
                          "Toolbar.Background = #111111 ; #222222\n"
                          "Toolbar.BottomRight = #333333\n"
                          "Style = Transparent\n"
                          "[Menu]\nText = #ABCDEF\nSideBar = #010101 ; #020202\nRoundedBar = yes\n"
                          "[ToolBar]\nFrame = #0000FF\nRoundedButton = 1\n"));
    const COMMANDBARCOLORS& frame = g_Colors.FrameWindow.CommandBar;
    // Theme files write red first and a COLORREF keeps red in the low byte, so #102030 turns into
    // 0x302010. The expected values in all these tests are swapped in this way.
    EXPECT_EQ(0x302010u, frame.GripperLight);
    EXPECT_EQ(0x030201u, frame.Background.from);
    EXPECT_EQ(0x060504u, frame.Background.to);
    // Comes from the H at the end of the gradient.
    EXPECT_EQ(1, frame.Background.horizontal);
    EXPECT_EQ(0x333333u, frame.ToolbarBottomRight);
    EXPECT_EQ(0x80000000u, frame.Style);
    // The same background is also stored in the separate command bar record of the scheme.
    EXPECT_EQ(0x030201u, g_Colors.CommandBar.Background.from);
    EXPECT_EQ(0x060504u, g_Colors.CommandBar.Background.to);
    const COMMANDBARCOLORS& view = g_Colors.ViewWindow.CommandBar;
    EXPECT_EQ(frame.GripperLight, view.GripperLight);
    EXPECT_EQ(frame.GripperDark, view.GripperDark);
    EXPECT_EQ(frame.Background.from, view.Background.from);
    EXPECT_EQ(frame.Background.to, view.Background.to);
    EXPECT_EQ(1, view.Background.horizontal);
    EXPECT_EQ(0x111111u, view.ToolbarBackground.from);
    EXPECT_EQ(0x333333u, view.ToolbarBottomRight);
    EXPECT_EQ(0x80000000u, view.Style);
    EXPECT_EQ(0xEFCDABu, g_Colors.ViewWindow.Menu.Text);
    EXPECT_EQ(0x020202u, g_Colors.ViewWindow.Menu.SideBar.to);
    EXPECT_EQ(1, g_Colors.ViewWindow.Menu.RoundedBar);
    EXPECT_EQ(0xFF0000u, g_Colors.ViewWindow.ToolBar.Frame);
    EXPECT_EQ(1, g_Colors.ViewWindow.ToolBar.RoundedButton);
}

// Once a section with the .FrameWindow suffix exists it replaces the plain one as a whole. Keys it
// lacks get the built-in default, so Text is black here and not #333333.
TEST(ThemeLoader, TheFrameSectionWinsOverThePlainOne) {
    ASSERT_TRUE(LoadTheme("both.thm", "[CommandBar]\nGripperLight = #111111\n"
                                      "[CommandBar.FrameWindow]\nGripperDark = #222222\n"
                                      "[Menu]\nText = #333333\n[Menu.FrameWindow]\nFrame = #444444\n"));
    EXPECT_EQ(0xFFFFFFu, g_Colors.FrameWindow.CommandBar.GripperLight); // the plain section is not read
    EXPECT_EQ(0x222222u, g_Colors.FrameWindow.CommandBar.GripperDark);
    EXPECT_EQ(0u, g_Colors.FrameWindow.Menu.Text);
    EXPECT_EQ(0x444444u, g_Colors.FrameWindow.Menu.Frame);
}

struct FallbackCase {
    const char* name;
    const char* theme;
    // Points straight into g_Colors. It stays valid through the loop because each load writes to
    // the same record.
    const GRADIENT* field;
    GRADIENT expected;
};

// A gradient can be given by one key holding both colours or by separate Start and End keys. The
// separate ones count only if the first gives no colour, and an end that is missing keeps its
// default.
TEST(ThemeLoader, StartAndEndKeysAreReadOnlyWhenTheirPairGivesNoColour) {
    // Three distinctions matter here. #FFFFFFFF counts as absent and lets the Start key through,
    // while "none" counts as given and yields black. A single colour fills both ends. The
    // .ViewWindow sections do not know the Start and End keys, so those cases expect the plain
    // defaults.
    const FallbackCase cases[] = {
        {"caption pair wins",
         "[Window]\nCaptionBackground = #010101 ; #020202\nCaptionStart = #FF0000\n",
         &g_Colors.Window.CaptionBackground,
         {0x010101, 0x020202}},
        {"caption #FFFFFFFF is absent",
         "[Window]\nCaptionBackground = #FFFFFFFF\nCaptionStart = #FF0000\n",
         &g_Colors.Window.CaptionBackground,
         {0x0000FF, 0x933803}},
        {"caption none is black",
         "[Window]\nCaptionBackground = none\nCaptionStart = #FF0000\n",
         &g_Colors.Window.CaptionBackground,
         {0, 0}},
        {"caption ends",
         "[Window]\nCaptionEnd = #00FF00\n",
         &g_Colors.Window.CaptionBackground,
         {0xD68759, 0x00FF00}},
        {"group caption one colour",
         "[Group]\nCaption = #FF0000\nCaptionStart = #00FF00\n",
         &g_Colors.Group.Caption,
         {0x0000FF, 0x0000FF}},
        {"group caption start only",
         "[Group]\nCaptionStart = #FF0000\n",
         &g_Colors.Group.Caption,
         {0x0000FF, 0x933803}},
        {"group smart caption ends",
         "[Group]\nSmartCaptionEnd = #0000FF\n",
         &g_Colors.Group.SmartCaption,
         {0xE57A45, 0xFF0000}},
        {"menu side bar pair",
         "[Menu]\nSideBar = #FF0000\nSideBarEnd = #00FF00\n",
         &g_Colors.FrameWindow.Menu.SideBar,
         {0x0000FF, 0x0000FF}},
        {"menu side bar ends",
         "[Menu]\nSideBarEnd = #00FF00\n",
         &g_Colors.FrameWindow.Menu.SideBar,
         {0xFEECDD, 0x00FF00}},
        {"view menu has no ends",
         "[Menu.ViewWindow]\nSideBarStart = #00FF00\n",
         &g_Colors.ViewWindow.Menu.SideBar,
         {0xFEECDD, 0xE2A981}},
        {"toolbar hot ends",
         "[ToolBar]\nHotStart = #010203\n",
         &g_Colors.FrameWindow.ToolBar.Hot,
         {0x030201, 0x9AD5FF}},
        {"toolbar checked pair",
         "[ToolBar.FrameWindow]\nChecked = #010203;#040506\nCheckedEnd = #FFFFFF\n",
         &g_Colors.FrameWindow.ToolBar.Checked,
         {0x030201, 0x060504}},
        {"view toolbar has no ends",
         "[ToolBar.ViewWindow]\nSelectedStart = #010203\n",
         &g_Colors.ViewWindow.ToolBar.Selected,
         {0x4E91FE, 0x8ED3FF}},
        {"bar ends",
         "[CommandBar]\nBarStart = #010203\nBarEnd = #040506\n",
         &g_Colors.FrameWindow.CommandBar.ToolbarBackground,
         {0x030201, 0x060504}},
        {"bar pair wins",
         "[CommandBar]\nToolbar.Background = #111111 ; #222222\nBarStart = #010203\n",
         &g_Colors.FrameWindow.CommandBar.ToolbarBackground,
         {0x111111, 0x222222}},
    };
    for (const FallbackCase& c : cases) {
        // Adds the case name to a failure message, which would otherwise point to the same line
        // for each case.
        SCOPED_TRACE(c.name);
        // Each load starts again from the defaults, so a case sees nothing of the one before it.
        ASSERT_TRUE(LoadTheme("fallback.thm", c.theme));
        EXPECT_EQ(c.expected.from, c.field->from);
        EXPECT_EQ(c.expected.to, c.field->to);
    }
}

TEST(ThemeLoader, BarLineBelongsToTheBarEndsAndReplacesTheBottomRightColour) {
    // No Toolbar.Background, so the separate bar keys apply and with them BarLine. That key is
    // absent too, which leaves no colour although BottomRight was given.
    ASSERT_TRUE(LoadTheme("line1.thm", "[CommandBar]\nToolbar.BottomRight = #FF0000\n"));
    EXPECT_EQ(kNone, g_Colors.FrameWindow.CommandBar.ToolbarBottomRight);
    // With Toolbar.Background present the separate bar keys are passed over, BarLine among them,
    // and BottomRight keeps its red.
    ASSERT_TRUE(LoadTheme("line2.thm",
                          "[CommandBar]\nToolbar.BottomRight = #FF0000\nToolbar.Background = #111111\n"
                          "BarLine = #00FF00\n"));
    EXPECT_EQ(0x0000FFu, g_Colors.FrameWindow.CommandBar.ToolbarBottomRight);
    // Both colours and no Toolbar.Background: BarLine wins over BottomRight.
    ASSERT_TRUE(LoadTheme("line3.thm", "[CommandBar]\nToolbar.BottomRight = #FF0000\nBarLine = #00FF00\n"));
    EXPECT_EQ(0x00FF00u, g_Colors.FrameWindow.CommandBar.ToolbarBottomRight);
}

TEST(ThemeLoader, BackgroundEndsMakeTheFrameBarHorizontal) {
    // The pair is given without an H, so the bar is vertical, and BackgroundStart is ignored.
    ASSERT_TRUE(
        LoadTheme("bg1.thm", "[CommandBar]\nBackground = #010203 ; #040506\nBackgroundStart = #FF0000\n"));
    EXPECT_EQ(0, g_Colors.FrameWindow.CommandBar.Background.horizontal);
    EXPECT_EQ(0x030201u, g_Colors.FrameWindow.CommandBar.Background.from);
    // Without the pair the Start key supplies one end, the other stays at its default 0xFADAC4,
    // and the direction is horizontal.
    ASSERT_TRUE(LoadTheme("bg2.thm", "[CommandBar]\nBackgroundStart = #FF0000\n"
                                     "[CommandBar.ViewWindow]\nBackgroundStart = #00FF00\n"));
    EXPECT_EQ(1, g_Colors.FrameWindow.CommandBar.Background.horizontal);
    EXPECT_EQ(0x0000FFu, g_Colors.FrameWindow.CommandBar.Background.from);
    EXPECT_EQ(0xFADAC4u, g_Colors.FrameWindow.CommandBar.Background.to);
    // The view's own BackgroundStart of #00FF00 is not read; the red comes from the frame.
    EXPECT_EQ(0x0000FFu, g_Colors.ViewWindow.CommandBar.Background.from); // no ends in the view section
    EXPECT_EQ(1, g_Colors.ViewWindow.CommandBar.Background.horizontal);
}

TEST(ThemeLoader, GradientsPairsFlagsAndWords) {
    ASSERT_TRUE(LoadTheme("forms.thm", "[ViewWindow]\n"
                                       "Background = #FF0000 ; #0000FF ; #FFFFFF [4] ; #000000 [2] H\n"
                                       "Style = transparent\n"
                                       "[FrameWindow]\nBackground = 10, 20, 30\nStyle = Opaque\n"
                                       "[Menu]\nFullRowHighlight = no\nRoundedBar = Yes\n"
                                       "[Dialog]\nBackground = #FF0000 ; #00FF00\nText = 1,2,3\n"
                                       "[Splitter.File Deck]\nStyle = TRANSPARENT\nGripper Dots = #80112233\n"
                                       "[PushButton]\nImageLayout = Vertical\nHorzAlignment = Right\n"
                                       "[StepBar]\nImageLayout = horizontal\n"));
    // The parts are taken in order: the two gradient colours, then two bands with their sizes in
    // brackets, then H for horizontal.
    const GRADIENTEX& view = g_Colors.ViewWindow.Background;
    EXPECT_EQ(0x0000FFu, view.from);
    EXPECT_EQ(0xFF0000u, view.to);
    EXPECT_EQ(1, view.horizontal);
    EXPECT_EQ(0xFFFFFFu, view.band1Color);
    EXPECT_EQ(4, view.band1Size);
    EXPECT_EQ(0u, view.band2Color);
    EXPECT_EQ(2, view.band2Size);
    EXPECT_EQ(0x80000000u, g_Colors.ViewWindow.Style);
    const GRADIENTEX& frame = g_Colors.FrameWindow.Background;
    // Decimal numbers are red, green, blue: 10, 20, 30 are 0x0A, 0x14, 0x1E, stored as 0x1E140A.
    // One colour fills both ends.
    EXPECT_EQ(0x1E140Au, frame.from);
    EXPECT_EQ(0x1E140Au, frame.to);
    EXPECT_EQ(0, frame.horizontal);
    // A background without bands has no band colour and a band size of 0.
    EXPECT_EQ(kNone, frame.band1Color);
    EXPECT_EQ(0, frame.band1Size);
    EXPECT_EQ(0u, g_Colors.FrameWindow.Style);
    EXPECT_EQ(0, g_Colors.FrameWindow.Menu.FullRowHighlight);
    EXPECT_EQ(1, g_Colors.FrameWindow.Menu.RoundedBar);
    EXPECT_EQ(0x0000FFu, g_Colors.Dialog.Background.from);
    EXPECT_EQ(0x00FF00u, g_Colors.Dialog.Background.to);
    EXPECT_EQ(0x030201u, g_Colors.Dialog.Text);
    // The word is matched whatever its case: the three spellings of "transparent" in these tests
    // give the same flag.
    EXPECT_EQ(0x80000000u, g_Colors.Splitter.Style);
    // Eight digits: the leading 80 stays in the top byte and just the colour bytes behind it are
    // swapped.
    EXPECT_EQ(0x80332211u, g_Colors.Splitter.GripperDots.from);
    EXPECT_EQ(1, g_PushButtonTheme.ImageLayout);
    EXPECT_EQ(static_cast<DWORD>(BS_RIGHT), g_PushButtonTheme.HorzAlignment);
    EXPECT_EQ(0, g_StepBarTheme.ImageLayout);
}

// Some text colours follow another value of the same theme when their own key is missing, so the
// order in which the loader fills them matters.
TEST(ThemeLoader, ColoursThatDefaultToAnotherValueOfTheSameTheme) {
    ASSERT_TRUE(LoadTheme("derived.thm", "[ToolBar]\nText = #010203\nHotText = #FFFFFF\n"
                                         "[ToolBar.ViewWindow]\nText = #0A0B0C\n"
                                         "[DeckBar]\nText = #112233\n"
                                         "[PushButton]\nText = #445566\nPressedText = #000000\n"
                                         "[StepBar]\nDoneTextColor = #778899\n"));
    const TOOLBARCOLORS& frame = g_Colors.FrameWindow.ToolBar;
    // SelectedText and CheckedText have no key here and follow Text; HotText has its own and does
    // not.
    EXPECT_EQ(0x030201u, frame.SelectedText);
    EXPECT_EQ(0x030201u, frame.CheckedText);
    EXPECT_EQ(0xFFFFFFu, frame.HotText);
    const TOOLBARCOLORS& view = g_Colors.ViewWindow.ToolBar;
    EXPECT_EQ(0x0C0B0Au, view.Text);
    EXPECT_EQ(0x030201u, view.SelectedText); // the frame value, not the view's own Text
    EXPECT_EQ(0xFFFFFFu, view.HotText);
    EXPECT_EQ(0x332211u, g_Colors.DeckBar.SelectedText);
    EXPECT_EQ(0x332211u, g_Colors.DeckBar.HotText);
    EXPECT_EQ(0x665544u, g_PushButtonTheme.HotText);
    // An explicit #000000 is a value like any other. Zero must not be mistaken for a missing key
    // and replaced by Text.
    EXPECT_EQ(0u, g_PushButtonTheme.PressedText);
    // In the step bar the current and the to-do text follow the done text.
    EXPECT_EQ(0x998877u, g_StepBarTheme.CurrentTextColor);
    EXPECT_EQ(0x998877u, g_StepBarTheme.TodoTextColor);
}

TEST(ThemeLoader, AreasMarginsAndTheIconBlock) {
    ASSERT_TRUE(LoadTheme("areas.thm",
                          "[PushButton]\nImageArea = 1, 2, 3, 4\nSizingMargins = 5 6 7 8\n"
                          "ContentMargins = 9,10\nIconCount = 3\nDefaultIcon = 2\n"
                          "IconArea = 10, 20, 16, 16\nIconArea.pushed = 30, 20, 16, 16\n"
                          "Icon.HorzAlignment = left\nIconOffset = 5\n"
                          "[ProgressBar]\nMarquee.SizingMargins = 4, 4, 2, 2\nBar.ImageArea = 1,1,1,1\n"
                          "[StepBar]\nSizingLeftWidth = 7\nStepOffset = -3\n"));
    // A reference to the global record, so the checks after the second load further down read the
    // new state through it.
    const PushButtonTheme& b = g_PushButtonTheme;
    EXPECT_EQ(4, b.ImageArea[3]);
    // The four numbers may be separated by spaces as well as by commas.
    EXPECT_EQ(8, b.SizingMargins[3]);
    EXPECT_EQ(10, b.ContentMargins[1]);
    // A short list is filled up with zeros: "9,10" gives 9, 10, 0, 0.
    EXPECT_EQ(0, b.ContentMargins[2]);
    EXPECT_EQ(3, b.IconCount);
    EXPECT_EQ(2, b.DefaultIcon);
    const int normal[4] = {10, 20, 16, 16}, pushed[4] = {30, 20, 16, 16};
    // IconArea without a suffix serves each state that has no area of its own. Here that is all
    // but state 2, which IconArea.pushed sets.
    for (int state : {0, 1, 3, 4})
        EXPECT_EQ(0, std::memcmp(normal, b.IconArea[state], sizeof(normal))) << state;
    EXPECT_EQ(0, std::memcmp(pushed, b.IconArea[2], sizeof(pushed)));
    EXPECT_EQ(static_cast<DWORD>(BS_LEFT), b.IconHorzAlignment);
    EXPECT_EQ(5, b.IconOffset);
    // The file says 4, 4, 2, 2, but the first two numbers are expected as 0 for the marquee.
    const int marquee[4] = {0, 0, 2, 2};
    EXPECT_EQ(0, std::memcmp(marquee, g_ProgressBarTheme.MarqueeSizingMargins, sizeof(marquee)));
    EXPECT_EQ(1, g_ProgressBarTheme.BarImageArea[3]);
    EXPECT_EQ(7, g_StepBarTheme.SizingLeftWidth);
    // Negative numbers are kept, not clamped to zero.
    EXPECT_EQ(-3, g_StepBarTheme.StepOffset);

    // Without icons the icon fields keep what the last theme with icons gave them.
    ASSERT_TRUE(LoadTheme("areas2.thm", "[PushButton]\nIconCount = 0\nIconArea = 1,1,1,1\nIconOffset = 9\n"));
    EXPECT_EQ(0, b.IconCount);
    // DefaultIcon goes back to -1 while the other icon fields keep their old values. The new
    // IconArea and IconOffset in this file are not read at all, because the count is 0.
    EXPECT_EQ(-1, b.DefaultIcon);
    EXPECT_EQ(0, std::memcmp(pushed, b.IconArea[2], sizeof(pushed)));
    EXPECT_EQ(5, b.IconOffset);
    EXPECT_EQ(static_cast<DWORD>(BS_LEFT), b.IconHorzAlignment);
}

// Relative names are joined to the folder of the theme file, not to the current folder or the
// program's. A "..\" is resolved in the stored path, and a path with a drive stays as it is.
TEST(ThemeLoader, PathsAreTakenFromTheThemesFolder) {
    // The result does not matter: the folder may be left over from an earlier run.
    CreateDirectoryA(Scratch("sub").c_str(), nullptr);
    std::string theme = WriteScratchFile("sub\\paths.thm", "[PushButton]\nImageFile = img\\b.png\n"
                                                           "[ProgressBar]\nImageFile = ..\\p.png\n"
                                                           "[StepBar]\nImageFile = Z:\\abs\\s.png\n"
                                                           "[DeckBar]\nCustom = deck.skn\n"
                                                           "[Dialog]\nFrameShape = frames\\dialog.skn\n"
                                                           "[TabControl]\nCustom = tabs.skn\n"
                                                           "[ExplorerBar]\nCustom = bar.ebd\n"
                                                           "[CustomButtons]\nCustom = buttons.skn\n"
                                                           "[MessageBox]\nIconFile = icons.png\n");
    ASSERT_TRUE(LoadColorScheme(theme.c_str()));
    EXPECT_STREQ(Scratch("sub\\img\\b.png").c_str(), g_PushButtonTheme.ImageFile);
    EXPECT_STREQ(Scratch("p.png").c_str(), g_ProgressBarTheme.ImageFile);
    EXPECT_STREQ("Z:\\abs\\s.png", g_StepBarTheme.ImageFile);
    EXPECT_STREQ(Scratch("sub\\deck.skn").c_str(), g_DeckBarFile);
    EXPECT_STREQ(Scratch("sub\\frames\\dialog.skn").c_str(), g_DialogFrameShape);
    EXPECT_STREQ(Scratch("sub\\tabs.skn").c_str(), g_TabControlFile);
    EXPECT_STREQ(Scratch("sub\\bar.ebd").c_str(), g_ExplorerBarFile);
    EXPECT_STREQ(Scratch("sub\\buttons.skn").c_str(), g_CustomButtonsFile);
    EXPECT_STREQ(Scratch("sub\\icons.png").c_str(), g_MessageBoxIconFile);

    ASSERT_TRUE(LoadTheme("nopaths.thm", "[DeckBar]\nText = #000000\n"));
    // The second theme names no files, so the nine paths of the first one have to be null again.
    ExpectDefaultRecords();
}

TEST(ThemeLoader, ARelativeThemePathIsTakenFromTheExecutablesFolder) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    PathRemoveFileSpecA(exe);
    char folderName[64];
    // The process id keeps parallel runs out of each other's folder.
    wsprintfA(folderName, "themes-%lu", GetCurrentProcessId());
    std::string folder = std::string(exe) + "\\" + folderName;
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string theme = folder + "\\blue.thm";
    HANDLE file = CreateFileA(theme.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char text[] = "[Window]\nBorder = #0000FF\n[PushButton]\nImageFile = img\\b.png\n";
    DWORD written;
    // One byte less than the array, so that the terminating null does not end up in the file.
    WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
    CloseHandle(file);

    // The result is kept and checked after the clean-up, because a failing ASSERT_TRUE returns at
    // once and would leave the folder beside the program. The file goes first, as only an empty
    // folder can be removed.
    bool loaded = LoadColorScheme((std::string(folderName) + "\\blue.thm").c_str());
    DeleteFileA(theme.c_str());
    RemoveDirectoryA(folder.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(0xFF0000u, g_Colors.Window.Border);
    // A relative theme path is made absolute before the image path is built from it, so both
    // stored paths are full ones.
    EXPECT_STREQ((folder + "\\img\\b.png").c_str(), g_PushButtonTheme.ImageFile);
    EXPECT_STREQ(Wide(theme).c_str(), g_ThemeFilePath);
}

TEST(ThemeLoader, TheViewToolbarFontNameComesFromTheLastSelectedSection) {
    // There is no [ToolBar.ViewWindow], so [ToolBar] is still the selected section when the view's
    // font name is read. The size does not follow the same way and stays 0.
    ASSERT_TRUE(LoadTheme("font1.thm", "[ToolBar]\nFontName = Verdana\nFontSize = 9\n"));
    EXPECT_STREQ("Verdana", g_Colors.FrameWindow.ToolBar.FontName);
    EXPECT_EQ(9, g_Colors.FrameWindow.ToolBar.FontSize);
    EXPECT_STREQ("Verdana", g_Colors.ViewWindow.ToolBar.FontName);
    EXPECT_EQ(0, g_Colors.ViewWindow.ToolBar.FontSize);

    // Neither toolbar section: both names come from the section read before them.
    ASSERT_TRUE(LoadTheme("font2.thm", "[Menu.ViewWindow]\nFontName = Courier\nFontSize = 12\n"));
    EXPECT_STREQ("Courier", g_Colors.FrameWindow.ToolBar.FontName);
    EXPECT_STREQ("Courier", g_Colors.ViewWindow.ToolBar.FontName);
    EXPECT_EQ(0, g_Colors.FrameWindow.ToolBar.FontSize);

    ASSERT_TRUE(LoadTheme("font3.thm",
                          "[ToolBar]\nFontName = Verdana\n"
                          "[ToolBar.ViewWindow]\nFontName = \"Lucida Console Extra Long Name 1234567\"\n"
                          "FontSize = 70000\n"));
    // The quotes are dropped and the name is cut to what fits with its terminating null. The cut
    // falls right after a space, which is kept.
    EXPECT_STREQ("Lucida Console Extra Long Name ", g_Colors.ViewWindow.ToolBar.FontName); // 31 characters
    // The size is stored in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(static_cast<WORD>(70000), g_Colors.ViewWindow.ToolBar.FontSize);

    ASSERT_TRUE(LoadTheme("font4.thm", "[ToolBar]\nFontSize = 9\n[MessageBox]\nFontSize = 10\n"));
    // [ToolBar] exists but has no FontName, so the name is empty. The message box has a built-in
    // font name instead and takes just the size from its section.
    EXPECT_STREQ("", g_Colors.FrameWindow.ToolBar.FontName);
    EXPECT_STREQ("MS Shell Dlg", g_MessageBoxFontName);
    EXPECT_EQ(10, g_MessageBoxFontSize);
}

TEST(ThemeLoader, AReloadResetsEverythingTheSecondThemeDoesNotSet) {
    ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Ember.thm").c_str()));
    EXPECT_NE(nullptr, g_TabControlFile);
    EXPECT_EQ(1, g_PushButtonTheme.IconCount);
    const PushButtonTheme icons = g_PushButtonTheme;

    ASSERT_TRUE(LoadTheme("second.thm", "[Window]\nBorder = #00FF00\n"));
    COLORS expected = ExpectedDefaults();
    expected.Window.Border = 0x00FF00;
    EXPECT_TRUE(SameColors(expected, g_Colors));
    ExpectDefaultRecords();
    EXPECT_EQ(0, std::memcmp(icons.IconArea, g_PushButtonTheme.IconArea, sizeof(icons.IconArea)));
    EXPECT_EQ(icons.IconOffset, g_PushButtonTheme.IconOffset);
}

// Callers may hold on to a pointer or reference into the scheme. A load therefore has to write
// into the existing record, and not swap in another one.
TEST(ThemeLoader, APointerKeptIntoTheSchemeSeesTheReload) {
    const TOOLBARCOLORS* toolbar = &g_Colors.ViewWindow.ToolBar;
    const GRADIENT& dialog = GetUIGradient("dialog/background");
    EXPECT_EQ(&g_Colors.Dialog.Background, &dialog);
    ASSERT_TRUE(
        LoadTheme("p1.thm", "[ToolBar.ViewWindow]\nFrame = #FF0000\n[Dialog]\nBackground = #0000FF\n"));
    EXPECT_EQ(0x0000FFu, toolbar->Frame);
    EXPECT_EQ(0xFF0000u, dialog.from);
    ASSERT_TRUE(LoadTheme("p2.thm", "[ToolBar.ViewWindow]\nFrame = #00FF00\n"));
    EXPECT_EQ(0x00FF00u, toolbar->Frame);
    // The second theme has no [Dialog], so the reference shows the default again, which is "no
    // colour", and not the blue of the first.
    EXPECT_EQ(kNone, dialog.from);
}

TEST(ThemeLoader, BothSampleThemesSetEverySection) {
    for (const char* name : {"themes\\Kalvo.thm", "themes\\Ember.thm"}) {
        SCOPED_TRACE(name);
        // Starts each sample from the defaults, so that the second one cannot pass on values the
        // first one set.
        LoadNoFile();
        COLORS defaults = g_Colors;
        ASSERT_TRUE(LoadColorScheme(SamplesPath(name).c_str()));
        EXPECT_FALSE(SameColors(defaults, g_Colors));
        for (char* path : {g_PushButtonTheme.ImageFile, g_ProgressBarTheme.ImageFile,
                           g_StepBarTheme.ImageFile, g_MessageBoxIconFile, g_CustomButtonsFile,
                           g_ExplorerBarFile, g_DeckBarFile, g_TabControlFile, g_DialogFrameShape})
            EXPECT_NE(nullptr, path);
        // The image files must exist on disk. For the other paths it is enough that the theme
        // names them.
        for (char* image : {g_PushButtonTheme.ImageFile, g_ProgressBarTheme.ImageFile,
                            g_StepBarTheme.ImageFile, g_MessageBoxIconFile})
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(image)) << image;
        EXPECT_STREQ("Tahoma", g_MessageBoxFontName);
        EXPECT_NE(0, g_Colors.ViewWindow.ToolBar.FontSize);
        EXPECT_GE(g_PushButtonTheme.IconCount, 1);
    }
}

TEST(ThemeLoader, ALongThemePathIsRefusedAndSaysSo) {
    // The name alone has more than 300 characters, over the MAX_PATH limit of 260. The file need
    // not exist, since the length decides.
    std::wstring path = Wide(ScratchFolder()) + L"\\" + std::wstring(300, L'a') + L".thm";
    // Sets a green border first, so that the check below can tell a reset to the defaults from a
    // scheme left as it was.
    ASSERT_TRUE(LoadTheme("before.thm", "[Window]\nBorder = #00FF00\n"));
    EXPECT_FALSE(LoadColorScheme(path.c_str()));
    EXPECT_EQ(0x800000u, g_Colors.Window.Border);
    // No path is recorded for a refused theme, unlike for a missing file.
    EXPECT_STREQ(L"", g_ThemeFilePath);
}

TEST(ThemeLoader, AWidePathOutsideTheAnsiCodePageStillLoadsItsFile) {
    // Japanese letters have no form in the Western code pages the tests run with.
    std::wstring path = Wide(ScratchFolder()) + L"\\\x30C6\x30FC\x30DE.thm";
    char ansi[MAX_PATH];
    // The file does not exist yet, so it has no short name that could stand in for the Japanese
    // letters.
    EXPECT_EQ(ThemePathForm::Unreachable, ConvertThemePath(path.c_str(), ansi));
    EXPECT_TRUE(LoadColorScheme(path.c_str())); // no such file: every default, as for any missing theme
    EXPECT_EQ(0x800000u, g_Colors.Window.Border);

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const char text[] = "[Window]\nBorder = #00FF00\n";
    DWORD written;
    WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
    CloseHandle(file);
    // Asked again now that the file exists: whether it has got a short name depends on the volume,
    // and so decides which outcome is right below.
    ThemePathForm form = ConvertThemePath(path.c_str(), ansi);
    bool loaded = LoadColorScheme(path.c_str());
    // Copied before the file is deleted and the checks start, so that a failed check cannot leave
    // the file behind.
    COLORREF border = g_Colors.Window.Border;
    DeleteFileW(path.c_str());
    // The path is recorded in its original wide form in both outcomes, not as the short name used
    // for reading.
    EXPECT_STREQ(path.c_str(), g_ThemeFilePath);
    if (form == ThemePathForm::ShortName) {
        EXPECT_TRUE(loaded);
        EXPECT_EQ(0x00FF00u, border);
    } else {
        // Without short names the reader cannot open it: the defaults, and the caller is told.
        EXPECT_FALSE(loaded);
        EXPECT_EQ(0x800000u, border);
    }
}

TEST(ThemeLoader, AnAnsiPathIsConvertedAndLoadColorsSchemeIsTheSame) {
    std::string theme = WriteScratchFile("ansi.thm", "[Window]\nBorder = #123456\n");
    LoadNoFile();
    ASSERT_TRUE(LoadColorsScheme(theme.c_str()));
    EXPECT_EQ(0x563412u, g_Colors.Window.Border);
    // Wipes the border between the two loads. Otherwise the second check could pass on the value
    // the first load left.
    LoadNoFile();
    ASSERT_TRUE(LoadColorScheme(theme.c_str(), 0));
    EXPECT_EQ(0x563412u, g_Colors.Window.Border);
}

// Under a UTF-8 ANSI code page the best-fit flag would fail every conversion and every
// theme would load as the defaults; there each path has its exact form.
TEST(ThemeLoader, PathConversionIsExactInEachCodePage) {
    const struct {
        UINT codePage;
        const wchar_t* path;
        bool exact;
        // Null where no exact form exists; what the buffer holds then is not checked.
        const char* expected;
    } cases[] = {
        {CP_UTF8, L"C:\\Th\x00E9mes\\a.thm", true, "C:\\Th\xC3\xA9mes\\a.thm"},
        {CP_UTF8, L"C:\\\x30C6\x30FC\x30DE.thm", true, "C:\\\xE3\x83\x86\xE3\x83\xBC\xE3\x83\x9E.thm"},
        {CP_UTF8, L"C:\\\xD800x.thm", false, nullptr}, // an unpaired surrogate
        {1252, L"C:\\Th\x00E9mes\\a.thm", true, "C:\\Th\xE9mes\\a.thm"},
        {1252, L"C:\\\x0100.thm", false, nullptr}, // best fit would give "A"
        {1252, L"C:\\\x30C6.thm", false, nullptr},
    };
    // The same letter takes two bytes in UTF-8 (C3 A9) and one in code page 1252 (E9). A letter
    // the code page lacks must be reported as a failure and not replaced by a similar one, as that
    // would name another file.
    for (const auto& c : cases) {
        char ansi[MAX_PATH] = {};
        EXPECT_EQ(c.exact, ConvertPathExactly(c.codePage, c.path, ansi)) << c.codePage;
        if (c.expected != nullptr)
            EXPECT_STREQ(c.expected, ansi);
    }
}
