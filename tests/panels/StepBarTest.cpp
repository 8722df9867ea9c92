// The step bar from inside: its messages and the states they leave, its docking, what
// its parent receives, its pixels against the theme's colours and image, the life of its
// record and its handles.
#include <gtest/gtest.h>

#include "core/Skin.h"
#include "core/GdiplusToken.h"
#include "core/ThemeRecords.h"
#include "panels/StepBar.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "KalvoxImages.h"
#include "KalvoxPanels.h"

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParentWidth = 400;
constexpr int kParentHeight = 120;

std::string KalvoTheme() {
    return SamplesPath("themes\\Kalvo.thm");
}
std::string EmberTheme() {
    return SamplesPath("themes\\Ember.thm");
}
// The margins run left, right, top, bottom, as Steps and the docking test read them, so a step
// starts 3 pixels in and 2 down. No image is named, so g_StepBarTheme.Skin stays null.
std::string PlainTheme() {
    return WriteScratchFile("plain.thm", "[StepBar]\nContentMargins = 3, 5, 2, 4\nStepOffset = 4\n"
                                         "DividerColor = #102030\nDoneTextColor = #FF0000\n");
}
// LoadColorScheme still succeeds with this theme but leaves the skin null. Had the image loaded,
// its stacked area of 72 rows would give bars 24 high instead of the plain 10.
std::string MissingImageTheme() {
    return WriteScratchFile("missing.thm",
                            "[StepBar]\nImageFile = no-such-image.png\nImageArea = 0, 0, 40, 72\n"
                            "ImageLayout = vertical\nContentMargins = 3, 5, 2, 4\n");
}

// Three 30 x 30 frames side by side whose pixels tell where they come from: red the
// state, green the column in the frame, blue the row.
uint32_t AcrossPixel(int state, int column, int row) {
    // State 2 gives red 180 and column or row 29 gives 232, so no channel overflows its byte.
    // Image pixel (35, 10) is state 1, column 5, row 10 and gets red 120, green 40, blue 80; being
    // one column off shows as 8 in green.
    return 0xFF000000u | uint32_t(60 + 60 * state) << 16 | uint32_t(8 * column) << 8 | uint32_t(8 * row);
}
std::string AcrossTheme() {
    std::vector<image_writer::Rgba> pixels;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x) {
            uint32_t p = AcrossPixel(x / 30, x % 30, y);
            pixels.push_back({uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
        }
    WriteScratchFile("across.png", image_writer::RgbaPng(90, 30, pixels));
    return WriteScratchFile("across.thm", "[StepBar]\nImageFile = across.png\nImageArea = 0, 0, 90, 30\n"
                                          "SizingLeftWidth = 5\nSizingRightWidth = 7\n"
                                          "ContentMargins = 4, 4, 3, 3\nStepOffset = 3\n"
                                          "TodoTextColor = #2040C0\nCurrentTextColor = #C02040\n"
                                          "DoneTextColor = #20A020\nDividerColor = #E0D0C0\n");
}

// The theme lives in globals that TearDown does not reset, so a test that depends on colours,
// margins or an image loads its own first. A failed ASSERT marks the test as failed but leaves
// this helper alone, and the caller runs on.
void LoadTheme(const std::string& path) {
    ASSERT_TRUE(LoadColorScheme(path.c_str()));
}

// The bar keeps the pointer in its extra window bytes at offset 0. It turns null once the bar has
// handled WM_NCDESTROY, which WatchingProc relies on, and must not be used after that.
StepBarData* Record(HWND bar) {
    return reinterpret_cast<StepBarData*>(GetWindowLongPtrW(bar, 0));
}

// The states of the bar's steps as digits, "012" for to do, current, done.
std::string States(HWND bar) {
    std::string states;
    const StepBarData* data = Record(bar);
    for (int i = 0; i < data->steps.GetCount(); ++i)
        states += char('0' + data->steps[i]->state);
    return states;
}

LRESULT Send(HWND bar, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(bar, message, wParam, lParam);
}

LPARAM Text(const wchar_t* text) {
    return reinterpret_cast<LPARAM>(text);
}

class StepBarTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StepBar_Init(); }
    void SetUp() override {
        // Smoothing is off so that glyph pixels carry the exact text colour; CountColour looks for
        // exact matches and would miss blended ones.
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                           L"Tahoma");
    }
    void TearDown() override {
        // The parent goes before the font, because the parent and its bars hold this same handle.
        parent.reset();
        DeleteObject(font);
    }
    HWND MakeParent(bool visible = false) {
        parent = std::make_unique<RecordingParent>(kParentWidth, kParentHeight, visible);
        parent->font = font;
        return parent->hwnd();
    }
    HWND MakeBar(DWORD style, int x = 0, int y = 0, int width = 0, int height = 0) {
        // A test that needs a visible parent calls MakeParent itself beforehand; otherwise a
        // hidden one is made here. The size may stay 0, since a bar without STBS_NOLAYOUT sizes
        // itself while being created.
        if (parent == nullptr)
            MakeParent();
        return CreateWindowExW(0, L"StepBar", L"", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                               parent->hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The bar's client area printed into a fresh top-down DIB.
    std::unique_ptr<DibSurface> Print(HWND bar) {
        RECT client;
        GetClientRect(bar, &client);
        auto surface = std::make_unique<DibSurface>(client.right, client.bottom);
        surface->Fill(0xFF00FF00);
        Send(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface->dc()), PRF_CLIENT);
        return surface;
    }

    HFONT font = nullptr;
    std::unique_ptr<RecordingParent> parent;
};

} // namespace

