#include "restyle/ChildBackground.h"

#include "core/Drawing.h"
#include "restyle/SubclassData.h"
#include "KalvoxTheme.h"

namespace {

// The root's client rectangle in the child's client coordinates.
RECT RootClientIn(HWND child) {
    HWND root = GetAncestor(child, GA_ROOT);
    RECT whole = {};
    GetClientRect(root != nullptr ? root : child, &whole);
    MapWindowPoints(root, child, reinterpret_cast<POINT*>(&whole), 2);
    return whole;
}

// A parent without a record counts as willing; only a record with enabled at 0 refuses.
bool ParentAllowsGradient(HWND child) {
    const SUBCLASSDATA* data = GetSubclassData(GetParent(child));
    return data == nullptr || data->enabled != 0;
}

} // namespace

void FillRootGradientRect(HWND child, HDC dc, const RECT* rect) {
    RECT whole = RootClientIn(child);
    GRADIENTEX gradient = PlainGradient(g_Colors.Dialog.Background, false);
    DrawGradientPart(dc, &gradient, rect, &whole);
}

void FillRootGradient(HWND child, HDC dc) {
    RECT client;
    GetClientRect(child, &client);
    FillRootGradientRect(child, dc, &client);
}

bool PaintChildBackground(HWND child, HDC dc, const RECT* rect) {
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        GetParent(child), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    if (brush == GetSysColorBrush(COLOR_3DFACE) && ThemeGivesDialogBackground() &&
        ParentAllowsGradient(child)) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, IsWindowEnabled(child) ? g_Colors.Dialog.Text : g_Colors.Dialog.GrayText);
        FillRootGradientRect(child, dc, rect);
        return true;
    }
    if (brush != nullptr)
        FillRect(dc, rect, brush);
    return false;
}
