#include "skin/SkinFrameCompanions.h"

#include <memory>
#include <utility>

#include "core/GdiHolders.h"
#include "skin/LayeredBorder.h"
#include "skin/SkinFrame.h"

namespace FWSkin {

namespace {

bool ZoomedOrIconic(HWND window) {
    return IsZoomed(window) || IsIconic(window);
}

} // namespace

// --- drop shadow ---

ShadowParameters CSkinFrame::ShadowSettings() const {
    return ShadowParameters{shadowDarkness, shadowSharpness, shadowSize,
                            shadowColour,   shadowXOffset,   shadowYOffset};
}

// A live shadow window is reused; a handle whose window has been destroyed is dropped and
// replaced, so callers may ask as often as they like.
BOOL CSkinFrame::CreateShadowWindow() {
    if (shadowWindow != nullptr && IsWindow(shadowWindow))
        return TRUE;
    shadowWindow = nullptr;
    // A child window casts no shadow: a popup owned by it would float over its parent.
    if (window == nullptr || (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        return FALSE;
    shadowWindow = ::CreateShadowWindow(window);
    return shadowWindow != nullptr;
}

BOOL CSkinFrame::UpdateShadow() {
    if (!CreateShadowWindow())
        return FALSE;
    // With SKINOPT_SHADOW off the window is still created, and the option merely goes along as an
    // argument.
    UpdateShadowWindow(shadowWindow, window, (options & SKINOPT_SHADOW) != 0, ShadowSettings());
    return TRUE;
}

void CSkinFrame::RenderShadow() {
    if (shadowWindow != nullptr && window != nullptr)
        ::RenderShadow(shadowWindow, window, ShadowSettings());
}

void CSkinFrame::RenderShadowBitmap(DWORD* bits, const RECT* windowRect) {
    if (bits == nullptr || windowRect == nullptr)
        return;
    GdiObject<HRGN> outline(CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies into a region that must already exist, hence the empty one above. It
    // answers ERROR for a window without a region, and null is then passed as the outline.
    bool hasRegion = window != nullptr && outline != nullptr && GetWindowRgn(window, outline) != ERROR;
    ::RenderShadowBitmap(bits, *windowRect, hasRegion ? outline.get() : nullptr, ShadowSettings());
}

void CSkinFrame::DestroyShadowWindow() {
    if (shadowWindow != nullptr)
        DestroyWindow(shadowWindow);
    shadowWindow = nullptr;
}

// --- layered border ---

HWND CSkinFrame::LayeredBorderWindow() const {
    return layeredBorder != nullptr && layeredBorder->IsWindow() ? layeredBorder->window : nullptr;
}

void CSkinFrame::CreateLayeredBorder() {
    if (layeredBorder != nullptr)
        return;
    // One translucent layout is enough, because the current layout can change later;
    // ShowLayeredBorder decides for the layout in use.
    for (const auto& layout : layouts) {
        if (layout->translucent) {
            layeredBorder = new CLayeredBorder(this);
            return;
        }
    }
}

void CSkinFrame::DeleteLayeredBorder() {
    if (layeredBorder == nullptr)
        return;
    // The window goes now; the object may still be in a call on the stack.
    layeredBorder->Retire();
    entries.Discard(std::unique_ptr<CLayeredBorder>(std::exchange(layeredBorder, nullptr)));
}

void CSkinFrame::ShowLayeredBorder(int x, int y, int cx, int cy, UINT flags) {
    if (layeredBorder == nullptr || window == nullptr)
        return;
    CSkinLayout* layout = CurrentLayout();
    layeredBorder->Show(layout != nullptr && layout->translucent && !ZoomedOrIconic(window));
    if (!layeredBorder->IsWindow()) {
        layeredBorder->UnsubclassToolTip();
        return;
    }
    layeredBorder->Update(x, y, cx, cy, flags);
    layeredBorder->SubclassToolTip(toolTip);
}

void CSkinFrame::BorderFollowSize(const WINDOWPOS* pos) {
    ShowLayeredBorder(pos->x, pos->y, pos->cx, pos->cy,
                      (pos->flags & SWP_NOMOVE) ? UINT(BORDER_KEEPPOSITION) : 0u);
}

void CSkinFrame::CompanionsFollowPosition(const WINDOWPOS* pos, bool sized) {
    const UINT masked = pos->flags & (SWP_NOSIZE | SWP_NOMOVE | SWP_HIDEWINDOW);
    bool hidden = ZoomedOrIconic(window);
    HWND border = LayeredBorderWindow();
    // A hidden window's border is not shown along with a move.
    bool show = !hidden && !(pos->flags & SWP_HIDEWINDOW) && IsWindowVisible(window);
    if (!sized && border != nullptr)
        SetWindowPos(border, nullptr, pos->x, pos->y, pos->cx, pos->cy,
                     masked | (show ? SWP_SHOWWINDOW : 0) | SWP_NOZORDER | SWP_NOACTIVATE);
    const UINT repaint = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;
    if ((pos->flags & repaint) == repaint && layeredBorder != nullptr)
        layeredBorder->Update(pos->x, pos->y, pos->cx, pos->cy, BORDER_KEEPPOSITION | BORDER_KEEPSIZE);
    if (!(options & SKINOPT_SHADOW) || shadowWindow == nullptr || !IsWindow(shadowWindow))
        return;
    // A show request would bring up the shadow of a hidden window: it is shown below.
    ShadowParameters shadow = ShadowSettings();
    PlaceShadow(shadowWindow, window,
                RECT{pos->x + shadow.offsetX - shadow.size, pos->y + shadow.offsetY - shadow.size,
                     pos->x + shadow.offsetX + shadow.size + pos->cx,
                     pos->y + shadow.offsetY + shadow.size + pos->cy},
                masked | (pos->flags & SWP_NOZORDER));
    if (pos->flags & SWP_NOSIZE)
        return;
    if (hidden) {
        ShowWindow(shadowWindow, SW_HIDE);
        return;
    }
    RenderShadow();
    if (!IsWindowVisible(shadowWindow) && IsWindowVisible(window))
        ShowWindow(shadowWindow, SW_SHOWNA);
}

BOOL CSkinFrame::RunBorderMoveLoop(WPARAM command, LPARAM lParam) {
    if (layeredBorder == nullptr)
        return FALSE;
    return layeredBorder->MoveLoop(window, UINT(command), short(LOWORD(lParam)), short(HIWORD(lParam)));
}

} // namespace FWSkin
