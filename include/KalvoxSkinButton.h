// Kalvox64: the skin button, window class "SkinButton": a button whose whole face is a
// picture cut from a PNG skin image, one picture per state, clickable only where its
// normal picture is opaque. It talks to its parent as a push button does (WM_COMMAND
// with BN_CLICKED; with BS_NOTIFY also BN_DOUBLECLICKED, BN_SETFOCUS and BN_KILLFOCUS)
// and answers BM_GETCHECK, BM_SETCHECK, BM_GETSTATE, BM_SETSTATE and BM_CLICK.
//
// A skin-button file ([General] "Image", then one section per kind of button with the
// rectangles "Normal", "Hot", "Pushed", "Disabled", "Focus" and optionally "Checked", as
// x, y, width, height) names the pictures. A relative file path is taken from the
// executable's folder, a relative "Image" from the file's folder.
#pragma once

#include "KalvoxLibrary.h"

// Creates a skin button of the file's section at (x, y), sized by its normal picture.
// A null skinFile takes the theme's skin-button file ([CustomButtons] "Custom"). Null
// when section is null, when there is no file, or when the skin does not load.
KALVOX_API HWND CreateSkinButton(HWND parent, UINT id, const char* skinFile, const char* section, int x,
                                 int y);

// Replaces the dialog's button of that id by a skin button at its place in the Z and
// tab order, with its text (as tooltip), BS_NOTIFY, tab stop (when the skin has a focus
// rectangle) and disabled state; the old button is destroyed. The new button, or null.
KALVOX_API HWND ConvertButtonToSkinButton(HWND dialog, UINT id, const char* skinFile, const char* section);

// wParam: skin file (const char*), null for the theme's. Reloads the button's section;
// a file that does not load leaves the skin as it was. Returns 0.
#define SBM_LOADSKIN (WM_USER + 100)
// lParam: caption (const wchar_t*, copied; null for none); a '\n' starts the second,
// smaller line. Returns 0.
#define SBM_SETCAPTION (WM_USER + 101)
// wParam: non-zero active, 0 inactive. An inactive button shows its "Disabled" picture
// and ignores the mouse and keys; BM_GETSTATE then has 0x80 set. Returns 0.
#define SBM_SETACTIVE 0x00F8
