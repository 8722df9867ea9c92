// The menu object: counting and interfaces, the shared fonts, owner-draw marking,
// measuring, and no handle left behind.
#include <gtest/gtest.h>

#include "bars/Menu.h"
#include "core/ComponentRegistry.h"
#include "support/MenuTestSupport.h"

#include <string>
#include <vector>

using namespace menu_test;

namespace {

// A new menu starts at a count of 0, not 1. The two successful queries below bring it to 2, AddRef
// makes 3, and the three Release calls count down to 0. The refused interface and the null out
// pointer must add nothing, or these numbers would be off.
TEST(MenuObject, InterfacesAndCounting) {
    auto* menu = new Kalvo::CMenu();
    // Starts as a non-null value so that the null check below proves the refused query cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, menu->QueryInterface(Kalvo::IID_ISkin, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(S_OK, menu->QueryInterface(IID_IUnknown, &out));
    EXPECT_EQ(static_cast<Kalvo::IMenu*>(menu), out);
    EXPECT_EQ(S_OK, menu->QueryInterface(Kalvo::IID_IMenu, &out));
    EXPECT_EQ(static_cast<Kalvo::IMenu*>(menu), out);
    EXPECT_EQ(3u, menu->AddRef());
    EXPECT_EQ(2u, menu->Release());
    EXPECT_EQ(E_POINTER, menu->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(1u, menu->Release());
    EXPECT_EQ(0u, menu->Release());
}

// Compares one font handle across two menus with overlapping lifetimes: releasing the first must
// leave the font valid, and releasing the second must delete it.
TEST(MenuObject, FontsLiveWhileAnyMenuLives) {
    auto* first = new Kalvo::CMenu();
    first->AddRef();
    HFONT font = first->GetMenuFont();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = 500;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0));
    LOGFONTW made = {};
    GetObjectW(font, sizeof(made), &made);
    // Face and height must match what the system reports for menus, so a font made from fixed
    // values would fail here.
    EXPECT_EQ(std::wstring(metrics.lfMenuFont.lfFaceName), std::wstring(made.lfFaceName));
    EXPECT_EQ(metrics.lfMenuFont.lfHeight, made.lfHeight);

    auto* second = new Kalvo::CMenu();
    second->AddRef();
    EXPECT_EQ(font, second->GetMenuFont());
    first->Release();
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
    second->Release();
    // GetObjectType gives 0 for a handle that is no longer a GDI object, which is how the deletion
    // is seen.
    EXPECT_EQ(0u, GetObjectType(font));
}

TEST(MenuObject, TheFactoryMakesOneThatReleaseDeletes) {
    // The factory hands out a reference that is already counted, unlike a plain new, so there is
    // no AddRef here and the single Release below reaches 0.
    auto* menu = static_cast<Kalvo::IMenu*>(kalCreateInstance(Kalvo::IID_IMenu));
    ASSERT_NE(nullptr, menu);
    HFONT font = menu->GetMenuFont();
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
    EXPECT_EQ(nullptr, menu->GetHmenu());
    EXPECT_EQ(0u, menu->Release());
    EXPECT_EQ(0u, GetObjectType(font)); // the only menu is gone, and its fonts with it
}

// Reads the items by position and appends each text to texts at the matching index. It doesn't
// clear texts first, so a caller that reuses a vector has to empty it.
std::vector<MENUITEMINFOW> ReadAll(HMENU menu, std::vector<std::wstring>* texts) {
    std::vector<MENUITEMINFOW> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU};
        info.dwTypeData = text;
        // GetMenuItemInfoW overwrites cch with the length it copied, so the size has to be set
        // afresh for each item.
        info.cch = 64;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        // The buffer is local to this turn of the loop, so the stored copy must not keep pointing
        // at it.
        info.dwTypeData = nullptr;
        items.push_back(info);
        texts->push_back(text);
    }
    return items;
}

