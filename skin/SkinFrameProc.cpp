#include "skin/SkinFrameProc.h"

#include <commctrl.h>

#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/WindowSubclass.h"
#include "skin/ButtonElements.h"
#include "skin/ImageElements.h"
#include "skin/LayeredBorder.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFrameAttach.h"
#include "skin/TextElements.h"
#include "skin/SkinFrameCompanions.h"

namespace FWSkin {

namespace {

// Every handler runs inside this entry: whatever host code it calls may remove or reload
// the skin or destroy the window, and the frame's memory stays until the procedure returns.
// A handler that goes on after a call out asks the entry whether the frame is still the
// one it began with.
using FrameEntry = CEntryGuard<CSkinFrame>;

// DCX_USESTYLE is missing from the mingw headers.
const DWORD kDcxUseStyle = 0x00010000;
const COLORREF kWhite[2] = {RGB(255, 255, 255), RGB(255, 255, 255)};

// The casts to short keep the sign: on a monitor left of the primary one a low word of 0xFFF6 must
// read as -10, not 65526.
POINT PointOf(LPARAM lParam) {
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

bool IsSystemCommand(UINT id) {
    return id == SC_MINIMIZE || id == SC_MAXIMIZE || id == SC_CLOSE || id == SC_RESTORE ||
           id == SC_CONTEXTHELP;
}

// The code of the other side, for mirrored windows.
LRESULT Mirror(LRESULT code) {
    // Codes without a left or right side, such as HTTOP or HTCAPTION, come back unchanged.
    switch (code) {
    case HTLEFT: return HTRIGHT;
    case HTRIGHT: return HTLEFT;
    case HTTOPLEFT: return HTTOPRIGHT;
    case HTTOPRIGHT: return HTTOPLEFT;
    case HTBOTTOMLEFT: return HTBOTTOMRIGHT;
    case HTBOTTOMRIGHT: return HTBOTTOMLEFT;
    default: return code;
    }
}

// The code an element decides by its id; 0 when it does not decide.
LRESULT ElementHitCode(UINT id) {
    switch (id) {
    case SC_MINIMIZE: return HTMINBUTTON;
    // Both ids give one code because the two buttons stand in for each other: FollowNewSize shows
    // one and hides the other.
    case SC_MAXIMIZE:
    case SC_RESTORE: return HTMAXBUTTON;
    case SC_CLOSE: return HTCLOSE;
    case SC_CONTEXTHELP: return HTHELP;
    case kIdSizeTopLeft: return HTTOPLEFT;
    case kIdSizeTop: return HTTOP;
    case kIdSizeTopRight: return HTTOPRIGHT;
    case kIdSizeLeft: return HTLEFT;
    case kIdSizeRight: return HTRIGHT;
    case kIdSizeBottomLeft: return HTBOTTOMLEFT;
    case kIdSizeBottom: return HTBOTTOM;
    case kIdSizeBottomRight: return HTBOTTOMRIGHT;
    default: return 0;
    }
}

// Measures the sizing band inward from the shadow margin and answers 0 for a point inside it. With
// width 200, shadow 4, sizing 6 and corner 10 on both sides, left is 10 and right 190; in the top
// band x below 20 gives HTTOPLEFT, x from 180 on HTTOPRIGHT, and the rest HTTOP.
LRESULT SizingBandCode(const CSkinLayout* layout, int width, int height, POINT p) {
    const int* shadow = layout->shadowThickness;
    const int* sizing = layout->sizingThickness;
    const int* corner = layout->sizingCorners;
    int left = shadow[kLeft] + sizing[kLeft], top = shadow[kTop] + sizing[kTop];
    int right = width - shadow[kRight] - sizing[kRight], bottom = height - shadow[kBottom] - sizing[kBottom];
    if (p.y < top) {
        return p.x < left + corner[kLeft] ? HTTOPLEFT : p.x >= right - corner[kRight] ? HTTOPRIGHT : HTTOP;
    }
    if (p.y >= bottom) {
        return p.x < left + corner[kLeft]      ? HTBOTTOMLEFT
               : p.x >= right - corner[kRight] ? HTBOTTOMRIGHT
                                               : HTBOTTOM;
    }
    // The top and bottom bands are dealt with by now, so here the corner lengths run down from the
    // top band and up from the bottom one, giving each corner an L shape.
    if (p.x < left)
        return p.y < top + corner[kTop] ? HTTOPLEFT : p.y >= bottom - corner[kBottom] ? HTBOTTOMLEFT : HTLEFT;
    if (p.x >= right)
        return p.y < top + corner[kTop]          ? HTTOPRIGHT
               : p.y >= bottom - corner[kBottom] ? HTBOTTOMRIGHT
                                                 : HTRIGHT;
    return 0;
}

// Answers null for an element without mouse support and also for a null element, so callers can
// pass frame->captured without testing it.
IMouseSupport* MouseSupportOf(CSkinBase* element) {
    return dynamic_cast<IMouseSupport*>(element);
}

// Calls f on every element with mouse support; TRUE when any call answered nonzero.
template <typename F> BOOL ForEachMouseElement(CSkinFrame* frame, F f) {
    BOOL any = FALSE;
    if (frame->elements == nullptr)
        return FALSE;
    // The loop does not stop at the first nonzero answer: an element the mouse has just left needs
    // the call as much as the one it has entered.
    for (const auto& element : *frame->elements) {
        if (IMouseSupport* mouse = MouseSupportOf(element.get()))
            any |= f(mouse) ? TRUE : FALSE;
    }
    return any;
}

// Window coordinates of a client point.
POINT ClientToFrame(CSkinFrame* frame, LPARAM lParam) {
    // While the mouse is captured, positions arrive relative to the client area, but elements are
    // placed relative to the window. With borders of 8 and 30, the client point (-5, -10) becomes
    // (3, 20).
    POINT p = PointOf(lParam);
    if (CSkinLayout* layout = frame->CurrentLayout()) {
        p.x += layout->GetLeftBorder();
        p.y += layout->GetTopBorder();
    }
    return p;
}

// Setting a timer with the same window and id replaces the running one, so repeated calls do not
// pile up timers. OnTimer stops it.
void StartAnimationTimer(CSkinFrame* frame) {
    ::SetTimer(frame->window, kAnimationTimerId, kAnimationInterval, nullptr);
}

// The previous procedure with the caption style taken away, when visual styles are off.
LRESULT CallPreviousStripped(const FrameEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    BOOL stripped = frame->StripCaptionStyle();
    LRESULT result = frame->CallPrevious(message, wParam, lParam);
    if (stripped && !entry.Released())
        frame->RestoreCaptionStyle();
    return result;
}

LRESULT OnEnable(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // The border is a window of its own and would go on taking mouse input while the skinned
    // window is disabled.
    if (HWND border = frame->LayeredBorderWindow())
        EnableWindow(border, BOOL(wParam));
    frame->CallPrevious(WM_ENABLE, wParam, lParam);
    return 0;
}

LRESULT OnSetText(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    LRESULT result = CallPreviousStripped(entry, WM_SETTEXT, wParam, lParam);
    // A reload while the host handled the text leaves a caption that takes it too.
    if (entry.Released())
        return result;
    // A caption drawn from an image is left alone.
    if (dynamic_cast<CSkinTxt*>(frame->FindChild(kIdCaption)) != nullptr) {
        wchar_t text[512] = {};
        GetWindowTextW(frame->window, text, 512);
        frame->SetChildText(kIdCaption, text);
    }
    return result;
}

LRESULT OnEraseBackground(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    CSkinLayout* layout = frame->CurrentLayout();
    HDC dc = reinterpret_cast<HDC>(wParam);
    // The corners are drawn first and then cut out of the clip region, so that the erase in the
    // previous procedure cannot paint over them.
    if (layout != nullptr && layout->hasInnerCorners) {
        GdiObject<HRGN> corners(CreateRectRgn(0, 0, 0, 0));
        layout->DrawInnerCorners(dc, corners);
        if (corners != nullptr)
            ExtSelectClipRgn(dc, corners, RGN_DIFF);
    }
    return frame->CallPrevious(WM_ERASEBKGND, wParam, lParam);
}

LRESULT OnShowWindow(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    if (HWND border = frame->LayeredBorderWindow()) {
        ShowWindow(border, wParam ? SW_SHOWNA : SW_HIDE);
        // Passing the skinned window as the insert-after handle puts the border directly behind
        // it; SW_SHOWNA and SWP_NOACTIVATE keep the activation where it is.
        SetWindowPos(border, frame->window, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // A zero lParam means the message comes from a ShowWindow call; when it comes from a change to
    // the owner window or the like, the shadow is left as it is.
    if (lParam == 0 && (frame->options & SKINOPT_SHADOW) && frame->shadowWindow != nullptr) {
        bool show = wParam && !IsZoomed(frame->window) && !IsIconic(frame->window);
        ShowWindow(frame->shadowWindow, show ? SW_SHOWNA : SW_HIDE);
    }
    frame->CallPrevious(WM_SHOWWINDOW, wParam, lParam);
    return 0;
}

LRESULT OnSetCursor(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    if (frame->elements != nullptr) {
        for (const auto& element : *frame->elements) {
            IMouseSupport* mouse = MouseSupportOf(element.get());
            if (mouse != nullptr && mouse->OnSetCursor())
                return TRUE;
        }
    }
    return CallPreviousStripped(entry, WM_SETCURSOR, wParam, lParam);
}

LRESULT OnGetMinMaxInfo(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    frame->CallPrevious(WM_GETMINMAXINFO, wParam, lParam);
    if (entry.Stale())
        return 0;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    CSkinLayout* layout = frame->CurrentLayout();
    if (info != nullptr && layout != nullptr) {
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, layout->GetMinTrackWidth());
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, layout->GetMinTrackHeight());
    }
    return 0;
}

void FollowNewSize(CSkinFrame* frame, const WINDOWPOS* pos) {
    HWND window = frame->window;
    bool zoomed = IsZoomed(window) != FALSE;
    // The stored size is updated before anything else, since hit testing and painting use it and
    // OnWindowPosChanged compares against it to recognise a new size.
    frame->width = pos->cx;
    frame->height = pos->cy;
    UINT type =
        HasCaptionStyle(frame->style) ? (zoomed ? kLayoutFullScreen : kLayoutNormal) : kLayoutNoCaption;
    // The layout is chosen before RecalcLayout runs, so that the new size is applied to the layout
    // now in use.
    bool changed = frame->SetLayout(type, FALSE) != FALSE;
    frame->RecalcLayout(pos->cx, pos->cy);
    if ((frame->style & WS_SYSMENU) && (frame->style & WS_MAXIMIZEBOX)) {
        // One of the two buttons is on and the other off: a zoomed window offers restore, any
        // other maximize.
        UINT now = zoomed ? SC_RESTORE : SC_MAXIMIZE, other = zoomed ? SC_MAXIMIZE : SC_RESTORE;
        frame->EnableButton(now, TRUE);
        frame->ShowChild(now, TRUE);
        frame->EnableButton(other, FALSE);
        frame->ShowChild(other, FALSE);
    }
    if (frame->style & WS_THICKFRAME)
        frame->ShowSizeHandles(!zoomed);
    frame->BorderFollowSize(pos);
    frame->UpdateWindowRegion();
    // The non-client size was computed with the layout of the old state: ask again.
    if (changed)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT OnWindowPosChanged(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    bool sized =
        pos != nullptr && !(pos->flags & SWP_NOSIZE) && (pos->cx != frame->width || pos->cy != frame->height);
    if (sized)
        FollowNewSize(frame, pos);
    if (pos != nullptr && !entry.Stale())
        frame->CompanionsFollowPosition(pos, sized);
    if (entry.Released())
        return 0;
    frame->CallPrevious(WM_WINDOWPOSCHANGED, wParam, lParam);
    return 0;
}

LRESULT OnNotify(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || frame->toolTip == nullptr || header->hwndFrom != frame->toolTip ||
        header->code != UINT(NM_CUSTOMDRAW))
        return frame->CallPrevious(WM_NOTIFY, wParam, lParam);
    const auto* draw = reinterpret_cast<const NMTTCUSTOMDRAW*>(lParam);
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        auto tool = frame->tools.find(UINT(header->idFrom));
        // A tool with the colour 0xFF000000, or one not found in the map, keeps the text colour
        // the tooltip control has chosen.
        if (tool != frame->tools.end() && tool->second.colour != 0xFF000000)
            SetTextColor(draw->nmcd.hdc, tool->second.colour);
    }
    return CDRF_DODEFAULT;
}

LRESULT OnStyleChanging(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // The short caption strip made by the frame itself is kept from the host, which could
    // otherwise react to a style it did not set or alter it.
    if (!frame->ownStyleChange)
        frame->CallPrevious(WM_STYLECHANGING, wParam, lParam);
    return 0;
}

void FollowNewStyle(CSkinFrame* frame, DWORD oldStyle, DWORD newStyle) {
    frame->style = newStyle;
    // Only flipped bits count. If WS_MAXIMIZEBOX alone goes away, the close and minimize buttons
    // and the size handles are not touched.
    DWORD changed = oldStyle ^ newStyle;
    bool zoomed = IsZoomed(frame->window) != FALSE;
    bool sysMenu = (newStyle & WS_SYSMENU) != 0, max = (newStyle & WS_MAXIMIZEBOX) != 0;
    if (changed & WS_SYSMENU)
        frame->ShowChild(SC_CLOSE, sysMenu);
    if (changed & (WS_MINIMIZEBOX | WS_SYSMENU)) {
        frame->EnableButton(SC_MINIMIZE, (newStyle & WS_MINIMIZEBOX) != 0);
        frame->ApplyButtonVisibility(kShowMinimize);
    }
    if (changed & (WS_MAXIMIZEBOX | WS_SYSMENU)) {
        // At most one of the two is enabled, and neither without both the system menu and the
        // maximize box.
        frame->EnableButton(SC_MAXIMIZE, sysMenu && max && !zoomed);
        frame->EnableButton(SC_RESTORE, sysMenu && max && zoomed);
        frame->ApplyButtonVisibility(kShowMaximize);
    }
    if (changed & WS_THICKFRAME) {
        if (newStyle & WS_THICKFRAME)
            frame->CreateSizeHandles(!zoomed);
        frame->ShowSizeHandles((newStyle & WS_THICKFRAME) && !zoomed);
    }
    if (HWND border = frame->LayeredBorderWindow()) {
        // Just the bits of kBorderBoxStyle are exchanged. A border style of 0x80050000 and new
        // bits of 0x000C0000 give 0x800C0000.
        LONG_PTR boxes = GetWindowLongPtrA(border, GWL_STYLE) & ~LONG_PTR(kBorderBoxStyle);
        SetWindowLongPtrA(border, GWL_STYLE, boxes | LONG_PTR(newStyle & kBorderBoxStyle));
    }
}

LRESULT OnStyleChanged(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
    if (change != nullptr && frame->ownStyleChange) {
        // Our own caption strip: only the cache follows.
        if (wParam == WPARAM(GWL_STYLE))
            frame->style = change->styleNew;
        return 0;
    }
    if (change != nullptr && wParam == WPARAM(GWL_STYLE))
        FollowNewStyle(frame, change->styleOld, change->styleNew);
    else if (change != nullptr && wParam == WPARAM(GWL_EXSTYLE))
        frame->exStyle = change->styleNew;
    frame->CallPrevious(WM_STYLECHANGED, wParam, lParam);
    return 0;
}

LRESULT OnNcDestroy(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    HWND window = frame->window;
    frame->CallPrevious(WM_NCDESTROY, wParam, lParam);
    ReleaseFrame(frame, FALSE);
    RemovePropW(window, kSkinChainProperty);
    return 0;
}

LRESULT OnNcCalcSize(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    CSkinLayout* layout = frame->CurrentLayout();
    if (IsIconic(frame->window) || layout == nullptr || lParam == 0)
        return frame->CallPrevious(WM_NCCALCSIZE, wParam, lParam);
    // The cast suits both forms of the message: NCCALCSIZE_PARAMS begins with the proposed window
    // rectangle, just where the plain RECT would be.
    auto* r = reinterpret_cast<RECT*>(lParam);
    int left = layout->GetLeftBorder(), right = layout->GetRightBorder();
    // The rectangle is in screen terms, where the left border of a mirrored window lies on the
    // right. With borders of 8 and 12, a mirrored window loses 12 on the left and 8 on the right.
    if (frame->exStyle & WS_EX_LAYOUTRTL)
        std::swap(left, right);
    r->left += left;
    r->top += layout->GetTopBorder();
    r->right -= right;
    r->bottom -= layout->GetBottomBorder();
    return 0;
}

// The previous procedure is not asked, so a host's own WM_NCHITTEST handling has no effect while
// the skin is attached.
LRESULT OnNcHitTest(CSkinFrame* frame, LPARAM lParam) {
    return FrameHitTest(frame, ScreenToFrame(frame->window, frame->exStyle, PointOf(lParam)));
}

void PaintNonClient(CSkinFrame* frame, WPARAM wParam) {
    CSkinLayout* layout = frame->CurrentLayout();
    HWND window = frame->window;
    // A released frame has no window: GetDCEx would take the screen.
    if (window == nullptr || frame->LayeredBorderWindow() != nullptr || layout == nullptr)
        return;
    RECT client = {0, 0, frame->width - layout->GetLeftBorder() - layout->GetRightBorder(),
                   frame->height - layout->GetTopBorder() - layout->GetBottomBorder()};
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GdiObject<HRGN> region(CreateRectRgnIndirect(&client));
    if (region == nullptr)
        return;
    DWORD flags = DCX_WINDOW | kDcxUseStyle;
    if (wParam > 1) {
        CombineRgn(region, reinterpret_cast<HRGN>(wParam), region, RGN_DIFF);
        flags |= DCX_INTERSECTRGN;
    } else {
        flags |= DCX_EXCLUDERGN;
    }
    HDC dc = GetDCEx(window, region, flags);
    if (dc == nullptr)
        return;
    // The system owns the clip region from here on.
    region.release();
    if (!frame->active && !(frame->options & SKINOPT_NOINACTIVEFADE)) {
        RECT area = {0, 0, frame->width, frame->height};
        MEMPAINT paint;
        BeginMemPaint(&paint, dc, &area, 0, kWhite, false, 255);
        if (frame->PaintFrame(paint.dc, kInactiveFadeAlpha))
            EndMemPaint(&paint);
        else
            DiscardMemPaint(&paint);
    } else {
        frame->PaintFrame(dc, 255);
    }
    ReleaseDC(window, dc);
}

LRESULT OnNcPaint(CSkinFrame* frame, WPARAM wParam) {
    PaintNonClient(frame, wParam);
    return 0;
}

LRESULT OnNcActivate(const FrameEntry& entry, WPARAM wParam) {
    CSkinFrame* frame = entry.get();
    SkinActivateNotify record = {sizeof(SkinActivateNotify), 2, 0, DWORD(wParam)};
    frame->CallPrevious(g_msgSkinFrameNotify, 0, reinterpret_cast<LPARAM>(&record));
    if (entry.Stale())
        return TRUE;
    if (frame->isDialog) {
        // Read and called in one character set: a Unicode dialog's procedure may be a thunk.
        auto dialogProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame->window, DWLP_DLGPROC));
        if (dialogProc != nullptr)
            CallWindowProcA(dialogProc, frame->window, WM_NCACTIVATE, record.active, 0);
        if (entry.Stale())
            return TRUE;
    }
    frame->active = record.active != 0;
    PaintNonClient(frame, 1);
    return TRUE;
}

