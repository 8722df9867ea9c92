// Skinned top-level windows and dialogs: non-client size per layout, window region,
// hit-test codes, painted frame pixels, clicks, "SFWM_NOTIFY" records, timers, reloads,
// removal with and without a later subclass on top, and bad definition files.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include "core/Library.h"
#include "skin/ImageElements.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFrameAttach.h"
#include "skin/SkinFrameProc.h"
#include "skin/SkinFunctions.h"
#include "support/DibSurface.h"
#include "support/SkinFrameFiles.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace FWSkin;
using namespace skin_files;

namespace {

const wchar_t kClass[] = L"SkinFrameTestWindow";
// Also the class's background brush, so a printed pixel of this colour shows that the client area
// was erased there.
const COLORREF kClientColour = RGB(250, 250, 250);

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;
std::vector<SkinPaintNotify> g_paintRecords;
// The clip box of each painting record's DC: what the paint covers.
std::vector<RECT> g_paintClips;
std::vector<DWORD> g_activateRecords;
// Set by a test: the window's own procedure turns every activation record active.
bool g_forceActive = false;
std::function<void(HWND)> g_onCommand;
// The window's style while its own procedure handled the last WM_SETCURSOR.
LONG g_styleInSetCursor = 0;

// Commands are noted and swallowed, so SC_CLOSE does not close the window and a test can count
// what arrived. Style changes and the private message are noted but still go on to the default
// procedure.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_msgSkinFrameNotify) {
        auto* header = reinterpret_cast<DWORD*>(lParam);
        if (header[1] == 1) {
            // The record is copied because it belongs to the sender and may be gone after the
            // call. The clip box is read at once for the same reason: the DC is only sure to be
            // usable while the message is being handled.
            g_paintRecords.push_back(*reinterpret_cast<SkinPaintNotify*>(lParam));
            RECT clip = {};
            GetClipBox(g_paintRecords.back().dc, &clip);
            g_paintClips.push_back(clip);
        }
        if (header[1] == 2) {
            auto* record = reinterpret_cast<SkinActivateNotify*>(lParam);
            // Noted before it is overwritten, so the tests see what the frame announced. Writing
            // TRUE into the sender's record is how a host overrides the change.
            g_activateRecords.push_back(record->active);
            if (g_forceActive)
                record->active = TRUE;
        }
        return 0;
    }
    switch (message) {
    case WM_SYSCOMMAND:
    case WM_COMMAND:
        // Noted before the callback runs, as the callback may destroy the window.
        g_received.push_back({message, wParam, lParam});
        if (g_onCommand)
            g_onCommand(window);
        return 0;
    case WM_SETCURSOR: g_styleInSetCursor = GetWindowLongW(window, GWL_STYLE); break;
    case WM_USER + 7:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED: g_received.push_back({message, wParam, lParam}); break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClass() {
    // A static initialiser runs once in the process; registering the same class name again would
    // fail.
    static bool done = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        wc.hbrBackground = CreateSolidBrush(kClientColour);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return RegisterClassW(&wc) != 0;
    }();
    (void)done;
}

