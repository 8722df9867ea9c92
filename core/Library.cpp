#include "core/Library.h"

#include "core/ComponentRegistry.h"
#include "core/GdiplusToken.h"
#include "core/ImportHook.h"
#include "KalvoxLibrary.h"

HMODULE g_hModule = nullptr;
CRITICAL_SECTION g_LibraryLock;
DWORD g_OsMajorVersion = 0;
DWORD g_OsMinorVersion = 0;

bool IsWindows2000() {
    return g_OsMajorVersion == 5 && g_OsMinorVersion == 0;
}

// These are set during static initialisation, so static initialisers in other source files must
// not rely on them.
const UINT g_msgDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");
const UINT g_msgMenuGetImage = RegisterWindowMessageA("MenuXP::GetImage");
const UINT g_msgSetButtonLayout = RegisterWindowMessageW(L"SetTBButtonLayout");
const UINT g_msgSkinFrameNotify = RegisterWindowMessageW(L"SFWM_NOTIFY");
const UINT g_msgGetLayeredWindow = RegisterWindowMessageW(L"SFWM_GETLAYEREDWINDOW");
const ATOM g_atomGlobalSubclassData = AddAtomW(L"kalGlobalSubclassData");

namespace {

// References on the shared GDI+ start-up that kalStartup took and kalShutdown has not
// given back yet; kalShutdown never releases a reference that another user holds.
UINT g_StartupReferences = 0;

} // namespace

void LibraryProcessAttach(HMODULE module) {
    InitializeCriticalSection(&g_LibraryLock);
    g_hModule = module;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // If the call fails both numbers stay 0 and IsWindows2000 is false.
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    g_OsMajorVersion = version.dwMajorVersion;
    g_OsMinorVersion = version.dwMinorVersion;
}

void PinLibrary() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinLibrary), &module);
}

ATOM PinLibraryForClass(ATOM registered) {
    if (registered != 0)
        PinLibrary();
    return registered;
}

void LibraryProcessDetach() {
    RunUnloadSteps();
    UnhookAllImports();
    DeleteCriticalSection(&g_LibraryLock);
}

KALVOX_API int kalStartup(DWORD) {
    CGdiplusToken* token = GetGdiplusToken(TRUE, TRUE);
    if (token != nullptr)
        ++g_StartupReferences;
    return token != nullptr;
}

// Two successful kalStartup calls allow two releases; a third kalShutdown finds the count at 0 and
// returns. A failed kalStartup adds nothing to the count.
KALVOX_API void kalShutdown() {
    CGdiplusToken* token = GetGdiplusToken(FALSE, FALSE);
    if (token == nullptr || g_StartupReferences == 0)
        return;
    --g_StartupReferences;
    ReleaseGdiplusToken(token);
}
