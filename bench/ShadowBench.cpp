// Drop-shadow speed.
//   RenderShadowBitmap of a 1920x1080 window's shadow (size 12) against a plain box blur of
//   the same buffer (goal: at most 1.5 times its time); the cost of moving a shadowed
//   window against moving the same window without a shadow, by the free functions and
//   as a skinned window whose frame keeps its shadow (and, for a translucent skin, its
//   layered border) in step.
#include "skin/DropShadow.h"

#include <string>

#include "KalvoxSkin.h"
#include "core/Library.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchClock.h"

namespace {

// The shadow adds its size on all four sides, so these figures give a 1944x1104 buffer at size 12.
// The printed texts spell both sizes out and have to change along with them.
const int kWidth = 1920;
const int kHeight = 1080;

// The defaults suit whole-bitmap work. The window moves pass 15 rounds of 50 runs instead, as one
// move is short.
double Measure(const std::function<void()>& run, int rounds = 9, int runsPerRound = 3) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

// The textbook soft shadow: the window's alpha mask blurred by a sliding-window box of the
// same radius, once along the rows and once along the columns.
void BoxBlur(std::vector<DWORD>& pixels, std::vector<DWORD>& scratch, int width, int height, int radius) {
    // The window covers the centre pixel and radius pixels on either side: 25 for radius 12.
    int span = 2 * radius + 1;
    for (int y = 0; y < height; ++y) {
        const DWORD* row = &pixels[static_cast<size_t>(y) * width];
        // The row pass needs a second buffer, because a pixel's old alpha is read again when it
        // leaves the window, radius + 1 steps after its place was written.
        DWORD* out = &scratch[static_cast<size_t>(y) * width];
        int sum = 0;
        // Starts with the window centred on column 0. Places outside the row count as zero, so an
        // opaque row fades at its ends: at radius 12 the first pixel has 13 opaque samples of 25,
        // and 13 * 255 / 25 gives 132.
        for (int x = -radius; x <= radius; ++x)
            sum += x >= 0 && x < width ? static_cast<int>(row[x] >> 24) : 0;
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<DWORD>(sum / span) << 24;
            // Moves the window one pixel on with one addition and one subtraction, so the cost per
            // pixel does not depend on the radius. At x = 0 and radius 12, column 13 enters and
            // column -12, outside the row, takes nothing away.
            int add = x + radius + 1, drop = x - radius;
            sum += (add < width ? static_cast<int>(row[add] >> 24) : 0) -
                   (drop >= 0 ? static_cast<int>(row[drop] >> 24) : 0);
        }
    }
    // The column pass reads what the row pass left in scratch and writes back to pixels, so it can
    // start only after all rows are done, and the caller finds the result in its own buffer.
    for (int x = 0; x < width; ++x) {
        int sum = 0;
        for (int y = -radius; y <= radius; ++y)
            sum += y >= 0 && y < height ? static_cast<int>(scratch[static_cast<size_t>(y) * width + x] >> 24)
                                        : 0;
        for (int y = 0; y < height; ++y) {
            pixels[static_cast<size_t>(y) * width + x] = static_cast<DWORD>(sum / span) << 24;
            int add = y + radius + 1, drop = y - radius;
            sum +=
                (add < height ? static_cast<int>(scratch[static_cast<size_t>(add) * width + x] >> 24) : 0) -
                (drop >= 0 ? static_cast<int>(scratch[static_cast<size_t>(drop) * width + x] >> 24) : 0);
        }
    }
}

// Wine maps drive Z: to the Unix root, so an absolute path such as /src/samples becomes
// Z:\src\samples.
std::wstring SamplePath(const char* relative) {
    std::string unix = std::string(KAL_SAMPLES_DIR "/") + relative;
    std::wstring path = L"Z:";
    for (char c : unix)
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

// The cost of one move of a skinned 640x480 window.
double SkinnedMove(const wchar_t* skin, DWORD options) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    // A skin that cannot be applied gives a time of 0, with nothing measured.
    if (!SetWindowSkin(window, skin)) {
        DestroyWindow(window);
        return 0;
    }
    SetSkinOptions(window, options);
    int step = 0;
    double time = Measure(
        [&] {
            // The offset runs through 0 to 63, so successive calls always ask for a different
            // position and the window stays near its start.
            step = (step + 1) % 64;
            SetWindowPos(window, nullptr, 100 + step, 100 + step, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        },
        15, 50);
    DestroyWindow(window);
    return time;
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    FWSkin::ShadowParameters shadow;
    shadow.size = 12;
    int W = kWidth + 2 * shadow.size, H = kHeight + 2 * shadow.size;
    std::vector<DWORD> bits(static_cast<size_t>(W) * H);
    double render = Measure([&] {
        // Both measured runs begin with this clearing, so it weighs equally on the two times.
        std::fill(bits.begin(), bits.end(), 0);
        RenderShadowBitmap(bits.data(), RECT{0, 0, kWidth, kHeight}, nullptr, shadow);
    });
    std::vector<DWORD> scratch(bits.size());
    double blur = Measure([&] {
        std::fill(bits.begin(), bits.end(), 0);
        // BoxBlur overwrites the mask with its result, so the opaque window area, inset by the
        // shadow size, is drawn again for each run and counts in the blur's time.
        for (int y = shadow.size; y < H - shadow.size; ++y)
            std::fill_n(&bits[static_cast<size_t>(y) * W + shadow.size], kWidth, 0xFF000000);
        BoxBlur(bits, scratch, W, H, shadow.size);
    });
    std::printf("Box blur of a 1944x1104 shadow mask, radius 12: %8.3f ms\n", blur);
    std::printf("RenderShadowBitmap 1920x1080, size 12:          %8.3f ms  (%.2f x box blur; goal <= 1.50)\n",
                render, render / blur);

    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND shadowWindow = CreateShadowWindow(window);
    // Done once before the timing, so that the measured moves call only PlaceShadowWindow.
    UpdateShadowWindow(shadowWindow, window, true, shadow);
    int step = 0;
    auto move = [&](bool shadowed) {
        step = (step + 1) % 64;
        SetWindowPos(window, nullptr, 100 + step, 100 + step, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (shadowed)
            PlaceShadowWindow(shadowWindow, window, shadow);
    };
    double plainMove = Measure([&] { move(false); }, 15, 50);
    double shadowedMove = Measure([&] { move(true); }, 15, 50);
    std::printf("Move of a plain 640x480 window:    %8.3f ms\n", plainMove);
    std::printf("Move of a shadowed 640x480 window: %8.3f ms  (%.2f x plain)\n", shadowedMove,
                shadowedMove / plainMove);
    DestroyWindow(window);

    std::wstring slate = SamplePath("skins/Slate/window.skin"), glass = SamplePath("skins/Glass/window.skin");
    double skinnedPlain = SkinnedMove(slate.c_str(), 0);
    double skinnedShadow = SkinnedMove(slate.c_str(), SKINOPTION_SHADOW);
    // Options 0 leave the shadow option off here too; the ratio printed for this skin is still
    // taken against the other skin's time without a shadow.
    double skinnedBorder = SkinnedMove(glass.c_str(), 0);
    std::printf("Move of a skinned window without shadow: %8.3f ms\n", skinnedPlain);
    std::printf("Move of a skinned window with shadow:    %8.3f ms  (%.2f x without; goal <= 1.50)\n",
                skinnedShadow, skinnedShadow / skinnedPlain);
    std::printf("Move of a window with a layered border:  %8.3f ms  (%.2f x without)\n", skinnedBorder,
                skinnedBorder / skinnedPlain);
    return 0;
}
