// The library's push button behind the taken-over "Button" class: its state machine, the
// frame it paints, its private messages and its routing.
#include <gtest/gtest.h>

#include "restyle/ButtonTestSupport.h"
#include "restyle/PushButton.h"
#include "core/GdiHolders.h"
#include "core/Measure.h"
#include "support/DialogTemplate.h"
#include "support/DibSurface.h"
#include "support/TestPaths.h"

#include "KalvoxTheme.h"

#include <string>

namespace {

class PushButtonTest : public testing::Test {
protected:
    void SetUp() override { TakeOverButtonClass(); }

    PUSHBUTTONDATA* RecordOf(HWND button) {
        PUSHBUTTONDATA* record = FindPushButtonData(button);
        return record != nullptr && record->window == button ? record : nullptr;
    }

    // The colour at the centre of the button as it paints into a DIB.
    COLORREF PaintedCentre(HWND button) {
        // The surface starts opaque black, so an area the button leaves unpainted reads as black
        // rather than as leftover memory. WM_PRINTCLIENT draws into it without the window having
        // to be visible.
        DibSurface surface(80, 24);
        surface.Fill(0xFF000000);
        SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        return surface.Colour(40, 12);
    }

    // Members are constructed in this order and before SetUp, so the theme object exists when the
    // parent is made and when the Button class is taken over. They are destroyed in reverse.
    FrameImageTheme theme_;
    RestyledParent parent_;
};

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

} // namespace

// Runs each sequence on its own button and compares the notifications the parent got. A click
// needs a press and a release inside; leaving in between only suspends the press, since coming
// back and releasing still clicks.
TEST_F(PushButtonTest, MouseAndKeyboardSequencesClickOnlyWhenReleasedInside) {
    enum Step { Down, DoubleDown, MoveIn, MoveOut, UpIn, UpOut, SpaceDown, SpaceUp, Click };
    struct Case {
        const char* what;
        DWORD style;
        std::vector<Step> steps;
        int clicked;
        int doubleClicked;
        bool pressedAtEnd;
    };
    const Case cases[] = {
        {"press and release", 0, {Down, UpIn}, 1, 0, false},
        {"dragged out and released outside", 0, {Down, MoveOut, UpOut}, 0, 0, false},
        {"dragged out and back", 0, {Down, MoveOut, MoveIn, UpIn}, 1, 0, false},
        {"held while outside", 0, {Down, MoveOut}, 0, 0, false},
        {"held inside", 0, {Down}, 0, 0, true},
        {"space", 0, {SpaceDown, SpaceUp}, 1, 0, false},
        {"release without press", 0, {UpIn}, 0, 0, false},
        {"BM_CLICK", 0, {Click}, 1, 0, false},
        {"double click with BS_NOTIFY", BS_NOTIFY, {DoubleDown, UpIn}, 0, 1, false},
        {"double click without BS_NOTIFY is a press", 0, {DoubleDown, UpIn}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND button = CreateButton(parent_.hwnd(), c.style, L"Go");
        ASSERT_NE(nullptr, RecordOf(button));
        // Drops whatever the parent received while the button was being created, so the counts
        // cover the steps alone.
        parent_.received.clear();
        for (Step step : c.steps) {
            switch (step) {
            case Down: SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); break;
            // With BS_NOTIFY the second press reports BN_DOUBLECLICKED and its release adds no
            // BN_CLICKED. Without the style it acts as an ordinary press, so the release clicks.
            case DoubleDown: SendMessageW(button, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5)); break;
            case MoveIn:
                SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, At(6, 6));
                // Coming back inside with the button still held must show the pressed frame 2
                // again.
                EXPECT_EQ(2, PushButton_GetFrame(RecordOf(button)));
                break;
            case MoveOut:
                // x = 200 lies beyond the 80 pixel wide button. The press is still pending, but
                // the button must look normal, frame 0, until the mouse returns.
                SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, At(200, 6));
                EXPECT_EQ(0, PushButton_GetFrame(RecordOf(button)));
                break;
            case UpIn: SendMessageW(button, WM_LBUTTONUP, 0, At(5, 5)); break;
            case UpOut: SendMessageW(button, WM_LBUTTONUP, 0, At(200, 5)); break;
            case SpaceDown:
                SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
                // The space key shows the pressed frame on key down; the click comes only with the
                // key up.
                EXPECT_EQ(2, PushButton_GetFrame(RecordOf(button)));
                break;
            case SpaceUp: SendMessageW(button, WM_KEYUP, VK_SPACE, 0); break;
            case Click: SendMessageW(button, BM_CLICK, 0, 0); break;
            }
        }
        EXPECT_EQ(c.clicked, parent_.CountCommands(BN_CLICKED));
        EXPECT_EQ(c.doubleClicked, parent_.CountCommands(BN_DOUBLECLICKED));
        // BST_PUSHED follows the look and not the pending press: held inside reports it, held
        // while outside does not.
        EXPECT_EQ(c.pressedAtEnd, (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0);
        DestroyWindow(button);
    }
    // Two cases destroy the button while it is still held, so the mouse capture must be gone after
    // destruction as well as after a release.
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(PushButtonTest, FocusNotificationsOnlyWithBsNotifyAndLosingFocusCancelsAPress) {
    for (DWORD style : {DWORD(0), DWORD(BS_NOTIFY)}) {
        HWND button = CreateButton(parent_.hwnd(), style, L"Go");
        parent_.received.clear();
        SendMessageW(button, WM_SETFOCUS, 0, 0);
        EXPECT_NE(0, SendMessageW(button, BM_GETSTATE, 0, 0) & BST_FOCUS);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        // Losing the focus in the middle of a press must drop the press, so that the release that
        // follows, although inside, sends no click.
        SendMessageW(button, WM_KILLFOCUS, 0, 0);
        SendMessageW(button, WM_LBUTTONUP, 0, At(5, 5));
        int expected = style == BS_NOTIFY ? 1 : 0;
        // Only a lower bound, so further BN_SETFOCUS notifications are accepted, while
        // BN_KILLFOCUS must match exactly.
        EXPECT_LE(expected, parent_.CountCommands(BN_SETFOCUS)) << style;
        EXPECT_EQ(expected, parent_.CountCommands(BN_KILLFOCUS)) << style;
        EXPECT_EQ(0, parent_.CountCommands(BN_CLICKED)) << style;
        EXPECT_EQ(0, SendMessageW(button, BM_GETSTATE, 0, 0) & (BST_FOCUS | BST_PUSHED));
        DestroyWindow(button);
    }
}

