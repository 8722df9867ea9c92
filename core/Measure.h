// Measuring helpers: the comctl32 version, text extents, toolbar sizes and dialog units.
#pragma once

#include <windows.h>

class CToolbarWindow32;

// (major << 16) | minor of the loaded comctl32; 0 while it is not known.
DWORD GetComCtlVersion();
// An export of the comctl32 the process has loaded; null when it or the export is missing.
FARPROC GetComCtlProc(const char* name);
// The text's extent in font, else in the window's font, else (no window) in the
// default GUI font.
SIZE GetTextExtentForWindow(HWND wnd, const wchar_t* text, HFONT font);
// The size a toolbar needs for its buttons; compute measures the last visible button
// instead of asking the control.
SIZE GetToolbarMaxSize(HWND toolbar, bool compute);
SIZE GetToolbarMaxSize(const CToolbarWindow32* toolbar, bool compute);
// Converts dialog units to pixels in place with the window's font; returns the new cy.
int DialogUnitsToPixels(HWND wnd, SIZE* inOut);
