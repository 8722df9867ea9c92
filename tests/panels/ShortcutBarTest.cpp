// The shortcut bar inside a real parent: its layout, the notifications the parent gets,
// the pixels it paints from the theme and from a skin file, and its resources.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "core/ThemeRecords.h"
#include "panels/ShortcutBar.h"
#include "support/DibSurface.h"
#include "support/ForeignSubclass.h"
#include "support/ImageWriter.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
#include "KalvoxTheme.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bar's window, its list view and the wParam of each WM_NOTIFY to the parent are all checked
// against this one id, so 55 has to differ from the pager's own id, 101.
constexpr UINT kBarId = 55;
constexpr int kWidth = 180;
// Four plain items of 44 pixels end at 176 and leave room below them, which the tests use for
// points that hit no item.
constexpr int kHeight = 400;

// Solid gradients, so that every pixel of a look is the look's colour.
const char kPlainTheme[] =
    "[DeckBar]\nBackgroundStart = #102030\nBackgroundEnd = #102030\nNormalStart = #C0D0E0\n"
    "NormalEnd = #C0D0E0\nHotStart = #F0E0A0\nHotEnd = #F0E0A0\nSelectedStart = #F0A050\n"
    "SelectedEnd = #F0A050\nHotSelectedStart = #E08040\nHotSelectedEnd = #E08040\nLine = #000080\n";

// Skin image (192 x 56): rows 0-39 the four looks, 34 columns each (x = 34 * look):
// Left 24, Middle 4 (its last four rows transparent), Right 6; rows 40-55 the icon
// strips, three 16 x 16 cells per look from x = 48 * look.
constexpr int kSkinWidth = 192;
constexpr int kSkinHeight = 56;
// The slices add up to one look: 24 + 4 + 6 = 34. SkinPixel and LookSection spell out the 34 and
// the 4, so a new width has to be changed there as well.
constexpr int kLeftWidth = 24;
constexpr int kSliceHeight = 40;
constexpr int kRightWidth = 6;
constexpr int kCell = 16;
// Has to equal the Button Gap in SkinText, as kSkinBackground has to equal its Background Color.
// The tests compare painted pixels and item heights with these constants, not with the skin file.
constexpr int kGap = 2;
const COLORREF kSkinBackground = RGB(10, 20, 30);

// Every look and slice pair gives its own colour and no channel overflows: look 3, slice 2 is
// RGB(180, 220, 200).
COLORREF SliceColour(int look, int slice) {
    return RGB(30 + 50 * look, 40 + 90 * slice, 200);
}
// Red is 220 here, while the slices have 30, 80, 130 or 180, so an icon pixel can't pass for a
// slice pixel. Look 3, cell 2 gives RGB(220, 210, 220).
COLORREF IconColour(int look, int cell) {
    return RGB(220, 30 + 60 * look, 20 + 100 * cell);
}

