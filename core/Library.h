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
