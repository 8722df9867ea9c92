// The library's message box, opened on the test's thread and inspected and closed from a
// thread timer.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "core/BmpHandle.h"
#include "core/ThemeRecords.h"
#include "restyle/MessageBox.h"
#include "restyle/StaticLook.h"
#include "restyle/SubclassData.h"
#include "support/DibPixels.h"
#include "support/DibSurface.h"
#include "support/ModalDriver.h"
#include "support/TestPaths.h"
#include "KalvoxTheme.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields not set here stay zero or null, so a test changes just what it is about. The record keeps
// the text pointer and not a copy, so the caller's string has to outlive the box.
MSGBOXPLUS MakeBox(const wchar_t* text, DWORD style, DWORD flags = 0) {
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(box);
    box.lpszText = text;
    box.lpszCaption = L"Kalvox";
    box.dwStyle = style;
    box.dwFlags = flags;
    return box;
}

// The ids keep the order PushButtonsOf returns, and tests compare the whole vector, so a set with
// the right buttons in another order fails too.
std::vector<int> ButtonIds(HWND dialog) {
    std::vector<int> ids;
    for (HWND button : PushButtonsOf(dialog))
        ids.push_back(GetDlgCtrlID(button));
    return ids;
}

// Passing FALSE gets the dialog's own menu instead of resetting it to the default. For a missing
// item GetMenuState returns -1, which has the MF_GRAYED bit, so an absent close item counts as
// grayed.
bool CloseItemGrayed(HWND dialog) {
    return (GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Tests find the message text by this id; the link test also sends it as the source of its
// notification.
HWND TextControl(HWND dialog) {
    return GetDlgItem(dialog, 0xFFFF);
}

// The control is asked for its image with STM_GETIMAGE, so tests can tell an icon, a bitmap and no
// image apart.
HWND IconControl(HWND dialog) {
    return GetDlgItem(dialog, 0x0440);
}

// Opens the box with the step driving it; the result, with the driver's verdict checked.
int RunBox(MSGBOXPLUS& box, std::function<bool(HWND)> step) {
    // The driver comes first, since the next call runs the box's modal loop and returns only when
    // the box has ended. A step returns true once it has finished its work and false to be called
    // again on a later tick, so it must end the box before or as it reports true.
    ModalDriver driver(std::move(step));
    int result = MessageBoxPlusUnformatted(&box);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(driver.done());
    return result;
}

} // namespace

// Opens one box per button set and checks three things together: the ids in order, the captions,
// and that the pressed id is what the call returns.
TEST(MessageBoxTest, StandardSetsShowTheirButtonsAndReturnThePressedId) {
    struct Case {
        DWORD style;
        std::vector<int> ids;
    };
    // The bare style value 7 is expected to show the same three buttons as MB_CANCELTRYCONTINUE.
    // MB_HELP adds its button after the set's own.
    const Case cases[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
        {7, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
        {MB_OK | MB_HELP, {IDOK, IDHELP}},
        {MB_YESNO | MB_HELP, {IDYES, IDNO, IDHELP}},
    };
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MSGBOXPLUS box = MakeBox(L"Which one?", c.style);
        std::vector<int> seen;
        std::vector<std::wstring> captions;
        // The last non-help button closes the box.
        int closer = c.ids.back() == IDHELP ? c.ids[c.ids.size() - 2] : c.ids.back();
        // Help has to be skipped as the closer because it leaves the box open. For {IDYES, IDNO,
        // IDHELP} the closer is the entry at index 1, IDNO.
        int result = RunBox(box, [&](HWND dialog) {
            seen = ButtonIds(dialog);
            for (HWND button : PushButtonsOf(dialog))
                captions.push_back(WindowText(button));
            PressButton(dialog, closer);
            return true;
        });
        EXPECT_EQ(c.ids, seen);
        EXPECT_EQ(closer, result);
        // Fatal on purpose: the loop below indexes c.ids with positions taken from captions, and
        // differing lengths would read past its end.
        ASSERT_EQ(c.ids.size(), captions.size());
        for (size_t i = 0; i < captions.size(); ++i) {
            wchar_t expected[64] = {};
            // The expected caption comes from user32's own strings, so the test holds in whatever
            // language the system uses. IDOK is 1 and gives string 800, IDCANCEL is 2 and gives
            // 801. Where no such string is found LoadStringW returns 0, and only the check for a
            // non-empty caption remains.
            if (LoadStringW(user32, 799 + c.ids[i], expected, 64) > 0)
                EXPECT_EQ(std::wstring(expected), captions[i]);
            EXPECT_FALSE(captions[i].empty());
        }
    }
}

// The box has no Cancel button, yet both ways out have to report IDCANCEL, and the close item has
// to be available.
TEST(MessageBoxTest, EscapeAndTheCloseBoxEndAnOkBoxWithCancel) {
    for (bool escape : {true, false}) {
        MSGBOXPLUS box = MakeBox(L"Only OK", MB_OK);
        // Starts with the value the test rejects, so a step that did not run cannot pass.
        bool grayed = true;
        int result = RunBox(box, [&](HWND dialog) {
            grayed = CloseItemGrayed(dialog);
            // Posted rather than sent, so the messages go through the box's own message loop.
            // Dialog keyboard handling takes Escape there; a sent WM_KEYDOWN would go straight to
            // the window procedure and bypass it.
            if (escape)
                PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
            else
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            return true;
        });
        EXPECT_FALSE(grayed);
        EXPECT_EQ(IDCANCEL, result) << escape;
    }
}

// With neither OK nor Cancel in the set there is no answer that closing could stand for, so both
// attempts have to leave the box open until No is pressed.
TEST(MessageBoxTest, YesNoGraysTheCloseItemAndIgnoresEscape) {
    MSGBOXPLUS box = MakeBox(L"Yes or no?", MB_YESNO);
    int tick = 0;
    bool grayed = false;
    bool openAfterEscape = false;
    int result = RunBox(box, [&](HWND dialog) {
        // The work is split over two ticks. The first posts both attempts and returns; the message
        // loop handles posted messages ahead of timer messages, so the second tick sees their
        // effect.
        switch (tick++) {
        case 0:
            grayed = CloseItemGrayed(dialog);
            PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            return false;
        default:
            // Reached only if the box survived Escape and WM_CLOSE. Had either ended it,
            // openAfterEscape would have stayed false and the result would not be IDNO.
            openAfterEscape = IsWindowVisible(dialog) != FALSE;
            PressButton(dialog, IDNO);
            return true;
        }
    });
    EXPECT_TRUE(grayed);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(IDNO, result);
}

namespace {
// Written by both help routes below, the callback and the owner's window procedure, and reset
// before each round. They are globals because neither function has a parameter for test state.
DWORD_PTR g_HelpContext;
int g_HelpCalls;
void CALLBACK RecordHelp(LPHELPINFO help) {
    ++g_HelpCalls;
    g_HelpContext = help->dwContextId;
    // 40 is the size of HELPINFO in a 64-bit build: three 4-byte fields padded to 16 bytes, then
    // an 8-byte handle, an 8-byte context id and an 8-byte point.
    EXPECT_EQ(40u, help->cbSize);
}

// Stands in for a host window that answers help itself. Returning TRUE ends the handling here,
// instead of passing WM_HELP to the default procedure, which would hand it on to a parent.
LRESULT CALLBACK HelpOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP) {
        ++g_HelpCalls;
        g_HelpContext = reinterpret_cast<HELPINFO*>(lParam)->dwContextId;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

TEST(MessageBoxTest, HelpGoesToTheCallbackOrTheOwnerAndDoesNotClose) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HelpOwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MessageBoxTest::HelpOwner";
    RegisterClassW(&windowClass);
    HWND owner = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    // One round gives the box a callback and no owner, the other an owner and no callback. A
    // single call counted in a round therefore came by the route that round set up.
    for (bool callback : {true, false}) {
        g_HelpCalls = 0;
        g_HelpContext = 0;
        MSGBOXPLUS box = MakeBox(L"Need help?", MB_YESNO | MB_HELP);
        // An arbitrary id that has to come back unchanged through either route.
        box.dwContextHelpId = 4711;
        if (callback)
            box.lpfnMsgBoxCallback = RecordHelp;
        else
            box.hwndOwner = owner;
        int tick = 0;
        bool openAfterHelp = false;
        int result = RunBox(box, [&](HWND dialog) {
            // The first tick asks for help and reports itself unfinished, so the driver calls
            // again. The second tick shows that the box is still there and ends it with Yes.
            if (tick++ == 0) {
                PressButton(dialog, IDHELP);
                return false;
            }
            openAfterHelp = IsWindow(dialog) != FALSE;
            PressButton(dialog, IDYES);
            return true;
        });
        // Exactly one call: help that is delivered twice, or not at all, fails here.
        EXPECT_EQ(1, g_HelpCalls) << callback;
        EXPECT_EQ(4711u, g_HelpContext);
        EXPECT_TRUE(openAfterHelp);
        EXPECT_EQ(IDYES, result);
    }
    DestroyWindow(owner);
}

// The second entry stays zeroed, without text or id, and so leaves the standard Cancel button in
// place. The first one replaces OK, which gives the ids {100, IDCANCEL}.
TEST(MessageBoxTest, CustomButtonTakesItsTextAndId) {
    MSGBOXBUTTON buttons[2] = {};
    buttons[0].id = 100;
    buttons[0].lpszText = L"Go on";
    MSGBOXPLUS box = MakeBox(L"Custom", MB_OKCANCEL);
    box.cButtons = 2;
    box.pButtons = buttons;
    std::vector<std::wstring> captions;
    std::vector<int> ids;
    int result = RunBox(box, [&](HWND dialog) {
        for (HWND button : PushButtonsOf(dialog))
            captions.push_back(WindowText(button));
        ids = ButtonIds(dialog);
        // The pressed custom button itself, as the user would.
        SendMessageW(PushButtonsOf(dialog)[0], BM_CLICK, 0, 0);
        return true;
    });
    // Fatal, because the next line reads captions[0].
    ASSERT_EQ(2u, captions.size());
    EXPECT_EQ(L"Go on", captions[0]);
    EXPECT_EQ((std::vector<int>{100, IDCANCEL}), ids);
    EXPECT_EQ(100, result);
}

// Checks the write-back as well as the layout: the call stores the final check state in
// dwCheckState and adds the implied flags to dwFlags.
TEST(MessageBoxTest, CheckBoxReportsItsStateAndSitsWhereItsFlagsSay) {
    struct Case {
        DWORD flags;
        DWORD flagsAfter;
        bool below;
    };
    // A placement flag implies the ones it builds on. MBPF_CHECKBOXBELOW alone comes back with
    // MBPF_CHECKBOXLEFT and MBPF_CHECKBOX added, while plain MBPF_CHECKBOX comes back as it was.
    const Case cases[] = {
        {MBPF_CHECKBOX, MBPF_CHECKBOX, false},
        {MBPF_CHECKBOXLEFT, MBPF_CHECKBOXLEFT | MBPF_CHECKBOX, false},
        {MBPF_CHECKBOXBELOW, MBPF_CHECKBOXBELOW | MBPF_CHECKBOXLEFT | MBPF_CHECKBOX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        MSGBOXPLUS box = MakeBox(L"Check it", MB_OK | MB_ICONINFORMATION, c.flags);
        box.lpszCheckText = L"Do not ask again";
        box.dwCheckState = 0;
        std::wstring checkText;
        LONG checkTop = 0, buttonTop = 0, checkLeft = 0, textLeft = 0;
        int result = RunBox(box, [&](HWND dialog) {
            // Found by button type and not by id, which also proves that the control is an
            // automatic check box, one that toggles itself when clicked. If it is not found the
            // step tries again on the next tick, until the driver gives up.
            HWND check = FindChildOfClass(dialog, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX);
            if (check == nullptr)
                return false;
            checkText = WindowText(check);
            RECT checkRect, buttonRect, textRect;
            GetWindowRect(check, &checkRect);
            GetWindowRect(PushButtonsOf(dialog)[0], &buttonRect);
            GetWindowRect(TextControl(dialog), &textRect);
            checkTop = checkRect.top;
            buttonTop = buttonRect.top;
            checkLeft = checkRect.left;
            textLeft = textRect.left;
            // The click turns the state from 0 to 1. It has to come before OK, since ending the
            // box destroys the control.
            SendMessageW(check, BM_CLICK, 0, 0);
            PressButton(dialog, IDOK);
            return true;
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(L"Do not ask again", checkText);
        EXPECT_EQ(1u, box.dwCheckState);
        EXPECT_EQ(c.flagsAfter, box.dwFlags);
        // Both positions are screen coordinates, so the larger top is the lower control. The row
        // of buttons is taken from its first button.
        EXPECT_EQ(c.below, checkTop > buttonTop);
        // Aligned with the text unless a flag puts it at the left margin.
        EXPECT_EQ((c.flags & (MBPF_CHECKBOXLEFT | MBPF_CHECKBOXBELOW)) == 0, checkLeft == textLeft);
    }
}

// Nobody presses anything here: the box has to count down and end by itself, with the button it
// would use for Enter.
TEST(MessageBoxTest, CountdownShowsTheSecondsAndEndsWithTheDefaultButton) {
    MSGBOXPLUS box = MakeBox(L"Closing in <T> s", MB_OKCANCEL | MB_DEFBUTTON2, MBPF_COUNTDOWN);
    box.dwSeconds = 3;
    std::vector<std::wstring> shown;
    // The step always returns false, so the driver is never done. RunBox expects it to be done,
    // which is why this test opens the box itself and checks just that there was no timeout.
    ModalDriver driver([&](HWND dialog) {
        std::wstring text = WindowText(TextControl(dialog));
        // The driver may look several times within one second, so a text equal to the last one is
        // not recorded again. The list then holds the changes: 3, 2, 1.
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        return false;
    });
    int result = MessageBoxPlusUnformatted(&box);
    EXPECT_FALSE(driver.timedOut());
    // MB_DEFBUTTON2 picks the second button of OK and Cancel, so running out answers Cancel.
    EXPECT_EQ(IDCANCEL, result);
    // The record comes back with the last number shown, 1, not 0 and not the 3 it started with.
    EXPECT_EQ(1u, box.dwSeconds);
    EXPECT_EQ((std::vector<std::wstring>{L"Closing in 3 s", L"Closing in 2 s", L"Closing in 1 s"}), shown);
}

TEST(MessageBoxTest, DelayedDefaultButtonIsEnabledAfterItsSeconds) {
    MSGBOXPLUS box = MakeBox(L"Wait", MB_OKCANCEL, MBPF_DELAYDEFAULT);
    box.dwSeconds = 1;
    bool disabledAtFirst = false;
    // Taken before the box opens: the driver's first tick may come late on a busy machine.
    const DWORD opened = GetTickCount();
    int tick = 0;
    int result = RunBox(box, [&](HWND dialog) {
        HWND ok = GetDlgItem(dialog, IDOK);
        // The first tick only notes that OK is disabled. Later ticks wait, without pressing, until
        // the box has enabled it.
        if (tick++ == 0) {
            disabledAtFirst = !IsWindowEnabled(ok);
            return false;
        }
        if (!IsWindowEnabled(ok))
            return false;
        // The limit is 200 ms under the second asked for, leaving room for coarse timers. The
        // unsigned difference stays right even if the tick count wraps between the two readings.
        EXPECT_GE(GetTickCount() - opened, 800u);
        PressButton(dialog, IDOK);
        return true;
    });
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_EQ(IDOK, result);
}

// Each bad record has to be turned down before a window appears, with 0 as the result and the
// error code set.
TEST(MessageBoxTest, RefusedRecordsGiveZeroAndInvalidParameterWithoutAWindow) {
    // Allocating a page and releasing it yields an address with no memory behind it, so reading a
    // string or an entry there faults. The box has to detect that and refuse the record instead of
    // crashing the host.
    void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    VirtualFree(page, 0, MEM_RELEASE);
    auto* unreadable = static_cast<const wchar_t*>(page);
    MSGBOXBUTTON badButtons[1] = {};
    badButtons[0].lpszText = unreadable;
    struct Case {
        const char* what;
        UINT cbSize;
        const wchar_t* caption;
        DWORD flags;
        const wchar_t* text;
        int cButtons;
        MSGBOXBUTTON* buttons;
    };
    // Sizes start at the shortest record the tests below still see shown, 136 bytes, so 135 is one
    // byte short. The system message case is refused although its text is readable, because that
    // flag wants a message number in the pointer and not a string.
    const Case cases[] = {
        {"size 135", 135, L"c", 0, L"t", 0, nullptr},
        {"unreadable caption", 144, unreadable, 0, L"t", 0, nullptr},
        {"unreadable text", 144, L"c", 0, unreadable, 0, nullptr},
        {"unreadable check text", 144, L"c", MBPF_CHECKBOXBELOW, L"t", 0, nullptr},
        {"system message from a string", 144, L"c", MBPF_SYSTEMMESSAGE, L"t", 0, nullptr},
        {"unreadable entries", 144, L"c", 0, L"t", 3, reinterpret_cast<MSGBOXBUTTON*>(page)},
        {"unreadable button text", 144, L"c", 0, L"t", 1, badButtons},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MSGBOXPLUS box = MakeBox(c.text, MB_OK, c.flags);
        box.cbSize = c.cbSize;
        box.lpszCaption = c.caption;
        // Set for every case, but the case with MBPF_CHECKBOXBELOW has nothing else wrong with it,
        // so there it is the reason for the refusal.
        box.lpszCheckText = unreadable;
        box.cButtons = c.cButtons;
        box.pButtons = c.buttons;
        // This step is not meant to run. If a box does open, it gets closed and the check on
        // done() fails, where without a driver the test would hang.
        ModalDriver driver([](HWND dialog) {
            PressButton(dialog, IDOK);
            return true;
        });
        // Cleared for each case, so that the code left by the case before cannot pass for this
        // one's.
        SetLastError(0);
        EXPECT_EQ(0, MessageBoxPlusUnformatted(&box));
        EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
        EXPECT_FALSE(driver.done());
    }
    // A null record is refused in the same way, with no field to read first.
    EXPECT_EQ(0, MessageBoxPlusUnformatted(nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

namespace {
// Opens the box through the function passed in and returns the text it displayed. The entry point
// is a parameter because the variadic calls differ in their arguments, which a plain function
// pointer could not carry.
std::wstring ShownText(MSGBOXPLUS& box, const std::function<int(MSGBOXPLUS&)>& open) {
    std::wstring shown;
    ModalDriver driver([&](HWND dialog) {
        shown = WindowText(TextControl(dialog));
        PressButton(dialog, IDOK);
        return true;
    });
    EXPECT_EQ(IDOK, open(box));
    EXPECT_TRUE(driver.done());
    return shown;
}
} // namespace

TEST(MessageBoxTest, TextIsFormattedOnlyWhereTheCallerAsks) {
    MSGBOXPLUS box = MakeBox(L"%d-%s", MB_OK);
    EXPECT_EQ(L"42-x", ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlus(&b, 42, L"x"); }));
    // MBPF_FORMATMESSAGE switches from printf rules to FormatMessage rules: %1!d! prints the first
    // argument as a number, and %2 without a type takes a string. So 7 and "y" give "7 and y".
    box = MakeBox(L"%1!d! and %2", MB_OK, MBPF_FORMATMESSAGE);
    EXPECT_EQ(L"7 and y", ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlus(&b, 7, L"y"); }));
    // The text holds what would be format directives, and no arguments are passed. Formatting it
    // would read arguments that are not there, so it has to come through character for character.
    box = MakeBox(L"100%s done %n", MB_OK);
    EXPECT_EQ(L"100%s done %n", ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlusUnformatted(&b); }));
    // A system message with an insert is shown with the insert as it stands.
    wchar_t expected[512] = {};
    // Without FORMAT_MESSAGE_IGNORE_INSERTS the call would need arguments for the insert. With it
    // the marker stays in the expected string.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_BAD_EXE_FORMAT,
                   0, expected, 512, nullptr);
    // The error number travels in the text pointer, so the flag has to tell the box to look it up
    // instead of reading a string there.
    box = MakeBox(MAKEINTRESOURCEW(ERROR_BAD_EXE_FORMAT), MB_OK, MBPF_SYSTEMMESSAGE);
    std::wstring shown = ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlus(&b); });
    EXPECT_EQ(std::wstring(expected), shown);
    // A string resource of the module; one that does not exist is an empty text.
    box = MakeBox(MAKEINTRESOURCEW(800), MB_OK);
    box.hInstance = GetModuleHandleW(L"user32.dll");
    wchar_t resource[64] = {};
    LoadStringW(box.hInstance, 800, resource, 64);
    EXPECT_EQ(std::wstring(resource), ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlus(&b); }));
    // MakeBox returns a fresh record, so hInstance is null again here. The box still opens, and
    // the missing string does not count as an error.
    box = MakeBox(MAKEINTRESOURCEW(0xFFF0), MB_OK);
    EXPECT_EQ(L"", ShownText(box, [](MSGBOXPLUS& b) { return MessageBoxPlus(&b); }));
}

