// The library's message box: a modal dialog from a template in memory, with the standard
// button sets and icons and the extensions of MSGBOXPLUS.
#pragma once

#include <windows.h>

#include "KalvoxMessageBox.h"

#include <memory>
#include <type_traits>

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// One open box, on the caller's stack while the dialog runs.
struct MSGBOXSTATE {
    MSGBOXPLUS* box;
    const wchar_t* text; // as shown: formatted, or as loaded
    int textLength;
    HWND textControl;
    HWND checkBox; // null without a check box
    BYTE cancelAllowed;
    BYTE refused;        // a custom button text was unreadable: the box ended at once
    OwnedIcon themeIcon; // made from the strip cell, kept while the icon control shows it
};

// The box with its text shown exactly as loaded: no part of it is read as a format. The
// replaced user32 functions use this form.
int MessageBoxPlusUnformatted(MSGBOXPLUS* box);

// Reloads the theme's strip of four icons; true when a strip is loaded.
bool LoadMessageBoxIcons();

INT_PTR CALLBACK MsgBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The ids of the standard button set of an MB_ type, left to right, ended by 0.
const UINT* MsgBox_StandardButtons(DWORD style, UINT (&ids)[5]);
