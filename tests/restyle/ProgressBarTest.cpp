// The skinned progress bar: its messages and their results, its columns read back as
// pixels, the marquee block moved by its timer, the bars that stay stock, and bars that
// their parent destroys while it paints their background. While those run, freed blocks
// fault when touched (support/GuardedHeap.h), and the fault ends the program.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <functional>
#include <string>

#include "core/Skin.h"
#include "core/ThemeRecords.h"
#include "restyle/ProgressBar.h"
#include "restyle/SubclassData.h"
#include "restyle/UxThemeAccess.h"
#include "support/DialogTemplate.h"
#include "support/DibSurface.h"
#include "support/FaultReport.h"
#include "support/GuardedHeap.h"
#include "support/TestPaths.h"
#include "support/TestWindow.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "RestyleTestSupport.h"

namespace {

std::string KalvoTheme() {
    return SamplesPath("themes\\Kalvo.thm");
}

// Runs once before the first test and leaves shared process state behind: the progress class
// registered, the theme loaded, the restyling installed. The theme has to be in place before bars
// are created, because a bar created without a progress image stays stock, as the last test shows.
class ProgressEnvironment : public testing::Environment {
public:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        ASSERT_TRUE(LoadColorScheme(KalvoTheme().c_str()));
        GlobalSubclassDialog();
    }
};
// The initialiser registers the environment before main runs any test. GoogleTest takes ownership
// of the pointer, so it must not be deleted here.
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new ProgressEnvironment);

// Without a parent the bar is a popup, with one a child that dies with its parent. The client edge
// is requested every time so that a test can see it dropped. The bar is never made visible, so
// tests paint it through WM_PRINTCLIENT; row 8 is the middle of its 16 pixel height.
HWND MakeBar(DWORD style = 0, int width = 200, HWND parent = nullptr) {
    return CreateWindowExW(WS_EX_CLIENTEDGE, PROGRESS_CLASSW, nullptr, (parent ? WS_CHILD : WS_POPUP) | style,
                           0, 0, width, 16, parent, nullptr, nullptr, nullptr);
}

// A bar of 200 pixels in a dialog of the test's own, which goes with the scope.
struct BarInDialog {
    BarInDialog()
        : dialog(CreateTestDialog(DialogTemplate(WS_POPUP, 200, 100))), bar(MakeBar(0, 200, dialog)) {}
    ~BarInDialog() { DestroyWindow(dialog); }
    BarInDialog(const BarInDialog&) = delete;
    BarInDialog& operator=(const BarInDialog&) = delete;
    HWND dialog;
    HWND bar;
};

// The colour at the middle of an image area of the theme's progress image.
COLORREF ImageColour(const int (&area)[4]) {
    // An area is x, y, width, height, so {0, 12, 8, 8} would be read at (4, 16).
    return GetPixel(g_ProgressBarTheme.Skin->GetImageDC(), area[0] + area[2] / 2, area[1] + area[3] / 2);
}

// One message with the result it must return and the position PBM_GETPOS must report right after
// it.
struct Step {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int positionAfter;
};

