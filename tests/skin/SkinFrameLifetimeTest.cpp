// Skinned frames whose host removes the skin, reloads it or destroys the window inside a
// call out (the painting and activation records, a dialog procedure, capture changes, the
// minimum size, the layered border's repaint, the repositioning that attaching causes).
// While a test runs, freed blocks fault when touched (support/GuardedHeap.h), and the fault
// ends the program with a message.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "core/Library.h"
#include "skin/ImageElements.h"
#include "skin/LayeredBorder.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFunctions.h"
#include "support/DialogTemplate.h"
#include "support/DibSurface.h"
#include "support/FaultReport.h"
#include "support/GuardedHeap.h"
#include "support/SkinFrameFiles.h"
#include "support/TestWindow.h"

using namespace FWSkin;
using namespace skin_files;

// --- the host ---

namespace {

const wchar_t kClass[] = L"SkinFrameLifetimeTestWindow";
// The host's reaction to a message before the default procedure: true when it handled it.
std::function<bool(HWND, UINT, WPARAM, LPARAM)> g_onMessage;

// The reaction may remove the skin or destroy the window before it returns, and those calls send
// messages that enter this procedure again. A reaction therefore has to cope with being called
// while it is still running.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_onMessage && g_onMessage(window, message, wParam, lParam))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHost(DWORD exStyle = 0) {
    RegisterTestClass(kClass, HostProc);
    return CreateWindowExW(exStyle, kClass, L"Host", WS_OVERLAPPEDWINDOW, 120, 120, 300, 200, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The record's second DWORD is its code: 1 for painting, 2 for activation. The stage is compared
// for painting records only, so the default of 0 serves activation. The message and a null lParam
// are ruled out before the pointer is read.
bool IsRecord(UINT message, LPARAM lParam, DWORD code, DWORD stage = 0) {
    if (message != g_msgSkinFrameNotify || lParam == 0)
        return false;
    const auto* words = reinterpret_cast<const DWORD*>(lParam);
    return words[1] == code &&
           (code != 1 || reinterpret_cast<const SkinPaintNotify*>(lParam)->stage == stage);
}

// Built from the same sections as the translucent skin but without its style line. After a reload
// to it the frame has no layered border, and the top middle piece can be recognised by its usual
// colour.
std::wstring OtherSkin() {
    return Wide(WriteSkin("lifetime-other.skin", std::string(kGeneral) + kFramework + kElements));
}

std::wstring TranslucentSkin() {
    // The style line has to follow kFramework directly to fall into the section which that text
    // ends with; behind kElements it would belong to some element's section.
    return Wide(WriteSkin("lifetime-translucent.skin",
                          std::string(kGeneral) + kFramework + "Style=Translucent\n" + kElements));
}

// What the host does inside the call out.
enum class Act { Remove, Destroy, Reload };
const char* ActName(Act act) {
    return act == Act::Remove ? "remove" : act == Act::Destroy ? "destroy" : "reload";
}

void Perform(Act act, HWND window) {
    switch (act) {
    // The cast picks the wide overload, for which null means taking the skin off; a bare null
    // would fit the narrow overload as well.
    case Act::Remove: SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)); break;
    case Act::Destroy: DestroyWindow(window); break;
    case Act::Reload: SetWindowSkin(window, OtherSkin().c_str()); break;
    }
}

struct LifetimeFixture : testing::Test {
    LifetimeFixture() {
        // The fault handler is in place before guarding starts, so that even the first bad access
        // is explained.
        EndProgramOnFault(ExplainFault);
        StartGuarding();
    }
    ~LifetimeFixture() override {
        // The reaction goes first: it captures this fixture and must not run for the messages of
        // the destruction below. Guarding stops last, so the destruction of a leftover window is
        // still watched.
        g_onMessage = nullptr;
        if (IsWindow(window))
            DestroyWindow(window);
        StopGuarding();
    }
    // The host acts once, inside the first message that the test picks; the message then
    // goes no further when handled.
    void ActOnFirst(Act act, std::function<bool(UINT, LPARAM)> picks, bool handled = true) {
        acted = false;
        g_onMessage = [this, act, picks, handled](HWND w, UINT message, WPARAM, LPARAM lParam) {
            if (acted || !picks(message, lParam))
                return false;
            // Set before acting, because removing, destroying and reloading send messages back
            // into this reaction. Set afterwards, a nested message that fits would start the act a
            // second time inside the first.
            acted = true;
            Perform(act, w);
            return handled;
        };
    }
    // The skinned host; the reaction is installed once the skin is on.
    CSkinFrame* Skin(const std::wstring& file, DWORD options = 0) {
        window = CreateHost();
        EXPECT_TRUE(SetWindowSkin(window, file.c_str()));
        // The options come after the skin because they belong to the frame, and a window without
        // one refuses them.
        if (options != 0)
            SetSkinOptions(window, options);
        return FindSkinFrame(window);
    }
    // After the call out: the frame's memory went with the skin, the stock procedure is
    // back on a living window, and a reload left a working skin.
    void ExpectOutcome(Act act, CSkinFrame* frame) {
        // The frame pointer is compared and looked up but not followed, as its memory may be gone.
        // Reload keeps the same frame object, so there it must still be alive, and a fresh print
        // must show the new skin's piece. A failed ASSERT leaves only this helper; the caller's
        // loop goes on.
        if (act == Act::Reload) {
            ASSERT_EQ(frame, FindSkinFrame(window));
            EXPECT_FALSE(WasFreed(frame));
            DibSurface surface(300, 200);
            SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT);
            EXPECT_EQ(kTopMiddleColour, surface.Colour(50, 10));
            return;
        }
        EXPECT_TRUE(WasFreed(frame));
        if (act == Act::Remove) {
            EXPECT_EQ(nullptr, FindSkinFrame(window));
            EXPECT_EQ(reinterpret_cast<LONG_PTR>(HostProc), GetWindowLongPtrW(window, GWLP_WNDPROC));
        } else {
            EXPECT_FALSE(IsWindow(window));
        }
    }
    HWND window = nullptr;
    bool acted = false;
};

