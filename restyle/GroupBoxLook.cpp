#include "restyle/GroupBoxLook.h"

#include "core/BmpDC.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "KalvoxTheme.h"

namespace {

constexpr int kCaptionIndent = 9;
constexpr int kMaxCaption = 256;

int ReadCaption(HWND window, wchar_t (&caption)[kMaxCaption + 1]) {
    caption[0] = 0;
    if (g_OsMajorVersion == 5 && g_OsMinorVersion == 0 && !IsWindowUnicode(window)) {
        char ansi[kMaxCaption + 1] = {};
        GetWindowTextA(window, ansi, kMaxCaption + 1);
        int converted = MultiByteToWideChar(CP_ACP, 0, ansi, -1, caption, kMaxCaption + 1);
        caption[converted > 0 ? converted - 1 : 0] = 0;
        return lstrlenW(caption);
    }
    return GetWindowTextW(window, caption, kMaxCaption + 1);
}

bool ParentHidesAccelerators(HWND window) {
    return (SendMessageW(GetParent(window), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
}

// The caption's rectangle; the caption is drawn and its area kept out of the frame.
int DrawCaption(HWND window, HDC dc, const RECT& client, bool captionOnly) {
    wchar_t caption[kMaxCaption + 1];
    int length = ReadCaption(window, caption);
    RECT text = client;
    text.left += kCaptionIndent;
    if (length <= 0) {
        DrawTextW(dc, L"Ag", 2, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
        return text.bottom - text.top;
    }
    DrawTextW(dc, caption, length, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
    RECT under = captionOnly ? text : RECT{text.left, text.top, client.right, text.bottom};
    CopyParentBackground(window, dc, &under);
    UINT format = DT_SINGLELINE | DT_NOCLIP | (ParentHidesAccelerators(window) ? DT_HIDEPREFIX : 0);
    DrawTextW(dc, caption, length, &text, format);
    ExcludeClipRect(dc, text.left - 1, text.top, text.right + 3, text.bottom);
    return text.bottom - text.top;
}

void DrawFrame(HDC dc, const RECT& client, int captionHeight) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, g_Colors.Dialog.GroupFrame));
    SelectedObject selectedPen(dc, pen);
    SelectedObject selectedBrush(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, client.left, client.top + captionHeight / 2, client.right, client.bottom, 10, 10);
}

} // namespace

void PaintGroupBox(HWND window, HDC dc, bool captionOnly) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    SelectedObject selectedFont(dc, font);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColour = SetTextColor(dc, g_Colors.Dialog.Text);
    RECT client;
    GetClientRect(window, &client);
    int captionHeight = DrawCaption(window, dc, client, captionOnly);
    if (!captionOnly)
        DrawFrame(dc, client, captionHeight);
    SelectClipRgn(dc, nullptr);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
}

void CopyParentBackground(HWND window, HDC dc, const RECT* rect) {
    HWND parent = GetParent(window);
    RECT mapped = *rect;
    MapWindowPoints(window, parent, reinterpret_cast<POINT*>(&mapped), 2);
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (parent == nullptr || width <= 0 || height <= 0)
        return;
    BmpDC copy(width, height);
    if (copy.dc == nullptr)
        return;
    POINT previous;
    SetWindowOrgEx(copy, mapped.left, mapped.top, &previous);
    SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(copy.dc), PRF_CLIENT | PRF_ERASEBKGND);
    SetWindowOrgEx(copy, previous.x, previous.y, nullptr);
    BitBlt(dc, rect->left, rect->top, width, height, copy, 0, 0, SRCCOPY);
}
