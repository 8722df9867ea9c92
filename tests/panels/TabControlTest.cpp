// A stock tab control customised from skin files written by the tests: the record, the
// sizes it gives the control, the colours it answers and the pixels it paints.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "core/Measure.h"
#include "core/Skin.h"
#include "panels/TabControl.h"
#include "support/DibSurface.h"
#include "support/ForeignSubclass.h"
#include "support/TabSkinFiles.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"

#include <initializer_list>
#include <string>
#include <vector>

using namespace tab_skin;

// Drives kalCustomizeTabControl over a real stock tab control and judges the outcome from outside:
// the record that FindTabControlSkin returns, the window procedure in place, the replies to
// messages and the pixels printed into a DIB surface. The fixture builds a hidden parent with one
// tab control, AddTabs fills it, Customise writes a skin file and applies it, and Print, Item and
// StripHeight supply what is compared. Tabs have to be in place before Customise where their texts
// or icons are to count in the sizes. RECT is a global type, so its equality operator must stay
// outside the unnamed namespace for the gtest macros to find it.
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

namespace {

// The four colours differ from one another, so a sampled pixel tells which layer was painted last.
// The strip colour is also spelled out as 200 210 220 in the skin text of the test that has just
// the [Item] section; change both together.
const COLORREF kParentColour = RGB(10, 200, 30);
const COLORREF kStripColour = RGB(200, 210, 220);
const COLORREF kPageColour = RGB(230, 240, 250);
const COLORREF kFrameColour = RGB(255, 0, 0);

// Gives the parent a known colour, which is what translucent parts of the tab control are expected
// to show. For WM_ERASEBKGND wParam carries the device context, and returning 1 reports the
// background as done, so DefWindowProcW does not paint over it.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(kParentColour);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the parent class once per process, through the static initialiser, and loads the tab
// control class on the way, so it has to run before the first tab control is created. If
// registration fails it returns null, window creation fails in turn and SetUp's assertion stops
// the test.
const wchar_t* ParentClass() {
    static ATOM atom = [] {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalvoxTabTestParent";
        return RegisterClassW(&wc);
    }();
    return atom != 0 ? L"KalvoxTabTestParent" : nullptr;
}

// The size messages the stock control receives from the customisation, seen by a
// subclass installed below the library's.
struct SizeSpy {
    // Both lists keep the raw lParam in order of arrival: width in the low word, height in the
    // high word.
    std::vector<LPARAM> itemSizes;
    std::vector<LPARAM> paddings;
    WNDPROC previous = nullptr;
};
// A window procedure gets no user pointer, so SpyProc reaches the running test's record through
// this global. It must stay set for as long as a spied window can receive messages, since SpyProc
// reads it without a null check.
SizeSpy* g_Spy = nullptr;

// Notes the two size messages and hands each message on unchanged, so the stock control behaves as
// if the spy were not there.
LRESULT CALLBACK SpyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TCM_SETITEMSIZE)
        g_Spy->itemSizes.push_back(lParam);
    if (message == TCM_SETPADDING)
        g_Spy->paddings.push_back(lParam);
    return CallWindowProcW(g_Spy->previous, window, message, wParam, lParam);
}

// The static initialiser writes the shared image the first time a skin is written, so the image is
// on disk before a skin naming it is applied. Later calls write just the skin text.
std::string WriteSkin(const char* name, const std::string& text) {
    static std::string image = WriteImage();
    return WriteScratchFile(name, text);
}

// gtest builds a new fixture object for each test, so window, font and spy lists never carry over
// from one test to the next.
class TabControlTest : public testing::Test {
protected:
    void SetUp() override {
        // Without WS_VISIBLE the parent stays hidden, and its children count as hidden too,
        // whatever their own style says. A test that needs IsWindowVisible to hold for a child has
        // to show the parent first.
        parent = CreateWindowW(ParentClass(), L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, parent);
        tab = CreateTab(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 240, 120);
        ASSERT_NE(nullptr, tab);
    }
    void TearDown() override {
        // The order matters: destroying the parent also destroys the tab control, which still uses
        // the font and may still run SpyProc. The font and g_Spy can go after that. A test that
        // has destroyed its tab control already needs nothing more here.
        DestroyWindow(parent);
        if (font != nullptr)
            DeleteObject(font);
        g_Spy = nullptr;
    }

