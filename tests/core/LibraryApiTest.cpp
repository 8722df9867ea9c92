// Library lifetime seen by a host: loading, the factory and the registered messages.
#include <gtest/gtest.h>

#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"

TEST(Factory, UnknownGuidsGiveNull) {
    const GUID others[] = {IID_IUnknown,
                           IID_IClassFactory,
                           {0xA2CFF7F6, 0x2544, 0x46CD, {0xB8, 0xD9, 0xAD, 0x86, 0xC6, 0xB9, 0x86, 0xD4}}};
    for (const GUID& iid : others)
        EXPECT_EQ(nullptr, kalCreateInstance(iid));
}

TEST(Messages, HostsRegisteringTheSameNamesGetTheSameNumbers) {
    // The library registered its messages when it loaded; registering again is a lookup.
    HMODULE library = GetModuleHandleW(L"Kalvox64.dll");
    ASSERT_NE(nullptr, library);
    const wchar_t* names[] = {L"Kalvo::DrawBkgnd", L"MenuXP::GetImage", L"SetTBButtonLayout", L"SFWM_NOTIFY",
                              L"SFWM_GETLAYEREDWINDOW"};
    for (const wchar_t* name : names) {
        UINT number = RegisterWindowMessageW(name);
        EXPECT_GE(number, 0xC000u) << name;
        EXPECT_EQ(number, RegisterWindowMessageW(name)) << name;
    }
    EXPECT_NE(0, FindAtomW(L"kalGlobalSubclassData"));
}

TEST(Lifetime, LoadsAndUnloadsAgain) {
    HMODULE second = LoadLibraryW(L"Kalvox64.dll");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(GetModuleHandleW(L"Kalvox64.dll"), second);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_NE(nullptr, GetModuleHandleW(L"Kalvox64.dll")); // the import keeps it loaded
}
