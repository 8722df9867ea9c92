// The menu bar's keyboard mode, popup tracking and click loop, driven by a script of
// posted keys and mouse messages that a thread timer plays one step per tick. Every loop
// runs under a deadline: when the script is over and the loop still runs, the timer ends
// it and the test fails.
#include <gtest/gtest.h>

#include "bars/CommandBar.h"
#include "bars/MenuBar.h"
#include "core/Measure.h"
#include "support/CommandBarTestSupport.h"

#include <functional>
#include <vector>

using namespace cmdbar_test;

namespace {

// In milliseconds, counted from the start of RunScripted and looked at only once no step is left.
// The longest scripts here have eight steps, about 320 ms at 40 ms a tick, so the rest is slack
// for a slow machine.
constexpr DWORD kDeadline = 4000;
constexpr UINT kStepMilliseconds = 40;

// Reaches a protected member without a cast: naming it through the derived struct passes the
// access check, yet the pointer has the base's type and so applies to a plain CMenu. No MenuView
// is ever made.
struct MenuView : Kalvo::CMenu {
    static BOOL Cues(Kalvo::CMenu* menu) { return menu->*(&MenuView::m_bShowAccelerators); }
};

struct Script {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    bool timedOut = false;
    DWORD started = 0;
};

// A timer procedure gets no user data, so the running script is found here. It points at a local
// of RunScripted and is set only during that call.
Script* g_Script = nullptr;

void CALLBACK PlayStep(HWND, UINT, UINT_PTR, DWORD) {
    Script& script = *g_Script;
    // Windows hands out WM_TIMER only when no posted message waits, so a key posted by one step is
    // normally handled before the next step looks at its effect.
    if (script.next < script.steps.size()) {
        // The index moves on before the step runs. If a step enters a loop of its own, the ticks
        // inside it play the following steps and not the same one again.
        script.steps[script.next++]();
        return;
    }
    // The unsigned difference stays right when the tick count wraps to 0. The flag lets the loop
    // be ended once, not again on each later tick.
    if (GetTickCount() - script.started > kDeadline && !script.timedOut) {
        script.timedOut = true;
        // Three ways out, because the timer does not know which loop is running: EndMenu closes a
        // popup, losing the capture ends a click, and the posted WM_CANCELMODE ends keyboard mode.
        // That message has no window, so a loop must look at it itself; DispatchMessage would drop
        // it.
        EndMenu();
        ReleaseCapture();
        PostThreadMessageW(GetCurrentThreadId(), WM_CANCELMODE, 0, 0);
    }
}

// Plays the steps while run() runs its loop; false when the deadline had to end it.
bool RunScripted(std::vector<std::function<void()>> steps, const std::function<void()>& run) {
    Script script;
    script.steps = std::move(steps);
    script.started = GetTickCount();
    g_Script = &script;
    // Without a window the system picks the timer's id, so KillTimer needs the returned value.
    // Ticks arrive through the message queue: a loop that stops fetching and dispatching messages
    // gets neither steps nor the deadline.
    UINT_PTR timer = SetTimer(nullptr, 0, kStepMilliseconds, PlayStep);
    run();
    KillTimer(nullptr, timer);
    g_Script = nullptr;
    // True means only that the deadline was not needed. When run() returns early, the steps left
    // over are dropped unplayed, and some tests count on that.
    return !script.timedOut;
}

class MenuBar : public testing::Test {
protected:
    void SetUp() override {
        host = CreateHost(&log, 600, 160, 40, 640);
        // The fixture holds one reference and gives it back in TearDown. A test that releases the
        // bar itself must set the pointer to null first.
        bar = new Kalvo::CCommandBar();
        bar->AddRef();
        ASSERT_TRUE(bar->Create(0, host, 1, true));
        menu = BuildWindowMenu();
    }
    void TearDown() override {
        if (bar != nullptr)
            bar->Release();
        DestroyWindow(host);
        DestroyMenu(menu);
        MSG message;
        // Throws away what is left without dispatching it. Messages without a window, such as a
        // posted WM_CANCELMODE or a quit, outlive the host and would otherwise end a loop of the
        // next test.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Tests set the grayed states first and then call this, so that the buttons are built from
    // them. It may be called again in one test. A failed assertion here leaves only this helper,
    // not the test that called it.
    void Load() {
        ASSERT_TRUE(bar->SetMenu(menu));
        window = bar->MenuBar()->Window();
        // Cleared last, so that HostSaw reports nothing the host received while the menu was being
        // set.
        log.received.clear();
    }
    std::function<void()> Key(UINT key) {
        // Posted, not sent: the key has to come out of the queue to pass through the loop under
        // test. The window is read when the step plays, not when the script is built.
        return [this, key] { PostMessageW(window, WM_KEYDOWN, key, 0); };
    }
    std::function<void()> Probe(std::vector<int>* hot) {
        // Sent, so the answer belongs to this very tick; -1 stands for no hot item. The vector
        // must outlive the run.
        return [this, hot] { hot->push_back(static_cast<int>(SendMessageW(window, TB_GETHOTITEM, 0, 0))); };
    }
    // What the host saw of the menus: WM_INITMENU, WM_INITMENUPOPUP (with lParam) and
    // WM_COMMAND (with the id), in order.
    std::vector<std::pair<UINT, LPARAM>> HostSaw() {
        // For a popup, lParam holds the item's position in the bar, so {WM_INITMENUPOPUP, 1} is
        // Edit opening. LOWORD drops the notification code from a command, and WM_INITMENU gets a
        // plain 0 as it has no lParam of interest.
        std::vector<std::pair<UINT, LPARAM>> seen;
        for (const HostMessage& m : log.received) {
            if (m.message == WM_INITMENU)
                seen.push_back({m.message, 0});
            else if (m.message == WM_INITMENUPOPUP)
                seen.push_back({m.message, m.lParam});
            else if (m.message == WM_COMMAND)
                seen.push_back({m.message, LOWORD(m.wParam)});
        }
        return seen;
    }
    void Pump() {
        // Commands are posted, so the host logs them only after this has run. It removes a waiting
        // WM_QUIT as well; a test that checks the quit must fetch it first.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Client coordinates suit the lParam of button messages, screen coordinates suit SetCursorPos.
    POINT ButtonCentre(int index, bool screen) {
        RECT rc;
        SendMessageW(window, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        POINT point = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        if (screen)
            ClientToScreen(window, &point);
        return point;
    }

    HostLog log;
    HWND host = nullptr;
    HWND window = nullptr;
    HMENU menu = nullptr;
    Kalvo::CCommandBar* bar = nullptr;
};

using Seen = std::vector<std::pair<UINT, LPARAM>>;

TEST_F(MenuBar, ButtonsFollowTheMenu) {
    EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
    Load();
    ASSERT_EQ(3, SendMessageW(window, TB_BUTTONCOUNT, 0, 0));
    const wchar_t* texts[] = {L"&File", L"&Edit", L"&Help"};
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button = {};
        SendMessageW(window, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        // Command ids equal positions. Other tests rely on this when they pass a position to
        // TB_ISBUTTONPRESSED, which takes an id.
        EXPECT_EQ(i, button.idCommand);
        EXPECT_EQ(I_IMAGENONE, button.iBitmap);
        EXPECT_EQ(i != 1, (button.fsState & TBSTATE_ENABLED) != 0) << i;
        wchar_t text[64] = L"";
        // The low word is the buffer's size in characters, the high word the index of the string.
        SendMessageW(window, TB_GETSTRINGW, MAKEWPARAM(64, i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(texts[i], text);
    }
    // The band's minimum is the size the bar was made with, before the rebar stretched it.
    SIZE size = GetToolbarMaxSize(window, true);
    REBARBANDINFOA band = ReadBand(bar->GetHwnd(), 0, RBBIM_CHILDSIZE);
    EXPECT_EQ(static_cast<UINT>(size.cx), band.cxMinChild);
    EXPECT_EQ(static_cast<UINT>(size.cy), band.cyMinChild);
}

TEST_F(MenuBar, AltAloneShowsCuesAndEscapeLeaves) {
    Load();
    std::vector<int> hot;
    std::vector<BOOL> cues;
    BOOL result = FALSE;
    // OnSysCommand returns only when keyboard mode is over, so the two readings are taken inside
    // it and the result is known after Escape.
    ASSERT_TRUE(
        RunScripted({Probe(&hot), [&] { cues.push_back(MenuView::Cues(bar->MenuBar())); }, Key(VK_ESCAPE)},
                    [&] { result = bar->OnSysCommand(SC_KEYMENU, 0); }));
    EXPECT_TRUE(result);
    EXPECT_EQ(std::vector<int>{0}, hot);
    EXPECT_EQ(std::vector<BOOL>{TRUE}, cues);
    EXPECT_EQ(-1, SendMessageW(window, TB_GETHOTITEM, 0, 0));
    EXPECT_EQ((Seen{{WM_INITMENU, 0}}), HostSaw()) << "no command";
}

TEST_F(MenuBar, KeysThatEndKeyboardMode) {
    Load();
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
    } cases[] = {
        {"F10", WM_KEYDOWN, VK_F10},
        {"Alt again", WM_SYSKEYDOWN, VK_MENU},
        {"cancel", WM_CANCELMODE, 0},
    };
    for (const Case& c : cases) {
        // Nothing but the posted message can end the loop before the deadline, so the return value
        // is the whole check. Running the cases on one bar also shows that keyboard mode can be
        // entered again.
        EXPECT_TRUE(RunScripted({[&] { PostMessageW(window, c.message, c.key, 0); }}, [&] {
            bar->OnSysCommand(SC_KEYMENU, 0);
        })) << c.name;
    }
}

TEST_F(MenuBar, ArrowsWrapPastGrayedItems) {
    EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
    Load();
    std::vector<int> hot;
    ASSERT_TRUE(RunScripted({Probe(&hot), Key(VK_RIGHT), Probe(&hot), Key(VK_RIGHT), Probe(&hot),
                             Key(VK_LEFT), Probe(&hot), Key(VK_ESCAPE)},
                            [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    // Starts on 0; Right skips the grayed 1 and lands on 2; Right again wraps to 0; Left wraps
    // back to 2.
    EXPECT_EQ((std::vector<int>{0, 2, 0, 2}), hot);
}

TEST_F(MenuBar, AllGrayedMenuLeavesNoItemHot) {
    for (int i = 0; i < 3; ++i)
        EnableMenuItem(menu, i, MF_BYPOSITION | MF_GRAYED);
    Load();
    std::vector<int> hot;
    // The search for an enabled item has to give up after one round. If it went on, no message
    // would be fetched and even the deadline could not stop it.
    ASSERT_TRUE(
        RunScripted({Probe(&hot), Key(VK_LEFT), Probe(&hot), Key(VK_RIGHT), Probe(&hot), Key(VK_ESCAPE)},
                    [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    EXPECT_EQ((std::vector<int>{-1, -1, -1}), hot);
}

TEST_F(MenuBar, LetterOfACommandItemPostsItsCommand) {
    Load();
    // No Escape in the script: the letter itself must end keyboard mode.
    ASSERT_TRUE(RunScripted({Key('H')}, [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    Pump();
    EXPECT_EQ((Seen{{WM_INITMENU, 0}, {WM_COMMAND, 900}}), HostSaw());
}

// The letter of a grayed item is no match: keyboard mode goes on, nothing opens or posts.
TEST_F(MenuBar, LettersOfGrayedItemsDoNothing) {
    struct Case {
        const char* name;
        int position;
        UINT letter;
    } cases[] = {{"a grayed command", 2, 'H'}, {"a grayed popup", 1, 'E'}};
    for (const Case& c : cases) {
        EnableMenuItem(menu, c.position, MF_BYPOSITION | MF_GRAYED);
        Load();
        std::vector<int> hot;
        EXPECT_TRUE(RunScripted({Key(c.letter), Probe(&hot), Key(VK_ESCAPE)}, [&] {
            bar->OnSysCommand(SC_KEYMENU, 0);
        })) << c.name;
        Pump();
        EXPECT_EQ((Seen{{WM_INITMENU, 0}}), HostSaw()) << c.name;
        EXPECT_EQ(std::vector<int>{0}, hot) << c.name << ": still in keyboard mode";
        // Drops the WM_INITMENU of the keyboard run, so that the next check sees only what
        // OnMenuChar causes.
        log.received.clear();
        EXPECT_EQ(0, bar->OnMenuChar(c.letter)) << c.name;
        Pump();
        EXPECT_EQ(Seen{}, HostSaw()) << c.name;
        // Undone for the next case, which must have just its own item grayed.
        EnableMenuItem(menu, c.position, MF_BYPOSITION | MF_ENABLED);
    }
}

// After its popup the host's drop-down has its own item types again, so that the host can
// show it as a context menu, where no one draws owner-drawn items. An item the host adds
// as the popup opens does not mislead it, and the host's own owner-drawn item stays so.
TEST_F(MenuBar, DropDownsGetTheirItemTypesBack) {
    HMENU file = GetSubMenu(menu, 0);
    HMENU recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 110, L"One");
    // The menu now owns the submenu and destroys it along with itself.
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"&Recent");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_OWNERDRAW, 103, reinterpret_cast<LPCWSTR>(0x1234));
    bool inserted = false;
    log.answer = [&](UINT message, WPARAM wParam, LPARAM, bool*) -> LRESULT {
        // The flag keeps a second opening of the popup from inserting the item again, which would
        // upset the positions checked below.
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == file && !inserted)
            inserted = InsertMenuW(file, 0, MF_BYPOSITION | MF_STRING, 150, L"&New");
        return 0;
    };
    Load();
    bool drawnWhileOpen = false;
    // Position 1 is the first of the original items, since &New has taken position 0 by then. The
    // first Escape closes the popup, the second leaves keyboard mode.
    ASSERT_TRUE(RunScripted(
        {Key(VK_RETURN), [&] { drawnWhileOpen = IsOwnerDrawn(file, 1); }, Key(VK_ESCAPE), Key(VK_ESCAPE)},
        [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    ASSERT_TRUE(inserted);
    EXPECT_TRUE(drawnWhileOpen) << "the popup drew its items";
    ASSERT_EQ(6, GetMenuItemCount(file));
    // The order is now &New, the two original items, &Recent, the separator and 103. GetMenuItemID
    // gives -1 for &Recent, so only position 5 is expected to be owner-drawn.
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(GetMenuItemID(file, position) == 103, IsOwnerDrawn(file, position)) << position;
    EXPECT_FALSE(IsOwnerDrawn(recent, 0));
}

TEST_F(MenuBar, EnterOpensThePopupAndRightMovesToTheNext) {
    Load();
    std::vector<int> hot;
    // Enter opens popup 0, Down selects its item 101, and Right, finding no submenu there, opens
    // popup 1. One Escape closes that, the probe reads 1, and the last Escape leaves.
    ASSERT_TRUE(RunScripted(
        {Key(VK_RETURN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_ESCAPE), Probe(&hot), Key(VK_ESCAPE)},
        [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    EXPECT_EQ((Seen{{WM_INITMENU, 0}, {WM_INITMENUPOPUP, 0}, {WM_INITMENUPOPUP, 1}}), HostSaw());
    EXPECT_EQ(std::vector<int>{1}, hot) << "Escape from a popup keeps keyboard mode with its item hot";
    // Down selected the first item of the first popup: the host hears of it between the
    // two popups.
    std::vector<UINT> order;
    // WM_MENUSELECT comes for other reasons too, so only the one that names item 101 is kept.
    for (const HostMessage& m : log.received)
        if (m.message == WM_INITMENUPOPUP || (m.message == WM_MENUSELECT && LOWORD(m.wParam) == 101))
            order.push_back(m.message);
    EXPECT_EQ((std::vector<UINT>{WM_INITMENUPOPUP, WM_MENUSELECT, WM_INITMENUPOPUP}), order);
}

TEST_F(MenuBar, RightOnTheLastPopupWrapsToTheFirst) {
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 901, L"&About");
    ModifyMenuW(menu, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
    Load();
    // Left wraps from 0 to 2, Down opens that popup, and Right wraps to 0, which opens in turn.
    // The grayed 1 is passed over.
    ASSERT_TRUE(RunScripted({Key(VK_LEFT), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_ESCAPE), Key(VK_ESCAPE)},
                            [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    EXPECT_EQ((Seen{{WM_INITMENU, 0}, {WM_INITMENUPOPUP, 2}, {WM_INITMENUPOPUP, 0}}), HostSaw());
}

TEST_F(MenuBar, MenuCharOpensWhatItUnderlines) {
    Load();
    EXPECT_EQ(0, bar->OnMenuChar('q'));
    // OnMenuChar returns at once and the popup opens from a posted message, so the test needs a
    // loop. It stops once the single step has played; the deadline flag is tested too because
    // GetMessage would wait on.
    ASSERT_TRUE(RunScripted({Key(VK_ESCAPE)}, [&] {
        EXPECT_EQ(-1, bar->OnMenuChar('e'));
        MSG message;
        // The host's own loop dispatches what OnMenuChar posted.
        while (!g_Script->timedOut && g_Script->next < g_Script->steps.size() &&
               GetMessageW(&message, nullptr, 0, 0))
            DispatchMessageW(&message);
    }));
    Pump();
    // No WM_INITMENU here: the letter opens the popup directly and keyboard mode is not entered,
    // which is also why one Escape is enough.
    EXPECT_EQ((Seen{{WM_INITMENUPOPUP, 1}}), HostSaw());
    EXPECT_EQ(1, bar->MenuBar()->CurrentIndex());
}

TEST_F(MenuBar, SysCommandWithALetter) {
    Load();
    // Called without a script on purpose: a letter without a match must return without starting a
    // loop, as nothing here would end one.
    EXPECT_FALSE(bar->OnSysCommand(SC_KEYMENU, 'q'));
    EXPECT_FALSE(bar->OnSysCommand(SC_CLOSE, 0)) << "not a menu key";
    Pump();
}

TEST_F(MenuBar, LosingActivationEndsKeyboardMode) {
    Load();
    ASSERT_TRUE(RunScripted({[&] { SendMessageW(host, WM_ACTIVATEAPP, FALSE, 0); }},
                            [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    EXPECT_EQ(-1, SendMessageW(window, TB_GETHOTITEM, 0, 0));
}

TEST_F(MenuBar, QuitKeepsItsExitCode) {
    Load();
    // The loop takes the quit out of the queue to end itself, so it has to post it again with the
    // same code for the host's outer loop.
    ASSERT_TRUE(RunScripted({[] { PostQuitMessage(7); }}, [&] { bar->OnSysCommand(SC_KEYMENU, 0); }));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, message.wParam);
}

// A command item clicked with the mouse posts its command only when released over it.
TEST_F(MenuBar, ClickOnACommandItem) {
    Load();
    struct Case {
        const char* name;
        bool releaseOver;
        Seen expected;
    } cases[] = {
        {"released over", true, {{WM_COMMAND, 900}}},
        {"released outside", false, {}},
    };
    for (const Case& c : cases) {
        log.received.clear();
        POINT centre = ButtonCentre(2, false);
        // Sending the button-down runs the whole click loop and returns after the release, so the
        // step sees the button while it is held.
        ASSERT_TRUE(RunScripted(
            {[&] {
                EXPECT_EQ(window, GetCapture()) << c.name;
                EXPECT_TRUE(SendMessageW(window, TB_ISBUTTONPRESSED, 2, 0)) << c.name;
                // 200 pixels below the centre is outside the button, but the captured window would
                // still get a real release there.
                POINT at = c.releaseOver ? centre : POINT{centre.x, centre.y + 200};
                PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            }},
            [&] { SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y)); }))
            << c.name;
        Pump();
        EXPECT_EQ(c.expected, HostSaw()) << c.name;
        EXPECT_EQ(nullptr, GetCapture()) << c.name;
        EXPECT_FALSE(SendMessageW(window, TB_ISBUTTONPRESSED, 2, 0)) << c.name;
    }
}

TEST_F(MenuBar, ClickLoopKeepsAQuit) {
    Load();
    POINT centre = ButtonCentre(2, false);
    ASSERT_TRUE(RunScripted({[] { PostQuitMessage(9); }}, [&] {
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    }));
    MSG message;
    // Fetched before Pump, which would swallow it. The button was never released, so no command
    // may follow.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(9u, message.wParam);
    Pump();
    EXPECT_EQ(Seen{}, HostSaw());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(MenuBar, ClickLoopEndsWhenTheCaptureGoes) {
    Load();
    POINT centre = ButtonCentre(2, false);
    // The second step releases right over the button. A loop that missed the loss of capture would
    // take it for a click and post command 900.
    ASSERT_TRUE(RunScripted(
        {[] { ReleaseCapture(); },
         [&] { PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y)); }},
        [&] { SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y)); }));
    Pump();
    EXPECT_EQ(Seen{}, HostSaw()) << "a click whose capture was taken is off";
}

// Hovering another button while a popup is open switches popups. The cursor is moved for
// the messages' points; this host sits apart from the other tests' hosts, which react to it.
TEST_F(MenuBar, HoverSwitchesPopups) {
    struct Case {
        const char* name;
        bool editGrayed;
        int escapes; // to leave the popup and keyboard mode
        Seen expected;
    } cases[] = {
        {"enabled", false, 2, {{WM_INITMENU, 0}, {WM_INITMENUPOPUP, 0}, {WM_INITMENUPOPUP, 1}}},
        {"grayed: the popup closes and none opens", true, 0, {{WM_INITMENU, 0}, {WM_INITMENUPOPUP, 0}}},
    };
    SetWindowPos(host, nullptr, 660, 380, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Case& c : cases) {
        EnableMenuItem(menu, 1, MF_BYPOSITION | (c.editGrayed ? MF_GRAYED : MF_ENABLED));
        Load();
        POINT edit = ButtonCentre(1, true);
        std::vector<std::function<void()>> steps = {[&] {
            // The cursor goes first because a message records the cursor's position at the moment
            // it is posted.
            SetCursorPos(edit.x, edit.y);
            PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(edit.x, edit.y));
        }};
        for (int i = 0; i < c.escapes; ++i)
            steps.push_back(Key(VK_ESCAPE));
        EXPECT_TRUE(RunScripted(steps, [&] {
            POINT file = ButtonCentre(0, false);
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(file.x, file.y));
        })) << c.name;
        SetCursorPos(1270, 10); // away from every host
        EXPECT_EQ(c.expected, HostSaw()) << c.name;
    }
}

// The host may let the bar go from inside keyboard mode; the loop must not outlive it.
TEST_F(MenuBar, BarDeletedInsideTheLoop) {
    Load();
    Kalvo::CCommandBar* doomed = bar;
    // The step gives up the fixture's reference while OnSysCommand is still on the stack. The
    // member is cleared so that TearDown does not release it a second time.
    bar = nullptr;
    ASSERT_TRUE(RunScripted({[&] { doomed->Release(); }, Key(VK_ESCAPE)}, [&] {
        doomed->OnSysCommand(SC_KEYMENU, 0);
    })) << "the loop ends with its bar";
}

TEST_F(MenuBar, RebarDestroyedInsideTheLoop) {
    Load();
    // Here the window goes but the object stays, so the bar must have forgotten its handle by the
    // time the loop returns, and TearDown still releases it.
    ASSERT_TRUE(RunScripted({[&] { DestroyWindow(bar->GetHwnd()); }, Key(VK_ESCAPE)}, [&] {
        bar->OnSysCommand(SC_KEYMENU, 0);
    })) << "the loop ends with its window";
    EXPECT_EQ(nullptr, bar->GetHwnd());
}

} // namespace
