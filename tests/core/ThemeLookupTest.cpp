// Theme lookups by key path, the toolbar fonts and ApplyColorScheme.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "core/ThemeLookup.h"
#include "core/ThemeRecords.h"
#include "support/TestPaths.h"
#include "KalvoxTheme.h"

#include <initializer_list>
#include <string>

namespace {

// Small theme texts go through LoadColorScheme into the global g_Colors, and the tests then check
// that key paths lead to the right fields. Since g_Colors is shared by the tests, each one that
// depends on theme values loads its own text first. The toolbar font tests also clear the two
// cached font handles around each run, because a load does not. The ApplyColorScheme tests work on
// real windows and judge by the return value, a message counter or a window property.
bool LoadTheme(const char* name, const std::string& text) {
    // The temporary path string lives until the end of the full expression, so the c_str() pointer
    // stays valid during the load.
    return LoadColorScheme(WriteScratchFile(name, text).c_str());
}

// Every field a lookup can reach gets its own value, so a key that lands on the wrong
// field shows.
const char kDistinctTheme[] =
    "[Window]\nBorder = #000001\nCaptionText = #000002\n"
    "[CommandBar]\nGripperLight = #000003\nGripperDark = #000004\n"
    "Toolbar.Background = #000005\nToolbar.BottomRight = #000006\n"
    "BackgroundPlain = #000007\n"
    "[Group]\nBorder = #000008\nCaptionText = #000009\n"
    "Caption = #00000A ; #00000B\nSmartCaption = #00000C ; #00000D\n"
    "[Dialog]\nText = #00000E\nUnvisited Link = #00000F\nVisited Link = #000010\n"
    "Background = #000011 ; #000012\n"
    "[FrameWindow]\nStyle = Transparent\n"
    "[ViewWindow]\nBackground = #000013 ; #000014 ; #000015 [3]\nStyle = Transparent\n"
    "[Splitter.File Deck]\nBar Background = #000016\nGripper Background = #000017\n"
    "Gripper Dots = #000018\nStyle = Transparent\n"
    "[InfoBox]\nUnvisited Link = #000019\nVisited Link = #00001A\nText = #00001B\n"
    "Title = #00001C\nBackground = #00001D\n";

} // namespace

TEST(ThemeLookup, EveryColourPathReadsItsField) {
    ASSERT_TRUE(LoadTheme("distinct.thm", kDistinctTheme));
    const struct {
        const char* key;
        const COLORREF* field;
    } paths[] = {
        {"dialog/text", &g_Colors.Dialog.Text},
        {"dialog/link/unvisited", &g_Colors.Dialog.UnvisitedLink},
        {"dialog/link/visited", &g_Colors.Dialog.VisitedLink},
        {"window/border", &g_Colors.Window.Border},
        {"window/text", &g_Colors.Window.CaptionText},
        {"group/border", &g_Colors.Group.Border},
        {"group/text", &g_Colors.Group.CaptionText},
        {"commandbar/background/color", &g_Colors.CommandBar.BackgroundPlain},
        {"frame/commandbar/gripper/light", &g_Colors.FrameWindow.CommandBar.GripperLight},
        {"frame/commandbar/gripper/dark", &g_Colors.FrameWindow.CommandBar.GripperDark},
        {"frame/commandbar/line", &g_Colors.FrameWindow.CommandBar.ToolbarBottomRight},
        {"infobox/link/unvisited", &g_Colors.InfoBox.UnvisitedLink},
        {"infobox/link/visited", &g_Colors.InfoBox.VisitedLink},
        {"infobox/text", &g_Colors.InfoBox.Text},
        {"infobox/title", &g_Colors.InfoBox.Title},
    };
    for (const auto& path : paths) {
        EXPECT_EQ(*path.field, GetUIColor(path.key)) << path.key;
        // 0xFFFFFFFF is the answer for an unknown path. A field that itself held this value would
        // let the check above pass for a key that was not recognised.
        EXPECT_NE(0xFFFFFFFFu, GetUIColor(path.key)) << path.key;
    }
    // COLORREF is laid out as 0x00BBGGRR, so #000001, with blue 1, is read as 0x010000. The mixed
    // case shows that keys match without regard to case.
    EXPECT_EQ(0x010000u, GetUIColor("Window/BORDER"));
    // Near misses must not match: a trailing slash, a bare prefix, a gradient path, a style path,
    // the empty string and a leading space.
    for (const char* missing :
         {"window/border/", "window", "group/caption", "view/style", "", " window/border"})
        EXPECT_EQ(0xFFFFFFFFu, GetUIColor(missing)) << missing;
    EXPECT_EQ(0xFFFFFFFFu, GetUIColor(nullptr));
}

