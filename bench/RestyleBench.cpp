// The cost of the restyling for a dialog of 40 controls (statics, group boxes, edits,
// buttons, a tab, a trackbar, a progress bar), in one run: first stock, then after
// GlobalSubclassDialog, which is never undone.
//   create, show and destroy: goal at most 1.5 times stock; full repaint: at most 2 times.
//   RestyleBench.exe [theme file]   (default: samples\themes\Kalvo.thm of the source tree)
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDialog.h"
#include "core/Library.h"
#include "support/DialogTemplate.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"

namespace {

// Four cuts take off the program's file name and three folders:
// C:\src\out\bench\x64\RestyleBench.exe leads to C:\src. Moving the program to another depth of
// the tree breaks this default.
std::string DefaultTheme() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    for (int level = 0; level < 4; ++level)
        PathRemoveFileSpecA(path);
    return std::string(path) + "\\samples\\themes\\Kalvo.thm";
}

// Median milliseconds of one run.
double Measure(const std::function<void()>& run, int rounds = 9, int runsPerRound = 10) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

// Both figures are in milliseconds for a single run.
struct Figures {
    double lifecycle;
    double repaint;
};

// Called once before and once after the restyling with the same template, so that the two results
// differ only by what the library adds.
Figures MeasureDialog(const DialogTemplate& dialogTemplate) {
    auto open = [&] {
        HWND dialog = CreateTestDialog(dialogTemplate);
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return dialog;
    };
    Figures figures;
    // The whole life of a dialog is one run. UpdateWindow sends a pending WM_PAINT at once instead
    // of leaving it in the queue, so that painting falls inside the measured time, before the
    // window is destroyed.
    figures.lifecycle = Measure([&] {
        HWND dialog = open();
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        UpdateWindow(dialog);
        DestroyWindow(dialog);
    });
    // A single dialog stays open for all the repaint runs, and its first showing happens outside
    // the measurement.
    HWND dialog = open();
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    UpdateWindow(dialog);
    figures.repaint = Measure([&] {
        // RDW_UPDATENOW makes the call return only after the painting is done; without it the run
        // would time little more than the invalidation. RDW_ALLCHILDREN brings in the controls,
        // RDW_ERASE their backgrounds.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    DestroyWindow(dialog);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    // The tab, trackbar and progress bar classes have to be registered before a dialog that names
    // them is created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 290, 215, FortyControls());

    // The stock figures have to come first: once GlobalSubclassDialog has run, this process has no
    // way back to plain dialogs.
    Figures stock = MeasureDialog(dialogTemplate);
    std::string theme = argc > 1 ? argv[1] : DefaultTheme();
    // The theme is loaded before the subclassing and outside both measurements, so its parsing
    // does not count as restyling cost.
    LoadColorScheme(theme.c_str());
    GlobalSubclassDialog();
    Figures restyled = MeasureDialog(dialogTemplate);

    std::printf("Dialog of 40 controls, create+show+destroy, stock:     %8.3f ms\n", stock.lifecycle);
    // The ratio divides the restyled by the stock time, so 1.50 means half as much again.
    std::printf(
        "Dialog of 40 controls, create+show+destroy, restyled:  %8.3f ms  (%.2f x stock; goal <= 1.50)\n",
        restyled.lifecycle, restyled.lifecycle / stock.lifecycle);
    std::printf("Dialog of 40 controls, full repaint, stock:            %8.3f ms\n", stock.repaint);
    std::printf(
        "Dialog of 40 controls, full repaint, restyled:         %8.3f ms  (%.2f x stock; goal <= 2.00)\n",
        restyled.repaint, restyled.repaint / stock.repaint);
    LibraryProcessDetach();
    return 0;
}
