// Bars: inserting, removing, showing and hiding parts at every index with and without
// separators; the arithmetic of fixed, filling and automatic widths; part images,
// texts, links and their properties; tooltips of a part and of its text; pixels of a
// bar read back from a DIB section; bad input without crashes or leaked handles.
#include <gtest/gtest.h>

#include "core/Profile.h"
#include "skin/BarElements.h"
#include "support/DibPixels.h"
#include "support/FakeSkinFrame.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <memory>
#include <vector>

using namespace FWSkin;
using namespace image_writer;

namespace {

// Builds status bars on a fake skin frame and checks them through their item list, their
// rectangles, the frame's records of tools and timers, and drawn pixels. The fixture writes one
// small image and one set of sections, and makes a bar from three background pieces cut from that
// image. Tests then insert parts by index; each change lays the bar out again, so positions can be
// read directly afterwards. A bar keeps a margin of 2 pixels at each end in these tests, which is
// where the first part's x = 2 comes from.
const DWORD kBackground = 0xFF203040;
const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
const DWORD kMagenta = 0xFFFF00FF;
const UINT kSep = kSeparatorId;

// 40 x 20: left background red (x 0-3), middle green (x 4), right blue (x 5-8), the
// separator yellow at x 10-13, rows 2-17, and a 16 x 16 magenta part image at x 20-35.
const std::string& SkinImagePath() {
    // The lambda runs once, so the picture is written for the first test and only its path is
    // reused after that.
    static const std::string path = [] {
        std::vector<Rgba> pixels;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                Rgba p = {0, 0, 0, 0};
                if (x < 4)
                    p = {255, 0, 0, 255};
                else if (x == 4)
                    p = {0, 255, 0, 255};
                else if (x < 9)
                    p = {0, 0, 255, 255};
                else if (x >= 10 && x < 14 && y >= 2 && y < 18)
                    p = {255, 255, 0, 255};
                else if (x >= 20 && x < 36 && y < 16)
                    p = {255, 0, 255, 255};
                // Pixels are added row by row from the top, 40 to a row, as the 40 x 20 image
                // expects.
                pixels.push_back(p);
            }
        }
        return WriteScratchFile("bar.png", RgbaPng(40, 20, pixels));
    }();
    return path;
}

// A bar finds its separator and default text sections through its own name: "Status" leads to
// "Status.Separator Image" and "Status.Text Text". A bar named "Plain" finds neither, which is how
// the tests get a bar without separators.
const char kSections[] = "[Status.Separator Image]\nNormal = 10, 2, 4, 16\n"
                         "[Status.Text Text]\nText Color = 1, 2, 3\n"
                         "[Tray Image]\nNormal = 20, 0, 16, 16\n"
                         "[Top Image]\nNormal = 20, 0, 16, 16\nStyle = Top\n"
                         "[Spin Image]\nType = Animation\nWindow = 0, 0, 8, 16\nNormal = 20, 0, 16, 16\n"
                         "Frame rate = 10\n"
                         "[Web Link]\nText Color = 0, 0, 255\n";

// The order of the members matters: they are destroyed from the last to the first, so the bar goes
// before the frame it points to.
struct BarFixture : testing::Test {
    BarFixture() : surface(420, 30, false) {
        frame.skin.LoadFromFileA(SkinImagePath().c_str());
        surface.Fill(kBackground);
        profile.Open(WriteScratchFile("bar.ini", kSections).c_str(), false);
        bar = MakeBar("Status", 400);
    }
    // Makes a bar of the given width: a 4-pixel left piece, a middle that starts 1 pixel wide, and
    // a 4-pixel right piece ending at the width. FitToBackgrounds then derives the bar's rectangle
    // and widens the middle; at 400 the right piece starts at 396 and the middle becomes 392. The
    // pieces are handed to the bar and not deleted by the tests.
    std::unique_ptr<CSkinSb> MakeBar(const char* name, int width) {
        auto made = std::make_unique<CSkinSb>(&frame, 100);
        made->name = name;
        auto* left = new CSkinImg(&frame, 0);
        left->rect = {0, 0, 4, 20};
        left->source = {0, 0, 4, 20};
        auto* middle = new CSkinImgTile(&frame, 1);
        middle->rect = {4, 0, 1, 20};
        middle->source = {4, 0, 1, 20};
        auto* right = new CSkinImg(&frame, 2);
        right->rect = {width - 4, 0, 4, 20};
        right->source = {5, 0, 4, 20};
        made->SetBackground(CSkinSb::BACK_LEFT, left);
        made->SetBackground(CSkinSb::BACK_MIDDLE, middle);
        made->SetBackground(CSkinSb::BACK_RIGHT, right);
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns the bar.
        EXPECT_TRUE(made->FitToBackgrounds());
        return made;
    }
    // Puts the arguments tests vary most first; the default index is beyond any count and so
    // appends.
    UINT Insert(UINT id, int width, UINT index = 0xFFFFFFFF, const char* textSection = nullptr,
                const char* imageSection = nullptr, const wchar_t* text = nullptr) {
        return bar->InsertPart(&profile, id, width, text, textSection, imageSection, index);
    }
    // Lists separators as well as parts, in bar order, so one comparison covers both.
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (auto& item : bar->items)
            ids.push_back(item->id);
        return ids;
    }
    FakeSkinFrame frame;
    DibSurface surface;
    CProfile profile;
    std::unique_ptr<CSkinSb> bar;
};

