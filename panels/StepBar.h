// The wizard step bar: the "StepBar" window class, its per-window record and the
// process-wide image object that the theme names.
#pragma once

#include <windows.h>

#include "core/PtrArray.h"
#include "KalvoxTheme.h"

class CGdiplusToken;

namespace StepBar {

// States: 0 to do, 1 current, 2 done.
struct Step {
    Step(const wchar_t* text, int initialState);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    wchar_t* caption; // the bar's own copy; null when it could not be made
    int state;
};

// How one state looks without a theme image.
struct StateLook {
    COLORREF text;
    COLORREF border;
    GRADIENT fill; // top to bottom
};

} // namespace StepBar

// One per step bar, in its window extra bytes at index 0.
struct StepBarData {
    explicit StepBarData(HWND bar);
    ~StepBarData();
    StepBarData(const StepBarData&) = delete;
    StepBarData& operator=(const StepBarData&) = delete;

    HWND window;
    CPtrArray<StepBar::Step> steps; // owned, display order
    HFONT font = nullptr;           // the parent's, not owned
    int lineHeight = 0;
    int barHeight = 0;
    StepBar::StateLook looks[3] = {};
    CGdiplusToken* gdiplus;
};

LRESULT CALLBACK StepBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Rebuilds the step-bar image object from g_StepBarTheme.ImageFile; true when one exists.
bool ReloadStepBarSkin();
