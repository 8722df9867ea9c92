// The flat border: the non-client size it gives, the messages that still reach the
// window's own procedure, the pixels it paints, its colours and its end.
#include <gtest/gtest.h>

#include "bars/BorderXP.h"
#include "core/GdiplusToken.h"
#include "core/ThemeRecords.h"
#include "KalvoxDecorations.h"
#include "support/DibSurface.h"
#include "support/MessageLog.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"

#include <string>

namespace {

// Fills the parent, so that it can be recognised wherever a child leaves its corners unpainted.
constexpr COLORREF kParentColour = RGB(0, 160, 0);
// Marks a colour that is not set: border records hold it for missing entries, and
// SetBorderXPColors takes it to give a colour back to the theme.
constexpr COLORREF kNone = 0xFFFFFFFF;
// The outer size of the children, frame included; pixel coordinates in the captures count from the
// outer top-left corner.
constexpr int kWidth = 200, kHeight = 120;

struct Insets {
    int left, top, right, bottom;
};

// Thickness of the non-client area on each side, scroll bars included.
Insets NonClientInsets(HWND window) {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // Treats the rectangle as two points and moves both to screen coordinates, where they can be
    // compared with the window rectangle.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return {client.left - outer.left, client.top - outer.top, outer.right - client.right,
            outer.bottom - client.bottom};
}

// The expected height: 10 points in pixels plus 8. At 96 DPI that is 13 + 8 = 21.
int CaptionHeight() {
    HDC dc = GetDC(nullptr);
    int height = MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72) + 8;
    ReleaseDC(nullptr, dc);
    return height;
}

// The record hangs on the window as a property; the result is null for a window without this
// border.
BORDERXPDATA* RecordOf(HWND window) {
    return static_cast<BORDERXPDATA*>(GetPropW(window, L"BorderXP::WndProc"));
}

void LoadTheme(const std::string& path) {
    LoadColorScheme(path.c_str());
}

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour) {
    // One bit per pixel, 32 bytes in all. Zero bits make the whole icon opaque.
    BYTE andMask[16 * 16 / 8] = {};
    DibSurface colourBits(16, 16, false);
    // Surface pixels hold red above green above blue, while a COLORREF has red lowest, so the
    // channels are put together anew. RGB(255, 0, 0) becomes 0xFFFF0000.
    colourBits.Fill(0xFF000000 | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, andMask);
    ICONINFO info = {TRUE, 0, 0, mask, colourBits.bitmap()};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies its bitmaps, so the mask can go at once. The icon itself belongs
    // to the caller, who ends it with DestroyIcon.
    DeleteObject(mask);
    return icon;
}

// Counts pixels of the colour inside the rectangle.
int CountColour(DibSurface& surface, const RECT& area, COLORREF colour, int tolerance) {
    // Right and bottom edges are exclusive, as usual for a RECT, and each match adds 1 through the
    // bool result.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += NearColour(surface.Colour(x, y), colour, tolerance);
    return count;
}

class BorderXPTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loaded once for the suite, so a test that loads another theme has to bring this one
        // back.
        LoadTheme(SamplesPath("themes\\Kalvo.thm"));
        // Held for the whole program, so every border shares one start-up and its
        // reference count can be followed.
        GetGdiplusToken(TRUE, TRUE);
    }
    // A fresh parent for each test; a failed assertion here keeps the test body from running.
    void SetUp() override {
        parent = CreateRecordingParent(30, 30, 400, 300, kParentColour);
        ASSERT_NE(nullptr, parent);
    }
    void TearDown() override { DestroyRecordingParent(parent); }
    // Uses the recording class, so messages that get past the border to the window's own procedure
    // can be checked in the log.
    HWND Child(const wchar_t* text, DWORD style = 0, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, RecordingClass(), text, WS_CHILD | WS_VISIBLE | style, 10, 10, kWidth,
                               kHeight, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    HWND parent = nullptr;
};

