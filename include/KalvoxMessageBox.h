// Kalvox64: the library's message box. Every MessageBox call of the process reaches it
// once the restyling is installed; hosts call MessageBoxPlus for the extended features.
#pragma once

#include "KalvoxLibrary.h"

#include <cstdarg>

// One button of the standard set, changed by the host: entry i applies to the i-th button.
struct MSGBOXBUTTON {
    UINT id;          // 0 keeps the standard id of that position
    LPCWSTR lpszText; // a string, a string resource id of hInstance, or null for the standard caption
    ULONG_PTR unused; // neither read nor written
};

// The first 72 bytes are laid out as MSGBOXPARAMSW up to lpfnMsgBoxCallback.
struct MSGBOXPLUS {
    UINT cbSize; // at least 136; 144 or more when phWnd is present
    HWND hwndOwner;
    HINSTANCE hInstance; // module of the string resources and of a user icon
    LPCWSTR lpszText;    // text, string resource id, or with MBPF_SYSTEMMESSAGE a system message id
    LPCWSTR lpszCaption; // caption, resource id, or null for the system's "Error"
    DWORD dwStyle;       // MB_ style bits
    LPCWSTR lpszIcon;    // icon resource of hInstance for MB_USERICON
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback; // help, and link notifications when there is no owner
    DWORD dwFlags;                     // MBPF_ flags
    DWORD dwSeconds;                   // countdown and delayed default button
    LPCWSTR lpszCheckText;
    DWORD dwCheckState; // in, and out when the user toggles the box
    int x;              // with MBPF_POSITION
    int y;
    HBITMAP hBitmap; // with MBPF_BITMAPICON
    UINT cxMin;      // minimum dialog width in pixels, 0 for none
    DWORD unused;    // neither read nor written
    int cButtons;
    MSGBOXBUTTON* pButtons;
    HWND* phWnd; // with MBPF_RETURNHWND: the dialog while it exists, null afterwards
};

#define MBPF_CENTERONOWNER 0x1
#define MBPF_COUNTDOWN 0x2
#define MBPF_CHECKBOX 0x4
#define MBPF_BUTTONSRIGHT 0x8
#define MBPF_POSITION 0x10
#define MBPF_SYSTEMMESSAGE 0x20
#define MBPF_LINKNOTIFY 0x40
#define MBPF_DELAYDEFAULT 0x80
#define MBPF_BITMAPICON 0x100
#define MBPF_FORMATMESSAGE 0x200
#define MBPF_CHECKBOXLEFT 0x400
#define MBPF_CHECKBOXBELOW 0x800
#define MBPF_SHIELD 0x1000
#define MBPF_RETURNHWND 0x2000

// The id of the button that closed the box, with the last error cleared; 0 on failure,
// with the last error 87 when the record is refused: fields the box reads that are not
// readable (phWnd included, with MBPF_RETURNHWND and cbSize >= 144), a phWnd that is not
// writable, or a record that is not writable where the box writes back into it (the
// check-box flags and state, the countdown's seconds, the style under a right-to-left
// owner). The text is a printf-style format over the variable arguments,
// or with MBPF_FORMATMESSAGE a FormatMessage template.
KALVOX_API int MessageBoxPlus(MSGBOXPLUS* box, ...);
KALVOX_API int vMessageBoxPlus(MSGBOXPLUS* box, va_list arguments);
