// The library's check boxes and radio buttons behind the taken-over "Button" class: check
// logic by type, three-state cycling, radio groups, and painting over the parent.
#include <gtest/gtest.h>

#include "restyle/ButtonTestSupport.h"
#include "restyle/CheckButton.h"
#include "core/GdiHolders.h"
#include "support/DibSurface.h"
#include "KalvoxTheme.h"

#include <algorithm>

namespace {

// The tests give the theme's records their own values, over a theme loaded once as in
// every host: before any load the restyled controls keep the stock look.
class LoadedThemeEnvironment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(LoadColorScheme(L"no theme file.thm")); }
};
testing::Environment* const kLoadedTheme = testing::AddGlobalTestEnvironment(new LoadedThemeEnvironment);

class CheckButtonTest : public testing::Test {
protected:
    void SetUp() override { TakeOverButtonClass(); }

    BUTTONDATA* RecordOf(HWND button) {
        BUTTONDATA* record = FindCheckButtonData(button);
        return record != nullptr && record->window == button ? record : nullptr;
    }

    // Declared before the parent, so it is destroyed after it: the image outlives the parent
    // window.
    FrameImageTheme theme_;
    RestyledParent parent_;
};

// Client coordinates packed as mouse messages carry them. With the default 80 by 24 button, (3, 3)
// is inside and (300, 3) is outside.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

LRESULT Check(HWND button) {
    return SendMessageW(button, BM_GETCHECK, 0, 0);
}

} // namespace

TEST_F(CheckButtonTest, SetCheckStoresWhatTheTypeCanShow) {
    struct Case {
        DWORD type;
        WPARAM value;
        LRESULT stored;
    };
    const Case cases[] = {
        {BS_CHECKBOX, 5, BST_CHECKED},
        {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},
        {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
        {BS_AUTO3STATE, BST_CHECKED, BST_CHECKED},
        {BS_3STATE, 5, BST_INDETERMINATE}, // the stock button keeps the highest state the type holds
        {BS_RADIOBUTTON, 7, BST_CHECKED},
        {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.value);
        HWND button = CreateButton(parent_.hwnd(), c.type, L"Option");
        ASSERT_NE(nullptr, RecordOf(button));
        SendMessageW(button, BM_SETCHECK, c.value, 0);
        EXPECT_EQ(c.stored, Check(button));
        EXPECT_EQ(c.stored, SendMessageW(button, BM_GETSTATE, 0, 0) & 3);
        DestroyWindow(button);
    }
}

TEST_F(CheckButtonTest, ClicksChangeOnlyTheAutomaticTypes) {
    struct Case {
        DWORD type;
        std::vector<LRESULT> afterEachClick;
    };
    // The lists hold the state after each of three clicks, starting unchecked. The automatic
    // three-state box runs 1, 2, 0, an automatic radio button stays at 1, and the other types
    // leave the change to the parent.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}}, {BS_AUTO3STATE, {1, 2, 0}},      {BS_CHECKBOX, {0, 0, 0}},
        {BS_3STATE, {0, 0, 0}},       {BS_AUTORADIOBUTTON, {1, 1, 1}}, {BS_RADIOBUTTON, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HWND button = CreateButton(parent_.hwnd(), c.type, L"Option");
        // Drops what the parent received while the button was created and from the previous case,
        // so the count covers these clicks only.
        parent_.received.clear();
        std::vector<LRESULT> seen;
        for (size_t i = 0; i < c.afterEachClick.size(); ++i) {
            SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
            SendMessageW(button, WM_LBUTTONUP, 0, At(3, 3));
            seen.push_back(Check(button));
        }
        EXPECT_EQ(c.afterEachClick, seen);
        // The parent hears of a click even where the check state did not move, so three clicks
        // give three notifications for each type.
        EXPECT_EQ(int(c.afterEachClick.size()), parent_.CountCommands(BN_CLICKED));
        DestroyWindow(button);
    }
}

TEST_F(CheckButtonTest, DraggedOutPressChangesNothingAndSpaceClicks) {
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, L"Option");
    parent_.received.clear();
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_NE(0, SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Leaving the client area before the release cancels the click.
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, At(300, 3));
    SendMessageW(button, WM_LBUTTONUP, 0, At(300, 3));
    EXPECT_EQ(BST_UNCHECKED, Check(button));
    EXPECT_EQ(0, parent_.CountCommands(BN_CLICKED));
    // The space bar needs both key messages to make one click, which takes the box from 0 to 1;
    // BM_CLICK then takes it back to 0.
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(BST_CHECKED, Check(button));
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_UNCHECKED, Check(button));
    // One from the space bar and one from BM_CLICK; the dragged-out press added none.
    EXPECT_EQ(2, parent_.CountCommands(BN_CLICKED));
    // A capture left behind would keep sending mouse input to this button.
    EXPECT_EQ(nullptr, GetCapture());
    DestroyWindow(button);
}

