// Where the time of a LoadColorScheme of the default sample theme goes, in two figures of
// one run: reading the theme into the records, against reading the same keys one by one
// with GetPrivateProfileStringA; and the rebuild steps that follow every load, against
// one GDI+ decode of each image they read.
//   ThemeBench.exe [theme file]   (default: samples\themes\Kalvo.thm of the source tree)
#include <windows.h>
#include <shlwapi.h>

#include "KalvoxTheme.h"
#include "core/ComponentRegistry.h"
#include "core/Library.h"
#include "core/ThemeLoader.h"
#include "core/ThemeRecords.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchFiles.h"
#include "bench/BenchImages.h"

namespace {

std::string DefaultTheme() {
    return SourceFolder() + "\\samples\\themes\\Kalvo.thm";
}

// Seconds per run of one batch.
template <typename Work> double Batch(int runs, Work work) {
    double start = Now();
    for (int i = 0; i < runs; ++i)
        work();
    return (Now() - start) / runs;
}

// A figure against its plain equivalent: batches of the two alternate, so that other
// programs on the machine slow both alike, and the medians of the times and of the
// ratios are kept.
struct Pair {
    double work = 0, plain = 0, ratio = 0;
};

template <typename Work, typename Plain> Pair Compare(int runs, Work work, int plainRuns, Plain plain) {
    work(); // warm the file cache and the image cache
    plain();
    std::vector<double> works, plains, ratios;
    for (int batch = 0; batch < 7; ++batch) {
        works.push_back(Batch(runs, work));
        plains.push_back(Batch(plainRuns, plain));
        ratios.push_back(plains.back() / works.back());
    }
    return Pair{Median(works), Median(plains), Median(ratios)};
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    std::string theme = argc > 1 ? argv[1] : DefaultTheme();
    std::wstring wideTheme = Wide(theme);
    auto keys = KeysOf(theme);
    if (keys.empty()) {
        std::printf("cannot read %s\n", theme.c_str());
        return 1;
    }

    auto load = [&] { LoadColorScheme(wideTheme.c_str()); };
    auto read = [&] { ReadThemeRecords(wideTheme.c_str()); };
    char value[512];
    size_t characters = 0;
    auto byKey = [&] {
        for (const auto& [section, key] : keys)
            characters += GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof(value),
                                                   theme.c_str());
    };
    Pair whole = Compare(60, load, 2, byKey);
    Pair reading = Compare(60, read, 2, byKey);

    LoadColorScheme(wideTheme.c_str());
    std::vector<std::wstring> images = RebuildImages();
    auto decode = [&] {
        for (const std::wstring& image : images)
            DecodeWithGdiplus(image);
    };
    Pair rebuild = Compare(
        60, [] { RunThemeRebuildSteps(); }, 20, decode);

    std::printf("theme file: %s (%zu keys)\n", theme.c_str(), keys.size());
    std::printf("LoadColorScheme, whole:          %9.1f us per load (%.1f times key by key)\n",
                whole.work * 1e6, whole.ratio);
    std::printf("1. reading into the records:     %9.1f us per load\n", reading.work * 1e6);
    std::printf("   GetPrivateProfileStringA:     %9.1f us per pass of the same keys\n", reading.plain * 1e6);
    std::printf("   ratio: %.1f times faster than key by key (goal: at least 20)\n", reading.ratio);
    std::printf("2. rebuild steps after a load:   %9.1f us per load\n", rebuild.work * 1e6);
    std::printf("   GDI+ decode of their %zu image(s): %9.1f us\n", images.size(), rebuild.plain * 1e6);
    std::printf("   ratio: one decode of each image takes %.1f times the steps (goal: at least 1)\n",
                rebuild.ratio);
    Gdiplus::GdiplusShutdown(gdiplus);
    LibraryProcessDetach();
    return 0;
}
