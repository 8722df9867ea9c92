// The command bar on a real rebar: its bands as the rebar reports them, hiding, locking,
// its background pixels, re-colouring after a theme load and its subclasses.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "KalvoxTheme.h"
#include "bars/CommandBar.h"
#include "bars/MenuBar.h"
#include "core/ComponentRegistry.h"
#include "core/Measure.h"
#include "support/CommandBarTestSupport.h"
#include "support/DibSurface.h"
#include "support/ForeignSubclass.h"
#include "support/TestPaths.h"

#include <memory>

using namespace cmdbar_test;

namespace {

// The style bits expected on a toolbar band when the bar was created with chevrons and the
// grippers are on. Bands that start a new row have RBBS_BREAK as well, which the expectations add
// themselves.
constexpr DWORD kChevronStyles = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | RBBS_USECHEVRON;

// Reads the fields that the command bar fills in on its toolbar objects.
struct ToolBarView : CToolBarXP {
    // A derived class may form a pointer to a protected base member only by naming itself. The
    // resulting pointer is still a pointer to a CToolBarXP member, so it works on an object that
    // is not a ToolBarView, and no cast is needed.
    static TOOLBARCOLORS* Colours(CToolBarXP* object) { return object->*(&ToolBarView::m_pColors); }
    static DWORD Flags(CToolBarXP* object) { return object->*(&ToolBarView::m_dwFlags); }
    static HWND Parent(CToolBarXP* object) { return object->*(&ToolBarView::m_hWndParent); }
};

class CommandBar : public testing::Test {
protected:
    // The bar starts with one reference and no rebar. Create is left to the tests, because they
    // choose the styles and the chevron argument, and one of them checks the calls made before it.
    void SetUp() override {
        // g_Colors is global. Some tests overwrite its fields or load a theme into it, so a copy
        // is put back at the end to keep the tests independent of their order.
        savedColours = g_Colors;
        host = CreateHost(&log);
        bar = new Kalvo::CCommandBar();
        bar->AddRef();
    }
    // The bar goes while its host window still exists, so it can take its subclass off a live
    // parent. A test that has released the bar or destroyed the host itself must set the pointer
    // or handle to null first.
    void TearDown() override {
        if (bar != nullptr)
            bar->Release();
        DestroyWindow(host);
        if (menu != nullptr)
            DestroyMenu(menu);
        g_Colors = savedColours;
    }
    HWND Rebar() { return bar->GetHwnd(); }
    // A toolbar band keeps its wrapper object in lParam. The menu band has 0 there, so this gives
    // null for it and the result must not be passed to ToolBarView.
    CToolBarXP* BandObject(int index) {
        return reinterpret_cast<CToolBarXP*>(ReadBand(Rebar(), index, RBBIM_LPARAM).lParam);
    }
    DWORD BandStyle(int index) { return ReadBand(Rebar(), index, RBBIM_STYLE).fStyle; }
    // Takes the rebar's band id, not the id given to AddToolBar: toolbar 5 is looked up as 15. The
    // result is -1 when no band has the id.
    int IndexOf(UINT id) { return static_cast<int>(SendMessageA(Rebar(), RB_IDTOINDEX, id, 0)); }

