#include "restyle/TrackbarLook.h"

#include "core/DeferredRelease.h"
#include "restyle/SubclassData.h"

namespace {

struct TrackbarGuard {
    BYTE erased = 0;
    BYTE skipBackground = 0;
    HDC erasedDc = nullptr; // the DC the last erase painted the slice into, until the paint ends
    // The parent's colour answer and the stock painting may destroy the trackbar: the
    // guard is freed when the last call on it returns.
    CEntryCount entries;

    // Made by NewTaggedRecord behind its kind's tag.
    static void operator delete(void* record) { FreeTaggedRecord(record); }
};

TrackbarGuard* FindGuard(HWND trackbar) {
    return static_cast<TrackbarGuard*>(FindTaggedRecord(trackbar, RecordKind::TrackbarGuard));
}

LRESULT CallStockTrackbar(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Trackbar);
    return stock != nullptr ? CallWindowProcW(stock, trackbar, message, wParam, lParam)
                            : DefWindowProcW(trackbar, message, wParam, lParam);
}

LRESULT OnCreate(HWND trackbar, WPARAM wParam, LPARAM lParam) {
    auto* guard = NewTaggedRecord<TrackbarGuard>(RecordKind::TrackbarGuard);
    if (guard != nullptr && !AttachTaggedRecord(trackbar, guard))
        delete guard;
    return CallStockTrackbar(trackbar, WM_CREATE, wParam, lParam);
}

// The first erase is followed by stock painting that asks the dialog again, so only the
// later erases tell the dialog to leave the slice alone, and only in the DC they painted:
// a trackbar that paints through a buffer of its own (Wine's does) asks for its background
// in that buffer, which nothing has painted yet.
LRESULT OnEraseBackground(HWND trackbar, TrackbarGuard* guard, HDC dc) {
    guard->skipBackground = 0;
    guard->erasedDc = nullptr;
    SendMessageW(GetParent(trackbar), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(trackbar));
    guard->skipBackground = guard->erased;
    guard->erasedDc = dc;
    guard->erased = 1;
    return 1;
}

LRESULT OnPaint(HWND trackbar, TrackbarGuard* guard, WPARAM wParam, LPARAM lParam) {
    CallStockTrackbar(trackbar, WM_PAINT, wParam, lParam);
    guard->skipBackground = 0;
    guard->erasedDc = nullptr;
    return 0;
}

LRESULT OnDestroy(HWND trackbar, TrackbarGuard* guard, WPARAM wParam, LPARAM lParam) {
    DetachTaggedRecord(trackbar);
    ReleaseWhenIdle(guard);
    return CallStockTrackbar(trackbar, WM_DESTROY, wParam, lParam);
}

LRESULT Dispatch(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return OnCreate(trackbar, wParam, lParam);
    TrackbarGuard* guard = FindGuard(trackbar);
    if (guard == nullptr)
        return CallStockTrackbar(trackbar, message, wParam, lParam);
    CEntryGuard<TrackbarGuard> entry(guard);
    switch (message) {
    case WM_ERASEBKGND: return OnEraseBackground(trackbar, guard, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: return OnPaint(trackbar, guard, wParam, lParam);
    case WM_DESTROY: return OnDestroy(trackbar, guard, wParam, lParam);
    default: return CallStockTrackbar(trackbar, message, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK TrackbarClassProc(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Dispatch(trackbar, message, wParam, lParam);
    } catch (...) {
        return CallStockTrackbar(trackbar, message, wParam, lParam);
    }
}

bool TrackbarSkipsBackground(HWND window, HDC dc) {
    const TrackbarGuard* guard = FindGuard(window);
    return guard != nullptr && guard->skipBackground != 0 && dc != nullptr && dc == guard->erasedDc;
}
