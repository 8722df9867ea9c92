// The background protocol through a chain of windows that record what they receive, and
// the theme backgrounds painted into a DIB section.
#include <gtest/gtest.h>

#include "core/Background.h"
#include "core/Library.h"
#include "support/TestPaths.h"
#include "KalvoxTheme.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One entry is stored per background message, in arrival order, so the index in g_Received tells
// who was asked first. The area stays all zero for WM_ERASEBKGND, which carries no rectangle.
struct Received {
    HWND window;
    UINT message; // g_msgDrawBackground or WM_ERASEBKGND
    POINT origin; // the DC's window origin when it arrived
    RECT area;
};

// Global because a window procedure has no access to the fixture. SetUp empties it once the
// windows exist, and a test that makes a second call has to clear it itself.
std::vector<Received> g_Received;

// Per-window answer to "Kalvo::DrawBkgnd", kept in the window's user data.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_msgDrawBackground || message == WM_ERASEBKGND) {
        Received received = {window, message, {}, {}};
        // Read before the window paints or answers, so it is the origin the sender had set up for
        // this window.
        GetWindowOrgEx(reinterpret_cast<HDC>(wParam), &received.origin);
        if (message == g_msgDrawBackground)
            received.area = *reinterpret_cast<const RECT*>(lParam);
        g_Received.push_back(received);
        // 5 differs from the answers 0, 1 and 2 that the tests give, so a 5 coming back from
        // DrawParentBackground can only be the erase result.
        if (message == WM_ERASEBKGND)
            return 5;
        // User data starts as zero, so a window for which no test called Answer declines the
        // request.
        LRESULT answer = GetWindowLongPtrW(window, GWLP_USERDATA);
        if (answer == 2) { // paints its whole client area red, in its own coordinates
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT client;
            GetClientRect(window, &client);
            // The fill starts at the window's own (0, 0). It reaches the child's pixels correctly
            // only if the sender has shifted the DC: with origin (5, 7) the child's 60 x 40 pixels
            // are client pixels (5, 7) to (64, 46), well inside the 200 x 150 of middle.
            FillRect(reinterpret_cast<HDC>(wParam), &client, red);
            DeleteObject(red);
        }
        return answer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class BackgroundChain : public testing::Test {
protected:
    // Builds top > middle > child with different offsets at each level, (10, 20) and (5, 7), so a
    // swapped or forgotten offset gives a wrong sum. The windows lack WS_VISIBLE, so screen
    // painting adds no records.
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BackgroundRecorder";
        // The result is ignored on purpose: for later tests in the same process the class already
        // exists, the call fails, and the first registration goes on serving.
        RegisterClassW(&wc);
        top = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 100, 100, 300, 250, nullptr, nullptr,
                            wc.hInstance, nullptr);
        middle = CreateWindowW(wc.lpszClassName, L"", WS_CHILD, 10, 20, 200, 150, top, nullptr, wc.hInstance,
                               nullptr);
        child = CreateWindowW(wc.lpszClassName, L"", WS_CHILD, 5, 7, 60, 40, middle, nullptr, wc.hInstance,
                              nullptr);
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        // The negative height makes the rows top-down, which Pixel relies on when it indexes y *
        // 60 + x. The size equals the child's client area.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 60, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        previous = SelectObject(dc, bitmap);
        g_Received.clear();
    }
    // The bitmap has to leave the DC before it can be deleted. Destroying top also destroys middle
    // and child.
    void TearDown() override {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DestroyWindow(top);
    }
    // 0 declines, 1 claims the request without painting, and 2 claims it and paints red.
    void Answer(HWND window, LRESULT answer) { SetWindowLongPtrW(window, GWLP_USERDATA, answer); }
    // The result is in DIB order, 0xRRGGBB, while a COLORREF is 0xBBGGRR; the mask drops the
    // unused high byte. The 60 is the bitmap width from SetUp and must change with it.
    DWORD Pixel(int x, int y) const { return bits[y * 60 + x] & 0xFFFFFF; }

    HWND top = nullptr, middle = nullptr, child = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    DWORD* bits = nullptr;
};

} // namespace

// EXPECT_EQ compares inside gtest's own namespace and finds this operator through the argument
// type. RECT is a global type, so the operator must be global too; in the unnamed namespace it
// would not be found.
static bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != 0;
}