TEST(MessageBoxTest, CaptionDefaultsToTheSystemErrorString) {
    MSGBOXPLUS box = MakeBox(L"No caption", MB_OK);
    box.lpszCaption = nullptr;
    std::wstring caption;
    RunBox(box, [&](HWND dialog) {
        caption = WindowText(dialog);
        PressButton(dialog, IDOK);
        return true;
    });
    wchar_t expected[64] = {};
    // Loaded at run time, so the expected caption follows the system's language instead of being
    // fixed in English.
    LoadStringW(GetModuleHandleW(L"user32.dll"), 2, expected, 64);
    EXPECT_EQ(std::wstring(expected), caption);
}

// A 136-byte record ends just before phWnd, so the flag must have no effect there although the
// field holds a valid address.
TEST(MessageBoxTest, WindowHandleIsReportedOnlyWithTheLongRecord) {
    for (UINT size : {144u, 136u}) {
        // Starts as 1, a value that is neither null nor a real window. That tells a variable the
        // box cleared from one it left alone.
        HWND reported = reinterpret_cast<HWND>(1);
        MSGBOXPLUS box = MakeBox(L"Handle", MB_OK, MBPF_RETURNHWND);
        box.cbSize = size;
        box.phWnd = &reported;
        HWND whileOpen = nullptr;
        RunBox(box, [&](HWND dialog) {
            // Compared while the box is open, because afterwards the long record's variable is
            // null again and would prove nothing.
            whileOpen = reported == dialog ? dialog : nullptr;
            PressButton(dialog, IDOK);
            return true;
        });
        if (size == 144) {
            // With the long record the handle is in place while the box is open and is reset to
            // null when it ends, so a host does not keep a handle to a destroyed window.
            EXPECT_NE(nullptr, whileOpen);
            EXPECT_EQ(nullptr, reported);
        } else {
            EXPECT_EQ(nullptr, whileOpen);
            EXPECT_EQ(reinterpret_cast<HWND>(1), reported);
        }
    }
}

