// The toolbar control wrapper on a real toolbar control, with layouts, strips and strings
// from the test program's own resources.
#include <gtest/gtest.h>

#include "KalvoxBars.h"
#include "bars/ToolbarWindow32.h"
#include "core/Library.h"
#include "core/Measure.h"
#include "support/DibSurface.h"
#include "support/MessageLog.h"
#include "support/TestProcess.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reaches the members a derived toolbar sees.
class ExposedToolbar : public CToolbarWindow32 {
public:
    using CToolbarWindow32::SetButtons;
    // The handle held by the object, as opposed to the one GetImageList reports; the layout test
    // checks that the two agree.
    HIMAGELIST StoredList() const { return m_hImageList; }
};

// What the parent was told, and the buttons it offers when the control asks for them.
std::vector<UINT> g_notifications;
std::vector<TBBUTTON> g_offered;

// Notes each notification code before answering, so a test can later show that the control really
// asked. An item outside g_offered gets FALSE, which tells the control that there are no more
// buttons.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Get().Record(window, message, wParam, lParam);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        g_notifications.push_back(header->code);
        if (header->code == TBN_GETBUTTONINFOW || header->code == TBN_GETBUTTONINFOA) {
            auto* info = reinterpret_cast<NMTOOLBARW*>(lParam);
            if (info->iItem < 0 || info->iItem >= static_cast<int>(g_offered.size()))
                return FALSE;
            info->tbButton = g_offered[info->iItem];
            return TRUE;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* ParentClass() {
    return TestWindowClass(L"KalTest.ToolbarParent", ParentProc);
}

// Command ids whose text the toolbar was told to clear: a NULL text with TBIF_TEXT alone.
std::vector<int> g_cleared;

// Stands in front of the toolbar's own procedure and passes each message on after looking at it.
// The earlier procedure is kept as a window property, since a window procedure has no parameter to
// carry it. The mask is compared for equality, so a message that changes text together with
// something else is not counted.
LRESULT CALLBACK ClearWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TB_SETBUTTONINFOA) {
        const auto* info = reinterpret_cast<const TBBUTTONINFOA*>(lParam);
        if (info->cbSize == sizeof(TBBUTTONINFOA) && info->dwMask == TBIF_TEXT && info->pszText == nullptr)
            g_cleared.push_back(static_cast<int>(wParam));
    }
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, "KalTest.Previous"));
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

// The CCS styles stop the control from choosing its own size, moving itself to the parent's edge
// and drawing a divider, so the rectangle passed to Create holds exactly.
constexpr DWORD kStyle =
    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
constexpr UINT kToolbarId = 55;

// Gives each test a fresh parent and toolbar. Image lists loaded through Load are collected and
// freed at the end, because the toolbar object does not destroy them itself.
class ToolbarTest : public testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, ParentClass(), L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                 TestModule(), nullptr);
        ASSERT_NE(nullptr, parent);
        ASSERT_TRUE(bar.Create(kStyle, RECT{10, 20, 310, 60}, parent, kToolbarId));
    }
    void TearDown() override {
        // Takes the child toolbar down with it, and comes first so that no live control still
        // refers to an image list when that list is freed.
        DestroyWindow(parent);
        for (HIMAGELIST list : lists)
            ImageList_Destroy(list);
        // The log and the vectors below are shared by the whole program, so leftovers would
        // otherwise reach the next test.
        MessageLog::Get().Watch({});
        MessageLog::Get().Clear();
        g_notifications.clear();
        g_offered.clear();
    }
    // Loads the layout and keeps the image list for TearDown to free.
    BOOL Load(const char* name) {
        BOOL loaded = bar.LoadToolBar(TestModule(), name, 0);
        // Looks at the stored list even when loading failed. A failed load may leave the previous
        // handle in place, and comparing with the last entry keeps that handle from being listed,
        // and so freed, twice.
        if (bar.StoredList() != nullptr && (lists.empty() || lists.back() != bar.StoredList()))
            lists.push_back(bar.StoredList());
        return loaded;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            TBBUTTON button = {};
            bar.GetButton(i, &button);
            ids.push_back(button.idCommand);
        }
        return ids;
    }
    // The buffer starts zeroed, so a button without text, or a failed query, gives an empty
    // string.
    std::string Text(int id) {
        char text[64] = {};
        TBBUTTONINFOA info = {sizeof(info), TBIF_TEXT};
        info.pszText = text;
        info.cchText = sizeof(text);
        bar.GetButtonInfo(id, &info);
        return text;
    }
    void AddButton(int id, BYTE style) {
        TBBUTTON button = {I_IMAGENONE, id, TBSTATE_ENABLED, style};
        // -1 marks the button as having no string; a zero here would refer to the first string in
        // the control's pool.
        button.iString = -1;
        ASSERT_TRUE(bar.AddButtons(1, &button));
    }
    void SetText(int id, const char* text) {
        TBBUTTONINFOA info = {sizeof(info), TBIF_TEXT};
        // The structure serves for reading and writing text, hence the non-const pointer; when
        // setting, the control only reads from it.
        info.pszText = const_cast<char*>(text);
        ASSERT_TRUE(bar.SetButtonInfo(id, &info));
    }

    HWND parent = nullptr;
    ExposedToolbar bar;
    std::vector<HIMAGELIST> lists;
};