// The index given to InsertPart counts parts, not items, and the result is the index really used.
// With separators, part n is item 2n: id 4 inserted at index 1 becomes item 2, with a separator on
// each side. Indexes past the end append.
TEST_F(BarFixture, PartsGoWhereTheirIndexSaysWithSeparatorsBetween) {
    struct Step {
        UINT id, index, used;
        std::vector<UINT> items;
    } steps[] = {
        {1, 0xFFFFFFFF, 0, {1}},
        {2, 0xFFFFFFFF, 1, {1, kSep, 2}},
        {3, 0xFFFFFFFF, 2, {1, kSep, 2, kSep, 3}},
        {4, 1, 1, {1, kSep, 4, kSep, 2, kSep, 3}},
        {5, 0, 0, {5, kSep, 1, kSep, 4, kSep, 2, kSep, 3}},
        {6, 4, 4, {5, kSep, 1, kSep, 4, kSep, 2, kSep, 6, kSep, 3}},
        {7, 6, 6, {5, kSep, 1, kSep, 4, kSep, 2, kSep, 6, kSep, 3, kSep, 7}},
        // Doubled, these would wrap to 2 and 0 and land at the front.
        {8, 0x80000001, 7, {5, kSep, 1, kSep, 4, kSep, 2, kSep, 6, kSep, 3, kSep, 7, kSep, 8}},
        {9, 0x80000000, 8, {5, kSep, 1, kSep, 4, kSep, 2, kSep, 6, kSep, 3, kSep, 7, kSep, 8, kSep, 9}},
    };
    // Each step works on the bar left by the one before, so the steps cannot be reordered.
    for (const Step& s : steps) {
        EXPECT_EQ(s.used, Insert(s.id, 10, s.index)) << s.id;
        EXPECT_EQ(s.items, Ids()) << s.id;
    }
    EXPECT_EQ(9u, bar->partCount);
    // The parts now stand as 5, 1, 4, 2, 6, 3, 7, 8, 9, so id 4 has index 2, and index 9 is one
    // past the last.
    EXPECT_EQ(2, bar->GetPartIndex(4));
    EXPECT_EQ(-1, bar->GetPartIndex(99));
    EXPECT_EQ(4u, bar->GetPart(2)->id);
    EXPECT_EQ(nullptr, bar->GetPart(9));
    // Separators share one id, so a search for it finds one of them, though none counts as a part.
    EXPECT_EQ(kSep, bar->FindItem(kSep)->id);
    EXPECT_EQ(nullptr, bar->FindItem(99));

    // Without a separator section the parts sit side by side.
    bar = MakeBar("Plain", 400);
    // The list grows as 1; then 2, 1; then 2, 1, 3, where the huge index is cut to the count of 2;
    // then 2, 4, 1, 3.
    EXPECT_EQ(0u, Insert(1, 10));
    EXPECT_EQ(0u, Insert(2, 10, 0));
    EXPECT_EQ(2u, Insert(3, 10, 0x80000001));
    EXPECT_EQ(1u, Insert(4, 10, 1));
    EXPECT_EQ((std::vector<UINT>{2, 4, 1, 3}), Ids());
}

