// The decorations as a host sees them through Kalvox64.dll.
#include <gtest/gtest.h>

#include "KalvoxDecorations.h"
#include "support/DibSurface.h"
#include "support/MessageLog.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"

namespace {

// A green that the tests' themes and gradients do not use, so a pixel of this colour shows the
// parent through a part that the decorated window leaves uncovered.
constexpr COLORREF kParentColour = RGB(0, 160, 0);

class DecorationsApiTest : public testing::Test {
protected:
    // The scheme is global and loaded once for the suite, so a test that loads another one has to
    // load Ember again before it ends.
    static void SetUpTestSuite() { LoadColorScheme(SamplesPath("themes\\Ember.thm").c_str()); }
    void SetUp() override {
        parent = CreateRecordingParent(50, 50, 500, 400, kParentColour);
        ASSERT_NE(nullptr, parent);
    }
    void TearDown() override { DestroyRecordingParent(parent); }
    HWND parent = nullptr;
};

TEST_F(DecorationsApiTest, BorderGivesItsFrameAndColours) {
    HWND pane =
        CreateWindowExW(WS_EX_CLIENTEDGE, RecordingClass(), L"Pane", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10,
                        10, 200, 120, parent, nullptr, nullptr, nullptr);
    SetBorderXP(pane);
    RECT outer, client;
    GetWindowRect(pane, &outer);
    GetClientRect(pane, &client);
    // Client coordinates start at 0,0, so both corners are mapped to the screen before they can be
    // compared with the window rectangle.
    MapWindowPoints(pane, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HDC screen = GetDC(nullptr);
    // Ten points at the screen's resolution plus 8 pixels. At 96 DPI MulDiv gives 13, so the
    // caption is 21 high and the client area starts 22 below the window's top.
    const int caption = MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72) + 8;
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(1, client.left - outer.left);
    EXPECT_EQ(1 + caption, client.top - outer.top);
    EXPECT_EQ(1, outer.bottom - client.bottom);
    EXPECT_NE(nullptr, GetPropW(pane, L"BorderXP::WndProc"));
    DibSurface pixels(200, 120);
    CaptureWindow(pane, pixels);
    EXPECT_EQ(g_Colors.Window.Border, pixels.Colour(0, 60));
    EXPECT_TRUE(NearColour(g_Colors.Window.CaptionBackground.from, pixels.Colour(190, 1), 24));
    // Both ends are the same, which makes the fill flat and lets the caption pixel be compared
    // exactly, without the tolerance a real gradient needs.
    GRADIENT red = {RGB(255, 0, 0), RGB(255, 0, 0)};
    SetBorderXPColors(pane, &red, RGB(0, 0, 255), 0xFFFFFFFF);
    CaptureWindow(pane, pixels);
    EXPECT_EQ(RGB(0, 0, 255), pixels.Colour(0, 60));
    EXPECT_EQ(RGB(255, 0, 0), pixels.Colour(190, caption / 2));
    // The scratch theme sets just one colour, in a section named after the window, and SetBorderXP
    // is then given that section name. The expected inner colour is read from g_Colors after this
    // load, not before.
    std::string theme = WriteScratchFile("api.thm", "[Pane]\nBorder = #FFFF00\n");
    LoadColorScheme(theme.c_str());
    HWND themed = CreateWindowExW(0, RecordingClass(), L"", WS_CHILD | WS_VISIBLE, 10, 200, 200, 120, parent,
                                  nullptr, nullptr, nullptr);
    SetBorderXP(themed, L"Pane", BORDERXP_THICK);
    CaptureWindow(themed, pixels);
    EXPECT_EQ(RGB(255, 255, 0), pixels.Colour(0, 60));
    EXPECT_EQ(g_Colors.Window.CaptionBackground.to, pixels.Colour(2, 60));
    LoadColorScheme(SamplesPath("themes\\Ember.thm").c_str());
}

TEST_F(DecorationsApiTest, BorderEndsWithTheWindow) {
    HWND pane = CreateWindowExW(0, RecordingClass(), L"Pane", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, parent,
                                nullptr, nullptr, nullptr);
    SetBorderXP(pane, nullptr, BORDERXP_ROUNDED);
    MessageLog& log = MessageLog::Get();
    // WM_NCCALCSIZE is watched but is not in the expected list: the border answers it without the
    // window's own procedure.
    log.Watch({WM_SETTEXT, WM_NCCALCSIZE, WM_DESTROY, WM_NCDESTROY});
    log.Clear();
    EXPECT_TRUE(SetWindowTextW(pane, L"Other"));
    DestroyWindow(pane);
    EXPECT_TRUE(log.Matches({
        {pane, WM_SETTEXT, ExpectedMessage::kWParam, 0, 0},
        {pane, WM_DESTROY, ExpectedMessage::kAny, 0, 0},
        {pane, WM_NCDESTROY, ExpectedMessage::kAny, 0, 0},
    }));
}

TEST_F(DecorationsApiTest, GroupBoxByAnsiSettings) {
    HWND group = CreateWindowExA(0, "BUTTON", "Options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 100, 50,
                                 parent, nullptr, nullptr, nullptr);
    _GROUPXP settings = {sizeof(settings), GROUPXP_LARGEHEADER | GROUPXP_HICON, nullptr, {}, 0, 0, 0};
    settings.hIcon = LoadIconW(nullptr, IDI_INFORMATION);
    SetGroupXP(group, &settings);
    // The group is created at 100 by 50 and resized after the takeover, so the decoration has to
    // follow the new size. The capture surface must match it.
    SetWindowPos(group, nullptr, 0, 0, 220, 140, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(settings.hIcon, reinterpret_cast<HICON>(SendMessageW(group, WM_GETICON, ICON_BIG, 0)));
    EXPECT_NE(nullptr, GetPropW(group, L"GroupXP::Data"));
    DibSurface pixels(220, 140);
    CaptureWindow(group, pixels);
    EXPECT_EQ(kParentColour, pixels.Colour(0, 0));
    EXPECT_EQ(g_Colors.Group.Border, pixels.Colour(110, 139));
    EXPECT_EQ(g_Colors.Group.Background, pixels.Colour(110, 100));
    // Column 215 lies far to the right of the short title, so the header's gradient is read there
    // and not a letter.
    EXPECT_TRUE(NearColour(g_Colors.Group.SmartCaption.from, pixels.Colour(215, 1), 16));
    GRADIENT blue = {RGB(0, 0, 255), RGB(0, 0, 255)};
    SetGroupXPColor(group, &blue);
    CaptureWindow(group, pixels);
    EXPECT_EQ(RGB(0, 0, 255), pixels.Colour(215, 18));
    DestroyWindow(group);
}

TEST_F(DecorationsApiTest, BadWindowsAreSurvived) {
    HWND fake = reinterpret_cast<HWND>(0x7654321);
    GRADIENT gradient = {RGB(1, 2, 3), RGB(4, 5, 6)};
    _GROUPXPW wide = {sizeof(wide), GROUPXP_ICONNAME, nullptr, {}, 0, 0, 0};
    wide.iconName = L"NOSUCHICON";
    _GROUPXP ansi = {sizeof(ansi), GROUPXP_ICONNAME, nullptr, {}, 0, 0, 0};
    ansi.iconName = "NOSUCHICON";
    // Nothing is expected inside the loop; returning from each call is the test. Both overloads of
    // SetGroupXP run, each with an icon name to look up.
    for (HWND window : {static_cast<HWND>(nullptr), fake}) {
        SetBorderXP(window);
        SetBorderXP(window, L"Pane", BORDERXP_THICK);
        SetBorderXPColors(window, &gradient, 0, 0);
        SetGroupXP(window, &wide);
        SetGroupXP(window, &ansi);
        SetGroupXPColor(window, &gradient);
    }
    // A real window that was never decorated: setting colours on it must not attach a border or a
    // group record.
    HWND plain =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    SetBorderXPColors(plain, &gradient, 0, 0);
    SetGroupXPColor(plain, &gradient);
    EXPECT_EQ(nullptr, GetPropW(plain, L"BorderXP::WndProc"));
    EXPECT_EQ(nullptr, GetPropW(plain, L"GroupXP::Data"));
}

} // namespace
