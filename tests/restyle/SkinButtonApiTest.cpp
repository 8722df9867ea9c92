// The skin button as a host sees it: created and converted through the DLL's exports,
// clicked through its messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "KalvoxSkinButton.h"
#include "support/ImageWriter.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"

using namespace image_writer;

// Writes a one-picture skin to scratch files and drives both exports with it: one button is
// created directly and clicked, then an existing dialog button is converted in place. Both sit on
// one recording parent, whose list is emptied before the click so that only the click's message is
// counted.
TEST(SkinButtonApi, CreateConvertAndClick) {
    WriteScratchFile("host.png", RgbaPng(4, 2, Solid(4, 2, {10, 20, 30, 255})));
    std::string file =
        WriteScratchFile("host.skn", "[General]\nImage = host.png\n[One]\nNormal = 0, 0, 4, 2\n");
    RecordingParent parent(100, 100);
    HWND button = CreateSkinButton(parent.hwnd(), 3, file.c_str(), "One", 5, 5);
    ASSERT_NE(nullptr, button);
    RECT client;
    GetClientRect(button, &client);
    EXPECT_EQ(4, client.right);
    EXPECT_EQ(2, client.bottom);
    parent.received.clear();
    SendMessageW(button, BM_CLICK, 0, 0);
    ASSERT_EQ(1u, parent.received.size());
    EXPECT_EQ(MAKEWPARAM(3, BN_CLICKED), parent.received[0].wParam);
    // The file is good here, so the null section alone makes creation fail.
    EXPECT_EQ(nullptr, CreateSkinButton(parent.hwnd(), 4, file.c_str(), nullptr, 0, 0));

    CreateWindowExW(0, L"Button", L"Old", WS_CHILD, 0, 0, 10, 10, parent.hwnd(), HMENU(8), nullptr, nullptr);
    // The replacement answers to the old id 8.
    HWND converted = ConvertButtonToSkinButton(parent.hwnd(), 8, file.c_str(), "One");
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(converted, GetDlgItem(parent.hwnd(), 8));
}