    COLORS savedColours;
    HostLog log;
    HWND host = nullptr;
    // A test that builds a menu stores it here, and TearDown destroys it. The bar is released
    // before that, so the menu outlives its use.
    HMENU menu = nullptr;
    Kalvo::CCommandBar* bar = nullptr;
};

// The bands are added in the order added toolbar, main toolbar, menu, yet the menu must end up
// first and the main toolbar last. The positions therefore come from the kind of band and not from
// the order of the calls.
TEST_F(CommandBar, BandsHaveTheirIdsStylesAndOrder) {
    ASSERT_TRUE(bar->Create(0, host, 77, true));
    EXPECT_EQ(77, GetDlgCtrlID(Rebar()));
    // The rebar's user data holds the bar, so that slot is not free for another value.
    EXPECT_EQ(bar, reinterpret_cast<Kalvo::CCommandBar*>(GetWindowLongPtrW(Rebar(), GWLP_USERDATA)));
    HWND main = CreateToolbar(host, TextButtons(10, 3));
    HWND added = CreateToolbar(host, TextButtons(20, 2));
    // The band id is the toolbar's id + 10, so 5 becomes the 15 in the table below. Ids 1 and 2
    // are fixed for the menu band and the main toolbar.
    ASSERT_TRUE(bar->AddToolBar(added, TRUE, 5));
    ASSERT_TRUE(bar->SetToolBar(main));
    menu = BuildWindowMenu();
    ASSERT_TRUE(bar->SetMenu(menu));

    struct Expected {
        UINT id;
        HWND child;
        DWORD style;
        bool object;
    } expected[] = {
        {1, bar->MenuBar()->Window(), RBBS_BREAK | RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS, false},
        {15, added, kChevronStyles | RBBS_BREAK, true},
        {2, main, kChevronStyles | RBBS_BREAK, true},
    };
    ASSERT_EQ(3, BandCount(Rebar()));
    for (int i = 0; i < 3; ++i) {
        REBARBANDINFOA band = ReadBand(Rebar(), i, RBBIM_ID | RBBIM_CHILD | RBBIM_STYLE | RBBIM_LPARAM);
        EXPECT_EQ(expected[i].id, band.wID) << i;
        EXPECT_EQ(expected[i].child, band.hwndChild) << i;
        // RBBS_HIDDEN is masked out because visibility is covered by ShowHideAndEmptyBands. The
        // remaining bits must match exactly.
        EXPECT_EQ(expected[i].style, band.fStyle & ~RBBS_HIDDEN) << i;
        EXPECT_EQ(expected[i].object, band.lParam != 0) << i;
    }
    // The toolbars answer to the rebar now; their own parent is remembered for notifications.
    CToolBarXP* object = BandObject(2);
    EXPECT_EQ(host, ToolBarView::Parent(object));
    // The window property marks a toolbar as wrapped. Other tests look for it to tell whether a
    // refused or replaced toolbar was left alone.
    EXPECT_TRUE(GetPropA(main, "CToolBarXP") != nullptr);
    // With this extended style a button that does not fit completely is hidden instead of being
    // drawn cut off.
    EXPECT_TRUE(SendMessageW(main, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_HIDECLIPPEDBUTTONS);
}

TEST_F(CommandBar, BandsNeedTheRebarAndAToolbarOfTheirOwn) {
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2));
    // The early refusals must leave no trace on the toolbar: the same window is accepted further
    // down, once the rebar exists.
    EXPECT_FALSE(bar->AddToolBar(toolbar, FALSE, 1)) << "no rebar yet";
    EXPECT_FALSE(bar->SetToolBar(toolbar));
    menu = BuildWindowMenu();
    EXPECT_FALSE(bar->SetMenu(menu));
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    EXPECT_FALSE(bar->Create(0, host, 2, true)) << "one rebar per bar";
    EXPECT_TRUE(bar->AddToolBar(toolbar, FALSE, 1));
    EXPECT_EQ(1, BandCount(Rebar()));
    // One toolbar, one wrapper: a second band of the same toolbar is refused.
    EXPECT_FALSE(bar->AddToolBar(toolbar, FALSE, 2));
    EXPECT_FALSE(bar->SetToolBar(toolbar));
    EXPECT_EQ(1, BandCount(Rebar()));
    // If the toolbar were subclassed twice, the saved previous procedure could be the wrapper's
    // own, and this message would call itself until the stack ran out. Returning from the call
    // shows that the chain still reaches the stock procedure.
    SendMessageW(toolbar, WM_PAINT, 0, 0); // its procedure still ends
    EXPECT_FALSE(bar->AddToolBar(nullptr, FALSE, 3));
}

// An added toolbar's band id is its id + 10 kept in 16 bits: the ids that wrap onto the
// menu band's or the main toolbar's are refused, any other is taken, the same one twice too.
TEST_F(CommandBar, AddedToolbarsNeverTakeTheFixedBandIds) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    // Worked through: 65527 + 10 = 65537, which is 1 in 16 bits, and 65528 gives 2. 0xFFFFFFF7 +
    // 10 already wraps in 32 bits to 1. 65526 gives 65536, so 0, which is allowed, and 65529 gives
    // 3. 65536 + 5 gives 65551, which is 15 again.
    struct Case {
        UINT id;
        bool accepted;
        UINT bandId;
    } cases[] = {
        {65527, false, 1}, {65528, false, 2}, {0xFFFFFFF7u, false, 1}, {65526, true, 0},
        {65529, true, 3},  {5, true, 15},     {5, true, 15},           {65536 + 5, true, 15},
    };
    for (const Case& c : cases) {
        HWND toolbar = CreateToolbar(host, TextButtons(10, 1));
        EXPECT_EQ(c.accepted, bar->AddToolBar(toolbar, FALSE, c.id) != FALSE) << c.id;
        // The band is searched by its child window because three cases share id 15, and
        // RB_IDTOINDEX can name just one band for an id.
        int index = -1;
        for (int i = 0; i < BandCount(Rebar()); ++i)
            if (ReadBand(Rebar(), i, RBBIM_CHILD).hwndChild == toolbar)
                index = i;
        EXPECT_EQ(c.accepted, index >= 0) << c.id;
        // A refused toolbar must not stay wrapped, so the property has to agree with the result of
        // the call.
        EXPECT_EQ(c.accepted, GetPropA(toolbar, "CToolBarXP") != nullptr) << c.id;
        if (index >= 0)
            EXPECT_EQ(c.bandId, ReadBand(Rebar(), index, RBBIM_ID).wID) << c.id;
    }
    // This test never calls SetMenu or SetToolBar, so a band with id 1 or 2 could come only from
    // an added toolbar that wrapped onto it.
    EXPECT_EQ(-1, IndexOf(1));
    EXPECT_EQ(-1, IndexOf(2));
}

