// The skin engine as the dialog restyling sees it: a restyled dialog wears the frame its
// theme names, and its window rectangle arithmetic counts that frame's borders.
#pragma once

#include <windows.h>

namespace Kalvo {
struct ISkin;
}

namespace FWSkin {

BOOL ApplyDialogFrameSkin(HWND window, const char* path);
// The four border thicknesses of the window's current frame layout; false without a frame.
bool GetDialogFrameBorders(HWND window, RECT* thickness);
// The skin image of the window's frame; null without a frame.
Kalvo::ISkin* GetDialogFrameImage(HWND window);

} // namespace FWSkin