TEST_F(BackgroundChain, TheParentAnswersAndNobodyElseIsAsked) {
    Answer(middle, 2);
    RECT area = {1, 2, 30, 20};
    EXPECT_EQ(2, DrawParentBackground(child, dc, &area, 0));
    // A single record proves that top was not asked once middle had answered.
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(middle, g_Received[0].window);
    EXPECT_EQ(g_msgDrawBackground, g_Received[0].message);
    EXPECT_EQ(5, g_Received[0].origin.x);
    EXPECT_EQ(7, g_Received[0].origin.y);
    // The area arrives in the parent's coordinates: {1, 2, 30, 20} moved by the child's position
    // (5, 7).
    EXPECT_EQ((RECT{6, 9, 35, 27}), g_Received[0].area);
    // The parent painted in its own coordinates; the child's pixels show it.
    EXPECT_EQ(0xFF0000u, Pixel(0, 0)); // red, as the DIB stores it
    // This pixel lies outside the area passed in. It is red all the same, because the area is
    // handed to the parent as information and does not clip what the parent paints.
    EXPECT_EQ(0xFF0000u, Pixel(59, 39));
}

TEST_F(BackgroundChain, TheRequestClimbsWithBothOffsets) {
    // middle keeps its zero answer, so the request has to go on to top.
    Answer(top, 1);
    EXPECT_EQ(1, DrawParentBackground(child, dc, nullptr, 0));
    ASSERT_EQ(2u, g_Received.size());
    EXPECT_EQ(middle, g_Received[0].window);
    EXPECT_EQ(top, g_Received[1].window);
    EXPECT_EQ(g_msgDrawBackground, g_Received[1].message);
    // 5 + 10 across and 7 + 20 down: the child's place in middle plus middle's place in top.
    EXPECT_EQ(15, g_Received[1].origin.x);
    EXPECT_EQ(27, g_Received[1].origin.y);
    // A null area stands for the child's whole client area, {0, 0, 60, 40}, here moved by (15,
    // 27).
    EXPECT_EQ((RECT{15, 27, 75, 67}), g_Received[1].area);
}

TEST_F(BackgroundChain, WhenNobodyAnswersTheDirectParentIsErased) {
    EXPECT_EQ(5, DrawParentBackground(child, dc, nullptr, 0));
    ASSERT_EQ(3u, g_Received.size());
    EXPECT_EQ(middle, g_Received[0].window);
    EXPECT_EQ(top, g_Received[1].window);
    EXPECT_EQ(middle, g_Received[2].window);
    EXPECT_EQ(static_cast<UINT>(WM_ERASEBKGND), g_Received[2].message);
    // The erase goes to middle, so the origin must be back at one offset, (5, 7), and not still at
    // the (15, 27) used for top.
    EXPECT_EQ(5, g_Received[2].origin.x);
    EXPECT_EQ(7, g_Received[2].origin.y);

    g_Received.clear();
    // With a nonzero last argument the two requests are still sent, but no erase follows and the
    // result is 0.
    EXPECT_EQ(0, DrawParentBackground(child, dc, nullptr, 1)); // no last resort asked for
    EXPECT_EQ(2u, g_Received.size());
}

TEST_F(BackgroundChain, TheOriginIsRestoredAndTheClipRemoved) {
    Answer(top, 1);
    SetWindowOrgEx(dc, 3, 4, nullptr);
    HRGN clip = CreateRectRgn(0, 0, 10, 10);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works on a copy, so the region can be deleted while the clip is in force.
    DeleteObject(clip);
    DrawParentBackground(child, dc, nullptr, 0);
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(3, origin.x);
    EXPECT_EQ(4, origin.y);
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when the DC has no clip region and 1 when it has one. It needs an
    // existing region to write into, hence the empty one above.
    EXPECT_EQ(0, GetClipRgn(dc, after));
    DeleteObject(after);
    // Traced: 3 + 5 + 10 = 18 across and 4 + 7 + 20 = 31 down.
    EXPECT_EQ(18, g_Received[1].origin.x); // the kept origin plus both offsets
    EXPECT_EQ(31, g_Received[1].origin.y);
}

TEST_F(BackgroundChain, ATopLevelWindowGetsNothingAndItsDcIsUntouched) {
    // top would claim the request if it were asked, so a result of 0 shows that a window is not
    // asked about its own background.
    Answer(top, 1);
    HRGN clip = CreateRectRgn(0, 0, 10, 10);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    EXPECT_EQ(0, DrawParentBackground(top, dc, nullptr, 0));
    EXPECT_TRUE(g_Received.empty());
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    // The clip survives here, unlike in the test before: without a parent the call returns before
    // it changes the DC.
    EXPECT_EQ(1, GetClipRgn(dc, after));
    DeleteObject(after);
}