// The tests calculate with these defaults: a window at 100,100 that is 300 wide and 200 high.
// Changing them means changing the expected coordinates as well.
HWND CreateHost(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, int x = 100, int y = 100, int w = 300,
                int h = 200) {
    RegisterHostClass();
    return CreateWindowExW(exStyle, kClass, L"Host", style, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

WNDPROC ProcOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

RECT ClientRect(HWND window) {
    RECT r = {};
    GetClientRect(window, &r);
    return r;
}

SIZE WindowSize(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

bool HasRegion(HWND window) {
    // GetWindowRgn copies into a region that must already exist, and answers ERROR when the window
    // has none. The copy belongs to the caller and is deleted here; the window's own region is
    // left alone.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int kind = GetWindowRgn(window, region);
    DeleteObject(region);
    return kind != ERROR;
}

LRESULT HitAt(HWND window, int x, int y) {
    RECT r = {};
    GetWindowRect(window, &r);
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
}

// Window-coordinate press and release as the system sends them: a non-client press in
// screen coordinates, then the release to the capturing window in client coordinates.
void ClickAt(HWND window, int x, int y, int upX, int upY) {
    RECT r = {};
    GetWindowRect(window, &r);
    // Asked first, as the system does, because the code goes along with the press.
    LRESULT code = HitAt(window, x, y);
    SendMessageW(window, WM_NCLBUTTONDOWN, code, MAKELPARAM(r.left + x, r.top + y));
    // Looked up after the press, since the press may have changed the frame. With borders of 4 and
    // 30 a release at 293,8 becomes 289,-22 in client coordinates. A window without frame gets the
    // numbers unshifted.
    CSkinLayout* layout = FindSkinFrame(window) ? FindSkinFrame(window)->CurrentLayout() : nullptr;
    int left = layout ? layout->GetLeftBorder() : 0, top = layout ? layout->GetTopBorder() : 0;
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(upX - left, upY - top));
}

struct FrameFixture : testing::Test {
    FrameFixture() {
        // The recorded messages are globals that outlive a test, so each test starts by emptying
        // them.
        g_received.clear();
        g_paintRecords.clear();
        g_paintClips.clear();
        g_activateRecords.clear();
        g_forceActive = false;
        g_onCommand = nullptr;
        skinFile = Wide(StandardSkin());
    }
    ~FrameFixture() override {
        // Some tests destroy their window themselves, hence the question before each destruction.
        for (HWND window : windows)
            if (IsWindow(window))
                DestroyWindow(window);
        g_onCommand = nullptr;
    }
    HWND Host(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0) {
        HWND window = CreateHost(style, exStyle);
        windows.push_back(window);
        return window;
    }
    HWND SkinnedHost(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0) {
        HWND window = Host(style, exStyle);
        EXPECT_TRUE(SetWindowSkin(window, skinFile.c_str()));
        return window;
    }
    std::wstring skinFile;
    std::vector<HWND> windows;
};

TEST_F(FrameFixture, ClientAreaIsInsideTheSkinBorders) {
    HWND window = SkinnedHost();
    RECT client = ClientRect(window);
    // The side borders take 4 each, and 30 on top with 4 at the bottom make 34: the client area is
    // 292 by 166 and starts at 104,130 on the screen.
    EXPECT_EQ(300 - 8, client.right);
    EXPECT_EQ(200 - 34, client.bottom);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(100 + 4, origin.x);
    EXPECT_EQ(100 + 30, origin.y);
    RECT in = {0, 0, 100, 50}, out = {};
    // The reverse way: each side grows by its border, so 0,0,100,50 becomes -4,-30,104,54.
    EXPECT_TRUE(SkinClientRectToWindowRect(window, &in, &out));
    EXPECT_EQ((RECT{-4, -30, 104, 54}).left, out.left);
    EXPECT_EQ(-30, out.top);
    EXPECT_EQ(104, out.right);
    EXPECT_EQ(54, out.bottom);
    EXPECT_NE(nullptr, GetPropA(window, "SkinFrameData"));
}

TEST_F(FrameFixture, LayoutFollowsStyleAndState) {
    // Created maximised: the full-screen layout (2 pixel sides, 20 on top).
    HWND zoomed = Host(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    ASSERT_TRUE(SetWindowSkin(zoomed, skinFile.c_str()));
    EXPECT_EQ(kLayoutFullScreen, FindSkinFrame(zoomed)->currentLayout);
    SIZE size = WindowSize(zoomed);
    EXPECT_EQ(size.cx - 4, ClientRect(zoomed).right);
    EXPECT_EQ(size.cy - 22, ClientRect(zoomed).bottom);
    EXPECT_FALSE(HasRegion(zoomed));
    // Restored: back to [Framework], with its non-client size.
    ShowWindow(zoomed, SW_RESTORE);
    EXPECT_EQ(kLayoutNormal, FindSkinFrame(zoomed)->currentLayout);
    // Measured again, because restoring gave the window another size. The height taken by the
    // borders goes from 22 back to 34.
    size = WindowSize(zoomed);
    EXPECT_EQ(size.cy - 34, ClientRect(zoomed).bottom);
    EXPECT_TRUE(HasRegion(zoomed));

    // A popup without caption needs a dialog frame and [Framework.NoCaption].
    HWND bare = Host(WS_POPUP);
    // A refused skin has to leave the window as it was, with no property and its own procedure.
    EXPECT_FALSE(SetWindowSkin(bare, skinFile.c_str()));
    EXPECT_EQ(nullptr, GetPropW(bare, kSkinFrameProperty));
    EXPECT_EQ(HostProc, ProcOf(bare));
    HWND modal = Host(WS_POPUP, WS_EX_DLGMODALFRAME);
    ASSERT_TRUE(SetWindowSkin(modal, skinFile.c_str()));
    EXPECT_EQ(kLayoutNoCaption, FindSkinFrame(modal)->currentLayout);
    EXPECT_EQ(300 - 6, ClientRect(modal).right);
    std::wstring noCaption = Wide(WriteSkin("nocaption-less.skin", std::string(kGeneral) + kFramework));
    HWND modal2 = Host(WS_POPUP, WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(SetWindowSkin(modal2, noCaption.c_str()));
    EXPECT_EQ(HostProc, ProcOf(modal2));
}

TEST_F(FrameFixture, WindowRegionMatchesTheOpaquePixels) {
    HWND window = SkinnedHost();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(window, region));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // The only transparent pixels are two blocks of 2 by 2 in the top corners, x 0 to 1
            // and 298 to 299 in the rows 0 and 1. All 60000 points are compared, and the first
            // mismatch ends the test.
            bool transparent = y < 2 && (x < 2 || x >= 298);
            ASSERT_EQ(!transparent, PtInRegion(region, x, y) != FALSE) << x << "," << y;
        }
    }
    DeleteObject(region);
}

TEST_F(FrameFixture, HitTestCodesFromTheBordersAndElements) {
    HWND window = SkinnedHost();
    // The point 293,8 answers HTCLOSE only because of this element.
    ASSERT_TRUE(AddSkinChild(window, "Close Image", SC_CLOSE, L""));
    // The sizing band is thinner than the border: on the left, x = 1 resizes while x = 3 is plain
    // border, and 4,30 is the first client pixel. Corners reach along both edges, so 8,1 and 1,8
    // both answer top left.
    struct Case {
        int x, y;
        LRESULT code;
    } cases[] = {
        {150, 100, HTCLIENT},
        {150, 15, HTCAPTION},
        {4, 30, HTCLIENT},
        {150, 1, HTTOP},
        {1, 100, HTLEFT},
        {298, 100, HTRIGHT},
        {150, 198, HTBOTTOM},
        {8, 1, HTTOPLEFT},
        {1, 8, HTTOPLEFT},
        {298, 195, HTBOTTOMRIGHT},
        {1, 190, HTBOTTOMLEFT},
        {293, 8, HTCLOSE},
        {3, 2, HTTOPLEFT} /* the size handle */,
        {3, 100, HTBORDER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, HitAt(window, c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(FrameFixture, HitTestOfAMirroredWindowSwapsTheSides) {
    HWND window = SkinnedHost(WS_OVERLAPPEDWINDOW, WS_EX_LAYOUTRTL);
    // The top-left size handle sits at the screen's top-right corner of the window.
    EXPECT_EQ(HTTOPRIGHT, HitAt(window, 297, 2));
    // The codes name the sides as seen on the screen, so the left edge is still HTLEFT. Only what
    // belongs to the skin is mirrored: the handle near the left edge is found at x = 297, two
    // pixels in from the right.
    EXPECT_EQ(HTLEFT, HitAt(window, 1, 100));
    EXPECT_EQ(HTRIGHT, HitAt(window, 298, 100));
    EXPECT_EQ(HTCLIENT, HitAt(window, 150, 100));
}

// Left border 2, right border 4: a mirrored window has its left border on the right.
TEST_F(FrameFixture, MirroredWindowSwapsTheSideBorders) {
    // Works on a copy of the shared text. The count of 20 is the length of the piece's entry; if
    // kFramework no longer contained that entry, find would answer npos and replace would throw.
    std::string framework = kFramework;
    framework.replace(framework.find("MiddleLeft=0,30,4,10"), 20, "MiddleLeft=0,30,2,10");
    std::wstring file = Wide(WriteSkin("asymmetric.skin", std::string(kGeneral) + framework));
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_LAYOUTRTL)}) {
        HWND window = Host(WS_OVERLAPPEDWINDOW, exStyle);
        ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
        RECT bounds = {}, client = ClientRect(window);
        GetWindowRect(window, &bounds);
        // The two corners of a mirrored window may come out with left and right exchanged, so the
        // smaller and the larger x are sorted out before measuring.
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        int left = std::min(client.left, client.right), right = std::max(client.left, client.right);
        EXPECT_EQ(exStyle ? 4 : 2, left - bounds.left) << exStyle;
        EXPECT_EQ(exStyle ? 2 : 4, bounds.right - right) << exStyle;
    }
}

TEST_F(FrameFixture, HitTestWithoutThickFrameHasNoSizingBand) {
    HWND window = SkinnedHost(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
    // The same kind of points answer sizing codes on a window with WS_THICKFRAME: 1,100 is HTLEFT
    // there and plain border here. The size handle in the corner is not created either.
    EXPECT_EQ(HTCAPTION, HitAt(window, 1, 10));
    EXPECT_EQ(HTBORDER, HitAt(window, 1, 100));
    EXPECT_EQ(nullptr, FindSkinFrame(window)->FindChild(kIdSizeTopLeft));
}

// The frame painted through WM_PRINT: pieces at their places, the client inside them.
TEST_F(FrameFixture, PrintedFrameShowsThePiecesAndTheClientInside) {
    HWND window = SkinnedHost();
    DibSurface surface(300, 200);
    // Gives every pixel a known start, so that a spot the print leaves out is not mistaken for a
    // painted one.
    surface.Fill(0xFF000000);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {{5, 15, kTopLeftColour},         {150, 15, kTopMiddleColour},    {295, 15, kTopRightColour},
                 {1, 100, kMiddleLeftColour},     {298, 100, kMiddleRightColour}, {5, 198, kBottomLeftColour},
                 {150, 198, kBottomMiddleColour}, {295, 198, kBottomRightColour}, {150, 100, kClientColour},
                 {5, 31, kClientColour}};
    for (const Case& c : cases)
        EXPECT_TRUE(NearColour(c.colour, surface.Colour(c.x, c.y), 1))
            << c.x << "," << c.y << " " << std::hex << surface.Colour(c.x, c.y);
}

TEST_F(FrameFixture, InactiveFrameIsFadedOverWhite) {
    HWND window = SkinnedHost();
    // A corner of the screen that the other test programs leave free.
    SetWindowPos(window, HWND_TOPMOST, 420, 840, 300, 160, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The fade shows in real screen pixels, which is why the window was made visible and topmost
    // first. The pump lets outstanding paint messages finish before a pixel is read.
    SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
    PumpPending();
    auto framePixel = [window](int x, int y) {
        HDC dc = GetWindowDC(window);
        COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return pixel;
    };
    // The blend may round, so the faded colour gets a tolerance of 2 and the unfaded one of 1.
    const COLORREF faded = RGB(255, 63, 63);
    EXPECT_TRUE(NearColour(faded, framePixel(5, 15), 2)) << std::hex << framePixel(5, 15);
    SetSkinOptions(window, SKINOPTION_NOINACTIVEFADE);
    SendMessageW(window, WM_NCPAINT, 1, 0);
    EXPECT_TRUE(NearColour(kTopLeftColour, framePixel(5, 15), 1)) << std::hex << framePixel(5, 15);
    // Taken back before activating, so that the full colour in the last check comes from the
    // active state and not from the option.
    SetSkinOptions(window, 0);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    EXPECT_TRUE(NearColour(kTopLeftColour, framePixel(5, 15), 1)) << std::hex << framePixel(5, 15);
}

TEST_F(FrameFixture, ClicksOnElementsSendTheirCommands) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Close Image", SC_CLOSE, L""));
    ASSERT_TRUE(AddSkinChild(window, "Help Image", 1001, L""));
    // The clickable property is given explicitly in every click test, after the element has been
    // added.
    ASSERT_TRUE(SetSkinChildProperties(window, SC_CLOSE, SKINPROP_CLICKABLE, SKINPROP_CLICKABLE));
    ASSERT_TRUE(SetSkinChildProperties(window, 1001, SKINPROP_CLICKABLE, SKINPROP_CLICKABLE));
    ClickAt(window, 293, 8, 293, 8);
    ClickAt(window, 14, 8, 14, 8);
    // Pressed on the close picture, released off it: nothing.
    ClickAt(window, 293, 8, 150, 100);
    // Two commands from three clicks, as a release off the element cancels the press. The system
    // command id SC_CLOSE arrives as WM_SYSCOMMAND, the ordinary id 1001 as WM_COMMAND with an
    // lParam of 0.
    ASSERT_EQ(2u, g_received.size());
    EXPECT_EQ(UINT(WM_SYSCOMMAND), g_received[0].message);
    EXPECT_EQ(WPARAM(SC_CLOSE), g_received[0].wParam);
    EXPECT_EQ(UINT(WM_COMMAND), g_received[1].message);
    EXPECT_EQ(WPARAM(1001), g_received[1].wParam);
    EXPECT_EQ(0, g_received[1].lParam);
    EXPECT_EQ(nullptr, FindSkinFrame(window)->captured);
}

TEST_F(FrameFixture, WindowDestroyedInsideTheClickHandler) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Help Image", 1001, L""));
    SetSkinChildProperties(window, 1001, SKINPROP_CLICKABLE, SKINPROP_CLICKABLE);
    // The window and its frame go away while the release is still being handled further up the
    // stack, so nothing after the command may touch the frame. One command received shows that the
    // click was not reported twice.
    g_onCommand = [](HWND w) { DestroyWindow(w); };
    ClickAt(window, 14, 8, 14, 8);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(1u, g_received.size());
}

TEST_F(FrameFixture, ClickDrivenBySendInputClosesThroughTheSystemCommand) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Close Image", SC_CLOSE, L""));
    SetSkinChildProperties(window, SC_CLOSE, SKINPROP_CLICKABLE, SKINPROP_CLICKABLE);
    // Real input goes to whatever window lies under the cursor. The window therefore has to be
    // shown, on top and done with its pending messages before the cursor is put on the close
    // picture at 993,48.
    SetWindowPos(window, HWND_TOPMOST, 700, 40, 300, 200, SWP_SHOWWINDOW);
    PumpPending();
    SetCursorPos(700 + 293, 40 + 8);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(2u, SendInput(2, inputs, sizeof(INPUT)));
    // The input arrives through the message queue some time later, so the test pumps until the
    // command is there, for three seconds at most.
    EXPECT_TRUE(PumpUntil([] { return !g_received.empty(); }, 3000));
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(WPARAM(SC_CLOSE), g_received[0].wParam);
}

TEST_F(FrameFixture, PaintingAndActivationRecords) {
    HWND window = SkinnedHost();
    DibSurface surface(300, 200);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT);
    EXPECT_TRUE(g_paintRecords.empty());
    SetSkinOptions(window, SKINOPTION_NOTIFYPAINT);
    EXPECT_EQ(DWORD(SKINOPTION_NOTIFYPAINT), GetSkinOptions(window));
    // Drops whatever a repaint caused by changing the options may have recorded, so that the count
    // of two belongs to this print: stage 1, then stage 2.
    g_paintRecords.clear();
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT);
    ASSERT_EQ(2u, g_paintRecords.size());
    EXPECT_EQ(1u, g_paintRecords[0].stage);
    EXPECT_EQ(2u, g_paintRecords[1].stage);
    EXPECT_EQ(40u, g_paintRecords[0].size);
    EXPECT_EQ(300, g_paintRecords[1].area.right);
    EXPECT_EQ(200, g_paintRecords[1].area.bottom);

    // The host turns the record active, so the frame stays active although the record announced 0.
    // The same message without the override then makes it inactive.
    g_forceActive = true;
    SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
    ASSERT_FALSE(g_activateRecords.empty());
    EXPECT_EQ(0u, g_activateRecords.back());
    EXPECT_TRUE(FindSkinFrame(window)->active);
    g_forceActive = false;
    SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(FindSkinFrame(window)->active);
}