TEST(ThemeLookup, GradientAndStylePathsReturnReferencesIntoTheScheme) {
    ASSERT_TRUE(LoadTheme("distinct.thm", kDistinctTheme));
    const struct {
        const char* key;
        const GRADIENT* field;
    } gradients[] = {
        {"group/caption", &g_Colors.Group.Caption},
        {"group/smartcaption", &g_Colors.Group.SmartCaption},
        {"filedeck/splitter/bar/background", &g_Colors.Splitter.BarBackground},
        {"filedeck/splitter/gripper/background", &g_Colors.Splitter.GripperBackground},
        {"filedeck/splitter/gripper/dots", &g_Colors.Splitter.GripperDots},
        {"dialog/background", &g_Colors.Dialog.Background},
        {"infobox/background", &g_Colors.InfoBox.Background},
    };
    // Addresses are compared, not colours, so a lookup that returned a copy with equal values
    // would fail.
    for (const auto& path : gradients)
        EXPECT_EQ(path.field, &GetUIGradient(path.key)) << path.key;
    EXPECT_EQ(&g_Colors.Group.SmartCaption, &GetUIGradient("Group/SmartCaption"));
    // The second colour of "#00000A ; #00000B" is the end of the gradient, and its blue byte 0B
    // lands on top as 0x0B0000.
    EXPECT_EQ(0x0B0000u, GetUIGradient("group/caption").to);
    EXPECT_EQ(&g_Colors.ViewWindow.Background, &GetUIGradientEx("VIEW/background"));
    // The number in brackets after the third colour, "#000015 [3]", becomes the size of the first
    // band.
    EXPECT_EQ(3, GetUIGradientEx("view/background").band1Size);
    EXPECT_EQ(&g_Colors.Splitter.Style, &GetUIStyle("filedeck/splitter/style"));
    EXPECT_EQ(&g_Colors.ViewWindow.Style, &GetUIStyle("view/style"));
    EXPECT_EQ(&g_Colors.FrameWindow.Style, &GetUIStyle("frame/style"));
    EXPECT_EQ(0x80000000u, GetUIStyle("frame/style"));

    // This path exists only as a colour, so the gradient lookup finds nothing and answers with a
    // gradient whose two ends are both 0xFFFFFFFF.
    const GRADIENT& none = GetUIGradient("window/border");
    EXPECT_EQ(0xFFFFFFFFu, none.from);
    EXPECT_EQ(0xFFFFFFFFu, none.to);
    // Null gives the very same object as an unknown key, so a caller may recognise a miss by
    // address too.
    EXPECT_EQ(&none, &GetUIGradient(nullptr));
    const GRADIENTEX& noneEx = GetUIGradientEx("frame/background");
    EXPECT_EQ(0xFFFFFFFFu, noneEx.from);
    EXPECT_EQ(0xFFFFFFFFu, noneEx.to);
    EXPECT_EQ(0, noneEx.horizontal);
    // Combined with OR, the two values give 0 only if both are 0. The sizes below are checked the
    // same way.
    EXPECT_EQ(0u, noneEx.band1Color | noneEx.band2Color);
    EXPECT_EQ(0, noneEx.band1Size | noneEx.band2Size);
    // A missed style gives 0, the value an opaque style has as well, so callers cannot tell the
    // two apart.
    EXPECT_EQ(0u, GetUIStyle("group/caption"));
}

// The two sections get opposite styles, so a lookup that read the view's field for the frame, or
// the reverse, would show.
TEST(ThemeLookup, FrameStyleFollowsTheThemeFile) {
    ASSERT_TRUE(
        LoadTheme("opaque.thm", "[FrameWindow]\nStyle = Opaque\n[ViewWindow]\nStyle = Transparent\n"));
    EXPECT_EQ(0u, GetUIStyle("frame/style"));
    EXPECT_EQ(0x80000000u, GetUIStyle("view/style"));
}

namespace {

// The fonts are cached for the life of the process; each test starts from no font.
class ToolBarFonts : public testing::Test {
protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
    // Frees what the lookups cached. The view can hand out the frame's font without storing it in
    // its own field, so the same handle is not deleted twice here.
    static void Forget() {
        for (WINDOWCOLORS* look : {&g_Colors.FrameWindow, &g_Colors.ViewWindow}) {
            if (look->ToolBarFont != nullptr)
                DeleteObject(look->ToolBarFont);
            // Without this reset the next lookup would find a non-null handle to a deleted font.
            look->ToolBarFont = nullptr;
        }
    }
    // The record starts zeroed, so a failed GetObjectA shows up as an empty face and height 0.
    static LOGFONTA Describe(HFONT font) {
        LOGFONTA description = {};
        GetObjectA(font, sizeof(description), &description);
        return description;
    }
    // A negative height asks GDI for character height, not cell height. At 96 dots per inch, 9
    // points give 9 * 96 / 72 = 12, so -12; 8 points give 10.67, which MulDiv rounds to 11, so
    // -11. Using the screen's own resolution keeps the expectation right on other displays.
    static LONG PointsToHeight(int points) {
        HDC screen = GetDC(nullptr);
        LONG height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        return height;
    }
};

} // namespace

