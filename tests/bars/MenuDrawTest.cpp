// Painting of menu items: the order of the drawing slots and the pixels they leave in a
// 32-bit DIB section, against the menu colours of the theme record.
#include <gtest/gtest.h>

#include "bars/Menu.h"
#include "core/Library.h"
#include "support/MenuTestSupport.h"

#include <commctrl.h>

#include <sstream>
#include <string>
#include <vector>

using namespace menu_test;

namespace {

const DWORD kCanvas = 0x00123456;
// The same colour in the byte order of a COLORREF, which has red in the low byte. A pixel that
// still has it was not painted.
const COLORREF kCanvasColour = RGB(0x12, 0x34, 0x56);
// Smaller than the 220 x 30 surface on purpose: x = 200 is the first column outside the item, so
// paint that runs over the edge shows up there.
const RECT kItem = {0, 0, 200, 22};
// With icons shown: the icon column is 16 + 2 x 4 wide, the label starts 8 further.
const RECT kIconArea = {0, 0, 24, 22};
// The text area begins where the icon column ends, at 24, and the label at 24 + 8 = 32.
const RECT kTextArea = {24, 0, 200, 22};
const int kLabelLeft = 32;
// A 16 x 16 box, 4 in from the left and 2 from the top; the right and bottom values are exclusive.
const RECT kIconBox = {4, 2, 20, 18};

class MenuPainting : public testing::Test {
protected:
    // The theme record is global, so it is saved here and put back in TearDown for the tests that
    // follow. Since colours points at the live record, a test can change a flag such as
    // FullRowHighlight and the next draw will use it.
    void SetUp() override {
        saved = g_Colors.FrameWindow.Menu;
        g_Colors.FrameWindow.Menu = TestMenuColors();
        colours = &g_Colors.FrameWindow.Menu;
        hmenu = BuildTestMenu(&submenu);
        menu = new Kalvo::CMenu();
        menu->AddRef();
        menu->PrepareMenu(hmenu, owner.window);
        surface.Fill(kCanvas);
    }
    void TearDown() override {
        menu->Release();
        DestroyMenu(hmenu);
        g_Colors.FrameWindow.Menu = saved;
    }
    // Each draw uses the same rectangle and does not clear the surface, so a test that draws twice
    // has to fill the canvas in between. The last argument puts another menu handle into the
    // request.
    void Draw(UINT id, UINT state, HMENU from = nullptr) {
        DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), from != nullptr ? from : hmenu, id, state, kItem);
        menu->DrawItem(&item);
    }

    MENUCOLORS saved;
    MENUCOLORS* colours = nullptr;
    ImageOwner owner;
    HMENU hmenu = nullptr;
    HMENU submenu = nullptr;
    Kalvo::CMenu* menu = nullptr;
    DibSurface surface{220, 30};
};

// A menu whose drawing slots write down what DrawItem asked of them.
class RecordingMenu : public Kalvo::CMenu {
public:
    // One line per call: the slot, its rectangle, the item id or text where there is one, and the
    // flags as digits in parameter order. The overrides do not call the base, so nothing is
    // painted.
    std::vector<std::string> calls;

    static std::string Rect(const RECT* r) {
        std::ostringstream s;
        s << r->left << "," << r->top << "," << r->right << "," << r->bottom;
        return s.str();
    }
    void DrawBackGround(HDC, RECT* rect, bool selected, bool grayed) override {
        calls.push_back("BackGround " + Rect(rect) + " " + Flags({selected, grayed}));
    }
    void DrawIconArea(HDC, RECT* rect, bool selected, bool grayed, bool checked) override {
        calls.push_back("IconArea " + Rect(rect) + " " + Flags({selected, grayed, checked}));
    }
    void DrawIcon(HDC, RECT* rect, UINT id, bool selected, bool grayed) override {
        calls.push_back("Icon " + Rect(rect) + " " + std::to_string(id) + " " + Flags({selected, grayed}));
    }
    void DrawCheckMark(HDC, RECT* rect, bool selected, bool grayed, bool radio) override {
        calls.push_back("CheckMark " + Rect(rect) + " " + Flags({selected, grayed, radio}));
    }
    void DrawText(HDC, RECT* rect, const wchar_t* text, bool selected, bool grayed, bool isDefault) override {
        std::string narrow;
        // A tab is written as a bar so that the split between label and shortcut is visible in the
        // expected strings. The plain cast is enough for the ASCII labels of the test menu.
        for (const wchar_t* p = text; *p; ++p)
            narrow += *p == L'\t' ? '|' : static_cast<char>(*p);
        calls.push_back("Text " + Rect(rect) + " " + narrow + " " + Flags({selected, grayed, isDefault}));
    }

private:
    static std::string Flags(std::initializer_list<bool> flags) {
        std::string s;
        for (bool f : flags)
            s += f ? '1' : '0';
        return s;
    }
};