LRESULT OnNcMouseMove(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    frame->RelayToolTipEvent(WM_NCMOUSEMOVE, wParam, lParam);
    POINT p = ScreenToFrame(frame->window, frame->exStyle, PointOf(lParam));
    if (ForEachMouseElement(frame, [p](IMouseSupport* m) { return m->OnMouseMove(p.x, p.y); }))
        StartAnimationTimer(frame);
    HWND window = frame->window;
    frame->CallPrevious(WM_NCMOUSEMOVE, wParam, lParam);
    if (entry.Stale() || frame->trackingNonClient)
        return 0;
    frame->trackingNonClient = true;
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE | TME_NONCLIENT, window, 0};
    if (frame->LayeredBorderWindow() != nullptr)
        frame->layeredBorder->TrackMouseLeave(&track);
    else
        TrackMouseEvent(&track);
    return 0;
}

LRESULT OnNcMouseLeave(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // A leave message the frame did not ask for belongs to the host.
    if (!frame->trackingNonClient)
        return frame->CallPrevious(WM_NCMOUSELEAVE, wParam, lParam);
    if (ForEachMouseElement(frame, [](IMouseSupport* m) { return m->OnMouseLeave(); }))
        StartAnimationTimer(frame);
    // Cleared so that the next move over the frame asks for tracking again.
    frame->trackingNonClient = false;
    return 0;
}

