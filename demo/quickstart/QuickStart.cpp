// The smallest Kalvox64 host, shown in the README: a skinned main window with a step bar,
// a skinned tab control and an explorer bar in the theme's look, and a theme switch.
//   QuickStart.exe <samples folder> [--self-test]
// With --self-test it switches the theme once, closes itself and answers 0 when every
// call of the library succeeded (CI runs it so).
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "KalvoxLibrary.h"
#include "KalvoxPanels.h"
#include "KalvoxRestyle.h"
#include "KalvoxSkin.h"
#include "KalvoxTheme.h"

namespace {

// Transparent children (step bars, restyled statics, animations) ask their parents for
// the background under them with this message: wParam the DC, lParam the rectangle.
const UINT kDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");
const UINT kSwitchTheme = 1;

std::wstring g_Samples;
HWND g_Tabs, g_Explorer;
bool g_Failed;

void Check(bool succeeded) {
    g_Failed = g_Failed || !succeeded;
}

void CreateChildren(HWND window) {
    HWND steps = CreateWindowW(L"StepBar", L"", WS_CHILD | WS_VISIBLE | STBS_TOP, 0, 0, 0, 0, window, nullptr,
                               nullptr, nullptr);
    for (const wchar_t* step : {L"Theme", L"Windows", L"Skin"})
        SendMessageW(steps, STBM_ADDSTEP, 0, reinterpret_cast<LPARAM>(step));
    SendMessageW(steps, STBM_ADVANCE, 0, 0);

    g_Tabs = CreateWindowW(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 10, 60, 300, 200, window, nullptr,
                           nullptr, nullptr);
    TCITEMW tab = {TCIF_TEXT, 0, 0, const_cast<wchar_t*>(L"General")};
    SendMessageW(g_Tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
    Check(kalCustomizeTabControl(g_Tabs, nullptr) != 0); // the theme's tab skin

    g_Explorer = CreateExplorerBarWindow(window, 2, 320, 60, 200, 200);
    EBGROUP group = {sizeof(group), 0, {L"Tasks"}, 1, TRUE, 0, {}};
    SendMessageW(g_Explorer, EBM_INSERTGROUPW, WPARAM(-1), reinterpret_cast<LPARAM>(&group));
    Check(SendMessageW(g_Explorer, EBM_LOADSCHEMEW, 0, 0) != 0); // the theme's explorer file
}

// A theme switch: the new file, then the tab controls and explorer bars, then a repaint.
// The classes GlobalSubclassDialog took over stay as they are.
void SwitchTheme(HWND window, const wchar_t* theme) {
    Check(LoadColorScheme(theme));
    Check(ApplyColorScheme(g_Tabs) != 0);
    Check(ApplyColorScheme(g_Explorer) != 0);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kDrawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    switch (message) {
    case WM_ERASEBKGND:
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), nullptr, L"FrameWindow");
    case WM_COMMAND:
        if (LOWORD(wParam) == kSwitchTheme)
            SwitchTheme(window, (g_Samples + L"\\themes\\Ember.thm").c_str());
        return 0;
    case WM_CLOSE:
        SetWindowSkin(window, NULL); // the skin goes before the window
        DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    g_Samples = argc > 1 ? argv[1] : L".";
    bool selfTest = argc > 2 && std::wstring(argv[2]) == L"--self-test";

    // 1. GDI+ for the whole run.
    Check(kalStartup() != 0);
    // 2. The theme, before anything is restyled or created.
    Check(LoadColorScheme((g_Samples + L"\\themes\\Kalvo.thm").c_str()));
    // 3. Every dialog, message box and common control created from now on is the library's.
    GlobalSubclassDialog();
    InitCommonControls();
    StepBar_Init();

    // 4. The host's windows.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"QuickStart";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(L"QuickStart", L"Kalvox64 quick start", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                40, 40, 560, 340, nullptr, nullptr, nullptr, nullptr);
    CreateChildren(window);
    // 5. The skin of the top-level window.
    Check(SetWindowSkin(window, (g_Samples + L"\\skins\\Slate\\window.skin").c_str()));
    ShowWindow(window, SW_SHOW);

    if (selfTest) {
        PostMessageW(window, WM_COMMAND, kSwitchTheme, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // 6. The end: windows destroyed, then GDI+ let go.
    kalShutdown();
    return g_Failed ? 1 : 0;
}