bool Covers(const RECT& outer, const RECT& inner) {
    RECT both = {};
    // If the outer rectangle contains the inner one, their union is the outer one again. Outer 0
    // to 100 with inner 90 to 110 gives 0 to 110, which differs.
    UnionRect(&both, &outer, &inner);
    return EqualRect(&both, &outer) != FALSE;
}

TEST_F(FrameFixture, TextChangesRepaintWhatTheElementCoveredAndCovers) {
    skinFile = Wide(
        WriteSkin("texts.skin", std::string(kGeneral) + kFramework + kElements +
                                    "[Caption Text]\nWindow=40,8,60,16\n[Note Text]\nWindow=110,8,40,16\n"
                                    "[Go TextButton]\nWindow=0,6,44,16\nStyle=xCenter\n"
                                    "[Go TextButton.Normal]\nLeft=44,0,2,6\nMiddle=46,0,2,6\n"
                                    "Right=48,0,2,6\n"));
    // The window is shown only after the elements are in and the option is set: a hidden window
    // would not be painted, and without the option no records would come.
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinText(window, "Note Text", 50, L"note"));
    ASSERT_TRUE(AddSkinChild(window, "Go TextButton", 51, L"Go"));
    SetSkinOptions(window, SKINOPTION_NOTIFYPAINT);
    SetWindowPos(window, HWND_TOPMOST, 100, 100, 300, 200, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT button = {};
    ASSERT_TRUE(GetSkinRect(window, 51, &button));
    // The button is centred in the whole frame width, whatever width its label gives it; the
    // narrow width is kept for the comparison at the end.
    EXPECT_EQ((300 - (button.right - button.left)) / 2, button.left);
    const LONG narrow = button.right - button.left;
    struct Case {
        const char* name;
        std::function<BOOL()> change;
        UINT id;
        bool repaints;
    } cases[] = {
        {"caption", [&] { return SetSkinChildText(window, kIdCaption, L"Another caption"); }, kIdCaption,
         true},
        {"caption by WM_SETTEXT", [&] { return BOOL(SetWindowTextW(window, L"Third")); }, kIdCaption, true},
        {"text element", [&] { return SetSkinText(window, 50, L"changed"); }, 50, true},
        {"text button widening", [&] { return SetSkinChildText(window, 51, L"A much longer label"); }, 51,
         true},
        {"hidden text element",
         [&] {
             // Hiding causes a repaint of its own, so it is flushed and its records are dropped
             // here. Only the text change of the hidden element is then left to be judged.
             ShowSkinChild(window, 50, FALSE);
             RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME);
             g_paintRecords.clear();
             g_paintClips.clear();
             return SetSkinText(window, 50, L"unseen");
         },
         50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flushes whatever the previous case left to paint, so that the records belong to this
        // change alone.
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME);
        g_paintRecords.clear();
        g_paintClips.clear();
        // A changed text can change the element's size, so the rectangle is taken on both sides of
        // the change. The old area has to be cleared and the new one drawn.
        RECT before = {};
        ASSERT_TRUE(GetSkinRect(window, c.id, &before));
        ASSERT_TRUE(c.change());
        RECT after = {};
        ASSERT_TRUE(GetSkinRect(window, c.id, &after));
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME);
        if (!c.repaints) {
            EXPECT_TRUE(g_paintRecords.empty());
            continue;
        }
        ASSERT_FALSE(g_paintClips.empty());
        RECT painted = {};
        // The painting may come in several parts. UnionRect ignores an empty rectangle, so
        // starting from zeros gives exactly the box around the recorded clips.
        for (const RECT& clip : g_paintClips)
            UnionRect(&painted, &painted, &clip);
        EXPECT_TRUE(Covers(painted, before));
        EXPECT_TRUE(Covers(painted, after));
    }
    // The widened button stays centred in the frame.
    ASSERT_TRUE(GetSkinRect(window, 51, &button));
    // The cases run in order on the same window, so the label of the widening case is still in
    // place here.
    EXPECT_GT(button.right - button.left, narrow);
    EXPECT_EQ((300 - (button.right - button.left)) / 2, button.left);
}