LRESULT OnNcLButtonDown(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    frame->RelayToolTipEvent(WM_NCLBUTTONDOWN, wParam, lParam);
    POINT p = ScreenToFrame(frame->window, frame->exStyle, PointOf(lParam));
    if (frame->elements != nullptr) {
        for (const auto& element : *frame->elements) {
            if (wParam == HTCLOSE && element->id == SC_CLOSE) {
                if (auto* button = dynamic_cast<CSkinBtnBase*>(element.get()))
                    frame->SyncCloseButton(button);
            }
            IMouseSupport* mouse = MouseSupportOf(element.get());
            if (mouse == nullptr || mouse->OnLButtonDown(p.x, p.y) == nullptr)
                continue;
            CSkinBase* pressed = element.get();
            // The window that loses the capture hears of it first.
            SetCapture(frame->window);
            if (!entry.Stale())
                frame->captured = pressed;
            return 0;
        }
    }
    CallPreviousStripped(entry, WM_NCLBUTTONDOWN, wParam, lParam);
    return 0;
}

// The item is found by its command id, not its position. If the host has removed that command from
// the menu, the call fails and changes nothing.
void SetMenuItemState(HMENU menu, UINT command, bool enabled) {
    MENUITEMINFOA item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STATE;
    item.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
    SetMenuItemInfoA(menu, command, FALSE, &item);
}

