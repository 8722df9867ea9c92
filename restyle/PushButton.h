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
    kPushChecked = 0x10, // check state, kept for push-like check boxes and across type changes
    kPushIndeterminate = 0x20,
};

// BM_GETSTATE reports a pending press in this bit, as the stock button does.
constexpr LRESULT kButtonDownState = 0x40;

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
// The procedure for a record already found.
LRESULT PushButton_Message(PUSHBUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam);
// Fills a new record for the window; the Button class procedure owns it.
void PushButton_InitRecord(PUSHBUTTONDATA* record, HWND window, DWORD style);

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
// The parent's custom draw around a paint, as the common controls' buttons send it:
// the erase and prepaint stages before, the answer to the prepaint stage returned (0
// outside that class); the postpaint stage after, when the parent asked for it.
UINT BeginButtonCustomDraw(const PUSHBUTTONHEAD* record, HDC dc, UINT itemState);
void EndButtonCustomDraw(const PUSHBUTTONHEAD* record, HDC dc, UINT itemState, UINT answer);
