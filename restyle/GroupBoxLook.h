// The group box of a restyled dialog: a rounded frame in the theme's group colour and a
// transparent caption over a copy of the parent's background. The Button class
// procedure calls these for its group boxes.
#pragma once

#include <windows.h>

void PaintGroupBox(HWND window, HDC dc, bool captionOnly);
// The parent prints itself under the rectangle (window client coordinates) into the DC.
void CopyParentBackground(HWND window, HDC dc, const RECT* rect);
