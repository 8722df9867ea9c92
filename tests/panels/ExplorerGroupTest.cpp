// The explorer bar's groups and items from inside: adding, finding and removing items,
// the states they keep, their heights and widths in each look and the stacked layout.
#include <gtest/gtest.h>

#include "core/GdiHolders.h"
#include "core/ImportHook.h"
#include "panels/ExplorerBar.h"
#include "panels/ExplorerGroup.h"
#include "support/DibSurface.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Expected header height in looks 0 and 1. It is taken from the system metrics so that the tests
// hold at other font sizes and resolutions; a caption of 23 gives 24.
int CaptionHeader() {
    return GetSystemMetrics(SM_CYCAPTION) + 1;
}
// Expected item height in look 0, the menu height plus an eighth. MulDiv rounds to the nearest
// integer: 20 gives 22.5 and so 23.
int MenuItem() {
    return MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
}

// Look-2 pieces whose heights tell which look was read.
void SetImageLookHeights(DirectUIScheme& scheme) {
    // The expected heights use 30, 18, 20 and 15. The 99 and 97 belong to pieces that must not be
    // read for a height, and would throw a sum far off if they were.
    scheme.looks[DirectUIScheme::CollapsedGroup].left.height = 30;
    scheme.looks[DirectUIScheme::ExpandedGroup].left.height = 99;
    scheme.looks[DirectUIScheme::Item].left.height = 18;
    scheme.looks[DirectUIScheme::SelectedItem].left.height = 97;
    scheme.looks[DirectUIScheme::LastItem].left.height = 20;
    scheme.looks[DirectUIScheme::RootItem].left.height = 15;
}

// Builds an expanded group whose items have the ids 100, 101 and so on; index -1 appends. The
// group takes over the items, but it only refers to the scheme, which must outlive it.
std::unique_ptr<CDirectUIGroup> GroupWithItems(DirectUIScheme* scheme, int count) {
    auto group = std::make_unique<CDirectUIGroup>(scheme, L"Group", 1);
    for (int i = 0; i < count; ++i)
        group->InsertItem(-1, new CDirectUIItem(scheme, L"Item", 100 + i, -1));
    return group;
}

TEST(ExplorerGroupTest, HeightsFollowTheLookAndTheGroupState) {
    DirectUIScheme probe;
    int itemFont = probe.itemFont.GetBaseHeight();
    int headerFont = probe.headerFont.GetBaseHeight();
    enum Mode { Expanded, Collapsed, Headless };
    struct Case {
        int look;
        Mode mode;
        int items;
        int height;
    } cases[] = {
        {0, Expanded, 3, CaptionHeader() + 3 * MenuItem()},
        {0, Collapsed, 3, CaptionHeader()},
        {0, Headless, 3, 3 * MenuItem()},
        {0, Expanded, 0, CaptionHeader()},
        {1, Expanded, 2, CaptionHeader() + 2 * 44},
        {1, Headless, 2, 2 * 44},
        {2, Expanded, 3, 30 + 18 + 18 + 20},
        {2, Collapsed, 3, 30},
        {2, Headless, 3, 3 * 15},
        {3, Expanded, 2, headerFont + 16 + 2 * (itemFont + 8)},
        {3, Headless, 1, itemFont + 8},
        {7, Expanded, 2, 0}, // an unknown look: no header, items of no height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " mode " << c.mode << " items " << c.items);
        DirectUIScheme scheme;
        SetImageLookHeights(scheme);
        scheme.look = c.look;
        auto group = GroupWithItems(&scheme, c.items);
        if (c.mode == Collapsed)
            EXPECT_TRUE(group->Expand(FALSE));
        if (c.mode == Headless) {
            group->collapsed = TRUE;
            EXPECT_TRUE(group->ShowHeader(false));
            EXPECT_FALSE(group->collapsed);
        }
        EXPECT_EQ(group->GetHeight(), c.height);
        EXPECT_FALSE(group->dirty);
    }
}

