// The exported skin functions through the DLL, one table per group: a window without
// skin, a skinned window, the ANSI buffers at exact length and one short, null buffers;
// status-bar parts by id and by index; images, font sizes and an element's bitmap.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KalvoxSkin.h"
#include "support/SkinFrameFiles.h"

using namespace skin_files;

namespace {

// The fixture gives the first three ids to the elements it adds, and one test gives kBar to a bar.
// kMissing is given to nothing, so every lookup with it has to fail.
const UINT kText = 300, kLink = 301, kClose = 302, kBar = 400, kMissing = 999;

// The sections are appended to the shared skin fragments, and their names are the strings the
// tests pass to the add and image calls. Renaming a section here breaks the calls that name it.
// The result is used as the path for SetWindowSkin.
std::string FunctionsSkin() {
    const char sections[] = "[Title Text]\nWindow=12,8,20,14\n"
                            "[Home Link]\nWindow=12,8,20,14\n"
                            "[Statusbar.Left Image]\nWindow=4,20,4,6\nNormal=44,0,4,6\n"
                            "[Statusbar.Middle Image]\nWindow=8,20,4,6\nNormal=48,0,2,6\n"
                            "[Statusbar.Right Image]\nWindow=12,20,4,6\nNormal=50,0,4,6\n"
                            "[Statusbar.Text Text]\n"
                            "[Tray Image]\nNormal=50,0,6,6\n"
                            "[Tray Text]\n"
                            "[Extra.Left Image]\nWindow=4,20,4,6\nNormal=44,0,4,6\n"
                            "[Close Button]\nWindow=32,5,6,6\nNormal=50,0,6,6\nDisabled=50,0,6,6\n";
    return WriteSkin("functions.skin", std::string(kGeneral) + kFramework + kElements + sections);
}

// googletest builds a new fixture for each test, so added elements, changed texts and a removed
// skin never carry over to the next one. The constructor uses EXPECT because ASSERT returns from
// the function, which a constructor does not allow; after a failed setup the test body therefore
// still runs.
struct Skinned : testing::Test {
    Skinned() {
        // Static is a predefined window class, so nothing has to be registered. Without WS_VISIBLE
        // the windows stay hidden throughout.
        window = CreateWindowExW(0, L"Static", L"Host", WS_OVERLAPPEDWINDOW, 80, 80, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        plain = CreateWindowExW(0, L"Static", L"Plain", WS_OVERLAPPEDWINDOW, 80, 80, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        // The skin has to be set before the elements are added: on a window without one the add
        // calls return FALSE, as the table in NoneCalls expects.
        EXPECT_TRUE(SetWindowSkin(window, FunctionsSkin().c_str()));
        EXPECT_TRUE(AddSkinText(window, "Title Text", kText, L"Hello"));
        EXPECT_TRUE(AddSkinChild(window, "Home Link", kLink, "Home"));
        // The tests count on kClose being an image and not a button; the button is reached through
        // SC_CLOSE instead.
        EXPECT_TRUE(AddSkinChild(window, "Close Image", kClose, L""));
    }
    ~Skinned() override {
        DestroyWindow(window);
        DestroyWindow(plain);
    }
    HWND window;
    HWND plain;
};

// A call on a window and what it gives back, as a number.
struct Call {
    const char* name;
    // LONG_PTR is wide enough for a BOOL, an int, a colour or a bitmap handle, so one comparison
    // serves all the functions.
    std::function<LONG_PTR(HWND)> call;
    // The value expected when there is no skin. It differs by function: 0 or FALSE, -1 where an
    // index or a font size is returned, and 0xFF000000 for a colour.
    LONG_PTR none;
};

// The buffers are static so that the lambdas can use them without capturing, and so that they
// outlive the call, as the returned table does. Only return values are compared; what the buffers
// hold afterwards is not looked at.
const std::vector<Call>& NoneCalls() {
    static wchar_t wide[8];
    static char ansi[8];
    static int value;
    static DWORD colour;
    static RECT r;
    static const std::vector<Call> calls = {
        {"SetSkinOptions", [](HWND w) { return LONG_PTR(SetSkinOptions(w, 4)); }, FALSE},
        {"GetSkinOptions", [](HWND w) { return LONG_PTR(GetSkinOptions(w)); }, 0},
        {"GetSkinRect", [](HWND w) { return LONG_PTR(GetSkinRect(w, UINT(-2), &r)); }, FALSE},
        {"SetSkinRect", [](HWND w) { return LONG_PTR(SetSkinRect(w, UINT(-2), &r, TRUE)); }, FALSE},
        {"SkinClientRectToWindowRect", [](HWND w) { return LONG_PTR(SkinClientRectToWindowRect(w, &r, &r)); },
         FALSE},
        {"GetSkinShadowParameters",
         [](HWND w) {
             // One variable can stand for all five numbers because none of them is read back.
             return LONG_PTR(GetSkinShadowParameters(w, &value, &value, &value, &value, &value, &colour));
         },
         FALSE},
        {"AddSkinChild", [](HWND w) { return LONG_PTR(AddSkinChild(w, "Close Image", 5, L"")); }, FALSE},
        {"AddSkinButton", [](HWND w) { return LONG_PTR(AddSkinButton(w, "Close Image", 5, "")); }, FALSE},
        {"FindSkinChild", [](HWND w) { return LONG_PTR(FindSkinChild(w, kText)); }, FALSE},
        {"ShowSkinChild", [](HWND w) { return LONG_PTR(ShowSkinChild(w, kText, FALSE)); }, FALSE},
        {"IsSkinChildVisible", [](HWND w) { return LONG_PTR(IsSkinChildVisible(w, kText)); }, FALSE},
        {"IsSkinButtonEnabled", [](HWND w) { return LONG_PTR(IsSkinButtonEnabled(w, SC_CLOSE)); }, FALSE},
        {"SetSkinChildText", [](HWND w) { return LONG_PTR(SetSkinChildText(w, kText, L"x")); }, FALSE},
        {"SetSkinText (ANSI)", [](HWND w) { return LONG_PTR(SetSkinText(w, kText, "x")); }, FALSE},
        {"GetSkinChildText", [](HWND w) { return LONG_PTR(GetSkinChildText(w, kText, wide, 8)); }, 0},
        {"GetSkinChildText (ANSI)", [](HWND w) { return LONG_PTR(GetSkinChildText(w, kText, ansi, 8)); }, 0},
        {"SetSkinChildToolTip", [](HWND w) { return LONG_PTR(SetSkinChildToolTip(w, kText, L"t")); }, FALSE},
        {"GetSkinChildToolTip", [](HWND w) { return LONG_PTR(GetSkinChildToolTip(w, kText, wide, 8)); }, 0},
        {"GetSkinChildToolTipTextColor",
         [](HWND w) { return LONG_PTR(GetSkinChildToolTipTextColor(w, kText)); }, LONG_PTR(0xFF000000)},
        {"SetSkinChildLink", [](HWND w) { return LONG_PTR(SetSkinChildLink(w, kLink, L"l")); }, FALSE},
        {"GetSkinChildLink", [](HWND w) { return LONG_PTR(GetSkinChildLink(w, kLink, wide, 8)); }, 0},
        {"SetSkinChildImage", [](HWND w) { return LONG_PTR(SetSkinChildImage(w, kClose, "Tray Image")); },
         FALSE},
        {"GetSkinChildProperties", [](HWND w) { return LONG_PTR(GetSkinChildProperties(w, kClose, ~0u)); },
         0},
        {"GetSkinChildFontSize", [](HWND w) { return LONG_PTR(GetSkinChildFontSize(w, kText)); }, -1},
        {"SetSkinChildFontSize", [](HWND w) { return LONG_PTR(SetSkinChildFontSize(w, kText, 12)); }, -1},
        {"GetSkinChildBitmap", [](HWND w) { return LONG_PTR(GetSkinChildBitmap(w, kClose, 0)); }, 0},
        {"AddSkinBar", [](HWND w) { return LONG_PTR(AddSkinBar(w, "Extra", kBar)); }, FALSE},
        {"AddSkinBarChild", [](HWND w) { return LONG_PTR(AddSkinBarChild(w, UINT(-29), 10, L"", "", 1)); },
         -1},
        {"GetSkinBarChildCount", [](HWND w) { return LONG_PTR(GetSkinBarChildCount(w, UINT(-29))); }, 0},
        {"AddSkinSbPart", [](HWND w) { return LONG_PTR(AddSkinSbPart(w, 1, 10, "a", nullptr, nullptr)); },
         -1},
        {"GetSkinSbPartIndex", [](HWND w) { return LONG_PTR(GetSkinSbPartIndex(w, 1)); }, -1},
        {"GetSkinSbPartCount", [](HWND w) { return LONG_PTR(GetSkinSbPartCount(w)); }, 0},
        {"RemoveSkinSbPart", [](HWND w) { return LONG_PTR(RemoveSkinSbPart(w, 0)); }, FALSE},
        {"SetSkinSbPartText", [](HWND w) { return LONG_PTR(SetSkinSbPartText(w, 0, L"x")); }, FALSE},
        {"GetSkinSbPartText", [](HWND w) { return LONG_PTR(GetSkinSbPartText(w, 0, wide, 8)); }, 0},
        {"GetSkinSbPartImage", [](HWND w) { return LONG_PTR(GetSkinSbPartImage(w, 0, ansi, 8)); }, 0},
        {"SetSkinSbPartToolTip", [](HWND w) { return LONG_PTR(SetSkinSbPartToolTip(w, 0, L"t")); }, FALSE},
    };
    return calls;
}

// Covers three ways to have no skin: a window that never had one, a null handle, and a window
// whose skin was taken away. In the last case the fixture's elements existed before, so it also
// shows that they can no longer be reached.
TEST_F(Skinned, EveryFunctionAnswersNoneWithoutFrame) {
    // The null needs its HWND type, since all items of the braced list must have the same type for
    // the loop to deduce it.
    for (HWND target : {plain, HWND(nullptr)}) {
        for (const Call& c : NoneCalls())
            EXPECT_EQ(c.none, c.call(target)) << c.name;
    }
    // A null path removes the skin. The cast picks the wide overload, because a bare nullptr would
    // fit the narrow one as well.
    EXPECT_TRUE(SetWindowSkin(window, static_cast<const wchar_t*>(nullptr)));
    for (const Call& c : NoneCalls())
        EXPECT_EQ(c.none, c.call(window)) << c.name << " after removal";
}

TEST_F(Skinned, ElementsOfTheWrongClassOrIdAnswerNone) {
    wchar_t wide[8] = L"keep";
    // The calls run while the array is being initialised, in the order written; the loop below
    // only compares results already stored.
    struct Case {
        const char* name;
        LONG_PTR got, none;
    } cases[] = {
        {"text of an image", GetSkinChildText(window, kClose, wide, 8), 0},
        {"set text of an image", SetSkinChildText(window, kClose, L"x"), FALSE},
        {"link of a text", SetSkinChildLink(window, kText, L"x"), FALSE},
        {"font size of an image", GetSkinChildFontSize(window, kClose), -1},
        {"image call on a text", SetSkinChildImage(window, kText, "Tray Image"), FALSE},
        {"missing id", FindSkinChild(window, kMissing), FALSE},
        {"missing id colour", LONG_PTR(GetSkinChildToolTipTextColor(window, kMissing)), LONG_PTR(0xFF000000)},
        {"bar of a text", AddSkinBarChild(window, kText, 10, L"", "", 1), -1},
        {"status part index of a missing id", GetSkinSbPartIndex(window, kMissing), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.none, c.got) << c.name;
    // The refused read of an image's text must leave the caller's buffer as it was, not empty it.
    EXPECT_STREQ(L"keep", wide);
}

TEST_F(Skinned, TextsAndLinksWideAndAnsiBuffers) {
    ASSERT_TRUE(FindSkinChild(window, kText));
    EXPECT_TRUE(SetSkinChildText(window, kText, "Skinned"));
    wchar_t wide[16] = {};
    char ansi[16] = {};
    struct Case {
        const char* name;
        char* buffer;
        int size;
        int length;
        const char* text;
    } cases[] = {
        {"null buffer", nullptr, 16, 7, nullptr},
        {"size 0", ansi, 0, 7, nullptr},
        {"exact length: no room for the terminator", ansi, 7, 0, ""},
        {"one more", ansi, 8, 7, "Skinned"},
    };
    for (const Case& c : cases) {
        strcpy(ansi, "old");
        EXPECT_EQ(c.length, GetSkinChildText(window, kText, c.buffer, c.size)) << c.name;
        EXPECT_EQ(c.length, GetSkinText(window, kText, c.buffer, c.size)) << c.name;
        EXPECT_STREQ(c.text != nullptr ? c.text : "old", ansi) << c.name;
    }
    EXPECT_EQ(7, GetSkinChildText(window, kText, static_cast<wchar_t*>(nullptr), 0));
    // Wide buffers: cut to size - 1; size below 1 writes nothing.
    wcscpy(wide, L"untouched");
    EXPECT_EQ(0, GetSkinChildText(window, kText, wide, 0));
    EXPECT_EQ(0, GetSkinChildText(window, kText, wide, -5));
    EXPECT_STREQ(L"untouched", wide);
    EXPECT_EQ(3, GetSkinText(window, kText, wide, 4));
    EXPECT_STREQ(L"Ski", wide);

    EXPECT_TRUE(SetSkinChildLink(window, kLink, "https://example.invalid/"));
    EXPECT_EQ(24, GetSkinChildLink(window, kLink, static_cast<wchar_t*>(nullptr), 0));
    EXPECT_EQ(24, GetSkinChildLink(window, kLink, ansi, 0));
    EXPECT_EQ(0, GetSkinChildLink(window, kLink, ansi, 16));
    EXPECT_STREQ("", ansi);

    EXPECT_TRUE(SetSkinChildToolTip(window, kText, L"Tip"));
    EXPECT_EQ(3, GetSkinChildToolTip(window, kText, wide, 16));
    EXPECT_STREQ(L"Tip", wide);
    EXPECT_EQ(3, GetSkinChildToolTip(window, kText, ansi, 16));
    EXPECT_STREQ("Tip", ansi);
    // A tooltip of any length is read whole, or not at all into a buffer too short.
    const std::string tip(3000, 'x');
    EXPECT_TRUE(SetSkinChildToolTip(window, kText, tip.c_str()));
    std::vector<char> wideEnough(3001, 1), short1(3000, 1);
    EXPECT_EQ(3000, GetSkinChildToolTip(window, kText, static_cast<char*>(nullptr), 0));
    EXPECT_EQ(3000, GetSkinChildToolTip(window, kText, wideEnough.data(), 3001));
    EXPECT_TRUE(tip == std::string(wideEnough.data()));
    EXPECT_EQ(0, GetSkinChildToolTip(window, kText, short1.data(), 3000));
    EXPECT_STREQ("", short1.data());
    EXPECT_TRUE(SetSkinChildToolTip(window, kText, L"Tip"));
    EXPECT_TRUE(SetSkinChildToolTipTextColor(window, kText, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), GetSkinChildToolTipTextColor(window, kText));
}

TEST_F(Skinned, VisibilityPropertiesFontSizeAndFrameRectangles) {
    EXPECT_TRUE(IsSkinChildVisible(window, kText));
    EXPECT_TRUE(ShowSkinChild(window, kText, FALSE));
    EXPECT_FALSE(IsSkinChildVisible(window, kText));
    EXPECT_TRUE(ShowSkinButton(window, kText, TRUE));
    EXPECT_TRUE(IsSkinButtonVisible(window, kText));

    EXPECT_TRUE(SetSkinChildProperties(window, kClose, 0x3, 0x1));
    EXPECT_EQ(0x1u, GetSkinChildProperties(window, kClose, ~0u));
    EXPECT_EQ(0u, GetSkinChildProperties(window, kClose, 0x2));

    int before = GetSkinChildFontSize(window, kText);
    EXPECT_EQ(before, SetSkinChildFontSize(window, kText, 14));
    EXPECT_EQ(14, GetSkinChildFontSize(window, kText));
    EXPECT_EQ(14, SetSkinChildFontSize(window, kText, 14));

    RECT client = {0, 0, 100, 50}, outer = {};
    ASSERT_TRUE(SkinClientRectToWindowRect(window, &client, &outer));
    EXPECT_EQ((std::vector<LONG>{-4, -30, 104, 54}),
              (std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}));
    EXPECT_FALSE(SkinClientRectToWindowRect(window, nullptr, &outer));
    EXPECT_FALSE(SkinClientRectToWindowRect(window, &client, nullptr));
    EXPECT_FALSE(GetSkinRect(window, kClose, nullptr));
    // An element takes the rectangle relative to its anchors.
    RECT moved = {1, 2, 9, 12}, read = {};
    EXPECT_TRUE(SetSkinRect(window, kClose, &moved, TRUE));
    ASSERT_TRUE(GetSkinRect(window, kClose, &read));
    EXPECT_EQ(8, read.right - read.left);
    EXPECT_EQ(10, read.bottom - read.top);
    RECT inverted = {10, 10, 5, 5};
    EXPECT_FALSE(SetSkinRect(window, kClose, &inverted, TRUE));
    // The widest rectangle is taken in 64 bits and clamped to 16-bit coordinates.
    RECT widest = {LONG(0x80000000), -5, 0x7FFFFFFF, 0x7FFFFFFF};
    EXPECT_TRUE(SetSkinRect(window, kClose, &widest, TRUE));
    ASSERT_TRUE(GetSkinRect(window, kClose, &read));
    EXPECT_EQ(32767, read.right - read.left);
    EXPECT_EQ(32767, read.bottom - read.top);
}

TEST_F(Skinned, CloseButtonFollowsTheSystemMenu) {
    // With FALSE, GetSystemMenu returns the window's own menu, so the same handle shows each later
    // change.
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_TRUE(IsSkinButtonEnabled(window, SC_CLOSE));
    EXPECT_TRUE(EnableSkinButton(window, SC_CLOSE, FALSE));
    EXPECT_FALSE(IsSkinButtonEnabled(window, SC_CLOSE));
    EXPECT_NE(0u, GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // Disabling twice still returns TRUE: the result reports success, not a change or the earlier
    // state.
    EXPECT_TRUE(EnableSkinButton(window, SC_CLOSE, FALSE));
    EXPECT_TRUE(EnableSkinButton(window, SC_CLOSE, TRUE));
    EXPECT_TRUE(IsSkinButtonEnabled(window, SC_CLOSE));
    // GetMenuState returns all bits set for an item that does not exist, so this zero is what
    // proves the item is there; the check for the grayed bit alone would not.
    EXPECT_EQ(0u, GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(EnableSkinButton(window, kText, FALSE)) << "a text is no button";
    EXPECT_FALSE(IsSkinButtonEnabled(window, kText));
}

TEST_F(Skinned, StatusBarPartsByIdAndByIndex) {
    // The status bar comes with the skin through its Statusbar sections; no AddSkinBar call is
    // needed.
    ASSERT_TRUE(FindSkinChild(window, UINT(-29)));
    // The add call returns the new part's index, not its id: id 5 gets index 0 and id 7 gets index
    // 1.
    EXPECT_EQ(0, AddSkinSbPart(window, 5, 40, L"five", nullptr, nullptr));
    EXPECT_EQ(1, AddSkinSbPart(window, 7, 40, "seven", nullptr, "Tray Image"));
    EXPECT_EQ(2u, GetSkinSbPartCount(window));
    EXPECT_EQ(1, GetSkinSbPartIndex(window, 7));
    EXPECT_TRUE(FindSkinChild(window, 7)) << "bar parts are found by id";

    char ansi[32] = {};
    wchar_t wide[32] = {};
    EXPECT_EQ(10, GetSkinSbPartImage(window, 1, ansi, 32));
    EXPECT_STREQ("Tray Image", ansi);
    // For the image name, size 0 returns 0 and not the length, unlike the ANSI text calls.
    EXPECT_EQ(0, GetSkinSbPartImage(window, 1, ansi, 0));
    EXPECT_TRUE(SetSkinSbPartText(window, 0, "FIVE"));
    EXPECT_EQ(4, GetSkinSbPartText(window, 0, wide, 32));
    EXPECT_STREQ(L"FIVE", wide);
    EXPECT_EQ(4, GetSkinSbPartText(window, 0, static_cast<char*>(nullptr), 0));
    // The general child calls reach a part by its id, while the SbPart text calls take its index.
    EXPECT_TRUE(SetSkinChildText(window, 7, L"by id"));
    EXPECT_EQ(5, GetSkinText(window, 7, wide, 32));
    EXPECT_TRUE(SetSkinSbPartToolTip(window, 0, L"part tip"));
    EXPECT_EQ(8, GetSkinSbPartToolTip(window, 0, wide, 32));
    EXPECT_FALSE(SetSkinSbPartToolTip(window, 9, L"no part"));
    // This call takes the part's id, although the text, image and tooltip calls for parts take an
    // index. With SE_IMAGE it fails on a part that was added without an image.
    EXPECT_TRUE(SetSkinSbPartProperties(window, 5, SE_PART, 0x1, 0x1));
    EXPECT_FALSE(SetSkinSbPartProperties(window, 5, SE_IMAGE, 0x1, 0x1)) << "part 5 has no image";

    // RemoveSkinSbPart takes an index: removing index 0 leaves id 7 at index 0.
    EXPECT_TRUE(RemoveSkinSbPart(window, 0));
    EXPECT_EQ(0, GetSkinSbPartIndex(window, 7));
    EXPECT_EQ(-1, GetSkinSbPartIndex(window, 5));
    // One part is left, so index 1 is already past the end.
    EXPECT_FALSE(RemoveSkinSbPart(window, 1));
}

TEST_F(Skinned, BarChildrenTakeTheirSectionByName) {
    ASSERT_TRUE(AddSkinBar(window, "Extra", kBar));
    // The skin has no section whose name begins with "Nothing", so there is nothing to build a bar
    // from.
    EXPECT_FALSE(AddSkinBar(window, "Nothing", kBar + 1));
    const UINT bar = UINT(-29);
    EXPECT_EQ(0, AddSkinBarChild(window, bar, 30, L"img", "Tray Image", 11));
    // Inserting at index 0 moves id 11 from index 0 to 1. The next check sees this through the
    // SbPart call, so both groups of functions work on the same list of parts.
    EXPECT_EQ(0, InsertSkinBarChild(window, bar, 30, "txt", "Tray Text", 12, 0));
    EXPECT_EQ(1, GetSkinSbPartIndex(window, 11));
    char section[32] = {};
    EXPECT_EQ(10, GetSkinSbPartImage(window, 1, section, 32));
    EXPECT_STREQ("Tray Image", section);
    EXPECT_EQ(0, GetSkinSbPartImage(window, 0, section, 32)) << "a text section gives no image";
    EXPECT_EQ(2u, GetSkinBarChildCount(window, bar));
    // An empty section name is accepted. Indexes are counted per bar, so the first child here gets
    // 0 although the status bar already has two.
    EXPECT_EQ(0, AddSkinBarChild(window, kBar, 10, L"x", "", 13));
    EXPECT_EQ(1u, GetSkinBarChildCount(window, kBar));

    EXPECT_TRUE(ShowSkinBarChild(window, bar, 11, FALSE));
    EXPECT_FALSE(ShowSkinBarChild(window, bar, 99, FALSE));
    // Children are shown and removed by id, not index. Removing id 12 a second time fails and
    // leaves the count at 1.
    EXPECT_TRUE(RemoveSkinBarChild(window, bar, 12));
    EXPECT_FALSE(RemoveSkinBarChild(window, bar, 12));
    EXPECT_EQ(1u, GetSkinBarChildCount(window, bar));
}

TEST_F(Skinned, ImageCallsReportWhatTheImageDid) {
    EXPECT_TRUE(SetSkinChildImage(window, kClose, "Tray Image"));
    EXPECT_FALSE(SetSkinChildImage(window, kClose, "No Such Image"));
    EXPECT_FALSE(LoadSkinChildImage(window, kClose, L"no-such-file.png"));
    EXPECT_EQ(0, AddSkinSbPart(window, 5, 40, L"five", nullptr, nullptr));
    // The part was added without an image, and setting one by its id still succeeds.
    EXPECT_TRUE(SetSkinChildImage(window, 5, "Tray Image"));
    EXPECT_FALSE(LoadSkinChildImage(window, 5, "no-such-file.png")) << "a missing image is no success";
    EXPECT_FALSE(LoadSkinSbPartImage(window, 0, L"no-such-file.png"));
    EXPECT_TRUE(SetSkinSbPartImage(window, 0, "Tray Image"));
    // Only index 0 exists here, so index 3 is refused.
    EXPECT_FALSE(SetSkinSbPartImage(window, 3, "Tray Image"));
}

TEST_F(Skinned, ElementBitmapHoldsWhatTheElementDraws) {
    RECT at = {};
    ASSERT_TRUE(GetSkinRect(window, kClose, &at));
    // The caller owns the returned bitmap and has to delete it.
    HBITMAP bitmap = GetSkinChildBitmap(window, kClose, 0);
    ASSERT_NE(nullptr, bitmap);
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(at.right - at.left, info.bmWidth);
    EXPECT_EQ(at.bottom - at.top, info.bmHeight);
    EXPECT_EQ(24, info.bmBitsPixel);
    // Bottom-up 24-bit rows: the first stored pixel is the bottom-left one.
    const BYTE* pixel = static_cast<const BYTE*>(info.bmBits);
    // GetObject fills bmBits only for a DIB section, so this also checks the kind of bitmap. The
    // pixels belong to the bitmap and have to be read before it is deleted.
    ASSERT_NE(nullptr, pixel);
    // A 24-bit pixel is stored as blue, green, red, so the bytes are taken in reverse for RGB.
    EXPECT_EQ(RGB(128, 0, 128), RGB(pixel[2], pixel[1], pixel[0]));
    DeleteObject(bitmap);
    EXPECT_EQ(nullptr, GetSkinChildBitmap(window, kMissing, 0));
}

} // namespace