    // The first call creates the font and later calls reuse it, so a test that replaces its tab
    // control still measures text with the same font. The negative height asks for 11 pixels of
    // character height rather than cell height.
    HWND CreateTab(DWORD style, int width, int height) {
        HWND control = CreateWindowW(WC_TABCONTROLW, L"", style, 10, 10, width, height, parent, nullptr,
                                     nullptr, nullptr);
        if (font == nullptr)
            font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    }
    // Appends after the tabs already there. The first tab put into an empty control becomes the
    // selected one, which is why the tests treat index 0 as selected. An image of -1 means no
    // icon.
    void AddTabs(std::initializer_list<const wchar_t*> texts, int image = -1) {
        int index = TabCtrl_GetItemCount(tab);
        for (const wchar_t* text : texts) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            // The structure has a non-const pointer because it also serves for reading text back;
            // inserting just reads from it.
            item.pszText = const_cast<wchar_t*>(text);
            item.iImage = image;
            SendMessageW(tab, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
        }
    }
    // Must run before the first Customise: the library's procedure then goes on top and its size
    // messages pass down through SpyProc.
    void Spy() {
        g_Spy = &spy;
        spy.previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpyProc)));
    }
    // Returns what the library answers: 1 when the skin was applied, 0 when it was not. The
    // temporary path lives until the call has returned.
    int Customise(const char* name, const std::string& text) {
        return kalCustomizeTabControl(tab, WriteSkin(name, text).c_str());
    }
    // The rectangle is in client coordinates, the same ones the printed surface uses. It stays all
    // zero if the control has no such tab.
    RECT Item(int index) {
        RECT r = {};
        TabCtrl_GetItemRect(tab, index, &r);
        return r;
    }
    // Asks for the display area of an empty rectangle at the origin; the top that comes back is
    // the distance from the control's upper edge to the page, with the rows of tabs and the line
    // below them included.
    int StripHeight() {
        RECT r = {0, 0, 0, 0};
        TabCtrl_AdjustRect(tab, FALSE, &r);
        return r.top;
    }
    // The control printed into a fresh surface of its client size.
    void Print(DibSurface& surface) { PrintClient(tab, surface, 0xFF123456); }

    HWND parent = nullptr;
    // Tests that destroy the control set this to null or to its replacement; the helpers work on
    // whatever it holds.
    HWND tab = nullptr;
    HFONT font = nullptr;
    SizeSpy spy;
};

struct PixelCase {
    const char* what;
    POINT at;
    COLORREF expected;
};

// Uses EXPECT rather than ASSERT, so one wrong pixel does not hide the results for the rest, and
// the text of the case says which spot failed.
void ExpectPixels(DibSurface& surface, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(c.expected, surface.Colour(c.at.x, c.at.y)) << c.what << " at " << c.at.x << "," << c.at.y;
}

} // namespace

TEST_F(TabControlTest, CustomisingSetsThePropertyAndFillsTheRecordFromTheFile) {
    // Read before customising, because afterwards this slot holds the library's procedure and the
    // stock one is found in the record's previousProc.
    WNDPROC stock = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tab, GWLP_WNDPROC));
    ASSERT_EQ(1,
              Customise("record.skn", SkinText("Frame Style = TopDivider, NoBorder\nText Alignment = bottom\n"
                                               "Text Margins = 1 2 3 4\n",
                                               "[Selected Item]\nContent Offset = 5 6\n")));
    TabControlSkin* skin = FindTabControlSkin(tab);
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(skin, GetPropA(tab, "Kalvo::TabControl"));
    EXPECT_EQ(stock, skin->previousProc);
    EXPECT_NE(reinterpret_cast<LONG_PTR>(stock), GetWindowLongPtrW(tab, GWLP_WNDPROC));
    EXPECT_FALSE(skin->border);
    EXPECT_TRUE(skin->topDivider);
    EXPECT_EQ(1, skin->textBelowImage);
    EXPECT_EQ(1, skin->textMargins[0]);
    EXPECT_EQ(4, skin->textMargins[3]);
    EXPECT_EQ(44, skin->items[kTabHotSelected][kSliceRight].x);
    EXPECT_EQ(16, skin->itemImages[kTabSelected].x);
    // -1 stands for no tab under the mouse; 0 would already mean the first tab.
    EXPECT_EQ(-1, skin->hotIndex);
    // Selected looks widen and lift their content unless the file says otherwise; the
    // first [Selected Item] section is the one read.
    const struct {
        TabLook look;
        bool widen;
        POINT offset;
    } looks[] = {{kTabNormal, false, {0, 0}},
                 {kTabHot, false, {0, 0}},
                 {kTabSelected, true, {0, -2}},
                 {kTabHotSelected, true, {0, -2}}};
    // The 5 6 from the added section must not turn up in the selected looks: they keep the default
    // lift of 2 pixels.
    for (const auto& l : looks) {
        EXPECT_EQ(l.widen, skin->widen[l.look]) << l.look;
        EXPECT_EQ(l.offset.x, skin->contentOffsets[l.look].x) << l.look;
        EXPECT_EQ(l.offset.y, skin->contentOffsets[l.look].y) << l.look;
    }
    // The record borrows the font the control already had. The owned flag has to be false, because
    // the fixture deletes that font itself.
    EXPECT_EQ(font, skin->fonts.GetBaseFont());
    EXPECT_FALSE(skin->fonts.owned);
}

