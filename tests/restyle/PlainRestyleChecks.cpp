#include "PlainRestyleChecks.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "restyle/DialogProc.h"
#include "restyle/GlobalSubclass.h"
#include "restyle/ProgressBar.h"
#include "restyle/SubclassData.h"
#include "support/DialogTemplate.h"
#include "RestyleTestSupport.h"

void ExpectOnlyDialogAndProgressTakenOver() {
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(nullptr, g_ProceduresBefore[i]) << i;
        WNDPROC now = ClassProcOf(kRestyledClasses[i]);
        if (i == 0)
            EXPECT_EQ(GlobalDialogProc, now);
        else if (i == 6)
            EXPECT_EQ(ProgressBarWndProc, now);
        else
            EXPECT_EQ(g_ProceduresBefore[i], now) << i;
    }
    for (RestyledClass which : {RestyledClass::Button, RestyledClass::Static, RestyledClass::TabControl,
                                RestyledClass::Trackbar, RestyledClass::Rebar, RestyledClass::Animate})
        EXPECT_EQ(nullptr, GetStockClassProc(which)) << static_cast<int>(which);
    for (RestyleHook hook :
         {RestyleHook::AdjustWindowRectEx, RestyleHook::AdjustWindowRect, RestyleHook::SetWindowLongA})
        EXPECT_NE(nullptr, GetRestyleHook(hook)) << static_cast<int>(hook);
}

void ExpectStockDialogColours() {
    HWND dialog =
        CreateTestDialog(DialogTemplate(WS_POPUP, 150, 100, {{L"Static", L"x", 1, SS_LEFT, 5, 5, 50, 10}}));
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, GetSubclassData(dialog));
    EXPECT_EQ(1, GetSubclassData(dialog)->enabled);
    Painted painted(dialog, WM_ERASEBKGND);
    EXPECT_EQ(1, painted.result);
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), painted.Colour(3, 3));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), painted.Colour(painted.width() - 1, painted.height() - 1));
    LRESULT brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(painted.dc()),
                                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1)));
    EXPECT_NE(reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)), brush);
    EXPECT_NE(0, brush);
    DestroyWindow(dialog);
}
