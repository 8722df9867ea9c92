#include "panels/WindowFader.h"

#include "core/ComponentRegistry.h"

#include <algorithm>

#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/Library.h"

namespace {

const wchar_t kFaderClass[] = L"Kalvo::FaderWindow";
// Milliseconds from the setting of the timer to the worker's start.
constexpr UINT kStartDelay = 100;
// Intended length of one veil step in milliseconds, the step's own work included.
constexpr UINT kVeilPace = 40;
// The frame count when the first frame took less than a millisecond, a time that cannot serve as a
// divisor.
constexpr UINT kFramesWhenInstant = 20;

// Registered by the first fader and kept for the life of the process.
void RegisterFaderClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = FaderWindowProc;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFaderClass;
        return PinLibraryForClass(RegisterClassExW(&windowClass));
    }();
    (void)atom;
}

LONGLONG PerformanceCount() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

LONGLONG CountFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Multiplying first keeps the milliseconds that an earlier division would drop: 25,000 counts at
// 10,000,000 per second give 2, rounded down.
LONGLONG ElapsedMilliseconds(LONGLONG start, LONGLONG end, LONGLONG frequency) {
    return (end - start) * 1000 / frequency;
}

// Null until WM_CREATE has stored the pointer and again once Stop or OnDestroy has cleared it, so
// handlers test the result.
CWindowFader* BoundFader(HWND window) {
    return reinterpret_cast<CWindowFader*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT OnCreate(HWND window, const CREATESTRUCTW* create) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
}

LRESULT OnDestroy(HWND window) {
    CWindowFader* fader = BoundFader(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (fader != nullptr) {
        // The window is already being destroyed, for instance along with its owner, so Stop must
        // not find it and destroy it again.
        fader->popup = nullptr;
        fader->Stop();
    }
    return 0;
}

void PaintFader(HWND window, HDC dc, CWindowFader* fader) {
    if (fader->mode == kFaderVeilMode) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, fader->veilBrush);
        return;
    }
    // The busy flag is read before the frame: while it is set the worker owns the frame.
    if (fader->busy || fader->frame == nullptr)
        return;
    MemoryDC memory(dc);
    SelectedObject selected(memory, fader->frame);
    BitBlt(dc, 0, 0, fader->captureWidth, fader->captureHeight, memory, 0, 0, SRCCOPY);
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    // BeginPaint validates the update region even when nothing is drawn, which keeps WM_PAINT from
    // coming back at once.
    HDC dc = BeginPaint(window, &paint);
    CWindowFader* fader = BoundFader(window);
    if (fader != nullptr)
        PaintFader(window, dc, fader);
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) {
    CWindowFader* fader = BoundFader(window);
    if (fader != nullptr) {
        // A window timer repeats until killed, and the worker needs a single start.
        KillTimer(window, kFaderStartTimer);
        ResumeThread(fader->worker);
    }
    return DefWindowProcA(window, WM_TIMER, wParam, lParam);
}

} // namespace

static LRESULT FaderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: return OnDestroy(window);
    case WM_PAINT: return OnPaint(window);
    case WM_TIMER: return OnTimer(window, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK FaderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtBoundary<LRESULT>(0, [&] { return FaderMessage(window, message, wParam, lParam); });
}

CWindowFader::CWindowFader() {
    RegisterFaderClass();
}

CWindowFader::~CWindowFader() {
    // The worker holds a plain pointer to this object, so it has to end before the members go.
    Stop();
}

