// A host passes NULL and nullptr where the ANSI and the wide overloads would both take
// them: every such call compiles and does what a null means for that function.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "KalvoxSkin.h"
#include "KalvoxTheme.h"
#include "support/SkinFrameFiles.h"

using namespace skin_files;

namespace {

// These ids are the tests' own; they stay distinct so that elements added to the same window can't
// be mistaken for one another.
const UINT kText = 300, kLink = 301, kImage = 302, kAdded = 303;

std::string NullSkin() {
    // The last two sections carry no Window rectangle: the tests name them when they add a button,
    // status bar parts and bar children at run time.
    const char sections[] = "[Title Text]\nWindow=12,8,20,14\n"
                            "[Home Link]\nWindow=12,8,20,14\n"
                            "[Mark Image]\nWindow=32,5,6,6\nNormal=50,0,6,6\n"
                            "[Statusbar.Left Image]\nWindow=4,20,4,6\nNormal=44,0,4,6\n"
                            "[Statusbar.Text Text]\n"
                            "[Tray Text]\n";
    return WriteSkin("null.skin", std::string(kGeneral) + kFramework + kElements + sections);
}

// Gives each test a fresh, never shown window that already wears the skin, so a test may take the
// skin away or add elements without affecting the next.
struct NullArguments : testing::Test {
    NullArguments() {
        window = CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 80, 80, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        // EXPECT, because gtest's ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(SetWindowSkin(window, NullSkin().c_str()));
    }
    ~NullArguments() override { DestroyWindow(window); }
    HWND window;
};

// The ANSI form turns a null path into an empty one, which never loads: only the wide
// form takes the skin away with TRUE.
TEST_F(NullArguments, SetWindowSkinTakesTheSkinAway) {
    // NULL and nullptr have different types, so overload resolution treats them separately; both
    // spellings need a call of their own.
    EXPECT_TRUE(SetWindowSkin(window, NULL));
    EXPECT_EQ(nullptr, GetPropA(window, "SkinFrameData"));
    EXPECT_FALSE(SetWindowSkin(window, nullptr)) << "nothing left to take away";
    // The skin goes on again so that the nullptr spelling has one to remove.
    ASSERT_TRUE(SetWindowSkin(window, NullSkin().c_str()));
    EXPECT_TRUE(SetWindowSkin(window, nullptr));
    EXPECT_EQ(nullptr, GetPropA(window, "SkinFrameData"));
}

TEST_F(NullArguments, TextsLinksAndTooltipsAreEmptiedAndGettersGiveTheLength) {
    EXPECT_TRUE(AddSkinText(window, "Title Text", kText, NULL));
    EXPECT_EQ(0, GetSkinChildText(window, kText, NULL, 0));
    EXPECT_TRUE(AddSkinChild(window, "Home Link", kLink, nullptr));
    EXPECT_TRUE(AddSkinButton(window, "Tray Text", kAdded, NULL));

    EXPECT_TRUE(SetSkinChildText(window, kText, L"Grüße"));
    // The length counts characters: the word has 5, though UTF-8 would take 7 bytes.
    EXPECT_EQ(5, GetSkinChildText(window, kText, NULL, 0));
    EXPECT_EQ(5, GetSkinText(window, kText, nullptr, 0));
    EXPECT_TRUE(SetSkinText(window, kText, NULL));
    EXPECT_EQ(0, GetSkinText(window, kText, NULL, 0));
    // Filled again, since emptying a text that is already empty would prove nothing about nullptr.
    EXPECT_TRUE(SetSkinChildText(window, kText, L"again"));
    EXPECT_TRUE(SetSkinChildText(window, kText, nullptr));
    // Starting from "old" shows that the getter writes an empty string even when it returns 0.
    wchar_t wide[8] = L"old";
    EXPECT_EQ(0, GetSkinChildText(window, kText, wide, 8));
    EXPECT_STREQ(L"", wide);

    EXPECT_TRUE(SetSkinChildLink(window, kLink, L"https://example.invalid/"));
    EXPECT_EQ(24, GetSkinChildLink(window, kLink, NULL, 0));
    EXPECT_TRUE(SetSkinChildLink(window, kLink, NULL));
    EXPECT_EQ(0, GetSkinChildLink(window, kLink, nullptr, 0));

    EXPECT_TRUE(SetSkinChildToolTip(window, kText, L"Tip"));
    wchar_t tip[8] = L"old";
    EXPECT_EQ(3, GetSkinChildToolTip(window, kText, tip, 8));
    EXPECT_TRUE(SetSkinChildToolTip(window, kText, NULL));
    EXPECT_EQ(0, GetSkinChildToolTip(window, kText, tip, 8)) << "no tooltip left to read";
}

// A null image path drops the element's own image with TRUE; the ANSI form would try to
// load an empty path and fail.
TEST_F(NullArguments, ImagePathsDropTheOwnImage) {
    ASSERT_TRUE(AddSkinChild(window, "Mark Image", kImage, NULL));
    // No image of its own was loaded before, so dropping one succeeds even when there is none.
    EXPECT_TRUE(LoadSkinChildImage(window, kImage, NULL));
    EXPECT_TRUE(LoadSkinChildImage(window, kImage, nullptr));
    // The cast picks the ANSI overload.
    EXPECT_FALSE(LoadSkinChildImage(window, kImage, static_cast<const char*>(nullptr)));
}

TEST_F(NullArguments, StatusBarPartsWithoutText) {
    // The bar's id is negative and wraps to 4294967267 as a UINT.
    const UINT bar = UINT(-29);
    ASSERT_TRUE(FindSkinChild(window, bar));
    // Adding returns the new part's index. Inserting 6 at 0 pushes 5 to index 1, 7 is appended at
    // 2, and 8 goes in at 0, which leaves 8, 6, 5, 7. Both function families work on this one
    // list, hence the count of 4.
    EXPECT_EQ(0, AddSkinSbPart(window, 5, 40, NULL, "Statusbar.Text Text", nullptr));
    EXPECT_EQ(0, GetSkinSbPartText(window, 0, NULL, 0));
    EXPECT_EQ(0, InsertSkinSbPart(window, 6, 40, nullptr, "Statusbar.Text Text", nullptr, 0));
    EXPECT_EQ(2, AddSkinBarChild(window, bar, 30, NULL, "Tray Text", 7));
    EXPECT_EQ(0, InsertSkinBarChild(window, bar, 30, nullptr, "Tray Text", 8, 0));
    EXPECT_EQ(4u, GetSkinSbPartCount(window));

    // The text, tooltip and image calls take an index, and the inserts have moved part 5, so its
    // index is looked up by id.
    const UINT five = UINT(GetSkinSbPartIndex(window, 5));
    EXPECT_TRUE(SetSkinSbPartText(window, five, L"five"));
    EXPECT_EQ(4, GetSkinSbPartText(window, five, nullptr, 0));
    EXPECT_TRUE(SetSkinSbPartText(window, five, NULL));
    EXPECT_EQ(0, GetSkinSbPartText(window, five, NULL, 0));
    EXPECT_TRUE(SetSkinSbPartToolTip(window, five, L"tip"));
    EXPECT_TRUE(SetSkinSbPartToolTip(window, five, NULL));
    wchar_t tip[8] = L"old";
    EXPECT_EQ(0, GetSkinSbPartToolTip(window, five, tip, 8));
    EXPECT_TRUE(LoadSkinSbPartImage(window, five, nullptr));
    EXPECT_TRUE(LoadSkinSbPartImage(window, five, NULL));
}

// A null theme path is the default theme file, the same as no argument at all.
TEST(NullThemePath, LoadsTheDefaultThemeFile) {
    ASSERT_TRUE(LoadColorScheme());
    const COLORS defaults = g_Colors;
    // The unary plus turns each captureless lambda into a plain function pointer, giving the list
    // a single element type. The lambdas are needed because the calls differ in their arguments.
    for (bool (*load)() : {+[] { return LoadColorScheme(nullptr); }, +[] { return LoadColorScheme(NULL); },
                           +[] { return LoadColorScheme(NULL, 0); }}) {
        // Another theme is loaded before each round, and checked to differ, so that equal colours
        // afterwards can only come from the null call.
        ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Ember.thm").c_str()));
        ASSERT_NE(0, std::memcmp(&defaults, &g_Colors, sizeof(COLORS)));
        EXPECT_TRUE(load());
        EXPECT_EQ(0, std::memcmp(&defaults, &g_Colors, sizeof(COLORS)));
    }
}

} // namespace
