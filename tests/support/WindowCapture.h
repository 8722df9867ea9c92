// Reading back what a window painted: its client area printed into a surface, or, frame
// included, what a visible window shows. WM_PRINT does not reach a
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

// The window's client area printed (WM_PRINTCLIENT) into the surface, over a fill of the
// value first.
inline void PrintClient(HWND window, DibSurface& surface, DWORD fill) {
    surface.Fill(fill);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
}
