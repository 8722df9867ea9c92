// The explorer bar's scroll buttons from inside: visibility and client area for content
// heights, the clamped position, hit testing, hover auto-scroll and the buttons' pixels.
#include <gtest/gtest.h>

#include "panels/ExplorerScrollButton.h"
#include "support/DibSurface.h"
#include "support/TestProcess.h"

namespace {

// The expected numbers in the window tests follow from this height and a button 12 pixels high: 88
// is 100 - 12, and the maximum scroll for content 110 is 22.
constexpr int kBarWidth = 80;
constexpr int kBarHeight = 100;

// Lets a test set the content height through a plain field. GetMaxScroll follows a change at once,
// while the button states and the client area are brought up to date by RefreshScroll.
class TestScroll : public CDirectUIScroll {
public:
    int GetContentHeight() override { return content; }
    int content = 0;
};

// Routes window messages to the bar stored in the window's user data, so that sent messages and
// real timers reach the same handlers that other tests call directly. Messages without a case here
// get the default handling.
LRESULT CALLBACK TestBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = reinterpret_cast<TestScroll*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // CreateWindowExW sends messages, WM_NCCALCSIZE among them, before Create has stored the
    // pointer. Those must take the default path.
    if (bar == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE: return bar->OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST: return bar->OnNcHitTest(lParam);
    case WM_NCPAINT: return bar->OnNcPaint(wParam);
    case WM_NCMOUSEMOVE: return bar->OnNcMouseMove(wParam, lParam);
    case WM_TIMER: return bar->OnTimer(wParam);
    case WM_SIZE: return bar->OnSize();
    // For this message lParam holds the window that gains the capture, not a pair of coordinates.
    case WM_CAPTURECHANGED: return bar->OnCaptureChanged(reinterpret_cast<HWND>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* TestBarClass() {
    return TestWindowClass(L"KalScrollTestBar", TestBarProc);
}

// Gives each test a bar attached to a real window. The window is destroyed in TearDown, while bar_
// still exists, because messages sent during destruction still reach the bar through the user
// data.
class ScrollButtonTest : public testing::Test {
protected:
    void SetUp() override { Create(0); }
    void TearDown() override { Destroy(); }

    // Makes a popup that is never shown. Without an extra style it has no border, so the client
    // area is the full 80 x 100 until the bar reserves rows for buttons. The origin 50, 60 is not
    // zero, so mixing up screen and window coordinates shows in the results.
    void Create(DWORD extraStyle) {
        window_ = CreateWindowExW(0, TestBarClass(), L"", WS_POPUP | extraStyle, 50, 60, kBarWidth,
                                  kBarHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        bar_.window = window_;
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bar_));
    }
    void Destroy() {
        if (window_ != nullptr)
            DestroyWindow(window_);
        // Clearing the handle lets a test call Destroy itself: if no new window follows, TearDown
        // then finds null and does not destroy twice.
        window_ = nullptr;
    }
    RECT Client() const {
        RECT rect = {};
        GetClientRect(window_, &rect);
        return rect;
    }
    // The client area's top and bottom in window coordinates.
    std::pair<int, int> ClientSpan() const {
        RECT client = Client();
        // A count of 2 maps the rectangle as two points, and the null target means the screen.
        // Subtracting the frame's top then gives, for example, 12 and 88 when both buttons are
        // shown.
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT frame = {};
        GetWindowRect(window_, &frame);
        return {client.top - frame.top, client.bottom - frame.top};
    }
    // WM_NCHITTEST and WM_NCMOUSEMOVE carry screen coordinates. With the window at 50, 60 the
    // window point 10, 3 is packed as 60, 63.
    LPARAM ScreenPoint(int windowX, int windowY) const {
        RECT frame = {};
        GetWindowRect(window_, &frame);
        return MAKELPARAM(frame.left + windowX, frame.top + windowY);
    }

    HWND window_ = nullptr;
    TestScroll bar_;
};

TEST_F(ScrollButtonTest, StartsHiddenWithTheSystemColours) {
    TestScroll fresh;
    EXPECT_EQ(fresh.scrollPos, 0);
    EXPECT_EQ(fresh.upState, 0);
    EXPECT_EQ(fresh.downState, 0);
    // -1 is neither of the values a step leaves behind: ScrollStep(true) sets 1 and
    // ScrollStep(false) sets 0.
    EXPECT_EQ(fresh.scrollDirection, -1);
    EXPECT_FALSE(fresh.hoverCapture);
    EXPECT_EQ(fresh.normalBackground[0], GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(fresh.normalBackground[1], GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(fresh.hotBackground[0], GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(fresh.hotBackground[1], GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(fresh.normalArrow, GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(fresh.hotArrow, GetSysColor(COLOR_BTNTEXT));
}

TEST_F(ScrollButtonTest, ContentHeightsGiveTheButtonsAndTheClientArea) {
    struct Case {
        // States: 0 is hidden, 1 is shown, and 2, which the hover tests reach, is hot. Each shown
        // button takes 12 rows from its end of the client area, so both together leave 12 to 88.
        int content, request, position, up, down, clientTop, clientBottom;
    } cases[] = {
        {110, 0, 0, 0, 1, 0, 88},      // only the down button at the top
        {110, 10, 10, 1, 1, 12, 88},   // both in the middle
        {110, 22, 22, 1, 0, 12, 100},  // only the up button at the end
        {110, 40, 22, 1, 0, 12, 100},  // a request beyond the end is clamped
        {110, -3, 0, 0, 1, 0, 88},     // a negative request gives 0
        {100, 0, 0, 0, 0, 0, 100},     // exactly as high as the window: no button
        {50, 30, 0, 0, 0, 0, 100},     // content that fits: always 0
        {500, 200, 200, 1, 1, 12, 88}, // long content
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " / " << c.request);
        bar_.content = c.content;
        // Starts each row from the top, so the position left by the row before cannot influence
        // the result. RefreshScroll must then take over the new content height before a position
        // is requested.
        bar_.scrollPos = 0;
        bar_.RefreshScroll();
        bar_.SetScrollPos(c.request);
        EXPECT_EQ(bar_.scrollPos, c.position);
        EXPECT_EQ(bar_.upState, c.up);
        EXPECT_EQ(bar_.downState, c.down);
        EXPECT_EQ(bar_.contentHeight, c.content);
        auto [top, bottom] = ClientSpan();
        EXPECT_EQ(top, c.clientTop);
        EXPECT_EQ(bottom, c.clientBottom);
    }
}

TEST_F(ScrollButtonTest, MaximumScrollIsContentMinusWindowPlusAButton) {
    struct Case {
        // At the end of the scroll the up button hides 12 of the 100 rows, so only 88 show
        // content: 110 - 88 = 22 and 101 - 88 = 13. Content of exactly 100 needs no button and
        // gives 0, not 12, and a negative height also gives 0.
        int content, max;
    } cases[] = {{110, 22}, {101, 13}, {100, 0}, {0, 0}, {-20, 0}, {1000, 912}};
    for (const Case& c : cases) {
        bar_.content = c.content;
        EXPECT_EQ(bar_.GetMaxScroll(), c.max) << c.content;
    }
}

TEST_F(ScrollButtonTest, FiveStepsReachTheEndAndSwapTheButtons) {
    bar_.content = 110;
    bar_.RefreshScroll();
    // A step is 5 pixels and the last one is cut short: 20 + 5 would be 25, but the maximum is 22.
    const int positions[] = {5, 10, 15, 20, 22};
    for (int expected : positions) {
        bar_.ScrollStep(true);
        EXPECT_EQ(bar_.scrollPos, expected);
    }
    EXPECT_EQ(bar_.scrollDirection, 1);
    EXPECT_EQ(bar_.upState, 1);
    EXPECT_EQ(bar_.downState, 0);
    // The way back does not retrace the same positions: 22, 17, 12, 7, 2, and then 0, because 2 -
    // 5 is clamped. It also takes exactly five steps.
    for (int i = 0; i < 5; ++i)
        bar_.ScrollStep(false);
    EXPECT_EQ(bar_.scrollDirection, 0);
    EXPECT_EQ(bar_.scrollPos, 0);
    EXPECT_EQ(bar_.upState, 0);
    EXPECT_EQ(bar_.downState, 1);
}

TEST_F(ScrollButtonTest, ButtonRectanglesInWindowAndClientCoordinates) {
    bar_.content = 300;
    bar_.RefreshScroll();
    // 50 lies between 0 and the maximum of 212, so both buttons are shown.
    bar_.SetScrollPos(50);
    RECT up, down;
    bar_.GetButtonRects(&up, &down, true);
    EXPECT_EQ(up.left, 0);
    EXPECT_EQ(up.top, 0);
    EXPECT_EQ(up.right, kBarWidth);
    EXPECT_EQ(up.bottom, 12);
    EXPECT_EQ(down.top, kBarHeight - 12);
    EXPECT_EQ(down.bottom, kBarHeight);
    // Client coordinates start below the up button, so everything moves up by its 12 rows: the up
    // button lies at negative y, and the down button goes from 88..100 to 76..88.
    bar_.GetButtonRects(&up, &down, false);
    EXPECT_EQ(up.top, -12);
    EXPECT_EQ(up.bottom, 0);
    EXPECT_EQ(down.top, kBarHeight - 24);
    EXPECT_EQ(down.bottom, kBarHeight - 12);
    // Either output may be null, and the call must accept that.
    bar_.GetButtonRects(nullptr, nullptr, true);
}

TEST_F(ScrollButtonTest, HitTestingFindsShownButtonsOnly) {
    bar_.content = 300;
    bar_.RefreshScroll();
    bar_.SetScrollPos(50);
    struct Case {
        int windowY, button;
        LRESULT code;
    } cases[] = {{3, 0, HTVSCROLL}, {50, -1, HTCLIENT}, {kBarHeight - 3, 1, HTVSCROLL}, {12, -1, HTCLIENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowY);
        // HitTestButtons takes client coordinates, hence the 12 subtracted for the shown up
        // button. It returns 0 for up, 1 for down and -1 for neither.
        EXPECT_EQ(bar_.HitTestButtons(POINT{10, c.windowY - 12}), c.button);
        EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(10, c.windowY)), c.code);
    }
    bar_.SetScrollPos(0); // the up button hides: its old place is client area now
    EXPECT_EQ(bar_.HitTestButtons(POINT{10, -5}), -1);
    EXPECT_EQ(bar_.HitTestButtons(POINT{10, 3}), -1);
    EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(10, 3)), HTCLIENT);
}

TEST_F(ScrollButtonTest, TheDefaultHitCodeOfABorderWins) {
    Destroy();
    // SetUp has already made a borderless window, so it is replaced by one with a sizing border.
    // Create also attaches the same bar_ to the new window.
    Create(WS_THICKFRAME);
    bar_.content = 300;
    bar_.RefreshScroll();
    bar_.SetScrollPos(50);
    // Row 1 lies in the sizing border, and the horizontal middle keeps clear of the corners, which
    // have hit codes of their own.
    EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(kBarWidth / 2, 1)), HTTOP);
    // Below the border the button begins, so its rows are counted from the border's height and not
    // from the window's top.
    int border = GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, ScreenPoint(kBarWidth / 2, border + 3)), HTVSCROLL);
}