// ---- messages

TEST_F(StepBarTest, MessagesAnswerAndLeaveTheStatesOfTheTable) {
    // The rows run in order on one bar, and each starts from the states the row before it left, so
    // inserting or moving a row can shift the expectations after it.
    HWND bar = MakeBar(STBS_TOP);
    ASSERT_NE(nullptr, bar);
    // STBM_ADDSTEP takes the state in wParam and the caption in lParam and answers the new index,
    // or -1 for a state outside 0 to 2. STBM_SETSTATE takes the index, then the state, and answers
    // 1 when it was set and 0 when refused.
    struct Row {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // For STBM_ADVANCE this is the index of the new current step, the count once all are done,
        // or -1 when none is current: from "221" forward gives "222" and 3, forward again "100"
        // and 0, back "000" and -1, back again "221" and 2. With two current steps the first one
        // counts, so "121" goes to "210".
        LRESULT result;
        const char* states;
    } rows[] = {
        {"no steps: forward", STBM_ADVANCE, 0, 0, -1, ""},
        {"no steps: back", STBM_ADVANCE, 1, 0, -1, ""},
        {"no steps: count", STBM_GETCOUNT, 0, 0, 0, ""},
        {"no steps: set", STBM_SETSTATE, 0, 1, 0, ""},
        {"add", STBM_ADDSTEP, 0, Text(L"One"), 0, "0"},
        {"add without caption", STBM_ADDSTEP, 0, 0, 1, "00"},
        {"add done", STBM_ADDSTEP, 2, Text(L"Three"), 2, "002"},
        {"add state 3", STBM_ADDSTEP, 3, Text(L"x"), -1, "002"},
        {"add state -1", STBM_ADDSTEP, WPARAM(-1), Text(L"x"), -1, "002"},
        {"count", STBM_GETCOUNT, 0, 0, 3, "002"},
        {"set", STBM_SETSTATE, 2, 0, 1, "000"},
        {"forward from none current", STBM_ADVANCE, 0, 0, 0, "100"},
        {"forward", STBM_ADVANCE, 0, 0, 1, "210"},
        {"forward to the last", STBM_ADVANCE, 0, 0, 2, "221"},
        {"forward past the last", STBM_ADVANCE, 0, 0, 3, "222"},
        {"back from all done", STBM_ADVANCE, 1, 0, 2, "221"},
        {"forward again", STBM_ADVANCE, 0, 0, 3, "222"},
        {"forward from all done restarts", STBM_ADVANCE, 0, 0, 0, "100"},
        {"back from the first", STBM_ADVANCE, 1, 0, -1, "000"},
        {"back from none current", STBM_ADVANCE, 1, 0, 2, "221"},
        {"set index = count", STBM_SETSTATE, 3, 1, 0, "221"},
        {"set index -1", STBM_SETSTATE, WPARAM(-1), 1, 0, "221"},
        {"set state 3", STBM_SETSTATE, 0, 3, 0, "221"},
        {"set state -1", STBM_SETSTATE, 0, -1, 0, "221"},
        {"set a second current", STBM_SETSTATE, 0, 1, 1, "121"},
        {"forward from the first current", STBM_ADVANCE, 0, 0, 1, "210"},
        {"layout", STBM_LAYOUT, 0, 0, 0, "210"},
        {"unknown step-bar range", WM_USER + 5, 1, 2, 0, "210"},
        {"unknown private", WM_APP + 7, 1, 2, 0, "210"},
        {"erase", WM_ERASEBKGND, 0, 0, 1, "210"},
        {"hit test", WM_NCHITTEST, 0, MAKELPARAM(5, 5), HTTRANSPARENT, "210"},
        {"dialog code", WM_GETDLGCODE, 0, 0, DLGC_STATIC, "210"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.result, Send(bar, row.message, row.wParam, row.lParam)) << row.what;
        EXPECT_EQ(row.states, States(bar)) << row.what;
    }
    const StepBarData* data = Record(bar);
    EXPECT_STREQ(L"One", data->steps[0]->caption);
    EXPECT_STREQ(L"", data->steps[1]->caption);
    EXPECT_STREQ(L"Three", data->steps[2]->caption);
}

