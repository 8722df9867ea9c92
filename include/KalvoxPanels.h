// Kalvox64: the panels and effects.
#pragma once

#include "KalvoxLibrary.h"

// ---------------------------------------------------------------------------------------
// Tab-control skinning
// ---------------------------------------------------------------------------------------

// Sent to a customised tab control: wParam 0 answers the tab strip's colour, 1 the page
// area's colour (both 0xAABBGGRR), any other value 0.
#define TCM_GETSKINCOLOR (WM_USER + 100)

// Gives a "SysTabControl32" control the look of a tab skin file, or replaces the look it
// has; a null path takes the file named by the loaded theme. 1 on success, 0 on failure;
// a failure on a customised control gives it back its stock look.
KALVOX_API int kalCustomizeTabControl(HWND tab, const char* path);

// ---------------------------------------------------------------------------------------
// End of tab-control skinning
// ---------------------------------------------------------------------------------------
