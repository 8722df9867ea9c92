/*
 * Replaces a window's classic frame with a drawn border and caption. SetBorderXP hangs a record on
 * the window as a property, subclasses the window and then strips the classic frame styles. From
 * there BorderXPProc looks the record up for every message: WM_NCCALCSIZE reserves the space that
 * GetBorderXPGeometry works out, and WM_NCPAINT fills that same space through PaintBorderXP. The
 * geometry depends on the window text, so a new text must pass through RefreshFrame to keep
 * reserved and painted areas equal. The record is freed in WM_DESTROY if the old procedure can be
 * put back, otherwise in WM_NCDESTROY.
 */
#include "bars/BorderXP.h"

#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/Profile.h"
#include "core/StringConvert.h"
#include "core/ThemeLoader.h"
#include "core/ThemeRecords.h"
#include "KalvoxDecorations.h"

#include <algorithm>
#include <new>
#include <vector>

const wchar_t kBorderXPProperty[] = L"BorderXP::WndProc";

namespace {

// Missing from the mingw-w64 headers.
constexpr DWORD kDcxUseStyle = 0x00010000;
constexpr int kThickBorder = 5;
constexpr int kCaptionPadding = 8;
constexpr int kIconSize = 16;

COLORREF BorderColour(const BORDERXPDATA* data) {
    return data->border != kNoColour ? data->border : g_Colors.Window.Border;
}

COLORREF CaptionTextColour(const BORDERXPDATA* data) {
    return data->captionText != kNoColour ? data->captionText : g_Colors.Window.CaptionText;
}

// The from colour alone decides: with kNoColour there, the theme's gradient replaces the whole
// pair, whatever the to colour holds.
GRADIENT CaptionGradient(const BORDERXPDATA* data) {
    return data->caption.from != kNoColour ? data->caption : g_Colors.Window.CaptionBackground;
}

// One element more than the text length keeps the terminating zero, so text[0] can be read even
// for a window without text.
std::vector<wchar_t> WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> text(length + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    return text;
}

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE although size and position stay the same;
// without it a changed caption height would not move the client area.
void RefreshFrame(HWND window) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// The font of the caption text: the GUI font's face and size replaced.
HFONT CreateCaptionFont(int height) {
    LOGFONTW font = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    lstrcpynW(font.lfFaceName, L"tahoma", LF_FACESIZE);
    // A negative height asks for the character height instead of the cell height, so fontHeight is
    // the em size in pixels.
    font.lfHeight = -height;
    font.lfWeight = FW_BOLD;
    font.lfQuality = CLEARTYPE_NATURAL_QUALITY;
    return CreateFontIndirectW(&font);
}

void DrawCaptionContent(const BORDERXPDATA* data, HDC dc, int width, const BorderXPGeometry& geometry) {
    RECT content = {geometry.border, 0, width - geometry.border, geometry.caption};
    // Asking DefWindowProcW directly bypasses the window's own WM_GETICON handling, so an icon
    // supplied only there is not drawn.
    auto icon = reinterpret_cast<HICON>(DefWindowProcW(data->window, WM_GETICON, ICON_SMALL, 0));
    if (icon != nullptr) {
        // Centred for a 16 pixel icon: a caption of 21 gives (21 - 16) / 2 = 2 pixels above it.
        DrawIconEx(dc, content.left + 4, (geometry.caption - kIconSize) / 2, icon, 0, 0, 0, nullptr,
                   DI_NORMAL);
        content.left += 20;
    }
    std::vector<wchar_t> text = WindowText(data->window);
    // With BORDERXP_ALWAYSCAPTION a window without text gets this far; its icon is already drawn
    // and there is nothing to write.
    if (text[0] == 0)
        return;
    bool right = (data->flags & BORDERXP_RIGHTTEXT) != 0;
    if (right)
        content.right -= 4;
    else
        content.left += 4;
    // Declared before the selection, so it is destroyed after it: a font must not be deleted while
    // a DC still has it selected.
    GdiObject<HFONT> font(CreateCaptionFont(data->fontHeight));
    SelectedObject selected(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, CaptionTextColour(data));
    DrawTextW(dc, text.data(), -1, &content,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (right ? DT_RIGHT : 0));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// Drawn off-screen first, since the anti-aliased round rectangle and the text overlap.
void DrawCaption(const BORDERXPDATA* data, HDC dc, int width, const BorderXPGeometry& geometry) {
    // The bitmap reaches past the caption to where the frame below takes over. With a caption of
    // 21 it has 22 rows for the thin border and 25 for the thick one, where DrawThickBand starts
    // its inner frame at row 25.
    int height = geometry.caption + ((data->flags & BORDERXP_THICK) ? 4 : 1);
    MemoryDC memory(dc);
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, width, height));
    if (memory == nullptr || bitmap == nullptr)
        return;
    SelectedObject selected(memory, bitmap);
    RECT area = {0, 0, width, height};
    bool rounded = (data->flags & BORDERXP_ROUNDED) != 0;
    // The rounded shape leaves its two top corners uncovered, so the parent's background has to be
    // in the bitmap before the shape is drawn.
    if (rounded)
        PrintParentBackground(data->window, memory, &area, true);
    RECT shape = {0, 0, width, height + 1};
    GRADIENT fill = CaptionGradient(data);
    DrawRoundRectGdiplus(data->gdiplus, memory, &shape, 4, BorderColour(data), &fill,
                         rounded ? kCornerTopLeft | kCornerTopRight : 0);
    DrawCaptionContent(data, memory, width, geometry);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

// Fills the three pixels between the outer frame at 0 and the inner frame at 4; the client area
// starts at 5, which is kThickBorder. For a width of 200 the right side covers 196 to 198 and the
// inner frame 195. Under a caption the top strip is left out, as it would paint over DrawCaption's
// result.
void DrawThickBand(const BORDERXPDATA* data, HDC dc, int width, int height, const BorderXPGeometry& geometry,
                   HBRUSH border) {
    int h = geometry.caption;
    RECT inner = {4, h + 4, width - 4, height - 4};
    FrameRect(dc, &inner, border);
    GdiObject<HBRUSH> band(CreateSolidBrush(CaptionGradient(data).to));
    const RECT sides[] = {{1, h + 4, 4, height - 1},
                          {width - 4, h + 4, width - 1, height - 1},
                          {1, height - 4, width - 1, height - 1},
                          {1, 1, width - 1, 4}}; // the top only without a caption
    for (int i = 0; i < (h == 0 ? 4 : 3); ++i)
        FillRect(dc, &sides[i], band);
}

LRESULT OnNcCalcSize(const BORDERXPDATA* data, LPARAM lParam) {
    // Both forms of the message start with the proposed client rectangle.
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    BorderXPGeometry geometry = GetBorderXPGeometry(data);
    InflateRect(rect, -geometry.border, -geometry.border);
    // The minimum keeps the top from passing the bottom when the window is lower than its caption.
    rect->top = std::min(rect->top + geometry.caption, rect->bottom);
    LONG style = GetWindowLongW(data->window, GWL_STYLE);
    // The default procedure does not see this message, so the room for the scroll bars must be
    // taken off here as well.
    if (style & WS_VSCROLL)
        rect->right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        rect->bottom -= GetSystemMetrics(SM_CYHSCROLL);
    return 0;
}

LRESULT OnNcPaint(const BORDERXPDATA* data, WPARAM wParam) {
    // The default procedure goes first because it draws the scroll bars; the border and caption
    // are painted afterwards.
    DefWindowProcW(data->window, WM_NCPAINT, wParam, 0);
    RECT window;
    GetWindowRect(data->window, &window);
    BorderXPGeometry geometry = GetBorderXPGeometry(data);
    GdiObject<HRGN> region(CreateRectRgn(window.left + geometry.border,
                                         window.top + geometry.border + geometry.caption,
                                         window.right - geometry.border, window.bottom - geometry.border));
    DWORD flags = DCX_WINDOW | kDcxUseStyle;
    // The region starts as everything inside the border, in screen coordinates like the update
    // region in wParam. A real update region is cut down to its part outside that and intersected;
    // the value 1 means the whole frame, so the inside is excluded instead.
    if (wParam > 1) {
        CombineRgn(region, reinterpret_cast<HRGN>(wParam), region, RGN_DIFF);
        flags |= DCX_INTERSECTRGN;
    } else {
        flags |= DCX_EXCLUDERGN;
    }
    HDC dc = GetDCEx(data->window, region, flags);
    if (dc == nullptr)
        return 0;
    // The system owns the clip region from here on and deletes it with the DC.
    region.release();
    PaintBorderXP(data, dc);
    ReleaseDC(data->window, dc);
    return 0;
}

// The text must be stored before the frame is recalculated, because the caption may appear or
// vanish with it: a first text takes the caption from 0 to, say, 21 pixels.
LRESULT OnSetText(const BORDERXPDATA* data, LPARAM lParam) {
    LRESULT result = data->callProcedure(data->previous, data->window, WM_SETTEXT, 0, lParam);
    RefreshFrame(data->window);
    return result;
}

// The delete comes last since both calls before it read the record. Callers must not touch data
// afterwards.
void FreeRecord(BORDERXPDATA* data) {
    ReleaseGdiplusToken(data->gdiplus);
    MarkRecordFreed(data->window, kBorderXPProperty);
    delete data;
}

LRESULT CALLBACK BorderXPProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT OnDestroy(BORDERXPDATA* data) {
    data->callProcedure(data->previous, data->window, WM_DESTROY, 0, 0);
    // A subclass installed on top still calls this one; the record then lives on until
    // the window's last message.
    if (RestoreWindowProc(data->window, BorderXPProc, data->previous))
        FreeRecord(data);
    return 0;
}

LRESULT OnNcDestroy(BORDERXPDATA* data, WPARAM wParam, LPARAM lParam) {
    LRESULT result = data->callProcedure(data->previous, data->window, WM_NCDESTROY, wParam, lParam);
    FreeRecord(data);
    return result;
}

LRESULT BorderXPMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = static_cast<BORDERXPDATA*>(GetLiveRecord(window, kBorderXPProperty));
    // After FreeRecord the previous procedure is no longer known, so late messages get default
    // handling.
    if (data == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE: return OnNcCalcSize(data, lParam);
    case WM_NCPAINT: return OnNcPaint(data, wParam);
    case WM_SETTEXT: return OnSetText(data, lParam);
    case WM_DESTROY: return OnDestroy(data);
    case WM_NCDESTROY: return OnNcDestroy(data, wParam, lParam);
    default: return data->callProcedure(data->previous, window, message, wParam, lParam);
    }
}

