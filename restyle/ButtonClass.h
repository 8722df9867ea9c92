// The replacement class procedure of the "Button" class: each button is routed, for its
// whole life, to the library's push button, its check box or the stock procedure, as
// decided when it was created.
#pragma once

#include <windows.h>

LRESULT CALLBACK ButtonClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
