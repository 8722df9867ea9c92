// A theme switch on live windows against one full repaint of the same windows, in one
// run: a skinned frame with a command bar and an explorer bar, and a restyled dialog of
// 40 controls. A switch is LoadColorScheme of the other sample theme (Kalvo.thm and
// Ember.thm in turn), ApplyColorScheme on every window of the set, and the repaint that
// follows, with the posted messages handled (goal: at most 2 times one repaint). The GDI+
// decode of the images a switch reads is given beside it, as the part no cache may keep.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include "KalvoxBars.h"
#include "KalvoxPanels.h"
#include "KalvoxRestyle.h"
#include "KalvoxSkin.h"
#include "KalvoxTheme.h"
#include "bars/CommandBar.h"
#include "core/Library.h"
#include "core/ThemeRecords.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchDialog.h"
#include "bench/BenchFiles.h"
#include "bench/BenchImages.h"
#include "bench/BenchWindows.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

HWND CreateFrame() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KalBench.ThemeSwitchFrame";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&wc);
    return CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                           0, 1280, 900, nullptr, nullptr, wc.hInstance, nullptr);
}

HWND CreateExplorer(HWND parent) {
    HWND bar = CreateExplorerBarWindow(parent, 2, 0, 70, 260, 760);
    for (int g = 0; g < 8; ++g) {
        std::wstring caption = L"Group " + std::to_wstring(g + 1);
        EBGROUP group = {sizeof(group), 0, {caption.c_str()}, static_cast<UINT>(g), 0, 0, {}};
        SendMessageW(bar, EBM_INSERTGROUPW, g, reinterpret_cast<LPARAM>(&group));
        for (int i = 0; i < 6; ++i) {
            std::wstring text = L"Item " + std::to_wstring(g * 10 + i + 1);
            EBITEM item = {sizeof(item), -1, {text.c_str()}, static_cast<UINT>(g * 10 + i + 1), i % 4, 0};
            SendMessageW(bar, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageW(bar, EBM_LOADSCHEMEW, 0, 0); // the theme's own definition file
    return bar;
}

BOOL CALLBACK ApplyToChild(HWND child, LPARAM) {
    ApplyColorScheme(child);
    return TRUE;
}

// The images a load of the current theme decodes again: the rebuild steps' and the
// explorer bar definition's (its picture sits beside it).
std::vector<std::wstring> SwitchImages() {
    std::vector<std::wstring> images = RebuildImages();
    if (g_ExplorerBarFile != nullptr) {
        char picture[MAX_PATH];
        lstrcpynA(picture, g_ExplorerBarFile, MAX_PATH);
        PathRemoveFileSpecA(picture);
        PathAppendA(picture, "explorer.png");
        images.push_back(Wide(picture));
    }
    return images;
}

template <typename Work> double BatchMs(int runs, Work work) {
    double start = Now();
    for (int i = 0; i < runs; ++i)
        work();
    GdiFlush();
    return (Now() - start) * 1000.0 / runs;
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    std::wstring themes[2] = {Wide(SourceFolder() + "\\samples\\themes\\Kalvo.thm"),
                              Wide(SourceFolder() + "\\samples\\themes\\Ember.thm")};
    LoadColorScheme(themes[0].c_str());
    GlobalSubclassDialog();

    HWND frame = CreateFrame();
    std::wstring skin = Wide(SourceFolder() + "\\samples\\skins\\Slate\\window.skin");
    if (!SetWindowSkin(frame, skin.c_str())) {
        std::printf("the sample skin does not load\n");
        return 1;
    }
    HMENU menu = CreateBenchMenu();
    auto* bar = new Kalvo::CCommandBar();
    bar->AddRef();
    bar->Create(0, frame, 1, true);
    bar->SetMenu(menu);
    bar->SetToolBar(CreateBenchToolbar(frame, 1000));
    bar->AddToolBar(CreateBenchToolbar(frame, 2000), TRUE, 1);
    bar->AddToolBar(CreateBenchToolbar(frame, 3000), FALSE, 2);
    SetWindowPos(bar->GetHwnd(), nullptr, 0, 0, 1264, 60, SWP_NOZORDER | SWP_NOMOVE);
    CreateExplorer(frame);
    DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 290, 215, FortyControls());
    HWND dialog = CreateTestDialog(dialogTemplate);
    SetWindowPos(dialog, nullptr, 300, 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const HWND windows[] = {frame, dialog};
    Pump();

    auto repaint = [&] {
        for (HWND window : windows)
            RedrawWindow(window, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    };
    int next = 1;
    auto themeSwitch = [&] {
        LoadColorScheme(themes[next].c_str());
        next = 1 - next;
        for (HWND window : windows) {
            ApplyColorScheme(window);
            EnumChildWindows(window, ApplyToChild, 0);
        }
        repaint();
    };
    // Two switches first, so that every look has made what it keeps (the push-button
    // image is rebuilt only once a button has drawn from it).
    themeSwitch();
    themeSwitch();
    repaint();
    std::vector<double> switches, repaints, ratios;
    for (int batch = 0; batch < 9; ++batch) {
        switches.push_back(BatchMs(4, themeSwitch));
        repaints.push_back(BatchMs(4, repaint));
        ratios.push_back(switches.back() / repaints.back());
    }
    // The images the last switch decoded, of the theme now loaded.
    std::vector<std::wstring> images = SwitchImages();
    std::vector<double> decodes;
    for (int batch = 0; batch < 9; ++batch)
        decodes.push_back(BatchMs(4, [&] {
            for (const std::wstring& image : images)
                DecodeWithGdiplus(image);
        }));
    double switchMs = Median(switches), repaintMs = Median(repaints), decodeMs = Median(decodes);
    std::printf("one full repaint of the windows:        %8.3f ms\n", repaintMs);
    std::printf("theme switch, load + apply + repaint:   %8.3f ms  (%.2f x one repaint; goal <= 2.00)\n",
                switchMs, Median(ratios));
    std::printf(
        "  GDI+ decode of its %zu image(s):        %8.3f ms  (%.2f x one repaint, %.0f%% of the switch)\n",
        images.size(), decodeMs, decodeMs / repaintMs, 100.0 * decodeMs / switchMs);
    DestroyWindow(dialog);
    bar->Release();
    DestroyWindow(frame);
    DestroyMenu(menu);
    Gdiplus::GdiplusShutdown(gdiplus);
    LibraryProcessDetach();
    return 0;
}
