/*
 * Scrolls a window's content with an up and a down button that lie outside its client area and
 * work by hovering, without a click. A mouse move over a shown button makes it hot, captures the
 * mouse and starts a timer; the ticks go through ScrollStep to SetScrollPos, which clamps the
 * position and has UpdateButtons decide which buttons show. A change there makes Windows
 * recalculate the frame, so OnNcCalcSize reserves the strips and OnNcPaint draws them. The
 * handlers share scrollPos, upState and downState, and need window to be set.
 */
#include "panels/ExplorerScrollButton.h"

#include "core/Drawing.h"
#include "core/GdiHolders.h"

#include <algorithm>

namespace {

// Missing from the mingw-w64 headers.
constexpr DWORD kDcxUseStyle = 0x00010000;

// The pointer has to rest for half a second before the first step; after that there are up to 20
// steps a second.
constexpr UINT kDelayMs = 500;
constexpr UINT kRepeatMs = 50;

// The halves are signed, because a screen left of or above the primary one has negative
// coordinates: 0xFFF6 must be read as -10, not 65526.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

void Redraw(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

} // namespace

// Both buttons start hidden until UpdateButtons finds something to scroll, and the direction -1 is
// neither up (0) nor down (1).
CDirectUIScroll::CDirectUIScroll()
    : window(nullptr), normalBackground{GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)},
      hotBackground{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)},
      normalArrow(GetSysColor(COLOR_BTNTEXT)), hotArrow(GetSysColor(COLOR_BTNTEXT)), scrollPos(0),
      contentHeight(0), upState(kHidden), downState(kHidden), scrollDirection(-1), hoverCapture(false) {}

// Either pointer may be null. Window coordinates, with the window's corner at 0,0, suit drawing in
// a window DC; client coordinates suit hit testing, and there a visible up button has a negative
// top.
void CDirectUIScroll::GetButtonRects(RECT* up, RECT* down, bool windowCoordinates) const {
    RECT rect = {};
    GetWindowRect(window, &rect);
    if (windowCoordinates)
        OffsetRect(&rect, -rect.left, -rect.top);
    else
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    if (up != nullptr) {
        *up = rect;
        up->bottom = rect.top + kButtonHeight;
    }
    if (down != nullptr) {
        *down = rect;
        down->top = rect.bottom - kButtonHeight;
    }
}

void CDirectUIScroll::DrawArrow(HDC dc, COLORREF colour, const RECT* rect, bool up) const {
    int w = rect->right - rect->left + 1;
    int h = rect->bottom - rect->top + 1;
    if (h < 6 || w < 3)
        return;
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    SelectedObject selected(dc, pen);
    int x0 = rect->left + (w - 3) / 2 + 1;
    int y = rect->top + (h - 6) / 2 + 2;
    // LineTo leaves out its end point, so the lines are 5, 3 and 1 pixels long. The widest comes
    // first, and the later ones move up or down from it to form the tip.
    for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, x0 + i, y, nullptr);
        LineTo(dc, x0 + 5 - i, y);
        y += up ? -1 : 1;
    }
}

void CDirectUIScroll::DrawButton(HDC dc, RECT* rect, bool up, int state) const {
    if (state != kShown && state != kHot)
        return;
    const COLORREF* background = state == kHot ? hotBackground : normalBackground;
    GRADIENTEX fill = PlainGradient({background[0], background[1]}, false);
    DrawGradient(dc, &fill, rect);
    if (state == kShown) {
        DrawArrow(dc, normalArrow, rect, up);
        return;
    }
    // A hot button's arrow is shifted by one pixel, on a copy so that the caller's rectangle stays
    // as it is.
    RECT pressed = *rect;
    OffsetRect(&pressed, 1, 1);
    DrawArrow(dc, hotArrow, &pressed, up);
}

