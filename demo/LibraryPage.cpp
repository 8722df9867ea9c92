// The first page: the library is loaded and GDI+ is started through it.
#include "DemoPage.h"

#include "KalvoxLibrary.h"

namespace {

// Paints the whole client area itself, because the class is registered without a background brush.
LRESULT CALLBACK LibraryPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        wchar_t text[128];
        // GetModuleHandleW only looks the module up and adds no reference, so there is nothing to
        // free.
        wsprintfW(text, L"Kalvox64.dll loaded at %p", GetModuleHandleW(L"Kalvox64.dll"));
        // DT_VCENTER takes effect only together with DT_SINGLELINE.
        DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateLibraryPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.Library", LibraryPageProc);
    return CreateWindowW(L"KalvoxDemo.Library", L"Kalvox64 - library", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                         40, 420, 160, nullptr, nullptr, context.instance, nullptr);
}

// The "00" prefix sorts this page ahead of the others, as the host walks its map in name order.
DemoPageRegistrar g_LibraryPage("00-library", CreateLibraryPage);

} // namespace
