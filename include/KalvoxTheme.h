// Kalvox64: theme value types, the exported colour scheme and the theme functions.
#pragma once

#include "KalvoxLibrary.h"

// Two colours, top (or left) to bottom (or right). A from colour of 0xFFFFFFFF fills nothing.
struct GRADIENT {
    COLORREF from;
    COLORREF to;
};

// A gradient with up to two intermediate bands: band 1 is reached band1Size pixels from
// the start edge, band 2 band2Size pixels before the end edge; a band with size 0 takes
// no part.
struct GRADIENTEX {
    COLORREF from;
    COLORREF to;
    BYTE horizontal;
    COLORREF band1Color;
    int band1Size;
    COLORREF band2Color;
    int band2Size;
};

// Bit 31 set: transparent.
typedef DWORD STYLE;