TEST(PrepareMenu, MarksEveryItemOfEveryLevelAndKeepsTheRest) {
    HMENU inner = nullptr;
    HMENU menu = BuildTestMenu(&inner);
    // A third level, hung below inner, shows that the marking goes deeper than the direct
    // submenus.
    HMENU deepest = CreatePopupMenu();
    AppendMenuW(deepest, MF_STRING | MF_GRAYED | MF_CHECKED, 301, L"Deep");
    AppendMenuW(inner, MF_POPUP, reinterpret_cast<UINT_PTR>(deepest), L"Deeper");
    std::vector<std::wstring> beforeTexts, afterTexts, deepTexts;
    std::vector<MENUITEMINFOW> before = ReadAll(menu, &beforeTexts);
    UINT deepState = ReadAll(deepest, &deepTexts)[0].fState;

    auto* object = new Kalvo::CMenu();
    object->AddRef();
    HWND owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
    object->PrepareMenu(menu, owner);
    EXPECT_EQ(menu, object->GetHmenu());

    std::vector<MENUITEMINFOW> after = ReadAll(menu, &afterTexts);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(beforeTexts, afterTexts);
    for (size_t i = 0; i < after.size(); ++i) {
        // The flag is added to the type, not put in its place: a separator goes from 0x800 to
        // 0x900.
        EXPECT_EQ(before[i].fType | MFT_OWNERDRAW, after[i].fType) << i;
        EXPECT_EQ(before[i].wID, after[i].wID) << i;
        EXPECT_EQ(before[i].fState, after[i].fState) << i;
    }
    for (HMENU sub : {inner, deepest}) {
        std::vector<std::wstring> texts;
        for (const MENUITEMINFOW& item : ReadAll(sub, &texts))
            EXPECT_TRUE(item.fType & MFT_OWNERDRAW);
    }
    // Without this, index 0 would still hold the text read before PrepareMenu and the comparison
    // would prove nothing.
    deepTexts.clear();
    MENUITEMINFOW deep = ReadAll(deepest, &deepTexts)[0];
    EXPECT_EQ(L"Deep", deepTexts[0]);
    EXPECT_EQ(deepState, deep.fState);
    EXPECT_TRUE(deep.fState & MFS_CHECKED);

    object->PrepareMenu(menu, owner); // a second time changes nothing
    std::vector<std::wstring> againTexts;
    std::vector<MENUITEMINFOW> again = ReadAll(menu, &againTexts);
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(after[i].fType, again[i].fType);
    // A null menu makes the object let go of the handle it held.
    object->PrepareMenu(nullptr, nullptr);
    EXPECT_EQ(nullptr, object->GetHmenu());
    object->Release();
    // DestroyMenu also destroys the submenus, so inner and deepest need no call of their own.
    DestroyMenu(menu);
}

// What the test expects MeasureItem to make of a text in the given font.
SIZE TextSize(HFONT font, const wchar_t* text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    RECT bounds = {};
    DrawTextW(screen, text, -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_VCENTER);
    // The font has to leave the DC before the caller deletes it, because a selected font can't be
    // deleted.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct MeasureCase {
    const char* name;
    UINT id;
    bool icons;
    const wchar_t* text; // null: a separator
    bool bold;
};

const MeasureCase kMeasureCases[] = {
    {"TextWithIcons", kOpenId, true, L"&Open\tCtrl+O", false},
    {"TextWithoutIcons", kOpenId, false, L"&Open\tCtrl+O", false},
    {"DefaultItemInBold", kSaveId, true, L"&Save", true},
    {"RadioItem", kRadioId, true, L"Radio", false},
    {"Separator", kSeparatorId, true, nullptr, false},
    {"SeparatorWithoutIcons", kSeparatorId, false, nullptr, false},
};

class MeasureItems : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureItems, SizeFromTheTextAndTheIconColumn) {
    const MeasureCase& c = GetParam();
    HMENU menu = BuildTestMenu();
    auto* object = new Kalvo::CMenu();
    object->AddRef();
    object->PrepareMenu(menu, nullptr);
    object->ShowIcons(c.icons);
    // Width and height start at 777 so that a size MeasureItem failed to write would show up.
    MEASUREITEMSTRUCT item = {ODT_MENU, 0, c.id, 777, 777, 0};
    object->MeasureItem(&item);
    if (c.text == nullptr) {
        EXPECT_EQ(5u, item.itemHeight);
        EXPECT_EQ(0u, item.itemWidth);
    } else {
        LOGFONTW font = {};
        GetObjectW(object->GetMenuFont(), sizeof(font), &font);
        // The expected bold font is 300 heavier, capped at 900: a weight of 400 becomes 700, and
        // 700 becomes 900.
        if (c.bold)
            font.lfWeight = std::min<LONG>(font.lfWeight + 300, 900);
        HFONT measured = CreateFontIndirectW(&font);
        SIZE text = TextSize(measured, c.text);
        DeleteObject(measured);
        int iconWidth = c.icons ? 16 : 13, margin = c.icons ? 4 : 0, gap = c.icons ? 8 : 4;
        // The taller of text and icon decides, plus 4. A text 13 high gives 20 with icons and 17
        // without.
        EXPECT_EQ(static_cast<UINT>(std::max<LONG>(text.cy, iconWidth) + 4), item.itemHeight);
        // Besides the text, the width comes to 16 + 16 + 8 + 21 = 61 with icons and 8 + 13 + 0 +
        // 21 = 42 without.
        EXPECT_EQ(static_cast<UINT>(text.cx + 2 * gap + iconWidth + 2 * margin + 21), item.itemWidth);
    }
    object->Release();
    DestroyMenu(menu);
}

INSTANTIATE_TEST_SUITE_P(Items, MeasureItems, testing::ValuesIn(kMeasureCases),
                         [](const testing::TestParamInfo<MeasureCase>& info) { return info.param.name; });