void PrepareSystemMenu(HWND window, DWORD style, HMENU menu) {
    // The window keeps its copy of the system menu between uses, so the default item of the last
    // time is cleared first.
    SetMenuDefaultItem(menu, UINT(-1), FALSE);
    if (IsIconic(window) || IsZoomed(window)) {
        bool iconic = IsIconic(window) != FALSE;
        SetMenuItemState(menu, SC_RESTORE, true);
        // An iconic window can be maximized but not minimized again, and a zoomed one the other
        // way round; moving and sizing are greyed for both.
        SetMenuItemState(menu, iconic ? SC_MAXIMIZE : SC_MINIMIZE, true);
        SetMenuItemState(menu, SC_SIZE, false);
        SetMenuItemState(menu, SC_MOVE, false);
        SetMenuItemState(menu, iconic ? SC_MINIMIZE : SC_MAXIMIZE, false);
        SetMenuDefaultItem(menu, SC_RESTORE, FALSE);
        return;
    }
    SetMenuItemState(menu, SC_MOVE, true);
    SetMenuItemState(menu, SC_SIZE, (style & WS_THICKFRAME) != 0);
    SetMenuItemState(menu, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
    SetMenuItemState(menu, SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0);
    SetMenuItemState(menu, SC_RESTORE, false);
    // The bold entry matches what a double click on the caption does; without a maximize box there
    // is no default.
    if (style & WS_MAXIMIZEBOX)
        SetMenuDefaultItem(menu, SC_MAXIMIZE, FALSE);
}

LRESULT OnNcRButtonDown(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    frame->RelayToolTipEvent(WM_NCRBUTTONDOWN, wParam, lParam);
    if (wParam != HTCAPTION || !(frame->style & WS_SYSMENU))
        return frame->CallPrevious(WM_NCRBUTTONDOWN, wParam, lParam), 0;
    HWND window = frame->window;
    HMENU menu = GetSystemMenu(window, FALSE);
    PrepareSystemMenu(window, frame->style, menu);
    POINT p = PointOf(lParam);
    // TPM_RETURNCMD makes the choice come back as the result instead of being posted; 0 means the
    // menu was dismissed.
    UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD, p.x, p.y, 0, window, nullptr));
    // The frame may be gone once the command is handled: nothing of it is touched after.
    if (command != 0)
        SendMessageA(window, WM_SYSCOMMAND, command, lParam);
    return 0;
}