TEST(ExplorerGroupTest, HeightsAreCachedUntilTheGroupChanges) {
    DirectUIScheme scheme;
    auto group = GroupWithItems(&scheme, 2);
    int lookZero = group->GetHeight();
    scheme.look = DirectUIScheme::ThemeColours;
    EXPECT_EQ(group->GetHeight(), lookZero); // a change of look alone measures nothing
    // The steps run in order on one group, so each height builds on the steps before it: 3 items
    // after the insert, none shown after the toggle, 3 again, then 2, 1 and 0. The insert also
    // brings in the look changed above, so the old items count 44 too. DetachItem hands the item
    // to the caller, which deletes it.
    struct Step {
        const char* what;
        void (*change)(CDirectUIGroup*, DirectUIScheme*);
        int height;
    } steps[] = {
        {"insert",
         [](CDirectUIGroup* g, DirectUIScheme* s) { g->InsertItem(0, new CDirectUIItem(s, L"", 9, -1)); },
         CaptionHeader() + 3 * 44},
        {"toggle", [](CDirectUIGroup* g, DirectUIScheme*) { g->Toggle(); }, CaptionHeader()},
        {"expand", [](CDirectUIGroup* g, DirectUIScheme*) { g->Expand(TRUE); }, CaptionHeader() + 3 * 44},
        {"delete", [](CDirectUIGroup* g, DirectUIScheme*) { g->DeleteItem(9); }, CaptionHeader() + 2 * 44},
        {"detach", [](CDirectUIGroup* g, DirectUIScheme*) { delete g->DetachItem(100); },
         CaptionHeader() + 44},
        {"delete all", [](CDirectUIGroup* g, DirectUIScheme*) { g->DeleteAllItems(); }, CaptionHeader()},
    };
    for (const Step& step : steps) {
        step.change(group.get(), &scheme);
        // Must be checked before GetHeight, which clears the mark.
        EXPECT_TRUE(group->dirty) << step.what;
        EXPECT_EQ(group->GetHeight(), step.height) << step.what;
    }
}

// An item measured in a look and then asked in a look outside 0 to 3 has no height, not
// the height it had.
TEST(ExplorerGroupTest, AnUnknownLookGivesItemsNoHeight) {
    DirectUIScheme scheme;
    CDirectUIItem item(&scheme, L"Item", 1, -1);
    scheme.look = DirectUIScheme::ThemeColours;
    EXPECT_EQ(item.CalcHeight(nullptr, false, false), 44);
    for (int look : {-1, 4, 7}) {
        scheme.look = look;
        EXPECT_EQ(item.CalcHeight(nullptr, false, false), 0) << look;
        EXPECT_EQ(item.height, 0) << look;
        scheme.look = DirectUIScheme::ThemeColours;
        item.CalcHeight(nullptr, false, false);
    }
}

TEST(ExplorerGroupTest, ExpandChangesOnlyForZeroAndOne) {
    struct Case {
        // Expand compares with exactly TRUE and FALSE instead of testing for nonzero. With {TRUE,
        // 2, FALSE, TRUE} a collapsed group is asked to expand with 2: it reports no change and
        // stays collapsed.
        BOOL collapsed, expand, changed, collapsedAfter;
    } cases[] = {{FALSE, TRUE, FALSE, FALSE}, {FALSE, FALSE, TRUE, TRUE}, {TRUE, TRUE, TRUE, FALSE},
                 {TRUE, FALSE, FALSE, TRUE},  {FALSE, 2, FALSE, FALSE},   {TRUE, 2, FALSE, TRUE},
                 {TRUE, -1, FALSE, TRUE}};
    DirectUIScheme scheme;
    for (const Case& c : cases) {
        CDirectUIGroup group(&scheme, nullptr, 1);
        group.collapsed = c.collapsed;
        // Cleared by hand so that the mark seen afterwards can only come from Expand.
        group.dirty = FALSE;
        EXPECT_EQ(group.Expand(c.expand), c.changed) << c.collapsed << " " << c.expand;
        EXPECT_EQ(group.collapsed, c.collapsedAfter);
        EXPECT_EQ(group.dirty, c.changed);
    }
}

