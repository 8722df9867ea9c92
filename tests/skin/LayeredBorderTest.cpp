// The layered border of a translucent skin: its window through attach, move, size,
// maximise, restore, style changes and removal; merged repaint requests; the caption
// drag loop driven by SendInput (release, Escape, a quit request, the border deleted
// inside the loop); the tooltip's window mapping; the frame's shadow image following the
// window's region; and on/off cycles of the border and of the drop shadow against the
// free GDI handles.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "core/Library.h"
#include "skin/LayeredBorder.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFunctions.h"
#include "support/DibSurface.h"
#include "support/SkinFrameFiles.h"
#include "support/TestWindow.h"

#include <functional>
#include <vector>

using namespace FWSkin;
using namespace skin_files;

inline bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

namespace {

const wchar_t kClass[] = L"LayeredBorderTestWindow";
std::vector<UINT> g_sizeMoveMessages;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE)
        g_sizeMoveMessages.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHost(int x, int y, int w, int h, DWORD exStyle = 0) {
    RegisterTestClass(kClass, HostProc);
    return CreateWindowExW(exStyle, kClass, L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

RECT WindowRect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// The region's bounding box; empty when the window has none.
RECT RegionBox(HWND window) {
    RECT box = {};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, region) != ERROR)
        GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
}

std::string TranslucentSkin() {
    return WriteSkin("translucent.skin", std::string(kGeneral) + kFramework + "Style=Translucent\n" +
                                             kFullScreenLayout + kElements + "[Shadow]\nDarkness=200\n");
}

