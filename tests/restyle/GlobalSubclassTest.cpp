// The restyling installed once for this program over the Kalvo sample theme: which class
// procedures and imports it replaces, and how restyled dialogs and their statics, group
// boxes, tabs, trackbars and rebars paint.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <functional>
#include <set>
#include <string>
#include <thread>

#include "core/ComponentRegistry.h"
#include "core/ImportHook.h"
#include "core/Library.h"
#include "core/Skin.h"
#include "core/ThemeRecords.h"
#include "panels/TabControl.h"
#include "restyle/AnimateControl.h"
#include "restyle/ButtonClass.h"
#include "restyle/DialogProc.h"
#include "restyle/GlobalSubclass.h"
#include "restyle/GroupBoxLook.h"
#include "restyle/ProgressBar.h"
#include "restyle/RebarLook.h"
#include "restyle/StaticLook.h"
#include "restyle/SubclassData.h"
#include "restyle/TabLook.h"
#include "restyle/TrackbarLook.h"
#include "restyle/WindowRectHooks.h"
#include "support/DialogTemplate.h"
#include "support/DibPixels.h"
#include "support/TestPaths.h"
#include "support/TestWindow.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "RestyleTestSupport.h"

namespace {

// A stand-in for the skinned-frame engine: it skins the windows the test asks for.
std::set<HWND> g_SkinnedWindows;
// While this is false FakeApplyFrame refuses, so a test turns it on just around the creation of
// the dialog it wants framed and off again at once. The tests that need a skinned window later put
// its handle into g_SkinnedWindows themselves.
bool g_SkinTopLevelDialogs;
// Counts refused requests too, and dialogs of earlier tests have already raised it, so a test
// compares it with a value taken beforehand and not with an absolute number.
int g_FrameApplyCalls;
// The four sides differ on purpose: a swapped side or sign gives a wrong rectangle. Growing {100,
// 100, 300, 200} by them yields {95, 75, 306, 207}.
constexpr RECT kFrameBorders = {5, 25, 6, 7};

// The call is counted before the decision, so the counter tells whether a frame was asked for even
// where none is given. A null path is refused like a switched-off engine, and a refusal leaves
// g_SkinnedWindows as it was.
BOOL FakeApplyFrame(HWND window, const char* path) {
    ++g_FrameApplyCalls;
    if (!g_SkinTopLevelDialogs || path == nullptr)
        return FALSE;
    g_SkinnedWindows.insert(window);
    return TRUE;
}
// For a window outside the set the thickness is left untouched and the answer is false, which
// sends the rectangle hooks to the system's own arithmetic.
bool FakeFrameBorders(HWND window, RECT* thickness) {
    if (g_SkinnedWindows.count(window) == 0)
        return false;
    *thickness = kFrameBorders;
    return true;
}
// The frame image of one dialog, while the test lets it have one.
HWND g_FramedDialog;
// Borrowed from the test that sets it. It is null whenever no test lends an image, so even the
// framed dialog can lose its image while it is still open.
Kalvo::CSkin* g_FrameImage;
Kalvo::ISkin* FakeFrameImage(HWND window) {
    return window == g_FramedDialog ? g_FrameImage : nullptr;
}

// Runs once, before the first test, so all tests share one takeover of the window classes and none
// of them undoes it. Tests therefore have to put back the globals they change.
class RestyleEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The order matters: the stock procedures can be read from the classes only until
        // GlobalSubclassDialog replaces them, and the frame engine and the theme are in place
        // before the first dialog is made.
        KeepStockClassProcedures();
        RegisterDialogFrameSkinner({FakeApplyFrame, FakeFrameBorders, FakeFrameImage});
        std::string theme = SamplesPath("themes\\Kalvo.thm");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        GlobalSubclassDialog();
    }
};
// Registered while globals are initialised, which is before the tests run. The test framework owns
// the object and deletes it, so nothing here may.
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new RestyleEnvironment);

// The size is in dialog units, so tests read the pixel size back from the window instead of
// relying on 200 by 150. The default style lacks WS_VISIBLE: the dialogs stay hidden unless a test
// shows them.
HWND MakeDialog(const std::vector<DialogItem>& items = {}, DWORD style = WS_POPUP, HWND parent = nullptr,
                DLGPROC procedure = nullptr) {
    return CreateTestDialog(DialogTemplate(style, 200, 150, items), parent, procedure);
}

// Declines the restyling through the record that the query passes in lParam. The return value
// stays FALSE for that message, so the cleared field alone carries the refusal.
INT_PTR CALLBACK RefusingDialogProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_GSD_QUERYOPTIONS)
        reinterpret_cast<SUBCLASSDATA*>(lParam)->enabled = 0;
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Owned by the test that creates it and valid as long as its dialog exists, because the procedure
// hands it out at each background request.
HBRUSH g_OwnBrush;
// WM_CTLCOLORDLG is one of the few messages whose result a dialog procedure returns directly, not
// through DWLP_MSGRESULT, so the brush handle itself is the return value.
INT_PTR CALLBACK OwnBrushDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_CTLCOLORDLG)
        return reinterpret_cast<INT_PTR>(g_OwnBrush);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Row y of the dialog's gradient, as the dialog itself paints it.
COLORREF DialogRow(HWND dialog, int y) {
    Painted painted(dialog, WM_ERASEBKGND);
    return painted.Colour(1, y);
}

// The row of the root window's client area that the child's row y lies on.
int RootRow(HWND child, int y) {
    // Going through the root window makes this work at any nesting depth, since the gradient is
    // measured from the top of the top-level dialog. For a borderless child 40 pixels down the
    // dialog, its row 5 gives 45.
    POINT at = {0, y};
    MapWindowPoints(child, GetAncestor(child, GA_ROOT), &at, 1);
    return at.y;
}