TEST(ExplorerGroupTest, ItemsAreFoundByIdAndPosition) {
    DirectUIScheme scheme;
    CDirectUIGroup group(&scheme, nullptr, 5);
    EXPECT_STREQ(group.GetText(), L"");
    EXPECT_EQ(group.headerImage, -1);
    EXPECT_EQ(group.schemeIndex, -1);
    EXPECT_TRUE(group.headerShown);
    // The order grows from 20 to 10, 20, then 10, 20, 40, and the label put at index 2 makes it
    // 10, 20, 30, 40.
    group.InsertItem(0, new CDirectUIItem(&scheme, L"b", 20, -1));
    group.InsertItem(0, new CDirectUIItem(&scheme, L"a", 10, -1));
    group.InsertItem(99, new CDirectUIItem(&scheme, L"d", 40, -1)); // out of range appends
    group.InsertItem(2, new CDirectUIItemStatic(&scheme, nullptr, 30));
    // A null item is ignored: the count stays at 4.
    group.InsertItem(1, nullptr);
    ASSERT_EQ(group.items.GetCount(), 4);
    const UINT order[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group.GetItemId(i), order[i]);
        EXPECT_EQ(group.FindItemIndex(order[i]), i);
        EXPECT_EQ(group.FindItem(order[i]), group.items[i]);
    }
    EXPECT_STREQ(group.FindItem(30)->GetText(), L"");
    EXPECT_EQ(group.FindItem(30)->image, -1);
    // The last item is its own successor, so 40 gives 40, while an id that isn't in the group
    // gives 0.
    struct Case {
        UINT id, next;
    } next[] = {{10, 20}, {30, 40}, {40, 40}, {77, 0}};
    for (const Case& c : next)
        EXPECT_EQ(group.GetNextItemId(c.id), c.next) << c.id;
    // A position outside the list gives 0, which makes 0 unsuitable as the id of a real item.
    EXPECT_EQ(group.GetItemId(4), 0u);
    EXPECT_EQ(group.GetItemId(-1), 0u);
    EXPECT_EQ(group.FindItem(77), nullptr);
    EXPECT_EQ(group.FindItemIndex(77), -1);
    EXPECT_FALSE(group.DeleteItem(77));
    EXPECT_EQ(group.DetachItem(77), nullptr);

    ULONG64 data = 0;
    // The value needs more than 32 bits, so a cut to a smaller type on the way in or out would
    // show.
    EXPECT_TRUE(group.SetItemData(20, 0x1234567890ull));
    EXPECT_TRUE(group.GetItemData(20, &data));
    EXPECT_EQ(data, 0x1234567890ull);
    EXPECT_FALSE(group.SetItemData(77, 1));
    EXPECT_FALSE(group.GetItemData(77, &data));
    // The item exists here; a null result pointer alone makes the call fail.
    EXPECT_FALSE(group.GetItemData(20, nullptr));

    // The result tells whether anything changed. The same values a second time give FALSE, and a
    // change of 255 to 128 in the last argument alone is enough for TRUE.
    EXPECT_TRUE(group.SetItemImageEffect(10, 3, 255));
    EXPECT_FALSE(group.SetItemImageEffect(10, 3, 255));
    EXPECT_TRUE(group.SetItemImageEffect(10, 3, 128));
    EXPECT_FALSE(group.SetItemImageEffect(77, 1, 1));

    group.SetText(L"Tasks");
    EXPECT_STREQ(group.GetText(), L"Tasks");
    // A null text is kept as an empty string, so GetText still returns something that can be read.
    group.SetText(nullptr);
    EXPECT_STREQ(group.GetText(), L"");
}

TEST(ExplorerGroupTest, ACollapsedGroupHitsNothingAndAsksForNoRepaint) {
    DirectUIScheme scheme;
    auto group = GroupWithItems(&scheme, 2);
    RECT first = {10, 40, 150, 60};
    // The rectangles are set by hand, without a layout, so that the coordinates are known. Header
    // and item meet at y = 40: the point (20, 20) lies in the header and (20, 45) in the item.
    group->items[0]->rect = first;
    group->headerRect = RECT{10, 10, 150, 40};
    POINT inFirst = {20, 45};
    EXPECT_EQ(group->HitTestItems(inFirst), group->items[0]);
    EXPECT_TRUE(group->HitTestHeader(POINT{20, 20}));
    EXPECT_FALSE(group->HitTestHeader(inFirst));
    EXPECT_EQ(group->GetItemRect(100)->top, 40);

    EXPECT_TRUE(group->EnableItem(100, FALSE));
    EXPECT_EQ(group->HitTestItems(inFirst), nullptr); // disabled items are never hit
    // The result means that a repaint is needed, and disabling a disabled item changes nothing on
    // screen.
    EXPECT_FALSE(group->EnableItem(100, FALSE));
    EXPECT_TRUE(group->EnableItem(100, TRUE));

    group->Toggle();
    EXPECT_EQ(group->HitTestItems(inFirst), nullptr);
    // For an item of a collapsed group, and below for an unknown id, the result points to an empty
    // rectangle instead of being null.
    EXPECT_TRUE(IsRectEmpty(group->GetItemRect(100)));
    // FALSE doesn't mean that the call did nothing: the item is disabled, as the next line shows,
    // but it is hidden and needs no repaint.
    EXPECT_FALSE(group->EnableItem(100, FALSE));
    EXPECT_TRUE(group->items[0]->state & CDirectUIItem::Disabled);
    EXPECT_FALSE(group->EnableItem(77, TRUE));
    EXPECT_TRUE(IsRectEmpty(group->GetItemRect(77)));
}

