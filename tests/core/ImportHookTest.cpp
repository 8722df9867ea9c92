// Import redirection from inside: the walk of one import table on module images the test
// builds itself, the slot writer on pages the test protects itself, the handling of newly
// loaded modules and the list of redirections. In this program the library is the test
// program itself, so its own imports are the ones left alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/ImportHook.h"
#include "core/LoaderHooks.h"
#include "hookhelper/ImportSlots.h"

namespace {

// Tests tell a redirected call from a real one by this value alone, so it must differ from the
// double-click time set on the machine.
constexpr UINT kReplaced = 4242;

// It takes no arguments and returns a UINT, as GetDoubleClickTime and GetCaretBlinkTime do, so one
// function can stand in for either.
UINT WINAPI Replacement() {
    return kReplaced;
}

// GetModuleHandleA loads nothing and takes no reference, so the module must already be in the
// process.
PROC RealFunction(LPCSTR module, LPCSTR function) {
    return GetProcAddress(GetModuleHandleA(module), function);
}

// The ordinal under which a module exports a function, read from its export directory.
WORD ExportOrdinal(LPCSTR module, LPCSTR function) {
    // In a mapped module each RVA is simply an offset from the base, so the header and the three
    // export tables are reached by plain addition.
    auto base = reinterpret_cast<const BYTE*>(GetModuleHandleA(module));
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
        base + nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    auto ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    // names and ordinals run in parallel: ordinals[i] belongs to names[i]. Its value is a
    // zero-based index, so the directory's Base is added to get the number importers use; a Base
    // of 1500 and an index of 3 give 1503.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(base + names[i]), function) == 0)
            return static_cast<WORD>(exports->Base + ordinals[i]);
    }
    return 0;
}

// Describes one import descriptor. The test tables fill it by position, so the order of the fields
// matters and the three flags may be left off from the end.
struct FakeImport {
    const char* module;
    std::vector<const char*> functions;
    // When false, OriginalFirstThunk stays zero and the image tells nothing about which function a
    // slot belongs to except the address in it.
    bool nameTable = true;
    bool byOrdinal = false;
    // When false, FirstThunk stays zero. The slots are still reserved and filled, but nothing in
    // the image leads to them.
    bool addressTable = true;
};

// A module image in memory with the given import descriptors, their import name tables
// and their address tables holding the real functions, as the loader leaves them.
class FakeModule {
public:
    FakeModule(const std::vector<FakeImport>& imports, bool importDirectory = true) {
        // Fresh pages from VirtualAlloc are zeroed. The constructor relies on that for each header
        // field it leaves unset and for the zero entries that end the descriptor list and the
        // thunk tables.
        m_base = static_cast<BYTE*>(VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(m_base);
        dos->e_magic = IMAGE_DOS_SIGNATURE;
        // 0x40 is the size of the DOS header, so the NT headers follow it directly.
        dos->e_lfanew = 0x40;
        auto nt = reinterpret_cast<IMAGE_NT_HEADERS64*>(m_base + dos->e_lfanew);
        nt->Signature = IMAGE_NT_SIGNATURE;
        nt->FileHeader.Machine = IMAGE_FILE_MACHINE_AMD64;
        nt->FileHeader.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER64);
        nt->FileHeader.Characteristics = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_DLL;
        nt->OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
        nt->OptionalHeader.SectionAlignment = 0x1000;
        nt->OptionalHeader.FileAlignment = 0x200;
        nt->OptionalHeader.SizeOfImage = kSize;
        nt->OptionalHeader.SizeOfHeaders = 0x400;
        nt->OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
        // Everything placed later starts behind the 0x400 bytes of headers, which is the same
        // range that Headers() copies.
        m_cursor = 0x400;
        if (!importDirectory)
            return;
        // One descriptor more than there are imports is reserved, and the extra one stays zero to
        // end the list. With two imports that is 3 * 20 = 60 bytes from 0x400, and the next block
        // starts at 0x440.
        DWORD descriptorsRva = Reserve((imports.size() + 1) * sizeof(IMAGE_IMPORT_DESCRIPTOR));
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT] = {
            descriptorsRva, DWORD((imports.size() + 1) * sizeof(IMAGE_IMPORT_DESCRIPTOR))};
        for (size_t d = 0; d < imports.size(); ++d)
            AddDescriptor(reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(m_base + descriptorsRva) + d,
                          imports[d]);
    }
    // MEM_RELEASE needs a size of zero and the exact base address that VirtualAlloc returned.
    ~FakeModule() { VirtualFree(m_base, 0, MEM_RELEASE); }
    // A copy would release the same pages a second time, so copying is ruled out.
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    // The base address serves as the handle, as with a real module, but the loader knows nothing
    // of this image. A test therefore has to pass the handle to PatchModule itself.
    HMODULE Handle() const { return reinterpret_cast<HMODULE>(m_base); }
    // Reads the slot in the image at the time of the call, so it shows what patching did, while
    // RealValues returns the addresses saved during construction. The page must be readable.
    PROC Slot(size_t descriptor, size_t index) const { return m_addressTables[descriptor][index]; }
    const std::vector<PROC>& RealValues(size_t descriptor) const { return m_realValues[descriptor]; }
    // The length is given explicitly because the headers are full of zero bytes, at which a plain
    // C string would end.
    std::string Headers() const { return std::string(reinterpret_cast<const char*>(m_base), 0x400); }

