/*
 * Steers a modal dialog from within its own message loop. The constructor publishes the object in
 * g_Driver and starts a thread timer, whose callback reaches OnTick through that pointer. Each
 * tick looks the dialog up afresh and hands it to the step until the step answers true. There is a
 * single pointer, so one driver may live at a time, on the thread that runs the dialog.
 */
#include "support/ModalDriver.h"

#include <algorithm>

namespace {

ModalDriver* g_Driver;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    wchar_t name[16];
    if (IsWindowVisible(window) && GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

ModalDriver::ModalDriver(std::function<bool(HWND)> step, UINT intervalMs, DWORD deadlineMs)
    : step_(std::move(step)), start_(GetTickCount()), deadline_(deadlineMs) {
    g_Driver = this;
    // Without a window SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    timer_ = SetTimer(nullptr, 0, intervalMs, Tick);
}

ModalDriver::~ModalDriver() {
    KillTimer(nullptr, timer_);
    g_Driver = nullptr;
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_Driver != nullptr)
        g_Driver->OnTick();
}

void ModalDriver::OnTick() {
    HWND dialog = FindThreadDialog();
    // Ticks before the dialog opens or after it closes end here, so the deadline acts only on a
    // visible dialog.
    if (dialog == nullptr)
        return;
    seen_ = dialog;
    // Counted from construction; the unsigned difference stays right when the tick count wraps.
    // The test precedes done_, so a dialog still open after its step finished is ended too.
    if (GetTickCount() - start_ > deadline_) {
        timedOut_ = true;
        EndDialog(dialog, kModalTimedOut);
        return;
    }
    if (!done_)
        done_ = step_(dialog);
}

HWND FindThreadDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className, DWORD typeMask, DWORD type) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64];
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) == 0 && (GetWindowLongW(child, GWL_STYLE) & typeMask) == type)
            return child;
    }
    return nullptr;
}

std::vector<HWND> PushButtonsOf(HWND dialog) {
    std::vector<HWND> buttons;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64];
        GetClassNameW(child, name, 64);
        // The button type is a number in the low style bits, not a set of flags, so it is masked
        // and compared whole.
        DWORD type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (lstrcmpiW(name, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
            buttons.push_back(child);
    }
    std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return buttons;
}

void PressButton(HWND dialog, int id) {
    // Posted, not sent, so a step can return before the dialog handles the click.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
