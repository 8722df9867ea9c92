// The toolbar control wrapper as a host sees it through Kalvox64.dll: the exported class,
// derived from and copied by the host, with the host's own resources.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "support/MessageLog.h"
#include "support/TestProcess.h"

#include <string>
#include <vector>

namespace {

// A host's toolbar: the exported virtual table is the base of its own.
class HostToolbar : public CToolbarWindow32 {
public:
    // The counter belongs to the caller and has to outlive the toolbar, because the destructor
    // writes through this pointer.
    explicit HostToolbar(int* destroyed) : destroyed_(destroyed) {}
    ~HostToolbar() override { ++*destroyed_; }
    HIMAGELIST List() const { return m_hImageList; }

private:
    int* destroyed_;
};

// Indexed by button position: the control asks for item 0, 1, 2 and so on, and the parent answers
// from here. The registry test fills it before a restore and empties it afterwards.
std::vector<TBBUTTON> g_offered;

// Logs what the toolbar tells its parent and offers the buttons the control asks for.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Get().Record(window, message, wParam, lParam);
    if (message == WM_NOTIFY) {
        auto* info = reinterpret_cast<NMTOOLBARW*>(lParam);
        if (info->hdr.code == TBN_GETBUTTONINFOW || info->hdr.code == TBN_GETBUTTONINFOA) {
            // FALSE ends the control's questions: with three buttons offered, items 0 to 2 are
            // answered and item 3 stops it.
            if (info->iItem < 0 || info->iItem >= static_cast<int>(g_offered.size()))
                return FALSE;
            info->tbButton = g_offered[info->iItem];
            return TRUE;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The static initialiser registers the class on the first call only; later calls reuse the atom,
// as a second registration of the same name would fail.
HWND CreateParent() {
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = TestModule();
        wc.lpszClassName = L"KalTest.HostToolbarParent";
        return RegisterClassW(&wc);
    }();
    return CreateWindowExW(0, reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom)), L"", WS_POPUP,
                           0, 0, 400, 100, nullptr, nullptr, TestModule(), nullptr);
}

std::vector<int> Ids(const CToolbarWindow32& bar) {
    std::vector<int> ids;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        TBBUTTON button = {};
        bar.GetButton(i, &button);
        ids.push_back(button.idCommand);
    }
    return ids;
}

TEST(ToolbarApi, HostBuildsATextToolbarFromItsResources) {
    HWND parent = CreateParent();
    ASSERT_NE(nullptr, parent);
    int destroyed = 0;
    {
        HostToolbar bar(&destroyed);
        // Watching has to start before Create, since the parent hears WM_PARENTNOTIFY while the
        // child is still being made.
        MessageLog::Get().Watch({WM_PARENTNOTIFY});
        MessageLog::Get().Clear();
        ASSERT_TRUE(
            bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | CCS_NORESIZE, RECT{0, 0, 400, 40}, parent, 77));
        // The low word of wParam is the event and the high word the child's id, so 77 shows that
        // the id given to Create reached the window.
        EXPECT_TRUE(MessageLog::Get().Matches(
            {{parent, WM_PARENTNOTIFY, ExpectedMessage::kWParam | ExpectedMessage::kLParam,
              MAKEWPARAM(WM_CREATE, 77), reinterpret_cast<LPARAM>(static_cast<HWND>(bar))}}));
        ASSERT_TRUE(bar.LoadToolBar(TestModule(), "MAINBAR", 0));
        EXPECT_EQ((std::vector<int>{7, 0, 9}), Ids(bar));
        // Three entries but two images: the separator, which shows up as id 0, takes none.
        EXPECT_EQ(2, ImageList_GetImageCount(bar.GetImageList()));
        bar.ShowToolBarText(TestModule(), TRUE);
        char text[32] = {};
        EXPECT_EQ(4, bar.GetButtonText(7, text));
        EXPECT_STREQ("Open", text);

        // The copy refers to the same window and list rather than to new ones, so the list is
        // destroyed once below for both.
        CToolbarWindow32 copy(bar);
        EXPECT_EQ(static_cast<HWND>(bar), static_cast<HWND>(copy));
        EXPECT_EQ(bar.GetImageList(), copy.GetImageList());
        ImageList_Destroy(bar.List());
    }
    // Only HostToolbar's destructor counts; the copy is a plain CToolbarWindow32 and adds nothing.
    EXPECT_EQ(1, destroyed);
    DestroyWindow(parent);
    MessageLog::Get().Watch({});
}

TEST(ToolbarApi, LayoutSurvivesInTheRegistry) {
    const std::string key = "Software\\KalvoxTests\\HostToolbar" + std::to_string(GetCurrentProcessId());
    HWND parent = CreateParent();
    CToolbarWindow32 bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | CCS_NORESIZE, RECT{0, 0, 400, 40}, parent, 1));
    ASSERT_TRUE(bar.LoadToolBar(TestModule(), "MAINBAR"));
    bar.HideButton(9, TRUE);
    // Moves index 2 to the front, which turns 7, 0, 9 into 9, 7, 0; that is the order saved.
    bar.MoveButton(2, 0);
    bar.SaveState(HKEY_CURRENT_USER, key.c_str(), "Bar");
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened));
    DWORD type = 0, size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(opened, "Bar", nullptr, &type, nullptr, &size));
    RegCloseKey(opened);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_GT(size, 0u);

    // Has to run before the second layout replaces the buttons, because these are the ones the
    // parent hands back during RestoreState.
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        TBBUTTON button = {};
        bar.GetButton(i, &button);
        g_offered.push_back(button);
    }
    HIMAGELIST first = bar.GetImageList();
    ASSERT_TRUE(bar.LoadToolBar(TestModule(), "ALPHABAR"));
    ImageList_Destroy(first);
    bar.RestoreState(HKEY_CURRENT_USER, key.c_str(), "Bar");
    EXPECT_EQ((std::vector<int>{9, 7, 0}), Ids(bar));
    EXPECT_TRUE(bar.IsButtonHidden(9));
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    g_offered.clear();
    ImageList_Destroy(bar.GetImageList());
    DestroyWindow(parent);
}

} // namespace
