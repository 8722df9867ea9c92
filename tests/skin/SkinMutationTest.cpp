// Damaged window-skin definition files: the kept regression inputs and bounded,
// deterministic mutations of the sample skins load or fail cleanly, and a skinned window
// then answers, paints and lets go of its skin without crashing or leaking handles.
#include <gtest/gtest.h>

#include <windows.h>

#include "skin/SkinFrame.h"
#include "skin/SkinFunctions.h"
#include "support/DibSurface.h"
#include "support/TestPaths.h"
#include "support/TextMutation.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>

using namespace FWSkin;

namespace {

// Binary mode keeps line ends and stray bytes exactly as stored, which damaged inputs depend on. A
// file that cannot be opened gives an empty string rather than an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Widens byte by byte without a code page, so the text has to be plain ASCII.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

HWND CreatePlainWindow() {
    return CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW | WS_THICKFRAME, 10, 10, 320, 240, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Whatever the file, the window either wears a skin that works or has none at all.
void CheckSkin(const std::string& text) {
    // The static initialiser copies the image once, on the first call. It goes to the scratch
    // folder so that the mutant definitions can find it there.
    static const std::string image = [] {
        return WriteScratchFile("window.png", ReadText(SamplesPath("skins\\Slate\\window.png")));
    }();
    (void)image;
    std::wstring file = Wide(WriteScratchFile("mutant.skin", text));
    HWND window = CreatePlainWindow();
    ASSERT_NE(nullptr, window);
    // Recorded before the skin is attached: a failed load must leave this window procedure in
    // place, and taking the skin off must bring it back.
    auto stockProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
    BOOL loaded = SetWindowSkin(window, file.c_str());
    if (!loaded) {
        EXPECT_EQ(nullptr, FindSkinFrame(window));
        EXPECT_EQ(stockProc, GetWindowLongPtrW(window, GWLP_WNDPROC));
    } else {
        ASSERT_NE(nullptr, FindSkinFrame(window));
        EXPECT_NE(nullptr, FindSkinFrame(window)->GetLayout(kLayoutNormal));
        DibSurface surface(320, 240);
        // WM_PRINT paints frame and client into the surface, so the window never has to be shown.
        SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(surface.dc()), PRF_NONCLIENT | PRF_CLIENT);
        RECT bounds = {};
        GetWindowRect(window, &bounds);
        // Hit testing takes screen coordinates, hence the window rectangle. A 320 by 240 window
        // gets 12 columns in 7 rows of probes.
        for (int y = bounds.top; y < bounds.bottom; y += 37)
            for (int x = bounds.left; x < bounds.right; x += 29)
                SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A null file takes the skin off. The cast picks the wide-character overload.
        EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
        EXPECT_EQ(stockProc, GetWindowLongPtrW(window, GWLP_WNDPROC));
    }
    DestroyWindow(window);
}

TEST(SkinMutations, KeptRegressionInputsLoadOrFailCleanly) {
    std::string pattern = TestDataPath("skin-regressions\\*.skin");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    // A missing or empty folder fails here instead of passing without having checked anything.
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do {
        SCOPED_TRACE(found.cFileName);
        CheckSkin(ReadText(TestDataPath("skin-regressions\\") + found.cFileName));
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

TEST(SkinMutations, MutatedSampleSkinsLoadOrFailCleanly) {
    const std::string samples[] = {ReadText(SamplesPath("skins\\Slate\\window.skin")),
                                   ReadText(SamplesPath("skins\\Glass\\window.skin"))};
    ASSERT_FALSE(samples[0].empty());
    ASSERT_FALSE(samples[1].empty());
    // The unchanged samples run before the handles are counted, so that anything allocated once on
    // first use does not look like a leak.
    CheckSkin(samples[0]);
    CheckSkin(samples[1]);
    int handles = CountFreeGdiHandles();
    // The fixed seed makes each run repeat the same mutants. All of them draw from one generator,
    // so a given mutant depends on those before it.
    std::mt19937 random(20261226);
    for (int i = 0; i < 200; ++i) {
        std::string mutant = Mutate(samples[i % 2], random);
        SCOPED_TRACE("mutation " + std::to_string(i));
        CheckSkin(mutant);
        // An ASSERT inside CheckSkin returns from that function alone, so the loop has to look for
        // the failure itself and keep the mutant.
        if (HasFatalFailure()) {
            WriteScratchFile("failed-mutant.skin", mutant);
            FAIL() << "kept in " << ScratchFolder() << "\\failed-mutant.skin";
        }
    }
    EXPECT_EQ(handles, CountFreeGdiHandles());
}

} // namespace