TEST_F(StepBarTest, TheCaptionIsCopied) {
    HWND bar = MakeBar(STBS_TOP);
    wchar_t caption[] = L"Mine";
    Send(bar, STBM_ADDSTEP, 0, Text(caption));
    caption[0] = L'X';
    EXPECT_STREQ(L"Mine", Record(bar)->steps[0]->caption);
}

TEST_F(StepBarTest, ChangesInvalidateAndRefusalsDoNot) {
    // The parent has to be visible: Windows keeps no update region for a window that lies in a
    // hidden parent.
    MakeParent(true);
    HWND bar = MakeBar(STBS_TOP);
    auto dirtied = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        ValidateRect(bar, nullptr);
        Send(bar, message, wParam, lParam);
        return GetUpdateRect(bar, nullptr, FALSE) != 0;
    };
    EXPECT_TRUE(dirtied(STBM_ADDSTEP, 0, Text(L"One")));
    // The single step goes from "0" to "2" here, and the advance that follows restarts it as "1",
    // so both are real changes. Index 1 is refused afterwards because there is just one step.
    EXPECT_TRUE(dirtied(STBM_SETSTATE, 0, 2));
    EXPECT_TRUE(dirtied(STBM_ADVANCE, 0, 0));
    EXPECT_FALSE(dirtied(STBM_SETSTATE, 1, 2));
    EXPECT_FALSE(dirtied(STBM_ADDSTEP, 5, Text(L"bad")));
    EXPECT_FALSE(dirtied(STBM_GETCOUNT, 0, 0));
}

// ---- creation and docking

TEST_F(StepBarTest, CreationKeepsTheParentsFontMeasuresTheLineAndTakesTheLooks) {
    LoadTheme(PlainTheme());
    HWND bar = MakeBar(0);
    const StepBarData* data = Record(bar);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(bar, data->window);
    EXPECT_EQ(font, data->font);
    EXPECT_EQ(DWORD(STBS_TOP), GetWindowLongW(bar, GWL_STYLE) & 3) << "no placement becomes the top";

    // The DC is used as GetDC hands it out, without data->font selected, and the line height is
    // this text height plus 5. DT_CALCRECT measures without drawing and leaves the literal
    // unwritten, which is why const can be cast away.
    HDC dc = GetDC(bar);
    RECT box = {};
    DrawTextExW(dc, const_cast<wchar_t*>(L"\u00C4g"), 2, &box, DT_CALCRECT, nullptr);
    ReleaseDC(bar, dc);
    EXPECT_EQ(box.bottom - box.top + 5, data->lineHeight);
    EXPECT_EQ(10, data->barHeight);

    // One row for each state: text, border and the two gradient ends, as COLORREF values with blue
    // in the high byte. The theme sets DoneTextColor to red, yet the done text stays black:
    // without an image the bar uses these built-in looks.
    const COLORREF looks[3][4] = {{0x808080, 0x808080, 0xFFFFFF, 0xC4C4C4},
                                  {0x008000, 0x808080, 0x00FF00, 0x008000},
                                  {0x000000, 0x808080, 0xC4C4C4, 0x404040}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(looks[s][0], data->looks[s].text) << s;
        EXPECT_EQ(looks[s][1], data->looks[s].border) << s;
        EXPECT_EQ(looks[s][2], data->looks[s].fill.from) << s;
        EXPECT_EQ(looks[s][3], data->looks[s].fill.to) << s;
    }
}

