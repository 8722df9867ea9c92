// Buttons: sections read into looks, cursor and styles; the press / move / release
// state machine and the clicks it gives; hover fades stepped by the animation timer;
// pictures read back from a DIB section; text buttons widening to their text, their
// three-piece background and their font across paints; tooltips of disabled buttons;
// bad input without crashes or leaked handles.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/ButtonElements.h"
#include "support/DibSurface.h"
#include "support/FakeSkinFrame.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <memory>
#include <vector>

using namespace FWSkin;
using namespace image_writer;

namespace {

// An opaque colour that no skin picture uses, so a pixel still holding it was not painted.
const DWORD kBackground = 0xFF203040;
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255}, kYellow = {255, 255, 0, 255}, kCyan = {0, 255, 255, 255};
const Rgba kMagenta = {255, 0, 255, 255}, kGrey = {128, 128, 128, 255}, kClear = {0, 0, 0, 0};

// Packs to 0xAARRGGBB and forces alpha to 255, ignoring c.a: yellow {255, 255, 0} gives
// 0xFFFFFF00. This is the form compared with DibSurface::At, so it suits opaque colours only.
DWORD Pixel(Rgba c) {
    return 0xFF000000u | (DWORD(c.r) << 16) | (DWORD(c.g) << 8) | c.b;
}

// 40 x 24. Row 0-9: the four looks of a button, 10 x 10 each (normal red with its
// top-left 3 x 3 transparent, hot green, pushed blue, disabled white). Rows 12-23: the
// normal text-button pieces (left cap yellow 5 wide, middle cyan 2, right cap magenta 5)
// and the hot pieces, all grey, at x 12-23.
Rgba SkinPixel(int x, int y) {
    if (y < 10 && x < 40) {
        const Rgba looks[4] = {kRed, kGreen, kBlue, kWhite};
        // Only the normal look, at x 0-9, reaches this corner. The other looks are opaque
        // throughout, which lets a test tell alpha-shaped hit testing from a plain rectangle test.
        if (x < 3 && y < 3)
            return kClear;
        // Integer division picks the look: x = 25 gives 2, the pushed blue.
        return looks[x / 10];
    }
    // Columns 0-4 are yellow, 5-6 cyan and 7-11 magenta, matching the Left, Middle and Right
    // rectangles of the Ok TextButton sections in kSections.
    if (y >= 12 && x < 12)
        return x < 5 ? kYellow : x < 7 ? kCyan : kMagenta;
    if (y >= 12 && x < 24)
        return kGrey;
    return kClear;
}

// The static local makes the picture be encoded and written once per run, at the first call. Later
// fixtures load the same file, so no test may change it.
const std::string& SkinImagePath() {
    static const std::string path = [] {
        std::vector<Rgba> pixels;
        // Rows form the outer loop, so pixel (x, y) lands at index y * 40 + x of the 960 entries.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.push_back(SkinPixel(x, y));
        return WriteScratchFile("buttons.png", RgbaPng(40, 24, pixels));
    }();
    return path;
}

// Rectangles are x, y, width, height into SkinImagePath's picture or, for Window, into the frame.
// The gaps matter: Plain Button has no Hot picture, Ok TextButton has neither a Pushed nor a
// Disabled section, and its Normal text size of 0 names no font of its own. Filling them in would
// empty the fallback tests of meaning. "hand" and "Hand" must both work, while "Hands" must not.
const char kSections[] =
    "[Close Button]\nWindow = 50, 4, 10, 10\nNormal = 0, 0, 10, 10\nHot = 10, 0, 10, 10\n"
    "Pushed = 20, 0, 10, 10\nDisabled = 30, 0, 10, 10\nCursor = hand\nStyle = FxFading\n"
    "[Plain Button]\nWindow = 1, 2, 10, 10\nNormal = 0, 0, 10, 10\nCursor = Hands\n"
    "[Ok TextButton]\nWindow = 10, 20, 40, 12\nCursor = Hand\nStyle = ExpandLeft FxFading\n"
    "[Ok TextButton.Normal]\nLeft = 0, 12, 5, 12\nMiddle = 5, 12, 2, 12\n"
    "Right = 7, 12, 5, 12\nText Color = 10, 20, 30\nText Size = 0\n"
    "[Ok TextButton.Hot]\nLeft = 12, 12, 5, 12\nMiddle = 17, 12, 2, 12\n"
    "Right = 19, 12, 5, 12\nText Color = 200, 0, 0\nText Size = 14\nText Font = Tahoma\n"
    "Text Attributes = bold\n"
    "[Long TextButton.Normal]\nText Font = "
    "AVeryLongFaceNameThatDoesNotFitInThirtyTwoCharacters\n";