image_writer::Rgba Opaque(COLORREF c) {
    return image_writer::Rgba{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

// Column 94 in row 10 is look 94 / 34 = 2 with column 26 left over, which is the Middle slice:
// RGB(130, 130, 200). The same column in row 45 is in the icon strips: 94 / 48 = look 1, 46 / 16 =
// cell 2, RGB(220, 90, 220).
image_writer::Rgba SkinPixel(int x, int y) {
    if (y < kSliceHeight && x < 4 * 34) {
        int look = x / 34, column = x % 34;
        int slice = column < kLeftWidth ? 0 : column < kLeftWidth + 4 ? 1 : 2;
        // The hole in the Middle slice lets a test see that the skin's background colour is
        // painted beneath the slices.
        if (slice == 1 && y >= kSliceHeight - 4)
            return image_writer::Rgba{0, 0, 0, 0};
        return Opaque(SliceColour(look, slice));
    }
    if (y >= kSliceHeight && x < 4 * 48)
        return Opaque(IconColour(x / 48, (x % 48) / kCell));
    return image_writer::Rgba{0, 0, 0, 0};
}

std::string SkinImage() {
    std::vector<image_writer::Rgba> pixels;
    // Pixels go in row by row, the top row first and 192 to a row, which is the order the y and x
    // loops must keep.
    for (int y = 0; y < kSkinHeight; ++y)
        for (int x = 0; x < kSkinWidth; ++x)
            pixels.push_back(SkinPixel(x, y));
    return image_writer::RgbaPng(kSkinWidth, kSkinHeight, pixels);
}

std::string LookSection(const char* name, int look) {
    // Rectangles are written as x, y, width, height. Look 2 starts at 68, so its Left is 68 0 24
    // 40, its Middle 92 0 4 40 and its Right 96 0 6 40.
    int x = 34 * look;
    return "[" + std::string(name) + "]\nLeft = " + std::to_string(x) +
           " 0 24 40\nMiddle = " + std::to_string(x + 24) + " 0 4 40\nRight = " + std::to_string(x + 28) +
           " 0 6 40\nText Color = 1 2 3\n";
}

// A complete skin file; general keys given first win over the ones after them.
std::string SkinText(const std::string& general = "", const char* image = "deck.png") {
    // The extra keys go directly behind the section header, so each has to bring its own line end
    // or it would run into the Image key. The icon rectangles at the bottom name just the first 16
    // x 16 cell of a strip; higher image numbers are found to its right.
    return "[General]\n" + general + "Image = " + image +
           "\nBackground Color = 10 20 30\nButton Gap = 2\nIcon YOffset = 5\n" + LookSection("Item", 0) +
           LookSection("Hot Item", 1) + LookSection("Selected Item", 2) +
           LookSection("Hot Selected Item", 3) +
           "[Item Images]\nNormal = 0 40 16 16\nHot = 48 40 16 16\nSelected = 96 40 16 16\n"
           "Hot Selected = 144 40 16 16\n";
}

std::string WriteSkin(const char* name, const std::string& text) {
    // A static local is initialised once, so the image is written by the first call and shared by
    // the skins after it. It has to be on disk before a skin that names it is loaded, which is why
    // it comes ahead of the text.
    static const std::string image = WriteScratchFile("deck.png", SkinImage());
    return WriteScratchFile(name, text);
}

std::wstring Wide(const std::string& text) {
    // Widens byte by byte without a code page, so it gives the right path for ASCII names only.
    return std::wstring(text.begin(), text.end());
}

// Returns void because a fatal gtest assertion needs that. A failure leaves just this helper, so
// the calling test still runs on. The loaded scheme is global state, and a test that loads another
// theme relies on SetUp to bring the plain one back for the next test.
void LoadTheme(const char* name, const std::string& text) {
    ASSERT_TRUE(LoadColorScheme(WriteScratchFile(name, text).c_str()));
}

HBITMAP SolidBitmap(int width, int height, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen, not with the memory DC: a new memory DC holds a 1 x 1
    // monochrome bitmap, and a bitmap made from it would lose the colour. The caller owns the
    // result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The bitmap has to leave this DC before it can be selected into another one, as the
    // background test does with it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Empties the thread's queue and returns without waiting. The bar posts its selection notice, so a
// test sees it at the parent only after this call.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

class ShortcutBarTest : public testing::Test {
protected:
    // The theme comes first so that the bar starts from known colours. The bar has no window yet,
    // which lets a test load a skin or try calls before Create.
    void SetUp() override {
        LoadTheme("plain.thm", kPlainTheme);
        parent = std::make_unique<RecordingParent>(kWidth, kHeight);
        bar = new Kalvo::CShortcutBar();
        // This is the fixture's own reference, given back by the Release in TearDown.
        bar->AddRef();
    }
    void TearDown() override {
        // The window goes before its parent and before the last reference. GetWindow is null if
        // the test made no window or has already destroyed it.
        if (bar->GetWindow() != nullptr)
            DestroyWindow(bar->GetWindow());
        parent.reset();
        bar->Release();
    }

    // Passes the arguments on and then gives the window its size, as the bar's Create takes none.
    // On failure it returns before the sizing, since there may be no window to size.
    bool Create(bool below = false, HBITMAP top = nullptr, const RECT* topArea = nullptr,
                HBITMAP bottom = nullptr) {
        if (!bar->Create(parent->hwnd(), kBarId, below, top, topArea, bottom, nullptr))
            return false;
        SetWindowPos(bar->GetWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
        return true;
    }
    void AddItems(std::initializer_list<const wchar_t*> texts, int image = -1) {
        for (const wchar_t* text : texts)
            bar->AddItem(image, text);
        // One layout after the last item is enough, because the pager needs the height of the
        // finished list.
        Layout(bar->GetWindow());
    }
    // The pager learns the new height at the next WM_SIZE, which only a change of size sends.
    static void Layout(HWND window) {
        // Going to 399 and back to 400 gives two real changes and ends at the size that the sample
        // points are computed for.
        SetWindowPos(window, nullptr, 0, 0, kWidth, kHeight - 1, SWP_NOZORDER);
        SetWindowPos(window, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
    }
    RECT ItemRect(int index) {
        RECT r = {};
        // The message reads the wanted part of the item from left and then overwrites the whole
        // rectangle. The result is in the list's client coordinates, the same as those of the
        // surface from PrintItems.
        r.left = LVIR_BOUNDS;
        SendMessageW(bar->list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // The list view's items printed into a fresh surface.
    std::unique_ptr<DibSurface> PrintItems() {
        auto surface = std::make_unique<DibSurface>(kWidth, kHeight);
        PrintClient(bar->list, *surface, 0xFF00FF00);
        return surface;
    }
    // Hands the bar the notification that its list view sends for a mouse over the point, so the
    // hot item doesn't depend on where the real cursor is. The point is in list coordinates, and
    // the bar's answer is returned.
    LRESULT HotTrack(POINT at) {
        NMLISTVIEW track = {};
        track.hdr.hwndFrom = bar->list;
        track.hdr.idFrom = kBarId;
        track.hdr.code = LVN_HOTTRACK;
        track.ptAction = at;
        return SendMessageW(bar->GetWindow(), WM_NOTIFY, kBarId, reinterpret_cast<LPARAM>(&track));
    }
    POINT ItemCentre(int index) {
        RECT r = ItemRect(index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Sends both button messages straight to the list, then pumps, since the selection notice that
    // follows from them is posted.
    void Click(POINT at) {
        LPARAM where = MAKELPARAM(at.x, at.y);
        SendMessageW(bar->list, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageW(bar->list, WM_LBUTTONUP, 0, where);
        Pump();
    }
    // Returns copies in the order of arrival. The parent goes on collecting until a test clears
    // its notices, so counts include earlier ones.
    std::vector<NMLISTVIEW> Notices(UINT code) {
        std::vector<NMLISTVIEW> found;
        for (const NMLISTVIEW& notice : parent->notices)
            if (notice.hdr.code == code)
                found.push_back(notice);
        return found;
    }
    int BoldCaptionWidth(const wchar_t* text) {
        HDC dc = GetDC(bar->list);
        HGDIOBJ old = SelectObject(dc, bar->boldFont);
        RECT box = {};
        // DT_CALCRECT draws nothing and only grows the empty box to the size of the text. The
        // flags and the bold font have to match what the bar measures with, or the widths would
        // differ by a few pixels.
        DrawTextExW(dc, const_cast<wchar_t*>(text), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX,
                    nullptr);
        SelectObject(dc, old);
        ReleaseDC(bar->list, dc);
        return box.right - box.left;
    }

    std::unique_ptr<RecordingParent> parent;
    // A raw pointer, because the object is counted by AddRef and Release and must not be deleted
    // directly.
    Kalvo::CShortcutBar* bar = nullptr;
};

TEST_F(ShortcutBarTest, BuildsItsThreeLayers) {
    ASSERT_TRUE(Create());
    HWND window = bar->GetWindow();
    char name[64] = {};
    GetClassNameA(window, name, 64);
    EXPECT_STREQ("Kalvo:OutlookBar", name);
    EXPECT_EQ(static_cast<LONG_PTR>(kBarId), GetWindowLongPtrW(window, GWLP_ID));
    EXPECT_EQ(parent->hwnd(), GetParent(window));
    // The chain is bar window, pager, list view. The list carries the bar's id, so its
    // notifications look to the host as if they came from the bar's control.
    EXPECT_EQ(window, GetParent(bar->pager));
    EXPECT_EQ(101, GetDlgCtrlID(bar->pager));
    EXPECT_EQ(bar->pager, GetParent(bar->list));
    EXPECT_EQ(static_cast<int>(kBarId), GetDlgCtrlID(bar->list));
    EXPECT_FALSE(bar->IsSkinned());
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(bar->list, GWL_STYLE));
    // The pager does the scrolling, so the list must not have scroll bars of its own.
    EXPECT_EQ(0u, style & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_TRUE(style & LVS_OWNERDRAWFIXED);
    // The second window would take the first one's bitmap copies.
    EXPECT_FALSE(bar->Create(parent->hwnd(), kBarId, false, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ShortcutBarTest, PlainItemsBesideTheIcon) {
    ASSERT_TRUE(Create());
    AddItems({L"One", L"A much longer caption", L"Three"});
    EXPECT_EQ(44, ItemRect(0).bottom - ItemRect(0).top);
    EXPECT_EQ(3 * 44, bar->GetIdealHeight());
    // The widest caption decides, measured in bold, whether or not its item is selected. The 52 is
    // the same 32 for the icon plus 20 that the test of captions below the icon expects.
    EXPECT_EQ(BoldCaptionWidth(L"A much longer caption") + 52, bar->GetIdealWidth());
    wchar_t text[32];
    EXPECT_TRUE(bar->GetItemText(1, text, 32));
    EXPECT_STREQ(L"A much longer caption", text);
    RECT pager;
    GetWindowRect(bar->pager, &pager);
    // The pager shrinks to its items, 132 pixels, and doesn't fill the window's 400.
    EXPECT_EQ(3 * 44, pager.bottom - pager.top);
}

TEST_F(ShortcutBarTest, PlainItemsBelowTheIcon) {
    ASSERT_TRUE(Create(true));
    HDC dc = GetDC(bar->GetWindow());
    HGDIOBJ old = SelectObject(dc, bar->boldFont);
    SIZE extent = {};
    // Only the height is used, and GDI gives the font's height here whatever the letters are. With
    // a height of 13 an item would be 2 * 13 + 37 = 63 pixels.
    GetTextExtentPoint32A(dc, "\xC5y", 2, &extent);
    SelectObject(dc, old);
    ReleaseDC(bar->GetWindow(), dc);
    AddItems({L"x", L"y"});
    EXPECT_EQ(2 * extent.cy + 37, ItemRect(1).bottom - ItemRect(1).top);
    // Both captions are narrower than the 32-pixel icon, so the icon sets the width.
    EXPECT_EQ(32 + 20, bar->GetIdealWidth());
}

TEST_F(ShortcutBarTest, PlainLooksFollowTheThemeStates) {
    ASSERT_TRUE(Create());
    AddItems({L"Mail", L"Notes", L"Tasks", L"Files"});
    bar->SelectItem(2, true);
    bar->SelectItem(3, true); // single selection: 2 is cleared again
    // Lets the notice of the first two selections be handled before the next selection is made.
    Pump();
    bar->SelectItem(1, true);
    // The selected look is expected without keyboard focus too.
    SetFocus(nullptr);
    EXPECT_EQ(1, HotTrack(ItemCentre(0)));
    EXPECT_EQ(0, SendMessageW(bar->list, LVM_GETHOTITEM, 0, 0));
    auto surface = PrintItems();
    const auto& deck = g_Colors.DeckBar;
    struct Case {
        int item;
        COLORREF colour;
    } cases[] = {{0, deck.Hot.from}, {1, deck.Selected.from}, {2, deck.Normal.from}, {3, deck.Normal.from}};
    for (const Case& c : cases) {
        RECT r = ItemRect(c.item);
        // The point lies 8 pixels from the right edge, clear of icon and short caption, so it
        // shows nothing but the fill.
        EXPECT_EQ(c.colour, surface->Colour(kWidth - 8, r.top + 8)) << c.item;
        EXPECT_EQ(deck.Line, surface->Colour(kWidth / 2, r.bottom - 1)) << c.item;
    }
    EXPECT_EQ(deck.Line, surface->Colour(kWidth / 2, 0));

    // Selected and hot is the active look.
    HotTrack(ItemCentre(1));
    surface = PrintItems();
    EXPECT_EQ(deck.HotSelected.from, surface->Colour(kWidth - 8, ItemRect(1).top + 8));
    EXPECT_EQ(deck.Normal.from, surface->Colour(kWidth - 8, ItemRect(0).top + 8));
    // Four items end near 176, so this point at about 196 is inside the window but on no item, and
    // the hot item must be reset to -1.
    HotTrack(POINT{5, ItemRect(3).bottom + 20});
    EXPECT_EQ(-1, SendMessageW(bar->list, LVM_GETHOTITEM, 0, 0));
}

TEST_F(ShortcutBarTest, ClickGivesTheParentOneSelectionFromTheBar) {
    ASSERT_TRUE(Create());
    AddItems({L"One", L"Two", L"Three"});
    // Drops what adding the items has caused, so that the counts below belong to the click alone.
    parent->notices.clear();
    Click(ItemCentre(1));
    std::vector<NMLISTVIEW> changes = Notices(LVN_ITEMCHANGED);
    ASSERT_EQ(1u, changes.size());
    // Starts zeroed because the whole record is compared by memcmp: the old state, the point, the
    // lParam and even the padding must arrive as zero.
    NMLISTVIEW expected = {};
    expected.hdr = {bar->GetWindow(), kBarId, static_cast<UINT>(LVN_ITEMCHANGED)};
    expected.iItem = 1;
    expected.uChanged = LVIF_STATE;
    expected.uNewState = LVIS_SELECTED;
    EXPECT_EQ(0, memcmp(&expected, &changes[0], sizeof(expected)));
    std::vector<NMLISTVIEW> clicks = Notices(NM_CLICK);
    ASSERT_EQ(1u, clicks.size());
    // Unlike the selection notice, which names the bar as its sender, the click still names the
    // inner list view.
    EXPECT_EQ(bar->list, clicks[0].hdr.hwndFrom);
    EXPECT_EQ(1, clicks[0].iItem);
    for (const RecordingParent::Received& r : parent->received)
        if (r.message == WM_NOTIFY)
            EXPECT_EQ(static_cast<WPARAM>(kBarId), r.wParam);

    // Below the items: no click reaches the parent.
    parent->notices.clear();
    Click(POINT{10, ItemRect(2).bottom + 10});
    EXPECT_TRUE(Notices(NM_CLICK).empty());
    EXPECT_TRUE(Notices(LVN_ITEMCHANGED).empty());
}

TEST_F(ShortcutBarTest, SelectionsBeforeTheNoticeIsHandledGiveOneNotice) {
    ASSERT_TRUE(Create());
    AddItems({L"One", L"Two", L"Three"});
    parent->notices.clear();
    EXPECT_TRUE(bar->SelectItem(0, true));
    EXPECT_TRUE(bar->SelectItem(2, true));
    EXPECT_TRUE(Notices(LVN_ITEMCHANGED).empty()); // posted, not sent
    Pump();
    std::vector<NMLISTVIEW> changes = Notices(LVN_ITEMCHANGED);
    ASSERT_EQ(1u, changes.size());
    // The notice names the item of the first call, although the selection has moved on to item 2.
    // The second call adds no notice while one is still waiting.
    EXPECT_EQ(0, changes[0].iItem);
    EXPECT_TRUE(bar->SelectItem(1, true));
    Pump();
    changes = Notices(LVN_ITEMCHANGED);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(1, changes[1].iItem);
    // Clearing a selection is no notice.
    EXPECT_TRUE(bar->SelectItem(1, false));
    Pump();
    // The parent still holds the two earlier notices, so an unchanged count means that nothing was
    // added.
    EXPECT_EQ(2u, Notices(LVN_ITEMCHANGED).size());
}

TEST_F(ShortcutBarTest, BackgroundShowsBitmapCopiesAndTheThemeGradient) {
    // kElsewhere fills the source outside the wanted area. It would show up if the bar took the
    // whole bitmap or copied from the wrong offset.
    const COLORREF kArea = RGB(200, 40, 40), kElsewhere = RGB(40, 200, 40), kBottom = RGB(40, 40, 200);
    HBITMAP top = SolidBitmap(300, 50, kElsewhere);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, top);
        RECT area = {10, 5, 250, 25};
        HBRUSH brush = CreateSolidBrush(kArea);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    HBITMAP bottom = SolidBitmap(100, 10, kBottom);
    RECT area = {10, 5, 250, 25};
    ASSERT_TRUE(Create(false, top, &area, bottom));
    // The bar keeps copies: the host's bitmaps are its own to delete.
    EXPECT_TRUE(DeleteObject(top));
    EXPECT_TRUE(DeleteObject(bottom));
    AddItems({L"One", L"Two"});
    // The top copy's 20 rows count towards the ideal height, 88 + 20 = 108, while the 10 rows of
    // the bottom bitmap do not.
    EXPECT_EQ(2 * 44 + 20, bar->GetIdealHeight());
    RECT pager;
    GetWindowRect(bar->pager, &pager);
    // A RECT is mapped as two points, here from the screen to the bar's client area.
    MapWindowPoints(HWND_DESKTOP, bar->GetWindow(), reinterpret_cast<POINT*>(&pager), 2);
    EXPECT_EQ(20, pager.top);
    EXPECT_EQ(20 + 88, pager.bottom);

    DibSurface surface(kWidth, kHeight);
    // Green is in neither the theme nor the bitmaps, so it marks the pixels that erasing has left
    // untouched.
    surface.Fill(0xFF00FF00);
    EXPECT_EQ(1, SendMessageW(bar->GetWindow(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0));
    const COLORREF background = g_Colors.DeckBar.Background.from;
    // The bottom copy sits in the lower left corner, columns 0 to 99 and rows 390 to 399. Column
    // 100 is therefore the first one to show the gradient again.
    struct Case {
        int x, y;
        COLORREF colour;
    } cases[] = {
        {0, 0, kArea},
        {kWidth - 1, 19, kArea},
        {kWidth - 1, 10, kArea}, // top copy, 240 x 20
        {5, 50, RGB(0, 255, 0)}, // the pager's area is left alone
        {5, 120, background},
        {kWidth - 1, 300, background}, // the rest
        {0, kHeight - 10, kBottom},
        {99, kHeight - 1, kBottom},
        {100, kHeight - 1, background},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, surface.Colour(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(ShortcutBarTest, CopyBitmapAreaTakesTheAreaOrTheWholeBitmap) {
    HBITMAP source = SolidBitmap(30, 20, RGB(1, 2, 3));
    struct Case {
        const RECT* area;
        LONG width, height;
    };
    // An empty rectangle counts as no area and gives the whole bitmap; the other one measures 12 -
    // 2 = 10 by 8 - 3 = 5.
    RECT empty = {7, 7, 7, 7}, part = {2, 3, 12, 8};
    for (const Case& c : {Case{nullptr, 30, 20}, Case{&empty, 30, 20}, Case{&part, 10, 5}}) {
        HBITMAP copy = bar->CopyBitmapArea(source, c.area);
        ASSERT_NE(nullptr, copy);
        BITMAP info = {};
        GetObjectW(copy, sizeof(info), &info);
        EXPECT_EQ(c.width, info.bmWidth);
        EXPECT_EQ(c.height, info.bmHeight);
        EXPECT_TRUE(DeleteObject(copy));
    }
    // A null source gives null even with a valid area. None of these calls needs the bar to have a
    // window.
    EXPECT_EQ(nullptr, bar->CopyBitmapArea(nullptr, &part));
    DeleteObject(source);
}

TEST_F(ShortcutBarTest, BadIndexesAndInputs) {
    EXPECT_EQ(-1, bar->AddItem(0, L"before the window"));
    EXPECT_EQ(0, bar->GetIdealHeight());
    ASSERT_TRUE(Create());
    EXPECT_EQ(0, bar->GetIdealHeight()); // no items: only the top bitmap
    EXPECT_EQ(0, bar->AddItem(0, L"One"));
    EXPECT_EQ(1, bar->InsertIconItem(99, nullptr, L"Two")); // past the end: appended
    // A null caption is accepted and still makes an item, so the index goes on to 2.
    EXPECT_EQ(2, bar->AddItem(0, nullptr));
    EXPECT_FALSE(bar->SelectItem(99, true));
    wchar_t text[16] = L"untouched";
    // With a window, a missing index succeeds and gives an empty text, so the result doesn't tell
    // a caller whether the item exists.
    EXPECT_TRUE(bar->GetItemText(99, text, 16));
    EXPECT_STREQ(L"", text);
    EXPECT_FALSE(bar->GetItemText(0, nullptr, 16));
    EXPECT_FALSE(bar->GetItemText(0, text, 0));
    EXPECT_FALSE(bar->LoadSkin(nullptr));
    EXPECT_FALSE(bar->LoadSkinFile(nullptr));
}

TEST_F(ShortcutBarTest, IconItemsGoToTheImageList) {
    ASSERT_TRUE(Create());
    HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    EXPECT_EQ(0, bar->AddIconItem(icon, L"One"));
    EXPECT_EQ(0, bar->InsertIconItem(0, icon, L"Zero"));
    // Images are numbered in the order they were added, not by item. Inserting Zero at the front
    // moves One to index 1, yet One keeps image 0 and Zero has image 1.
    EXPECT_EQ(2, ImageList_GetImageCount(bar->images));
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    SendMessageW(bar->list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(0, item.iImage);
    item.iItem = 0;
    SendMessageW(bar->list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(1, item.iImage);
    // The icon is drawn from the image list, left of the caption.
    auto surface = PrintItems();
    EXPECT_NE(g_Colors.DeckBar.Normal.from, surface->Colour(4 + 16, 6 + 16));
}

// ---- skins

TEST_F(ShortcutBarTest, SkinnedItemsPaintSlicesAndIconCells) {
    ASSERT_TRUE(bar->LoadSkin(Wide(WriteSkin("deck.skn", SkinText())).c_str()));
    ASSERT_TRUE(Create());
    EXPECT_TRUE(bar->IsSkinned());
    AddItems({L"A", L"B", L"C"}, 2);
    HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    bar->AddIconItem(icon, L"D"); // image 0
    Layout(bar->GetWindow());
    // Skinned items take their height from the slices and the gap, 40 + 2 = 42, in place of the
    // plain 44.
    EXPECT_EQ(kSliceHeight + kGap, ItemRect(0).bottom - ItemRect(0).top);
    EXPECT_EQ(4 * (kSliceHeight + kGap), bar->GetIdealHeight());

    bar->SelectItem(2, true);
    Pump();
    SetFocus(nullptr);
    HotTrack(ItemCentre(1));
    auto surface = PrintItems();
    struct Case {
        int item, look;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        int top = ItemRect(c.item).top;
        // Wine starts an owner-drawn report row 2 pixels in; Windows at 0.
        EXPECT_EQ(SliceColour(c.look, 0), surface->Colour(3, top + 1)) << c.item;
        // Across 180 pixels Left covers columns 0 to 23, Right the last 6, and the 4-pixel Middle
        // is spread over the rest, so column 90 has to show it.
        EXPECT_EQ(SliceColour(c.look, 1), surface->Colour(kWidth / 2, top + 1)) << c.item;
        EXPECT_EQ(SliceColour(c.look, 2), surface->Colour(kWidth - 1, top + 1)) << c.item;
        // Row 38 of the item is slice row 38, or 36 where the row starts 2 pixels lower. Both are
        // among the four transparent rows, 36 to 39.
        EXPECT_EQ(kSkinBackground, surface->Colour(kWidth / 2, top + kSliceHeight - 2)) << c.item;
        // Image 2: the third cell of the look's strip, centred in the Left slice.
        EXPECT_EQ(IconColour(c.look, 2), surface->Colour(kLeftWidth / 2, top + kSliceHeight / 2)) << c.item;
    }
    // Image 0 of an icon item: the strip's first cell, not the image list's icon.
    EXPECT_EQ(IconColour(0, 0), surface->Colour(kLeftWidth / 2, ItemRect(3).top + kSliceHeight / 2));
    // The gap below the slices keeps the skin's background colour.
    EXPECT_EQ(kSkinBackground, surface->Colour(kWidth / 2, ItemRect(0).bottom - 1));

    HotTrack(ItemCentre(2));
    surface = PrintItems();
    // An item that is both selected and hot takes the fourth look, which none of the three cases
    // above covers.
    EXPECT_EQ(SliceColour(3, 1), surface->Colour(kWidth / 2, ItemRect(2).top + 1));
    EXPECT_EQ(IconColour(3, 2), surface->Colour(kLeftWidth / 2, ItemRect(2).top + kSliceHeight / 2));
}

TEST_F(ShortcutBarTest, SkinnedIdealWidthAndTextBelow) {
    ASSERT_TRUE(bar->LoadSkin(Wide(WriteSkin("below.skn", SkinText("Text On Bottom = 1\n"))).c_str()));
    ASSERT_TRUE(Create(true));
    AddItems({L"Tiny"}, 1);
    EXPECT_TRUE(bar->textBelow);
    HFONT font = bar->skin->fonts.GetFont(0);
    HDC dc = GetDC(bar->list);
    HGDIOBJ old = SelectObject(dc, font);
    RECT box = {};
    DrawTextExW(dc, const_cast<wchar_t*>(L"Tiny"), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX,
                nullptr);
    SelectObject(dc, old);
    ReleaseDC(bar->list, dc);
    // With the caption below, the wider of caption and 16-pixel cell counts. Beside the icon, the
    // caption's width is added to the whole Left slice, since the icon sits inside it.
    EXPECT_EQ(std::max<int>(box.right, kCell) + 20, bar->GetIdealWidth());
    // Changing the flag directly is enough because the width is computed on each call. It has to
    // be set back before the items are printed.
    bar->textBelow = false;
    EXPECT_EQ(box.right + kLeftWidth + 20, bar->GetIdealWidth());
    bar->textBelow = true;
    // Below: the icon cell centred across the item at the icon offset.
    auto surface = PrintItems();
    EXPECT_EQ(IconColour(0, 1), surface->Colour(kWidth / 2, 5 + kCell / 2));
    // The cell covers columns 82 to 97 and rows 5 to 20. Its corners are tested at columns 85 and
    // 95, and row 22 below it must show the Middle slice again.
    EXPECT_EQ(IconColour(0, 1), surface->Colour(kWidth / 2 - kCell / 2 + 3, 5));
    EXPECT_EQ(IconColour(0, 1), surface->Colour(kWidth / 2 + kCell / 2 - 3, 5 + kCell - 1));
    EXPECT_EQ(SliceColour(0, 1), surface->Colour(kWidth / 2, 5 + kCell + 1));
}

TEST_F(ShortcutBarTest, TextOnBottomOfAnEarlySkinYieldsToTheArgument) {
    ASSERT_TRUE(bar->LoadSkin(Wide(WriteSkin("below.skn", SkinText("Text On Bottom = 1\n"))).c_str()));
    ASSERT_TRUE(Create(false));
    // Create applies its argument after a skin that was loaded earlier, so false wins. A skin that
    // Create itself loads from the theme has the last word instead, as the next test shows.
    EXPECT_FALSE(bar->textBelow);
}

TEST_F(ShortcutBarTest, ThemeSkinLoadsAtCreationAndStays) {
    WriteSkin("themed.skn", SkinText("Text On Bottom = 1\n"));
    // The plain theme has a single section, so the added line still belongs to DeckBar.
    LoadTheme("skinned.thm", std::string(kPlainTheme) + "Custom = themed.skn\n");
    ASSERT_NE(nullptr, g_DeckBarFile);
    ASSERT_TRUE(Create(false));
    EXPECT_TRUE(bar->IsSkinned());
    EXPECT_TRUE(bar->textBelow); // the theme's skin replaces the argument
    AddItems({L"One"});
    EXPECT_EQ(kSliceHeight + kGap, ItemRect(0).bottom - ItemRect(0).top);
    ShortcutBarSkin* first = bar->skin;
    std::string other = WriteSkin("other.skn", "[General]\nImage = deck.png\nButton Gap = 30\n");
    EXPECT_TRUE(bar->LoadSkin(Wide(other).c_str()));
    // A second load reports success but changes nothing: the bar keeps the same skin object and
    // its gap of 2, not 30.
    EXPECT_EQ(first, bar->skin);
    EXPECT_EQ(kGap, bar->skin->buttonGap);

    // A skin of the host's choice loaded before Create wins over the theme's.
    DestroyWindow(bar->GetWindow());
    // Destroying the window drops the skin too, which is what makes room for the other one.
    EXPECT_FALSE(bar->IsSkinned());
    ASSERT_TRUE(bar->LoadSkin(Wide(other).c_str()));
    ASSERT_TRUE(Create(false));
    EXPECT_EQ(30, bar->skin->buttonGap);
}

TEST_F(ShortcutBarTest, BadSkinFilesLeaveTheBarUnskinned) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"noimage.skn", "[General]\nButton Gap = 3\n[Item]\nLeft = 0 0 24 40\n"},
        {"badimage.skn", SkinText("", "missing.png")},
        {"notpng.skn", SkinText("", "notpng.skn")},
    };
    // The files fail in three ways: no Image key, an image that doesn't exist, and an image that
    // is the skin's own text file and so no PNG.
    for (const Case& c : cases) {
        EXPECT_FALSE(bar->LoadSkin(Wide(WriteSkin(c.name, c.text)).c_str())) << c.name;
        EXPECT_FALSE(bar->IsSkinned()) << c.name;
    }
    EXPECT_FALSE(bar->LoadSkin(Wide(ScratchFolder() + "\\absent.skn").c_str()));
    EXPECT_FALSE(bar->LoadSkin(L"no-such-folder\\absent.skn"));
    ASSERT_TRUE(Create());
    AddItems({L"One"});
    // After the failed loads the bar must fall back to plain items entirely, in height as well as
    // in colour.
    EXPECT_EQ(44, ItemRect(0).bottom - ItemRect(0).top);
    auto surface = PrintItems();
    EXPECT_EQ(g_Colors.DeckBar.Normal.from, surface->Colour(kWidth - 8, 8));
}

TEST_F(ShortcutBarTest, CyclesLeakNoGdiHandles) {
    std::wstring skin = Wide(WriteSkin("cycle.skn", SkinText()));
    auto cycle = [&](bool skinned) {
        auto* other = new Kalvo::CShortcutBar();
        other->AddRef();
        if (skinned)
            other->LoadSkin(skin.c_str());
        HBITMAP top = SolidBitmap(50, 10, RGB(1, 2, 3));
        RECT area = {0, 0, 20, 5};
        // The skinned cycles also put the caption below the icon, so both layouts are covered. One
        // bitmap serves as top and bottom and can be deleted at once, because the bar holds
        // copies.
        other->Create(parent->hwnd(), kBarId, skinned, top, &area, top, nullptr);
        DeleteObject(top);
        HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        other->AddIconItem(icon, L"One");
        other->AddItem(0, L"Two");
        Layout(other->GetWindow());
        other->SelectItem(1, true);
        other->GetIdealWidth();
        DibSurface surface(kWidth, kHeight);
        SendMessageW(other->list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        SendMessageW(other->GetWindow(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
        // Handles the notice that SelectItem has posted while the window still exists.
        Pump();
        DestroyWindow(other->GetWindow());
        other->Release();
    };
    // One run of each kind comes before the count, so handles that are created once and then kept
    // are not taken for a leak. Of the 15 runs after it, 8 are skinned and 7 plain; one handle
    // lost per run would shift the count by 15.
    cycle(true);
    cycle(false);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 15; ++i)
        cycle(i % 2 == 0);
    EXPECT_EQ(before, CountFreeGdiHandles());
}

TEST_F(ShortcutBarTest, AfterItsWindowIsGoneTheBarsCallsFail) {
    ASSERT_TRUE(Create());
    AddItems({L"One"});
    DestroyWindow(bar->GetWindow());
    EXPECT_EQ(nullptr, bar->GetWindow());
    EXPECT_EQ(nullptr, bar->list);
    EXPECT_EQ(nullptr, bar->pager);
    EXPECT_EQ(-1, bar->AddItem(0, L"Two"));
    EXPECT_FALSE(bar->SelectItem(0, true));
    wchar_t text[16] = L"untouched";
    // Without a window the call fails, unlike with a bad index, but the buffer is still cleared so
    // that no stale text is left in it.
    EXPECT_FALSE(bar->GetItemText(0, text, 16));
    EXPECT_STREQ(L"", text);
    // A new window can be made for the same object.
    EXPECT_TRUE(Create());
    // Index 0 shows that the items of the destroyed window are gone.
    EXPECT_EQ(0, bar->AddItem(0, L"Again"));
}

TEST_F(ShortcutBarTest, AnObjectReleasedBeforeItsWindowUnbindsAndFreesItsHandles) {
    HBITMAP top = SolidBitmap(50, 10, RGB(1, 2, 3));
    auto cycle = [&] {
        auto* early = new Kalvo::CShortcutBar();
        early->AddRef();
        early->Create(parent->hwnd(), kBarId, false, top, nullptr, top, nullptr);
        // The handle is kept in a local because the object can't be asked for it after Release.
        HWND window = early->GetWindow();
        early->AddItem(0, L"One");
        Layout(window);
        early->Release();
        // The window finds its object through this slot. If it were not cleared, the messages sent
        // below would reach a freed object.
        EXPECT_EQ(0, GetWindowLongPtrA(window, GWLP_USERDATA));
        // The window still answers, without its object.
        DibSurface surface(kWidth, kHeight);
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
        Layout(window);
        Pump();
        DestroyWindow(window);
    };
    cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 10; ++i)
        cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
    DeleteObject(top);
}

// A host subclasses the list view on top of the bar's: the pager still scrolls instead of
// the list, and both procedures see the list's messages until its end.
TEST_F(ShortcutBarTest, AHostSubclassOnTheListKeepsBothWorking) {
    ASSERT_TRUE(Create());
    // Installed after the bar's own subclass, so the host sees messages first and has to pass them
    // on to the bar's procedure.
    ForeignSubclass host(bar->list);
    AddItems({L"One", L"Two", L"Three"});
    SetWindowLongPtrW(bar->list, GWL_STYLE, GetWindowLongPtrW(bar->list, GWL_STYLE) | WS_VSCROLL);
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although nothing moves. By the end of that
    // message the style forced on above must be gone again, with the host in the chain.
    SetWindowPos(bar->list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(0, GetWindowLongPtrW(bar->list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_GE(host.Count(WM_NCCALCSIZE), 1);
    wchar_t text[16] = {};
    EXPECT_TRUE(bar->GetItemText(1, text, 16));
    EXPECT_STREQ(L"Two", text);
    DestroyWindow(bar->GetWindow());
    // Exactly one: the host must still be in the chain at the list's last message, and must not
    // get it twice.
    EXPECT_EQ(1, host.Count(WM_NCDESTROY));
}

} // namespace
