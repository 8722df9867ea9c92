/*
 * Turns an existing window into a rounded group box by replacing its window procedure and keeping
 * its state in a heap record behind a window property. SetGroupXP fills the record, sets the
 * property and then subclasses, in that order, because GroupXPMessage finds the record through the
 * property. Painting, sizing, text and icon changes are then handled here, and unhandled messages
 * go to the previous procedure. The record is freed on WM_DESTROY if the old procedure can be put
 * back, otherwise on WM_NCDESTROY.
 */
#include "bars/GroupXP.h"

#include "core/WindowSubclass.h"
#include "core/ExceptionBoundary.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "KalvoxDecorations.h"

#include <new>

const wchar_t kGroupXPProperty[] = L"GroupXP::Data";

namespace {

constexpr int kTextLength = 256;
constexpr int kLargeHeaderBottom = 36;
constexpr int kLargeTitleHeight = 24;
constexpr int kLargeTitleLeft = 43;
constexpr UINT kTitleFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// On Windows 2000 the text of an ANSI window is read in its own character set.
void ReadTitle(HWND window, wchar_t (&text)[kTextLength]) {
    // Emptied first, so a conversion that yields null leaves an empty title.
    text[0] = 0;
    if (IsWindows2000() && !IsWindowUnicode(window)) {
        char ansi[kTextLength];
        GetWindowTextA(window, ansi, kTextLength);
        CConvertedString wide(ansi);
        if (wide.get() != nullptr)
            lstrcpynW(text, wide.get(), kTextLength);
        return;
    }
    GetWindowTextW(window, text, kTextLength);
}

// Uses whatever font the caller has selected: DrawLargeHeader selects its own, DrawSmallHeader
// keeps the one already in the DC.
void DrawTitle(HWND window, HDC dc, RECT rect) {
    wchar_t text[kTextLength];
    ReadTitle(window, text);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, g_Colors.Group.CaptionText);
    DrawTextW(dc, text, -1, &rect, kTitleFormat);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

RECT DrawSmallHeader(HWND window, HDC dc, int right) {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // The height follows the font: a tmHeight of 13 gives a bottom of 20, so 19 rows below the
    // border line. PaintGroupXP starts the body at that bottom.
    RECT header = {1, 1, right - 1, metrics.tmHeight + 7};
    GRADIENTEX gradient = PlainGradient(g_Colors.Group.Caption, false);
    DrawGradient(dc, &gradient, &header);
    RECT text = header;
    text.left = metrics.tmAveCharWidth;
    DrawTitle(window, dc, text);
    return header;
}

HFONT CreateLargeTitleFont() {
    LOGFONTW font = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative height asks for the character height without internal leading, here 24 pixels.
    font.lfHeight = -kLargeTitleHeight;
    return CreateFontIndirectW(&font);
}

RECT DrawLargeHeader(HWND window, const GROUPXPDATA* data, HDC dc, int right) {
    RECT header = {1, 1, right - 1, kLargeHeaderBottom};
    // Only the from colour is tested, so a pair whose from is kNoColour is ignored whatever its
    // other colour.
    GRADIENT colours = data->header.from != kNoColour ? data->header : g_Colors.Group.SmartCaption;
    GRADIENTEX gradient = PlainGradient(colours, data->horizontal != 0);
    DrawGradient(dc, &gradient, &header);
    // Declared outside the block so that the font outlives its selection into the DC.
    GdiObject<HFONT> font(CreateLargeTitleFont());
    {
        SelectedObject selected(dc, font);
        RECT text = header;
        text.left = kLargeTitleLeft;
        DrawTitle(window, dc, text);
    }
    // The request passes through GroupXPMessage to the previous procedure. Zero sizes without
    // DI_DEFAULTSIZE draw the icon at its own size: 32 pixels from x = 6 end at 38, clear of the
    // title at 43.
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    if (icon != nullptr)
        DrawIconEx(dc, 6, 2, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return header;
}

// The pixels of the top corners that lie outside the rounded outline.
void ExcludeTopCorners(HDC dc, int right) {
    // Each corner loses three pixels of row 1 and three of its outer column. With right = 200 that
    // is x 196 to 198 in row 1 and column 198 in rows 1 to 3, inside the border at 199.
    ExcludeClipRect(dc, 1, 1, 4, 2);
    ExcludeClipRect(dc, 1, 1, 2, 4);
    ExcludeClipRect(dc, right - 4, 1, right - 1, 2);
    ExcludeClipRect(dc, right - 2, 1, right - 1, 4);
}

LRESULT OnPaint(HWND window, const GROUPXPDATA* data) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc != nullptr)
        PaintGroupXP(window, data, dc);
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnSize(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    // Region coordinates count from the window's own corner, so the size is used, not the screen
    // position. The region leaves out its last column and row, hence the + 1: a width of 200
    // passes 201.
    GdiObject<HRGN> region(
        CreateRoundRectRgn(0, 0, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 9, 9));
    // The window owns the region once it is set.
    if (region != nullptr && SetWindowRgn(window, region, TRUE))
        region.release();
    return 0;
}

LRESULT OnSetText(HWND window, const GROUPXPDATA* data, LPARAM lParam) {
    // Redrawing is off during the call so that the previous procedure cannot paint the new text in
    // its own style; the box is repainted afterwards through WM_PAINT.
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    LRESULT result = CallProcedureFor(window)(data->previous, window, WM_SETTEXT, 0, lParam);
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

LRESULT OnSetIcon(HWND window, const GROUPXPDATA* data, WPARAM wParam, LPARAM lParam) {
    RECT iconArea = {6, 1, 38, 33};
    // This only marks the area; the later WM_PAINT asks for the icon again and so gets the new
    // one.
    InvalidateRect(window, &iconArea, TRUE);
    return CallProcedureFor(window)(data->previous, window, WM_SETICON, wParam, lParam);
}

// An icon handle supplied by the caller is not in loadedIcon and stays the caller's. The property
// is marked before the delete because later messages still look the record up.
void FreeRecord(HWND window, GROUPXPDATA* data) {
    if (data->loadedIcon != nullptr)
        DestroyIcon(data->loadedIcon);
    MarkRecordFreed(window, kGroupXPProperty);
    delete data;
}

LRESULT CALLBACK GroupXPProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT OnDestroy(HWND window, GROUPXPDATA* data) {
    // Called first, since the record that holds the previous procedure may be gone a few lines
    // later.
    CallProcedureFor(window)(data->previous, window, WM_DESTROY, 0, 0);
    // A subclass installed on top still calls this one; the record then lives on until
    // the window's last message.
    if (RestoreWindowProc(window, GroupXPProc, data->previous))
        FreeRecord(window, data);
    return 0;
}

LRESULT OnNcDestroy(HWND window, GROUPXPDATA* data, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallProcedureFor(window)(data->previous, window, WM_NCDESTROY, wParam, lParam);
    FreeRecord(window, data);
    return result;
}

LRESULT GroupXPMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = static_cast<GROUPXPDATA*>(GetLiveRecord(window, kGroupXPProperty));
    // Without a record the previous procedure is unknown, so default handling is all that remains.
    if (data == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaint(window, data);
    // PaintGroupXP fills the interior itself; erasing before it would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: return OnSize(window);
    case WM_SETTEXT: return OnSetText(window, data, lParam);
    case WM_SETICON: return OnSetIcon(window, data, wParam, lParam);
    // Kept from the previous procedure, which could repaint itself in answer.
    case WM_UPDATEUISTATE: return 0;
    case WM_DESTROY: return OnDestroy(window, data);
    case WM_NCDESTROY: return OnNcDestroy(window, data, wParam, lParam);
    default: return CallProcedureFor(window)(data->previous, window, message, wParam, lParam);
    }
}

LRESULT CALLBACK GroupXPProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A C++ exception must not unwind through the system code that called the procedure; the
    // message then answers 0.
    return CatchAtBoundary<LRESULT>(0, [&] { return GroupXPMessage(window, message, wParam, lParam); });
}

