// Redirection of imported functions in every module of the process, by rewriting
// import address table slots.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

// Function pointers of every signature travel as PROC; going through void (*)() is the
// cast the compiler accepts without a warning.
template <typename Function> PROC ToProc(Function function) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}
template <typename Function> Function FromProc(PROC function) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function));
}

// Modules already walked while a newly loaded module and its imports are patched.
using VisitedModules = std::vector<HMODULE>;

// One redirected function. It must outlive the redirection: the replacement reaches the
// real function through CallThrough().
class CImportHook {
public:
    // Links the redirection and writes it into every module of the process. The names are
    // not copied and must live as long as the process.
    CImportHook(LPCSTR module, LPCSTR function, PROC callThrough, PROC replacement, BOOL skipOwnModule);
    // Writes back every slot it changed and unlinks it.
    ~CImportHook();
    CImportHook(const CImportHook&) = delete;
    CImportHook& operator=(const CImportHook&) = delete;

    // Filled and linked, but written into no module yet: the loader redirections are made
    // this way, so that their pointer is kept before any slot can lead to them.
    struct Unpatched {};
    CImportHook(Unpatched, LPCSTR module, LPCSTR function, PROC callThrough, PROC replacement,
                BOOL skipOwnModule);

    void PatchAllModules(BOOL restore);
    void PatchModule(VisitedModules* visited, HMODULE module, BOOL restore);

    PROC CallThrough() const { return m_callThrough; }
    CImportHook* Next() const { return m_next; }
    PROC ExportedAddress() const { return m_exportedAddress; }
    PROC Replacement() const { return m_replacement; }

private:
    PROC* FindSlot(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR& descriptor, PROC sought) const;
    bool ImportsThisFunction(BYTE* base, const IMAGE_THUNK_DATA64& entry) const;
    void Unlink();

    PROC m_callThrough;
    CImportHook* m_next;
    HMODULE m_ownModule;
    LPCSTR m_moduleName;
    LPCSTR m_functionName;
    PROC m_exportedAddress;
    PROC m_replacement;
    BOOL m_skipOwnModule;
};

// Head of the list of every redirection, newest first.
extern std::atomic<CImportHook*> g_ImportHooks;

// Deletes every redirection, newest first, and forgets the loader redirections.
void UnhookAllImports();
// Writes every redirection into a module that has just been loaded and, recursively, into
// the loaded modules it imports. Modules mapped as data files or image resources are left alone.
void PatchNewModule(HMODULE module, DWORD loadFlags);
// The real GetProcAddress, also while GetProcAddress is redirected.
PROC GetOriginalProcAddress(HMODULE module, LPCSTR name);
// Allocation base of the memory holding the address; NULL when VirtualQuery fails.
HMODULE GetModuleAllocationBase(const void* address);

void AddVisitedModule(VisitedModules* visited, HMODULE module);
bool IsModuleVisited(const VisitedModules* visited, HMODULE module);
void CloseSnapshotHandle(HANDLE snapshot);

// Writes one import slot of this process; when the page refuses, it is made writable for
// the write alone. FALSE leaves the slot unchanged.
BOOL WriteImportSlot(PROC* slot, PROC value);
// The fallback of WriteImportSlot: the slot's page made writable, written, and given back
// its protection.
BOOL WriteImportSlotUnprotected(PROC* slot, PROC value);
// The writable protection to use for a page that has the given one; execute rights stay.
DWORD WritableProtection(DWORD protection);