// The table fixes the precedence: BORDERXP_NOCAPTION beats both a text and BORDERXP_ALWAYSCAPTION,
// which in turn beats an empty text. BORDERXP_THICK changes the border from 1 to 5 without
// touching the caption rule.
TEST_F(BorderXPTest, NonClientSizeFollowsFlagsAndText) {
    const int h = CaptionHeight();
    struct Case {
        DWORD flags;
        const wchar_t* text;
        int border, caption;
    } cases[] = {
        {0, L"", 1, 0},
        {0, L"Pane", 1, h},
        {BORDERXP_ALWAYSCAPTION, L"", 1, h},
        {BORDERXP_NOCAPTION, L"Pane", 1, 0},
        {BORDERXP_NOCAPTION | BORDERXP_ALWAYSCAPTION, L"Pane", 1, 0},
        {BORDERXP_THICK, L"Pane", 5, h},
        {BORDERXP_THICK, L"", 5, 0},
    };
    for (const Case& c : cases) {
        // Each case needs its own window, since a second SetBorderXP on the same one changes
        // nothing.
        HWND child = Child(c.text);
        SetBorderXP(child, nullptr, c.flags);
        Insets insets = NonClientInsets(child);
        EXPECT_EQ(c.border, insets.left) << c.flags;
        // The caption adds to the top side alone: a thick border with text gives 5 + 21 = 26 at 96
        // DPI.
        EXPECT_EQ(c.border + c.caption, insets.top) << c.flags;
        EXPECT_EQ(c.border, insets.right) << c.flags;
        EXPECT_EQ(c.border, insets.bottom) << c.flags;
        DestroyWindow(child);
    }
}

