// Import redirection seen from a program: the library is a module the program loads
// (HookTestLibrary.dll, the library's code with a few test entry points), the program and
// the helper modules are the modules it redirects.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hookhelper/ImportSlots.h"

namespace {

// Redirects user32 functions through entry points of HookTestLibrary.dll, then calls them from the
// program, from helper modules and from the library itself to see who gets the replacement. The
// value 4242 shows that the replacement answered, the system's own times that the real function
// did. The fixture loads the library for each test and frees it afterwards. Tests that compare
// import slots take a snapshot before hooking and check against it once the hooks are gone.
constexpr UINT kReplaced = 4242;

using InstallHookFn = void* (*)(LPCSTR);
using RemoveHookFn = void (*)(void*);
using VoidFn = void (*)();
using UintFn = UINT (*)();
using LoadFn = HMODULE (*)(LPCWSTR);
using GetProcFn = FARPROC (*)(HMODULE, LPCSTR);

// The address passes through a plain void function type, the usual way to convert between unlike
// function types without a compiler warning. A missing name gives null.
template <typename Function> Function Export(HMODULE module, LPCSTR name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Keeps the last backslash so that a file name can be appended. Without any backslash npos + 1
    // wraps to 0 and the result is empty.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The name must be one that the helper exports, since the pointer is called without a check.
UINT CallHelper(HMODULE helper, LPCSTR name) {
    return Export<UintFn>(helper, name)();
}

// Holds the real addresses and times next to the library's entry points, so a test can compare
// what a caller gets with both. The real values are read before the library is loaded, when no
// redirection of its making can be in the way.
class ImportHookHost : public testing::Test {
protected:
    void SetUp() override {
        user32 = GetModuleHandleW(L"user32.dll");
        realDoubleClick = GetProcAddress(user32, "GetDoubleClickTime");
        realCaretBlink = GetProcAddress(user32, "GetCaretBlinkTime");
        realLoadLibraryW = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW");
        realDoubleClickTime = GetDoubleClickTime();
        realCaretBlinkTime = GetCaretBlinkTime();
        // If a system setting happened to be 4242, a replaced call and a real one would look the
        // same, so the test stops here.
        ASSERT_NE(kReplaced, realDoubleClickTime);
        ASSERT_NE(kReplaced, realCaretBlinkTime);
        library = LoadLibraryW(L"HookTestLibrary.dll");
        ASSERT_NE(nullptr, library);
        installHook = Export<InstallHookFn>(library, "TestInstallHook");
        removeHook = Export<RemoveHookFn>(library, "TestRemoveHook");
        unhookAll = Export<VoidFn>(library, "TestUnhookAll");
        // This entry point and the next two make their calls from inside the library, whose own
        // imports are not redirected. They show what the real functions do while a hook is in
        // force.
        libraryDoubleClickTime = Export<UintFn>(library, "TestLibraryDoubleClickTime");
        libraryLoad = Export<LoadFn>(library, "TestLibraryLoad");
        libraryGetProcAddress = Export<GetProcFn>(library, "TestLibraryGetProcAddress");
        replacement = GetProcAddress(library, "TestReplacement");
        ASSERT_NE(nullptr, replacement);
    }

    void TearDown() override {
        // The pointer is null when SetUp stopped before the load or when a test has already
        // unloaded the library itself.
        if (library != nullptr)
            FreeLibrary(library);
    }

    HMODULE user32 = nullptr;
    HMODULE library = nullptr;
    FARPROC realDoubleClick = nullptr;
    FARPROC realCaretBlink = nullptr;
    FARPROC realLoadLibraryW = nullptr;
    FARPROC replacement = nullptr;
    UINT realDoubleClickTime = 0;
    UINT realCaretBlinkTime = 0;
    InstallHookFn installHook = nullptr;
    RemoveHookFn removeHook = nullptr;
    VoidFn unhookAll = nullptr;
    UintFn libraryDoubleClickTime = nullptr;
    LoadFn libraryLoad = nullptr;
    GetProcFn libraryGetProcAddress = nullptr;
};

TEST_F(ImportHookHost, ProgramReachesTheReplacementAndTheLibraryTheRealFunction) {
    void* hook = installHook("GetDoubleClickTime");
    EXPECT_EQ(kReplaced, GetDoubleClickTime());
    EXPECT_EQ(realDoubleClickTime, libraryDoubleClickTime());
    // Only the named function is redirected; its neighbour from the same DLL still gives the real
    // time.
    EXPECT_EQ(realCaretBlinkTime, GetCaretBlinkTime());
    removeHook(hook);
    EXPECT_EQ(realDoubleClickTime, GetDoubleClickTime());
}

TEST_F(ImportHookHost, EveryLoaderFormPatchesTheModuleItLoads) {
    using Loader = HMODULE (*)();
    // The lambdas capture nothing, so each converts to a plain function pointer. Their calls are
    // the program's own and go through its redirected loader imports.
    const struct {
        const char* form;
        Loader load;
    } cases[] = {
        {"LoadLibraryA", [] { return LoadLibraryA("HookHelper.dll"); }},
        {"LoadLibraryW", [] { return LoadLibraryW(L"HookHelper.dll"); }},
        {"LoadLibraryExA", [] { return LoadLibraryExA("HookHelper.dll", nullptr, 0); }},
        {"LoadLibraryExW", [] { return LoadLibraryExW(L"HookHelper.dll", nullptr, 0); }},
    };
    void* hook = installHook("GetDoubleClickTime");
    for (const auto& c : cases) {
        // The helper must be gone before each load. Were it still in memory, the loader would only
        // raise its count, and a patch left by the previous form would be taken for this one's
        // work.
        ASSERT_EQ(nullptr, GetModuleHandleW(L"HookHelper.dll")) << c.form;
        HMODULE helper = c.load();
        ASSERT_NE(nullptr, helper) << c.form;
        EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime")) << c.form;
        // The helper's other import must stay real, so patching a new module covers no more than
        // the hooked function.
        EXPECT_EQ(realCaretBlinkTime, CallHelper(helper, "HelperCaretBlinkTime")) << c.form;
        FreeLibrary(helper);
    }
    removeHook(hook);
}

TEST_F(ImportHookHost, ModulesMappedAsDataAreLeftAsTheyAre) {
    void* hook = installHook("GetDoubleClickTime");
    std::wstring path = ProgramFolder() + L"HookHelper.dll";
    // The bytes on disk are read first, for comparison with what each data mapping holds.
    std::ifstream file(path.c_str(), std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(contents.empty());

    for (DWORD flags :
         {LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE, LOAD_LIBRARY_AS_IMAGE_RESOURCE}) {
        HMODULE mapped = LoadLibraryExW(path.c_str(), nullptr, flags);
        ASSERT_NE(nullptr, mapped) << flags;
        // A file mapped as data is not in the loader's list of modules, so no handle is found by
        // name.
        EXPECT_EQ(nullptr, GetModuleHandleW(L"HookHelper.dll")) << flags;
        if (flags != LOAD_LIBRARY_AS_IMAGE_RESOURCE) { // mapped as the file is: nothing written into it
            // The low two bits of such a handle are flags, not address: one ending in 1 stands for
            // a mapping whose base ends in 0. They are cleared to get at the first byte.
            auto view = reinterpret_cast<const char*>(reinterpret_cast<ULONG_PTR>(mapped) & ~ULONG_PTR(3));
            // Compared inside EXPECT_TRUE so that a mismatch doesn't print the whole file.
            EXPECT_TRUE(std::string(view, contents.size()) == contents) << flags;
        }
        FreeLibrary(mapped);
    }

    // The same file loaded as a module afterwards is redirected.
    HMODULE helper = LoadLibraryExW(path.c_str(), nullptr, 0);
    ASSERT_NE(nullptr, helper);
    EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime"));
    FreeLibrary(helper);
    removeHook(hook);
}

TEST_F(ImportHookHost, LoadingAModuleAlsoPatchesTheLoadedModulesItImports) {
    void* hook = installHook("GetDoubleClickTime");
    // The library's own loader is not redirected: this module arrives unpatched.
    HMODULE helper = libraryLoad(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    // Proves the starting point: the helper is in memory and still calls the real function, so the
    // change seen further down must come from the next load.
    EXPECT_EQ(realDoubleClickTime, CallHelper(helper, "HelperDoubleClickTime"));

    // This call goes through the program's redirected loader. The new module imports from the
    // helper, so both have to be patched, although the helper was loaded earlier.
    HMODULE user = LoadLibraryW(L"HookHelperUser.dll");
    ASSERT_NE(nullptr, user);
    EXPECT_EQ(kReplaced, CallHelper(user, "UserDoubleClickTime"));
    EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime"));
    FreeLibrary(user);
    FreeLibrary(helper);
    removeHook(hook);
}

TEST_F(ImportHookHost, LookUpsByNameGetTheReplacementWhileTheHookIsInForce) {
    void* hook = installHook("GetDoubleClickTime");
    // The program's own GetProcAddress is redirected too and returns the replacement for the
    // hooked name. Another name gets its real address, and the same look-up made inside the
    // library still finds the real function.
    EXPECT_EQ(replacement, GetProcAddress(user32, "GetDoubleClickTime"));
    EXPECT_EQ(realCaretBlink, GetProcAddress(user32, "GetCaretBlinkTime"));
    EXPECT_EQ(realDoubleClick, libraryGetProcAddress(user32, "GetDoubleClickTime"));
    // A name that doesn't exist must still fail as it would without a hook.
    EXPECT_EQ(nullptr, GetProcAddress(user32, "NoSuchFunctionAnywhere"));

    // A loader looked up late is the redirected one: what it loads is patched.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    auto lateLoad = reinterpret_cast<HMODULE(WINAPI*)(LPCWSTR)>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "LoadLibraryW")));
    MEMORY_BASIC_INFORMATION info = {};
    // For an address inside a loaded module AllocationBase is the module's handle, so equality
    // shows that the loader just looked up lies in the library.
    VirtualQuery(reinterpret_cast<const void*>(lateLoad), &info, sizeof(info));
    EXPECT_EQ(library, static_cast<HMODULE>(info.AllocationBase));
    HMODULE helper = lateLoad(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime"));
    // The helper looks the name up through its own import of GetProcAddress, which must have been
    // redirected when it was loaded.
    auto helperGetProcAddress = Export<GetProcFn>(helper, "HelperGetProcAddress");
    EXPECT_EQ(replacement, helperGetProcAddress(user32, "GetDoubleClickTime"));

    removeHook(hook);
    // The same look-ups now find the real function again, from the program and from the helper,
    // and the helper's patched import is back as well.
    EXPECT_EQ(realDoubleClick, GetProcAddress(user32, "GetDoubleClickTime"));
    EXPECT_EQ(realDoubleClick, helperGetProcAddress(user32, "GetDoubleClickTime"));
    EXPECT_EQ(realDoubleClickTime, CallHelper(helper, "HelperDoubleClickTime"));
    // Removing the hook leaves the loader functions redirected; unhookAll takes those away too,
    // and only then does LoadLibraryW resolve to its real address.
    unhookAll();
    EXPECT_EQ(realLoadLibraryW, GetProcAddress(kernel32, "LoadLibraryW"));
    FreeLibrary(helper);
}

// Two redirections of one replacement, or one function redirected twice, taken away in
// either order: the program and the helper see the real functions again, and every slot of
// every module holds the bytes it held before.
TEST_F(ImportHookHost, HooksSharingAReplacementRestoreTheirOwnSlotsInEitherOrder) {
    // Both orders of two functions and one function hooked twice, each with the first or the
    // second hook removed first.
    const struct {
        const char* first;
        const char* second;
        bool removeSecondFirst;
    } cases[] = {
        {"GetDoubleClickTime", "GetCaretBlinkTime", false},
        {"GetDoubleClickTime", "GetCaretBlinkTime", true},
        {"GetCaretBlinkTime", "GetDoubleClickTime", false},
        {"GetCaretBlinkTime", "GetDoubleClickTime", true},
        {"GetDoubleClickTime", "GetDoubleClickTime", false},
        {"GetDoubleClickTime", "GetDoubleClickTime", true},
    };
    HMODULE helper = LoadLibraryW(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    // Taken before any hook exists, so it also shows the loader imports untouched; it is what the
    // last comparison needs.
    ImportSlotBytes original = ReadImportSlots();
    removeHook(installHook("GetDoubleClickTime")); // the loader redirections stay
    // Taken after one hook has come and gone, so the loader redirections are already in it. Each
    // case below has to return to this state, not to the original one.
    ImportSlotBytes before = ReadImportSlots();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second +
                     (c.removeSecondFirst ? ", second out first" : ""));
        void* first = installHook(c.first);
        void* second = installHook(c.second);
        EXPECT_EQ(replacement, GetProcAddress(user32, c.first));
        EXPECT_EQ(kReplaced,
                  std::string(c.first) == "GetDoubleClickTime" ? GetDoubleClickTime() : GetCaretBlinkTime());
        // Each pair in the table contains GetDoubleClickTime, so the helper's call is replaced in
        // all six cases.
        EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime"));

        void* removed = c.removeSecondFirst ? second : first;
        void* kept = c.removeSecondFirst ? first : second;
        const char* keptName = c.removeSecondFirst ? c.first : c.second;
        const char* removedName = c.removeSecondFirst ? c.second : c.first;
        removeHook(removed);
        // When both hooks are on the same function the state between the two removals is not
        // checked, only the one after both.
        if (std::string(keptName) != removedName) {
            // In the second case GetCaretBlinkTime goes first and GetDoubleClickTime is kept: the
            // double-click time is still 4242 while the caret time is real again. Both hooks share
            // one replacement, so a removal that went by the replacement's address alone would
            // undo the wrong slots too.
            bool doubleClickKept = std::string(keptName) == "GetDoubleClickTime";
            EXPECT_EQ(doubleClickKept ? kReplaced : realDoubleClickTime, GetDoubleClickTime());
            EXPECT_EQ(doubleClickKept ? realCaretBlinkTime : kReplaced, GetCaretBlinkTime());
            EXPECT_EQ(doubleClickKept ? kReplaced : realDoubleClickTime,
                      CallHelper(helper, "HelperDoubleClickTime"));
            EXPECT_EQ(doubleClickKept ? realCaretBlinkTime : kReplaced,
                      CallHelper(helper, "HelperCaretBlinkTime"));
        }
        removeHook(kept);
        EXPECT_EQ(realDoubleClickTime, GetDoubleClickTime());
        EXPECT_EQ(realCaretBlinkTime, GetCaretBlinkTime());
        // Runs inside the loop so that a slot left over by one case is reported under that case's
        // trace.
        ExpectSlotsAsBefore(before);
    }
    // Takes the loader redirections away as well, without which the slots could not match the
    // first snapshot.
    unhookAll();
    ExpectSlotsAsBefore(original);
    FreeLibrary(helper);
}

TEST_F(ImportHookHost, UnloadingTheLibraryRestoresEverySlot) {
    HMODULE helper = LoadLibraryW(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    ImportSlotBytes before = ReadImportSlots();
    // The handles are dropped on purpose: nothing removes these hooks but the unload itself.
    installHook("GetDoubleClickTime");
    installHook("GetCaretBlinkTime");
    HMODULE user = LoadLibraryW(L"HookHelperUser.dll"); // patched on arrival
    ASSERT_NE(nullptr, user);
    // A module without imports is in the process too, so the clean-up on unload has to cope with
    // it.
    HMODULE noImports = LoadLibraryW(L"HookNoImports.dll");
    ASSERT_NE(nullptr, noImports);
    EXPECT_EQ(kReplaced, GetDoubleClickTime());
    EXPECT_EQ(kReplaced, CallHelper(user, "UserDoubleClickTime"));

    // The library's address range is worked out while it is still mapped, as its headers can't be
    // read after the unload. e_lfanew is the offset from the base to the NT headers, and
    // SizeOfImage gives the length in memory. The header type used is the 64-bit one.
    MEMORY_BASIC_INFORMATION info = {};
    VirtualQuery(library, &info, sizeof(info));
    auto begin = static_cast<const BYTE*>(info.AllocationBase);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        begin + reinterpret_cast<const IMAGE_DOS_HEADER*>(begin)->e_lfanew);
    const BYTE* end = begin + nt->OptionalHeader.SizeOfImage;

    ASSERT_TRUE(FreeLibrary(library));
    // Cleared so that TearDown doesn't free the library a second time.
    library = nullptr;
    // The library must really be gone, with no count left on it; otherwise the checks below would
    // not be about an unload.
    ASSERT_EQ(nullptr, GetModuleHandleW(L"HookTestLibrary.dll"));
    ExpectSlotsAsBefore(before);
    // A slot still pointing into this range would send its next caller into memory that is no
    // longer mapped.
    ExpectNoSlotInto(begin, end);
    EXPECT_EQ(realDoubleClickTime, GetDoubleClickTime());
    // This module arrived after the snapshot was taken, so it is checked by a call through its
    // patched import.
    EXPECT_EQ(realDoubleClickTime, CallHelper(user, "UserDoubleClickTime"));
    EXPECT_EQ(realCaretBlinkTime, CallHelper(helper, "HelperCaretBlinkTime"));
    FreeLibrary(noImports);
    FreeLibrary(user);
    FreeLibrary(helper);
}

TEST_F(ImportHookHost, ModulesUnloadedWhileHookedAndModulesWithoutImportsAreHarmless) {
    ImportSlotBytes before = ReadImportSlots();
    void* hook = installHook("GetDoubleClickTime");
    HMODULE helper = LoadLibraryW(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    EXPECT_EQ(kReplaced, CallHelper(helper, "HelperDoubleClickTime"));
    // The helper leaves while its imports are patched. Its slots are then no longer mapped, so
    // removing the hook later must not write to them.
    FreeLibrary(helper);
    ASSERT_EQ(nullptr, GetModuleHandleW(L"HookHelper.dll"));

    HMODULE noImports = LoadLibraryW(L"HookNoImports.dll");
    ASSERT_NE(nullptr, noImports);
    // Calling the export shows that a module without imports still loads and works while a hook is
    // in force.
    EXPECT_EQ(7, Export<int (*)()>(noImports, "NoImportsValue")());

    removeHook(hook);
    unhookAll();
    ExpectSlotsAsBefore(before);
    // Loaded once all redirections are gone, the helper must come in with its real imports,
    // untouched by the earlier patch.
    helper = LoadLibraryW(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    EXPECT_EQ(realDoubleClickTime, CallHelper(helper, "HelperDoubleClickTime"));
    FreeLibrary(helper);
    FreeLibrary(noImports);
}

} // namespace
