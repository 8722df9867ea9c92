// The explorer bar window from inside: pictures and menus from resources, the image list
// that goes with the bar, header pictures of menu groups, the bar background of each look
// through WM_PRINTCLIENT and the class that leaves with the library.
#include <gtest/gtest.h>

#include "core/ComponentRegistry.h"
#include "core/Drawing.h"
#include "core/ThemeRecords.h"
#include "panels/ExplorerBar.h"
#include "panels/ExplorerBarWindow.h"
#include "support/DibSurface.h"
#include "KalvoxPanels.h"

#include <vector>

namespace {

// The resources with these ids are looked up in the test program itself: the requests below pass
// GetModuleHandleW(nullptr), the module of the running executable.
constexpr UINT kMenuId = 300;
constexpr UINT kStripId = 301; // 32 x 15

// Gives each test a hidden popup of 200 x 300 with an explorer bar filling it. Only the parent is
// destroyed in TearDown, because Windows destroys child windows along with it.
class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        parent =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        window = CreateExplorerBarWindow(parent, 3, 0, 0, 200, 300);
        ASSERT_NE(window, nullptr);
        // The bar object hangs in the window's extra bytes at offset 0. The pointer is borrowed:
        // the fixture never deletes it, and it must not be used once the window is gone.
        bar = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(window, 0));
    }
    void TearDown() override { DestroyWindow(parent); }
    // Returns the message's own result, which is 1 for a loaded list and 0 for a failure.
    LRESULT LoadImages(UINT id, int cellWidth) {
        EBLOADRES request = {0, GetModuleHandleW(nullptr), id, RGB(255, 0, 255), cellWidth};
        return SendMessageW(window, EBM_LOADIMAGELIST, 0, reinterpret_cast<LPARAM>(&request));
    }

    HWND parent = nullptr;
    HWND window = nullptr;
    DirectUI* bar = nullptr;
};

TEST_F(WindowFixture, ImageListsComeFromBitmapResources) {
    ASSERT_EQ(LoadImages(kStripId, 16), 1);
    HIMAGELIST first = bar->scheme.itemImages;
    ASSERT_NE(first, nullptr);
    // The strip is cut into cells of the requested width: 32 / 16 gives 2 images, and the height
    // of 15 comes from the bitmap.
    EXPECT_EQ(ImageList_GetImageCount(first), 2);
    int width = 0, height = 0;
    ImageList_GetIconSize(first, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 15);
    // A cell width below 1 and a missing bitmap fail and keep the list there is.
    EXPECT_EQ(LoadImages(kStripId, 0), 0);
    EXPECT_EQ(LoadImages(kStripId, -4), 0);
    EXPECT_EQ(LoadImages(999, 8), 0);
    EXPECT_EQ(bar->scheme.itemImages, first);
    ASSERT_EQ(LoadImages(kStripId, 8), 1);
    // The handle is read from the bar again, since the load may have replaced the one in first. 32
    // / 8 gives 4 images.
    EXPECT_EQ(ImageList_GetImageCount(bar->scheme.itemImages), 4);
}

TEST(ExplorerBarImageListTest, TheImageListGoesWithTheBar) {
    HWND parent =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Loading twice covers both ways a list ends: replaced by a second load and released when the
    // window is destroyed.
    auto cycle = [&] {
        HWND window = CreateExplorerBarWindow(parent, 3, 0, 0, 100, 100);
        EBLOADRES request = {0, GetModuleHandleW(nullptr), kStripId, 0, 16};
        SendMessageW(window, EBM_LOADIMAGELIST, 0, reinterpret_cast<LPARAM>(&request));
        SendMessageW(window, EBM_LOADIMAGELIST, 0, reinterpret_cast<LPARAM>(&request));
        DestroyWindow(window);
    };
    // One cycle before the baseline keeps objects that are created once and then stay out of the
    // comparison. A leak of one handle per cycle would move the count by 200.
    cycle();
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_EQ(CountFreeGdiHandles(), before);
    DestroyWindow(parent);
}

TEST_F(WindowFixture, MenuResourcesGiveGroupsWithHeaderPictures) {
    EBLOADRES request = {0, GetModuleHandleW(nullptr), kMenuId, 0, 0};
    ASSERT_EQ(SendMessageW(window, EBM_LOADMENU, 0, reinterpret_cast<LPARAM>(&request)), 1);
    // An ASSERT, because the lines below index both groups.
    ASSERT_EQ(bar->groups.GetCount(), 2);
    EXPECT_EQ(bar->groups[0]->id, 0u);
    // The second group sits at index 1 but has id 2, so a position in groups can't be used as an
    // id.
    EXPECT_EQ(bar->groups[1]->id, 2u);
    EXPECT_EQ(bar->groups[0]->headerImage, 0);
    EXPECT_EQ(bar->groups[1]->headerImage, 2);
    EXPECT_EQ(bar->groups[1]->items[2]->image, 6);
    EXPECT_EQ(bar->groups[1]->items[2]->id, 13u);
}