// Takes client coordinates and returns 0 for up, 1 for down and -1 for neither. The client area is
// ruled out first, so a button counts only where it lies outside it.
int CDirectUIScroll::HitTestButtons(POINT point) const {
    RECT client = {};
    GetClientRect(window, &client);
    if (PtInRect(&client, point))
        return -1;
    RECT up, down;
    GetButtonRects(&up, &down, false);
    if (upState != kHidden && PtInRect(&up, point))
        return 0;
    if (downState != kHidden && PtInRect(&down, point))
        return 1;
    return -1;
}

// Up shows once the position is at least 1, and down shows while it is below maxScroll. A hot
// button that remains usable stays hot, so scrolling under a resting pointer does not end the
// hover.
void CDirectUIScroll::UpdateButtons(int maxScroll) {
    int oldUp = upState;
    int oldDown = downState;
    if (scrollPos < 1)
        upState = kHidden;
    else if (upState != kHot)
        upState = kShown;
    if (maxScroll <= 0) {
        upState = kHidden;
        downState = kHidden;
    } else if (scrollPos >= maxScroll) {
        downState = kHidden;
    } else if (downState != kHot) {
        downState = kShown;
    }
    bool visibilityChanged =
        (oldUp == kHidden) != (upState == kHidden) || (oldDown == kHidden) != (downState == kHidden);
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although size and place stay the same;
    // without it the client area would not make room for a new button or take back the strip of a
    // hidden one.
    if (visibilityChanged)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (oldUp != upState || oldDown != downState)
        Redraw(window);
}

// The direction is stored for the repeat timer, which has no other record of it.
void CDirectUIScroll::ScrollStep(bool down) {
    scrollDirection = down ? 1 : 0;
    SetScrollPos(down ? scrollPos + kStep : scrollPos - kStep);
}

void CDirectUIScroll::SetScrollPos(int position) {
    int maxScroll = GetMaxScroll();
    int previous = scrollPos;
    scrollPos = (maxScroll >= 1 && position >= 0) ? std::min(position, maxScroll) : 0;
    // The request, not the clamped result, is compared, so a request beyond the end
    // still refreshes the buttons.
    if (position != previous) {
        UpdateButtons(maxScroll);
        InvalidateRect(window, nullptr, FALSE);
    }
}

int CDirectUIScroll::GetMaxScroll() {
    RECT rect = {};
    GetWindowRect(window, &rect);
    int height = rect.bottom - rect.top;
    contentHeight = GetContentHeight();
    // At the very end the up button still covers kButtonHeight of the window, so that much more
    // has to be scrolled. Content of 500 in a window of 300 gives 200 plus kButtonHeight. The
    // window's height is used because the client height changes with the buttons.
    return contentHeight > height ? contentHeight - height + kButtonHeight : 0;
}

void CDirectUIScroll::RefreshScroll() {
    int previous = scrollPos;
    // No valid position equals -1, so SetScrollPos sees a change, clamps the old position to the
    // present sizes and updates the buttons.
    scrollPos = -1;
    SetScrollPos(previous);
}

LRESULT CDirectUIScroll::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
    DefWindowProcW(window, WM_NCCALCSIZE, wParam, lParam);
    contentHeight = GetContentHeight();
    // With wParam TRUE the first rectangle of NCCALCSIZE_PARAMS is the client rectangle.
    RECT* client = reinterpret_cast<RECT*>(lParam);
    if (client == nullptr)
        return 0;
    // A strip is cut off only if some client height remains. The second test sees the rectangle
    // already shortened by the first, so in a very low window only the up button may get its room.
    if (upState != kHidden && client->top + kButtonHeight < client->bottom)
        client->top += kButtonHeight;
    if (downState != kHidden && client->bottom - kButtonHeight > client->top)
        client->bottom -= kButtonHeight;
    return 0;
}

void CDirectUIScroll::DrawButtons(HDC windowDC) const {
    RECT up, down;
    GetButtonRects(&up, &down, true);
    DrawButton(windowDC, &up, true, upState);
    DrawButton(windowDC, &down, false, downState);
}