TEST_F(ToolbarTest, CreateMakesAChildToolbarOfTheParentsInstance) {
    HWND toolbar = bar;
    char name[32] = {};
    GetClassNameA(toolbar, name, sizeof(name));
    EXPECT_STREQ("ToolbarWindow32", name);
    EXPECT_EQ(parent, GetParent(toolbar));
    EXPECT_EQ(static_cast<int>(kToolbarId), GetDlgCtrlID(toolbar));
    // The toolbar takes its module from the parent window, as Create is given no instance handle.
    EXPECT_EQ(GetWindowLongPtrW(parent, GWLP_HINSTANCE), GetWindowLongPtrW(toolbar, GWLP_HINSTANCE));
    EXPECT_EQ(0, GetWindowTextLengthA(toolbar));
    RECT rect;
    GetWindowRect(toolbar, &rect);
    // Treats the RECT as two points and converts both from screen to parent client coordinates,
    // which is what Create was given.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ((RECT{10, 20, 310, 60}.left), rect.left);
    EXPECT_EQ(20, rect.top);
    // The rectangle passed to Create holds edges, not a size: 310 - 10 gives 300 wide and 60 - 20
    // gives 40 high.
    EXPECT_EQ(300, rect.right - rect.left);
    EXPECT_EQ(40, rect.bottom - rect.top);
    // Masked with the requested bits, so styles the control adds by itself do not matter.
    EXPECT_EQ(static_cast<DWORD>(kStyle), static_cast<DWORD>(GetWindowLongW(toolbar, GWL_STYLE)) & kStyle);
}

TEST_F(ToolbarTest, CreateFailsWithoutAUsableParent) {
    CToolbarWindow32 orphan;
    EXPECT_FALSE(orphan.Create(WS_CHILD, RECT{0, 0, 10, 10}, nullptr, 1));
    EXPECT_EQ(nullptr, static_cast<HWND>(orphan));
    CToolbarWindow32 lost;
    // Unlike the null parent above, this is a non-null value that is meant to name no window, so
    // the failure has to come from window creation.
    EXPECT_FALSE(lost.Create(WS_CHILD, RECT{0, 0, 10, 10}, reinterpret_cast<HWND>(0x1234), 1));
    // Every member of a toolbar without window reports the failed message.
    EXPECT_EQ(0, lost.GetButtonCount());
    EXPECT_EQ(0, lost.EnableButton(1, TRUE));
    EXPECT_FALSE(lost.LoadToolBar(TestModule(), "MAINBAR"));
    EXPECT_EQ(nullptr, lost.GetImageList());
    // These two return nothing to check; the test only needs them to come back without a window.
    lost.ShowToolBarText(TestModule(), TRUE);
    lost.SaveState(HKEY_CURRENT_USER, "Software\\KalTest", "Never");
}