TEST(ProgressMessages, AnswerFromTheirTable) {
    // Each sequence builds on its earlier steps. Setting 150 returns the old 50 and clamps to 100;
    // stepping from 95 by 10 passes 100 and starts again at 0. The range 10..20 lifts position 0
    // to 10. PBM_SETRANGE returns the old limits packed into 16 bits each, so -5 and 70000 come
    // back as 65531 and 4464, while PBM_GETRANGE still gives the full -5.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"positions",
         {{PBM_GETPOS, 0, 0, 0, 0},
          {PBM_SETPOS, 50, 0, 0, 50},
          {PBM_SETPOS, 150, 0, 50, 100},
          {PBM_SETPOS, 100, 0, 100, 100},
          {PBM_SETPOS, static_cast<WPARAM>(-3), 0, 100, 0},
          {PBM_DELTAPOS, 0, 0, 0, 0},
          {PBM_DELTAPOS, 30, 0, 0, 30},
          {PBM_DELTAPOS, static_cast<WPARAM>(-50), 0, 30, 0}}},
        {"ranges",
         {{PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELPARAM(0, 100), 10},
          {PBM_GETRANGE, TRUE, 0, 10, 10},
          {PBM_GETRANGE, FALSE, 0, 20, 10},
          {PBM_SETRANGE32, static_cast<WPARAM>(-5), 70000, MAKELPARAM(10, 20), 10},
          {PBM_GETRANGE, TRUE, 0, -5, 10},
          {PBM_SETRANGE, 0, MAKELPARAM(0, 100), MAKELONG(-5 & 0xFFFF, 70000 & 0xFFFF), 10},
          {PBM_SETRANGE, 0, MAKELPARAM(0, 100), MAKELPARAM(0, 100), 10}}},
        {"steps",
         {{PBM_SETPOS, 95, 0, 0, 95},
          {PBM_STEPIT, 0, 0, 95, 0},
          {PBM_GETSTEP, 0, 0, 10, 0},
          {PBM_SETSTEP, 25, 0, 10, 0},
          {PBM_GETSTEP, 0, 0, 25, 0},
          {PBM_STEPIT, 0, 0, 0, 25}}},
        {"colours and marquee",
         {{PBM_SETBARCOLOR, 0, RGB(255, 0, 0), 0, 0},
          {PBM_SETBKCOLOR, 0, RGB(0, 255, 0), 0, 0},
          {PBM_SETMARQUEE, TRUE, 1000, 1, 0},
          {PBM_SETMARQUEE, FALSE, 0, 0, 0}}},
    };
    for (const auto& sequence : sequences) {
        // A fresh bar per sequence starts at position 0 with range 0..100 and step 10, which the
        // first rows rely on.
        HWND bar = MakeBar();
        ASSERT_NE(nullptr, bar);
        // Without this check the stock control could answer the messages and hide that the
        // restyled procedure never ran.
        ASSERT_EQ(ProgressBarWndProc, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(bar, GWLP_WNDPROC)));
        int index = 0;
        for (const Step& step : sequence.steps) {
            EXPECT_EQ(step.result, SendMessageW(bar, step.message, step.wParam, step.lParam))
                << sequence.name << " step " << index;
            EXPECT_EQ(step.positionAfter, SendMessageW(bar, PBM_GETPOS, 0, 0))
                << sequence.name << " step " << index;
            ++index;
        }
        DestroyWindow(bar);
    }
}

TEST(ProgressMessages, GetRangeFillsTheRangeAndTheBorderStylesAreDropped) {
    HWND bar = MakeBar(WS_BORDER);
    ASSERT_NE(nullptr, bar);
    // The client edge comes from MakeBar, the border from this test; both must be gone once the
    // window exists.
    EXPECT_EQ(0, GetWindowLongPtrW(bar, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(0, GetWindowLongPtrW(bar, GWL_STYLE) & WS_BORDER);
    SendMessageW(bar, PBM_SETRANGE32, 3, 9);
    PBRANGE range = {};
    // The wParam only selects the returned limit, here FALSE for the high one. The structure
    // receives both limits either way.
    EXPECT_EQ(9, SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)));
    EXPECT_EQ(3, range.iLow);
    EXPECT_EQ(9, range.iHigh);
    DestroyWindow(bar);
}

TEST(ProgressLook, TheBarCoversItsShareOfTheColumns) {
    BarInDialog host;
    HWND bar = host.bar;
    ASSERT_NE(nullptr, bar);
    COLORREF barColour = ImageColour(g_ProgressBarTheme.BarImageArea);
    COLORREF backgroundColour = ImageColour(g_ProgressBarTheme.BackgroundImageArea);
    ASSERT_FALSE(NearColour(barColour, backgroundColour, 16));
    const struct {
        int position;
        int barEnd;
    } cases[] = {{0, 0}, {50, 100}, {100, 200}, {25, 50}};
    for (const auto& c : cases) {
        SendMessageW(bar, PBM_SETPOS, c.position, 0);
        Painted painted(bar, WM_PRINTCLIENT, PRF_CLIENT);
        for (int x = 8; x < 200 - 8; x += 4) {
            bool inBar = x < c.barEnd - 4;
            bool inBackground = x >= c.barEnd + 4;
            if (inBar)
                EXPECT_TRUE(NearColour(barColour, painted.Colour(x, 8), 8)) << c.position << " x " << x;
            if (inBackground)
                EXPECT_TRUE(NearColour(backgroundColour, painted.Colour(x, 8), 8))
                    << c.position << " x " << x;
        }
    }
}

