// The chevron popup's menu: the buttons of a toolbar band that do not fit in the band.
#pragma once

#include <windows.h>

// A popup listing the clipped buttons of the toolbar; texts a button lacks and the
// submenus of whole drop-down buttons are asked from host (the rebar's parent).
HMENU BuildChevronMenu(HWND toolbar, HWND host);
// Destroys the popup but not the submenus the host handed over.
void DestroyChevronMenu(HMENU popup);