// Lets items run without a real bar. Plain STATIC windows take the places of the bar and its
// parent, and the scheme's window handle is how an item reaches them.
class ExplorerItemTest : public testing::Test {
protected:
    void SetUp() override {
        parent_ =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        bar_ =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 100, 100, parent_, nullptr, nullptr, nullptr);
        ASSERT_NE(bar_, nullptr);
        scheme_.window = bar_;
    }
    void TearDown() override { DestroyWindow(parent_); }
    // The ids of the WM_COMMANDs posted to the parent by the bar.
    std::vector<WPARAM> PostedCommands() {
        std::vector<WPARAM> ids;
        MSG msg;
        // PeekMessage hands out posted messages, which wait in the thread's queue until they are
        // fetched. Removing them leaves the queue empty for the next case. A command counts only
        // when lParam names the bar window, as it does for notifications from a control.
        while (PeekMessageW(&msg, parent_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            if (msg.lParam == reinterpret_cast<LPARAM>(bar_))
                ids.push_back(msg.wParam);
        return ids;
    }

    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
    DirectUIScheme scheme_;
};

TEST_F(ExplorerItemTest, CommandItemsAndLabelsAnswerTheMouse) {
    struct Case {
        int look;
        bool label;
        // The mouse methods return whether the item has to be painted again, and that depends on
        // the look. A click on a command in look 0 selects it without asking for a repaint, while
        // looks 1 and 3 ask for one.
        BOOL clickRepaints, deselectRepaints, enterRepaints;
        // 0x40 is the Hot bit; labels never take it.
        DWORD hotAfterEnter;
        size_t commands;
        bool cursor;
    } cases[] = {
        {0, false, FALSE, FALSE, TRUE, 0x40, 1, true}, {1, false, TRUE, TRUE, TRUE, 0x40, 1, true},
        {3, false, TRUE, TRUE, TRUE, 0x40, 1, true},   {0, true, FALSE, FALSE, FALSE, 0, 0, false},
        {2, true, FALSE, TRUE, FALSE, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " label " << c.label);
        scheme_.look = c.look;
        std::unique_ptr<CDirectUIItem> item(c.label ? new CDirectUIItemStatic(&scheme_, L"x", 42)
                                                    : new CDirectUIItem(&scheme_, L"x", 42, 3));
        EXPECT_EQ(item->OnMouseEnter(), c.enterRepaints);
        EXPECT_EQ(item->state & CDirectUIItem::Hot, c.hotAfterEnter);
        EXPECT_EQ(item->OnMouseLeave(), c.enterRepaints);
        EXPECT_EQ(item->state & CDirectUIItem::Hot, 0u);
        EXPECT_EQ(item->OnLButtonDown(), FALSE);
        EXPECT_EQ(item->OnClick(), c.clickRepaints);
        // Collected after enter, leave, button down and click together, so a single command also
        // shows that the first three post none.
        std::vector<WPARAM> posted = PostedCommands();
        ASSERT_EQ(posted.size(), c.commands);
        if (c.commands == 1)
            EXPECT_EQ(posted[0], 42u);
        EXPECT_EQ((item->state & CDirectUIItem::Selected) != 0, !c.label);
        // Set by hand because a click doesn't select a label, and OnDeselect should have a state
        // to clear in every case.
        item->state |= CDirectUIItem::Selected;
        EXPECT_EQ(item->OnDeselect(), c.deselectRepaints);
        EXPECT_EQ(item->state & CDirectUIItem::Selected, 0u);
        EXPECT_EQ(item->GetCursor() != nullptr, c.cursor);
        EXPECT_EQ(item->OnSetCursor(), c.cursor);
    }
}

TEST_F(ExplorerItemTest, SetTextDropsTheCachedHeight) {
    scheme_.look = DirectUIScheme::ThemeColours;
    CDirectUIItem item(&scheme_, nullptr, 1, -1);
    EXPECT_STREQ(item.GetText(), L"");
    // -1 stands for a height that hasn't been measured.
    EXPECT_EQ(item.height, -1);
    EXPECT_EQ(item.imageAlpha, 255);
    EXPECT_EQ(item.CalcHeight(nullptr, false, false), 44);
    item.SetText(L"Open");
    EXPECT_STREQ(item.GetText(), L"Open");
    // The 44 measured above was stored in the item. A new text puts it back to -1, so the next
    // CalcHeight measures again.
    EXPECT_EQ(item.height, -1);
}

TEST(ExplorerWidthTest, EmptyTextsGiveTheFixedPartsOfEachLook) {
    struct Case {
        int look;
        int schemeIcon; // icon size of the group's scheme in look 3; -1 the built-in scheme
        // With empty texts only the fixed parts remain. In look 2 the header is 8 + 4 + 6 = 18 and
        // the item 12 + 15 + 9 = 36, where 4 and 15 are constant and the rest are the picture
        // widths set below. An unknown look gives 0 for both.
        int header, item;
    } cases[] = {
        {0, -1, CaptionHeader() - 8 + 25, 41},
        {1, -1, 16, 62},
        {2, -1, 8 + 4 + 6, 12 + 15 + 9},
        {3, -1, 20, 22},
        {3, 16, 50, 22},
        {3, 0, 20, 22},
        {9, -1, 0, 0},
    };
    // Only its device context is needed, for measuring text; the size of the bitmap doesn't
    // matter.
    DibSurface dib(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " icon " << c.schemeIcon);
        DirectUIScheme scheme;
        scheme.look = c.look;
        scheme.looks[DirectUIScheme::CollapsedGroup].left.width = 8;
        scheme.looks[DirectUIScheme::CollapsedGroup].right.width = 6;
        scheme.looks[DirectUIScheme::SelectedItem].right.width = 9;
        scheme.imageRects[DirectUIScheme::ItemPictureSelected].width = 12;
        CDirectUIGroup group(&scheme, L"", 1);
        if (c.schemeIcon >= 0) {
            // A copy of the built-in scheme, whose name is null, so it is given a heap string of
            // its own. The scheme list takes over the object; nothing is deleted here.
            auto* own = new ColorSchemeGroup(g_BuiltInColorScheme);
            own->name = _strdup("own");
            // The icon of this one look decides whether the header grows. A size of 16 widens it
            // from 20 to 50, and a size of 0 counts as no icon.
            own->looks[ColorSchemeGroup::HeaderExpandedHot].icon = SKINRECT{0, 0, c.schemeIcon, c.schemeIcon};
            scheme.colorSchemes.Add(own);
            // Index 0 picks the scheme just added. A new group has -1, which means the built-in
            // one.
            group.schemeIndex = 0;
        }
        EXPECT_EQ(group.CalcIdealWidth(dib.dc()), c.header);
        group.InsertItem(0, new CDirectUIItem(&scheme, L"", 2, -1));
        // The widest part wins: look 1 gives max(16, 62) = 62, look 3 with an icon max(50, 22) =
        // 50.
        EXPECT_EQ(group.CalcIdealWidth(dib.dc()), std::max(c.header, c.item));
    }
}

