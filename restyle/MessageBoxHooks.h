// The replacements of user32's message-box functions: every form reaches the library's
// box with the caller's text shown exactly as given.
#pragma once

#include <windows.h>

// MessageBoxW and MessageBoxExW (the language argument is not used).
int WINAPI MessageBoxWHook(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// MessageBoxA and MessageBoxExA: text and caption from the ANSI code page.
int WINAPI MessageBoxAHook(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int WINAPI MessageBoxIndirectWHook(const MSGBOXPARAMSW* params);