// The colour after AlphaBlend of an opaque colour at a constant alpha over dst.
DWORD Blend(DWORD dst, DWORD src, int alpha) {
    DWORD out = 0xFF000000u;
    // Shifts 0, 8 and 16 visit blue, green and red; the alpha byte is already set to 255.
    for (int shift = 0; shift < 24; shift += 8) {
        int s = int((src >> shift) & 0xFF), d = int((dst >> shift) & 0xFF);
        // The source is scaled first and the rest of dst is added, each division truncating. For
        // red 255 at alpha 127 over 32 this gives 127 + 32 * 128 / 255 = 127 + 16 = 143.
        int sa = s * alpha / 255;
        out |= DWORD(sa + d * (255 - alpha) / 255) << shift;
    }
    return out;
}

// Alpha is masked off before the comparison. The tolerance leaves room for AlphaBlend rounding
// differently from Blend's truncating divisions.
bool Near(DWORD a, DWORD b, int tolerance = 3) {
    return NearColour(a & 0xFFFFFF, b & 0xFFFFFF, tolerance);
}

// GoogleTest builds a new fixture for each test, so the frame's recorded tools, invalidations and
// backgrounds start afresh. Buttons are locals of the test bodies and so die before the frame they
// point to; keep it that way when adding tests.
struct ButtonFixture : testing::Test {
    ButtonFixture() : surface(80, 40) {
        frame.skin.LoadFromFileA(SkinImagePath().c_str());
        surface.Fill(kBackground);
        profile.Open(WriteScratchFile("buttons.ini", kSections).c_str(), false);
    }
    FakeSkinFrame frame;
    DibSurface surface;
    CProfile profile;
};

// Gives the size of one line of text; a null font means the stock GUI font. DT_CALCRECT only
// measures, and since the rectangle starts at 0, 0 its right and bottom are the width and height.
// DT_NOPREFIX keeps an ampersand counted as a character.
SIZE MeasureInGuiFont(const wchar_t* text, HFONT font = nullptr) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r = {0, 0, 0, 0};
    DrawTextW(screen, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    // The old font goes back before the screen DC is released, so the DC is not returned with the
    // caller's font selected.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {r.right, r.bottom};
}

TEST_F(ButtonFixture, SectionsGiveLooksCursorStyleRegionAndTooltip) {
    CSkinBtn close(&frame, SC_CLOSE);
    ASSERT_TRUE(close.Load(&profile, "Close Button", L"Close"));
    EXPECT_EQ((SKINRECT{50, 4, 10, 10}), close.rect);
    // The order is that of the images array: normal, hot, pushed, disabled.
    const SKINRECT looks[4] = {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}, {30, 0, 10, 10}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(looks[i], close.images[i]) << i;
    // The section says "hand" in lower case, so the word is matched without regard to case.
    EXPECT_EQ(1, close.GetCursorType());
    EXPECT_EQ(BTNFLAG_FXFADING, close.flags);
    EXPECT_EQ(L"Close", frame.tools[SC_CLOSE].text);
    // The hit region follows the normal picture's alpha: its transparent corner misses.
    EXPECT_FALSE(close.HitTest(51, 5));
    // Relative to the button at 50, 4 this is picture pixel (3, 3), the first opaque one on the
    // diagonal; (51, 5) above is pixel (1, 1), inside the clear corner.
    EXPECT_TRUE(close.HitTest(53, 7));
    EXPECT_TRUE(close.HitTest(59, 13));
    // Right edges are exclusive: 50 + 10 = 60 is already outside, while 59 still hits.
    EXPECT_FALSE(close.HitTest(60, 13));

    CSkinBtn plain(&frame, 7);
    ASSERT_TRUE(plain.Load(&profile, "Plain Button", nullptr));
    EXPECT_EQ(0, plain.GetCursorType()); // only the exact word "Hand" counts
    EXPECT_EQ(0u, plain.flags);
    // A key missing from the section leaves an empty rectangle; the normal picture is not copied
    // into it at load.
    EXPECT_EQ((SKINRECT{}), plain.images[LOOK_HOT]);
    EXPECT_FALSE(plain.HasToolTip());
}