struct CountingHandler : ISkinTimerHandler {
    // The answer decides about the timer: TRUE keeps it running, FALSE ends it after this tick.
    BOOL OnTimer() override {
        ++ticks;
        return keepRunning;
    }
    int ticks = 0;
    BOOL keepRunning = TRUE;
};

TEST_F(FrameFixture, TimersGetTheSmallestFreeIdAndKeepRunning) {
    HWND window = SkinnedHost();
    CSkinFrame* frame = FindSkinFrame(window);
    CountingHandler first, second, third;
    ASSERT_TRUE(frame->SetTimer(&first, 10));
    ASSERT_TRUE(frame->SetTimer(&second, 10));
    // Ids are handed out upwards from 0xABC0. Once the first handler is removed, the third gets
    // 0xABC0 again and not 0xABC2.
    EXPECT_EQ(&first, frame->timers[0xABC0]);
    EXPECT_EQ(&second, frame->timers[0xABC1]);
    EXPECT_TRUE(frame->KillTimer(&first));
    EXPECT_FALSE(frame->KillTimer(&first));
    ASSERT_TRUE(frame->SetTimer(&third, 10));
    EXPECT_EQ(&third, frame->timers[0xABC0]);
    third.keepRunning = FALSE;
    // Three ticks of the second timer at the same interval leave time for a further tick of the
    // third, so its count of one shows that answering FALSE stopped it.
    EXPECT_TRUE(PumpUntil([&] { return second.ticks >= 3 && third.ticks >= 1; }, 3000));
    EXPECT_EQ(1, third.ticks);
    EXPECT_EQ(0u, frame->timers.count(0xABC0));
    // The handlers live on this function's stack, while the window goes only with the fixture. A
    // timer left running would keep a pointer to a handler that no longer exists.
    frame->KillTimer(&second);
    EXPECT_FALSE(frame->SetTimer(nullptr, 10));
}