TEST(ExplorerWidthTest, ImageLookMarginsReplaceTheDefaults) {
    DibSurface dib(4, 4);
    DirectUIScheme scheme;
    scheme.look = DirectUIScheme::ImageDefinition;
    EBLOOK& header = scheme.looks[DirectUIScheme::CollapsedGroup];
    header.left.width = 8;
    header.right.width = 6;
    // A left margin replaces the left picture's width and the default gap, and a right margin is
    // taken off the right picture's width. The header thus becomes 3 + 6 - 2 = 7 instead of 8 + 4
    // + 6 = 18.
    header.textLeftMargin = 3;
    header.textRightMargin = 2;
    EBLOOK& selected = scheme.looks[DirectUIScheme::SelectedItem];
    selected.right.width = 9;
    // 0 is a margin in its own right; the value for a margin that isn't set is -1. The item comes
    // to 0 + 9 - 4 = 5.
    selected.textLeftMargin = 0;
    selected.textRightMargin = 4;
    CDirectUIGroup group(&scheme, L"", 1);
    EXPECT_EQ(group.CalcIdealWidth(dib.dc()), 3 + 6 - 2);
    CDirectUIItem item(&scheme, L"", 2, -1);
    EXPECT_EQ(item.CalcIdealWidth(dib.dc()), 0 + 9 - 4);
}

