#include "support/LibraryCopies.h"

#include "support/FaultReport.h"

std::wstring LibraryCopy(const wchar_t* name) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\') + 1);
    std::wstring copy = folder + name;
    EXPECT_TRUE(CopyFileW((folder + L"Kalvox64.dll").c_str(), copy.c_str(), FALSE));
    return copy;
}

LoadedCopy::LoadedCopy(const std::wstring& path) : module(LoadLibraryW(path.c_str())) {}

bool LoadedCopy::Contains(const void* address) const {
    ModuleRange range = Range();
    auto at = reinterpret_cast<const char*>(address);
    return at >= range.base && at < range.base + range.size;
}

LoadedCopy::ModuleRange LoadedCopy::Range() const {
    auto* base = reinterpret_cast<const char*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return {base, nt->OptionalHeader.SizeOfImage};
}

void LoadedCopy::Unload() {
    FreeLibrary(module);
    module = nullptr;
}

void* HoldRange(const LoadedCopy::ModuleRange& range) {
    return VirtualAlloc(const_cast<char*>(range.base), range.size, MEM_RESERVE, PAGE_NOACCESS);
}

LibraryCopiesTest::LibraryCopiesTest() {
    EndProgramOnFault();
}