// The reference count is followed to the end: one from kalCreateInstance, a second from the
// successful QueryInterface, none from the failed one. The two releases must therefore return 1
// and then 0.
TEST_F(CommandBar, KalCreateInstanceGivesTheBar) {
    auto* made = static_cast<Kalvo::ICommandBar*>(kalCreateInstance(Kalvo::IID_ICommandBar));
    ASSERT_NE(nullptr, made);
    void* unknown = nullptr;
    EXPECT_EQ(S_OK, made->QueryInterface(IID_IUnknown, &unknown));
    EXPECT_EQ(made, unknown);
    // Starts as a non-null value, so the null check below proves that the failed query cleared the
    // output itself.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, made->QueryInterface(Kalvo::IID_IMenu, &other));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(1u, made->Release());
    EXPECT_EQ(0u, made->Release());
}

TEST_F(CommandBar, ShowHideAndEmptyBands) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    HWND shown = CreateToolbar(host, TextButtons(10, 2));
    // Both buttons are hidden, so the toolbar has nothing to show although its button count is not
    // zero. Its band has to start hidden.
    HWND allHidden = CreateToolbar(
        host, {{30, BTNS_BUTTON, TBSTATE_HIDDEN, L"X"}, {31, BTNS_BUTTON, TBSTATE_HIDDEN, L"Y"}});
    HWND separators = CreateToolbar(host, {{0, BTNS_SEP, 0, nullptr, 6}, {0, BTNS_SEP, 0, nullptr, 20}});
    bar->AddToolBar(shown, FALSE, 5);
    bar->AddToolBar(allHidden, FALSE, 6);
    bar->AddToolBar(separators, FALSE, 7);
    // Indexes can be kept here because hiding a band does not renumber the others. The first
    // removal comes at the end of the test, after their last use.
    int five = IndexOf(15), six = IndexOf(16), seven = IndexOf(17);

    EXPECT_FALSE(BandStyle(five) & RBBS_HIDDEN);
    EXPECT_TRUE(BandStyle(six) & RBBS_HIDDEN);
    EXPECT_FALSE(BandStyle(seven) & RBBS_HIDDEN) << "converted separators count as buttons";
    // ShowBand takes a band index, Show takes the id that was given to AddToolBar, and ShowToolBar
    // takes the toolbar window.
    bar->ShowBand(six, TRUE);
    EXPECT_TRUE(BandStyle(six) & RBBS_HIDDEN) << "an empty band is never shown";

    // Separators became empty buttons whose records say narrow line or wide space.
    const DWORD flags[] = {kTbLayoutSeparator, kTbLayoutWindow};
    const WORD widths[] = {8, 20};
    for (int i = 0; i < 2; ++i) {
        // The lookup is by index because both separators have command id 0, which could not tell
        // them apart.
        TBBUTTONINFOA info = {sizeof(info), TBIF_BYINDEX | TBIF_STYLE | TBIF_LPARAM | TBIF_IMAGE | TBIF_SIZE};
        SendMessageA(separators, TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
        EXPECT_FALSE(info.fsStyle & BTNS_SEP) << i;
        EXPECT_EQ(I_IMAGENONE, info.iImage) << i;
        // A fatal check, since the next line dereferences the record that lParam points to.
        ASSERT_NE(0u, info.lParam) << i;
        EXPECT_EQ(flags[i], reinterpret_cast<TBBUTTONLAYOUT*>(info.lParam)->flags) << i;
        EXPECT_EQ(widths[i], info.cx) << i;
    }

    // Hidden by the host: AutoSize keeps it hidden although it has buttons.
    bar->Show(5, FALSE);
    EXPECT_TRUE(BandStyle(five) & RBBS_HIDDEN);
    EXPECT_TRUE(ToolBarView::Flags(BandObject(five)) & kBandHiddenByHost);
    bar->AutoSize(shown);
    EXPECT_TRUE(BandStyle(five) & RBBS_HIDDEN);
    // ShowToolBar returns the visibility before the call, not whether it succeeded. FALSE here
    // comes with a band that is now visible.
    EXPECT_FALSE(bar->ShowToolBar(shown, TRUE)) << "the band was hidden before";
    EXPECT_FALSE(BandStyle(five) & RBBS_HIDDEN);
    EXPECT_TRUE(bar->ShowToolBar(shown, FALSE)) << "the band was visible before";

    // A toolbar that has no band gives its argument back.
    HWND stranger = CreateToolbar(host, TextButtons(40, 1));
    EXPECT_TRUE(bar->ShowToolBar(stranger, TRUE));
    EXPECT_FALSE(bar->ShowToolBar(stranger, FALSE));
    EXPECT_TRUE(bar->RemoveToolBar(shown));
    EXPECT_EQ(-1, IndexOf(15));
    EXPECT_FALSE(bar->RemoveToolBar(stranger));
}