TEST_F(PushButtonTest, FrameOfEachStateIsPainted) {
    struct Case {
        const char* what;
        DWORD style;
        bool hot, pressed, disabled;
        int frame;
    };
    // The rows fix the precedence of the frames: disabled wins over pressed and over default,
    // pressed wins over hot. The default look, frame 4, is shown only when none of the others is
    // checked with it.
    const Case cases[] = {
        {"normal", BS_PUSHBUTTON, false, false, false, 0},
        {"hot", BS_PUSHBUTTON, true, false, false, 1},
        {"pressed", BS_PUSHBUTTON, true, true, false, 2},
        {"disabled", BS_PUSHBUTTON, false, false, true, 3},
        {"default", BS_DEFPUSHBUTTON, false, false, false, 4},
        {"disabled default", BS_DEFPUSHBUTTON, false, false, true, 3},
        {"disabled pressed", BS_PUSHBUTTON, false, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND button = CreateButton(parent_.hwnd(), c.style);
        // A mouse move with no button down is what makes the button hot; BM_SETSTATE then presses
        // it without mouse or capture.
        if (c.hot)
            SendMessageW(button, WM_MOUSEMOVE, 0, At(5, 5));
        if (c.pressed)
            SendMessageW(button, BM_SETSTATE, TRUE, 0);
        // Disabling comes last, so the "disabled pressed" case disables a button that is already
        // pressed.
        if (c.disabled)
            EnableWindow(button, FALSE);
        // The frame is checked twice, as the number the code picks and as the colour that reaches
        // the surface, so a wrong choice can be told from wrong drawing.
        EXPECT_EQ(c.frame, PushButton_GetFrame(RecordOf(button)));
        EXPECT_EQ(kFrameColours[c.frame], PaintedCentre(button));
        DestroyWindow(button);
    }
}

TEST_F(PushButtonTest, SlicesOfAFrameFollowTheSizingMargins) {
    HWND button = CreateButton(parent_.hwnd(), BS_DEFPUSHBUTTON);
    SKINRECT slices[9];
    // Besides filling the nine slices the call returns the text colour that goes with the state.
    EXPECT_EQ(g_PushButtonTheme.Text, PushButton_GetSlices(RecordOf(button), slices));
    // The frames are 12 pixels wide and lie side by side, so the default frame 4 starts at x = 48.
    // Margins of 2 cut it into columns 48..49, 50..57 and 58..59, and the rows likewise into 2, 8
    // and 2. The slices run row by row from the top left.
    const SKINRECT expected[9] = {{48, 0, 2, 2}, {50, 0, 8, 2},  {58, 0, 2, 2},  {48, 2, 2, 8}, {50, 2, 8, 8},
                                  {58, 2, 2, 8}, {48, 10, 2, 2}, {50, 10, 8, 2}, {58, 10, 2, 2}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(expected[i].x, slices[i].x) << i;
        EXPECT_EQ(expected[i].y, slices[i].y) << i;
        EXPECT_EQ(expected[i].width, slices[i].width) << i;
        EXPECT_EQ(expected[i].height, slices[i].height) << i;
    }
    DestroyWindow(button);
}

TEST_F(PushButtonTest, BmClickPausesAndSendsOneClick) {
    HWND button = CreateButton(parent_.hwnd(), 0, L"Go");
    parent_.received.clear();
    DWORD start = GetTickCount();
    SendMessageW(button, BM_CLICK, 0, 0);
    // SendMessageW returns only after the pause, so the elapsed time contains it. The unsigned
    // difference stays right even if the tick count wraps to 0 in between.
    EXPECT_GE(GetTickCount() - start, 90u);
    EXPECT_EQ(1, parent_.CountCommands(BN_CLICKED));
    DestroyWindow(button);
}

// Shows the two targets of BTNM_SETICON: with lParam 0 the index belongs to the one button, with
// lParam -1 it becomes the default in the theme, which all buttons share.
TEST_F(PushButtonTest, IconMessagesCheckTheirRangeAndTheDefaultIsShared) {
    HWND first = CreateButton(parent_.hwnd(), 0, L"A", 10);
    HWND second = CreateButton(parent_.hwnd(), 0, L"B", 11);
    EXPECT_EQ(2, SendMessageW(first, BTNM_GETICONCOUNT, 0, 0));
    // With two icons the indexes 0 and 1 are valid. Both -2 and 2 are refused with 0, and the -1
    // read afterwards proves that neither attempt was stored.
    EXPECT_EQ(0, SendMessageW(first, BTNM_SETICON, WPARAM(-2), 0));
    EXPECT_EQ(0, SendMessageW(first, BTNM_SETICON, 2, 0));
    EXPECT_EQ(-1, SendMessageW(first, BTNM_GETICON, 0, 0));
    EXPECT_EQ(1, SendMessageW(first, BTNM_SETICON, 1, 0));
    EXPECT_EQ(1, SendMessageW(first, BTNM_GETICON, 0, 0));
    // The icon set on the first button must not show up on the second, which still has none of its
    // own.
    EXPECT_EQ(-1, SendMessageW(second, BTNM_GETICON, 0, 0));
    EXPECT_EQ(1, SendMessageW(first, BTNM_SETICON, 0, -1));
    // Asked through the second button, the default reads 0 although it was set through the first.
    EXPECT_EQ(0, SendMessageW(second, BTNM_GETICON, 0, -1));
    EXPECT_EQ(0, g_PushButtonTheme.DefaultIcon);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(PushButtonTest, IdealSizeOfAShortCaptionIsThreeTimesItsHeight) {
    HWND button = CreateButton(parent_.hwnd(), 0, L"x");
    SIZE ideal = {};
    EXPECT_EQ(1, SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    // The height is 14 vertical dialog units, converted for this button, so the expected pixels
    // follow its font instead of being fixed here.
    SIZE units = {0, 14};
    DialogUnitsToPixels(button, &units);
    EXPECT_EQ(units.cy, ideal.cy);
    // A one-letter caption needs less than the minimum width, so the minimum of three heights
    // decides.
    EXPECT_EQ(3 * ideal.cy, ideal.cx);
    // A null size pointer must be answered with 0 and not written through.
    EXPECT_EQ(0, SendMessageW(button, BCM_GETIDEALSIZE, 0, 0));
    // The shield widens a long caption by its 16 pixels.
    SetWindowTextW(button, L"A rather long caption for a button");
    // The caption has to be long enough to exceed the minimum width; with the short one the
    // minimum could swallow the 16 pixels of the shield.
    SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    SendMessageW(button, BCM_SETSHIELD, 0, 1);
    SIZE shielded = {};
    SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&shielded));
    EXPECT_EQ(ideal.cx + 16, shielded.cx);
    // BTNM_AUTOSIZE returns the new width and also resizes the window, which the window rectangle
    // confirms.
    EXPECT_EQ(ideal.cx + 16, SendMessageW(button, BTNM_AUTOSIZE, 0, 0));
    RECT rect;
    GetWindowRect(button, &rect);
    EXPECT_EQ(ideal.cx + 16, rect.right - rect.left);
    DestroyWindow(button);
}

TEST_F(PushButtonTest, StyleChangesTakeEffectOrAreRefused) {
    HWND button = CreateButton(parent_.hwnd(), BS_PUSHBUTTON);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(DWORD(BS_DEFPUSHBUTTON), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_NE(0, SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    // A group box is not the library's to show on this button: refused.
    SetWindowLongW(button, GWL_STYLE, (GetWindowLongW(button, GWL_STYLE) & ~BS_TYPEMASK) | BS_GROUPBOX);
    EXPECT_EQ(DWORD(BS_DEFPUSHBUTTON), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_NE(nullptr, RecordOf(button));
    // A check box type hands it to the check box, with its focus.
    SendMessageW(button, WM_SETFOCUS, 0, 0);
    SetWindowLongW(button, GWL_STYLE, (GetWindowLongW(button, GWL_STYLE) & ~BS_TYPEMASK) | BS_AUTOCHECKBOX);
    EXPECT_EQ(DWORD(BS_AUTOCHECKBOX), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_EQ(nullptr, RecordOf(button));
    ASSERT_NE(nullptr, FindCheckButtonData(button));
    EXPECT_EQ(DLGC_BUTTON, SendMessageW(button, WM_GETDLGCODE, 0, 0));
    EXPECT_EQ(BST_FOCUS, SendMessageW(button, BM_GETSTATE, 0, 0));
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(button, BM_GETCHECK, 0, 0));
    DestroyWindow(button);
}

TEST_F(PushButtonTest, ImageFacesAcceptOnlyTheirOwnType) {
    HWND icon = CreateButton(parent_.hwnd(), BS_ICON);
    // A system icon is shared, so the test must not destroy it.
    HICON shown = LoadIconW(nullptr, IDI_INFORMATION);
    EXPECT_EQ(0, SendMessageW(icon, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown)));
    // The result is the previous image. Getting 0 here also shows that the mismatched IMAGE_BITMAP
    // attempt stored nothing.
    EXPECT_EQ(0, SendMessageW(icon, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(shown)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(shown), SendMessageW(icon, BM_GETIMAGE, IMAGE_ICON, 0));
    // Setting a null image clears the face and hands back the icon that was shown.
    EXPECT_EQ(reinterpret_cast<LRESULT>(shown), SendMessageW(icon, BM_SETIMAGE, IMAGE_ICON, 0));
    DestroyWindow(icon);
}

TEST_F(PushButtonTest, ButtonsKeepTheProcedureTheyWereCreatedWith) {
    HWND early = CreateButton(parent_.hwnd(), BS_PUSHBUTTON, L"Early");
    ASSERT_NE(nullptr, RecordOf(early));
    Kalvo::CSkin* skin = g_PushButtonTheme.Skin;
    g_PushButtonTheme.Skin = nullptr; // a theme load that left no image
    HWND late = CreateButton(parent_.hwnd(), BS_PUSHBUTTON, L"Late");
    EXPECT_EQ(nullptr, RecordOf(late));
    // It runs the stock procedure itself, at the stock button's cost.
    EXPECT_EQ(GetStockClassProc(RestyledClass::Button),
              reinterpret_cast<WNDPROC>(GetWindowLongPtrW(late, GWLP_WNDPROC)));
    EXPECT_EQ(2, SendMessageW(early, BTNM_GETICONCOUNT, 0, 0));
    EXPECT_EQ(0, SendMessageW(late, BTNM_GETICONCOUNT, 0, 0));
    parent_.received.clear();
    SendMessageW(early, BM_CLICK, 0, 0);
    EXPECT_EQ(1, parent_.CountCommands(BN_CLICKED));
    DibSurface surface(80, 24);
    SendMessageW(early, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    g_PushButtonTheme.Skin = skin;
    DestroyWindow(early);
    DestroyWindow(late);
}

TEST(PushButtonSkinTest, RelativeImageFileIsTakenFromTheExecutablesFolder) {
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    // Keeps everything up to and including the last separator: for C:\x\t.exe the separator is at
    // index 4, so five characters remain and a file name can be appended directly.
    std::string folder(module, std::string(module).find_last_of("\\/") + 1);
    std::string name = "PushButtonSkinTest.png";
    ASSERT_TRUE(
        CopyFileA(SamplesPath("themes\\Kalvo\\pushbutton.png").c_str(), (folder + name).c_str(), FALSE));
    // The theme is global, so the file name and the image are both saved and put back for the
    // tests that follow.
    char* saved = g_PushButtonTheme.ImageFile;
    Kalvo::CSkin* savedSkin = g_PushButtonTheme.Skin;
    g_PushButtonTheme.Skin = nullptr;
    // The theme holds a bare pointer into this string, so the string has to outlive the loads
    // below. The cast is needed because the field is not const.
    g_PushButtonTheme.ImageFile = const_cast<char*>(name.c_str());
    LoadPushButtonSkin();
    ASSERT_TRUE(IsPushButtonSkinLoaded());
    EXPECT_GT(g_PushButtonTheme.Skin->GetSize().cx, 0);
    // The load before this one succeeded, so a file that cannot be found must also remove the
    // image already there.
    g_PushButtonTheme.ImageFile = const_cast<char*>("missing-image.png");
    LoadPushButtonSkin();
    EXPECT_FALSE(IsPushButtonSkinLoaded());
    g_PushButtonTheme.ImageFile = saved;
    g_PushButtonTheme.Skin = savedSkin;
    DeleteFileA((folder + name).c_str());
}

namespace {

// Replaces the test image by one with an icon row below the frames: the normal icon cell
// magenta, the hot one cyan.
void UseIconImage() {
    // The image is 60 x 20: five frames of 12 x 12 in the top rows, and from row 12 down two 8 x 8
    // icon cells at x = 0 and x = 8. All other pixels stay 0, which is fully transparent.
    std::vector<uint32_t> pixels(size_t(60) * 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            uint32_t& p = pixels[size_t(y) * 60 + x];
            if (y < kFrameSize) {
                // Integer division gives the frame of a column: x = 47 lies in frame 3, x = 48
                // starts frame 4.
                COLORREF c = kFrameColours[x / kFrameSize];
                // COLORREF keeps red in the lowest byte while the DIB pixel has it above green and
                // blue, so the channels are put together again: RGB(255, 0, 0) becomes 0xFFFF0000.
                p = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            } else if (x < 8) {
                p = 0xFFFF00FF;
            } else if (x < 16) {
                p = 0xFF00FFFF;
            }
        }
    // The theme's old image is freed before the pointer is replaced, so nobody may still hold it
    // when this function is called.
    delete g_PushButtonTheme.Skin;
    auto* skin = new Kalvo::CSkin();
    skin->AttachBitmap(MakeDib(60, 20, pixels));
    g_PushButtonTheme.Skin = skin;
    PushButtonTheme& theme = g_PushButtonTheme;
    theme.IconCount = 1;
    theme.DefaultIcon = 0;
    const int normal[4] = {0, 12, 8, 8}, hot[4] = {8, 12, 8, 8};
    // The icon areas use the same state order as the frames, so index 1 is the hot state and the
    // other four share the normal cell.
    for (int state = 0; state < 5; ++state)
        std::memcpy(theme.IconArea[state], state == 1 ? hot : normal, sizeof(normal));
    // With alignment 0 the side follows the button's text style: the test below expects the icon
    // at the left for BS_CENTER and at the right for BS_LEFT.
    theme.IconHorzAlignment = 0;
}

} // namespace

TEST_F(PushButtonTest, StripIconFollowsTheStateAndTheTextAlignment) {
    UseIconImage();
    struct Case {
        const char* what;
        DWORD style;
        bool hot;
        int x; // expected left edge of the icon in the 80 x 24 button
        COLORREF colour;
    };
    // Content is 3..77 by 3..21; the icon is centred vertically at (3 + 21 - 8) / 2 = 8.
    const Case cases[] = {
        {"centred text: icon at the left", BS_CENTER, false, 3, RGB(255, 0, 255)},
        {"hot", BS_CENTER, true, 3, RGB(0, 255, 255)},
        {"left text: icon at the right", BS_LEFT, false, 77 - 8, RGB(255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND button = CreateButton(parent_.hwnd(), c.style);
        if (c.hot)
            SendMessageW(button, WM_MOUSEMOVE, 0, At(40, 5));
        DibSurface surface(80, 24);
        SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        // The four probes pin down the 8 x 8 icon. For x = 3 the corners (3, 8) and (10, 15) must
        // have its colour, while (11, 8) and (3, 16), one pixel past the right and bottom edges,
        // must not.
        EXPECT_EQ(c.colour, surface.Colour(c.x, 8));
        EXPECT_EQ(c.colour, surface.Colour(c.x + 7, 15));
        EXPECT_NE(c.colour, surface.Colour(c.x + 8, 8));
        EXPECT_NE(c.colour, surface.Colour(c.x, 16));
        DestroyWindow(button);
    }
}

TEST_F(PushButtonTest, CaptionTakesTheColourOfTheState) {
    // Without antialiasing the glyph pixels have exactly the text colour and can be counted by
    // equality. The large bold face yields enough of them.
    HFONT font = CreateFontW(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    for (bool pressed : {false, true}) {
        HWND button = CreateButton(parent_.hwnd(), 0, L"WWW");
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (pressed)
            SendMessageW(button, BM_SETSTATE, TRUE, 0);
        DibSurface surface(80, 24);
        SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        COLORREF text = pressed ? g_PushButtonTheme.PressedText : g_PushButtonTheme.Text;
        int inked = 0;
        // Only the content area inside the 3 pixel edge is searched, columns 3..76 and rows 3..20.
        for (int y = 3; y < 21; ++y)
            for (int x = 3; x < 77; ++x)
                inked += surface.Colour(x, y) == text;
        EXPECT_GT(inked, 30) << pressed;
        DestroyWindow(button);
    }
    // WM_SETFONT does not hand the font over, so the test deletes it, and only after the buttons
    // that used it are gone.
    DeleteObject(font);
}

TEST_F(PushButtonTest, PushLikeCheckBoxKeepsItsCheckStateAndShowsItDown) {
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX | BS_PUSHLIKE, L"Toggle");
    ASSERT_NE(nullptr, RecordOf(button));
    // Not a push button to the dialog manager, which would make it one for good.
    EXPECT_EQ(DLGC_BUTTON, SendMessageW(button, WM_GETDLGCODE, 0, 0));
    parent_.received.clear();
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(1, parent_.CountCommands(BN_CLICKED));
    EXPECT_EQ(BST_CHECKED, SendMessageW(button, BM_GETCHECK, 0, 0));
    EXPECT_EQ(2, PushButton_GetFrame(RecordOf(button)));
    SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(0, PushButton_GetFrame(RecordOf(button)));
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    // Losing BS_PUSHLIKE hands it to the check box, checked.
    SetWindowLongW(button, GWL_STYLE, GetWindowLongW(button, GWL_STYLE) & ~BS_PUSHLIKE);
    EXPECT_EQ(0, GetWindowLongW(button, GWL_STYLE) & BS_PUSHLIKE);
    EXPECT_NE(nullptr, FindCheckButtonData(button));
    EXPECT_EQ(BST_CHECKED, SendMessageW(button, BM_GETCHECK, 0, 0));
    DestroyWindow(button);
}

// Works on the global theme without the fixture and expects that no button image is loaded at the
// start. Hence tests that swap the image have to put things back as they found them.
TEST(PushButtonSkinTest, ThemeLoadsRebuildTheImageOnlyWhileOneIsLoaded) {
    std::string kalvo = SamplesPath("themes\\Kalvo.thm");
    // The section gives an area but names no image file, so loading this theme leaves no image.
    std::string none = WriteScratchFile("NoButtonImage.thm", "[PushButton]\nImageArea = 0, 0, 10, 10\n");
    ASSERT_TRUE(LoadColorScheme(kalvo.c_str()));
    EXPECT_FALSE(IsPushButtonSkinLoaded()); // nothing has made an image yet
    LoadPushButtonSkin();                   // as the takeover of the Button class does
    ASSERT_TRUE(IsPushButtonSkinLoaded());
    ASSERT_TRUE(LoadColorScheme(kalvo.c_str()));
    EXPECT_TRUE(IsPushButtonSkinLoaded());
    // While an image is loaded, each theme load rebuilds it from the new theme, and here that ends
    // with none.
    ASSERT_TRUE(LoadColorScheme(none.c_str()));
    EXPECT_FALSE(IsPushButtonSkinLoaded());
    ASSERT_TRUE(LoadColorScheme(kalvo.c_str()));
    EXPECT_FALSE(IsPushButtonSkinLoaded()); // a load that left none is not followed
}

namespace {
// Rows of the surface that hold the colour somewhere inside the content columns.
std::vector<int> InkedRows(DibSurface& surface, COLORREF colour) {
    // The rows come out in ascending order and each at most once, because the scan leaves a row at
    // its first match. front() and back() are therefore the top and bottom of the ink; the result
    // is empty if the colour is absent.
    std::vector<int> rows;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 3; x < surface.width() - 3; ++x)
            if (surface.Colour(x, y) == colour) {
                rows.push_back(y);
                break;
            }
    return rows;
}
} // namespace

TEST_F(PushButtonTest, MultiLineCaptionIsCentredByMeasurementAndFacesReplaceIt) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    struct Case {
        DWORD style;
        int low, high; // where the middle of the ink may lie in the 80 x 60 button
    };
    // The content runs from row 3 to row 57 and its centre is row 30. The expected places are
    // ranges, since the exact ink depends on the glyphs.
    const Case cases[] = {{BS_MULTILINE | BS_VCENTER, 26, 34},
                          {BS_MULTILINE | BS_TOP, 3, 16},
                          {BS_MULTILINE | BS_BOTTOM, 44, 57}};
    for (const Case& c : cases) {
        HWND button = CreateButton(parent_.hwnd(), c.style, L"Two words", 10, 80, 60);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        DibSurface surface(80, 60);
        SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        std::vector<int> rows = InkedRows(surface, g_PushButtonTheme.Text);
        ASSERT_FALSE(rows.empty()) << c.style;
        // Halfway between the first and last inked row: ink from 20 to 40 gives 30.
        int middle = (rows.front() + rows.back()) / 2;
        EXPECT_GE(middle, c.low) << c.style;
        EXPECT_LE(middle, c.high) << c.style;
        DestroyWindow(button);
    }
    // A bitmap face is drawn centred instead of the caption.
    std::vector<uint32_t> pixels(10 * 10, 0xFF00FF00);
    HBITMAP face = MakeDib(10, 10, pixels);
    HWND button = CreateButton(parent_.hwnd(), BS_BITMAP, L"hidden", 10, 80, 24);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face));
    DibSurface surface(80, 24);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    // A 10 x 10 face centred in 80 x 24 starts at ((80 - 10) / 2, (24 - 10) / 2) = (35, 7). That
    // first pixel must be green, while x = 34 still shows the normal frame.
    EXPECT_EQ(RGB(0, 255, 0), surface.Colour(40, 12));
    EXPECT_EQ(RGB(0, 255, 0), surface.Colour(35, 7));
    EXPECT_EQ(kFrameColours[0], surface.Colour(34, 12));
    // The button has the caption "hidden", but no pixel of the text colour may appear beside the
    // face.
    EXPECT_TRUE(InkedRows(surface, g_PushButtonTheme.Text).empty());
    DestroyWindow(button);
    // BM_SETIMAGE leaves the bitmap with the caller, so the test deletes it once the button that
    // shows it is destroyed.
    DeleteObject(face);
    DeleteObject(font);
}

TEST_F(PushButtonTest, KeepsWorkingWhenItsFirstExtraLongIsWritten) {
    // Wine's dialog manager writes 0 there when DefDlgProcA is called for the button.
    HWND button = CreateButton(parent_.hwnd(), BS_DEFPUSHBUTTON, L"Go");
    SetWindowLongPtrW(button, 0, 0);
    DefDlgProcA(button, WM_GETDLGCODE, 0, 0);
    ASSERT_NE(nullptr, RecordOf(button));
    EXPECT_EQ(DLGC_BUTTON | DLGC_DEFPUSHBUTTON, SendMessageW(button, WM_GETDLGCODE, 0, 0));
    parent_.received.clear();
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(1, parent_.CountCommands(BN_CLICKED));
    EXPECT_EQ(kFrameColours[4], PaintedCentre(button));
    DestroyWindow(button);
}

namespace {
WNDPROC g_NextProcedure;
LRESULT CALLBACK DestroyOnPress(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_SETSTATE && wParam != 0) {
        DestroyWindow(window);
        return 0;
    }
    return CallWindowProcW(g_NextProcedure, window, message, wParam, lParam);
}
} // namespace

TEST_F(PushButtonTest, ASubclassThatDestroysTheButtonAtItsPressEndsThePressCleanly) {
    for (UINT press : {UINT(WM_LBUTTONDOWN), UINT(WM_KEYDOWN)}) {
        HWND button = CreateButton(parent_.hwnd(), BS_PUSHBUTTON, L"Go");
        g_NextProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DestroyOnPress)));
        parent_.received.clear();
        SendMessageW(button, press, press == WM_KEYDOWN ? VK_SPACE : MK_LBUTTON,
                     press == WM_KEYDOWN ? 0 : At(5, 5));
        EXPECT_FALSE(IsWindow(button));
        EXPECT_EQ(0, parent_.CountCommands(BN_CLICKED));
        EXPECT_NE(button, GetCapture());
    }
}