struct SlotCase {
    const char* name;
    UINT id;
    UINT state;
    // Goes into FullRowHighlight, which decides whether a selected item's background starts at x =
    // 0 or at the text area.
    bool fullRow;
    std::vector<std::string> calls;
};

// The background comes first and the text last. An unselected item's background starts at 24 even
// when full row is on. A checked item gets CheckMark in place of Icon, and a separator gets
// neither mark, image nor text; its selected state is dropped, so the flags read 00.
const SlotCase kSlotCases[] = {
    {"Plain",
     kOpenId,
     0,
     true,
     {"BackGround 24,0,200,22 00", "IconArea 0,0,24,22 000", "Icon 4,2,20,18 101 00",
      "Text 32,0,200,22 &Open|Ctrl+O 000"}},
    {"SelectedFullRow",
     kOpenId,
     ODS_SELECTED,
     true,
     {"BackGround 0,0,200,22 10", "IconArea 0,0,24,22 100", "Icon 4,2,20,18 101 10",
      "Text 32,0,200,22 &Open|Ctrl+O 100"}},
    {"SelectedTextAreaOnly",
     kOpenId,
     ODS_SELECTED | ODS_GRAYED,
     false,
     {"BackGround 24,0,200,22 11", "IconArea 0,0,24,22 110", "Icon 4,2,20,18 101 11",
      "Text 32,0,200,22 &Open|Ctrl+O 110"}},
    {"CheckedRadioReplacesTheImage",
     kRadioId,
     ODS_CHECKED,
     true,
     {"BackGround 24,0,200,22 00", "IconArea 0,0,24,22 001", "CheckMark 4,2,20,18 001",
      "Text 32,0,200,22 Radio 000"}},
    {"DefaultItem",
     kSaveId,
     ODS_DEFAULT,
     true,
     {"BackGround 24,0,200,22 00", "IconArea 0,0,24,22 000", "Icon 4,2,20,18 102 00",
      "Text 32,0,200,22 &Save 001"}},
    {"Separator", kSeparatorId, ODS_SELECTED, true, {"BackGround 24,0,200,22 00", "IconArea 0,0,24,22 000"}},
};

class DrawItemSlots : public testing::TestWithParam<SlotCase> {};

TEST_P(DrawItemSlots, CallsTheSlotsInOrderWithTheItemsAreas) {
    // This suite does not use the painting fixture, so it saves, replaces and restores the theme
    // colours itself.
    const SlotCase& c = GetParam();
    MENUCOLORS saved = g_Colors.FrameWindow.Menu;
    g_Colors.FrameWindow.Menu = TestMenuColors();
    g_Colors.FrameWindow.Menu.FullRowHighlight = c.fullRow;
    HMENU hmenu = BuildTestMenu();
    auto* menu = new RecordingMenu();
    menu->AddRef();
    // There is no owner window to ask for images, yet the Icon slot is still expected: the
    // decision to call it does not depend on an answer.
    menu->PrepareMenu(hmenu, nullptr);
    DibSurface surface(220, 30);
    DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, c.id, c.state, kItem);
    menu->DrawItem(&item);
    EXPECT_EQ(c.calls, menu->calls);
    menu->Release();
    DestroyMenu(hmenu);
    g_Colors.FrameWindow.Menu = saved;
}

// The lambda makes the case's name part of the test's name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Items, DrawItemSlots, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& info) { return info.param.name; });