TEST(MessageBoxTest, DefaultButtonFollowsTheDefMaskAndAMissingOneLeavesNone) {
    struct Case {
        DWORD style;
        int defaultId;
    };
    // The second case asks for a second button in a box that has one. The expected 0 means that no
    // button is marked as default; the choice does not fall back to OK.
    const Case cases[] = {{MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO}, {MB_OK | MB_DEFBUTTON2, 0}};
    for (const Case& c : cases) {
        MSGBOXPLUS box = MakeBox(L"Default", c.style);
        // -1 means the step did not run. The step sets 0 first, so 0 afterwards means that it
        // looked and found no default button.
        int defaultId = -1;
        RunBox(box, [&](HWND dialog) {
            defaultId = 0;
            for (HWND button : PushButtonsOf(dialog))
                if ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    defaultId = GetDlgCtrlID(button);
            // The sets differ, so the box is closed with whatever button comes first: Yes in the
            // first case, OK in the second.
            PressButton(dialog,
                        PushButtonsOf(dialog)[0] != nullptr ? GetDlgCtrlID(PushButtonsOf(dialog)[0]) : IDOK);
            return true;
        });
        EXPECT_EQ(c.defaultId, defaultId);
    }
}

TEST(MessageBoxTest, LongTextWrapsAtFiveEighthsOfTheScreen) {
    std::wstring text;
    for (int i = 0; i < 120; ++i)
        text += L"word ";
    // The record points into the string built above, which therefore has to stay unchanged until
    // RunBox returns.
    MSGBOXPLUS box = MakeBox(text.c_str(), MB_OK);
    RECT dialogRect = {}, textRect = {};
    RunBox(box, [&](HWND dialog) {
        GetWindowRect(dialog, &dialogRect);
        GetWindowRect(TextControl(dialog), &textRect);
        PressButton(dialog, IDOK);
        return true;
    });
    HDC screen = GetDC(nullptr);
    // On a screen 1920 pixels wide the limit is 1920 * 5 / 8 = 1200. Multiplying before dividing
    // keeps the integer result exact to the pixel.
    int limit = GetDeviceCaps(screen, HORZRES) * 5 / 8;
    ReleaseDC(nullptr, screen);
    EXPECT_LE(dialogRect.right - dialogRect.left, limit);
    // The lower bound shows that the long text fills the width allowed. A box that wrapped much
    // earlier would meet the upper bound alone.
    EXPECT_GE(dialogRect.right - dialogRect.left, limit - 2);
    EXPECT_GT(textRect.bottom - textRect.top, 40); // several lines
}

