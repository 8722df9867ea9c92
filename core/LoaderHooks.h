// The redirections of the module loaders and of GetProcAddress that keep modules loaded
// later, and functions looked up by name, redirected too.
#pragma once

#include <windows.h>

class CImportHook;

extern CImportHook* g_LoadLibraryAHook;
extern CImportHook* g_LoadLibraryWHook;
extern CImportHook* g_LoadLibraryExAHook;
extern CImportHook* g_LoadLibraryExWHook;
extern CImportHook* g_GetProcAddressHook;
extern BOOL g_LoaderHooksMade;

// Makes the five loader redirections unless they exist already.
void MakeLoaderHooks();
// Clears the pointer of a loader redirection that is being deleted.
void ForgetLoaderHook(const CImportHook* hook);
// Clears the five pointers and the flag, so that the next redirection makes them again.
void ForgetLoaderHooks();

HMODULE WINAPI LoadLibraryAHook(LPCSTR name);
HMODULE WINAPI LoadLibraryWHook(LPCWSTR name);
HMODULE WINAPI LoadLibraryExAHook(LPCSTR name, HANDLE file, DWORD flags);
HMODULE WINAPI LoadLibraryExWHook(LPCWSTR name, HANDLE file, DWORD flags);
FARPROC WINAPI GetProcAddressHook(HMODULE module, LPCSTR name);