private:
    // Headers, tables and strings together must fit in these four pages. A test that protects the
    // whole image repeats the number, so change both together.
    static constexpr DWORD kSize = 0x4000;

    // Hands out the image from front to back and rounds the cursor up to 16, which keeps the
    // eight-byte table entries aligned. From 0x440, a request for 11 bytes returns 0x440 and moves
    // the cursor to 0x450.
    DWORD Reserve(size_t size) {
        DWORD rva = m_cursor;
        m_cursor = DWORD((m_cursor + size + 15) & ~size_t(15));
        return rva;
    }
    // Returns the start of the block, not of the text, so the offset bytes in front stay zero.
    // "GetVersion" with offset 2 takes 2 + 10 + 1 = 13 bytes, and the result points at a hint of
    // zero.
    DWORD PlaceString(const char* text, size_t offset = 0) {
        DWORD rva = Reserve(offset + std::strlen(text) + 1);
        std::strcpy(reinterpret_cast<char*>(m_base + rva + offset), text);
        return rva;
    }

    void AddDescriptor(IMAGE_IMPORT_DESCRIPTOR* descriptor, const FakeImport& import) {
        descriptor->Name = PlaceString(import.module);
        size_t count = import.functions.size();
        // Both tables get one entry more than there are functions; the zero left there marks the
        // end for whoever walks them. Entries are eight bytes wide in a 64-bit image.
        auto nameTable = reinterpret_cast<ULONGLONG*>(m_base + Reserve((count + 1) * 8));
        DWORD tableRva = Reserve((count + 1) * 8);
        auto addressTable = reinterpret_cast<PROC*>(m_base + tableRva);
        std::vector<PROC> real;
        for (size_t i = 0; i < count; ++i) {
            const char* function = import.functions[i];
            // The top bit marks an import by ordinal with the number in the low 16 bits, so
            // ordinal 1503 becomes 0x80000000000005DF. Otherwise the entry is the RVA of the hint
            // and name.
            nameTable[i] = import.byOrdinal ? IMAGE_ORDINAL_FLAG64 | ExportOrdinal(import.module, function)
                                            : PlaceString(function, 2); // after the two-byte hint
            addressTable[i] = RealFunction(import.module, function);
            real.push_back(addressTable[i]);
        }
        // The flags only decide whether the descriptor points at a table; both tables exist either
        // way.
        if (import.nameTable)
            descriptor->OriginalFirstThunk = DWORD(reinterpret_cast<BYTE*>(nameTable) - m_base);
        if (import.addressTable)
            descriptor->FirstThunk = tableRva;
        // Pushed for each descriptor, even one without a visible address table, so that Slot and
        // RealValues can use the descriptor's position as their index.
        m_addressTables.push_back(addressTable);
        m_realValues.push_back(real);
    }

    BYTE* m_base = nullptr;
    DWORD m_cursor = 0;
    std::vector<PROC*> m_addressTables;
    std::vector<std::vector<PROC>> m_realValues;
};

