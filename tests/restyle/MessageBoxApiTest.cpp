// The message box as a host sees it: the exported functions of the DLL and the theme's
// icons, loaded with the theme.
#include <gtest/gtest.h>

#include "KalvoxButtons.h"
#include "KalvoxMessageBox.h"
#include "KalvoxTheme.h"
#include "support/ModalDriver.h"
#include "support/TestPaths.h"

#include <string>

namespace {

// Turns a plain variadic call into the va_list that vMessageBoxPlus takes. The list has to stay
// open until that call returns, so va_end comes after it and the result is kept in a local.
int Formatted(MSGBOXPLUS* box, ...) {
    va_list arguments;
    va_start(arguments, box);
    int result = vMessageBoxPlus(box, arguments);
    va_end(arguments);
    return result;
}

} // namespace

TEST(MessageBoxApiTest, FormattedBoxWithACustomButtonAndTheThemesIcon) {
    ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()));
    MSGBOXBUTTON buttons[1] = {};
    buttons[0].id = 42;
    buttons[0].lpszText = L"Later";
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(box);
    box.lpszText = L"%d files, %s";
    box.lpszCaption = L"Host";
    box.dwStyle = MB_OKCANCEL | MB_ICONINFORMATION;
    // The array lends its one entry only while this count is 1; the second box below sets it to 0
    // and leaves pButtons as it is.
    box.cButtons = 1;
    box.pButtons = buttons;
    std::wstring text, caption;
    HANDLE icon = nullptr;
    // The driver has to exist before the box opens, because the call blocks until the box ends.
    // What the step captures is compared afterwards.
    ModalDriver driver([&](HWND dialog) {
        text = WindowText(GetDlgItem(dialog, 0xFFFF));
        caption = WindowText(GetDlgItem(dialog, 42));
        icon = reinterpret_cast<HANDLE>(SendDlgItemMessageW(dialog, 0x0440, STM_GETIMAGE, IMAGE_ICON, 0));
        PressButton(dialog, 42);
        return true;
    });
    // The arguments fill the format in order: 3 for %d and "done" for %s. The result is the custom
    // button's own id.
    EXPECT_EQ(42, MessageBoxPlus(&box, 3, L"done"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(L"3 files, done", text);
    EXPECT_EQ(L"Later", caption);
    EXPECT_NE(nullptr, icon);
    EXPECT_NE(LoadIconW(nullptr, IDI_ASTERISK), icon); // the theme's strip, not the system icon

    ModalDriver second([](HWND dialog) {
        PressButton(dialog, IDCANCEL);
        return true;
    });
    box.lpszText = L"%s and %s";
    box.cButtons = 0;
    EXPECT_EQ(IDCANCEL, Formatted(&box, L"this", L"that"));
    EXPECT_TRUE(second.done());
    // A record claiming 100 bytes is refused, so no driver is needed to close a window.
    box.cbSize = 100;
    EXPECT_EQ(0, MessageBoxPlus(&box));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0x8003, BTNM_AUTOSIZE);
}