TEST_F(MenuPainting, PlainItemHasTheSideBarAndTheBackground) {
    // The owner gives no image, so the icon column shows the side bar alone.
    owner.answers = false;
    Draw(kOpenId, 0);
    EXPECT_PRED3(NearColour, colours->SideBar.from, surface.Colour(0, 10), 12);
    // Column 23 is the last one of the 24 wide gradient. It gets a wider tolerance than the first
    // because the end colour need not be reached exactly.
    EXPECT_PRED3(NearColour, colours->SideBar.to, surface.Colour(23, 10), 24);
    EXPECT_EQ(colours->BackGround, surface.Colour(kTextArea.left, 1));
    EXPECT_EQ(colours->BackGround, surface.Colour(199, 21));
    EXPECT_EQ(kCanvasColour, surface.Colour(200, 10));
    // No image from the owner: the icon box shows the side bar.
    EXPECT_PRED3(NearColour, surface.Colour(12, 3), surface.Colour(12, 16), 2);
}

TEST_F(MenuPainting, SelectedBarIsAFramedVerticalGradientOverTheWholeRow) {
    owner.answers = false;
    Draw(kSaveId, ODS_SELECTED);
    // The four corners and a point on the top edge show a square frame round the whole item, from
    // x = 0, with the icon column included.
    for (POINT p : {POINT{0, 0}, POINT{199, 0}, POINT{0, 21}, POINT{199, 21}, POINT{100, 0}})
        EXPECT_EQ(colours->Frame, surface.Colour(p.x, p.y)) << p.x << "," << p.y;
    // Rows 1 and 20 are the first and last inside the frame. The colour at x = 190 equals that at
    // x = 3, so the gradient runs downwards only.
    EXPECT_PRED3(NearColour, colours->SelectedBar.from, surface.Colour(3, 1), 12);
    EXPECT_PRED3(NearColour, colours->SelectedBar.to, surface.Colour(3, 20), 24);
    EXPECT_PRED3(NearColour, colours->SelectedBar.from, surface.Colour(190, 1), 12);
}

TEST_F(MenuPainting, SelectedWithoutFullRowLeavesTheIconColumnAlone) {
    colours->FullRowHighlight = 0;
    owner.answers = false;
    Draw(kSaveId, ODS_SELECTED);
    // The selected bar begins at the text area, and the side bar is not drawn under a selection
    // either, so the icon column keeps the canvas colour.
    EXPECT_EQ(kCanvasColour, surface.Colour(2, 10));
    EXPECT_EQ(colours->Frame, surface.Colour(kTextArea.left, 10));
    EXPECT_EQ(colours->Frame, surface.Colour(199, 10));
}

TEST_F(MenuPainting, SelectedGrayedItemGetsTheFrameAlone) {
    owner.answers = false;
    Draw(kSaveId, ODS_SELECTED | ODS_GRAYED);
    EXPECT_EQ(colours->Frame, surface.Colour(100, 0));
    EXPECT_EQ(colours->Frame, surface.Colour(199, 10));
    // With the square bar, neither gradient nor background is painted for a grayed selection. The
    // side bar is drawn again, though, and the label uses the disabled colour.
    EXPECT_EQ(kCanvasColour, surface.Colour(150, 10)); // nothing under the frame
    EXPECT_PRED3(NearColour, colours->SideBar.from, surface.Colour(1, 10), 12);
    EXPECT_GT(CountColour(surface, kTextArea, colours->DisabledText), 0);
}

TEST_F(MenuPainting, RoundedBarFillsWithTheBarOrWithTheBackgroundWhenGrayed) {
    colours->RoundedBar = 1;
    owner.answers = false;
    Draw(kSaveId, ODS_SELECTED);
    // The corner pixel lies outside the rounded shape and must stay unpainted, unlike the square
    // frame, which colours it.
    EXPECT_EQ(kCanvasColour, surface.Colour(0, 0)); // the rounded corner
    EXPECT_PRED3(NearColour, colours->Frame, surface.Colour(100, 0), 60);
    EXPECT_PRED3(NearColour, colours->SelectedBar.from, surface.Colour(150, 2), 40);
    EXPECT_PRED3(NearColour, colours->SelectedBar.to, surface.Colour(150, 19), 40);

    surface.Fill(kCanvas);
    Draw(kSaveId, ODS_SELECTED | ODS_GRAYED);
    EXPECT_EQ(kCanvasColour, surface.Colour(199, 21));
    EXPECT_PRED3(NearColour, colours->Frame, surface.Colour(100, 0), 60);
    // Unlike the square bar, the rounded one fills a grayed selection, with the plain background
    // colour near both the top and the bottom.
    EXPECT_PRED3(NearColour, colours->BackGround, surface.Colour(150, 3), 2);
    EXPECT_PRED3(NearColour, colours->BackGround, surface.Colour(150, 18), 2);
}