TEST_F(ToolBarFonts, AnEmptyFaceTakesTheIconTitleFont) {
    ASSERT_TRUE(LoadTheme("font.thm", "[ToolBar]\nFontSize = 9\n"));
    HFONT frame = GetFrameToolBarFont();
    ASSERT_NE(nullptr, frame);
    LOGFONTA iconTitle = {};
    SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0);
    LOGFONTA made = Describe(frame);
    EXPECT_STREQ(iconTitle.lfFaceName, made.lfFaceName);
    EXPECT_EQ(PointsToHeight(9), made.lfHeight);
    // The same handle again shows that the second call takes the cached font.
    EXPECT_EQ(frame, GetFrameToolBarFont());
    EXPECT_EQ(frame, GetViewToolBarFont()); // the view names no size of its own
    // The fallback to the frame's font leaves the view's own field null, which Forget relies on.
    EXPECT_EQ(nullptr, g_Colors.ViewWindow.ToolBarFont);
}

TEST_F(ToolBarFonts, EachLookMakesItsOwnFontOnceAndKeepsIt) {
    ASSERT_TRUE(LoadTheme("font.thm", "[ToolBar]\nFontName = Tahoma\nFontSize = 8\n"
                                      "[ToolBar.ViewWindow]\nFontName = Tahoma\nFontSize = 12\n"));
    HFONT frame = GetFrameToolBarFont();
    HFONT view = GetViewToolBarFont();
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, view);
    EXPECT_NE(frame, view);
    EXPECT_STREQ("Tahoma", Describe(frame).lfFaceName);
    EXPECT_EQ(PointsToHeight(8), Describe(frame).lfHeight);
    EXPECT_EQ(PointsToHeight(12), Describe(view).lfHeight);

    // Size 20 differs from both earlier sizes, so equal handles below mean the old fonts were
    // kept, not built again.
    ASSERT_TRUE(LoadTheme("font2.thm", "[ToolBar]\nFontSize = 20\n"));
    EXPECT_EQ(frame, GetFrameToolBarFont()); // a reload leaves the made fonts alone
    EXPECT_EQ(view, GetViewToolBarFont());
}

// A face name alone is not enough: without FontSize both lookups return null, and the frame's
// cache field stays null.
TEST_F(ToolBarFonts, NoSizeMeansNoFont) {
    ASSERT_TRUE(LoadTheme("nofont.thm", "[ToolBar]\nFontName = Tahoma\n"));
    EXPECT_EQ(nullptr, GetFrameToolBarFont());
    EXPECT_EQ(nullptr, GetViewToolBarFont());
    EXPECT_EQ(nullptr, g_Colors.FrameWindow.ToolBarFont);
}

namespace {

UINT g_ExplorerMessages = 0;

// Stands in for a real explorer bar. It counts one exact message with zero parameters and answers
// 7, a value chosen apart from the 0 that the other windows in the test give.
LRESULT CALLBACK FakeExplorerBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 129 && wParam == 0 && lParam == 0) {
        ++g_ExplorerMessages;
        return 7;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TEST(ApplyColorScheme, AnExplorerBarIsToldToReloadAndOtherWindowsAreLeftAlone) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FakeExplorerBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"explorerbar";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND bar =
        CreateWindowW(L"explorerbar", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    // Getting 7 back shows that the message was sent and waited for, and that the window's answer
    // is passed on to the caller.
    EXPECT_EQ(7, ApplyColorScheme(bar, 0, 0));
    EXPECT_EQ(1u, g_ExplorerMessages);
    HWND button =
        CreateWindowW(L"BUTTON", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    EXPECT_EQ(0, ApplyColorScheme(button));
    EXPECT_EQ(0, ApplyColorScheme(nullptr));
    DestroyWindow(button);
    DestroyWindow(bar);
    // Checked once more at the end, so that neither the button, the null window nor the
    // destruction of the bar added a message.
    EXPECT_EQ(1u, g_ExplorerMessages);
}

TEST(ApplyColorScheme, ATabControlWithoutATabSkinIsLeftAlone) {
    // The tab control class comes from the common controls library and must be registered before
    // CreateWindowW can use it.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES};
    InitCommonControlsEx(&init);
    // Loading a theme that names no tab skin replaces whatever an earlier test left in the
    // globals.
    ASSERT_TRUE(LoadTheme("notabs.thm", "[Window]\nBorder = #000000\n"));
    HWND tab =
        CreateWindowW(WC_TABCONTROLW, L"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(0, ApplyColorScheme(tab));
    // GetPropA returns null when the window has no property of that name, so nothing was attached
    // to the control.
    EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl"));
    DestroyWindow(tab);
}