TEST_F(ScrollButtonTest, HoverCapturesAndAutoScrollsOnce) {
    bar_.content = 300;
    bar_.RefreshScroll();
    bar_.SetScrollPos(50);
    // Client coordinates: 100 - 24 + 3 = 79, three rows into the down button.
    POINT overDown = {10, kBarHeight - 24 + 3};
    bar_.OnButtonsMouseMove(overDown);
    EXPECT_EQ(bar_.downState, 2);
    EXPECT_EQ(bar_.upState, 1);
    EXPECT_TRUE(bar_.hoverCapture);
    EXPECT_EQ(GetCapture(), window_);

    // The handler is called directly, so the test does not wait for real timers. The delay tick
    // makes the first step, 50 to 55, and the repeat tick the next, 55 to 60.
    bar_.OnTimer(CDirectUIScroll::kDelayTimer);
    EXPECT_EQ(bar_.scrollPos, 55);
    bar_.OnTimer(CDirectUIScroll::kRepeatTimer);
    EXPECT_EQ(bar_.scrollPos, 60);
    bar_.OnTimer(7); // not ours
    EXPECT_EQ(bar_.scrollPos, 60);

    // Over the hot button again: the delay is not started again.
    bar_.OnButtonsMouseMove(overDown);
    // KillTimer fails when no such timer exists. That shows both that the delay tick ended its
    // timer and that the second move did not start a new one.
    EXPECT_FALSE(KillTimer(window_, CDirectUIScroll::kDelayTimer));
    // Makes sure that a repeat timer exists, so the failing KillTimer below can only mean that
    // leaving the button removed it.
    SetTimer(window_, CDirectUIScroll::kRepeatTimer, 50, nullptr);

    // Client row 20 lies between the two buttons, so this move leaves the hot one.
    bar_.OnButtonsMouseMove(POINT{10, 20});
    EXPECT_FALSE(bar_.hoverCapture);
    EXPECT_EQ(bar_.downState, 1);
    EXPECT_NE(GetCapture(), window_);
    EXPECT_FALSE(KillTimer(window_, CDirectUIScroll::kRepeatTimer));
}