TEST_F(MenuPainting, SeparatorIsOneLineFromTheTextGapToTheRightEdge) {
    Draw(kSeparatorId, 0);
    // Half of the item's height of 22. The rows above and below must be background, which proves
    // that the line is one pixel thick.
    int y = 11;
    EXPECT_EQ(colours->Separator, surface.Colour(kLabelLeft, y));
    EXPECT_EQ(colours->Separator, surface.Colour(199, y));
    EXPECT_EQ(colours->BackGround, surface.Colour(kLabelLeft - 1, y));
    EXPECT_EQ(colours->BackGround, surface.Colour(kLabelLeft, y - 1));
    EXPECT_EQ(colours->BackGround, surface.Colour(kLabelLeft, y + 1));
    EXPECT_EQ(kCanvasColour, surface.Colour(200, y));
    EXPECT_PRED3(NearColour, colours->SideBar.from, surface.Colour(0, y), 12);
    // A separator has no image, so the owner must not be asked for one.
    EXPECT_TRUE(owner.received.empty());
}

struct MarkProbe {
    int dx, dy; // from the top-left corner of the icon box inflated by 2
    // A member pointer lets the static table name a colour that is looked up only when the test
    // runs, after the theme record was filled. Null stands for the untouched canvas.
    COLORREF MENUCOLORS::*colour;
};

struct MarkCase {
    const char* name;
    UINT id;
    UINT state;
    bool icons;
    std::vector<MarkProbe> probes;
};

// With icons the offsets count from (2, 0). {0, 10} is then pixel (2, 10) and {19, 10} is (21,
// 10), the left and right edges of a box 16 + 4 = 20 wide. Offset {2, 2} is (4, 2), a spot inside
// the box but off the tick.
const MarkCase kMarkCases[] = {
    {"CheckInABox",
     kOpenId,
     ODS_CHECKED,
     true,
     {{0, 10, &MENUCOLORS::Frame},
      {19, 10, &MENUCOLORS::Frame},
      {2, 2, &MENUCOLORS::CheckMark},
      {6, 9, &MENUCOLORS::Frame},
      {8, 12, &MENUCOLORS::Frame},
      {12, 7, &MENUCOLORS::Frame},
      {12, 8, &MENUCOLORS::Frame},
      {13, 6, &MENUCOLORS::CheckMark}}},
    {"SelectedCheckBoxTakesTheSelectedMark",
     kOpenId,
     ODS_CHECKED | ODS_SELECTED,
     true,
     {{2, 2, &MENUCOLORS::SelectedMark}, {7, 10, &MENUCOLORS::Frame}}},
    {"GrayedCheck",
     kOpenId,
     ODS_CHECKED | ODS_GRAYED,
     true,
     {{0, 10, &MENUCOLORS::DisabledText},
      {2, 2, &MENUCOLORS::BackGround},
      {7, 10, &MENUCOLORS::DisabledText}}},
    {"RadioDot",
     kRadioId,
     ODS_CHECKED,
     true,
     {{9, 9, &MENUCOLORS::Frame}, {10, 10, &MENUCOLORS::Frame}, {5, 9, &MENUCOLORS::CheckMark}}},
    {"CheckWithoutIconsHasNoBox",
     kOpenId,
     ODS_CHECKED,
     false,
     {{6, 9, &MENUCOLORS::Text}, {12, 8, &MENUCOLORS::Text}, {2, 4, nullptr}}},
    {"SelectedCheckWithoutIcons",
     kOpenId,
     ODS_CHECKED | ODS_SELECTED,
     false,
     {{6, 10, &MENUCOLORS::SelectedText}}},
};

