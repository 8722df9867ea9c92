// Dialogs nobody here wrote, opened under the restyling and closed again from a timer:
// each takes the gradient and ends with its normal result.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "restyle/SubclassData.h"
#include "support/DialogTemplate.h"
#include "support/TestPaths.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "RestyleTestSupport.h"

namespace {

// Set-up for the whole program: the theme is loaded first, because what the takeover changes
// depends on the loaded scheme. A failed ASSERT returns from SetUp before any class is touched.
class RealDialogsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        std::string theme = SamplesPath("themes\\Kalvo.thm");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        GlobalSubclassDialog();
    }
};
// Initialising this pointer at namespace scope registers the environment before main runs. gtest
// owns the object and deletes it, so nothing here may.
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new RealDialogsEnvironment);

// Milliseconds, since it is added to GetTickCount in RunUnderTimer.
constexpr DWORD kTimeLimit = 15000;

// What Poll learned about one opened dialog. A dialog handle that is not null also means the
// dialog was already inspected and cancelled, so that happens once per run.
struct Visit {
    HWND dialog = nullptr;
    bool restyled = false;
    bool gradient = false;
    bool pageRestyled = false;
    bool timedOut = false;
    DWORD deadline = 0;
};
// Global because a timer procedure gets no pointer of the caller's; RunUnderTimer resets it for
// each case.
Visit g_Visit;

// 32770 is the atom of the system dialog class "#32770". Hidden dialogs are passed over, and
// returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    if (GetClassLongW(window, GCW_ATOM) == 32770 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void Inspect(HWND dialog) {
    const SUBCLASSDATA* data = GetSubclassData(dialog);
    g_Visit.restyled = data != nullptr && data->enabled != 0;
    Painted painted(dialog, WM_ERASEBKGND);
    // Samples one row near the top and one near the bottom, two pixels in from the edges: for a
    // height of 200 these are rows 2 and 197. Both must match, so a flat fill in either end colour
    // fails on a theme whose ends differ clearly.
    g_Visit.gradient = NearColour(ExpectedDialogRow(2, painted.height()), painted.Colour(2, 2), 3) &&
                       NearColour(ExpectedDialogRow(painted.height() - 3, painted.height()),
                                  painted.Colour(2, painted.height() - 3), 3);
    // Only a property sheet gives this message its meaning, so the test looks at pageRestyled just
    // for the case marked with page.
    HWND page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
    const SUBCLASSDATA* pageData = page != nullptr ? GetSubclassData(page) : nullptr;
    g_Visit.pageRestyled = pageData != nullptr && pageData->enabled != 0;
}

// Looks for the dialog the test opened; cancels it once seen, forces it closed when the
// time is up.
void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    // The first visible dialog is handled once; later ticks skip this block and go on to watch the
    // deadline while the dialog closes.
    if (dialog != nullptr && g_Visit.dialog == nullptr) {
        g_Visit.dialog = dialog;
        Inspect(dialog);
        // Posted rather than sent, so this callback returns before the dialog starts to close. The
        // value is what a Cancel button would deliver.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The unsigned difference stays right when the tick count wraps. With a deadline of 16000, a
    // tick of 15900 gives 4294967196, which is above the limit and means not yet; a tick of 16050
    // gives 50, so the time is up.
    if (GetTickCount() - g_Visit.deadline < 0x80000000u && !g_Visit.timedOut) {
        g_Visit.timedOut = true;
        if (dialog != nullptr) {
            EndDialog(dialog, 0);
            DestroyWindow(dialog);
        }
        // Ends a modal loop that outlived its window, or one whose dialog never appeared. The
        // test's ASSERT on timedOut then stops the remaining cases, so none of them starts with a
        // quit message still queued.
        PostQuitMessage(0);
    }
}

// The timer has to exist before open is called, because open blocks until its dialog closes. The
// dialog's own message loop dispatches the timer and so runs Poll on this same thread.
INT_PTR RunUnderTimer(const std::function<INT_PTR()>& open) {
    g_Visit = Visit{};
    g_Visit.deadline = GetTickCount() + kTimeLimit;
    // Without a window the id passed in is ignored, and the returned one is what KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, Poll);
    INT_PTR result = open();
    KillTimer(nullptr, timer);
    return result;
}

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST(RealDialogs, OpenRestyledAndCloseWithTheirNormalResults) {
    // Static storage lets the lambdas below use these objects without capturing them.
    static wchar_t file[MAX_PATH];
    static COLORREF custom[16];
    static LOGFONTW font;
    static DialogTemplate pageTemplate(WS_CHILD | WS_CAPTION, 200, 120,
                                       {{L"Static", L"Page", 1, SS_LEFT, 10, 10, 80, 10}});
    const struct {
        const char* name;
        std::function<INT_PTR()> open;
        INT_PTR expected;
        bool page;
    } cases[] = {
        {"file open",
         [] {
             OPENFILENAMEW open = {};
             open.lStructSize = sizeof(open);
             open.lpstrFile = file;
             open.nMaxFile = MAX_PATH;
             open.Flags = OFN_EXPLORER;
             INT_PTR result = GetOpenFileNameW(&open);
             // The common dialogs return FALSE both for a cancel and for a failure. An extended
             // error of 0 singles out the cancel, which becomes -1; a failure stays 0 and misses
             // the expected value.
             return result == FALSE && CommDlgExtendedError() == 0 ? INT_PTR(-1) : result;
         },
         -1, false},
        {"colour",
         [] {
             CHOOSECOLORW colour = {};
             colour.lStructSize = sizeof(colour);
             colour.lpCustColors = custom;
             INT_PTR result = ChooseColorW(&colour);
             return result == FALSE && CommDlgExtendedError() == 0 ? INT_PTR(-1) : result;
         },
         -1, false},
        {"font",
         [] {
             CHOOSEFONTW choose = {};
             choose.lStructSize = sizeof(choose);
             choose.lpLogFont = &font;
             choose.Flags = CF_SCREENFONTS;
             INT_PTR result = ChooseFontW(&choose);
             return result == FALSE && CommDlgExtendedError() == 0 ? INT_PTR(-1) : result;
         },
         -1, false},
        {"property sheet",
         [] {
             PROPSHEETPAGEW page = {};
             page.dwSize = sizeof(page);
             // With this flag pResource points to a template in memory instead of naming a
             // resource.
             page.dwFlags = PSP_DLGINDIRECT;
             page.pResource = pageTemplate.get();
             page.pfnDlgProc = PageProc;
             PROPSHEETHEADERW header = {};
             header.dwSize = sizeof(header);
             header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
             header.pszCaption = L"Sheet";
             header.nPages = 1;
             header.ppsp = &page;
             // A modal sheet closed without saved changes returns 0, while an error gives -1, so
             // the expected 0 tells them apart.
             return static_cast<INT_PTR>(PropertySheetW(&header));
         },
         0, true},
        {"about", [] { return static_cast<INT_PTR>(ShellAboutW(nullptr, L"Restyle", L"Test", nullptr)); },
         TRUE, false},
    };
    for (const auto& c : cases) {
        INT_PTR result = RunUnderTimer(c.open);
        ASSERT_FALSE(g_Visit.timedOut) << c.name;
        ASSERT_NE(nullptr, g_Visit.dialog) << c.name;
        EXPECT_TRUE(g_Visit.restyled) << c.name;
        EXPECT_TRUE(g_Visit.gradient) << c.name;
        if (c.page)
            EXPECT_TRUE(g_Visit.pageRestyled) << c.name;
        EXPECT_EQ(c.expected, result) << c.name;
    }
}

} // namespace