TEST_F(FrameFixture, AnimationElementStepsOnItsTimer) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Spinner Image", 77, L""));
    auto* spinner = dynamic_cast<CSkinAnim*>(FindSkinFrame(window)->FindChild(77));
    ASSERT_NE(nullptr, spinner);
    // Adding the animated element has already started its timer, which the frame holds with its
    // others; hiding the element takes it out again.
    EXPECT_EQ(1u, FindSkinFrame(window)->timers.size());
    EXPECT_TRUE(PumpUntil([&] { return spinner->currentFrame == 2; }, 3000));
    SetSkinChildProperties(window, 77, 0, 0);
    FindSkinFrame(window)->ShowChild(77, FALSE);
    EXPECT_TRUE(FindSkinFrame(window)->timers.empty());
}

TEST_F(FrameFixture, ElementClassByTheSectionName) {
    std::string text = std::string(kGeneral) + kFramework +
                       "[Clock Text]\nWindow=1,1,5,5\n[Clock Widget]\nWindow=1,1,5,5\n"
                       "[Tile Image]\nType=tile animation\nWindow=12,5,6,6\nNormal=44,6,6,6\n"
                       "[Wall Image]\nType=TILE\nWindow=12,5,6,6\nNormal=44,6,6,6\n";
    std::wstring file = Wide(WriteSkin("classes.skin", text));
    HWND window = Host();
    ASSERT_TRUE(SetWindowSkin(window, file.c_str()));
    CSkinFrame* frame = FindSkinFrame(window);
    // The Type entry refines an image section: "tile animation" gives an animation and "TILE" a
    // tiled image, so letter case does not matter.
    EXPECT_TRUE(AddSkinChild(window, "Tile Image", 5, L""));
    EXPECT_NE(nullptr, dynamic_cast<CSkinAnim*>(frame->FindChild(5)));
    EXPECT_TRUE(AddSkinChild(window, "Wall Image", 6, "tip"));
    EXPECT_NE(nullptr, dynamic_cast<CSkinImgTile*>(frame->FindChild(6)));
    // Counted around two refusals: a section that exists but whose name ends in an unknown kind,
    // and an image name without a section. Neither may leave a half-made element in the list.
    size_t count = frame->elements->size();
    EXPECT_FALSE(AddSkinChild(window, "Clock Widget", 7, L""));
    EXPECT_FALSE(AddSkinChild(window, "No Such Image", 8, L""));
    EXPECT_EQ(count, frame->elements->size());
    // Its tooltip text comes back bounded by the caller's buffer.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    // The buffer has four places but only three are announced: two characters and the terminator.
    EXPECT_EQ(2, frame->FindChild(6)->GetToolTip(buffer, 3));
    EXPECT_STREQ(L"ti", buffer);
    CSkinBase* wall = frame->FindChild(6);
    EXPECT_TRUE(wall->SetToolTip(L"a longer tip"));
    wchar_t longer[32] = {};
    EXPECT_EQ(12, wall->GetToolTip(longer, 32));
    EXPECT_STREQ(L"a longer tip", longer);
    EXPECT_EQ(0xFF000000u, wall->GetToolTipTextColor());
    EXPECT_TRUE(wall->SetToolTipTextColor(RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), wall->GetToolTipTextColor());
    EXPECT_NE(nullptr, frame->toolTip);
}

