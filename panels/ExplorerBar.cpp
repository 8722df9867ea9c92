#include "panels/ExplorerBar.h"

#include "core/ComponentRegistry.h"

#include "core/GdiHolders.h"
#include "KalvoxPanels.h"

#include <algorithm>

DirectUI::DirectUI()
    : hotItem(nullptr), selectedItem(nullptr), hotGroup(nullptr), singleExpand(0), mouseTracking(false),
      slideOffset(0), horizontalMargin(10), verticalMargin(10), background{0, 0, 0, {}, {}} {}

DirectUI::~DirectUI() {
    while (groups.GetCount() > 0)
        delete groups.RemoveAt(groups.GetCount() - 1);
}

int DirectUI::GetContentHeight() {
    return CalcContentHeight();
}

int DirectUI::CalcContentHeight() {
    WindowDC screen(nullptr);
    int total = verticalMargin;
    for (int i = 0; i < groups.GetCount(); ++i) {
        groups[i]->Measure(screen);
        total += groups[i]->GetHeight() + verticalMargin;
    }
    return total;
}

RECT* DirectUI::GetContentRect(RECT* out) {
    GetClientRect(window, out);
    out->bottom = CalcContentHeight();
    return out;
}

int DirectUI::GetIdealWidth(BOOL skipCollapsed) {
    WindowDC screen(nullptr);
    int widest = 0;
    for (int i = 0; i < groups.GetCount(); ++i) {
        CDirectUIGroup* group = groups[i];
        if (skipCollapsed && group->collapsed)
            continue;
        widest = std::max(widest, group->CalcIdealWidth(screen));
    }
    if (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL)
        widest += GetSystemMetrics(SM_CXVSCROLL);
    return widest + 2 * horizontalMargin + 2;
}

void DirectUI::Invalidate(const RECT* contentRect) {
    if (contentRect == nullptr) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    RECT client = *contentRect;
    client.top -= scrollPos;
    client.bottom -= scrollPos;
    InvalidateRect(window, &client, FALSE);
}

void DirectUI::GetGroupRects(int top, RECT* rects, int count) {
    RECT client = {};
    GetClientRect(window, &client);
    int bottom = top;
    for (int i = 0; i < count && i < groups.GetCount(); ++i) {
        rects[i].left = horizontalMargin;
        rects[i].right = client.right - horizontalMargin;
        rects[i].top = bottom + verticalMargin;
        rects[i].bottom = rects[i].top + groups[i]->GetHeight();
        bottom = rects[i].bottom;
    }
}

namespace {

// A theme change makes a bar reload the theme's default definition file.
int ApplyExplorerBarScheme(HWND window) {
    return static_cast<int>(SendMessageW(window, EBM_LOADSCHEMEW, 0, 0));
}

const SchemeApplierRegistration g_ExplorerSchemeApplier("ExplorerBar", ApplyExplorerBarScheme);

} // namespace
