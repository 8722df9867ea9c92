/*
 * Forwards process attach and detach to the library, after switching off thread attach and detach
 * notices.
 */
#include "core/Library.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        LibraryProcessAttach(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        LibraryProcessDetach();
    }
    return TRUE;
}
