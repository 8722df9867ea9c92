#include "restyle/TabLook.h"

#include <commctrl.h>

#include "restyle/ChildBackground.h"
#include "restyle/SubclassData.h"

namespace {

LRESULT CallStockTab(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::TabControl);
    if (stock == nullptr)
        return DefWindowProcW(tab, message, wParam, lParam);
    // The call variant has to match the window's character set, or text in the messages would be
    // read in the wrong encoding.
    return IsWindowUnicode(tab) ? CallWindowProcW(stock, tab, message, wParam, lParam)
                                : CallWindowProcA(stock, tab, message, wParam, lParam);
}

// The stock control paints its tabs and body; the strip right of the last tab keeps
// the gradient painted first.
void ExcludeStripBesideTabs(HWND tab, HDC dc) {
    int count = static_cast<int>(CallStockTab(tab, TCM_GETITEMCOUNT, 0, 0));
    if (count < 1)
        return;
    RECT last = {};
    if (!CallStockTab(tab, TCM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last)))
        return;
    // A selected last tab is taken as 2 pixels wider, so its edge stays out of the clipped strip:
    // a right edge of 120 becomes 122.
    if (CallStockTab(tab, TCM_GETCURSEL, 0, 0) == count - 1)
        last.right += 2;
    RECT client;
    GetClientRect(tab, &client);
    ExcludeClipRect(dc, last.right, client.top, client.right, last.bottom);
}

void PaintInto(HWND tab, HDC dc) {
    int saved = SaveDC(dc);
    FillRootGradient(tab, dc);
    ExcludeStripBesideTabs(tab, dc);
    CallStockTab(tab, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
}

// A DC in wParam is painted into, as parents that draw their children into their own
// buffers expect.
LRESULT OnPaint(HWND tab, HDC given) {
    if (given != nullptr) {
        PaintInto(tab, given);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(tab, &paint);
    if (dc != nullptr)
        PaintInto(tab, dc);
    EndPaint(tab, &paint);
    return 0;
}

} // namespace

LRESULT CALLBACK TabClassProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_PAINT && IsParentGloballySubclassed(tab))
            return OnPaint(tab, reinterpret_cast<HDC>(wParam));
        return CallStockTab(tab, message, wParam, lParam);
    } catch (...) {
        return CallStockTab(tab, message, wParam, lParam);
    }
}