// Another window taking the capture ends the auto-scroll: no timer is left to scroll on.
TEST_F(ScrollButtonTest, LosingTheCaptureStopsTheAutoScroll) {
    bar_.content = 300;
    bar_.RefreshScroll();
    bar_.SetScrollPos(50);
    bar_.OnButtonsMouseMove(POINT{10, kBarHeight - 24 + 3});
    ASSERT_TRUE(bar_.hoverCapture);
    SendMessageW(window_, WM_TIMER, CDirectUIScroll::kDelayTimer, 0); // the repeat timer runs now
    ASSERT_EQ(bar_.scrollPos, 55);
    HWND other =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // SetCapture sends WM_CAPTURECHANGED to window_ before it returns, so the state can be checked
    // without running a message loop.
    SetCapture(other);
    EXPECT_FALSE(bar_.hoverCapture);
    EXPECT_EQ(bar_.downState, 1);
    // Half a second of messages: the 50 ms repeat timer would have stepped ten times.
    DWORD end = GetTickCount() + 500;
    MSG msg;
    // The signed difference stays right when the tick count wraps around: with end at 0x100 and
    // the present at 0xFFFFFF00 it is 512, not a huge negative number.
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        // Timer messages arrive only when the queue is read, so without this loop a timer left
        // running would go unnoticed.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(10);
    }
    EXPECT_EQ(bar_.scrollPos, 55);
    EXPECT_FALSE(KillTimer(window_, CDirectUIScroll::kRepeatTimer));
    // The bar must not release the capture while handling its loss, since by then it belongs to
    // the other window.
    EXPECT_EQ(GetCapture(), other);
    ReleaseCapture();
    DestroyWindow(other);
}