class ImportHookInside : public testing::Test {
protected:
    // Runs even when a failed ASSERT left a test before its delete, so the next test does not
    // start with redirections still in the list.
    void TearDown() override { UnhookAllImports(); }

    // The caller deletes the hook or leaves it to UnhookAllImports, not both. By default the test
    // program's own imports are skipped, so a direct call to GetDoubleClickTime in a test still
    // gives the real value.
    static CImportHook* Hook(LPCSTR function, BOOL skipOwnModule = TRUE) {
        return new CImportHook("User32.dll", function, RealFunction("User32.dll", function),
                               ToProc(&Replacement), skipOwnModule);
    }
};

TEST_F(ImportHookInside, OneImportTableIsPatchedInItsFirstDescriptorOfTheModuleOnly) {
    const PROC r = ToProc(&Replacement);
    // replaced is indexed by descriptor, then by slot: {{false, true}, {false}} expects only the
    // second slot of the first descriptor to change. An empty inner list checks nothing for that
    // descriptor. The module names differ in case from the hook's "User32.dll" and must match all
    // the same.
    const struct {
        const char* name;
        std::vector<FakeImport> imports;
        bool importDirectory;
        std::vector<std::vector<bool>> replaced;
    } cases[] = {
        {"no import directory", {}, false, {}},
        {"empty import directory", {}, true, {}},
        {"another module only", {{"KERNEL32.dll", {"GetTickCount", "GetVersion"}}}, true, {{false, false}}},
        {"second of two functions",
         {{"USER32.dll", {"GetCaretBlinkTime", "GetDoubleClickTime"}}},
         true,
         {{false, true}}},
        {"two descriptors of one module",
         {{"USER32.dll", {"GetCaretBlinkTime", "GetDoubleClickTime"}},
          {"user32.dll", {"GetDoubleClickTime"}}},
         true,
         {{false, true}, {false}}},
        {"first descriptor without an address table",
         {{"USER32.dll", {"GetDoubleClickTime"}, true, false, false}, {"user32.dll", {"GetDoubleClickTime"}}},
         true,
         {{}, {false}}},
        {"no import name table", {{"user32.DLL", {"GetDoubleClickTime"}, false}}, true, {{true}}},
        {"imports by ordinal",
         {{"USER32.dll", {"GetCaretBlinkTime", "GetDoubleClickTime"}, true, true}},
         true,
         {{false, true}}},
    };
    CImportHook* hook = Hook("GetDoubleClickTime");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModule module(c.imports, c.importDirectory);
        std::string headers = module.Headers();
        // FALSE as the last argument puts the replacement in, TRUE takes it out again.
        hook->PatchModule(nullptr, module.Handle(), FALSE);
        hook->PatchModule(nullptr, module.Handle(), FALSE); // a second pass finds nothing more
        for (size_t d = 0; d < c.replaced.size(); ++d) {
            for (size_t i = 0; i < c.replaced[d].size(); ++i)
                EXPECT_EQ(c.replaced[d][i] ? r : module.RealValues(d)[i], module.Slot(d, i)) << d << "/" << i;
        }
        hook->PatchModule(nullptr, module.Handle(), TRUE);
        for (size_t d = 0; d < c.replaced.size(); ++d) {
            for (size_t i = 0; i < c.replaced[d].size(); ++i)
                EXPECT_EQ(module.RealValues(d)[i], module.Slot(d, i)) << d << "/" << i;
        }
        // Neither patching nor restoring may alter the headers. Comparing inside EXPECT_TRUE keeps
        // a mismatch from printing 0x400 raw bytes.
        EXPECT_TRUE(headers == module.Headers());
    }
    delete hook;
}