TEST_F(WindowFixture, PrintClientPaintsTheBackgroundOfTheLook) {
    // The first two colours depend on the system and are computed at run time. RGB(0x9E, 0xBE,
    // 0xF5) is the COLORREF 0xF5BE9E, the same value as a new scheme's background[0].
    struct Case {
        int look;
        COLORREF expected;
    } cases[] = {
        {0, LightenColor(GetSysColor(COLOR_HIGHLIGHT), 40)},
        {1, g_Colors.CommandBar.BackgroundPlain},
        {2, RGB(0x9E, 0xBE, 0xF5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        SendMessageW(window, EBM_SETLOOK, 0, c.look);
        DibSurface dib(200, 300);
        // Black is none of the fixed expected colours, so a bar that painted nothing would be
        // noticed.
        dib.Fill(0xFF000000);
        EXPECT_EQ(SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT), 0);
        // The bar has no groups here, so a pixel near the left edge, halfway down, shows plain
        // background.
        EXPECT_TRUE(NearColour(dib.Colour(1, 150), c.expected, 2));
    }
}

// A paint leaves out groups outside the shown content; their rectangles are laid out
// again when asked for, and the mouse finds the groups that are shown.
TEST_F(WindowFixture, GroupsOutsideTheShownContentAreLaidOutWhenAskedFor) {
    for (int g = 0; g < 10; ++g) {
        EBGROUP group = {sizeof(group), 0, {L"Group"}, static_cast<UINT>(g), 0, 0, {}};
        SendMessageW(window, EBM_INSERTGROUPW, g, reinterpret_cast<LPARAM>(&group));
        for (int i = 0; i < 5; ++i) {
            // Item ids start at 1 and don't repeat between groups: group 4 gets 41 to 45.
            EBITEM item = {sizeof(item), -1, {L"Item"}, static_cast<UINT>(10 * g + i + 1), -1, 0};
            SendMessageW(window, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
        }
    }
    std::vector<RECT> laidOut(10);
    for (int g = 0; g < 10; ++g)
        SendMessageW(window, EBM_GETGROUPRECT, g, reinterpret_cast<LPARAM>(&laidOut[g]));
    // The content must be well over twice the window's height of 300, so that scrolling to group 4
    // leaves other groups out of view.
    ASSERT_GT(laidOut[9].top, 600);
    // Puts the top of group 4 at y = 5 in the client area.
    bar->SetScrollPos(laidOut[4].top - 5);
    DibSurface dib(200, 300);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
    EXPECT_TRUE(IsRectEmpty(&bar->groups[0]->headerRect));
    // The stored rectangle is in content coordinates: scrolling doesn't change it.
    EXPECT_EQ(bar->groups[4]->headerRect.top, laidOut[4].top);
    // Mouse messages carry client coordinates, so the middle of the rectangle is its scrolled top,
    // 5, plus half its height.
    POINT header = {50, 5 + (laidOut[4].bottom - laidOut[4].top) / 2};
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(header.x, header.y));
    EXPECT_EQ(bar->hotGroup, bar->groups[4]);
    for (int g = 0; g < 10; ++g) {
        // Starts empty in each round, so a message that wrote nothing couldn't pass with the
        // previous group's values.
        RECT r = {};
        SendMessageW(window, EBM_GETGROUPRECT, g, reinterpret_cast<LPARAM>(&r));
        EXPECT_TRUE(EqualRect(&r, &laidOut[g])) << g;
    }
}

// The library's unload runs the bar's step, which unregisters the class; a later
// InitExplorerBar registers it again.
TEST(ExplorerBarClassTest, UnloadingTheLibraryUnregistersTheClass) {
    // Makes sure the class is registered, whatever tests ran before.
    InitExplorerBar();
    WNDCLASSEXW info = {sizeof(info)};
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"ExplorerBar", &info));
    EXPECT_EQ(info.lpfnWndProc, ExplorerBarWndProc);
    // Windows refuses to unregister a class while a window of it exists, so no bar may be open at
    // this point.
    RunUnloadSteps();
    EXPECT_FALSE(GetClassInfoExW(nullptr, L"ExplorerBar", &info));
    UninitExplorerBar(); // a second time does nothing
    // This also leaves the class registered for tests that run later in the same process.
    InitExplorerBar();
    EXPECT_TRUE(GetClassInfoExW(nullptr, L"ExplorerBar", &info));
}

} // namespace
