// The standard elements of a skinned window made from a definition file: caption buttons
// with their visibility and enable rules by style, their looks and clicks, the close
// button against the system menu, the caption text and its tooltip, and the status bar.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "skin/BarElements.h"
#include "skin/ButtonElements.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFunctions.h"
#include "skin/TextElements.h"
#include "core/WindowSubclass.h"
#include "support/DibSurface.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"
#include "support/TestWindow.h"

#include <string>
#include <vector>

using namespace FWSkin;

namespace {

const wchar_t kClass[] = L"SkinFrameElementsTestWindow";

// The image: frame pieces on the left (borders 4, 24, 4, 14; the top right piece is 40
// wide and holds the three buttons), the element looks from x = 72.
const COLORREF kFrameColour = RGB(40, 40, 40);
// The order is normal, hot, pushed, disabled, as in the "[Close Button]" section. Look i is
// painted at x = 72 + 8 * i, so index 2 is the pushed look at 88.
const COLORREF kCloseLooks[4] = {RGB(200, 0, 0), RGB(255, 80, 80), RGB(120, 0, 0), RGB(90, 90, 90)};
const COLORREF kMinimizeColour = RGB(0, 0, 200);
const COLORREF kMaximizeColour = RGB(0, 200, 0);
const COLORREF kBarColours[3] = {RGB(250, 200, 0), RGB(0, 200, 200), RGB(200, 0, 200)};

struct Area {
    int x, y, w, h;
    COLORREF colour;
};

// Draws the picture on the first call and returns the stored path from then on. Each look has a
// flat colour of its own, so a single printed pixel tells a test which look was drawn.
std::string ImagePath() {
    static const std::string path = [] {
        const int width = 120, height = 60;
        std::vector<Area> areas = {{0, 0, 70, 48, kFrameColour},
                                   {72, 8, 8, 8, kMinimizeColour},
                                   {96, 8, 8, 8, RGB(60, 60, 60)},
                                   {72, 24, 8, 8, kMaximizeColour}};
        for (int i = 0; i < 4; ++i)
            areas.push_back({72 + 8 * i, 0, 8, 8, kCloseLooks[i]});
        for (int i = 0; i < 3; ++i)
            areas.push_back({72 + 4 * i, 40, 4, 10, kBarColours[i]});
        std::vector<image_writer::Rgba> pixels(width * height, image_writer::Rgba{0, 0, 0, 0});
        for (const Area& a : areas)
            for (int y = a.y; y < a.y + a.h; ++y)
                for (int x = a.x; x < a.x + a.w; ++x)
                    pixels[y * width + x] = {GetRValue(a.colour), GetGValue(a.colour), GetBValue(a.colour),
                                             255};
        return WriteScratchFile("elements.png", image_writer::RgbaPng(width, height, pixels));
    }();
    return path;
}

// The pieces make up a sample window of 70 by 48. The Window values of the element sections are
// places in that sample; in a larger window an element keeps its distance from the piece it lies
// in.
const char kFramework[] = "[General]\nImage=elements.png\n"
                          "[Framework]\n"
                          "TopLeft=0,0,10,24\nTopMiddle=10,0,20,24\nTopRight=30,0,40,24\n"
                          "MiddleLeft=0,24,4,10\nMiddleRight=66,24,4,10\n"
                          "BottomLeft=0,34,10,14\nBottomMiddle=10,34,20,14\nBottomRight=30,34,40,14\n";

// Close at x = 60 is 10 from the right edge of the 70 wide sample, so it lands at 290 in a window
// of 300; minimize at 40 lands at 270, maximize at 50 at 280. Maximize has no Disabled look, and
// the tests depend on that: such a button is hidden instead of greyed.
const char kButtons[] = "[Minimize Button]\nWindow=40,8,8,8\nNormal=72,8,8,8\nDisabled=96,8,8,8\n"
                        "[Maximize Button]\nWindow=50,8,8,8\nNormal=72,24,8,8\n"
                        "[Close Button]\nWindow=60,8,8,8\nNormal=72,0,8,8\nHot=80,0,8,8\n"
                        "Pushed=88,0,8,8\nDisabled=96,0,8,8\n";

// The bar's images start at y = 36, two below the top of the bottom pieces. The right image at x =
// 30 is at the left edge of the bottom right piece, so it stays 40 from the window's right edge.
// The Help button at 34 is 4 into that piece.
const char kCaptionAndBar[] =
    "[Caption Text]\nWindow=12,4,-1,-1\nText Font=Tahoma\nText Size=8\n"
    "[Statusbar.Left Image]\nWindow=0,36,4,10\nNormal=72,40,4,10\n"
    "[Statusbar.Middle Image]\nType=Tile\nWindow=4,36,26,10\nNormal=76,40,4,10\n"
    "[Statusbar.Right Image]\nWindow=30,36,4,10\nNormal=80,40,4,10\n"
    "[Statusbar]\nMargins=2,2,1,1\n"
    "[Statusbar.Text Text]\nText Font=Tahoma\n"
    "[Help TextButton]\nWindow=34,34,30,12\n"
    "[Help TextButton.Normal]\nLeft=72,40,4,10\nMiddle=76,40,4,10\nRight=80,40,4,10\n"
    "Text Font=Tahoma\n";

// The definition names its image without a folder, so the picture has to be written before a skin
// is loaded; that is why ImagePath is called and its result dropped. The path is widened byte by
// byte, which holds for ASCII paths.
std::wstring WriteSkin(const char* name, const std::string& text) {
    ImagePath();
    std::string path = WriteScratchFile(name, text);
    return std::wstring(path.begin(), path.end());
}

std::vector<std::pair<UINT, WPARAM>> g_commands;

// Commands are recorded and go no further. The default processing would close the window on
// SC_CLOSE and minimize it on SC_MINIMIZE, and a test could not press several buttons of one
// window in turn.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND || message == WM_COMMAND) {
        g_commands.push_back({message, wParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The tests pass styles without WS_VISIBLE, so a window starts hidden and its look is read through
// WM_PRINT. Their coordinates are based on the default size of 300 by 200.
HWND CreateHost(DWORD style, int width = 300, int height = 200) {
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, kClass, L"Host", style, 100, 100, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The colour of a point of the window as WM_PRINT paints its frame.
COLORREF PrintedAt(HWND window, int x, int y) {
    // The surface is as large as the window, so x and y count from the window's corner and not
    // from the client area. A point that nothing paints stays black.
    RECT r = {};
    GetWindowRect(window, &r);
    DibSurface surface(r.right - r.left, r.bottom - r.top);
    surface.Fill(0xFF000000);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT);
    return surface.Colour(x, y);
}

LPARAM ScreenPoint(HWND window, int x, int y) {
    RECT r = {};
    GetWindowRect(window, &r);
    return MAKELPARAM(r.left + x, r.top + y);
}

// A press at a window point and the captured release there, as the system sends them.
void Click(HWND window, int x, int y) {
    LRESULT code = SendMessageW(window, WM_NCHITTEST, 0, ScreenPoint(window, x, y));
    SendMessageW(window, WM_NCLBUTTONDOWN, code, ScreenPoint(window, x, y));
    // The release comes in client coordinates because the mouse is captured, so the left border of
    // 4 and the top border of 24 are taken off: window point (293, 11) is sent as (289, -13).
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x - 4, y - 24));
}

struct ElementsFixture : testing::Test {
    ElementsFixture() {
        g_commands.clear();
        skinFile = WriteSkin("elements.skin", std::string(kFramework) + kButtons + kCaptionAndBar);
    }
    ~ElementsFixture() override {
        // A test may have destroyed a window itself while its handle is still in the list, hence
        // the check.
        for (HWND window : windows)
            if (IsWindow(window))
                DestroyWindow(window);
    }
    HWND Skinned(DWORD style = WS_OVERLAPPEDWINDOW, int width = 300, int height = 200) {
        HWND window = CreateHost(style, width, height);
        windows.push_back(window);
        // ASSERT_TRUE returns without a value and does not compile in a function that returns a
        // handle, so a failure is noted and the test goes on.
        EXPECT_TRUE(SetWindowSkin(window, skinFile.c_str()));
        return window;
    }
    std::wstring skinFile;
    std::vector<HWND> windows;
};

// Visibility and enabling are separate answers: without WS_SYSMENU all four buttons are hidden,
// yet they count as enabled while both boxes are there. The maximized state decides whether
// maximize or restore shows.
TEST_F(ElementsFixture, CaptionButtonsFollowTheWindowStyle) {
    const DWORD caption = WS_CAPTION | WS_THICKFRAME;
    // Shown and enabled, per button: minimize, maximize, restore, close.
    const struct Case {
        DWORD style;
        bool shown[4];
        bool enabled[4];
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, {true, true, false, true}, {true, true, true, true}},
        // The minimize button has a disabled look: shown, disabled, beside a maximize box.
        {caption | WS_SYSMENU | WS_MAXIMIZEBOX, {true, true, false, true}, {false, true, true, true}},
        // The maximize button has none: hidden without its box.
        {caption | WS_SYSMENU | WS_MINIMIZEBOX, {true, false, false, true}, {true, false, false, true}},
        {caption | WS_SYSMENU, {false, false, false, true}, {false, false, false, true}},
        {caption | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, {false, false, false, false}, {true, true, true, true}},
        {WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, {true, false, true, true}, {true, true, true, true}},
    };
    const UINT ids[4] = {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE};
    for (const Case& c : cases) {
        HWND window = Skinned(c.style);
        CSkinFrame* frame = FindSkinFrame(window);
        ASSERT_NE(nullptr, frame);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.shown[i], frame->IsChildVisible(ids[i]) != FALSE)
                << std::hex << c.style << " " << ids[i];
            EXPECT_EQ(c.enabled[i], frame->IsButtonEnabled(ids[i]) != FALSE)
                << std::hex << c.style << " " << ids[i];
        }
        // Without a "Restore Button" section the restore button is made from the maximize one.
        EXPECT_NE(nullptr, dynamic_cast<CSkinBtn*>(frame->FindChild(SC_RESTORE)));
        DestroyWindow(window);
    }
    // Restoring a zoomed window swaps the maximize and restore buttons.
    HWND zoomed = Skinned(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    ShowWindow(zoomed, SW_RESTORE);
    CSkinFrame* frame = FindSkinFrame(zoomed);
    EXPECT_TRUE(frame->IsChildVisible(SC_MAXIMIZE) && frame->IsButtonEnabled(SC_MAXIMIZE));
    EXPECT_FALSE(frame->IsChildVisible(SC_RESTORE) || frame->IsButtonEnabled(SC_RESTORE));
}