// Adds the table's parameter to the painting fixture, so each row starts with fresh colours, menu
// and surface.
class CheckMarks : public MenuPainting, public testing::WithParamInterface<MarkCase> {};

TEST_P(CheckMarks, MarkPixels) {
    const MarkCase& c = GetParam();
    menu->ShowIcons(c.icons);
    // The owner's image must not show where the mark is.
    HICON icon = MakeSolidIcon(16, RGB(1, 2, 3));
    owner.answer = {0, kMenuImageIcon, icon, 0, 0};
    surface.Fill(kCanvas);
    Draw(c.id, c.state);
    // Without icons the mark sits 4 pixels further left, so the origin is (-2, 0): offset {6, 9}
    // reads (4, 9), and {2, 4} reads (0, 4), where a box would have been.
    POINT origin = c.icons ? POINT{kIconBox.left - 2, kIconBox.top - 2} : POINT{-2, 0};
    for (const MarkProbe& p : c.probes) {
        COLORREF expected = p.colour != nullptr ? colours->*p.colour : kCanvasColour;
        EXPECT_EQ(expected, surface.Colour(origin.x + p.dx, origin.y + p.dy)) << p.dx << "," << p.dy;
    }
    // A checked item shows its mark instead of an image, so the owner is never asked.
    EXPECT_TRUE(owner.received.empty());
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Marks, CheckMarks, testing::ValuesIn(kMarkCases),
                         [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// The column is 13 wide without icons. Pixel 12 still has the canvas colour and pixel 13 is the
// first of the text area.
TEST_F(MenuPainting, HiddenIconsLeaveTheNarrowColumnUnpainted) {
    menu->ShowIcons(false);
    Draw(kOpenId, 0);
    EXPECT_EQ(kCanvasColour, surface.Colour(0, 10));
    EXPECT_EQ(kCanvasColour, surface.Colour(12, 10));
    EXPECT_EQ(colours->BackGround, surface.Colour(13, 10)); // the text area begins at 13
    EXPECT_TRUE(owner.received.empty());
}

TEST_F(MenuPainting, SubmenuArrowAndTheTextAreaIsClippedAway) {
    HMENU more = GetSubMenu(hmenu, 4);
    // An item that opens a submenu is identified by the submenu's handle, cut to 32 bits, in place
    // of a command id.
    Draw(static_cast<UINT>(reinterpret_cast<UINT_PTR>(more)), 0);
    // Gives x0 = 190 and y0 = 15 / 2 - 1 = 6. The arrow's columns are 7, 5, 3 and 1 pixels high:
    // column 190 runs from row 6 to 12, and the tip is at (193, 9).
    int x0 = 200 - 10, y0 = (0 + 22 - 7) / 2 - 1;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(colours->Text, surface.Colour(x0 + k, y0 + k)) << k;
        EXPECT_EQ(colours->Text, surface.Colour(x0 + k, y0 + 6 - k)) << k;
        // The pixel just below each column must be background, so an arrow that is one row too
        // tall fails.
        EXPECT_EQ(colours->BackGround, surface.Colour(x0 + k, y0 + 7 - k)) << k;
    }
    EXPECT_EQ(colours->BackGround, surface.Colour(x0 + 4, y0 + 3));
    EXPECT_EQ(colours->BackGround, surface.Colour(x0 + 1, y0));
    // Tries to paint the whole surface white. Windows draws its own arrow after an owner-drawn
    // submenu item, and leaving the text area out of the clip region keeps that arrow off the one
    // drawn here.
    PatBlt(surface.dc(), 0, 0, 220, 30, WHITENESS);
    EXPECT_EQ(colours->BackGround, surface.Colour(100, 1)); // the text area no longer takes paint
    EXPECT_EQ(RGB(255, 255, 255), surface.Colour(2, 10));
}

TEST_F(MenuPainting, SelectedAndGrayedArrowColours) {
    HMENU more = GetSubMenu(hmenu, 4);
    UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(more));
    // The same corner as in the test above; (190, 9) is the middle of the arrow's tallest column.
    int x0 = 190, y0 = 6;
    Draw(id, ODS_SELECTED);
    EXPECT_EQ(colours->SelectedText, surface.Colour(x0, y0 + 3));
    // A second surface is needed because the first draw has clipped the text area out of its
    // device context, and a further draw there would leave no trace.
    DibSurface other(220, 30);
    DRAWITEMSTRUCT item = MakeDrawItem(other.dc(), hmenu, id, ODS_GRAYED, kItem);
    menu->DrawItem(&item);
    EXPECT_EQ(colours->DisabledText, other.Colour(x0, y0 + 3));
}

