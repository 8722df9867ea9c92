// The worker's pace, made exact: the performance counter, Sleep, the opacity calls and
// the frame copies of the worker thread are redirected in this program's import table
// (the library is part of it), so that a fade of seconds is watched step by step at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "core/ImportHook.h"
#include "panels/WindowFader.h"
#include "support/TestWindow.h"

namespace {

// Plays whole fades on an invented clock and compares what the worker did with exact lists. SetUp
// puts the four replacements in place; Run then starts a fade, names its worker in the shared log
// and pumps messages until that thread has ended. Each replacement asks OnWorker who is calling
// and touches the log only for that one thread, so the rest of the program keeps its real clock. A
// test reads the log after Run has returned.
struct WorkerLog {
    DWORD thread = 0;
    LONGLONG count = 0;
    LONGLONG advance = 0; // counts per counter read
    std::vector<DWORD> sleeps;
    std::vector<BYTE> opacities;
    std::vector<COLORREF> frames; // the pixel at (10, 10) of every frame copied to the popup
};

WorkerLog g_Log;
CImportHook* g_Counter;
CImportHook* g_Sleep;
CImportHook* g_Opacity;
CImportHook* g_Copy;

bool OnWorker() {
    return GetCurrentThreadId() == g_Log.thread;
}

// A read hands out the count and then moves it on, so two reads in a row lie exactly one advance
// apart; with an advance of 0 time stands still.
BOOL WINAPI FakeCounter(LARGE_INTEGER* count) {
    if (!OnWorker())
        return FromProc<BOOL(WINAPI*)(LARGE_INTEGER*)>(g_Counter->CallThrough())(count);
    count->QuadPart = g_Log.count;
    g_Log.count += g_Log.advance;
    return TRUE;
}

void WINAPI FakeSleep(DWORD milliseconds) {
    if (!OnWorker())
        return FromProc<void(WINAPI*)(DWORD)>(g_Sleep->CallThrough())(milliseconds);
    g_Log.sleeps.push_back(milliseconds);
}

// The opacity of 0 that Fade sets comes from the test's own thread and stays out of the log, which
// so begins with the first step.
BOOL WINAPI RecordOpacity(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    if (OnWorker())
        g_Log.opacities.push_back(alpha);
    return FromProc<BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD)>(g_Opacity->CallThrough())(window, key, alpha,
                                                                                          flags);
}

BOOL WINAPI RecordCopy(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (OnWorker())
        g_Log.frames.push_back(GetPixel(src, 10, 10));
    return FromProc<BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, DWORD)>(g_Copy->CallThrough())(
        dst, x, y, width, height, src, srcX, srcY, rop);
}

CImportHook* Redirect(LPCSTR module, LPCSTR function, PROC replacement) {
    return new CImportHook(module, function, GetProcAddress(GetModuleHandleA(module), function), replacement,
                           FALSE);
}

// A frequency of 10,000,000 gives 10,000 counts, so 8 ms a read is an advance of 80,000.
LONGLONG CountsPerMillisecond() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart / 1000;
}

class FaderPaceTest : public testing::Test {
protected:
    void SetUp() override {
        g_Log = WorkerLog();
        g_Counter = Redirect("KERNEL32.dll", "QueryPerformanceCounter", ToProc(&FakeCounter));
        g_Sleep = Redirect("KERNEL32.dll", "Sleep", ToProc(&FakeSleep));
        g_Opacity = Redirect("USER32.dll", "SetLayeredWindowAttributes", ToProc(&RecordOpacity));
        g_Copy = Redirect("GDI32.dll", "BitBlt", ToProc(&RecordCopy));
        target = CreateSolidWindow(RGB(255, 0, 0), {1100, 800, 1160, 840});
    }
    void TearDown() override {
        // Stopping comes first: the worker must have ended before the target and the replacements
        // go away.
        fader.Stop();
        DestroyWindow(target);
        UnhookAllImports();
    }
    // Runs a whole fade with the counter advancing by the given milliseconds per read.
    void Run(UINT mode, UINT duration, LONGLONG millisecondsPerRead) {
        g_Log.advance = millisecondsPerRead * CountsPerMillisecond();
        fader.SetDuration(duration);
        ASSERT_TRUE(fader.Fade(target, mode));
        if (fader.capture != nullptr)
            PaintCapture(RGB(255, 0, 0));
        // The worker stays suspended until a timer starts it, which takes pumped messages. The
        // capture is repainted and the id noted before that, so no step is missed.
        g_Log.thread = GetThreadId(fader.worker);
        HANDLE worker = nullptr;
        DuplicateHandle(GetCurrentProcess(), fader.worker, GetCurrentProcess(), &worker, SYNCHRONIZE, FALSE,
                        0);
        EXPECT_TRUE(PumpUntilSignalled(worker));
        CloseHandle(worker);
    }

