/*
 * Turns colours, gradient records and rectangles into GDI or GDI+ calls on the caller's DC. A
 * gradient takes one of three ways: a record of one colour becomes a single brush fill, a whole
 * area goes to GradientFill as up to three stacked rectangles, and a part of a banded area is
 * filled row by row. The GDI rounded rectangle runs the same gradient code under a round clip.
 * Pens, brushes, clips, origins and text settings changed on the DC are put back before return.
 * Selections are declared after the objects they select, so they are undone before those objects
 * are deleted.
 */
#include "core/Drawing.h"

#include <algorithm>

#include "core/GdiHolders.h"
#include "core/Measure.h"
#include "core/UnmirroredDC.h"

namespace {

// A COLORREF is 0x00BBGGRR, with red in the lowest byte; the pixels of a 32-bit DIB have blue
// there instead.
int Red(COLORREF c) {
    return c & 0xFF;
}
int Green(COLORREF c) {
    return (c >> 8) & 0xFF;
}
int Blue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// Equal end colours are not enough: a band of another colour between them still makes a visible
// gradient, so both band colours must be unset too.
bool IsSolid(const GRADIENTEX* g) {
    return g->from == g->to && g->band1Color == kNoColour && g->band2Color == kNoColour;
}

// GradientFill takes each 8-bit channel in the high byte of a 16-bit one.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    // The shift puts 0x80 into GradientFill's range as 0x8000.
    v.Red = static_cast<COLOR16>(Red(c) << 8);
    v.Green = static_cast<COLOR16>(Green(c) << 8);
    v.Blue = static_cast<COLOR16>(Blue(c) << 8);
    v.Alpha = 0;
    return v;
}

// Multiplies before dividing, so that small steps are not lost: from 200 to 100, row 3 of 10 gives
// 200 + 3 * -100 / 10 = 170. The caller guarantees a span of at least 1.
int InterpolateChannel(int a, int b, int offset, int span) {
    int value = a + offset * (b - a) / span;
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The colour offset rows into a span of span rows from a to b; a span without rows (a
// band as tall as the whole area) keeps its start colour instead of dividing by zero.
// Rows outside the span are held to the channel range so they cannot spill into the
// neighbouring channel.
COLORREF Interpolate(COLORREF a, COLORREF b, int offset, int span) {
    if (span < 1)
        return a & 0x00FFFFFF;
    // Each channel moves on its own, since interpolating the packed value would carry from one
    // channel into the next.
    return RGB(InterpolateChannel(Red(a), Red(b), offset, span),
               InterpolateChannel(Green(a), Green(b), offset, span),
               InterpolateChannel(Blue(a), Blue(b), offset, span));
}

void FillSolid(HDC dc, const RECT* rect, COLORREF colour) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, rect, brush);
}

// Row by row, since the colour changes its slope at the band's end.
void FillRowsAcrossBand(HDC dc, const GRADIENTEX* g, const RECT* part, const RECT* whole) {
    // Two slopes meet at bandEnd. With a height of 20 and a band of 5, row 2 is 2/5 of the way
    // from the start colour to the band colour, and row 10 is 5/15 of the way from the band colour
    // to the end colour. Offsets count from the top of whole, not of part, so a partial repaint
    // matches its surroundings.
    int height = whole->bottom - whole->top;
    int bandEnd = whole->top + g->band1Size;
    COLORREF current = kNoColour;
    HBRUSH brush = nullptr;
    for (int y = part->top; y < part->bottom; ++y) {
        COLORREF colour = y < bandEnd ? Interpolate(g->from, g->band1Color, y - whole->top, g->band1Size)
                                      : Interpolate(g->band1Color, g->to, y - bandEnd, height - g->band1Size);
        // Neighbouring rows often round to the same colour, so the brush is kept until the colour
        // changes. The null test makes the first row create one whatever its colour is.
        if (brush == nullptr || colour != current) {
            if (brush != nullptr)
                DeleteObject(brush);
            brush = CreateSolidBrush(colour);
            current = colour;
        }
        RECT row = {part->left, y, part->right, y + 1};
        FillRect(dc, &row, brush);
    }
    // Still null when part has no rows.
    if (brush != nullptr)
        DeleteObject(brush);
}

Gdiplus::Color Opaque(COLORREF c) {
    return Gdiplus::Color(255, static_cast<BYTE>(Red(c)), static_cast<BYTE>(Green(c)),
                          static_cast<BYTE>(Blue(c)));
}