TEST_F(ToolbarTest, LayoutGivesButtonsSeparatorsAndNumberedImages) {
    ASSERT_TRUE(Load("MAINBAR"));
    ASSERT_EQ(3, bar.GetButtonCount());
    // Images are numbered by counting buttons and skipping separators: 7 gets image 0, and 9 gets
    // image 1 although it sits at index 2. For a separator the image field holds its width
    // instead, here 8 pixels, which the last check of this test measures on screen.
    struct Expected {
        int id;
        int image;
        BYTE style;
    } expected[] = {{7, 0, BTNS_BUTTON}, {0, 8, BTNS_SEP}, {9, 1, BTNS_BUTTON}};
    for (int i = 0; i < 3; ++i) {
        TBBUTTON button = {};
        ASSERT_TRUE(bar.GetButton(i, &button));
        EXPECT_EQ(expected[i].id, button.idCommand) << i;
        EXPECT_EQ(expected[i].image, button.iBitmap) << i;
        EXPECT_EQ(expected[i].style, button.fsStyle) << i;
        EXPECT_EQ(TBSTATE_ENABLED, button.fsState) << i;
        EXPECT_EQ(0u, button.dwData) << i;
    }
    HIMAGELIST list = bar.GetImageList();
    EXPECT_EQ(bar.StoredList(), list);
    EXPECT_EQ(2, ImageList_GetImageCount(list));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(15, cy);
    RECT separator;
    bar.GetItemRect(1, &separator);
    EXPECT_EQ(8, separator.right - separator.left);
}

TEST_F(ToolbarTest, DeviceStripIsMaskedWithLightGreyAndAlphaStripBlends) {
    ASSERT_TRUE(Load("MAINBAR"));
    // Wide enough for both 16-pixel images side by side: image 0 covers x 0 to 15 and image 1
    // covers 16 to 31, so x = 20 is column 4 of image 1. The green fill shows wherever the mask
    // lets the background through.
    DibSurface pixels(32, 15);
    pixels.Fill(0xFF00FF00);
    ImageList_Draw(bar.GetImageList(), 0, pixels.dc(), 0, 0, ILD_NORMAL);
    ImageList_Draw(bar.GetImageList(), 1, pixels.dc(), 16, 0, ILD_NORMAL);
    EXPECT_EQ(RGB(0, 255, 0), pixels.Colour(3, 1));  // light grey is transparent
    EXPECT_EQ(RGB(255, 0, 0), pixels.Colour(3, 10)); // image 0 is red
    EXPECT_EQ(RGB(0, 255, 0), pixels.Colour(20, 2));
    EXPECT_EQ(RGB(0, 0, 255), pixels.Colour(20, 10)); // image 1 is blue

    ASSERT_TRUE(Load("ALPHABAR"));
    // The background changes to blue so that it can be told apart from the green in the
    // half-transparent pixel.
    pixels.Fill(0xFF0000FF);
    ImageList_Draw(bar.GetImageList(), 0, pixels.dc(), 0, 0, ILD_NORMAL);
    ImageList_Draw(bar.GetImageList(), 1, pixels.dc(), 16, 0, ILD_NORMAL);
    EXPECT_EQ(RGB(0, 0, 255), pixels.Colour(3, 1)); // alpha 0
    // Half of the blue shows through green kept at half alpha.
    COLORREF half = pixels.Colour(3, 10);
    EXPECT_NEAR(0, GetRValue(half), 2);
    EXPECT_GT(GetGValue(half), 0x30);
    // Half of the background's 255 is about 127, or 0x7F; the tolerance of 2 allows for rounding
    // in the blend.
    EXPECT_NEAR(0x7F, GetBValue(half), 2);
    EXPECT_EQ(RGB(255, 255, 255), pixels.Colour(20, 10));
}

