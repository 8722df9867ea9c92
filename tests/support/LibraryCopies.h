// Copies of the library loaded from files of their own, as a plugin host loads them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <string>

// The library's file copied under another name beside the test, so that it loads as a
// module of its own; the copy's path.
std::wstring LibraryCopy(const wchar_t* name);

struct LoadedCopy {
    struct ModuleRange {
        const char* base;
        size_t size;
    };

    explicit LoadedCopy(const std::wstring& path);
    // An export of the copy by its (mangled) name; null when the copy did not load.
    template <typename Procedure> Procedure Export(const char* name) const {
        if (module == nullptr)
            return nullptr;
        return reinterpret_cast<Procedure>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }
    bool Contains(const void* address) const;
    ModuleRange Range() const;
    void Unload();

    HMODULE module = nullptr;
};

// Holds the range an unloaded copy took, so that the next load lands elsewhere; null when
// the range could not be held. Released with VirtualFree(..., MEM_RELEASE).
void* HoldRange(const LoadedCopy::ModuleRange& range);

// The procedure of an unloaded copy faults when a window of its class is made: in these
// tests the fault ends the program with a message.
struct LibraryCopiesTest : testing::Test {
    LibraryCopiesTest();
};
