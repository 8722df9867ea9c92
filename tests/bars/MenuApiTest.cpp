// Popup menus as a host sees them: the menu object from the factory through its slots,
// and the exported CMenuXP with copies that share one object, drawing with the loaded
// theme's menu colours.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "KalvoxInterfaces.h"
#include "KalvoxTheme.h"
#include "support/MenuTestSupport.h"
#include "support/TestPaths.h"

using namespace menu_test;

namespace {

// The surface takes a DIB pixel with red in the high byte, so the same colour reads back as
// RGB(0x12, 0x34, 0x56), the value the test below expects where nothing was painted.
const DWORD kCanvas = 0x00123456;
const RECT kItem = {0, 0, 200, 22};

class MenuApi : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The tests then compare pixels with g_Colors
    // instead of fixed values, so they hold for whatever colours the theme file carries.
    static void SetUpTestSuite() { LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()); }
};

TEST_F(MenuApi, FactoryObjectDrawsThroughItsSlots) {
    // The factory hands over one reference, which the test must release: QueryInterface raises the
    // count to two, the first Release leaves 1 and the last one 0.
    auto* menu = static_cast<Kalvo::IMenu*>(kalCreateInstance(Kalvo::IID_IMenu));
    ASSERT_NE(nullptr, menu);
    Kalvo::IMenu* again = nullptr;
    EXPECT_EQ(S_OK, menu->QueryInterface(Kalvo::IID_IMenu, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(menu, again);
    EXPECT_EQ(1u, again->Release());

    ImageOwner owner;
    HICON icon = MakeSolidIcon(16, RGB(0, 255, 0));
    owner.answer = {0, kMenuImageIcon, icon, 0, 0};
    HMENU hmenu = BuildTestMenu();
    menu->PrepareMenu(hmenu, owner.window);
    EXPECT_EQ(hmenu, menu->GetHmenu());
    // Width and height go in as zero, so the 5 checked below can only come from MeasureItem.
    MEASUREITEMSTRUCT separator = {ODT_MENU, 0, kSeparatorId, 0, 0, 0};
    menu->MeasureItem(&separator);
    EXPECT_EQ(5u, separator.itemHeight);

    const MENUCOLORS& colours = g_Colors.FrameWindow.Menu;
    DibSurface surface(220, 30);
    surface.Fill(kCanvas);
    DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kOpenId, 0, kItem);
    menu->DrawItem(&item);
    EXPECT_EQ(colours.BackGround, surface.Colour(150, 1));
    // The side bar is a gradient across the icon column, so its first column is compared with the
    // start colour within a tolerance of 12, while the flat background must match exactly.
    EXPECT_PRED3(NearColour, colours.SideBar.from, surface.Colour(0, 1), 12);
    // Without a tick the 16 x 16 image fills x 4 to 19 and y 2 to 17, so (12, 10) lies at its
    // centre.
    EXPECT_EQ(RGB(0, 255, 0), surface.Colour(12, 10));
    ASSERT_EQ(1u, owner.received.size());
    EXPECT_EQ(kOpenId, owner.received[0].id);

    // With icons off the second draw must neither paint the column nor ask the owner again, so the
    // count of received requests stays at 1.
    menu->ShowIcons(false);
    surface.Fill(kCanvas);
    menu->DrawItem(&item);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), surface.Colour(5, 10)); // no side bar, no image
    EXPECT_EQ(1u, owner.received.size());

    EXPECT_EQ(0u, menu->Release());
    DestroyMenu(hmenu);
    DestroyIcon(icon);
}

TEST_F(MenuApi, CMenuXPCopiesShareOneMenuObject) {
    HMENU hmenu = BuildTestMenu();
    // Declared outside the block so that the handle value can still be looked up after the
    // wrappers inside are gone.
    HFONT font = nullptr;
    {
        // Created on the heap so that the first wrapper can be deleted while its copies live on.
        CMenuXP* first = new CMenuXP();
        font = first->GetMenuFont();
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(font, CMenuXP::m_hfontMenu);
        EXPECT_EQ(nullptr, static_cast<HMENU>(*first));
        first->PrepareMenu(hmenu, nullptr);
        EXPECT_EQ(hmenu, static_cast<HMENU>(*first));
        CMenuXP copy(*first);
        EXPECT_EQ(hmenu, static_cast<HMENU>(copy));
        CMenuXP assigned;
        assigned = copy;
        // Assigning a wrapper to itself must leave its menu in place; the handle is read back
        // right after.
        assigned = assigned;
        EXPECT_EQ(hmenu, static_cast<HMENU>(assigned));
        delete first;
        // The copies keep the object, and with it the font, alive.
        EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
        DibSurface surface(220, 30);
        surface.Fill(kCanvas);
        // Drawing after the first wrapper's deletion shows that the shared object still works and
        // not just that its font exists. A selected item has its frame on the top row, hence the
        // probe at (100, 0).
        DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kSaveId, ODS_SELECTED, kItem);
        assigned.DrawItem(&item);
        const MENUCOLORS& colours = g_Colors.FrameWindow.Menu;
        EXPECT_EQ(colours.Frame, surface.Colour(100, 0));
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, kSaveId, 0, 0, 0};
        copy.MeasureItem(&measure);
        EXPECT_GE(measure.itemHeight, 20u);
    }
    // GetObjectType returns 0 for a handle that is no longer a GDI object. The font lasts as long
    // as some menu object does, so a menu object leaked anywhere earlier in the process would fail
    // this line.
    EXPECT_EQ(0u, GetObjectType(font)); // the last wrapper released the last object
    DestroyMenu(hmenu);
}