TEST_F(CheckButtonTest, DoubleClicksNotifyARadioButtonAndPressACheckBox) {
    HWND radio = CreateButton(parent_.hwnd(), BS_RADIOBUTTON, L"Radio", 20);
    HWND box = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, L"Box", 21);
    parent_.received.clear();
    SendMessageW(radio, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 3));
    // The release after a double click must not add an ordinary click.
    SendMessageW(radio, WM_LBUTTONUP, 0, At(3, 3));
    EXPECT_EQ(1, parent_.CountCommands(BN_DOUBLECLICKED));
    EXPECT_EQ(0, parent_.CountCommands(BN_CLICKED));
    SendMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 3));
    SendMessageW(box, WM_LBUTTONUP, 0, At(3, 3));
    // The counts run on from the radio button, so a total still at 1 shows that the box sent no
    // double-click notification of its own.
    EXPECT_EQ(1, parent_.CountCommands(BN_DOUBLECLICKED));
    EXPECT_EQ(1, parent_.CountCommands(BN_CLICKED));
    EXPECT_EQ(BST_CHECKED, Check(box));
    DestroyWindow(radio);
    DestroyWindow(box);
}

TEST_F(CheckButtonTest, AutomaticRadioButtonUnchecksItsGroupOnly) {
    HWND parent = parent_.hwnd();
    // WS_GROUP opens a group that lasts until the next control with that style, so A, B, Plain and
    // C form one group and Other starts the next.
    HWND a = CreateButton(parent, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, L"A", 31);
    HWND b = CreateButton(parent, BS_AUTORADIOBUTTON, L"B", 32);
    HWND plain = CreateButton(parent, BS_RADIOBUTTON, L"Plain", 33);
    HWND c = CreateButton(parent, BS_AUTORADIOBUTTON, L"C", 34);
    HWND other = CreateButton(parent, BS_AUTORADIOBUTTON | WS_GROUP, L"Other", 35);
    for (HWND button : {a, plain, other})
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    // Setting a check by message leaves the rest of the group alone; the click below is what
    // clears it.
    EXPECT_EQ(BST_UNCHECKED, Check(b));
    SendMessageW(b, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, Check(b));
    // The tab stop moves along with the check, from A to B.
    EXPECT_NE(0, GetWindowLongW(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(BST_UNCHECKED, Check(a));
    EXPECT_EQ(0, GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(BST_UNCHECKED, Check(c));
    // Plain shares the group but is not an automatic type, so it keeps its check.
    EXPECT_EQ(BST_CHECKED, Check(plain));
    EXPECT_EQ(BST_CHECKED, Check(other));
    for (HWND button : {a, b, plain, c, other})
        DestroyWindow(button);
}

TEST_F(CheckButtonTest, StyleChangesMoveBetweenTheLibrarysProceduresOrAreRefused) {
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, L"Option");
    SendMessageW(button, BM_SETSTYLE, BS_AUTO3STATE, FALSE);
    EXPECT_EQ(DWORD(BS_AUTO3STATE), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    SendMessageW(button, BM_SETCHECK, BST_INDETERMINATE, 0);
    // Push-like, it is the push procedure's, with its check state.
    SetWindowLongW(button, GWL_STYLE, GetWindowLongW(button, GWL_STYLE) | BS_PUSHLIKE);
    EXPECT_NE(0, GetWindowLongW(button, GWL_STYLE) & BS_PUSHLIKE);
    EXPECT_EQ(nullptr, RecordOf(button));
    EXPECT_NE(nullptr, FindPushButtonData(button));
    EXPECT_EQ(BST_INDETERMINATE, Check(button));
    SetWindowLongW(button, GWL_STYLE, GetWindowLongW(button, GWL_STYLE) & ~BS_PUSHLIKE);
    ASSERT_NE(nullptr, RecordOf(button));
    EXPECT_EQ(BST_INDETERMINATE, Check(button));
    // A type the library cannot show on this button is refused.
    SetWindowLongW(button, GWL_STYLE, (GetWindowLongW(button, GWL_STYLE) & ~BS_TYPEMASK) | BS_GROUPBOX);
    EXPECT_EQ(DWORD(BS_AUTO3STATE), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_NE(nullptr, RecordOf(button));
    EXPECT_EQ(DLGC_BUTTON, SendMessageW(button, WM_GETDLGCODE, 0, 0));
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
    EXPECT_EQ(DWORD(BS_PUSHBUTTON), GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK);
    EXPECT_EQ(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, SendMessageW(button, WM_GETDLGCODE, 0, 0));
    DestroyWindow(button);
    HWND radio = CreateButton(parent_.hwnd(), BS_AUTORADIOBUTTON, L"Radio");
    EXPECT_EQ(DLGC_BUTTON | DLGC_RADIOBUTTON, SendMessageW(radio, WM_GETDLGCODE, 0, 0));
    DestroyWindow(radio);
}

TEST_F(CheckButtonTest, PaintsTheDialogGradientBehindTheGlyphAndTheText) {
    GRADIENT saved = g_Colors.Dialog.Background;
    // Equal end colours make the gradient flat, so the expected colour does not depend on where
    // the button sits in the parent.
    g_Colors.Dialog.Background = {RGB(10, 200, 30), RGB(10, 200, 30)};
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, L"", 40, 120, 24);
    DibSurface unchecked(120, 24), checked(120, 24);
    // Black differs from the background, so a pixel the button failed to paint would show up.
    unchecked.Fill(0xFF000000);
    checked.Fill(0xFF000000);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(unchecked.dc()), PRF_CLIENT);
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(checked.dc()), PRF_CLIENT);
    // Restored before the checks, since a failing ASSERT leaves the test at once and would pass
    // the changed colours on to later tests.
    g_Colors.Dialog.Background = saved;
    // Right of the glyph column lies the gradient slice.
    EXPECT_TRUE(NearColour(RGB(10, 200, 30), unchecked.Colour(60, 12), 2));
    EXPECT_TRUE(NearColour(RGB(10, 200, 30), unchecked.Colour(110, 2), 2));
    int differing = 0;
    SIZE glyph = CheckGlyphSize();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < glyph.cx; ++x)
            differing += unchecked.Colour(x, y) != checked.Colour(x, y);
    EXPECT_GT(differing, 4); // the check mark
    // Outside the glyph column, checking the box must not alter a single pixel.
    for (int y = 0; y < 24; ++y)
        for (int x = glyph.cx + 1; x < 120; ++x)
            ASSERT_EQ(unchecked.Colour(x, y), checked.Colour(x, y)) << x << "," << y;
    DestroyWindow(button);
}

