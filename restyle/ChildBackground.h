// What a transparent child of a restyled dialog paints under itself: its slice of the
// one gradient that runs over the top-level window's client area.
#pragma once

#include <windows.h>

// The slice over the child's whole client area.
void FillRootGradient(HWND child, HDC dc);
// The slice over one rectangle of the child's client area.
void FillRootGradientRect(HWND child, HDC dc, const RECT* rect);
// The parent's static colour when it gives one, else the gradient slice with the DC's
// colours set for text over it; true in that second case.
bool PaintChildBackground(HWND child, HDC dc, const RECT* rect);
