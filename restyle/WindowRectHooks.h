// The user32 replacements that keep window sizes right for skinned dialogs and Unicode
// windows Unicode.
#pragma once

#include <windows.h>

// A dialog style while the innermost dialog procedure running on the calling thread is
// that of a dialog with a skinned frame: the rectangle grows by the frame's borders, the
// menu flag unused (the frame gives a menu no room). Otherwise the real function, so
// windows of other threads and code outside dialog procedures get the real answer.
BOOL WINAPI AdjustWindowRectExHook(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI AdjustWindowRectHook(RECT* rect, DWORD style, BOOL menu);
// SetWindowLongW for a Unicode window, so that an ANSI caller never turns it ANSI.
LONG WINAPI SetWindowLongAHook(HWND window, int index, LONG value);