TEST_F(ToolbarTest, SecondLayoutReplacesButtonsAndKeepsTheEarlierList) {
    ASSERT_TRUE(Load("MAINBAR"));
    // This handle must stay usable after the second load. Load has recorded both lists, so
    // TearDown frees each of them.
    HIMAGELIST first = bar.StoredList();
    ASSERT_TRUE(Load("ALPHABAR"));
    EXPECT_EQ((std::vector<int>{21, 22}), Ids());
    EXPECT_NE(first, bar.StoredList());
    EXPECT_EQ(2, ImageList_GetImageCount(first)); // not destroyed by the object
    // Copying and assigning both duplicate the two handles; no second window or image list is
    // created.
    ExposedToolbar copy(bar);
    EXPECT_EQ(static_cast<HWND>(bar), static_cast<HWND>(copy));
    EXPECT_EQ(bar.StoredList(), copy.StoredList());
    ExposedToolbar assigned;
    assigned = bar;
    EXPECT_EQ(static_cast<HWND>(bar), static_cast<HWND>(assigned));
    EXPECT_EQ(bar.StoredList(), assigned.StoredList());
}

TEST_F(ToolbarTest, BadLayoutsFailWithoutHarm) {
    struct Case {
        const char* name;
        std::vector<int> ids; // the buttons afterwards
    } cases[] = {
        {"MISSING", {7, 0, 9}},  {"SHORTBAR", {7, 0, 9}}, // promises nine ids and holds one
        {"EMPTYBAR", {7, 0, 9}}, {"NOBITMAP", {5}},       // buttons already replaced stay replaced
        {"SEPBAR", {0, 0}},                               // no image to divide the strip by
    };
    for (const Case& c : cases) {
        // Reloads the good layout so that each case starts from 7, 0, 9. The ids left afterwards
        // show how far the load got: the first three cases stop before the buttons are touched,
        // the last two after they have been replaced.
        ASSERT_TRUE(Load("MAINBAR"));
        EXPECT_FALSE(Load(c.name)) << c.name;
        EXPECT_EQ(c.ids, Ids()) << c.name;
    }
    EXPECT_FALSE(bar.LoadToolBar(nullptr, nullptr));
    // The bitmap exists, but a count of zero gives no width for a single image, the same situation
    // as a layout of separators only.
    EXPECT_FALSE(bar.LoadImageList(TestModule(), "MAINBAR", 0));
    EXPECT_FALSE(bar.LoadImageList(TestModule(), "MISSING", 2));
    const WORD ids[] = {3, 4};
    EXPECT_FALSE(bar.SetButtons(ids, 0));
    // Still the two separators left by the SEPBAR case: a count of zero is refused before the
    // existing buttons are removed.
    EXPECT_EQ(2, bar.GetButtonCount());
    EXPECT_TRUE(bar.SetButtons(ids, 2));
    EXPECT_EQ((std::vector<int>{3, 4}), Ids());
}

TEST_F(ToolbarTest, ButtonTextIsTheStringsLastLine) {
    ASSERT_TRUE(Load("MAINBAR"));
    // Each added button covers one case: 30 has a string without a newline, 31 and 32 are not
    // plain buttons, and 33 has no string. Texts are set on 30 and 33 beforehand, so text that was
    // left alone can be told from text that was cleared.
    AddButton(30, BTNS_BUTTON);
    AddButton(31, BTNS_CHECK);
    AddButton(32, BTNS_DROPDOWN);
    AddButton(33, BTNS_BUTTON); // no string at all
    SetText(30, "Before");
    SetText(33, "Kept");
    bar.ShowToolBarText(TestModule(), TRUE);
    EXPECT_EQ("Open", Text(7));
    EXPECT_EQ("Save", Text(9));
    EXPECT_EQ("Before", Text(30)); // a string without newline leaves the text
    EXPECT_EQ("", Text(31));       // a check button is not a plain button
    EXPECT_EQ("", Text(32));
    EXPECT_EQ("Kept", Text(33));

    // Gives the two special buttons a text, so that wrongly clearing them would be visible below.
    SetText(31, "Check");
    SetText(32, "Drop");
    g_cleared.clear();
    // Installed with the ANSI call to match CallWindowProcA in ClearWatcher. Reading the text back
    // could not separate a clearing message from a text that was already empty, so the messages
    // themselves are collected.
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClearWatcher)));
    SetPropA(bar, "KalTest.Previous", reinterpret_cast<HANDLE>(previous));
    bar.ShowToolBarText(TestModule(), FALSE);
    // The old procedure goes back before the property is removed, because ClearWatcher reads that
    // property for every message it receives.
    SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(bar, "KalTest.Previous");
    // Plain buttons only, in toolbar order: the separator with id 0 and the buttons 31 and 32
    // receive no clearing message.
    EXPECT_EQ((std::vector<int>{7, 9, 30, 33}), g_cleared);
    EXPECT_EQ("Check", Text(31));
    EXPECT_EQ("Drop", Text(32));
}