TEST_F(CommandBar, LockedLayoutWaitsForTheUnlock) {
    ASSERT_TRUE(bar->Create(0, host, 1, false));
    HWND first = CreateToolbar(host, TextButtons(10, 2));
    HWND second = CreateToolbar(host, TextButtons(20, 3));
    bar->AddToolBar(first, FALSE, 1);
    SIZE size = GetToolbarMaxSize(first, false);
    REBARBANDINFOA sized = ReadBand(Rebar(), 0, RBBIM_IDEALSIZE | RBBIM_CHILDSIZE);
    // On comctl32 version 0x60000 the ideal width is the toolbar's full width, on others 4 less. A
    // toolbar 100 wide would get 100 or 96, while the minimum child width stays 100 in both cases.
    LONG adjustment = GetComCtlVersion() == 0x60000 ? 0 : 4;
    EXPECT_EQ(static_cast<UINT>(size.cx - adjustment), sized.cxIdeal);
    EXPECT_EQ(static_cast<UINT>(size.cx), sized.cxMinChild) << "without chevrons the band keeps its width";

    bar->LockLayout(TRUE);
    // The TRUE asks for a new row. While the layout is locked the request is kept as
    // kBandBreakPending on the wrapper instead of going into the band's style.
    bar->AddToolBar(second, TRUE, 2);
    EXPECT_FALSE(BandStyle(1) & RBBS_BREAK);
    EXPECT_TRUE(ToolBarView::Flags(BandObject(1)) & kBandBreakPending);
    EXPECT_EQ(0u, ReadBand(Rebar(), 1, RBBIM_IDEALSIZE).cxIdeal) << "no auto-size while locked";

    // The unlock carries out what was held back: it sets RBBS_BREAK, clears the pending flag and
    // sizes the bands. The first band, already sized before the lock, is sized again, which is why
    // the adjustment above no longer appears in its ideal width.
    bar->LockLayout(FALSE);
    EXPECT_TRUE(BandStyle(1) & RBBS_BREAK);
    EXPECT_FALSE(ToolBarView::Flags(BandObject(1)) & kBandBreakPending);
    for (int i = 0; i < 2; ++i) {
        HWND toolbar = i == 0 ? first : second;
        EXPECT_EQ(static_cast<UINT>(GetToolbarMaxSize(toolbar, false).cx),
                  ReadBand(Rebar(), i, RBBIM_IDEALSIZE).cxIdeal)
            << "after an unlock the ideal width is the toolbar's on every version";
    }
}

TEST_F(CommandBar, GripperSettingAppliesToLaterBands) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    // DrawGripper records a setting that SetMenu reads when it writes the band, so it has to be
    // called before SetMenu.
    bar->DrawGripper(false);
    menu = BuildWindowMenu();
    ASSERT_TRUE(bar->SetMenu(menu));
    EXPECT_EQ(RBBS_BREAK | RBBS_CHILDEDGE | RBBS_NOGRIPPER, BandStyle(0));
    // A second SetMenu updates band 1 in place and reuses the menu bar.
    CMenuBarXP* menuBar = bar->MenuBar();
    bar->DrawGripper(true);
    ASSERT_TRUE(bar->SetMenu(menu));
    EXPECT_EQ(menuBar, bar->MenuBar());
    EXPECT_EQ(1, BandCount(Rebar()));
    EXPECT_EQ(RBBS_BREAK | RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS, BandStyle(0));
    EXPECT_EQ(menuBar->Window(), ReadBand(Rebar(), 0, RBBIM_CHILD).hwndChild);
    // A menu that cannot be loaded removes the band.
    EXPECT_FALSE(bar->SetMenu(nullptr));
    EXPECT_EQ(0, BandCount(Rebar()));
}

// Replacing band 2's toolbar gives the old toolbar its own procedure back.
TEST_F(CommandBar, SetToolBarReplacesTheSubclassedToolbar) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    HWND first = CreateToolbar(host, TextButtons(10, 2));
    HWND second = CreateToolbar(host, TextButtons(20, 2));
    // Read before the toolbar is wrapped. It is the value that must come back after the
    // replacement and after the bar is gone.
    WNDPROC stock = ProcOf(first);
    bar->SetToolBar(first);
    EXPECT_NE(stock, ProcOf(first));
    bar->SetToolBar(second);
    EXPECT_EQ(stock, ProcOf(first));
    EXPECT_EQ(nullptr, GetPropA(first, "CToolBarXP"));
    // TB_SETPARENT returns the previous notification parent. Sending host therefore reads the
    // current value and, when it is already right, leaves it unchanged.
    EXPECT_EQ(host,
              reinterpret_cast<HWND>(SendMessageW(first, TB_SETPARENT, reinterpret_cast<WPARAM>(host), 0)))
        << "the old toolbar notifies its own parent again";
    EXPECT_EQ(1, BandCount(Rebar()));
    EXPECT_EQ(second, ReadBand(Rebar(), 0, RBBIM_CHILD).hwndChild);
    // Releasing the bar must unwrap the toolbar it still holds and leave the replaced one as it
    // is.
    bar->Release();
    bar = nullptr;
    EXPECT_EQ(stock, ProcOf(second));
    EXPECT_EQ(stock, ProcOf(first));
}