LRESULT OnSysCommand(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // The frame may be gone once the loop ends.
    if (frame->LayeredBorderWindow() != nullptr && frame->RunBorderMoveLoop(wParam, lParam))
        return 0;
    // Reached when there is no border window or its loop answered zero, so the frame has not been
    // given up to a finished loop.
    frame->CallPrevious(WM_SYSCOMMAND, wParam, lParam);
    return 0;
}

LRESULT OnTimer(CSkinFrame* frame, WPARAM wParam) {
    UINT id = UINT(wParam);
    if (id == kAnimationTimerId) {
        // The timer ends itself once no element reports more to animate; a later mouse move or
        // leave starts it again.
        if (!ForEachMouseElement(frame, [](IMouseSupport* m) { return m->OnAnimationTimer(); }))
            ::KillTimer(frame->window, kAnimationTimerId);
        return 0;
    }
    auto entry = frame->timers.find(id);
    // An id the frame did not hand out is a timer of the host.
    if (entry == frame->timers.end()) {
        frame->CallPrevious(WM_TIMER, wParam, 0);
        return 0;
    }
    // The handler is copied out of the map because OnTimer may add or remove timers, after which
    // the iterator could be invalid.
    ISkinTimerHandler* handler = entry->second;
    if (!handler->OnTimer())
        frame->KillTimer(handler);
    return 0;
}