// Each case ties three things together: the position in kRestyledClasses and g_ProceduresBefore,
// the enumerator that GetStockClassProc takes, and the procedure now expected in the class. A new
// restyled class needs a matching entry in all of them.
TEST(ClassTakeover, ReplacesTheThemedClassesAndKeepsTheirStockProcedures) {
    const struct {
        int index;
        RestyledClass which;
        WNDPROC replacement; // null: the class stays stock for now
    } cases[] = {
        {0, RestyledClass::Dialog, GlobalDialogProc},     {1, RestyledClass::Button, ButtonClassProc},
        {2, RestyledClass::Static, StaticClassProc},      {3, RestyledClass::TabControl, TabClassProc},
        {4, RestyledClass::Trackbar, TrackbarClassProc},  {5, RestyledClass::Rebar, RebarClassProc},
        {6, RestyledClass::Progress, ProgressBarWndProc}, {7, RestyledClass::Animate, AnimateWndProc},
    };
    GlobalSubclassDialog(); // a second call finds our procedures and must not keep them as stock
    for (const auto& c : cases) {
        // Without a remembered stock procedure the comparisons below could succeed on two null
        // pointers, so the test stops here.
        ASSERT_NE(nullptr, g_ProceduresBefore[c.index]) << c.index;
        WNDPROC now = ClassProcOf(kRestyledClasses[c.index]);
        if (c.replacement == nullptr) {
            EXPECT_EQ(g_ProceduresBefore[c.index], now) << c.index;
            EXPECT_EQ(nullptr, GetStockClassProc(c.which)) << c.index;
        } else {
            EXPECT_EQ(c.replacement, now) << c.index;
            // This is what catches a second takeover storing our own procedure as the stock one,
            // which would make the replacement call itself without end.
            EXPECT_EQ(g_ProceduresBefore[c.index], GetStockClassProc(c.which)) << c.index;
        }
    }
    // A live trackbar supplies the class atom to compare with. As a popup it needs no parent.
    HWND trackbar = CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
    EXPECT_EQ(static_cast<ATOM>(GetClassLongW(trackbar, GCW_ATOM)), GetTrackbarAtom());
    DestroyWindow(trackbar);
}

// The rectangle replacements as the dialog procedure of a dialog calls them, on a private
// message while the dialog's class procedure runs.
constexpr UINT kAskRectangles = WM_APP + 21;
// Filled just around the SendMessageW that triggers it. At other times it is empty, and calling an
// empty std::function would throw, hence the check in the dialog procedure.
std::function<void()> g_InsideDialogProcedure;
// While the step runs, the restyled class procedure is still on this thread's stack, which is the
// state in which the rectangle hooks are meant to count the frame.
INT_PTR CALLBACK AskingDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == kAskRectangles && g_InsideDialogProcedure)
        g_InsideDialogProcedure();
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Inside the procedure of a skinned dialog, on its thread, the rectangle grows by the
// frame for dialog styles only; outside every dialog procedure, and on another thread
// while the dialog procedure runs, it is the real answer.
TEST(WindowRectangle, GrowsByTheSkinnedFrameOnlyInsideTheDialogProcedureOfItsThread) {
    // Made while the frame engine refuses, so the dialog starts without a frame and the loop below
    // can add it by hand.
    HWND dialog = MakeDialog({}, WS_POPUP, nullptr, AskingDialogProc);
    ASSERT_NE(nullptr, dialog);
    // The frame counts when the style holds the whole of WS_CAPTION or the extended style holds
    // WS_EX_DLGMODALFRAME. WS_BORDER is only one of the two bits of WS_CAPTION, so it alone does
    // not qualify, while WS_OVERLAPPEDWINDOW contains both. The menu flag does not change the
    // choice.
    const struct {
        DWORD style, exStyle;
        BOOL menu;
        bool byFrame;
    } cases[] = {
        {WS_CAPTION | WS_SYSMENU, 0, FALSE, true},    {WS_CAPTION, 0, TRUE, true},
        {WS_POPUP, WS_EX_DLGMODALFRAME, FALSE, true}, {WS_CHILD, 0, FALSE, false},
        {WS_POPUP | WS_BORDER, 0, TRUE, false},       {WS_OVERLAPPEDWINDOW, 0, TRUE, true},
    };
    // Expected values come from the real function behind the hook, so the system answer is
    // computed for whatever metrics and scaling the machine has instead of being written down.
    auto real = FromProc<decltype(&AdjustWindowRectEx)>(
        GetRestyleHook(RestyleHook::AdjustWindowRectEx)->CallThrough());
    enum class Caller { DialogProcedure, OutsideOnItsThread, AnotherThread };
    // Only one combination expects the frame: a skinned dialog, a qualifying style and a call from
    // inside the dialog procedure. With {100, 100, 300, 200} that is 100 - 5, 100 - 25, 300 + 6
    // and 200 + 7. Every other combination must equal the real function's answer.
    auto check = [&](bool skinned, Caller caller) {
        for (const auto& c : cases) {
            RECT got = {100, 100, 300, 200};
            RECT expected = got;
            if (skinned && c.byFrame && caller == Caller::DialogProcedure)
                expected = {95, 75, 306, 207};
            else
                real(&expected, c.style, c.menu, c.exStyle);
            // The program's own imports are not redirected here: it holds the library itself.
            EXPECT_TRUE(AdjustWindowRectExHook(&got, c.style, c.menu, c.exStyle));
            EXPECT_TRUE(EqualRect(&expected, &got))
                << c.style << " skinned " << skinned << " caller " << static_cast<int>(caller) << ": "
                << got.left << "," << got.top << "," << got.right << "," << got.bottom;
            // The plain variant has no parameter for the extended style, so it can be held to the
            // same expectation only where that style is zero.
            if (c.exStyle == 0) {
                RECT plain = {100, 100, 300, 200};
                AdjustWindowRectHook(&plain, c.style, c.menu);
                EXPECT_TRUE(EqualRect(&expected, &plain)) << c.style;
            }
        }
    };
    // The unskinned round comes first on the same dialog, so the frame is the only thing that
    // differs between the two rounds.
    for (bool skinned : {false, true}) {
        if (skinned)
            g_SkinnedWindows.insert(dialog);
        // Capturing by reference is fine here because SendMessageW returns only after the
        // procedure has run, and the function is emptied before the loop variable goes away.
        g_InsideDialogProcedure = [&] {
            check(skinned, Caller::DialogProcedure);
            // The second thread is started and joined inside the dialog procedure, so its whole
            // check runs while the first thread is still in there. A process-wide flag instead of
            // a per-thread one would fail at this point.
            std::thread other([&] { check(skinned, Caller::AnotherThread); });
            other.join();
        };
        SendMessageW(dialog, kAskRectangles, 0, 0);
        g_InsideDialogProcedure = nullptr;
        check(skinned, Caller::OutsideOnItsThread);
    }
    // The window system may give the same handle value to a later window, which would then count
    // as skinned.
    g_SkinnedWindows.erase(dialog);
    DestroyWindow(dialog);
}

