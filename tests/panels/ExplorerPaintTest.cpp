// The explorer bar's painting from inside: headers and items in each look read back from
// a DIB, the rectangles the rectangle pass records, the item icon and GDI balance.
#include <gtest/gtest.h>

#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "panels/ExplorerBar.h"
#include "support/DibSurface.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The same colour in two byte orders: Fill takes 0xAARRGGBB, while a COLORREF keeps red in the low
// byte. Change both together, or the checks for unpainted pixels fail.
constexpr DWORD kPaper = 0xFF123456;
constexpr COLORREF kPaperColour = RGB(0x12, 0x34, 0x56);

// Expected header height of the system and theme looks. It comes from the metrics of the running
// machine, so the tests hold no fixed pixel count: a caption of 22 gives 23.
int CaptionHeader() {
    return GetSystemMetrics(SM_CYCAPTION) + 1;
}
// MulDiv rounds to the nearest whole number, which plain integer division would not: a menu height
// of 20 gives 180 / 8 = 22.5 and so 23.
int MenuItem() {
    return MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
}

// A bar object over a plain popup window of a known client size.
class BarFixture : public testing::Test {
protected:
    void SetUp() override {
        // The STATIC window only lends its handle and client size. Its messages do not reach the
        // bar, so the tests call Layout, Paint and Draw themselves.
        window =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        bar = std::make_unique<DirectUI>();
        // The bar is built without its own window creation, so the handle has to be set both here
        // and in the scheme.
        bar->window = window;
        bar->scheme.window = window;
    }
    void TearDown() override {
        // The bar goes first, while the window handle it holds is still valid.
        bar.reset();
        DestroyWindow(window);
    }
    CDirectUIGroup* AddGroup(int items) {
        // Group identifiers count up from 1, but item identifiers start at 100 in each group and
        // so repeat between groups.
        auto* group = new CDirectUIGroup(&bar->scheme, L"Group", 1 + bar->groups.GetCount());
        for (int i = 0; i < items; ++i)
            group->InsertItem(-1, new CDirectUIItem(&bar->scheme, L"WWWW", 100 + i, -1));
        // Index -1 appends, so groups stack in the order of the calls. The bar holds the group
        // from here on; a test that takes it out again with RemoveAt deletes it itself.
        bar->groups.InsertAt(-1, group);
        return group;
    }

    HWND window = nullptr;
    std::unique_ptr<DirectUI> bar;
};

// Whether any pixel of the rectangle has exactly the colour.
bool HasColour(DibSurface& dib, const RECT& r, COLORREF colour) {
    // Right and bottom are exclusive, and an empty rectangle gives false. The match is exact, so a
    // blended edge pixel of a glyph does not count.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (dib.Colour(x, y) == colour)
                return true;
    return false;
}

// A 32-bit opaque image in three vertical bands: red [0,10), green [10,20), blue [20,30),
// each 60 rows high, handed to the skin's cache.
void LoadBands(Kalvo::CSkin& skin) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(nullptr, 30, 60, &bits, true);
    // A failed ASSERT here returns from this helper only; the calling test runs on with a skin
    // that has no image.
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 30; ++x)
            pixels[y * 30 + x] = x < 10 ? 0xFFFF0000 : x < 20 ? 0xFF00FF00 : 0xFF0000FF;
    ASSERT_TRUE(skin.AttachBitmap(bitmap));
}

TEST_F(BarFixture, SystemLookHeaderAndItemAreaShowTheStateOfTheGroup) {
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF light = LightenColor(hl, 85);
    // The group is drawn with its top at row 10, so the header ends there plus its own height.
    // This is the first row below the header.
    int headerBottom = 10 + CaptionHeader();
    struct Case {
        bool collapsed;
        COLORREF belowHeader; // two rows under the header
    } cases[] = {{false, light}, {true, kPaperColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collapsed);
        CDirectUIGroup group(&bar->scheme, L"G", 1);
        group.InsertItem(-1, new CDirectUIItem(&bar->scheme, L"x", 5, -1));
        // Expand has to come before GetHeight below, because the height of the group depends on
        // its state.
        group.Expand(!c.collapsed);
        DibSurface dib(200, 120);
        dib.Fill(kPaper);
        RECT g = {10, 10, 190, 10 + group.GetHeight()};
        group.Draw(dib.dc(), &g);
        EXPECT_EQ(dib.Colour(40, 12), hl);               // header body
        // The corner pixel lies inside the rectangle given to Draw, yet must keep the paper
        // because the header is rounded.
        EXPECT_EQ(dib.Colour(10, 10), kPaperColour);     // outside the rounded corner
        EXPECT_EQ(dib.Colour(10, headerBottom - 1), hl); // item frame, even when collapsed
        EXPECT_EQ(dib.Colour(100, headerBottom + 2), c.belowHeader);
        // Draw also records where the header ended up, so this checks a side effect of painting
        // and not a pixel.
        EXPECT_EQ(group.headerRect.bottom, headerBottom);
    }
}

