// The skin engine behind the dialog restyling: once per program a theme naming a dialog
// frame skin is loaded and the dialogs are taken over; a restyled top-level dialog then
// wears the frame, and the window rectangle arithmetic counts the frame's borders.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "core/ComponentRegistry.h"
#include "restyle/GlobalSubclass.h"
#include "restyle/WindowRectHooks.h"
#include "skin/DialogFrameSkinner.h"
#include "skin/SkinFrame.h"
#include "support/DialogTemplate.h"
#include "support/ModalDriver.h"
#include "support/DibSurface.h"
#include "support/SkinFrameFiles.h"
#include "support/TestPaths.h"
#include "KalvoxMessageBox.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "RestyleTestSupport.h"

using namespace skin_files;

namespace {

class FramedDialogEnvironment : public testing::Environment {
public:
    void SetUp() override {
        StandardSkin();
        std::string theme = WriteScratchFile("framed.thm", "[Dialog]\nFrameShape = standard.skin\n");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new FramedDialogEnvironment);

const DWORD kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU;

HWND MakeDialog(DWORD style, HWND parent = nullptr, DLGPROC procedure = nullptr) {
    return CreateTestDialog(DialogTemplate(style, 200, 150), parent, procedure);
}

// Runs the test's step inside the dialog's procedure, where a dialog sizes itself.
constexpr UINT kRunInside = WM_APP + 3;
INT_PTR CALLBACK StepDialogProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == kRunInside)
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return message == WM_INITDIALOG ? TRUE : FALSE;
}
void RunInside(HWND dialog, const std::function<void()>& step) {
    SendMessageW(dialog, kRunInside, 0, reinterpret_cast<LPARAM>(&step));
}

TEST(FramedDialog, WearsTheThemesFrameAndKeepsItsClientSize) {
    // The skin engine is what the restyling finds.
    const DialogFrameSkinner* skinner = FindDialogFrameSkinner();
    ASSERT_NE(nullptr, skinner);
    EXPECT_EQ(&FWSkin::ApplyDialogFrameSkin, skinner->apply);

    HWND dialog = MakeDialog(kCaptioned);
    ASSERT_NE(nullptr, dialog);
    // The client size the template asks for.
    RECT client = {0, 0, 200, 150};
    MapDialogRect(dialog, &client);
    FWSkin::CSkinFrame* frame = FWSkin::FindSkinFrame(dialog);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(frame->GetSkin(), FWSkin::GetDialogFrameImage(dialog));
    RECT skinnedClient = {}, bounds = {};
    GetClientRect(dialog, &skinnedClient);
    GetWindowRect(dialog, &bounds);
    EXPECT_EQ(client.right, skinnedClient.right);
    EXPECT_EQ(client.bottom, skinnedClient.bottom);
    EXPECT_EQ(client.right + 8, bounds.right - bounds.left);
    EXPECT_EQ(client.bottom + 34, bounds.bottom - bounds.top);

    DibSurface surface(bounds.right - bounds.left, bounds.bottom - bounds.top);
    surface.Fill(0xFF000000);
    SendMessageW(dialog, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT);
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    const struct {
        int x, y;
        COLORREF colour;
    } cases[] = {{5, 15, kTopLeftColour},
                 {w / 2, 15, kTopMiddleColour},
                 {w - 5, 15, kTopRightColour},
                 {1, h / 2, kMiddleLeftColour},
                 {w / 2, h - 2, kBottomMiddleColour}};
    for (const auto& c : cases)
        EXPECT_TRUE(NearColour(c.colour, surface.Colour(c.x, c.y), 1)) << c.x << "," << c.y;
    DestroyWindow(dialog);
}