// A skinned dialog that sizes itself from a client size at WM_INITDIALOG, as many dialog
// procedures do, gets that client size inside the frame.
TEST(WindowRectangle, ASkinnedDialogSizingItselfAtInitGetsItsClientSizeInsideTheFrame) {
    // Static because a lambda can be turned into a DLGPROC only if it captures nothing; the result
    // has to leave it through static storage.
    static RECT sized;
    DLGPROC sizing = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message != WM_INITDIALOG)
            return FALSE;
        sized = {0, 0, 240, 120};
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
        // The frame must already be applied when the dialog procedure sees WM_INITDIALOG. If it
        // came afterwards, this call would answer with the system's borders and the client area
        // would end up with the wrong size.
        AdjustWindowRectHook(&sized, style, FALSE);
        SetWindowPos(dialog, nullptr, 0, 0, sized.right - sized.left, sized.bottom - sized.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    };
    // The flag has to cover the creation itself, because the dialog is initialised, and its frame
    // requested, before MakeDialog returns.
    g_SkinTopLevelDialogs = true;
    HWND dialog = MakeDialog({}, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, sizing);
    g_SkinTopLevelDialogs = false;
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1u, g_SkinnedWindows.count(dialog));
    // The client rectangle {0, 0, 240, 120} grown by the borders: 0 - 5, 0 - 25, 240 + 6 and 120 +
    // 7.
    const RECT inFrame = {-5, -25, 246, 127};
    EXPECT_TRUE(EqualRect(&inFrame, &sized))
        << sized.left << "," << sized.top << "," << sized.right << "," << sized.bottom;
    // A plain main window sized now, with the skinned dialog open, gets the real chrome.
    RECT plain = {0, 0, 400, 300};
    RECT expected = plain;
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, 0);
    AdjustWindowRectExHook(&plain, WS_OVERLAPPEDWINDOW, TRUE, 0);
    EXPECT_TRUE(EqualRect(&expected, &plain));
    g_SkinnedWindows.erase(dialog);
    DestroyWindow(dialog);
}

// Checks every row at the middle column against the computed gradient, with a tolerance of 3 for
// rounding. The erase must answer 1, which tells the system that the background is done and needs
// no further filling.
TEST(DialogBackground, IsTheThemeGradientRowByRow) {
    HWND dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    const SUBCLASSDATA* data = GetSubclassData(dialog);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(1, data->enabled);
    Painted painted(dialog, WM_ERASEBKGND);
    EXPECT_EQ(1, painted.result);
    for (int y = 0; y < painted.height(); ++y)
        ASSERT_TRUE(
            NearColour(ExpectedDialogRow(y, painted.height()), painted.Colour(painted.width() / 2, y), 3))
            << "row " << y;
    DestroyWindow(dialog);
}

// A refusal is inherited. The page is made without a refusing procedure of its own, so its cleared
// flag can only come from the dialog around it.
TEST(DialogBackground, ARefusingDialogAndThePagesInsideItKeepTheStockLook) {
    HWND dialog = MakeDialog({}, WS_POPUP, nullptr, RefusingDialogProc);
    ASSERT_NE(nullptr, dialog);
    HWND page = MakeDialog({}, WS_CHILD | DS_CONTROL, dialog);
    ASSERT_NE(nullptr, page);
    for (HWND window : {dialog, page}) {
        // A record exists even for a dialog that is not restyled; the enabled field, not the
        // presence of the record, decides about the look.
        ASSERT_NE(nullptr, GetSubclassData(window));
        EXPECT_EQ(0, GetSubclassData(window)->enabled);
        Painted painted(window, WM_ERASEBKGND);
        EXPECT_EQ(GetSysColor(COLOR_3DFACE), painted.Colour(5, 5));
    }
    DestroyWindow(dialog);

    // A child dialog of a window that is no dialog is not restyled either.
    HWND plain =
        CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    // Here nobody refuses. The child stays stock because its parent is a static control and so
    // offers no restyled dialog to belong to.
    HWND inner = MakeDialog({}, WS_CHILD, plain);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(0, GetSubclassData(inner)->enabled);
    DestroyWindow(plain);
}

// DS_CONTROL is the only style that differs between the two children. With it the gradient runs on
// from the parent; without it the child starts a gradient over its own height.
TEST(DialogBackground, APageContinuesItsParentsGradientAndAChildDialogShowsItsOwn) {
    HWND dialog = MakeDialog();
    HWND page = MakeDialog({}, WS_CHILD | DS_CONTROL, dialog);
    HWND child = MakeDialog({}, WS_CHILD, dialog);
    ASSERT_TRUE(dialog && page && child);
    // Both children lie on the same spot, which is harmless because they are hidden and each one
    // is painted by itself. Placing them in pixels keeps the rows below independent of the dialog
    // font.
    MoveWindow(page, 10, 40, 120, 60, FALSE);
    MoveWindow(child, 10, 40, 120, 60, FALSE);
    Painted whole(dialog, WM_ERASEBKGND);
    Painted pagePainted(page, WM_ERASEBKGND);
    Painted childPainted(child, WM_ERASEBKGND);
    // The page's point (10, y) is the dialog's point (20, 40 + y), so those two paintings are
    // compared with each other. The child is compared with a gradient of height 60, where 0, 30
    // and 59 are the top, the middle and the last row.
    for (int y : {0, 30, 59}) {
        EXPECT_TRUE(NearColour(whole.Colour(20, 40 + y), pagePainted.Colour(10, y), 1)) << y;
        EXPECT_TRUE(NearColour(ExpectedDialogRow(y, 60), childPainted.Colour(10, y), 3)) << y;
    }
    DestroyWindow(dialog);
}

