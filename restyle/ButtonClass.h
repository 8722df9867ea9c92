// The replacement class procedure of the "Button" class: each button is routed, for its
// whole life, to the library's push button, its check box or the stock procedure, as
// decided when it was created.
#pragma once

#include <windows.h>

LRESULT CALLBACK ButtonClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The rounded frame and transparent caption of a group box on a restyled dialog.
void PaintGroupBox(HWND window, HDC dc, bool captionOnly);
// Prints the parent's client area under the rectangle (the window's client coordinates)
// into the DC.
void CopyParentBackground(HWND window, HDC dc, const RECT& rect);
