// The "ExplorerBar" window class: its registration, its window procedure with the bar's
// messages, and the theme re-application of a bar.
#pragma once

#include <windows.h>

LRESULT CALLBACK ExplorerBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Unregisters the class when it is registered; run when the library unloads.
void UninitExplorerBar();
// Makes the bar reload the theme's default definition file; the message's result.
LRESULT ApplyExplorerBarColorScheme(HWND bar);