// The answers hold alpha, blue, green and red from the high byte down, so 10 20 30 (hex 0A 14 1E)
// comes back as 0xFF1E140A. A decimal triple counts as opaque. Six hex digits give alpha 0, and
// eight digits name the alpha first: #80112233 becomes 0x80332211.
TEST_F(TabControlTest, GetSkinColorAnswersTheColoursWithTheirAlpha) {
    const struct {
        const char* general;
        DWORD background;
        DWORD page;
    } cases[] = {
        {"Background Color = 10 20 30\nHighlight Background Color = 1, 2, 3\n", 0xFF1E140A, 0xFF030201},
        {"Background Color = #102030\nHighlight Background Color = #80112233\n", 0x00302010, 0x80332211},
        {"Background Color = #FF405060\nHighlight Background Color = #405060\n", 0xFF605040, 0x00605040},
    };
    for (const auto& c : cases) {
        // The cases run on one control, so each also shows that the colours of the case before it
        // were replaced.
        ASSERT_EQ(1, Customise("colours.skn", SkinText(c.general)));
        EXPECT_EQ(c.background, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0))) << c.general;
        EXPECT_EQ(c.page, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 1, 0))) << c.general;
        // Just 0 and 1 name a colour; another index is answered with 0.
        EXPECT_EQ(0, SendMessageW(tab, TCM_GETSKINCOLOR, 2, 0));
    }
    // Missing keys: the button face, opaque, and white.
    ASSERT_EQ(1, Customise("nocolours.skn", "[General]\nImage = tabs.png\n"));
    // GetSysColor leaves the high byte at 0, so the opaque alpha has to be added before comparing.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE) | 0xFF000000,
              static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));
    EXPECT_EQ(0xFFFFFFFF, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 1, 0)));
}

