/*
 * Builds by hand the colour scheme expected when no theme is loaded and compares two schemes byte
 * by byte. The comparison first passes both sides through one normalising step, so that only theme
 * values can make them differ. The expected scheme is mostly fixed numbers, but the window
 * backgrounds come from the running system's colours.
 */
#include "support/ThemeExpectations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// A COLORREF made by RGB() has a zero top byte, so this value can't collide with a real colour,
// black included.
constexpr COLORREF kNone = 0xFFFFFFFF;

// A copy of g_Colors that compares whole: the bytes that struct copies may leave behind
// a GRADIENTEX's one-byte flag are cleared, and the toolbar fonts are not theme values.
COLORS Canonical(COLORS colors) {
    // The parameter is a by-value copy, so clearing bytes and fonts here leaves the caller's
    // scheme untouched.
    for (WINDOWCOLORS* look : {&colors.FrameWindow, &colors.ViewWindow}) {
        for (GRADIENTEX* gradient : {&look->Background, &look->CommandBar.Background})
            std::memset(reinterpret_cast<BYTE*>(gradient) + offsetof(GRADIENTEX, horizontal) + 1, 0, 3);
        look->ToolBarFont = nullptr;
    }
    return colors;
}

GRADIENTEX Ex(COLORREF from, COLORREF to, BYTE horizontal = 0) {
    return {from, to, horizontal, kNone, 0, kNone, 0};
}

} // namespace

COLORS ExpectedDefaults() {
    // Fields not assigned below are expected to be zero.
    COLORS c = {};
    c.Window = {0x800000, 0xFFFFFF, {0xD68759, 0x933803}};
    COMMANDBARCOLORS& fb = c.FrameWindow.CommandBar;
    fb.Background = Ex(0xF5BE9E, 0xFADAC4, 1);
    fb.GripperLight = 0xFFFFFF;
    fb.GripperDark = 0x764127;
    fb.ToolbarBackground = {0xFEECDD, 0xE2A981};
    fb.ToolbarBottomRight = kNone;
    fb.Style = 0;
    // The view window gets a snapshot: fb refers to the frame's bar, so anything set through it
    // after this line would miss the view. The menu and toolbar copies below work the same way.
    c.ViewWindow.CommandBar = fb;
    c.CommandBar.BackgroundPlain = kNone;
    c.CommandBar.Background = {0xF5BE9E, 0xFADAC4};
    MENUCOLORS& fm = c.FrameWindow.Menu;
    fm.BackGround = 0xF6F6F6;
    fm.Frame = 0x800000;
    fm.Separator = 0xCB8C6A;
    fm.Text = 0;
    fm.SelectedText = 0;
    fm.DisabledText = 0xB8C2C5;
    fm.CheckMark = 0x6FC0FF;
    fm.SelectedMark = 0x3E80FE;
    fm.SelectedBar = {0xC2EEFF, 0xC2EEFF};
    fm.SideBar = {0xFEECDD, 0xE2A981};
    fm.FullRowHighlight = 1;
    fm.RoundedBar = 0;
    c.ViewWindow.Menu = fm;
    TOOLBARCOLORS& ft = c.FrameWindow.ToolBar;
    ft.Checked = {0x8CD5FF, 0x55ADFF};
    ft.Hot = {0xCCF4FF, 0x9AD5FF};
    ft.Selected = {0x4E91FE, 0x8ED3FF};
    ft.Frame = 0x800000;
    ft.SeparatorLight = 0xFFFFFF;
    ft.SeparatorDark = 0xCB8C6A;
    ft.Text = ft.SelectedText = ft.HotText = ft.CheckedText = 0;
    ft.DisabledText = 0xD0966D;
    c.ViewWindow.ToolBar = ft;
    c.Group.Border = 0x800000;
    c.Group.Background = 0xFADAC4;
    c.Group.CaptionText = 0xFFFFFF;
    c.Group.Caption = {0xD68759, 0x933803};
    c.Group.SmartCaption = {0xE57A45, 0xFADAC4};
    c.DeckBar.Background = {0x933707, 0x933707};
    c.DeckBar.Normal = {0xFBDFC8, 0xE0A67F};
    c.DeckBar.Hot = {0xCCF4FF, 0x9AD5FF};
    c.DeckBar.Selected = {0x9ADFFF, 0x50A8FF};
    c.DeckBar.HotSelected = {0x4B8EFE, 0x88CCFE};
    c.DeckBar.Line = 0x800000;
    c.Dialog.UnvisitedLink = 0xFF0000;
    c.Dialog.VisitedLink = 0x800080;
    c.Dialog.Text = c.Dialog.GrayText = c.Dialog.GroupText = c.Dialog.GroupFrame = kNone;
    c.Dialog.Background = {kNone, kNone};
    // Read at run time, so the expectation follows the machine's current system colours.
    COLORREF window = GetSysColor(COLOR_WINDOW);
    c.FrameWindow.Background = c.ViewWindow.Background = Ex(window, window);
    c.Splitter.BarBackground = c.Splitter.GripperBackground =
        c.Splitter.GripperDots = {0xFF000000, 0xFF000000};
    c.InfoBox = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, {0xFF000000, 0xFF000000}};
    return c;
}

testing::AssertionResult SameColors(const COLORS& a, const COLORS& b) {
    COLORS x = Canonical(a), y = Canonical(b);
    const BYTE* p = reinterpret_cast<const BYTE*>(&x);
    const BYTE* q = reinterpret_cast<const BYTE*>(&y);
    // The offset leads back to a field through offsetof. COLORREFs are stored low byte first, so
    // 0x800000 against 0x900000 is reported at the field's offset plus 2.
    for (size_t i = 0; i < sizeof(COLORS); ++i)
        if (p[i] != q[i])
            return testing::AssertionFailure() << "the schemes differ first at byte offset " << i;
    return testing::AssertionSuccess();
}