TEST_F(BarFixture, SystemLookChevronPointsUpWhenExpandedAndDownWhenCollapsed) {
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF pen = GetSysColor(COLOR_HIGHLIGHTTEXT);
    int h = CaptionHeader();
    // The side of the chevron's square is made odd so that it has a true middle pixel. For h = 23,
    // h - 9 = 14 is even and d becomes 13; for h = 24, 15 is odd and stays.
    int d = (h - 9) % 2 == 0 ? h - 10 : h - 9;
    RECT g = {10, 10, 190, 10 + h};
    RECT c = {g.right - 5 - d, g.top + 4, g.right - 5, g.top + 4 + d};
    // With h = 23 the square spans x 172 to 184 and y 14 to 26, which puts the centre at (178, 20)
    // and makes a = 13 / 4 = 3.
    int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2, a = d / 4;
    // With a = 1 both probe rows below would fall on cy, and the same pixel would have to be pen
    // and background at once.
    ASSERT_GE(a, 2);
    for (bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed);
        CDirectUIGroup group(&bar->scheme, L"", 1);
        group.Expand(!collapsed);
        DibSurface dib(200, 60);
        dib.Fill(kPaper);
        group.Draw(dib.dc(), &g);
        // The pen is expected at the centre and a - 1 rows to the side the chevron points to. With
        // cy = 20 and a = 3, an expanded group has it in rows 20 and 18 and plain header in row
        // 22; a collapsed one swaps 18 and 22.
        int second = collapsed ? cy + (a - 1) : cy - (a - 1);
        int away = collapsed ? cy - (a - 1) : cy + (a - 1);
        EXPECT_EQ(dib.Colour(cx, cy), pen);
        EXPECT_EQ(dib.Colour(cx, second), pen);
        EXPECT_EQ(dib.Colour(cx, away), hl);
    }
}

