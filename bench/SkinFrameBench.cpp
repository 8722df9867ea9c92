// Skinned frame speed against the stock frame of the same window, in one run:
//   WM_NCPAINT of a 1280x1024 window (goal: at most 1.5 times the stock time);
//   one resize step of a 1920x1080 window: size, region and frame paint (goal: at most
//   2 times the stock step).
// The skin is the sample skin samples/skins/Slate.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KalvoxSkin.h"
#include "bench/BenchClock.h"
#include "core/Library.h"

namespace {

// Makes 15 rounds of 8 runs, 120 in all, for both the paint and the resize figures.
double Measure(const std::function<void()>& run, int rounds = 15, int runsPerRound = 8) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

HWND CreateBenchWindow(int width, int height) {
    // A static local is initialised once, so the class is registered on the first call only; a
    // second registration under the same name would fail. DefWindowProcW as window procedure means
    // that an unskinned window shows the frame Windows itself draws.
    static bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinFrameBench";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"SkinFrameBench", L"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width,
                           height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Empties the queue, so paint messages left over from creating or resizing the windows are handled
// before a measurement and not during it.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// The backslashes and the drive Z: make the absolute Unix path of the sample usable for the Win32
// file functions: /s/skins becomes Z:\s\skins.
std::wstring SkinPath() {
    std::string unix = KAL_SAMPLES_DIR "/skins/Slate/window.skin";
    std::wstring path = L"Z:";
    for (char c : unix)
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

double NcPaint(HWND window) {
    // A wParam of 1 asks for the whole frame rather than a region. SendMessageW to a window of the
    // same thread calls its procedure directly, so the run ends when the painting has.
    return Measure([window] { SendMessageW(window, WM_NCPAINT, 1, 0); });
}

double ResizeStep(HWND window) {
    bool wide = false;
    return Measure([&] {
        // Switches between 1920x1080 and 1900x1060, since a size equal to the current one would
        // leave no resizing to measure. Growing and shrinking steps are equally frequent, and the
        // report gives one figure for both.
        wide = !wide;
        int cx = wide ? 1920 : 1900, cy = wide ? 1080 : 1060;
        SetWindowPos(window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Asks for the whole frame after each step, so the stock and the skinned window both do
        // one full frame paint per run.
        SendMessageW(window, WM_NCPAINT, 1, 0);
    });
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    std::wstring skin = SkinPath();

    HWND stock = CreateBenchWindow(1280, 1024);
    // Two windows of one class and size; only this one gets the skin, so the other remains the
    // stock measure.
    HWND skinned = CreateBenchWindow(1280, 1024);
    if (!SetWindowSkin(skinned, skin.c_str())) {
        std::printf("the sample skin does not load\n");
        return 1;
    }
    Pump();
    double stockPaint = NcPaint(stock), skinnedPaint = NcPaint(skinned);
    std::printf("WM_NCPAINT 1280x1024, stock frame:   %8.3f ms\n", stockPaint);
    std::printf("WM_NCPAINT 1280x1024, skinned frame: %8.3f ms  (%.2f x stock; goal <= 1.50)\n", skinnedPaint,
                skinnedPaint / stockPaint);

    // Brings both windows to the large size before timing, and the Pump below clears the messages
    // this leaves behind.
    SetWindowPos(stock, nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(skinned, nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    double stockStep = ResizeStep(stock), skinnedStep = ResizeStep(skinned);
    std::printf("Resize step 1920x1080, stock frame:   %8.3f ms\n", stockStep);
    std::printf("Resize step 1920x1080, skinned frame: %8.3f ms  (%.2f x stock; goal <= 2.00)\n", skinnedStep,
                skinnedStep / stockStep);

    // The windows are destroyed while the library is still attached, because the skinned one
    // depends on it until it is gone.
    DestroyWindow(skinned);
    DestroyWindow(stock);
    LibraryProcessDetach();
    return 0;
}