// Exceptions, such as a failed allocation in WindowText, are stopped here and answered with 0,
// because they must not unwind through the system's calling code.
LRESULT CALLBACK BorderXPProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtBoundary<LRESULT>(0, [&] { return BorderXPMessage(window, message, wParam, lParam); });
}

int CaptionFontHeight(HWND window) {
    WindowDC dc(window);
    // Ten points in pixels, rounded by MulDiv: 13 at 96 dpi, 17 at 120 dpi.
    return MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
}

// Any failing step leaves the record's colours at kNoColour, as does an entry that is absent from
// the section.
void ReadThemeSection(BORDERXPDATA* data, const wchar_t* section) {
    char path[MAX_PATH];
    if (g_ThemeFilePath[0] == 0 || ConvertThemePath(g_ThemeFilePath, path) == ThemePathForm::Unreachable)
        return;
    std::string name = ConvertToAnsi(section);
    CProfile profile;
    if (name.empty() || !profile.Open(path, false) || !profile.SelectSection(name.c_str()))
        return;
    data->border = profile.GetColor("Border", kNoColour);
    data->captionText = profile.GetColor("CaptionText", kNoColour);
    data->caption = profile.GetGradient("CaptionBackground", kNoColour, kNoColour);
}

void SwitchOffClassicFrame(HWND window) {
    LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
    LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(window, GWL_EXSTYLE,
                   exStyle & ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
    RefreshFrame(window);
}

} // namespace