TEST_F(ElementsFixture, StyleChangesShowHideAndEnableTheButtons) {
    HWND window = Skinned();
    CSkinFrame* frame = FindSkinFrame(window);
    // Clears the bits in off, then sets those in on. SetWindowLongW makes the system send
    // WM_STYLECHANGING and WM_STYLECHANGED. The checks follow with no repaint in between, so the
    // frame has to update its buttons from these messages.
    auto change = [window](DWORD off, DWORD on) {
        SetWindowLongW(window, GWL_STYLE, (GetWindowLongW(window, GWL_STYLE) & ~off) | on);
    };
    change(WS_MINIMIZEBOX, 0);
    EXPECT_TRUE(frame->IsChildVisible(SC_MINIMIZE));
    EXPECT_FALSE(frame->IsButtonEnabled(SC_MINIMIZE));
    change(WS_SYSMENU, 0);
    for (UINT id : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE})
        EXPECT_FALSE(frame->IsChildVisible(id)) << std::hex << id;
    change(0, WS_SYSMENU | WS_MINIMIZEBOX);
    for (UINT id : {SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
        EXPECT_TRUE(frame->IsChildVisible(id) && frame->IsButtonEnabled(id)) << std::hex << id;
    EXPECT_FALSE(frame->IsChildVisible(SC_RESTORE));
    // The same loss ends differently than for minimize above: maximize has no Disabled look to
    // show, so it disappears.
    change(WS_MAXIMIZEBOX, 0);
    EXPECT_FALSE(frame->IsChildVisible(SC_MAXIMIZE));
    EXPECT_FALSE(frame->IsButtonEnabled(SC_MAXIMIZE));
}

TEST_F(ElementsFixture, CloseButtonLooksFollowTheMouse) {
    HWND window = Skinned();
    // The close button sits 10 pixels in from the right edge, 8 down.
    const int x = 300 - 10 + 3, y = 11;
    // The points are three pixels into each 8 by 8 button: 293 for close, 273 for minimize, 283
    // for maximize. The tolerance of 1 allows for rounding while drawing.
    EXPECT_TRUE(NearColour(kCloseLooks[0], PrintedAt(window, x, y), 1));
    EXPECT_TRUE(NearColour(kMinimizeColour, PrintedAt(window, 300 - 30 + 3, y), 1));
    EXPECT_TRUE(NearColour(kMaximizeColour, PrintedAt(window, 300 - 20 + 3, y), 1));
    EXPECT_EQ(HTCLOSE, SendMessageW(window, WM_NCHITTEST, 0, ScreenPoint(window, x, y)));
    SendMessageW(window, WM_NCMOUSEMOVE, HTCLOSE, ScreenPoint(window, x, y));
    EXPECT_TRUE(NearColour(kCloseLooks[1], PrintedAt(window, x, y), 1))
        << std::hex << PrintedAt(window, x, y);
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCLOSE, ScreenPoint(window, x, y));
    EXPECT_TRUE(NearColour(kCloseLooks[2], PrintedAt(window, x, y), 1))
        << std::hex << PrintedAt(window, x, y);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x - 4, y - 24));
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(std::make_pair(UINT(WM_SYSCOMMAND), WPARAM(SC_CLOSE)), g_commands[0]);
}

