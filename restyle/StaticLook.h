// Statics of a restyled dialog paint their own text, icon or bitmap over the gradient
// slice under them.
#pragma once

#include <windows.h>

LRESULT CALLBACK StaticClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The stock Static procedure, in the window's character set.
LRESULT CallStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void Static_PaintText(HWND window, HDC dc, DWORD style);
void Static_PaintIcon(HWND window, HDC dc, DWORD style);
void Static_PaintBitmap(HWND window, HDC dc, DWORD style);