TEST(FramedDialog, PagesAndUnskinnableDialogsGetNoFrame) {
    HWND dialog = MakeDialog(kCaptioned);
    HWND page = MakeDialog(WS_CHILD | DS_CONTROL, dialog);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(nullptr, FWSkin::FindSkinFrame(page));
    // A popup with neither caption nor dialog frame admits no layout of the skin.
    HWND bare = MakeDialog(WS_POPUP);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, FWSkin::FindSkinFrame(bare));
    RECT thickness = {};
    EXPECT_FALSE(FWSkin::GetDialogFrameBorders(bare, &thickness));
    EXPECT_EQ(nullptr, FWSkin::GetDialogFrameImage(bare));
    EXPECT_FALSE(FWSkin::GetDialogFrameBorders(nullptr, &thickness));
    DestroyWindow(bare);
    DestroyWindow(page);
    DestroyWindow(dialog);
}

TEST(FramedDialog, AdjustWindowRectCountsTheFrameBorders) {
    HWND dialog = MakeDialog(kCaptioned, nullptr, StepDialogProc);
    ASSERT_NE(nullptr, FWSkin::FindSkinFrame(dialog));
    RECT thickness = {};
    ASSERT_TRUE(FWSkin::GetDialogFrameBorders(dialog, &thickness));
    EXPECT_EQ(4, thickness.left);
    EXPECT_EQ(30, thickness.top);
    EXPECT_EQ(4, thickness.right);
    EXPECT_EQ(4, thickness.bottom);
    RunInside(dialog, [&] {
        RECT rect = {100, 100, 300, 200};
        // The program's own imports are not redirected here: it holds the library itself.
        EXPECT_TRUE(AdjustWindowRectExHook(&rect, kCaptioned, FALSE, 0));
        const RECT expected = {96, 70, 304, 204};
        EXPECT_TRUE(EqualRect(&expected, &rect))
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        // The client rectangle the skinned dialog reports, grown back, is its window rectangle.
        RECT client = {}, bounds = {};
        GetClientRect(dialog, &client);
        GetWindowRect(dialog, &bounds);
        AdjustWindowRectExHook(&client, kCaptioned, FALSE, 0);
        EXPECT_EQ(bounds.right - bounds.left, client.right - client.left);
        EXPECT_EQ(bounds.bottom - bounds.top, client.bottom - client.top);
    });
    // Outside the dialog procedure, and once the frame is gone, the system's arithmetic.
    RECT outside = {100, 100, 300, 200}, real = outside;
    AdjustWindowRectEx(&real, kCaptioned, FALSE, 0);
    AdjustWindowRectExHook(&outside, kCaptioned, FALSE, 0);
    EXPECT_TRUE(EqualRect(&real, &outside));
    DestroyWindow(dialog);
    RECT stock = {100, 100, 300, 200};
    AdjustWindowRectExHook(&stock, kCaptioned, FALSE, 0);
    EXPECT_TRUE(EqualRect(&real, &stock));
}

} // namespace

// The message box under a skinned frame lays itself out in the frame's borders and is at
// least as large as the frame's layout allows.
TEST(FramedDialog, MessageBoxMeasuresItsChromeFromTheFrame) {
    RECT window = {}, client = {}, borders = {};
    bool framed = false;
    int minTrackW = 0, minTrackH = 0;
    ModalDriver driver([&](HWND dialog) {
        FWSkin::CSkinFrame* frame = FWSkin::FindSkinFrame(dialog);
        framed = frame != nullptr && frame->CurrentLayout() != nullptr;
        if (framed) {
            FWSkin::GetDialogFrameBorders(dialog, &borders);
            minTrackW = frame->CurrentLayout()->GetMinTrackWidth();
            minTrackH = frame->CurrentLayout()->GetMinTrackHeight();
        }
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        PressButton(dialog, IDOK);
        return true;
    });
    MSGBOXPLUS box = {};
    box.cbSize = sizeof(box);
    box.lpszText = L"Short";
    box.lpszCaption = L"Framed";
    box.dwStyle = MB_OK;
    EXPECT_EQ(IDOK, MessageBoxPlus(&box));
    ASSERT_TRUE(driver.done());
    ASSERT_TRUE(framed);
    int width = window.right - window.left, height = window.bottom - window.top;
    EXPECT_EQ(width - (borders.left + borders.right), client.right);
    EXPECT_EQ(height - (borders.top + borders.bottom), client.bottom);
    EXPECT_GE(width, minTrackW);
    EXPECT_GE(height, minTrackH);
}
