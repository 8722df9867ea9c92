// The XP-look toolbar as a host sees it through Kalvox64.dll: a derived class replacing
// the button painter, and a button hosting a window by the registered message.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "support/DibSurface.h"
#include "support/TestProcess.h"

#include <vector>

namespace {

// The CCS styles keep the control at the rectangle passed to Create; without them a toolbar sizes
// itself and aligns to its parent's edge.
constexpr DWORD kStyle =
    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;

HWND CreateParent() {
    return CreateWindowExW(0, TestWindowClass(L"KalTest.HostToolBarXPParent", DefWindowProcW), L"", WS_POPUP,
                           0, 0, 400, 100, nullptr, nullptr, TestModule(), nullptr);
}

// A host's toolbar that paints the buttons itself over the library's backgrounds.
class HostToolBar : public CToolBarXP {
public:
    // Command ids in paint order: for a toolbar item dwItemSpec holds the command id, not the
    // index.
    std::vector<UINT> drawn;

protected:
    // Nothing is forwarded to the base class, so the library's own button contents are left out
    // and a probed pixel shows the background alone.
    void DrawButton(NMTBCUSTOMDRAW* draw) override {
        drawn.push_back(static_cast<UINT>(draw->nmcd.dwItemSpec));
    }
};

TEST(ToolBarXPApi, DerivedPainterIsCalledForEachButtonOverTheThemesFill) {
    COLORS saved = g_Colors;
    // Both gradient ends are equal, so the fill is one exact colour wherever it is probed.
    g_Colors.FrameWindow.ToolBar.Checked = {RGB(0, 90, 180), RGB(0, 90, 180)};
    g_Colors.FrameWindow.ToolBar.RoundedButton = 0;
    HWND parent = CreateParent();
    {
        // The inner block ends the toolbar object before its parent is destroyed and the shared
        // colours are put back.
        HostToolBar bar;
        ASSERT_TRUE(bar.Create(kStyle, RECT{0, 0, 300, 40}, parent, 3));
        HWND tb = bar;
        TBBUTTON buttons[2] = {{I_IMAGENONE, 11, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_BUTTON},
                               {I_IMAGENONE, 12, TBSTATE_ENABLED, BTNS_BUTTON}};
        SendMessageW(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageW(tb, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
        SendMessageW(tb, TB_SETBUTTONSIZE, 0, MAKELPARAM(40, 30));
        bar.AutoCustomDraw();

        DibSurface dib(300, 40);
        dib.Fill(0xFF000000);
        SendMessageW(tb, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
        EXPECT_EQ((std::vector<UINT>{11, 12}), bar.drawn);
        RECT rc = {};
        SendMessageW(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
        EXPECT_EQ(RGB(0, 90, 180), dib.Colour(rc.left + 5, rc.top + 5));

        HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                                    TestModule(), nullptr);
        // byIndex is FALSE, so the 12 sent below is a command id and means the second button.
        TBBUTTONLAYOUT layout = {sizeof(layout), FALSE, 0, 0, edit, 1, 1, 1, 1};
        // Registering the same string yields the same message number throughout the session, so a
        // host can reach the message by name.
        UINT message = RegisterWindowMessageW(L"SetTBButtonLayout");
        EXPECT_EQ(1, SendMessageW(tb, message, 12, reinterpret_cast<LPARAM>(&layout)));
        EXPECT_EQ(tb, GetParent(edit));
    }
    DestroyWindow(parent);
    g_Colors = saved;
}

} // namespace
