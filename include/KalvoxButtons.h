// Kalvox64: the private messages of the library's push buttons, which restyled dialogs
// get when the theme gives a push-button image.
#pragma once

#include <windows.h>

// The library's buttons answer programs as the stock Button of the same activation
// context does, except for what they cannot show: image lists, text margins and split
// parts (BCM_SETIMAGELIST, BCM_GETIMAGELIST, BCM_SETTEXTMARGIN, BCM_GETTEXTMARGIN,
// BCM_SETSPLITINFO and BCM_GETSPLITINFO answer FALSE), an image on a check box or radio
// button, and an image of the other kind than an icon or bitmap face (BM_SETIMAGE returns
// NULL and keeps nothing). A
// push button or check box made while the theme gives a push-button image keeps the
// library's look for its life: it can become any push, check or radio type, push-like or
// owner-drawn; a change to another type keeps the type it had. Buttons of other types, and
// those made without a push-button image, are stock buttons for their whole life.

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
