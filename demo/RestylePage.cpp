// The restyling page, followed only by the restyled pages, since the takeover is
// process-wide and never undone:
// after GlobalSubclassDialog a common file dialog (saved as its own screenshot while it
// is open) and an ordinary dialog with statics, a group box, tabs, a trackbar and a
// progress bar, all in the theme's look.
#include "DemoPage.h"
#include "Screenshot.h"

#include <commctrl.h>
#include <commdlg.h>

#include "support/DialogTemplate.h"
#include "KalvoxRestyle.h"

void AddDemoTabs(HWND tabs) {
    const wchar_t* names[] = {L"General", L"Looks", L"Advanced"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(names[i]);
        SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

namespace {

std::wstring g_FileDialogShot;
bool g_FileDialogSaved;

struct DialogSearch {
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindOpenDialog(HWND window, LPARAM search) {
    auto* wanted = reinterpret_cast<DialogSearch*>(search);
    if (GetClassLongW(window, GCW_ATOM) == 32770 && (!wanted->visibleOnly || IsWindowVisible(window))) {
        wanted->found = window;
        return FALSE;
    }
    return TRUE;
}

// Screenshots the file dialog once it shows, then cancels it; after 15 s whatever dialog
// there is gets ended, so the demo never waits for ever.
void CALLBACK FileDialogTimer(HWND, UINT, UINT_PTR, DWORD) {
    static int ticks = 0;
    DialogSearch search = {++ticks < 50, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindOpenDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
        return;
    if (!search.visibleOnly) {
        EndDialog(search.found, IDCANCEL);
        return;
    }
    RedrawWindow(search.found, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    g_FileDialogSaved = SaveWindowScreenshot(search.found, g_FileDialogShot.c_str());
    PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
}

void ShowFileDialog(const DemoContext& context) {
    g_FileDialogShot = ScreenshotPath(context, "91-restyle-filedialog");
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW open = {};
    open.lStructSize = sizeof(open);
    open.lpstrFile = file;
    open.nMaxFile = MAX_PATH;
    open.lpstrInitialDir = context.samplesFolder.c_str();
    open.Flags = OFN_EXPLORER;
    UINT_PTR timer = SetTimer(nullptr, 0, 300, FileDialogTimer);
    GetOpenFileNameW(&open);
    KillTimer(nullptr, timer);
}

INT_PTR CALLBACK RestyleDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    AddDemoTabs(GetDlgItem(dialog, 104));
    SendMessageW(GetDlgItem(dialog, 105), TBM_SETPOS, TRUE, 40);
    SendMessageW(GetDlgItem(dialog, 106), PBM_SETPOS, 60, 0);
    SetWindowTextW(dialog, L"Restyled dialog");
    return TRUE;
}

HWND CreateRestylePage(const DemoContext& context) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    GlobalSubclassDialog();
    ShowFileDialog(context);
    static const DialogTemplate dialogTemplate(
        WS_POPUP | WS_CAPTION | WS_SYSMENU, 260, 170,
        {{L"Static", L"Statics, a group box, tabs, a trackbar and a progress bar over the dialog gradient.",
          100, SS_LEFT, 10, 8, 240, 18},
         {L"Button", L"Options", 101, BS_GROUPBOX, 10, 30, 115, 60},
         {L"Static", L"Right-aligned text", 102, SS_RIGHT, 16, 45, 100, 10},
         {L"Static", L"Disabled text", 103, SS_LEFT | WS_DISABLED, 16, 60, 100, 10},
         {L"SysTabControl32", L"", 104, 0, 135, 30, 115, 60},
         {L"msctls_trackbar32", L"", 105, 0, 10, 100, 240, 20},
         {L"msctls_progress32", L"", 106, 0, 10, 128, 240, 12},
         {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON, 200, 148, 50, 14}});
    HWND dialog = CreateTestDialog(dialogTemplate, nullptr, RestyleDialogProc);
    if (dialog == nullptr)
        return nullptr;
    SetWindowPos(dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    return g_FileDialogSaved ? dialog : (DestroyWindow(dialog), nullptr);
}

const DemoPageRegistrar kRegistrar("90-restyle", CreateRestylePage);

} // namespace