// The pressed button keeps the mouse, and its command is sent when the release falls on that same
// button. Leaving it and coming back still counts as a click; a release on a neighbour sends
// nothing for either.
TEST_F(ElementsFixture, PressMoveAndReleaseSequences) {
    HWND window = Skinned();
    const int minimize = 300 - 30 + 3, maximize = 300 - 20 + 3, close = 300 - 10 + 3;
    const struct Case {
        int pressX;
        std::vector<int> movesX; // captured moves, at y 11
        std::vector<WPARAM> sent;
    } cases[] = {
        {minimize, {}, {SC_MINIMIZE}},     {maximize, {}, {SC_MAXIMIZE}},
        {close, {close + 1}, {SC_CLOSE}},  {close, {150}, {}}, // moved out, released outside
        {close, {150, close}, {SC_CLOSE}},                     // moved out and back in
        {minimize, {maximize}, {}},                            // released on another button
    };
    for (const Case& c : cases) {
        g_commands.clear();
        LRESULT code = SendMessageW(window, WM_NCHITTEST, 0, ScreenPoint(window, c.pressX, 11));
        SendMessageW(window, WM_NCLBUTTONDOWN, code, ScreenPoint(window, c.pressX, 11));
        for (int x : c.movesX)
            SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 4, 11 - 24));
        // Released where the last move ended, or at the press when there was no move, so the
        // release agrees with the moves.
        SendMessageW(window, WM_LBUTTONUP, 0,
                     MAKELPARAM((c.movesX.empty() ? c.pressX : c.movesX.back()) - 4, 11 - 24));
        ASSERT_EQ(c.sent.size(), g_commands.size()) << c.pressX << " " << c.movesX.size();
        for (size_t i = 0; i < c.sent.size(); ++i)
            EXPECT_EQ(std::make_pair(UINT(WM_SYSCOMMAND), c.sent[i]), g_commands[i]);
        EXPECT_EQ(nullptr, FindSkinFrame(window)->captured);
    }
}

