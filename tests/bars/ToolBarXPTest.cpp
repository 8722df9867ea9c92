// The XP-look toolbar on a real toolbar control: the colours its custom draw paints for
// each button state, the child windows it hosts in buttons and its end.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "bars/ToolBarXP.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/Library.h"
#include "support/DibSurface.h"
#include "support/ForeignSubclass.h"
#include "support/TestProcess.h"
#include "support/WindowCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStyle =
    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
// Button index i has command id 101 + i. The two ranges do not overlap, so a test that mixes up an
// index and an id hits no button instead of a wrong one.
constexpr int kFirstId = 101;
constexpr COLORREF kImageColour = RGB(200, 30, 40);
// Print fills the surface with this colour first; a pixel that still holds it afterwards was
// painted by nobody.
constexpr COLORREF kMarker = RGB(1, 2, 3);

const wchar_t* ParentClass() {
    return TestWindowClass(L"KalTest.ToolBarXPParent", DefWindowProcW);
}

// Distinct flat colours for every field, so each pixel names what painted it.
void SetToolbarColours(TOOLBARCOLORS& c, int base) {
    // Clearing first also sets RoundedButton to 0, so buttons have square corners unless a test
    // asks for rounded ones.
    c = {};
    // Each gradient gets the same colour at both ends and is therefore flat, which lets tests
    // compare single pixels exactly. The red part is the base, so equal fields of two schemes
    // differ as well.
    c.Checked = {RGB(base, 10, 10), RGB(base, 10, 10)};
    c.Hot = {RGB(base, 20, 20), RGB(base, 20, 20)};
    c.Selected = {RGB(base, 30, 30), RGB(base, 30, 30)};
    c.Frame = RGB(base, 40, 40);
    c.SeparatorLight = RGB(base, 50, 50);
    c.SeparatorDark = RGB(base, 60, 60);
    c.Text = RGB(base, 70, 70);
    c.SelectedText = RGB(base, 80, 80);
    c.HotText = RGB(base, 90, 90);
    c.DisabledText = RGB(base, 100, 100);
    c.CheckedText = RGB(base, 110, 110);
}

// Builds three 16 x 16 images from one 48 x 16 strip in a single opaque colour. ImageList_Add
// copies the bitmap, so the strip may be released on return; the list itself belongs to the
// caller.
HIMAGELIST MakeImageList() {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 3, 0);
    void* bits = nullptr;
    GdiObject<HBITMAP> strip(CreateDib32(nullptr, 48, 16, &bits));
    auto* pixels = static_cast<DWORD*>(bits);
    // A COLORREF keeps red in its low byte while a 32-bit DIB pixel keeps blue there, so the
    // channels are put together by hand: RGB(200, 30, 40) becomes 0xFFC81E28.
    for (int i = 0; i < 48 * 16; ++i)
        pixels[i] = 0xFF000000 | (GetRValue(kImageColour) << 16) | (GetGValue(kImageColour) << 8) |
                    GetBValue(kImageColour);
    ImageList_Add(list, strip, nullptr);
    return list;
}

// What reaches the control under the library's subclass: the buttons' lParam as the
// toolbar is destroyed, and the right-button messages.
std::vector<DWORD_PTR> g_destroyedParams;
std::vector<UINT> g_rightButtons;