TEST(MessageBoxTest, PositionIsRelativeToTheOwner) {
    // A pop-up without a border, so its window corner and its client corner are the same point,
    // (100, 80).
    HWND owner = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    MSGBOXPLUS box = MakeBox(L"Here", MB_OK, MBPF_POSITION);
    box.hwndOwner = owner;
    box.x = 15;
    box.y = 25;
    RECT at = {};
    RunBox(box, [&](HWND dialog) {
        GetWindowRect(dialog, &at);
        PressButton(dialog, IDOK);
        return true;
    });
    // The owner's corner plus the offset in the record: 100 + 15 = 115 and 80 + 25 = 105.
    EXPECT_EQ(115, at.left);
    EXPECT_EQ(105, at.top);
    DestroyWindow(owner);
}

TEST(MessageBoxTest, TaskModalBoxDisablesTheThreadsWindowsWhileOpen) {
    // A top-level window of this thread that has no tie to the box. The record names no owner, so
    // being disabled can only come from MB_TASKMODAL.
    HWND other =
        CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSGBOXPLUS box = MakeBox(L"Task modal", MB_OK | MB_TASKMODAL);
    bool disabledWhileOpen = false;
    RunBox(box, [&](HWND dialog) {
        disabledWhileOpen = !IsWindowEnabled(other);
        PressButton(dialog, IDOK);
        return true;
    });
    EXPECT_TRUE(disabledWhileOpen);
    // The box has to undo what it did, or the host's windows would stay dead to input.
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

// Loads the theme's icon strip around each test. g_MessageBoxIconFile names the file, and
// LoadMessageBoxIcons fills g_ThemeIcons from it. Both are global, so TearDown has to clear them
// again for the tests that run without a strip.
class MessageBoxIconTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = SamplesPath("themes\\Kalvo\\msgicons.png");
        // The global gets a heap copy of its own, made with _strdup because TearDown gives it back
        // with free.
        g_MessageBoxIconFile = _strdup(path_.c_str());
        ASSERT_TRUE(LoadMessageBoxIcons());
    }
    void TearDown() override {
        free(g_MessageBoxIconFile);
        // Nulled before the reload, which then finds no file name: it returns false and drops the
        // loaded strip. Without this step it would read freed memory.
        g_MessageBoxIconFile = nullptr;
        EXPECT_FALSE(LoadMessageBoxIcons());
        EXPECT_EQ(nullptr, g_ThemeIcons);
    }
    std::string path_;
};