TEST_F(ImportHookInside, HooksSharingAReplacementEachRestoreTheirOwnSlot) {
    const PROC r = ToProc(&Replacement);
    for (bool caretFirst : {false, true}) {
        SCOPED_TRACE(caretFirst ? "caret blink removed first" : "double click removed first");
        FakeModule module({{"USER32.dll", {"GetCaretBlinkTime", "GetDoubleClickTime"}}});
        CImportHook* doubleClick = Hook("GetDoubleClickTime");
        CImportHook* caretBlink = Hook("GetCaretBlinkTime");
        // Afterwards both slots hold the same address, so the value in a slot no longer tells
        // which hook wrote it. Restoring has to tell the two functions apart in some other way.
        doubleClick->PatchModule(nullptr, module.Handle(), FALSE);
        caretBlink->PatchModule(nullptr, module.Handle(), FALSE);
        ASSERT_EQ(r, module.Slot(0, 0));
        ASSERT_EQ(r, module.Slot(0, 1));

        CImportHook* first = caretFirst ? caretBlink : doubleClick;
        CImportHook* second = caretFirst ? doubleClick : caretBlink;
        // With caretFirst false this removes the double-click hook: slot 1 returns to its real
        // address while slot 0 must still hold the replacement.
        first->PatchModule(nullptr, module.Handle(), TRUE);
        EXPECT_EQ(caretFirst ? module.RealValues(0)[0] : r, module.Slot(0, 0));
        EXPECT_EQ(caretFirst ? r : module.RealValues(0)[1], module.Slot(0, 1));
        second->PatchModule(nullptr, module.Handle(), TRUE);
        EXPECT_EQ(module.RealValues(0)[0], module.Slot(0, 0));
        EXPECT_EQ(module.RealValues(0)[1], module.Slot(0, 1));
        delete first;
        delete second;
    }
}

