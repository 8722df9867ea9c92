// The decorations page: panes with the flat border and their own captions, and rounded
// group boxes with a small and a large header.
#include "DemoPage.h"

#include "KalvoxDecorations.h"

namespace {

// A pane's client: a few lines of text on white.
LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pane class has no background brush, so this branch fills the whole client area before it
    // writes the text.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        const wchar_t* lines[] = {L"Name: Kalvox64.dll", L"Kind: user-interface library",
                                  L"Look: flat border"};
        // The rows start at y 8, 26 and 44. The bound must match the number of strings in lines.
        for (int i = 0; i < 3; ++i)
            TextOutW(dc, 8, 8 + i * 18, lines[i], lstrlenW(lines[i]));
        // The old font goes back in before EndPaint gives the device context away.
        SelectObject(dc, oldFont);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The window class must already be registered, which CreateDecorationsPage does before it calls
// AddPanes. WS_CAPTION gives the child a caption of its own, filled from the window text.
HWND Pane(const DemoContext& context, HWND page, const wchar_t* caption, int x, int y, int width,
          int height) {
    return CreateWindowExW(WS_EX_CLIENTEDGE, L"KalvoxDemo.Pane", caption, WS_CHILD | WS_VISIBLE | WS_CAPTION,
                           x, y, width, height, page, nullptr, context.instance, nullptr);
}

HWND GroupBox(const DemoContext& context, HWND page, const wchar_t* title, int x, int y, int width,
              int height) {
    return CreateWindowExW(0, L"BUTTON", title, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, x, y, width, height,
                           page, nullptr, context.instance, nullptr);
}

// The panes form the left column, from x 16 to 336, and end at y 166, 304 and 400. AddGroups
// starts its column at x 360 and also ends at 400, so a change of height here calls for one there.
void AddPanes(const DemoContext& context, HWND page) {
    HWND properties = Pane(context, page, L"Properties", 16, 16, 320, 150);
    // LR_SHARED leaves the icon with the system, so the pane must not destroy it.
    auto icon = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
    SendMessageW(properties, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetBorderXP(properties, nullptr, BORDERXP_ROUNDED);
    HWND output = Pane(context, page, L"Output, with its caption on the right", 16, 184, 320, 120);
    SetBorderXP(output, nullptr, BORDERXP_THICK | BORDERXP_RIGHTTEXT);
    HWND plain = Pane(context, page, L"", 16, 320, 320, 80);
    SetBorderXP(plain);
}

void AddGroups(const DemoContext& context, HWND page) {
    _GROUPXPW small = {sizeof(small), 0, nullptr, {}, 0, 0, 0};
    HWND options = GroupBox(context, page, L"Options", 360, 16, 340, 150);
    SetGroupXP(options, &small);
    // The size repeats the one given at creation and SWP_NOMOVE ignores the zeros, so nothing
    // shifts. The call still sends the box WM_WINDOWPOSCHANGING now that the group look is set.
    SetWindowPos(options, nullptr, 0, 0, 340, 150, SWP_NOMOVE | SWP_NOZORDER);
    _GROUPXPW large = {sizeof(large), GROUPXP_LARGEHEADER | GROUPXP_HICON, nullptr, {}, 0, 0, 0};
    // GROUPXP_HICON in the flags goes with this field. The icon is a shared system one and needs
    // no DestroyIcon.
    large.hIcon = LoadIconW(nullptr, IDI_INFORMATION);
    HWND smart = GroupBox(context, page, L"Smart group", 360, 184, 340, 216);
    SetGroupXP(smart, &large);
    SetWindowPos(smart, nullptr, 0, 0, 340, 216, SWP_NOMOVE | SWP_NOZORDER);
}

HWND CreateDecorationsPage(const DemoContext& context) {
    // A class brush may be a system colour index plus one instead of a real handle. DefWindowProcW
    // erases with it, so this page needs no procedure of its own.
    RegisterPageClass(context.instance, L"KalvoxDemo.Decorations", DefWindowProcW,
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RegisterPageClass(context.instance, L"KalvoxDemo.Pane", PaneProc);
    HWND page = CreateWindowW(L"KalvoxDemo.Decorations", L"Kalvox64 - decorations",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 736, 460, nullptr, nullptr,
                              context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    // The children are made while the page is still hidden, so they appear together with it.
    // WS_CLIPCHILDREN then keeps the page's erasing off them.
    AddPanes(context, page);
    AddGroups(context, page);
    ShowWindow(page, SW_SHOW);
    UpdateWindow(page);
    return page;
}

DemoPageRegistrar g_Page("30-decorations", CreateDecorationsPage);

} // namespace