TEST_F(PushButtonTest, PaintMessagesWithADcPaintIntoIt) {
    for (DWORD style : {DWORD(BS_PUSHBUTTON), DWORD(BS_AUTOCHECKBOX)}) {
        HWND button = CreateButton(parent_.hwnd(), style);
        DibSurface surface(80, 24);
        surface.Fill(0xFF123456);
        EXPECT_EQ(0, SendMessageW(button, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0));
        if (style == BS_PUSHBUTTON)
            EXPECT_EQ(kFrameColours[0], surface.Colour(40, 12));
        else // the glyph over the parent's background
            EXPECT_NE(RGB(0x12, 0x34, 0x56), surface.Colour(6, 12));
        DestroyWindow(button);
    }
}

TEST_F(PushButtonTest, IdealSizeHoldsTheContentAsDrawn) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const int margins = 3 + 3; // the larger of the content and sizing margins, both sides
    // Three lines of a multi-line caption.
    HWND lines = CreateButton(parent_.hwnd(), BS_MULTILINE, L"One\nTwo\nThree");
    SendMessageW(lines, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SIZE ideal = {};
    SendMessageW(lines, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    TEXTMETRICW metrics = {};
    {
        WindowDC dc(lines);
        SelectedObject selected(dc, font);
        GetTextMetricsW(dc, &metrics);
    }
    EXPECT_GE(ideal.cy, 3 * metrics.tmHeight + margins);
    DestroyWindow(lines);
    // A bitmap face larger than the usual height.
    std::vector<uint32_t> pixels(size_t(90) * 50, 0xFF00FF00);
    HBITMAP face = MakeDib(90, 50, pixels);
    HWND picture = CreateButton(parent_.hwnd(), BS_BITMAP);
    SendMessageW(picture, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face));
    SendMessageW(picture, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    EXPECT_GE(ideal.cx, 90 + margins);
    EXPECT_GE(ideal.cy, 50 + margins);
    DestroyWindow(picture);
    DeleteObject(face);
    DeleteObject(font);
}

TEST_F(PushButtonTest, FocusPassingOverAPushLikeCheckBoxInADialogKeepsItsType) {
    DialogTemplate layout(
        WS_POPUP | DS_SETFONT, 120, 40,
        {{L"Button", L"Toggle", 1, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 4, 4, 50, 14},
         {L"Button", L"OK", 2, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 4, 50, 14}});
    HWND dialog = CreateTestDialog(layout, nullptr, PlainDialogProc);
    ASSERT_NE(nullptr, dialog);
    HWND toggle = GetDlgItem(dialog, 1), ok = GetDlgItem(dialog, 2);
    ASSERT_NE(nullptr, RecordOf(toggle));
    for (HWND next : {toggle, ok, toggle, ok})
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    EXPECT_EQ(DWORD(BS_AUTOCHECKBOX | BS_PUSHLIKE),
              GetWindowLongW(toggle, GWL_STYLE) & (BS_TYPEMASK | BS_PUSHLIKE));
    SendMessageW(toggle, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(toggle, BM_GETCHECK, 0, 0));
    DestroyWindow(dialog);
}