TEST_F(BarFixture, ItemTextColourFollowsTheItemState) {
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    // Each case also names a colour that must not appear, so text drawn in the colour of another
    // state fails. The last case sets two bits at once: disabled wins over hot.
    struct Case {
        DWORD state;
        COLORREF text;
        COLORREF absent;
    } cases[] = {
        {0, LightenColor(hl, 15), hl},
        {CDirectUIItem::Hot, hl, LightenColor(hl, 15)},
        {CDirectUIItem::Disabled | CDirectUIItem::Hot, GetSysColor(COLOR_GRAYTEXT), hl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CDirectUIItem item(&bar->scheme, L"WWWWWW", 1, -1);
        item.state = c.state;
        DibSurface dib(200, 40);
        dib.Fill(0xFFFFFFFF);
        RECT r = {0, 0, 200, MenuItem()};
        item.Draw(dib.dc(), &r, false, false, nullptr);
        RECT all = {0, 0, 200, 40};
        EXPECT_TRUE(HasColour(dib, all, c.text));
        EXPECT_FALSE(HasColour(dib, all, c.absent));
        // The recorded rectangle spans the text from the indented left.
        EXPECT_EQ(item.rect.left, 10);
        // The width of the text depends on the font, so the right edge is only bounded. Staying
        // below 195 shows that the rectangle follows the text and not the 200-pixel row.
        EXPECT_GT(item.rect.right, 10);
        EXPECT_LT(item.rect.right, 195);
    }
}

TEST_F(BarFixture, ThemeLookPaintsTheHeaderGradientAndTheDeckBarStates) {
    // The colours are global to the process and are put back at the end. The checks between are
    // all EXPECTs, which do not leave the test; an ASSERT added here could return early and leave
    // the changed colours to later tests.
    COLORS saved = g_Colors;
    g_Colors.Window.Border = RGB(1, 2, 3);
    g_Colors.Window.CaptionBackground = {RGB(255, 0, 0), RGB(0, 0, 255)};
    // Both ends of each state's gradient are equal, so a pixel of the fill can be compared
    // exactly. The caption runs from red to blue and needs a tolerance.
    g_Colors.DeckBar.Normal = {RGB(0, 200, 0), RGB(0, 200, 0)};
    g_Colors.DeckBar.Hot = {RGB(200, 200, 0), RGB(200, 200, 0)};
    g_Colors.DeckBar.Selected = {RGB(0, 200, 200), RGB(0, 200, 200)};
    g_Colors.DeckBar.HotSelected = {RGB(200, 0, 200), RGB(200, 0, 200)};
    g_Colors.DeckBar.Line = RGB(9, 9, 9);
    bar->scheme.look = DirectUIScheme::ThemeColours;
    // The last case shows that a disabled item takes the normal fill, having no colours of its
    // own.
    struct Case {
        DWORD state;
        COLORREF fill;
    } cases[] = {
        {0, RGB(0, 200, 0)},
        {CDirectUIItem::Hot, RGB(200, 200, 0)},
        {CDirectUIItem::Selected, RGB(0, 200, 200)},
        {CDirectUIItem::Selected | CDirectUIItem::Hot, RGB(200, 0, 200)},
        {CDirectUIItem::Disabled, RGB(0, 200, 0)},
    };
    int h = CaptionHeader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CDirectUIGroup group(&bar->scheme, L"G", 1);
        auto* item = new CDirectUIItem(&bar->scheme, L"", 5, -1);
        item->state = c.state;
        group.InsertItem(-1, item);
        DibSurface dib(200, 120);
        dib.Fill(kPaper);
        // The group starts at row 0 here, so the header takes rows 0 to h - 1 and the item starts
        // at row h.
        RECT g = {10, 0, 190, group.GetHeight()};
        group.Draw(dib.dc(), &g);
        EXPECT_EQ(dib.Colour(10, 5), RGB(1, 2, 3)); // frame
        // Row 1 is already a step into the gradient: over 23 rows, red falls by about 11 a row,
        // which a tolerance of 40 covers.
        EXPECT_TRUE(NearColour(dib.Colour(100, 1), RGB(255, 0, 0), 40));
        EXPECT_TRUE(NearColour(dib.Colour(100, h - 2), RGB(0, 0, 255), 40));
        EXPECT_EQ(dib.Colour(100, h + 10), c.fill);
        // A deck bar item is 44 rows high, so its separating line lies in row 43, counted from the
        // item's top.
        EXPECT_EQ(dib.Colour(100, h + 43), RGB(9, 9, 9));
        EXPECT_EQ(item->rect.top, h);
        // The item starts one pixel inside the group's left edge at 10, which leaves room for the
        // frame.
        EXPECT_EQ(item->rect.left, 11);
    }
    g_Colors = saved;
}

TEST_F(BarFixture, ImageLookDrawsThreePiecesAndSkipsAMiddleOfWidthZero) {
    bar->scheme.look = DirectUIScheme::ImageDefinition;
    LoadBands(bar->scheme.definitionImage);
    // Every look gets the same three pieces, given as x, y, width and height, so the red, green
    // and blue bands tell left, middle and right apart.
    for (EBLOOK& look : bar->scheme.looks) {
        look.left = {0, 0, 10, 20};
        look.middle = {10, 0, 10, 20};
        look.right = {20, 0, 10, 20};
    }
    struct Case {
        int middleWidth;
        COLORREF between;
    } cases[] = {{10, RGB(0, 255, 0)}, {0, kPaperColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middleWidth);
        // Only the look of the collapsed state is changed, since the group below is collapsed
        // before it is drawn.
        bar->scheme.looks[DirectUIScheme::CollapsedGroup].middle.width = c.middleWidth;
        CDirectUIGroup group(&bar->scheme, L"", 1);
        group.Expand(FALSE);
        DibSurface dib(100, 40);
        dib.Fill(kPaper);
        RECT g = {0, 0, 100, 20};
        group.Draw(dib.dc(), &g);
        EXPECT_EQ(dib.Colour(5, 10), RGB(255, 0, 0));
        EXPECT_EQ(dib.Colour(95, 10), RGB(0, 0, 255));
        // Between the 10-pixel end pieces, columns 10 to 89 belong to the middle. At width 10 it
        // fills them with green; at width 0 it is left out and the paper shows.
        EXPECT_EQ(dib.Colour(50, 10), c.between);
        // Row 25 lies below the 20-row header of a collapsed group and must stay untouched.
        EXPECT_EQ(dib.Colour(50, 25), kPaperColour);
        EXPECT_EQ(group.headerRect.bottom, 20);
    }
}