// --- the painting record ---

enum class PaintPath { Print, NonClient, InactiveFade };
const char* PaintPathName(PaintPath path) {
    return path == PaintPath::Print ? "WM_PRINT" : path == PaintPath::NonClient ? "WM_NCPAINT" : "fade";
}

TEST_F(LifetimeFixture, HostActsInsideThePaintingRecord) {
    // Three paths, three acts and two stages make 18 runs, each with a window and a frame of its
    // own. An act at stage 1 pulls the frame away before the paint goes on, one at stage 2 when it
    // has only its closing steps left.
    const PaintPath paths[] = {PaintPath::Print, PaintPath::NonClient, PaintPath::InactiveFade};
    const Act acts[] = {Act::Remove, Act::Destroy, Act::Reload};
    const DWORD stages[] = {1, 2};
    for (PaintPath path : paths) {
        for (Act act : acts) {
            for (DWORD stage : stages) {
                SCOPED_TRACE(std::string(PaintPathName(path)) + " " + ActName(act) + " stage " +
                             std::to_string(stage));
                CSkinFrame* frame = Skin(Wide(StandardSkin()), SKINOPTION_NOTIFYPAINT);
                ASSERT_NE(nullptr, frame);
                // Cleared directly rather than through WM_NCACTIVATE, which would send an
                // activation record and paint on its own. The WM_NCPAINT below then finds an
                // inactive frame and takes the fading path.
                frame->active = path != PaintPath::InactiveFade;
                ActOnFirst(act, [stage](UINT message, LPARAM lParam) {
                    return IsRecord(message, lParam, 1, stage);
                });
                if (path == PaintPath::Print) {
                    DibSurface surface(300, 200);
                    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()),
                                 PRF_NONCLIENT | PRF_CLIENT);
                } else {
                    SendMessageW(window, WM_NCPAINT, 1, 0);
                }
                g_onMessage = nullptr;
                EXPECT_TRUE(acted);
                ExpectOutcome(act, frame);
                // Destroyed within the run, since the fixture remembers one window only and the
                // next run overwrites the handle.
                if (IsWindow(window))
                    DestroyWindow(window);
            }
        }
    }
}

// --- activation ---

TEST_F(LifetimeFixture, HostActsInsideTheActivationRecord) {
    const Act acts[] = {Act::Remove, Act::Destroy, Act::Reload};
    for (Act act : acts) {
        SCOPED_TRACE(ActName(act));
        CSkinFrame* frame = Skin(Wide(StandardSkin()), SKINOPTION_NOTIFYPAINT);
        ASSERT_NE(nullptr, frame);
        // Picks code 2, so painting records that the same message may cause do not trigger the
        // act; it happens inside the activation record itself.
        ActOnFirst(act, [](UINT message, LPARAM lParam) { return IsRecord(message, lParam, 2); });
        SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
        g_onMessage = nullptr;
        EXPECT_TRUE(acted);
        ExpectOutcome(act, frame);
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

bool g_closeOnDeactivate = false;

INT_PTR CALLBACK CloseOnDeactivateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    // Destroying sends the deactivation again: the dialog closes once.
    if (message == WM_NCACTIVATE && wParam == FALSE && g_closeOnDeactivate) {
        g_closeOnDeactivate = false;
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

TEST_F(LifetimeFixture, DialogThatClosesWhenItLosesActivation) {
    DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU, 160, 80);
    HWND dialog = CreateTestDialog(dialogTemplate, nullptr, CloseOnDeactivateProc);
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(SetWindowSkin(dialog, Wide(StandardSkin()).c_str()));
    CSkinFrame* frame = FindSkinFrame(dialog);
    // Armed only after the skin is on, so that a deactivation during creation or attaching cannot
    // close the dialog too early. The frame pointer was taken before, because afterwards there is
    // no window left to look it up from.
    g_closeOnDeactivate = true;
    SendMessageW(dialog, WM_NCACTIVATE, FALSE, 0);
    g_closeOnDeactivate = false;
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(WasFreed(frame));
}

// --- capture, minimum size ---

TEST_F(LifetimeFixture, WindowDestroyedWhenTheCaptureChanges) {
    CSkinFrame* frame = Skin(Wide(StandardSkin()));
    ASSERT_TRUE(AddSkinChild(window, "Help Image", 1001, L""));
    SetSkinChildProperties(window, 1001, SKINPROP_CLICKABLE, SKINPROP_CLICKABLE);
    // Answers false even after destroying the window, so the message still goes on to the default
    // procedure with a handle that is no longer valid.
    g_onMessage = [](HWND w, UINT message, WPARAM, LPARAM) {
        if (message == WM_CAPTURECHANGED)
            DestroyWindow(w);
        return false;
    };
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    // A press arrives in screen coordinates, the release in client coordinates. The point 14,8 of
    // the window lies behind a left border of 4 and a top border of 30, so the release is at
    // 10,-22; the WORD keeps the negative y in 16 bits. Letting go of the capture is what brings
    // WM_CAPTURECHANGED.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(bounds.left + 14, bounds.top + 8));
    ASSERT_EQ(window, GetCapture());
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, WORD(-22)));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(WasFreed(frame));
}

