// Skinned windows: a main window and a dialog wearing the sample skin Slate, each shown
// active and inactive. The inactive pages keep their frame inactive through the skin's
// activation record, which the window's own procedure may change.
#include "DemoPage.h"

#include "KalvoxSkin.h"

namespace {

// Creates a skinned main window or dialog for four demo pages, two of which hold their frame
// inactive. Such a window carries a property as its mark, and both window procedures hand each
// message to KeepInactive first, which clears the active flag in the skin's record when the mark
// is there. The mark is set before SetWindowSkin, so it is already in place when the skin first
// asks. It is removed in WM_NCDESTROY, the last point at which the window can still give it up.
const UINT kSkinNotify = RegisterWindowMessageW(L"SFWM_NOTIFY");
// The id of the skin's "Help" text button, which the main window adds to its frame.
const UINT kHelpButton = 1001;

// The activation record of "SFWM_NOTIFY": size, code 2, reserved, active flag.
struct ActivationRecord {
    // Overlaid directly on the memory lParam points to, so the order and the DWORD size of the
    // fields must stay: active lies at byte 12.
    DWORD size, code, reserved, active;
};

// True for the pages that show the inactive frame.
bool HoldsInactive(HWND window) {
    // Only the presence of the property counts; the stored value 1 is a marker and not a real
    // handle.
    return GetPropW(window, L"KalvoxDemo.Inactive") != nullptr;
}

// Answers true for every skin notification that carries a record, whatever its code, so the caller
// stops there. The record is changed only for code 2 on a marked window; otherwise the skin's own
// active flag stands.
bool KeepInactive(HWND window, UINT message, LPARAM lParam) {
    // The message number is registered at run time, so it can be compared but not used as a case
    // label.
    if (message != kSkinNotify || lParam == 0)
        return false;
    auto* record = reinterpret_cast<ActivationRecord*>(lParam);
    if (record->code == 2 && HoldsInactive(window))
        record->active = FALSE;
    return true;
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (KeepInactive(window, message, lParam))
        return 0;
    // No return here: the message must still reach DefWindowProcW.
    if (message == WM_NCDESTROY)
        RemovePropW(window, L"KalvoxDemo.Inactive");
    // The frame's caption text follows the window text.
    if (message == WM_COMMAND && LOWORD(wParam) == kHelpButton) {
        SetWindowTextW(window, L"Kalvox64 - the Help button was clicked");
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// TRUE tells the dialog manager that the message was handled, where MainProc answers 0 for the
// same notification.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (KeepInactive(dialog, message, lParam))
        return TRUE;
    if (message == WM_NCDESTROY)
        RemovePropW(dialog, L"KalvoxDemo.Inactive");
    // True for WM_INITDIALOG lets the system set the default focus; false for the rest leaves them
    // to default handling.
    return message == WM_INITDIALOG;
}

std::wstring SkinFile(const DemoContext& context) {
    return context.samplesFolder + L"\\skins\\Slate\\window.skin";
}

// The control becomes a child of parent and is destroyed with it, so its handle isn't kept. The
// font is a stock object, which needs no deleting.
void AddText(HWND parent, const wchar_t* text, int x, int y, int width, int height, const wchar_t* cls,
             DWORD style = 0) {
    HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                   nullptr, nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
}

HWND CreateMainWindow(const DemoContext& context, bool inactive) {
    // A class brush may be a system colour index plus one, which keeps index 0 apart from a null
    // brush.
    RegisterPageClass(context.instance, L"KalvoxDemo.SkinnedMain", MainProc,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HWND window = CreateWindowW(L"KalvoxDemo.SkinnedMain", L"Kalvox64 - skinned window",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 60, 520, 340, nullptr, nullptr,
                                context.instance, nullptr);
    if (window == nullptr)
        return nullptr;
    if (inactive)
        SetPropW(window, L"KalvoxDemo.Inactive", reinterpret_cast<HANDLE>(1));
    AddText(window, L"This window wears the sample skin Slate (samples/skins).", 16, 16, 460, 20, L"STATIC");
    AddText(window,
            L"Frame, region, hit-testing, caption buttons, caption text, status bar and the "
            L"Help text button come from the skin's definition file.",
            16, 44, 460, 36, L"STATIC");
    AddText(window, L"An edit control", 16, 96, 240, 22, L"EDIT", WS_BORDER);
    if (!SetWindowSkin(window, SkinFile(context).c_str())) {
        // Destroying the window also takes its child controls, and WM_NCDESTROY removes the
        // property, so a failed skin leaves nothing behind.
        DestroyWindow(window);
        return nullptr;
    }
    // Added once the skin is on, because the button is a part of the skin's frame. Its id comes
    // back in the low word of WM_COMMAND's wParam.
    AddSkinChild(window, "Help TextButton", kHelpButton, L"Help");
    ShowWindow(window, SW_SHOW);
    return window;
}

HWND CreateSkinnedDialog(const DemoContext& context, bool inactive) {
    // A dialog template in memory: the header, then the menu, the class and the title, with no
    // gaps between them. Zero for menu and class means no menu and the standard dialog class. The
    // header's control count stays 0, as the controls are added by hand later.
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass;
        wchar_t title[32];
    } dialogTemplate = {};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Dialog units, not pixels: the system scales them by the dialog font.
    dialogTemplate.header.cx = 220;
    dialogTemplate.header.cy = 110;
    // The title takes 26 of the 32 characters, its ending null included; a longer one must still
    // fit the array.
    wcscpy(dialogTemplate.title, L"Kalvox64 - skinned dialog");
    HWND dialog =
        CreateDialogIndirectParamW(context.instance, &dialogTemplate.header, nullptr, DialogProc, 0);
    if (dialog == nullptr)
        return nullptr;
    if (inactive)
        SetPropW(dialog, L"KalvoxDemo.Inactive", reinterpret_cast<HANDLE>(1));
    // Moves the dialog to pixel 120, 120; the zero width and height are ignored because of
    // SWP_NOSIZE.
    SetWindowPos(dialog, nullptr, 120, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    AddText(dialog, L"A dialog keeps its client size inside the skin.", 12, 12, 300, 20, L"STATIC");
    AddText(dialog, L"OK", 12, 48, 90, 26, L"BUTTON", BS_DEFPUSHBUTTON);
    if (!SetWindowSkin(dialog, SkinFile(context).c_str())) {
        DestroyWindow(dialog);
        return nullptr;
    }
    ShowWindow(dialog, SW_SHOW);
    // The dialog was already active when the skin came: its frame asks the dialog again.
    SendMessageW(dialog, WM_NCACTIVATE, GetActiveWindow() == dialog, 0);
    return dialog;
}

// The registrar takes a function of the context alone, so these four wrappers fix the inactive
// argument.
HWND CreateActiveMain(const DemoContext& context) {
    return CreateMainWindow(context, false);
}
HWND CreateInactiveMain(const DemoContext& context) {
    return CreateMainWindow(context, true);
}
HWND CreateActiveDialog(const DemoContext& context) {
    return CreateSkinnedDialog(context, false);
}
HWND CreateInactiveDialog(const DemoContext& context) {
    return CreateSkinnedDialog(context, true);
}

DemoPageRegistrar g_ActiveMain("60-skin-window", CreateActiveMain);
DemoPageRegistrar g_InactiveMain("61-skin-window-inactive", CreateInactiveMain);
DemoPageRegistrar g_ActiveDialog("62-skin-dialog", CreateActiveDialog);
DemoPageRegistrar g_InactiveDialog("63-skin-dialog-inactive", CreateInactiveDialog);

} // namespace
