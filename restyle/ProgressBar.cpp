#include "restyle/ProgressBar.h"

#include <commctrl.h>
#include <vsstyle.h>

#include <algorithm>
#include <new>

#include "core/Background.h"
#include "core/ComponentRegistry.h"
#include "core/MemPaint.h"
#include "core/Skin.h"
#include "core/ThemeRecords.h"
#include "core/WindowSubclass.h"
#include "restyle/SubclassData.h"
#include "restyle/UxThemeAccess.h"

namespace {

constexpr UINT_PTR kMarqueeTimer = 1;
// Pixels the marquee block moves on each timer tick.
constexpr int kMarqueeStep = 8;

// Both pointers refer to arrays of g_ProgressBarTheme, so a geometry is for immediate use and is
// not kept across a theme change.
struct PartGeometry {
    const int* area;    // x, y, width, height
    const int* margins; // left, right, top, bottom
};

PartGeometry GeometryOf(int part) {
    const ProgressBarTheme& theme = g_ProgressBarTheme;
    switch (part) {
    case kProgressBackground: return {theme.BackgroundImageArea, theme.BackgroundSizingMargins};
    case kProgressMarquee:
        // A theme without a marquee image has a width below 1 here; the block is then cut from the
        // bar's image with the bar's margins.
        if (theme.MarqueeImageArea[2] >= 1)
            return {theme.MarqueeImageArea, theme.MarqueeSizingMargins};
        return {theme.BarImageArea, theme.BarSizingMargins};
    default: return {theme.BarImageArea, theme.BarSizingMargins};
    }
}

// Null until ProgressBar_Init has run and again after OnDestroy, so callers must test the result.
PROGRESSDATA* DataOf(HWND bar) {
    return reinterpret_cast<PROGRESSDATA*>(GetWindowLongPtrA(bar, 0));
}

int ClientWidth(HWND bar) {
    RECT client;
    GetClientRect(bar, &client);
    return client.right - client.left;
}

// The minimum is tested last and therefore wins when the range is inverted: with minimum 50 and
// maximum 10, position 30 becomes 10 and then 50.
int Clamp(const PROGRESSDATA* data, int position) {
    if (position > data->maximum)
        position = data->maximum;
    if (position < data->minimum)
        position = data->minimum;
    return position;
}

void RepaintNow(HWND bar) {
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Stock bars, vertical ones and those made while the theme has no image, go back to the
// class's stock procedure for good.
LRESULT HandBackToStock(HWND bar, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Progress);
    if (stock == nullptr)
        return DefWindowProcW(bar, WM_NCCREATE, wParam, lParam);
    // The procedure is switched first, then the stock one receives this same WM_NCCREATE, since it
    // has to see the message to set up its own state.
    SubclassWindow(bar, stock);
    return CallProcedureFor(bar)(stock, bar, WM_NCCREATE, wParam, lParam);
}

LRESULT OnNcCreate(HWND bar, WPARAM wParam, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (g_ProgressBarTheme.Skin == nullptr || (create->style & PBS_VERTICAL))
        return HandBackToStock(bar, wParam, lParam);
    // A failed allocation does not stop the window from being created: the slot stays null and
    // Dispatch leaves its messages to DefWindowProcW.
    auto* data = new (std::nothrow) PROGRESSDATA();
    if (data != nullptr)
        ProgressBar_Init(bar, data);
    return DefWindowProcW(bar, WM_NCCREATE, wParam, lParam);
}

LRESULT OnNcDestroy(HWND bar, PROGRESSDATA* data) {
    SetWindowLongPtrA(bar, 0, 0);
    ReleaseWhenIdle(data);
    return DefWindowProcW(bar, WM_NCDESTROY, 0, 0);
}

// A DC in wParam is painted into, as the stock controls do for parents that draw their
// children into buffers of their own.
LRESULT OnPaint(HWND bar, PROGRESSDATA* data, HDC given) {
    if (given != nullptr) {
        ProgressBar_Paint(data, given);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    if (dc != nullptr)
        ProgressBar_Paint(data, dc);
    EndPaint(bar, &paint);
    return 0;
}

LRESULT GetRange(const PROGRESSDATA* data, WPARAM wParam, PBRANGE* range) {
    if (range != nullptr) {
        range->iLow = data->minimum;
        range->iHigh = data->maximum;
    }
    // The range structure is optional; the return value carries one limit in either case, the
    // minimum for a nonzero wParam.
    return wParam != 0 ? data->minimum : data->maximum;
}

LRESULT SetStep(PROGRESSDATA* data, int step) {
    int old = data->step;
    data->step = step;
    return old;
}

LRESULT SetMarquee(HWND bar, PROGRESSDATA* data, bool on, UINT interval) {
    data->marquee = on ? 1 : 0;
    if (on)
        SetTimer(bar, kMarqueeTimer, interval, nullptr);
    else
        KillTimer(bar, kMarqueeTimer);
    return data->marquee;
}

LRESULT Handle(HWND bar, PROGRESSDATA* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: ProgressBar_OnCreate(bar, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_NCDESTROY: return OnNcDestroy(bar, data);
    case WM_PAINT: return OnPaint(bar, data, reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT: ProgressBar_Paint(data, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_TIMER: ProgressBar_OnTimer(data, wParam); return 0;
    case PBM_SETRANGE: return ProgressBar_SetRange(data, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETPOS: return ProgressBar_SetPos(data, static_cast<int>(wParam));
    case PBM_DELTAPOS: return ProgressBar_DeltaPos(data, static_cast<int>(wParam));
    case PBM_SETSTEP: return SetStep(data, static_cast<int>(wParam));
    case PBM_GETSTEP: return data->step; // the step is kept, so it is answered
    case PBM_STEPIT: return ProgressBar_StepIt(data);
    case PBM_SETRANGE32:
        return ProgressBar_SetRange(data, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: return GetRange(data, wParam, reinterpret_cast<PBRANGE*>(lParam));
    case PBM_GETPOS: return data->position;
    case PBM_SETMARQUEE: return SetMarquee(bar, data, wParam != 0, static_cast<UINT>(lParam));
    default: return DefWindowProcW(bar, message, wParam, lParam);
    }
}

// Every call on a bar with a record counts itself, so that the record outlives whatever
// a call out does to the bar.
LRESULT Dispatch(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        return OnNcCreate(bar, wParam, lParam);
    PROGRESSDATA* data = DataOf(bar);
    if (data == nullptr)
        return DefWindowProcW(bar, message, wParam, lParam);
    CEntryGuard<PROGRESSDATA> entry(data);
    return Handle(bar, data, message, wParam, lParam);
}

// The columns the bar fills in a track: its share of the track, or the marquee block,
// which wraps around to the track's left end. The number of rectangles (0 to 2).
int FilledRects(const PROGRESSDATA* data, const RECT& track, RECT (&rects)[2]) {
    int width = track.right - track.left;
    if (GetWindowLongPtrW(data->bar, GWL_STYLE) & PBS_MARQUEE) {
        int area = g_ProgressBarTheme.MarqueeImageArea[2];
        int block = area >= 1 ? area : std::max(width / 10, 20);
        int offset = data->marqueeOffset;
        if (offset + block <= width) {
            rects[0] = {track.left + offset, track.top, track.left + offset + block, track.bottom};
            return 1;
        }
        rects[0] = {track.left, track.top, track.left + offset + block - width, track.bottom};
        rects[1] = {track.left + offset, track.top, track.right, track.bottom};
        return 2;
    }
    int filled = MulDiv(data->position - data->minimum, width, data->maximum - data->minimum);
    rects[0] = {track.left, track.top, track.left + filled, track.bottom};
    return 1;
}

void DrawSkinnedBar(const PROGRESSDATA* data, HDC dc, const RECT& client) {
    ProgressBar_DrawPart(data, dc, kProgressBackground, &client);
    int part = (GetWindowLongPtrW(data->bar, GWL_STYLE) & PBS_MARQUEE) ? kProgressMarquee : kProgressBar;
    RECT rects[2];
    int count = FilledRects(data, client, rects);
    for (int i = 0; i < count; ++i)
        ProgressBar_DrawPart(data, dc, part, &rects[i]);
}

// Without a progress image the bar still shows itself as a stock one does: in the visual
// style's progress parts, else on the face colour inside an edge with the highlight colour.
void DrawStockLookingBar(const PROGRESSDATA* data, HDC dc, const RECT& client) {
    RECT rects[2];
    HTHEME theme = DynOpenThemeData(data->bar, L"PROGRESS");
    if (theme != nullptr) {
        DynDrawThemeBackground(theme, dc, PP_BAR, 0, &client, nullptr);
        RECT content = client;
        DynGetThemeBackgroundContentRect(theme, dc, PP_BAR, 0, &client, &content);
        int count = FilledRects(data, content, rects);
        for (int i = 0; i < count; ++i)
            if (rects[i].right > rects[i].left)
                DynDrawThemeBackground(theme, dc, PP_CHUNK, 0, &rects[i], &content);
        DynCloseThemeData(theme);
        return;
    }
    RECT content = client;
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &content, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    int count = FilledRects(data, content, rects);
    for (int i = 0; i < count; ++i)
        FillRect(dc, &rects[i], GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Drops the result of the load: after a failure Skin is null, and bars created from then on go to
// the stock procedure.
void LoadProgressSkinStep() {
    LoadProgressSkin();
}

const ThemeRebuildRegistration kRebuild(ThemeRebuildStep::ProgressBar, LoadProgressSkinStep);

} // namespace

LRESULT CALLBACK ProgressBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Dispatch(bar, message, wParam, lParam);
    } catch (...) {
        // An exception must not leave a window procedure into the system code that called it, so
        // the message gets default handling instead.
        return DefWindowProcW(bar, message, wParam, lParam);
    }
}

bool LoadProgressSkin() {
    // The old skin goes first and the pointer is nulled at once, so each failing return below
    // leaves null, which OnNcCreate and ProgressBar_DrawPart test for.
    delete g_ProgressBarTheme.Skin;
    g_ProgressBarTheme.Skin = nullptr;
    if (g_ProgressBarTheme.ImageFile == nullptr)
        return false;
    auto* skin = new (std::nothrow) Kalvo::CSkin();
    if (skin == nullptr)
        return false;
    if (!skin->LoadFromFileA(g_ProgressBarTheme.ImageFile)) {
        delete skin;
        return false;
    }
    g_ProgressBarTheme.Skin = skin;
    return true;
}

void ProgressBar_Init(HWND bar, PROGRESSDATA* data) {
    data->bar = bar;
    data->position = 0;
    data->minimum = 0;
    data->maximum = 100;
    data->step = 10;
    data->marquee = 0;
    data->barWidth = 0;
    data->marqueeOffset = 0;
    SetWindowLongPtrA(bar, 0, reinterpret_cast<LONG_PTR>(data));
}

void ProgressBar_OnCreate(HWND bar, const CREATESTRUCTW* create) {
    SetWindowLongPtrW(bar, GWL_EXSTYLE,
                      create->dwExStyle & ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE));
    SetWindowLongPtrW(bar, GWL_STYLE, create->style & ~WS_BORDER);
    // Changed frame styles take effect only after SWP_FRAMECHANGED makes the window recompute its
    // non-client area; size, place and order stay as they are.
    SetWindowPos(bar, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void ProgressBar_Paint(PROGRESSDATA* data, HDC dc) {
    RECT client;
    GetClientRect(data->bar, &client);
    MEMPAINT paint;
    BeginMemPaint(&paint, dc, &client, 0, nullptr, false, 255);
    DrawParentBackground(data->bar, paint.dc, nullptr, 0);
    // The parent may have destroyed the bar meanwhile: nothing more reaches its DC.
    if (data->entries.Released()) {
        DiscardMemPaint(&paint);
        return;
    }
    if (g_ProgressBarTheme.Skin != nullptr)
        DrawSkinnedBar(data, paint.dc, client);
    else
        DrawStockLookingBar(data, paint.dc, client);
    EndMemPaint(&paint);
}

// Cuts a part's image area into a 3 by 3 grid, row by row from the top left, as x, y, width and
// height. Area 10, 0, 20, 12 with margins 3, 3, 2, 2 gives the centre slice 13, 2, 14, 8.
void ProgressSkin_GetSlices(int part, SKINRECT (&slices)[9]) {
    PartGeometry geometry = GeometryOf(part);
    int x = geometry.area[0], y = geometry.area[1], w = geometry.area[2], h = geometry.area[3];
    int l = geometry.margins[0], r = geometry.margins[1], t = geometry.margins[2], b = geometry.margins[3];
    int midW = w - l - r, midH = h - t - b;
    slices[0] = {x, y, l, t};
    slices[1] = {x + l, y, midW, t};
    slices[2] = {x + w - r, y, r, t};
    slices[3] = {x, y + t, l, midH};
    slices[4] = {x + l, y + t, midW, midH};
    slices[5] = {x + w - r, y + t, r, midH};
    slices[6] = {x, y + h - b, l, b};
    slices[7] = {x + l, y + h - b, midW, b};
    slices[8] = {x + w - r, y + h - b, r, b};
}

void ProgressBar_DrawPart(const PROGRESSDATA*, HDC dc, int part, const RECT* rect) {
    Kalvo::CSkin* skin = g_ProgressBarTheme.Skin;
    if (skin == nullptr)
        return;
    SKINRECT s[9];
    ProgressSkin_GetSlices(part, s);
    PartGeometry geometry = GeometryOf(part);
    int l = geometry.margins[0], r = geometry.margins[1], t = geometry.margins[2], b = geometry.margins[3];
    int X = rect->left, Y = rect->top, W = rect->right - rect->left, H = rect->bottom - rect->top;
    int midW = std::max(0, W - l - r);
    auto draw = [&](int x, int y, int width, int height, const SKINRECT& src) {
        SKINRECT dst = {x, y, width, height};
        skin->DrawAlpha(dc, &dst, &src, 255);
    };
    // Left pieces need a part wider than the left margin, right pieces need room beyond it. With
    // margins of 4 and a width of 6 the left side is drawn and the right is left out.
    bool left = l < W, right = r < W - l;
    if (left)
        draw(X, Y, s[0].width, s[0].height, s[0]);
    if (right)
        draw(X + W - r, Y, s[2].width, s[2].height, s[2]);
    if (left)
        draw(X, Y + H - b, s[6].width, s[6].height, s[6]);
    if (right)
        draw(X + W - r, Y + H - b, s[8].width, s[8].height, s[8]);
    draw(X + l, Y, midW, t, s[1]);
    draw(X + l, Y + H - b, midW, b, s[7]);
    if (left)
        draw(X, Y + t, l, H - t - b, s[3]);
    if (right)
        draw(X + W - r, Y + t, r, H - t - b, s[5]);
    draw(X + l, Y + t, midW, H - t - b, s[4]);
}

void ProgressBar_OnTimer(PROGRESSDATA* data, UINT_PTR id) {
    if (id != kMarqueeTimer)
        return;
    data->marqueeOffset += kMarqueeStep;
    // Starts over at 0 once the whole block has wrapped round: on a 200 pixel bar, offset 192 is
    // the last before 0.
    if (data->marqueeOffset >= ClientWidth(data->bar))
        data->marqueeOffset = 0;
    RepaintNow(data->bar);
}

int ProgressBar_SetPos(PROGRESSDATA* data, int position) {
    int old = data->position;
    if (position == old)
        return old;
    data->position = Clamp(data, position);
    int width = MulDiv(data->position - data->minimum, ClientWidth(data->bar), data->maximum - data->minimum);
    // Compared in pixels, so small steps do not force a repaint: on a 50 pixel bar with range 0 to
    // 100, positions 11 and 12 both give 6.
    if (width != data->barWidth) {
        data->barWidth = width;
        RepaintNow(data->bar);
    }
    return old;
}

int ProgressBar_DeltaPos(PROGRESSDATA* data, int delta) {
    int old = data->position;
    if (delta == 0)
        return old;
    data->position = Clamp(data, old + delta);
    RepaintNow(data->bar);
    return old;
}

// Past the maximum the bar starts over at the minimum; below the minimum it wraps back in
// from the top, as the stock control wraps a negative step.
int ProgressBar_StepIt(PROGRESSDATA* data) {
    int old = data->position;
    long long position = static_cast<long long>(old) + data->step;
    long long span = static_cast<long long>(data->maximum) - data->minimum;
    if (position > data->maximum)
        position = data->minimum;
    else if (position < data->minimum)
        position = span > 0 ? (position - data->minimum) % span + data->maximum : data->minimum;
    data->position = static_cast<int>(position);
    if (data->position != old)
        RepaintNow(data->bar);
    return old;
}

LRESULT ProgressBar_SetRange(PROGRESSDATA* data, int minimum, int maximum) {
    // The old limits are packed as two words, minimum low and maximum high, so only their low 16
    // bits are reported: 70000 comes back as 4464.
    LRESULT old = MAKELONG(data->minimum & 0xFFFF, data->maximum & 0xFFFF);
    if (minimum == data->minimum && maximum == data->maximum)
        return old;
    data->minimum = minimum;
    data->maximum = maximum;
    // Must follow the two assignments, since Clamp reads the new limits from the data.
    data->position = Clamp(data, data->position);
    // Only invalidates, unlike RepaintNow, so a position set right after the range can share the
    // same paint.
    RedrawWindow(data->bar, nullptr, nullptr, RDW_INVALIDATE);
    return old;
}