TEST(ExplorerWidthTest, TextWidthIsAddedInTheLooksFont) {
    DibSurface dib(4, 4);
    DirectUIScheme scheme;
    scheme.look = DirectUIScheme::ThemeColours;
    const wchar_t* text = L"Tasks of the day";
    SIZE bold = {}, plain = {};
    {
        // Headers are measured in the bold font and items in the plain one. Taking both extents
        // here lets the expected widths follow the fonts installed.
        SelectedObject font(dib.dc(), scheme.itemFont.GetFont(CFontSet::Bold));
        GetTextExtentPoint32W(dib.dc(), text, lstrlenW(text), &bold);
    }
    {
        SelectedObject font(dib.dc(), scheme.itemFont.GetFont(0));
        GetTextExtentPoint32W(dib.dc(), text, lstrlenW(text), &plain);
    }
    CDirectUIGroup group(&scheme, text, 1);
    // 16 for the header and 62 for the item are the fixed parts that an empty text leaves in this
    // look.
    EXPECT_EQ(group.CalcIdealWidth(dib.dc()), bold.cx + 16);
    CDirectUIItem item(&scheme, text, 2, -1);
    EXPECT_EQ(item.CalcIdealWidth(dib.dc()), plain.cx + 62);
}

TEST(ExplorerBuiltInSchemeTest, HeadersItalicAntialiasedHotOnesBold) {
    const ColorSchemeGroup& s = g_BuiltInColorScheme;
    EXPECT_EQ(s.name, nullptr);
    EXPECT_EQ(s.looks[ColorSchemeGroup::HeaderCollapsed].border, 0x800000u);
    // The colours are COLORREFs, with blue in the high byte: 0x4B8EFE is RGB(0xFE, 0x8E, 0x4B).
    // Among the text attributes, the hot header's 11 is this 10 with bit 0 added.
    EXPECT_EQ(s.looks[ColorSchemeGroup::HeaderCollapsed].textAttributes, 10u);
    EXPECT_EQ(s.looks[ColorSchemeGroup::HeaderExpandedHot].background[0], 0x4B8EFEu);
    EXPECT_EQ(s.looks[ColorSchemeGroup::HeaderExpandedHot].textAttributes, 11u);
    // Not a colour, since the top byte of a COLORREF is zero.
    EXPECT_EQ(s.looks[ColorSchemeGroup::ItemNormal].border, 0xFFFFFFFFu);
    EXPECT_EQ(s.looks[ColorSchemeGroup::ItemSelectedHot].textAttributes, 1u);
    EXPECT_EQ(s.looks[ColorSchemeGroup::ItemDisabled].textColor, 0xB8C2C5u);
    DirectUIScheme scheme;
    // GetScheme falls back to the built-in scheme for -1 and also for an index past the end of the
    // list.
    EXPECT_EQ(scheme.GetScheme(-1), &s);
    EXPECT_EQ(scheme.GetScheme(3), &s);
    EXPECT_EQ(scheme.background[0], 0xF5BE9Eu);
    EXPECT_EQ(scheme.background[1], 0xFADAC4u);
    EXPECT_EQ(scheme.looks[15].textLeftMargin, -1);
    EXPECT_EQ(scheme.looks[15].textRightMargin, -1);
}

// Tests the layout on a DirectUI object without creating the bar's own window. A borderless STATIC
// popup supplies the client area of 200 x 100.
class ExplorerBarLayoutTest : public testing::Test {
protected:
    void SetUp() override { Create(0); }
    void TearDown() override { DestroyWindow(window_); }
    // Can be called again within a test to get a window of another style. The bar object stays the
    // same, so both of its handles have to be renewed or they would name a destroyed window.
    void Create(DWORD style) {
        if (window_ != nullptr)
            DestroyWindow(window_);
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | style, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        bar_.window = window_;
        bar_.scheme.window = window_;
    }
    // The bar owns the group from here on; the returned pointer is for further setup and must not
    // be deleted.
    CDirectUIGroup* AddGroup(int items) {
        auto* group = new CDirectUIGroup(&bar_.scheme, L"", 1);
        for (int i = 0; i < items; ++i)
            group->InsertItem(-1, new CDirectUIItem(&bar_.scheme, L"", 10 + i, -1));
        bar_.groups.Add(group);
        return group;
    }
    HWND window_ = nullptr;
    DirectUI bar_;
};

