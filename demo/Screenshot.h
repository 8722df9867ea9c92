#pragma once

#include <windows.h>

// Saves the window, frame included, as a PNG file; false when it cannot.
bool SaveWindowScreenshot(HWND window, const wchar_t* path);
