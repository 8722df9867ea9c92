// The window fader: a popup over a window that a worker thread fades to grey or veils.
#pragma once

#include <windows.h>

#include <atomic>

#include "core/ComObject.h"
#include "core/GdiHolders.h"
#include "KalvoxInterfaces.h"

// The mode that veils; every other mode greys.
constexpr UINT kFaderVeilMode = 1;
// The timer on the popup whose first tick starts the worker.
constexpr UINT_PTR kFaderStartTimer = 1;

// Shared with the worker: the worker reads the popup, capture and settings only; it
// replaces the frame only while busy is set, and Stop deletes the frame only after the
// worker has ended.
class CWindowFader : public CComObject<Kalvo::IWindowFader, Kalvo::IID_IWindowFader> {
public:
    CWindowFader();
    virtual ~CWindowFader();
    CWindowFader(const CWindowFader&) = delete;
    CWindowFader& operator=(const CWindowFader&) = delete;

    BOOL STDMETHODCALLTYPE Fade(HWND target, UINT mode) override;
    void STDMETHODCALLTYPE Stop() override;
    void STDMETHODCALLTYPE SetDuration(UINT milliseconds) override;
    void STDMETHODCALLTYPE SetColor(COLORREF veil, BYTE alpha) override;
    HWND STDMETHODCALLTYPE GetWindow() override;
    void STDMETHODCALLTYPE SetDisableTarget(BOOL disable) override;

    static DWORD WINAPI ThreadProc(LPVOID fader);
    // Copies the screen under the window rectangle, clamped to the primary display.
    void CaptureScreen(RECT window);
    void RunGreyFade();
    void RunVeilFade();
    // Frame i of n: the capture moved towards its grey by the weight 255 (i + 1) / n;
    // NULL when the bitmap cannot be made.
    HBITMAP MakeGreyFrame(HDC dc, UINT i, UINT n) const;

    HWND popup = nullptr;
    HWND target = nullptr;
    GdiObject<HBITMAP> capture;
    int captureWidth = 0;
    int captureHeight = 0;
    GdiObject<HBITMAP> frame; // replaced by the worker thread while it fades
    UINT mode = 0;
    UINT duration = 2000;
    bool targetDisabled = false;
    HANDLE worker = nullptr;
    COLORREF veilColor = 0;
    UINT veilAlpha = 128;
    GdiObject<HBRUSH> veilBrush;
    bool disableTarget = true;
    std::atomic<bool> busy{false};
    std::atomic<bool> stopRequest{false};

    // The target disabled and its shape given to the popup, as the settings ask.
    void CoverTarget();

private:
    bool StartWorker();
};

LRESULT CALLBACK FaderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The factory's creator of the fader.
IUnknown* CreateWindowFaderObject();
