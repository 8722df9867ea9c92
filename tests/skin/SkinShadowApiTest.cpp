// A host gives its skinned window a drop shadow through the DLL: the shadow window
// follows move, size, minimise, hide and destroy, and the shadow settings dialog (its
// template lives in the DLL) shows and moves the shadow parameters.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>

#include "KalvoxSkin.h"
#include "support/SkinFrameFiles.h"
#include "support/TestWindow.h"

// Lets EXPECT_EQ compare rectangles. It has to stay in the global namespace, because gtest's
// templates find it through argument-dependent lookup, and RECT is a global type.
inline bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

namespace {

// The restyling's opt-out query.
const UINT kQueryOptions = 0x8294;

// The starting values differ from the frame's defaults, so a parameter the query never wrote shows
// up in a comparison.
struct Shadow {
    int darkness = -1, sharpness = -1, size = -1, x = -1, y = -1;
    DWORD colour = 1;
};

Shadow ReadShadow(HWND window) {
    Shadow s;
    GetSkinShadowParameters(window, &s.darkness, &s.sharpness, &s.size, &s.x, &s.y, &s.colour);
    return s;
}

RECT WindowRect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

// The host starts visible at 60, 70 with a size of 300 by 200, and the expected shadow rectangles
// are worked out from these numbers.
struct ShadowHost : testing::Test {
    ShadowHost() {
        window = CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 70, 300, 200,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~ShadowHost() override {
        // Some tests destroy the window themselves, so it may already be gone.
        if (IsWindow(window))
            DestroyWindow(window);
    }
    HWND window;
    std::string skin = skin_files::StandardSkin();
};

// Without a skin the query must fail and leave the outputs alone, so 3 and 4 survive. The dialog
// refuses both an unskinned window and a null one.
TEST_F(ShadowHost, ShadowFunctionsOfAWindowWithoutSkinAnswerNone) {
    int value = 3;
    DWORD colour = 4;
    EXPECT_FALSE(SetSkinShadowParameters(window, 1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(GetSkinShadowParameters(window, &value, &value, &value, &value, &value, &colour));
    EXPECT_EQ(3, value);
    EXPECT_EQ(4u, colour);
    EXPECT_EQ(nullptr, SkinShadowSettingsDlg(window));
    EXPECT_EQ(nullptr, SkinShadowSettingsDlg(nullptr));
    EXPECT_EQ(0u, GetSkinOptions(window));
}

TEST_F(ShadowHost, ParametersAreClampedAndNullPointersSkipped) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    EXPECT_TRUE(GetSkinShadowParameters(window, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Each value is limited to its own range: darkness 300 becomes 255, sharpness -4 becomes 0,
    // size 50 becomes 20 and the x offset -99 becomes -20. The y offset 7 lies within its range
    // and passes unchanged.
    EXPECT_TRUE(SetSkinShadowParameters(window, 300, -4, 50, -99, 7, RGB(1, 2, 3)));
    Shadow s = ReadShadow(window);
    EXPECT_EQ(255, s.darkness);
    EXPECT_EQ(0, s.sharpness);
    EXPECT_EQ(20, s.size);
    EXPECT_EQ(-20, s.x);
    EXPECT_EQ(7, s.y);
    EXPECT_EQ(DWORD(RGB(1, 2, 3)), s.colour);
}

TEST_F(ShadowHost, ShadowFollowsMoveSizeMinimiseHideAndDestroy) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    // Without [Shadow] the shadow window exists from the attach on, hidden.
    HWND shadow = OwnedWindowOfClass(window, "~.~.~.~");
    ASSERT_NE(nullptr, shadow);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ASSERT_TRUE(SetSkinOptions(window, SKINOPTION_SHADOW));
    // Layered and transparent together let mouse input fall through to the windows below. The
    // topmost bit is masked out, so the comparison holds whether or not it is set.
    EXPECT_EQ(LONG(WS_EX_LAYERED | WS_EX_TRANSPARENT), GetWindowLongW(shadow, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(shadow));
    // Size 0 and offsets 5, 5 by default.
    EXPECT_EQ((RECT{65, 75, 365, 275}), WindowRect(shadow));

    SetWindowPos(window, nullptr, 100, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ((RECT{105, 95, 405, 295}), WindowRect(shadow));
    ASSERT_TRUE(SetSkinShadowParameters(window, 150, 5, 4, -3, 2, 0));
    SetWindowPos(window, nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The size widens the shadow on all four sides after the offset is applied. Left is 100 - 3 -
    // 4 = 93 and right is 100 - 3 + 4 + 250 = 351.
    EXPECT_EQ((RECT{100 - 3 - 4, 90 + 2 - 4, 100 - 3 + 4 + 250, 90 + 2 + 4 + 180}), WindowRect(shadow));

    // The shadow shows only while the host is visible in its normal state. Minimising, maximising
    // and hiding each take it away, and the step that undoes them must bring it back without
    // setting the option again.
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(shadow));
    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(shadow));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(shadow));
    ShowWindow(window, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(shadow));
    // Turning the option off hides the shadow window but keeps it alive. It goes when the host is
    // destroyed or the skin is removed.
    ASSERT_TRUE(SetSkinOptions(window, 0));
    EXPECT_FALSE(IsWindowVisible(shadow));
    EXPECT_TRUE(IsWindow(shadow));

    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(shadow));
}

// Here the host lives on, so the shadow window has to be destroyed by the removal of the skin and
// not by the end of its owner.
TEST_F(ShadowHost, RemovingTheSkinTakesTheShadowWindow) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    ASSERT_TRUE(SetSkinOptions(window, SKINOPTION_SHADOW));
    HWND shadow = OwnedWindowOfClass(window, "~.~.~.~");
    ASSERT_NE(nullptr, shadow);
    EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(IsWindow(shadow));
}

int SliderPos(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

struct Slider {
    int id;
    int low, high;
    int expected; // the frame's defaults: 150, 5, 0, 5, 5, black
};
// Control 1000 holds the size, 1001 the sharpness, 1003 the darkness, and 1002 and 1005 the
// offsets. The three ranges up to 255 that start at 0 are the colour channels, with red on 1004.
// The limits equal those the parameters are clamped to.
const Slider kSliders[] = {
    {1000, -20, 20, 0},  {1002, -20, 20, 5}, {1005, -20, 20, 5}, {1001, 0, 20, 5},
    {1003, 0, 255, 150}, {1004, 0, 255, 0},  {1006, 0, 255, 0},  {1007, 0, 255, 0},
};

TEST_F(ShadowHost, SettingsDialogShowsAndMovesTheParameters) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    ASSERT_EQ(0u, GetSkinOptions(window) & SKINOPTION_SHADOW);
    HWND dialog = SkinShadowSettingsDlg(window);
    ASSERT_NE(nullptr, dialog);
    // Opening the dialog switches the shadow on, and closing it later leaves it on.
    EXPECT_NE(0u, GetSkinOptions(window) & SKINOPTION_SHADOW);
    EXPECT_EQ(window, GetWindow(dialog, GW_OWNER));
    EXPECT_TRUE(IsWindowVisible(dialog));
    RECT box = {};
    GetWindowRect(dialog, &box);
    EXPECT_GT(box.right - box.left, 272);
    wchar_t title[64] = {};
    GetWindowTextW(dialog, title, 64);
    EXPECT_STREQ(L"Shadow Settings", title);
    for (const Slider& slider : kSliders) {
        SCOPED_TRACE(slider.id);
        HWND item = GetDlgItem(dialog, slider.id);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(slider.low, int(SendMessageW(item, TBM_GETRANGEMIN, 0, 0)));
        EXPECT_EQ(slider.high, int(SendMessageW(item, TBM_GETRANGEMAX, 0, 0)));
        EXPECT_EQ(slider.expected, SliderPos(dialog, slider.id));
    }

    // Any scroll notification applies all eight positions.
    SendDlgItemMessageW(dialog, 1004, TBM_SETPOS, TRUE, 255);
    SendDlgItemMessageW(dialog, 1000, TBM_SETPOS, TRUE, -7);
    SendDlgItemMessageW(dialog, 1003, TBM_SETPOS, TRUE, 99);
    // TBM_SETPOS sends no notification, so the three new positions wait for this message. It names
    // slider 1006, which was not moved, and so proves that the whole set is read.
    SendMessageW(dialog, WM_HSCROLL, TB_THUMBPOSITION, LPARAM(GetDlgItem(dialog, 1006)));
    Shadow s = ReadShadow(window);
    // Red sits in the low byte of a COLORREF, so 255 on slider 1004 alone gives 0x0000FF.
    EXPECT_EQ(0x0000FFu, s.colour);
    EXPECT_EQ(-7, s.size);
    EXPECT_EQ(99, s.darkness);
    EXPECT_EQ(5, s.sharpness);

    // The restyling's query finds the dialog opting out.
    DWORD flags[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    SendMessageW(dialog, kQueryOptions, 0, LPARAM(flags));
    EXPECT_EQ(0u, flags[0]);
    EXPECT_EQ(0xFFFFFFFFu, flags[1]);
    // A dialog procedure hands back a message's result through DWLP_MSGRESULT, so the handled
    // query is seen there.
    EXPECT_EQ(1, GetWindowLongPtrW(dialog, DWLP_MSGRESULT));

    // Escape (IDCANCEL) destroys the modeless dialog; a second call opens a fresh one.
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_NE(0u, GetSkinOptions(window) & SKINOPTION_SHADOW);
    HWND second = SkinShadowSettingsDlg(window);
    ASSERT_NE(nullptr, second);
    // The fresh dialog reads the frame's current parameters, so the values applied through the
    // first one reappear instead of the defaults.
    EXPECT_EQ(255, SliderPos(second, 1004));
    EXPECT_EQ(-7, SliderPos(second, 1000));
    // The dialog goes with its owner.
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(second));
}

// The range messages each slider receives, read as the platform documents them:
// TBM_SETRANGE's halves unsigned, TBM_SETRANGEMIN and TBM_SETRANGEMAX whole values.
struct DocumentedRange {
    LONG low = 0, high = 0;
};
std::map<int, DocumentedRange> g_ranges;

LRESULT CALLBACK WatchRanges(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent != nullptr) {
        DocumentedRange& range = g_ranges[GetDlgCtrlID(sent->hwnd)];
        if (sent->message == TBM_SETRANGE) {
            range.low = LOWORD(sent->lParam);
            range.high = HIWORD(sent->lParam);
        } else if (sent->message == TBM_SETRANGEMIN) {
            range.low = LONG(sent->lParam);
        } else if (sent->message == TBM_SETRANGEMAX) {
            range.high = LONG(sent->lParam);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ShadowHost, SettingsSlidersGetTheirRangeInTheDocumentedForm) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    g_ranges.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchRanges, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    HWND dialog = SkinShadowSettingsDlg(window);
    UnhookWindowsHookEx(hook);
    ASSERT_NE(nullptr, dialog);
    for (const Slider& slider : kSliders) {
        SCOPED_TRACE(slider.id);
        EXPECT_EQ(slider.low, g_ranges[slider.id].low);
        EXPECT_EQ(slider.high, g_ranges[slider.id].high);
    }
    DestroyWindow(dialog);
}

TEST_F(ShadowHost, SettingsLabelsShowWholeInTheDialogsFont) {
    ASSERT_TRUE(SetWindowSkin(window, skin.c_str()));
    HWND dialog = SkinShadowSettingsDlg(window);
    ASSERT_NE(nullptr, dialog);
    HDC dc = GetDC(dialog);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    int labels = 0;
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        wchar_t name[32] = {}, text[64] = {};
        GetClassNameW(item, name, 32);
        if (lstrcmpiW(name, L"Static") != 0)
            continue;
        ++labels;
        int length = GetWindowTextW(item, text, 64);
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text, length, &extent);
        RECT client = {};
        GetClientRect(item, &client);
        EXPECT_LE(extent.cx, client.right) << "cut: " << testing::PrintToString(std::wstring(text));
    }
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    EXPECT_EQ(8, labels);
    DestroyWindow(dialog);
}

} // namespace
