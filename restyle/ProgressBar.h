// Horizontal progress bars created after the takeover are painted from the theme's
// progress image: a background, a bar that grows with the position, or a sliding block
// in marquee mode, each a nine-slice stretch of an area of the image.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"
#include "core/DeferredRelease.h"

struct PROGRESSDATA {
    HWND bar;
    int position;
    int minimum;
    int maximum;
    int step;
    BYTE marquee;
    int barWidth; // at the last position change
    int marqueeOffset;
    // Freed when the outermost call on the bar returns after WM_NCDESTROY: the parent may
    // destroy the bar while it paints the bar's background.
    CEntryCount entries;
};

enum ProgressPart { kProgressBar = 0, kProgressBackground = 1, kProgressMarquee = 2 };

LRESULT CALLBACK ProgressBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);

// (Re)loads the theme's progress image; whether a progress skin exists afterwards.
bool LoadProgressSkin();

void ProgressBar_Init(HWND bar, PROGRESSDATA* data);
void ProgressBar_OnCreate(HWND bar, const CREATESTRUCTW* create);
// From inside the bar's procedure, whose counted entry keeps the record.
void ProgressBar_Paint(PROGRESSDATA* data, HDC dc);
void ProgressBar_DrawPart(const PROGRESSDATA* data, HDC dc, int part, const RECT* rect);
// The nine source rectangles of a part: top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right.
void ProgressSkin_GetSlices(int part, SKINRECT (&slices)[9]);
void ProgressBar_OnTimer(PROGRESSDATA* data, UINT_PTR id);
int ProgressBar_SetPos(PROGRESSDATA* data, int position);
int ProgressBar_DeltaPos(PROGRESSDATA* data, int delta);
LRESULT ProgressBar_SetRange(PROGRESSDATA* data, int minimum, int maximum);
int ProgressBar_StepIt(PROGRESSDATA* data);
