// The window fader: the same colourful panel twice, the right one, a child window, covered
// by a grey fade.
#include "DemoPage.h"

#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"

namespace {

// Both panels share this size, and the page's client area is worked out from it in
// CreateFaderPage.
constexpr int kPanelWidth = 240;
constexpr int kPanelHeight = 150;
constexpr int kPanelId = 100;
const COLORREF kBands[] = {RGB(220, 40, 40), RGB(240, 160, 20), RGB(230, 220, 40),
                           RGB(40, 170, 60), RGB(40, 110, 220), RGB(140, 60, 200)};

// Draws from the origin of the device context, so the caller decides the place: the child window
// uses its own corner, the page shifts the viewport.
void PaintPanel(HDC dc, const wchar_t* caption) {
    // 240 pixels over six bands makes 40 each. The width should stay a multiple of six, or a strip
    // on the right is left unpainted.
    int bandWidth = kPanelWidth / static_cast<int>(sizeof(kBands) / sizeof(kBands[0]));
    for (int i = 0; i < 6; ++i) {
        RECT band = {i * bandWidth, 0, (i + 1) * bandWidth, kPanelHeight};
        HBRUSH brush = CreateSolidBrush(kBands[i]);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    RECT text = {0, 0, kPanelWidth, kPanelHeight};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintPanel(dc, L"grey fade");
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr UINT_PTR kStartTimer = 1;

// The fade starts once the demo has brought the page to the front: a popup made before
// that would end up behind the page.
LRESULT StartFade(HWND page) {
    // Timers repeat, so this one is stopped at once. A second run would make another fader and
    // overwrite the only pointer to the first.
    KillTimer(page, kStartTimer);
    auto fader = static_cast<Kalvo::IWindowFader*>(kalCreateInstance(Kalvo::IID_IWindowFader));
    if (fader == nullptr)
        return 0;
    // The window keeps the reference from here on, and WM_DESTROY releases it.
    SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fader));
    fader->SetDuration(50);
    // The duration is set before the fade starts. The target is the right-hand panel, found by its
    // child id.
    fader->Fade(GetDlgItem(page, kPanelId), 0);
    return 0;
}

LRESULT CALLBACK FaderPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // Saving the state brings back the viewport origin, text colour and background mode in one
        // go after the panel is drawn.
        int saved = SaveDC(dc);
        SetViewportOrgEx(dc, 10, 10, nullptr);
        PaintPanel(dc, L"original");
        RestoreDC(dc, saved);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER: return StartFade(window);
    // The slot is still zero if the page closes before the timer fires or if no fader could be
    // made, hence the test.
    case WM_DESTROY: {
        // The fader's popup, owned by the page, is gone by now and its fade with it.
        auto fader = reinterpret_cast<Kalvo::IWindowFader*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (fader != nullptr)
            fader->Release();
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND CreateFaderPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.Fader", FaderPageProc);
    RegisterPageClass(context.instance, L"KalvoxDemo.FaderPanel", PanelProc);

    // The width is 10 + 240 + 10 + 240 + 10 = 510 and the height 10 + 150 + 10 = 170, a margin of
    // 10 around and between the panels.
    RECT frame = {0, 0, 2 * kPanelWidth + 30, kPanelHeight + 20};
    // Grows the client size to the outer size. Left and top turn negative, so the width and height
    // below are taken as differences.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND page = CreateWindowW(L"KalvoxDemo.Fader", L"Kalvox64 - window fader",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    UpdateWindow(page);
    // For a child window the menu argument carries its id, which GetDlgItem looks up in StartFade.
    // The x of 260 puts it right beside the copy the page paints.
    HWND panel = CreateWindowExW(0, L"KalvoxDemo.FaderPanel", L"", WS_CHILD | WS_VISIBLE, kPanelWidth + 20,
                                 10, kPanelWidth, kPanelHeight, page, reinterpret_cast<HMENU>(kPanelId),
                                 context.instance, nullptr);
    UpdateWindow(panel);
    // WM_TIMER is delivered only when messages are pumped, which the host does after bringing the
    // page to the front. It pumps for 300 milliseconds, long enough for this timer to fire before
    // the screenshot.
    SetTimer(page, kStartTimer, 50, nullptr);
    return page;
}

DemoPageRegistrar g_FaderPage("41-fader", CreateFaderPage);

} // namespace