TEST_F(FrameFixture, ElementsKeepTheirOffsetsFromTheirAnchors) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Close Image", SC_CLOSE, L""));
    RECT r = {};
    ASSERT_TRUE(GetSkinRect(window, SC_CLOSE, &r));
    // The close picture starts 8 from the right edge: at 292 in a window 300 wide, and at 392
    // after widening to 400. Its top follows the top piece and stays 5.
    EXPECT_EQ(300 - 8, r.left);
    EXPECT_EQ(5, r.top);
    SetWindowPos(window, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(GetSkinRect(window, SC_CLOSE, &r));
    EXPECT_EQ(400 - 8, r.left);
    ASSERT_TRUE(GetSkinRect(window, PieceId(kBottomMiddle), &r));
    // In the window of 400 by 250 the bottom piece fills the space between two corners of 10, from
    // 10 to 390, and its 4 rows start at 246.
    EXPECT_EQ((RECT{10, 246, 390, 250}).top, r.top);
    EXPECT_EQ(390, r.right);
    EXPECT_FALSE(GetSkinRect(window, 4242, &r));
    RECT moved = {20, 6, 26, 12};
    EXPECT_TRUE(SetSkinRect(window, 1234, &moved, TRUE) == FALSE);
    // The right and bottom edges lie before the left and top ones; such a rectangle is refused
    // even for an element that exists.
    RECT bad = {10, 10, 5, 5};
    EXPECT_FALSE(SetSkinRect(window, SC_CLOSE, &bad, TRUE));
}

TEST_F(FrameFixture, SetSkinRectMovesAnElementByItsAnchor) {
    HWND window = SkinnedHost();
    ASSERT_TRUE(AddSkinChild(window, "Close Image", SC_CLOSE, L""));
    // The rectangle is taken relative to the element's anchor, the top-right corner piece.
    RECT wanted = {1, 4, 9, 12}, got = {};
    ASSERT_TRUE(SetSkinRect(window, SC_CLOSE, &wanted, TRUE));
    ASSERT_TRUE(GetSkinRect(window, SC_CLOSE, &got));
    // The top-right corner piece is 10 wide and starts at 290, so 1 to 9 across becomes 291 to
    // 299.
    EXPECT_EQ(290 + 1, got.left);
    EXPECT_EQ(4, got.top);
    EXPECT_EQ(290 + 9, got.right);
    EXPECT_EQ(12, got.bottom);
    // At x = 298 the point lies in the band that otherwise answers sizing codes, so the element is
    // asked before the band.
    EXPECT_EQ(HTCLOSE, HitAt(window, 298, 10));
    // A piece: an equal rectangle changes nothing, another one replaces it.
    RECT piece = {};
    ASSERT_TRUE(GetSkinRect(window, PieceId(kTopLeft), &piece));
    EXPECT_TRUE(SetSkinRect(window, PieceId(kTopLeft), &piece, TRUE));
    RECT wider = {0, 0, 12, 30};
    EXPECT_TRUE(SetSkinRect(window, PieceId(kTopLeft), &wider, TRUE));
    ASSERT_TRUE(GetSkinRect(window, PieceId(kTopMiddle), &piece));
    // Widening the corner piece lays out its neighbours again: the top middle piece now starts
    // where the corner ends.
    EXPECT_EQ(12, piece.left);
}

// With visual styles off the default processing runs without the caption bits, which come
// back afterwards; the host never hears of either change.
TEST_F(FrameFixture, CaptionStyleStripIsInvisibleToTheHost) {
    HWND window = SkinnedHost(WS_POPUP | WS_DLGFRAME | WS_SYSMENU, WS_EX_DLGMODALFRAME);
    CSkinFrame* frame = FindSkinFrame(window);
    ASSERT_EQ(kLayoutNoCaption, frame->currentLayout);
    // Set directly, so that the path without visual styles is taken whatever the machine's
    // settings are.
    frame->themeActive = FALSE;
    LONG before = GetWindowLongW(window, GWL_STYLE);
    // Attaching may already have caused style messages; only those from here on count.
    g_received.clear();
    RECT r = {};
    GetWindowRect(window, &r);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
    // WS_DLGFRAME is one of the two bits that make up WS_CAPTION. It is gone while the host's
    // procedure handles the message, and the style read further down is complete again.
    EXPECT_EQ(before & ~WS_DLGFRAME, g_styleInSetCursor);
    EXPECT_TRUE(SetWindowTextW(window, L"New title"));
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    EXPECT_STREQ(L"New title", text);
    EXPECT_EQ(before, GetWindowLongW(window, GWL_STYLE));
    EXPECT_EQ(DWORD(before), frame->style);
    EXPECT_TRUE(g_received.empty());
    // A style change of the host's own is passed on and followed.
    SetWindowLongW(window, GWL_STYLE, before & ~WS_SYSMENU);
    // The frame keeps its own copy of the style, which has to follow the host's change. This time
    // both messages, the one before and the one after the change, reach the host.
    EXPECT_EQ(DWORD(before & ~WS_SYSMENU), frame->style);
    EXPECT_EQ(2u, g_received.size());
}

