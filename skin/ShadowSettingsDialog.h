// The modeless tool window in which a user tunes a skinned window's drop shadow live.
#pragma once

#include <windows.h>

// The dialog's trackbars, one per shadow parameter.
enum ShadowSettingsControl : int {
    IDC_SHADOW_SIZE = 1000,
    IDC_SHADOW_SHARPNESS = 1001,
    IDC_SHADOW_OFFSETX = 1002,
    IDC_SHADOW_DARKNESS = 1003,
    IDC_SHADOW_RED = 1004,
    IDC_SHADOW_OFFSETY = 1005,
    IDC_SHADOW_GREEN = 1006,
    IDC_SHADOW_BLUE = 1007,
};

INT_PTR CALLBACK ShadowSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
