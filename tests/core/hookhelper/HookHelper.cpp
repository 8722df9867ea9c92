// A module of the tests that imports the functions they redirect, both from one descriptor.
#include <windows.h>

extern "C" __declspec(dllexport) UINT HelperDoubleClickTime() {
    return GetDoubleClickTime();
}

extern "C" __declspec(dllexport) UINT HelperCaretBlinkTime() {
    return GetCaretBlinkTime();
}

extern "C" __declspec(dllexport) FARPROC HelperGetProcAddress(HMODULE module, LPCSTR name) {
    return GetProcAddress(module, name);
}
