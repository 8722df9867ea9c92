// The window background protocol: a transparent child asks its ancestors, through
// "Kalvo::DrawBkgnd", to paint what lies behind it.
#pragma once

#include <windows.h>

// Asks the child's parent, then the parent's parent and so on, to paint the area (child
// client coordinates; null: the whole client rectangle) into the DC. When nobody answers
// and bit 0 of flags is clear, the direct parent gets WM_ERASEBKGND. The DC's window
// origin is restored afterwards and its clipping region removed. Non-zero when painted.
LRESULT DrawParentBackground(HWND child, HDC dc, const RECT* area, UINT flags);