TEST_F(StepBarTest, TheBarHeightComesFromTheImageFrameAtCreation) {
    // The height is that of one frame: a third of the image area when the frames are stacked, the
    // full height when they lie side by side, which gives 30 for the 90 by 30 image. Without a
    // loaded image it is 10.
    struct {
        const char* what;
        std::string theme;
        bool skin;
        int barHeight;
    } rows[] = {
        {"Kalvo, stacked", KalvoTheme(), true, 24},
        {"Ember, stacked", EmberTheme(), true, 24},
        {"side by side", AcrossTheme(), true, 30},
        {"no image", PlainTheme(), false, 10},
        {"an image that does not load", MissingImageTheme(), false, 10},
    };
    for (const auto& row : rows) {
        LoadTheme(row.theme);
        EXPECT_EQ(row.skin, g_StepBarTheme.Skin != nullptr) << row.what;
        EXPECT_EQ(row.skin, ReloadStepBarSkin()) << row.what;
        HWND bar = MakeBar(STBS_TOP);
        EXPECT_EQ(row.barHeight, Record(bar)->barHeight) << row.what;
        DestroyWindow(bar);
    }
    // A bar keeps the height it was created with when the theme changes.
    LoadTheme(KalvoTheme());
    HWND bar = MakeBar(STBS_TOP);
    LoadTheme(PlainTheme());
    EXPECT_EQ(24, Record(bar)->barHeight);
}

TEST_F(StepBarTest, ItDocksAsItsStyleSays) {
    LoadTheme(KalvoTheme());
    enum Placement { kTop, kKept, kBottom, kUnmoved, kUntouched };
    struct {
        const char* what;
        DWORD style;
        bool divider;
        Placement placement;
    } rows[] = {
        {"top", STBS_TOP, true, kTop},
        {"no placement bits", 0, true, kTop},
        {"keep position", STBS_KEEPPOS, true, kKept},
        {"bottom", STBS_BOTTOM, true, kBottom},
        {"top without divider", STBS_TOP | STBS_NODIVIDER, false, kTop},
        {"bottom without divider", STBS_BOTTOM | STBS_NODIVIDER, false, kBottom},
        {"bottom, no move", STBS_BOTTOM | STBS_NOMOVE, true, kUnmoved},
        {"no layout", STBS_BOTTOM | STBS_NOLAYOUT, true, kUntouched},
    };
    HWND host = MakeParent();
    for (const auto& row : rows) {
        // The row before leaves the parent 300 wide and 30 higher, so the size is put back before
        // the next bar docks itself.
        SetWindowPos(host, nullptr, 0, 0, kParentWidth, kParentHeight, SWP_NOMOVE | SWP_NOZORDER);
        // The corner (10, 40) tells the placements apart: a kept position goes to x 0 but stays at
        // y 40, while an unmoved bar stays at both, still takes the parent's width, and so reaches
        // 10 pixels past its right edge.
        HWND bar = MakeBar(row.style, 10, 40, 50, 20);
        const StepBarData* data = Record(bar);
        const int* m = g_StepBarTheme.ContentMargins;
        int height = m[2] + data->lineHeight + data->barHeight + m[3] + (row.divider ? 1 : 0);
        // The first pass checks the layout made at creation, the second the one made by the
        // STBM_LAYOUT at the end of the first. The parent is then 30 higher, so a bottom bar must
        // lie 30 lower.
        for (int width : {kParentWidth, 300}) {
            RECT client;
            GetClientRect(host, &client);
            RECT expected = {0, 0, client.right, height};
            switch (row.placement) {
            case kTop: break;
            case kKept: OffsetRect(&expected, 0, 40); break;
            case kBottom: OffsetRect(&expected, 0, client.bottom - height); break;
            case kUnmoved: OffsetRect(&expected, 10, 40); break;
            case kUntouched: expected = {10, 40, 60, 60}; break;
            }
            RECT actual;
            GetWindowRect(bar, &actual);
            MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_TRUE(EqualRect(&expected, &actual))
                << row.what << " in a parent " << client.right << " wide: " << actual.left << ","
                << actual.top << "," << actual.right << "," << actual.bottom;
            // The parent changes size; the bar follows only when it is told.
            SetWindowPos(host, nullptr, 0, 0, width, kParentHeight + 30, SWP_NOMOVE | SWP_NOZORDER);
            RECT untold;
            GetWindowRect(bar, &untold);
            MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&untold), 2);
            EXPECT_TRUE(EqualRect(&actual, &untold)) << row.what;
            EXPECT_EQ(0, Send(bar, STBM_LAYOUT));
        }
        DestroyWindow(bar);
    }
}

TEST_F(StepBarTest, AClickGoesToTheWindowUnderTheBar) {
    HWND host = MakeParent(true);
    HWND bar = MakeBar(STBS_TOP);
    POINT inside = {20, 5};
    EXPECT_EQ(bar, ChildWindowFromPoint(host, inside));
    ClientToScreen(host, &inside);
    // Asked directly: parallel tests' windows may cover this one on the shared screen.
    EXPECT_EQ(HTTRANSPARENT, SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));
}