TEST(ProgressLook, TheMarqueeBlockMovesWithTheTimerAndWrapsAround) {
    HWND bar = MakeBar(PBS_MARQUEE, 300);
    ASSERT_NE(nullptr, bar);
    COLORREF block = ImageColour(g_ProgressBarTheme.MarqueeImageArea);
    COLORREF background = ImageColour(g_ProgressBarTheme.BackgroundImageArea);
    ASSERT_FALSE(NearColour(block, background, 16));
    int width = g_ProgressBarTheme.MarqueeImageArea[2];
    ASSERT_GE(width, 1);
    // Each timer message moves the block 8 pixels: 5 give offset 40, 36 give 288. There the block
    // covers 288..299 and continues at column 0 for the remaining width - 12 columns.
    const struct {
        int timers;
        std::vector<int> blockColumns, backgroundColumns;
    } cases[] = {
        {0, {width / 2}, {width + 10, 200}},
        {5, {40 + width / 2}, {30, 40 + width + 10}},
        {36, {295, (288 + width - 300) / 2}, {150, 280}}, // offset 288: the block wraps to the left end
        {38, {width / 2}, {width + 10}},                  // offset 304 reached the width: back to 0
    };
    for (const auto& c : cases) {
        HWND fresh = MakeBar(PBS_MARQUEE, 300);
        // Sending WM_TIMER directly instead of waiting makes the offset exact.
        for (int i = 0; i < c.timers; ++i)
            SendMessageW(fresh, WM_TIMER, 1, 0);
        SendMessageW(fresh, WM_TIMER, 2, 0); // another timer moves nothing
        Painted painted(fresh, WM_PRINTCLIENT, PRF_CLIENT);
        // The block is a stretched copy of its area, so only its middle has the area's middle colour.
        for (int x : c.blockColumns)
            EXPECT_FALSE(NearColour(background, painted.Colour(x, 8), 8)) << c.timers << " x " << x;
        // Only the first column is compared with the block's own colour. After 36 timers it is
        // 295, seven pixels into the block and not its middle, so there it need only differ from
        // the background.
        EXPECT_TRUE(NearColour(block, painted.Colour(c.blockColumns[0], 8), 8) || c.timers == 36) << c.timers;
        for (int x : c.backgroundColumns)
            EXPECT_TRUE(NearColour(background, painted.Colour(x, 8), 8)) << c.timers << " x " << x;
        DestroyWindow(fresh);
    }
    DestroyWindow(bar);
}

TEST(ProgressLook, SetMarqueeRunsTheTimerThatMovesTheBlockAndStopsIt) {
    HWND bar = MakeBar(PBS_MARQUEE, 300);
    ASSERT_NE(nullptr, bar);
    COLORREF background = ImageColour(g_ProgressBarTheme.BackgroundImageArea);
    int width = g_ProgressBarTheme.MarqueeImageArea[2];
    // True once column width / 2, the block's middle at offset 0, shows background, that is, once
    // the block has moved clear of it.
    auto blockLeftEdgeMoved = [&] {
        Painted painted(bar, WM_PRINTCLIENT, PRF_CLIENT);
        return NearColour(background, painted.Colour(width / 2, 8), 8);
    };
    ASSERT_FALSE(blockLeftEdgeMoved());
    EXPECT_EQ(1, SendMessageW(bar, PBM_SETMARQUEE, TRUE, 10));
    EXPECT_TRUE(PumpUntil(blockLeftEdgeMoved, 3000));
    EXPECT_EQ(0, SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0));
    Painted stopped(bar, WM_PRINTCLIENT, PRF_CLIENT);
    // The predicate never holds, so the pump runs its full time. A 10 ms timer still alive would
    // fire several times and shift the block between the two paintings.
    PumpUntil([] { return false; }, 100);
    Painted later(bar, WM_PRINTCLIENT, PRF_CLIENT);
    for (int x = 0; x < 300; x += 5)
        ASSERT_EQ(stopped.Colour(x, 8), later.Colour(x, 8)) << x;
    DestroyWindow(bar);
}

