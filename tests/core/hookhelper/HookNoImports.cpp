// A module of the tests without an import table: no runtime, an entry point of its own.
#include <windows.h>

extern "C" BOOL WINAPI HookNoImportsEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

extern "C" __declspec(dllexport) int NoImportsValue() {
    return 7;
}
