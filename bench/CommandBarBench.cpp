// Repainting a command bar of a menu band and three toolbars, 1920 pixels wide, against
// the same rebar and toolbars painted by the common controls alone (goal: at most 2 times
// its time).
#include "KalvoxBars.h"
#include "KalvoxTheme.h"
#include "bars/CommandBar.h"
#include "core/Library.h"

#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchWindows.h"

namespace {

// Two bars are built in turn on one popup host and timed by the same repaint loop, so the printed
// ratio compares like with like. main loads the colour scheme and registers the common-control
// classes first, because the windows made afterwards depend on them. The plain rebar is built,
// timed and destroyed before the command bar is created, so the two do not cover each other on the
// host. Both sides take their toolbars from CreateToolbar and their width from kWidth.
const int kWidth = 1920;

std::string DefaultTheme() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The first pass strips the exe's name, the other three strip bin, the configuration and
    // build: C:\src\build\Release\bin\x.exe becomes C:\src.
    for (int level = 0; level < 4; ++level)
        PathRemoveFileSpecA(path);
    return std::string(path) + "\\samples\\themes\\Kalvo.thm";
}

HWND CreateHost() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KalBench.CommandBarHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"", WS_POPUP, 0, 0,
                                kWidth, 120, nullptr, nullptr, wc.hInstance, nullptr);
    // The host has to be visible: RedrawWindow gives a hidden window nothing to paint, and the
    // timings would then measure an empty call. SWP_NOACTIVATE shows it without taking the focus.
    SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return host;
}

// A plain rebar of the same bands: a menu-like toolbar and three toolbars.
HWND CreatePlainRebar(HWND host, std::vector<HWND>* children) {
    HWND rebar = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                                     CCS_NODIVIDER,
                                 0, 0, kWidth, 0, host, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int band = 0; band < 4; ++band) {
        HWND toolbar = CreateBenchToolbar(host, 100 * band);
        SendMessageW(toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(rebar), 0);
        REBARBANDINFOW info = {};
        info.cbSize = 112;
        info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
        info.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | (band < 2 ? RBBS_BREAK : 0);
        info.hwndChild = toolbar;
        info.cxMinChild = 300;
        info.cyMinChild = 24;
        info.wID = band + 1;
        SendMessageW(rebar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info));
        children->push_back(toolbar);
    }
    return rebar;
}

double MeasureRepaint(HWND rebar) {
    auto repaint = [&] {
        // RDW_UPDATENOW paints before the call returns, so the work falls inside the timed span;
        // RDW_ALLCHILDREN takes in the toolbars.
        RedrawWindow(rebar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    };
    repaint();
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        double start = Now();
        for (int i = 0; i < 10; ++i)
            repaint();
        GdiFlush();
        // Seconds for ten repaints times 1000 / 10 gives milliseconds per repaint: a round of 0.05
        // s is stored as 5 ms.
        times.push_back((Now() - start) * 100.0);
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    LoadColorScheme((argc > 1 ? std::string(argv[1]) : DefaultTheme()).c_str());
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    HWND host = CreateHost();

    std::vector<HWND> plainChildren;
    HWND plain = CreatePlainRebar(host, &plainChildren);
    double stock = MeasureRepaint(plain);
    DestroyWindow(plain);

    HMENU menu = CreateBenchMenu();
    auto* bar = new Kalvo::CCommandBar();
    bar->AddRef();
    bar->Create(0, host, 1, true);
    bar->SetMenu(menu);
    bar->SetToolBar(CreateBenchToolbar(host, 1000));
    bar->AddToolBar(CreateBenchToolbar(host, 2000), TRUE, 1);
    bar->AddToolBar(CreateBenchToolbar(host, 3000), FALSE, 2);
    SetWindowPos(bar->GetHwnd(), nullptr, 0, 0, kWidth, 60, SWP_NOZORDER | SWP_NOMOVE);
    double themed = MeasureRepaint(bar->GetHwnd());
    bar->Release();

    std::printf("plain rebar and toolbars, 1920 wide:   %8.3f ms per repaint\n", stock);
    std::printf("command bar, 1920 wide:                %8.3f ms per repaint  (%.2f x plain; goal <= 2.00)\n",
                themed, themed / stock);
    DestroyWindow(host);
    DestroyMenu(menu);
    LibraryProcessDetach();
    return 0;
}