// ---- what the parent receives

TEST_F(StepBarTest, TheParentReceivesTheFontRequestTheBackgroundRequestsAndNothingElse) {
    LoadTheme(KalvoTheme());
    HWND host = MakeParent();
    const UINT background = RecordingParent::DrawBackgroundMessage();
    struct Expected {
        UINT message;
        WPARAM wParam;
    };
    // The parent's log must hold exactly these messages in this order. It is emptied afterwards,
    // so that each phase is checked on its own.
    auto expect = [&](const char* phase, std::vector<Expected> expected) {
        ASSERT_EQ(expected.size(), parent->received.size()) << phase;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].message, parent->received[i].message) << phase << " #" << i;
            // The low word of this message's wParam names the child's event. For the other
            // messages wParam is not compared, so the 0 in the lists is a filler.
            if (expected[i].message == WM_PARENTNOTIFY)
                EXPECT_EQ(expected[i].wParam, LOWORD(parent->received[i].wParam)) << phase << " #" << i;
        }
        parent->received.clear();
    };

    HWND bar = MakeBar(STBS_BOTTOM);
    expect("creation", {{WM_GETFONT, 0}, {WM_PARENTNOTIFY, WM_CREATE}});

    Send(bar, STBM_ADDSTEP, 0, Text(L"One"));
    Send(bar, STBM_ADDSTEP, 0, Text(L"Two"));
    Send(bar, STBM_SETSTATE, 1, 2);
    Send(bar, STBM_ADVANCE, 0);
    Send(bar, STBM_GETCOUNT);
    Send(bar, STBM_LAYOUT);
    expect("step messages", {});

    Print(bar);
    expect("painting", {{background, 0}});

    RECT inParent;
    GetWindowRect(bar, &inParent);
    MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&inParent), 2);
    Print(bar);
    ASSERT_EQ(1u, parent->received.size());
    EXPECT_TRUE(EqualRect(&inParent, &parent->received[0].area)) << "the bar's client area in parent units";
    parent->received.clear();

    // With its background request unanswered, the bar falls back to WM_ERASEBKGND on the parent.
    // The bottom left pixel lies in the margins, so it shows what that erase painted.
    parent->answersBackground = false;
    auto surface = Print(bar);
    expect("painting over a parent that does not answer", {{background, 0}, {WM_ERASEBKGND, 0}});
    EXPECT_EQ(parent->eraseColour, surface->Colour(1, surface->height() - 1));

    DestroyWindow(bar);
    expect("destruction", {{WM_PARENTNOTIFY, WM_DESTROY}});
}

// ---- pixels