// Follows the numbers sent to the stock control. A Padding key below 6 is raised to 6, while a
// skin with no padding and no wider font style adds nothing. The width is the widest text plus the
// sum of the left and right text margins, the icon and the padding.
TEST_F(TabControlTest, ItemSizeAndPaddingFollowTheTextsTheFontsAndTheKeys) {
    Spy();
    ASSERT_EQ(1, Customise("empty.skn", SkinText()));
    ASSERT_EQ(1, Customise("pad5.skn", SkinText("Padding = 5\n")));
    ASSERT_EQ(1, Customise("pad9.skn", SkinText("Padding = 9\n")));
    // One item size message per customisation but two padding messages for three: with a padding
    // of 0, as in the first skin, none is sent.
    ASSERT_EQ(3u, spy.itemSizes.size());
    EXPECT_EQ(MAKELPARAM(0, 20), spy.itemSizes[0]) << "no tabs, no padding";
    EXPECT_EQ(MAKELPARAM(6, 20), spy.itemSizes[1]) << "no tabs, padding below 6";
    EXPECT_EQ(MAKELPARAM(9, 20), spy.itemSizes[2]);
    ASSERT_EQ(2u, spy.paddings.size());
    EXPECT_EQ(MAKELPARAM(6, 0), spy.paddings[0]);
    EXPECT_EQ(MAKELPARAM(9, 0), spy.paddings[1]);

    AddTabs({L"Wide tab text", L"W"});
    int base = GetTextExtentForWindow(tab, L"Wide tab text", font).cx;
    int lastBase = GetTextExtentForWindow(tab, L"W", font).cx;
    // Dropping the earlier entries keeps the checks below from reading a message left over from
    // the skins without tabs.
    spy.itemSizes.clear();
    spy.paddings.clear();
    ASSERT_EQ(1, Customise("pad3.skn", SkinText("Padding = 3\nText Margins = 2 5 0 0\n")));
    // Margins of 2 and 5 make the 7, and the key's 3 is raised to the minimum of 6, so the wide
    // text gains 13 pixels.
    EXPECT_EQ(MAKELPARAM(base + 7 + 6, 20), spy.itemSizes.back());
    EXPECT_EQ(MAKELPARAM(6, 0), spy.paddings.back());

    // The bold extra comes from the last tab's text.
    ASSERT_EQ(1, Customise("bold.skn", SkinText("", "", "tabs.png", {"", "Text attributes = bold\n"})));
    TabControlSkin* skin = FindTabControlSkin(tab);
    ASSERT_NE(nullptr, skin);
    int bold = GetTextExtentForWindow(tab, L"W", skin->fonts.GetFont(CFontSet::Bold)).cx;
    // Half of what bold adds to the text, plus the minimum of 6. If "W" were 10 wide in plain and
    // 14 in bold, the padding would be (14 - 10) / 2 + 6 = 8.
    int padding = (bold - lastBase) / 2 + 6;
    // If bold were no wider than plain, the formula would shrink to the bare minimum and the test
    // would say nothing about the bold part.
    ASSERT_GT(bold, lastBase);
    EXPECT_EQ(MAKELPARAM(padding, 0), spy.paddings.back());
    EXPECT_EQ(MAKELPARAM(base + padding, 20), spy.itemSizes.back());

    // A tab with an icon is wider by the largest icon cell, or taller with the text below.
    TCITEMW item = {};
    // With this mask alone the item's text is left as it is, so base still describes the first
    // tab.
    item.mask = TCIF_IMAGE;
    item.iImage = 0;
    SendMessageW(tab, TCM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(1, Customise("icon.skn", SkinText()));
    EXPECT_EQ(MAKELPARAM(base + kIconSize, 20), spy.itemSizes.back());
    ASSERT_EQ(1, Customise("iconbelow.skn", SkinText("Text Alignment = Bottom\n")));
    // With the text under the icon the two no longer share a line, so the icon's width drops out
    // again.
    EXPECT_EQ(MAKELPARAM(base, 20), spy.itemSizes.back());

    // Without an [Item] "Left" slice the height stays 0 rather than wrapping to 65532.
    ASSERT_EQ(1, Customise("noslices.skn", "[General]\nImage = tabs.png\n"));
    // The high word is read as unsigned 16 bits, where a height of -4 would appear as 65532.
    EXPECT_EQ(0, HIWORD(spy.itemSizes.back()));
}

// The first argument of SliceColour is the look (0 normal, 1 hot, 2 selected, 3 hot and selected)
// and the second the slice (0 left, 1 middle, 2 right). BackgroundColour takes a slice number
// alone.
TEST_F(TabControlTest, PaintsSlicesStripBackgroundPageAndFrame) {
    AddTabs({L"One", L"Two"});
    ASSERT_EQ(1, Customise("paint.skn", SkinText()));
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    RECT r0 = Item(0), r1 = Item(1);
    int h = StripHeight();
    ASSERT_GT(h, kSliceHeight - 4);
    // The strip background is sampled 1 and 10 pixels right of the last tab and 3 pixels from the
    // control's edge. Without this much free strip those points could land on the wrong slice or
    // on a tab.
    ASSERT_GT(client.right - r1.right, 24);
    // One pixel above the item rectangle is still inside the slices, which start 2 pixels higher
    // than the item, and it is clear of the text. The second tab's left slice is sampled 2 pixels
    // in, because the widened selected tab covers its first column.
    int top = r1.top - 1;
    ExpectPixels(surface,
                 {
                     {"selected tab, left slice (widened)", {r0.left, r0.top - 1}, SliceColour(2, 0)},
                     {"selected tab, middle slice", {r0.left + 6, r0.top - 1}, SliceColour(2, 1)},
                     {"selected tab over its neighbour", {r0.right, r0.top - 1}, SliceColour(2, 2)},
                     {"second tab, left slice", {r1.left + 2, top}, SliceColour(0, 0)},
                     {"second tab, middle slice", {r1.left + 5, top}, SliceColour(0, 1)},
                     {"second tab, right slice", {r1.right - 2, top}, SliceColour(0, 2)},
                     {"strip background, left", {r1.right + 1, 2}, BackgroundColour(0)},
                     {"strip background, middle", {r1.right + 10, 2}, BackgroundColour(1)},
                     {"strip background, right", {client.right - 3, 2}, BackgroundColour(2)},
                     {"strip below its background", {client.right - 3, kBackgroundHeight + 2}, kStripColour},
                     {"page", {client.right / 2, client.bottom - 5}, kPageColour},
                     {"page frame, top", {client.right - 3, h - 1}, kFrameColour},
                     {"page frame, left", {0, h + 10}, kFrameColour},
                     {"page frame, bottom", {client.right / 2, client.bottom - 1}, kFrameColour},
                 });

    // Under the mouse the tabs take their hot looks.
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM(r1.left + 5, (r1.top + r1.bottom) / 2));
    EXPECT_EQ(1, FindTabControlSkin(tab)->hotIndex);
    Print(surface);
    EXPECT_EQ(SliceColour(1, 1), surface.Colour(r1.left + 5, top));
    // Moving straight from one tab to the other must do two things: give the selected tab its hot
    // look and return the tab just left to normal.
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELPARAM(r0.left + 6, (r0.top + r0.bottom) / 2));
    Print(surface);
    EXPECT_EQ(SliceColour(3, 1), surface.Colour(r0.left + 6, r0.top - 1));
    EXPECT_EQ(SliceColour(0, 1), surface.Colour(r1.left + 5, top));
    // Sent by hand, since no real pointer is over the hidden window; the hot tab is then
    // forgotten.
    SendMessageW(tab, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(-1, FindTabControlSkin(tab)->hotIndex);
}