TEST(ImportSlotWriter, WritablePagesKeepTheirExecuteRights) {
    // Execute rights must survive because code on the same page may be running while a slot is
    // written. Copy-on-write becomes plain read-write, and the guard flag is dropped, so
    // PAGE_READONLY | PAGE_GUARD gives just PAGE_READWRITE.
    const struct {
        DWORD protection;
        DWORD writable;
    } cases[] = {
        {PAGE_NOACCESS, PAGE_READWRITE},
        {PAGE_READONLY, PAGE_READWRITE},
        {PAGE_READWRITE, PAGE_READWRITE},
        {PAGE_WRITECOPY, PAGE_READWRITE},
        {PAGE_READONLY | PAGE_GUARD, PAGE_READWRITE},
        {PAGE_EXECUTE, PAGE_EXECUTE_READWRITE},
        {PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE},
        {PAGE_EXECUTE_READWRITE, PAGE_EXECUTE_READWRITE},
        {PAGE_EXECUTE_WRITECOPY, PAGE_EXECUTE_READWRITE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.writable, WritableProtection(c.protection)) << std::hex << c.protection;
}

// Two pages: code and a slot share the first, the second is only read. The write changes
// the slot alone and every page ends with the protection it had.
TEST(ImportSlotWriter, WritesAProtectedSlotAndGivesEveryPageItsProtectionBack) {
    const DWORD protections[] = {PAGE_READONLY, PAGE_EXECUTE_READ, PAGE_EXECUTE, PAGE_NOACCESS,
                                 PAGE_READWRITE};
    const unsigned char code[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3}; // mov eax, 42; ret
    using Writer = BOOL (*)(PROC*, PROC);
    const struct {
        const char* name;
        Writer write;
    } writers[] = {{"WriteImportSlot", &WriteImportSlot},
                   {"WriteImportSlotUnprotected", &WriteImportSlotUnprotected}};
    for (const auto& writer : writers) {
        for (DWORD protection : protections) {
            SCOPED_TRACE(std::string(writer.name) + " " + std::to_string(protection));
            // The pages start out writable so that the code can be copied in before the protection
            // under test is set.
            auto pages =
                static_cast<BYTE*>(VirtualAlloc(nullptr, 0x2000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            ASSERT_NE(nullptr, pages);
            std::memcpy(pages, code, sizeof(code));
            // Half a page in, well clear of the six code bytes, yet under the same protection as
            // they are.
            auto slot = reinterpret_cast<PROC*>(pages + 0x800);
            DWORD old = 0;
            ASSERT_TRUE(VirtualProtect(pages, 0x1000, protection, &old));
            // In most rounds the second page differs from the first, so a writer that gave both
            // pages one protection would be noticed.
            ASSERT_TRUE(VirtualProtect(pages + 0x1000, 0x1000, PAGE_READONLY, &old));
            FlushInstructionCache(GetCurrentProcess(), pages, sizeof(code));

            EXPECT_TRUE(writer.write(slot, ToProc(&Replacement)));
            MEMORY_BASIC_INFORMATION info = {};
            VirtualQuery(pages, &info, sizeof(info));
            EXPECT_EQ(protection, info.Protect);
            VirtualQuery(pages + 0x1000, &info, sizeof(info));
            EXPECT_EQ(DWORD(PAGE_READONLY), info.Protect);
            // The code is run only where the page allows it: PAGE_EXECUTE_READ is 0x20 and passes
            // the mask 0x30, PAGE_READWRITE is 0x04 and does not. A result of 42 shows that the
            // bytes are intact and still executable.
            if (protection & (PAGE_EXECUTE | PAGE_EXECUTE_READ))
                EXPECT_EQ(42, FromProc<int (*)()>(reinterpret_cast<PROC>(pages))());
            // The slot can't be read under PAGE_NOACCESS, so the page is opened first. This must
            // come after the protection checks above, which it would spoil.
            VirtualProtect(pages, 0x1000, PAGE_READONLY, &old);
            EXPECT_EQ(ToProc(&Replacement), *slot);
            VirtualFree(pages, 0, MEM_RELEASE);
        }
    }
}

TEST_F(ImportHookInside, AnImportTableOnAReadOnlyPageIsPatchedAndStaysReadOnly) {
    FakeModule module(std::vector<FakeImport>{{"USER32.dll", {"GetDoubleClickTime"}}});
    DWORD old = 0;
    // Covers the whole image, so both the patching and the restoring below meet a read-only slot.
    ASSERT_TRUE(VirtualProtect(module.Handle(), 0x4000, PAGE_READONLY, &old));
    CImportHook* hook = Hook("GetDoubleClickTime");
    hook->PatchModule(nullptr, module.Handle(), FALSE);
    EXPECT_EQ(ToProc(&Replacement), module.Slot(0, 0));
    hook->PatchModule(nullptr, module.Handle(), TRUE);
    EXPECT_EQ(module.RealValues(0)[0], module.Slot(0, 0));
    MEMORY_BASIC_INFORMATION info = {};
    VirtualQuery(module.Handle(), &info, sizeof(info));
    EXPECT_EQ(DWORD(PAGE_READONLY), info.Protect);
    // A region ends where the protection changes. Its full size of 0x4000 therefore shows that no
    // page of the image was left with different rights.
    EXPECT_EQ(0x4000u, info.RegionSize);
    delete hook;
}

// Wine's WriteProcessMemory reports success even here, so only the fallback is asked.
TEST(ImportSlotWriter, MemoryThatCannotBeWrittenIsReportedAndLeftAlone) {
    // Reserved pages have no memory behind them, and changing their protection fails until they
    // are committed, so no slot can be written here.
    auto reserved = static_cast<BYTE*>(VirtualAlloc(nullptr, 0x1000, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(nullptr, reserved);
    EXPECT_FALSE(WriteImportSlotUnprotected(reinterpret_cast<PROC*>(reserved), ToProc(&Replacement)));
    MEMORY_BASIC_INFORMATION info = {};
    VirtualQuery(reserved, &info, sizeof(info));
    // The attempt must not have committed the page either.
    EXPECT_EQ(DWORD(MEM_RESERVE), info.State);
    VirtualFree(reserved, 0, MEM_RELEASE);
}

TEST_F(ImportHookInside, NewModulesArePatchedUnlessMappedAsData) {
    CImportHook* hook = Hook("GetDoubleClickTime");
    // The library's own loader calls are not redirected, so the helper arrives unpatched.
    HMODULE helper = LoadLibraryW(L"HookHelper.dll");
    ASSERT_NE(nullptr, helper);
    // Called through the helper, this shows whether the helper's own import is redirected, while
    // the direct call on the next line shows the real value.
    auto helperDoubleClickTime = FromProc<UINT (*)()>(GetProcAddress(helper, "HelperDoubleClickTime"));
    const UINT real = GetDoubleClickTime();
    ASSERT_EQ(real, helperDoubleClickTime());

    // The handle belongs to a normally loaded module, so the flags alone must hold the patching
    // back. The last pair shows that a data flag decides even next to another flag.
    for (DWORD flags : {DWORD(LOAD_LIBRARY_AS_DATAFILE), DWORD(LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE),
                        DWORD(LOAD_LIBRARY_AS_IMAGE_RESOURCE),
                        DWORD(LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES)}) {
        PatchNewModule(helper, flags);
        EXPECT_EQ(real, helperDoubleClickTime()) << std::hex << flags;
    }
    // Module bases are aligned to 64 KB, which leaves the low bits free for these marks. A base of
    // 0x180000000 becomes 0x180000001 or 0x180000002, and the flags of 0 give no other hint.
    for (ULONG_PTR mark : {1, 2}) // the handles of data-file and image-resource mappings
        PatchNewModule(reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(helper) | mark), 0);
    EXPECT_EQ(real, helperDoubleClickTime());
    // A failed load yields a null handle; the call only has to return.
    PatchNewModule(nullptr, 0);

    // This flag changes where the loader searches, not how it maps the file, so the helper counts
    // as a normal module and is patched.
    PatchNewModule(helper, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_EQ(kReplaced, helperDoubleClickTime());
    // The helper must still be loaded here, since the next line calls it to see that its slot was
    // restored.
    delete hook;
    EXPECT_EQ(real, helperDoubleClickTime());
    FreeLibrary(helper);
}

TEST_F(ImportHookInside, TheFirstHookBringsTheLoaderHooksAndUnhookingForgetsThem) {
    ASSERT_EQ(nullptr, g_ImportHooks.load());
    // Has to be taken before the first hook exists, as both rounds are compared with it.
    ImportSlotBytes before = ReadImportSlots();
    // The second round shows that the loader hooks are made anew after everything was unhooked.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CImportHook* hook = Hook("GetDoubleClickTime");
        EXPECT_TRUE(g_LoaderHooksMade);
        // The expected list from head to tail: the five loader hooks stand in front of the hook
        // whose creation brought them. The globals are read again in each round because unhooking
        // sets them to null.
        const struct {
            CImportHook* pointer;
            PROC replacement;
        } expected[] = {
            {g_GetProcAddressHook, ToProc(&GetProcAddressHook)},
            {g_LoadLibraryExWHook, ToProc(&LoadLibraryExWHook)},
            {g_LoadLibraryExAHook, ToProc(&LoadLibraryExAHook)},
            {g_LoadLibraryWHook, ToProc(&LoadLibraryWHook)},
            {g_LoadLibraryAHook, ToProc(&LoadLibraryAHook)},
            {hook, ToProc(&Replacement)},
        };
        CImportHook* listed = g_ImportHooks.load();
        for (const auto& e : expected) {
            ASSERT_NE(nullptr, listed);
            EXPECT_EQ(e.pointer, listed);
            EXPECT_EQ(e.replacement, listed->Replacement());
            listed = listed->Next();
        }
        // The loop fails on a list that is too short, this line on one that is too long.
        EXPECT_EQ(nullptr, listed);
        EXPECT_EQ(RealFunction("Kernel32.dll", "LoadLibraryW"), g_LoadLibraryWHook->ExportedAddress());
        // The library's own slots are never touched.
        EXPECT_EQ(before[GetModuleHandleW(nullptr)], ReadImportSlots()[GetModuleHandleW(nullptr)]);
        // CallThrough must lead to the real function, not to the replacement.
        EXPECT_EQ(GetDoubleClickTime(), FromProc<UINT (*)()>(hook->CallThrough())());

        // From here on the test doesn't use or delete hook any more; the list has been emptied for
        // it.
        UnhookAllImports();
        EXPECT_EQ(nullptr, g_ImportHooks.load());
        EXPECT_FALSE(g_LoaderHooksMade);
        for (CImportHook* pointer : {g_LoadLibraryAHook, g_LoadLibraryWHook, g_LoadLibraryExAHook,
                                     g_LoadLibraryExWHook, g_GetProcAddressHook})
            EXPECT_EQ(nullptr, pointer);
        ExpectSlotsAsBefore(before);
    }
}

// The GetProcAddress redirection is the newest loader redirection, so it goes first when
// everything is unhooked; the others must not reach the real function through it then.
TEST_F(ImportHookInside, ADeletedLoaderHookIsForgottenAtOnce) {
    // Creating this hook is what brings the loader hooks that are deleted below.
    CImportHook* hook = Hook("GetDoubleClickTime");
    PROC real = RealFunction("User32.dll", "GetCaretBlinkTime");
    delete g_GetProcAddressHook;
    EXPECT_EQ(nullptr, g_GetProcAddressHook);
    // With the GetProcAddress hook gone, the lookup must still find the real function and not go
    // through the deleted object.
    EXPECT_EQ(real, GetOriginalProcAddress(GetModuleHandleA("User32.dll"), "GetCaretBlinkTime"));
    delete g_LoadLibraryWHook;
    EXPECT_EQ(nullptr, g_LoadLibraryWHook);
    EXPECT_NE(nullptr, g_LoadLibraryAHook);
    delete hook;
}

TEST_F(ImportHookInside, WithoutSkippingItsOwnModuleTheLibraryIsRedirectedToo) {
    // Read before hooking, because afterwards the same call from this program returns the
    // replacement's value.
    const UINT real = GetDoubleClickTime();
    CImportHook* hook = Hook("GetDoubleClickTime", FALSE);
    EXPECT_EQ(kReplaced, GetDoubleClickTime());
    EXPECT_EQ(real, FromProc<UINT (*)()>(hook->CallThrough())());
    delete hook;
    EXPECT_EQ(real, GetDoubleClickTime());
}

TEST_F(ImportHookInside, ModulesNotLoadedAndFunctionsNotExportedAreNeverFound) {
    for (auto [module, function] : {std::pair("NotLoadedAnywhere.dll", "GetDoubleClickTime"),
                                    std::pair("User32.dll", "NoSuchFunctionAnywhere")}) {
        // The hook lives on the stack, so its destructor takes it out at the end of each round,
        // before TearDown unhooks what is left.
        CImportHook hook(module, function, nullptr, ToProc(&Replacement), TRUE);
        EXPECT_EQ(nullptr, hook.ExportedAddress()) << module << " " << function;
        HMODULE user32 = GetModuleHandleA("User32.dll");
        // For the first pair User32 does export the function, but the hook names another module,
        // so the real address must come back. For the second pair both lookups find nothing.
        EXPECT_EQ(GetProcAddress(user32, function), GetProcAddressHook(user32, function));
    }
}

TEST(ImportHookHelpers, AllocationBases) {
    int onStack = 0;
    EXPECT_EQ(GetModuleHandleW(nullptr),
              GetModuleAllocationBase(reinterpret_cast<const void*>(&Replacement)));
    EXPECT_EQ(GetModuleHandleA("User32.dll"), GetModuleAllocationBase(reinterpret_cast<const void*>(
                                                  RealFunction("User32.dll", "GetDoubleClickTime"))));
    // Any allocated memory has an allocation base, so a result that is not null doesn't prove that
    // the address lies in a module.
    EXPECT_NE(nullptr, GetModuleAllocationBase(&onStack));
    // An address in the kernel half of the address space can't be queried from user mode, and the
    // result must then be null.
    EXPECT_EQ(nullptr,
              GetModuleAllocationBase(reinterpret_cast<const void*>(ULONG_PTR(0xFFFF800000000000ull))));

    VisitedModules visited;
    HMODULE user32 = GetModuleHandleA("User32.dll");
    EXPECT_FALSE(IsModuleVisited(&visited, user32));
    AddVisitedModule(&visited, user32);
    EXPECT_TRUE(IsModuleVisited(&visited, user32));
    EXPECT_FALSE(IsModuleVisited(&visited, GetModuleHandleW(nullptr)));
    // INVALID_HANDLE_VALUE is what a failed snapshot returns, so closing it has to be harmless.
    // There is no result to check.
    CloseSnapshotHandle(INVALID_HANDLE_VALUE);
}

} // namespace
