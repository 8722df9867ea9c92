// A module of the tests that imports nothing: no runtime, an entry point of its own. The
// linker still writes an import directory, holding only the closing descriptor.
#include <windows.h>

extern "C" BOOL WINAPI HookNoImportsEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

extern "C" __declspec(dllexport) int NoImportsValue() {
    return 7;
}
