// The exported command bar class and the factory's command bar, used as a host does:
// the background settings it pushes before insertions, copies sharing one bar, and the
// menu key through the one-argument form.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "KalvoxTheme.h"
#include "support/CommandBarTestSupport.h"
#include "support/DibSurface.h"
#include "support/TestPaths.h"

#include <functional>

using namespace cmdbar_test;

namespace {

// Tests create a bar as a child of a fresh host window and reach it in two ways: through
// CCommandBarXP, with HostBar making AddToolBar callable, and through the interface pointer that
// kalCreateInstance returns, which a Release must end. What the bar did is then read from outside
// it: band info from the rebar, pixels from a DIB, messages from the host's log, and window
// procedures, which tell whether a subclass is still in place. Bars held in local variables go at
// the end of the test body, so TearDown destroys the host after them.
class HostBar : public CCommandBarXP {
public:
    using CCommandBarXP::AddToolBar;
    BOOL AddOwnToolBar(HWND toolbar, CToolBarXP* object, int index, WORD bandId, int newRow) {
        return CCommandBarXP::AddToolBar(toolbar, object, index, bandId, newRow);
    }
};

class CommandBarXP : public testing::Test {
protected:
    // Loaded once for the suite, because the colours live in the process-wide g_Colors and no test
    // of this suite writes to them.
    static void SetUpTestSuite() { LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()); }
    void SetUp() override { host = CreateHost(&log, 600, 120, 40, 460); }
    void TearDown() override { DestroyWindow(host); }

    // The colour that the bar's background leaves to the right of the last band.
    COLORREF ColourBesideBands(HWND rebar) {
        // Rebar and surface get the same size, so the sampled pixel at x 590 lies ten from the
        // right edge, far beyond two short text buttons. The surface is filled first so that a
        // pixel nobody paints has a known value instead of leftover memory.
        SetWindowPos(rebar, nullptr, 0, 0, 600, 30, SWP_NOZORDER);
        DibSurface surface(600, 30);
        surface.Fill(0xFF010203);
        SendMessageW(rebar, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.dc()), 0);
        return surface.Colour(590, 2);
    }

    HostLog log;
    HWND host = nullptr;
};

TEST_F(CommandBarXP, FactoryGivesACommandBar) {
    auto* bar = static_cast<Kalvo::ICommandBar*>(kalCreateInstance(Kalvo::IID_ICommandBar));
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->Create(0, host, 5, true));
    // The lambda's buffer is static because the comparison reads the returned pointer after the
    // lambda has ended.
    EXPECT_STREQ(REBARCLASSNAMEW, [&] {
        static wchar_t name[64];
        GetClassNameW(bar->GetHwnd(), name, 64);
        return name;
    }());
    EXPECT_EQ(0u, bar->Release());
}

// Hosts call the interface by slot number: a few slots called through a plain table.
TEST_F(CommandBarXP, InterfaceSlotsKeepTheirOrder) {
    auto* bar = static_cast<Kalvo::ICommandBar*>(kalCreateInstance(Kalvo::IID_ICommandBar));
    ASSERT_NE(nullptr, bar);
    // A COM object begins with the pointer to its method table. Slots 0 to 2 belong to IUnknown,
    // so Create is slot 3. The function types need STDMETHODCALLTYPE, since a wrong calling
    // convention would unbalance the stack on 32-bit Windows.
    void** slots = *reinterpret_cast<void***>(bar);
    using CreateSlot = BOOL(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, DWORD, HWND, UINT, bool);
    using HwndSlot = HWND(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*);
    using MenuSlot = BOOL(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, HMENU);
    using ShowToolBarSlot = BOOL(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, HWND, BOOL);
    using RemoveSlot = BOOL(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, HWND);
    using MenuCharSlot = LRESULT(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, UINT);
    using SaveSlot = BOOL(STDMETHODCALLTYPE*)(Kalvo::ICommandBar*, LPCSTR, LPCSTR);
    EXPECT_TRUE(reinterpret_cast<CreateSlot>(slots[3])(bar, 0, host, 8, false));
    HWND rebar = reinterpret_cast<HwndSlot>(slots[4])(bar);
    EXPECT_EQ(8, GetDlgCtrlID(rebar));
    EXPECT_FALSE(reinterpret_cast<MenuSlot>(slots[5])(bar, nullptr));
    // The host window stands in for a toolbar without a band. Both TRUE and FALSE are tried,
    // because a method with a constant result would pass one of them.
    EXPECT_TRUE(reinterpret_cast<ShowToolBarSlot>(slots[8])(bar, host, TRUE)) << "no band: the argument";
    EXPECT_FALSE(reinterpret_cast<ShowToolBarSlot>(slots[8])(bar, host, FALSE));
    EXPECT_FALSE(reinterpret_cast<RemoveSlot>(slots[9])(bar, host));
    EXPECT_EQ(0, reinterpret_cast<MenuCharSlot>(slots[13])(bar, 'f'));
    EXPECT_FALSE(reinterpret_cast<SaveSlot>(slots[16])(bar, "Software\\KalvoxTests\\NoSuchKey-Slot16", "X"))
        << "LoadState of a key that does not exist";
    EXPECT_EQ(0u, bar->Release());
}