TEST_F(BarFixture, SchemeLookPaintsTheHeaderAndItemLooksOfTheState) {
    bar->scheme.look = DirectUIScheme::ColorSchemeDefinition;
    // No scheme is added to the bar, so the group falls back on the built-in one. The cases keep
    // references into that global, which outlives them.
    const auto& looks = g_BuiltInColorScheme.looks;
    struct Case {
        bool collapsed;
        DWORD itemState;
        const ColorSchemeLook& header;
        const ColorSchemeLook& item;
    } cases[] = {
        {false, CDirectUIItem::Selected, looks[ColorSchemeGroup::HeaderExpanded],
         looks[ColorSchemeGroup::ItemSelected]},
        {true, 0, looks[ColorSchemeGroup::HeaderCollapsed], looks[ColorSchemeGroup::ItemNormal]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collapsed);
        CDirectUIGroup group(&bar->scheme, L"", 1);
        auto* item = new CDirectUIItem(&bar->scheme, L"", 5, -1);
        item->state = c.itemState;
        group.InsertItem(-1, item);
        group.Expand(!c.collapsed);
        DibSurface dib(200, 100);
        dib.Fill(kPaper);
        RECT g = {0, 0, 200, group.GetHeight()};
        group.Draw(dib.dc(), &g);
        // The header height is asked of the group, because the scheme look does not have to match
        // CaptionHeader.
        int h = group.GetHeaderHeight();
        EXPECT_TRUE(NearColour(dib.Colour(100, 2), c.header.background[0], 30));
        EXPECT_EQ(dib.Colour(100, 0), c.header.border);
        if (!c.collapsed)
            EXPECT_TRUE(NearColour(dib.Colour(100, h + 3), c.item.background[0], 10));
        else
            EXPECT_EQ(dib.Colour(100, h + 3), kPaperColour);
    }
}

// A header icon wider than its 30-pixel box is centred on the box and overhangs it.
TEST_F(BarFixture, SchemeLookIconWiderThanItsBoxIsCentredOnIt) {
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(nullptr, 40, 10, &bits, true);
    ASSERT_NE(bitmap, nullptr);
    std::fill_n(static_cast<DWORD*>(bits), 40 * 10, 0xFFFF0000);
    ASSERT_TRUE(bar->scheme.definitionImage.AttachBitmap(bitmap));
    bar->scheme.look = DirectUIScheme::ColorSchemeDefinition;
    // The bar is given its own copy of the built-in scheme to change. The group picks it by index
    // below, so it works without a name.
    auto* scheme = new ColorSchemeGroup(g_BuiltInColorScheme);
    scheme->name = nullptr;
    // The loop relies on the header looks being numbered without a gap from HeaderCollapsed to
    // HeaderExpandedHot. Setting them all makes the result independent of the group's state.
    for (int look = ColorSchemeGroup::HeaderCollapsed; look <= ColorSchemeGroup::HeaderExpandedHot; ++look)
        scheme->looks[look].icon = {0, 0, 40, 10};
    bar->scheme.colorSchemes.Add(scheme);
    CDirectUIGroup group(&bar->scheme, L"", 1);
    group.schemeIndex = 0;
    DibSurface dib(200, 60);
    dib.Fill(kPaper);
    RECT g = {0, 0, 200, group.GetHeight()};
    group.Draw(dib.dc(), &g);
    // The box covers x 170 to 199. A 40-pixel icon overhangs it by (40 - 30) / 2 = 5 on each side,
    // so red starts at 165, pixel 164 is free of it, and the right overhang falls off the surface.
    int boxLeft = 200 - 30, middle = group.GetHeaderHeight() / 2;
    EXPECT_EQ(dib.Colour(boxLeft - 5, middle), RGB(255, 0, 0));
    EXPECT_EQ(dib.Colour(boxLeft + 29, middle), RGB(255, 0, 0));
    EXPECT_NE(dib.Colour(boxLeft - 6, middle), RGB(255, 0, 0));
}

