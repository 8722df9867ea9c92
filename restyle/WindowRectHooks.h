// The user32 replacements that keep window sizes right for skinned dialogs and Unicode
// windows Unicode.
#pragma once

#include <windows.h>

// A dialog style while the last dialog seen carries a skinned frame: the rectangle grows
// by the frame's borders. Otherwise the real function.
BOOL WINAPI AdjustWindowRectExHook(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI AdjustWindowRectHook(RECT* rect, DWORD style, BOOL menu);
// SetWindowLongW for a Unicode window, so that an ANSI caller never turns it ANSI.
LONG WINAPI SetWindowLongAHook(HWND window, int index, LONG value);
