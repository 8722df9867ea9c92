/*
 * Keeps redirections complete after the first walk over the modules. The four LoadLibrary
 * replacements call the real loader and then hand the new module to PatchNewModule, while
 * GetProcAddressHook answers lookups with the replacement of a matching redirection. The five
 * global pointers refer to objects that the g_ImportHooks list also holds, so CImportHook's
 * destructor clears them before the memory is freed.
 */
#include "core/LoaderHooks.h"

#include <new>

#include "core/ExceptionBoundary.h"
#include "core/ImportHook.h"

CImportHook* g_LoadLibraryAHook = nullptr;
CImportHook* g_LoadLibraryWHook = nullptr;
CImportHook* g_LoadLibraryExAHook = nullptr;
CImportHook* g_LoadLibraryExWHook = nullptr;
CImportHook* g_GetProcAddressHook = nullptr;
BOOL g_LoaderHooksMade = FALSE;

namespace {

const LPCSTR kLoaderModule = "Kernel32.dll";

// The Unpatched constructor does not call MakeLoaderHooks again. The final TRUE spares the
// library's own imports; otherwise the fallback in RealFunction would lead back into the
// replacement. If allocation fails, just this function stays unredirected.
void MakeLoaderHook(CImportHook*& hook, LPCSTR function, PROC real, PROC replacement) {
    hook = new (std::nothrow)
        CImportHook(CImportHook::Unpatched{}, kLoaderModule, function, real, replacement, TRUE);
    if (hook != nullptr)
        hook->PatchAllModules(FALSE);
}

// The real function behind a loader redirection. The library's own import is the same
// function and serves a caller that still held the slot's value when the redirection went.
template <typename Function> Function RealFunction(const CImportHook* hook, Function ownImport) {
    return hook != nullptr ? FromProc<Function>(hook->CallThrough()) : ownImport;
}

} // namespace

void MakeLoaderHooks() {
    if (g_LoaderHooksMade)
        return;
    // Stays set even if a redirection could not be made, so there is no new attempt until
    // ForgetLoaderHooks clears it.
    g_LoaderHooksMade = TRUE;
    MakeLoaderHook(g_LoadLibraryAHook, "LoadLibraryA", ToProc(&LoadLibraryA), ToProc(&LoadLibraryAHook));
    MakeLoaderHook(g_LoadLibraryWHook, "LoadLibraryW", ToProc(&LoadLibraryW), ToProc(&LoadLibraryWHook));
    MakeLoaderHook(g_LoadLibraryExAHook, "LoadLibraryExA", ToProc(&LoadLibraryExA),
                   ToProc(&LoadLibraryExAHook));
    MakeLoaderHook(g_LoadLibraryExWHook, "LoadLibraryExW", ToProc(&LoadLibraryExW),
                   ToProc(&LoadLibraryExWHook));
    MakeLoaderHook(g_GetProcAddressHook, "GetProcAddress", ToProc(&GetProcAddress),
                   ToProc(&GetProcAddressHook));
}

// Called for every redirection being deleted; an ordinary one matches no pointer and changes
// nothing. The made flag is left as it is.
void ForgetLoaderHook(const CImportHook* hook) {
    for (CImportHook** pointer : {&g_LoadLibraryAHook, &g_LoadLibraryWHook, &g_LoadLibraryExAHook,
                                  &g_LoadLibraryExWHook, &g_GetProcAddressHook}) {
        if (*pointer == hook)
            *pointer = nullptr;
    }
}

void ForgetLoaderHooks() {
    g_LoadLibraryAHook = nullptr;
    g_LoadLibraryWHook = nullptr;
    g_LoadLibraryExAHook = nullptr;
    g_LoadLibraryExWHook = nullptr;
    g_GetProcAddressHook = nullptr;
    g_LoaderHooksMade = FALSE;
}

// The hooks stand in for system functions: whatever happens while patching, the caller
// gets the module it asked for and no exception.
static void PatchNewModuleSafely(HMODULE module, DWORD flags) {
    CatchAtBoundary<bool>(false, [&] {
        PatchNewModule(module, flags);
        return true;
    });
}

HMODULE WINAPI LoadLibraryAHook(LPCSTR name) {
    HMODULE module = RealFunction(g_LoadLibraryAHook, &LoadLibraryA)(name);
    // LoadLibraryA takes no flags, so 0 is passed. A failed load gives a null module, which
    // PatchNewModule ignores.
    PatchNewModuleSafely(module, 0);
    return module;
}

HMODULE WINAPI LoadLibraryWHook(LPCWSTR name) {
    HMODULE module = RealFunction(g_LoadLibraryWHook, &LoadLibraryW)(name);
    PatchNewModuleSafely(module, 0);
    return module;
}

HMODULE WINAPI LoadLibraryExAHook(LPCSTR name, HANDLE file, DWORD flags) {
    HMODULE module = RealFunction(g_LoadLibraryExAHook, &LoadLibraryExA)(name, file, flags);
    // The caller's flags go along so that a module mapped with LOAD_LIBRARY_AS_DATAFILE, for
    // example, is not patched.
    PatchNewModuleSafely(module, flags);
    return module;
}

HMODULE WINAPI LoadLibraryExWHook(LPCWSTR name, HANDLE file, DWORD flags) {
    HMODULE module = RealFunction(g_LoadLibraryExWHook, &LoadLibraryExW)(name, file, flags);
    PatchNewModuleSafely(module, flags);
    return module;
}

FARPROC WINAPI GetProcAddressHook(HMODULE module, LPCSTR name) {
    PROC real = GetOriginalProcAddress(module, name);
    if (real == nullptr)
        return nullptr;
    // Matching by address also covers lookups by ordinal. The newest redirection of a function
    // wins, and the loader redirections are in the list too: asking for LoadLibraryW yields
    // LoadLibraryWHook.
    for (CImportHook* hook = g_ImportHooks.load(); hook != nullptr; hook = hook->Next()) {
        if (hook->ExportedAddress() == real)
            return hook->Replacement();
    }
    return real;
}
