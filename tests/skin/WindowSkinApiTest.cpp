// A host skins its window through the DLL with the sample skin Slate: the non-client
// area, the options word (its [Shadow] section turns the shadow bit on), the frame
// rectangles, and the stock frame back after removal.
#include <gtest/gtest.h>

#include <windows.h>

#include "KalvoxSkin.h"
#include "support/TestPaths.h"

namespace {

// Each test gets its own 400 by 300 top-level window, never shown, and the destructor destroys it
// even when an ASSERT ends the test early.
struct HostWindow : testing::Test {
    HostWindow() {
        window = CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // Read before any skin call, so the tests can tell whether the window procedure was
        // replaced or put back.
        stockProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
    }
    ~HostWindow() override { DestroyWindow(window); }
    RECT Client() const {
        RECT r = {};
        GetClientRect(window, &r);
        return r;
    }
    HWND window;
    LONG_PTR stockProc;
    std::string skin = SamplesPath("skins\\Slate\\window.skin");
};

TEST_F(HostWindow, SampleSkinGivesItsBordersAndGoesAgain) {
    RECT stock = Client();
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    EXPECT_NE(nullptr, GetPropA(window, "SkinFrameData"));
    // The borders take 5 on each side, and 28 at the top plus 20 at the bottom, leaving a client
    // area of 390 by 252.
    EXPECT_EQ(400 - 10, Client().right);
    EXPECT_EQ(300 - 48, Client().bottom);
    RECT client = {0, 0, 100, 50}, outer = {};
    ASSERT_TRUE(SkinClientRectToWindowRect(window, &client, &outer));
    // The same borders grow the rectangle outwards: 0 - 5, 0 - 28, 100 + 5 and 50 + 20.
    EXPECT_EQ(-5, outer.left);
    EXPECT_EQ(-28, outer.top);
    EXPECT_EQ(105, outer.right);
    EXPECT_EQ(70, outer.bottom);
    EXPECT_EQ(DWORD(SKINOPTION_SHADOW), GetSkinOptions(window));
    EXPECT_TRUE(SetSkinOptions(window, SKINOPTION_SHADOW | 0x100));
    EXPECT_EQ(DWORD(SKINOPTION_SHADOW | 0x100), GetSkinOptions(window));
    RECT topLeft = {};
    ASSERT_TRUE(GetSkinRect(window, UINT(-2), &topLeft));
    EXPECT_EQ(60, topLeft.right);
    EXPECT_EQ(28, topLeft.bottom);

    // The cast picks between the char and wchar_t overloads, as a bare nullptr would be ambiguous.
    EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(nullptr, GetPropA(window, "SkinFrameData"));
    EXPECT_EQ(stockProc, GetWindowLongPtrW(window, GWLP_WNDPROC));
    // SWP_FRAMECHANGED forces WM_NCCALCSIZE although size and position stay the same, so the
    // client area is computed afresh before it is compared with the stock one.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(stock.bottom, Client().bottom);
    EXPECT_EQ(0u, GetSkinOptions(window));
}

TEST_F(HostWindow, MissingSkinLeavesTheWindowAlone) {
    EXPECT_FALSE(SetWindowSkin(window, L"no-such-folder\\window.skin"));
    // Null is expected to fail here, where no skin was set, but to succeed in the test above,
    // where it removes one.
    EXPECT_FALSE(SetWindowSkin(window, static_cast<const char*>(nullptr)));
    EXPECT_EQ(stockProc, GetWindowLongPtrW(window, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, GetPropA(window, "SkinFrameData"));
}

} // namespace