TEST_F(TabControlTest, FrameStylesMoveTheLinesAndTheDisplayRectangle) {
    AddTabs({L"One"});
    RECT stock = {0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &stock);
    ASSERT_EQ(1, Customise("border.skn", SkinText()));
    int h = StripHeight();
    RECT display = {0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    // The frame takes one pixel at the left, right and bottom, so 0, 200 and 100 become 1, 199 and
    // 99; the top is the strip height. The parentheses keep the macro from splitting the braces at
    // their commas.
    EXPECT_EQ((RECT{1, h, 199, 99}), display) << "inside the page frame";
    RECT window = display;
    // TRUE runs the calculation the other way, from display area to window, and must undo the call
    // above exactly.
    TabCtrl_AdjustRect(tab, TRUE, &window);
    EXPECT_EQ((RECT{0, 0, 200, 100}), window);

    ASSERT_EQ(1, Customise("divider.skn", SkinText("Frame Style = topdivider noborder\n")));
    display = RECT{0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    // Without the border no side is inset; just the strip is taken off the top.
    EXPECT_EQ((RECT{0, h, 200, 100}), display);
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    ExpectPixels(surface,
                 {
                     {"divider on top of the strip", {client.right - 3, 0}, kFrameColour},
                     {"divider below the strip", {client.right - 3, h - 1}, kFrameColour},
                     {"no page frame", {0, h + 10}, kPageColour},
                     {"no page frame at the bottom", {client.right / 2, client.bottom - 1}, kPageColour},
                 });
}

TEST_F(TabControlTest, TranslucentColoursShowTheParentUnderTheStripAndThePage) {
    AddTabs({L"One"});
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    // To the right of the single tab and below the strip's background image, where nothing but the
    // strip colour or the parent can show.
    int x = client.right - 3, y = kBackgroundHeight + 2;
    // Mixes skin component k over parent component c at alpha 0x80, cutting off the fraction.
    // White over the parent's red of 10 gives (255 * 128 + 10 * 127) / 255 = 132; its green of 200
    // gives 227 and its blue of 30 gives 142.
    auto blend = [](int k, int c) { return (k * 0x80 + c * (255 - 0x80)) / 255; };
    // The two colours are not treated alike. A strip colour with alpha below 0xFF shows the plain
    // parent, with no mixing even at 0x7F, and leaves the page alone. A translucent page is mixed
    // with the parent and makes the strip show the parent as well.
    const struct {
        const char* general;
        COLORREF strip;
        COLORREF page;
    } cases[] = {
        {"Background Color = #102030\n", kParentColour, kPageColour},
        {"Background Color = #7F102030\n", kParentColour, kPageColour},
        {"Highlight Background Color = #80FFFFFF\n", kParentColour,
         RGB(blend(255, 10), blend(255, 200), blend(255, 30))},
        {"Background Color = 16 32 48\n", RGB(16, 32, 48), kPageColour},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, Customise("alpha.skn", SkinText(c.general)));
        Print(surface);
        EXPECT_EQ(c.strip, surface.Colour(x, y)) << c.general;
        EXPECT_EQ(c.page, surface.Colour(client.right / 2, client.bottom - 5)) << c.general;
    }
}

TEST_F(TabControlTest, AnIconCellIsTakenFromTheLooksStrip) {
    // Both tabs ask for icon 1, so any difference in the sampled colour comes from the look alone.
    AddTabs({L"A", L"B"}, 1);
    ASSERT_EQ(1, Customise("icons.skn", SkinText()));
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    for (int index = 0; index < 2; ++index) {
        RECT r = Item(index);
        TabLook look = index == 0 ? kTabSelected : kTabNormal;
        int dy = index == 0 ? -2 : 0;
        SIZE text = GetTextExtentForWindow(tab, index == 0 ? L"A" : L"B", font);
        // Icon and text are centred as one block: in a tab 60 wide, with 24 for both together, the
        // icon starts 18 pixels in.
        int x = r.left + ((r.right - r.left) - (kIconSize + text.cx)) / 2;
        // The selected tab's lift of 2 moves the icon by 1, because it enters before the halving.
        // With top 2, bottom 22 and an icon of 16, the icon starts at 4 normally and at 3 when
        // selected.
        int y = (r.top + dy + r.bottom - kIconSize) / 2;
        EXPECT_EQ(IconColour(look, 1), surface.Colour(x + kIconSize / 2, y + kIconSize / 2)) << index;
    }
}

TEST_F(TabControlTest, OnlyTheItemSectionLeavesTheSelectedTabWithoutSlices) {
    AddTabs({L"One", L"Two"});
    // Written out by hand instead of through SkinText, so that the file has no section for the
    // selected or hot looks.
    ASSERT_EQ(1, Customise("itemonly.skn", "[General]\nImage = tabs.png\nBackground Color = 200 210 220\n" +
                                               LookSection("Item", 0)));
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    RECT r0 = Item(0), r1 = Item(1);
    // The selected tab draws nothing, so its widened neighbour's slice shows.
    EXPECT_EQ(kStripColour, surface.Colour(r0.left + 6, r0.top - 1));
    EXPECT_EQ(SliceColour(0, 0), surface.Colour(r1.left + 1, r1.top - 1));
}

TEST_F(TabControlTest, TwoRowsDrawTheFarRowFirstAndTheSelectedTabLast) {
    // The fixture's control has a single row, so it is replaced by a narrow multi-line one in
    // which the four texts have to wrap.
    DestroyWindow(tab);
    tab = CreateTab(WS_CHILD | WS_VISIBLE | TCS_MULTILINE, 200, 120);
    AddTabs({L"First tab", L"Second tab", L"Third tab", L"Fourth tab"});
    ASSERT_EQ(1, Customise("rows.skn", SkinText()));
    ASSERT_GE(TabCtrl_GetRowCount(tab), 2);
    int h = StripHeight();
    // The strip without its nearest row. With a strip of 44 and two rows the limit is 22: a tab
    // ending at or above it lies in a far row, one ending below it in the row next to the page.
    int limit = h - h / TabCtrl_GetRowCount(tab);
    int farTab = -1, nearTab = -1, selected = TabCtrl_GetCurSel(tab);
    for (int i = 0; i < 4; ++i) {
        if (Item(i).bottom <= limit && farTab < 0)
            farTab = i;
        // The selected tab is left out because it is painted in its own look and last, which the
        // final check covers separately.
        if (Item(i).bottom > limit && i != selected && nearTab < 0)
            nearTab = i;
    }
    ASSERT_GE(farTab, 0);
    ASSERT_GE(nearTab, 0);
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    // A near tab's slice top reaches 2 pixels into the far row: it is painted over it.
    RECT n = Item(nearTab);
    EXPECT_EQ(SliceColour(0, 1), surface.Colour(n.left + 6, n.top - 1));
    RECT s = Item(selected);
    EXPECT_EQ(SliceColour(2, 1), surface.Colour(s.left + 6, s.top - 1));
}

TEST_F(TabControlTest, RepeatedCustomisationReusesTheRecordAndTheSubclass) {
    AddTabs({L"One"});
    ASSERT_EQ(1, Customise("first.skn", SkinText()));
    TabControlSkin* skin = FindTabControlSkin(tab);
    LONG_PTR proc = GetWindowLongPtrW(tab, GWLP_WNDPROC);
    HBRUSH firstBrush = skin->frameBrush;
    // Makes sure the first skin really created a brush, so the second customisation has one to
    // replace.
    ASSERT_EQ(OBJ_BRUSH, static_cast<int>(GetObjectType(firstBrush)));
    ASSERT_EQ(1, Customise("second.skn", SkinText("Background Color = 1 2 3\nFrame Style = NoBorder\n")));
    EXPECT_EQ(skin, FindTabControlSkin(tab));
    EXPECT_EQ(proc, GetWindowLongPtrW(tab, GWLP_WNDPROC));
    // Checks that the handle is a live brush, not that its value changed: GDI may hand out the
    // same value again once a brush is deleted.
    EXPECT_EQ(OBJ_BRUSH, static_cast<int>(GetObjectType(skin->frameBrush)));
    EXPECT_FALSE(skin->border);
    EXPECT_EQ(0xFF030201, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    EXPECT_EQ(RGB(1, 2, 3), surface.Colour(client.right - 3, kBackgroundHeight + 2));
    // The stock answer runs once below the library's, not twice.
    RECT display = {0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    EXPECT_EQ(StripHeight(), display.top);
    // The second skin has NoBorder, so the left edge keeps no inset from the first skin's frame.
    EXPECT_EQ(0, display.left);
}

TEST_F(TabControlTest, AFailedCustomisationLeavesOrGivesBackTheStockControl) {
    AddTabs({L"One"});
    LONG_PTR stock = GetWindowLongPtrW(tab, GWLP_WNDPROC);
    // A file that does not open changes nothing.
    std::string missing = ScratchFolder() + "\\missing.skn";
    EXPECT_EQ(0, kalCustomizeTabControl(tab, missing.c_str()));
    EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl"));
    EXPECT_EQ(stock, GetWindowLongPtrW(tab, GWLP_WNDPROC));
    ASSERT_EQ(1, Customise("good.skn", SkinText("Background Color = 1 2 3\n")));
    TabControlSkin* skin = FindTabControlSkin(tab);
    // A file that cannot be opened is turned down before the present skin is touched: record and
    // colours stay. The image failures below behave differently and remove it.
    EXPECT_EQ(0, kalCustomizeTabControl(tab, missing.c_str()));
    EXPECT_EQ(skin, FindTabControlSkin(tab));
    EXPECT_EQ(0xFF030201, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));

    // An image that does not load leaves nothing behind, or takes the customisation away.
    WriteScratchFile("junk.png", "not a png");
    // The skin files are written while this table is built, and junk.png has to exist by then for
    // the third case to fail in decoding rather than in opening.
    const struct {
        const char* what;
        std::string path;
    } failures[] = {
        {"no image key", WriteSkin("noimage.skn", "[General]\nBackground Color = 1 2 3\n")},
        {"missing image", WriteSkin("badimage.skn", SkinText("", "", "absent.png"))},
        {"undecodable image", WriteSkin("junk.skn", SkinText("", "", "junk.png"))},
    };
    for (const auto& f : failures) {
        EXPECT_EQ(0, kalCustomizeTabControl(tab, f.path.c_str())) << f.what;
        EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl")) << f.what;
        EXPECT_EQ(stock, GetWindowLongPtrW(tab, GWLP_WNDPROC)) << f.what;
        EXPECT_EQ(0, SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)) << f.what;
        // The first failing call met a customised control and took the skin off. This second one
        // meets a stock control and must leave it stock.
        EXPECT_EQ(0, kalCustomizeTabControl(tab, f.path.c_str())) << f.what;
        EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl")) << f.what;
        // Puts a skin back so that the next case again starts from a customised control. After the
        // last case it is also what the closing null path check expects to find untouched.
        ASSERT_EQ(1, Customise("good.skn", SkinText())) << f.what;
        EXPECT_NE(stock, GetWindowLongPtrW(tab, GWLP_WNDPROC));
    }
    EXPECT_EQ(0, kalCustomizeTabControl(nullptr, WriteSkin("good.skn", SkinText()).c_str()));
    // With no theme file named, a null path fails.
    EXPECT_EQ(0, kalCustomizeTabControl(tab, nullptr));
    EXPECT_NE(nullptr, GetPropA(tab, "Kalvo::TabControl"));
}

TEST_F(TabControlTest, DestroyingTheControlFreesTheRecordItsBrushAndItsImage) {
    // An image under a name of its own gives this skin a new entry in the resource cache; the
    // shared one could be there already, and the count would not rise.
    WriteScratchFile("destroy.png", ImagePng());
    int cached = g_SkinResources.count;
    ASSERT_EQ(1, Customise("destroy.skn", SkinText("", "", "destroy.png")));
    EXPECT_EQ(cached + 1, g_SkinResources.count);
    HBRUSH brush = FindTabControlSkin(tab)->frameBrush;
    ASSERT_EQ(OBJ_BRUSH, static_cast<int>(GetObjectType(brush)));
    DestroyWindow(tab);
    tab = nullptr;
    EXPECT_EQ(cached, g_SkinResources.count);
    // GetObjectType answers 0 for a handle that no longer names an object, which shows that the
    // brush was deleted with the window.
    EXPECT_EQ(0u, GetObjectType(brush));
}

TEST_F(TabControlTest, CustomiseRepaintAndDestroyCyclesLeakNoGdiHandle) {
    DestroyWindow(tab);
    std::string good =
        WriteSkin("cycle.skn", SkinText("", "", "tabs.png", {"", "Text attributes = bold italic\n"}));
    std::string bad = WriteSkin("cyclebad.skn", SkinText("", "", "absent.png"));
    // One life of a control: created, skinned twice so that the second skin replaces the first,
    // hovered, painted and destroyed. Odd numbers use several rows. One cycle in three takes the
    // skin off through a failing file first; the others destroy the control while it is still
    // skinned.
    auto cycle = [&](int i) {
        HWND control = CreateTab(WS_CHILD | WS_VISIBLE | (i % 2 ? TCS_MULTILINE : 0), 150, 80);
        // AddTabs works on the fixture's member, so the new control has to be stored there before
        // the tabs go in.
        tab = control;
        AddTabs({L"One", L"Two", L"Three", L"Four"});
        kalCustomizeTabControl(control, good.c_str());
        kalCustomizeTabControl(control, good.c_str());
        SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
        DibSurface surface(150, 80);
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        if (i % 3 == 0)
            kalCustomizeTabControl(control, bad.c_str());
        DestroyWindow(control);
        tab = nullptr;
    };
    // One cycle runs ahead of the count, so that objects created once on first use and then kept
    // are not mistaken for a leak.
    cycle(0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 60; ++i)
        cycle(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
    // Guards the comparison above: a counter that gave 0 both times would also compare equal.
    EXPECT_GT(before, 1000);
}

TEST_F(TabControlTest, TheScrollArrowsCutTheTabsAndStartTheStripBackground) {
    AddTabs({L"First tab", L"Second tab", L"Third tab", L"Fourth tab", L"Fifth tab", L"Sixth tab"});
    ASSERT_EQ(1, Customise("spin.skn", SkinText()));
    HWND spin = FindWindowExW(tab, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(nullptr, spin) << "the stock control shows its arrows when the tabs do not fit";
    // Windows gives the arrows the id 1; Wine leaves it 0.
    SetWindowLongPtrW(spin, GWLP_ID, 1);
    // Hidden arrows are ignored, and a child of a hidden window counts as hidden.
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    // Confirms that showing the parent was enough, as ignored arrows would leave the tabs uncut.
    ASSERT_TRUE(IsWindowVisible(spin));
    RECT r;
    GetWindowRect(spin, &r);
    // Turns both corners of the arrows' rectangle from screen into tab client coordinates, which
    // the printed surface uses.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&r), 2);
    RECT client;
    GetClientRect(tab, &client);
    // The last tab must reach behind the arrows; otherwise the samples would fall on empty strip
    // and pass without any cutting.
    ASSERT_LT(r.left, Item(5).right);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    // Under the arrows the strip background runs instead of the tabs behind them.
    EXPECT_EQ(BackgroundColour(0), surface.Colour(r.left + 1, 2));
    EXPECT_EQ(BackgroundColour(1), surface.Colour(r.left + 6, 2));
    EXPECT_EQ(kStripColour, surface.Colour(r.left + 6, kBackgroundHeight + 2));
}

namespace {

// The procedure that AnsiHostProc forwards to. It has to be kept until the ANSI control is
// destroyed, as its last messages still come this way.
WNDPROC g_StockTabProc = nullptr;

LRESULT CALLBACK AnsiHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(g_StockTabProc, window, message, wParam, lParam);
}

} // namespace

// The stock class is Unicode: a host's ANSI subclass is what makes the control ANSI.
TEST_F(TabControlTest, AnAnsiControlStaysAnsiAndGetsTheDefaultFontWhenItHasNone) {
    HWND ansi = CreateWindowA(WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, ansi);
    g_StockTabProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(ansi, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiHostProc)));
    // The rest of the test depends on this: the ANSI subclass must have switched the window over
    // before the library sees it.
    ASSERT_FALSE(IsWindowUnicode(ansi));
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Ansi");
    SendMessageA(ansi, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // Here this is the host's AnsiHostProc, the procedure the library has to put back. It is read
    // with the ANSI call because the wide call may return a conversion handle instead of the
    // address.
    LONG_PTR stock = GetWindowLongPtrA(ansi, GWLP_WNDPROC);
    ASSERT_EQ(nullptr, reinterpret_cast<HFONT>(SendMessageW(ansi, WM_GETFONT, 0, 0)));
    ASSERT_EQ(1, kalCustomizeTabControl(ansi, WriteSkin("ansi.skn", SkinText()).c_str()));
    EXPECT_FALSE(IsWindowUnicode(ansi));
    // The control was never given a font, so the library has to supply one, and the control itself
    // must report it afterwards.
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT),
              reinterpret_cast<HGDIOBJ>(SendMessageW(ansi, WM_GETFONT, 0, 0)));
    // Text still reaches the stock control through the ANSI procedure.
    char text[16] = {};
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(ansi, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("Ansi", text);
    EXPECT_EQ(0,
              kalCustomizeTabControl(ansi, WriteSkin("ansibad.skn", SkinText("", "", "absent.png")).c_str()));
    // Taking the skin off must put back the very same procedure and keep the window ANSI;
    // restoring it as a Unicode procedure would change how later text messages are converted.
    EXPECT_EQ(stock, GetWindowLongPtrA(ansi, GWLP_WNDPROC));
    EXPECT_FALSE(IsWindowUnicode(ansi));
    DestroyWindow(ansi);
}