struct BorderFixture : testing::Test {
    BorderFixture() { g_sizeMoveMessages.clear(); }
    ~BorderFixture() override {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    void Skin(const std::string& file, int x = 100, int y = 100, int w = 300, int h = 200,
              DWORD exStyle = 0) {
        window = CreateHost(x, y, w, h, exStyle);
        ASSERT_TRUE(SetWindowSkin(window, Wide(file).c_str()));
        frame = FindSkinFrame(window);
        ASSERT_NE(nullptr, frame);
    }
    HWND Border() const { return frame->LayeredBorderWindow(); }
    HWND window = nullptr;
    CSkinFrame* frame = nullptr;
};

TEST_F(BorderFixture, BorderWindowLivesWithTheTranslucentLayout) {
    Skin(TranslucentSkin());
    ASSERT_NE(nullptr, frame->layeredBorder);
    HWND border = Border();
    ASSERT_NE(nullptr, border);
    char name[64] = {};
    GetClassNameA(border, name, sizeof(name));
    EXPECT_STREQ("Kalvo::LayeredBorder", name);
    EXPECT_EQ(window, GetWindow(border, GW_OWNER));
    EXPECT_EQ(LONG(WS_EX_LAYERED), GetWindowLongA(border, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_LAYOUTRTL));
    EXPECT_EQ(LONG(WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              GetWindowLongA(border, GWL_STYLE) & ~WS_VISIBLE & ~WS_CLIPSIBLINGS);
    EXPECT_TRUE(IsWindowVisible(border));
    EXPECT_EQ(WindowRect(window), WindowRect(border));
    EXPECT_EQ(LRESULT(border), SendMessageW(window, g_msgGetLayeredWindow, 0, 0));
    // The window itself keeps only its client area; the shadow stays off.
    EXPECT_EQ((RECT{4, 30, 296, 196}), RegionBox(window));
    EXPECT_EQ(0u, GetSkinOptions(window) & SKINOPTION_SHADOW);
    EXPECT_EQ(nullptr, frame->shadowWindow);
    EXPECT_FALSE(SetSkinOptions(window, SKINOPTION_SHADOW) && (GetSkinOptions(window) & SKINOPTION_SHADOW));

    SetWindowPos(window, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(WindowRect(window), WindowRect(border));
    SetWindowPos(window, nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(WindowRect(window), WindowRect(border));
    EXPECT_EQ((RECT{4, 30, 256, 176}), RegionBox(window));

    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    EXPECT_EQ(0, GetWindowLongA(border, GWL_STYLE) & WS_MAXIMIZEBOX);
    EXPECT_NE(0, GetWindowLongA(border, GWL_STYLE) & WS_MINIMIZEBOX);
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_MAXIMIZEBOX);

    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(border));
    ShowWindow(window, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(border));

    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_FALSE(IsWindow(border));
    EXPECT_EQ(nullptr, Border());
    EXPECT_EQ((RECT{}), RegionBox(window));
    ShowWindow(window, SW_RESTORE);
    HWND again = Border();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(WindowRect(window), WindowRect(again));
    EXPECT_EQ((RECT{4, 30, 256, 176}), RegionBox(window));

    EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(IsWindow(again));
}

TEST_F(BorderFixture, MirroredWindowGetsAMirroredBorder) {
    Skin(TranslucentSkin(), 100, 100, 300, 200, WS_EX_LAYOUTRTL);
    ASSERT_NE(nullptr, Border());
    // Wine's UpdateLayeredWindow refuses a mirrored source DC: the image is not asserted.
    EXPECT_NE(0, GetWindowLongA(Border(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
}

TEST_F(BorderFixture, PlainSkinHasNoBorder) {
    Skin(StandardSkin());
    EXPECT_EQ(nullptr, frame->layeredBorder);
    EXPECT_EQ(0, SendMessageW(window, g_msgGetLayeredWindow, 0, 0));
}

int CountPending(HWND border, bool dispatch) {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, border, WM_USER + 1, WM_USER + 1, PM_REMOVE)) {
        ++count;
        if (dispatch)
            DispatchMessageW(&msg);
    }
    return count;
}

TEST_F(BorderFixture, InvalidationsInARowPostOneRepaint) {
    Skin(TranslucentSkin());
    HWND border = Border();
    ASSERT_NE(nullptr, border);
    PumpPending();
    SKINRECT rects[3] = {{0, 0, 10, 10}, {20, 0, 5, 5}, {40, 40, 3, 3}};
    for (const SKINRECT& rect : rects)
        frame->Invalidate(&rect);
    EXPECT_TRUE(frame->layeredBorder->updatePosted);
    EXPECT_EQ(1, CountPending(border, true));
    EXPECT_FALSE(frame->layeredBorder->updatePosted);
    frame->Invalidate(nullptr);
    EXPECT_EQ(1, CountPending(border, true));
}

TEST_F(BorderFixture, ToolTipFindsTheSkinnedWindowOverTheBorder) {
    Skin(TranslucentSkin(), 900, 600, 300, 200);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SKINRECT rect = {10, 5, 20, 20};
    ASSERT_TRUE(frame->AddTool(7, &rect, L"tip"));
    ASSERT_NE(nullptr, frame->toolTip);
    EXPECT_EQ(frame->layeredBorder, GetPropW(frame->toolTip, kLayeredFrameProperty));
    // A point of the caption band lies on the border window, outside the window's region.
    POINT point = {900 + 150, 600 + 10};
    LRESULT found = SendMessageW(frame->toolTip, TTM_WINDOWFROMPOINT, 0, LPARAM(&point));
    EXPECT_EQ(LRESULT(window), found);
    HWND tip = frame->toolTip;
    frame->layeredBorder->UnsubclassToolTip();
    EXPECT_EQ(nullptr, GetPropW(tip, kLayeredFrameProperty));
}

// The move loop runs inside SendMessage: a thread timer, dispatched by the loop, plays
// the steps and ends a loop that runs too long with WM_CANCELMODE.
// A step answers whether it is done; one that is not runs again at the next tick.
typedef std::function<bool()> Step;
struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    int ticks = 0;
    bool timedOut = false;
    HWND border = nullptr;
};
Script* g_script = nullptr;

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    Script* script = g_script;
    if (script == nullptr)
        return;
    if (script->next < script->steps.size() && script->ticks < 100) {
        ++script->ticks;
        if (script->steps[script->next]())
            ++script->next;
        return;
    }
    if (++script->ticks == 150) {
        script->timedOut = true;
        if (IsWindow(script->border))
            SendMessageW(script->border, WM_CANCELMODE, 0, 0);
    }
}

void SendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = (x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
        input.mi.dy = (y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
    }
    SendInput(1, &input, sizeof(input));
}

Step Once(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}

Step MoveCursor(int x, int y) {
    return Once([x, y] { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y); });
}