TEST_F(FrameFixture, ShadowSectionSetsTheOptionWithClampedValues) {
    std::string text = std::string(kGeneral) + kFramework +
                       "[Shadow]\nDarkness=300\nSharpness=-4\nSize=50\nXOffset=-99\nColor=1,2,3\n";
    HWND window = Host();
    ASSERT_TRUE(SetWindowSkin(window, Wide(WriteSkin("shadow.skin", text)).c_str()));
    CSkinFrame* frame = FindSkinFrame(window);
    EXPECT_EQ(DWORD(SKINOPT_SHADOW), GetSkinOptions(window));
    // Each value is limited to its range: 300 becomes 255, -4 becomes 0, 50 becomes 20 and -99
    // becomes -20. YOffset is absent from the section and gets its default of 5.
    EXPECT_EQ(255, frame->shadowDarkness);
    EXPECT_EQ(0, frame->shadowSharpness);
    EXPECT_EQ(20, frame->shadowSize);
    EXPECT_EQ(-20, frame->shadowXOffset);
    EXPECT_EQ(5, frame->shadowYOffset);
    EXPECT_EQ(RGB(1, 2, 3), frame->shadowColour);
    // Reloaded without [Shadow]: the option goes.
    ASSERT_TRUE(SetWindowSkin(window, skinFile.c_str()));
    EXPECT_EQ(0u, GetSkinOptions(window));
}

TEST_F(FrameFixture, RemovalGivesBackTheStockFrame) {
    HWND window = Host();
    // Taken before any skin is on, to be compared with the client area after the removal.
    RECT stock = ClientRect(window);
    // Removing a skin from a window that wears none answers FALSE.
    EXPECT_FALSE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    ASSERT_TRUE(SetWindowSkin(window, skinFile.c_str()));
    // Reload to another skin: the same frame, the same subclass.
    std::wstring other = Wide(WriteSkin("other.skin", std::string(kGeneral) + kFramework));
    // A reload keeps the frame object and its place in the window, so a pointer to the frame stays
    // good across it.
    CSkinFrame* frame = FindSkinFrame(window);
    ASSERT_TRUE(SetWindowSkin(window, other.c_str()));
    EXPECT_EQ(frame, FindSkinFrame(window));
    EXPECT_EQ(&CSkinFrame::FrameWndProc, ProcOf(window));
    EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(HostProc, ProcOf(window));
    EXPECT_EQ(nullptr, GetPropW(window, kSkinFrameProperty));
    EXPECT_EQ(nullptr, GetPropW(window, kSkinChainProperty));
    EXPECT_FALSE(HasRegion(window));
    // Neither moves nor sizes the window; SWP_FRAMECHANGED only makes the system work out the
    // non-client area again.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(stock.bottom, ClientRect(window).bottom);
}

WNDPROC g_foreignPrevious = nullptr;
int g_foreignCalls = 0;
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_foreignCalls;
    return CallWindowProcW(g_foreignPrevious, window, message, wParam, lParam);
}

TEST_F(FrameFixture, ForeignSubclassOnTopSurvivesReloadAndRemoval) {
    HWND window = SkinnedHost();
    // The foreign procedure keeps the frame's procedure as the next one to call. From then on the
    // frame cannot be unhooked without cutting off whoever sits on top.
    g_foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignProc)));
    ASSERT_TRUE(SetWindowSkin(window, skinFile.c_str()));
    EXPECT_EQ(ForeignProc, ProcOf(window));
    EXPECT_EQ(30 + 4, 200 - ClientRect(window).bottom);
    ASSERT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    // Putting the old procedure back would drop the foreign one, so it stays on top. Only the
    // frame's property goes, and the frame's procedure remains callable beneath it.
    EXPECT_EQ(ForeignProc, ProcOf(window));
    EXPECT_EQ(nullptr, GetPropW(window, kSkinFrameProperty));
    g_foreignCalls = 0;
    SendMessageW(window, WM_USER + 7, 1, 2);
    EXPECT_GT(g_foreignCalls, 0);
    // The message passed the foreign procedure and arrived at the host exactly once.
    ASSERT_EQ(1u, g_received.size());
    // Our procedure below only passes messages on: the stock non-client size is back.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_NE(200 - 34, ClientRect(window).bottom);
    // A new skin uses the procedure still in the chain, not a second one.
    ASSERT_TRUE(SetWindowSkin(window, skinFile.c_str()));
    // The full skin size and a caption answer show that the procedure left in the chain works with
    // the new frame.
    EXPECT_EQ(200 - 34, ClientRect(window).bottom);
    EXPECT_EQ(HTCAPTION, HitAt(window, 150, 15));
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameFixture, BadDefinitionFilesFailWithoutLeavingAnything) {
    std::string noImage =
        WriteSkin("noimage.skin", std::string("[General]\nImage=missing.png\n") + kFramework);
    std::string noFramework = WriteSkin("noframework.skin", std::string(kGeneral) + kElements);
    std::string noGeneral = WriteSkin("nogeneral.skin", kFramework);
    std::string garbage = WriteSkin("garbage.skin", std::string("\x01\xff\xfe[\x80\n\0\0zz", 12));
    const std::string files[] = {ScratchFolder() + "\\does-not-exist.skin", noImage, noFramework, noGeneral,
                                 garbage};
    // Every file is tried on two windows. A plain one has to stay as it was, and one already
    // skinned loses its skin: a failed reload does not fall back to the old one.
    for (const std::string& file : files) {
        HWND plain = Host();
        RECT stock = ClientRect(plain);
        EXPECT_FALSE(SetWindowSkin(plain, file.c_str())) << file;
        EXPECT_EQ(HostProc, ProcOf(plain));
        EXPECT_EQ(nullptr, GetPropW(plain, kSkinFrameProperty));
        EXPECT_FALSE(HasRegion(plain));
        EXPECT_EQ(stock.bottom, ClientRect(plain).bottom);

        HWND skinned = SkinnedHost();
        EXPECT_FALSE(SetWindowSkin(skinned, file.c_str())) << file;
        EXPECT_EQ(HostProc, ProcOf(skinned));
        EXPECT_EQ(nullptr, GetPropW(skinned, kSkinFrameProperty));
        EXPECT_FALSE(HasRegion(skinned));
    }
    // The ANSI form with no file removes the skin through the failure path.
    HWND skinned = SkinnedHost();
    // The cast picks the narrow overload. It answers FALSE although the skin is gone afterwards,
    // while the wide one answers TRUE for removing a skin that was there.
    EXPECT_FALSE(SetWindowSkin(skinned, static_cast<const char*>(nullptr)));
    EXPECT_EQ(HostProc, ProcOf(skinned));
}

