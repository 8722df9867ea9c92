// Every trackbar created after the takeover erases itself through its parent's static
// colour, which a restyled dialog answers with its gradient slice.
#pragma once

#include <windows.h>

LRESULT CALLBACK TrackbarClassProc(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam);
// True while the trackbar's erase has already painted into this DC the slice the dialog
// would paint.
bool TrackbarSkipsBackground(HWND window, HDC dc);
