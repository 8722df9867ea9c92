// Kalvox64: skinned window frames. A window-skin definition file names a PNG skin image
// and the frame layouts cut from it; SetWindowSkin puts the skin on a top-level window or
// a dialog, changes it or takes it away. Every other function works on a skinned window
// and returns its "none" value (FALSE, 0, -1) for a window without skin.
#pragma once

#include "KalvoxLibrary.h"

// Bits of the options word.
enum SkinOptions : DWORD {
    SKINOPTION_NOTIFYPAINT = 1,    // "SFWM_NOTIFY" painting records to the window's procedure
    SKINOPTION_NOINACTIVEFADE = 2, // an inactive frame is drawn like an active one
    SKINOPTION_SHADOW = 4,         // the drop shadow
};

// A relative path is taken from the executable's folder. A null file takes the skin away
// (the window's own procedure, no region); a file that fails to load also leaves the
// window without skin, and FALSE is returned.
KALVOX_API BOOL SetWindowSkin(HWND window, const wchar_t* file);
KALVOX_API BOOL SetWindowSkin(HWND window, const char* file);

KALVOX_API BOOL SetSkinOptions(HWND window, DWORD options);
KALVOX_API DWORD GetSkinOptions(HWND window);

// Rectangles of frame pieces (ids -2 to -9), inner corners (-10, -12, -14, -16) and
// elements, in window coordinates.
KALVOX_API BOOL GetSkinRect(HWND window, UINT id, RECT* out);
KALVOX_API BOOL SetSkinRect(HWND window, UINT id, const RECT* rect, BOOL redraw);
// The window rectangle around a client rectangle, by the current layout's borders.
KALVOX_API BOOL SkinClientRectToWindowRect(HWND window, const RECT* client, RECT* out);

// Adds the element of a section of the definition file; its name chooses the class.
KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const wchar_t* text);
KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const char* text);
// properties = (old & ~mask) | (value & mask); bit 1 makes an image clickable.
KALVOX_API BOOL SetSkinChildProperties(HWND window, UINT id, DWORD value, DWORD mask);

// The drop shadow's parameters; the setter clamps them (darkness 0 to 255, sharpness 0 to
// 20, size and offsets -20 to 20) and re-renders a shadow that is on. Null pointers of the
// getter are skipped.
KALVOX_API BOOL SetSkinShadowParameters(HWND window, int darkness, int sharpness, int size, int xOffset,
                                        int yOffset, COLORREF colour);
KALVOX_API BOOL GetSkinShadowParameters(HWND window, int* darkness, int* sharpness, int* size, int* xOffset,
                                        int* yOffset, DWORD* colour);
// Turns the shadow on and opens a modeless tool window whose sliders move its parameters
// live; null for a window without skin. Each call opens a new dialog.
KALVOX_API HWND SkinShadowSettingsDlg(HWND window);
