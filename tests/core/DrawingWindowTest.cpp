// Helpers that work with windows: the parent-background print, text measuring, dialog
// units, toolbar sizes, shadow text and the comctl32 version.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/Drawing.h"
#include "core/Measure.h"

#include <commctrl.h>
#include <shlwapi.h>

namespace {

// The parent paints red left of x = 60 and green from there, in its client coordinates.
LRESULT CALLBACK ParentProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Says the background is erased without painting it, so the two colours can come only from the
    // WM_PRINTCLIENT branch.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PRINTCLIENT) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Right edges are exclusive, so column 59 is the last red one and column 60 the first
        // green one.
        RECT left = {0, 0, 60, 200}, right = {60, 0, 300, 200};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &left, red);
        FillRect(dc, &right, green);
        DeleteObject(red);
        DeleteObject(green);
        return 0;
    }
    return DefWindowProcW(wnd, message, wParam, lParam);
}

// Makes a 300x200 popup parent, never shown, and a bordered static child at (50, 20) in it. The
// child lies across the parent's colour change at x = 60, so a wrong offset in the printed
// background moves the edge and can be seen.
class ParentAndChild : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DrawingWindowTest.Parent";
        // The class stays registered after the first test, so later calls fail and the window is
        // made from the class already there. That is why the result is not checked.
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_BORDER, 50, 20, 40, 30, parent, nullptr,
                                wc.hInstance, nullptr);
        ASSERT_NE(nullptr, parent);
        ASSERT_NE(nullptr, child);
    }
    // Destroying the parent destroys its child windows as well, so neither the static control nor
    // a derived fixture's toolbar needs a call of its own.
    void TearDown() override { DestroyWindow(parent); }
    HWND parent = nullptr;
    HWND child = nullptr;
};

TEST_F(ParentAndChild, ParentPaintsTheSliceBehindTheChildsClient) {
    RECT client;
    GetClientRect(child, &client);
    POINT origin = {0, 0};
    MapWindowPoints(child, parent, &origin, 1); // where the child's client starts in the parent
    DibSurface surface(client.right, client.bottom);
    surface.Fill(0);
    PrintParentBackground(child, surface.dc(), nullptr, false);
    // Column of the child at which the parent turns green. With a border one pixel wide the client
    // starts at 51, so split is 9: column 8 is red and column 9 green.
    int split = 60 - origin.x;
    EXPECT_EQ(RGB(255, 0, 0), surface.Colour(split - 1, 5));
    EXPECT_EQ(RGB(0, 255, 0), surface.Colour(split, 5));
    // Starts away from the expected (0, 0), so a query that fills nothing in can't pass for an
    // origin that was put back.
    POINT viewport = {1, 1};
    GetViewportOrgEx(surface.dc(), &viewport);
    EXPECT_EQ(0, viewport.x);
    EXPECT_EQ(0, viewport.y);
}

TEST_F(ParentAndChild, ClipNarrowsThePrintAndIsPutBack) {
    DibSurface surface(40, 30);
    surface.Fill(0);
    // Five columns wide, so column 2 must be painted and column 20 keep the black it was filled
    // with.
    RECT clip = {0, 0, 5, 30};
    PrintParentBackground(child, surface.dc(), &clip, false);
    EXPECT_NE(RGB(0, 0, 0), surface.Colour(2, 2));
    EXPECT_EQ(RGB(0, 0, 0), surface.Colour(20, 2));
    // GetClipRgn copies into a region that must already exist. It returns 0 when the device
    // context has no clip region and 1 when it has one.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(0, GetClipRgn(surface.dc(), region)); // it had none, it has none
    HRGN own = CreateRectRgn(0, 0, 30, 30);
    SelectClipRgn(surface.dc(), own);
    // The clip is narrower than the region already selected. Afterwards the full 30x30 region must
    // be back, not its overlap with the clip, which would be 5 wide.
    PrintParentBackground(child, surface.dc(), &clip, true);
    EXPECT_EQ(1, GetClipRgn(surface.dc(), region));
    EXPECT_TRUE(EqualRgn(own, region));
    DeleteObject(own);
    DeleteObject(region);
}

// The minus sign makes height the character height rather than the cell height. The caller deletes
// the font.
HFONT Tahoma(int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
}

TEST_F(ParentAndChild, TextExtentUsesTheGivenFontThenTheWindowsFont) {
    HFONT big = Tahoma(30), small = Tahoma(10);
    // WM_SETFONT doesn't hand the font over to the control, so the test still deletes it at the
    // end.
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(small), FALSE);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, big);
    SIZE expectedBig;
    GetTextExtentPoint32W(dc, L"Kalvox", 6, &expectedBig);
    SelectObject(dc, small);
    SIZE expectedSmall;
    GetTextExtentPoint32W(dc, L"Kalvox", 6, &expectedSmall);
    // The old font goes back in before the device context is released, so neither test font is
    // still selected when it is deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The given font must win over the small one set on the window; the next call passes none and
    // so must measure with the window's.
    SIZE given = GetTextExtentForWindow(child, L"Kalvox", big);
    SIZE window = GetTextExtentForWindow(child, L"Kalvox", nullptr);
    EXPECT_EQ(expectedBig.cx, given.cx);
    EXPECT_EQ(expectedBig.cy, given.cy);
    EXPECT_EQ(expectedSmall.cx, window.cx);
    EXPECT_EQ(expectedSmall.cy, window.cy);
    SIZE none = GetTextExtentForWindow(nullptr, L"Kalvox", nullptr); // the default GUI font
    EXPECT_GT(none.cx, 0);
    DeleteObject(big);
    DeleteObject(small);
}