// Test procedure placed directly above the control's own. It finds the procedure it replaced in a
// window property, so one function can serve several toolbars, and it forwards each message after
// recording.
LRESULT CALLBACK Watcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, "KalTest.Previous"));
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP)
        g_rightButtons.push_back(message);
    if (message == WM_DESTROY) {
        // The buttons are read before WM_DESTROY is passed on, while the control still has them. A
        // value the library clears in its own handling above this procedure is thus seen as
        // already cleared.
        int count = static_cast<int>(SendMessageW(window, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button = {};
            SendMessageW(window, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
            g_destroyedParams.push_back(button.dwData);
        }
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

// Counts the ANSI text reads with text buffers.
int g_ansiTextReads = 0;

LRESULT CALLBACK AnsiWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A call with a null buffer asks for the text length alone and is not counted.
    if (message == TB_GETBUTTONTEXTA && lParam != 0)
        ++g_ansiTextReads;
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, "KalTest.Previous"));
    // The A variant is needed because this procedure is installed with SetWindowLongPtrA and
    // receives ANSI messages.
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

// Opens protected state to the tests: the parent the object has subclassed, and a way to attach
// the object to a toolbar it did not create.
class ExposedToolBarXP : public CToolBarXP {
public:
    HWND Parent() const { return m_hWndParent; }
    void Adopt(HWND toolbar) { m_hWnd = toolbar; }
};

// Gives each test a hidden popup parent, an image list and known colours. The colours and the
// recording vectors are process-wide, so TearDown must put them back or later tests would see
// them.
class ToolBarXPTest : public testing::Test {
protected:
    void SetUp() override {
        saved = g_Colors;
        // The bases 10 and 250 keep the two schemes apart: Checked is RGB(10, 10, 10) for the
        // frame window and RGB(250, 10, 10) for the view window.
        SetToolbarColours(g_Colors.FrameWindow.ToolBar, 10);
        SetToolbarColours(g_Colors.ViewWindow.ToolBar, 250);
        parent = CreateWindowExW(0, ParentClass(), L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr,
                                 TestModule(), nullptr);
        ASSERT_NE(nullptr, parent);
        list = MakeImageList();
    }
    void TearDown() override {
        // The order matters: destroying the parent also destroys toolbars still alive, which use
        // the image list and may report to the Watcher. The list and the recordings therefore go
        // afterwards.
        DestroyWindow(parent);
        ImageList_Destroy(list);
        g_Colors = saved;
        g_destroyedParams.clear();
        g_rightButtons.clear();
    }
    // Call this before AutoCustomDraw, so that the library's subclass lies above the Watcher and
    // the Watcher sees just what the library lets through.
    void Watch(HWND tb) {
        auto watcher = reinterpret_cast<LONG_PTR>(Watcher);
        SetPropA(tb, "KalTest.Previous",
                 reinterpret_cast<HANDLE>(SetWindowLongPtrW(tb, GWLP_WNDPROC, watcher)));
    }
    // A toolbar of three image buttons, 40 x 30 each, subclassed with its parent.
    void MakeBar(ExposedToolBarXP& bar, DWORD style = kStyle, int width = 300, bool subclass = true) {
        // A failed ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(bar.Create(style, RECT{0, 0, width, 40}, parent, 7));
        HWND tb = bar;
        // The control must know the structure size before any button is added, since it uses it to
        // read the array.
        SendMessageW(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(tb, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
        TBBUTTON buttons[3] = {};
        for (int i = 0; i < 3; ++i) {
            buttons[i].iBitmap = i;
            buttons[i].idCommand = kFirstId + i;
            buttons[i].fsState = TBSTATE_ENABLED;
            buttons[i].fsStyle = BTNS_BUTTON;
            // -1 means no text; 0 would be taken as the first entry of the control's string pool.
            buttons[i].iString = -1;
        }
        SendMessageW(tb, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
        SendMessageW(tb, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
        // Tests that need their own procedure beneath the library's pass false, install it and
        // then call AutoCustomDraw themselves.
        if (subclass)
            bar.AutoCustomDraw();
    }
    // Takes an index, not a command id. The result is in the toolbar's client coordinates, which
    // the tests use directly as pixel positions on the printed surface.
    RECT ItemRect(HWND tb, int index) {
        RECT rc = {};
        SendMessageW(tb, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
    void Print(HWND tb, DibSurface& dib) {
        PrintClient(tb, dib,
                    0xFF000000 | (GetRValue(kMarker) << 16) | (GetGValue(kMarker) << 8) | GetBValue(kMarker));
    }
    // Pixels of exactly the colour inside the rectangle.
    int CountColour(DibSurface& dib, const RECT& rc, COLORREF colour) {
        // Right and bottom are exclusive, as usual for a RECT. The match is exact, so blended edge
        // pixels of smoothed text would not count; tests that look for text select a font without
        // smoothing.
        int count = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                count += dib.Colour(x, y) == colour;
        return count;
    }

    COLORS saved;
    HWND parent = nullptr;
    HIMAGELIST list = nullptr;
};

TEST_F(ToolBarXPTest, FillAndFrameFollowTheButtonState) {
    // A reference, not a copy: the expected colours in the table are read from the scheme that
    // SetUp has just filled.
    const TOOLBARCOLORS& c = g_Colors.FrameWindow.ToolBar;
    struct Case {
        // A checked button that is also hot shares the Selected fill with a pressed one, so the
        // state combination decides the fill and not the checked bit alone.
        const char* name;
        bool hot, checked, pressed;
        COLORREF fill;
    } cases[] = {
        {"plain", false, false, false, kMarker},          {"hot", true, false, false, c.Hot.from},
        {"checked", false, true, false, c.Checked.from},  {"checked+hot", true, true, false, c.Selected.from},
        {"pressed", false, false, true, c.Selected.from},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExposedToolBarXP bar;
        MakeBar(bar);
        HWND tb = bar;
        // TB_SETHOTITEM takes an index, with -1 for no hot item, while the check and press
        // messages take a command id; both address the middle button here.
        SendMessageW(tb, TB_SETHOTITEM, k.hot ? 1 : -1, 0);
        SendMessageW(tb, TB_CHECKBUTTON, kFirstId + 1, k.checked);
        SendMessageW(tb, TB_PRESSBUTTON, kFirstId + 1, k.pressed);
        DibSurface dib(300, 40);
        Print(tb, dib);
        RECT rc = ItemRect(tb, 1);
        // Two pixels in lies past the one-pixel frame and well before the centred image, so this
        // pixel shows the fill. The frame is probed on the left edge at half height, and a plain
        // button has none.
        EXPECT_EQ(k.fill, dib.Colour(rc.left + 2, rc.top + 2));
        EXPECT_EQ(k.fill == kMarker ? kMarker : c.Frame, dib.Colour(rc.left, (rc.top + rc.bottom) / 2));
        // The image lies centred, moved by one pixel when pressed.
        int shift = k.pressed ? 1 : 0;
        int x = rc.left + (rc.right - rc.left - 16) / 2 + shift,
            y = rc.top + (rc.bottom - rc.top - 16) / 2 + shift;
        // In a 40 x 30 button the image starts at (40 - 16) / 2 = 12 across and (30 - 16) / 2 = 7
        // down, or at 13 and 8 when pressed. Its last pixel is 15 further on, and the one at 16
        // must already be something else.
        EXPECT_EQ(kImageColour, dib.Colour(x, y));
        EXPECT_EQ(kImageColour, dib.Colour(x + 15, y + 15));
        EXPECT_NE(kImageColour, dib.Colour(x + 16, y + 16));
        // The neighbours stay unpainted.
        RECT other = ItemRect(tb, 0);
        EXPECT_EQ(kMarker, dib.Colour(other.left + 2, other.top + 2));
        DestroyWindow(tb);
    }
}

TEST_F(ToolBarXPTest, ViewWindowSchemeTakesItsOwnColoursAndOthersKeepTheCurrent) {
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    SendMessageW(tb, TB_CHECKBUTTON, kFirstId, TRUE);
    RECT rc = ItemRect(tb, 0);
    DibSurface dib(300, 40);
    bar.SetColorScheme(Kalvo::ICommandBar::ViewWindow);
    // The value 5 names no scheme. The call has to leave the scheme set just before in force, so
    // the first print still shows the view window's colours.
    bar.SetColorScheme(static_cast<Kalvo::ICommandBar::ColorScheme>(5));
    Print(tb, dib);
    EXPECT_EQ(g_Colors.ViewWindow.ToolBar.Checked.from, dib.Colour(rc.left + 2, rc.top + 2));
    // Changing back is tested on the same toolbar, which shows that the scheme is looked up at
    // paint time and not fixed when the control is subclassed.
    bar.SetColorScheme(Kalvo::ICommandBar::FrameWindow);
    Print(tb, dib);
    EXPECT_EQ(g_Colors.FrameWindow.ToolBar.Checked.from, dib.Colour(rc.left + 2, rc.top + 2));
}

TEST_F(ToolBarXPTest, TextTakesTheStateColourWithDisabledFirst) {
    const TOOLBARCOLORS& c = g_Colors.FrameWindow.ToolBar;
    struct Case {
        const char* name;
        // The last case sets hot and disabled together; DisabledText must win over HotText.
        bool hot, checked, pressed, disabled;
        COLORREF text;
    } cases[] = {
        {"plain", false, false, false, false, c.Text},
        {"hot", true, false, false, false, c.HotText},
        {"checked", false, true, false, false, c.CheckedText},
        {"pressed", false, false, true, false, c.SelectedText},
        {"disabled+hot", true, false, false, true, c.DisabledText},
    };
    // Without antialiasing every glyph pixel has exactly the text colour, which CountColour relies
    // on.
    GdiObject<HFONT> font(CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                      NONANTIALIASED_QUALITY, 0, L"Tahoma"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExposedToolBarXP bar;
        // TBSTYLE_LIST puts the text to the right of the image instead of below it.
        MakeBar(bar, kStyle | TBSTYLE_LIST);
        HWND tb = bar;
        SendMessageW(tb, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        TBBUTTONINFOW info = {sizeof(info), TBIF_TEXT | TBIF_SIZE};
        info.pszText = const_cast<wchar_t*>(L"WWWW");
        // The wider button leaves room for the text beside the image; at 40 pixels little would
        // remain to count.
        info.cx = 100;
        SendMessageW(tb, TB_SETBUTTONINFOW, kFirstId, reinterpret_cast<LPARAM>(&info));
        SendMessageW(tb, TB_SETHOTITEM, k.hot ? 0 : -1, 0);
        SendMessageW(tb, TB_CHECKBUTTON, kFirstId, k.checked);
        SendMessageW(tb, TB_PRESSBUTTON, kFirstId, k.pressed);
        SendMessageW(tb, TB_ENABLEBUTTON, kFirstId, !k.disabled);
        DibSurface dib(300, 40);
        Print(tb, dib);
        RECT rc = ItemRect(tb, 0);
        // The image moves to the left edge; the text follows it.
        RECT textArea = {rc.left + 16 + 7, rc.top + 1, rc.right - 1, rc.bottom - 1};
        // The count only has to show that text was drawn in this colour. The exact number depends
        // on how the font is rendered, so a low threshold is used.
        EXPECT_GT(CountColour(dib, textArea, k.text), 10);
        // The plain image colour is expected for enabled buttons only. The probe sits at half
        // height, 4 pixels from the left edge, or 5 when pressed.
        if (!k.disabled)
            EXPECT_EQ(kImageColour,
                      dib.Colour(rc.left + 4 + (k.pressed ? 1 : 0), rc.top + (rc.bottom - rc.top) / 2));
        DestroyWindow(tb);
    }
}

TEST_F(ToolBarXPTest, MixedButtonsShowTextOnlyWhereAsked) {
    ExposedToolBarXP bar;
    MakeBar(bar, kStyle | TBSTYLE_LIST);
    HWND tb = bar;
    // A zero mask in wParam replaces the whole extended style. With mixed buttons a list-style
    // toolbar shows text just for buttons marked BTNS_SHOWTEXT, and this button is not marked.
    SendMessageW(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    TBBUTTONINFOW info = {sizeof(info), TBIF_TEXT | TBIF_SIZE};
    info.pszText = const_cast<wchar_t*>(L"WWWW");
    info.cx = 100;
    SendMessageW(tb, TB_SETBUTTONINFOW, kFirstId, reinterpret_cast<LPARAM>(&info));
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 0);
    // With no text to show, the image is centred again instead of lying at the left edge: in a
    // 100-pixel button it starts at (100 - 16) / 2 = 42.
    int x = rc.left + (rc.right - rc.left - 16) / 2, y = rc.top + (rc.bottom - rc.top - 16) / 2;
    EXPECT_EQ(kImageColour, dib.Colour(x, y));
    EXPECT_EQ(0, CountColour(dib, rc, g_Colors.FrameWindow.ToolBar.Text));
}

TEST_F(ToolBarXPTest, NonFlatToolbarDrawsClassicButtonsWithTheLibrarysImages) {
    ExposedToolBarXP bar;
    // Without TBSTYLE_FLAT the face must come from the system colour and not from the library's
    // scheme, while the image is still the one from the list.
    MakeBar(bar, kStyle & ~TBSTYLE_FLAT);
    HWND tb = bar;
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 0);
    // Three pixels in is beyond the raised edge of a classic button, so the plain face is probed.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), dib.Colour(rc.left + 3, rc.top + 3));
    int x = rc.left + (rc.right - rc.left - 16) / 2, y = rc.top + (rc.bottom - rc.top - 16) / 2;
    EXPECT_EQ(kImageColour, dib.Colour(x, y));
}

TEST_F(ToolBarXPTest, SeparatorRecordDrawsAnEtchedLineOnly) {
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    // byIndex is FALSE here, so the message names the button by its command id.
    TBBUTTONLAYOUT layout = {sizeof(layout), FALSE, kTbLayoutSeparator};
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, kFirstId + 2, reinterpret_cast<LPARAM>(&layout)));
    // A checked button would normally get a fill and a frame; setting the state shows that the
    // separator record takes precedence over it.
    SendMessageW(tb, TB_CHECKBUTTON, kFirstId + 2, TRUE);
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 2);
    const TOOLBARCOLORS& c = g_Colors.FrameWindow.ToolBar;
    // For a 30-pixel button h is 26: the dark line covers rows 1 to 26, and the light line, one
    // pixel to the right, is also one lower and covers rows 2 to 27.
    int h = rc.bottom - rc.top - 4;
    EXPECT_EQ(c.SeparatorDark, dib.Colour(rc.left + 3, rc.top + 1));
    EXPECT_EQ(c.SeparatorDark, dib.Colour(rc.left + 3, rc.top + h));
    EXPECT_NE(c.SeparatorDark, dib.Colour(rc.left + 3, rc.top + h + 1));
    EXPECT_EQ(c.SeparatorLight, dib.Colour(rc.left + 4, rc.top + 2));
    EXPECT_EQ(c.SeparatorLight, dib.Colour(rc.left + 4, rc.top + h + 1));
    EXPECT_EQ(kMarker, dib.Colour(rc.left + 10, rc.top + 5)); // no fill, no image
    EXPECT_EQ(0, CountColour(dib, rc, kImageColour));
}

TEST_F(ToolBarXPTest, RoundedButtonKeepsItsCornersAndFillsInside) {
    g_Colors.FrameWindow.ToolBar.RoundedButton = 1;
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    SendMessageW(tb, TB_CHECKBUTTON, kFirstId, TRUE);
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 0);
    const TOOLBARCOLORS& c = g_Colors.FrameWindow.ToolBar;
    // The corner pixel lies outside the rounded outline and must keep the background.
    EXPECT_EQ(kMarker, dib.Colour(rc.left, rc.top));
    // Rounded drawing is compared with a tolerance instead of exactly; the pixel on the outline
    // gets far more room than the one inside the fill.
    EXPECT_TRUE(NearColour(c.Checked.from, dib.Colour(rc.left + 3, rc.top + 3), 2));
    EXPECT_TRUE(NearColour(c.Frame, dib.Colour(rc.left, (rc.top + rc.bottom) / 2), 40));
}

TEST_F(ToolBarXPTest, WholeDropDownArrowIsDrawnInTheTextColour) {
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    TBBUTTONINFOW info = {sizeof(info), TBIF_STYLE};
    info.fsStyle = BTNS_WHOLEDROPDOWN;
    SendMessageW(tb, TB_SETBUTTONINFOW, kFirstId, reinterpret_cast<LPARAM>(&info));
    // The same toolbar is printed in both states, so the second pass also covers the change from
    // released to pressed.
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        SendMessageW(tb, TB_PRESSBUTTON, kFirstId, pressed);
        DibSurface dib(300, 40);
        Print(tb, dib);
        RECT rc = ItemRect(tb, 0);
        COLORREF colour =
            pressed ? g_Colors.FrameWindow.ToolBar.SelectedText : g_Colors.FrameWindow.ToolBar.Text;
        int shift = pressed ? 1 : 0;
        // The arrow is three rows high and starts 10 pixels from the right edge. For a button from
        // row 0 to 30, y is (0 + 30 - 3) / 2 = 13; pressing moves it to 14 and one pixel to the
        // right.
        int x = rc.right - 10 + shift, y = (rc.top + rc.bottom - 3) / 2 + shift;
        // The rows shrink from 5 to 3 to 1 pixels: x to x + 4, then x + 1 to x + 3, then x + 2
        // alone. The unequal probes mark the first pixel beyond a row.
        EXPECT_EQ(colour, dib.Colour(x, y));
        EXPECT_EQ(colour, dib.Colour(x + 4, y));
        EXPECT_NE(colour, dib.Colour(x + 5, y));
        EXPECT_NE(colour, dib.Colour(x, y + 1));
        EXPECT_EQ(colour, dib.Colour(x + 1, y + 1));
        EXPECT_EQ(colour, dib.Colour(x + 3, y + 1));
        EXPECT_EQ(colour, dib.Colour(x + 2, y + 2));
        EXPECT_NE(colour, dib.Colour(x + 3, y + 2));
    }
}

TEST_F(ToolBarXPTest, TextLongerThanTheBufferIsCut) {
    GdiObject<HFONT> font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                      NONANTIALIASED_QUALITY, 0, L"Tahoma"));
    ExposedToolBarXP bar;
    MakeBar(bar, kStyle | TBSTYLE_LIST);
    HWND tb = bar;
    SendMessageW(tb, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // 600 characters are far more than a 250-pixel button can show, so what matters is that the
    // painter copes with the length and still draws.
    std::wstring text(600, L'W');
    TBBUTTONINFOW info = {sizeof(info), TBIF_TEXT | TBIF_SIZE};
    info.pszText = text.data();
    info.cx = 250;
    SendMessageW(tb, TB_SETBUTTONINFOW, kFirstId, reinterpret_cast<LPARAM>(&info));
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 0);
    RECT textArea = {rc.left + 23, rc.top, rc.right, rc.bottom};
    // More than 50 pixels in the text colour means the start of the text is drawn; an overlong
    // text must not make it vanish altogether.
    EXPECT_GT(CountColour(dib, textArea, g_Colors.FrameWindow.ToolBar.Text), 50);
}