TEST(MeasureItem, BoldIsWiderAndOtherControlsAreLeftAlone) {
    HMENU menu = BuildTestMenu();
    auto* object = new Kalvo::CMenu();
    object->AddRef();
    object->PrepareMenu(menu, nullptr);
    MEASUREITEMSTRUCT bold = {ODT_MENU, 0, kSaveId, 0, 0, 0};
    object->MeasureItem(&bold);
    MENUITEMINFOW info = {sizeof(info), MIIM_STATE};
    // Clearing the state removes the default mark from the same item. PrepareMenu isn't called
    // again, so MeasureItem has to notice the change by itself.
    info.fState = 0;
    SetMenuItemInfoW(menu, kSaveId, FALSE, &info);
    MEASUREITEMSTRUCT normal = {ODT_MENU, 0, kSaveId, 0, 0, 0};
    object->MeasureItem(&normal);
    EXPECT_GT(bold.itemWidth, normal.itemWidth);

    // Not a menu item, so the 11 and 22 must come back unchanged even though the id is one the
    // menu holds.
    MEASUREITEMSTRUCT list = {ODT_LISTBOX, 3, kSaveId, 11, 22, 33};
    object->MeasureItem(&list);
    EXPECT_EQ(11u, list.itemWidth);
    EXPECT_EQ(22u, list.itemHeight);
    object->MeasureItem(nullptr);
    // An id the menu does not hold measures as an empty text.
    MEASUREITEMSTRUCT unknown = {ODT_MENU, 0, 4242, 0, 0, 0};
    object->MeasureItem(&unknown);
    // 16 for the icon plus 4, so the empty text adds nothing to the height.
    EXPECT_EQ(20u, unknown.itemHeight);
    object->Release();
    DestroyMenu(menu);
}

// One round of everything a menu does, with good and bad input.
void MenuCycle() {
    ImageOwner owner;
    HICON icon = MakeSolidIcon(16, RGB(0, 200, 0));
    owner.answer = {0, kMenuImageIcon, icon, 0, 0};
    HMENU menu = BuildTestMenu();
    auto* object = new Kalvo::CMenu();
    object->AddRef();
    object->PrepareMenu(menu, owner.window);
    DibSurface surface(220, 30);
    // Six states for each of five ids make 30 draws, including combined states and an id that
    // isn't in the menu.
    const UINT states[] = {0, ODS_SELECTED, ODS_GRAYED, ODS_SELECTED | ODS_GRAYED, ODS_CHECKED, ODS_DEFAULT};
    const UINT ids[] = {kOpenId, kSaveId, kRadioId, kSeparatorId, 4242};
    for (UINT id : ids) {
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, id, 0, 0, 0};
        object->MeasureItem(&measure);
        for (UINT state : states) {
            DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), menu, id, state, {0, 0, 200, 22});
            object->DrawItem(&item);
        }
    }
    // Flips the shared colour setting so that both bar shapes get drawn, whichever was set. It is
    // flipped back below, or the next round and later tests would start from a different setting.
    g_Colors.FrameWindow.Menu.RoundedBar = !g_Colors.FrameWindow.Menu.RoundedBar;
    DRAWITEMSTRUCT item =
        MakeDrawItem(surface.dc(), menu, kOpenId, ODS_SELECTED | ODS_GRAYED, {0, 0, 200, 22});
    object->DrawItem(&item);
    item.itemState = ODS_SELECTED;
    object->DrawItem(&item);
    g_Colors.FrameWindow.Menu.RoundedBar = !g_Colors.FrameWindow.Menu.RoundedBar;
    // The owner now answers with a handle that is no real icon, so drawing has to cope with a bad
    // image and still leave no handle behind.
    owner.answer = {0, kMenuImageIcon, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(0xDEAD0)), 0, 0};
    item.itemState = ODS_GRAYED;
    object->DrawItem(&item);
    // Nothing to track: the owner is handed back untouched.
    LONG_PTR proc = GetWindowLongPtrW(owner.window, GWLP_WNDPROC);
    EXPECT_FALSE(object->TrackPopupMenuEx(nullptr, TPM_RETURNCMD, 0, 0, owner.window, nullptr));
    EXPECT_FALSE(object->TrackPopupMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xBAD0)), -1, -1,
                                        owner.window, reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xBAD))));
    // An unchanged window procedure shows that the failed calls left no subclass on the owner.
    EXPECT_EQ(proc, GetWindowLongPtrW(owner.window, GWLP_WNDPROC));
    object->Release();
    DestroyMenu(menu);
    DestroyIcon(icon);
}

TEST(MenuHandles, NoGdiHandleLeftBehindOverCycles) {
    MenuCycle(); // first use makes what is kept for the process
    int before = CountFreeGdiHandles();
    // Repeating the round magnifies a small leak: one handle lost per round would shift the count
    // by 25.
    for (int i = 0; i < 25; ++i)
        MenuCycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
