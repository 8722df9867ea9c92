// Process-wide values of the library: module handle, lock, Windows version, the
// registered messages and the restyling atom.
#pragma once

#include <windows.h>

extern HMODULE g_hModule;
extern CRITICAL_SECTION g_LibraryLock;
extern DWORD g_OsMajorVersion;
extern DWORD g_OsMinorVersion;

// Windows 2000 (5.0): several controls and image lists draw differently there.
bool IsWindows2000();

// Registered once per process when the library loads; every module that registers the
// same name gets the same number.
extern const UINT g_msgDrawBackground;      // "Kalvo::DrawBkgnd"
extern const UINT g_msgMenuGetImage;        // "MenuXP::GetImage"
extern const UINT g_msgSetButtonLayout;     // "SetTBButtonLayout"
extern const UINT g_msgSkinFrameNotify;     // "SFWM_NOTIFY"
extern const UINT g_msgGetLayeredWindow;    // "SFWM_GETLAYEREDWINDOW"
extern const ATOM g_atomGlobalSubclassData; // "kalGlobalSubclassData"

// What DllMain does at process attach and detach. White-box test programs, which link
// the library's archive instead of loading the DLL, call them from their main.
void LibraryProcessAttach(HMODULE module);
void LibraryProcessDetach();

// Keeps the library in the process until the process ends, whatever FreeLibrary calls
// follow: the system goes on calling code it was handed (class procedures, window
// classes that are never unregistered, redirected imports), and a module loaded again
// at the same base would find its own code in place of the stock one.
void PinLibrary();
// For a window class the library registers and never unregisters: pins the library once
// the class exists (a non-zero atom) and answers the atom as given.
ATOM PinLibraryForClass(ATOM registered);
