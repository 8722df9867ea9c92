// The drawing helpers' page. Gradients, rounded rectangles, shadow text and the alpha
// helpers are internal to the library: no drawing function is exported, so a host
// sees them only through the library's own painters. This page says so.
#include "DemoPage.h"

#include "KalvoxLibrary.h"

namespace {

const wchar_t kNotice[] =
    L"Drawing helpers\n\n"
    L"Gradient fills (plain, banded, horizontal), rounded rectangles (GDI+ anti-aliased and plain GDI), "
    L"shadow text and the tint and alpha helpers are internal to Kalvox64.dll: the library exports no "
    L"drawing function.\n\n"
    L"They appear in the library's own painters: toolbars, command bars, menus, borders, panels and "
    L"restyled dialogs.";

LRESULT CALLBACK DrawingPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        InflateRect(&client, -16, -16);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, kNotice, -1, &client, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateDrawingPage(const DemoContext& context) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DrawingPageProc;
    wc.hInstance = context.instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"KalvoxDemo.Drawing";
    RegisterClassW(&wc);
    return CreateWindowW(wc.lpszClassName, L"Kalvox64 - drawing helpers", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         60, 60, 460, 220, nullptr, nullptr, context.instance, nullptr);
}

DemoPageRegistrar g_DrawingPage("20-drawing", CreateDrawingPage);

} // namespace
