/*
 * Redirects imported functions by overwriting import address table slots, the cells through which
 * a module calls other modules. Building a CImportHook finds the function's exported address,
 * links the object into g_ImportHooks, makes sure the loader redirections exist and then walks the
 * loaded modules. The destructor makes the same walk with the two addresses swapped. A module
 * loaded later comes in through PatchNewModule, which applies each linked redirection to it and to
 * the modules it imports. All slots are written through WriteImportSlot.
 */
#include "core/ImportHook.h"

#include <imagehlp.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>

#include "core/LoaderHooks.h"

std::atomic<CImportHook*> g_ImportHooks{nullptr};

namespace {

// Flags under which the loader maps a file that is not an initialised image.
constexpr DWORD kNotAnImage =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

// Owns the handle for one walk, and is not copyable so that the handle is closed once. Creation
// may fail, so users compare Handle() with INVALID_HANDLE_VALUE first.
class ModuleSnapshot {
public:
    ModuleSnapshot() : m_handle(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId())) {}
    ~ModuleSnapshot() { CloseSnapshotHandle(m_handle); }
    ModuleSnapshot(const ModuleSnapshot&) = delete;
    ModuleSnapshot& operator=(const ModuleSnapshot&) = delete;
    HANDLE Handle() const { return m_handle; }

private:
    HANDLE m_handle;
};

// NULL for a module that is not loaded: a NULL module would name the program itself.
PROC FindExport(LPCSTR module, LPCSTR function) {
    // GetModuleHandleA neither loads the module nor adds a reference. The lookup happens once, in
    // the constructor, so a redirection of a module not loaded by then keeps a null address and
    // PatchModule does nothing for it.
    HMODULE exporter = GetModuleHandleA(module);
    return exporter == nullptr ? nullptr : GetOriginalProcAddress(exporter, function);
}