enum Op { Move, Leave, Down, Up, CaptureLost };
// One mouse event with what must follow it. The coordinates mean nothing for Leave and
// CaptureLost, which take none.
struct Step {
    Op op;
    int x, y;
    bool clicks; // the call returned the button
    DWORD state; // hot, pushed and captured bits after the step
};

// Only the button-down and button-up calls yield a result to check. The other events give null,
// and the test below does not compare it.
CSkinBase* RunStep(CSkinBtnBase& button, const Step& s) {
    switch (s.op) {
    case Move: button.OnMouseMove(s.x, s.y); return nullptr;
    case Leave: button.OnMouseLeave(); return nullptr;
    case Down: return button.OnLButtonDown(s.x, s.y);
    case Up: return button.OnLButtonUp(s.x, s.y);
    case CaptureLost: button.OnCaptureChanged(); return nullptr;
    }
    return nullptr;
}

// Capture splits hover from press. While captured, moves switch only the pushed bit: "out and back
// in" goes to hot and captured at x = 30, then back to all three. A leave drops hot but keeps the
// press, so a release inside still returns the button. Losing capture clears pushed and captured,
// and the later release returns null.
TEST_F(ButtonFixture, PressMoveAndReleaseSequencesGiveClicks) {
    const DWORD H = BTNSTATE_HOT, P = BTNSTATE_PUSHED, C = BTNSTATE_CAPTURED;
    struct Case {
        const char* name;
        bool disabled;
        std::vector<Step> steps;
    } cases[] = {
        {"click", false, {{Move, 5, 5, false, H}, {Down, 5, 5, true, H | P | C}, {Up, 5, 5, true, H}}},
        {"out and back in",
         false,
         {{Move, 5, 5, false, H},
          {Down, 5, 5, true, H | P | C},
          {Move, 30, 5, false, H | C},
          {Move, 6, 6, false, H | P | C},
          {Up, 6, 6, true, H}}},
        {"released outside",
         false,
         {{Down, 5, 5, true, P | C}, {Move, 30, 5, false, C}, {Up, 30, 5, false, 0}}},
        {"press outside", false, {{Down, 30, 5, false, 0}, {Up, 5, 5, false, 0}}},
        {"capture lost",
         false,
         {{Move, 5, 5, false, H},
          {Down, 5, 5, true, H | P | C},
          {CaptureLost, 0, 0, false, H},
          {Up, 5, 5, false, H}}},
        {"leave while captured",
         false,
         {{Move, 5, 5, false, H},
          {Down, 5, 5, true, H | P | C},
          {Leave, 0, 0, false, P | C},
          {Up, 5, 5, true, 0}}},
        {"disabled",
         true,
         {{Move, 5, 5, false, H}, {Down, 5, 5, false, H}, {Up, 5, 5, false, H}, {Move, 30, 5, false, 0}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new button, so no state bit carries over from the case before.
        CSkinBtn button(&frame, 9);
        // No picture is loaded here, so hits go by the rectangle alone: 5, 5 is inside and 30, 5
        // outside.
        button.rect = {0, 0, 10, 10};
        if (c.disabled)
            button.SetState(BTNSTATE_DISABLED);
        int index = 0;
        for (const Step& s : c.steps) {
            CSkinBase* result = RunStep(button, s);
            // A press inside an enabled button returns the button too, so the field is checked for
            // both calls and is not limited to finished clicks.
            if (s.op == Down || s.op == Up)
                EXPECT_EQ(s.clicks ? &button : nullptr, result) << c.name << " step " << index;
            // The mask drops the disabled bit, which lets the disabled case list only hot or 0 as
            // its expected states.
            EXPECT_EQ(s.state, button.state & (H | P | C)) << c.name << " step " << index;
            ++index;
        }
    }
}

TEST_F(ButtonFixture, HandCursorOnlyOverAHotEnabledHandButton) {
    HCURSOR hand = LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));
    HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    struct Case {
        int cursorType;
        bool hot, disabled, sets;
    } cases[] = {
        {1, true, false, true}, {1, false, false, false}, {1, true, true, false}, {0, true, false, false}};
    for (const Case& c : cases) {
        CSkinBtn button(&frame, 9);
        button.rect = {0, 0, 10, 10};
        button.SetCursorType(c.cursorType);
        // Hover is entered through a real mouse move, and before disabling, so the third case is
        // both hot and disabled when the cursor is asked for.
        if (c.hot)
            button.OnMouseMove(5, 5);
        if (c.disabled)
            button.SetState(BTNSTATE_DISABLED);
        // Puts a known cursor back first; otherwise a case that must leave the cursor alone could
        // see the hand from the case before.
        SetCursor(arrow);
        EXPECT_EQ(c.sets, button.OnSetCursor() != FALSE) << c.cursorType << c.hot << c.disabled;
        EXPECT_EQ(c.sets ? hand : arrow, GetCursor());
    }
}

