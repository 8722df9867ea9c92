// The theme values that the image loaders read. The theme loader owns them: it sets
// the theme file's path at every load, and the message-box code fills the icon strip.
#pragma once

#include <windows.h>

class BmpHandle;

// The theme's message-box icon strip (error, question, warning, information); null
// while none is loaded.
extern BmpHandle* g_ThemeIcons;
// Full path of the last loaded theme file; empty before the first load.
extern wchar_t g_ThemeFilePath[MAX_PATH];
