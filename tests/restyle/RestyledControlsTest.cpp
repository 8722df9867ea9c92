// The library's controls together: the message box with the taken-over "Button" class,
// and the group box of a restyled dialog.
#include <gtest/gtest.h>

#include "restyle/ButtonTestSupport.h"
#include "restyle/CheckButton.h"
#include "restyle/GroupBoxLook.h"
#include "restyle/MessageBox.h"
#include "restyle/PushButton.h"
#include "support/DibSurface.h"
#include "support/ModalDriver.h"

namespace {

bool IsLibraryPushButton(HWND button) {
    PUSHBUTTONDATA* record = FindPushButtonData(button);
    return record != nullptr && record->window == button;
}

} // namespace

TEST(RestyledControlsTest, MessageBoxUsesTheLibrarysButtonsAndCheckBox) {
    TakeOverButtonClass();
    FrameImageTheme theme;
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(box);
    box.lpszText = L"Restyled buttons";
    box.lpszCaption = L"Kalvox";
    box.dwStyle = MB_YESNO;
    box.dwFlags = MBPF_CHECKBOX | MBPF_SHIELD;
    box.lpszCheckText = L"Remember";
    bool ours = false, checkOurs = false, shield = false;
    int width = 0, height = 0;
    ModalDriver driver([&](HWND dialog) {
        std::vector<HWND> buttons = PushButtonsOf(dialog);
        ours = buttons.size() == 2 && IsLibraryPushButton(buttons[0]) && IsLibraryPushButton(buttons[1]);
        auto* yes = FindPushButtonData(GetDlgItem(dialog, IDYES));
        shield = yes != nullptr && yes->shield != 0;
        RECT rect;
        GetWindowRect(buttons[0], &rect);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        HWND check = FindChildOfClass(dialog, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX);
        auto* record = FindCheckButtonData(check);
        checkOurs = record != nullptr && record->window == check;
        SendMessageW(check, BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDNO), BM_CLICK, 0, 0);
        return true;
    });
    EXPECT_EQ(IDNO, MessageBoxPlusUnformatted(&box));
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(ours);
    EXPECT_TRUE(checkOurs);
    EXPECT_TRUE(shield);
    EXPECT_EQ(1u, box.dwCheckState);
    EXPECT_GE(width, 3 * height); // the ideal size of a short caption
}

TEST(RestyledControlsTest, GroupBoxOfARestyledDialogDrawsItsFrameAroundTheCaption) {
    TakeOverButtonClass();
    RestyledParent parent;
    COLORREF savedFrame = g_Colors.Dialog.GroupFrame;
    g_Colors.Dialog.GroupFrame = RGB(0, 120, 240);
    HWND group = CreateButton(parent.hwnd(), BS_GROUPBOX, L"Caption", 50, 200, 100);
    SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    DibSurface surface(200, 100);
    surface.Fill(0xFFFFFFFF);
    PaintGroupBox(group, surface.dc(), false);
    // The frame's top runs through the middle of the caption line, broken by the caption.
    int top = -1;
    for (int y = 0; y < 30 && top < 0; ++y)
        if (surface.Colour(190 - 10, y) == RGB(0, 120, 240))
            top = y;
    ASSERT_GT(top, 0);
    EXPECT_EQ(RGB(0, 120, 240), surface.Colour(0, 50));
    EXPECT_EQ(RGB(0, 120, 240), surface.Colour(199, 50));
    EXPECT_EQ(RGB(0, 120, 240), surface.Colour(100, 99));
    EXPECT_NE(RGB(0, 120, 240), surface.Colour(12, top));
    // The same into a DC given with WM_PAINT.
    DibSurface given(200, 100);
    given.Fill(0xFFFFFFFF);
    EXPECT_EQ(0, SendMessageW(group, WM_PAINT, reinterpret_cast<WPARAM>(given.dc()), 0));
    EXPECT_EQ(RGB(0, 120, 240), given.Colour(0, 50));
    EXPECT_EQ(RGB(0, 120, 240), given.Colour(100, 99));
    g_Colors.Dialog.GroupFrame = savedFrame;
    DestroyWindow(group);
}

TEST(RestyledControlsTest, GroupBoxPassesItsChildrensColourRequestToTheDialog) {
    TakeOverButtonClass();
    RestyledParent parent;
    HWND group = CreateButton(parent.hwnd(), BS_GROUPBOX, L"Group", 52, 200, 100);
    HWND child = CreateWindowExW(0, L"Static", L"inside", WS_CHILD | WS_VISIBLE, 10, 20, 80, 16, group,
                                 nullptr, nullptr, nullptr);
    HDC dc = GetDC(group);
    // Drops whatever the parent received while the controls were being created, so that only the
    // request below is counted.
    parent.received.clear();
    LRESULT answer =
        SendMessageW(group, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    int asked = 0;
    // The comparison adds 1 for each match. Counting has to finish before the parent is asked
    // directly below, as that request is recorded too.
    for (const auto& r : parent.received)
        asked += r.message == WM_CTLCOLORSTATIC;
    EXPECT_EQ(1, asked);
    // The group box must hand back exactly what the dialog answers for the same DC and child.
    EXPECT_EQ(SendMessageW(parent.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(child)),
              answer);
    ReleaseDC(group, dc);
    DestroyWindow(group);
}