// Entering steps the alpha by 64 and leaving by 32. The last step would reach 256 and is held at
// 255, so a fade in takes 4 ticks and a fade out 8.
TEST_F(ButtonFixture, FadesStepWithTheAnimationTimer) {
    struct Case {
        const char* name;
        bool enter;
        std::vector<int> alphas;
    } cases[] = {
        {"enter", true, {64, 128, 192, 255}},
        {"leave", false, {32, 64, 96, 128, 160, 192, 224, 255}},
    };
    for (const Case& c : cases) {
        CSkinBtn button(&frame, 9);
        button.rect = {0, 0, 10, 10};
        button.flags |= BTNFLAG_FXFADING;
        // The leave case needs a settled hot button. StopFade ends the entry fade that the move
        // has just started, so the leave is measured from a finished look.
        if (!c.enter) {
            button.OnMouseMove(5, 5);
            button.StopFade();
        }
        // Forgets repaints caused by the setup, as the count below must cover the ticks alone.
        frame.invalidated.clear();
        // A true result asks the caller to run the animation timer; the plain button further down
        // gives false for the same move.
        EXPECT_TRUE(c.enter ? button.OnMouseMove(5, 5) : button.OnMouseLeave()) << c.name;
        EXPECT_EQ(0, button.fadeAlpha);
        EXPECT_TRUE(frame.invalidated.empty()) << c.name << ": the first tick repaints";
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            BOOL more = button.OnAnimationTimer();
            EXPECT_EQ(c.alphas[i], button.fadeAlpha) << c.name << " tick " << i;
            // The tick that reaches 255 already returns false, so the timer can stop without one
            // extra empty tick.
            EXPECT_EQ(i + 1 < c.alphas.size(), more != FALSE) << c.name << " tick " << i;
        }
        // One invalidation for each tick, the last included; without that one the finished look
        // would not be shown.
        EXPECT_EQ(c.alphas.size(), frame.invalidated.size());
        EXPECT_FALSE(button.OnAnimationTimer());
    }
    // Without FxFading the change repaints at once and asks for no timer.
    CSkinBtn plain(&frame, 9);
    // No fading flag is set, so the hover change takes the immediate path.
    plain.rect = {0, 0, 10, 10};
    frame.invalidated.clear();
    EXPECT_FALSE(plain.OnMouseMove(5, 5));
    EXPECT_EQ(1u, frame.invalidated.size());
    EXPECT_FALSE(plain.IsFading());
    // A press ends a fade at once.
    CSkinBtn pressed(&frame, 9);
    pressed.rect = {0, 0, 10, 10};
    pressed.flags |= BTNFLAG_FXFADING;
    pressed.OnMouseMove(5, 5);
    pressed.OnLButtonDown(5, 5);
    // An alpha of 255 is the resting value, meaning no fade is under way.
    EXPECT_EQ(255, pressed.fadeAlpha);
}

