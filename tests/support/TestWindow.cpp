/*
 * Creates windows, pumps the calling thread's messages and reads pixels back. A solid window
 * carries its colour in GWLP_USERDATA, where its procedure looks it up at each erase. Both bounded
 * waits sleep until input or a timeout and then drain the queue through PumpPending, so the
 * thread's timers and paints run while a test waits.
 */
#include "TestWindow.h"

namespace {

const wchar_t kSolidClass[] = L"KalvoxTest::SolidWindow";

LRESULT CALLBACK SolidWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // Nonzero says the background is erased, so the system does not mark it for erasing again.
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterSolidClass() {
    // The static's initialiser runs on the first call only, so later windows reuse the class.
    static const ATOM atom = [] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = SolidWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kSolidClass;
        return RegisterClassW(&windowClass);
    }();
    (void)atom;
}

} // namespace

HWND CreateSolidWindow(COLORREF colour, const RECT& bounds, DWORD exStyle, DWORD style) {
    RegisterSolidClass();
    // WS_VISIBLE is held back here: shown at once, the window could erase itself with user data
    // still 0, which is black, before its colour is stored.
    HWND window =
        CreateWindowExW(exStyle | WS_EX_NOACTIVATE, kSolidClass, L"", style & ~WS_VISIBLE, bounds.left,
                        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    if (style & WS_VISIBLE) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        // Paints now instead of at the next pump.
        UpdateWindow(window);
    }
    return window;
}

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives
        // 32.
        DWORD spent = GetTickCount() - start;
        if (spent >= milliseconds)
            return done();
        // The 5 ms limit gets done() asked again even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        PumpPending();
    }
    return true;
}

bool PumpUntilSignalled(HANDLE object, DWORD milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        // Asked before the deadline, so an object already signalled answers true even with 0
        // milliseconds.
        if (WaitForSingleObject(object, 0) == WAIT_OBJECT_0)
            return true;
        DWORD spent = GetTickCount() - start;
        if (spent >= milliseconds)
            return false;
        // The object itself also ends the wait. spent is below milliseconds here, so the
        // difference cannot wrap.
        MsgWaitForMultipleObjects(1, &object, FALSE, milliseconds - spent, QS_ALLINPUT);
        PumpPending();
    }
}

void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

bool ScreenShows(const RECT& area, COLORREF colour) {
    // right and bottom are exclusive and each corner is taken one pixel inside: an area from 0 to
    // 10 is read at 1, 8 and 5.
    const POINT points[] = {{area.left + 1, area.top + 1},
                            {area.right - 2, area.top + 1},
                            {area.left + 1, area.bottom - 2},
                            {area.right - 2, area.bottom - 2},
                            {(area.left + area.right) / 2, (area.top + area.bottom) / 2}};
    for (const POINT& point : points) {
        if (ScreenPixel(point.x, point.y) != colour)
            return false;
    }
    return true;
}

COLORREF WindowPixel(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

void RegisterTestClass(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSW windowClass = {};
    if (GetClassInfoW(GetModuleHandleW(nullptr), className, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);
}

HWND OwnedWindowOfClass(HWND owner, const char* className) {
    struct Search {
        HWND owner;
        const char* className;
        HWND found;
    } search = {owner, className, nullptr};
    // The callback captures nothing and gets its search through LPARAM; FALSE ends the enumeration
    // at the first match.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND candidate, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[64] = {};
            GetClassNameA(candidate, name, sizeof(name));
            // The class name must match in case too. A null owner matches windows that have no
            // owner.
            if (GetWindow(candidate, GW_OWNER) == s->owner && lstrcmpA(name, s->className) == 0) {
                s->found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
