/*
 * Stands in as the parent of windows under test and logs what reaches it. The constructor hands
 * its this pointer to CreateWindowExW, and Procedure stores it in GWLP_USERDATA at WM_NCCREATE to
 * find the object again for later messages. Messages chosen by IsChildTraffic are logged before
 * they are answered, so a background request that gets 0 is recorded as well.
 */
#include "support/RecordingParent.h"

namespace {

constexpr wchar_t kClassName[] = L"KalvoxTestRecordingParent";

void Paint(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

bool IsChildTraffic(UINT message) {
    switch (message) {
    case WM_GETFONT:
    case WM_PARENTNOTIFY:
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_ERASEBKGND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: return true;
    // A registered message gets its number at run time, so it cannot be a case label.
    default: return message == RecordingParent::DrawBackgroundMessage();
    }
}

// Copies by value, since the sender's record need not outlive the call. Other senders may pass a
// bare NMHDR, so for them only the header is read.
NMLISTVIEW CopyNotice(const NMHDR* header) {
    NMLISTVIEW notice = {};
    wchar_t sender[32] = {};
    GetClassNameW(header->hwndFrom, sender, 32);
    if (header->code == static_cast<UINT>(LVN_ITEMCHANGED) || lstrcmpW(sender, WC_LISTVIEWW) == 0)
        notice = *reinterpret_cast<const NMLISTVIEW*>(header);
    else
        notice.hdr = *header;
    return notice;
}

} // namespace

UINT RecordingParent::DrawBackgroundMessage() {
    // The system gives the same number for the same string, so a child that registers this name
    // agrees without a shared constant.
    static const UINT message = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");
    return message;
}

RecordingParent::RecordingParent(int width, int height, bool visible) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    // For a second parent this fails because the name is taken, and the class already registered
    // serves it.
    RegisterClassW(&wc);
    RECT frame = {0, 0, width, height};
    // width and height mean the client area; the call adds whatever frame the style has.
    AdjustWindowRectEx(&frame, WS_POPUP, FALSE, 0);
    window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP | (visible ? WS_VISIBLE : 0), 50, 50,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              wc.hInstance, this);
    if (visible)
        UpdateWindow(window_);
    // Creating and first painting the window can log its own WM_ERASEBKGND; tests start from an
    // empty list.
    received.clear();
}

RecordingParent::~RecordingParent() {
    // Runs while the members still exist, because messages sent during destruction still reach
    // Procedure and may be logged.
    DestroyWindow(window_);
}

LRESULT CALLBACK RecordingParent::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingParent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_GETMINMAXINFO can arrive before WM_NCCREATE, when no object is stored yet.
    if (self == nullptr || message == WM_NCDESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    if (IsChildTraffic(message)) {
        Received entry = {message, wParam, {}};
        if (message == DrawBackgroundMessage() && lParam != 0)
            entry.area = *reinterpret_cast<const RECT*>(lParam);
        self->received.push_back(entry);
        if (message == WM_NOTIFY && lParam != 0)
            self->notices.push_back(CopyNotice(reinterpret_cast<const NMHDR*>(lParam)));
    }
    // A device context only for the two painting messages; the other paths leave dc unused.
    HDC dc = reinterpret_cast<HDC>(wParam);
    if (message == DrawBackgroundMessage()) {
        if (!self->answersBackground)
            return 0;
        Paint(dc, *reinterpret_cast<const RECT*>(lParam), self->background);
        return 1;
    }
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        Paint(dc, client, self->eraseColour);
        return 1;
    }
    if (message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(self->font);
    return DefWindowProcW(window, message, wParam, lParam);
}
