/*
 * Paints text, icon and bitmap statics over the background that PaintChildBackground supplies.
 * Other types, and statics whose parent is not globally subclassed, go to the stock procedure.
 * Paint messages choose one of three painters by the type in the style; a new text or UI state is
 * first stored by the default procedure and then drawn. The stock procedure keeps the icon or
 * bitmap, so the painters ask it for the handle.
 */
#include "restyle/StaticLook.h"

#include "core/GdiHolders.h"
#include "restyle/ChildBackground.h"
#include "restyle/SubclassData.h"

#include <vector>

namespace {

// The type is a number, not a set of flags: SS_ICON (3) contains the bits of SS_CENTER (1) and
// SS_RIGHT (2), so it must be masked and compared whole.
DWORD TypeOf(DWORD style) {
    return style & SS_TYPEMASK;
}

bool IsTextType(DWORD style) {
    DWORD type = TypeOf(style);
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

bool IsPaintedType(DWORD style) {
    return IsTextType(style) || TypeOf(style) == SS_ICON || TypeOf(style) == SS_BITMAP;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}

UINT TypeFormat(DWORD type) {
    switch (type) {
    case SS_LEFT: return DT_WORDBREAK | DT_EXPANDTABS;
    case SS_CENTER: return DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER;
    case SS_RIGHT: return DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT;
    case SS_SIMPLE: return DT_SINGLELINE;
    // SS_LEFTNOWORDWRAP: tabs are expanded but lines are not wrapped.
    default: return DT_EXPANDTABS;
    }
}

bool ParentHidesAccelerators(HWND window) {
    return (SendMessageW(GetParent(window), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
}

UINT TextFormat(HWND window, DWORD style) {
    UINT format = TypeFormat(TypeOf(style));
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    // Also a value, not flags: SS_WORDELLIPSIS has the bits of both other kinds.
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    // DrawTextW centres vertically only together with DT_SINGLELINE.
    if ((style & SS_CENTERIMAGE) && TypeOf(style) != SS_SIMPLE)
        format |= DT_VCENTER | DT_SINGLELINE;
    if (ParentHidesAccelerators(window))
        format |= DT_HIDEPREFIX;
    return format;
}

void PaintBackgroundOf(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    PaintChildBackground(window, dc, &client);
}

// Where an image of that size goes: the top-left corner, or centred.
POINT ImageOrigin(HWND window, DWORD style, int width, int height) {
    if (!(style & SS_CENTERIMAGE))
        return {0, 0};
    RECT client;
    GetClientRect(window, &client);
    // An image larger than the control gets a negative origin and is cut on both sides: 32 pixels
    // in a width of 20 start at -6.
    return {(client.right - width) / 2, (client.bottom - height) / 2};
}

SIZE IconSize(HICON icon) {
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    // GetIconInfo creates both bitmaps for the caller, who must delete them; the holders do so on
    // return.
    GdiObject<HBITMAP> mask(info.hbmMask);
    GdiObject<HBITMAP> colour(info.hbmColor);
    BITMAP bitmap = {};
    GetObjectA(mask, sizeof(bitmap), &bitmap);
    // A monochrome icon's mask holds the AND and XOR halves one above the other.
    return {bitmap.bmWidth, colour == nullptr ? bitmap.bmHeight / 2 : bitmap.bmHeight};
}

void PaintStatic(HWND window, HDC dc) {
    DWORD style = StyleOf(window);
    if (TypeOf(style) == SS_ICON)
        Static_PaintIcon(window, dc, style);
    else if (TypeOf(style) == SS_BITMAP)
        Static_PaintBitmap(window, dc, style);
    else
        Static_PaintText(window, dc, style);
}

LRESULT OnPaint(HWND window, HDC given) {
    // A DC that came with the message belongs to the sender, so it is drawn on without BeginPaint
    // and EndPaint.
    if (given != nullptr) {
        PaintStatic(window, given);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc != nullptr)
        PaintStatic(window, dc);
    EndPaint(window, &paint);
    return 0;
}

LRESULT CallDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The string in WM_SETTEXT is in the window's own character set, so the matching variant must
    // be called.
    return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                   : DefWindowProcA(window, message, wParam, lParam);
}

// Draws at once, without waiting for WM_PAINT. Icons and bitmaps have no accelerators to show or
// hide and are left alone.
void RepaintTextNow(HWND window) {
    DWORD style = StyleOf(window);
    if (!IsTextType(style))
        return;
    WindowDC dc(window);
    if (dc != nullptr)
        Static_PaintText(window, dc, style);
}

LRESULT OnSetText(HWND window, WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text without the stock control's own drawing; the redraw
    // then shows it through this file's painters.
    LRESULT result = CallDefault(window, WM_SETTEXT, wParam, lParam);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return result;
}

LRESULT OnUpdateUiState(HWND window, WPARAM wParam, LPARAM lParam) {
    // First the default handling, so that the repaint works with the updated state.
    LRESULT result = CallDefault(window, WM_UPDATEUISTATE, wParam, lParam);
    RepaintTextNow(window);
    return result;
}

LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsParentGloballySubclassed(window))
        return CallStaticProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (!IsPaintedType(StyleOf(window)))
            return CallStaticProc(window, message, wParam, lParam);
        return OnPaint(window, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT: return OnSetText(window, wParam, lParam);
    case WM_UPDATEUISTATE: return OnUpdateUiState(window, wParam, lParam);
    case WM_ENABLE: RepaintTextNow(window); return 0;
    default: return CallStaticProc(window, message, wParam, lParam);
    }
}

} // namespace