TEST_F(ExplorerBarLayoutTest, GroupsStackBetweenTheMargins) {
    // Without groups just one vertical margin is left.
    EXPECT_EQ(bar_.GetContentHeight(), 10);
    bar_.scheme.look = DirectUIScheme::ImageDefinition;
    SetImageLookHeights(bar_.scheme);
    AddGroup(0); // 30
    AddGroup(1); // 30 + a last item of 20
    // A margin stands above, between and below the groups: 10 + 30 + 10 + 50 + 10 = 110.
    EXPECT_EQ(bar_.CalcContentHeight(), 110);
    RECT content = {};
    EXPECT_EQ(bar_.GetContentRect(&content), &content);
    EXPECT_EQ(content.right, 200);
    EXPECT_EQ(content.bottom, 110);

    // The top argument shifts the whole stack: with -7 the first group moves from y = 10 to 3 and
    // the second from 50 to 43. A vertical margin of 0 makes them touch at y = 30.
    struct Case {
        int top, hMargin, vMargin;
        RECT first, second;
    } cases[] = {
        {0, 10, 10, {10, 10, 190, 40}, {10, 50, 190, 100}},
        {-7, 10, 10, {10, 3, 190, 33}, {10, 43, 190, 93}},
        {0, 4, 0, {4, 0, 196, 30}, {4, 30, 196, 80}},
    };
    for (const Case& c : cases) {
        bar_.horizontalMargin = c.hMargin;
        bar_.verticalMargin = c.vMargin;
        RECT rects[2] = {};
        bar_.GetGroupRects(c.top, rects, 2);
        EXPECT_TRUE(EqualRect(&rects[0], &c.first)) << c.top << " " << rects[0].top << " " << rects[0].bottom;
        EXPECT_TRUE(EqualRect(&rects[1], &c.second))
            << c.top << " " << rects[1].top << " " << rects[1].bottom;
    }
    bar_.verticalMargin = 0;
    // Without margins the two heights remain, 30 + 50.
    EXPECT_EQ(bar_.CalcContentHeight(), 80);
}

// Heights from a hostile file: the sums stop at 2^27 - 1 pixels instead of wrapping into
// negative rectangles, for one group of very many tall items and for many such groups.
TEST_F(ExplorerBarLayoutTest, ContentHeightsStopBeforeTheyOverflow) {
    const int kMax = (1 << 27) - 1;
    bar_.scheme.look = DirectUIScheme::ImageDefinition;
    for (int piece : {DirectUIScheme::Item, DirectUIScheme::LastItem, DirectUIScheme::CollapsedGroup})
        bar_.scheme.looks[piece].left.height = 32767;
    CDirectUIGroup* first = AddGroup(70000);
    EXPECT_EQ(first->GetHeight(), kMax);
    EXPECT_EQ(bar_.CalcContentHeight(), kMax);
    bar_.Layout();
    const RECT* last = first->GetItemRect(10 + 69999);
    EXPECT_GE(last->top, 0);
    EXPECT_GE(last->bottom, last->top);
    for (int i = 0; i < 20; ++i)
        AddGroup(4200);
    EXPECT_EQ(bar_.CalcContentHeight(), kMax);
    RECT rects[21] = {};
    bar_.GetGroupRects(0, rects, 21);
    for (const RECT& r : rects) {
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.bottom, r.top);
    }
}

// The slide out of a header keeps its pace of 3 pixels a step while it lasts up to a
// second; a longer one takes bigger steps, never more than a second's worth of them.
std::vector<int>* g_ScrollSteps = nullptr;
CImportHook* g_ScrollHook = nullptr;

int WINAPI CountScroll(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                       RECT* updated, UINT flags) {
    g_ScrollSteps->push_back(dy);
    return FromProc<decltype(&CountScroll)>(g_ScrollHook->CallThrough())(window, dx, dy, scroll, clip, update,
                                                                         updated, flags);
}