// A part that goes takes one separator with it, so the rest still alternates and neither end has a
// loose separator.
TEST_F(BarFixture, RemovingAPartTakesItsSeparatorAlong) {
    struct Case {
        UINT remove;
        std::vector<UINT> before, after;
    } cases[] = {
        {1, {1, kSep, 2}, {1}},
        {0, {1, kSep, 2}, {2}},
        {1, {1, kSep, 2, kSep, 3}, {1, kSep, 3}},
        {0, {1}, {}},
    };
    for (const Case& c : cases) {
        bar = MakeBar("Status", 400);
        // InsertPart adds the separators itself, so they appear in the lists only for comparison
        // and are skipped here.
        for (UINT id : c.before)
            if (id != kSep)
                Insert(id, 10);
        ASSERT_EQ(c.before, Ids());
        EXPECT_TRUE(bar->RemovePart(c.remove));
        EXPECT_EQ(c.after, Ids());
        // n parts have n - 1 separators, so the count is (items + 1) / 2: 3 items give 2 parts, 1
        // gives 1, and 0 gives 0 by integer division.
        EXPECT_EQ(UINT(c.after.size() + 1) / 2, bar->partCount);
    }
    // The last case left the bar empty, so every index is out of range. 0x80000000 is the telling
    // one, as doubling it wraps to 0.
    for (UINT index : {1u, 2u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_FALSE(bar->RemovePart(index)) << index;
    EXPECT_FALSE(MakeBar("Status", 400)->RemovePart(0));
}

TEST_F(BarFixture, HidingAPartHidesItsSeparatorAndGivesUpItsRoom) {
    Insert(1, 100);
    Insert(2, 50);
    Insert(3, 50);
    // One flag per item in bar order: even places are parts, odd places separators.
    auto hidden = [&] {
        std::vector<bool> flags;
        for (auto& item : bar->items)
            flags.push_back(item->IsHidden());
        return flags;
    };
    EXPECT_TRUE(bar->ShowPart(2, FALSE));
    EXPECT_EQ((std::vector<bool>{false, false, false, true, true}), hidden()) << "no separator dangles";
    EXPECT_TRUE(bar->ShowPart(2, 5)); // any nonzero shows
    EXPECT_EQ((std::vector<bool>(5, false)), hidden());
    // The first part has no separator before it, so the one after it is hidden instead; the last
    // part gave up the one before it.
    EXPECT_TRUE(bar->ShowPart(0, FALSE));
    EXPECT_EQ((std::vector<bool>{true, true, false, false, false}), hidden());
    // Hidden items take the running x but no room.
    EXPECT_EQ(2, bar->items[0]->rect.x);
    EXPECT_EQ(2, bar->items[2]->rect.x);
    // With the first part hidden, the second starts at the margin, 2, and is 50 wide, so its
    // separator starts at 52.
    EXPECT_EQ(52, bar->items[3]->rect.x);
    EXPECT_TRUE(bar->ShowPart(0, FALSE)); // already hidden
    // There are parts 0 to 2, so index 3 is refused, whereas hiding a hidden part counts as
    // success.
    EXPECT_FALSE(bar->ShowPart(3, TRUE));
    EXPECT_FALSE(bar->ShowPart(0xFFFFFFFF, TRUE));
    // Hidden parts hide their image and text, and neither draw nor click.
    CSkinSbPart* part = bar->GetPart(0);
    EXPECT_TRUE(part->text->IsHidden());
    EXPECT_EQ(nullptr, part->OnLButtonDown(5, 5));
}

// Checks how the width left over by fixed parts, separators and margins is shared among the parts
// of width -1, then how an automatic part follows its content.
TEST_F(BarFixture, FixedFillingAndAutomaticWidths) {
    struct Part {
        UINT id;
        int width;
    };
    struct Item {
        int x, width;
    };
    // In the first case 400 less margins of 4, a fixed 100 and two separators of 4 leaves 288, so
    // each fill gets 144. At 101, two fills share 93 and get 46 each, with 1 pixel unused. When
    // the fixed parts alone are too wide, the fill becomes 0 and the last part runs past the bar's
    // end.
    struct Case {
        const char* name;
        int barWidth;
        std::vector<Part> parts;
        std::vector<Item> items;
    } cases[] = {
        {"fixed and two fills",
         400,
         {{1, 100}, {2, -1}, {3, -1}},
         {{2, 100}, {102, 4}, {106, 144}, {250, 4}, {254, 144}}},
        {"one fill between fixed",
         400,
         {{1, 50}, {2, -1}, {3, 60}},
         {{2, 50}, {52, 4}, {56, 278}, {334, 4}, {338, 60}}},
        {"remainder left at the end", 101, {{1, -1}, {2, -1}}, {{2, 46}, {48, 4}, {52, 46}}},
        {"too narrow for the fixed parts",
         100,
         {{1, 80}, {2, -1}, {3, 30}},
         {{2, 80}, {82, 4}, {86, 0}, {86, 4}, {90, 30}}},
    };
    for (const Case& c : cases) {
        bar = MakeBar("Status", c.barWidth);
        for (const Part& p : c.parts)
            Insert(p.id, p.width);
        ASSERT_EQ(c.items.size(), bar->items.size()) << c.name;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(c.items[i].x, bar->items[i]->rect.x) << c.name << " item " << i;
            EXPECT_EQ(c.items[i].width, bar->items[i]->rect.width) << c.name << " item " << i;
            // Odd items are separators, 16 high in a bar of 20, hence y = 2; parts start at 0.
            EXPECT_EQ(i % 2 ? 2 : 0, bar->items[i]->rect.y) << c.name << " item " << i; // separators centred
        }
        EXPECT_EQ((SKINRECT{0, 0, c.barWidth, 20}), bar->rect);
        // The middle background covers the bar's width less the two 4-pixel ends.
        EXPECT_EQ(c.barWidth - 8, bar->backgrounds[CSkinSb::BACK_MIDDLE]->rect.width);
    }

    // An automatic part: the image, 3 pixels, then the text as measured.
    bar = MakeBar("Status", 400);
    Insert(1, kAutoWidth, 0, nullptr, "Tray Image", L"Ready");
    CSkinSbPart* part = bar->GetPart(0);
    // The width depends on the machine's fonts, so it is measured rather than written as a number.
    int textWidth = int(part->text->MeasureText().cx);
    ASSERT_GT(textWidth, 0);
    EXPECT_EQ(16 + 3 + textWidth, part->rect.width);
    // The text follows the image and the gap: 2 + 16 + 3 = 21.
    EXPECT_EQ((SKINRECT{2 + 19, 0, textWidth, 20}), part->text->rect);
    EXPECT_TRUE(bar->SetPartText(part, L"Ready, and a lot more to say"));
    // Setting a longer text lays the bar out again, so an automatic part grows at once.
    EXPECT_GT(part->rect.width, 16 + 3 + textWidth);
    EXPECT_EQ(part->rect.width - 19, part->text->rect.width);
    // Without an image the text has the whole part.
    EXPECT_TRUE(bar->SetPartImage(part, &profile, nullptr));
    // The 3-pixel gap goes together with the image.
    EXPECT_EQ(int(part->text->MeasureText().cx), part->rect.width);
    EXPECT_EQ(2, part->text->rect.x);
}

TEST_F(BarFixture, PartImagesComeFromSectionsFilesAndBitmaps) {
    Insert(1, 40, 0, nullptr, "Tray Image");
    CSkinSbPart* part = bar->GetPart(0);
    ASSERT_NE(nullptr, part->image);
    CSkinImg* first = part->image.get();
    // Without a "Style" the picture is centred; its height is the part's.
    EXPECT_EQ(IMGFLAG_CENTER, first->flags & (IMGFLAG_CENTER | IMGFLAG_TOP));
    // The image takes its width of 16 from the section but its height of 20 from the bar, starting
    // at the margin.
    EXPECT_EQ((SKINRECT{2, 0, 16, 20}), first->rect);
    // Only the case of the name differs, so it counts as the same section and the image object is
    // kept.
    EXPECT_TRUE(bar->SetPartImage(part, &profile, "tray image"));
    EXPECT_EQ(first, part->image.get()) << "the same section changes nothing";
    char name[32];
    // Without a buffer the call gives the full length, 10 characters for "Tray Image"; with room
    // for 5 it copies 4 and the terminating null.
    EXPECT_EQ(10, bar->GetPartImage(part, nullptr, 0));
    EXPECT_EQ(4, bar->GetPartImage(part, name, 5));
    EXPECT_STREQ("Tray", name);

    EXPECT_TRUE(bar->SetPartImage(part, &profile, "Top Image"));
    EXPECT_EQ(IMGFLAG_TOP, part->image->flags & (IMGFLAG_CENTER | IMGFLAG_TOP));
    EXPECT_TRUE(bar->SetPartImage(part, &profile, "Spin Image"));
    EXPECT_NE(nullptr, dynamic_cast<CSkinAnim*>(part->image.get()));
    // The animation registers one timer with the frame as soon as it is set on a visible part.
    EXPECT_EQ(1u, frame.timers.size());
    // A missing section is not ignored: the old image goes, and its timer with it, leaving the
    // part without a picture.
    EXPECT_FALSE(bar->SetPartImage(part, &profile, "Missing Image"));
    EXPECT_EQ(nullptr, part->image);
    EXPECT_TRUE(frame.timers.empty());
    // A hidden part's new picture is hidden and does not animate until the part is shown.
    bar->ShowPart(0, FALSE);
    EXPECT_TRUE(bar->SetPartImage(part, &profile, "Spin Image"));
    EXPECT_TRUE(part->image->IsHidden());
    EXPECT_TRUE(frame.timers.empty());
    // Showing the part starts the waiting animation, so the timer appears only now.
    bar->ShowPart(0, TRUE);
    EXPECT_FALSE(part->image->IsHidden());
    EXPECT_EQ(1u, frame.timers.size());
    EXPECT_TRUE(bar->SetPartImage(part, &profile, nullptr));
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(0, bar->GetPartImage(part, name, 32));

    // A file or a bitmap makes a plain centred image.
    const std::string png = WriteScratchFile("part.png", RgbaPng(8, 6, Solid(8, 6, {0, 0, 255, 255})));
    EXPECT_TRUE(bar->LoadPartImage(part, std::wstring(png.begin(), png.end()).c_str()));
    EXPECT_EQ(typeid(CSkinImg), typeid(*part->image));
    EXPECT_EQ((SKINRECT{0, 0, 8, 6}), part->image->source);
    EXPECT_EQ(IMGFLAG_CENTER, part->image->flags);
    // After a failed load the part still has an image object, but its source rectangle is empty.
    EXPECT_FALSE(bar->LoadPartImage(part, L"no-such-file.png"));
    EXPECT_EQ((SKINRECT{}), part->image->source);
    std::vector<uint32_t> pixels(4 * 4, 0xFF00FF00);
    HBITMAP bitmap = MakeDib(4, 4, pixels);
    EXPECT_TRUE(bar->SetPartBitmap(part, bitmap));
    EXPECT_EQ((SKINRECT{0, 0, 4, 4}), part->image->source);
    // A null part is answered with FALSE or 0.
    EXPECT_FALSE(bar->SetPartImage(nullptr, &profile, "Tray Image"));
    EXPECT_FALSE(bar->LoadPartImage(nullptr, L"x.png"));
    EXPECT_EQ(0, bar->GetPartImage(nullptr, name, 32));
}

TEST_F(BarFixture, PropertiesMakeAPartImageClickableWithThePartsId) {
    Insert(7, 40, 0, nullptr, "Tray Image");
    Insert(8, 40);
    CSkinSbPart* part = bar->GetPart(0);
    // Not yet clickable.
    EXPECT_EQ(nullptr, bar->OnLButtonDown(10, 10));
    // Each row addresses the image, the text or the part itself; other selectors, unknown ids and
    // separators are refused.
    struct Case {
        UINT id;
        int which;
        BOOL result;
    } cases[] = {
        {7, SETYPE_IMAGE, TRUE},
        {7, SETYPE_TEXT, TRUE},
        {7, SETYPE_PART, TRUE},
        {7, 1, FALSE},
        {7, 3, FALSE},
        {7, 4, FALSE},
        {8, SETYPE_IMAGE, FALSE},    // no image
        {kSep, SETYPE_IMAGE, FALSE}, // a separator is no part
        {99, SETYPE_PART, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, bar->SetPartProperties(c.id, c.which, 0x11, 0x1)) << c.id << " " << c.which;
    // Image, text and part keep separate properties, so each is checked after all the calls, and
    // the separator's must still be 0.
    EXPECT_EQ(0x1u, part->image->properties);
    EXPECT_EQ(0x1u, part->text->properties);
    EXPECT_EQ(0x1u, part->properties);
    EXPECT_EQ(0u, bar->items[1]->properties);

    // The hit is on the image, but the part is returned, so the host sees the id it gave, 7.
    EXPECT_EQ(part, bar->OnLButtonDown(10, 10));
    EXPECT_EQ(part, bar->OnLButtonUp(10, 10));
    EXPECT_EQ(7u, part->id);
    EXPECT_EQ(nullptr, bar->OnLButtonUp(60, 10)) << "released off the image";
    // The second part starts at 2 + 40 + 4 = 46, so x = 51 lies 5 pixels inside it.
    EXPECT_EQ(nullptr, bar->OnLButtonDown(2 + 40 + 4 + 5, 10)) << "the other part";
    // OnSetCursor takes no position, so the mouse must be moved over the image first. Clearing the
    // cursor makes sure the one found afterwards was set by the bar.
    bar->OnMouseMove(10, 10);
    SetCursor(nullptr);
    EXPECT_TRUE(bar->OnSetCursor());
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649)), GetCursor());
    // Hiding the bar overrides the clickable image: no press is taken and no cursor is set.
    bar->SetFlags(SKINFLAG_HIDDEN);
    EXPECT_EQ(nullptr, bar->OnLButtonDown(10, 10));
    EXPECT_FALSE(bar->OnSetCursor());
}

