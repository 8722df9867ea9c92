/*
 * Puts a window procedure on top of a window's current one, logs each message and forwards it to
 * the procedure it replaced. A window property leads the static Proc back to its object. The
 * installation ends through Remove or WM_NCDESTROY, whichever comes first.
 */
#include "support/ForeignSubclass.h"

#include <algorithm>

namespace {

const wchar_t kProperty[] = L"KalvoxTest::ForeignSubclass";

// The call must match the window's character set, or the system may translate the procedure into a
// handle that no longer compares equal to its address.
LONG_PTR SetProc(HWND window, LONG_PTR value) {
    return IsWindowUnicode(window) ? SetWindowLongPtrW(window, GWLP_WNDPROC, value)
                                   : SetWindowLongPtrA(window, GWLP_WNDPROC, value);
}

} // namespace

ForeignSubclass::ForeignSubclass(HWND window) : window_(window), previous_(nullptr), installed_(true) {
    // The property goes in first, since Proc needs it to find this object.
    SetPropW(window, kProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(SetProc(window, reinterpret_cast<LONG_PTR>(Proc)));
}

ForeignSubclass::~ForeignSubclass() {
    if (IsWindow(window_) && installed_)
        Remove();
}

bool ForeignSubclass::Remove() {
    // If another procedure has been put on top, restoring previous_ would cut that one out of the
    // chain, so nothing changes.
    if (!installed_ || Current(window_) != Proc)
        return false;
    installed_ = false;
    SetProc(window_, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropW(window_, kProperty);
    return true;
}

int ForeignSubclass::Count(UINT message) const {
    return static_cast<int>(std::count(messages_.begin(), messages_.end(), message));
}

WNDPROC ForeignSubclass::Current(HWND window) {
    return reinterpret_cast<WNDPROC>(IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                             : GetWindowLongPtrA(window, GWLP_WNDPROC));
}

LRESULT CALLBACK ForeignSubclass::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<ForeignSubclass*>(GetPropW(window, kProperty));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    self->messages_.push_back(message);
    WNDPROC previous = self->previous_;
    // This is the window's last message: the property must go now, and clearing installed_ makes a
    // later Remove return false.
    if (message == WM_NCDESTROY) {
        self->installed_ = false;
        RemovePropW(window, kProperty);
    }
    return IsWindowUnicode(window) ? CallWindowProcW(previous, window, message, wParam, lParam)
                                   : CallWindowProcA(previous, window, message, wParam, lParam);
}
