/*
 * Paints what lies behind a window, either with a gradient of the loaded colours or by asking its
 * ancestors. kalDrawBackground makes that choice, and FillBackground reaches it with a narrow
 * style name. DrawParentBackground climbs one parent per recursive call until a window answers
 * with non-zero. The same DC goes all the way up, its origin shifted at each level.
 */
#include "core/Background.h"

#include "core/Drawing.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "KalvoxTheme.h"

namespace {

// Set on the recursive calls, so that only the first child's direct parent can get WM_ERASEBKGND.
constexpr UINT kNoEraseFallback = 1;

} // namespace

LRESULT DrawParentBackground(HWND child, HDC dc, const RECT* area, UINT flags) {
    if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD))
        return 0;
    HWND parent = GetAncestor(child, GA_PARENT);
    if (parent == nullptr)
        return 0;
    RECT moved;
    if (area != nullptr)
        moved = *area;
    else
        GetClientRect(child, &moved);
    // A child at (10,20) in its parent turns the area (0,0,50,30) into (10,20,60,50). Moving the
    // window origin equally keeps both on the same device pixels.
    POINT offset = {0, 0};
    MapWindowPoints(child, parent, &offset, 1);
    OffsetRect(&moved, offset.x, offset.y);
    POINT previousOrigin;
    OffsetWindowOrgEx(dc, offset.x, offset.y, &previousOrigin);

    LRESULT result = SendMessageA(parent, g_msgDrawBackground, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(&moved));
    if (result == 0)
        result = DrawParentBackground(parent, dc, &moved, kNoEraseFallback);
    if (result == 0 && !(flags & kNoEraseFallback))
        result = SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);

    SetWindowOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
    SelectClipRgn(dc, nullptr);
    return result;
}

KALVOX_API int kalDrawBackground(HWND window, HDC dc, const RECT* area, const wchar_t* style) {
    RECT client;
    GetClientRect(window, &client);
    if (area == nullptr)
        area = &client;
    // Tested first, so the frame keeps its own gradient even when the view style defers to the
    // parents.
    if (style != nullptr && lstrcmpiW(style, L"FrameWindow") == 0)
        return DrawGradientPart(dc, &g_Colors.FrameWindow.Background, area, &client) ? 1 : 0;
    if (!(g_Colors.ViewWindow.Style & 0x80000000))
        return DrawGradientPart(dc, &g_Colors.ViewWindow.Background, area, &client) ? 1 : 0;
    return static_cast<int>(DrawParentBackground(window, dc, area, 0));
}

KALVOX_API void FillBackground(HWND target, HDC dc, HWND source, const char* style) {
    RECT area;
    GetClientRect(target, &area);
    CConvertedString wideStyle(style);
    kalDrawBackground(source, dc, &area, wideStyle.get());
}
