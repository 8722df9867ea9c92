// Test entry points of a build of the library that the redirection tests load, redirect
// through and unload themselves. Kalvox64.dll has none of them.
#include "core/ImportHook.h"

extern "C" __declspec(dllexport) UINT WINAPI TestReplacement() {
    return 4242;
}

// Redirects a function of user32 without an argument that answers a UINT to TestReplacement.
extern "C" __declspec(dllexport) CImportHook* TestInstallHook(LPCSTR function) {
    HMODULE user32 = GetModuleHandleA("User32.dll");
    return new CImportHook("User32.dll", function, GetOriginalProcAddress(user32, function),
                           ToProc(&TestReplacement), TRUE);
}

extern "C" __declspec(dllexport) void TestRemoveHook(CImportHook* hook) {
    delete hook;
}

extern "C" __declspec(dllexport) void TestUnhookAll() {
    UnhookAllImports();
}

extern "C" __declspec(dllexport) UINT TestLibraryDoubleClickTime() {
    return GetDoubleClickTime();
}

extern "C" __declspec(dllexport) HMODULE TestLibraryLoad(LPCWSTR name) {
    return LoadLibraryW(name);
}

extern "C" __declspec(dllexport) FARPROC TestLibraryGetProcAddress(HMODULE module, LPCSTR name) {
    return GetProcAddress(module, name);
}
