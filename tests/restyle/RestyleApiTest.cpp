// The restyling as a host sees it through the DLL: its imports of the rectangle and
// window-long functions lead into the library, and its dialogs take the theme.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/DialogTemplate.h"
#include "support/TestPaths.h"
#include "KalvoxRestyle.h"
#include "KalvoxTheme.h"
#include "RestyleTestSupport.h"

namespace {

class RestyleHostEnvironment : public testing::Environment {
public:
    // Runs once before the tests, with the theme in place before the takeover that relies on it.
    void SetUp() override {
        std::string theme = SamplesPath("themes\\Kalvo.thm");
        ASSERT_TRUE(LoadColorScheme(theme.c_str()));
        GlobalSubclassDialog();
    }
};
testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new RestyleHostEnvironment);

// Finds the module whose image contains the address, null when there is none. The reference count
// is left alone, so the caller has nothing to release.
HMODULE ModuleOf(const void* address) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

TEST(RestyleHost, RedirectsTheProgramsRectangleAndWindowLongImports) {
    RECT rect = {0, 0, 10, 10};
    AdjustWindowRect(&rect, WS_CHILD, FALSE); // the program imports what it calls
    HMODULE library = GetModuleHandleW(L"Kalvox64.dll");
    ASSERT_NE(nullptr, library);
    // The other two names are in the import table because tests further down call them directly.
    for (const char* function : {"AdjustWindowRectEx", "AdjustWindowRect", "SetWindowLongA"}) {
        PROC* slot = ProgramImportSlot(function);
        ASSERT_NE(nullptr, slot) << function;
        // Compares the owning module and not a function address, so the test needs to know nothing
        // about the replacement functions.
        EXPECT_EQ(library, ModuleOf(reinterpret_cast<const void*>(*slot))) << function;
    }
}

TEST(RestyleHost, RectanglesOfWindowsWithoutASkinnedDialogAreTheRealFunctions) {
    // Taken from user32's export table, which bypasses the program's import slot. A plain call
    // would go through the redirected slot, and the library would be compared with itself.
    auto real = reinterpret_cast<decltype(&AdjustWindowRectEx)>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectEx")));
    const struct {
        DWORD style, exStyle;
        BOOL menu;
    } cases[] = {{WS_CAPTION | WS_SYSMENU, 0, FALSE},
                 {WS_CAPTION, 0, TRUE},
                 {WS_CHILD, 0, FALSE},
                 {WS_POPUP, WS_EX_DLGMODALFRAME, FALSE}};
    for (const auto& c : cases) {
        // Both rectangles start out equal, so any difference afterwards comes from the two
        // functions.
        RECT expected = {10, 20, 110, 220}, got = expected;
        real(&expected, c.style, c.menu, c.exStyle);
        EXPECT_TRUE(AdjustWindowRectEx(&got, c.style, c.menu, c.exStyle));
        EXPECT_TRUE(EqualRect(&expected, &got)) << c.style;
    }
}

TEST(RestyleHost, SetWindowLongAKeepsUnicodeWindowsUnicode) {
    WNDCLASSW wide = {};
    wide.lpszClassName = L"RestyleWideProbe";
    // Registering through the W function with a W procedure is what makes the window Unicode; the
    // ASSERT below confirms this starting point.
    wide.lpfnWndProc = DefWindowProcW;
    RegisterClassW(&wide);
    HWND window = CreateWindowExW(0, L"RestyleWideProbe", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(IsWindowUnicode(window));
    // Each call returns the value it replaces: a new window's 0 first, then 42. The 7 stored last
    // is read back through GetWindowLongW, whose import is not among the three checked above.
    EXPECT_EQ(0, SetWindowLongA(window, GWLP_USERDATA, 42));
    EXPECT_EQ(42, SetWindowLongA(window, GWLP_USERDATA, 7));
    EXPECT_EQ(7, GetWindowLongW(window, GWLP_USERDATA));
    EXPECT_TRUE(IsWindowUnicode(window));
    DestroyWindow(window);
}

TEST(RestyleHost, TheHostsDialogTakesTheThemeGradient) {
    HWND dialog = CreateTestDialog(DialogTemplate(WS_POPUP, 150, 100));
    ASSERT_NE(nullptr, dialog);
    Painted painted(dialog, WM_ERASEBKGND);
    EXPECT_EQ(1, painted.result);
    // The last row is height - 1, one step short of the gradient's end colour, since
    // ExpectedDialogRow divides by the full height.
    int last = painted.height() - 1;
    EXPECT_TRUE(NearColour(ExpectedDialogRow(0, painted.height()), painted.Colour(4, 0), 3));
    EXPECT_TRUE(NearColour(ExpectedDialogRow(last, painted.height()), painted.Colour(4, last), 3));
    DestroyWindow(dialog);
}

} // namespace