TEST_F(ScrollButtonTest, TheFirstTickScrollsUpWhenTheUpButtonIsHot) {
    bar_.content = 300;
    bar_.RefreshScroll();
    bar_.SetScrollPos(50);
    // Goes through the window procedure with a screen point, unlike the direct calls with client
    // points above. The hot button decides the direction, so the first tick goes from 50 to 45.
    SendMessageW(window_, WM_NCMOUSEMOVE, HTVSCROLL, ScreenPoint(10, 4));
    EXPECT_EQ(bar_.upState, 2);
    SendMessageW(window_, WM_TIMER, CDirectUIScroll::kDelayTimer, 0);
    EXPECT_EQ(bar_.scrollPos, 45);
    EXPECT_EQ(bar_.scrollDirection, 0);
    SendMessageW(window_, WM_TIMER, CDirectUIScroll::kRepeatTimer, 0);
    EXPECT_EQ(bar_.scrollPos, 40);
    // A move with another hit code is not the buttons' business.
    SendMessageW(window_, WM_NCMOUSEMOVE, HTBORDER, ScreenPoint(10, 50));
    EXPECT_TRUE(bar_.hoverCapture);
    bar_.OnButtonsMouseMove(POINT{10, 20});
    EXPECT_EQ(bar_.upState, 1);
    EXPECT_FALSE(bar_.hoverCapture);
}

// Painting on a bare DIB, with colours that tell the parts apart.
class ScrollPaintTest : public testing::Test {
protected:
    // Needs no window, as the drawing methods get a device context and a rectangle. Index 0 is the
    // colour at the top of the background and 1 the one at the bottom. Green means normal and blue
    // hot, with red and yellow arrows.
    ScrollPaintTest() {
        bar_.normalBackground[0] = RGB(0, 40, 0);
        bar_.normalBackground[1] = RGB(0, 200, 0);
        bar_.hotBackground[0] = RGB(0, 0, 40);
        bar_.hotBackground[1] = RGB(0, 0, 200);
        bar_.normalArrow = RGB(255, 0, 0);
        bar_.hotArrow = RGB(255, 255, 0);
    }
    TestScroll bar_;
};