Step Press() {
    return Once([] { SendMouse(MOUSEEVENTF_LEFTDOWN); });
}

// Waits until the loop has taken the move.
Step WaitUntilAt(HWND window, int left) {
    return [window, left] { return WindowRect(window).left == left; };
}

// The loop runs inside SendMessage of the caption command.
LRESULT RunMoveLoop(HWND window, HWND border, Script* script, POINT grab) {
    script->border = border;
    g_script = script;
    UINT_PTR timer = SetTimer(nullptr, 0, 30, ScriptTick);
    LRESULT result = SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(grab.x, grab.y));
    KillTimer(nullptr, timer);
    g_script = nullptr;
    return result;
}

// The mouse is shared by every program on the desktop: the one test that moves it does
// its drags one after the other, on a window of its own in the foreground.
TEST_F(BorderFixture, DragMovesBothWindowsAndEscapePutsThemBack) {
    const int left = 700, top = 500, grabX = left + 150, grabY = top + 12;
    Skin(TranslucentSkin(), left, top, 300, 200);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    SetForegroundWindow(window);
    PumpPending();
    const RECT start = WindowRect(window);
    RECT moved = start, during = {}, borderDuring = {};
    OffsetRect(&moved, 40, 30);

    // Escape: both go back where they were.
    SetCursorPos(grabX, grabY);
    Script escape;
    escape.steps = {Press(), MoveCursor(grabX + 40, grabY + 30), WaitUntilAt(window, left + 40),
                    Once([&] { during = WindowRect(window); }),
                    Once([&] { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); })};
    RunMoveLoop(window, Border(), &escape, {grabX, grabY});
    SendMouse(MOUSEEVENTF_LEFTUP);
    PumpPending();
    EXPECT_FALSE(escape.timedOut) << "the drag loop did not end";
    EXPECT_EQ(moved, during);
    EXPECT_EQ(start, WindowRect(window));
    EXPECT_EQ(start, WindowRect(Border()));
    EXPECT_EQ((std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), g_sizeMoveMessages);

    // Release: the drag ends where it is.
    SetCursorPos(grabX, grabY);
    Script release;
    release.steps = {Press(), MoveCursor(grabX + 40, grabY + 30), WaitUntilAt(window, left + 40), Once([&] {
                         during = WindowRect(window);
                         borderDuring = WindowRect(Border());
                     }),
                     // The system's release may come late under load: the loop gets one either way.
                     Once([&] {
                         SendMouse(MOUSEEVENTF_LEFTUP);
                         PostMessageW(window, WM_LBUTTONUP, 0, 0);
                     })};
    RunMoveLoop(window, Border(), &release, {grabX, grabY});
    PumpPending();
    EXPECT_FALSE(release.timedOut) << "the drag loop did not end";
    EXPECT_EQ(moved, during);
    EXPECT_EQ(moved, borderDuring);
    EXPECT_EQ(moved, WindowRect(window));
    EXPECT_EQ(moved, WindowRect(Border()));
    EXPECT_FALSE(frame->layeredBorder->moving);
    EXPECT_NE(window, GetCapture());
}

