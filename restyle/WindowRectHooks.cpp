#include "restyle/WindowRectHooks.h"

#include "core/ComponentRegistry.h"
#include "core/ImportHook.h"
#include "restyle/GlobalSubclass.h"
#include "restyle/SubclassData.h"

namespace {

template <typename Function> Function RealFunction(RestyleHook which, Function fallback) {
    CImportHook* hook = GetRestyleHook(which);
    return hook != nullptr ? FromProc<Function>(hook->CallThrough()) : fallback;
}

bool SkinnedFrameBorders(RECT* thickness) {
    HWND dialog = GetInnermostDialogOfThread();
    const DialogFrameSkinner* skinner = FindDialogFrameSkinner();
    if (dialog == nullptr || !IsWindow(dialog) || skinner == nullptr || skinner->borders == nullptr)
        return false;
    return skinner->borders(dialog, thickness);
}

} // namespace

BOOL WINAPI AdjustWindowRectExHook(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    RECT thickness;
    // WS_CAPTION contains WS_DLGFRAME, so captioned styles pass this test too. Thickness is filled
    // by the last condition and read only when that succeeds.
    if (rect != nullptr && ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) &&
        SkinnedFrameBorders(&thickness)) {
        // With borders 4, 24, 4, 4 a client rectangle 0, 0, 200, 100 becomes -4, -24, 204, 104.
        rect->left -= thickness.left;
        rect->top -= thickness.top;
        rect->right += thickness.right;
        rect->bottom += thickness.bottom;
        return TRUE;
    }
    return RealFunction(RestyleHook::AdjustWindowRectEx, &AdjustWindowRectEx)(rect, style, menu, exStyle);
}

BOOL WINAPI AdjustWindowRectHook(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectExHook(rect, style, menu, 0);
}

LONG WINAPI SetWindowLongAHook(HWND window, int index, LONG value) {
    if (IsWindowUnicode(window))
        return SetWindowLongW(window, index, value);
    return RealFunction(RestyleHook::SetWindowLongA, &SetWindowLongA)(window, index, value);
}