TEST(DialogBackground, TheDialogsOwnBrushWinsAndTheImageIsDrawnOverIt) {
    g_OwnBrush = CreateSolidBrush(RGB(0, 128, 0));
    HWND dialog = MakeDialog({}, WS_POPUP, nullptr, OwnBrushDialogProc);
    ASSERT_NE(nullptr, dialog);
    BKIMAGEINFO info = {};
    info.flags = GSD_BKIMAGE_BITMAP | GSD_BKIMAGE_PIXELS;
    // The dialog takes the bitmap over: the test does not delete it, and the handle count in the
    // Lifetime test shows that the dialog frees it.
    info.bitmap = MakeDib(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    info.x = 3;
    info.y = 2;
    SendMessageW(dialog, WM_GSD_SETBKIMAGE, 0, reinterpret_cast<LPARAM>(&info));
    Painted painted(dialog, WM_ERASEBKGND);
    // The 4 by 4 image at (3, 2) covers columns 3 to 6 and rows 2 to 5. The points tested are its
    // first and last pixel, the one diagonally past it, and two far from it, which must all show
    // the dialog's own brush.
    EXPECT_EQ(RGB(0, 128, 0), painted.Colour(1, 1));
    EXPECT_EQ(RGB(0, 128, 0), painted.Colour(painted.width() - 1, painted.height() - 1));
    EXPECT_EQ(RGB(255, 0, 0), painted.Colour(3, 2));
    EXPECT_EQ(RGB(255, 0, 0), painted.Colour(6, 5));
    EXPECT_EQ(RGB(0, 128, 0), painted.Colour(7, 6));
    DestroyWindow(dialog);
    // The brush still belongs to the test, and it is deleted only after the dialog that paints
    // with it is gone.
    DeleteObject(g_OwnBrush);
}

// Without GSD_BKIMAGE_PIXELS the position is a share of the space left over, not of the client
// size: 50 centres the image and 100 puts its far edge on the client edge, so the image stays
// inside the dialog.
TEST(DialogBackground, ImagePositionsInPercentPixelsAndTiles) {
    const int w = 20, h = 10;
    const struct {
        DWORD flags;
        int x, y;
        int left, top; // where the first copy starts, -1 for the centre / far edge computed below
        bool tiled;
    } cases[] = {
        {GSD_BKIMAGE_BITMAP, 50, 50, -1, -1, false},
        {GSD_BKIMAGE_BITMAP, 100, 100, -2, -2, false},
        {GSD_BKIMAGE_BITMAP | GSD_BKIMAGE_PIXELS, 10, 10, 10, 10, false},
        {GSD_BKIMAGE_BITMAP | GSD_BKIMAGE_PIXELS | GSD_BKIMAGE_TILE, 10, 10, 10, 10, true},
    };
    for (const auto& c : cases) {
        HWND dialog = MakeDialog();
        ASSERT_NE(nullptr, dialog);
        SIZE client = ClientSize(dialog);
        BKIMAGEINFO info = {};
        info.flags = c.flags;
        info.bitmap = MakeDib(w, h, std::vector<uint32_t>(w * h, 0xFFFF0000));
        info.x = c.x;
        info.y = c.y;
        SendMessageW(dialog, WM_GSD_SETBKIMAGE, 0, reinterpret_cast<LPARAM>(&info));
        // A frame part without a skinned frame leaves the bitmap in place.
        BKIMAGEINFO framePart = {};
        // Sent second on purpose: a request that cannot be fulfilled, as no dialog has a frame
        // image here, must not drop the bitmap set before it.
        framePart.flags = GSD_BKIMAGE_FRAMEPART;
        framePart.frameRect = {0, 0, 5, 5};
        SendMessageW(dialog, WM_GSD_SETBKIMAGE, 0, reinterpret_cast<LPARAM>(&framePart));

        // The markers are resolved only now because the client size in pixels depends on the
        // dialog font. For a client width of 300, -1 gives (300 - 20) / 2 = 140 and -2 gives 280.
        int left = c.left == -1 ? (client.cx - w) / 2 : c.left == -2 ? client.cx - w : c.left;
        int top = c.top == -1 ? (client.cy - h) / 2 : c.top == -2 ? client.cy - h : c.top;
        Painted painted(dialog, WM_ERASEBKGND);
        const COLORREF red = RGB(255, 0, 0);
        EXPECT_EQ(red, painted.Colour(left, top)) << c.flags << " " << c.x;
        EXPECT_EQ(red, painted.Colour(left + w - 1, top + h - 1)) << c.flags << " " << c.x;
        // An image that starts at the edge has no neighbour on that side to look at. In the tiled
        // case this also shows that tiling runs right and down from the start position, with
        // nothing to the left of it or above.
        if (left > 0)
            EXPECT_NE(red, painted.Colour(left - 1, top)) << c.flags << " " << c.x;
        if (top > 0)
            EXPECT_NE(red, painted.Colour(left, top - 1)) << c.flags << " " << c.x;
        // The pixel diagonally past the first copy is where a second one would begin.
        bool secondTile = painted.Colour(left + w, top + h) == red;
        EXPECT_EQ(c.tiled, secondTile) << c.flags << " " << c.x;
        if (c.tiled)
            EXPECT_EQ(red, painted.Colour(client.cx - 1, client.cy - 1));
        DestroyWindow(dialog);
    }
}

// The dialog asks for the frame image at each paint instead of keeping it, so the same dialog
// paints first with the image and then, once the engine answers null, with its gradient alone.
TEST(DialogBackground, AFramePartIsDrawnOnlyWhileTheFrameHasItsImage) {
    HWND dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    Kalvo::CSkin frameImage;
    // The left half of the image is blue and the right half green. Only the right half is asked
    // for, so drawing the wrong part, or the whole image, shows up as a wrong colour.
    std::vector<uint32_t> pixels(32 * 8, 0xFF0000FF);
    for (int x = 16; x < 32; ++x)
        for (int y = 0; y < 8; ++y)
            pixels[y * 32 + x] = 0xFF00FF00;
    ASSERT_TRUE(frameImage.AttachBitmap(MakeDib(32, 8, pixels)));
    g_FramedDialog = dialog;
    g_FrameImage = &frameImage;
    BKIMAGEINFO info = {};
    info.flags = GSD_BKIMAGE_FRAMEPART | GSD_BKIMAGE_PIXELS;
    info.frameRect = {16, 0, 32, 8};
    info.x = 4;
    info.y = 6;
    SendMessageW(dialog, WM_GSD_SETBKIMAGE, 0, reinterpret_cast<LPARAM>(&info));
    {
        Painted painted(dialog, WM_ERASEBKGND);
        // The part is 16 by 8 pixels and placed at (4, 6), so it covers columns 4 to 19 and rows 6
        // to 13. Column 20 is the first one beyond it.
        EXPECT_EQ(RGB(0, 255, 0), painted.Colour(4, 6));
        EXPECT_EQ(RGB(0, 255, 0), painted.Colour(19, 13));
        EXPECT_NE(RGB(0, 255, 0), painted.Colour(20, 6));
    }
    // The frame goes away with its image: the dialog keeps no pointer to it.
    g_FrameImage = nullptr;
    {
        Painted painted(dialog, WM_ERASEBKGND);
        EXPECT_TRUE(NearColour(ExpectedDialogRow(6, painted.height()), painted.Colour(4, 6), 3));
    }
    // The globals outlive the test, while the image is a local object and the window handle may be
    // used again.
    g_FramedDialog = nullptr;
    DestroyWindow(dialog);
}

// A child passes a device context and a rectangle in the dialog's client coordinates. Inside the
// rectangle the gradient has the row it has in the whole dialog, 30 of the full height; outside it
// the magenta fill must survive.
TEST(DialogBackground, AnswersTheBackgroundRequestsOfItsChildren) {
    HWND dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    SIZE size = ClientSize(dialog);
    DibSurface surface(size.cx, size.cy);
    surface.Fill(0xFFFF00FF);
    RECT part = {10, 20, 60, 40};
    EXPECT_EQ(1, SendMessageW(dialog, g_msgDrawBackground, reinterpret_cast<WPARAM>(surface.dc()),
                              reinterpret_cast<LPARAM>(&part)));
    EXPECT_TRUE(NearColour(ExpectedDialogRow(30, size.cy), surface.Colour(30, 30), 3));
    EXPECT_EQ(RGB(255, 0, 255), surface.Colour(5, 5));
    DestroyWindow(dialog);
}

TEST(DialogBackground, AClassMadeFromTheDialogClassIsRestyledToo) {
    WNDCLASSEXW dialogClass = {sizeof(dialogClass)};
    // 32770 is the system's atom for the dialog class. Reading the class after the takeover copies
    // the replaced procedure along with the extra window bytes, which DWLP_DLGPROC needs further
    // down.
    ASSERT_TRUE(GetClassInfoExW(nullptr, MAKEINTRESOURCEW(32770), &dialogClass));
    EXPECT_EQ(GlobalDialogProc, dialogClass.lpfnWndProc);
    dialogClass.lpszClassName = L"RestyleDerivedDialog";
    dialogClass.hInstance = GetModuleHandleW(nullptr);
    ASSERT_NE(0, RegisterClassExW(&dialogClass));
    HWND dialog = CreateWindowExW(0, L"RestyleDerivedDialog", L"", WS_POPUP, 0, 0, 200, 120, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, dialog);
    // CreateWindowExW neither sets a dialog procedure nor sends WM_INITDIALOG, as the dialog
    // functions would. Both are done by hand, the procedure first so that it sees the
    // initialisation.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(PlainDialogProc));
    SendMessageW(dialog, WM_INITDIALOG, 0, 0);
    ASSERT_NE(nullptr, GetSubclassData(dialog));
    Painted painted(dialog, WM_ERASEBKGND);
    EXPECT_TRUE(NearColour(ExpectedDialogRow(0, painted.height()), painted.Colour(3, 0), 3));
    DestroyWindow(dialog);
}

TEST(DialogBackground, AStaticTakesTheBrushItsDialogProcedureGives) {
    // Static so that the lambda below can use it without a capture and still convert to a DLGPROC.
    static HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    DLGPROC procedure = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<INT_PTR>(red);
        return message == WM_INITDIALOG ? TRUE : FALSE;
    };
    // The static has no text, so the sampled pixel can only be background.
    HWND dialog = MakeDialog({{L"Static", L"", 1, SS_LEFT, 10, 10, 80, 12}}, WS_POPUP, nullptr, procedure);
    ASSERT_NE(nullptr, dialog);
    Painted painted(GetDlgItem(dialog, 1), WM_PRINTCLIENT, PRF_CLIENT);
    EXPECT_EQ(RGB(200, 0, 0), painted.Colour(3, 3));
    DestroyWindow(dialog);
}

