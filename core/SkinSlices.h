// Pieces cut from a skin image by rectangles a skin file names, and the three-slice
// band (left, middle, right) that tab skins, step bars and shortcut bars paint with them.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"

class CProfile;
namespace Kalvo {
class CSkin;
}

// The rectangle of the key in the selected section (x, y, width, height); zeros when absent.
SKINRECT ReadSkinRect(CProfile& profile, const char* key);

enum class MiddleSlice {
    Tiled,     // in pieces of its own size, the last one cut to what is left
    Stretched, // once, over the whole span and the area's height
};

// Where the right slice goes when the area is narrower than the two ends, or the middle
// has no width: at the area's right edge (over the left slice if need be), or directly
// where the middle ends (after the left slice when nothing was tiled).
enum class RightSlice { AtAreaEnd, AfterMiddle };

// Left at the area's left and top at its own size, the middle between the ends, Right at
// its own size; every piece with DrawAlpha at 255.
void DrawThreeSlices(Kalvo::CSkin& image, HDC dc, const RECT& area, const SKINRECT& left,
                     const SKINRECT& middle, const SKINRECT& right, MiddleSlice fill, RightSlice place);