struct TrackedOwner {
    int menuMessages = 0; // measure and draw requests of menu items that reached the owner
    bool closed = false;
};
// The link from the window procedure to the running test's log. While it is null the procedure
// passes every message to the default handling.
TrackedOwner* g_Tracked = nullptr;

// EndMenu is called from inside the owner's procedure because TrackPopupMenu does not return until
// the menu closes, so the test body has no chance to do it.
LRESULT CALLBACK TrackedOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_Tracked != nullptr) {
        // One cast serves both messages, since MEASUREITEMSTRUCT and DRAWITEMSTRUCT both begin
        // with CtlType.
        if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) &&
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU)
            ++g_Tracked->menuMessages;
        // The menu loop sends WM_ENTERIDLE once it has nothing left to process, which is the
        // normal way out. The timer is the fallback that keeps the test from hanging if that
        // message does not come.
        if ((message == WM_ENTERIDLE && wParam == MSGF_MENU) || message == WM_TIMER) {
            g_Tracked->closed = true;
            EndMenu();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(MenuApi, CMenuXPTracksAPopupAndGivesTheOwnerBack) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TrackedOwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KalvoxMenuApiOwner";
    RegisterClassW(&wc);
    HWND owner =
        CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    // Gives the menu three seconds before the fallback in the window procedure closes it.
    SetTimer(owner, 1, 3000, nullptr);
    TrackedOwner log;
    g_Tracked = &log;
    HMENU hmenu = BuildTestMenu();
    CMenuXP menu;
    menu.TrackPopupMenu(hmenu, 30, 30, owner, nullptr);
    EXPECT_TRUE(log.closed);
    // Zero means the measure and draw requests were answered before they got to the owner's own
    // procedure.
    EXPECT_EQ(0, log.menuMessages);
    MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE};
    GetMenuItemInfoW(hmenu, kOpenId, FALSE, &info);
    // The items stay owner-drawn after tracking has ended.
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    // The window must have its own procedure back once the call returns, or later messages would
    // still go to the wrapper's.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TrackedOwnerProc), GetWindowLongPtrW(owner, GWLP_WNDPROC));
    // Cleared before the window is destroyed, as DestroyWindow sends further messages, and before
    // the local log goes out of scope.
    g_Tracked = nullptr;
    DestroyMenu(hmenu);
    DestroyWindow(owner);
}

// A host's menu that paints its own item backgrounds: the wrapper's own slots are there
// to be replaced, and DrawItem can be too.
class HostMenu : public CMenuXP {
public:
    int drawn = 0;
    // Counts the call and forwards it, so the picture is still the one the base class draws.
    void DrawItem(const DRAWITEMSTRUCT* item) override {
        ++drawn;
        CMenuXP::DrawItem(item);
    }
};

TEST_F(MenuApi, DerivedWrapperKeepsTheDrawingOfTheInnerObject) {
    HMENU hmenu = BuildTestMenu();
    HostMenu menu;
    menu.PrepareMenu(hmenu, nullptr);
    DibSurface surface(220, 30);
    surface.Fill(kCanvas);
    DRAWITEMSTRUCT item = MakeDrawItem(surface.dc(), hmenu, kSaveId, 0, kItem);
    // Calling through the base type checks that DrawItem is dispatched virtually. The count of
    // exactly 1 also shows that the forwarded call does not come back into the override.
    CMenuXP& base = menu;
    base.DrawItem(&item);
    EXPECT_EQ(1, menu.drawn);
    EXPECT_EQ(g_Colors.FrameWindow.Menu.BackGround, surface.Colour(150, 1));
    DestroyMenu(hmenu);
}

} // namespace