namespace {

// The colour the dialog gives the static to paint under its image; fill when it gives none.
COLORREF StaticBackground(HWND dialog, HWND control, HDC dc, COLORREF fill) {
    // Sends the dialog the same question a static control asks its parent before painting. The
    // dialog's reply is the brush the control would use.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    LOGBRUSH description = {};
    // The test on null comes first, so GetObjectW sees a real brush. A brush that is not solid has
    // no single colour to compare with, and then the caller's fill colour stands in.
    if (brush == nullptr || GetObjectW(brush, sizeof(description), &description) == 0 ||
        description.lbStyle != BS_SOLID)
        return fill;
    return description.lbColor;
}

} // namespace

// Paints the warning icon twice, once by the stock static control and once by Static_PaintIcon.
// The first has to match a blend computed by hand from the strip's pixels, the second has to match
// the first.
TEST_F(MessageBoxIconTest, ThemeStripCellShowsItsTransparencyUnderTheStockStaticAndTheRestyledOne) {
    SIZE strip = g_ThemeIcons->GetSize();
    // The strip holds four cells of equal width side by side, and the warning is the third. A
    // strip 128 wide has cells of 32, so this one starts at x = 64.
    int cell = strip.cx / 4;
    SKINRECT warning = {2 * cell, 0, cell, strip.cy};
    HBITMAP straight = g_ThemeIcons->CopyRect(&warning);
    ASSERT_NE(nullptr, straight);
    DibPixels source = ReadDibPixels(straight);
    // ReadDibPixels has taken the pixels by now, so the copy of the cell can go; the strip itself
    // stays with g_ThemeIcons.
    DeleteObject(straight);
    int transparent = 0, opaque = 0;
    for (uint32_t pixel : source.pixels) {
        // Alpha is the top byte of a pixel, and each comparison adds 0 or 1. Pixels in between
        // count for neither sum.
        transparent += (pixel >> 24) == 0;
        opaque += (pixel >> 24) == 0xFF;
    }
    ASSERT_GT(transparent, 0); // the fixture must show what transparency does
    ASSERT_GT(opaque, 0);

    MSGBOXPLUS box = MakeBox(L"Warning", MB_OK | MB_ICONWARNING);
    HICON shown = nullptr;
    COLORREF background = 0;
    std::vector<COLORREF> stock, restyled;
    RunBox(box, [&](HWND dialog) {
        HWND control = IconControl(dialog);
        shown = reinterpret_cast<HICON>(SendMessageW(control, STM_GETIMAGE, IMAGE_ICON, 0));
        DibSurface stockRoad(cell, strip.cy), ownRoad(cell, strip.cy);
        // Both surfaces start in the same strong magenta, so a pixel that painting leaves
        // untouched stands out instead of passing for background.
        stockRoad.Fill(0xFFFF00FF);
        ownRoad.Fill(0xFFFF00FF);
        // Assigned to the variable outside the step, and before the block below declares another
        // of the same name. The fallback colour equals the fill, so the expected blend also holds
        // if the dialog supplies no solid brush.
        background = StaticBackground(dialog, control, stockRoad.dc(), RGB(255, 0, 255));
        SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(stockRoad.dc()), PRF_CLIENT);
        // The restyled road asks the stock procedure for the icon, as it does after a takeover;
        // with no gradient in the theme its background step fills the brush the stock road
        // fills, so the two differ only in how they draw the image.
        WNDPROC before = GetStockClassProc(RestyledClass::Static);
        // From here to the end of the step this name means the saved gradient and hides the colour
        // of the same name outside. The expected pixels further down use that outer colour.
        GRADIENT background = g_Colors.Dialog.Background;
        SetStockClassProc(RestyledClass::Static,
                          reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)));
        g_Colors.Dialog.Background.from = 0xFFFFFFFF;
        Static_PaintIcon(control, ownRoad.dc(), static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)));
        // The gradient and the stock procedure are shared by the whole process, so both go back
        // before the dialog is used again and before other tests run.
        g_Colors.Dialog.Background = background;
        SetStockClassProc(RestyledClass::Static, before);
        // Collected row by row, so the pixel at x, y ends up at index y * cell + x. The comparison
        // below relies on this order.
        for (int y = 0; y < strip.cy; ++y)
            for (int x = 0; x < cell; ++x) {
                stock.push_back(stockRoad.Colour(x, y));
                restyled.push_back(ownRoad.Colour(x, y));
            }
        PressButton(dialog, IDOK);
        return true;
    });
    ASSERT_NE(nullptr, shown);
    // Guards the indexing below, which assumes one entry for each pixel of the cell.
    ASSERT_EQ(size_t(cell) * strip.cy, stock.size());
    int wrong = 0, different = 0;
    for (int y = 0; y < strip.cy; ++y)
        for (int x = 0; x < cell; ++x) {
            uint32_t pixel = source.At(x, y);
            int alpha = int(pixel >> 24);
            // Blends one colour channel over the background by the pixel's alpha; adding 127
            // rounds to the nearest value. A channel of 200 at alpha 128 over 100 gives (25600 +
            // 12700 + 127) / 255 = 150. Alpha 0 leaves the background and 255 leaves the icon's
            // colour.
            auto over = [&](int shift, int back) {
                return (int((pixel >> shift) & 0xFF) * alpha + back * (255 - alpha) + 127) / 255;
            };
            // Pixels keep red at bit 16, green at 8 and blue at 0. A COLORREF has red lowest, so
            // RGB puts the channels together again.
            COLORREF expected = RGB(over(16, GetRValue(background)), over(8, GetGValue(background)),
                                    over(0, GetBValue(background)));
            size_t i = size_t(y) * cell + x;
            // Small differences are allowed because drawing may round otherwise than the formula:
            // 3 per pixel against the computed blend, 2 between the two ways of painting.
            wrong += !NearColour(expected, stock[i], 3);
            different += !NearColour(stock[i], restyled[i], 2);
        }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(0, different);
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(shown, &info)); // the box's icon ends with the box
}

TEST_F(MessageBoxIconTest, IconKindsOutsideTheFourShowNothing) {
    // The four known kinds are 0x10 to 0x40, so these lie on both sides of them, up to the highest
    // value the icon bits can hold.
    for (DWORD kind : {0x00u, 0x50u, 0x70u, 0x90u, 0xF0u}) {
        MSGBOXPLUS box = MakeBox(L"Odd icon", MB_OK | kind);
        // Both start as 1, so the zeros expected below have to come from the control's replies.
        LRESULT bitmap = 1, icon = 1;
        LONG textLeft = 0;
        RunBox(box, [&](HWND dialog) {
            bitmap = SendMessageW(IconControl(dialog), STM_GETIMAGE, IMAGE_BITMAP, 0);
            icon = SendMessageW(IconControl(dialog), STM_GETIMAGE, IMAGE_ICON, 0);
            RECT text;
            GetWindowRect(TextControl(dialog), &text);
            POINT corner = {text.left, text.top};
            // The text's corner is turned into dialog coordinates, which makes it a distance from
            // the left edge wherever the box stands on the screen.
            ScreenToClient(dialog, &corner);
            textLeft = corner.x;
            PressButton(dialog, IDOK);
            return true;
        });
        EXPECT_EQ(0, bitmap) << kind;
        EXPECT_EQ(0, icon) << kind;
        EXPECT_LT(textLeft, 20) << kind; // no icon column
    }
}

