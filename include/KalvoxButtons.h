// Kalvox64: the private messages of the library's push buttons, which restyled dialogs
// get when the theme gives a push-button image.
#pragma once

#include <windows.h>

// wParam an icon index from -1 to IconCount - 1; lParam -1 sets the default of every
// button, anything else this button's own index. 1, or 0 for an index out of range.
#define BTNM_SETICON 0x8000
// lParam -1 reads the default, anything else this button's own index.
#define BTNM_GETICON 0x8001
// The theme's icon count.
#define BTNM_GETICONCOUNT 0x8002
// wParam bits: 1 keep the width, 2 keep the height, 4 width not smaller than now, 8 height
// not smaller than now. The new width.
#define BTNM_AUTOSIZE 0x8003