TEST_F(ButtonFixture, LooksAndCrossFadeArePainted) {
    CSkinBtn button(&frame, 9);
    ASSERT_TRUE(button.Load(&profile, "Close Button", nullptr));
    // Moves the button after loading, away from its Window rectangle, which would put much of it
    // outside the interesting part of the surface. Probe (25, 15) is then picture pixel (5, 5),
    // well inside each look.
    button.rect = {20, 10, 10, 10};
    struct Case {
        DWORD state;
        DWORD pixel;
    } cases[] = {
        {0, Pixel(kRed)},
        {BTNSTATE_HOT, Pixel(kGreen)},
        {BTNSTATE_HOT | BTNSTATE_PUSHED, Pixel(kBlue)},
        {BTNSTATE_HOT | BTNSTATE_DISABLED, Pixel(kWhite)},
    };
    for (const Case& c : cases) {
        surface.Fill(kBackground);
        // The state is written directly rather than through the mouse calls, so no fade starts and
        // Draw shows the settled look. The cases also fix the precedence: pushed wins over hot,
        // and disabled wins over hot.
        button.state = c.state;
        button.Draw(surface.dc(), false);
        EXPECT_EQ(c.pixel, surface.At(25, 15)) << c.state;
        if (c.state == 0)
            EXPECT_EQ(kBackground, surface.At(20, 10)) << "the normal look's transparent corner";
        // The column just past the right edge, 20 + 10, must stay untouched.
        EXPECT_EQ(kBackground, surface.At(30, 15));
    }
    // With false as its second argument Draw did not ask the frame for a background in the cases
    // above; with true it asks once, for the button's own rectangle.
    EXPECT_TRUE(frame.backgrounds.empty());
    button.state = 0;
    button.Draw(surface.dc(), true);
    ASSERT_EQ(1u, frame.backgrounds.size());
    EXPECT_EQ(button.rect, frame.backgrounds[0]);

    // Half-way into the hot look: the normal look at 255 - alpha under the hot at alpha.
    surface.Fill(kBackground);
    // Hot state with alpha 128 means the fade is entering, so the normal look is the outgoing one.
    button.state = BTNSTATE_HOT;
    button.fadeAlpha = 128;
    button.Draw(surface.dc(), false);
    // Traced from the background 0x20, 0x30, 0x40: red goes 32, 143, 71 and green 48, 24, 139.
    // Both looks are blended, so some background still shows through half-way.
    DWORD expected = Blend(Blend(kBackground, Pixel(kRed), 127), Pixel(kGreen), 128);
    EXPECT_TRUE(Near(expected, surface.At(25, 15))) << std::hex << surface.At(25, 15) << " " << expected;
    // Half-way out of it: the hot look under the normal.
    surface.Fill(kBackground);
    // The alpha stays at 128 and only the state changes. The state names the incoming look, so the
    // two pictures swap places in the blend.
    button.state = 0;
    button.Draw(surface.dc(), false);
    expected = Blend(Blend(kBackground, Pixel(kGreen), 127), Pixel(kRed), 128);
    EXPECT_TRUE(Near(expected, surface.At(25, 15))) << std::hex << surface.At(25, 15) << " " << expected;

    surface.Fill(kBackground);
    // Ends the fade, leaving the hidden flag as the only reason for nothing to be painted.
    button.fadeAlpha = 255;
    button.SetFlags(SKINFLAG_HIDDEN);
    button.Draw(surface.dc(), true);
    EXPECT_EQ(kBackground, surface.At(25, 15));
}

// The tool's rectangle is filled only while the button is both enabled and shown. Each call that
// changes either condition has to test the other as well, so both orders are tried below.
TEST_F(ButtonFixture, DisablingAndHidingEmptyTheToolRectangle) {
    CSkinBtn button(&frame, 9);
    button.rect = {4, 4, 10, 10};
    // Registers the tool under the button's id, 9, which is the key the checks read.
    ASSERT_TRUE(button.SetToolTip(L"tip"));
    const SKINRECT empty = {0, 0, 0, 0};
    button.SetState(BTNSTATE_DISABLED);
    EXPECT_EQ(empty, frame.tools[9].rect);
    button.ClearState(BTNSTATE_DISABLED);
    EXPECT_EQ(button.rect, frame.tools[9].rect);
    // A hidden disabled button gets its tool back neither when enabled nor when shown.
    button.SetFlags(SKINFLAG_HIDDEN);
    button.SetState(BTNSTATE_DISABLED);
    button.ClearState(BTNSTATE_DISABLED);
    // Enabling alone must not restore the rectangle, since the button is still hidden.
    EXPECT_EQ(empty, frame.tools[9].rect);
    button.SetState(BTNSTATE_DISABLED);
    button.ClearFlags(SKINFLAG_HIDDEN);
    EXPECT_EQ(empty, frame.tools[9].rect);
    button.ClearState(BTNSTATE_DISABLED);
    EXPECT_EQ(button.rect, frame.tools[9].rect);
}

