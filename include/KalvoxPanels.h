// Kalvox64: the panels and effects: window classes, their messages and functions.
#pragma once

#include "KalvoxLibrary.h"

// The wizard step bar, window class "StepBar": one caption and one state bar per step,
// side by side across the parent's width, docked to the parent's top or bottom. It is
// transparent over its parent's background and to the mouse.

// Registers the "StepBar" class once per process; it stays registered.
KALVOX_API void StepBar_Init();

// Step states: 0 to do, 1 current, 2 done.

// wParam: initial state, lParam: caption (const wchar_t*, copied; null is an
// empty caption). Returns the new step's index, -1 when it cannot be stored.
#define STBM_ADDSTEP (WM_USER)
// Returns the number of steps.
#define STBM_GETCOUNT (WM_USER + 1)
// Docks the bar over its parent again; the host sends it when the parent changes size.
#define STBM_LAYOUT (WM_USER + 2)
// wParam: step index, lParam: state (0 to 2). Returns 1, or 0 for a bad index or state.
#define STBM_SETSTATE (WM_USER + 3)
// wParam: 0 forward, non-zero back. Every step before the new current one is done, every
// step after it to do. Returns the new current index (-1 and the count mean none), -1
// also when there are no steps.
#define STBM_ADVANCE (WM_USER + 4)

// Styles; the low two bits choose the vertical placement (0 at creation becomes STBS_TOP).
#define STBS_TOP 0x1
#define STBS_KEEPPOS 0x2
#define STBS_BOTTOM 0x3
#define STBS_NOLAYOUT 0x4   // never positions itself
#define STBS_NOMOVE 0x8     // resizes without moving
#define STBS_NODIVIDER 0x40 // no line along the top, one pixel lower

// Explorer bar.

// Loads a definition file into the bar (lParam the path, null for the theme's default
// file); TRUE or FALSE.
#define EBM_LOADSCHEMEA (WM_USER + 29)
#define EBM_LOADSCHEMEW (WM_USER + 129)

// Tab-control skinning.

// Sent to a customised tab control: wParam 0 answers the tab strip's colour, 1 the page
// area's colour (both 0xAABBGGRR), any other value 0.
#define TCM_GETSKINCOLOR (WM_USER + 100)

// Gives a "SysTabControl32" control the look of a tab skin file, or replaces the look it
// has; a null path takes the file named by the loaded theme. 1 on success, 0 on failure;
// a failure on a customised control gives it back its stock look.
KALVOX_API int kalCustomizeTabControl(HWND tab, const char* path);
