// Tab-control skinning.
#pragma once

#include <windows.h>

// Customises a tab control from a tab skin file (null: the theme's); 1 on success.
int kalCustomizeTabControl(HWND tab, const char* path);

// The tab-control branch of ApplyColorScheme: 0 when the theme names no tab skin file,
// else the result of kalCustomizeTabControl with that file.
int ApplyTabControlScheme(HWND tab);