namespace {

struct StepGeometry {
    RECT caption; // the caption line
    RECT bar;     // where the state bar is drawn
};

// With a client width of 400, margins of 4 and 4, an offset of 3 and three steps, w is (400 - 8 -
// 6) / 3 = 128. The steps start at 4, 135 and 266, and the 2 pixels of remainder stay free at the
// right. Needs at least one step, as the count is the divisor.
std::vector<StepGeometry> Steps(const StepBarData* data, int clientWidth) {
    const StepBarTheme& t = g_StepBarTheme;
    int n = data->steps.GetCount();
    int w = (clientWidth - t.ContentMargins[0] - t.ContentMargins[1] - t.StepOffset * (n - 1)) / n;
    std::vector<StepGeometry> steps;
    for (int i = 0; i < n; ++i) {
        int left = t.ContentMargins[0] + i * (w + t.StepOffset), top = t.ContentMargins[2];
        steps.push_back({{left, top, left + w, top + data->lineHeight},
                         {left, top + data->lineHeight, left + w, top + data->lineHeight + data->barHeight}});
    }
    return steps;
}

// The image column that lands on bar column x: left slice, tiled middle, right slice.
int SourceColumn(int x, const RECT& bar, int frameWidth, int leftWidth, int rightWidth) {
    // For a bar from 4 to 132, a frame 30 wide and slices of 5 and 7, the middle is 18 wide and
    // the right slice starts at 125: x 4 gives column 0, x 9 gives 5, x 27 gives 5 again as the
    // next tile begins, x 125 gives 23 and x 131 gives 29.
    int middle = frameWidth - leftWidth - rightWidth;
    // In a bar narrower than both slices the left one wins: the right one starts behind it and
    // loses its last columns at the bar's edge.
    int rightStart = std::max<int>(bar.left + leftWidth, bar.right - rightWidth);
    if (x < bar.left + leftWidth)
        return x - bar.left;
    if (x >= rightStart)
        return frameWidth - rightWidth + (x - rightStart);
    return leftWidth + (x - bar.left - leftWidth) % middle;
}

COLORREF ToColorref(uint32_t argb) {
    return RGB(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
}

int CountColour(DibSurface& surface, const RECT& area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += surface.Colour(x, y) == colour;
    return count;
}

} // namespace

class StepBarImageTest : public StepBarTest, public testing::WithParamInterface<const char*> {};

// Steps done, current and to do over a theme image: the divider, the parent's background
// in the margins, every column of each state's bar from its frame, the caption colours.
TEST_P(StepBarImageTest, PaintsTheStatesFromTheImage) {
    std::string name = GetParam();
    LoadTheme(name == "Kalvo" ? KalvoTheme() : name == "Ember" ? EmberTheme() : AcrossTheme());
    ASSERT_NE(nullptr, g_StepBarTheme.Skin);
    HWND bar = MakeBar(STBS_TOP);
    for (const wchar_t* caption : {L"HHH", L"HHH", L"HHH"})
        Send(bar, STBM_ADDSTEP, 0, Text(caption));
    Send(bar, STBM_ADVANCE, 0);
    Send(bar, STBM_ADVANCE, 0);
    ASSERT_EQ("210", States(bar));
    auto surface = Print(bar);
    const StepBarTheme& t = g_StepBarTheme;

    for (int x : {0, surface->width() / 2, surface->width() - 1})
        EXPECT_EQ(t.DividerColor, surface->Colour(x, 0)) << "divider at " << x;
    EXPECT_EQ(parent->background, surface->Colour(1, 1));
    EXPECT_EQ(parent->background, surface->Colour(surface->width() - 2, surface->height() - 1));

    std::string image = name == "Across" ? ScratchFolder() + "\\across.png"
                                         : SamplesPath(("themes\\" + name + "\\stepbar.png").c_str());
    // The expected colours are read from the image file itself, so a redrawn sample image needs no
    // new numbers here.
    HBITMAP bitmap = LoadPNG(image.c_str());
    DibPixels pixels = ReadDibPixels(bitmap);
    DeleteObject(bitmap);
    ASSERT_GT(pixels.width, 0);

    const COLORREF text[3] = {t.TodoTextColor, t.CurrentTextColor, t.DoneTextColor};
    const StepBarData* data = Record(bar);
    std::vector<StepGeometry> steps = Steps(data, surface->width());
    for (int i = 0; i < 3; ++i) {
        int state = data->steps[i]->state;
        // A non-zero ImageLayout means frames stacked downwards, zero means side by side, in the
        // order of the state numbers. In the 90 by 30 image the done frame starts at x 60.
        int frameWidth = t.ImageLayout ? t.ImageArea[2] : t.ImageArea[2] / 3;
        int frameHeight = t.ImageLayout ? t.ImageArea[3] / 3 : t.ImageArea[3];
        int frameX = t.ImageArea[0] + (t.ImageLayout ? 0 : state * frameWidth);
        int frameY = t.ImageArea[1] + (t.ImageLayout ? state * frameHeight : 0);
        const RECT& b = steps[i].bar;
        // One row is compared, halfway down. The bar is as high as a frame, so bar row and frame
        // row are the same number. In the side-by-side theme, a done step that starts at x 4 shows
        // image pixel (65, 15) at x 27: red 180, green 40, blue 120.
        int row = frameHeight / 2;
        for (int x = b.left; x < b.right; ++x) {
            int column = SourceColumn(x, b, frameWidth, t.SizingLeftWidth, t.SizingRightWidth);
            COLORREF expected = ToColorref(pixels.At(frameX + column, frameY + row));
            ASSERT_EQ(expected, surface->Colour(x, b.top + row))
                << name << " step " << i << " column " << x << " from image column " << column;
        }
        EXPECT_GT(CountColour(*surface, steps[i].caption, text[state]), 4) << name << " caption " << i;
        // A theme may give two states the same text colour; such a pair cannot be told apart and
        // is skipped.
        for (int other = 0; other < 3; ++other)
            if (text[other] != text[state])
                EXPECT_EQ(0, CountColour(*surface, steps[i].caption, text[other]))
                    << name << " caption " << i;
    }
}

// A new name here also needs its theme in the choice at the top of the test, which otherwise loads
// the side-by-side one.
INSTANTIATE_TEST_SUITE_P(Themes, StepBarImageTest, testing::Values("Kalvo", "Ember", "Across"));

TEST_F(StepBarTest, WithoutAnImageTheBarsAreRoundedGradientsInTheDefaultLooks) {
    LoadTheme(PlainTheme());
    ASSERT_EQ(nullptr, g_StepBarTheme.Skin);
    HWND bar = MakeBar(STBS_TOP | STBS_NODIVIDER);
    for (int i = 0; i < 3; ++i)
        Send(bar, STBM_ADDSTEP, 2 - i, Text(L"HHH"));
    auto surface = Print(bar);
    EXPECT_EQ(parent->background, surface->Colour(surface->width() / 2, 0)) << "no divider";
    EXPECT_EQ(parent->background, surface->Colour(1, 1));

    const COLORREF text[3] = {0x808080, 0x008000, 0x000000};
    const GRADIENT fill[3] = {{0xFFFFFF, 0xC4C4C4}, {0x00FF00, 0x008000}, {0xC4C4C4, 0x404040}};
    const StepBarData* data = Record(bar);
    std::vector<StepGeometry> steps = Steps(data, surface->width());
    for (int i = 0; i < 3; ++i) {
        int state = data->steps[i]->state;
        const RECT& b = steps[i].bar;
        int centre = (b.left + b.right) / 2;
        for (int row : {2, 5, 7}) {
            COLORREF expected = 0;
            // Each channel runs linearly from top to bottom and is taken at the row's centre. For
            // row 5 of 10 in the to-do fill, a channel going from 255 to 196 gives 255 - 59 * 11 /
            // 20 = 223.
            for (int shift : {0, 8, 16}) {
                int from = fill[state].from >> shift & 0xFF, to = fill[state].to >> shift & 0xFF;
                expected |= COLORREF(from + (to - from) * (2 * row + 1) / (2 * (b.bottom - b.top))) << shift;
            }
            EXPECT_TRUE(NearColour(expected, surface->Colour(centre, b.top + row), 24))
                << "step " << i << " row " << row << ": " << std::hex << surface->Colour(centre, b.top + row);
        }
        EXPECT_TRUE(NearColour(parent->background, surface->Colour(b.left, b.top), 40))
            << "rounded corner " << i;
        EXPECT_TRUE(NearColour(0x808080, surface->Colour(b.left + 6, b.bottom - 1), 60)) << "border " << i;
        EXPECT_GT(CountColour(*surface, steps[i].caption, text[state]), 4) << "caption " << i;
    }
}

TEST_F(StepBarTest, ATinyOrEmptyBarPaintsWithoutTrouble) {
    LoadTheme(AcrossTheme());
    // The formula in Steps gives (20 - 8 - 33) / 12 for these twelve steps, a negative width, and
    // the bar must still paint. STBS_NOLAYOUT keeps it at 20 by 60, as docking would widen it.
    HWND bar = MakeBar(STBS_NOLAYOUT, 0, 0, 20, 60);
    for (int i = 0; i < 12; ++i)
        Send(bar, STBM_ADDSTEP, i % 3, Text(L"A caption far wider than its step"));
    auto surface = Print(bar);
    EXPECT_EQ(g_StepBarTheme.DividerColor, surface->Colour(3, 0));
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    // Print would make a surface the size of the empty client area, so a 4 by 4 one is used. Its
    // pixel must keep its colour, as the bar has no area left to paint.
    DibSurface none(4, 4);
    none.Fill(0xFF123456);
    Send(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(none.dc()), PRF_CLIENT);
    EXPECT_EQ(0x123456u, none.At(0, 0) & 0xFFFFFF);
}

// ---- lifetime and resources

namespace {

WNDPROC g_BarProc = nullptr;
std::vector<std::string> g_Lifetime;

// Notes whether the record exists before and after the bar handles each of its two destruction
// messages. Both paths hand the message on to the bar's own procedure unchanged.
LRESULT CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        const char* name = message == WM_DESTROY ? "destroy" : "ncdestroy";
        g_Lifetime.push_back(std::string(name) + (Record(window) ? " with record" : " without record"));
        LRESULT result = CallWindowProcW(g_BarProc, window, message, wParam, lParam);
        g_Lifetime.push_back(std::string("after ") + name +
                             (Record(window) ? " with record" : " without record"));
        return result;
    }
    return CallWindowProcW(g_BarProc, window, message, wParam, lParam);
}

} // namespace