TEST_F(ToolBarXPTest, Windows2000ReadsAnAnsiToolbarsTextAsAnsi) {
    GdiObject<HFONT> font(CreateFontW(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                      NONANTIALIASED_QUALITY, 0, L"Tahoma"));
    ExposedToolBarXP bar;
    // Left without the library's subclass for now, because the ANSI procedure has to be installed
    // beneath it.
    MakeBar(bar, kStyle | TBSTYLE_LIST, 300, false);
    HWND tb = bar;
    // An ANSI procedure on top makes the toolbar an ANSI window.
    SetPropA(tb, "KalTest.Previous",
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrA(tb, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiWatcher))));
    // The rest of the test means nothing on a Unicode window, so it stops here if the change did
    // not take.
    ASSERT_FALSE(IsWindowUnicode(tb));
    bar.AutoCustomDraw();
    SendMessageW(tb, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    TBBUTTONINFOA info = {sizeof(info), TBIF_TEXT | TBIF_SIZE};
    info.pszText = const_cast<char*>("WWWW");
    info.cx = 100;
    SendMessageA(tb, TB_SETBUTTONINFOA, kFirstId, reinterpret_cast<LPARAM>(&info));
    DWORD major = g_OsMajorVersion, minor = g_OsMinorVersion;
    // The version is changed only around the print and put back before the checks, so that nothing
    // else runs under the pretended system.
    g_OsMajorVersion = 5;
    g_OsMinorVersion = 0;
    DibSurface dib(300, 40);
    Print(tb, dib);
    g_OsMajorVersion = major;
    g_OsMinorVersion = minor;
    // One read with a buffer for three buttons: the first is the only one that has text.
    EXPECT_EQ(1, g_ansiTextReads);
    RECT rc = ItemRect(tb, 0);
    RECT textArea = {rc.left + 16 + 7, rc.top + 1, rc.right - 1, rc.bottom - 1};
    EXPECT_GT(CountColour(dib, textArea, g_Colors.FrameWindow.ToolBar.Text), 10);
    EXPECT_EQ(kImageColour, dib.Colour(rc.left + 4, rc.top + (rc.bottom - rc.top) / 2));
}

