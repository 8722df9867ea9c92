// Disabled icons and alpha-aware drawing of bitmaps and image-list images.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Flags of DrawAlphaBitmap.
enum AlphaBitmapFlags : UINT {
    kAlphaBitmapPlainBlend = 1, // AlphaBlend even in a right-to-left DC
    kAlphaBitmapDisabled = 2,   // greyed at 40 % of the alpha
};

// True when the mask has no set bit over the area (the whole mask for NULL); a NULL
// mask is empty.
bool IsMaskEmpty(HBITMAP mask, const RECT* area);
// Icons returned belong to the caller; NULL on failure.
HICON CreateGrayIconLegacy(HICON icon);
HICON CreateDisabledIcon(HICON icon);
// A 32-bit bitmap (a DIB section with straight alpha) is blended with its alpha; any
// other is drawn with DrawState. src NULL is the whole bitmap; cx or cy 0 the source size.
BOOL DrawAlphaBitmap(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, UINT flags, const RECT* src);
BOOL DrawImageListDisabled(HIMAGELIST list, int index, HDC dc, int x, int y);
BOOL DrawImageListAlpha(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
