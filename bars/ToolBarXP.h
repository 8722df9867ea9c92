// The XP-look toolbar's internal pieces.
#pragma once

#include "KalvoxBars.h"

#include <windows.h>

// The layout records the library makes for a toolbar's buttons. A button's data is one of
// them only when it was made here for this toolbar: a host's own value is never read,
// written or freed.
TBBUTTONLAYOUT* NewButtonLayout(HWND toolbar);
// The button's record, null when its data is none or the host's own.
TBBUTTONLAYOUT* ButtonLayoutOf(HWND toolbar, DWORD_PTR data);
// A subclass that sat under the toolbar object's own and leaves first: the object now
// calls, and at its end puts back, the procedure that one replaced.
void ReplaceReplacedProcedure(HWND toolbar, WNDPROC from, WNDPROC to);
// Frees every record of the toolbar once and clears the buttons that carried them.
void FreeButtonLayouts(HWND toolbar);