TEST_F(ToolBarXPTest, RightButtonDownNeverReachesTheControl) {
    ExposedToolBarXP bar;
    MakeBar(bar, kStyle, 300, false);
    HWND tb = bar;
    Watch(tb);
    bar.AutoCustomDraw();
    // The library answers this message itself with 0 and does not pass it down to the Watcher.
    EXPECT_EQ(0, SendMessageW(tb, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)));
    SendMessageW(tb, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    // Two button-up messages are sent, one without mouse capture and one with it. The list below
    // has a single entry, so just one of them may get through.
    SetCapture(tb);
    SendMessageW(tb, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ReleaseCapture();
    EXPECT_EQ((std::vector<UINT>{WM_RBUTTONUP}), g_rightButtons);
}

TEST_F(ToolBarXPTest, ButtonLayoutHostsAChildInsideItsMargins) {
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                                TestModule(), nullptr);
    TBBUTTONLAYOUT layout = {40, TRUE, 0, 0, edit, 2, 3, 4, 5};
    // The first two sends are refused, one for a size field that does not match and one for a null
    // record. The edit must then still belong to its old parent, so a refusal changes nothing.
    EXPECT_EQ(0, SendMessageW(tb, g_msgSetButtonLayout, 1, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(0, SendMessageW(tb, g_msgSetButtonLayout, 1, 0));
    EXPECT_EQ(parent, GetParent(edit));
    layout.size = sizeof(layout);
    // The record is valid by now, but there is no button at index 99.
    EXPECT_EQ(0, SendMessageW(tb, g_msgSetButtonLayout, 99, reinterpret_cast<LPARAM>(&layout)));
    // The separator flag goes along with a window on purpose: the kept record must carry the
    // window flag alone, so a hosted window overrides the flag that was sent.
    layout.flags = kTbLayoutSeparator;
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 1, reinterpret_cast<LPARAM>(&layout)));

    EXPECT_EQ(tb, GetParent(edit));
    RECT item = ItemRect(tb, 1), placed;
    GetWindowRect(edit, &placed);
    // Passing two points maps both corners of the rectangle from screen to toolbar coordinates.
    MapWindowPoints(nullptr, tb, reinterpret_cast<POINT*>(&placed), 2);
    // The margins are left 2, top 3, right 4 and bottom 5, so a 40 x 30 button leaves the child 40
    // - 2 - 4 = 34 by 30 - 3 - 5 = 22 pixels.
    EXPECT_EQ(item.left + 2, placed.left);
    EXPECT_EQ(item.top + 3, placed.top);
    EXPECT_EQ(item.right - 4, placed.right);
    EXPECT_EQ(item.bottom - 5, placed.bottom);

    TBBUTTONINFOW info = {sizeof(info), TBIF_LPARAM | TBIF_IMAGE | TBIF_STYLE | TBIF_BYINDEX};
    SendMessageW(tb, TB_GETBUTTONINFOW, 1, reinterpret_cast<LPARAM>(&info));
    // The library keeps its record behind the button's lParam. It is a separate object from the
    // caller's structure, which may change or go once the message returns.
    auto* kept = reinterpret_cast<TBBUTTONLAYOUT*>(info.lParam);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(I_IMAGENONE, info.iImage);
    EXPECT_TRUE(info.fsStyle & BTNS_SHOWTEXT);
    EXPECT_EQ(static_cast<DWORD>(kTbLayoutWindow), kept->flags);
    // The caller sent a width of 0; the kept record holds the button's actual width.
    EXPECT_EQ(40, kept->width);
    EXPECT_EQ(edit, kept->window);

    // A second message, here by command id, reuses the kept record.
    layout.byIndex = FALSE;
    layout.leftMargin = 6;
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, kFirstId + 1, reinterpret_cast<LPARAM>(&layout)));
    SendMessageW(tb, TB_GETBUTTONINFOW, 1, reinterpret_cast<LPARAM>(&info));
    // The pointer must not change: the record is updated in place, so no second one is allocated
    // for the button.
    EXPECT_EQ(kept, reinterpret_cast<TBBUTTONLAYOUT*>(info.lParam));
    EXPECT_EQ(6, kept->leftMargin);
}