// Clockwise from the top-left corner; a square corner is a one-pixel segment, and the
// arcs keep inside the rectangle's last column and row.
void AddRoundRectFigure(Gdiplus::GraphicsPath* path, int x, int y, int w, int h, int d, DWORD corners) {
    // The straight sides are not added by hand: GDI+ joins each new segment to the end of the one
    // before, and CloseFigure draws the last side. This works only while the corners are added in
    // order around the figure.
    bool arcs = d >= 1;
    if (arcs && (corners & kCornerTopLeft))
        path->AddArc(x, y, d, d, 180.0f, 90.0f);
    else
        path->AddLine(x, y, x + 1, y);
    if (arcs && (corners & kCornerTopRight))
        path->AddArc(x + w - d - 1, y, d, d, 270.0f, 90.0f);
    else
        path->AddLine(x + w - 1, y, x + w - 1, y + 1);
    if (arcs && (corners & kCornerBottomRight))
        path->AddArc(x + w - d - 1, y + h - d - 1, d, d, 0.0f, 90.0f);
    else
        path->AddLine(x + w - 1, y + h - 1, x + w - 2, y + h - 1);
    if (arcs && (corners & kCornerBottomLeft))
        path->AddArc(x, y + h - d - 1, d, d, 90.0f, 90.0f);
    else
        path->AddLine(x, y + h - 1, x, y + h - 2);
    path->CloseFigure();
}

// A region in logical coordinates of dc moved to device coordinates, which is what
// clip regions are given in.
void LogicalToDeviceRegion(HDC dc, HRGN region) {
    // Only the two origins are applied, so the mapping mode must be one logical unit per pixel.
    // With a window origin of 5 and a viewport origin of 20 the region moves by 15.
    POINT window = {}, viewport = {};
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    OffsetRgn(region, viewport.x - window.x, viewport.y - window.y);
}

} // namespace

BOOL SafeAlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                    BLENDFUNCTION blend) {
    // A mirrored destination would flip the source bits unless its layout preserves bitmap
    // orientation. A failed GetLayout counts as not mirrored.
    DWORD layout = GetLayout(dst);
    bool mirrored =
        layout != GDI_ERROR && (layout & LAYOUT_RTL) && !(layout & LAYOUT_BITMAPORIENTATIONPRESERVED);
    if (!mirrored)
        return AlphaBlend(dst, x, y, cx, cy, src, sx, sy, scx, scy, blend);
    // The source area is first copied to the origin of a memory bitmap, and the blend reads from
    // that copy, so its source offsets become 0, 0. When the DC or the bitmap cannot be made,
    // nothing is drawn and the result is FALSE.
    MemoryDC copy(dst);
    GdiObject<HBITMAP> bitmap(CreateDib32(dst, scx, scy, nullptr));
    if (copy == nullptr || bitmap == nullptr)
        return FALSE;
    SelectedObject selected(copy, bitmap);
    BitBlt(copy, 0, 0, scx, scy, src, sx, sy, SRCCOPY);
    return AlphaBlend(dst, x, y, cx, cy, copy, 0, 0, scx, scy, blend);
}

void PatBltSolid(HDC dc, const RECT* rect, COLORREF colour) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    // Declared after the brush, so the old brush is back in the DC before the new one is deleted.
    SelectedObject selected(dc, brush);
    PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
}