// The width becomes at least caps plus label. With a measured text of 90 the label is 92 and the
// total 102, so a 40-wide button at x 10 that expands left moves to 10 - 62 = -52 and keeps its
// right edge at 50. A button already wide enough keeps its place and width, and the label is
// centred in the spare room: 21 spare pixels put 10 on the left.
TEST_F(ButtonFixture, TextButtonsWidenToTheirText) {
    const wchar_t* text = L"Apply the changes";
    SIZE measured = MeasureInGuiFont(text);
    // The label takes two pixels more than the measured text.
    const int caps = 5 + 5, textWidth = measured.cx + 2;
    const int total = caps + textWidth;
    struct Case {
        const char* name;
        int width;
        bool expandLeft;
        int x, resultWidth, textX;
    } cases[] = {
        {"narrow", 40, false, 10, total, 5},
        {"narrow, expanding left", 40, true, 10 - (total - 40), total, 5},
        {"one short", total - 1, false, 10, total, 5},
        {"wide", total + 20, false, 10, total + 20, 10 + 5},
        {"wide, odd spare", total + 21, true, 10, total + 21, 10 + 5},
    };
    for (const Case& c : cases) {
        CSkinTxtBtn button(&frame, 12);
        // Loaded with an empty label, so the widening under test comes from SetText.
        ASSERT_TRUE(button.Load(&profile, "Ok TextButton", L""));
        // The section turns ExpandLeft on, so the other cases have to clear it.
        if (!c.expandLeft)
            button.flags &= ~BTNFLAG_EXPANDLEFT;
        // Assigning the rectangle directly runs no layout; the label is placed when SetText
        // follows.
        button.rect = {10, 20, c.width, 12};
        button.SetText(text);
        EXPECT_EQ(c.x, button.rect.x) << c.name;
        EXPECT_EQ(c.x + c.resultWidth, button.rect.x + button.rect.width) << c.name;
        // The height is the larger of the text's height plus 2 and the 12 pixels of the background
        // pieces.
        EXPECT_EQ(std::max<int>(measured.cy + 2, 12), button.rect.height) << c.name;
        EXPECT_EQ((SKINRECT{c.x + c.textX, 20, textWidth, button.rect.height}), button.text.rect) << c.name;
        wchar_t buffer[64];
        EXPECT_EQ(lstrlenW(text), button.GetText(buffer, 64));
        EXPECT_STREQ(text, buffer);
    }
    // Moved in place, as the frame anchors a new element, the label follows at the next
    // layout pass.
    CSkinTxtBtn moved(&frame, 12);
    ASSERT_TRUE(moved.Load(&profile, "Ok TextButton", text));
    SKINRECT label = moved.text.rect;
    // Writes the rectangle's fields without SetRect, so the label is out of step until the layout
    // pass.
    moved.rect.x += 30;
    moved.rect.y += 7;
    moved.BeginLayout();
    moved.EndLayout(0, 0);
    EXPECT_EQ((SKINRECT{label.x + 30, label.y + 7, label.width, label.height}), moved.text.rect);

    // The height follows a middle picture taller than the text.
    CSkinTxtBtn tall(&frame, 12);
    // Only the normal middle piece is set, with no profile loaded; its height of 40 must be enough
    // to set the button's.
    tall.images[LOOK_NORMAL][CSkinTxtBtn::PIECE_MIDDLE] = {0, 0, 2, 40};
    tall.SetText(L"x");
    EXPECT_EQ(40, tall.rect.height);
}