struct TextColourCase {
    const char* name;
    UINT state;
    COLORREF MENUCOLORS::*colour;
};

// When an item is both selected and grayed, the disabled colour wins.
const TextColourCase kTextColourCases[] = {
    {"Normal", 0, &MENUCOLORS::Text},
    {"Selected", ODS_SELECTED, &MENUCOLORS::SelectedText},
    {"Grayed", ODS_GRAYED, &MENUCOLORS::DisabledText},
    {"SelectedGrayed", ODS_SELECTED | ODS_GRAYED, &MENUCOLORS::DisabledText},
};

class TextColours : public MenuPainting, public testing::WithParamInterface<TextColourCase> {};

TEST_P(TextColours, LabelInkHasTheStateColour) {
    owner.answers = false;
    Draw(kSaveId, GetParam().state);
    // Keeps inside the frame and clear of the right end, so that only the label is counted.
    RECT label = {kLabelLeft, 3, 190, 19};
    // Looks for pixels of the exact colour and wants more than a stray few. The other two text
    // colours must not occur at all, which catches a label drawn in the wrong state.
    EXPECT_GT(CountColour(surface, label, colours->*GetParam().colour), 5);
    for (COLORREF MENUCOLORS::*other :
         {&MENUCOLORS::Text, &MENUCOLORS::SelectedText, &MENUCOLORS::DisabledText})
        if (other != GetParam().colour)
            EXPECT_EQ(0, CountColour(surface, label, colours->*other));
}

INSTANTIATE_TEST_SUITE_P(States, TextColours, testing::ValuesIn(kTextColourCases),
                         [](const testing::TestParamInfo<TextColourCase>& info) { return info.param.name; });

TEST_F(MenuPainting, TabSplitsLabelAndAcceleratorTextAtBothEnds) {
    owner.answers = false;
    Draw(kOpenId, 0);
    // Cut at x = 110, between the left-aligned label and the right-aligned shortcut, so each half
    // holds the ink of one part only.
    RECT left = {kTextArea.left, 0, 110, 22}, right = {110, 0, 200, 22};
    RECT label = InkBounds(surface, left, colours->BackGround);
    RECT accelerator = InkBounds(surface, right, colours->BackGround);
    EXPECT_GE(label.left, kLabelLeft);
    EXPECT_LE(label.left, kLabelLeft + 3);
    // The shortcut ends 21 pixels before the item's right edge, at 179. The 3 pixels of slack,
    // here and at the label's start, allow for the blank margin that a glyph may have.
    EXPECT_LE(accelerator.right, 200 - 21);
    EXPECT_GE(accelerator.right, 200 - 21 - 3);
}

// Wine draws the underline with DT_HIDEPREFIX as well, so the flag is read where the
// label is drawn rather than from the pixels.
TEST_F(MenuPainting, AcceleratorsShowExactlyWithoutNoAccel) {
    class CueProbe : public Kalvo::CMenu {
    public:
        std::vector<BOOL> shown;
        void DrawMenuText(HDC dc, RECT* rect, const wchar_t* text, COLORREF colour) override {
            // Records the flag at the moment the label is drawn and then lets the base class do
            // the drawing.
            shown.push_back(m_bShowAccelerators);
            CMenu::DrawMenuText(dc, rect, text, colour);
        }
    };
    auto* probe = new CueProbe();
    probe->AddRef();
    probe->PrepareMenu(hmenu, nullptr);
    // The selected state comes after the one with ODS_NOACCEL to show that the flag is worked out
    // again for each draw and does not stay off.
    for (UINT state : {0u, static_cast<UINT>(ODS_NOACCEL), static_cast<UINT>(ODS_SELECTED)}) {
        DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kSaveId, state, kItem);
        probe->DrawItem(&item);
    }
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE, TRUE}), probe->shown);
    probe->Release();
}

