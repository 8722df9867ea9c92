// Taking over the window procedure of an existing window, for the decorations that keep
// their record behind a window property.
#pragma once

#include <windows.h>

// windowsx.h has a macro of this name that writes the procedure without regard to the
// window's character set.
#ifdef SubclassWindow
#undef SubclassWindow
#endif

typedef LRESULT(WINAPI* CallProcedure)(WNDPROC, HWND, UINT, WPARAM, LPARAM);

// CallWindowProcW for a Unicode window, CallWindowProcA for an ANSI one.
CallProcedure CallProcedureFor(HWND window);

// Installs the procedure with the form of SetWindowLongPtr that matches the window's
// character set; the previous procedure, or null when the window could not be taken over.
WNDPROC SubclassWindow(HWND window, WNDPROC procedure);

// The window's procedure now, read with the form that matches its character set.
WNDPROC CurrentWindowProc(HWND window);

// Puts previous back, but only while procedure is still the window's own: a subclass
// installed later on top would otherwise be cut off. False when it was not put back.
bool RestoreWindowProc(HWND window, WNDPROC procedure, WNDPROC previous);

// The record behind the property; null when there is none or it has been freed.
void* GetLiveRecord(HWND window, const wchar_t* property);
// True when the window carries the property, live or freed.
bool HasRecordProperty(HWND window, const wchar_t* property);
// The property outlives the record so the window is never taken over twice; once the
// record is freed it holds a marker instead of a dangling pointer.
void MarkRecordFreed(HWND window, const wchar_t* property);
