// The library's push button on restyled dialogs: states tracked here and painted from the
// theme's five-frame push-button image, with an optional strip icon, shield or image face.
#pragma once

#include <windows.h>

#include "KalvoxButtons.h"
#include "KalvoxInterfaces.h"

// Bits of the state word.
enum PushButtonState : DWORD {
    kPushHot = 1,
    kPushPressed = 2,
    kPushFocus = 4,
    kPushButtonDown = 8, // a left-button or space press is pending
};

// The head that the push button shares with the skin button, so that the state helpers
// below serve both.
struct PUSHBUTTONHEAD {
    HWND window;
    DWORD state;
    BYTE tracking; // a TME_LEAVE request is outstanding
    DWORD style;
};

struct PUSHBUTTONDATA : PUSHBUTTONHEAD {
    HFONT font;
    WNDPROC defaultProc;
    RECT clientRect;
    BYTE shield;
    HANDLE image;  // not owned
    int iconIndex; // -1: the theme's DefaultIcon applies
};

LRESULT CALLBACK PushButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// (Re)loads the push-button image object of the theme; null when the theme names no
// usable image.
void LoadPushButtonSkin();
// True while the push-button image is loaded: the switch between the library's buttons
// and the stock ones.
bool IsPushButtonSkinLoaded();

void PushButton_Paint(PUSHBUTTONDATA* record, HDC dc);
// The frame's nine source slices (top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right); the text colour of the state.
COLORREF PushButton_GetSlices(const PUSHBUTTONDATA* record, SKINRECT (&slices)[9]);
// The frame of the state: 0 normal, 1 hot, 2 pressed, 3 disabled, 4 default.
int PushButton_GetFrame(const PUSHBUTTONDATA* record);
UINT PushButton_GetTextFlags(const PUSHBUTTONDATA* record);
BOOL PushButton_GetIdealSize(const PUSHBUTTONDATA* record, SIZE* size);

void PushButton_SetPressed(PUSHBUTTONHEAD* record, bool on);
void PushButton_OnCaptureChanged(PUSHBUTTONHEAD* record);
void PushButton_OnSetFocus(PUSHBUTTONHEAD* record);
void PushButton_OnKillFocus(PUSHBUTTONHEAD* record);
// WM_COMMAND with the control id and the code to the parent.
void NotifyButtonParent(const PUSHBUTTONHEAD* record, WORD code);
