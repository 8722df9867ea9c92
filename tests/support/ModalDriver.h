// Drives a modal dialog of the test's own thread from a thread timer: each tick hands the
// open dialog to a step until the step says it is done; a dialog still open at the
// deadline is ended with kModalTimedOut, so that a hang fails instead of stalling.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

constexpr INT_PTR kModalTimedOut = -77;

class ModalDriver {
public:
    // step gets the open dialog on every tick and answers true once it is done with it.
    explicit ModalDriver(std::function<bool(HWND)> step, UINT intervalMs = 30, DWORD deadlineMs = 8000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool done() const { return done_; }
    bool timedOut() const { return timedOut_; }
    HWND seen() const { return seen_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();

    std::function<bool(HWND)> step_;
    UINT_PTR timer_ = 0;
    DWORD start_ = 0;
    DWORD deadline_ = 0;
    bool done_ = false;
    bool timedOut_ = false;
    HWND seen_ = nullptr;
};

// The visible top-level dialog ("#32770") of the calling thread; null when there is none.
HWND FindThreadDialog();
std::wstring WindowText(HWND window);
// The push buttons of a dialog, left to right.
std::vector<HWND> PushButtonsOf(HWND dialog);
// The first child of the class (case-insensitive) with the style bits given, or null.
HWND FindChildOfClass(HWND parent, const wchar_t* className, DWORD typeMask = 0, DWORD type = 0);
// Posts WM_COMMAND for the button as a click does.
void PressButton(HWND dialog, int id);