// Sends the colour request itself, the way a read-only edit does, and looks at both halves of the
// answer: the brush returned and what the dialog has drawn into the device context.
TEST(DialogBackground, StaticColouredChildrenAreTransparentExceptEditsWithEdgesAndComboBoxes) {
    HWND dialog = MakeDialog({{L"Edit", L"", 1, ES_READONLY, 10, 10, 80, 12},
                              {L"Edit", L"", 2, ES_READONLY, 10, 30, 80, 12},
                              {L"ComboBox", L"", 3, CBS_DROPDOWN, 10, 50, 80, 60}});
    ASSERT_NE(nullptr, dialog);
    HWND edged = GetDlgItem(dialog, 2);
    // Set after creation, so apart from its position and id this edit differs from the first one
    // only by the edge, and the dialog has to look at the style when the request arrives.
    SetWindowLongPtrW(edged, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    // With the empty brush a control fills nothing, so the gradient must already have been drawn
    // into its device context. With any other brush the control covers the area itself and no
    // gradient is expected.
    auto none = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    const struct {
        HWND child;
        bool transparent;
    } cases[] = {{GetDlgItem(dialog, 1), true}, {edged, false}, {GetDlgItem(dialog, 3), false}};
    for (const auto& c : cases) {
        DibSurface surface(ClientSize(c.child).cx, ClientSize(c.child).cy);
        surface.Fill(0xFFFF00FF);
        LRESULT brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(surface.dc()),
                                     reinterpret_cast<LPARAM>(c.child));
        EXPECT_EQ(c.transparent, brush == none) << c.transparent;
        int row = RootRow(c.child, 2);
        COLORREF expected = ExpectedDialogRow(row, ClientSize(dialog).cy);
        EXPECT_EQ(c.transparent, NearColour(expected, surface.Colour(2, 2), 3)) << c.transparent;
    }
    DestroyWindow(dialog);
}