TEST_F(ButtonFixture, TextButtonDrawsCapsStretchedMiddleAndItsText) {
    CSkinTxtBtn button(&frame, 12);
    ASSERT_TRUE(button.Load(&profile, "Ok TextButton", L""));
    // Without the flag the look is drawn without a cross-fade, so the probes can expect exact
    // colours.
    button.flags &= ~BTNFLAG_FXFADING;
    const SKINRECT placed = {4, 4, 60, 12};
    button.SetRect(&placed); // its empty label needs less: it stays 60 wide
    ASSERT_EQ((SKINRECT{4, 4, 60, 12}), button.rect);
    button.Draw(surface.dc(), false);
    struct Probe {
        int x;
        DWORD pixel;
    } probes[] = {{3, kBackground},   {4, Pixel(kYellow)},   {8, Pixel(kYellow)},   {9, Pixel(kCyan)},
                  {58, Pixel(kCyan)}, {59, Pixel(kMagenta)}, {63, Pixel(kMagenta)}, {64, kBackground}};
    // The button spans x 4 to 63. The caps keep their 5 pixels at 4-8 and 59-63, and the 2-pixel
    // middle is stretched over the 50 pixels between. Each probe pair sits on the two sides of one
    // border.
    for (const Probe& p : probes)
        EXPECT_EQ(p.pixel, surface.At(p.x, 10)) << p.x;
    // The hit region: the caps' pixels and the middle band.
    EXPECT_TRUE(button.HitTest(4, 4));
    EXPECT_TRUE(button.HitTest(40, 15));
    EXPECT_FALSE(button.HitTest(64, 10));

    // Its label in the normal colour, over the stretched middle.
    button.SetText(L"MMMM");
    // Removes the empty-label painting, as the new text may have changed the button's size.
    surface.Fill(kBackground);
    button.Draw(surface.dc(), false);
    // Counts exact matches only. Smoothed glyph edges have mixed colours, so the test asks for
    // more than 10 pixels rather than a precise number.
    int textPixels = 0;
    for (int y = button.text.rect.y; y < button.text.rect.y + button.text.rect.height; ++y)
        for (int x = button.text.rect.x; x < button.text.rect.x + button.text.rect.width; ++x)
            textPixels += surface.Colour(x, y) == RGB(10, 20, 30);
    EXPECT_GT(textPixels, 10);
}

TEST_F(ButtonFixture, ATextButtonKeepsAHostFontSizeAcrossPaints) {
    CSkinTxtBtn button(&frame, 12);
    ASSERT_TRUE(button.Load(&profile, "Ok TextButton", L"Ok"));
    HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The normal section names no font and gives size 0, so the label stays on the stock GUI font.
    EXPECT_EQ(gui, button.text.font.GetBaseFont());
    button.text.SetFontSize(20); // as the host's font size does
    HFONT hostFont = button.text.font.GetBaseFont();
    // Several paints, because a Draw that applied the normal style's font each time would throw
    // away the size set by the host.
    for (int paint = 0; paint < 3; ++paint)
        button.Draw(surface.dc(), false);
    EXPECT_EQ(hostFont, button.text.font.GetBaseFont());
    EXPECT_EQ(20, button.text.pointSize);
    // The pushed look has the normal font: still the host's.
    button.state = BTNSTATE_PUSHED;
    button.Draw(surface.dc(), false);
    EXPECT_EQ(hostFont, button.text.font.GetBaseFont());
    // The hot look has its own: 14 points of Tahoma, bold, in its colour.
    button.state = BTNSTATE_HOT;
    button.Draw(surface.dc(), false);
    EXPECT_EQ(14, button.text.pointSize);
    LOGFONTA logfont = {};
    // The ANSI call matches the LOGFONTA record, so the face can be compared with a narrow string.
    GetObjectA(button.text.font.GetBaseFont(), sizeof(logfont), &logfont);
    EXPECT_STREQ("Tahoma", logfont.lfFaceName);
    HDC screen = GetDC(nullptr);
    // A negative lfHeight asks for character height rather than cell height. At 96 dots per inch
    // 14 points give 14 * 96 / 72, rounded to 19, hence -19.
    EXPECT_EQ(-MulDiv(GetDeviceCaps(screen, LOGPIXELSY), 14, 72), logfont.lfHeight);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(RGB(200, 0, 0), button.text.textColor);
    EXPECT_EQ(DWORD(CFontSet::Bold), button.text.attributes);
    // A state without a section of its own takes the normal style.
    EXPECT_EQ(button.styles[LOOK_NORMAL].textColor, button.styles[LOOK_DISABLED].textColor);
    // Only the text style falls back to normal; the picture rectangles of a missing section stay
    // empty in the record.
    EXPECT_EQ((SKINRECT{}), button.images[LOOK_DISABLED][CSkinTxtBtn::PIECE_LEFT]);
    // Face names longer than the record holds are cut to 31 characters.
    CSkinTxtBtn longFace(&frame, 13);
    ASSERT_TRUE(longFace.Load(&profile, "Long TextButton", L"Ok"));
    // Thirty-one characters and the terminating null fill a 32-character face name, the limit
    // LOGFONT has too.
    EXPECT_STREQ("AVeryLongFaceNameThatDoesNotFit", longFace.styles[LOOK_NORMAL].face);
}

