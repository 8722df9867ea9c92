// The tests' own reading of the import address tables of the process, independent of the
// library's walk: the headers are parsed by hand.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

inline std::vector<HMODULE> LoadedModules() {
    std::vector<HMODULE> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return modules;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        modules.push_back(entry.hModule);
    CloseHandle(snapshot);
    return modules;
}

// Every slot of every import descriptor of the module, in order.
inline std::vector<PROC*> ImportSlotsOf(HMODULE module) {
    std::vector<PROC*> slots;
    auto base = reinterpret_cast<BYTE*>(module);
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT ||
        directory.VirtualAddress == 0)
        return slots;
    auto descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        if (descriptor->FirstThunk == 0)
            continue;
        for (auto slot = reinterpret_cast<PROC*>(base + descriptor->FirstThunk); *slot != nullptr; ++slot)
            slots.push_back(slot);
    }
    return slots;
}

// The bytes of every import slot, per module.
using ImportSlotBytes = std::map<HMODULE, std::string>;

inline ImportSlotBytes ReadImportSlots() {
    ImportSlotBytes bytes;
    for (HMODULE module : LoadedModules()) {
        std::string& copy = bytes[module];
        for (PROC* slot : ImportSlotsOf(module))
            copy.append(reinterpret_cast<const char*>(slot), sizeof(*slot));
    }
    return bytes;
}

inline std::string ModuleName(HMODULE module) {
    char name[MAX_PATH] = {};
    GetModuleFileNameA(module, name, MAX_PATH);
    return name;
}

// Every module read before that is still loaded holds the same slot bytes.
inline void ExpectSlotsAsBefore(const ImportSlotBytes& before) {
    ImportSlotBytes now = ReadImportSlots();
    for (const auto& [module, bytes] : before) {
        auto found = now.find(module);
        if (found != now.end())
            EXPECT_TRUE(found->second == bytes) << ModuleName(module);
    }
}

// No slot of any loaded module points into [begin, end).
inline void ExpectNoSlotInto(const BYTE* begin, const BYTE* end) {
    for (HMODULE module : LoadedModules()) {
        for (PROC* slot : ImportSlotsOf(module)) {
            auto target = reinterpret_cast<const BYTE*>(*slot);
            EXPECT_FALSE(target >= begin && target < end) << ModuleName(module);
        }
    }
}
