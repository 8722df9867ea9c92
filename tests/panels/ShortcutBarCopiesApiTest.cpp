// Copies of the library loaded from files of their own, as a plugin host loads them: a
// copy that was unloaded leaves no shortcut-bar class behind, and a copy loaded again at
// another address gives its bars a class of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/LibraryCopies.h"
#include "KalvoxInterfaces.h"

namespace {

const char kShortcutBarClass[] = "Kalvo:OutlookBar";

typedef void* (*CreateInstanceProc)(const GUID&);

// A copy and its kalCreateInstance.
struct PanelCopy : LoadedCopy {
    explicit PanelCopy(const std::wstring& path)
        : LoadedCopy(path), createInstance(Export<CreateInstanceProc>("_Z17kalCreateInstanceRK5_GUID")) {}
    CreateInstanceProc createInstance;
};

HWND CreateHost() {
    return CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 200, 200, 300, 400, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Makes a bar of the copy in a host of its own, checks that the copy's procedure serves
// it, and lets go of both.
void UseABar(const PanelCopy& copy) {
    auto* bar = static_cast<Kalvo::IShortcutBar*>(copy.createInstance(Kalvo::IID_IShortcutBar));
    ASSERT_NE(nullptr, bar);
    HWND host = CreateHost();
    ASSERT_TRUE(bar->Create(host, 1, false, nullptr, nullptr, nullptr, nullptr));
    HWND window = bar->GetWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(copy.Contains(reinterpret_cast<const void*>(GetClassLongPtrA(window, GCLP_WNDPROC))));
    EXPECT_EQ(0, bar->AddItem(0, L"Входящие"));
    MoveWindow(window, 0, 0, 120, 300, TRUE);
    UpdateWindow(window);
    DestroyWindow(host);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0u, bar->Release());
}

bool ClassRemains(HMODULE module) {
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    return GetClassInfoExA(module, kShortcutBarClass, &info) ||
           GetClassInfoExA(nullptr, kShortcutBarClass, &info);
}

using ShortcutBarCopies = LibraryCopiesTest;

TEST_F(ShortcutBarCopies, AnUnloadedCopyLeavesNoClassAndAReloadServesItsOwn) {
    std::wstring path = LibraryCopy(L"Kalvox64-shortcuts.dll");
    PanelCopy first(path);
    ASSERT_NE(nullptr, first.createInstance);
    UseABar(first);
    HMODULE oldModule = first.module;
    LoadedCopy::ModuleRange old = first.Range();
    first.Unload();
    EXPECT_FALSE(ClassRemains(oldModule)) << "a class outlived the module it points into";

    void* held = HoldRange(old);
    PanelCopy again(path);
    ASSERT_NE(nullptr, again.createInstance);
    EXPECT_NE(static_cast<const void*>(old.base), static_cast<const void*>(again.module));
    UseABar(again);
    HMODULE reloaded = again.module;
    again.Unload();
    EXPECT_FALSE(ClassRemains(reloaded));
    if (held != nullptr)
        VirtualFree(held, 0, MEM_RELEASE);
}

} // namespace