// The dialogs themselves stay hidden, so the children's own style tells.
bool HasVisibleStyle(HWND window) {
    // IsWindowVisible would answer false for every child here, since it also asks the hidden
    // dialog above it.
    return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST(DialogInit, SkinsTopLevelDialogsHidesTheirSizeGripAndGivesMarkupControlsTheLinkColours) {
    static COLORREF linkColours[2];
    WNDCLASSW markup = {};
    markup.lpszClassName = L"RestyleMarkupProbe";
    // Plays a markup control: it gives the agreed answer to the query and records the two colours,
    // the unvisited one from wParam and the visited one from lParam. Being captureless, it can
    // write only to static storage.
    markup.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_MARKUP_QUERY)
            return kMarkupAnswer;
        if (message == WM_MARKUP_SETLINKCOLORS) {
            linkColours[0] = static_cast<COLORREF>(wParam);
            linkColours[1] = static_cast<COLORREF>(lParam);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    RegisterClassW(&markup);
    g_SkinTopLevelDialogs = true;
    // Taken right before the creation, since every top-level dialog made by earlier tests has
    // counted as well.
    int callsBefore = g_FrameApplyCalls;
    HWND dialog = MakeDialog({{L"ScrollBar", L"", 1, SBS_SIZEGRIP, 180, 130, 10, 10},
                              {L"RestyleMarkupProbe", L"", 2, 0, 10, 10, 50, 10},
                              {L"SysTabControl32", L"", 3, 0, 10, 30, 100, 50}});
    ASSERT_NE(nullptr, dialog);
    // Made while the engine is still willing, so a page that asked for a frame would raise the
    // counter.
    HWND page = MakeDialog({}, WS_CHILD | DS_CONTROL, dialog);
    g_SkinTopLevelDialogs = false;
    EXPECT_EQ(callsBefore + 1, g_FrameApplyCalls); // the page gets no frame
    EXPECT_FALSE(HasVisibleStyle(GetDlgItem(dialog, 1)));
    EXPECT_EQ(g_Colors.Dialog.UnvisitedLink, linkColours[0]);
    EXPECT_EQ(g_Colors.Dialog.VisitedLink, linkColours[1]);
    // The tab control comes from the template, so it exists when the dialog is initialised and
    // gets its skin then. One created later would not.
    EXPECT_NE(nullptr, FindTabControlSkin(GetDlgItem(dialog, 3)));
    g_SkinnedWindows.erase(dialog);
    DestroyWindow(page);
    DestroyWindow(dialog);

    // The counterpart: the engine refuses this dialog, so its size grip has to stay visible.
    HWND unskinned = MakeDialog({{L"ScrollBar", L"", 1, SBS_SIZEGRIP, 180, 130, 10, 10}});
    EXPECT_TRUE(HasVisibleStyle(GetDlgItem(unskinned, 1)));
    DestroyWindow(unskinned);
}

TEST(DialogInit, ASizedDialogIsRepaintedWholeOnceTheUserLetsGo) {
    HWND dialog = MakeDialog({{L"Static", L"Label", 1, SS_LEFT, 10, 10, 80, 12}});
    ASSERT_NE(nullptr, dialog);
    // A hidden window collects no update region, so the dialog is shown, at the bottom of the
    // stack and without activation so that it does not take the focus.
    SetWindowPos(dialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    HWND label = GetDlgItem(dialog, 1);
    // WM_EXITSIZEMOVE also ends a plain move. The first round sends it without a WM_SIZING and
    // expects no repaint; the second sends both and expects one.
    for (bool sized : {false, true}) {
        UpdateWindow(dialog);
        // Empties the update regions of the dialog and its children, so a region found afterwards
        // can only come from the messages sent here.
        RedrawWindow(dialog, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
        RECT size = {0, 0, 300, 200};
        if (sized)
            SendMessageW(dialog, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&size));
        SendMessageW(dialog, WM_EXITSIZEMOVE, 0, 0);
        // The label is asked separately because invalidating the dialog alone would leave its
        // children's update regions empty.
        EXPECT_EQ(sized, GetUpdateRect(label, nullptr, FALSE) != FALSE) << sized;
        EXPECT_EQ(sized, GetUpdateRect(dialog, nullptr, FALSE) != FALSE) << sized;
    }
    DestroyWindow(dialog);
}

TEST(StaticLook, TextStaticsPaintOverTheGradientSliceUnderThem) {
    HWND dialog = MakeDialog({{L"Static", L"Hello", 1, SS_LEFT, 10, 40, 100, 12},
                              {L"Static", L"", 2, SS_SIMPLE, 10, 60, 100, 12},
                              {L"Static", L"Right", 3, SS_RIGHT | SS_CENTERIMAGE, 10, 80, 100, 20}});
    ASSERT_NE(nullptr, dialog);
    int height = ClientSize(dialog).cy;
    HWND text = GetDlgItem(dialog, 1);
    Painted painted(text, WM_PRINTCLIENT, PRF_CLIENT);
    // The text is left-aligned and short, so the last column is free of letters and shows the
    // background in every row.
    int lastColumn = painted.width() - 1;
    for (int y = 0; y < painted.height(); ++y)
        EXPECT_TRUE(NearColour(ExpectedDialogRow(RootRow(text, y), height), painted.Colour(lastColumn, y), 3))
            << y;
    // Counts the pixels that have exactly the text colour. Smoothed letter edges do not match it,
    // so the test asks only for a handful and not for a certain shape.
    int dark = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width() / 2; ++x)
            dark += painted.Colour(x, y) == g_Colors.Dialog.Text ? 1 : 0;
    EXPECT_GT(dark, 5);

    // A static without text must paint nothing at all, so the magenta the surface started with has
    // to remain. The alpha byte is forced to full on both sides because GDI drawing can clear it.
    Painted empty(GetDlgItem(dialog, 2), WM_PRINTCLIENT, PRF_CLIENT);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(0xFFFF00FFu, empty.At(x, y) | 0xFF000000u);

    // One right-aligned line, centred vertically: text only in the right half and middle rows.
    Painted right(GetDlgItem(dialog, 3), WM_PRINTCLIENT, PRF_CLIENT);
    // The bounds start inside out. If no pixel has the text colour they stay that way, and the
    // assertion after the loop fails instead of the comparisons passing by accident.
    int top = right.height(), bottom = -1, leftmost = right.width();
    for (int y = 0; y < right.height(); ++y)
        for (int x = 0; x < right.width(); ++x)
            if (right.Colour(x, y) == g_Colors.Dialog.Text) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x);
            }
    ASSERT_LT(top, bottom);
    EXPECT_GT(leftmost, right.width() / 2);
    // Compares the free rows above the text with those below it. The 3 rows of play allow for
    // glyphs that do not fill their line evenly, as with the descender in this word.
    EXPECT_LE(std::abs(top - (right.height() - 1 - bottom)), 3);
    DestroyWindow(dialog);
}

