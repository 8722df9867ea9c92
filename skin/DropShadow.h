// The soft drop shadow of a skinned window: a layered, click-through popup right behind
// the window whose per-pixel alpha follows the window's region.
#pragma once

#include <windows.h>

namespace FWSkin {

// The frame's shadow parameters, already clamped to their ranges.
struct ShadowParameters {
    int darkness = 150; // alpha of the core, 0 to 255
    int sharpness = 5;  // width of the soft edge, 0 to 20
    int size = 0;       // growth beyond the window on each side, -20 to 20
    COLORREF colour = 0;
    int offsetX = 5; // -20 to 20
    int offsetY = 5;
};

} // namespace FWSkin

// The colour scaled by the alpha, red in bits 16 to 23 and blue in 0 to 7; top byte 0.
DWORD PremultiplyColor(COLORREF colour, BYTE alpha);

// Registers the "~.~.~.~" class of this module once; TRUE when it exists afterwards.
BOOL RegisterShadowClass();
LRESULT CALLBACK ShadowWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A hidden shadow window owned by the skinned window; null when it cannot be made.
HWND CreateShadowWindow(HWND owner);

// The shadow window's rectangle for a window rectangle.
RECT ShadowRectangle(const RECT& window, const FWSkin::ShadowParameters& shadow);

// Draws the shadow of a window of the rectangle's size, outlined by the region (in
// window coordinates; null for the plain rectangle), into a zeroed bottom-up buffer of
// the shadow rectangle's size.
void RenderShadowBitmap(DWORD* bits, const RECT& window, HRGN outline,
                        const FWSkin::ShadowParameters& shadow);

// Renders the shadow of the window's current rectangle and region into the shadow
// window; false when there was nothing to render or the image could not be made.
bool RenderShadow(HWND shadowWindow, HWND window, const FWSkin::ShadowParameters& shadow);

// Moves the shadow window to the rectangle and right behind the window; flags add to the
// move's SWP_ flags, SWP_NOZORDER saying that the window kept its place in the z-order.
// The image stays.
void PlaceShadow(HWND shadowWindow, HWND window, const RECT& target, UINT flags);
// Moves the shadow window to its rectangle right behind the window; the image stays.
void PlaceShadowWindow(HWND shadowWindow, HWND window, const FWSkin::ShadowParameters& shadow);

// Places the shadow right behind the window and shows and re-renders it while the window
// is visible and neither minimised nor maximised; hides it when the shadow is off.
void UpdateShadowWindow(HWND shadowWindow, HWND window, bool shadowOn,
                        const FWSkin::ShadowParameters& shadow);
