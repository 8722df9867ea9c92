// Texts and links: sections read into fonts, colours, styles and margins; sizes
// measured for "Window" -1; alignment, ellipsis on one and several lines and the alpha
// kept under the text, read back from a DIB section; automatic tooltips while a text
// does not fit; the unformatted variant; link colours and clicks; bad input.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/TextElements.h"
#include "support/DibSurface.h"
#include "support/FakeSkinFrame.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

using namespace FWSkin;

namespace {

const DWORD kBackground = 0x40FFFFFF; // white, with an alpha the text must not clear
const COLORREF kInk = RGB(0, 0, 160);

// A width and height of -1 ask for the text to be measured. No section here is called Missing
// Text, and the section test loads that name to see the defaults.
const char kSections[] =
    "[Caption Text]\nWindow = 10, 4, -1, -1\nText Color = 0, 0, 160\n"
    "[Shadow Text]\nWindow = 10, 4, -1, -1\nText Color Shadow = 90, 90, 90\n"
    "[Styled Text]\nWindow = 1, 2, 30, 40\nText Color = #102030\nText Color Shadow = none\n"
    "Text Attributes = bold, underline\nStyle = MultiLine Right Bottom\n"
    "Margins = 1, 2, 3, 4\n"
    "[Sized Text]\nText Size = 12\n"
    "[Tahoma Text]\nText Size = 20\nText Font = Tahoma\n"
    "[Unknown Text]\nText Size = 20\nText Font = NoSuchFaceAnywhere\n"
    "[Centre Text]\nStyle = xCenter, Top, Bottom, Right\n"
    "[Home Link]\nWindow = 0, 0, 80, 16\nText Color = 0, 0, 255\nText Color Hot = 255, 0, 0\n"
    "Text Color Visited = 128, 0, 128\nText Attributes Hot = underline\n"
    "[Plain Link]\nText Color = 1, 2, 3\nText Attributes = italic\n";

// The width matters only with DT_WORDBREAK in the format, because a single line grows the
// rectangle to the right as far as it needs. The rectangle starts at 0, 0, so its right and bottom
// are the size. The old font is selected back before the DC is released.
SIZE Measure(const wchar_t* text, HFONT font, DWORD format, int width = 0) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    RECT r = {0, 0, width, 0};
    DrawTextW(screen, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | format);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {r.right, r.bottom};
}

