// The toolbar control wrapper's internal pieces shared with the toolbars built on it.
#pragma once

#include "KalvoxBars.h"

// A bitmap resource as a DIB section. Windows 2000's loader cannot be trusted with the
// strip, so there the resource's own header and pixels are copied; elsewhere LoadImageA.
HBITMAP LoadToolbarBitmap(HINSTANCE instance, LPCSTR name, LPCSTR type);
