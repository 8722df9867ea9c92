// The class procedure of every dialog of the process once the restyling is installed:
// the theme's gradient and background image behind the dialog and its transparent
// children, the frame skin, the tab skin and the link colours of markup controls.
#pragma once

#include <windows.h>

#include "restyle/SubclassData.h"

LRESULT CALLBACK GlobalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT GlobalDialog_OnInitDialog(HWND dialog, WPARAM wParam, LPARAM lParam);
LRESULT GlobalDialog_DrawBackground(HWND dialog, const SUBCLASSDATA* data, HDC dc, const RECT* rect);
LRESULT GlobalDialog_OnCtlColorStatic(HWND dialog, HDC dc, HWND child);
LRESULT GlobalDialog_OnSizing(HWND dialog, SUBCLASSDATA* data, WPARAM wParam, LPARAM lParam);
LRESULT GlobalDialog_OnExitSizeMove(HWND dialog, SUBCLASSDATA* data);
void GlobalDialog_SetBackgroundImage(HWND dialog, const BKIMAGEINFO* info);
void GlobalDialog_FreeBackgroundImage(SUBCLASSDATA* data);
LRESULT GlobalDialog_OnNcDestroy(HWND dialog, SUBCLASSDATA* data);
bool IsShellFileOperationDialog(HWND dialog);