// Each member sends its own message with its arguments packed as the control expects.
TEST_F(ToolbarTest, MembersSendTheirMessageWithPackedArguments) {
    InstallRecorder(bar);
    char buffer[16] = {};
    RECT rect = {};
    // MapAccelerator is tried with '\xFF', which is -1 as a signed char. The expected wParam is
    // therefore the sign-extended value with all bits set, not 0xFF.
    UINT id = 0;
    // Pairs a call with the message it must produce. Two values share one parameter, the first in
    // the low word: SetButtonWidth(20, 90) gives 90 * 65536 + 20 = 5898260. GetString(2, buffer,
    // 16) packs in another order than its arguments, with the buffer size low and the string index
    // high.
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::function<void()> call;
    } cases[] = {
        {TB_ENABLEBUTTON, 7, MAKELONG(1, 0), [&] { bar.EnableButton(7, 1); }},
        {TB_HIDEBUTTON, 9, MAKELONG(0, 0), [&] { bar.HideButton(9, 0); }},
        {TB_SETSTATE, 7, MAKELONG(TBSTATE_CHECKED, 0), [&] { bar.SetState(7, TBSTATE_CHECKED); }},
        {TB_GETSTRINGA, MAKEWPARAM(16, 2), reinterpret_cast<LPARAM>(buffer),
         [&] { bar.GetString(2, buffer, 16); }},
        {TB_SETBUTTONWIDTH, 0, MAKELONG(20, 90), [&] { bar.SetButtonWidth(20, 90); }},
        {TB_SETBUTTONSIZE, 0, MAKELONG(30, 28),
         [&] {
             // The SIZE travels as one value, cx in the low word and cy in the high word.
             bar.SetButtonSize({30, 28});
         }},
        {TB_SETROWS, MAKEWPARAM(2, 1), reinterpret_cast<LPARAM>(&rect), [&] { bar.SetRows(2, 1, &rect); }},
        {TB_ADDSTRINGA, reinterpret_cast<WPARAM>(TestModule()), 30, [&] { bar.AddString(30, TestModule()); }},
        {TB_MAPACCELERATORA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&id),
         [&] { bar.MapAccelerator('\xFF', &id); }},
        {TB_SETPADDING, 0, MAKELONG(5, 6), [&] { bar.SetPadding(5, 6); }},
        {TB_MOVEBUTTON, 2, 0, [&] { bar.MoveButton(2, 0); }},
        {TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS,
         [&] { bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS); }},
    };
    for (const Case& c : cases) {
        // Narrowed to the message of this case and emptied right before the call, so the log holds
        // just what the member sent.
        MessageLog::Get().Watch({c.message});
        MessageLog::Get().Clear();
        c.call();
        EXPECT_TRUE(MessageLog::Get().Matches(
            {{bar, c.message, ExpectedMessage::kWParam | ExpectedMessage::kLParam, c.wParam, c.lParam}}))
            << std::hex << c.message;
    }
}