TEST_F(BarFixture, LinkPartsClickAndKeepTheirTarget) {
    Insert(5, 80, 0, "Web Link", nullptr, L"Visit us");
    Insert(6, 80, 1, nullptr, nullptr, L"plain");
    CSkinSbPart* link = bar->GetPart(0);
    CSkinSbPart* plain = bar->GetPart(1);
    // The text section decides the kind of text: "Web Link" makes a link, while a part without one
    // gets an ordinary text with the bar's own colours.
    ASSERT_NE(nullptr, dynamic_cast<CSkinLink*>(link->text.get()));
    EXPECT_EQ(nullptr, dynamic_cast<CSkinLink*>(plain->text.get()));
    EXPECT_EQ(RGB(1, 2, 3), plain->text->textColor) << "the bar's text section";
    EXPECT_EQ(RGB(0, 0, 255), link->text->textColor);
    EXPECT_EQ(5u, link->text->id);

    EXPECT_TRUE(link->SetLink(L"https://example.invalid"));
    wchar_t buffer[64];
    EXPECT_EQ(23, link->GetLink(buffer, 64));
    // Only a link text can hold a target; a plain one refuses it and reports a length of 0.
    EXPECT_FALSE(plain->SetLink(L"x"));
    EXPECT_EQ(0, plain->GetLink(buffer, 64));
    EXPECT_EQ(8, bar->GetPartText(link, buffer, 64));
    EXPECT_STREQ(L"Visit us", buffer);

    // The press falls inside the first part, which covers x = 2 to 81; the second starts at 86, so
    // x = 100 below is on the plain text.
    EXPECT_EQ(link, bar->OnLButtonDown(10, 10));
    EXPECT_EQ(link, bar->OnLButtonUp(300, 10)) << "a link clicks wherever it is released";
    EXPECT_EQ(nullptr, bar->OnLButtonDown(100, 10)) << "a plain text does not click";
}