    // The frames are made from a capture of the test's own colour, whatever the screen showed.
    void PaintCapture(COLORREF colour) {
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(memory, fader.capture);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, fader.captureWidth, fader.captureHeight};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }

    CWindowFader fader;
    HWND target = nullptr;
};

std::vector<BYTE> Ramp(std::initializer_list<BYTE> values) {
    return std::vector<BYTE>(values);
}

TEST_F(FaderPaceTest, UnhurriedVeilReachesItsAlphaAtTheFortyThirdStep) {
    Run(kFaderVeilMode, 2000, 0);
    std::vector<BYTE> expected;
    // 2000 / 40 + 1 = 51 steps give an increment of 128 / 51 + 1 = 3. Step 42 reaches 126; the
    // next would be 129 and is held at 128.
    for (int step = 1; step <= 42; ++step)
        expected.push_back(static_cast<BYTE>(3 * step));
    expected.push_back(128);
    EXPECT_EQ(g_Log.opacities, expected);
    EXPECT_EQ(g_Log.sleeps, std::vector<DWORD>(42, 40));
}

TEST_F(FaderPaceTest, LateVeilStepsRaiseTheIncrementAndDoNotSleep) {
    Run(kFaderVeilMode, 2000, 40);
    // The increment grows by one with each late step: 3, 4, 5 and so on. From 117 the next would
    // add 16 and reach 133, so it is cut to 128.
    EXPECT_EQ(g_Log.opacities, Ramp({3, 7, 12, 18, 25, 33, 42, 52, 63, 75, 88, 102, 117, 128}));
    EXPECT_TRUE(g_Log.sleeps.empty());
}

TEST_F(FaderPaceTest, VeilOfNoDurationJumpsToItsAlpha) {
    // 0 / 40 + 1 = 1 step with an increment of 201, cut to 200.
    fader.SetColor(RGB(0, 0, 0), 200);
    Run(kFaderVeilMode, 0, 0);
    EXPECT_EQ(g_Log.opacities, Ramp({200}));
    EXPECT_TRUE(g_Log.sleeps.empty());
}

// Red, moved towards its grey by the frame's weight.
const COLORREF kFullyGrey = RGB(52, 52, 52);

TEST_F(FaderPaceTest, EightMillisecondFirstFrameGivesTwoHundredFiftyFrames) {
    Run(0, 2000, 8);
    // The first frame, drawn at full weight, is the one that is timed: 2000 / 8 = 250 frames. The
    // next is frame 1 of 250, weighing 255 * 2 / 250 = 2.
    ASSERT_EQ(g_Log.frames.size(), 250u);
    EXPECT_EQ(g_Log.frames[0], kFullyGrey);
    EXPECT_EQ(g_Log.frames[1], RGB(252, 0, 0)); // weight 2
    EXPECT_EQ(g_Log.frames[249], kFullyGrey);
    for (size_t i = 2; i < g_Log.frames.size(); ++i)
        EXPECT_LE(GetRValue(g_Log.frames[i]), GetRValue(g_Log.frames[i - 1])) << "frame " << i;
    EXPECT_TRUE(g_Log.sleeps.empty());
}

TEST_F(FaderPaceTest, InstantFirstFrameGivesTwentyFramesAndLongOnesOne) {
    // A first frame that took no time gives nothing to divide by, and the count is 20. Otherwise
    // 100 / 30 = 3, while 2000 / 3000 = 0 still leaves the one frame already drawn.
    const struct {
        UINT duration;
        LONGLONG millisecondsPerRead;
        size_t frames;
    } cases[] = {{2000, 0, 20}, {2000, 3000, 1}, {0, 8, 1}, {100, 30, 3}};
    for (const auto& c : cases) {
        g_Log.frames.clear();
        Run(2, c.duration, c.millisecondsPerRead);
        EXPECT_EQ(g_Log.frames.size(), c.frames)
            << c.duration << " ms, " << c.millisecondsPerRead << " ms a frame";
        if (!g_Log.frames.empty())
            EXPECT_EQ(g_Log.frames.back(), kFullyGrey);
        fader.Stop();
    }
}

} // namespace
