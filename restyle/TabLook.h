// A tab control in a restyled dialog keeps the gradient in the strip beside its tabs.
#pragma once

#include <windows.h>

LRESULT CALLBACK TabClassProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam);