TEST_F(StepBarTest, TheRecordAndItsGdiplusReferenceLastUntilTheLastMessage) {
    // Earlier tests must have left no GDI+ reference behind. The bar takes one when it is created
    // and gives it back at its end, so the flag follows the bar's life.
    ASSERT_FALSE(IsGdiplusStarted());
    HWND bar = MakeBar(STBS_TOP);
    EXPECT_TRUE(IsGdiplusStarted());
    Send(bar, STBM_ADDSTEP, 0, Text(L"One"));
    g_BarProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
    g_Lifetime.clear();
    DestroyWindow(bar);
    // WM_DESTROY comes first and leaves the record in place, so messages that arrive between the
    // two still find it. It goes during WM_NCDESTROY, the last message a window gets.
    std::vector<std::string> expected = {"destroy with record", "after destroy with record",
                                         "ncdestroy with record", "after ncdestroy without record"};
    EXPECT_EQ(expected, g_Lifetime);
    EXPECT_FALSE(IsGdiplusStarted());
}

TEST_F(StepBarTest, CyclesLeakNoGdiHandle) {
    LoadTheme(KalvoTheme());
    std::string plain = PlainTheme();
    auto cycle = [&](int i) {
        // Alternate the image and the rounded bars; reload the image object too.
        if (i % 2 == 1) {
            // Without a file name the reload drops the skin, and this cycle's bar paints its
            // gradients. The name is put back for the reload in the next even cycle.
            char* file = g_StepBarTheme.ImageFile;
            g_StepBarTheme.ImageFile = nullptr;
            ReloadStepBarSkin();
            g_StepBarTheme.ImageFile = file;
        } else {
            ReloadStepBarSkin();
        }
        HWND bar = MakeBar(i % 3 == 0 ? STBS_BOTTOM : STBS_TOP);
        for (int s = 0; s < 4; ++s)
            Send(bar, STBM_ADDSTEP, s % 3, Text(L"Step"));
        Send(bar, STBM_ADVANCE, i % 2);
        Send(bar, STBM_SETSTATE, 7, 1);
        Print(bar);
        DestroyWindow(bar);
    };
    MakeParent();
    // One warm-up of each kind, so that handles made once and kept are in the first count. That
    // count follows an odd cycle, and so does the last one, after cycle 59: both are taken with
    // the skin dropped, which needs an even number of cycles.
    cycle(0);
    cycle(1);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 60; ++i)
        cycle(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
    EXPECT_GT(before, 1000);
}