// Paints the whole rectangle; without a record or a rectangle it does nothing. Both band sizes are
// distances from an edge: the first from the top, the second from the bottom.
void DrawGradient(HDC dc, const GRADIENTEX* g, const RECT* rect) {
    if (g == nullptr || rect == nullptr)
        return;
    if (IsSolid(g)) {
        FillSolid(dc, rect, g->from);
        return;
    }
    // GradientFill takes each rectangle as its top-left and bottom-right vertices, so a band edge
    // needs two vertices of the same colour: one to end the rectangle above and one to start the
    // rectangle below.
    TRIVERTEX vertices[6];
    ULONG count = 0;
    vertices[count++] = Vertex(rect->left, rect->top, g->from);
    if (g->band1Size > 0) {
        vertices[count++] = Vertex(rect->right, rect->top + g->band1Size, g->band1Color);
        vertices[count++] = Vertex(rect->left, rect->top + g->band1Size, g->band1Color);
    }
    if (g->band2Size > 0) {
        vertices[count++] = Vertex(rect->right, rect->bottom - g->band2Size, g->band2Color);
        vertices[count++] = Vertex(rect->left, rect->bottom - g->band2Size, g->band2Color);
    }
    vertices[count++] = Vertex(rect->right, rect->bottom, g->to);
    // The pairs are fixed because vertices are appended two by two. Without bands there are 2
    // vertices and one mesh is used; with one band 4 and two; with both 6 and three.
    GRADIENT_RECT meshes[3] = {{0, 1}, {2, 3}, {4, 5}};
    GradientFill(dc, vertices, count, meshes, count / 2,
                 g->horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

// Band sizes of 0 keep DrawGradient to a single mesh and DrawGradientPart to its two-vertex case,
// and the unset band colours let IsSolid recognise equal ends.
GRADIENTEX PlainGradient(const GRADIENT& colours, bool horizontal) {
    return GRADIENTEX{colours.from, colours.to, static_cast<BYTE>(horizontal ? 1 : 0), kNoColour, 0,
                      kNoColour,    0};
}

// Colours are worked out from the position of part within whole, so pieces painted at different
// times join up. Missing arguments and an area without height paint nothing and still return TRUE.
BOOL DrawGradientPart(HDC dc, const GRADIENTEX* g, const RECT* part, const RECT* whole) {
    if (g == nullptr || part == nullptr || whole == nullptr)
        return TRUE;
    if (IsSolid(g)) {
        PatBltSolid(dc, part, g->from);
        return TRUE;
    }
    int height = whole->bottom - whole->top;
    if (height < 1)
        return TRUE;
    if (g->band1Size < 1) {
        // The vertices get the colours that whole has at part's first and last rows. For a height
        // of 100 and a channel going from 0 to 200, a part covering rows 50 to 99 runs from 100 to
        // 198.
        TRIVERTEX vertices[2] = {
            Vertex(part->left, part->top, Interpolate(g->from, g->to, part->top - whole->top, height)),
            Vertex(part->right, part->bottom,
                   Interpolate(g->from, g->to, part->bottom - 1 - whole->top, height))};
        GRADIENT_RECT mesh = {0, 1};
        GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
        return TRUE;
    }
    FillRowsAcrossBand(dc, g, part, whole);
    return TRUE;
}

void DrawRoundRectGdiplus(CGdiplusToken* token, HDC dc, const RECT* rect, int radius, COLORREF border,
                          const GRADIENT* fill, DWORD corners) {
    // Without the caller's reference GDI+ may not be started.
    if (token == nullptr || rect == nullptr)
        return;
    int x = rect->left, y = rect->top;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0)
        return;
    // A corner's diameter cannot exceed either side, or the arcs would overlap: radius 8 in a 40
    // by 10 rectangle gives min(16, 40, 10) = 10. A radius of 0 or less gives square corners.
    int d = std::min({2 * radius, w, h});
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    AddRoundRectFigure(&path, x, y, w, h, d, corners);
    CUnmirroredDC surface(dc, rect);
    // Declared after surface, so the Graphics object is destroyed while the DC it draws on still
    // exists.
    Gdiplus::Graphics graphics(static_cast<HDC>(surface));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (fill != nullptr && fill->from != kNoColour) {
        Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(x, y, w, h), Opaque(fill->from), Opaque(fill->to),
                                           Gdiplus::LinearGradientModeVertical);
        brush.SetWrapMode(Gdiplus::WrapModeTile);
        graphics.FillPath(&brush, &path);
    }
    // Stroked after the fill so that the outline stays on top of it; kNoColour leaves the outline
    // out.
    if (border != kNoColour) {
        Gdiplus::Pen pen(Opaque(border), 1.0f);
        pen.SetAlignment(Gdiplus::PenAlignmentCenter);
        graphics.DrawPath(&pen, &path);
    }
}

// The fill comes first, under a round clip, and the outline is drawn over its edge. A null fill or
// an unset start colour leaves the inside untouched.
void DrawRoundRect(HDC dc, const RECT* rect, int radius, COLORREF border, const GRADIENT* fill) {
    if (rect == nullptr)
        return;
    if (fill != nullptr && fill->from != kNoColour) {
        // The round clip narrows the caller's clip and is undone afterwards, so the caller
        // keeps the clip it had.
        int saved = SaveDC(dc);
        GdiObject<HRGN> round(CreateRoundRectRgn(rect->left, rect->top, rect->right + 1, rect->bottom + 1,
                                                 2 * radius, 2 * radius));
        // Must come before the clip is selected, because clip regions ignore the DC's origins
        // while the rectangle is in logical coordinates.
        LogicalToDeviceRegion(dc, round);
        ExtSelectClipRgn(dc, round, RGN_AND);
        GRADIENTEX gradient = PlainGradient(*fill, false);
        RECT inner = {rect->left, rect->top + 1, rect->right, rect->bottom - 1};
        DrawGradient(dc, &gradient, &inner);
        RestoreDC(dc, saved);
    }
    // Without a border the stock null pen is selected, so RoundRect draws no line; the null brush
    // keeps it from painting over the gradient.
    GdiObject<HPEN> pen(border != kNoColour ? CreatePen(PS_SOLID, 1, border) : nullptr);
    SelectedObject selectedPen(dc, border != kNoColour ? static_cast<HGDIOBJ>(pen.get())
                                                       : GetStockObject(NULL_PEN));
    SelectedObject selectedBrush(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rect->left, rect->top, rect->right, rect->bottom, 2 * radius, 2 * radius);
}