// Taking the skin off while a host's subclass sits on top: ours cannot go back without
// cutting the host's off, so it only passes messages on, and customising again reuses it.
TEST_F(TabControlTest, TakingTheSkinOffUnderAHostSubclassLeavesAPassThrough) {
    AddTabs({L"One", L"Two"});
    WNDPROC stock = ForeignSubclass::Current(tab);
    ASSERT_EQ(1, Customise("under.skn", SkinText("Background Color = 1 2 3\n")));
    // Saved so the checks below can tell whether this procedure stays in the chain or a second
    // copy was added.
    WNDPROC ours = ForeignSubclass::Current(tab);
    // The host's subclass now sits on top, so the window's current procedure is no longer the
    // library's.
    ForeignSubclass host(tab);
    WriteScratchFile("junk.png", "not a png");
    EXPECT_EQ(0, kalCustomizeTabControl(tab, WriteSkin("junk.skn", SkinText("", "", "junk.png")).c_str()));
    EXPECT_EQ(nullptr, FindTabControlSkin(tab));
    EXPECT_EQ(ours, host.Previous());
    // Both procedures still serve the control: the stock answers come through.
    EXPECT_EQ(2, TabCtrl_GetItemCount(tab));
    EXPECT_EQ(0, SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0));
    // The count message reached the host once, so the chain has no loop and no doubled link.
    EXPECT_EQ(1, host.Count(TCM_GETITEMCOUNT));
    ASSERT_EQ(1, Customise("again.skn", SkinText("Background Color = 1 2 3\n")));
    EXPECT_EQ(0xFF030201, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));
    // The procedure under the host is still the same one, so the new skin revived it instead of
    // adding another on top.
    EXPECT_EQ(ours, host.Previous());
    EXPECT_TRUE(host.Remove());
    EXPECT_EQ(ours, ForeignSubclass::Current(tab));
    // With the host's subclass gone the library's procedure is on top again, so this time the
    // failure can restore the stock procedure and remove the property.
    EXPECT_EQ(0, kalCustomizeTabControl(tab, WriteSkin("junk.skn", SkinText("", "", "junk.png")).c_str()));
    EXPECT_EQ(stock, ForeignSubclass::Current(tab));
    EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl"));
}

TEST_F(TabControlTest, OnlyTabControlsAreCustomised) {
    std::string path = WriteSkin("other.skn", SkinText());
    HWND button = CreateWindowW(L"BUTTON", L"", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    WNDPROC stock = ForeignSubclass::Current(button);
    EXPECT_EQ(0, kalCustomizeTabControl(button, path.c_str()));
    EXPECT_EQ(nullptr, GetPropA(button, "Kalvo::TabControl"));
    EXPECT_EQ(stock, ForeignSubclass::Current(button));
    // The same file works on a tab control, so the refusal above was due to the kind of window and
    // not to the skin.
    EXPECT_EQ(1, kalCustomizeTabControl(tab, path.c_str()));
}