// A reload to a skin the window's style admits no layout of: the window is let go of
// before the frame goes, not left subclassed by a deleted frame.
TEST_F(FrameFixture, FailedReattachLetsGoOfTheWindow) {
    HWND window = SkinnedHost(WS_POPUP | WS_DLGFRAME, 0);
    // This style gets the layout without caption, which the second skin does not define. Its file
    // loads, and only the choice of a layout fails.
    ASSERT_EQ(kLayoutNoCaption, FindSkinFrame(window)->currentLayout);
    std::wstring withoutNoCaption = Wide(WriteSkin("plain.skin", std::string(kGeneral) + kFramework));
    EXPECT_FALSE(SetWindowSkin(window, withoutNoCaption.c_str()));
    EXPECT_EQ(HostProc, ProcOf(window));
    EXPECT_EQ(nullptr, GetPropW(window, kSkinFrameProperty));
    EXPECT_EQ(nullptr, GetPropW(window, kSkinChainProperty));
    EXPECT_FALSE(HasRegion(window));
    // Sent once more after the frame has gone: a procedure still hooked to it would touch freed
    // memory here.
    SendMessageW(window, WM_NCHITTEST, 0, 0);
}

TEST_F(FrameFixture, FunctionsAnswerNoneWithoutFrame) {
    HWND window = Host();
    RECT r = {0, 0, 1, 1}, out = {};
    // Without a frame each function answers FALSE or 0, even with arguments that would do on a
    // skinned window.
    EXPECT_FALSE(SetSkinOptions(window, 1));
    EXPECT_EQ(0u, GetSkinOptions(window));
    EXPECT_FALSE(GetSkinRect(window, PieceId(0), &out));
    EXPECT_FALSE(SetSkinRect(window, PieceId(0), &r, TRUE));
    EXPECT_FALSE(SkinClientRectToWindowRect(window, &r, &out));
    EXPECT_FALSE(AddSkinChild(window, "Close Image", 1, L""));
    EXPECT_FALSE(AddSkinChild(window, "Close Image", 1, "x"));
    EXPECT_FALSE(SetSkinChildProperties(window, 1, 1, 1));
}

// A dialog keeps its client size inside the skin; its Unicode dialog procedure gets the
// activation changes through the system's call, not a direct one.
int g_dialogActivations = 0;
INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_NCACTIVATE)
        ++g_dialogActivations;
    // TRUE for WM_INITDIALOG leaves setting the focus to the system; for other messages FALSE asks
    // for the default processing.
    return message == WM_INITDIALOG;
}

TEST_F(FrameFixture, DialogKeepsItsClientSize) {
    struct {
        DLGTEMPLATE t;
        // A dialog template is followed directly by its menu, class and title. Three zero words
        // mean no menu, the standard dialog class and an empty title.
        WORD menu, cls, title;
    } tpl = {};
    tpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tpl.t.cx = 200;
    tpl.t.cy = 100;
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, DialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    windows.push_back(dialog);
    RECT before = ClientRect(dialog);
    ASSERT_TRUE(SetWindowSkin(dialog, skinFile.c_str()));
    RECT after = ClientRect(dialog);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.bottom, after.bottom);
    SIZE size = WindowSize(dialog);
    // The dialog grows around its client area, by 8 across and 34 down, where a plain window keeps
    // its outer size and gives up client area instead.
    EXPECT_EQ(before.right + 8, size.cx);
    EXPECT_EQ(before.bottom + 34, size.cy);
    EXPECT_TRUE(FindSkinFrame(dialog)->isDialog);
    // Reset here because creating and skinning the dialog may have sent activations already. One
    // message must then reach the dialog procedure once, not twice.
    g_dialogActivations = 0;
    SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(1, g_dialogActivations);
}

TEST_F(FrameFixture, ChildWindowGetsTheFrameButNoStandardElements) {
    HWND parent = Host();
    RegisterHostClass();
    HWND child = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 200,
                                 100, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(SetWindowSkin(child, skinFile.c_str()));
    // A child gets the borders and the region but no elements of its own accord. Its top border
    // answers HTBORDER at a place where a top-level window answers HTCAPTION.
    EXPECT_TRUE(FindSkinFrame(child)->elements->empty());
    EXPECT_TRUE(HasRegion(child));
    EXPECT_EQ(HTBORDER, HitAt(child, 150, 10));
    EXPECT_TRUE(FindSkinFrame(child)->active);
}

size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    // The memory committed for this process alone, so shared library pages do not disturb the
    // comparison.
    return counters.PrivateUsage;
}

TEST_F(FrameFixture, SkinCyclesLeakNoHandlesAndNoMemory) {
    HWND window = Host();
    auto cycle = [&] {
        SetWindowSkin(window, skinFile.c_str());
        AddSkinChild(window, "Spinner Image", 9, L"tip");
        SetWindowSkin(window, static_cast<const wchar_t*>(nullptr));
    };
    // The first cycles fill caches and let the heap grow to its working size; measured without
    // them, that growth would look like a leak.
    for (int i = 0; i < 50; ++i)
        cycle();
    int handles = CountFreeGdiHandles();
    size_t bytes = PrivateBytes();
    for (int i = 0; i < 1000; ++i)
        cycle();
    EXPECT_EQ(handles, CountFreeGdiHandles());
    // Spread over 1000 cycles, the 256 KB of slack are about 262 bytes each, so a larger steady
    // loss per cycle fails. The GDI handle count gets no slack.
    EXPECT_LT(PrivateBytes(), bytes + 256 * 1024);
}

} // namespace