int DrawShadowTextCompat(HDC dc, const wchar_t* text, int length, RECT* rect, DWORD format,
                         COLORREF textColour, COLORREF shadowColour, int dx, int dy) {
    typedef int(WINAPI * DrawShadowTextFn)(HDC, LPCWSTR, UINT, RECT*, DWORD, COLORREF, COLORREF, int, int);
    // DrawShadowText is looked up at run time because only version 6 of comctl32 exports it.
    // Without it the text is drawn plainly and the shadow colour and offsets go unused.
    auto drawShadowText =
        reinterpret_cast<DrawShadowTextFn>(reinterpret_cast<void*>(GetComCtlProc("DrawShadowText")));
    if (drawShadowText != nullptr)
        return drawShadowText(dc, text, static_cast<UINT>(length), rect, format, textColour, shadowColour, dx,
                              dy);
    // Transparent mode leaves the background between the letters as it was.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, textColour);
    int result = DrawTextW(dc, text, length, rect, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return result;
}

// Shifts the DC's origin so that the parent, drawing in its own client coordinates, puts the right
// piece of itself under wnd. A window without a parent is asked to paint itself.
void PrintParentBackground(HWND wnd, HDC dc, const RECT* clip, bool windowRect) {
    HWND parent = GetParent(wnd);
    if (parent == nullptr)
        parent = wnd;
    RECT r;
    GdiObject<HRGN> saved(clip != nullptr ? CreateRectRgn(0, 0, 0, 0) : nullptr);
    int clipState = 0; // -1 error, 0 no clip region, 1 saved
    if (clip != nullptr) {
        r = *clip;
        // The clip is narrowed only if the old one could be read, since it could not be put back
        // otherwise.
        clipState = saved != nullptr ? GetClipRgn(dc, saved) : -1;
        if (clipState != -1)
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    } else {
        GetClientRect(wnd, &r);
    }
    POINT offset;
    if (windowRect) {
        RECT w;
        GetWindowRect(wnd, &w);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&w), 2);
        // Measured from the window's outer corner, so the frame is included; the other branch
        // measures from the client area.
        offset = {r.left - w.left, r.top - w.top};
    } else {
        MapWindowPoints(wnd, parent, reinterpret_cast<POINT*>(&r), 2);
        // Without a clip, a client area at (30, 40) in the parent gives an offset of (-30, -40),
        // and the parent's point (30, 40) lands on the DC's origin.
        offset = {-r.left, -r.top};
    }
    POINT origin;
    OffsetViewportOrgEx(dc, offset.x, offset.y, &origin);
    // The background is erased first, then the client content is printed over it; the other order
    // would wipe the content out.
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    // State 0 also stands when no clip was passed. The clip test keeps that case from removing a
    // clip region the caller had set.
    if (clipState == 0 && clip != nullptr)
        SelectClipRgn(dc, nullptr);
    else if (clipState == 1)
        SelectClipRgn(dc, saved);
}

COLORREF LightenColor(COLORREF colour, int percent) {
    // Outside 0 to 100 a channel would leave 0 to 255 and wrap.
    percent = std::clamp(percent, 0, 100);
    // A weighted mean of the channel and 255: at 40 percent, 100 becomes (40 * 255 + 60 * 100) /
    // 100 = 162.
    auto lighten = [percent](int channel) { return (percent * 255 + (100 - percent) * channel) / 100; };
    return RGB(lighten(Red(colour)), lighten(Green(colour)), lighten(Blue(colour)));
}

COLORREF GrayColor(COLORREF colour) {
    // The weights add up to 100, so the sum stays within a byte. Each term is rounded down by
    // itself, which makes white 76 + 153 + 25 = 254.
    int g = Red(colour) * 30 / 100 + Green(colour) * 60 / 100 + Blue(colour) * 10 / 100;
    return RGB(g, g, g);
}
