// Tracking a popup: the owner is taken over for the popup's lifetime only, its menu
// measure and draw requests go to the menu object, everything else to the owner. Each
// popup is closed from the owner's WM_ENTERIDLE (a timer closes it if that never comes).
#include <gtest/gtest.h>

#include "bars/Menu.h"
#include "support/ForeignSubclass.h"
#include "support/MenuTestSupport.h"

#include <functional>
#include <memory>
#include <new>
#include <vector>

using namespace menu_test;

namespace {

const UINT_PTR kSafetyTimer = 77;

// A menu that counts what the owner subclass passes on to it.
class CountingMenu : public Kalvo::CMenu {
public:
    int measured = 0;
    int drawn = 0;
    void STDMETHODCALLTYPE MeasureItem(MEASUREITEMSTRUCT* item) override {
        ++measured;
        CMenu::MeasureItem(item);
    }
    void STDMETHODCALLTYPE DrawItem(const DRAWITEMSTRUCT* item) override {
        ++drawn;
        CMenu::DrawItem(item);
    }
};

struct OwnerLog {
    int idles = 0;
    bool timedOut = false;
    RECT popup = {};
    std::vector<UINT> menuItemMessages; // WM_MEASUREITEM / WM_DRAWITEM of menus the owner saw
    std::vector<WPARAM> controlDrawWParams;
    std::function<void(HWND owner, HWND popup)> onIdle; // default: close the popup
};

OwnerLog* g_Log = nullptr;

LRESULT OwnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool unicode) {
    if (g_Log != nullptr) {
        if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) &&
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU)
            g_Log->menuItemMessages.push_back(message);
        if (message == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_BUTTON)
            g_Log->controlDrawWParams.push_back(wParam);
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            HWND popup = reinterpret_cast<HWND>(lParam);
            if (++g_Log->idles == 1 && popup != nullptr)
                GetWindowRect(popup, &g_Log->popup);
            if (g_Log->onIdle)
                g_Log->onIdle(window, popup);
            else
                EndMenu();
            return 0;
        }
        if (message == WM_TIMER && wParam == kSafetyTimer) {
            g_Log->timedOut = true;
            EndMenu();
            return 0;
        }
    }
    return unicode ? DefWindowProcW(window, message, wParam, lParam)
                   : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK OwnerProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return OwnerMessage(window, message, wParam, lParam, true);
}
LRESULT CALLBACK OwnerProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return OwnerMessage(window, message, wParam, lParam, false);
}

HWND CreateOwner(bool unicode) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND window;
    if (unicode) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProcW;
        wc.hInstance = instance;
        wc.lpszClassName = L"KalvoxMenuTrackOwnerW";
        RegisterClassW(&wc);
        window =
            CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    } else {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OwnerProcA;
        wc.hInstance = instance;
        wc.lpszClassName = "KalvoxMenuTrackOwnerA";
        RegisterClassA(&wc);
        window =
            CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    }
    SetTimer(window, kSafetyTimer, 3000, nullptr);
    return window;
}

LONG_PTR WindowProcOf(HWND window) {
    return IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                   : GetWindowLongPtrA(window, GWLP_WNDPROC);
}