LRESULT OnMouseMove(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // While an element holds the press, moves go to it alone; neither the host nor the tooltip
    // sees them.
    if (IMouseSupport* mouse = MouseSupportOf(frame->captured)) {
        POINT p = ClientToFrame(frame, lParam);
        mouse->OnMouseMove(p.x, p.y);
        return 0;
    }
    frame->RelayToolTipEvent(WM_MOUSEMOVE, wParam, lParam);
    frame->CallPrevious(WM_MOUSEMOVE, wParam, lParam);
    return 0;
}

LRESULT OnRelayedButton(CSkinFrame* frame, UINT message, WPARAM wParam, LPARAM lParam) {
    frame->RelayToolTipEvent(message, wParam, lParam);
    frame->CallPrevious(message, wParam, lParam);
    return 0;
}

LRESULT OnLButtonUp(const FrameEntry& entry, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    if (frame->captured == nullptr)
        return OnRelayedButton(frame, WM_LBUTTONUP, wParam, lParam);
    UINT id = UINT(-1);
    if (IMouseSupport* mouse = MouseSupportOf(frame->captured)) {
        POINT p = ClientToFrame(frame, lParam);
        if (CSkinBase* clicked = mouse->OnLButtonUp(p.x, p.y))
            id = clicked->id;
    }
    HWND window = frame->window;
    // WM_CAPTURECHANGED reaches the host, which may destroy the window.
    ReleaseCapture();
    if (entry.Stale())
        return 0;
    frame->captured = nullptr;
    if (id == UINT(-1))
        return 0;
    // The host may destroy the window, and with it the frame, while it handles the command.
    if (IsSystemCommand(id)) {
        POINT cursor = {};
        GetCursorPos(&cursor);
        SendMessageA(window, WM_SYSCOMMAND, id, MAKELPARAM(cursor.x, cursor.y));
    } else {
        SendMessageA(window, WM_COMMAND, LOWORD(id), 0);
    }
    return 0;
}