IMAGE_IMPORT_DESCRIPTOR* ImportDescriptors(HMODULE module) {
    ULONG size = 0;
    // TRUE says the module is mapped as an image, so offsets apply directly to its base. The
    // result is null for a module without an import directory.
    return static_cast<IMAGE_IMPORT_DESCRIPTOR*>(
        ImageDirectoryEntryToData(module, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
}

// Recurses together with PatchModule, and the visited list ends import cycles. The starting module
// is not in the list: with A importing B and B importing A, A is walked a second time, then finds
// B visited and stops.
void PatchImportedModules(CImportHook* hook, VisitedModules* visited, BYTE* base, BOOL restore,
                          const IMAGE_IMPORT_DESCRIPTOR* descriptors) {
    for (const IMAGE_IMPORT_DESCRIPTOR* descriptor = descriptors; descriptor->Name != 0; ++descriptor) {
        HMODULE imported = GetModuleHandleA(reinterpret_cast<LPCSTR>(base + descriptor->Name));
        if (imported == nullptr || IsModuleVisited(visited, imported))
            continue;
        // Recorded before descending; otherwise two modules importing each other would recurse
        // without end.
        AddVisitedModule(visited, imported);
        hook->PatchModule(visited, imported, restore);
    }
}

} // namespace

// The address of a function in this library gives m_ownModule, whether the code runs from a DLL or
// is linked into a program.
CImportHook::CImportHook(Unpatched, LPCSTR module, LPCSTR function, PROC callThrough, PROC replacement,
                         BOOL skipOwnModule)
    : m_callThrough(callThrough), m_next(nullptr),
      m_ownModule(GetModuleAllocationBase(reinterpret_cast<const void*>(&UnhookAllImports))),
      m_moduleName(module), m_functionName(function), m_exportedAddress(FindExport(module, function)),
      m_replacement(replacement), m_skipOwnModule(skipOwnModule) {
    // Loader redirections on other threads walk the list: only a finished object joins it.
    m_next = g_ImportHooks.load();
    g_ImportHooks.store(this);
}

CImportHook::CImportHook(LPCSTR module, LPCSTR function, PROC callThrough, PROC replacement,
                         BOOL skipOwnModule)
    : CImportHook(Unpatched{}, module, function, callThrough, replacement, skipOwnModule) {
    // This object is already linked, so once the loader redirections work, a module loaded during
    // the walk below is patched through PatchNewModule even if the snapshot lacks it.
    MakeLoaderHooks();
    PatchAllModules(FALSE);
}

// Slots are restored first, while g_GetProcAddressHook, which may be this very object, can still
// serve lookups by ordinal. The loader pointer is cleared before the memory goes, so that
// RealFunction falls back to the library's own import.
CImportHook::~CImportHook() {
    PatchAllModules(TRUE);
    ForgetLoaderHook(this);
    Unlink();
}

void CImportHook::Unlink() {
    CImportHook* head = g_ImportHooks.load();
    if (head == this) {
        g_ImportHooks.store(m_next);
        return;
    }
    for (CImportHook* hook = head; hook != nullptr; hook = hook->m_next) {
        if (hook->m_next == this) {
            hook->m_next = m_next;
            return;
        }
    }
}

void CImportHook::PatchAllModules(BOOL restore) {
    ModuleSnapshot snapshot;
    MODULEENTRY32W entry = {};
    // Module32FirstW fails unless the size is set.
    entry.dwSize = sizeof(entry);
    if (snapshot.Handle() == INVALID_HANDLE_VALUE || !Module32FirstW(snapshot.Handle(), &entry))
        return;
    do {
        // No visited list is passed: the snapshot already names the modules, so following imports
        // would only repeat work.
        PatchModule(nullptr, entry.hModule, restore);
    } while (Module32NextW(snapshot.Handle(), &entry));
}

// With exported address E and replacement R, patching looks for E and writes R, while restoring
// looks for R and writes E. A slot holding neither is left alone. Skipping the own module leaves
// its imports real, which the replacements need to reach the system function.
void CImportHook::PatchModule(VisitedModules* visited, HMODULE module, BOOL restore) {
    if (m_exportedAddress == nullptr || (m_skipOwnModule && module == m_ownModule))
        return;
    IMAGE_IMPORT_DESCRIPTOR* descriptors = ImportDescriptors(module);
    if (descriptors == nullptr)
        return;
    BYTE* base = reinterpret_cast<BYTE*>(module);
    // Comes before the search below, whose early return would otherwise cut off the imports of a
    // module that does not itself use the function.
    if (visited != nullptr)
        PatchImportedModules(this, visited, base, restore, descriptors);

    const IMAGE_IMPORT_DESCRIPTOR* chosen = descriptors;
    // Case is ignored because import tables spell names differently: "KERNEL32.dll" must match
    // "Kernel32.dll".
    while (chosen->Name != 0 && lstrcmpiA(reinterpret_cast<LPCSTR>(base + chosen->Name), m_moduleName) != 0)
        ++chosen;
    if (chosen->Name == 0 || chosen->FirstThunk == 0)
        return;
    PROC sought = restore ? m_replacement : m_exportedAddress;
    if (PROC* slot = FindSlot(base, *chosen, sought))
        WriteImportSlot(slot, restore ? m_exportedAddress : m_replacement);
}

// Two redirections may share one replacement: the slot is told apart by the name in the
// module's import name table, where the module has one, not by its value alone.
PROC* CImportHook::FindSlot(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR& descriptor, PROC sought) const {
    // The two tables run in parallel: slots[i] holds the bound address of the import that names[i]
    // describes. A null slot ends the table.
    PROC* slots = reinterpret_cast<PROC*>(base + descriptor.FirstThunk);
    const IMAGE_THUNK_DATA64* names =
        descriptor.OriginalFirstThunk == 0
            ? nullptr
            : reinterpret_cast<IMAGE_THUNK_DATA64*>(base + descriptor.OriginalFirstThunk);
    for (size_t i = 0; slots[i] != nullptr; ++i) {
        if (slots[i] != sought)
            continue;
        if (names == nullptr || names[i].u1.AddressOfData == 0 || ImportsThisFunction(base, names[i]))
            return &slots[i];
    }
    return nullptr;
}

bool CImportHook::ImportsThisFunction(BYTE* base, const IMAGE_THUNK_DATA64& entry) const {
    // The top bit marks an import by ordinal, which has no name to compare. 0x8000000000000011 is
    // ordinal 17; it is resolved to an address and matched against the exported one.
    if (IMAGE_SNAP_BY_ORDINAL64(entry.u1.Ordinal)) {
        LPCSTR ordinal = MAKEINTRESOURCEA(IMAGE_ORDINAL64(entry.u1.Ordinal));
        return GetOriginalProcAddress(GetModuleHandleA(m_moduleName), ordinal) == m_exportedAddress;
    }
    // Without the top bit the entry is an offset from the module base to a hint followed by the
    // name.
    auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + entry.u1.AddressOfData);
    return std::strcmp(reinterpret_cast<const char*>(byName->Name), m_functionName) == 0;
}

