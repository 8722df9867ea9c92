// Font sets: the stock fallback, variants made once from the base, and faces that exist.
#include <gtest/gtest.h>

#include "core/FontSet.h"

#include <cstdlib>

namespace {

// Puts CFontSet through base fonts, attribute variants and face names, and judges the result from
// the LOGFONT that GDI gives back for each handle. Ownership is checked through the handles
// themselves: after a set is destroyed or given another font, the tests ask GDI whether the old
// handles are still fonts. Fonts passed in as owned are left to the set, the others are deleted by
// the test.
LOGFONTA Describe(HFONT font) {
    LOGFONTA logfont = {};
    GetObjectA(font, sizeof(logfont), &logfont);
    return logfont;
}

// A negative lfHeight asks for that character height, so a set built on MakeTahoma(12) works with
// -12.
HFONT MakeTahoma(int pixels) {
    LOGFONTA logfont = {};
    logfont.lfHeight = -pixels;
    lstrcpyA(logfont.lfFaceName, "Tahoma");
    return CreateFontIndirectA(&logfont);
}

// GetObjectType gives 0 for a handle that has been deleted, which is how a deletion by the set
// shows up.
bool IsLiveFont(HFONT font) { return GetObjectType(font) == OBJ_FONT; }

} // namespace

TEST(FontSet, NullFontUsesTheStockFontAndNeverDeletesIt) {
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    {
        CFontSet set(nullptr, true);
        EXPECT_EQ(stock, set.GetBaseFont());
        // The set was told it owns the font, yet with the stock font it must say otherwise. The
        // block then ends, so its destructor has run before the stock font is checked.
        EXPECT_FALSE(set.owned);
        EXPECT_EQ(std::abs(Describe(stock).lfHeight), set.GetBaseHeight());
    }
    EXPECT_TRUE(IsLiveFont(stock));
}

TEST(FontSet, VariantsFollowTheAttributeBitsAndAreMadeOnce) {
    CFontSet set(MakeTahoma(12), true);
    // Bit 1 is bold, 2 italic, 4 underline and 8 ClearType; 3 and 15 check that bits combine.
    struct Case {
        int attributes;
        LONG weight;
        BYTE italic, underline, quality;
    } cases[] = {
        {1, FW_BOLD, 0, 0, DEFAULT_QUALITY},        {2, FW_NORMAL, 1, 0, DEFAULT_QUALITY},
        {3, FW_BOLD, 1, 0, DEFAULT_QUALITY},        {4, FW_NORMAL, 0, 1, DEFAULT_QUALITY},
        {8, FW_NORMAL, 0, 0, CLEARTYPE_QUALITY}, {15, FW_BOLD, 1, 1, CLEARTYPE_QUALITY},
    };
    for (const Case& c : cases) {
        HFONT font = set.GetFont(c.attributes);
        ASSERT_NE(nullptr, font);
        // A second request must return the same handle, not another font with the same look.
        EXPECT_EQ(font, set.GetFont(c.attributes));
        LOGFONTA lf = Describe(font);
        EXPECT_EQ(-12, lf.lfHeight) << c.attributes;
        EXPECT_STREQ("Tahoma", lf.lfFaceName);
        EXPECT_EQ(c.weight, lf.lfWeight) << c.attributes;
        EXPECT_EQ(c.italic, lf.lfItalic) << c.attributes;
        EXPECT_EQ(c.underline, lf.lfUnderline) << c.attributes;
        EXPECT_EQ(c.quality, lf.lfQuality) << c.attributes;
    }
    EXPECT_EQ(set.GetBaseFont(), set.GetFont(0));
    // Values outside 0 to 15 give the base font, just like 0.
    EXPECT_EQ(set.GetBaseFont(), set.GetFont(16));
    EXPECT_EQ(set.GetBaseFont(), set.GetFont(-1));
}

TEST(FontSet, NewBaseFontDeletesTheOldVariantsAndTheOwnedBase) {
    HFONT first = MakeTahoma(12);
    CFontSet set(first, true);
    HFONT bold = set.GetFont(CFontSet::Bold);
    HFONT second = MakeTahoma(20);
    set.SetFont(second, false);
    EXPECT_FALSE(IsLiveFont(bold));
    EXPECT_FALSE(IsLiveFont(first));
    EXPECT_EQ(20, set.GetBaseHeight());
    // The bold font asked for now is made from the new base, hence 20 pixels and not 12.
    EXPECT_EQ(-20, Describe(set.GetFont(CFontSet::Bold)).lfHeight);
    set.SetFont(nullptr, false);
    EXPECT_TRUE(IsLiveFont(second)); // not owned: the caller deletes it
    DeleteObject(second);
}

TEST(FontSet, CreateFromFaceNeedsAnInstalledFace) {
    CFontSet set(MakeTahoma(14), true);
    HFONT before = set.GetBaseFont();
    EXPECT_FALSE(set.CreateFromFace("No Such Face Anywhere", 9, true));
    // A refused face leaves the set as it was, with the same base handle.
    EXPECT_EQ(before, set.GetBaseFont());

    EXPECT_TRUE(set.CreateFromFace("tahoma", 0, true)); // any case; size 0 keeps the height
    EXPECT_EQ(-14, Describe(set.GetBaseFont()).lfHeight);
    EXPECT_TRUE(set.owned);

    EXPECT_TRUE(set.CreateFromFace("Tahoma", 9, true));
    HDC screen = GetDC(nullptr);
    // Nine points at 96 dots per inch are 96 * 9 / 72 = 12 pixels, so lfHeight would be -12.
    EXPECT_EQ(-MulDiv(GetDeviceCaps(screen, LOGPIXELSY), 9, 72), Describe(set.GetBaseFont()).lfHeight);
    ReleaseDC(nullptr, screen);

    EXPECT_TRUE(set.CreateFromFace("", 9, true)); // empty face: the stock font
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), set.GetBaseFont());
}