// What WM_ERASEBKGND paints, per background mode, read back from a DIB.
TEST_F(CommandBar, ErasePaintsTheBackgroundModes) {
    COMMANDBARCOLORS& colours = g_Colors.FrameWindow.CommandBar;
    colours = {};
    // The first two colours are equal, and so are the two of ToolbarBackground. A gradient between
    // equal colours is flat, so a sampled pixel has an exact value wherever it lies.
    colours.Background = {RGB(10, 20, 30), RGB(10, 20, 30), 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
    colours.GripperLight = RGB(250, 250, 250);
    colours.GripperDark = RGB(5, 5, 90);
    colours.ToolbarBackground = {RGB(200, 100, 0), RGB(200, 100, 0)};
    colours.ToolbarBottomRight = RGB(0, 160, 0);
    g_Colors.CommandBar.BackgroundPlain = RGB(60, 70, 80);
    g_Colors.Group.Background = RGB(90, 0, 90);
    ASSERT_TRUE(bar->Create(0, host, 1, false));
    // The scheme is chosen after the colours are written to g_Colors, so the bar works with the
    // test's values.
    bar->SetColorScheme(Kalvo::ICommandBar::FrameWindow);
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2));
    bar->AddToolBar(toolbar, FALSE, 1);
    SetWindowPos(Rebar(), nullptr, 0, 0, 600, 40, SWP_NOZORDER);
    RECT band;
    SendMessageA(Rebar(), RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band));
    REBARBANDINFOA info = ReadBand(Rebar(), 0, RBBIM_IDEALSIZE);
    // The toolbar background ends at the band's right edge or at the ideal width + 14, whichever
    // comes first. With a band from 0 to 600 and an ideal width of 100 it ends at 114, and the
    // outside sample is taken at 117.
    LONG right = std::min<LONG>(band.right, band.left + info.cxIdeal + 14);
    // Keeps the outside sample within the 600 pixel wide surface.
    ASSERT_LT(right + 4, 600);
    int y = (band.top + band.bottom) / 2;
    // The gripper dots span 15 rows centred in the band. In a band from 0 to 40 they start at (40
    // - 15) / 2 = 12, so the samples below are at rows 12, 14 and 24.
    int dotY = band.top + (band.bottom - band.top - 15) / 2;

    // Only the colour outside the toolbar differs between the modes. They run in this order on one
    // bar, each from the state the previous one left, and the last one changes a global colour, so
    // the rows cannot be reordered freely.
    struct Mode {
        const char* name;
        std::function<void()> set;
        COLORREF outside;
    } modes[] = {
        {"gradient", [&] { bar->GradientBackground(true); }, RGB(10, 20, 30)},
        {"plain",
         [&] {
             bar->GradientBackground(false);
             bar->SetColorScheme(Kalvo::ICommandBar::FrameWindow);
         },
         RGB(60, 70, 80)},
        {"group", [&] { bar->GroupBackground(true); }, RGB(90, 0, 90)},
        {"parent paints",
         [&] {
             // With 0xFFFFFFFF as the plain colour the bar has none of its own, and the parent's
             // erase colour must show through.
             g_Colors.CommandBar.BackgroundPlain = 0xFFFFFFFF;
             bar->GroupBackground(false); // takes the plain colour, and turns the gradient on
             bar->GradientBackground(false);
         },
         log.erase},
    };
    for (Mode& mode : modes) {
        mode.set();
        // A new surface for each mode, filled with a colour that differs from the RGB values
        // tested here. Neither an unpainted pixel nor one left from the previous mode can pass for
        // them.
        DibSurface surface(600, 40);
        surface.Fill(0xFF010203);
        SendMessageA(Rebar(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
        EXPECT_EQ(mode.outside, surface.Colour(right + 3, y)) << mode.name;
        // From here on the expectations are the same in all modes: the toolbar's area, its bottom
        // line and the gripper do not depend on the background outside.
        EXPECT_EQ(RGB(200, 100, 0), surface.Colour(band.left + 20, y)) << mode.name;
        EXPECT_EQ(RGB(0, 160, 0), surface.Colour(band.left + 20, band.bottom - 1)) << mode.name;
        EXPECT_EQ(RGB(5, 5, 90), surface.Colour(band.left + 4, dotY)) << mode.name;
        EXPECT_EQ(RGB(250, 250, 250), surface.Colour(band.left + 5, dotY + 2)) << mode.name;
        EXPECT_EQ(RGB(5, 5, 90), surface.Colour(band.left + 4, dotY + 12)) << mode.name;
    }
}

TEST_F(CommandBar, ThemeLoadRecoloursEveryLiveBar) {
    Kalvo::CCommandBar* second = new Kalvo::CCommandBar();
    second->AddRef();
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    ASSERT_TRUE(second->Create(0, host, 2, true));
    HWND one = CreateToolbar(host, TextButtons(10, 2));
    HWND two = CreateToolbar(host, TextButtons(20, 2));
    bar->AddToolBar(one, FALSE, 1);
    second->AddToolBar(two, FALSE, 1);
    menu = BuildWindowMenu();
    second->SetMenu(menu);
    bar->SetColorScheme(Kalvo::ICommandBar::ViewWindow);
    second->SetColorScheme(Kalvo::ICommandBar::ViewWindow);
    // Two toolbars and a menu bar, spread over two bars. The second bar's toolbar is at index 1
    // because its menu band comes first.
    CToolBarXP* objects[] = {
        reinterpret_cast<CToolBarXP*>(ReadBand(bar->GetHwnd(), 0, RBBIM_LPARAM).lParam),
        reinterpret_cast<CToolBarXP*>(ReadBand(second->GetHwnd(), 1, RBBIM_LPARAM).lParam),
        second->MenuBar()};
    for (CToolBarXP* object : objects)
        EXPECT_EQ(&g_Colors.FrameWindow.ToolBar, ToolBarView::Colours(object)) << "kept until the next load";
    // Empties the update regions, so a non-empty one after the load must come from the load.
    ValidateRect(bar->GetHwnd(), nullptr);
    ValidateRect(second->GetHwnd(), nullptr);

    // The load writes into g_Colors and moves the live wrappers to the scheme their bar was given
    // earlier. SetColorScheme alone did not move them.
    LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str());

    for (CToolBarXP* object : objects)
        EXPECT_EQ(&g_Colors.ViewWindow.ToolBar, ToolBarView::Colours(object));
    for (HWND rebar : {bar->GetHwnd(), second->GetHwnd()})
        EXPECT_TRUE(GetUpdateRect(rebar, nullptr, FALSE)) << "repainted";
    second->Release();
}

LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One slot for the procedure below ForeignProc, so it can sit on one window at a time. A test must
// fill it when it installs ForeignProc.
WNDPROC g_ForeignPrevious = nullptr;
int g_ForeignCalls = 0;
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_ForeignCalls;
    // CallWindowProcW is required because the value from SetWindowLongPtrW can be a special handle
    // instead of a function address when ANSI and Unicode procedures are mixed.
    return CallWindowProcW(g_ForeignPrevious, window, message, wParam, lParam);
}

// Two bars on one parent share a single subclass and its property. The first release must leave
// both in place, and the last one removes them.
TEST_F(CommandBar, LastBarPutsTheParentBack) {
    WNDPROC original = ProcOf(host);
    Kalvo::CCommandBar* second = new Kalvo::CCommandBar();
    second->AddRef();
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    ASSERT_TRUE(second->Create(0, host, 2, true));
    WNDPROC ours = ProcOf(host);
    EXPECT_NE(original, ours);
    EXPECT_NE(nullptr, GetPropA(host, "CmdBar::ParentSubclassing"));
    bar->Release();
    bar = nullptr;
    EXPECT_EQ(ours, ProcOf(host)) << "another bar still lives";
    second->Release();
    EXPECT_EQ(original, ProcOf(host));
    EXPECT_EQ(nullptr, GetPropA(host, "CmdBar::ParentSubclassing"));
}

// A parent destroyed while its bar lives loses our subclass and its block at its last
// message, whether it is plain or a host's subclass sits on top of ours.
TEST_F(CommandBar, ParentDestroyedWhileItsBarLivesTakesTheSubclassOff) {
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "a foreign subclass on top" : "a plain parent");
        // Declared inside the loop, so each round has its own parent and log and the fixture's
        // host stays out of it.
        HostLog parentLog;
        HWND parent = CreateHost(&parentLog);
        ASSERT_TRUE(bar->Create(0, parent, 1, true));
        void* block = GetPropA(parent, "CmdBar::ParentSubclassing");
        ASSERT_NE(nullptr, block);
        std::unique_ptr<ForeignSubclass> onTop;
        if (foreign)
            onTop = std::make_unique<ForeignSubclass>(parent);
        // What the parent's own procedure sees at its last message, after ours ran.
        bool propertyLeft = true;
        // The starting values are the failing ones: property left, no procedure, block in use. If
        // WM_NCDESTROY never reached the parent's procedure, the checks would fail instead of
        // passing unnoticed.
        WNDPROC procedure = nullptr;
        BOOL blockInUse = TRUE;
        // Runs in the parent's own procedure, at the bottom of the chain. What it sees is the
        // state after the subclasses above have handled the message.
        parentLog.answer = [&](UINT message, WPARAM, LPARAM, bool*) -> LRESULT {
            if (message == WM_NCDESTROY) {
                propertyLeft = GetPropA(parent, "CmdBar::ParentSubclassing") != nullptr;
                procedure = ProcOf(parent);
                // HeapValidate returns FALSE for a block that is no longer allocated. The test
                // hands over just the address and does not read the block itself.
                blockInUse = HeapValidate(GetProcessHeap(), 0, block);
            }
            return 0;
        };
        DestroyWindow(parent);
        EXPECT_FALSE(propertyLeft);
        EXPECT_FALSE(blockInUse) << "the block is freed";
        if (foreign)
            EXPECT_EQ(1, onTop->Count(WM_NCDESTROY));
        else
            EXPECT_EQ(HostProc, procedure) << "the parent's own procedure is back";
        bar->Release();
        // Create makes one rebar per bar, so the next round needs a new bar. The one made in the
        // last round is released by TearDown.
        bar = new Kalvo::CCommandBar();
        bar->AddRef();
    }
}