TEST_F(ToolbarTest, MembersReportTheControlsResults) {
    ASSERT_TRUE(Load("MAINBAR"));
    // Separators count as positions, so 9 is at index 2 and not 1.
    EXPECT_EQ(2, static_cast<int>(bar.CommandToIndex(9)));
    EXPECT_TRUE(bar.CheckButton(7, TRUE));
    EXPECT_TRUE(bar.IsButtonChecked(7));
    EXPECT_TRUE(bar.EnableButton(9, FALSE));
    EXPECT_FALSE(bar.IsButtonEnabled(9));
    EXPECT_TRUE(bar.HideButton(9, TRUE));
    EXPECT_TRUE(bar.IsButtonHidden(9));
    // Checking a button adds a state bit and leaves the enabled bit set.
    EXPECT_EQ(TBSTATE_CHECKED | TBSTATE_ENABLED, bar.GetState(7));
    // Takes an index, not a command id: the button at 0 changes from 7 to 70, and a lookup of 7
    // then finds nothing.
    EXPECT_TRUE(bar.SetCmdID(0, 70));
    EXPECT_EQ(0, static_cast<int>(bar.CommandToIndex(70)));
    EXPECT_EQ(-1, static_cast<int>(bar.CommandToIndex(7)));
    EXPECT_TRUE(bar.DeleteButton(1));
    EXPECT_EQ(2, bar.GetButtonCount());
    EXPECT_EQ(-1, static_cast<int>(bar.CommandToIndex(1234)));
    // The list ends with an empty string, made here by the written \0 and the literal's own
    // terminator. The return value is the index of the first new string, so "Two" is found at 1.
    EXPECT_EQ(0, bar.AddStrings("One\0Two\0"));
    char text[8] = {};
    EXPECT_EQ(3, bar.GetString(1, text, sizeof(text)));
    EXPECT_STREQ("Two", text);
    // Returns the owner before the call, which is already the parent given at creation.
    HWND owner = bar.SetOwner(parent);
    EXPECT_EQ(parent, owner);
    SIZE max = GetToolbarMaxSize(&bar, false);
    SIZE direct = GetToolbarMaxSize(static_cast<HWND>(bar), false);
    EXPECT_EQ(direct.cx, max.cx);
    EXPECT_EQ(direct.cy, max.cy);
    SIZE own = {};
    EXPECT_TRUE(bar.GetMaxSize(&own));
    EXPECT_EQ(own.cx, max.cx);
}

TEST_F(ToolbarTest, LayoutIsSavedAndRestoredUnderTheHostsKey) {
    const std::string key = "Software\\KalvoxTests\\Toolbar" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(Load("MAINBAR"));
    // Index 2 goes to the front, so the saved order is 9, 7, 0.
    bar.MoveButton(2, 0);
    bar.SaveState(HKEY_CURRENT_USER, key.c_str(), "Layout");
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened));
    DWORD type = 0, size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(opened, "Layout", nullptr, &type, nullptr, &size));
    RegCloseKey(opened);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_GT(size, 0u);

    // The control asks the host for the buttons it may put back.
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        TBBUTTON button = {};
        bar.GetButton(i, &button);
        g_offered.push_back(button);
    }
    // Undoes the move after saving. Without this step the toolbar would already show the saved
    // order, and RestoreState could do nothing and still pass.
    bar.MoveButton(0, 2);
    ASSERT_EQ((std::vector<int>{7, 0, 9}), Ids());
    bar.RestoreState(HKEY_CURRENT_USER, key.c_str(), "Layout");
    EXPECT_EQ((std::vector<int>{9, 7, 0}), Ids());
    // Shows that the restored buttons came through the parent's answers and were not simply left
    // in the control.
    EXPECT_NE(g_notifications.end(),
              std::find_if(g_notifications.begin(), g_notifications.end(), [](UINT code) {
                  return code == TBN_GETBUTTONINFOW || code == TBN_GETBUTTONINFOA;
              }));
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    // Confirms that the key is gone, so the test leaves no saved layout behind.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened));
}

