// The shortcut bar as a host gets it from Kalvox64.dll: the factory object and its
// references, and the bar that each sample theme's shortcut-bar skin paints.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "support/DibPixels.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"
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

// The object comes with one reference that belongs to the caller, so each test ends with a Release
// that must return 0.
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
    // A value other than null shows that a failed query really clears the output. It must not add
    // a reference either.
    void* skin = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, bar->QueryInterface(Kalvo::IID_ISkin, &skin));
    EXPECT_EQ(nullptr, skin);
    // The two successful queries raised the count from 1 to 3, so the three releases return 2, 1
    // and 0.
    EXPECT_EQ(2u, bar->Release());
    EXPECT_EQ(1u, bar->Release());
    EXPECT_FALSE(bar->IsSkinned());
    EXPECT_EQ(nullptr, bar->GetWindow());
    EXPECT_EQ(0u, bar->Release());
}

// The interface as a host compiled against its slot order sees it: a table of functions.
struct ShortcutBarSlots {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(void*);
    ULONG(STDMETHODCALLTYPE* Release)(void*);
    bool(STDMETHODCALLTYPE* Create)(void*, HWND, UINT, bool, HBITMAP, const RECT*, HBITMAP, const RECT*);
    HWND(STDMETHODCALLTYPE* GetWindow)(void*);
    bool(STDMETHODCALLTYPE* LoadSkin)(void*, const wchar_t*);
    bool(STDMETHODCALLTYPE* IsSkinned)(void*);
    int(STDMETHODCALLTYPE* AddItem)(void*, int, const wchar_t*);
    int(STDMETHODCALLTYPE* AddIconItem)(void*, HICON, const wchar_t*);
    int(STDMETHODCALLTYPE* AddResourceIconItem)(void*, HINSTANCE, UINT, const wchar_t*);
    int(STDMETHODCALLTYPE* InsertIconItem)(void*, int, HICON, const wchar_t*);
    int(STDMETHODCALLTYPE* InsertResourceIconItem)(void*, int, HINSTANCE, UINT, const wchar_t*);
    BOOL(STDMETHODCALLTYPE* SelectItem)(void*, int, bool);
    int(STDMETHODCALLTYPE* GetIdealWidth)(void*);
    int(STDMETHODCALLTYPE* GetIdealHeight)(void*);
    bool(STDMETHODCALLTYPE* GetItemText)(void*, int, wchar_t*, int);
};

TEST(ShortcutBarHost, EverySlotIsWhereHostsCallIt) {
    Kalvo::IShortcutBar* bar = NewBar();
    ASSERT_NE(nullptr, bar);
    void* self = bar;
    // The object begins with a pointer to its function table, so self is read as a pointer to that
    // pointer and followed twice.
    const ShortcutBarSlots& slots = **reinterpret_cast<ShortcutBarSlots**>(self);
    EXPECT_EQ(2u, slots.AddRef(self));
    EXPECT_EQ(1u, slots.Release(self));
    void* same = nullptr;
    EXPECT_EQ(S_OK, slots.QueryInterface(self, Kalvo::IID_IShortcutBar, &same));
    EXPECT_EQ(1u, slots.Release(self));
    EXPECT_FALSE(slots.LoadSkin(self, nullptr));
    EXPECT_EQ(nullptr, slots.GetWindow(self));
    RecordingParent parent(kWidth, kHeight);
    ASSERT_TRUE(slots.Create(self, parent.hwnd(), kBarId, false, nullptr, nullptr, nullptr, nullptr));
    HWND window = slots.GetWindow(self);
    EXPECT_EQ(parent.hwnd(), GetParent(window));
    EXPECT_FALSE(slots.IsSkinned(self));
    // The icon is a shared system icon, so the test does not destroy it.
    HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    // Each insertion says by its index and text which slot made it.
    EXPECT_EQ(0, slots.AddItem(self, -1, L"add"));
    EXPECT_EQ(1, slots.AddIconItem(self, icon, L"icon"));
    EXPECT_EQ(2, slots.AddResourceIconItem(self, nullptr, 32512, L"resource"));
    EXPECT_EQ(0, slots.InsertIconItem(self, 0, icon, L"first"));
    EXPECT_EQ(1, slots.InsertResourceIconItem(self, 1, nullptr, 32512, L"second"));
    // The three added items first have indexes 0 to 2. The insertions at 0 and then 1 push them to
    // 2 to 4 and keep their order.
    const wchar_t* expected[] = {L"first", L"second", L"add", L"icon", L"resource"};
    for (int i = 0; i < 5; ++i) {
        wchar_t text[16] = {};
        EXPECT_TRUE(slots.GetItemText(self, i, text, 16));
        EXPECT_STREQ(expected[i], text);
    }
    EXPECT_TRUE(slots.SelectItem(self, 2, true));
    EXPECT_FALSE(slots.SelectItem(self, 99, true));
    // Another short item makes the bar taller, not wider.
    int width = slots.GetIdealWidth(self), height = slots.GetIdealHeight(self);
    EXPECT_GE(width, 52);
    slots.AddItem(self, -1, L"x");
    EXPECT_EQ(width, slots.GetIdealWidth(self));
    EXPECT_GT(slots.GetIdealHeight(self), height);
    // The window goes first, while the test still holds its reference. The last Release must then
    // return 0, so the window may not leave a reference behind.
    DestroyWindow(window);
    EXPECT_EQ(0u, slots.Release(self));
}

