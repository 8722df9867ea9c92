/*
 * Replaces and restores window procedures in the form that fits the window's character set, and
 * tracks through a window property whether a decoration's record is absent, live or freed. The
 * property holds null, a pointer or the marker in these three states.
 */
#include "core/WindowSubclass.h"

namespace {

// The value 1 is never the address of a real record, yet it is not null, so the property still
// counts as present.
HANDLE const kFreedRecord = reinterpret_cast<HANDLE>(1);

} // namespace

CallProcedure CallProcedureFor(HWND window) {
    return IsWindowUnicode(window) ? CallWindowProcW : CallWindowProcA;
}

WNDPROC SubclassWindow(HWND window, WNDPROC procedure) {
    auto value = reinterpret_cast<LONG_PTR>(procedure);
    LONG_PTR previous = IsWindowUnicode(window) ? SetWindowLongPtrW(window, GWLP_WNDPROC, value)
                                                : SetWindowLongPtrA(window, GWLP_WNDPROC, value);
    return reinterpret_cast<WNDPROC>(previous);
}

WNDPROC CurrentWindowProc(HWND window) {
    return reinterpret_cast<WNDPROC>(IsWindowUnicode(window) ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                             : GetWindowLongPtrA(window, GWLP_WNDPROC));
}

bool RestoreWindowProc(HWND window, WNDPROC procedure, WNDPROC previous) {
    bool unicode = IsWindowUnicode(window);
    // If another subclass now sits on top, nothing is changed, and procedure must stay callable
    // because that subclass may still forward to it.
    if (CurrentWindowProc(window) != procedure)
        return false;
    auto value = reinterpret_cast<LONG_PTR>(previous);
    if (unicode)
        SetWindowLongPtrW(window, GWLP_WNDPROC, value);
    else
        SetWindowLongPtrA(window, GWLP_WNDPROC, value);
    return true;
}

void* GetLiveRecord(HWND window, const wchar_t* property) {
    HANDLE value = GetPropW(window, property);
    return value != kFreedRecord ? value : nullptr;
}

bool HasRecordProperty(HWND window, const wchar_t* property) {
    return GetPropW(window, property) != nullptr;
}

void MarkRecordFreed(HWND window, const wchar_t* property) {
    SetPropW(window, property, kFreedRecord);
}
