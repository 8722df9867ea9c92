// The theme functions as a host sees them through Kalvox64.dll.
#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "KalvoxTheme.h"

TEST(ThemeApi, TheExportedSchemeIsZeroUntilTheFirstLoad) {
    // Holds only while nothing in this process has loaded a theme, so this test must run before
    // the next one.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&g_Colors);
    for (size_t i = 0; i < sizeof(COLORS); ++i)
        ASSERT_EQ(0, bytes[i]) << "byte " << i;
    EXPECT_EQ(0u, GetUIGradient("dialog/background").from); // zero is black, not "none"
}

TEST(ThemeApi, AHostSeesTheLoadedThemeThroughTheExportedRecord) {
    // The pointer and the reference are taken before the first load and read after both. They see
    // the new values because a load fills the exported record in place and does not move it.
    const COLORREF* border = &g_Colors.Window.Border;
    const GRADIENT& dialog = GetUIGradient("dialog/background");
    ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()));
    EXPECT_EQ(0x800000u, *border);
    EXPECT_EQ(RGB(0xF6, 0xF9, 0xFF), dialog.from);
    EXPECT_EQ(*border, GetUIColor("window/border"));

    std::string ember = SamplesPath("themes\\Ember.thm");
    std::wstring wide(ember.begin(), ember.end());
    ASSERT_TRUE(LoadColorScheme(wide.c_str()));
    EXPECT_EQ(RGB(0x5A, 0x1E, 0x0A), *border);
    EXPECT_EQ(RGB(0x50, 0x36, 0x28), dialog.from);
    EXPECT_EQ(&g_Colors.Dialog.Background, &dialog);
    EXPECT_EQ(0x80000000u, GetUIStyle("filedeck/splitter/style"));
    EXPECT_EQ(1, g_Colors.ViewWindow.Background.horizontal);
}
