// The benchmarks' inputs: the source tree's sample files, and the keys a profile reader
// reads from one, for the key-by-key comparison.
#pragma once

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The project folder: the exe lives in build\<configuration>\bin of the source tree.
inline std::string SourceFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    for (int level = 0; level < 4; ++level)
        PathRemoveFileSpecA(path);
    return path;
}

// Every (section, key) of the file in file order, sections inside blocks included.
inline std::vector<std::pair<std::string, std::string>> KeysOf(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> keys;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return keys;
    char line[1024];
    std::string section;
    while (std::fgets(line, sizeof(line), file)) {
        std::string text(line);
        size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == ';' || text[first] == '{')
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
