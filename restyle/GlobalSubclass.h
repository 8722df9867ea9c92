// The process-wide takeover: the dialog class and the common control classes get the
// library's class procedures, the shell's file-dialog size list gets a seed, and eight
// user32 functions are redirected in every module.
#pragma once

#include <windows.h>

class CImportHook;

// One hidden window of the class, whose class procedure is swapped for the replacement;
// the stock procedure is kept. False when the dummy could not be made.
bool SubclassTrackbarClass();
bool SubclassStaticClass();
bool SubclassButtonClass();
bool SubclassAnimateClass();
bool SubclassTabClass();
bool SubclassRebarClass();
bool SubclassProgressClass();

// Appends an entry for the host executable to the shell's file-dialog size list, on
// Windows 6.0 only. 0 when the key can be neither opened nor created, else 1.
int SeedFileDialogSizeMRU(int cx1, int cy1, int cx2, int cy2);

// The redirections of user32, in the order they are installed.
enum class RestyleHook : int {
    AdjustWindowRectEx,
    AdjustWindowRect,
    SetWindowLongA,
    MessageBoxIndirectW,
    MessageBoxExW,
    MessageBoxW,
    MessageBoxExA,
    MessageBoxA,
    Count
};
// Redirects the user32 functions the restyling replaces in every module of the process
// but the library's own; a function already redirected is left as it is.
void RedirectUser32();
// Null while that function is not redirected.
CImportHook* GetRestyleHook(RestyleHook which);
