// The step bar as a host sees it through Kalvox64.dll: the class it registers, the
// messages of its header, and what it paints with each sample theme.
#include <gtest/gtest.h>

#include "support/DibPixels.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"
#include "KalvoxImages.h"
#include "KalvoxPanels.h"
#include "KalvoxTheme.h"

#include <memory>
#include <string>

namespace {

LRESULT Send(HWND bar, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(bar, message, wParam, lParam);
}

// The text only has to live until SendMessageW returns, and the callers pass literals.
LPARAM Text(const wchar_t* text) {
    return reinterpret_cast<LPARAM>(text);
}

class StepBarHost : public testing::Test {
protected:
    void SetUp() override {
        // Without antialiasing the caption's pixels have exactly the text colour, which
        // CountColour relies on. Smoothed edges would be blends that match nothing.
        font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                           L"Tahoma");
        parent = std::make_unique<RecordingParent>(400, 120);
        parent->font = font;
    }
    void TearDown() override {
        // The parent takes its child bars with it, so no window is left that could use the font
        // when it is deleted.
        parent.reset();
        DeleteObject(font);
    }
    HWND MakeBar(DWORD style) {
        // Called for every bar, since repeated calls do no harm. The window is made with no size
        // at all; the tests read a real client size afterwards, so the bar sizes itself.
        StepBar_Init();
        return CreateWindowExW(0, L"StepBar", L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent->hwnd(),
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // What WM_PRINT of the client area leaves in a fresh DIB of the client's size.
    std::unique_ptr<DibSurface> Print(HWND bar) {
        RECT client;
        GetClientRect(bar, &client);
        auto surface = std::make_unique<DibSurface>(client.right, client.bottom);
        surface->Fill(0xFF00FF00);
        Send(bar, WM_PRINT, reinterpret_cast<WPARAM>(surface->dc()), PRF_CLIENT);
        return surface;
    }

    HFONT font = nullptr;
    std::unique_ptr<RecordingParent> parent;
};

int CountColour(DibSurface& surface, const RECT& area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += surface.Colour(x, y) == colour;
    // The right and bottom edges of the area are not counted, as usual for a RECT.
    return count;
}

} // namespace

TEST_F(StepBarHost, InitRegistersTheClassOnceAndForAll) {
    WNDCLASSEXW info = {sizeof(info)};
    // Holds only as long as nothing in the process has called StepBar_Init, so this test has to
    // run before those that use MakeBar.
    EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"StepBar", &info));
    StepBar_Init();
    StepBar_Init();
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"StepBar", &info));
    EXPECT_EQ(UINT(CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW), info.style);
    // Eight bytes are room for one 64-bit pointer per window.
    EXPECT_EQ(8, info.cbWndExtra);
    EXPECT_EQ(0, info.cbClsExtra);
    EXPECT_EQ(nullptr, info.hCursor);
    EXPECT_EQ(nullptr, info.hIcon);
    EXPECT_EQ(nullptr, info.hbrBackground);
    // A global class: found whatever module a window names.
    HWND bar = CreateWindowExW(0, L"StepBar", L"", WS_CHILD, 0, 0, 0, 0, parent->hwnd(), nullptr,
                               GetModuleHandleW(L"Kalvox64.dll"), nullptr);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(IsWindowUnicode(bar));
    DestroyWindow(bar);
}

TEST_F(StepBarHost, TheWindowTextOfTheWideClassSurvivesARoundTrip) {
    HWND bar = MakeBar(STBS_TOP);
    ASSERT_TRUE(SetWindowTextW(bar, L"Steps \u00C4"));
    wchar_t text[32] = {};
    // Six characters of "Steps " and the umlaut make 7, the terminating null not counted.
    EXPECT_EQ(7, GetWindowTextW(bar, text, 32));
    EXPECT_STREQ(L"Steps \u00C4", text);
}

TEST_F(StepBarHost, TheWizardEdgeCasesThroughTheHeader) {
    HWND bar = MakeBar(STBS_TOP);
    for (const wchar_t* caption : {L"One", L"Two", L"Three"})
        Send(bar, STBM_ADDSTEP, 0, Text(caption));
    // The rows run in order on one bar and build on each other. Advancing gives 0, 1 and 2 for the
    // step that becomes current, then 3 past the end, and going back gives 2. Step 3 and state 3
    // are out of range and refused; with step 0 current, going back once more gives -1.
    struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    } rows[] = {
        {STBM_GETCOUNT, 0, 0, 3},
        {STBM_ADVANCE, 0, 0, 0},
        {STBM_ADVANCE, 0, 0, 1},
        {STBM_ADVANCE, 0, 0, 2},
        {STBM_ADVANCE, 0, 0, 3},
        {STBM_ADVANCE, 1, 0, 2},
        {STBM_SETSTATE, 3, 1, 0},
        {STBM_SETSTATE, 0, 3, 0},
        {STBM_SETSTATE, 0, 1, 1},
        {STBM_ADVANCE, 1, 0, -1},
        {STBM_ADDSTEP, 9, 0, -1},
        {STBM_ADDSTEP, 1, 0, 3},
        {STBM_LAYOUT, 0, 0, 0},
        {WM_USER + 5, 0, 0, 0},
        {WM_NCHITTEST, 0, 0, HTTRANSPARENT},
        {WM_GETDLGCODE, 0, 0, DLGC_STATIC},
    };
    int i = 0;
    for (const auto& row : rows)
        EXPECT_EQ(row.result, Send(bar, row.message, row.wParam, row.lParam)) << "row " << i++;
}