TEST_F(MessageBoxIconTest, ThousandBoxesLeaveTheFreeHandleCountUnchanged) {
    // Each box is closed by its OK command as soon as its WM_INITDIALOG has run.
    HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROCRET,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // This type of hook runs after the window procedure has returned, so the dialog has
            // finished its setup when the command arrives. A hook that ran before would close a
            // box half built.
            auto* message = reinterpret_cast<CWPRETSTRUCT*>(lParam);
            if (code == HC_ACTION && message->message == WM_INITDIALOG)
                SendMessageW(message->hwnd, WM_COMMAND, IDOK, 0);
            // Passed on for every code, as hooks must do, so that others on the thread keep
            // working.
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    auto cycle = [](int count) {
        int closed = 0;
        for (int i = 0; i < count; ++i) {
            // Icon, check box and two buttons are all used, so the resources behind each of them
            // are created and released a thousand times.
            MSGBOXPLUS box = MakeBox(L"Again", MB_OKCANCEL | MB_ICONQUESTION, MBPF_CHECKBOX);
            box.lpszCheckText = L"Check";
            closed += MessageBoxPlusUnformatted(&box) == IDOK;
        }
        return closed;
    };
    // A box the hook failed to close is ended at the deadline, and the count then falls short.
    ModalDriver guard([](HWND) { return false; }, 500, 100000);
    cycle(5); // the first boxes load fonts and icons the system keeps
    int before = CountFreeGdiHandles();
    EXPECT_EQ(1000, cycle(1000));
    int after = CountFreeGdiHandles();
    UnhookWindowsHookEx(hook);
    // A single handle lost per box would move the count by about 1000. The margin of 4 covers what
    // the system itself takes or returns in between.
    EXPECT_LE(std::abs(before - after), 4);
}

TEST(MessageBoxTest, StyleBitsReachTheDialogAndItsText) {
    HWND rtlOwner = CreateWindowExW(WS_EX_LAYOUTRTL, L"Static", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
    struct Case {
        const char* what;
        DWORD style;
        HWND owner;
        DWORD exStyle;    // expected on the dialog
        DWORD textStyle;  // expected on the text control
        DWORD styleAfter; // bits added to the caller's record
    };
    // In the right-to-left owner case the caller did not ask for right-to-left reading. The box
    // takes it from the owner and writes MB_RTLREADING back into the record.
    const Case cases[] = {
        {"topmost", MB_OK | MB_TOPMOST, nullptr, WS_EX_TOPMOST, 0, 0},
        {"system modal", MB_OK | MB_SYSTEMMODAL, nullptr, WS_EX_TOPMOST, 0, 0},
        {"right-to-left reading", MB_OK | MB_RTLREADING, nullptr, WS_EX_LAYOUTRTL, 0, 0},
        {"right-to-left owner", MB_OK, rtlOwner, WS_EX_LAYOUTRTL, 0, MB_RTLREADING},
        {"right text", MB_OK | MB_RIGHT, nullptr, 0, SS_RIGHT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MSGBOXPLUS box = MakeBox(L"Styles", c.style);
        box.hwndOwner = c.owner;
        DWORD exStyle = 0, textStyle = 0;
        RunBox(box, [&](HWND dialog) {
            exStyle = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
            textStyle = static_cast<DWORD>(GetWindowLongW(TextControl(dialog), GWL_STYLE));
            PressButton(dialog, IDOK);
            return true;
        });
        // Only the expected bits are compared, so a case that expects 0 accepts whatever other
        // bits the dialog has.
        EXPECT_EQ(c.exStyle, exStyle & c.exStyle);
        EXPECT_EQ(c.textStyle, textStyle & SS_TYPEMASK & c.textStyle);
        // Bits the caller had set are masked out, leaving what the box added. That is why the case
        // that asks for MB_RTLREADING itself expects 0.
        EXPECT_EQ(c.styleAfter, box.dwStyle & MB_RTLREADING & ~c.style);
        // With SS_NOPREFIX an ampersand in the message is shown as it is, instead of underlining
        // the character after it.
        EXPECT_NE(0u, textStyle & SS_NOPREFIX);
    }
    DestroyWindow(rtlOwner);
}

TEST(MessageBoxTest, LayoutFlagsPlaceTheBoxAndItsButtons) {
    HWND owner = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 200, 150, 600, 400, nullptr,
                                 nullptr, nullptr, nullptr);
    // Centred on the owner.
    MSGBOXPLUS box = MakeBox(L"Centred", MB_OK, MBPF_CENTERONOWNER);
    box.hwndOwner = owner;
    RECT at = {};
    RunBox(box, [&](HWND dialog) {
        GetWindowRect(dialog, &at);
        PressButton(dialog, IDOK);
        return true;
    });
    // The owner covers 200 to 800 across and 150 to 550 down, so its centre is (500, 350). One
    // pixel either way allows for a box of odd size.
    EXPECT_NEAR(500, (at.left + at.right) / 2, 1);
    EXPECT_NEAR(350, (at.top + at.bottom) / 2, 1);
    // A minimum width, and buttons at the right margin.
    box = MakeBox(L"Wide", MB_OKCANCEL, MBPF_BUTTONSRIGHT);
    box.cxMin = 500;
    RECT client = {}, last = {};
    RunBox(box, [&](HWND dialog) {
        GetWindowRect(dialog, &at);
        GetClientRect(dialog, &client);
        HWND cancel = PushButtonsOf(dialog).back();
        GetWindowRect(cancel, &last);
        // A RECT is two points in memory, so both corners are converted from screen to client
        // coordinates in one call and can be compared with the client width.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&last), 2);
        PressButton(dialog, IDOK);
        return true;
    });
    EXPECT_GE(at.right - at.left, 500);
    EXPECT_GT(last.right, client.right - 20); // one margin from the edge
    EXPECT_LT(last.right, client.right);
    DestroyWindow(owner);
}

TEST(MessageBoxTest, BitmapIconAndLinkNotificationsGoWhereTheFlagsSay) {
    std::vector<uint32_t> pixels(20 * 10, 0xFF102030);
    HBITMAP bitmap = MakeDib(20, 10, pixels);
    WNDCLASSW windowClass = {};
    // Static because a lambda used as a window procedure must not capture anything; it can still
    // reach a static. The value would outlast a run of the test, hence the reset on the next line.
    static int notifications;
    notifications = 0;
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NOTIFY)
            ++notifications;
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MessageBoxTest::LinkOwner";
    RegisterClassW(&windowClass);
    HWND owner = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    // The same two notifications are sent in both rounds; whether the link flag is set is all that
    // differs.
    for (DWORD flags : {DWORD(MBPF_BITMAPICON | MBPF_LINKNOTIFY), DWORD(MBPF_BITMAPICON)}) {
        notifications = 0;
        // An error icon is asked for as well, so the round also shows that MBPF_BITMAPICON puts
        // the host's bitmap in its place.
        MSGBOXPLUS box = MakeBox(L"Bitmap", MB_OK | MB_ICONERROR, flags);
        box.hBitmap = bitmap;
        box.hwndOwner = owner;
        LRESULT shown = 0;
        RECT iconRect = {};
        RunBox(box, [&](HWND dialog) {
            shown = SendMessageW(IconControl(dialog), STM_GETIMAGE, IMAGE_BITMAP, 0);
            GetWindowRect(IconControl(dialog), &iconRect);
            NMHDR header = {TextControl(dialog), 0xFFFF, NM_CLICK};
            SendMessageW(dialog, WM_NOTIFY, 0xFFFF, reinterpret_cast<LPARAM>(&header));
            // Sent from another window with another id. The dialog must not pass it on, so the
            // owner counts 1 and not 2 when the flag is set.
            NMHDR fromElsewhere = {dialog, 1, NM_CLICK};
            SendMessageW(dialog, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&fromElsewhere));
            PressButton(dialog, IDOK);
            return true;
        });
        EXPECT_EQ(reinterpret_cast<LRESULT>(bitmap), shown);
        // The icon control takes the bitmap's own width, 20 pixels, not that of a standard icon.
        EXPECT_EQ(20, iconRect.right - iconRect.left);
        EXPECT_EQ((flags & MBPF_LINKNOTIFY) != 0 ? 1 : 0, notifications);
        // GetObjectType returns 0 for a deleted object, so this would fail if the box had freed
        // the bitmap. The second round uses it again, and the test deletes it at the end.
        EXPECT_EQ(OBJ_BITMAP, GetObjectType(bitmap)); // the host's bitmap stays the host's
    }
    DestroyWindow(owner);
    DeleteObject(bitmap);
}