TEST(StaticLook, BitmapStaticsWithoutAlphaStayVisible) {
    HWND dialog = MakeDialog({{L"Static", L"", 1, SS_BITMAP, 10, 10, 40, 40}});
    ASSERT_NE(nullptr, dialog);
    HWND image = GetDlgItem(dialog, 1);
    const struct {
        // The first value has zero alpha, as in a bitmap that carries no alpha at all. Blending it
        // as it stands would make it invisible, so it must be drawn as opaque red.
        uint32_t pixel;
        COLORREF shown;
    } cases[] = {{0x00FF0000, RGB(255, 0, 0)}, {0xFF0000FF, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        HBITMAP bitmap = MakeDib(8, 8, std::vector<uint32_t>(64, c.pixel));
        // STM_SETIMAGE returns the image shown before, and whoever replaces it has to delete it.
        // In the first round there is none.
        HBITMAP old = reinterpret_cast<HBITMAP>(
            SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
        if (old != nullptr)
            DeleteObject(old);
        Painted painted(image, WM_PRINTCLIENT, PRF_CLIENT);
        // The bitmap covers rows and columns 0 to 7, so (3, 3) lies inside and (9, 9) outside. The
        // second check would fail if the image were stretched over the control.
        EXPECT_EQ(c.shown, painted.Colour(3, 3)) << std::hex << c.pixel;
        EXPECT_NE(c.shown, painted.Colour(9, 9)) << std::hex << c.pixel;
    }
    // A static does not delete the bitmap it was given, so the last one is taken back and deleted
    // before the window goes.
    DeleteObject(reinterpret_cast<HBITMAP>(SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, 0)));
    DestroyWindow(dialog);
}

TEST(StaticLook, IconStaticsDrawTheirIconCentredOverTheGradient) {
    HWND dialog = MakeDialog({{L"Static", L"", 1, SS_ICON | SS_CENTERIMAGE, 10, 40, 40, 40}});
    ASSERT_NE(nullptr, dialog);
    HWND image = GetDlgItem(dialog, 1);
    // Sized in pixels because the template's dialog units depend on the font. The 16 pixel icon
    // then starts at (64 - 16) / 2 = 24 and ends at 39, which are the points tested below.
    SetWindowPos(image, nullptr, 0, 0, 64, 64, SWP_NOMOVE | SWP_NOZORDER);
    // A 16 by 16 icon, opaque blue.
    std::vector<uint32_t> blue(256, 0xFF0000FF);
    HBITMAP colour = MakeDib(16, 16, blue);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps can go at once, even if the
    // creation failed.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(nullptr, icon);
    SendMessageW(image, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    Painted painted(image, WM_PRINTCLIENT, PRF_CLIENT);
    EXPECT_EQ(RGB(0, 0, 255), painted.Colour(24, 24));
    EXPECT_EQ(RGB(0, 0, 255), painted.Colour(39, 39));
    EXPECT_NE(RGB(0, 0, 255), painted.Colour(23, 23));
    EXPECT_TRUE(
        NearColour(ExpectedDialogRow(RootRow(image, 2), ClientSize(dialog).cy), painted.Colour(2, 2), 3));
    DestroyWindow(dialog);
    // The icon belongs to the test and is destroyed only after the static that shows it.
    DestroyIcon(icon);
}

TEST(GroupBoxLook, CaptionStripShowsTheParentsGradientAndTheFrameTheGroupColour) {
    HWND dialog = MakeDialog({{L"Button", L"Group", 1, BS_GROUPBOX, 10, 40, 150, 60},
                              {L"Button", L"", 2, BS_GROUPBOX, 10, 105, 150, 40}});
    ASSERT_NE(nullptr, dialog);
    int height = ClientSize(dialog).cy;
    for (int id : {1, 2}) {
        HWND group = GetDlgItem(dialog, id);
        DibSurface surface(ClientSize(group).cx, ClientSize(group).cy);
        surface.Fill(0xFFFF00FF);
        PaintGroupBox(group, surface.dc(), false);
        // GDI may hold back drawing calls in a batch, while the pixels are read straight from the
        // bitmap's memory.
        GdiFlush();
        // The frame's top runs half a line down, also without a caption.
        RECT line = {};
        {
            // The height is measured in the font the group box itself uses, since the position of
            // the frame depends on it. The previous font goes back afterwards because the
            // surface's context outlives the measurement.
            HGDIOBJ previous =
                SelectObject(surface.dc(), reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0)));
            // DT_CALCRECT only measures and draws nothing, so the surface is unchanged. The fixed
            // text gives the group without a caption a line height as well.
            DrawTextW(surface.dc(), L"Ag", 2, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
            SelectObject(surface.dc(), previous);
        }
        // Right of the middle and so clear of the caption near the left end, where letters or
        // their gap would interrupt the frame's top line.
        int column = surface.width() / 2 + 20;
        int frameRow = -1;
        for (int y = 0; y < surface.height() && frameRow < 0; ++y)
            if (surface.Colour(column, y) == g_Colors.Dialog.GroupFrame)
                frameRow = y;
        EXPECT_EQ(line.bottom / 2, frameRow) << id;
        EXPECT_EQ(g_Colors.Dialog.GroupFrame, surface.Colour(0, surface.height() / 2)) << id;
        if (id == 1) {
            // Near the right end, beyond the caption, row 0 lies above the frame line and so shows
            // what the dialog has drawn under the group box.
            int x = surface.width() - 20;
            EXPECT_TRUE(NearColour(ExpectedDialogRow(RootRow(group, 0), height), surface.Colour(x, 0), 3));
            EXPECT_NE(RGB(0, 0, 0), surface.Colour(x, 0));
        }
    }
    DestroyWindow(dialog);
}

TEST(TabLook, StripBesideTheTabsKeepsTheGradient) {
    HWND dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    // Made after the dialog's initialisation, so the tab skin leaves it alone.
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE, 10, 30, 250, 100, dialog,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, tab);
    // The structure serves reading and writing alike and so wants a non-const text pointer.
    // Inserting only reads it, which makes the casts harmless.
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"One");
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<wchar_t*>(L"Two");
    SendMessageW(tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
    // The pixels are read from the window itself, so the dialog has to be really on screen.
    SetWindowPos(dialog, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // RDW_UPDATENOW makes the whole painting finish before the call returns; otherwise the pixels
    // below could be read too early.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT last = {};
    SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    int height = ClientSize(dialog).cy;
    // One row near the top of the strip and one just above its lower end, which the last tab's
    // rectangle supplies. Column 240 of 250 lies to the right of both short tabs.
    for (int y : {2, static_cast<int>(last.bottom) - 3}) {
        COLORREF expected = ExpectedDialogRow(RootRow(tab, y), height);
        EXPECT_TRUE(NearColour(expected, WindowPixel(tab, 240, y), 3)) << y;
    }
    DestroyWindow(dialog);
}

TEST(TabLook, PaintsIntoTheDcItIsGiven) {
    HWND dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE, 10, 30, 250, 100, dialog,
                               nullptr, nullptr, nullptr);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"One");
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The tab control is not shown here, so the result depends on WM_PAINT using the device
    // context it is handed and not one of its own.
    Painted painted(tab, WM_PAINT);
    COLORREF expected = ExpectedDialogRow(RootRow(tab, 2), ClientSize(dialog).cy);
    EXPECT_TRUE(NearColour(expected, painted.Colour(240, 2), 3));
    EXPECT_NE(RGB(255, 0, 255), painted.Colour(125, 60)); // the stock body too
    DestroyWindow(dialog);
}

// The same message goes to a trackbar under a restyled dialog and to one under a plain static.
// Both answer 1, but only the first draws; under the plain parent the magenta has to stay
// untouched.
TEST(TrackbarLook, ErasesThroughARestyledParentAndAnswersOneEverywhere) {
    HWND dialog = MakeDialog({{L"msctls_trackbar32", L"", 1, 0, 10, 40, 100, 20}});
    HWND plain =
        CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND outside = CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD, 0, 0, 100, 20, plain, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(dialog && plain && outside);
    HWND inside = GetDlgItem(dialog, 1);
    Painted restyled(inside, WM_ERASEBKGND);
    EXPECT_EQ(1, restyled.result);
    EXPECT_TRUE(
        NearColour(ExpectedDialogRow(RootRow(inside, 5), ClientSize(dialog).cy), restyled.Colour(5, 5), 3));
    Painted elsewhere(outside, WM_ERASEBKGND);
    EXPECT_EQ(1, elsewhere.result);
    EXPECT_EQ(RGB(255, 0, 255), elsewhere.Colour(5, 5));
    DestroyWindow(plain);
    DestroyWindow(dialog);
}