TEST_F(BarFixture, APartsTooltipAndItsTextsAutomaticTooltipAreApart) {
    Insert(5, 30, 0, nullptr, nullptr, L"short");
    CSkinSbPart* part = bar->GetPart(0);
    // The host's tooltip is kept under the part's id, 5, and the automatic one under
    // InnerToolKey(5). With a shared key, setting the text would replace or remove the host's
    // tooltip.
    ASSERT_TRUE(part->SetToolTip(L"from the host"));
    EXPECT_TRUE(bar->SetPartText(part, L"A status text far too long for thirty pixels"));
    EXPECT_EQ(L"from the host", frame.tools[5].text);
    EXPECT_EQ(L"A status text far too long for thirty pixels", frame.tools[InnerToolKey(5)].text);
    EXPECT_EQ(part->text->rect, frame.tools[InnerToolKey(5)].rect);
    // This text fits into 30 pixels, so its automatic tooltip goes and the host's stays.
    EXPECT_TRUE(bar->SetPartText(part, L"ok"));
    EXPECT_EQ(0u, frame.tools.count(InnerToolKey(5)));
    EXPECT_EQ(L"from the host", frame.tools[5].text);
    // Destroying the bar must take its tools out of the frame.
    bar.reset();
    EXPECT_TRUE(frame.tools.empty());
}