TEST(ProgressMessages, NegativeStepsWrapIntoTheRangeAsTheStockBarWraps) {
    // A vertical bar is a stock one: the same sequence goes to both.
    HWND stock = MakeBar(PBS_VERTICAL);
    HWND own = MakeBar();
    ASSERT_TRUE(stock && own);
    ASSERT_EQ(ProgressBarWndProc, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(own, GWLP_WNDPROC)));
    const struct {
        int minimum, maximum, start, step, steps;
    } cases[] = {
        {3, 15, 3, -5, 8},     {3, 15, 15, -1, 14}, {0, 100, 5, -10, 3},
        {-20, -4, -10, -7, 6}, {3, 15, 4, -25, 3},
    };
    for (const auto& c : cases) {
        for (HWND bar : {stock, own}) {
            SendMessageW(bar, PBM_SETRANGE32, c.minimum, c.maximum);
            SendMessageW(bar, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
            SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(c.start), 0);
        }
        for (int i = 0; i < c.steps; ++i) {
            LRESULT stockOld = SendMessageW(stock, PBM_STEPIT, 0, 0);
            LRESULT ownOld = SendMessageW(own, PBM_STEPIT, 0, 0);
            EXPECT_EQ(stockOld, ownOld) << c.minimum << ".." << c.maximum << " step " << c.step << " #" << i;
            int position = static_cast<int>(SendMessageW(own, PBM_GETPOS, 0, 0));
            EXPECT_EQ(SendMessageW(stock, PBM_GETPOS, 0, 0), position) << c.step << " #" << i;
            EXPECT_GE(position, c.minimum);
            EXPECT_LE(position, c.maximum);
        }
    }
    DestroyWindow(own);
    DestroyWindow(stock);
}

TEST(ProgressLook, PaintWithADcInWParamPaintsIntoIt) {
    BarInDialog host;
    HWND bar = host.bar;
    ASSERT_NE(nullptr, bar);
    SendMessageW(bar, PBM_SETPOS, 40, 0);
    Painted printed(bar, WM_PRINTCLIENT, PRF_CLIENT);
    Painted painted(bar, WM_PAINT);
    EXPECT_EQ(0, painted.result);
    int different = 0;
    for (int x = 0; x < printed.width(); x += 3)
        different += printed.Colour(x, 8) != painted.Colour(x, 8);
    EXPECT_EQ(0, different);
    EXPECT_NE(RGB(255, 0, 255), painted.Colour(100, 8));
}

TEST(ProgressLook, ABarWhoseThemeLostItsImageLooksLikeAStockBar) {
    BarInDialog host;
    HWND styled = host.bar;
    HWND classic = MakeBar(0, 200, host.dialog);
    ASSERT_TRUE(styled && classic);
    SetWindowTheme(classic, L" ", L" "); // no visual style for this one
    std::string plain = WriteScratchFile("plain.thm", "[Dialog]\r\nBackground = #FFFFFF ; #000000\r\n");
    LoadColorScheme(plain.c_str());
    ASSERT_EQ(nullptr, g_ProgressBarTheme.Skin);
    for (HWND bar : {styled, classic}) {
        SendMessageW(bar, PBM_SETPOS, 50, 0);
        Painted painted(bar, WM_PRINTCLIENT, PRF_CLIENT);
        COLORREF filled = painted.Colour(50, 8), empty = painted.Colour(150, 8);
        HTHEME visualStyle = DynOpenThemeData(bar, L"PROGRESS");
        if (visualStyle != nullptr) {
            DynCloseThemeData(visualStyle);
            EXPECT_FALSE(NearColour(filled, empty, 16));
            EXPECT_NE(RGB(255, 0, 255), empty);
        } else {
            EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), filled);
            EXPECT_EQ(GetSysColor(COLOR_3DFACE), empty);
            EXPECT_NE(empty, painted.Colour(0, 8)); // the edge
        }
        // The bar stays the library's: it answers as before and never reaches the stock procedure.
        EXPECT_EQ(ProgressBarWndProc, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(bar, GWLP_WNDPROC)));
        EXPECT_EQ(50, SendMessageW(bar, PBM_GETPOS, 0, 0));
    }
    HTHEME classicStyle = DynOpenThemeData(classic, L"PROGRESS");
    EXPECT_EQ(nullptr, classicStyle); // the fallback road was taken
    ASSERT_TRUE(LoadColorScheme(KalvoTheme().c_str()));
}

