/*
 * Defines the theme icons pointer, null at start, and the theme path that StoreThemePath fills.
 */
#include "core/ThemeImageGlobals.h"

#include "core/BmpHandle.h"

BmpHandle* g_ThemeIcons = nullptr;
wchar_t g_ThemeFilePath[MAX_PATH] = {};
