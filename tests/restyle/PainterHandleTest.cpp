// A thousand paints of each custom painter, after a first one, leave the number of GDI
// objects the process can still make where it was: the off-screen paints keep their
// thread's surfaces and the painters keep nothing per paint. The sample Kalvo theme, the
// restyled controls of a dialog, an explorer bar, a command bar and a skinned frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "KalvoxBars.h"
#include "KalvoxPanels.h"
#include "KalvoxRestyle.h"
#include "KalvoxSkin.h"
#include "KalvoxTheme.h"
#include "bars/CommandBar.h"
#include "restyle/PushButton.h"
#include "support/DialogTemplate.h"
#include "support/DibSurface.h"
#include "support/TestPaths.h"

namespace {

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

class PainterEnvironment : public testing::Environment {
public:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()));
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new PainterEnvironment);

void ExpectSteadyOverAThousand(const std::function<void(int)>& paint) {
    paint(0);
    int before = CountFreeGdiHandles();
    for (int i = 1; i <= 1000; ++i)
        paint(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
    EXPECT_GT(before, 1000);
}

void Print(HWND window, HDC dc) {
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

TEST(PainterHandles, RestyledPushButtonAndProgressBar) {
    HWND dialog =
        CreateTestDialog(DialogTemplate(WS_POPUP, 200, 100,
                                        {{L"Button", L"Apply", 10, BS_PUSHBUTTON, 5, 5, 50, 14},
                                         {L"Button", L"Default", 11, BS_DEFPUSHBUTTON, 60, 5, 70, 20},
                                         {L"msctls_progress32", L"", 12, 0, 5, 40, 120, 10}}));
    ASSERT_NE(nullptr, dialog);
    HWND buttons[2] = {GetDlgItem(dialog, 10), GetDlgItem(dialog, 11)};
    HWND progress = GetDlgItem(dialog, 12);
    DibSurface surface(300, 100);
    ExpectSteadyOverAThousand([&](int i) {
        HWND button = buttons[i % 2];
        SendMessageW(button, BM_SETSTATE, (i / 2) % 2, 0);
        Print(button, surface.dc());
        SendMessageW(progress, PBM_SETPOS, i % 101, 0);
        Print(progress, surface.dc());
    });
    EXPECT_TRUE(IsPushButtonSkinLoaded()) << "the buttons painted from the theme's image";
    DestroyWindow(dialog);
}

TEST(PainterHandles, ExplorerBarRepaintsAndScrollSteps) {
    HWND parent =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 220, 300, nullptr, nullptr, nullptr, nullptr);
    HWND bar = CreateExplorerBarWindow(parent, 1, 0, 0, 220, 300);
    ASSERT_NE(nullptr, bar);
    for (int g = 0; g < 6; ++g) {
        std::wstring caption = L"Group " + std::to_wstring(g);
        EBGROUP group = {sizeof(group), 0, {caption.c_str()}, static_cast<UINT>(g), 0, 0, {}};
        SendMessageW(bar, EBM_INSERTGROUPW, g, reinterpret_cast<LPARAM>(&group));
        for (int i = 0; i < 6; ++i) {
            EBITEM item = {sizeof(item), -1, {L"Item"}, static_cast<UINT>(g * 10 + i + 1), i % 4, 0};
            SendMessageW(bar, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
        }
    }
    DibSurface surface(220, 300);
    for (std::string definition : {std::string(), SamplesPath("themes\\Kalvo\\explorer.ebd"),
                                   SamplesPath("themes\\Kalvo\\explorer-schemes.ebd")}) {
        SCOPED_TRACE(definition);
        if (!definition.empty())
            SendMessageW(bar, EBM_LOADSCHEMEW, 0, reinterpret_cast<LPARAM>(Wide(definition).c_str()));
        ExpectSteadyOverAThousand([&](int i) {
            SendMessageW(bar, WM_VSCROLL, (i % 2) ? SB_LINEDOWN : SB_LINEUP, 0);
            Print(bar, surface.dc());
        });
    }
    DestroyWindow(parent);
}

TEST(PainterHandles, CommandBarRepaints) {
    HWND host = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0,
                                0, 640, 80, nullptr, nullptr, nullptr, nullptr);
    auto* bar = new Kalvo::CCommandBar();
    bar->AddRef();
    ASSERT_TRUE(bar->Create(0, host, 1, true));
    for (int band = 0; band < 2; ++band) {
        HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                       WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                                           CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                       0, 0, 200, 24, host, nullptr, nullptr, nullptr);
        SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON button = {
            I_IMAGENONE, 100 + band, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(L"Open")};
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
        if (band == 0)
            bar->SetToolBar(toolbar);
        else
            bar->AddToolBar(toolbar, TRUE, 2);
    }
    HWND rebar = bar->GetHwnd();
    ExpectSteadyOverAThousand([&](int) {
        RedrawWindow(rebar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    bar->Release();
    DestroyWindow(host);
}

TEST(PainterHandles, SkinnedFrameNonClientPaints) {
    HWND window = CreateWindowExW(0, L"STATIC", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SetWindowSkin(window, Wide(SamplesPath("skins\\Slate\\window.skin")).c_str()));
    ExpectSteadyOverAThousand([&](int i) {
        // Active and inactive in turn: the inactive frame fades through a paint of its own.
        SendMessageW(window, WM_NCACTIVATE, i % 2, 0);
        SendMessageW(window, WM_NCPAINT, 1, 0);
    });
    SetWindowSkin(window, static_cast<const wchar_t*>(nullptr));
    DestroyWindow(window);
}

} // namespace