// Enters the stock procedure directly, not through the window, so the painters can query it
// without coming back to StaticClassProc. The default procedure stands in when there is none.
LRESULT CallStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Static);
    if (stock == nullptr)
        return CallDefault(window, message, wParam, lParam);
    return IsWindowUnicode(window) ? CallWindowProcW(stock, window, message, wParam, lParam)
                                   : CallWindowProcA(stock, window, message, wParam, lParam);
}

LRESULT CALLBACK StaticClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Dispatch(window, message, wParam, lParam);
    } catch (...) {
        // A message whose handling threw still gets the stock treatment.
        return CallStaticProc(window, message, wParam, lParam);
    }
}

void Static_PaintText(HWND window, HDC dc, DWORD style) {
    if (!IsTextType(style))
        return;
    int length = GetWindowTextLengthW(window);
    // An empty SS_SIMPLE control leaves its area untouched; the other empty text types go on to
    // paint the background, which wipes a former text.
    if (TypeOf(style) == SS_SIMPLE && length == 0)
        return;
    RECT client;
    GetClientRect(window, &client);
    PaintChildBackground(window, dc, &client);
    if (length <= 0)
        return;
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    // The reported length may exceed the real one, so the count actually copied goes to DrawTextW.
    int got = GetWindowTextW(window, text.data(), length + 1);
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    SelectedObject selected(dc, font);
    DrawTextW(dc, text.data(), got, &client, TextFormat(window, style));
}

void Static_PaintIcon(HWND window, HDC dc, DWORD style) {
    PaintBackgroundOf(window, dc);
    auto icon = reinterpret_cast<HICON>(CallStaticProc(window, STM_GETICON, 0, 0));
    if (icon == nullptr)
        return;
    SIZE size = IconSize(icon);
    POINT at = ImageOrigin(window, style, size.cx, size.cy);
    // Zero width and height without DI_DEFAULTSIZE draw the icon in its own size; IconSize is
    // needed only for centring.
    DrawIconEx(dc, at.x, at.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// A 32-bit bitmap whose alpha bytes are all 0 carries no alpha at all: blended per pixel
// it would vanish, so it is copied as an opaque bitmap.
bool HasUsableAlpha(const DIBSECTION& section) {
    // bmBits is null for a bitmap that is not a DIB section; its pixels cannot be read here.
    if (section.dsBm.bmBitsPixel != 32 || section.dsBm.bmBits == nullptr)
        return false;
    const auto* pixels = static_cast<const BYTE*>(section.dsBm.bmBits);
    size_t count = static_cast<size_t>(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight;
    // Alpha is the fourth byte of a pixel: a 2 by 2 image has 16 bytes, and 3, 7, 11 and 15 are
    // looked at.
    for (size_t i = 3; i < count; i += 4)
        if (pixels[i] != 0)
            return true;
    return false;
}

void Static_PaintBitmap(HWND window, HDC dc, DWORD style) {
    PaintBackgroundOf(window, dc);
    auto bitmap = reinterpret_cast<HBITMAP>(CallStaticProc(window, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (bitmap == nullptr)
        return;
    DIBSECTION section = {};
    // The size returned tells the kind: a full DIBSECTION for a DIB section, only the leading
    // BITMAP part for another bitmap, 0 on failure.
    int described = GetObjectA(bitmap, sizeof(section), &section);
    if (described == 0)
        return;
    MemoryDC memory(dc);
    // Declared after the memory DC, so it is destroyed before it.
    SelectedObject selected(memory, bitmap);
    int width = section.dsBm.bmWidth;
    int height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    POINT at = ImageOrigin(window, style, width, height);
    if (described == sizeof(DIBSECTION) && HasUsableAlpha(section)) {
        // The constant alpha of 255 leaves the blending to the pixels' own alpha; AlphaBlend
        // expects their colours already multiplied by it.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, at.x, at.y, width, height, memory, 0, 0, width, height, blend);
        return;
    }
    BitBlt(dc, at.x, at.y, width, height, memory, 0, 0, SRCCOPY);
}