TEST_F(ParentAndChild, DialogUnitsFollowTheAverageLetterWidthAndHeight) {
    HFONT font = Tahoma(13);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters;
    GetTextExtentPointW(dc, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &letters);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Dividing 52 letters by 26 gives twice the average width, and (n + 1) / 2 then rounds it: a
    // width of 330 gives 12 and then 6, a width of 350 gives 13 and then 7.
    int average = (letters.cx / 26 + 1) / 2;
    SIZE units = {50, 14};
    // A vertical unit is an eighth of the letter height and a horizontal one a quarter of the
    // average width. With a height of 16 and an average of 6, {50, 14} becomes {75, 28}. The call
    // changes units in place and also returns the new height, so it has to come before the two
    // checks below.
    EXPECT_EQ(MulDiv(14, letters.cy, 8), DialogUnitsToPixels(child, &units));
    EXPECT_EQ(MulDiv(50, average, 4), units.cx);
    EXPECT_EQ(MulDiv(14, letters.cy, 8), units.cy);
    DeleteObject(font);
}

// Adds a toolbar with three enabled buttons, commands 100 to 102, that have neither image nor
// text. The base SetUp must run first because the toolbar is made as a child of its parent window.
class Toolbar : public ParentAndChild {
protected:
    void SetUp() override {
        ParentAndChild::SetUp();
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
        toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | TBSTYLE_FLAT | CCS_NORESIZE, 0, 0,
                                  300, 30, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, toolbar);
        // The control needs the structure size before any button is added, as it reads the button
        // array by that size.
        SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON buttons[3] = {};
        for (int i = 0; i < 3; ++i) {
            buttons[i].iBitmap = I_IMAGENONE;
            buttons[i].idCommand = 100 + i;
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = BTNS_BUTTON;
        }
        SendMessageW(toolbar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    }
    HWND toolbar = nullptr;
};

TEST_F(Toolbar, MeasuredSizeEndsAtTheLastVisibleButton) {
    RECT second;
    SendMessageW(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // TB_HIDEBUTTON takes a command identifier while TB_GETITEMRECT above takes an index. Hiding
    // 102 takes away the third button, so the button at index 1 becomes the last visible one.
    SendMessageW(toolbar, TB_HIDEBUTTON, 102, TRUE);
    SIZE size = GetToolbarMaxSize(toolbar, true);
    EXPECT_EQ(second.right, size.cx);
    EXPECT_EQ(second.bottom, size.cy);
    SendMessageW(toolbar, TB_HIDEBUTTON, 100, TRUE);
    SendMessageW(toolbar, TB_HIDEBUTTON, 101, TRUE);
    // With all three buttons hidden there is no last visible one, and the size must be empty.
    size = GetToolbarMaxSize(toolbar, true);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
}

TEST_F(Toolbar, AskedSizeIsTheControlsOwn) {
    SIZE own = {};
    SendMessageW(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&own));
    SIZE size = GetToolbarMaxSize(toolbar, false);
    EXPECT_EQ(own.cx, size.cx);
    EXPECT_EQ(own.cy, size.cy);
}

TEST(ComCtlVersion, IsTheLoadedComctl32s) {
    // GetModuleHandleA doesn't load anything, so the DLL has to be in the process already.
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(nullptr, comctl);
    auto getVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(comctl, "DllGetVersion")));
    ASSERT_NE(nullptr, getVersion);
    DLLVERSIONINFO info = {sizeof(info)};
    ASSERT_EQ(S_OK, getVersion(&info));
    DWORD version = GetComCtlVersion();
    // The major version is in the high word: 6.10 would be 0x0006000A.
    EXPECT_EQ((info.dwMajorVersion << 16) | info.dwMinorVersion, version);
    EXPECT_EQ(version, GetComCtlVersion());
}

// Whichever way the text is drawn (comctl32's shadow text or the plain fallback), the
// text colour shows and the result is DrawText's.
TEST(DrawShadowTextCompat, DrawsTheTextInItsColour) {
    DibSurface surface(60, 30);
    surface.Fill(0x00FFFFFF);
    HFONT font = Tahoma(24);
    HGDIOBJ old = SelectObject(surface.dc(), font);
    RECT rect = {0, 0, 60, 30};
    int result = DrawShadowTextCompat(surface.dc(), L"MW", -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE,
                                      RGB(255, 0, 0), RGB(0, 0, 255), 2, 2);
    EXPECT_GT(result, 0);
    // Smoothing mixes the colours at the edges of the letters, so only pixels of pure red are
    // counted, and a low limit is enough.
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            red += surface.Colour(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 10);
    // A new device context starts as OPAQUE, so a switch to a transparent background for the
    // drawing must have been undone.
    EXPECT_EQ(OPAQUE, GetBkMode(surface.dc()));
    SelectObject(surface.dc(), old);
    DeleteObject(font);
}

} // namespace