namespace {

BYTE Channel(COLORREF color, int shift) {
    return static_cast<BYTE>(color >> shift);
}

// The colour of a row: from a at row y0 towards b over n rows, integer division.
COLORREF Interpolate(COLORREF a, COLORREF b, int y, int y0, int n) {
    // Each channel is worked out alone, multiplying before dividing, and truncates toward zero.
    // Falling from 255 to 0 over 30 rows, two rows in: 255 + 2 * -255 / 30 = 238. n must not be
    // zero, and y has to stay within the span or a channel would spill into its neighbour.
    COLORREF result = 0;
    for (int shift : {0, 8, 16}) {
        int ca = Channel(a, shift), cb = Channel(b, shift);
        result |= static_cast<COLORREF>(ca + (y - y0) * (cb - ca) / n) << shift;
    }
    return result;
}

COLORREF DibToColorref(DWORD pixel) {
    // Swaps red and blue between the two byte orders: the DIB value 0x123456 becomes the COLORREF
    // 0x563412.
    return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

} // namespace

TEST_F(BackgroundChain, TheViewBackgroundIsTheThemesGradientRowByRow) {
    // Within the band the rows are exact; beyond it every row follows on towards the end.
    ASSERT_TRUE(
        LoadColorScheme(WriteScratchFile("view.thm", "[ViewWindow]\n"
                                                     "Background = #000000 ; #0000FF ; #FFFFFF [10]\n")
                            .c_str()));
    // With no section name given, the colours come from [ViewWindow].
    EXPECT_EQ(1, kalDrawBackground(child, dc, nullptr, nullptr));
    for (int y = 0; y < 40; ++y) {
        COLORREF expected =
            y < 10 ? Interpolate(0x000000, 0xFFFFFF, y, 0, 10) : Interpolate(0xFFFFFF, 0xFF0000, y, 10, 30);
        for (int x : {0, 31, 59})
            ASSERT_EQ(expected, DibToColorref(Pixel(x, y))) << "row " << y << " column " << x;
    }
    EXPECT_TRUE(g_Received.empty());
}

TEST_F(BackgroundChain, APartOfTheBackgroundIsCutFromTheWholeGradient) {
    ASSERT_TRUE(
        LoadColorScheme(WriteScratchFile("frame.thm", "[FrameWindow]\nStyle = Transparent\n"
                                                      "Background = #000000 ; #0000FF ; #FFFFFF [1]\n")
                            .c_str()));
    // A marker value, so that pixels the call leaves alone can be recognised.
    std::fill(bits, bits + 60 * 40, 0x123456);
    RECT part = {10, 20, 20, 25};
    // The section is found although the case of its name differs from the file's.
    EXPECT_EQ(1, kalDrawBackground(child, dc, &part, L"framewindow"));
    for (int y = 0; y < 40; ++y) {
        bool inside = y >= 20 && y < 25;
        // The row is counted from the top of the whole window, not of the part. Row 20 is 19 rows
        // past the one-row band, so its falling channels are 255 + 19 * -255 / 39 = 131.
        COLORREF expected = inside ? Interpolate(0xFFFFFF, 0xFF0000, y, 1, 39) : DibToColorref(0x123456);
        EXPECT_EQ(expected, DibToColorref(Pixel(15, y))) << y;
        EXPECT_EQ(DibToColorref(0x123456), DibToColorref(Pixel(5, y))) << y;
    }
    EXPECT_TRUE(g_Received.empty()); // the frame style word is not looked at
}

TEST_F(BackgroundChain, ATransparentViewAsksTheParents) {
    ASSERT_TRUE(
        LoadColorScheme(WriteScratchFile("glass.thm", "[ViewWindow]\nStyle = Transparent\n").c_str()));
    Answer(middle, 2);
    EXPECT_EQ(2, kalDrawBackground(child, dc, nullptr, L"ViewWindow"));
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(middle, g_Received[0].window);
    // The child's client rectangle {0, 0, 60, 40} moved by (5, 7); the null part was widened to
    // the whole window first.
    EXPECT_EQ((RECT{5, 7, 65, 47}), g_Received[0].area);
    EXPECT_EQ(0xFF0000u, Pixel(30, 30));
}

TEST_F(BackgroundChain, FillBackgroundPaintsTheTargetWithTheSourcesGradient) {
    ASSERT_TRUE(LoadColorScheme(WriteScratchFile("fill.thm", "[ViewWindow]\n"
                                                             "Background = #000000 ; #00FF00 ; #000000 [1]\n"
                                                             "[FrameWindow]\nBackground = #FF0000\n")
                                    .c_str()));
    // The source (150 rows high) gives the extent; the target's 40 rows are its top rows.
    FillBackground(child, dc, middle, nullptr);
    // After the one-row band 149 of the source's 150 rows remain, so the target sees just the dark
    // start: row 39 has green 38 * 255 / 149 = 65. Scaling to the target's own 40 rows would end
    // near full green.
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(y < 1 ? 0u : Interpolate(0, 0x00FF00, y, 1, 149), DibToColorref(Pixel(20, y))) << y;
    // The same DC is painted again, now from a section with a single colour, which covers the
    // gradient left by the first call.
    FillBackground(child, dc, middle, "FRAMEWINDOW");
    EXPECT_EQ(0x0000FFu, DibToColorref(Pixel(20, 20)));
}
