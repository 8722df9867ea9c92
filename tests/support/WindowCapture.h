// Reading back what a visible window painted, frame included. WM_PRINT does not reach a
// window's own non-client painting, so the window is repainted and read through its
// window DC (each top-level window keeps its own surface, so overlapping windows of
// other tests do not show).
#pragma once

#include <windows.h>

#include "support/DibSurface.h"

inline void CaptureWindow(HWND window, DibSurface& surface) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetWindowDC(window);
    BitBlt(surface.dc(), 0, 0, surface.width(), surface.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
}