namespace {

// Two committed pages whose protections a test sets; a record placed at the end of the
// first reaches into the second exactly where the test wants.
class GuardedPages {
public:
    GuardedPages() {
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        pageSize_ = system.dwPageSize;
        // Both pages come from one allocation, which guarantees that they are adjacent; a record
        // can then run from the first into the second.
        base_ = static_cast<BYTE*>(
            VirtualAlloc(nullptr, 2 * pageSize_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    // MEM_RELEASE requires a size of 0 and frees the whole allocation, whatever protection the
    // pages have by then.
    ~GuardedPages() { VirtualFree(base_, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time.
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // Page 0 is the first and page 1 the second. VirtualProtect fails without somewhere to store
    // the old protection, so it gets a variable although the value is not used.
    void Protect(int page, DWORD protection) {
        DWORD previous = 0;
        EXPECT_TRUE(VirtualProtect(base_ + page * pageSize_, pageSize_, protection, &previous));
    }
    // The address `bytes` before the second page starts.
    BYTE* BeforeSecondPage(size_t bytes) { return base_ + pageSize_ - bytes; }
    BYTE* SecondPage() { return base_ + pageSize_; }

private:
    BYTE* base_ = nullptr;
    DWORD pageSize_ = 4096;
};

} // namespace

// Each case pairs a record's place in memory with a target for phWnd. Refusals are expected where
// the box would have to read or write memory it cannot; the rest have to open normally.
TEST(MessageBoxTest, RecordsTheBoxCannotReadOrWriteBackAreRefusedAndTheOthersShown) {
    HWND rtlOwner = CreateWindowExW(WS_EX_LAYOUTRTL, L"Static", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
    // Gives the last case an owner that does not read right to left, so nothing has to be written
    // back and a read-only record will do.
    HWND ltrOwner =
        CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    enum class Record { EndsAtNoAccessPage, ReadOnly, Plain };
    enum class WindowOut { None, Null, Address0x10, ReadOnlyPage, NoAccessPage, Writable };
    struct Case {
        const char* what;
        Record record;
        UINT cbSize;
        DWORD flags;
        HWND owner;
        WindowOut out;
        bool refused;
    };
    // A read-only record is refused when its flags call for write-back: the check box state and
    // flags, the countdown's seconds, or the reading direction taken from the owner.
    const Case cases[] = {
        {"phWnd lies beyond the readable bytes", Record::EndsAtNoAccessPage, 144, MBPF_RETURNHWND, nullptr,
         WindowOut::None, true},
        {"phWnd is 0x10", Record::Plain, 144, MBPF_RETURNHWND, nullptr, WindowOut::Address0x10, true},
        {"phWnd points into a read-only page", Record::Plain, 144, MBPF_RETURNHWND, nullptr,
         WindowOut::ReadOnlyPage, true},
        {"phWnd points into a no-access page", Record::Plain, 152, MBPF_RETURNHWND, nullptr,
         WindowOut::NoAccessPage, true},
        {"read-only record with a check box", Record::ReadOnly, 144, MBPF_CHECKBOX, nullptr, WindowOut::None,
         true},
        {"read-only record with the check box below", Record::ReadOnly, 144, MBPF_CHECKBOXBELOW, nullptr,
         WindowOut::None, true},
        {"read-only record with a countdown", Record::ReadOnly, 144, MBPF_COUNTDOWN, nullptr, WindowOut::None,
         true},
        {"read-only record with a right-to-left owner", Record::ReadOnly, 144, 0, rtlOwner, WindowOut::None,
         true},
        // What the box never touches may be anything.
        {"136 bytes before a no-access page", Record::EndsAtNoAccessPage, 136, MBPF_RETURNHWND, nullptr,
         WindowOut::None, false},
        {"phWnd without the flag is not read", Record::EndsAtNoAccessPage, 144, 0, nullptr, WindowOut::None,
         false},
        {"null phWnd", Record::Plain, 144, MBPF_RETURNHWND, nullptr, WindowOut::Null, false},
        {"writable phWnd", Record::Plain, 144, MBPF_RETURNHWND, nullptr, WindowOut::Writable, false},
        {"read-only record without write-back", Record::ReadOnly, 144, MBPF_DELAYDEFAULT, ltrOwner,
         WindowOut::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedPages pages;
        HWND reported = nullptr;
        MSGBOXPLUS filled = MakeBox(L"Guarded", MB_OK, c.flags);
        filled.cbSize = c.cbSize;
        filled.hwndOwner = c.owner;
        filled.lpszCheckText = L"Check";
        // Long enough that neither a countdown nor a delay runs out before the driver clicks.
        filled.dwSeconds = 30;
        switch (c.out) {
        case WindowOut::None:
        case WindowOut::Null: filled.phWnd = nullptr; break;
        case WindowOut::Address0x10: filled.phWnd = reinterpret_cast<HWND*>(0x10); break;
        case WindowOut::ReadOnlyPage:
        case WindowOut::NoAccessPage: filled.phWnd = reinterpret_cast<HWND*>(pages.SecondPage()); break;
        case WindowOut::Writable: filled.phWnd = &reported; break;
        }
        MSGBOXPLUS* box = &filled;
        if (c.record == Record::EndsAtNoAccessPage) {
            // The first 136 bytes end exactly at the page boundary, so the next field, phWnd,
            // would start on the page that is then closed to access.
            box = reinterpret_cast<MSGBOXPLUS*>(pages.BeforeSecondPage(136));
            // The copy has to come before the protection is set, and stops at 136 bytes because
            // the rest would land on the second page.
            std::memcpy(box, &filled, 136);
            pages.Protect(1, PAGE_NOACCESS);
        } else if (c.record == Record::ReadOnly) {
            // The whole record, with 16 bytes to spare, lies on the first page. Protecting that
            // page makes its fields readable but not writable.
            box = reinterpret_cast<MSGBOXPLUS*>(pages.BeforeSecondPage(sizeof(MSGBOXPLUS) + 16));
            std::memcpy(box, &filled, sizeof(MSGBOXPLUS));
            pages.Protect(0, PAGE_READONLY);
        }
        if (c.out == WindowOut::ReadOnlyPage)
            pages.Protect(1, PAGE_READONLY);
        if (c.out == WindowOut::NoAccessPage)
            pages.Protect(1, PAGE_NOACCESS);
        // Clicked from the driver's thread timer: the system's dispatch of that timer leaves
        // an error of its own behind as the box ends.
        ModalDriver driver([](HWND dialog) {
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            return true;
        });
        // A non-zero code that neither outcome expects. A refusal has to replace it with
        // ERROR_INVALID_PARAMETER and a shown box has to leave 0, so doing nothing fails both
        // ways.
        SetLastError(ERROR_ACCESS_DENIED);
        int result = MessageBoxPlusUnformatted(box);
        // Read at once, before the checks below make calls that could change it.
        DWORD error = GetLastError();
        EXPECT_FALSE(driver.timedOut());
        if (c.refused) {
            EXPECT_EQ(0, result);
            EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), error);
            EXPECT_FALSE(driver.done());
        } else {
            EXPECT_EQ(IDOK, result);
            EXPECT_TRUE(driver.done());
            EXPECT_EQ(0u, error); // a shown box leaves no error of its own making behind
        }
    }
    DestroyWindow(ltrOwner);
    DestroyWindow(rtlOwner);
}

TEST(MessageBoxTest, DelayedDefaultOfMoreSecondsThanMillisecondsFitStaysDisabled) {
    // 4294968 s are 4294968000 ms: past 32 bits, where they would wrap to 704 ms.
    MSGBOXPLUS box = MakeBox(L"Wait long", MB_OKCANCEL, MBPF_DELAYDEFAULT);
    box.dwSeconds = 4294968;
    const DWORD opened = GetTickCount();
    bool enabledEarly = false;
    int result = RunBox(box, [&](HWND dialog) {
        // Once true it stays true, so a button enabled for a moment between two ticks and seen
        // just once still fails the test.
        enabledEarly = enabledEarly || IsWindowEnabled(GetDlgItem(dialog, IDOK));
        // Watching for 1500 ms goes well past the 704 ms at which a wrapped delay would have
        // enabled the button.
        if (GetTickCount() - opened < 1500)
            return false;
        // OK is still disabled, so the box is ended with Cancel.
        PressButton(dialog, IDCANCEL);
        return true;
    });
    EXPECT_FALSE(enabledEarly);
    EXPECT_EQ(IDCANCEL, result);
}

namespace {

// What a CBT hook finds in the box as it is about to be activated, where hosts centre,
// relabel or answer it.
struct ActivationView {
    // Counts the activations of the box; the hook fills in the rest at the first one.
    int activations = 0;
    std::wstring caption;
    std::wstring text;
    std::vector<std::wstring> buttons;
    bool buttonsSized = false;
};
// Global because a hook procedure gets no pointer of the caller's. The test resets it for each
// round.
ActivationView g_Activation;
HHOOK g_CbtHook;

LRESULT CALLBACK MoveAtActivation(int code, WPARAM wParam, LPARAM lParam) {
    auto window = reinterpret_cast<HWND>(wParam);
    // The counter is raised only for activation codes, since the second operand is not evaluated
    // otherwise. A later activation is counted but neither read nor moved again.
    if (code == HCBT_ACTIVATE && g_Activation.activations++ == 0) {
        g_Activation.caption = WindowText(window);
        g_Activation.text = WindowText(TextControl(window));
        g_Activation.buttonsSized = true;
        for (HWND button : PushButtonsOf(window)) {
            g_Activation.buttons.push_back(WindowText(button));
            RECT rect = {};
            GetWindowRect(button, &rect);
            // Turns false at the first button without an area and stays false, so a single button
            // not laid out yet is enough to fail.
            g_Activation.buttonsSized =
                g_Activation.buttonsSized && rect.right > rect.left && rect.bottom > rect.top;
        }
        // Moves the window and nothing else. SWP_NOACTIVATE keeps the move from starting another
        // activation inside this one.
        SetWindowPos(window, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The result matters here: a non-zero value returned for HCBT_ACTIVATE would stop the
    // activation.
    return CallNextHookEx(g_CbtHook, code, wParam, lParam);
}

} // namespace

// By the first activation the caption, the text with its seconds and the laid-out buttons have to
// be in place, whichever timer flag is set.
TEST(MessageBoxTest, ACbtHookSeesTheWholeBoxAtActivationAndItsMoveStands) {
    for (DWORD flags : {DWORD(0), DWORD(MBPF_COUNTDOWN), DWORD(MBPF_DELAYDEFAULT)}) {
        SCOPED_TRACE(flags);
        g_Activation = ActivationView();
        g_CbtHook = SetWindowsHookExW(WH_CBT, MoveAtActivation, nullptr, GetCurrentThreadId());
        ASSERT_NE(nullptr, g_CbtHook);
        MSGBOXPLUS box = MakeBox(L"Ready in <t> s", MB_YESNO | MB_ICONQUESTION, flags);
        box.dwSeconds = 30;
        RECT at = {};
        int result = RunBox(box, [&](HWND dialog) {
            GetWindowRect(dialog, &at);
            PressButton(dialog, IDNO);
            return true;
        });
        // Removed before the checks, because the fatal one below leaves the test at once and would
        // otherwise leave the hook installed.
        UnhookWindowsHookEx(g_CbtHook);
        EXPECT_EQ(IDNO, result);
        EXPECT_LE(1, g_Activation.activations); // the first one is read
        EXPECT_EQ(L"Kalvox", g_Activation.caption);
        // The placeholder is replaced only under MBPF_COUNTDOWN, here in its lower-case form. A
        // delayed default button uses dwSeconds as well but leaves the text alone.
        EXPECT_EQ(flags == MBPF_COUNTDOWN ? L"Ready in 30 s" : L"Ready in <t> s", g_Activation.text);
        ASSERT_EQ(2u, g_Activation.buttons.size());
        EXPECT_FALSE(g_Activation.buttons[0].empty());
        EXPECT_TRUE(g_Activation.buttonsSized);
        // The box must do its own placing before it is activated; placing it later would overwrite
        // the hook's 33, 44.
        EXPECT_EQ(33, at.left);
        EXPECT_EQ(44, at.top);
    }
}
