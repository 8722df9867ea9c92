// Kalvox64: process-wide restyling of dialogs and common controls.
#pragma once

#include "KalvoxLibrary.h"

// Hands every dialog and common control created afterwards in the process to the
// library: dialogs take the theme's background, frame skin and tab skin, their statics,
// tabs, trackbars, rebars and progress bars the theme's look. Call once, on the window
// thread, after LoadColorScheme: the classes taken over are chosen from the theme loaded
// at the call, and before any theme only dialogs and progress bars are, dialogs keeping
// the stock look until a theme gives them a background. Nothing is undone later: from
// this call on the library stays loaded until the process ends, FreeLibrary leaving it
// in place, so the replaced class procedures and the redirected user32 imports never
// point into a freed module. The replaced class procedures are Unicode ones, so dialogs
// and controls created afterwards are Unicode windows, also when an ANSI caller creates
// them: its text reaches them through the system's conversion.
KALVOX_API void GlobalSubclassDialog();

// Sent to each new dialog after the template's controls exist and before its dialog
// procedure gets WM_INITDIALOG, lParam pointing to its restyling record. A dialog opts
// out by setting the record's first byte to 0: it then keeps the stock background and
// caption (no frame skin), and its statics, group boxes, tab controls and trackbars stay
// stock, as do the dialogs created inside it; its push buttons, check boxes, radio
// buttons, progress bars and animation controls stay the library's own, since those
// classes are taken over for the whole process.
#define WM_GSD_QUERYOPTIONS 0x8294
// lParam a BKIMAGEINFO: a background image for a restyled dialog (not repainted).
#define WM_GSD_SETBKIMAGE 0x8295

// BKIMAGEINFO flags: the low three bits are the kind.
#define GSD_BKIMAGE_NONE 0x0      // remove the image
#define GSD_BKIMAGE_FRAMEPART 0x1 // frameRect of the dialog's skinned frame image
#define GSD_BKIMAGE_BITMAP 0x2    // bitmap, owned by the library from then on
#define GSD_BKIMAGE_FILE 0x3      // path, an image file
#define GSD_BKIMAGE_TILE 0x10     // tiled over the client area from the position
#define GSD_BKIMAGE_PIXELS 0x100  // x and y in pixels; else percent of the free space
#define GSD_BKIMAGE_KEEPRTL 0x200 // bitmap orientation kept on right-to-left DCs

struct BKIMAGEINFO {
    DWORD reserved;
    DWORD flags;
    RECT frameRect; // left, top, right, bottom
    HBITMAP bitmap;
    const wchar_t* path;
    int x;
    int y;
};
static_assert(sizeof(BKIMAGEINFO) == 48, "BKIMAGEINFO layout");
