// The step-bar page: a wizard-like window with a step bar docked at its top (the third of
// five steps current) and one docked at its bottom without a divider, both transparent
// over the page's theme background.
#include "DemoPage.h"

#include "KalvoxPanels.h"
#include "KalvoxTheme.h"

namespace {

// Builds the demo window, fills its two step bars by message and keeps them laid out.
// CreateStepBarPage makes the hidden page first, then the bars through CreateBar, and shows the
// page last. The bar handles sit in globals so that StepBarPageProc can reach them on WM_SIZE,
// where they may still be null. The page answers the registered background message with the look
// it paints itself.
const UINT g_msgDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");

HWND g_TopBar = nullptr;
HWND g_BottomBar = nullptr;

LRESULT CALLBACK StepBarPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message gets its number at run time, so it cannot be a case label in the
    // switch.
    if (message == g_msgDrawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    switch (message) {
    // WM_PAINT covers the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    case WM_SIZE:
        // The bars are not told when their parent changes size.
        if (g_TopBar != nullptr)
            SendMessageW(g_TopBar, STBM_LAYOUT, 0, 0);
        if (g_BottomBar != nullptr)
            SendMessageW(g_BottomBar, STBM_LAYOUT, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        kalDrawBackground(window, dc, nullptr, L"FrameWindow");
        RECT client;
        GetClientRect(window, &client);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, L"Step 3 of 5: choose the components", -1, &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The bar starts with zero size, and the order of the captions is the order of its steps.
HWND CreateBar(HWND page, HINSTANCE instance, DWORD style, const wchar_t* const* captions, int count) {
    HWND bar = CreateWindowW(L"StepBar", L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, page, nullptr,
                             instance, nullptr);
    for (int i = 0; i < count; ++i)
        SendMessageW(bar, STBM_ADDSTEP, 0, reinterpret_cast<LPARAM>(captions[i]));
    return bar;
}

HWND CreateStepBarPage(const DemoContext& context) {
    StepBar_Init();
    RegisterPageClass(context.instance, L"KalvoxDemo.StepBar", StepBarPageProc);
    // WS_CLIPCHILDREN keeps the page's own painting off the bars.
    HWND page =
        CreateWindowW(L"KalvoxDemo.StepBar", L"Kalvox64 - step bar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      40, 40, 640, 260, nullptr, nullptr, context.instance, nullptr);
    if (page == nullptr)
        return nullptr;

    const wchar_t* steps[] = {L"Welcome", L"Licence", L"Components", L"Install", L"Finish"};
    g_TopBar = CreateBar(page, context.instance, STBS_TOP, steps, 5);
    // Three advances reach "Components", which must agree with the "Step 3 of 5" text in WM_PAINT.
    for (int i = 0; i < 3; ++i)
        SendMessageW(g_TopBar, STBM_ADVANCE, 0, 0);

    const wchar_t* phases[] = {L"Prepare", L"Copy files", L"Register"};
    g_BottomBar = CreateBar(page, context.instance, STBS_BOTTOM | STBS_NODIVIDER, phases, 3);
    // This bar is given states directly instead of being advanced.
    SendMessageW(g_BottomBar, STBM_SETSTATE, 0, 2);
    SendMessageW(g_BottomBar, STBM_SETSTATE, 1, 1);

    ShowWindow(page, SW_SHOW);
    return page;
}

DemoPageRegistrar g_StepBarPage("40-stepbar", CreateStepBarPage);

} // namespace