// The icon that the settings give, set as the window's big icon; an icon loaded here from
// a resource belongs to the record.
void SetGivenIcon(HWND window, const _GROUPXPW& settings, GROUPXPDATA* data) {
    HICON icon = nullptr;
    // A handle wins over a name when both bits are set. If loading fails, loadedIcon stays null
    // and the window keeps its icon.
    if (settings.mask & GROUPXP_HICON) {
        icon = settings.hIcon;
    } else if (settings.mask & GROUPXP_ICONNAME) {
        HINSTANCE module = settings.hInstance != nullptr ? settings.hInstance : g_hModule;
        icon = static_cast<HICON>(LoadImageW(module, settings.iconName, IMAGE_ICON, 0, 0, 0));
        data->loadedIcon = icon;
    }
    if (icon != nullptr)
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

} // namespace

// The outline comes first, then the header, then the body with the same pen. Each finished part is
// taken out of the clip region, otherwise the body's RoundRect would paint over the header.
void PaintGroupXP(HWND window, const GROUPXPDATA* data, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    int right = client.right;
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, g_Colors.Group.Border));
    SelectedObject selectedPen(dc, pen);
    {
        SelectedObject hollow(dc, GetStockObject(HOLLOW_BRUSH));
        RoundRect(dc, client.left, client.top, client.right, client.bottom, 10, 10);
    }
    ExcludeTopCorners(dc, right);
    RECT header =
        data->largeHeader ? DrawLargeHeader(window, data, dc, right) : DrawSmallHeader(window, dc, right);
    ExcludeClipRect(dc, client.left, client.top, client.right, header.bottom);
    GdiObject<HBRUSH> body(CreateSolidBrush(g_Colors.Group.Background));
    {
        SelectedObject selectedBody(dc, body);
        RoundRect(dc, client.left, client.top, client.right, client.bottom, 10, 10);
    }
    // Removes the exclusions made here, and with them any clip region the caller had selected.
    SelectClipRgn(dc, nullptr);
}