TEST_F(ExplorerBarLayoutTest, SlidesLastAtMostASecond) {
    struct Case {
        int items; // of 44 pixels
        int minSteps;
        int maxSteps;
        int step; // 0: any
    } cases[] = {
        {5, 72, 73, 3},     // 220 pixels
        {100, 100, 111, 0}, // 4,400 pixels: 1,466 steps at the pace
    };
    bar_.scheme.look = DirectUIScheme::ThemeColours;
    CImportHook hook("user32.dll", "ScrollWindowEx", ToProc(&ScrollWindowEx), ToProc(&CountScroll), FALSE);
    g_ScrollHook = &hook;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        bar_.DeleteAllGroups();
        AddGroup(c.items);
        bar_.Layout();
        std::vector<int> steps;
        g_ScrollSteps = &steps;
        bar_.SlideOpen(0, 0);
        g_ScrollSteps = nullptr;
        EXPECT_GE(static_cast<int>(steps.size()), c.minSteps);
        EXPECT_LE(static_cast<int>(steps.size()), c.maxSteps);
        if (c.step != 0 && !steps.empty())
            EXPECT_EQ(steps.front(), c.step);
        for (int dy : steps)
            EXPECT_EQ(dy, steps.front());
        EXPECT_GE(static_cast<int>(steps.size() + 1) * (steps.empty() ? 0 : steps.front()), c.items * 44);
    }
    g_ScrollHook = nullptr;
}

TEST_F(ExplorerBarLayoutTest, IdealWidthOfAnEmptyBarIsTheMargins) {
    // Two side margins of 10 and 2 more pixels.
    EXPECT_EQ(bar_.GetIdealWidth(FALSE), 22);
    Create(WS_VSCROLL);
    // The window's WS_VSCROLL style is enough to reserve the width of a scroll bar.
    EXPECT_EQ(bar_.GetIdealWidth(FALSE), 22 + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(ExplorerBarLayoutTest, CollapsedGroupsCanBeLeftOutOfTheWidth) {
    bar_.scheme.look = DirectUIScheme::ThemeColours;
    AddGroup(1)->Expand(FALSE); // 62 with its empty item
    AddGroup(0);                // 16
    // The width is that of the widest group, and a collapsed one still counts with its hidden
    // items: max(62, 16) + 22 = 84. Passing TRUE skips it and leaves 16 + 22 = 38.
    EXPECT_EQ(bar_.GetIdealWidth(FALSE), 62 + 22);
    EXPECT_EQ(bar_.GetIdealWidth(TRUE), 16 + 22);
}

TEST_F(ExplorerBarLayoutTest, InvalidateMovesContentIntoTheClientArea) {
    // Windows keeps no update region for a hidden window, so it has to be shown; SW_SHOWNA does so
    // without activating it.
    ShowWindow(window_, SW_SHOWNA);
    // Drops what showing the window has invalidated, so that the update rectangle below comes from
    // Invalidate alone.
    ValidateRect(window_, nullptr);
    bar_.scrollPos = 30;
    // Content coordinates, from which the scroll position is subtracted: 40 - 30 = 10 and 60 - 30
    // = 30.
    RECT content = {10, 40, 100, 60};
    bar_.Invalidate(&content);
    RECT update = {};
    EXPECT_TRUE(GetUpdateRect(window_, &update, FALSE));
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.bottom, 30);
    ValidateRect(window_, nullptr);
    // Null stands for the whole client area, which is 100 high.
    bar_.Invalidate(nullptr);
    EXPECT_TRUE(GetUpdateRect(window_, &update, FALSE));
    EXPECT_EQ(update.bottom, 100);
    ValidateRect(window_, nullptr);
}

TEST(ExplorerLifetimeTest, BarsGroupsAndFontsLeaveNoHandle) {
    DibSurface dib(4, 4);
    // Builds a bar with commands, labels and a scheme of its own and measures it, so that its
    // fonts are used. Everything made with new goes to the bar or a group and has to be gone when
    // bar leaves the scope.
    auto cycle = [&] {
        DirectUI bar;
        bar.scheme.look = DirectUIScheme::ColorSchemeDefinition;
        for (int g = 0; g < 3; ++g) {
            auto* group = new CDirectUIGroup(&bar.scheme, L"Group", g);
            for (int i = 0; i < 4; ++i)
                group->InsertItem(0, i % 2 ? new CDirectUIItem(&bar.scheme, L"Item", i, 0)
                                           : new CDirectUIItemStatic(&bar.scheme, L"Label", i));
            bar.groups.Add(group);
            group->CalcIdealWidth(dib.dc());
        }
        auto* own = new ColorSchemeGroup(g_BuiltInColorScheme);
        own->name = _strdup("scheme");
        bar.scheme.colorSchemes.Add(own);
        bar.CalcContentHeight();
    };
    // The first cycle isn't counted, because it may create objects that are kept for good.
    cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 50; ++i)
        cycle();
    // A small drift of 2 handles is allowed. A leak of one per cycle would lower the count by 50.
    EXPECT_GE(CountFreeGdiHandles(), before - 2);
}

} // namespace