TEST_F(CommandBar, BarsWithoutChevronsLeaveTheParentAlone) {
    WNDPROC original = ProcOf(host);
    // The last argument of Create decides about the parent: with false it is not subclassed, so
    // there is nothing to put back on release.
    ASSERT_TRUE(bar->Create(0, host, 1, false));
    EXPECT_EQ(original, ProcOf(host));
    bar->Release();
    bar = nullptr;
    EXPECT_EQ(original, ProcOf(host));
}

// A subclass put on top of ours during the bar's life stays working after the bar goes.
TEST_F(CommandBar, ForeignSubclassesOutliveTheBar) {
    WNDPROC original = ProcOf(host);
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    HWND rebar = Rebar();
    // GetClassLongPtr gives a plain function address only in the variant that matches the window's
    // character set. The other variant may return a handle that would not compare equal to the
    // address.
    WNDPROC stockRebar =
        reinterpret_cast<WNDPROC>(IsWindowUnicode(rebar) ? GetClassLongPtrW(rebar, GCLP_WNDPROC)
                                                         : GetClassLongPtrA(rebar, GCLP_WNDPROC));
    g_ForeignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignProc)));
    // The host's current procedure is now ForeignProc, which holds the address of ours. Putting
    // the original back would cut ForeignProc out of the chain, so ours has to stay installed as a
    // pass-through.
    bar->Release();
    bar = nullptr;
    EXPECT_EQ(ForeignProc, ProcOf(host));
    EXPECT_NE(nullptr, GetPropA(host, "CmdBar::ParentSubclassing"))
        << "ours passes messages on until the end";
    g_ForeignCalls = 0;
    log.received.clear();
    // The message goes through ForeignProc, the pass-through and the host's procedure. One call
    // and one logged message show that no step is skipped or run twice.
    SendMessageW(host, WM_COMMAND, 42, 0);
    EXPECT_EQ(1, g_ForeignCalls);
    ASSERT_EQ(1u, log.received.size()) << "the host's own procedure still gets its messages";
    EXPECT_EQ(WM_COMMAND, log.received[0].message);
    EXPECT_EQ(stockRebar, ProcOf(rebar)) << "the rebar had no one on top";
    (void)original;
}

TEST_F(CommandBar, ForeignSubclassOnTheRebar) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    // Kept because the bar pointer is gone after the release, while the rebar window lives on.
    HWND rebar = Rebar();
    g_ForeignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(rebar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForeignProc)));
    bar->Release();
    bar = nullptr;
    // The rebar keeps working through our pass-through procedure.
    REBARBANDINFOA band = {};
    band.cbSize = 112;
    band.fMask = RBBIM_ID;
    band.wID = 9;
    // Index -1 appends the band. The message must pass ForeignProc and the pass-through to reach
    // the stock rebar, which adds the band without the bar.
    EXPECT_TRUE(
        SendMessageA(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)));
    EXPECT_EQ(1, BandCount(rebar));
    // The last messages take the same path, so the pass-through must still work while the window
    // is being destroyed.
    DestroyWindow(rebar);
    EXPECT_FALSE(IsWindow(rebar));
}