// The parameter is a theme's name, which gives both the .thm file and the folder holding its
// images.
class SampleThemeBar : public testing::TestWithParam<const char*> {};

// The sample skins put the caption below a 32-pixel icon cell on 56 + 1 pixel rows, and
// paint the item edges in the theme's border colour.
TEST_P(SampleThemeBar, PaintsTheThemesSkin) {
    std::string theme = std::string("themes\\") + GetParam();
    // The scheme has to be loaded before Create: the bar is expected to be skinned right after it,
    // with no LoadSkin call from the test.
    ASSERT_TRUE(LoadColorScheme(SamplesPath((theme + ".thm").c_str()).c_str()));
    RecordingParent parent(kWidth, kHeight);
    Kalvo::IShortcutBar* bar = NewBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->Create(parent.hwnd(), kBarId, false, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(bar->IsSkinned());
    EXPECT_TRUE(bar->LoadSkin(L"ignored.skn")); // the theme's skin stays
    // The 1 selects the image that is looked up in the skin further down.
    for (const wchar_t* text : {L"A", L"B", L"C"})
        bar->AddItem(1, text);
    SetWindowPos(bar->GetWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
    // Three rows of 56 + 1 pixels give 171.
    EXPECT_EQ(3 * 57, bar->GetIdealHeight());
    EXPECT_EQ(32 + 20, bar->GetIdealWidth());

    // The windows are nested: the pager is a child of the bar, and the list that paints the items
    // is a child of the pager.
    HWND pager = FindWindowExW(bar->GetWindow(), nullptr, WC_PAGESCROLLERW, nullptr);
    HWND list = FindWindowExW(pager, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(nullptr, list);
    DibSurface surface(kWidth, kHeight);
    PrintClient(list, surface, 0xFF00FF00);

    HBITMAP image = LoadPNG(SamplesPath((theme + "\\deckbar.png").c_str()).c_str());
    ASSERT_NE(nullptr, image);
    // The pixels are still read after the bitmap is deleted, so ReadDibPixels has to return a copy
    // of its own.
    DibPixels skin = ReadDibPixels(image);
    DeleteObject(image);
    // The skin's pixels hold red in the higher bytes and a COLORREF holds it in the lowest, so the
    // channels are swapped: 0xFF102030 becomes 0x00302010.
    auto colour = [&](int x, int y) {
        uint32_t p = skin.At(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    for (int item = 0; item < 3; ++item) {
        int top = 57 * item;
        EXPECT_EQ(colour(16, 0), surface.Colour(kWidth / 2, top)) << item; // Middle, its top edge
        // The icon covers 16 pixels on each side of the centre, so 20 to the right shows the
        // background beside it.
        EXPECT_EQ(colour(16, 30), surface.Colour(kWidth / 2 + 20, top + 30)) << item;
        // Left's edge: Wine starts an owner-drawn report row 2 pixels in, Windows at 0.
        int edge = 0;
        // Tries columns 0, 1 and 2. A result of 3 means that the edge colour was not found.
        while (edge < 3 && surface.Colour(edge, top + 30) != colour(0, 30))
            ++edge;
        EXPECT_LT(edge, 3) << item;
        // Image 1 of the normal strip, centred at the icon offset.
        EXPECT_EQ(colour(32 + 32 + 16, 16), surface.Colour(kWidth / 2, top + 4 + 16)) << item;
    }
    DestroyWindow(bar->GetWindow());
    EXPECT_EQ(0u, bar->Release());
}

// A further name needs its own .thm file and a folder with a deckbar.png of the same layout,
// because the sampled positions are fixed.
INSTANTIATE_TEST_SUITE_P(Themes, SampleThemeBar, testing::Values("Kalvo", "Ember"));

} // namespace