TEST_F(CheckButtonTest, LeftTextPutsTheGlyphAtTheRight) {
    GRADIENT saved = g_Colors.Dialog.Background;
    g_Colors.Dialog.Background = {RGB(250, 250, 250), RGB(250, 250, 250)};
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX | BS_LEFTTEXT, L"", 41, 100, 20);
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    DibSurface surface(100, 20);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    g_Colors.Dialog.Background = saved;
    int leftInk = 0, rightInk = 0;
    SIZE glyph = CheckGlyphSize();
    // Any pixel more than slightly off the background counts as ink. With a glyph 13 pixels wide,
    // columns 87 to 99 would count as right and the rest as left.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (!NearColour(surface.Colour(x, y), RGB(250, 250, 250), 8))
                (x >= 100 - glyph.cx ? rightInk : leftInk) += 1;
    EXPECT_EQ(0, leftInk);
    EXPECT_GT(rightInk, 10);
    DestroyWindow(button);
}

TEST_F(CheckButtonTest, ControlsCreatedWithoutTheImageStayStock) {
    Kalvo::CSkin* skin = g_PushButtonTheme.Skin;
    // Only the creation happens without the image. The pointer is put back before the checks,
    // which shows that the choice made at creation stands, and lets the theme delete its skin at
    // the end.
    g_PushButtonTheme.Skin = nullptr;
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, L"Stock");
    g_PushButtonTheme.Skin = skin;
    EXPECT_EQ(nullptr, RecordOf(button));
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(BST_CHECKED, Check(button));
    DestroyWindow(button);
}