TEST_F(LifetimeFixture, SkinRemovedWhileTheHostAnswersTheMinimumSize) {
    CSkinFrame* frame = Skin(Wide(StandardSkin()));
    g_onMessage = [](HWND w, UINT message, WPARAM, LPARAM) {
        if (message == WM_GETMINMAXINFO)
            SetWindowSkin(w, static_cast<const wchar_t*>(nullptr));
        return false;
    };
    // Zeroed so that the check at the end can tell whether a minimum was written after the skin
    // had gone.
    MINMAXINFO info = {};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    g_onMessage = nullptr;
    ExpectOutcome(Act::Remove, frame);
    EXPECT_EQ(0, info.ptMinTrackSize.x) << "a removed skin set the minimum size";
}

// --- the layered border ---

TEST_F(LifetimeFixture, HostActsInsideTheLayeredBordersRepaint) {
    const Act acts[] = {Act::Remove, Act::Destroy, Act::Reload};
    for (Act act : acts) {
        SCOPED_TRACE(ActName(act));
        CSkinFrame* frame = Skin(TranslucentSkin(), SKINOPTION_NOTIFYPAINT);
        ASSERT_NE(nullptr, frame);
        // Taken while the skin is on. After the act the handle serves only to ask whether the
        // border window still exists, and it must not after any of the three acts.
        HWND border = frame->LayeredBorderWindow();
        ASSERT_NE(nullptr, border);
        ActOnFirst(act, [](UINT message, LPARAM lParam) { return IsRecord(message, lParam, 1, 1); });
        // This private message makes the border repaint itself. The painting record thus reaches
        // the host from inside the border's own procedure, so both the border window and the frame
        // go away beneath a running call.
        SendMessageW(border, WM_USER + 1, 0, 0);
        g_onMessage = nullptr;
        EXPECT_TRUE(acted);
        EXPECT_FALSE(IsWindow(border));
        if (act == Act::Reload) {
            EXPECT_EQ(frame, FindSkinFrame(window));
        } else {
            ExpectOutcome(act, frame);
        }
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

// --- attaching ---

TEST_F(LifetimeFixture, HostActsWhenAttachingRepositionsTheWindow) {
    const Act acts[] = {Act::Remove, Act::Destroy, Act::Reload};
    for (Act act : acts) {
        SCOPED_TRACE(ActName(act));
        window = CreateHost();
        // A copy for the lambda, which looks the frame up by handle. Here the reaction is
        // installed before the skin, unlike in the other tests, so it has to recognise the moment
        // itself: position changes count only once the window has a frame.
        HWND host = window;
        ActOnFirst(
            act,
            [host](UINT message, LPARAM) {
                return message == WM_WINDOWPOSCHANGED && FindSkinFrame(host) != nullptr;
            },
            false);
        BOOL skinned = SetWindowSkin(window, Wide(StandardSkin()).c_str());
        g_onMessage = nullptr;
        EXPECT_TRUE(acted);
        // The answer says whether the window wears the skin when the call returns.
        EXPECT_EQ(act == Act::Reload, skinned != FALSE);
        EXPECT_EQ(act == Act::Reload, IsWindow(window) && FindSkinFrame(window) != nullptr);
        if (act == Act::Remove)
            EXPECT_EQ(reinterpret_cast<LONG_PTR>(HostProc), GetWindowLongPtrW(window, GWLP_WNDPROC));
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

} // namespace