// A stock font: the same handle comes back on each call, so tests can compare handles, and nobody
// has to delete it.
HFONT GuiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The box around the pixels whose colour is not the background's.
RECT InkBox(DibSurface& surface) {
    // The box starts inside out, with the surface's size as minimum and -1 as maximum. A surface
    // without ink returns it unchanged, which the tests use: a right edge of -1 means nothing was
    // drawn.
    RECT box = {surface.width(), surface.height(), -1, -1};
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if ((surface.At(x, y) & 0xFFFFFF) != (kBackground & 0xFFFFFF)) {
                // Right and bottom lie one past the last ink pixel, so right - left is the ink's
                // width.
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Draws what the element is expected to draw, for a pixel comparison.
void DrawReference(DibSurface& surface, const wchar_t* text, RECT area, DWORD format, HFONT font) {
    // Refilling first lets one reference surface serve several cases in a row.
    surface.Fill(kBackground);
    HGDIOBJ old = SelectObject(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    SetTextColor(surface.dc(), kInk);
    DrawTextW(surface.dc(), text, -1, &area, format);
    SelectObject(surface.dc(), old);
}

// Compares colour without the alpha byte. It runs over the size of a, so b must be at least as
// large.
int CountDifferences(DibSurface& a, DibSurface& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
    return count;
}

// The surface takes the element's drawing and the reference takes plain GDI output. Both have the
// same size, format and background, so their pixels can be compared one by one.
struct TextFixture : testing::Test {
    TextFixture() : surface(160, 60, false), reference(160, 60, false) { // bottom-up, as the frame's buffers
        surface.Fill(kBackground);
        profile.Open(WriteScratchFile("texts.ini", kSections).c_str(), false);
    }
    // Flags and rectangle are set before the text, because SetText decides from them whether the
    // text overflows and needs a tooltip. The flags are added to those already present.
    void Place(CSkinTxt& text, const wchar_t* value, SKINRECT where, DWORD flags = 0) {
        text.textColor = kInk;
        text.flags |= flags;
        text.SetRect(&where);
        text.SetText(value);
    }
    FakeSkinFrame frame;
    DibSurface surface, reference;
    CProfile profile;
};

TEST_F(TextFixture, SectionsGiveColoursFontsStylesAndMeasuredSizes) {
    CSkinTxt caption(&frame, 1);
    ASSERT_TRUE(caption.Load(&profile, "Caption Text", L"Document - Editor"));
    SIZE measured = Measure(L"Document - Editor", GuiFont(), DT_SINGLELINE);
    EXPECT_EQ((SKINRECT{10, 4, measured.cx, measured.cy}), caption.rect);
    EXPECT_EQ(kInk, caption.textColor);
    EXPECT_EQ(kNoShadow, caption.shadowColor);
    EXPECT_FALSE(caption.HasToolTip()) << "a measured text fits";

    CSkinTxt shadowed(&frame, 2);
    ASSERT_TRUE(shadowed.Load(&profile, "Shadow Text", L"Document - Editor"));
    EXPECT_EQ(RGB(90, 90, 90), shadowed.shadowColor);
    // The section holds "Text Color Shadow" but no "Text Color", so the longer key must not be
    // mistaken for the shorter one.
    EXPECT_EQ(kDefaultTextColor, shadowed.textColor);
    // A shadow may add to the extent, so the plain size is a lower bound here rather than an exact
    // value.
    EXPECT_GE(shadowed.rect.width, measured.cx);
    EXPECT_GE(shadowed.rect.height, measured.cy);

    CSkinTxt styled(&frame, 3);
    ASSERT_TRUE(styled.Load(&profile, "Styled Text", L"x"));
    EXPECT_EQ((SKINRECT{1, 2, 30, 40}), styled.rect);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), styled.textColor);
    EXPECT_EQ(kNoShadow, styled.shadowColor);
    EXPECT_EQ(DWORD(CFontSet::Bold | CFontSet::Underline), styled.attributes);
    // The style words are separated by spaces here and by commas in the centre section, and both
    // forms have to be understood.
    EXPECT_EQ(TXTFLAG_MULTILINE | TXTFLAG_RIGHT | TXTFLAG_BOTTOM, styled.flags);
    const int margins[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(margins[i], styled.margins[i]);

    CSkinTxt centre(&frame, 4);
    ASSERT_TRUE(centre.Load(&profile, "Centre Text", L""));
    // The section asks for conflicting places on both axes: xCenter wins over Right, and Top wins
    // over Bottom.
    EXPECT_EQ(TXTFLAG_CENTER | TXTFLAG_TOP, centre.flags);

    // "Text Size" takes effect only with an installed "Text Font".
    CSkinTxt sized(&frame, 5);
    ASSERT_TRUE(sized.Load(&profile, "Sized Text", L""));
    EXPECT_EQ(12, sized.pointSize);
    EXPECT_EQ(GuiFont(), sized.font.GetBaseFont());
    CSkinTxt tahoma(&frame, 6);
    ASSERT_TRUE(tahoma.Load(&profile, "Tahoma Text", L""));
    LOGFONTA logfont = {};
    GetObjectA(tahoma.font.GetBaseFont(), sizeof(logfont), &logfont);
    EXPECT_STREQ("Tahoma", logfont.lfFaceName);
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 20 points give 96 * 20 / 72 = 26.7, which MulDiv rounds to 27, so the field holds -27.
    EXPECT_EQ(-MulDiv(GetDeviceCaps(screen, LOGPIXELSY), 20, 72), logfont.lfHeight);
    ReleaseDC(nullptr, screen);
    CSkinTxt unknown(&frame, 7);
    ASSERT_TRUE(unknown.Load(&profile, "Unknown Text", L""));
    GetObjectA(unknown.font.GetBaseFont(), sizeof(logfont), &logfont);
    // A face that is not installed must not reach the font, and loading the section still
    // succeeds.
    EXPECT_STRNE("NoSuchFaceAnywhere", logfont.lfFaceName);

    CSkinTxt missing(&frame, 8);
    ASSERT_TRUE(missing.Load(&profile, "Missing Text", L"abc"));
    EXPECT_EQ(kDefaultTextColor, missing.textColor);
    EXPECT_EQ((SKINRECT{}), missing.rect);
    wchar_t buffer[8];
    // A null buffer asks for the length, 3 without the terminator. A buffer of 3 takes two
    // characters and the terminator, and the result is the number of characters copied.
    EXPECT_EQ(3, missing.GetText(nullptr, 0));
    EXPECT_EQ(2, missing.GetText(buffer, 3));
    EXPECT_STREQ(L"ab", buffer);
}

// Flags of 0 mean left aligned and vertically centred. The other cases change one axis or both.
TEST_F(TextFixture, AlignmentPlacesTheSingleLineInItsArea) {
    struct Case {
        const char* name;
        DWORD flags;
    } cases[] = {
        {"left, centred", 0},
        {"top", TXTFLAG_TOP},
        {"bottom", TXTFLAG_BOTTOM},
        {"right", TXTFLAG_RIGHT},
        {"centre", TXTFLAG_CENTER | TXTFLAG_TOP},
        {"xCenter centres the text too", DWORD(SKINFLAG_XCENTER) | TXTFLAG_TOP},
    };
    SIZE line = Measure(L"Wg", GuiFont(), DT_SINGLELINE);
    for (const Case& c : cases) {
        surface.Fill(kBackground);
        CSkinTxt text(&frame, 1);
        Place(text, L"Wg", {10, 5, 100, 40});
        // Assigned outright after Place, so that the element has exactly the flags of the case and
        // none left from construction.
        text.flags = c.flags;
        text.Draw(surface.dc(), false);
        // Measure where the element would put the line box, from the ink's extent.
        RECT ink = InkBox(surface);
        // A blank surface would give a right edge of -1, so this stops the case before the
        // distances below lose their meaning.
        ASSERT_GT(ink.right, ink.left) << c.name;
        int inkWidth = ink.right - ink.left;
        int boxLeft = c.flags & (TXTFLAG_CENTER | DWORD(SKINFLAG_XCENTER)) ? 10 + (100 - line.cx) / 2
                      : c.flags & TXTFLAG_RIGHT                            ? 110 - line.cx
                                                                           : 10;
        int boxTop = c.flags & TXTFLAG_TOP      ? 5
                     : c.flags & TXTFLAG_BOTTOM ? 45 - line.cy
                                                : 5 + (40 - line.cy) / 2;
        // Glyph ink need not begin exactly at the edge of its line box, hence the tolerance of two
        // pixels.
        EXPECT_NEAR(boxLeft, ink.left, 2) << c.name;
        EXPECT_LE(inkWidth, line.cx) << c.name;
        EXPECT_GE(ink.top, boxTop) << c.name;
        EXPECT_LE(ink.bottom, boxTop + line.cy + 1) << c.name; // Wine rounds DT_VCENTER up
        EXPECT_LT(ink.top - boxTop, line.cy / 2) << c.name;
        // GDI cleared no alpha byte under the text.
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x)
                ASSERT_EQ(0x40, surface.Alpha(x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST_F(TextFixture, MarginsInsetTheAreaAndEllipsisCutsASingleLine) {
    const wchar_t* longText = L"A caption much too long for its little rectangle";
    CSkinTxt text(&frame, 1);
    Place(text, longText, {10, 5, 80, 20}, TXTFLAG_TOP);
    // Index 0 insets the left side and index 2 the top. The area 10, 5 to 90, 25 therefore becomes
    // 16, 8 to 90, 25, the rectangle given to the reference.
    text.margins[0] = 6;
    text.margins[2] = 3;
    text.Draw(surface.dc(), false);
    DrawReference(reference, longText, {16, 8, 90, 25}, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE,
                  GuiFont());
    EXPECT_EQ(0, CountDifferences(surface, reference));
    EXPECT_LE(InkBox(surface).right, 90);
}

// The fake frame keeps tooltips in a map by element id, so the test can see when one is added,
// moved or dropped. Both SetText and SetRect have to repeat the overflow check, since either can
// change whether the text fits.
TEST_F(TextFixture, AutomaticTooltipsFollowTheOverflow) {
    CSkinTxt text(&frame, 21);
    Place(text, L"short", {10, 5, 200, 20});
    EXPECT_FALSE(text.HasToolTip());
    const wchar_t* longText = L"A caption much too long for its little rectangle";
    text.SetText(longText);
    ASSERT_EQ(1u, frame.tools.count(21));
    EXPECT_EQ(longText, frame.tools[21].text);
    // Narrowed by a layout pass: the tool follows the rectangle.
    const SKINRECT narrow = {10, 5, 60, 20};
    text.SetRect(&narrow);
    EXPECT_EQ(narrow, frame.tools[21].rect);
    text.SetText(L"ok");
    EXPECT_FALSE(text.HasToolTip());
    EXPECT_EQ(0u, frame.tools.count(21));
    // Widened until it fits, the automatic tooltip goes too.
    text.SetText(longText);
    EXPECT_TRUE(text.HasToolTip());
    const SKINRECT wide = {10, 5, 600, 20};
    text.SetRect(&wide);
    EXPECT_FALSE(text.HasToolTip());

    // A tooltip set from outside is never replaced nor removed automatically.
    CSkinTxt host(&frame, 22);
    Place(host, L"ok", {10, 5, 60, 20});
    host.SetToolTip(L"from the host");
    // First an overflowing text, then a fitting one: the first would add an automatic tooltip and
    // the second would remove it. Neither may touch the host's.
    host.SetText(longText);
    EXPECT_EQ(L"from the host", frame.tools[22].text);
    host.SetText(L"ok");
    EXPECT_EQ(L"from the host", frame.tools[22].text);

    // MultiLine texts overflow by height.
    CSkinTxt block(&frame, 23);
    // At 60 wide the words wrap and fit into 200 pixels of height, so a line count above one is no
    // overflow. At a height of 10 they no longer fit.
    Place(block, longText, {0, 0, 60, 200}, TXTFLAG_MULTILINE);
    EXPECT_FALSE(block.HasToolTip());
    const SKINRECT low = {0, 0, 60, 10};
    block.SetRect(&low);
    EXPECT_TRUE(block.HasToolTip());

    // Without a provider the tooltip silently does not appear.
    FakeSkinFrame bare(false, false);
    CSkinTxt lonely(&bare, 24);
    Place(lonely, longText, {0, 0, 10, 10});
    EXPECT_FALSE(lonely.HasToolTip());
}

// Checks the fitting count from both sides with GDI's own measuring, then compares the drawing
// with a reference built from that count.
TEST_F(TextFixture, MultiLineEllipsisKeepsTheFittingCharacters) {
    const wchar_t* words = L"one two three four five six seven eight nine ten eleven twelve";
    SIZE line = Measure(L"one", GuiFont(), DT_SINGLELINE);
    const int width = 70;
    struct Case {
        const char* name;
        int lines; // element height in lines
    } cases[] = {{"two lines", 2}, {"three lines", 3}};
    for (const Case& c : cases) {
        CSkinTxt text(&frame, 1);
        Place(text, words, {4, 4, width, c.lines * line.cy}, TXTFLAG_MULTILINE | TXTFLAG_TOP);
        int n = text.CountFittingChars();
        // More than three characters must fit, because the expected text below takes n - 3 of them
        // and a negative count would turn into a huge size.
        ASSERT_GT(n, 3) << c.name;
        ASSERT_LT(n, lstrlenW(words)) << c.name;
        // The first n characters wrap into the element; one more does not.
        std::wstring fitting(words, size_t(n));
        EXPECT_LE(Measure(fitting.c_str(), GuiFont(), DT_WORDBREAK | DT_EDITCONTROL, width).cy,
                  c.lines * line.cy);
        std::wstring more(words, size_t(n + 1));
        EXPECT_GT(Measure(more.c_str(), GuiFont(), DT_WORDBREAK | DT_EDITCONTROL, width).cy,
                  c.lines * line.cy);

        surface.Fill(kBackground);
        text.Draw(surface.dc(), false);
        // The dots take the place of the last three fitting characters. If 30 fit, 27 are kept and
        // followed by "...".
        std::wstring shown = std::wstring(words, size_t(n - 3)) + L"...";
        DrawReference(reference, shown.c_str(), {4, 4, 4 + width, 4 + c.lines * line.cy},
                      DT_END_ELLIPSIS | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL, GuiFont());
        EXPECT_EQ(0, CountDifferences(surface, reference)) << c.name;
    }
    // Three or fewer fitting characters: the whole text goes into the area.
    CSkinTxt tiny(&frame, 1);
    // Half a line of height holds no complete line, which brings the count down to three or fewer.
    Place(tiny, words, {4, 4, width, line.cy / 2}, TXTFLAG_MULTILINE | TXTFLAG_TOP);
    EXPECT_LE(tiny.CountFittingChars(), 3);
    surface.Fill(kBackground);
    tiny.Draw(surface.dc(), false);
    DrawReference(reference, words, {4, 4, 4 + width, 4 + line.cy / 2},
                  DT_END_ELLIPSIS | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL, GuiFont());
    EXPECT_EQ(0, CountDifferences(surface, reference));
}

TEST_F(TextFixture, AMultiLineTextThatFitsIsCentredAndKeepsAllItsCharacters) {
    const wchar_t* words = L"one two three four";
    SIZE block = Measure(words, GuiFont(), DT_WORDBREAK | DT_EDITCONTROL, 50);
    // Makes sure the text really wraps at a width of 50. On a single line the test would say
    // nothing about centring a block.
    ASSERT_GT(block.cy, Measure(L"one", GuiFont(), DT_SINGLELINE).cy) << "wraps onto several lines";
    // The shift is half the spare height: 20 pixels too many give 10 above and 10 below. With Top
    // the block stays at the upper edge, and with no spare height there is nothing to shift.
    struct Case {
        const char* name;
        int height;
        DWORD flags;
        int shift;
    } cases[] = {
        {"centred", block.cy + 20, 0, 10},
        {"top", block.cy + 20, TXTFLAG_TOP, 0},
        {"exactly as tall", block.cy, 0, 0},
    };
    for (const Case& c : cases) {
        CSkinTxt text(&frame, 1);
        Place(text, words, {4, 4, 50, c.height}, TXTFLAG_MULTILINE | c.flags);
        surface.Fill(kBackground);
        text.Draw(surface.dc(), false);
        // Taking the shift off both ends leaves exactly the height of the block, so the reference
        // draws the same lines in the centred place.
        DrawReference(reference, words, {4, 4 + c.shift, 54, 4 + c.height - c.shift},
                      DT_END_ELLIPSIS | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL, GuiFont());
        EXPECT_EQ(0, CountDifferences(surface, reference)) << c.name;
    }
}

TEST_F(TextFixture, HtmlTextsDrawPrefixesPlainTextsShowTheAmpersand) {
    struct Case {
        bool html;
        DWORD format;
    } cases[] = {{true, DT_SINGLELINE}, {false, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS}};
    // Without DT_NOPREFIX the ampersand underlines the A that follows it. With the flag it is
    // drawn as a character.
    for (const Case& c : cases) {
        CSkinTxtHtml html(&frame, 1);
        CSkinTxt plain(&frame, 1);
        // Works because the Html class derives from CSkinTxt, so one reference can name either
        // object and Draw is called through the base.
        CSkinTxt& text = c.html ? html : plain;
        Place(text, L"Save &As", {4, 4, 120, 20});
        text.margins[0] = 9; // unused by the unformatted variant
        surface.Fill(kBackground);
        text.Draw(surface.dc(), false);
        // The plain text starts at 4 + 9 = 13, while the unformatted one ignores the margin and
        // stays at 4.
        DrawReference(reference, L"Save &As", {c.html ? 4 : 13, 4, 124, 24}, c.format, GuiFont());
        EXPECT_EQ(0, CountDifferences(surface, reference)) << c.html;
    }
}

// The surface is not refilled between the draws, so one check at the end covers the empty text,
// the hidden one and the one placed outside the 160 by 60 surface.
TEST_F(TextFixture, HiddenEmptyOrInvisibleTextsDrawNothing) {
    CSkinTxt text(&frame, 1);
    Place(text, L"", {0, 0, 100, 20});
    text.Draw(surface.dc(), false);
    text.SetText(L"Hidden");
    text.SetFlags(SKINFLAG_HIDDEN);
    text.Draw(surface.dc(), false);
    text.ClearFlags(SKINFLAG_HIDDEN);
    const SKINRECT outside = {500, 500, 100, 20};
    text.SetRect(&outside);
    text.Draw(surface.dc(), false);
    EXPECT_EQ(-1, InkBox(surface).right);
}

// Over and Press act at 5, 5 inside the 80 by 16 link. Away at 200, 5 and Release at 200, 50 lie
// outside it.
enum LinkOp { Over, Away, Leave, Press, Release, CaptureLost };

TEST_F(TextFixture, LinksShowNormalHotAndVisitedColoursAndClick) {
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), purple = RGB(128, 0, 128);
    // The steps run on one link and each starts from the state the last one left, so their order
    // matters. A press makes the link visited at once, and from then on purple replaces blue as
    // the resting colour while hovering still shows red. The clicks field is compared for Press
    // and Release only: the second Release in a row returns nothing because the first used up the
    // press, and a lost capture drops the press in the same way.
    struct Step {
        LinkOp op;
        COLORREF colour;
        DWORD attributes;
        bool clicks;
    } steps[] = {
        {Over, red, CFontSet::Underline, false},
        {Away, blue, 0, false},
        {Over, red, CFontSet::Underline, false},
        {Press, purple, CFontSet::Underline, true},
        {Away, purple, 0, false},
        {Release, purple, 0, true}, // released outside: still a click
        {Release, purple, 0, false},
        {Over, red, CFontSet::Underline, false},
        {Leave, purple, 0, false},
        {Press, purple, 0, true},
        {CaptureLost, purple, 0, false},
        {Release, purple, 0, false},
    };
    CSkinLink link(&frame, 31);
    ASSERT_TRUE(link.Load(&profile, "Home Link", L"Home page"));
    EXPECT_EQ(blue, link.textColor);
    HCURSOR hand = LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));
    int index = 0;
    for (const Step& s : steps) {
        CSkinBase* result = nullptr;
        switch (s.op) {
        case Over:
            EXPECT_FALSE(link.OnMouseMove(5, 5));
            // Cleared first, so that finding the hand afterwards proves that OnSetCursor set it
            // now and not in an earlier step.
            SetCursor(nullptr);
            EXPECT_TRUE(link.OnSetCursor());
            EXPECT_EQ(hand, GetCursor());
            break;
        case Away:
            link.OnMouseMove(200, 5);
            EXPECT_FALSE(link.OnSetCursor());
            break;
        case Leave: link.OnMouseLeave(); break;
        case Press: result = link.OnLButtonDown(5, 5); break;
        case Release: result = link.OnLButtonUp(200, 50); break;
        case CaptureLost: link.OnCaptureChanged(); break;
        }
        EXPECT_EQ(s.colour, link.textColor) << "step " << index;
        EXPECT_EQ(s.attributes, link.attributes) << "step " << index;
        if (s.op == Press || s.op == Release)
            EXPECT_EQ(s.clicks ? &link : nullptr, result) << "step " << index;
        ++index;
    }
    // A press outside the link is not taken, whatever its visited state.
    EXPECT_EQ(nullptr, link.OnLButtonDown(200, 5));
    EXPECT_FALSE(link.OnAnimationTimer());

    // Without the link keys every look is the normal one.
    CSkinLink plain(&frame, 32);
    ASSERT_TRUE(plain.Load(&profile, "Plain Link", L"x"));
    EXPECT_EQ(RGB(1, 2, 3), plain.hotColor);
    EXPECT_EQ(RGB(1, 2, 3), plain.visitedColor);
    EXPECT_EQ(DWORD(CFontSet::Italic), plain.hotAttributes);

    wchar_t buffer[64];
    EXPECT_TRUE(link.SetLink(L"https://example.invalid/home"));
    // The text has 28 characters, not counting the terminator. A buffer of 6 takes five of them
    // and the terminator, and a null link later empties it.
    EXPECT_EQ(28, link.GetLink(nullptr, 0));
    EXPECT_EQ(5, link.GetLink(buffer, 6));
    EXPECT_STREQ(L"https", buffer);
    link.SetLink(nullptr);
    EXPECT_EQ(0, link.GetLink(buffer, 64));
}

TEST_F(TextFixture, HiddenLinksRepaintNothingAndSetNoCursor) {
    CSkinLink link(&frame, 31);
    ASSERT_TRUE(link.Load(&profile, "Home Link", L"Home page"));
    link.OnMouseMove(5, 5);
    link.SetFlags(SKINFLAG_HIDDEN);
    // Cleared after hiding, because hiding the link may itself ask for a repaint. From here on
    // even leaving the link while it was hot must request none.
    frame.invalidated.clear();
    link.OnMouseLeave();
    link.OnMouseMove(5, 5);
    EXPECT_TRUE(frame.invalidated.empty());
    EXPECT_FALSE(link.OnSetCursor());
    EXPECT_EQ(nullptr, link.OnLButtonDown(5, 5));
}

TEST_F(TextFixture, BadInputNeitherCrashesNorLeaks) {
    // One full round of bad input. Everything it creates is local and gone when it returns, so it
    // can be repeated to look for leaks.
    auto cycle = [&] {
        CProfile bad;
        bad.Open(WriteScratchFile("badtexts.ini",
                                  "[Huge Text]\nWindow = 0, 0, -1, -1\nText Size = 100000\n"
                                  "Margins = 500, 500, 500, 500\nStyle = MultiLine\n"
                                  "[Negative Text]\nWindow = -50, -50, -7, -9\nText Size = -12\n"
                                  "Text Font = Tahoma\nStyle = MultiLine\n"
                                  "[Big Link]\nWindow = 0, 0, 2000000000, 2000000000\n")
                     .c_str(),
                 false);
        std::wstring longText(20000, L'x');
        // Spaces appear at every seventh place in the first 2000 characters. The remaining 18000
        // form one word without a break, far wider than any area here.
        for (int i = 0; i < 2000; i += 7)
            longText[size_t(i)] = L' ';
        // The list ends with a section that does not exist and a null section name. Loading has to
        // succeed for both, just as for the damaged sections.
        const char* sections[] = {"Huge Text", "Negative Text", "Big Link", "No Such Text", nullptr};
        for (const char* section : sections) {
            for (const wchar_t* value : {L"", longText.c_str(), static_cast<const wchar_t*>(nullptr)}) {
                CSkinLink link(&frame, 41);
                EXPECT_TRUE(link.Load(&bad, section, value));
                link.Draw(surface.dc(), false);
                // Draws the same link a second time along the multi-line path, which has to count
                // the fitting characters of the long text.
                link.flags |= TXTFLAG_MULTILINE;
                link.Draw(surface.dc(), false);
                link.OnMouseMove(1, 1);
                link.OnLButtonDown(1, 1);
                CSkinTxtHtml html(&frame, 42);
                EXPECT_TRUE(html.Load(&bad, section, value));
                html.Draw(surface.dc(), false);
            }
        }
        CSkinTxt noProfile(&frame, 43);
        EXPECT_TRUE(noProfile.Load(nullptr, nullptr, nullptr));
        // The largest int as a size would overflow in a careless conversion from points to pixels.
        noProfile.SetFontSize(0x7FFFFFFF);
        noProfile.SetText(L"x");
        noProfile.Draw(surface.dc(), false);
    };
    // The first round lets anything created once on first use settle, and the second must then
    // leave the handle count as it was.
    cycle();
    int before = CountFreeGdiHandles();
    cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
    // The elements have been destroyed by now, so each reference taken on the frame must have been
    // given back and each tooltip removed.
    EXPECT_EQ(0u, frame.references);
    EXPECT_TRUE(frame.tools.empty());
}

// typeid compares the exact class. A dynamic_cast to CSkinTxt would also accept the Html class,
// which derives from it. The creators hand over ownership, and the unique_ptr deletes through the
// base class.
TEST_F(TextFixture, TheFactoryCreatorsMakeTheirClass) {
    std::unique_ptr<CSkinBase> text(CreateSkinText(&frame, 3));
    std::unique_ptr<CSkinBase> html(CreateSkinHtml(&frame, 4));
    std::unique_ptr<CSkinBase> link(CreateSkinLink(&frame, 5));
    EXPECT_EQ(typeid(CSkinTxt), typeid(*text));
    EXPECT_EQ(typeid(CSkinTxtHtml), typeid(*html));
    EXPECT_EQ(typeid(CSkinLink), typeid(*link));
    EXPECT_EQ(5u, link->id);
}

} // namespace