// Each destructor unlinks its object, so the head is read afresh until the list is empty. Linked
// objects must therefore have been made with new.
void UnhookAllImports() {
    while (CImportHook* head = g_ImportHooks.load())
        delete head;
    ForgetLoaderHooks();
}

void PatchNewModule(HMODULE module, DWORD loadFlags) {
    // The loader marks the handle of a data-file or image-resource mapping in its low bits.
    if (module == nullptr || (loadFlags & kNotAnImage) != 0 || (reinterpret_cast<ULONG_PTR>(module) & 3) != 0)
        return;
    for (CImportHook* hook = g_ImportHooks.load(); hook != nullptr; hook = hook->Next()) {
        // A fresh list for each redirection: a shared one would make the second redirection skip
        // every import the first had walked.
        VisitedModules visited;
        hook->PatchModule(&visited, module, FALSE);
    }
}

PROC GetOriginalProcAddress(HMODULE module, LPCSTR name) {
    // GetProcAddressHook depends on this path to reach the system function instead of itself.
    if (g_GetProcAddressHook != nullptr)
        return FromProc<decltype(&GetProcAddress)>(g_GetProcAddressHook->CallThrough())(module, name);
    return GetProcAddress(module, name);
}

HMODULE GetModuleAllocationBase(const void* address) {
    MEMORY_BASIC_INFORMATION info = {};
    // For an address inside a loaded image the allocation base is the image base, which is also
    // its module handle.
    if (VirtualQuery(address, &info, sizeof(info)) == 0)
        return nullptr;
    return static_cast<HMODULE>(info.AllocationBase);
}

void AddVisitedModule(VisitedModules* visited, HMODULE module) {
    visited->push_back(module);
}

bool IsModuleVisited(const VisitedModules* visited, HMODULE module) {
    return std::find(visited->begin(), visited->end(), module) != visited->end();
}

void CloseSnapshotHandle(HANDLE snapshot) {
    if (snapshot != INVALID_HANDLE_VALUE)
        CloseHandle(snapshot);
}

BOOL WriteImportSlot(PROC* slot, PROC value) {
    // On a read-only page WriteProcessMemory reports failure where a plain store would fault.
    if (WriteProcessMemory(GetCurrentProcess(), slot, &value, sizeof(value), nullptr))
        return TRUE;
    return WriteImportSlotUnprotected(slot, value);
}

// Only the slot's own page changes protection, and code on it stays executable: an import
// table may share a page with code that another thread runs meanwhile.
BOOL WriteImportSlotUnprotected(PROC* slot, PROC value) {
    MEMORY_BASIC_INFORMATION info = {};
    if (VirtualQuery(slot, &info, sizeof(info)) == 0 || info.State != MEM_COMMIT)
        return FALSE;
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(value), WritableProtection(info.Protect), &previous))
        return FALSE;
    BOOL written = WriteProcessMemory(GetCurrentProcess(), slot, &value, sizeof(value), nullptr);
    // Runs even when the write failed. The last argument may not be null, or the call fails and
    // the page stays writable, so previous also receives the unneeded old value.
    VirtualProtect(slot, sizeof(value), previous, &previous);
    return written;
}

// PAGE_READONLY becomes PAGE_READWRITE, and PAGE_EXECUTE_READ becomes PAGE_EXECUTE_READWRITE.
DWORD WritableProtection(DWORD protection) {
    constexpr DWORD kExecute =
        PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protection & kExecute) != 0 ? PAGE_EXECUTE_READWRITE : PAGE_READWRITE;
}
