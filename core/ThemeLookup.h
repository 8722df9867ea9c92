// Theme values by key path, re-application of a theme to a window, and the toolbar fonts.
#pragma once

#include <windows.h>

// The toolbar fonts of the frame and view looks: made on first request from the theme's
// toolbar FontName and FontSize and kept for the life of the process; null when the look
// names no font size (the view then takes the frame font).
HFONT GetFrameToolBarFont();
HFONT GetViewToolBarFont();