BorderXPGeometry GetBorderXPGeometry(const BORDERXPDATA* data) {
    BorderXPGeometry geometry;
    geometry.border = (data->flags & BORDERXP_THICK) ? kThickBorder : 1;
    // BORDERXP_NOCAPTION wins over BORDERXP_ALWAYSCAPTION. A font height of 13 gives a caption of
    // 13 + 8 = 21.
    bool shown = !(data->flags & BORDERXP_NOCAPTION) &&
                 ((data->flags & BORDERXP_ALWAYSCAPTION) || GetWindowTextLengthW(data->window) > 0);
    geometry.caption = shown ? data->fontHeight + kCaptionPadding : 0;
    return geometry;
}

void PaintBorderXP(const BORDERXPDATA* data, HDC dc) {
    RECT window;
    GetWindowRect(data->window, &window);
    int width = window.right - window.left, height = window.bottom - window.top;
    BorderXPGeometry geometry = GetBorderXPGeometry(data);
    GdiObject<HBRUSH> border(CreateSolidBrush(BorderColour(data)));
    // The frame starts below the caption, whose shape brings its own outline.
    RECT frame = {0, geometry.caption, width, height};
    FrameRect(dc, &frame, border);
    if (geometry.caption > 0)
        DrawCaption(data, dc, width, geometry);
    if (data->flags & BORDERXP_THICK)
        DrawThickBand(data, dc, width, height, geometry, border);
}

