// The theme values that the image loaders read (g_ThemeIcons, g_ThemeFilePath) are theme
// records: the theme loader owns and defines them.
#pragma once

#include "core/ThemeRecords.h"