KALVOX_API void SetGroupXP(HWND window, const _GROUPXPW* settings) {
    // A window that already has the property keeps its first settings; SetGroupXPColor can still
    // change the header colours.
    if (!IsWindow(window) || HasRecordProperty(window, kGroupXPProperty))
        return;
    // Null settings act as an empty mask: small header, theme colours, no icon.
    _GROUPXPW given = settings != nullptr ? *settings : _GROUPXPW{};
    auto* data = new (std::nothrow) GROUPXPDATA{};
    if (data == nullptr)
        return;
    data->largeHeader = (given.mask & GROUPXP_LARGEHEADER) ? 1 : 0;
    // Sent before subclassing, so WM_SETICON does not pass through OnSetIcon here.
    SetGivenIcon(window, given, data);
    data->horizontal = given.direction != 0 ? 1 : 0;
    data->header = (given.mask & GROUPXP_COLORS) ? GRADIENT{given.colour1, given.colour2}
                                                 : GRADIENT{kNoColour, kNoColour};
    SetPropW(window, kGroupXPProperty, data);
    data->previous = SubclassWindow(window, GroupXPProc);
    if (data->previous == nullptr) {
        RemovePropW(window, kGroupXPProperty);
        if (data->loadedIcon != nullptr)
            DestroyIcon(data->loadedIcon);
        delete data;
        return;
    }
    // The controls shown in the box are its siblings. At the bottom of the Z order and with
    // clipping on, the box does not paint over them.
    SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

KALVOX_API void SetGroupXP(HWND window, const _GROUPXP* settings) {
    if (settings == nullptr) {
        SetGroupXP(window, static_cast<const _GROUPXPW*>(nullptr));
        return;
    }
    _GROUPXPW wide = {settings->cbSize,    settings->mask,    settings->hInstance, {settings->hIcon},
                      settings->direction, settings->colour1, settings->colour2};
    // A resource id packed into the pointer is not text and must not be converted.
    bool named = (settings->mask & GROUPXP_ICONNAME) && !IS_INTRESOURCE(settings->iconName);
    // Has to outlive the call below, because wide.iconName points into it.
    CConvertedString name(named ? settings->iconName : nullptr);
    if (named)
        wide.iconName = name.get();
    SetGroupXP(window, &wide);
}

// Null brings the theme's colours back. The small header does not read these, it uses
// Group.Caption.
KALVOX_API void SetGroupXPColor(HWND window, GRADIENT* colours) {
    auto* data = static_cast<GROUPXPDATA*>(GetLiveRecord(window, kGroupXPProperty));
    if (data == nullptr)
        return;
    data->header = colours != nullptr ? *colours : GRADIENT{kNoColour, kNoColour};
    InvalidateRect(window, nullptr, FALSE);
}