BOOL CWindowFader::Fade(HWND window, UINT fadeMode) {
    if (!IsWindow(window))
        return FALSE;
    // There is one slot each for popup, worker and bitmaps, so a fade still running or still shown
    // is taken down first.
    Stop();
    RECT bounds;
    GetWindowRect(window, &bounds);
    bool veil = fadeMode == kFaderVeilMode;
    DWORD exStyle = WS_EX_TOOLWINDOW | (veil ? WS_EX_LAYERED | WS_EX_TRANSPARENT : 0);
    // Being disabled, the popup takes no input of its own.
    DWORD style = WS_POPUP | WS_VISIBLE | WS_DISABLED | (IsZoomed(window) ? WS_MAXIMIZE : 0);
    popup = CreateWindowExW(exStyle, kFaderClass, nullptr, style, bounds.left, bounds.top,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, window, nullptr,
                            g_hModule, this);
    if (popup == nullptr)
        return FALSE;
    SetWindowPos(popup, window, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    target = window;
    CoverTarget();
    mode = fadeMode;
    if (veil) {
        veilBrush.reset(CreateSolidBrush(veilColor));
        // The veil starts fully transparent; RunVeilFade raises the alpha from here.
        SetLayeredWindowAttributes(popup, 0, 0, LWA_ALPHA);
    } else {
        // The popup has not painted yet (its class has no background), so this shows the target.
        CaptureScreen(bounds);
    }
    if (!StartWorker()) {
        // Takes down the popup and enables the target again, as both were set up before the worker
        // failed.
        Stop();
        return FALSE;
    }
    SetTimer(popup, kFaderStartTimer, kStartDelay, nullptr);
    return TRUE;
}

// For the desktop, or with disabling switched off, the shape is skipped as well and the popup
// stays a plain rectangle.
void CWindowFader::CoverTarget() {
    if (target == GetDesktopWindow() || !disableTarget)
        return;
    // EnableWindow answers whether the window was disabled before.
    targetDisabled = !EnableWindow(target, FALSE);
    // GetWindowRgn fills an existing region, hence the empty one. After a successful SetWindowRgn
    // the system owns the handle, so the holder must let go of it.
    GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    if (region.get() != nullptr && GetWindowRgn(target, region) != ERROR &&
        SetWindowRgn(popup, region, FALSE))
        region.release();
}

// The busy flag is set before the worker exists, so that the popup's paint cannot take
// the frame in the moment between the worker's start and its own setting of the flag.
bool CWindowFader::StartWorker() {
    busy = mode != kFaderVeilMode;
    worker = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (worker == nullptr)
        busy = false;
    return worker != nullptr;
}

void CWindowFader::Stop() {
    if (worker != nullptr) {
        stopRequest = true;
        // The worker may still be suspended because the timer has not ticked; without this the
        // wait would never end. A running thread is not affected.
        ResumeThread(worker);
        WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
        worker = nullptr;
        stopRequest = false;
    }
    // Set only when CoverTarget did the disabling, so a target that was disabled beforehand stays
    // so.
    if (targetDisabled) {
        EnableWindow(target, TRUE);
        SetActiveWindow(target);
        targetDisabled = false;
    }
    if (popup != nullptr) {
        // With the slot cleared, the WM_DESTROY sent by DestroyWindow finds no fader and does not
        // enter Stop a second time.
        SetWindowLongPtrW(popup, GWLP_USERDATA, 0);
        DestroyWindow(popup);
        popup = nullptr;
    }
    capture.reset();
    frame.reset();
    veilBrush.reset();
}

// Each fade reads the duration once, the grey one after its first frame and the veil at its start,
// so a later change waits for the next fade.
void CWindowFader::SetDuration(UINT milliseconds) {
    duration = milliseconds;
}

void CWindowFader::SetColor(COLORREF veil, BYTE alpha) {
    veilColor = veil;
    veilAlpha = alpha;
}

// Still the popup after the fade has finished; null once Stop has run.
HWND CWindowFader::GetWindow() {
    return popup;
}

void CWindowFader::SetDisableTarget(BOOL disable) {
    disableTarget = disable != FALSE;
}

void CWindowFader::CaptureScreen(RECT window) {
    CreatedDC display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (display == nullptr)
        return;
    window.left = std::max(window.left, 0L);
    window.top = std::max(window.top, 0L);
    window.right = std::min(window.right, static_cast<LONG>(GetDeviceCaps(display, HORZRES)));
    window.bottom = std::min(window.bottom, static_cast<LONG>(GetDeviceCaps(display, VERTRES)));
    // A window wholly off the primary display would give a negative size; it becomes 0 and no
    // capture is made.
    captureWidth = std::max(window.right - window.left, 0L);
    captureHeight = std::max(window.bottom - window.top, 0L);
    if (captureWidth == 0 || captureHeight == 0)
        return;
    capture.reset(CreateCompatibleBitmap(display, captureWidth, captureHeight));
    if (capture == nullptr)
        return;
    MemoryDC memory(display);
    SelectedObject selected(memory, capture);
    BitBlt(memory, 0, 0, captureWidth, captureHeight, display, window.left, window.top, SRCCOPY);
}

DWORD WINAPI CWindowFader::ThreadProc(LPVOID parameter) {
    auto fader = static_cast<CWindowFader*>(parameter);
    return CatchAtBoundary<DWORD>(1, [fader]() -> DWORD {
        if (fader->mode == kFaderVeilMode)
            fader->RunVeilFade();
        else
            fader->RunGreyFade();
        return 0;
    });
}

void CWindowFader::RunGreyFade() {
    {
        // The inner block releases both device contexts before busy is cleared and the popup may
        // paint the frame itself.
        WindowDC dc(popup);
        MemoryDC memory(dc);
        LONGLONG frequency = CountFrequency();
        busy = true;
        UINT n = 1;
        for (UINT i = 0; i < n; ++i) {
            if (stopRequest)
                break;
            LONGLONG start = i == 0 ? PerformanceCount() : 0;
            frame.reset(MakeGreyFrame(memory, i, n));
            if (frame != nullptr) {
                // Deselects the frame at the end of this block, because GDI does not delete a
                // bitmap that is still selected when the next reset replaces it.
                SelectedObject selected(memory, frame);
                BitBlt(dc, 0, 0, captureWidth, captureHeight, memory, 0, 0, SRCCOPY);
            }
            if (i != 0)
                continue;
            LONGLONG spent = ElapsedMilliseconds(start, PerformanceCount(), frequency);
            // The first frame's cost sets the number of frames: at 25 ms and a duration of 2000
            // ms, n becomes 80.
            n = spent >= 1 ? std::max(static_cast<UINT>(duration / spent), 1U) : kFramesWhenInstant;
        }
    }
    busy = false;
}

HBITMAP CWindowFader::MakeGreyFrame(HDC dc, UINT i, UINT n) const {
    void* bits = nullptr;
    HBITMAP dib = CopyToDib32(dc, capture, captureWidth, captureHeight, &bits);
    if (dib == nullptr)
        return nullptr;
    // MulDiv rounds to nearest: i = 19 of n = 40 gives 127.5, hence 128.
    UINT weight = MulDiv(255, static_cast<int>(i + 1), static_cast<int>(n));
    BYTE* pixel = static_cast<BYTE*>(bits);
    BYTE* end = pixel + static_cast<size_t>(captureWidth) * captureHeight * 4;
    for (; pixel != end; pixel += 4) {
        // Bytes lie in the order blue, green, red, and the factors add up to 255, so the sum stays
        // within a byte after the shift. Pure red gives 54 * 255 >> 8 = 53; at weight 128 its red
        // falls to 153 and its blue and green rise to 26.
        UINT luminance = (54 * pixel[2] + 182 * pixel[1] + 19 * pixel[0]) >> 8;
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<BYTE>((luminance * weight + (255 - weight) * pixel[channel]) >> 8);
    }
    return dib;
}

void CWindowFader::RunVeilFade() {
    HWND window = popup;
    LONGLONG frequency = CountFrequency();
    UINT steps = duration / kVeilPace + 1;
    // The added 1 keeps the increment above zero. With the defaults, 2000 / 40 + 1 = 51 steps and
    // 128 / 51 + 1 = 3 per step, so the alpha reaches 128 on the 43rd step and the loop ends
    // early.
    UINT increment = veilAlpha / steps + 1;
    UINT alpha = 0;
    for (; steps != 0 && !stopRequest; --steps) {
        alpha = std::min(alpha + increment, veilAlpha);
        LONGLONG start = PerformanceCount();
        SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
        LONGLONG spent = ElapsedMilliseconds(start, PerformanceCount(), frequency);
        if (alpha >= veilAlpha)
            break;
        // A step that used up its 40 ms does not sleep, and later steps grow by one more to catch
        // up.
        LONGLONG rest = static_cast<LONGLONG>(kVeilPace) - spent;
        if (rest < 1)
            ++increment;
        else
            Sleep(static_cast<DWORD>(rest));
    }
}

IUnknown* CreateWindowFaderObject() {
    return new CWindowFader();
}

namespace {
// Constructed during static initialisation, which ties the creator to the interface id without a
// call from elsewhere.
const ObjectCreatorRegistration g_WindowFaderCreator(Kalvo::IID_IWindowFader, CreateWindowFaderObject);
} // namespace