TEST_F(ScrollPaintTest, ButtonStatesFillAndPlaceTheArrow) {
    struct Case {
        bool up;
        int state;
        COLORREF arrow, top, bottom;
        // The arrow has lines of 5, 3 and 1 pixels, starting with the widest at y0. Down goes
        // through rows 5, 6, 7 and up through 5, 4, 3. The hot state moves it one pixel right and
        // down.
        int x0, y0, dy; // first pixel of the 5-pixel line and the step to the next line
    } cases[] = {
        {false, 1, RGB(255, 0, 0), RGB(0, 40, 0), RGB(0, 200, 0), 10, 5, 1},
        {true, 1, RGB(255, 0, 0), RGB(0, 40, 0), RGB(0, 200, 0), 10, 5, -1},
        {false, 2, RGB(255, 255, 0), RGB(0, 0, 40), RGB(0, 0, 200), 11, 6, 1},
        {true, 2, RGB(255, 255, 0), RGB(0, 0, 40), RGB(0, 0, 200), 11, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << " " << c.state);
        // The surface is larger than the button's 20 x 12, so the grey margin shows any drawing
        // outside the rectangle.
        DibSurface dib(24, 14);
        dib.Fill(0xFF808080);
        RECT rect = {0, 0, 20, 12};
        bar_.DrawButton(dib.dc(), &rect, c.up, c.state);
        EXPECT_TRUE(NearColour(dib.Colour(1, 0), c.top, 12));
        // The last row does not quite reach the end colour: a linear blend from 40 to 200 over 12
        // rows stands near 187 at row 11, hence the wider tolerance.
        EXPECT_TRUE(NearColour(dib.Colour(1, 11), c.bottom, 20));
        EXPECT_EQ(dib.Colour(21, 5), RGB(128, 128, 128));
        EXPECT_EQ(dib.Colour(1, 12), RGB(128, 128, 128));
        for (int line = 0; line < 3; ++line) {
            int y = c.y0 + line * c.dy;
            for (int x = c.x0 - 1; x <= c.x0 + 5; ++x) {
                // Each line loses one pixel at both ends: for x0 = 10 they cover 10..14, 11..13
                // and 12. The scan starts one pixel before and ends one after the widest line, so
                // a line that is too wide fails as well.
                bool inside = x >= c.x0 + line && x < c.x0 + 5 - line;
                EXPECT_EQ(dib.Colour(x, y) == c.arrow, inside) << x << "," << y;
            }
        }
        // Nothing of the arrow beyond its three lines.
        EXPECT_NE(dib.Colour(c.x0 + 2, c.y0 + 3 * c.dy), c.arrow);
        EXPECT_NE(dib.Colour(c.x0 + 2, c.y0 - c.dy), c.arrow);
    }
}

TEST_F(ScrollPaintTest, HiddenStatesAndSmallRectanglesDrawNothingOfTheirPart) {
    DibSurface dib(24, 14);
    dib.Fill(0xFF808080);
    RECT rect = {0, 0, 20, 12};
    // Only states 1 and 2 draw. All other values, negative and large ones included, must leave the
    // surface untouched.
    for (int state : {0, 3, -1, 1000})
        bar_.DrawButton(dib.dc(), &rect, true, state);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(dib.Colour(x, y), RGB(128, 128, 128)) << x << "," << y;

    // Pairs on both sides of the limits: an arrow needs a height of at least 5 and a width of at
    // least 2.
    struct Case {
        RECT rect;
        bool drawn;
    } arrows[] = {
        {{0, 0, 20, 4}, false}, {{0, 0, 20, 5}, true}, {{0, 0, 1, 12}, false}, {{0, 0, 2, 12}, true}};
    for (const Case& c : arrows) {
        // Wipes the arrow of the case before, which the search for red would otherwise find again.
        dib.Fill(0xFF808080);
        bar_.DrawArrow(dib.dc(), RGB(255, 0, 0), &c.rect, false);
        bool any = false;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 24; ++x)
                any = any || dib.Colour(x, y) == RGB(255, 0, 0);
        EXPECT_EQ(any, c.drawn) << c.rect.right << "x" << c.rect.bottom;
    }
}

TEST_F(ScrollPaintTest, PaintingLeaksNoHandle) {
    DibSurface dib(24, 14);
    RECT rect = {0, 0, 20, 12};
    int before = CountFreeGdiHandles();
    // Alternates a normal up button with a hot down button. One handle lost per call would cost
    // 300, far beyond the 2 allowed for unrelated changes.
    for (int i = 0; i < 300; ++i)
        bar_.DrawButton(dib.dc(), &rect, i % 2 == 0, 1 + i % 2);
    EXPECT_GE(CountFreeGdiHandles(), before - 2);
}

} // namespace