// Switches the recorded Windows version to 5.0 for a scope.
class Windows2000 {
public:
    // The version lives in globals, so the old values are kept and put back by the destructor,
    // also when a failed assertion leaves the scope early.
    Windows2000() : major_(g_OsMajorVersion), minor_(g_OsMinorVersion) {
        g_OsMajorVersion = 5;
        g_OsMinorVersion = 0;
    }
    ~Windows2000() {
        g_OsMajorVersion = major_;
        g_OsMinorVersion = minor_;
    }

private:
    DWORD major_, minor_;
};

TEST(ToolbarBitmap, Windows2000CopiesTheResourcesOwnPixelsAfterItsColourTable) {
    for (auto [name, depth] : {std::pair{"MAINBAR", 24}, {"STRIP8", 8}, {"STRIP4", 4}}) {
        HBITMAP loaded = LoadToolbarBitmap(TestModule(), name, MAKEINTRESOURCEA(2));
        HBITMAP copied = nullptr;
        {
            // The inner scope ends before the checks, so only this one load runs under the changed
            // version.
            Windows2000 old;
            copied = LoadToolbarBitmap(TestModule(), name, MAKEINTRESOURCEA(2));
        }
        ASSERT_NE(nullptr, loaded) << name;
        ASSERT_NE(nullptr, copied) << name;
        DIBSECTION a = {}, b = {};
        // GetObject fills a whole DIBSECTION only for a DIB section; for any other bitmap the
        // returned size is smaller and the test stops before touching bmBits.
        ASSERT_EQ(static_cast<int>(sizeof(a)), GetObjectA(loaded, sizeof(a), &a)) << name;
        ASSERT_EQ(static_cast<int>(sizeof(b)), GetObjectA(copied, sizeof(b), &b)) << name;
        EXPECT_EQ(depth, b.dsBm.bmBitsPixel) << name;
        EXPECT_EQ(a.dsBm.bmWidth, b.dsBm.bmWidth) << name;
        EXPECT_EQ(a.dsBm.bmHeight, b.dsBm.bmHeight) << name;
        // Covers whole rows including their padding. In the 8 and 4 bit strips a colour table
        // precedes the pixels, so a copy starting at the wrong offset would differ here.
        const size_t bytes = static_cast<size_t>(a.dsBm.bmWidthBytes) * a.dsBm.bmHeight;
        EXPECT_EQ(0, memcmp(a.dsBm.bmBits, b.dsBm.bmBits, bytes)) << name;
        DeleteObject(loaded);
        DeleteObject(copied);
    }
    EXPECT_EQ(nullptr, LoadToolbarBitmap(TestModule(), "TRUNCATED", "TBBITS"));
    EXPECT_EQ(nullptr, LoadToolbarBitmap(TestModule(), "MISSING", "TBBITS"));
}

TEST(ToolbarHandles, RepeatedLoadsLeaveTheFreeHandleCountUnchanged) {
    HWND parent = CreateWindowExW(0, ParentClass(), L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                  TestModule(), nullptr);
    ExposedToolbar bar;
    ASSERT_TRUE(bar.Create(kStyle, RECT{0, 0, 300, 40}, parent, 1));
    int before = 0;
    for (int i = 0; i < 201; ++i) {
        // Round 0 only warms up, so the comparison at the end spans the remaining 200 rounds; one
        // handle lost per round would show as a difference of 200.
        if (i == 1) // the control makes its own objects on first use
            before = CountFreeGdiHandles();
        for (const char* name : {"MAINBAR", "ALPHABAR"}) {
            ASSERT_TRUE(bar.LoadToolBar(TestModule(), name));
            // The caller frees the list, since a new load does not destroy the earlier one;
            // without this the loop itself would use up handles.
            ImageList_Destroy(bar.StoredList());
        }
        // The failing paths run in each round too, because they must also release what they had
        // opened before giving up.
        EXPECT_FALSE(bar.LoadToolBar(TestModule(), "SEPBAR"));
        EXPECT_FALSE(LoadToolbarBitmap(TestModule(), "TRUNCATED", "TBBITS"));
    }
    EXPECT_EQ(before, CountFreeGdiHandles());
    DestroyWindow(parent);
}

} // namespace