TEST(TrackbarLook, ShowsTheGradientAtEveryPaintWhetherErasedOrNot) {
    HWND dialog = MakeDialog({{L"msctls_trackbar32", L"", 1, 0, 10, 40, 120, 24}});
    ASSERT_NE(nullptr, dialog);
    HWND trackbar = GetDlgItem(dialog, 1);
    // Gives the thumb room to move, so that the arrow key further down really changes the picture.
    SendMessageW(trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    SIZE size = ClientSize(trackbar);
    int height = ClientSize(dialog).cy;
    // The background inside the focus frame, at the ends and over the strip above the
    // channel, on the window's surface as the paints left it.
    auto wrongPixels = [&] {
        int wrong = 0;
        // Takes three columns and two rows, six samples in all. A result of 0 means that every one
        // of them shows the dialog's gradient.
        for (int x : {3, static_cast<int>(size.cx) / 2, static_cast<int>(size.cx) - 4})
            for (int y : {2, 3}) {
                COLORREF expected = ExpectedDialogRow(RootRow(trackbar, y), height);
                wrong += !NearColour(expected, WindowPixel(trackbar, x, y), 3);
            }
        return wrong;
    };
    struct Paint {
        const char* what;
        std::function<void()> cause;
    };
    // The order is part of the test: each paint starts from what the one before left on the
    // window, so a background that is drawn only on the first erase, or only on every other one,
    // fails at a later entry.
    const Paint paints[] = {
        {"first paint",
         [&] { RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }},
        {"invalidated with erase", [&] { InvalidateRect(trackbar, nullptr, TRUE); }},
        {"invalidated with erase again", [&] { InvalidateRect(trackbar, nullptr, TRUE); }},
        {"moved by an arrow key", [&] { SendMessageW(trackbar, WM_KEYDOWN, VK_RIGHT, 0); }},
        {"invalidated without erase", [&] { InvalidateRect(trackbar, nullptr, FALSE); }},
    };
    for (const Paint& paint : paints) {
        paint.cause();
        // UpdateWindow acts only if the window it is given has something to repaint, so the
        // trackbar needs a call of its own when it alone was invalidated.
        UpdateWindow(dialog);
        UpdateWindow(trackbar);
        EXPECT_EQ(0, wrongPixels()) << paint.what;
    }
    DestroyWindow(dialog);
}

// Builds a chain of dialog, WorkerW host and rebar, with a trackbar beside it. All records hang on
// windows under the same property atom, so each lookup has to check what kind of record it has
// found.
TEST(RecordKinds, ATrackbarGuardOrAWorkerWRecordIsNeverTakenForADialogs) {
    WNDCLASSW worker = {};
    worker.lpszClassName = L"WorkerW";
    worker.lpfnWndProc = DefWindowProcW;
    RegisterClassW(&worker);
    HWND dialog = MakeDialog();
    HWND host = CreateWindowExW(0, L"WorkerW", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 40, dialog, nullptr,
                                nullptr, nullptr);
    // The rebar comes after the host, whose window procedure is then found replaced by
    // WorkerWEraseProc.
    HWND rebar = CreateWindowExW(0, REBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, host,
                                 nullptr, nullptr, nullptr);
    HWND trackbar = CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD, 0, 0, 100, 20, dialog, nullptr,
                                    nullptr, nullptr);
    ASSERT_TRUE(dialog && host && rebar && trackbar);
    EXPECT_EQ(WorkerWEraseProc, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(host, GWLP_WNDPROC)));
    Painted hostErase(host, WM_ERASEBKGND);
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), hostErase.Colour(3, 3));

    // These two statics only serve as children to ask from: each has a parent that carries a
    // record, but not a dialog's.
    HWND underHost =
        CreateWindowExW(0, L"Static", L"x", WS_CHILD, 0, 0, 10, 10, host, nullptr, nullptr, nullptr);
    HWND underTrackbar =
        CreateWindowExW(0, L"Static", L"x", WS_CHILD, 0, 0, 10, 10, trackbar, nullptr, nullptr, nullptr);
    // Makes sure the records are really there. Without them the negative answers that follow would
    // prove nothing.
    EXPECT_NE(nullptr, GetPropW(host, MAKEINTATOM(g_atomGlobalSubclassData)));
    EXPECT_NE(nullptr, GetPropW(trackbar, MAKEINTATOM(g_atomGlobalSubclassData)));
    EXPECT_FALSE(IsParentGloballySubclassed(underHost));
    EXPECT_FALSE(IsParentGloballySubclassed(underTrackbar));
    EXPECT_EQ(nullptr, GetSubclassData(trackbar));
    // The same mix-up the other way round: a dialog's record must not be read as a trackbar's
    // guard.
    EXPECT_FALSE(TrackbarSkipsBackground(dialog, nullptr));
    // The search upwards from the rebar has to pass over the host's record and arrive at the
    // dialog's.
    EXPECT_EQ(GetSubclassData(dialog), FindDialogSubclassData(rebar));
    DestroyWindow(dialog);
}

int FreeGdiHandles() {
    return CountFreeGdiHandles();
}

// The private byte count exists only in the extended structure. The function takes a pointer to
// the shorter one, and the size passed along tells it which of the two it has to fill.
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    return counters.PrivateUsage;
}

TEST(Lifetime, AThousandDialogsLeaveHandlesAndMemoryAsTheyWere) {
    const std::vector<DialogItem> items = {
        {L"Static", L"Label", 1, SS_LEFT, 10, 10, 80, 10},
        {L"Button", L"Group", 2, BS_GROUPBOX, 10, 25, 150, 50},
        {L"msctls_trackbar32", L"", 3, 0, 10, 80, 100, 20},
        {L"msctls_progress32", L"", 4, 0, 10, 105, 100, 10},
    };
    DialogTemplate dialogTemplate(WS_POPUP, 200, 150, items);
    // Creates, paints and destroys the same kind of dialog over and over. The assertion inside
    // leaves only this lambda, not the test around it.
    auto cycle = [&](int count) {
        for (int i = 0; i < count; ++i) {
            HWND dialog = CreateTestDialog(dialogTemplate);
            ASSERT_NE(nullptr, dialog);
            BKIMAGEINFO info = {};
            info.flags = GSD_BKIMAGE_BITMAP;
            // A fresh bitmap for every dialog, given away and not deleted here, so a dialog that
            // failed to free it would cost one handle per round.
            info.bitmap = MakeDib(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
            SendMessageW(dialog, WM_GSD_SETBKIMAGE, 0, reinterpret_cast<LPARAM>(&info));
            // The second initialisation must reuse or release what the first one set up; a second
            // record or brush would show in the counts.
            if (i % 2 == 0) // a host that initialises its dialog twice
                SendMessageW(dialog, WM_INITDIALOG, 0, 0);
            if (i % 10 == 0) { // a leak per paint still shows a hundred times over
                Painted dialogPainted(dialog, WM_ERASEBKGND);
                Painted staticPainted(GetDlgItem(dialog, 1), WM_PRINTCLIENT, PRF_CLIENT);
                Painted barPainted(GetDlgItem(dialog, 4), WM_PRINTCLIENT, PRF_CLIENT);
            }
            DestroyWindow(dialog);
        }
    };
    // Lets fonts, caches and other things created on first use settle, so that they do not count
    // as leaks in the measurement that follows.
    cycle(50);
    int handles = FreeGdiHandles();
    SIZE_T bytes = PrivateBytes();
    cycle(1000);
    // Handles must match exactly. Memory gets a margin of one megabyte, about a kilobyte for each
    // of the thousand dialogs, because the heap does not return every freed block to the system.
    EXPECT_EQ(handles, FreeGdiHandles());
    EXPECT_LT(PrivateBytes(), bytes + 1024 * 1024);
}

} // namespace