LRESULT CDirectUIScroll::OnNcPaint(WPARAM region) {
    // The default frame is painted first, as it would otherwise cover the buttons.
    DefWindowProcW(window, WM_NCPAINT, region, 0);
    HDC dc = GetDCEx(window, nullptr, DCX_WINDOW | kDcxUseStyle);
    if (dc == nullptr)
        return 0;
    DrawButtons(dc);
    ReleaseDC(window, dc);
    return 0;
}

void CDirectUIScroll::OnButtonsMouseMove(POINT client) {
    int button = HitTestButtons(client);
    int* state = button == 0 ? &upState : button == 1 ? &downState : nullptr;
    if (state != nullptr && *state == kShown) {
        *state = kHot;
        // With the capture, moves outside the client area and the window still arrive, so leaving
        // the button is noticed. hoverCapture is set only if the capture was taken here, and only
        // then does leaving release it.
        if (GetCapture() != window) {
            SetCapture(window);
            hoverCapture = true;
        }
        SetTimer(window, kDelayTimer, kDelayMs, nullptr);
        RECT up, down;
        GetButtonRects(&up, &down, true);
        HDC windowDC = GetWindowDC(window);
        if (windowDC != nullptr) {
            DrawButton(windowDC, button == 0 ? &up : &down, button == 0, kHot);
            ReleaseDC(window, windowDC);
        }
        return;
    }
    if (button == -1 && hoverCapture)
        UnhotButtons();
}

void CDirectUIScroll::UnhotButtons() {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
    // does nothing and the cleanup runs just once, below.
    hoverCapture = false;
    ReleaseCapture();
    StopHover();
}

void CDirectUIScroll::StopHover() {
    hoverCapture = false;
    KillTimer(window, kDelayTimer);
    KillTimer(window, kRepeatTimer);
    for (int* state : {&upState, &downState})
        if (*state == kHot) {
            *state = kShown;
            Redraw(window);
        }
}

LRESULT CDirectUIScroll::OnNcMouseMove(WPARAM hitCode, LPARAM screenPoint) {
    if (hitCode != HTVSCROLL)
        return 0;
    POINT point = PointFromLParam(screenPoint);
    ScreenToClient(window, &point);
    OnButtonsMouseMove(point);
    return 0;
}

LRESULT CDirectUIScroll::OnNcHitTest(LPARAM screenPoint) {
    LRESULT code = DefWindowProcW(window, WM_NCHITTEST, 0, screenPoint);
    if (code != HTNOWHERE)
        return code;
    // The strips cut off in OnNcCalcSize belong to no part that the default handling knows.
    // Reporting them as HTVSCROLL brings their mouse moves to OnNcMouseMove, which accepts that
    // code alone.
    POINT point = PointFromLParam(screenPoint);
    ScreenToClient(window, &point);
    return HitTestButtons(point) >= 0 ? HTVSCROLL : HTCLIENT;
}

LRESULT CDirectUIScroll::OnTimer(WPARAM id) {
    if (id == kDelayTimer) {
        // The delay timer fires once and hands over to the repeat timer. This first step takes its
        // direction from the hot button, and later ones reuse what ScrollStep stored.
        KillTimer(window, kDelayTimer);
        SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
        ScrollStep(upState != kHot);
    } else if (id == kRepeatTimer) {
        ScrollStep(scrollDirection == 1);
    }
    return 0;
}

LRESULT CDirectUIScroll::OnCaptureChanged(HWND newCapture) {
    // Another window has taken the mouse, so the timers must stop here, as no further move would
    // end the hover.
    if (hoverCapture && newCapture != window)
        StopHover();
    return 0;
}

LRESULT CDirectUIScroll::OnSize() {
    // A new height changes the furthest position, so the old one is clamped again.
    RefreshScroll();
    return 0;
}