// The child starts with every classic frame style named below, each of which could otherwise add
// to the flat border or draw over it.
TEST_F(BorderXPTest, ClassicCaptionAndEdgesAreSwitchedOff) {
    HWND child = Child(L"Pane", WS_CAPTION | WS_THICKFRAME,
                       WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME);
    SetBorderXP(child);
    EXPECT_EQ(0, GetWindowLongW(child, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ(0, GetWindowLongW(child, GWL_EXSTYLE) &
                     (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
    // Proves that the frame was measured anew after the styles went: just the one-pixel border and
    // the caption remain.
    EXPECT_EQ(1 + CaptionHeight(), NonClientInsets(child).top);
}

TEST_F(BorderXPTest, ScrollBarsStayInsideTheFlatBorder) {
    HWND child = Child(L"Pane", WS_VSCROLL | WS_HSCROLL);
    SetBorderXP(child, nullptr, BORDERXP_THICK);
    Insets insets = NonClientInsets(child);
    // The inset covers border and scroll bar together; with a bar 17 pixels wide it is 22.
    EXPECT_EQ(5 + GetSystemMetrics(SM_CXVSCROLL), insets.right);
    EXPECT_EQ(5 + GetSystemMetrics(SM_CYHSCROLL), insets.bottom);
    RECT outer;
    GetWindowRect(child, &outer);
    // The structure's size has to be filled in before the call, or GetScrollBarInfo fails.
    SCROLLBARINFO bar = {sizeof(bar)};
    ASSERT_TRUE(GetScrollBarInfo(child, OBJID_VSCROLL, &bar));
    // The bar's rectangle is in screen coordinates like outer. It ends where the 5-pixel border
    // begins and starts below the caption.
    EXPECT_EQ(outer.right - 5, bar.rcScrollBar.right);
    EXPECT_EQ(outer.top + 5 + CaptionHeight(), bar.rcScrollBar.top);
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    EXPECT_EQ(g_Colors.Window.CaptionBackground.to, pixels.Colour(kWidth - 3, kHeight / 2)); // band, not bar
}

// Same record, same flags and same frame after the second call, although it asks for other flags.
TEST_F(BorderXPTest, SecondCallChangesNothing) {
    HWND child = Child(L"Pane");
    SetBorderXP(child, nullptr, BORDERXP_THICK);
    BORDERXPDATA* first = RecordOf(child);
    SetBorderXP(child, nullptr, BORDERXP_NOCAPTION);
    EXPECT_EQ(first, RecordOf(child));
    EXPECT_EQ(DWORD(BORDERXP_THICK), first->flags);
    // The saved procedure must still be the class's own. Had the second call stored the border's
    // procedure here, messages would be passed on in a circle.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecordingClassProc()), reinterpret_cast<LONG_PTR>(first->previous));
    EXPECT_EQ(5 + CaptionHeight(), NonClientInsets(child).top);
}

TEST_F(BorderXPTest, NewTextReachesTheWindowAndBringsTheCaption) {
    HWND child = Child(L"");
    SetBorderXP(child);
    // Without text there is no caption yet, so the change measured later comes from WM_SETTEXT
    // alone.
    EXPECT_EQ(1, NonClientInsets(child).top);
    MessageLog& log = MessageLog::Get();
    // WM_NCCALCSIZE is watched although none is expected, so that one reaching the window would
    // show up in the log.
    log.Watch({WM_SETTEXT, WM_NCCALCSIZE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
    log.Clear();
    EXPECT_TRUE(SetWindowTextW(child, L"Pane"));
    const int h = CaptionHeight();
    // One change of text has to lead to a new frame. The size message carries the client area that
    // is left: 198 wide and 118 - h high, which is 97 at 96 DPI.
    EXPECT_TRUE(log.Matches({
        {child, WM_SETTEXT, ExpectedMessage::kWParam, 0, 0},
        {child, WM_WINDOWPOSCHANGING, ExpectedMessage::kAny, 0, 0},
        // the frame is measured by the border alone: WM_NCCALCSIZE goes no further
        {child, WM_WINDOWPOSCHANGED, ExpectedMessage::kAny, 0, 0},
        {child, WM_MOVE, ExpectedMessage::kOptional, 0, 0},
        {child, WM_SIZE, ExpectedMessage::kLParam, 0, MAKELPARAM(kWidth - 2, kHeight - 2 - h)},
    }));
    const LoggedMessage& setText = log.Logged().front();
    // The logged pointer can still be read because it refers to a string literal.
    EXPECT_STREQ(L"Pane", reinterpret_cast<const wchar_t*>(setText.lParam));
    EXPECT_EQ(1 + h, NonClientInsets(child).top);
}

TEST_F(BorderXPTest, AnsiWindowKeepsItsAnsiProcedureAndText) {
    // Creating a system class through the ANSI function gives an ANSI window, which the assertion
    // below makes sure of.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, kWidth, kHeight, parent,
                                 nullptr, nullptr, nullptr);
    ASSERT_FALSE(IsWindowUnicode(child));
    LONG_PTR original = GetWindowLongPtrA(child, GWLP_WNDPROC);
    SetBorderXP(child);
    // An ANSI procedure has to be called through the ANSI function, or texts in messages would be
    // converted wrongly on the way.
    EXPECT_EQ(CallWindowProcA, RecordOf(child)->callProcedure);
    EXPECT_TRUE(SetWindowTextA(child, "Pane"));
    char text[16] = {};
    GetWindowTextA(child, text, 16);
    EXPECT_STREQ("Pane", text);
    EXPECT_EQ(1 + CaptionHeight(), NonClientInsets(child).top);
    // The short text has to lie wholly in the left half; the right half may show nothing but the
    // gradient.
    RECT right = {kWidth / 2, 1, kWidth - 2, CaptionHeight()};
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    EXPECT_EQ(0, CountColour(pixels, right, g_Colors.Window.CaptionText, 16));
    RECT left = {5, 1, kWidth / 2, CaptionHeight()};
    EXPECT_GT(CountColour(pixels, left, g_Colors.Window.CaptionText, 16), 10);
    SendMessageA(child, WM_DESTROY, 0, 0); // what DestroyWindow sends first
    // Read while the window still exists; after DestroyWindow the handle could no longer be asked.
    EXPECT_EQ(original, GetWindowLongPtrA(child, GWLP_WNDPROC));
    DestroyWindow(child);
}

TEST_F(BorderXPTest, PaintsBorderCaptionAndTextInThemeColours) {
    HWND child = Child(L"Pane");
    SetBorderXP(child);
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    const int h = CaptionHeight();
    const COLORREF border = g_Colors.Window.Border;
    const GRADIENT caption = g_Colors.Window.CaptionBackground;
    // Below the caption the border has its exact colour. Beside and above the caption a deviation
    // of 8 is allowed.
    EXPECT_EQ(border, pixels.Colour(0, kHeight / 2));
    EXPECT_EQ(border, pixels.Colour(kWidth - 1, kHeight / 2));
    EXPECT_EQ(border, pixels.Colour(kWidth / 2, kHeight - 1));
    EXPECT_TRUE(NearColour(border, pixels.Colour(0, h / 2), 8));
    EXPECT_TRUE(NearColour(border, pixels.Colour(kWidth / 2, 0), 8));
    // the caption's gradient runs from the top colour towards the bottom one
    EXPECT_TRUE(NearColour(caption.from, pixels.Colour(kWidth - 10, 1), 24));
    EXPECT_TRUE(NearColour(caption.to, pixels.Colour(kWidth - 10, h - 1), 24));
    RECT text = {5, 0, kWidth / 2, h};
    // More than 10 matching pixels count as text, since the smoothed edges of the letters differ
    // from the pure colour.
    EXPECT_GT(CountColour(pixels, text, g_Colors.Window.CaptionText, 16), 10);
    RECT right = {kWidth / 2, 1, kWidth - 2, h};
    EXPECT_EQ(0, CountColour(pixels, right, g_Colors.Window.CaptionText, 16));
}

// Without text there is no caption, so the top looks like the other sides. Columns 0 and 4 are the
// frames and column 2 lies in the band between; on the right, column 195 is the inner frame and
// 197 the band.
TEST_F(BorderXPTest, ThickBorderIsTwoFramesAroundABand) {
    HWND child = Child(L"");
    SetBorderXP(child, nullptr, BORDERXP_THICK);
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    const COLORREF border = g_Colors.Window.Border, band = g_Colors.Window.CaptionBackground.to;
    struct Point {
        int x, y;
        COLORREF colour;
    } points[] = {
        {0, 60, border},          {2, 60, band},    {4, 60, border},        {100, 0, border},
        {100, 2, band},           {100, 4, border}, {kWidth - 3, 60, band}, {100, kHeight - 3, band},
        {kWidth - 5, 60, border},
    };
    for (const Point& p : points)
        EXPECT_EQ(p.colour, pixels.Colour(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(BorderXPTest, RoundedCaptionShowsTheParentInItsCorners) {
    HWND square = Child(L"Pane");
    SetBorderXP(square);
    HWND rounded = Child(L"Pane");
    // The first child covers rows 10 to 129 of the parent. Row 150 puts the second clear of it, so
    // the parent and not the sibling lies behind the rounded corners.
    SetWindowPos(rounded, nullptr, 10, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetBorderXP(rounded, nullptr, BORDERXP_ROUNDED);
    DibSurface squarePixels(kWidth, kHeight), roundedPixels(kWidth, kHeight);
    CaptureWindow(square, squarePixels);
    CaptureWindow(rounded, roundedPixels);
    EXPECT_EQ(g_Colors.Window.Border, squarePixels.Colour(0, 0));
    EXPECT_EQ(kParentColour, roundedPixels.Colour(0, 0));
    EXPECT_EQ(kParentColour, roundedPixels.Colour(kWidth - 1, 0));
    // Away from the corners both captions must have the same gradient, compared here in the same
    // row and column.
    EXPECT_EQ(squarePixels.Colour(kWidth - 10, 8), roundedPixels.Colour(kWidth - 10, 8));
}

TEST_F(BorderXPTest, RightAlignedTextIsCutAtTheRightEdge) {
    const int h = CaptionHeight();
    const COLORREF text = g_Colors.Window.CaptionText;
    HWND left = Child(L"Pane");
    SetBorderXP(left);
    HWND right = Child(L"Pane");
    SetBorderXP(right, nullptr, BORDERXP_RIGHTTEXT);
    // Wider than the caption at any usual font size, so that the cutting rule applies instead of
    // plain right alignment.
    HWND cut = Child(L"A caption far too long to fit into the two hundred pixels of this pane");
    SetBorderXP(cut, nullptr, BORDERXP_RIGHTTEXT);
    DibSurface leftPixels(kWidth, kHeight), rightPixels(kWidth, kHeight), cutPixels(kWidth, kHeight);
    CaptureWindow(left, leftPixels);
    CaptureWindow(right, rightPixels);
    CaptureWindow(cut, cutPixels);
    RECT leftHalf = {1, 1, kWidth / 2, h}, rightHalf = {kWidth / 2, 1, kWidth - 1, h};
    // The four columns 195 to 198, just inside the one-pixel border.
    RECT inset = {kWidth - 1 - 4, 1, kWidth - 1, h};
    EXPECT_GT(CountColour(leftPixels, leftHalf, text, 16), 10);
    // The two short captions mirror each other: text in one half and none in the other, which
    // rules out a text that merely spreads across.
    EXPECT_EQ(0, CountColour(leftPixels, rightHalf, text, 16));
    EXPECT_EQ(0, CountColour(rightPixels, leftHalf, text, 16));
    EXPECT_GT(CountColour(rightPixels, rightHalf, text, 16), 10);
    // the cut text fills the caption from the left and keeps the inset on the right
    RECT start = {1, 1, 20, h};
    EXPECT_GT(CountColour(cutPixels, start, text, 16), 5);
    EXPECT_EQ(0, CountColour(cutPixels, inset, text, 16));
}

TEST_F(BorderXPTest, SmallIconComesBeforeTheText) {
    HICON icon = SolidIcon(RGB(255, 0, 0));
    HWND child = Child(L"Pane");
    // Set before the border is installed, so the border has to ask the window for an icon it
    // already has.
    SendMessageW(child, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    HWND plain = Child(L"Pane");
    SetBorderXP(child);
    SetBorderXP(plain);
    DibSurface pixels(kWidth, kHeight), plainPixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    CaptureWindow(plain, plainPixels);
    // The icon is centred in the caption: with a height of 21 its top row is 2.
    const int h = CaptionHeight(), top = (h - 16) / 2;
    EXPECT_EQ(RGB(255, 0, 0), pixels.Colour(5, top));
    // The icon's last column and row: it covers columns 5 to 20, so column 21 below must be free
    // of it.
    EXPECT_EQ(RGB(255, 0, 0), pixels.Colour(20, top + 15));
    EXPECT_NE(RGB(255, 0, 0), pixels.Colour(21, top + 8));
    // the text moves 20 pixels to the right
    const COLORREF text = g_Colors.Window.CaptionText;
    // Both rectangles are 59 wide and 20 columns apart, so equal counts mean the same text, merely
    // moved. The second begins just past the icon.
    RECT plainText = {1, 1, 60, h}, movedText = {21, 1, 80, h};
    EXPECT_EQ(CountColour(plainPixels, plainText, text, 16), CountColour(pixels, movedText, text, 16));
    // The window goes first, because it refers to the icon until then.
    DestroyWindow(child);
    DestroyIcon(icon);
}

TEST_F(BorderXPTest, ThemeSectionGivesTheColoursItNames) {
    // Three situations in one theme: [Pane] names every colour, [Half] just one, and [Window]
    // supplies the border for what is left out. The semicolon separates the two ends of a
    // gradient.
    std::string theme = WriteScratchFile("border.thm", "[Window]\nBorder = #102030\n"
                                                       "[Pane]\nBorder = #00FF00\nCaptionText = #0000FF\n"
                                                       "CaptionBackground = #FF0000 ; #FFFF00\n"
                                                       "[Half]\nCaptionText = #00FFFF\n");
    LoadTheme(theme);
    HWND pane = Child(L"Pane"), half = Child(L"Half"), missing = Child(L"Missing");
    SetBorderXP(pane, L"Pane", 0);
    SetBorderXP(half, L"Half", 0);
    // A section that is not in the theme leaves the border and text colours unset instead of
    // failing.
    SetBorderXP(missing, L"NoSuchSection", 0);
    BORDERXPDATA* p = RecordOf(pane);
    EXPECT_EQ(RGB(0, 255, 0), p->border);
    EXPECT_EQ(RGB(0, 0, 255), p->captionText);
    EXPECT_EQ(RGB(255, 0, 0), p->caption.from);
    EXPECT_EQ(RGB(255, 255, 0), p->caption.to);
    BORDERXPDATA* h = RecordOf(half);
    // The record keeps the gap instead of copying the theme's colour; the fallback takes place
    // when painting, as the pixel check below shows.
    EXPECT_EQ(kNone, h->border);
    EXPECT_EQ(RGB(0, 255, 255), h->captionText);
    EXPECT_EQ(kNone, h->caption.from);
    BORDERXPDATA* m = RecordOf(missing);
    EXPECT_EQ(kNone, m->border);
    EXPECT_EQ(kNone, m->captionText);
    DibSurface panePixels(kWidth, kHeight), halfPixels(kWidth, kHeight);
    CaptureWindow(pane, panePixels);
    CaptureWindow(half, halfPixels);
    EXPECT_EQ(RGB(0, 255, 0), panePixels.Colour(0, kHeight / 2));
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), halfPixels.Colour(0, kHeight / 2)); // the theme's [Window]
    // The scheme is shared by the whole program and the suite loads it just once, so later tests
    // would otherwise run with the scratch colours.
    LoadTheme(SamplesPath("themes\\Kalvo.thm"));
}

TEST_F(BorderXPTest, ColoursOverrideTheThemeUntilGivenBack) {
    HWND child = Child(L"Pane");
    SetBorderXP(child);
    // Equal ends make a flat caption, so a pixel in its middle can be compared exactly.
    GRADIENT caption = {RGB(255, 0, 0), RGB(255, 0, 0)};
    // The border colour comes before the text colour: blue is expected at the edge and green in
    // the letters.
    SetBorderXPColors(child, &caption, RGB(0, 0, 255), RGB(0, 255, 0));
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(child, pixels);
    const int h = CaptionHeight();
    EXPECT_EQ(RGB(0, 0, 255), pixels.Colour(0, kHeight / 2));
    EXPECT_EQ(RGB(255, 0, 0), pixels.Colour(kWidth - 10, h / 2));
    RECT text = {5, 0, kWidth / 2, h};
    EXPECT_GT(CountColour(pixels, text, RGB(0, 255, 0), 16), 10);
    // A null gradient and kNone give the colours back, and the next capture must show the theme
    // again.
    SetBorderXPColors(child, nullptr, kNone, kNone);
    CaptureWindow(child, pixels);
    EXPECT_EQ(g_Colors.Window.Border, pixels.Colour(0, kHeight / 2));
    EXPECT_TRUE(NearColour(g_Colors.Window.CaptionBackground.from, pixels.Colour(kWidth - 10, 1), 24));
    EXPECT_EQ(kNone, RecordOf(child)->caption.from);
    EXPECT_EQ(kNone, RecordOf(child)->caption.to);
}

// At the return of the window's WM_DESTROY: the procedure is back, the property is still
// there and the GDI+ reference is given back.
struct DestroyCheck {
    HWND window = nullptr;
    bool seen = false;
    LONG_PTR procedure = 0;
    HANDLE property = nullptr;
    UINT references = 0;
};
// Global because a hook procedure receives no pointer of its own.
DestroyCheck g_DestroyCheck;

// This kind of hook runs after the window procedure has returned, so it sees the state that
// WM_DESTROY left behind, while the window still exists.
LRESULT CALLBACK AfterDestroy(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    // Other windows on the thread also pass through here; one window's message alone is recorded.
    if (code == HC_ACTION && call->message == WM_DESTROY && call->hwnd == g_DestroyCheck.window) {
        g_DestroyCheck.seen = true;
        g_DestroyCheck.procedure = GetWindowLongPtrW(call->hwnd, GWLP_WNDPROC);
        g_DestroyCheck.property = GetPropW(call->hwnd, L"BorderXP::WndProc");
        // Both arguments FALSE just read the count; the tests rely on this call not changing it.
        g_DestroyCheck.references = GetGdiplusToken(FALSE, FALSE)->references;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(BorderXPTest, DestroyPutsTheProcedureBackAndFreesTheRecord) {
    HWND child = Child(L"Pane");
    UINT before = GetGdiplusToken(FALSE, FALSE)->references;
    SetBorderXP(child);
    // One border holds one reference.
    EXPECT_EQ(before + 1, GetGdiplusToken(FALSE, FALSE)->references);
    // Names the window and resets the other fields, so results of an earlier run cannot pass for
    // new ones.
    g_DestroyCheck = DestroyCheck{child};
    // No module is needed, as the hook covers just this thread and its procedure lies in the same
    // process.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterDestroy, nullptr, GetCurrentThreadId());
    MessageLog& log = MessageLog::Get();
    log.Watch({WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY});
    log.Clear();
    DestroyWindow(child);
    UnhookWindowsHookEx(hook);
    // The parent is told first, then the window's own procedure must still get both final
    // messages, even though the border steps out during the first.
    EXPECT_TRUE(log.Matches({
        {parent, WM_PARENTNOTIFY, ExpectedMessage::kWParam, WM_DESTROY, 0},
        {child, WM_DESTROY, ExpectedMessage::kAny, 0, 0},
        {child, WM_NCDESTROY, ExpectedMessage::kAny, 0, 0},
    }));
    // If the hook saw nothing, the fields would hold mere defaults and the checks below would say
    // nothing.
    ASSERT_TRUE(g_DestroyCheck.seen);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecordingClassProc()), g_DestroyCheck.procedure);
    EXPECT_NE(nullptr, g_DestroyCheck.property);
    EXPECT_EQ(before, g_DestroyCheck.references);
}

// The recorder is installed after the border and therefore sits above it, so at WM_DESTROY the
// window's current procedure is not the border's own.
TEST_F(BorderXPTest, SubclassOnTopStillReachesTheWindowToTheEnd) {
    HWND child = Child(L"Pane");
    UINT before = GetGdiplusToken(FALSE, FALSE)->references;
    SetBorderXP(child);
    InstallRecorder(child);
    MessageLog& log = MessageLog::Get();
    log.Watch({WM_DESTROY, WM_NCDESTROY});
    log.Clear();
    DestroyWindow(child);
    // each message is seen by the subclass on top and then by the window's own procedure
    EXPECT_TRUE(log.Matches({
        {child, WM_DESTROY, ExpectedMessage::kAny, 0, 0},
        {child, WM_DESTROY, ExpectedMessage::kAny, 0, 0},
        {child, WM_NCDESTROY, ExpectedMessage::kAny, 0, 0},
        {child, WM_NCDESTROY, ExpectedMessage::kAny, 0, 0},
    }));
    // The reference has to be returned in this arrangement too.
    EXPECT_EQ(before, GetGdiplusToken(FALSE, FALSE)->references);
}

TEST_F(BorderXPTest, BadWindowsAreLeftAlone) {
    SetBorderXP(nullptr);
    // An arbitrary value that stands for no window; the call must return without effect.
    SetBorderXP(reinterpret_cast<HWND>(0x7654321), L"Pane", BORDERXP_THICK);
    GRADIENT caption = {RGB(1, 2, 3), RGB(4, 5, 6)};
    SetBorderXPColors(nullptr, &caption, 0, 0);
    SetBorderXPColors(reinterpret_cast<HWND>(0x7654321), nullptr, 0, 0);
    // WS_BORDER gives a classic one-pixel frame, which has to survive.
    HWND plain = Child(L"Plain", WS_BORDER);
    // Setting colours on a window without the border must not install one: no property, the same
    // frame and the same procedure.
    SetBorderXPColors(plain, &caption, 0, 0);
    EXPECT_EQ(nullptr, GetPropW(plain, L"BorderXP::WndProc"));
    EXPECT_EQ(1, NonClientInsets(plain).left);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecordingClassProc()), GetWindowLongPtrW(plain, GWLP_WNDPROC));
}

TEST_F(BorderXPTest, ManyBordersLeakNoGdiHandles) {
    HICON icon = SolidIcon(RGB(0, 0, 255));
    // Bit 0 of the counter adds a scroll bar and bit 1 the thick border, so four successive values
    // run through every combination. Each round paints, changes the text and destroys the window.
    auto cycle = [&](int i) {
        HWND child = Child(L"Pane", (i & 1) ? WS_VSCROLL : 0);
        SendMessageW(child, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        SetBorderXP(child, L"Pane", BORDERXP_ROUNDED | ((i & 2) ? BORDERXP_THICK : 0));
        DibSurface pixels(kWidth, kHeight);
        CaptureWindow(child, pixels);
        SetWindowTextW(child, L"Other");
        DestroyWindow(child);
    };
    for (int i = 0; i < 4; ++i) // every variant once, so that lazily made objects exist
        cycle(i);
    int before = CountFreeGdiHandles();
    // Ten rounds of each variant: a single handle lost per round would shift the count by 40.
    for (int i = 0; i < 40; ++i)
        cycle(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
    DestroyIcon(icon);
}

} // namespace