TEST_F(StepBarHost, WithoutADividerTheBarIsOnePixelLowerAndHasNoLine) {
    ASSERT_TRUE(LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()));
    HWND with = MakeBar(STBS_TOP), without = MakeBar(STBS_BOTTOM | STBS_NODIVIDER);
    RECT a, b;
    GetClientRect(with, &a);
    GetClientRect(without, &b);
    EXPECT_EQ(a.bottom - 1, b.bottom);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), Print(with)->Colour(200, 0));
    EXPECT_EQ(parent->background, Print(without)->Colour(200, 0));
}

namespace {

struct SampleTheme {
    const char* name;
    COLORREF divider;
    // The index is the step's state, which also selects the image frame: state 2 begins at row 48
    // of the 72.
    COLORREF text[3]; // to do, current, done
};

// These colours repeat what the sample theme files contain, so the two have to be changed
// together.
const SampleTheme kSamples[] = {
    {"Kalvo", RGB(0xC0, 0xC0, 0xC0), {RGB(0x6D, 0x96, 0xD0), RGB(0, 0, 0), RGB(0x03, 0x38, 0x93)}},
    {"Ember", RGB(0x6E, 0x46, 0x32), {RGB(0x7D, 0x64, 0x50), RGB(0xFF, 0xF0, 0xE0), RGB(0xFF, 0xAA, 0x3C)}},
};

} // namespace

// Both sample themes: 40 x 72 images of three stacked frames, 4-pixel slices at each
// side, margins 6, 6, 2, 2 and 2 pixels between steps.
TEST_F(StepBarHost, TheSampleThemesPaintDoneCurrentAndToDo) {
    for (const SampleTheme& theme : kSamples) {
        std::string folder = SamplesPath("themes\\");
        ASSERT_TRUE(LoadColorScheme((folder + theme.name + ".thm").c_str()));
        // The expected pixels are read from the theme's own image, so a redrawn picture of the
        // same size needs no change here.
        HBITMAP image = LoadPNG((folder + theme.name + "\\stepbar.png").c_str());
        DibPixels frames = ReadDibPixels(image);
        DeleteObject(image);
        ASSERT_EQ(40, frames.width);

        HWND bar = MakeBar(STBS_TOP);
        for (const wchar_t* caption : {L"HHH", L"HHH", L"HHH"})
            Send(bar, STBM_ADDSTEP, 0, Text(caption));
        // Two advances turn three steps that are to do into one done, one current and one to do,
        // which is the 2, 1, 0 of states.
        Send(bar, STBM_ADVANCE, 0);
        Send(bar, STBM_ADVANCE, 0);
        auto surface = Print(bar);
        int height = surface->height(), width = surface->width();
        int barTop = height - 1 - 2 - 24; // the divider adds a row at the bottom, the margin two
        EXPECT_EQ(theme.divider, surface->Colour(width / 3, 0)) << theme.name;

        // Takes off the two side margins of 6 and the two gaps of 2. A width of 400 gives 384 / 3
        // = 128, with steps starting at 6, 136 and 266.
        int stepWidth = (width - 12 - 4) / 3;
        const int states[3] = {2, 1, 0};
        for (int i = 0; i < 3; ++i) {
            int left = 6 + i * (stepWidth + 2);
            for (int row : {3, 12, 20}) {
                // Column 20 is the middle of the image, away from the 4-pixel slices. The samples
                // in the bar start 5 pixels inside a step for the same reason.
                uint32_t p = frames.At(20, 24 * states[i] + row);
                // The pixel has red in its high byte and COLORREF has it in the low one, so the
                // channels are taken apart and put together again.
                COLORREF expected = RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
                for (int x : {left + 5, left + stepWidth / 2, left + stepWidth - 5})
                    EXPECT_EQ(expected, surface->Colour(x, barTop + row))
                        << theme.name << " step " << i << " at " << x << "," << row;
            }
            RECT caption = {left, 3, left + stepWidth, barTop};
            // A lower bound is enough, as the exact number of pixels depends on how the font draws
            // the letters.
            EXPECT_GT(CountColour(*surface, caption, theme.text[states[i]]), 4)
                << theme.name << " step " << i;
        }
        EXPECT_EQ(parent->background, surface->Colour(2, height / 2)) << theme.name;
        DestroyWindow(bar);
    }
}

TEST_F(StepBarHost, AThemeWithoutImageGivesTenPixelRoundedBars) {
    ASSERT_TRUE(LoadColorScheme(
        WriteScratchFile("plain.thm", "[StepBar]\nContentMargins = 0, 0, 0, 0\nStepOffset = 0\n").c_str()));
    // With zero margins, no offset and no divider, the ten rows end at the window's bottom edge
    // and the two steps share its width.
    HWND bar = MakeBar(STBS_TOP | STBS_NODIVIDER);
    Send(bar, STBM_ADDSTEP, 1, Text(L"Current"));
    Send(bar, STBM_ADDSTEP, 0, Text(L"Next"));
    auto surface = Print(bar);
    int barTop = surface->height() - 10;
    // The current step's fill runs from 0x00FF00 to 0x008000 over ten rows.
    COLORREF middle = surface->Colour(surface->width() / 4, barTop + 5);
    // Five of ten rows down, green is about 255 - 127 * 5.5 / 10 = 185, close to 0xBB, which is
    // 187. The tolerance absorbs differences in how the gradient is rounded.
    EXPECT_TRUE(NearColour(RGB(0, 0xBB, 0), middle, 24)) << std::hex << middle;
    COLORREF next = surface->Colour(3 * surface->width() / 4, barTop + 5);
    EXPECT_TRUE(NearColour(RGB(0xE1, 0xE1, 0xE1), next, 24)) << std::hex << next;
    // The bar's outermost corner pixel is cut off by the rounding, so it stays close to the
    // parent's background.
    EXPECT_TRUE(NearColour(parent->background, surface->Colour(0, barTop), 40));
}