TEST_F(BarFixture, TheBarDrawsItsBackgroundsSeparatorsAndParts) {
    bar = MakeBar("Status", 120);
    // The height of 0 is not used; the bar keeps the 20 of its backgrounds.
    const SKINRECT placed = {10, 5, 120, 0};
    bar->SetRect(&placed);
    EXPECT_EQ((SKINRECT{10, 5, 120, 20}), bar->rect);
    Insert(1, 40, 0xFFFFFFFF, nullptr, "Tray Image");
    Insert(2, 30, 0xFFFFFFFF, nullptr, "Tray Image");
    Insert(3, 30, 0xFFFFFFFF, nullptr, "Tray Image");
    bar->ShowPart(2, FALSE);
    bar->Draw(surface.dc(), false);
    // The bar starts at x = 10, so the first part covers 12 to 51, the separator 52 to 55 and the
    // second part 56 to 85. Pictures and separator are 16 high in 20 rows, so they fill rows 7 to
    // 22 with the green middle showing above and below. The right end covers 126 to 129, and the
    // points just outside the bar must keep the background.
    struct Probe {
        int x, y;
        DWORD pixel;
    } probes[] = {
        {9, 10, kBackground},   {10, 10, kRed},
        {13, 24, kRed},         {12, 7, kMagenta}, // the first part's picture, centred in its height
        {27, 22, kMagenta},                        //
        {24, 6, kGreen},                           //
        {24, 23, kGreen},                          //
        {52, 7, kYellow},                          // the separator, centred
        {55, 22, kYellow},                         //
        {52, 6, kGreen},                           //
        {71, 10, kMagenta},                        // the second part
        {72, 10, kGreen},                          //
        {87, 10, kGreen},                          // the separator before the hidden last part is hidden too
        {96, 10, kGreen},                          // the hidden part
        {126, 5, kBlue},        {129, 24, kBlue},
        {130, 10, kBackground}, {20, 25, kBackground},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.pixel, surface.At(p.x, p.y)) << p.x << "," << p.y;
    // Nothing when hidden or out of the DC's reach.
    surface.Fill(kBackground);
    bar->SetFlags(SKINFLAG_HIDDEN);
    bar->Draw(surface.dc(), false);
    EXPECT_EQ(kBackground, surface.At(10, 10));
}