TEST_F(ToolBarXPTest, StretchTakesTheFreeWidthAndAtLeastOnePixel) {
    struct Case {
        // Free width is the toolbar's width less that of all three buttons, the stretched one
        // included: 300 - 120 = 180, and 120 - 120 = 0. The record keeps the 0, but the button
        // itself is made at least 1 pixel wide.
        int toolbarWidth, expectedWidth, expectedButton;
    } cases[] = {{300, 180, 180}, {120, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.toolbarWidth);
        ExposedToolBarXP bar;
        MakeBar(bar, kStyle, k.toolbarWidth);
        HWND tb = bar;
        SIZE used = {};
        SendMessageW(tb, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&used));
        // The numbers in the table rest on three buttons of 40 pixels, so this is checked first.
        ASSERT_EQ(120, used.cx);
        TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutStretch};
        ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout)));
        TBBUTTONINFOW info = {sizeof(info), TBIF_LPARAM | TBIF_SIZE | TBIF_BYINDEX};
        SendMessageW(tb, TB_GETBUTTONINFOW, 2, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(k.expectedButton, info.cx);
        EXPECT_EQ(k.expectedWidth, reinterpret_cast<TBBUTTONLAYOUT*>(info.lParam)->width);
        DestroyWindow(tb);
    }
}

