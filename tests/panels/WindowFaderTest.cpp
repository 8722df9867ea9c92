// The fader from inside: its popup over a real window, the worker's frames and steps,
// and what Stop gives back. Each test covers its own part of the screen, since the tests
// run side by side on one desktop.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/DibSurface.h"
#include "support/TestWindow.h"
#include "support/TestProcess.h"
#include "panels/WindowFader.h"

namespace {

constexpr UINT kGreyMode = 0;

// A duplicate of the worker's handle, to see the thread end after the fader closed its own.
HANDLE DuplicateWorker(const CWindowFader& fader) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), fader.worker, GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

bool ThreadEnded(HANDLE thread) {
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

DWORD KernelHandles() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

DWORD ExStyle(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    DibSurface copy(info.bmWidth, info.bmHeight);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(copy.dc(), 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return copy.Colour(x, y);
}

// The fader is held like a host holds it: one reference, released at the end.
class FaderTest : public testing::Test {
protected:
    void SetUp() override {
        fader = new CWindowFader();
        fader->AddRef();
    }
    void TearDown() override {
        if (fader != nullptr)
            fader->Release();
        if (target != nullptr)
            DestroyWindow(target);
    }
    HWND MakeTarget(COLORREF colour, RECT bounds) {
        target = CreateSolidWindow(colour, bounds);
        return target;
    }
    // Lets the start timer tick and waits for the worker to end.
    bool RunToEnd() {
        HANDLE worker = DuplicateWorker(*fader);
        bool ended = PumpUntilSignalled(worker);
        CloseHandle(worker);
        return ended;
    }
    // Lets the start timer tick and waits until the worker is at work.
    bool RunUntilStarted() {
        HANDLE worker = DuplicateWorker(*fader);
        bool started = PumpUntil([&] { return WorkerResumed(worker); });
        CloseHandle(worker);
        return started;
    }
    static bool WorkerResumed(HANDLE worker) {
        DWORD previous = SuspendThread(worker);
        if (previous == static_cast<DWORD>(-1))
            return ThreadEnded(worker);
        ResumeThread(worker);
        return previous == 0;
    }
    void ExpectIdle() {
        EXPECT_EQ(fader->GetWindow(), nullptr);
        EXPECT_EQ(fader->worker, nullptr);
        EXPECT_EQ(fader->capture, nullptr);
        EXPECT_EQ(fader->frame, nullptr);
        EXPECT_EQ(fader->veilBrush, nullptr);
        EXPECT_FALSE(fader->busy);
        EXPECT_FALSE(fader->stopRequest);
        EXPECT_FALSE(fader->targetDisabled);
    }

    CWindowFader* fader = nullptr;
    HWND target = nullptr;
};

TEST_F(FaderTest, GreyFadeCoversTheWindowAndEndsInItsGrey) {
    MakeTarget(RGB(255, 0, 0), {700, 300, 820, 380});
    fader->SetDuration(100);
    // The capture is read from the screen: wait until the window has reached it.
    ASSERT_TRUE(PumpUntil([] { return ScreenShows({700, 300, 820, 380}, RGB(255, 0, 0)); }));
    ASSERT_TRUE(fader->Fade(target, kGreyMode));
    HWND popup = fader->GetWindow();
    ASSERT_NE(popup, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(popup, className, 64);
    EXPECT_STREQ(className, L"Kalvo::FaderWindow");
    EXPECT_EQ(ExStyle(popup) & (WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT),
              static_cast<DWORD>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(GetWindowLongW(popup, GWL_STYLE) & (WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE),
              WS_POPUP | WS_VISIBLE | WS_DISABLED);
    EXPECT_EQ(::GetWindow(popup, GW_OWNER), target);
    RECT popupRect, targetRect;
    GetWindowRect(popup, &popupRect);
    GetWindowRect(target, &targetRect);
    EXPECT_TRUE(EqualRect(&popupRect, &targetRect));
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_EQ(fader->captureWidth, 120);
    EXPECT_EQ(fader->captureHeight, 80);
    // The capture was taken before the popup painted: it shows the target.
    EXPECT_EQ(BitmapPixel(fader->capture, 60, 40), RGB(255, 0, 0));

    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(fader->busy);
    ASSERT_NE(fader->frame, nullptr);
    EXPECT_EQ(BitmapPixel(fader->frame, 60, 40), RGB(52, 52, 52));
    // Wine brings the popup to the screen late or, now and then, not at all: its own
    // surface is read.
    EXPECT_EQ(WindowPixel(popup, 60, 40), RGB(52, 52, 52));

    // What the popup paints afterwards is the last frame.
    HDC dc = GetDC(popup);
    RECT client;
    GetClientRect(popup, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(popup, dc);
    InvalidateRect(popup, nullptr, FALSE);
    UpdateWindow(popup);
    EXPECT_EQ(WindowPixel(popup, 10, 10), RGB(52, 52, 52));

    fader->Stop();
    ExpectIdle();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(IsWindowEnabled(target));
    EXPECT_TRUE(PumpUntil([] { return ScreenPixel(760, 340) == RGB(255, 0, 0); }));
}

struct GreyFrameCase {
    UINT i, n;
    COLORREF source, expected;
};

// The weight of frame i of n is 255 (i + 1) / n, rounded (63 of 127 weighs 129); 255 is
// fully grey.
const GreyFrameCase kGreyFrames[] = {
    {0, 1, RGB(255, 0, 0), RGB(52, 52, 52)},       {1, 250, RGB(255, 0, 0), RGB(252, 0, 0)},
    {0, 20, RGB(255, 0, 0), RGB(243, 2, 2)},       {249, 250, RGB(255, 255, 255), RGB(253, 253, 253)},
    {63, 127, RGB(10, 200, 30), RGB(78, 172, 88)}, {5, 20, RGB(0, 0, 0), RGB(0, 0, 0)},
};

TEST_F(FaderTest, GreyFramesMoveEachPixelTowardsItsGrey) {
    HDC screen = GetDC(nullptr);
    fader->capture.reset(CreateCompatibleBitmap(screen, 6, 2));
    fader->captureWidth = 6;
    fader->captureHeight = 2;
    {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ previous = SelectObject(memory, fader->capture);
        for (int x = 0; x < 6; ++x) {
            SetPixel(memory, x, 0, kGreyFrames[x].source);
            SetPixel(memory, x, 1, RGB(255, 0, 0));
        }
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    HDC memory = CreateCompatibleDC(screen);
    for (int x = 0; x < 6; ++x) {
        const GreyFrameCase& c = kGreyFrames[x];
        HBITMAP frame = fader->MakeGreyFrame(memory, c.i, c.n);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(BitmapPixel(frame, x, 0), c.expected) << "frame " << c.i << " of " << c.n;
        DeleteObject(frame);
    }
    fader->captureWidth = 0;
    EXPECT_EQ(fader->MakeGreyFrame(memory, 0, 1), nullptr);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    fader->Stop();
    EXPECT_EQ(fader->capture, nullptr);
}

struct VeilCase {
    UINT duration;
    BYTE alpha;
    std::vector<BYTE> steps; // every opacity of an unhurried run, from the 0 that Fade sets
    int top;
};

// Steps are duration / 40 + 1, each raising the opacity by alpha / steps + 1 up to alpha.
const VeilCase kVeils[] = {
    {200, 128, {0, 22, 44, 66, 88, 110, 128}, 400},
    {0, 200, {0, 200}, 500},
    {120, 255, {0, 64, 128, 192, 255}, 600},
};

class VeilTest : public FaderTest, public testing::WithParamInterface<VeilCase> {};

TEST_P(VeilTest, OpacityClimbsInStepsToTheVeilAlpha) {
    const VeilCase& c = GetParam();
    MakeTarget(RGB(255, 255, 255), {700, c.top, 820, c.top + 80});
    fader->SetColor(RGB(0, 0, 255), c.alpha);
    fader->SetDuration(c.duration);
    ASSERT_TRUE(fader->Fade(target, kFaderVeilMode));
    HWND popup = fader->GetWindow();
    EXPECT_EQ(ExStyle(popup) & (WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT),
              static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_EQ(fader->capture, nullptr);
    BYTE alpha = 255;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(popup, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    HANDLE worker = DuplicateWorker(*fader);
    std::vector<BYTE> seen = {0};
    PumpUntil([&] {
        BYTE now = 0;
        GetLayeredWindowAttributes(popup, nullptr, &now, nullptr);
        if (now != seen.back())
            seen.push_back(now);
        return ThreadEnded(worker);
    });
    EXPECT_TRUE(ThreadEnded(worker));
    CloseHandle(worker);
    // The poll may miss a step, and a step that runs late raises the increment, so the
    // table is what an unhurried run shows: each opacity at least the first step's and
    // higher than the one before, ending at the veil alpha.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
        EXPECT_GE(seen[i], c.steps[1]);
    }
    EXPECT_EQ(seen.back(), c.alpha);
    EXPECT_GE(seen.size(), std::min<size_t>(c.steps.size(), 3));

    // The popup paints the veil colour. Wine composes layered windows on the screen only
    // at times, so the popup's own surface is read.
    InvalidateRect(popup, nullptr, FALSE);
    UpdateWindow(popup);
    EXPECT_EQ(WindowPixel(popup, 60, 40), RGB(0, 0, 255));
    fader->Stop();
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Steps, VeilTest, testing::ValuesIn(kVeils), [](const auto& info) {
    return "Duration" + std::to_string(info.param.duration) + "Alpha" + std::to_string(info.param.alpha);
});

TEST_F(FaderTest, StopWithoutFadeAndTwiceDoesNothing) {
    fader->Stop();
    fader->Stop();
    ExpectIdle();
    EXPECT_FALSE(fader->Fade(nullptr, kGreyMode));
    HWND gone = CreateSolidWindow(RGB(0, 0, 0), {0, 0, 10, 10}, 0, WS_POPUP);
    DestroyWindow(gone);
    EXPECT_FALSE(fader->Fade(gone, kFaderVeilMode));
    ExpectIdle();
}

TEST_F(FaderTest, FadeTwiceEndsTheFirstFade) {
    MakeTarget(RGB(0, 255, 0), {900, 300, 1000, 360});
    fader->SetDuration(2000);
    ASSERT_TRUE(fader->Fade(target, kFaderVeilMode));
    HWND firstPopup = fader->GetWindow();
    HANDLE firstWorker = DuplicateWorker(*fader);
    ASSERT_TRUE(RunUntilStarted());
    ASSERT_TRUE(fader->Fade(target, kGreyMode));
    EXPECT_TRUE(ThreadEnded(firstWorker));
    CloseHandle(firstWorker);
    EXPECT_FALSE(IsWindow(firstPopup));
    EXPECT_NE(fader->GetWindow(), nullptr);
    EXPECT_NE(fader->capture, nullptr);
    EXPECT_EQ(fader->veilBrush, nullptr);
    EXPECT_FALSE(IsWindowEnabled(target));
    fader->Stop();
    ExpectIdle();
    EXPECT_TRUE(IsWindowEnabled(target));
}

class DestroyedTargetTest : public FaderTest, public testing::WithParamInterface<UINT> {};

TEST_P(DestroyedTargetTest, DestroyingTheTargetMidFadeEndsTheFade) {
    UINT mode = GetParam();
    MakeTarget(RGB(0, 0, 255),
               {900, 400 + 100 * static_cast<int>(mode), 1000, 460 + 100 * static_cast<int>(mode)});
    fader->SetDuration(3000);
    ASSERT_TRUE(fader->Fade(target, mode));
    HWND popup = fader->GetWindow();
    HANDLE worker = DuplicateWorker(*fader);
    ASSERT_TRUE(RunUntilStarted());
    DestroyWindow(target);
    target = nullptr;
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(ThreadEnded(worker));
    CloseHandle(worker);
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroyedTargetTest, testing::Values(kGreyMode, kFaderVeilMode));

TEST_F(FaderTest, ReleasingTheLastReferenceEndsTheFade) {
    MakeTarget(RGB(255, 0, 255), {900, 700, 1000, 760});
    fader->SetDuration(3000);
    ASSERT_TRUE(fader->Fade(target, kFaderVeilMode));
    HWND popup = fader->GetWindow();
    HANDLE worker = DuplicateWorker(*fader);
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(fader->Release(), 0u);
    fader = nullptr;
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(ThreadEnded(worker));
    CloseHandle(worker);
    EXPECT_TRUE(IsWindowEnabled(target));
}

struct TargetCase {
    BOOL disableTarget;
    bool alreadyDisabled;
    bool disabledWhileFading, enabledAfter, popupHasRegion;
};

const TargetCase kTargets[] = {
    {TRUE, false, true, true, true},
    {TRUE, true, true, false, true},
    {FALSE, false, false, true, false},
    {FALSE, true, true, false, false},
};

class TargetTest : public FaderTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TargetTest, TargetIsDisabledAndShapedAsAsked) {
    const TargetCase& c = GetParam();
    MakeTarget(RGB(0, 0, 0), {1100, 300, 1160, 340});
    SetWindowRgn(target, CreateEllipticRgn(0, 0, 60, 40), TRUE);
    EnableWindow(target, !c.alreadyDisabled);
    fader->SetDisableTarget(c.disableTarget);
    ASSERT_TRUE(fader->Fade(target, kFaderVeilMode));
    EXPECT_EQ(!IsWindowEnabled(target), c.disabledWhileFading);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(fader->GetWindow(), region) != ERROR, c.popupHasRegion);
    if (c.popupHasRegion) {
        EXPECT_TRUE(PtInRegion(region, 30, 20));
        EXPECT_FALSE(PtInRegion(region, 1, 1));
    }
    DeleteObject(region);
    fader->Stop();
    EXPECT_EQ(IsWindowEnabled(target) != FALSE, c.enabledAfter);
    EXPECT_EQ(fader->GetWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Settings, TargetTest, testing::ValuesIn(kTargets), [](const auto& info) {
    return std::string(info.param.disableTarget ? "Disabling" : "NotDisabling") +
           (info.param.alreadyDisabled ? "DisabledTarget" : "EnabledTarget");
});

// A popup over the desktop would cover the screen that the other tests read, so the
// covering step runs on a small popup of the test's own.
TEST_F(FaderTest, DesktopIsNeitherDisabledNorShaped) {
    HWND desktop = GetDesktopWindow();
    HWND popup = CreateSolidWindow(RGB(0, 0, 0), {0, 0, 10, 10}, 0, WS_POPUP);
    fader->popup = popup;
    fader->target = desktop;
    fader->CoverTarget();
    EXPECT_TRUE(IsWindowEnabled(desktop));
    EXPECT_FALSE(fader->targetDisabled);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(popup, region), ERROR);
    DeleteObject(region);
    fader->Stop();
    EXPECT_FALSE(IsWindow(popup));
    ExpectIdle();
}

struct ClampCase {
    UINT mode;
    RECT bounds;
    int width, height;
};

// The screen is 1280 x 1024.
const ClampCase kClamps[] = {
    {kGreyMode, {1200, 950, 1400, 1100}, 80, 74},
    {2, {-100, 950, 60, 1100}, 60, 74},
    {kGreyMode, {1100, -100, 1180, 30}, 80, 30},
};

class ClampTest : public FaderTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, CaptureIsClampedToThePrimaryDisplay) {
    const ClampCase& c = GetParam();
    MakeTarget(RGB(0, 128, 0), c.bounds);
    ASSERT_TRUE(fader->Fade(target, c.mode));
    EXPECT_EQ(ExStyle(fader->GetWindow()) & WS_EX_LAYERED, 0u);
    ASSERT_NE(fader->capture, nullptr);
    EXPECT_EQ(fader->captureWidth, c.width);
    EXPECT_EQ(fader->captureHeight, c.height);
    BITMAP info = {};
    GetObjectW(fader->capture, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    fader->Stop();
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Rects, ClampTest, testing::ValuesIn(kClamps), [](const auto& info) {
    return "Corner" + std::to_string(info.index) + "Mode" + std::to_string(info.param.mode);
});

// Every way a fade ends, repeated: the GDI objects, kernel handles and threads it made
// are all gone again.
TEST_F(FaderTest, FadesLeaveNoHandleOrThread) {
    MakeTarget(RGB(128, 128, 0), {1100, 600, 1200, 660});
    auto cycle = [&] {
        fader->SetDuration(40);
        fader->Fade(target, kGreyMode);
        RunToEnd();
        fader->Fade(target, kFaderVeilMode);
        RunToEnd();
        fader->Fade(target, kGreyMode);
        fader->Stop();
        fader->SetDuration(3000);
        fader->Fade(target, kFaderVeilMode);
        RunUntilStarted();
        DestroyWindow(target);
        target = CreateSolidWindow(RGB(128, 128, 0), {1100, 600, 1200, 660});
    };
    cycle();
    PumpPending();
    int freeGdi = CountFreeGdiHandles();
    DWORD handles = KernelHandles();
    int threads = ThreadsOfThisProcess();
    for (int i = 0; i < 2; ++i)
        cycle();
    PumpPending();
    EXPECT_EQ(CountFreeGdiHandles(), freeGdi);
    EXPECT_EQ(KernelHandles(), handles);
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

} // namespace