TEST_F(ButtonFixture, TheLabelsToolNeverTakesTheButtonsOrIdZero) {
    CSkinTxtBtn button(&frame, 12);
    ASSERT_TRUE(button.Load(&profile, "Ok TextButton", L"Ok"));
    ASSERT_TRUE(button.SetToolTip(L"button tip"));
    // Plants a tool belonging to another element under id 0, so a label registering its own
    // tooltip under a zero id would overwrite it visibly.
    frame.tools[0] = {{1, 1, 1, 1}, L"host element 0", 0xFF000000};
    button.SetText(L"A much longer label than before");
    button.text.SetFontSize(30); // grows past its rectangle: an automatic tooltip
    button.text.UpdateAutoToolTip();
    EXPECT_EQ(L"button tip", frame.tools[12].text);
    EXPECT_EQ(L"host element 0", frame.tools[0].text);
    // The label's automatic tooltip lives under a key derived from the button's id, so all three
    // tools exist side by side.
    EXPECT_EQ(L"A much longer label than before", frame.tools[InnerToolKey(12)].text);
}

TEST_F(ButtonFixture, BadSectionsNeitherCrashNorLeak) {
    // The profile and the buttons are created inside the lambda and destroyed before it returns,
    // so whatever remains after a cycle has been left behind.
    auto cycle = [&] {
        CProfile bad;
        bad.Open(WriteScratchFile("bad.ini",
                                  "[Out Button]\nNormal = 1000, 1000, 50, 50\nHot = -5, -5, 99999, 5\n"
                                  "[Huge Button]\nWindow = 0, 0, 2000000000, 2000000000\n"
                                  "Normal = -2000000000, 0, 2000000000, 2000000000\n"
                                  "[Odd TextButton]\nWindow = -5, -5, -100, -100\n"
                                  "[Odd TextButton.Normal]\nLeft = 30, 0, 500, 500\n"
                                  "Right = -9, -9, -9, -9\nText Size = -40\n"
                                  "[Big TextButton.Normal]\nText Size = 100000\n")
                     .c_str(),
                 false);
        const char* buttons[] = {"Out Button", "Huge Button", "Missing Button"};
        for (const char* section : buttons) {
            CSkinBtn button(&frame, 3);
            // Load succeeds even for rectangles outside the picture and for a section that does
            // not exist; such a button must still take events and paint.
            EXPECT_TRUE(button.Load(&bad, section, L"tip")) << section;
            button.OnMouseMove(5, 5);
            button.OnLButtonDown(5, 5);
            button.Draw(surface.dc(), true);
        }
        const char* textButtons[] = {"Odd TextButton", "Big TextButton", "Missing TextButton"};
        std::wstring longText(5000, L'W');
        for (const char* section : textButtons) {
            CSkinTxtBtn button(&frame, 4);
            EXPECT_TRUE(button.Load(&bad, section, longText.c_str())) << section;
            button.state = BTNSTATE_HOT;
            button.Draw(surface.dc(), true);
            // Null text after a very long label, followed by a paint, covers the way back to an
            // empty label.
            button.SetText(nullptr);
            button.Draw(surface.dc(), true);
        }
        CSkinTxtBtn noProfile(&frame, 5);
        EXPECT_TRUE(noProfile.Load(nullptr, nullptr, nullptr));
    };
    // The first cycle absorbs handles that are created once and then kept, so the count is taken
    // after it and compared with the count after the second.
    cycle();
    int before = CountFreeGdiHandles();
    cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
    // The destroyed buttons must also have given back their references on the frame and removed
    // their tools.
    EXPECT_EQ(0u, frame.references);
    EXPECT_TRUE(frame.tools.empty());
}

TEST_F(ButtonFixture, TheFactoryCreatorsMakeTheirClass) {
    std::unique_ptr<CSkinBase> button(CreateSkinButton(&frame, 3));
    std::unique_ptr<CSkinBase> textButton(CreateSkinTextButton(&frame, 4));
    // Dereferencing makes typeid report the dynamic type of the object, not the CSkinBase of the
    // pointer. The unique_ptr owners delete what the creators return.
    EXPECT_EQ(typeid(CSkinBtn), typeid(*button));
    EXPECT_EQ(typeid(CSkinTxtBtn), typeid(*textButton));
    EXPECT_EQ(4u, textButton->id);
}

} // namespace