TEST_F(ToolBarXPTest, ResizingMovesLiveHostedChildrenAndSkipsDestroyedOnes) {
    ExposedToolBarXP bar;
    MakeBar(bar);
    HWND tb = bar;
    HWND kept =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, TestModule(), nullptr);
    HWND gone =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, parent, nullptr, TestModule(), nullptr);
    // All margins are zero, so a hosted child fills its whole button, which the last two checks
    // rely on.
    TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, 0, 0, gone};
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 0, reinterpret_cast<LPARAM>(&layout)));
    layout.window = kept;
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout)));
    // Button 0 still has a record with this handle. The later resize has to notice that the window
    // is gone and carry on to button 2.
    DestroyWindow(gone);
    // Moving a button behind the control's back: only a resize puts the child back.
    SetWindowPos(kept, nullptr, 0, 0, 5, 5, SWP_NOZORDER);
    // A move without a size change must not start a new layout, so the child stays at 0, where it
    // was put by hand.
    SetWindowPos(tb, nullptr, 5, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    RECT placed;
    GetWindowRect(kept, &placed);
    MapWindowPoints(nullptr, tb, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(0, placed.left);
    // Growing from 300 to 320 pixels is a real size change and brings the child back over its
    // button.
    SetWindowPos(tb, nullptr, 0, 0, 320, 40, SWP_NOZORDER | SWP_NOMOVE);
    GetWindowRect(kept, &placed);
    MapWindowPoints(nullptr, tb, reinterpret_cast<POINT*>(&placed), 2);
    RECT item = ItemRect(tb, 2);
    EXPECT_EQ(item.left, placed.left);
    EXPECT_EQ(item.right, placed.right);
}

TEST_F(ToolBarXPTest, DestroyFreesRecordsAndTheObjectUndoesTheParentSubclass) {
    // Taken before any toolbar exists, as the procedure to which the parent must return at the
    // end.
    auto parentProc = GetWindowLongPtrW(parent, GWLP_WNDPROC);
    {
        ExposedToolBarXP bar;
        ASSERT_TRUE(bar.Create(kStyle, RECT{0, 0, 300, 40}, parent, 7));
        HWND tb = bar;
        Watch(tb);
        TBBUTTON buttons[2] = {{0, kFirstId, TBSTATE_ENABLED, BTNS_BUTTON},
                               {1, kFirstId + 1, TBSTATE_ENABLED, BTNS_BUTTON}};
        SendMessageW(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(tb, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
        bar.AutoCustomDraw();
        // The object registers itself under the same property name on both windows; this is how a
        // subclassed window is tied to its object.
        EXPECT_EQ(&bar, GetPropA(parent, "CToolBarXP"));
        EXPECT_EQ(&bar, GetPropA(tb, "CToolBarXP"));
        EXPECT_EQ(parent, bar.Parent());
        // A second object finds the parent taken and leaves it alone.
        ExposedToolBarXP other;
        ASSERT_TRUE(other.Create(kStyle, RECT{0, 40, 300, 80}, parent, 8));
        // The second toolbar is subclassed, but the parent has room for one owner. When other is
        // destroyed, before bar, it must not undo a subclass that is not its own.
        other.AutoCustomDraw();
        EXPECT_EQ(nullptr, other.Parent());
        EXPECT_EQ(&bar, GetPropA(parent, "CToolBarXP"));

        TBBUTTONLAYOUT layout = {sizeof(layout), TRUE};
        ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 1, reinterpret_cast<LPARAM>(&layout)));
        DestroyWindow(tb);
        // Button 0 never had a record, and the one of button 1 is freed and its lParam cleared
        // before the control gets WM_DESTROY, so the Watcher reads zero twice.
        EXPECT_EQ((std::vector<DWORD_PTR>{0, 0}), g_destroyedParams);
    }
    EXPECT_EQ(parentProc, GetWindowLongPtrW(parent, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, GetPropA(parent, "CToolBarXP"));
}

TEST_F(ToolBarXPTest, SubclassIsUndoneWhileTheToolbarLives) {
    // Created on the heap so that the object can go while its window lives on; TearDown destroys
    // the toolbar with its parent.
    ExposedToolBarXP* bar = new ExposedToolBarXP;
    MakeBar(*bar);
    HWND tb = *bar;
    // The class procedure is what the window uses without any subclass, so it serves as the
    // yardstick before and after.
    auto own = GetClassLongPtrW(tb, GCLP_WNDPROC);
    EXPECT_NE(own, GetWindowLongPtrW(tb, GWLP_WNDPROC));
    delete bar;
    // Nothing lies above the library's procedure here, so it can be taken off completely.
    EXPECT_EQ(own, GetWindowLongPtrW(tb, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, GetPropA(tb, "CToolBarXP"));
}

TEST_F(ToolBarXPTest, EveryObjectAndCopyHoldsOneGdiplusReference) {
    UINT base = 0;
    {
        ExposedToolBarXP bar;
        CGdiplusToken* token = GetGdiplusToken(FALSE, FALSE);
        ASSERT_NE(nullptr, token);
        // The base already contains the reference held by bar.
        base = token->references;
        {
            ExposedToolBarXP copy(bar);
            EXPECT_EQ(base + 1, token->references);
            ExposedToolBarXP assigned;
            // Each object takes its reference when constructed. Assignment must neither add one
            // nor give one up, so copy and assigned together make base + 2.
            assigned = bar;
            EXPECT_EQ(base + 2, token->references);
        }
        EXPECT_EQ(base, token->references);
    }
    CGdiplusToken* after = GetGdiplusToken(FALSE, FALSE);
    // With bar gone the count is one lower. There may be no token left once the last reference is
    // released, and this counts as zero.
    EXPECT_EQ(base - 1, after != nullptr ? after->references : 0u);
}

TEST_F(ToolBarXPTest, FlagsReturnThePreviousBits) {
    ExposedToolBarXP bar;
    // Both calls return the bits as they were before the change: 0, then 3, then 3 | 4 = 7, and
    // after bit 1 is cleared, 6. Passing 0 changes nothing and simply reads the flags.
    EXPECT_EQ(0u, bar.SetFlags(3));
    EXPECT_EQ(3u, bar.SetFlags(4));
    EXPECT_EQ(7u, bar.ClearFlags(1));
    EXPECT_EQ(6u, bar.ClearFlags(0));
    ExposedToolBarXP copy(bar);
    // A copy takes over the flags of its source.
    EXPECT_EQ(6u, copy.SetFlags(0));
}

TEST_F(ToolBarXPTest, RepeatedPaintingAndToolbarsLeaveTheFreeHandleCountUnchanged) {
    g_Colors.FrameWindow.ToolBar.RoundedButton = 1;
    int before = 0;
    // Pass 0 only warms up; the count is taken at the start of pass 1, so 40 passes are measured.
    // One handle lost in each would show as a difference of 40.
    for (int i = 0; i < 41; ++i) {
        if (i == 1) // the control and GDI+ make their own objects on first use
            before = CountFreeGdiHandles();
        ExposedToolBarXP bar;
        MakeBar(bar, kStyle | TBSTYLE_LIST);
        HWND tb = bar;
        // Text, arrow, separator, hot and checked states and rounded corners are combined so that
        // one print goes through as many drawing paths as possible.
        TBBUTTONINFOW info = {sizeof(info), TBIF_TEXT | TBIF_STYLE};
        info.pszText = const_cast<wchar_t*>(L"Text");
        info.fsStyle = BTNS_WHOLEDROPDOWN;
        SendMessageW(tb, TB_SETBUTTONINFOW, kFirstId, reinterpret_cast<LPARAM>(&info));
        TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutSeparator};
        SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout));
        SendMessageW(tb, TB_SETHOTITEM, 0, 0);
        SendMessageW(tb, TB_CHECKBUTTON, kFirstId + 1, TRUE);
        DibSurface dib(300, 40);
        Print(tb, dib);
        DestroyWindow(tb);
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
}

// Toolbars usually carry the host's own button data: the library paints those buttons
// as buttons, gives them no layout and leaves the value alone through the toolbar's end.
TEST_F(ToolBarXPTest, AHostsButtonDataIsNeverTakenForALayoutRecord) {
    ExposedToolBarXP bar;
    MakeBar(bar, kStyle, 300, false);
    HWND tb = bar;
    Watch(tb); // below the library's subclass: it sees what reaches the control
    bar.AutoCustomDraw();
    // A static object gives a real, non-null address that certainly is not one of the library's
    // records.
    static int hostRecord = 0;
    auto hostData = reinterpret_cast<DWORD_PTR>(&hostRecord);
    TBBUTTONINFOW info = {sizeof(info), TBIF_LPARAM | TBIF_BYINDEX};
    info.lParam = hostData;
    ASSERT_TRUE(SendMessageW(tb, TB_SETBUTTONINFOW, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(nullptr, ButtonLayoutOf(tb, hostData));
    TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutSeparator};
    // The button's lParam is already in use by the host, so the request is refused; button 1 has
    // none and accepts the same record.
    EXPECT_EQ(0, SendMessageW(tb, g_msgSetButtonLayout, 0, reinterpret_cast<LPARAM>(&layout)));
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 1, reinterpret_cast<LPARAM>(&layout)));
    DibSurface dib(300, 40);
    Print(tb, dib);
    RECT rc = ItemRect(tb, 0);
    int x = rc.left + (rc.right - rc.left - 16) / 2, y = rc.top + (rc.bottom - rc.top - 16) / 2;
    EXPECT_EQ(kImageColour, dib.Colour(x, y)); // painted as a button, not skipped
    DestroyWindow(tb);
    ASSERT_EQ(3u, g_destroyedParams.size());
    // The host's value reaches the control unchanged even during destruction, so the host can
    // still find and release its data.
    EXPECT_EQ(hostData, g_destroyedParams[0]);
    EXPECT_EQ(0u, g_destroyedParams[1]); // the library's record, freed once and cleared
}