TEST_F(BarFixture, LayoutRecordsTheStackedRectangles) {
    // A right edge of 0 in firstItem marks the system look, where the item's extent depends on the
    // text and is not compared. Its left edge 21 is the margin of 10, the frame pixel and the
    // indent of 10.
    struct Case {
        int look;
        RECT header;
        RECT firstItem;
    } cases[] = {
        {DirectUIScheme::SystemColours,
         {10, 10, 190, 10 + CaptionHeader()},
         {21, 10 + CaptionHeader(), 0, 0}},
        {DirectUIScheme::ThemeColours,
         {11, 11, 189, 10 + CaptionHeader() - 1},
         {11, 10 + CaptionHeader(), 189, 10 + CaptionHeader() + 44}},
        {DirectUIScheme::ImageDefinition, {10, 10, 190, 40}, {10, 40, 190, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        bar->scheme.look = c.look;
        // The first of the two items takes the Item look and the second LastItem, so both need a
        // height. The header then spans 10 to 40 and the first item 40 to 58.
        bar->scheme.looks[DirectUIScheme::CollapsedGroup].left.height = 30;
        bar->scheme.looks[DirectUIScheme::ExpandedGroup].left.height = 30;
        bar->scheme.looks[DirectUIScheme::Item].left.height = 18;
        bar->scheme.looks[DirectUIScheme::LastItem].left.height = 18;
        CDirectUIGroup* first = AddGroup(2);
        CDirectUIGroup* second = AddGroup(1);
        // Layout has to fill in the rectangles by itself; nothing is painted in this test.
        bar->Layout();
        EXPECT_EQ(first->headerRect.left, c.header.left);
        EXPECT_EQ(first->headerRect.top, c.header.top);
        EXPECT_EQ(first->headerRect.right, c.header.right);
        EXPECT_EQ(first->headerRect.bottom, c.header.bottom);
        const RECT& item = first->items[0]->rect;
        EXPECT_EQ(item.left, c.firstItem.left);
        EXPECT_EQ(item.top, c.firstItem.top);
        if (c.firstItem.right != 0) {
            EXPECT_EQ(item.right, c.firstItem.right);
            EXPECT_EQ(item.bottom, c.firstItem.bottom);
        }
        // The theme look records the header one pixel inside the group's frame, so that pixel is
        // taken off first. What remains is top margin, first group and a gap of 10.
        EXPECT_EQ(second->headerRect.top - (c.look == DirectUIScheme::ThemeColours ? 1 : 0),
                  10 + first->GetHeight() + 10);
        while (bar->groups.GetCount() > 0)
            delete bar->groups.RemoveAt(0);
    }
}

TEST_F(BarFixture, CreateIconCopiesTheNormalPictureCell) {
    CDirectUIItem item(&bar->scheme, L"", 1, 1);
    EXPECT_EQ(item.CreateIcon(), nullptr); // no definition image
    LoadBands(bar->scheme.definitionImage);
    // The rectangle describes cell 0, and cell n lies n widths to its right. Cell 1 covers x 10 to
    // 19, the green band; cell 3 would start at x 30, where the 30-pixel image ends.
    bar->scheme.imageRects[DirectUIScheme::ItemPictureNormal] = {0, 0, 10, 8};
    HICON icon = item.CreateIcon();
    ASSERT_NE(icon, nullptr);
    DibSurface dib(10, 8);
    dib.Fill(0xFF000000);
    DrawIconEx(dib.dc(), 0, 0, icon, 10, 8, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(dib.Colour(5, 4), RGB(0, 255, 0)); // cell 1 is the green band
    // The icon belongs to the caller, who has to destroy it.
    DestroyIcon(icon);
    item.image = 3; // past the image's right edge
    EXPECT_EQ(item.CreateIcon(), nullptr);
    item.image = -1;
    EXPECT_EQ(item.CreateIcon(), nullptr);
}

TEST_F(BarFixture, PaintingInEveryLookLeaksNoGdiObject) {
    AddGroup(3);
    // One group is expanded and one collapsed, so each look paints both kinds of header.
    AddGroup(2)->Expand(FALSE);
    DibSurface dib(200, 300);
    auto cycle = [&] {
        for (int look = 0; look < 4; ++look) {
            bar->scheme.look = look;
            // The look is switched by writing the field, so the test marks the groups dirty
            // itself.
            for (int i = 0; i < bar->groups.GetCount(); ++i)
                bar->groups[i]->dirty = TRUE;
            // The hot bits flip once per look. Four flips bring them back, so looks 0 and 2 are
            // painted hot and looks 1 and 3 normal in each cycle.
            bar->groups[0]->state ^= CDirectUIGroup::Hot;
            bar->groups[0]->items[0]->state ^= CDirectUIItem::Hot;
            bar->Paint(dib.dc());
            bar->Layout();
        }
    };
    // The first cycle runs before the count, so objects that are made once and then kept are not
    // taken for leaks.
    cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 20; ++i)
        cycle();
    // Twenty cycles of four looks make 80 paints. Losing one object per paint would cost 80
    // handles, far beyond the 2 allowed for noise.
    EXPECT_GE(CountFreeGdiHandles(), before - 2);
}

TEST_F(BarFixture, PictogramSitsAtTheBottomOrBelowTheLastGroup) {
    bar->scheme.look = DirectUIScheme::ImageDefinition;
    LoadBands(bar->scheme.definitionImage);
    bar->scheme.imageRects[DirectUIScheme::Pictograms] = {0, 0, 10, 48};
    // The picture is 48 rows high in a client of 300, so it sits at 300 - 48 = 252. Groups that
    // end at 280 would cover that row, so it moves to 10 rows below them, at 290, and is cut off
    // by the client's edge.
    struct Case {
        int groupsEnd;
        int top;
    } cases[] = {{200, 252}, {280, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupsEnd);
        // Pieces of width 0 give the header its height and draw nothing.
        bar->scheme.looks[DirectUIScheme::CollapsedGroup].left = {0, 0, 0, c.groupsEnd - 10};
        bar->scheme.looks[DirectUIScheme::ExpandedGroup].left = {0, 0, 0, c.groupsEnd - 10};
        CDirectUIGroup* group = AddGroup(0);
        auto* item = new CDirectUIItem(&bar->scheme, L"", 5, 1);
        // The item is in no group, so the test owns it. The pointer has to be cleared before the
        // delete below, or the bar would keep a dangling one.
        bar->selectedItem = item;
        DibSurface dib(200, 300);
        dib.Fill(kPaper);
        bar->Paint(dib.dc());
        EXPECT_EQ(group->headerRect.bottom, c.groupsEnd);
        EXPECT_EQ(dib.Colour(100, c.top), RGB(0, 255, 0)); // cell 1 of the strip
        EXPECT_NE(dib.Colour(100, c.top - 1), RGB(0, 255, 0));
        bar->selectedItem = nullptr;
        delete item;
        delete bar->groups.RemoveAt(0);
    }
}

TEST_F(BarFixture, BackgroundImageIsPlacedByItsOffsetsAndTiled) {
    bar->scheme.look = DirectUIScheme::ImageDefinition;
    LoadBands(bar->background.image);
    // The two inside points are opposite corners of the visible image, or of the client when
    // tiled. In the first case the image spans x -10 to 19, so column 19 is its last. An outside x
    // of -1 means that no point is left uncovered.
    struct Case {
        DWORD flags;
        int x, y;
        POINT inside[2];
        POINT outside;
    } cases[] = {
        // AbsOffset (-10, 5): the red band shows its last column at x 0 from row 5 on.
        {0x102, -10, 5, {{0, 5}, {19, 44}}, {0, 4}},
        // Percent offsets of the free space: (200 - 30) / 2 = 85, (300 - 60) * 0 / 100 = 0.
        {0x002, 50, 0, {{85, 0}, {114, 59}}, {84, 0}},
        // Tiled from (0, 0): copies reach the far corner.
        {0x012, 0, 0, {{0, 0}, {199, 299}}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        bar->background.flags = c.flags;
        bar->background.xOffset = c.x;
        bar->background.yOffset = c.y;
        DibSurface dib(200, 300);
        bar->Paint(dib.dc());
        auto isBand = [&](POINT p) {
            COLORREF colour = dib.Colour(p.x, p.y);
            return colour == RGB(255, 0, 0) || colour == RGB(0, 255, 0) || colour == RGB(0, 0, 255);
        };
        for (POINT p : c.inside)
            EXPECT_TRUE(isBand(p)) << p.x << "," << p.y;
        if (c.outside.x >= 0)
            EXPECT_FALSE(isBand(c.outside));
    }
}

TEST_F(BarFixture, PaintFillsTheBackgroundAndPlacesTheGroupsBelowTheMargin) {
    // The expected background is the highlight colour lightened by 40, so it differs from the item
    // area's 85.
    COLORREF background = LightenColor(GetSysColor(COLOR_HIGHLIGHT), 40);
    AddGroup(1);
    DibSurface dib(200, 300);
    dib.Fill(kPaper);
    bar->Paint(dib.dc());
    EXPECT_EQ(dib.Colour(5, 5), background);
    EXPECT_EQ(dib.Colour(100, 5), background);
    // Row 12 is just inside the group, which starts below the 10-row margin; column 195 in the
    // next check lies in the margin on the right.
    EXPECT_EQ(dib.Colour(100, 12), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dib.Colour(195, 150), background);
}

} // namespace

namespace {

// A window procedure gets no pointer to the test's bar, so it is passed through this global. While
// it is null, paints go to DefWindowProcW and are not recorded.
DirectUI* g_SlidingBar = nullptr;
std::vector<int> g_SlideOffsets;

LRESULT CALLBACK SlidingBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && g_SlidingBar != nullptr) {
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming and the
        // offsets would be recorded repeatedly.
        HDC dc = BeginPaint(window, &ps);
        g_SlideOffsets.push_back(g_SlidingBar->slideOffset);
        g_SlidingBar->Paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The offsets that the paints during the slide saw, for a group with items of the height.
std::vector<int> SlideOffsets(int items) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = SlidingBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ExplorerPaintTestSlide";
    // The result is ignored because the second call finds the class already registered and uses
    // that registration.
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                  300, nullptr, nullptr, wc.hInstance, nullptr);
    DirectUI bar;
    bar.window = window;
    bar.scheme.window = window;
    auto* group = new CDirectUIGroup(&bar.scheme, L"G", 1);
    for (int i = 0; i < items; ++i)
        group->InsertItem(-1, new CDirectUIItem(&bar.scheme, L"x", 10 + i, -1));
    bar.groups.InsertAt(-1, group);
    bar.Layout();
    // The paint left over from showing the window is flushed before the global is set, so it
    // cannot add an offset to the list.
    UpdateWindow(window);
    g_SlidingBar = &bar;
    g_SlideOffsets.clear();
    bar.SlideOpen(0, group->headerRect.top);
    EXPECT_EQ(bar.slideOffset, 0);
    // Cleared before the window is destroyed, so that no later message reaches the local bar.
    g_SlidingBar = nullptr;
    DestroyWindow(window);
    return g_SlideOffsets;
}

TEST(ExplorerSlideTest, ItemsSlideOutOfTheHeaderThreePixelsAStep) {
    EXPECT_TRUE(SlideOffsets(0).empty());
    std::vector<int> offsets = SlideOffsets(1);
    int itemsHeight = MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
    std::vector<int> expected;
    // For a 23-pixel item the paints see -20, -17, -14, -11, -8, -5 and -2. The final 0 is not
    // among them; SlideOffsets checks it after the slide. A group without items does not paint at
    // all.
    for (int offset = 3 - itemsHeight; offset < 0; offset += 3)
        expected.push_back(offset);
    EXPECT_EQ(offsets, expected);
}

} // namespace