// Bands must follow a resize even while a stretched button takes the width.
TEST_F(CommandBar, StretchedButtonFollowsTheWidth) {
    // These styles stop the rebar from sizing and aligning itself to its parent, so the widths set
    // below are the ones it really has.
    ASSERT_TRUE(bar->Create(CCS_NORESIZE | CCS_NOPARENTALIGN, host, 1, false));
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2));
    bar->AddToolBar(toolbar, FALSE, 1);
    // The stretched button takes up the free width of its toolbar, with 10 as its lower limit. It
    // is the one whose rectangle is read at index 1 below.
    TBBUTTONLAYOUT layout = {sizeof(layout), TRUE, kTbLayoutStretch};
    layout.minWidth = 10;
    SendMessageW(toolbar, RegisterWindowMessageA("SetTBButtonLayout"), 1, reinterpret_cast<LPARAM>(&layout));
    auto bandRight = [&] {
        RECT rc;
        SendMessageA(Rebar(), RB_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
        return rc.right;
    };
    auto stretchedWidth = [&] {
        RECT rc;
        SendMessageW(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
        return rc.right - rc.left;
    };
    SetWindowPos(Rebar(), nullptr, 0, 0, 400, 30, SWP_NOZORDER);
    LONG right = bandRight();
    int width = stretchedWidth();
    // Growth is counted from the 400 of the first layout and not from the previous step: 550 gives
    // 150, 480 gives 80, and 400 gives 0. The steps grow, shrink and return, so a width that
    // stayed stuck at its largest value would show.
    struct Step {
        int rebarWidth;
        int growth;
    } steps[] = {{550, 150}, {480, 80}, {400, 0}};
    for (const Step& step : steps) {
        SetWindowPos(Rebar(), nullptr, 0, 0, step.rebarWidth, 30, SWP_NOZORDER);
        EXPECT_EQ(width + step.growth, stretchedWidth())
            << step.rebarWidth << ": the button takes the change";
        EXPECT_EQ(right + step.growth, bandRight()) << step.rebarWidth << ": the bands follow the new width";
    }
}

// Custom draw of a wrapped toolbar is answered by the rebar; its other notifications go
// to the toolbar's own parent, once.
TEST_F(CommandBar, RebarRoutesToolbarNotifications) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2), 321);
    bar->AddToolBar(toolbar, FALSE, 1);
    // Drops what the toolbar sent while it was created and added, so the log holds just the
    // notifications sent below.
    log.notifyCodes.clear();
    NMTBCUSTOMDRAW draw = {};
    draw.nmcd.hdr = {toolbar, 321, static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    // CDRF_NOTIFYITEMDRAW at the prepaint stage asks the toolbar for a notification per button,
    // which is how the buttons get drawn by the library.
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, SendMessageW(Rebar(), WM_NOTIFY, 321, reinterpret_cast<LPARAM>(&draw)));
    EXPECT_TRUE(log.notifyCodes.empty()) << "the host does not draw the toolbar";
    NMHDR click = {toolbar, 321, static_cast<UINT>(NM_CLICK)};
    SendMessageW(Rebar(), WM_NOTIFY, 321, reinterpret_cast<LPARAM>(&click));
    // Comparing the whole list catches a notification that is lost as well as one that arrives
    // twice.
    EXPECT_EQ(std::vector<UINT>{static_cast<UINT>(NM_CLICK)}, log.notifyCodes);
}

// Wrapping a toolbar again keeps the layout records it already has: they are the library's.
TEST_F(CommandBar, WrappingAgainKeepsTheLayoutRecords) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    HWND toolbar =
        CreateToolbar(host, {{10, BTNS_BUTTON, TBSTATE_ENABLED, L"A"}, {0, BTNS_SEP, 0, nullptr, 6}});
    // Returns the lParam of the button at index 1, the converted separator. It is compared as an
    // address, so a new record with the same contents would count as a change.
    auto recordOf = [&] {
        TBBUTTONINFOA info = {sizeof(info), TBIF_BYINDEX | TBIF_LPARAM};
        SendMessageA(toolbar, TB_GETBUTTONINFOA, 1, reinterpret_cast<LPARAM>(&info));
        return info.lParam;
    };
    bar->SetToolBar(toolbar);
    DWORD_PTR record = recordOf();
    ASSERT_NE(0u, record);
    bar->SetToolBar(toolbar);
    EXPECT_EQ(record, recordOf());
    EXPECT_EQ(1, BandCount(Rebar()));
}

TEST_F(CommandBar, HostDestroyedBeforeTheBar) {
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    menu = BuildWindowMenu();
    bar->SetMenu(menu);
    bar->AddToolBar(CreateToolbar(host, TextButtons(10, 2)), FALSE, 1);
    // Destroying the host takes its child rebar with it. The bar has to notice this and drop its
    // handle, so the later release works without a window.
    DestroyWindow(host);
    host = nullptr;
    EXPECT_EQ(nullptr, bar->GetHwnd());
    bar->Release();
    bar = nullptr;
}

TEST_F(CommandBar, CreateAndDestroyLeaveNoGdiHandles) {
    // The fixture's own bar is not needed, and with it gone each cycle creates and removes the
    // first and last bar on the host, subclass included.
    bar->Release();
    bar = nullptr;
    menu = BuildWindowMenu();
    // Created outside the cycle, so its handles are in both counts.
    DibSurface surface(640, 80);
    auto cycle = [&] {
        Kalvo::CCommandBar* made = new Kalvo::CCommandBar();
        made->AddRef();
        made->Create(0, host, 1, true);
        HWND one =
            CreateToolbar(host, {{10, BTNS_BUTTON, TBSTATE_ENABLED, L"A"}, {0, BTNS_SEP, 0, nullptr, 6}});
        HWND two = CreateToolbar(host, TextButtons(20, 2));
        made->SetMenu(menu);
        made->SetToolBar(one);
        made->AddToolBar(two, TRUE, 3);
        // The bar's background painting; the toolbars' custom draw has its own cycles.
        SendMessageW(made->GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
        // The handle is read before the release because the rebar outlives the bar, and the cycle
        // has to destroy it itself.
        HWND rebar = made->GetHwnd();
        made->Release();
        DestroyWindow(rebar);
        DestroyWindow(one);
        DestroyWindow(two);
    };
    // One cycle runs before counting, so handles that are created once and then kept do not look
    // like a leak.
    cycle();
    int before = CountFreeGdiHandles();
    // A single handle lost per cycle would add up to a difference of 1000.
    for (int i = 0; i < 1000; ++i)
        cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