// These drags take no input: their windows stay out of the way of the one that does.
TEST_F(BorderFixture, QuitRequestEndsTheDragAndIsPostedAgain) {
    Skin(TranslucentSkin(), 60, 700, 300, 200);
    // Posted first: the loop's first round takes it.
    PostQuitMessage(7);
    Script none;
    RunMoveLoop(window, Border(), &none, {200, 710});
    EXPECT_FALSE(none.timedOut);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(WPARAM(7), msg.wParam);
    EXPECT_FALSE(frame->layeredBorder->moving);
    EXPECT_EQ((std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), g_sizeMoveMessages);
}

TEST_F(BorderFixture, BorderDeletedInsideTheLoopEndsIt) {
    Skin(TranslucentSkin(), 60, 700, 300, 200);
    HWND border = Border();
    HWND host = window;
    Script remove;
    remove.steps = {Once([host] { SetWindowSkin(host, static_cast<const wchar_t*>(nullptr)); })};
    RunMoveLoop(window, border, &remove, {200, 710});
    EXPECT_FALSE(remove.timedOut);
    EXPECT_EQ(1u, remove.next);
    EXPECT_FALSE(IsWindow(border));
    EXPECT_EQ(nullptr, FindSkinFrame(window));
    EXPECT_EQ((std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), g_sizeMoveMessages);
    EXPECT_NE(window, GetCapture());
}

TEST_F(BorderFixture, MoveLoopNeedsTheBorderWindowAndTheCaptionCommand) {
    Skin(TranslucentSkin());
    EXPECT_FALSE(frame->layeredBorder->MoveLoop(window, SC_MOVE, 0, 0));
    EXPECT_FALSE(frame->layeredBorder->MoveLoop(window, SC_SIZE | HTCAPTION, 0, 0));
    frame->layeredBorder->Show(FALSE);
    EXPECT_FALSE(frame->layeredBorder->MoveLoop(window, SC_MOVE | HTCAPTION, 0, 0));
    EXPECT_FALSE(frame->layeredBorder->Update(0, 0, 10, 10, 0));
}

TEST_F(BorderFixture, BorderOnOffCyclesLeaveTheFreeGdiHandles) {
    Skin(TranslucentSkin(), 100, 100, 200, 120);
    RECT r = WindowRect(window);
    auto cycle = [&] {
        frame->layeredBorder->Show(FALSE);
        frame->ShowLayeredBorder(r.left, r.top, 200, 120, 0);
    };
    cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        cycle();
    EXPECT_NE(nullptr, Border());
    EXPECT_EQ(before, CountFreeGdiHandles());
}

TEST_F(BorderFixture, FrameShadowImageFollowsTheWindowRegion) {
    Skin(StandardSkin(), 100, 100, 200, 100);
    // A hard shadow moved up 2 pixels: its top image row is the window's top row, whose
    // two outer pixels on each side are cut round by the region.
    frame->SetShadowParameters(150, 0, 0, 0, -2, RGB(255, 0, 0));
    std::vector<DWORD> bits(200 * 100, 0);
    RECT bounds = WindowRect(window);
    frame->RenderShadowBitmap(bits.data(), &bounds);
    auto at = [&](int x, int row) { return bits[size_t(99 - row) * 200 + x]; };
    const DWORD solid = (150u << 24) | (150u << 16);
    struct Pixel {
        int x, row;
        DWORD value;
    } pixels[] = {
        {0, 0, 0},
        {1, 0, 0},
        {2, 0, solid},
        {100, 0, solid},
        {197, 0, solid},
        {198, 0, 0},
        // Row 2 lies under the window's top row: its cut corner lets the shadow show.
        {0, 2, solid},
        {2, 2, 0},
        {100, 50, 0},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(p.value, at(p.x, p.row)) << p.x << ", " << p.row;
}

TEST_F(BorderFixture, ShadowOnOffCyclesLeaveTheFreeGdiHandles) {
    Skin(StandardSkin(), 100, 100, 200, 120);
    SetSkinOptions(window, SKINOPTION_SHADOW);
    SetSkinOptions(window, 0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i) {
        SetSkinOptions(window, SKINOPTION_SHADOW);
        SetSkinOptions(window, 0);
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
