// Copies of the library loaded from files of their own, as a plugin host loads them: a
// copy that was unloaded leaves no drop-shadow class behind, a copy loaded again at
// another address and two copies side by side each give their shadows their own class.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/LibraryCopies.h"
#include "support/SkinFrameFiles.h"
#include "support/TestPaths.h"
#include "support/TestWindow.h"

using namespace skin_files;

namespace {

const char kShadowClass[] = "~.~.~.~";

typedef BOOL (*SetWindowSkinProc)(HWND, const wchar_t*);

// A copy and its SetWindowSkin.
struct SkinCopy : LoadedCopy {
    explicit SkinCopy(const std::wstring& path)
        : LoadedCopy(path), setWindowSkin(Export<SetWindowSkinProc>("_Z13SetWindowSkinP6HWND__PKw")) {}
    SetWindowSkinProc setWindowSkin;
};

std::wstring ShadowSkin() {
    return Wide(
        WriteSkin("copies-shadow.skin", std::string(kGeneral) + kFramework + "[Shadow]\nDarkness=180\n"));
}

HWND CreateHost() {
    return CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 200, 200, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The shadow window the library made for the window; null when there is none.
HWND ShadowOf(HWND window) {
    return OwnedWindowOfClass(window, kShadowClass);
}

// The shadow's procedure as its class holds it.
const void* ShadowProcedure(HWND shadow) {
    return reinterpret_cast<const void*>(GetClassLongPtrA(shadow, GCLP_WNDPROC));
}

using LibraryCopies = LibraryCopiesTest;

TEST_F(LibraryCopies, AnUnloadedCopyLeavesNoShadowClassAndAReloadServesItsOwn) {
    std::wstring path = LibraryCopy(L"Kalvox64-reloaded.dll");
    SkinCopy first(path);
    ASSERT_NE(nullptr, first.setWindowSkin);
    HWND window = CreateHost();
    ASSERT_TRUE(first.setWindowSkin(window, ShadowSkin().c_str()));
    HWND shadow = ShadowOf(window);
    ASSERT_NE(nullptr, shadow);
    EXPECT_TRUE(first.Contains(ShadowProcedure(shadow)));
    EXPECT_TRUE(first.setWindowSkin(window, nullptr));
    EXPECT_FALSE(IsWindow(shadow));
    LoadedCopy::ModuleRange old = first.Range();
    first.Unload();
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(GetClassInfoExA(nullptr, kShadowClass, &info)) << "a process-wide class outlived its module";

    // The old range held, so the next load lands elsewhere.
    void* held = HoldRange(old);
    SkinCopy again(path);
    ASSERT_NE(nullptr, again.setWindowSkin);
    EXPECT_NE(static_cast<const void*>(old.base), static_cast<const void*>(again.module));
    ASSERT_TRUE(again.setWindowSkin(window, ShadowSkin().c_str()));
    shadow = ShadowOf(window);
    ASSERT_NE(nullptr, shadow);
    EXPECT_TRUE(again.Contains(ShadowProcedure(shadow)));
    SetWindowPos(window, nullptr, 230, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(again.setWindowSkin(window, nullptr));
    DestroyWindow(window);
    again.Unload();
    if (held != nullptr)
        VirtualFree(held, 0, MEM_RELEASE);
}

TEST_F(LibraryCopies, TwoCopiesSideBySideEachShadowWithTheirOwnClass) {
    SkinCopy one(LibraryCopy(L"Kalvox64-one.dll"));
    SkinCopy two(LibraryCopy(L"Kalvox64-two.dll"));
    ASSERT_NE(nullptr, one.setWindowSkin);
    ASSERT_NE(nullptr, two.setWindowSkin);
    ASSERT_NE(one.module, two.module);
    HWND first = CreateHost(), second = CreateHost();
    ASSERT_TRUE(one.setWindowSkin(first, ShadowSkin().c_str()));
    ASSERT_TRUE(two.setWindowSkin(second, ShadowSkin().c_str()));
    HWND firstShadow = ShadowOf(first), secondShadow = ShadowOf(second);
    ASSERT_NE(nullptr, firstShadow);
    ASSERT_NE(nullptr, secondShadow);
    EXPECT_TRUE(one.Contains(ShadowProcedure(firstShadow)));
    EXPECT_TRUE(two.Contains(ShadowProcedure(secondShadow)));
    // The first copy goes while the second's shadow stays and follows its window.
    EXPECT_TRUE(one.setWindowSkin(first, nullptr));
    DestroyWindow(first);
    one.Unload();
    SetWindowPos(second, nullptr, 260, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(IsWindow(secondShadow));
    EXPECT_TRUE(two.setWindowSkin(second, nullptr));
    DestroyWindow(second);
    two.Unload();
}

} // namespace
