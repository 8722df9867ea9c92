// The saved band layout of a command bar: one registry value per band under a sub-key of
// HKEY_CURRENT_USER, holding the band's style, width and id.
#pragma once

#include <windows.h>

#include <functional>

// FALSE when the key cannot be created or opened, or has no name (the root of
// HKEY_CURRENT_USER is never written). Values left by an earlier save of more bands go.
BOOL SaveBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix);
// Told of each band that took a stored record: its index now and the stored style.
using BandLoaded = std::function<void(int index, DWORD storedStyle)>;
// FALSE only when the key cannot be opened. Values of another type or size, or of an id
// that no band has, leave their band where it is. A record gives its band's width, row
// break and hiding; the band keeps its other style bits.
BOOL LoadBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix, const BandLoaded& loaded);