TEST_F(MenuPainting, DefaultItemIsDrawnBold) {
    class FontProbe : public Kalvo::CMenu {
    public:
        LONG weight = 0;
        void DrawMenuText(HDC dc, RECT* rect, const wchar_t* text, COLORREF colour) override {
            LOGFONTW font = {};
            // Asks the device context which font is selected while the label is being drawn, since
            // only then is the bold one in place.
            GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font);
            weight = font.lfWeight;
            CMenu::DrawMenuText(dc, rect, text, colour);
        }
    };
    auto* probe = new FontProbe();
    probe->AddRef();
    probe->PrepareMenu(hmenu, nullptr);
    LOGFONTW normal = {};
    GetObjectW(probe->GetMenuFont(), sizeof(normal), &normal);
    DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kSaveId, ODS_DEFAULT, kItem);
    probe->DrawItem(&item);
    // 300 is added to the weight and the sum capped at 900: a font of 400 is drawn at 700, one of
    // 700 at 900.
    EXPECT_EQ(std::min<LONG>(normal.lfWeight + 300, 900), probe->weight);
    // The same object draws a plain item next, which shows that the bold font does not stick.
    item.itemState = 0;
    probe->DrawItem(&item);
    EXPECT_EQ(normal.lfWeight, probe->weight);
    probe->Release();
}

TEST_F(MenuPainting, OwnerIsAskedForTheImageWithAZeroedRecord) {
    HICON icon = MakeSolidIcon(16, RGB(255, 0, 255));
    // The odd values for id, index and reserved belong to the answer only. The request must reach
    // the owner with the item's id and zeros elsewhere, and these extras must not stop the icon
    // from being drawn.
    owner.answer = {999, kMenuImageIcon, icon, 7, 9};
    Draw(kOpenId, 0);
    ASSERT_EQ(1u, owner.received.size());
    EXPECT_EQ(kOpenId, owner.received[0].id);
    EXPECT_EQ(0u, owner.received[0].type);
    EXPECT_EQ(nullptr, owner.received[0].handle);
    EXPECT_EQ(0, owner.received[0].index);
    EXPECT_EQ(0, owner.received[0].reserved);
    EXPECT_EQ(0u, owner.receivedWParams[0]);
    EXPECT_EQ(RGB(255, 0, 255), surface.Colour(kIconBox.left, kIconBox.top));
    // The image fills the box up to its last pixel, and the next one down and to the right already
    // shows something else.
    EXPECT_EQ(RGB(255, 0, 255), surface.Colour(kIconBox.right - 1, kIconBox.bottom - 1));
    EXPECT_NE(RGB(255, 0, 255), surface.Colour(kIconBox.right, kIconBox.bottom));
    // The handle stays the owner's.
    ICONINFO info;
    EXPECT_TRUE(GetIconInfo(icon, &info));
    // GetIconInfo succeeds only while the icon exists, and it creates two bitmaps that the caller
    // has to delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Grayed: a disabled copy, neither the icon's colour nor the bare side bar.
    owner.answers = false;
    surface.Fill(kCanvas);
    Draw(kOpenId, ODS_GRAYED);
    // Taken without an image, as a reference. The same pixel drawn with the grayed image must
    // differ both from this and from the icon's own colour.
    COLORREF bare = surface.Colour(kIconBox.left + 8, kIconBox.top + 8);
    owner.answers = true;
    surface.Fill(kCanvas);
    Draw(kOpenId, ODS_GRAYED);
    COLORREF disabled = surface.Colour(kIconBox.left + 8, kIconBox.top + 8);
    EXPECT_NE(RGB(255, 0, 255), disabled);
    EXPECT_FALSE(NearColour(bare, disabled, 8));
    DestroyIcon(icon);
}