TEST_F(CommandBarXP, BackgroundFlagsApplyToTheNextInsertion) {
    COLORREF group = g_Colors.Group.Background;
    HostBar bar;
    // Set before Create, when there is no rebar to colour, so the value has to be stored. Creating
    // the bar does not apply it either; the first AddToolBar does.
    bar.GroupBackground(true);
    ASSERT_TRUE(bar.Create(0, host, 1, false));
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2));
    EXPECT_NE(group, ColourBesideBands(bar)) << "flags reach the bar only with an insertion";
    bar.AddToolBar(toolbar, FALSE, 1);
    EXPECT_EQ(group, ColourBesideBands(bar));
    bar.GradientBackground(true);
    EXPECT_EQ(group, ColourBesideBands(bar));
    HWND other = CreateToolbar(host, TextButtons(20, 2));
    bar.AddToolBar(other, TRUE, 2);
    EXPECT_NE(group, ColourBesideBands(bar)) << "the gradient again";
}

TEST_F(CommandBarXP, GripperOffBeforeTheMenu) {
    HMENU menu = BuildWindowMenu();
    CCommandBarXP bar;
    bar.DrawGripper(false);
    ASSERT_TRUE(bar.Create(0, host, 1, true));
    ASSERT_TRUE(bar.SetMenu(menu));
    // The styles are compared whole: the stored setting must give RBBS_NOGRIPPER and also keep
    // RBBS_GRIPPERALWAYS out.
    EXPECT_EQ(RBBS_BREAK | RBBS_CHILDEDGE | RBBS_NOGRIPPER, ReadBand(bar, 0, RBBIM_STYLE).fStyle);
    DestroyMenu(menu);
}

UINT_PTR g_EscapeTimer = 0;
HWND g_MenuWindow = nullptr;
bool g_TimedOut = false;
int g_Ticks = 0;

