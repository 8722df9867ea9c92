// The record a restyled dialog carries, the private messages of the dialog protocol and
// the stock class procedures that the restyling keeps for what it does not handle.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"

namespace Kalvo {
class CSkin;
}

// Sent to each new dialog at WM_INITDIALOG with lParam the dialog's SUBCLASSDATA; a
// dialog refuses restyling by clearing the record's first byte.
#define WM_GSD_QUERYOPTIONS 0x8294
// lParam a BKIMAGEINFO: the host gives a restyled dialog a background image.
#define WM_GSD_SETBKIMAGE 0x8295
// Markup text controls answer 0x4D544850 ("PHTM") and then take the link colours.
#define WM_MARKUP_QUERY 0x82BD
#define WM_MARKUP_SETLINKCOLORS 0x82BE

struct SUBCLASSDATA {
    BYTE enabled;
    BYTE sizing;
    DWORD imageFlags;
    int x;
    int y;
    Kalvo::CSkin* image; // owned, except for image kind 1 (the skinned frame's own image)
    SKINRECT source;
};

// The dialog's record, null when it has none.
SUBCLASSDATA* GetSubclassData(HWND dialog);
// True when the child's parent carries a record whose enabled flag is set.
bool IsParentGloballySubclassed(HWND child);

// The classes whose procedures the restyling replaces process-wide.
enum class RestyledClass : int {
    Dialog,
    Button,
    Static,
    TabControl,
    Trackbar,
    Rebar,
    Progress,
    Animate,
    Count
};

// The stock class procedure kept when the class was taken over; null before.
WNDPROC GetStockClassProc(RestyledClass which);
void SetStockClassProc(RestyledClass which, WNDPROC procedure);