// The SC_CLOSE item of the system menu and the close button share one state. It is checked from
// both sides: an item greyed before the skin is set, EnableButton writing to the menu, and a host
// changing the item without telling the frame.
TEST_F(ElementsFixture, CloseButtonFollowsTheSystemMenu) {
    HWND greyed = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(greyed);
    // Has to come before SetWindowSkin, so the fixture's Skinned cannot be used. FALSE gives the
    // window's own menu; TRUE would reset it.
    EnableMenuItem(GetSystemMenu(greyed, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    ASSERT_TRUE(SetWindowSkin(greyed, skinFile.c_str()));
    EXPECT_FALSE(FindSkinFrame(greyed)->IsButtonEnabled(SC_CLOSE));
    // A disabled close button sends nothing.
    Click(greyed, 293, 11);
    EXPECT_TRUE(g_commands.empty());

    HWND window = Skinned();
    CSkinFrame* frame = FindSkinFrame(window);
    HMENU menu = GetSystemMenu(window, FALSE);
    EXPECT_TRUE(frame->EnableButton(SC_CLOSE, FALSE));
    EXPECT_TRUE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(NearColour(kCloseLooks[3], PrintedAt(window, 293, 11), 1));
    EXPECT_TRUE(frame->EnableButton(SC_CLOSE, TRUE));
    EXPECT_FALSE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // The host greys the item itself: painting and a press on the button see it.
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(NearColour(kCloseLooks[3], PrintedAt(window, 293, 11), 1));
    EXPECT_FALSE(frame->IsButtonEnabled(SC_CLOSE));
    // Nothing is painted before the click, so the click's own messages have to notice that the
    // item is enabled again. A stale state would swallow the command.
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    Click(window, 293, 11);
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(WPARAM(SC_CLOSE), g_commands[0].second);
    EXPECT_FALSE(frame->EnableButton(1234, FALSE));
}

TEST_F(ElementsFixture, CaptionTextTakesTheWindowText) {
    HWND window = Skinned();
    CSkinFrame* frame = FindSkinFrame(window);
    auto* caption = dynamic_cast<CSkinTxt*>(frame->FindChild(kIdCaption));
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(L"Host", caption->text);
    EXPECT_TRUE(SetWindowTextW(window, L"A much longer window title"));
    EXPECT_EQ(L"A much longer window title", caption->text);
    // The window's real title must change as well, so WM_SETTEXT still has to reach the default
    // processing.
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(L"A much longer window title", text);
}

// The caption id can belong to a picture instead of a text, as the section name decides the class.
// A title change then has no text to write to and must leave the element as it is.
TEST_F(ElementsFixture, CaptionImageIsLeftAloneBySetText) {
    std::wstring file = WriteSkin(
        "imagecaption.skin", std::string(kFramework) + "[Caption Image]\nWindow=12,4,8,8\nNormal=72,8,8,8\n");
    HWND window = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(window);
    ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
    CSkinBase* caption = FindSkinFrame(window)->FindChild(kIdCaption);
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(nullptr, dynamic_cast<CSkinTxt*>(caption));
    EXPECT_TRUE(SetWindowTextW(window, L"Other"));
    EXPECT_TRUE(NearColour(kMinimizeColour, PrintedAt(window, 15, 7), 1));
}

// The label is an element inside the button with a rectangle of its own. It is checked before a
// paint or a resize, so adding the button has to place the label too.
TEST_F(ElementsFixture, HostTextButtonSitsInItsPlaceAndSendsItsCommand) {
    HWND window = Skinned();
    ASSERT_TRUE(AddSkinChild(window, "Help TextButton", 1001, L"Help"));
    auto* button = dynamic_cast<CSkinTxtBtn*>(FindSkinFrame(window)->FindChild(1001));
    ASSERT_NE(nullptr, button);
    // Anchored to the bottom-right piece (40 wide, 14 high); its label inside it at once.
    EXPECT_EQ(300 - 40 + 4, button->rect.x);
    EXPECT_EQ(200 - 14, button->rect.y);
    const SKINRECT& label = button->text.rect;
    EXPECT_GE(label.x, button->rect.x);
    EXPECT_LE(label.x + label.width, button->rect.x + button->rect.width);
    EXPECT_GE(label.y, button->rect.y);
    EXPECT_LE(label.y + label.height, button->rect.y + button->rect.height);
    EXPECT_EQ(L"Help", button->text.text);
    const int x = button->rect.x + 2, y = button->rect.y + 5;
    LRESULT code = SendMessageW(window, WM_NCHITTEST, 0, ScreenPoint(window, x, y));
    SendMessageW(window, WM_NCLBUTTONDOWN, code, ScreenPoint(window, x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x - 4, y - 24));
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(std::make_pair(UINT(WM_COMMAND), WPARAM(1001)), g_commands[0]);
}

// A frame without a tooltip window counts as 0, so a test need not care whether the window was
// never made or has just lost its tool.
int ToolCount(CSkinFrame* frame) {
    return frame->toolTip != nullptr ? int(SendMessageW(frame->toolTip, TTM_GETTOOLCOUNT, 0, 0)) : 0;
}

// The caption is 16 pixels wide: one letter fits, a sentence does not. The tool comes and goes
// with the title, so a title in full view gets no tip.
TEST_F(ElementsFixture, NarrowCaptionGetsATooltipWhileItsTextOverflows) {
    std::wstring file = WriteSkin("narrow.skin", std::string(kFramework) +
                                                     "[Caption Text]\nWindow=12,4,16,14\nText Font=Tahoma\n");
    HWND window = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(window);
    ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
    CSkinFrame* frame = FindSkinFrame(window);
    SetWindowTextW(window, L"A");
    EXPECT_EQ(0, ToolCount(frame));
    SetWindowTextW(window, L"A title far too long for sixteen pixels");
    ASSERT_EQ(1, ToolCount(frame));
    wchar_t tip[64] = {};
    CSkinBase* caption = frame->FindChild(kIdCaption);
    EXPECT_GT(frame->GetToolText(caption->toolKey, tip, 64), 0);
    EXPECT_STREQ(L"A title far too long for sixteen pixels", tip);
    SetWindowTextW(window, L"A");
    EXPECT_EQ(0, ToolCount(frame));
}

// The events relayed to a tooltip window, as it receives them.
std::vector<MSG> g_relayed;
WNDPROC g_toolTipProc;
LRESULT CALLBACK RecordingToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The MSG belongs to the sender and is valid only during the call, so it is copied.
    if (message == TTM_RELAYEVENT && lParam != 0)
        g_relayed.push_back(*reinterpret_cast<const MSG*>(lParam));
    return CallWindowProcW(g_toolTipProc, window, message, wParam, lParam);
}

// A tooltip control works with client mouse messages, while the caption lies outside the client
// area. The frame has to relay each event under its client name and with client coordinates, and
// the tool's rectangle has to use the same coordinates.
TEST_F(ElementsFixture, NonClientMouseReachesTheTooltipAsClientMessages) {
    std::wstring file = WriteSkin(
        "narrow2.skin", std::string(kFramework) + "[Caption Text]\nWindow=12,4,16,14\nText Font=Tahoma\n");
    HWND window = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(window);
    ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
    SetWindowTextW(window, L"A title far too long for sixteen pixels");
    CSkinFrame* frame = FindSkinFrame(window);
    ASSERT_NE(nullptr, frame->toolTip);
    g_relayed.clear();
    g_toolTipProc = SubclassWindow(frame->toolTip, RecordingToolTipProc);
    ASSERT_NE(nullptr, g_toolTipProc);
    SendMessageW(window, WM_NCMOUSEMOVE, HTCAPTION, ScreenPoint(window, 20, 10));
    // HTNOWHERE gives the default processing nothing to begin; HTCAPTION would start a move of the
    // window.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTNOWHERE, ScreenPoint(window, 20, 10));
    // Undone before the next ASSERT, which may end the test at once and leave the recording
    // procedure in place.
    RestoreWindowProc(frame->toolTip, RecordingToolTipProc, g_toolTipProc);
    ASSERT_EQ(2u, g_relayed.size());
    // Window point (20, 10) is client point (16, -14) under the 4 and 24 pixel borders.
    const UINT expected[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(window, g_relayed[i].hwnd);
        EXPECT_EQ(expected[i], g_relayed[i].message);
        EXPECT_EQ(MAKELPARAM(16, -14), g_relayed[i].lParam);
    }
    // The tool the control finds at that client point is the caption's.
    TTHITTESTINFOW hit = {};
    hit.hwnd = window;
    // The caption covers window points 12 to 28 by 4 to 18. In client coordinates that is 8 to 24
    // by -20 to -6, so this point is near its middle.
    hit.pt = {16, -14};
    hit.ti.cbSize = sizeof(hit.ti);
    EXPECT_TRUE(SendMessageW(frame->toolTip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(UINT_PTR(frame->FindChild(kIdCaption)->toolKey), hit.ti.uId);
}

// The left image stays at the left edge, the right one keeps its 40 from the right edge, and the
// middle one is tiled over the gap: from 4 to 260 at a width of 300, from 4 to 380 at 420.
TEST_F(ElementsFixture, StatusBarSpansTheBottomAndFollowsTheSize) {
    HWND window = Skinned();
    CSkinFrame* frame = FindSkinFrame(window);
    auto* bar = dynamic_cast<CSkinSb*>(frame->FindChild(kIdStatusbar));
    ASSERT_NE(nullptr, bar);
    // The bar's backgrounds belong to the bar, not to the frame's list.
    for (const auto& element : *frame->elements)
        EXPECT_FALSE(element->id == 0 || element->id == 1 || element->id == 2);
    for (int width : {300, 420}) {
        SetWindowPos(window, nullptr, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int y = 200 - 14 + 2 + 5;
        EXPECT_TRUE(NearColour(kBarColours[0], PrintedAt(window, 2, y), 1)) << width;
        EXPECT_TRUE(NearColour(kBarColours[1], PrintedAt(window, width / 2, y), 1)) << width;
        EXPECT_TRUE(NearColour(kBarColours[2], PrintedAt(window, width - 40 + 2, y), 1)) << width;
    }
    // Its parts are found by id through the frame.
    EXPECT_EQ(0u, bar->InsertPart(frame->profile.get(), 77, -1, L"Ready", nullptr, nullptr, 0));
    // The part was inserted into the bar, not the frame, so FindChild has to search inside the bar
    // as well.
    EXPECT_NE(nullptr, dynamic_cast<CSkinSbPart*>(frame->FindChild(77)));
}

// A middle image alone does not make a bar. AddBar also answers null for names it cannot use: a
// null pointer and one of 300 characters.
TEST_F(ElementsFixture, BarWithoutALeftImageIsNotMade) {
    std::wstring file =
        WriteSkin("nobar.skin", std::string(kFramework) +
                                    "[Statusbar.Middle Image]\nWindow=4,36,26,10\nNormal=76,40,4,10\n");
    HWND window = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(window);
    ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
    CSkinFrame* frame = FindSkinFrame(window);
    EXPECT_EQ(nullptr, frame->FindChild(kIdStatusbar));
    EXPECT_EQ(nullptr, frame->AddBar(nullptr, 5));
    EXPECT_EQ(nullptr, frame->AddBar(std::string(300, 'x').c_str(), 5));
}

TEST_F(ElementsFixture, CyclesWithEveryStandardElementLeakNoGdiHandles) {
    HWND window = CreateHost(WS_OVERLAPPEDWINDOW);
    windows.push_back(window);
    auto cycle = [&] {
        SetWindowSkin(window, skinFile.c_str());
        AddSkinChild(window, "Help TextButton", 1001, L"Help");
        SetWindowTextW(window, L"A title far too long for a narrow caption, with a tooltip");
        SendMessageW(window, WM_NCMOUSEMOVE, HTCLOSE, ScreenPoint(window, 293, 11));
        PrintedAt(window, 1, 1);
        // The cast picks the overload for wide strings; a plain nullptr would fit the one for
        // narrow strings as well.
        SetWindowSkin(window, static_cast<const wchar_t*>(nullptr));
        SetWindowTextW(window, L"Host");
    };
    // Objects that are made once and kept for the process appear in these first rounds, before the
    // count is taken. After that, one handle lost over the 200 cycles breaks the equality.
    for (int i = 0; i < 20; ++i)
        cycle();
    int handles = CountFreeGdiHandles();
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_EQ(handles, CountFreeGdiHandles());
}

} // namespace