class MenuTracking : public testing::Test {
protected:
    void SetUp() override {
        saved = g_Colors.FrameWindow.Menu;
        g_Colors.FrameWindow.Menu = TestMenuColors();
        g_Log = &log;
        hmenu = BuildTestMenu();
        menu = new CountingMenu();
        menu->AddRef();
        anchor =
            CreateWindowW(L"STATIC", L"", WS_POPUP, 140, 120, 30, 30, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        menu->Release();
        DestroyMenu(hmenu);
        DestroyWindow(anchor);
        g_Log = nullptr;
        g_Colors.FrameWindow.Menu = saved;
    }

    MENUCOLORS saved;
    OwnerLog log;
    HMENU hmenu = nullptr;
    CountingMenu* menu = nullptr;
    HWND anchor = nullptr;
};

class MenuTrackingOwners : public MenuTracking, public testing::WithParamInterface<bool> {};

TEST_P(MenuTrackingOwners, MenuMessagesGoToTheMenuAndTheOwnerIsGivenBack) {
    HWND owner = CreateOwner(GetParam());
    LONG_PTR original = WindowProcOf(owner);
    log.onIdle = [&](HWND window, HWND popup) {
        EXPECT_NE(original, WindowProcOf(window)); // taken over while tracking
        // A control's draw request reaches the owner with its control id as wParam.
        DRAWITEMSTRUCT control = {ODT_BUTTON, 55};
        EXPECT_EQ(0, SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&control)));
        if (popup != nullptr) {
            DibSurface print(400, 300);
            print.Fill(0);
            SendMessageW(popup, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(print.dc()), PRF_CLIENT);
            EXPECT_GT(CountColour(print, {0, 0, 400, 300}, g_Colors.FrameWindow.Menu.BackGround), 300);
        }
        EndMenu();
    };
    BOOL result = menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 50, 60, owner, nullptr);
    EXPECT_EQ(0, result); // closed without a choice
    EXPECT_FALSE(log.timedOut);
    EXPECT_EQ(original, WindowProcOf(owner));
    EXPECT_EQ(hmenu, menu->GetHmenu());
    EXPECT_GE(menu->measured, 5);
    EXPECT_GE(menu->drawn, 1);
    EXPECT_TRUE(log.menuItemMessages.empty());
    EXPECT_EQ(std::vector<WPARAM>{55}, log.controlDrawWParams);
    EXPECT_EQ(50, log.popup.left);
    EXPECT_EQ(60, log.popup.top);
    // After tracking the owner's menu messages are its own again.
    MEASUREITEMSTRUCT item = {ODT_MENU, 0, kOpenId, 0, 0, 0};
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::vector<UINT>{WM_MEASUREITEM}, log.menuItemMessages);
    DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(Owners, MenuTrackingOwners, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Unicode" : "Ansi";
                         });

TEST_F(MenuTracking, BothMinusOneOpensAtTheAnchorOnlyXMinusOneIsACoordinate) {
    HWND owner = CreateOwner(true);
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, -1, -1, owner, anchor);
    EXPECT_EQ(140, log.popup.left);
    EXPECT_EQ(120, log.popup.top);
    log.idles = 0;
    menu->TrackPopupMenu(hmenu, -1, 300, owner, anchor);
    EXPECT_NE(140, log.popup.left);
    EXPECT_EQ(300, log.popup.top);
    EXPECT_FALSE(log.timedOut);
    DestroyWindow(owner);
}

TEST_F(MenuTracking, KeyboardChoiceIsReturned) {
    HWND owner = CreateOwner(true);
    log.onIdle = [](HWND window, HWND) {
        if (g_Log->idles == 1) {
            PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        }
    };
    EXPECT_EQ(static_cast<BOOL>(kOpenId),
              menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr));
    EXPECT_FALSE(log.timedOut);
    DestroyWindow(owner);
}

TEST_F(MenuTracking, APopupTrackedInsideAnotherGivesBackWhatItTook) {
    HWND owner = CreateOwner(true);
    HWND second = CreateOwner(true);
    LONG_PTR original = WindowProcOf(owner), secondOriginal = WindowProcOf(second);
    HMENU other = BuildTestMenu();
    auto* inner = new CountingMenu();
    inner->AddRef();
    int depth = 0;
    log.onIdle = [&](HWND, HWND) {
        if (depth == 0) {
            ++depth;
            inner->TrackPopupMenuEx(other, TPM_RETURNCMD, 20, 20, owner, nullptr); // same owner
            inner->TrackPopupMenuEx(other, TPM_RETURNCMD, 20, 20, second, nullptr);
            // Wine's EndMenu no longer reaches the outer popup once an inner one has run.
            SetTimer(owner, kSafetyTimer, 20, nullptr);
            // Still tracking the outer popup: the owner is still taken over.
            EXPECT_NE(original, WindowProcOf(owner));
            EXPECT_EQ(secondOriginal, WindowProcOf(second));
            DRAWITEMSTRUCT control = {ODT_BUTTON, 56};
            SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&control));
        }
        EndMenu();
    };
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_EQ(original, WindowProcOf(owner));
    EXPECT_EQ(secondOriginal, WindowProcOf(second));
    ASSERT_FALSE(log.controlDrawWParams.empty());
    EXPECT_EQ(56u, log.controlDrawWParams.back());
    // The next popup is tracked as if none had run before.
    log.onIdle = nullptr;
    menu->measured = 0;
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_EQ(original, WindowProcOf(owner));
    inner->Release();
    DestroyMenu(other);
    DestroyWindow(second);
    DestroyWindow(owner);
}

