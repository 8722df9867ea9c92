// The host's view of tab-control skinning through Kalvox64.dll: the sample themes' tab
// skins, a skin of the host's own, the theme route and the painted pixels.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "support/DibSurface.h"
#include "support/TabSkinFiles.h"
#include "support/TestPaths.h"
#include "KalvoxPanels.h"
#include "KalvoxTheme.h"

#include <string>

namespace {

// A hidden popup holds a tab control with three tabs, and destroying the popup in TearDown
// destroys the control with it. Each test skins that control, prints it and reads single pixels.
class HostTab : public testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        parent = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        tab = CreateWindowW(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 120, parent, nullptr,
                            nullptr, nullptr);
        // A failed ASSERT in SetUp keeps the test body from running with a null window.
        ASSERT_NE(nullptr, tab);
        const wchar_t* texts[] = {L"General", L"Colours", L"About"};
        for (int i = 0; i < 3; ++i) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(texts[i]);
            SendMessageW(tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
    }
    void TearDown() override { DestroyWindow(parent); }

    // The whole control through WM_PRINT, as a host prints it.
    void Print(DibSurface& surface) {
        // WM_PRINT without PRF_CHECKVISIBLE also paints a window that is not on screen, so the
        // parent may stay hidden.
        surface.Fill(0);
        SendMessageW(tab, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
    }
    int StripHeight() {
        // With FALSE, the macro turns a window rectangle into its display area. From an empty one
        // at the origin, the top that comes back is the height the tab strip takes.
        RECT r = {0, 0, 0, 0};
        TabCtrl_AdjustRect(tab, FALSE, &r);
        return r.top;
    }

    HWND parent = nullptr;
    HWND tab = nullptr;
};

} // namespace

TEST_F(HostTab, TheSampleThemesCustomiseATabControlThroughTheThemeRoute) {
    const struct {
        const char* theme;
        COLORREF strip;
        COLORREF page;
        COLORREF frame;
    } themes[] = {
        {"themes\\Kalvo.thm", RGB(221, 236, 254), RGB(250, 250, 250), RGB(0, 0, 128)},
        {"themes\\Ember.thm", RGB(60, 40, 30), RGB(252, 232, 212), RGB(90, 30, 10)},
    };
    // Both themes go onto the same control one after the other, so the second row also shows that
    // a new look replaces the old one.
    for (const auto& t : themes) {
        ASSERT_TRUE(LoadColorScheme(SamplesPath(t.theme).c_str())) << t.theme;
        // A null path takes the skin from the loaded theme, so the theme has to be loaded first.
        EXPECT_EQ(1, kalCustomizeTabControl(tab, nullptr)) << t.theme;
        EXPECT_EQ(1, ApplyColorScheme(tab)) << t.theme;
        EXPECT_NE(nullptr, GetPropA(tab, "Kalvo::TabControl")) << t.theme;
        EXPECT_EQ(t.strip | 0xFF000000, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));
        EXPECT_EQ(t.page | 0xFF000000, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 1, 0)));
        RECT client;
        GetClientRect(tab, &client);
        DibSurface surface(client.right, client.bottom);
        Print(surface);
        EXPECT_EQ(t.page, surface.Colour(client.right / 2, client.bottom - 10)) << t.theme;
        EXPECT_EQ(t.frame, surface.Colour(client.right / 2, client.bottom - 1)) << t.theme;
        EXPECT_EQ(t.frame, surface.Colour(0, StripHeight() + 10)) << t.theme;
    }
}

TEST_F(HostTab, AHostSkinPaintsItsColoursAndAnswersThem) {
    tab_skin::WriteImage();
    std::string path = WriteScratchFile("host.skn", tab_skin::SkinText("Background Color = #80FF0000\n"));
    ASSERT_EQ(1, kalCustomizeTabControl(tab, path.c_str()));
    // The skin text gives alpha, red, green, blue. The answer is a COLORREF with the alpha in its
    // top byte, so red moves to the lowest byte: #80FF0000 becomes 0x800000FF.
    EXPECT_EQ(0x800000FFu, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 0, 0)));
    EXPECT_EQ(0u, static_cast<DWORD>(SendMessageW(tab, TCM_GETSKINCOLOR, 7, 0)));
    RECT client;
    GetClientRect(tab, &client);
    DibSurface surface(client.right, client.bottom);
    Print(surface);
    RECT first = {}, last = {};
    TabCtrl_GetItemRect(tab, 0, &first);
    TabCtrl_GetItemRect(tab, 2, &last);
    // The strip's background is read right behind the last tab and again near the control's right
    // edge, where different background colours are expected.
    EXPECT_EQ(tab_skin::BackgroundColour(0), surface.Colour(last.right + 1, 2));
    EXPECT_EQ(tab_skin::BackgroundColour(2), surface.Colour(client.right - 2, 2));
    // The first tab is the selected one. Its picture reaches one row above the item rectangle,
    // hence top - 1.
    EXPECT_EQ(tab_skin::SliceColour(2, 1), surface.Colour(first.left + 6, first.top - 1))
        << "the selected tab";
    EXPECT_EQ(RGB(230, 240, 250), surface.Colour(client.right / 2, client.bottom - 10));

    // A failing repeat takes the look away; the next good one gives it back.
    std::string bad = WriteScratchFile("hostbad.skn", tab_skin::SkinText("", "", "none.png"));
    EXPECT_EQ(0, kalCustomizeTabControl(tab, bad.c_str()));
    EXPECT_EQ(nullptr, GetPropA(tab, "Kalvo::TabControl"));
    EXPECT_EQ(1, kalCustomizeTabControl(tab, path.c_str()));
    EXPECT_NE(nullptr, GetPropA(tab, "Kalvo::TabControl"));
}
