// A program that loads the DLL itself, restyles, and unloads it again: every import slot
// of the process is back byte for byte. (It links the library's archive like every
// white-box test, but what it checks is the DLL's own redirection.)
#include <gtest/gtest.h>

#include <windows.h>

#include "core/hookhelper/ImportSlots.h"
#include "RestyleTestSupport.h"

namespace {

TEST(RestyleUnload, ImportSlotsGoBackExactlyWhenTheLibraryUnloads) {
    SetLastError(0);
    SetWindowLongA(nullptr, GWLP_USERDATA, 0); // the program imports what it calls
    PROC* slot = ProgramImportSlot("SetWindowLongA");
    ASSERT_NE(nullptr, slot);
    PROC real = *slot;
    ImportSlotBytes before = ReadImportSlots();

    HMODULE library = LoadLibraryW(L"Kalvox64.dll");
    ASSERT_NE(nullptr, library);
    auto subclass = reinterpret_cast<void (*)()>(GetProcAddress(library, "_Z20GlobalSubclassDialogv"));
    ASSERT_NE(nullptr, subclass);
    subclass();
    HMODULE owner = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(*slot), &owner);
    EXPECT_EQ(library, owner);

    // Nothing of the classes it took over may be created from here on: their procedures
    // stay in place and leave with the library.
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"Kalvox64.dll"));
    EXPECT_EQ(real, *slot);
    ExpectSlotsAsBefore(before);
}

} // namespace