LRESULT OnCaptureChanged(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // Reached also when another window takes the capture in mid-press, so the element can drop its
    // pressed state without a click.
    if (IMouseSupport* mouse = MouseSupportOf(frame->captured))
        mouse->OnCaptureChanged();
    frame->captured = nullptr;
    frame->CallPrevious(WM_CAPTURECHANGED, wParam, lParam);
    return 0;
}

LRESULT OnPrint(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    bool skip = (lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(frame->window);
    CSkinLayout* layout = frame->CurrentLayout();
    if (!(lParam & PRF_NONCLIENT) || skip || layout == nullptr) {
        frame->CallPrevious(WM_PRINT, wParam, lParam);
        return 0;
    }
    int saved = SaveDC(dc);
    bool painted = frame->PaintFrame(dc, 255);
    RestoreDC(dc, saved);
    if (!painted)
        return 0;
    // The client part lands inside the frame, not over it at the window origin.
    saved = SaveDC(dc);
    int left = layout->GetLeftBorder(), top = layout->GetTopBorder();
    OffsetViewportOrgEx(dc, left, top, nullptr);
    IntersectClipRect(dc, 0, 0, frame->width - left - layout->GetRightBorder(),
                      frame->height - top - layout->GetBottomBorder());
    frame->CallPrevious(WM_PRINT, wParam, lParam & ~LPARAM(PRF_NONCLIENT));
    RestoreDC(dc, saved);
    return 0;
}

LRESULT OnThemeChanged(CSkinFrame* frame, WPARAM wParam, LPARAM lParam) {
    // StripCaptionStyle depends on this flag, so it is refreshed before the host reacts to the
    // message.
    ReadThemeActive(&frame->themeActive);
    frame->CallPrevious(WM_THEMECHANGED, wParam, lParam);
    return 0;
}

LRESULT Dispatch(const FrameEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = entry.get();
    if (message == g_msgGetLayeredWindow)
        return reinterpret_cast<LRESULT>(frame->LayeredBorderWindow());
    switch (message) {
    case WM_ENABLE: return OnEnable(frame, wParam, lParam);
    case WM_SETTEXT: return OnSetText(entry, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(frame, wParam, lParam);
    case WM_SHOWWINDOW: return OnShowWindow(frame, wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(entry, wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(entry, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(entry, wParam, lParam);
    case WM_NOTIFY: return OnNotify(frame, wParam, lParam);
    case WM_STYLECHANGING: return OnStyleChanging(frame, wParam, lParam);
    case WM_STYLECHANGED: return OnStyleChanged(frame, wParam, lParam);
    case WM_NCDESTROY: return OnNcDestroy(frame, wParam, lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(frame, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(frame, lParam);
    case WM_NCPAINT: return OnNcPaint(frame, wParam);
    case WM_NCACTIVATE: return OnNcActivate(entry, wParam);
    case WM_NCMOUSEMOVE: return OnNcMouseMove(entry, wParam, lParam);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(entry, wParam, lParam);
    case WM_NCRBUTTONDOWN: return OnNcRButtonDown(frame, wParam, lParam);
    // Undocumented non-client messages the default procedure would paint the stock caption for.
    case 0x00AE:
    case 0x00AF: return 0;
    case WM_SYSCOMMAND: return OnSysCommand(frame, wParam, lParam);
    case WM_TIMER: return OnTimer(frame, wParam);
    case WM_MOUSEMOVE: return OnMouseMove(frame, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return OnRelayedButton(frame, message, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(entry, wParam, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(frame, wParam, lParam);
    case WM_NCMOUSELEAVE: return OnNcMouseLeave(frame, wParam, lParam);
    case WM_PRINT: return OnPrint(frame, wParam, lParam);
    case WM_THEMECHANGED: return OnThemeChanged(frame, wParam, lParam);
    case WM_DWMCOMPOSITIONCHANGED: return frame->CallPrevious(message, wParam, lParam), 0;
    default: return frame->CallPrevious(message, wParam, lParam);
    }
}

// Our procedure left under a later subclass: it only passes messages on.
LRESULT PassThrough(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the removal below, because the previous procedure must still receive
    // WM_NCDESTROY, the last message of the window.
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kSkinChainProperty));
    if (message == WM_NCDESTROY)
        RemovePropW(window, kSkinChainProperty);
    if (previous == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}

} // namespace

// Tests in a fixed order: client area, elements, sizing band, caption. The point is relative to
// the window, and sides are swapped at the end for mirrored windows, whose frame coordinates run
// from the right.
LRESULT FrameHitTest(CSkinFrame* frame, POINT p) {
    CSkinLayout* layout = frame->CurrentLayout();
    if (layout == nullptr)
        return HTBORDER;
    bool mirrored = (frame->exStyle & WS_EX_LAYOUTRTL) != 0;
    auto side = [mirrored](LRESULT code) { return mirrored ? Mirror(code) : code; };
    if (p.x >= layout->GetLeftBorder() && p.x < frame->width - layout->GetRightBorder() &&
        p.y >= layout->GetTopBorder() && p.y < frame->height - layout->GetBottomBorder())
        return HTCLIENT;
    if (frame->elements != nullptr) {
        for (const auto& element : *frame->elements) {
            if (!element->HitTest(p.x, p.y))
                continue;
            if (LRESULT code = ElementHitCode(element->id))
                return side(code);
            // The first element under the point ends the search even without a code of its own;
            // the sizing band and the caption then decide.
            break;
        }
    }
    if (frame->style & WS_THICKFRAME) {
        if (LRESULT code = SizingBandCode(layout, frame->width, frame->height, p))
            return side(code);
    }
    // A child window gets no HTCAPTION from its top border, so it cannot be dragged by it.
    if (frame->style & WS_CHILD)
        return HTBORDER;
    bool caption = (frame->style & WS_CAPTION) == WS_CAPTION || !(frame->style & WS_POPUP);
    // With a top border of 30, a point at y 12 drags a captioned window, while one beside or below
    // the client area is plain border.
    return caption && p.y < layout->GetTopBorder() ? HTCAPTION : HTBORDER;
}

LRESULT CSkinFrame::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previousProc == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return CallProcedureFor(window)(previousProc, window, message, wParam, lParam);
}

void CSkinFrame::RelayToolTipEvent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (toolTip == nullptr)
        return;
    // Some tooltip controls (Wine's) ignore relayed non-client mouse messages: they go as
    // the client message at the client point, which every control handles alike.
    if (message == WM_NCMOUSEMOVE || message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) {
        POINT point = PointOf(lParam);
        // The point can be negative, since the caption lies above the client area; MAKELPARAM
        // keeps the low 16 bits, which read back as the same signed value.
        ScreenToClient(window, &point);
        message = message == WM_NCMOUSEMOVE     ? WM_MOUSEMOVE
                  : message == WM_NCLBUTTONDOWN ? WM_LBUTTONDOWN
                                                : WM_RBUTTONDOWN;
        // For non-client messages wParam is a hit-test code, which the client message would take
        // for key and button flags.
        wParam = 0;
        lParam = MAKELPARAM(point.x, point.y);
    }
    MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
    SendMessageA(toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Takes off whichever caption bits are set and remembers exactly those. Call RestoreCaptionStyle
// only after a TRUE result and while the frame still exists.
BOOL CSkinFrame::StripCaptionStyle() {
    if (themeActive || !(style & WS_CAPTION))
        return FALSE;
    strippedCaption = style & WS_CAPTION;
    // SetWindowLongA sends both style messages before it returns, so the flag needs to be set just
    // around the call for the handlers to recognise the change.
    ownStyleChange = true;
    SetWindowLongA(window, GWL_STYLE, LONG(style & ~WS_CAPTION));
    ownStyleChange = false;
    return TRUE;
}

void CSkinFrame::RestoreCaptionStyle() {
    ownStyleChange = true;
    // Starts from the window's present style, not the cached one from before, so changes the host
    // made in between survive.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | LONG(strippedCaption));
    ownStyleChange = false;
}

LRESULT CALLBACK CSkinFrame::FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr || frame->window != window)
        return PassThrough(window, message, wParam, lParam);
    FrameEntry entry(frame);
    try {
        return Dispatch(entry, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

} // namespace FWSkin
