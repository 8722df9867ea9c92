// The message box and the push button against their stock equivalents, in one run.
//   Opening and closing a three-button box: the library's box through the MessageBoxW
//   replacement against the stock MessageBoxW (goal: at most 2 times). Each box is closed
//   by a WM_COMMAND posted once its WM_INITDIALOG has run.
//   Painting a push button from the theme image against painting the stock button
//   (goal: at most 2 times).
//   Messages a program sends (BM_SETSTATE, BM_GETSTATE, WM_GETDLGCODE, BM_GETCHECK) to a
//   button on the stock road of the taken-over class, and to the library's push button,
//   against a stock button made before the takeover (goal for the stock road: 1 time).
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "KalvoxLibrary.h"
#include "core/ThemeRecords.h"
#include "restyle/ButtonClass.h"
#include "restyle/MessageBoxHooks.h"
#include "restyle/PushButton.h"
#include "restyle/SubclassData.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchClock.h"

namespace {

LRESULT CALLBACK CloseAtInit(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG)
        PostMessageW(message->hwnd, WM_COMMAND, IDCANCEL, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Median milliseconds of one run, over rounds of runs.
double Measure(const std::function<void()>& run, int rounds, int runsPerRound) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

void TakeOverButtonClass() {
    HWND dummy = CreateWindowExW(0, L"Button", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    auto stock = reinterpret_cast<WNDPROC>(
        SetClassLongPtrW(dummy, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClassProc)));
    SetStockClassProc(RestyledClass::Button, stock);
    DestroyWindow(dummy);
}

double MessageTime(HWND button) {
    return Measure(
        [&] {
            SendMessageW(button, BM_SETSTATE, TRUE, 0);
            SendMessageW(button, BM_GETSTATE, 0, 0);
            SendMessageW(button, BM_SETSTATE, FALSE, 0);
            SendMessageW(button, WM_GETDLGCODE, 0, 0);
            SendMessageW(button, BM_GETCHECK, 0, 0);
        },
        15, 400);
}

double PaintTime(HWND button, HDC dc) {
    return Measure([&] { SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT); },
                   15, 40);
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    kalStartup(0);
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, CloseAtInit, nullptr, GetCurrentThreadId());
    const UINT type = MB_YESNOCANCEL | MB_ICONQUESTION;
    double stock = Measure([&] { MessageBoxW(nullptr, L"Save the changes?", L"Bench", type); }, 9, 5);
    // This program is the library's own module, whose imports stay unredirected: the
    // replacement is called as the redirected slot would call it.
    double library = Measure([&] { MessageBoxWHook(nullptr, L"Save the changes?", L"Bench", type); }, 9, 5);
    UnhookWindowsHookEx(hook);
    std::printf("MessageBoxW, stock, three buttons:       %8.3f ms\n", stock);
    std::printf("MessageBoxW, replaced, three buttons:    %8.3f ms  (%.2f x stock; goal <= 2.00)\n", library,
                library / stock);

    // The sample theme's image beside this source, through Wine's drive for the root.
    std::string source = __FILE__;
    std::string image =
        argc > 1 ? argv[1]
                 : "Z:" + source.substr(0, source.rfind("/bench/")) + "/samples/themes/Kalvo/pushbutton.png";
    static char imagePath[MAX_PATH];
    lstrcpynA(imagePath, image.c_str(), MAX_PATH);
    g_PushButtonTheme.ImageFile = imagePath;
    const int area[4] = {0, 0, 120, 24};
    std::copy(area, area + 4, g_PushButtonTheme.ImageArea);
    const int margins[4] = {4, 4, 4, 4};
    std::copy(margins, margins + 4, g_PushButtonTheme.SizingMargins);
    std::copy(margins, margins + 4, g_PushButtonTheme.ContentMargins);
    LoadPushButtonSkin();
    if (!IsPushButtonSkinLoaded()) {
        std::printf("push-button image %s not found: pass its path\n", imagePath);
        return 1;
    }
    HWND parent =
        CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND stockButton = CreateWindowExW(0, L"Button", L"Apply", WS_CHILD | WS_VISIBLE, 0, 0, 88, 26, parent,
                                       nullptr, nullptr, nullptr);
    TakeOverButtonClass();
    HWND ownButton = CreateWindowExW(0, L"Button", L"Apply", WS_CHILD | WS_VISIBLE, 0, 30, 88, 26, parent,
                                     nullptr, nullptr, nullptr);
    SendMessageW(stockButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(ownButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MemoryDC dc(nullptr);
    GdiObject<HBITMAP> bitmap(CreateDib32(dc, 88, 26, nullptr));
    SelectedObject selected(dc, bitmap);
    double stockPaint = PaintTime(stockButton, dc);
    double ownPaint = PaintTime(ownButton, dc);
    std::printf("Push button paint, stock:               %8.4f ms\n", stockPaint);
    std::printf("Push button paint, theme image:         %8.4f ms  (%.2f x stock; goal <= 2.00)\n", ownPaint,
                ownPaint / stockPaint);
    // An owner-drawn button keeps the stock procedure behind the class procedure.
    HWND stockRoad = CreateWindowExW(0, L"Button", L"Apply", WS_CHILD | BS_OWNERDRAW, 0, 60, 88, 26, parent,
                                     nullptr, nullptr, nullptr);
    HWND stockOwnerDrawn = nullptr;
    {
        // The same type made with the stock class procedure, for the comparison.
        WNDPROC stockProc = GetStockClassProc(RestyledClass::Button);
        SetClassLongPtrW(stockRoad, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(stockProc));
        stockOwnerDrawn = CreateWindowExW(0, L"Button", L"Apply", WS_CHILD | BS_OWNERDRAW, 0, 60, 88, 26,
                                          parent, nullptr, nullptr, nullptr);
        SetClassLongPtrW(stockRoad, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClassProc));
    }
    double stockMessages = MessageTime(stockOwnerDrawn);
    double roadMessages = MessageTime(stockRoad);
    double ownMessages = MessageTime(ownButton);
    std::printf("Button messages, stock button:           %8.4f ms\n", stockMessages);
    std::printf("Button messages, stock road:             %8.4f ms  (%.2f x stock; goal 1.00)\n",
                roadMessages, roadMessages / stockMessages);
    std::printf("Button messages, library push button:    %8.4f ms  (%.2f x stock)\n", ownMessages,
                ownMessages / stockMessages);
    DestroyWindow(parent);
    kalShutdown();
    LibraryProcessDetach();
    return 0;
}