namespace {
// A walk that meets a window whose next group item is null must end.
TEST(UncheckRadioGroupTest, LoneRadioButtonOutsideADialogEnds) {
    // This test has no fixture, so it takes over the class and sets up the theme itself before
    // creating the window.
    TakeOverButtonClass();
    FrameImageTheme theme;
    HWND lone = CreateWindowExW(0, L"Button", L"Lone", WS_POPUP | BS_AUTORADIOBUTTON, 0, 0, 50, 20, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, lone);
    // Called directly first, then reached again through a click, which must leave the lone button
    // checked.
    UncheckRadioGroup(lone);
    SendMessageW(lone, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(lone, BM_GETCHECK, 0, 0));
    DestroyWindow(lone);
}
} // namespace

TEST_F(CheckButtonTest, IdealSizeHoldsTheGlyphAndTheWholeCaption) {
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const wchar_t caption[] = L"A caption far wider than the box";
    HWND button = CreateButton(parent_.hwnd(), BS_AUTOCHECKBOX, caption, 42, 60, 20);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SIZE text = {};
    {
        WindowDC dc(button);
        SelectedObject selected(dc, font);
        GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &text);
    }
    SIZE ideal = {};
    EXPECT_EQ(1, SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    SIZE glyph = CheckGlyphSize();
    EXPECT_GE(ideal.cx, glyph.cx + 4 + text.cx);
    EXPECT_LE(ideal.cx, glyph.cx + 4 + text.cx + 8);
    EXPECT_GE(ideal.cy, std::max(glyph.cy, text.cy));
    EXPECT_EQ(0, SendMessageW(button, BCM_GETIDEALSIZE, 0, 0));
    DestroyWindow(button);
    DeleteObject(font);
}

// Under a dialog that kept the stock look, or a parent with its own static colours, a
// disabled box still writes its caption in grey.
TEST(CheckButtonOutsideRestyledDialogsTest, DisabledCaptionIsGrey) {
    TakeOverButtonClass();
    FrameImageTheme theme;
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                             L"Tahoma");
    RecordingParent parent(300, 100);
    auto* optedOut = NewTaggedRecord<SUBCLASSDATA>(RecordKind::Dialog);
    optedOut->enabled = 0;
    AttachTaggedRecord(parent.hwnd(), optedOut);
    HWND button = CreateButton(parent.hwnd(), BS_AUTOCHECKBOX, L"WWWW", 43, 120, 24);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EnableWindow(button, FALSE);
    DibSurface surface(120, 24);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    int grey = 0, black = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = CheckGlyphSize().cx + 4; x < 120; ++x) {
            grey += surface.Colour(x, y) == GetSysColor(COLOR_GRAYTEXT);
            black += surface.Colour(x, y) == RGB(0, 0, 0);
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(0, black);
    DestroyWindow(button);
    DetachTaggedRecord(parent.hwnd());
    FreeTaggedRecord(optedOut);
    DeleteObject(font);
}