TEST_F(ToolBarXPTest, AnObjectThatGoesBeforeItsToolbarFreesItsRecords) {
    auto* bar = new ExposedToolBarXP;
    MakeBar(*bar);
    HWND tb = *bar;
    TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutSeparator};
    ASSERT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout)));
    // The toolbar outlives the object, so the destructor itself has to free the record and reset
    // the button's data; otherwise the control would keep a pointer to freed memory.
    delete bar;
    TBBUTTON button = {};
    SendMessageW(tb, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(0u, button.dwData);
    // The toolbar's list of records goes along with them.
    EXPECT_EQ(nullptr, GetPropA(tb, "CToolBarXP::Layouts"));
    DestroyWindow(tb);
}

// A host subclasses the toolbar and its parent on top of the library: when the object
// goes, ours cannot be taken off without cutting the host's off, so both stay as
// pass-throughs to the procedures they replaced, and a copy never takes them off.
TEST_F(ToolBarXPTest, SubclassesUnderAHostsStayPassThroughsAndCopiesLeaveThemAlone) {
    auto* bar = new ExposedToolBarXP;
    MakeBar(*bar);
    HWND tb = *bar;
    WNDPROC stockParent = reinterpret_cast<WNDPROC>(GetClassLongPtrW(parent, GCLP_WNDPROC));
    { ExposedToolBarXP copy(*bar); }
    // The copy has come and gone by now. Both windows must still point to the original object,
    // since a copy owns no subclass.
    EXPECT_EQ(bar, GetPropA(tb, "CToolBarXP"));
    EXPECT_EQ(bar, GetPropA(parent, "CToolBarXP"));
    auto host = std::make_unique<ForeignSubclass>(tb);
    ForeignSubclass hostParent(parent);
    // The host's procedure forwards to this one, the library's. It has to stay callable after the
    // object is deleted, because the host goes on using the saved address.
    WNDPROC ours = host->Previous();
    delete bar;
    // The property is gone although the procedure stays. Without it the procedure has no object to
    // serve and just passes messages on.
    EXPECT_EQ(nullptr, GetPropA(tb, "CToolBarXP"));
    EXPECT_EQ(ours, host->Previous());
    // The stock control answers through both; the library's own message is no longer its.
    EXPECT_EQ(3, SendMessageW(tb, TB_BUTTONCOUNT, 0, 0));
    EXPECT_EQ(1, host->Count(TB_BUTTONCOUNT));
    TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutSeparator};
    // The message now travels down to the stock control, which does not know it and answers 0.
    EXPECT_EQ(0, SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout)));
    SendMessageW(parent, WM_USER + 5, 0, 0);
    EXPECT_EQ(1, hostParent.Count(WM_USER + 5));
    // A new object takes the pass-through up again instead of a second subclass.
    ExposedToolBarXP again;
    // The new object is attached to the existing window and creates none.
    again.Adopt(tb);
    again.AutoCustomDraw(FALSE);
    EXPECT_EQ(ours, host->Previous());
    EXPECT_EQ(&again, GetPropA(tb, "CToolBarXP"));
    // With an object registered again, the same procedure handles the library's message once more.
    EXPECT_EQ(1, SendMessageW(tb, g_msgSetButtonLayout, 2, reinterpret_cast<LPARAM>(&layout)));
    // After the host has left, the library's procedure is on top again, which shows that the chain
    // was never cut.
    EXPECT_TRUE(host->Remove());
    EXPECT_EQ(ours, ForeignSubclass::Current(tb));
    DestroyWindow(tb);
    EXPECT_EQ(nullptr, GetPropA(parent, "CToolBarXP"));
    EXPECT_TRUE(hostParent.Remove());
    EXPECT_NE(stockParent, ForeignSubclass::Current(parent)); // ours stays until the parent's end
}

} // namespace
