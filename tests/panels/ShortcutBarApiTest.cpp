// The shortcut bar as a host gets it from Kalvox64.dll: the factory object and its
// references, and the bar that each sample theme's shortcut-bar skin paints.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "support/DibPixels.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "KalvoxImages.h"
#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"
#include "KalvoxTheme.h"

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 360;
constexpr UINT kBarId = 7;

Kalvo::IShortcutBar* NewBar() {
    return static_cast<Kalvo::IShortcutBar*>(kalCreateInstance(Kalvo::IID_IShortcutBar));
}

TEST(ShortcutBarHost, FactoryObjectCountsItsReferences) {
    Kalvo::IShortcutBar* bar = NewBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(2u, bar->AddRef());
    EXPECT_EQ(1u, bar->Release());
    void* unknown = nullptr;
    ASSERT_EQ(S_OK, bar->QueryInterface(IID_IUnknown, &unknown));
    EXPECT_EQ(static_cast<void*>(bar), unknown);
    void* same = nullptr;
    ASSERT_EQ(S_OK, bar->QueryInterface(Kalvo::IID_IShortcutBar, &same));
    EXPECT_EQ(static_cast<void*>(bar), same);
    void* skin = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, bar->QueryInterface(Kalvo::IID_ISkin, &skin));
    EXPECT_EQ(nullptr, skin);
    EXPECT_EQ(2u, bar->Release());
    EXPECT_EQ(1u, bar->Release());
    EXPECT_FALSE(bar->IsSkinned());
    EXPECT_EQ(nullptr, bar->GetWindow());
    EXPECT_EQ(0u, bar->Release());
}

class SampleThemeBar : public testing::TestWithParam<const char*> {};

// The sample skins put the caption below a 32-pixel icon cell on 56 + 1 pixel rows, and
// paint the item edges in the theme's border colour.
TEST_P(SampleThemeBar, PaintsTheThemesSkin) {
    std::string theme = std::string("themes\\") + GetParam();
    ASSERT_TRUE(LoadColorScheme(SamplesPath((theme + ".thm").c_str()).c_str()));
    RecordingParent parent(kWidth, kHeight);
    Kalvo::IShortcutBar* bar = NewBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->Create(parent.hwnd(), kBarId, false, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(bar->IsSkinned());
    EXPECT_TRUE(bar->LoadSkin(L"ignored.skn")); // the theme's skin stays
    for (const wchar_t* text : {L"A", L"B", L"C"})
        bar->AddItem(1, text);
    SetWindowPos(bar->GetWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
    EXPECT_EQ(3 * 57, bar->GetIdealHeight());
    EXPECT_EQ(32 + 20, bar->GetIdealWidth());

    HWND pager = FindWindowExW(bar->GetWindow(), nullptr, WC_PAGESCROLLERW, nullptr);
    HWND list = FindWindowExW(pager, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(nullptr, list);
    DibSurface surface(kWidth, kHeight);
    surface.Fill(0xFF00FF00);
    SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);

    HBITMAP image = LoadPNG(SamplesPath((theme + "\\deckbar.png").c_str()).c_str());
    ASSERT_NE(nullptr, image);
    DibPixels skin = ReadDibPixels(image);
    DeleteObject(image);
    auto colour = [&](int x, int y) {
        uint32_t p = skin.At(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    for (int item = 0; item < 3; ++item) {
        int top = 57 * item;
        EXPECT_EQ(colour(16, 0), surface.Colour(kWidth / 2, top)) << item; // Middle, its top edge
        EXPECT_EQ(colour(16, 30), surface.Colour(kWidth / 2 + 20, top + 30)) << item;
        // Left's edge: Wine starts an owner-drawn report row 2 pixels in, Windows at 0.
        int edge = 0;
        while (edge < 3 && surface.Colour(edge, top + 30) != colour(0, 30))
            ++edge;
        EXPECT_LT(edge, 3) << item;
        // Image 1 of the normal strip, centred at the icon offset.
        EXPECT_EQ(colour(32 + 32 + 16, 16), surface.Colour(kWidth / 2, top + 4 + 16)) << item;
    }
    DestroyWindow(bar->GetWindow());
    EXPECT_EQ(0u, bar->Release());
}

INSTANTIATE_TEST_SUITE_P(Themes, SampleThemeBar, testing::Values("Kalvo", "Ember"));

} // namespace
