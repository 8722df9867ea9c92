// The replacements of user32's message-box functions, called directly and reached through
// the import redirection from modules of the process.
#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>

#include "restyle/MessageBox.h"
#include "restyle/GlobalSubclass.h"
#include "restyle/MessageBoxHooks.h"
#include "support/ModalDriver.h"

#include <string>

namespace {

// Compares the dialog procedure, because the window class #32770 is shared by user32's own message
// box and other dialogs and could not tell them apart.
bool IsLibraryBox(HWND dialog) {
    return GetWindowLongPtrW(dialog, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&MsgBoxDlgProc);
}

// What the driver read from the box while it was open. The default of ours is false, so a box that
// was not inspected counts as a failure.
struct SeenBox {
    bool ours = false;
    std::wstring text;
    std::wstring caption;
};

// Runs open() while a driver records the box and then acts on it.
int Observe(SeenBox& seen, const std::function<int()>& open, const std::function<void(HWND)>& act) {
    // The driver has to exist before open() is called: open() blocks in the box's modal loop, and
    // the driver's callback is what ends it.
    ModalDriver driver([&](HWND dialog) {
        // The fields are filled before act() runs, since act() may close the box and take its
        // controls with it.
        seen.ours = IsLibraryBox(dialog);
        seen.text = WindowText(GetDlgItem(dialog, 0xFFFF));
        seen.caption = WindowText(dialog);
        act(dialog);
        return true;
    });
    int result = open();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(driver.done());
    return result;
}

// Posts the key instead of sending it, so that it passes through the dialog's message loop, where
// Escape is turned into a cancel command. A sent message would go straight to the window
// procedure.
void PostEscape(HWND dialog) {
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace

// Crosses the three entry points with two ways of closing. The text holds %s and %n with no
// arguments behind them, so it must come through as plain text and not be taken for a format.
TEST(MessageBoxHooksTest, EachFormShowsTheTextAsGivenWithTheStockResults) {
    enum Form { Wide, Ansi, Indirect };
    struct Case {
        Form form;
        UINT type;
        bool escape; // else the last button is pressed
        int expected;
    };
    // The replaced path keeps the stock answer IDOK for a dismissed MB_OK box.
    const Case cases[] = {
        {Wide, MB_OK, true, IDOK},     {Ansi, MB_OK, true, IDOK},
        {Indirect, MB_OK, true, IDOK}, {Wide, MB_OKCANCEL, true, IDCANCEL},
        {Ansi, MB_YESNO, false, IDNO}, {Indirect, MB_RETRYCANCEL, false, IDCANCEL},
    };
    for (const Case& c : cases) {
        // Packs both values into one number for the failure message: Indirect is 2 and
        // MB_RETRYCANCEL is 5, which gives 205.
        SCOPED_TRACE(int(c.form) * 100 + int(c.type));
        SeenBox seen;
        int result = Observe(
            seen,
            [&] {
                switch (c.form) {
                case Wide: return MessageBoxWHook(nullptr, L"100%s done %n", L"Hooked", c.type);
                case Ansi: return MessageBoxAHook(nullptr, "100%s done %n", "Hooked", c.type);
                default: {
                    MSGBOXPARAMSW params = {};
                    params.cbSize = sizeof(params);
                    params.lpszText = L"100%s done %n";
                    params.lpszCaption = L"Hooked";
                    params.dwStyle = c.type;
                    return MessageBoxIndirectWHook(&params);
                }
                }
            },
            [&](HWND dialog) {
                // The last button of MB_YESNO is No and that of MB_RETRYCANCEL is Cancel, which
                // gives the expected IDNO and IDCANCEL of those two rows.
                if (c.escape)
                    PostEscape(dialog);
                else
                    PressButton(dialog, GetDlgCtrlID(PushButtonsOf(dialog).back()));
            });
        EXPECT_TRUE(seen.ours);
        EXPECT_EQ(L"100%s done %n", seen.text);
        EXPECT_EQ(L"Hooked", seen.caption);
        EXPECT_EQ(c.expected, result);
    }
}

TEST(MessageBoxHooksTest, AnsiTextAndCaptionAreConvertedFromTheAnsiCodePage) {
    // Each hex escape ends at the first character that is not a hex digit, here the space and the
    // r, so both stand for a single byte.
    const char text[] = "caf\xE9 \xC4rger";
    wchar_t expected[32] = {};
    // The expected text is converted at run time with CP_ACP, so the comparison follows the
    // machine's code page instead of assuming one.
    MultiByteToWideChar(CP_ACP, 0, text, -1, expected, 32);
    SeenBox seen;
    Observe(
        seen, [&] { return MessageBoxAHook(nullptr, text, text, MB_OK); },
        [](HWND dialog) { PressButton(dialog, IDOK); });
    EXPECT_EQ(std::wstring(expected), seen.text);
    EXPECT_EQ(std::wstring(expected), seen.caption);
    // Null strings: an empty text and the system's caption.
    Observe(
        seen, [&] { return MessageBoxAHook(nullptr, nullptr, nullptr, MB_OK); },
        [](HWND dialog) { PressButton(dialog, IDOK); });
    wchar_t error[64] = {};
    // The caption is loaded from user32 and not written out, because its wording depends on the
    // system's language.
    LoadStringW(GetModuleHandleW(L"user32.dll"), 2, error, 64);
    EXPECT_EQ(L"", seen.text);
    EXPECT_EQ(std::wstring(error), seen.caption);
}

namespace {
// Lives at namespace scope because the callback receives nothing but the HELPINFO and has no other
// way to reach the test. The test sets it to zero before use.
int g_HelpCalls;
void CALLBACK CountHelp(LPHELPINFO) {
    ++g_HelpCalls;
}
} // namespace

TEST(MessageBoxHooksTest, IndirectFormShowsTheUserIconAndRoutesHelpToTheCallback) {
    MSGBOXPARAMSW params = {};
    params.cbSize = sizeof(params);
    params.lpszText = L"With icon";
    params.dwStyle = MB_OK | MB_HELP | MB_USERICON;
    // hInstance stays null, so this names one of the system's predefined icons.
    params.lpszIcon = IDI_WARNING;
    params.lpfnMsgBoxCallback = CountHelp;
    g_HelpCalls = 0;
    HICON shown = nullptr;
    int tick = 0;
    ModalDriver driver([&](HWND dialog) {
        // The first tick presses Help and returns false to keep the driver running. A second tick
        // comes about only if Help left the box open, and that one closes it.
        if (tick++ == 0) {
            shown = reinterpret_cast<HICON>(SendMessageW(GetDlgItem(dialog, 0x0440), STM_GETICON, 0, 0));
            PressButton(dialog, IDHELP);
            return false;
        }
        PressButton(dialog, IDOK);
        return true;
    });
    EXPECT_EQ(IDOK, MessageBoxIndirectWHook(&params));
    EXPECT_TRUE(driver.done());
    // Predefined icons are shared, so loading the icon again yields the same handle and comparing
    // handles is enough.
    EXPECT_EQ(LoadIconW(nullptr, IDI_WARNING), shown);
    EXPECT_EQ(1, g_HelpCalls);
}

TEST(MessageBoxHooksTest, ModulesOfTheProcessReachTheLibrarysBoxThroughTheirImports) {
    // Loaded before the redirection, so its imports are already bound when RedirectUser32 runs.
    // The second module below covers the opposite order.
    HMODULE early = LoadLibraryW(L"MsgBoxCallerEarly.dll");
    ASSERT_NE(nullptr, early);
    RedirectUser32();
    RedirectUser32(); // a second call changes nothing
    // Loaded by a module of the host: the library's own module (this program) keeps its
    // imports, the loader of every other module is redirected.
    typedef HMODULE (*Loader)(LPCWSTR);
    auto load = reinterpret_cast<Loader>(GetProcAddress(early, "CallerLoadLibraryW"));
    ASSERT_NE(nullptr, load);
    HMODULE late = load(L"MsgBoxCallerLate.dll");
    ASSERT_NE(nullptr, late);
    typedef int (*WideCaller)(LPCWSTR, UINT);
    typedef int (*AnsiCaller)(LPCSTR, UINT);
    for (HMODULE module : {early, late}) {
        SCOPED_TRACE(module == early ? "loaded before" : "loaded after");
        for (const char* name : {"CallerMessageBoxW", "CallerMessageBoxExW", "CallerMessageBoxIndirectW"}) {
            SCOPED_TRACE(name);
            auto call = reinterpret_cast<WideCaller>(GetProcAddress(module, name));
            ASSERT_NE(nullptr, call);
            SeenBox seen;
            int result = Observe(
                seen, [&] { return call(L"50% %s", MB_OKCANCEL); }, PostEscape);
            EXPECT_TRUE(seen.ours);
            EXPECT_EQ(L"50% %s", seen.text);
            // The test passes just a text and a type, so this caption comes from the calling
            // module itself.
            EXPECT_EQ(L"Caller", seen.caption);
            EXPECT_EQ(IDCANCEL, result);
        }
        for (const char* name : {"CallerMessageBoxA", "CallerMessageBoxExA"}) {
            SCOPED_TRACE(name);
            auto call = reinterpret_cast<AnsiCaller>(GetProcAddress(module, name));
            ASSERT_NE(nullptr, call);
            SeenBox seen;
            int result = Observe(
                seen, [&] { return call("ansi", MB_OK); }, PostEscape);
            EXPECT_TRUE(seen.ours);
            EXPECT_EQ(L"ansi", seen.text);
            // Escape on an MB_OK box gives IDOK here, the stock answer, while the MB_OKCANCEL
            // boxes above give IDCANCEL.
            EXPECT_EQ(IDOK, result);
        }
    }
    // A system module nobody here wrote.
    HMODULE shell32 = load(L"shell32.dll");
    // The function takes variable arguments, so it uses the C calling convention (WINAPIV) and not
    // WINAPI.
    typedef int(WINAPIV * ShellMessageBox)(HINSTANCE, HWND, LPCWSTR, LPCWSTR, UINT, ...);
    auto shellBox = reinterpret_cast<ShellMessageBox>(GetProcAddress(shell32, "ShellMessageBoxW"));
    ASSERT_NE(nullptr, shellBox);
    SeenBox seen;
    int result = Observe(
        seen, [&] { return shellBox(nullptr, nullptr, L"From the shell", L"Shell", MB_YESNO); },
        [](HWND dialog) { PressButton(dialog, IDYES); });
    EXPECT_TRUE(seen.ours);
    EXPECT_EQ(L"From the shell", seen.text);
    EXPECT_EQ(IDYES, result);
    FreeLibrary(late);
    FreeLibrary(early);
}

namespace {
// The visible dialogs of one thread, sorted by SortDialog. A member stays null when no such dialog
// is showing.
struct ThreadDialogs {
    HWND box = nullptr;
    HWND other = nullptr;
};

// Keeps the last match of each kind and returns TRUE so that the enumeration goes on. A class name
// too long for the buffer is cut at 15 characters and cannot equal the six of #32770.
BOOL CALLBACK SortDialog(HWND window, LPARAM found) {
    auto* dialogs = reinterpret_cast<ThreadDialogs*>(found);
    wchar_t name[16];
    if (IsWindowVisible(window) && GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0)
        (IsLibraryBox(window) ? dialogs->box : dialogs->other) = window;
    return TRUE;
}
} // namespace

TEST(MessageBoxHooksTest, BoxRaisedInsideACommonFileDialogIsTheLibrarys) {
    HMODULE early = LoadLibraryW(L"MsgBoxCallerEarly.dll");
    ASSERT_NE(nullptr, early);
    RedirectUser32();
    typedef HMODULE (*Loader)(LPCWSTR);
    auto load = reinterpret_cast<Loader>(GetProcAddress(early, "CallerLoadLibraryW"));
    HMODULE comdlg = load(L"comdlg32.dll");
    ASSERT_NE(nullptr, comdlg);
    typedef BOOL(WINAPI * OpenFileName)(OPENFILENAMEW*);
    auto open = reinterpret_cast<OpenFileName>(GetProcAddress(comdlg, "GetOpenFileNameW"));
    ASSERT_NE(nullptr, open);
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    // The filter list must end with two nulls: the last one written here and the literal's own
    // terminator.
    request.lpstrFilter = L"All\0*.*\0";
    // OFN_FILEMUSTEXIST makes the dialog answer an unknown name with a message box instead of
    // returning it, and that is the box under test.
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // Stage 0 waits for the file dialog, 1 for the message box, 2 for the box to be gone. Each
    // step moves on once, so the name is entered a single time however often the driver ticks.
    int stage = 0;
    std::wstring boxText;
    ModalDriver driver(
        [&](HWND) {
            // The windows are looked up afresh on each tick, because two dialogs can be open at
            // once and a handle from an earlier tick may be gone.
            ThreadDialogs dialogs;
            EnumThreadWindows(GetCurrentThreadId(), SortDialog, reinterpret_cast<LPARAM>(&dialogs));
            if (stage == 0 && dialogs.other != nullptr && dialogs.box == nullptr) {
                SetDlgItemTextW(dialogs.other, 0x47C, L"no-such-file-here.xyz"); // the file name box
                // Posted, so that this tick returns and stage becomes 1 before the message box
                // opens. A sent command would not come back until the nested box had closed.
                PostMessageW(dialogs.other, WM_COMMAND, IDOK, 0);
                stage = 1;
            } else if (stage == 1 && dialogs.box != nullptr) {
                boxText = WindowText(GetDlgItem(dialogs.box, 0xFFFF));
                PressButton(dialogs.box, IDOK);
                stage = 2;
            } else if (stage == 2 && dialogs.box == nullptr && dialogs.other != nullptr) {
                PostMessageW(dialogs.other, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            return false;
        },
        100, 15000);
    // The dialog ends through Cancel after the box is gone, so it reports that no file was chosen.
    EXPECT_FALSE(open(&request));
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(2, stage);
    EXPECT_FALSE(boxText.empty()); // the file dialog's own "file does not exist" text
}