// Runs whenever a message loop of this thread dispatches the timer, so also inside the menu's
// keyboard loop. The first tick posts the Escape that should end that loop. If ticks go on past
// 60, about three seconds at 50 ms, the test is marked as timed out and WM_CANCELMODE is posted to
// the thread.
void CALLBACK PressEscape(HWND, UINT, UINT_PTR, DWORD) {
    if (++g_Ticks == 1) {
        PostMessageW(g_MenuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (g_Ticks > 60) {
        g_TimedOut = true;
        PostThreadMessageW(GetCurrentThreadId(), WM_CANCELMODE, 0, 0);
    }
}

TEST_F(CommandBarXP, MenuKeyThroughTheOneArgumentForm) {
    HMENU menu = BuildWindowMenu();
    CCommandBarXP bar;
    ASSERT_TRUE(bar.Create(0, host, 1, true));
    ASSERT_TRUE(bar.SetMenu(menu));
    g_MenuWindow = ReadBand(bar, 0, RBBIM_CHILD).hwndChild;
    g_TimedOut = false;
    g_Ticks = 0;
    // Started before OnSysCommand, which holds the thread while keyboard mode lasts. Without a
    // window SetTimer makes up its own id, so the returned value is what KillTimer needs.
    g_EscapeTimer = SetTimer(nullptr, 0, 50, PressEscape);
    EXPECT_TRUE(bar.OnSysCommand(SC_KEYMENU));
    KillTimer(nullptr, g_EscapeTimer);
    EXPECT_FALSE(g_TimedOut);
    ASSERT_FALSE(log.received.empty());
    EXPECT_EQ(static_cast<UINT>(WM_INITMENU), log.received.front().message) << "keyboard mode was entered";
    EXPECT_EQ(0, bar.OnMenuChar('q'));
    DestroyMenu(menu);
}

// The rebar keeps the bar's procedure exactly as long as some copy refers to the bar.
TEST_F(CommandBarXP, CopiesShareTheBarInEitherOrder) {
    for (bool originalFirst : {true, false}) {
        auto* original = new CCommandBarXP();
        ASSERT_TRUE(original->Create(0, host, 1, true));
        HWND rebar = *original;
        // The class procedure is the mark for "not subclassed". It is read in the window's own
        // character set, since the other variant may return a conversion handle instead of the
        // address, and the comparisons with ProcOf would fail.
        WNDPROC stock = reinterpret_cast<WNDPROC>(GetClassLongPtrW(rebar, GCLP_WNDPROC));
        if (!IsWindowUnicode(rebar))
            stock = reinterpret_cast<WNDPROC>(GetClassLongPtrA(rebar, GCLP_WNDPROC));
        auto* copy = new CCommandBarXP(*original);
        EXPECT_EQ(rebar, static_cast<HWND>(*copy));
        delete (originalFirst ? original : copy);
        EXPECT_NE(stock, ProcOf(rebar)) << "the bar lives on in the other";
        CCommandBarXP* survivor = originalFirst ? copy : original;
        HWND toolbar = CreateToolbar(host, TextButtons(10, 1));
        EXPECT_TRUE(survivor->AddToolBar(toolbar, FALSE, 1));
        delete survivor;
        EXPECT_EQ(stock, ProcOf(rebar)) << "the last copy let the bar go";
        DestroyWindow(rebar);
        DestroyWindow(toolbar);
    }
}

TEST_F(CommandBarXP, AssignmentMovesTheReference) {
    CCommandBarXP first;
    ASSERT_TRUE(first.Create(0, host, 1, false));
    HWND firstRebar = first;
    WNDPROC firstProc = ProcOf(firstRebar);
    {
        CCommandBarXP second;
        ASSERT_TRUE(second.Create(0, host, 2, false));
        HWND secondRebar = second;
        WNDPROC secondProc = ProcOf(secondRebar);
        second = first;
        EXPECT_EQ(firstRebar, static_cast<HWND>(second));
        EXPECT_NE(secondProc, ProcOf(secondRebar)) << "the bar second held is gone";
        // Two references exist here, one for each object. Self-assignment must leave them at two:
        // if it lost one, the end of this block would drop the last and the check on firstProc
        // would fail.
        second = second;
        EXPECT_EQ(firstRebar, static_cast<HWND>(second));
    }
    EXPECT_EQ(firstProc, ProcOf(firstRebar)) << "first still holds its bar";
}

TEST_F(CommandBarXP, NullObjectHasNoWindow) {
    CCommandBarXP* none = nullptr;
    EXPECT_EQ(nullptr, none->operator HWND());
}

// A toolbar object of the host's own stays the host's: the bar neither deletes it nor
// routes its custom draw.
TEST_F(CommandBarXP, OwnToolBarObjectStaysTheCallers) {
    HWND toolbar = CreateToolbar(host, TextButtons(10, 2));
    WNDPROC stock = ProcOf(toolbar);
    CToolBarXP* object = new CToolBarXP();
    {
        HostBar bar;
        ASSERT_TRUE(bar.Create(0, host, 1, true));
        // This form passes the id through unchanged, 42 in and 42 out, while the three-argument
        // AddToolBar of Kalvo::CCommandBar adds 10 to it.
        ASSERT_TRUE(bar.AddOwnToolBar(toolbar, object, -1, 42, FALSE));
        REBARBANDINFOA band = ReadBand(bar, 0, RBBIM_ID | RBBIM_LPARAM | RBBIM_CHILD);
        EXPECT_EQ(42u, band.wID);
        EXPECT_EQ(reinterpret_cast<LPARAM>(object), band.lParam);
        EXPECT_EQ(toolbar, band.hwndChild);
        EXPECT_EQ(toolbar, static_cast<HWND>(*object));
    }
    EXPECT_NE(stock, ProcOf(toolbar)) << "the object still wraps the toolbar";
    delete object;
    EXPECT_EQ(stock, ProcOf(toolbar));
}

} // namespace