// With only a left piece there is no rectangle to lay out in. Parts can still be inserted, but
// nothing is placed, and SetRect does not move the piece either.
TEST_F(BarFixture, WithoutAllThreeBackgroundsTheBarLaysOutNothing) {
    CSkinSb lonely(&frame, 100);
    lonely.name = "Status";
    auto* left = new CSkinImg(&frame, 0);
    left->rect = {0, 0, 4, 20};
    lonely.SetBackground(CSkinSb::BACK_LEFT, left);
    EXPECT_FALSE(lonely.FitToBackgrounds());
    EXPECT_EQ(0u, lonely.InsertPart(&profile, 1, 50, L"a", nullptr, nullptr, 0));
    EXPECT_EQ(0, lonely.items[0]->rect.x) << "no layout: the margin was never applied";
    const SKINRECT placed = {5, 5, 50, 20};
    lonely.SetRect(&placed);
    EXPECT_EQ(0, left->rect.x);
    lonely.Draw(surface.dc(), false);
    lonely.SetBackground(CSkinSb::Background(7), new CSkinImg(&frame, 9));
}

// Runs a whole life of a bar with extreme widths, missing sections and null arguments, and
// compares handle counts between two runs.
TEST_F(BarFixture, BadInputNeitherCrashesNorLeaks) {
    auto cycle = [&] {
        bar = MakeBar("Status", 400);
        // Two widths of 2000000000 add up to more than an int can hold, and so does the largest
        // int with anything added. The check below asks that no item ends up with a negative
        // width.
        const int widths[] = {-1, -2, -3, -1000, 0, 2000000000, 2000000000, -1, 0x7FFFFFFF};
        UINT id = 1;
        for (int width : widths)
            Insert(id++, width, 0x7FFFFFFF, "Missing Text", "Missing Image", L"");
        for (auto& item : bar->items)
            EXPECT_GE(item->rect.width, 0) << item->id;
        std::wstring longText(10000, L'y');
        bar->SetPartText(bar->GetPart(1), longText.c_str());
        bar->SetPartText(bar->GetPart(2), nullptr);
        bar->SetPartImage(bar->GetPart(3), nullptr, "Tray Image");
        // A null profile is accepted as well; this adds a part with id 50 at the front.
        bar->InsertPart(nullptr, 50, 10, nullptr, nullptr, nullptr, 0);
        bar->Draw(surface.dc(), true);
        bar->OnMouseMove(5, 5);
        bar->OnLButtonDown(5, 5);
        bar->OnCaptureChanged();
        bar->OnMouseLeave();
        // Half the count is always a valid index, down to 0 for the last part, so each round
        // removes one part and the loop ends.
        while (bar->partCount > 0)
            EXPECT_TRUE(bar->RemovePart(bar->partCount / 2));
        EXPECT_TRUE(bar->items.empty());
        bar.reset();
    };
    // The first run lets anything created once and kept come into being, so the count taken next
    // is compared with a run that should add nothing.
    cycle();
    int before = CountFreeGdiHandles();
    cycle();
    EXPECT_EQ(before, CountFreeGdiHandles());
    // References, tools and timers held by the frame must all be given back when the bar is gone.
    EXPECT_EQ(0u, frame.references);
    EXPECT_TRUE(frame.tools.empty());
    EXPECT_TRUE(frame.timers.empty());
}

