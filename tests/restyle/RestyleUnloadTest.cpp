// A program that loads the DLL itself, restyles, and frees it again: the library stays
// in the process with everything it handed out, and a host goes on creating dialogs,
// buttons, message boxes and skin buttons, and may load and restyle again. (It links
// the library's archive like every white-box test, but what it checks is the DLL.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/hookhelper/ImportSlots.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"
#include "support/TestProcess.h"
#include "unloadhost/UnloadHostSteps.h"
#include "RestyleTestSupport.h"

namespace {

// A host process: a crash, a stack overflow or a hang there fails the test, not the program.
DWORD RunUnloadHost(const std::wstring& arguments) {
    return RunProcess(L"\"" + BesideTestProgram(L"UnloadHost.exe") + L"\" " + arguments, 60000);
}

std::wstring Quoted(const std::string& path) {
    return L"\"" + std::wstring(path.begin(), path.end()) + L"\"";
}

TEST(RestyleUnload, TheLibraryStaysWithItsRedirectionsAfterFreeLibrary) {
    SetLastError(0);
    SetWindowLongA(nullptr, GWLP_USERDATA, 0); // the program imports what it calls
    PROC* slot = ProgramImportSlot("SetWindowLongA");
    ASSERT_NE(nullptr, slot);

    HMODULE library = LoadLibraryW(L"Kalvox64.dll");
    ASSERT_NE(nullptr, library);
    auto subclass = reinterpret_cast<void (*)()>(GetProcAddress(library, "_Z20GlobalSubclassDialogv"));
    ASSERT_NE(nullptr, subclass);
    subclass();
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(library, GetModuleHandleW(L"Kalvox64.dll"));
    HMODULE owner = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(*slot), &owner);
    EXPECT_EQ(library, owner);
}

TEST(RestyleUnload, AHostGoesOnAfterFreeLibraryAndRestylesAgainAfterALoad) {
    std::string theme = SamplesPath("themes\\Kalvo.thm");
    using namespace image_writer;
    WriteScratchFile("unload.png", RgbaPng(4, 2, Solid(4, 2, {10, 20, 30, 255})));
    std::string skin =
        WriteScratchFile("unload.skn", "[General]\nImage = unload.png\n[One]\nNormal = 0, 0, 4, 2\n");
    EXPECT_EQ(DWORD(kSucceeded), RunUnloadHost(L"restyle " + Quoted(theme) + L" " + Quoted(skin)));
}

TEST(RestyleUnload, ALibraryNeverAskedToRestyleUnloads) {
    EXPECT_EQ(DWORD(kSucceeded), RunUnloadHost(L"plain"));
}

} // namespace
