// A module of the tests that imports HookHelper.dll, so that loading it reaches that module too.
#include <windows.h>

extern "C" __declspec(dllimport) UINT HelperDoubleClickTime();

extern "C" __declspec(dllexport) UINT UserDoubleClickTime() {
    return HelperDoubleClickTime();
}