TEST_F(BarFixture, ABarIsMadeFromItsBackgroundsAndMargins) {
    CProfile margins;
    margins.Open(WriteScratchFile("margins.ini", "[Wide]\nMargins = 6, 8, 1, 1\n[Bare]\nOther = 1\n").c_str(),
                 false);
    // Each piece starts at y = 50 and is 20 high, so the tests can see that the bar takes its
    // place from the pieces.
    auto piece = [&](int x, int width, int sourceWidth) {
        auto* image = new CSkinImg(&frame, 0);
        image->rect = {x, 50, width, 20};
        image->source = {0, 0, sourceWidth, 20};
        return image;
    };
    // Three outcomes for the margins: values from the section, zeros when the section exists
    // without the key, and 2, 2, 0, 0 when the section does not exist.
    struct Case {
        const char* name;
        int margins[4];
    } cases[] = {{"Wide", {6, 8, 1, 1}}, {"Bare", {0, 0, 0, 0}}, {"Absent", {2, 2, 0, 0}}};
    for (const Case& c : cases) {
        std::unique_ptr<CSkinSb> made(
            CreateSkinBar(&frame, 7, c.name, &margins, piece(10, 4, 4), piece(14, 1, 1), piece(300, 5, 5)));
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(c.name, made->name);
        // The bar runs from the left piece's x = 10 to the right piece's end at 300 + 5, which is
        // 295 wide; less the ends of 4 and 5, the middle gets 286.
        EXPECT_EQ((SKINRECT{10, 50, 295, 20}), made->rect) << c.name;
        EXPECT_EQ(295 - 9, made->backgrounds[CSkinSb::BACK_MIDDLE]->rect.width) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.margins[i], made->margins[i]) << c.name << " " << i;
    }
    EXPECT_EQ(nullptr, CreateSkinBar(&frame, 7, "Wide", &margins, nullptr, piece(0, 1, 1), nullptr));
    // A left piece alone is enough for a bar to be made, whereas a middle alone gave null above;
    // the margins profile may be null too.
    std::unique_ptr<CSkinSb> partial(
        CreateSkinBar(&frame, 7, "Wide", nullptr, piece(0, 4, 4), nullptr, nullptr));
    ASSERT_NE(nullptr, partial);
    EXPECT_EQ((SKINRECT{}), partial->rect) << "no rectangle without all three";
}

} // namespace