namespace {

// Bytes in use on the C run-time heap, which holds the records, steps and captions.
size_t HeapBytesInUse() {
    size_t used = 0;
    // The zeroed entry pointer makes _heapwalk begin at the start of the heap. The walk stops at a
    // status other than _HEAPOK, which includes the normal end; one that fails at once gives 0,
    // which the test rules out.
    _HEAPINFO info = {};
    while (_heapwalk(&info) == _HEAPOK)
        if (info._useflag == _USEDENTRY)
            used += info._size;
    return used;
}

} // namespace

TEST_F(StepBarTest, StepsCaptionsAndRecordsAreFreedWithTheWindow) {
    LoadTheme(KalvoTheme());
    MakeParent();
    // Long captions make a leak stand out: one lost caption per bar is 30 * 4002 bytes, about 120
    // KB, well over the 64 KB allowed for other heap use.
    std::wstring caption(2000, L'c');
    auto cycle = [&] {
        HWND bar = MakeBar(STBS_TOP);
        for (int s = 0; s < 20; ++s)
            Send(bar, STBM_ADDSTEP, 0, Text(caption.c_str()));
        Send(bar, STBM_ADDSTEP, 0, 0);
        Print(bar);
        DestroyWindow(bar);
    };
    cycle();
    size_t before = HeapBytesInUse();
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 30; ++i)
        cycle();
    size_t after = HeapBytesInUse();
    EXPECT_LT(after, before + 64 * 1024) << "30 bars of 20 captions of 4 KB each would be 2.4 MB";
}

// Loading a theme that names the same step-bar image again keeps the decoded image: the
// new skin shares it before the old one lets it go.
TEST_F(StepBarTest, ReloadingTheSameImageKeepsItsDecodedBitmap) {
    LoadTheme(AcrossTheme());
    ASSERT_NE(nullptr, g_StepBarTheme.Skin);
    HBITMAP decoded = g_StepBarTheme.Skin->resource->bitmap;
    int cached = g_SkinResources.count;
    LoadTheme(AcrossTheme());
    ASSERT_NE(nullptr, g_StepBarTheme.Skin);
    EXPECT_EQ(decoded, g_StepBarTheme.Skin->resource->bitmap);
    // Asks GDI about the handle itself, to show that the bitmap was not deleted while the skins
    // changed over.
    EXPECT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(decoded)));
    EXPECT_EQ(cached, g_SkinResources.count);
    EXPECT_EQ(1u, g_StepBarTheme.Skin->resource->references);
}
