// Tab-control skinning: a stock tab control subclassed to paint itself from a tab skin
// file, its state in one record behind the "Kalvo::TabControl" property.
#pragma once

#include <windows.h>

#include "core/FontSet.h"
#include "core/GdiHolders.h"
#include "core/Skin.h"
#include "KalvoxPanels.h"

// The four looks of a tab, the index of every per-look array.
enum TabLook { kTabNormal = 0, kTabHot = 1, kTabSelected = 2, kTabHotSelected = 3, kTabLookCount = 4 };
// The three slices of a tab or of the strip background.
enum TabSlice { kSliceLeft = 0, kSliceMiddle = 1, kSliceRight = 2, kSliceCount = 3 };

struct TabControlSkin {
    WNDPROC previousProc = nullptr; // non-null once the control is subclassed
    // The skin was taken off while a later subclass sat on top: the record then only
    // passes messages on until the window's end.
    bool passThrough = false;
    DWORD backgroundColor = 0; // the tab strip, 0xAABBGGRR
    DWORD pageColor = 0;       // the page area below the strip
    GdiObject<HBRUSH> frameBrush;
    Kalvo::CSkin image; // held by value: the record's end releases its cache entry
    CFontSet fonts;
    bool border = true;
    bool topDivider = false;
    int textBelowImage = 0;
    int textMargins[4] = {}; // left, right, top, bottom
    SKINRECT items[kTabLookCount][kSliceCount] = {};
    COLORREF textColors[kTabLookCount] = {};
    DWORD textAttributes[kTabLookCount] = {};
    SKINRECT itemImages[kTabLookCount] = {}; // first cell of each look's icon strip
    bool widen[kTabLookCount] = {};
    POINT contentOffsets[kTabLookCount] = {};
    SKINRECT background[kSliceCount] = {};
    int backgroundStretch = 0;
    int hotIndex = -1;
    int padding = 0;
};

// The record of a customised control; null for any other window.
TabControlSkin* FindTabControlSkin(HWND tab);

// The tab-control branch of ApplyColorScheme: 0 when the theme names no tab skin file,
// else the result of kalCustomizeTabControl with that file.
int ApplyTabControlScheme(HWND tab);
