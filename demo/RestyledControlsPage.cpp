// The restyled controls page, after the restyling page: one dialog holding every class the
// restyling takes over, in the states a host meets: push buttons (default, disabled, with
// an icon), check boxes (checked, three-state, disabled), radio buttons, a push-like check
// box and radio button, a group box, text and icon statics, tabs, a trackbar, a progress
// bar and an animation. Its first paint is saved as its own screenshot; the page's own
// screenshot follows a second paint: a repaint, then the focus moved as the Tab key does,
// with the focus cues shown.
#include "DemoPage.h"
#include "Screenshot.h"

#include <commctrl.h>

#include "support/DialogTemplate.h"
#include "KalvoxButtons.h"

namespace {

enum ControlId : WORD {
    kNote = 100,
    kButtons,
    kWithIcon,
    kDisabledButton,
    kPushLikeCheck,
    kPushLikeRadio,
    kChoices,
    kChecked,
    kThreeState,
    kDisabledCheck,
    kFirstRadio,
    kSecondRadio,
    kIcon,
    kIconText,
    kTabs,
    kTrackbar,
    kProgress,
    kAnimation,
};

void SetStates(HWND dialog) {
    // The theme's first push-button icon, on this button only.
    SendDlgItemMessageW(dialog, kWithIcon, BTNM_SETICON, 0, 0);
    CheckDlgButton(dialog, kPushLikeCheck, BST_CHECKED);
    CheckDlgButton(dialog, kChecked, BST_CHECKED);
    CheckDlgButton(dialog, kThreeState, BST_INDETERMINATE);
    CheckDlgButton(dialog, kDisabledCheck, BST_CHECKED);
    CheckRadioButton(dialog, kFirstRadio, kSecondRadio, kSecondRadio);
    SendDlgItemMessageW(dialog, kIcon, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_INFORMATION)), 0);
    AddDemoTabs(GetDlgItem(dialog, kTabs));
    SendDlgItemMessageW(dialog, kTrackbar, TBM_SETPOS, TRUE, 60);
    SendDlgItemMessageW(dialog, kProgress, PBM_SETPOS, 40, 0);
}

INT_PTR CALLBACK ControlsDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return FALSE;
    SetStates(dialog);
    const auto* clip = reinterpret_cast<const std::wstring*>(lParam);
    HWND animation = GetDlgItem(dialog, kAnimation);
    SendMessageW(animation, ACM_OPENW, 0, reinterpret_cast<LPARAM>(clip->c_str()));
    SendMessageW(animation, ACM_PLAY, 1, MAKELPARAM(kDemoClipFrames / 2, kDemoClipFrames / 2));
    SetWindowTextW(dialog, L"Restyled controls");
    return TRUE;
}

const DialogTemplate& ControlsTemplate() {
    static const DialogTemplate controls(
        WS_POPUP | WS_CAPTION | WS_SYSMENU, 290, 226,
        {{L"Static", L"Every class the restyling takes over, in the theme's look.", kNote, SS_LEFT, 8, 6, 274,
          10},
         {L"Button", L"Push buttons", kButtons, BS_GROUPBOX, 8, 20, 134, 84},
         {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 16, 34, 56, 14},
         {L"Button", L"Disabled", kDisabledButton, BS_PUSHBUTTON | WS_DISABLED, 78, 34, 56, 14},
         {L"Button", L"With icon", kWithIcon, BS_PUSHBUTTON | WS_TABSTOP, 16, 54, 118, 14},
         {L"Button", L"Push-like", kPushLikeCheck, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 16, 80, 56,
          14},
         {L"Button", L"Radio-like", kPushLikeRadio, BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, 78, 80, 56,
          14},
         {L"Button", L"Check boxes and radio buttons", kChoices, BS_GROUPBOX, 148, 20, 134, 84},
         {L"Button", L"Checked", kChecked, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 156, 34, 118, 10},
         {L"Button", L"Three-state", kThreeState, BS_AUTO3STATE | WS_TABSTOP, 156, 48, 118, 10},
         {L"Button", L"Disabled", kDisabledCheck, BS_AUTOCHECKBOX | WS_DISABLED, 156, 62, 118, 10},
         {L"Button", L"First", kFirstRadio, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 156, 80, 56, 10},
         {L"Button", L"Second", kSecondRadio, BS_AUTORADIOBUTTON, 214, 80, 60, 10},
         {L"Static", L"", kIcon, SS_ICON | WS_GROUP, 8, 112, 20, 20},
         {L"Static", L"An icon static and a text static beside it.", kIconText, SS_LEFT, 32, 114, 110, 18},
         {L"SysTabControl32", L"", kTabs, WS_TABSTOP, 148, 110, 134, 40},
         {L"msctls_trackbar32", L"", kTrackbar, TBS_AUTOTICKS | WS_TABSTOP, 8, 138, 134, 18},
         {L"msctls_progress32", L"", kProgress, 0, 8, 162, 134, 10},
         {L"SysAnimate32", L"", kAnimation, ACS_TRANSPARENT | ACS_CENTER, 148, 156, 134, 64}});
    return controls;
}

// What a user's first key press does to a dialog: the focus cues show and the focus moves
// on, as with the Tab key.
void PressTab(HWND dialog) {
    SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
}

HWND CreateRestyledControlsPage(const DemoContext& context) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&controls);
    static const std::wstring clip = SaveDemoClip();
    HWND dialog =
        CreateTestDialog(ControlsTemplate(), nullptr, ControlsDialogProc, reinterpret_cast<LPARAM>(&clip));
    if (dialog == nullptr)
        return nullptr;
    SetWindowPos(dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    SetForegroundWindow(dialog);
    UpdateWindow(dialog);
    PumpFor(300);
    if (!SaveWindowScreenshot(dialog, ScreenshotPath(context, "92-restyle-controls").c_str())) {
        DestroyWindow(dialog);
        return nullptr;
    }
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PressTab(dialog);
    return dialog;
}

const DemoPageRegistrar kRegistrar("93-restyle-controls-repaint", CreateRestyledControlsPage);

} // namespace