TEST(ProgressLook, VerticalBarsAndBarsMadeWithoutAnImageStayStock) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Progress);
    ASSERT_NE(nullptr, stock);
    // The theme image is loaded at this point, so PBS_VERTICAL alone keeps this bar stock.
    HWND vertical = MakeBar(PBS_VERTICAL);
    ASSERT_NE(nullptr, vertical);
    EXPECT_EQ(stock, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(vertical, GWLP_WNDPROC)));
    DestroyWindow(vertical);

    // A theme with no progress bar section must clear the image left by the previous load.
    std::string plain = WriteScratchFile("plain.thm", "[Dialog]\r\nBackground = #FFFFFF ; #000000\r\n");
    LoadColorScheme(plain.c_str());
    EXPECT_EQ(nullptr, g_ProgressBarTheme.Skin);
    HWND unskinned = MakeBar();
    ASSERT_NE(nullptr, unskinned);
    // Loading the image again must not convert the bar that already exists; the choice is made at
    // creation. It also puts the shared theme back for later tests.
    ASSERT_TRUE(LoadColorScheme(KalvoTheme().c_str()));
    EXPECT_NE(nullptr, g_ProgressBarTheme.Skin);
    EXPECT_EQ(stock, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(unskinned, GWLP_WNDPROC)));
    HWND skinned = MakeBar();
    EXPECT_EQ(ProgressBarWndProc, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(skinned, GWLP_WNDPROC)));
    DestroyWindow(skinned);
    DestroyWindow(unskinned);
}

// A parent that destroys its bar from inside the bar's paint, when it is asked for the
// background through the library's message or through WM_ERASEBKGND.
UINT g_destroyOn = 0;
HWND g_doomedBar = nullptr;

LRESULT CALLBACK DestroyingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_destroyOn && g_doomedBar != nullptr) {
        HWND bar = g_doomedBar;
        g_doomedBar = nullptr;
        DestroyWindow(bar);
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class GuardedFixture : public testing::Test {
protected:
    void SetUp() override {
        EndProgramOnFault(ExplainFault);
        StartGuarding();
    }
    void TearDown() override { StopGuarding(); }
};

TEST_F(GuardedFixture, ABarDestroyedByItsParentWhilePaintingIsFreedAfterThePaint) {
    const struct {
        const char* name;
        std::function<void(HWND bar)> paint;
    } paints[] = {
        {"WM_PAINT", [](HWND bar) { RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }},
        {"WM_PAINT with a DC",
         [](HWND bar) {
             DibSurface surface(200, 16);
             SendMessageW(bar, WM_PAINT, reinterpret_cast<WPARAM>(surface.dc()), 0);
         }},
        {"WM_PRINTCLIENT",
         [](HWND bar) {
             DibSurface surface(200, 16);
             SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
         }},
        {"PBM_SETPOS", [](HWND bar) { SendMessageW(bar, PBM_SETPOS, 50, 0); }},
        {"PBM_STEPIT", [](HWND bar) { SendMessageW(bar, PBM_STEPIT, 0, 0); }},
    };
    const UINT asks[] = {RegisterWindowMessageW(L"Kalvo::DrawBkgnd"), WM_ERASEBKGND};
    RegisterTestClass(L"ProgressDestroyingParent", DestroyingParentProc);
    for (UINT ask : asks) {
        for (const auto& paint : paints) {
            HWND parent = CreateWindowExW(0, L"ProgressDestroyingParent", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                          220, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(nullptr, parent);
            HWND bar = MakeBar(WS_VISIBLE, 200, parent);
            ASSERT_NE(nullptr, bar);
            UpdateWindow(parent);
            auto* data = reinterpret_cast<PROGRESSDATA*>(GetWindowLongPtrA(bar, 0));
            ASSERT_NE(nullptr, data) << paint.name;
            g_destroyOn = ask;
            g_doomedBar = bar;
            paint.paint(bar);
            g_destroyOn = 0;
            EXPECT_EQ(nullptr, g_doomedBar) << paint.name << " " << ask;
            EXPECT_FALSE(IsWindow(bar)) << paint.name << " " << ask;
            EXPECT_TRUE(WasFreed(data)) << paint.name << " " << ask;
            DestroyWindow(parent);
        }
    }
}

} // namespace
