// Loading the default sample theme with LoadColorScheme, against reading the same keys
// one by one with GetPrivateProfileStringA, in the same run.
//   ThemeBench.exe [theme file]   (default: samples\themes\Kalvo.thm of the source tree)
#include <windows.h>
#include <shlwapi.h>

#include "KalvoxTheme.h"
#include "core/Library.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"

namespace {

// The exe lives in build\win\bin of the source tree.
std::string DefaultTheme() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    for (int level = 0; level < 4; ++level)
        PathRemoveFileSpecA(path);
    return std::string(path) + "\\samples\\themes\\Kalvo.thm";
}

// Every (section, key) of the file, in file order: what the loader reads from it.
std::vector<std::pair<std::string, std::string>> KeysOf(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> keys;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return keys;
    char line[1024];
    std::string section;
    while (std::fgets(line, sizeof(line), file)) {
        std::string text(line);
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == ';')
            continue;
        if (text[first] == '[') {
            size_t close = text.rfind(']');
            if (close != std::string::npos)
                section = text.substr(first + 1, close - first - 1);
            continue;
        }
        size_t equals = text.find('=');
        if (equals == std::string::npos || section.empty())
            continue;
        std::string key = text.substr(first, equals - first);
        key.erase(key.find_last_not_of(" \t") + 1);
        keys.emplace_back(section, key);
    }
    std::fclose(file);
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    std::string theme = argc > 1 ? argv[1] : DefaultTheme();
    auto keys = KeysOf(theme);
    if (keys.empty()) {
        std::printf("cannot read %s\n", theme.c_str());
        return 1;
    }

    const int loads = 300;
    LoadColorScheme(theme.c_str()); // warm the file cache
    double start = Now();
    for (int i = 0; i < loads; ++i)
        LoadColorScheme(theme.c_str());
    double perLoad = (Now() - start) / loads;

    const int passes = 10;
    char value[512];
    size_t characters = 0;
    start = Now();
    for (int i = 0; i < passes; ++i)
        for (const auto& [section, key] : keys)
            characters += GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof(value),
                                                   theme.c_str());
    double perPass = (Now() - start) / passes;

    std::printf("theme file: %s (%zu keys)\n", theme.c_str(), keys.size());
    std::printf("LoadColorScheme:                 %9.1f us per load\n", perLoad * 1e6);
    std::printf("GetPrivateProfileStringA by key: %9.1f us per pass (%zu characters read)\n", perPass * 1e6,
                characters / passes);
    std::printf("ratio: LoadColorScheme is %.1f times faster (goal: 20)\n", perPass / perLoad);
    LibraryProcessDetach();
    return 0;
}
