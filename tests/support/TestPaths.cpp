/*
 * Builds Windows paths to the test data and keeps one scratch folder per process. ScratchFolder
 * creates it on the first request and remembers it in g_Scratch, whose destructor empties and
 * removes it at exit.
 */
#include "support/TestPaths.h"

#include <windows.h>

#include <cstdio>

namespace {

// The build passes Unix paths; Wine maps the root of the Unix file system to Z:.
std::string ToWindowsPath(std::string path) {
    // For example, "/src/tests/data" becomes "Z:\src\tests\data". The path must be absolute, or it
    // would count from the current directory of Z:.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

std::string Join(std::string folder, const char* relative) {
    if (relative == nullptr || *relative == 0)
        return folder;
    return folder + "\\" + relative;
}

// Handles a flat folder: directories are skipped, among them "." and "..", and RemoveDirectoryA
// succeeds only once the folder is empty.
struct Scratch {
    std::string folder;
    ~Scratch() {
        if (folder.empty())
            return;
        std::string pattern = folder + "\\*";
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileA((folder + "\\" + data.cFileName).c_str());
            } while (FindNextFileA(find, &data));
            // The search handle must be closed first, as an open one can keep the folder from
            // being removed.
            FindClose(find);
        }
        RemoveDirectoryA(folder.c_str());
    }
};

Scratch g_Scratch;

} // namespace

std::string TestDataPath(const char* relative) {
    return Join(ToWindowsPath(KAL_TEST_DATA_DIR), relative);
}

std::string SamplesPath(const char* relative) {
    return Join(ToWindowsPath(KAL_SAMPLES_DIR), relative);
}

std::string ScratchFolder() {
    if (g_Scratch.folder.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        char name[64];
        // The process id keeps test programs running at the same time apart.
        std::snprintf(name, sizeof(name), "kalvox-test-%lu-%lu", GetCurrentProcessId(), GetTickCount());
        g_Scratch.folder = std::string(temp) + name;
        CreateDirectoryA(g_Scratch.folder.c_str(), nullptr);
    }
    return g_Scratch.folder;
}

std::string WriteScratchFile(const char* name, const std::string& contents) {
    std::string path = ScratchFolder() + "\\" + name;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // The length comes from the string, so zero bytes inside an image are written too.
        WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
        CloseHandle(file);
    }
    return path;
}