TEST_F(MenuTracking, BadOwnerOrMenuReturnsWithoutTakingAnythingOver) {
    HWND owner = CreateOwner(true);
    LONG_PTR original = WindowProcOf(owner);
    // A thread timer ends any popup that might open after all.
    UINT_PTR timer = SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    EXPECT_FALSE(menu->TrackPopupMenuEx(nullptr, TPM_RETURNCMD, 0, 0, owner, nullptr));
    EXPECT_FALSE(menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 0, 0,
                                        reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xBAD)), nullptr));
    EXPECT_EQ(original, WindowProcOf(owner));
    KillTimer(nullptr, timer);
    DestroyWindow(owner);
}

} // namespace

// A host subclasses the owner while the popup runs: ours cannot go back without cutting
// the host's off, so it stays as a pass-through that still reaches the owner's own
// procedure, and the host can later take its own subclass off again.
TEST_F(MenuTracking, AnOwnerSubclassedDuringThePopupKeepsWorkingThroughBoth) {
    HWND owner = CreateOwner(true);
    WNDPROC original = ForeignSubclass::Current(owner);
    std::unique_ptr<ForeignSubclass> host;
    log.onIdle = [&](HWND window, HWND) {
        host = std::make_unique<ForeignSubclass>(window);
        EndMenu();
    };
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    ASSERT_TRUE(host);
    EXPECT_FALSE(log.timedOut);
    WNDPROC ours = host->Previous();
    EXPECT_NE(original, ours);
    // Both the menu's and the controls' item messages reach the owner's own procedure.
    DRAWITEMSTRUCT control = {ODT_BUTTON, 57};
    SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&control));
    MEASUREITEMSTRUCT item = {ODT_MENU, 0, kOpenId, 0, 0, 0};
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::vector<WPARAM>{57}, log.controlDrawWParams);
    EXPECT_EQ(std::vector<UINT>{WM_MEASUREITEM}, log.menuItemMessages);
    EXPECT_EQ(1, host->Count(WM_MEASUREITEM));
    // The next popup reuses the pass-through and takes nothing over twice.
    log.onIdle = nullptr;
    menu->measured = 0;
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_GE(menu->measured, 1);
    EXPECT_EQ(ours, host->Previous());
    EXPECT_TRUE(host->Remove());
    EXPECT_EQ(ours, ForeignSubclass::Current(owner));
    // With the host gone, the end of the next popup gives the owner its own procedure back.
    menu->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_EQ(original, ForeignSubclass::Current(owner));
    EXPECT_FALSE(log.timedOut);
    DestroyWindow(owner);
}

// A menu that reports its own end.
class WatchedMenu : public Kalvo::CMenu {
public:
    explicit WatchedMenu(bool* gone) : gone_(gone) {}
    ~WatchedMenu() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST_F(MenuTracking, TheHostsLastReleaseDuringThePopupWaitsForItsEnd) {
    HWND owner = CreateOwner(true);
    bool gone = false;
    auto* watched = new WatchedMenu(&gone);
    watched->AddRef();
    bool goneInside = true;
    log.onIdle = [&](HWND, HWND) {
        if (g_Log->idles == 1) {
            watched->Release();
            goneInside = gone;
        }
        EndMenu();
    };
    watched->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_FALSE(goneInside);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(log.timedOut);
    DestroyWindow(owner);
}

// A menu whose drawing fails with an exception: the owner's procedure ends the message,
// the exception never reaches the system's frames, and the popup returns normally.
class ThrowingMenu : public Kalvo::CMenu {
public:
    void STDMETHODCALLTYPE MeasureItem(MEASUREITEMSTRUCT*) override { throw std::bad_alloc(); }
};

TEST_F(MenuTracking, AnExceptionInTheMenusHandlersStopsAtTheOwnersProcedure) {
    HWND owner = CreateOwner(true);
    auto* throwing = new ThrowingMenu();
    throwing->AddRef();
    bool answered = false;
    log.onIdle = [&](HWND window, HWND) {
        MEASUREITEMSTRUCT item = {ODT_MENU, 0, kOpenId, 0, 0, 0};
        answered = SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)) == 0;
        EndMenu();
    };
    throwing->TrackPopupMenuEx(hmenu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(log.timedOut);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(WindowProcOf(owner)), reinterpret_cast<WNDPROC>(OwnerProcW));
    throwing->Release();
    DestroyWindow(owner);
}