KALVOX_API void SetBorderXP(HWND window, const wchar_t* themeSection, DWORD flags) {
    // A window that already has the property keeps its record, so a second call changes neither
    // flags nor section.
    if (!IsWindow(window) || HasRecordProperty(window, kBorderXPProperty))
        return;
    auto* data = new (std::nothrow) BORDERXPDATA{};
    if (data == nullptr)
        return;
    data->window = window;
    data->flags = flags;
    data->callProcedure = CallProcedureFor(window);
    data->caption = GRADIENT{kNoColour, kNoColour};
    data->border = kNoColour;
    data->captionText = kNoColour;
    data->fontHeight = CaptionFontHeight(window);
    if (themeSection != nullptr)
        ReadThemeSection(data, themeSection);
    // The record must be findable before the first message reaches the new procedure.
    SetPropW(window, kBorderXPProperty, data);
    data->previous = SubclassWindow(window, BorderXPProc);
    if (data->previous == nullptr) {
        RemovePropW(window, kBorderXPProperty);
        delete data;
        return;
    }
    // Taken once subclassing has succeeded, so the failure path has no token to release, and
    // before the frame change below causes a repaint that uses it.
    data->gdiplus = GetGdiplusToken(TRUE, TRUE);
    SwitchOffClassicFrame(window);
}

KALVOX_API void SetBorderXP(HWND window) {
    SetBorderXP(window, nullptr, 0);
}

// The gradient is copied, so the caller may discard it after the call. A null caption, or
// kNoColour for the others, returns to the theme's values and also drops those read from a theme
// section.
KALVOX_API void SetBorderXPColors(HWND window, GRADIENT* caption, COLORREF border, COLORREF captionText) {
    auto* data = static_cast<BORDERXPDATA*>(GetLiveRecord(window, kBorderXPProperty));
    if (data == nullptr)
        return;
    data->caption = caption != nullptr ? *caption : GRADIENT{kNoColour, kNoColour};
    data->border = border;
    data->captionText = captionText;
    RefreshFrame(window);
}
