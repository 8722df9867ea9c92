// The library's own animation control: the whole procedure of "SysAnimate32" once the
// restyling takes the class over. It plays silent AVI clips from files and "AVI"
// resources, uncompressed, RLE8 or through an installed decompressor, on a window
// timer, and is transparent over restyled dialogs.
#pragma once

#include <windows.h>

// Needs a window class with at least sizeof(void*) window-extra bytes; the record lives
// at index 0.
LRESULT CALLBACK AnimateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