TEST_F(MenuPainting, ImageListImageAtItsIndex) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
    HICON red = MakeSolidIcon(16, RGB(255, 0, 0)), blue = MakeSolidIcon(16, RGB(0, 0, 255));
    ImageList_AddIcon(list, red);
    ImageList_AddIcon(list, blue);
    // Index 1 is the blue image, the second one added; a red pixel would mean that the index was
    // ignored.
    owner.answer = {0, kMenuImageList, list, 1, 0};
    Draw(kSaveId, 0);
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(kIconBox.left + 8, kIconBox.top + 8));
    // Windows 2000 draws it with the library's own alpha blend.
    DWORD major = g_OsMajorVersion, minor = g_OsMinorVersion;
    // The version numbers are globals, so setting them to 5.0 sends the draw down that path on any
    // system. They are restored right after the draw and before the checks, so a failed check
    // cannot leave them changed.
    g_OsMajorVersion = 5;
    g_OsMinorVersion = 0;
    surface.Fill(kCanvas);
    Draw(kSaveId, 0);
    g_OsMajorVersion = major;
    g_OsMinorVersion = minor;
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(kIconBox.left + 8, kIconBox.top + 8));
    EXPECT_EQ(RGB(0, 0, 255), surface.Colour(kIconBox.left, kIconBox.top));
    surface.Fill(kCanvas);
    Draw(kSaveId, ODS_GRAYED);
    COLORREF disabled = surface.Colour(kIconBox.left + 8, kIconBox.top + 8);
    EXPECT_NE(RGB(0, 0, 255), disabled);
    // The pixel below the box, in the same column, shows the bare side bar. The disabled image
    // must stand out from it.
    EXPECT_FALSE(NearColour(surface.Colour(kIconBox.left + 8, kIconBox.bottom + 1), disabled, 8));
    EXPECT_EQ(2, ImageList_GetImageCount(list)); // still the owner's, untouched
    // An unknown type draws nothing.
    surface.Fill(kCanvas);
    owner.answer = {0, 3, list, 1, 0};
    Draw(kSaveId, 0);
    // The side bar changes from left to right only, so two pixels of one column inside the box
    // match when nothing was drawn over them.
    EXPECT_PRED3(NearColour, surface.Colour(12, 3), surface.Colour(12, 16), 2);
    ImageList_Destroy(list);
    DestroyIcon(red);
    DestroyIcon(blue);
}

TEST_F(MenuPainting, ViewSchemeTakesTheViewColours) {
    MENUCOLORS savedView = g_Colors.ViewWindow.Menu;
    g_Colors.ViewWindow.Menu = TestMenuColors();
    // Differs from the frame's background, so that the pixel tells which of the two records was
    // used.
    g_Colors.ViewWindow.Menu.BackGround = RGB(1, 99, 1);
    owner.answers = false;
    menu->SetColorScheme(1);
    Draw(kSaveId, 0);
    EXPECT_EQ(RGB(1, 99, 1), surface.Colour(150, 1));
    // A number that is neither 0 nor 1 leaves the current choice as it was.
    menu->SetColorScheme(7); // keeps the view colours
    surface.Fill(kCanvas);
    Draw(kSaveId, 0);
    EXPECT_EQ(RGB(1, 99, 1), surface.Colour(150, 1));
    menu->SetColorScheme(0);
    surface.Fill(kCanvas);
    Draw(kSaveId, 0);
    EXPECT_EQ(colours->BackGround, surface.Colour(150, 1));
    g_Colors.ViewWindow.Menu = savedView;
}

TEST_F(MenuPainting, OtherControlTypesAndBadItemsAreLeftAlone) {
    DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kOpenId, 0, kItem);
    // The request is complete apart from the control type, so the untouched canvas shows that this
    // field alone made DrawItem return.
    item.CtlType = ODT_BUTTON;
    menu->DrawItem(&item);
    EXPECT_EQ(kCanvasColour, surface.Colour(100, 10));
    menu->DrawItem(nullptr);
    // An item the menu does not hold is drawn as an empty one.
    owner.answers = false;
    // Neither the id nor the menu handle exists, so there is no text to look up. The item still
    // gets its background, but no label ink.
    Draw(4242, 0, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xBAD0)));
    EXPECT_EQ(colours->BackGround, surface.Colour(100, 10));
    EXPECT_EQ(0, CountColour(surface, kTextArea, colours->Text));
}

} // namespace
