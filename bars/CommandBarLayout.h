// The saved band layout of a command bar: one registry value per band under a sub-key of
// HKEY_CURRENT_USER, holding the band's style, width and id.
#pragma once

#include <windows.h>

// FALSE only when the key cannot be created or opened.
BOOL SaveBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix);
// FALSE only when the key cannot be opened. Values of another type or size, or of an id
// that no band has, leave their band where it is.
BOOL LoadBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix);
