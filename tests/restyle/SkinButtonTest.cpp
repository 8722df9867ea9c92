// The skin button: creation from a skin file, the picture of each state, clicks only on
// the painted shape, the caption, and converting a dialog's button.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "core/ThemeRecords.h"
#include "core/WindowSubclass.h"
#include "restyle/SkinButton.h"
#include "support/DibSurface.h"
#include "support/ImageWriter.h"
#include "support/RecordingParent.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace image_writer;

namespace {

// Five pictures of 60 x 40 side by side; the outer four columns of each are transparent.
constexpr int kWidth = 60;
constexpr int kHeight = 40;
// Columns 0 to 3 and 56 to 59 of a picture are off the shape, which is why the tests use x = 1, 2
// and 58 for misses and x = 30 for hits.
constexpr int kMargin = 4;
const Rgba kPictures[] = {
    {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {128, 128, 128, 255}, {200, 200, 0, 255}};
// The order must match both kPictures and the pictures in the image: picture n starts at x = n *
// 60, so kPushed, which is 2, is found at 120.
enum Picture { kNormal, kHot, kPushed, kDisabled, kChecked };

COLORREF ColourOf(Picture picture) {
    const Rgba& c = kPictures[picture];
    return RGB(c.r, c.g, c.b);
}

// The static path makes the first call write both files and later calls return the same name, so
// every test in the process shares one skin.
std::string SkinFile() {
    static std::string path;
    if (!path.empty())
        return path;
    std::vector<Rgba> pixels(size_t(5 * kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 5 * kWidth; ++x) {
            // For example x = 61 is column 1 of picture 1 and transparent, while x = 125 is column
            // 5 of picture 2 and opaque.
            int column = x % kWidth;
            bool margin = column < kMargin || column >= kWidth - kMargin;
            pixels[size_t(y * 5 * kWidth + x)] = margin ? Rgba{0, 0, 0, 0} : kPictures[x / kWidth];
        }
    WriteScratchFile("buttons.png", RgbaPng(5 * kWidth, kHeight, pixels));
    // The sections differ in what they leave out: Plain has a Focus rectangle but no Checked
    // picture, Checkable the reverse, and Small has neither and is only 30 x 20. The tab stop and
    // the checked tests depend on these gaps.
    path = WriteScratchFile("buttons.skn", "[General]\n"
                                           "Image = buttons.png\n"
                                           "[Plain]\n"
                                           "Normal = 0, 0, 60, 40\n"
                                           "Hot = 60, 0, 60, 40\n"
                                           "Pushed = 120, 0, 60, 40\n"
                                           "Disabled = 180, 0, 60, 40\n"
                                           "Focus = 6, 6, 48, 28\n"
                                           "[Checkable]\n"
                                           "Normal = 0, 0, 60, 40\n"
                                           "Hot = 60, 0, 60, 40\n"
                                           "Pushed = 120, 0, 60, 40\n"
                                           "Disabled = 180, 0, 60, 40\n"
                                           "Checked = 240, 0, 60, 40\n"
                                           "[Small]\n"
                                           "Normal = 0, 0, 30, 20\n");
    return path;
}

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

std::vector<LONG> Corners(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Holds one button on a recording parent. Tests change the button by messages and then look at it
// from two sides: Codes gives what the parent was told, Pixel, Face and AreaHas give what the
// button paints at that moment. Create must come first, since the painting helpers send to
// button_.
class SkinButtonTest : public testing::Test {
protected:
    // Some tests destroy the button themselves, hence the IsWindow check. TearDown runs before the
    // members are destroyed, so the parent window still exists here.
    void TearDown() override {
        if (button_ != nullptr && IsWindow(button_))
            DestroyWindow(button_);
    }

    // Whatever the parent received during creation is dropped, so Codes reports only what the test
    // provokes afterwards.
    HWND Create(const char* section = "Plain", UINT id = 5) {
        button_ = CreateSkinButton(parent_.hwnd(), id, SkinFile().c_str(), section, 10, 20);
        parent_.received.clear();
        return button_;
    }
    // Only WM_COMMAND counts; the notification code is the high word of wParam, and the order of
    // arrival is kept.
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (const RecordingParent::Received& r : parent_.received)
            if (r.message == WM_COMMAND)
                codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    // The button paints itself into a memory surface through WM_PRINTCLIENT, so nothing has to be
    // visible on screen. Each call paints anew and therefore shows the current state. The surface
    // is 60 x 40, the size of one full picture, and coordinates must stay within it.
    COLORREF Pixel(int x, int y) {
        DibSurface surface(kWidth, kHeight);
        surface.Fill(0);
        SendMessageW(button_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        return surface.Colour(x, y);
    }
    // The centre, (30, 20), is well inside the opaque columns, so its colour tells which of the
    // five pictures was drawn.
    COLORREF Face() { return Pixel(kWidth / 2, kHeight / 2); }
    // Whether some pixel of the area has the colour.
    bool AreaHas(const RECT& area, COLORREF colour) {
        // One painting serves the whole area; calling Pixel in the loop would paint the button
        // again for each point. The right and bottom edges of the area are excluded.
        DibSurface surface(kWidth, kHeight);
        surface.Fill(0);
        SendMessageW(button_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (surface.Colour(x, y) == colour)
                    return true;
        return false;
    }

    RecordingParent parent_{300, 200};
    HWND button_ = nullptr;
};

} // namespace

TEST_F(SkinButtonTest, CreationSizesTheButtonToItsNormalPicture) {
    ASSERT_NE(nullptr, Create());
    RECT bounds;
    GetWindowRect(button_, &bounds);
    // A RECT is passed as two points, which turns the screen corners into parent coordinates.
    MapWindowPoints(nullptr, parent_.hwnd(), reinterpret_cast<POINT*>(&bounds), 2);
    // Left and top are the 10 and 20 given by Create; adding the 60 x 40 picture gives 70 and 60.
    EXPECT_EQ((std::vector<LONG>{10, 20, 70, 60}), Corners(bounds));
    EXPECT_EQ(DLGC_BUTTON, SendMessageW(button_, WM_GETDLGCODE, 0, 0));
    wchar_t name[32] = {};
    GetClassNameW(button_, name, 32);
    EXPECT_STREQ(L"SkinButton", name);
}

// Runs the failing cases on an empty parent first and the one success last. The order matters,
// because the check for leftover children would also find a button that was created properly.
TEST_F(SkinButtonTest, CreationFailures) {
    std::string missingImage = WriteScratchFile("noimage.skn", "[General]\nImage = nothing.png\n[Plain]\n");
    struct Case {
        const char* name;
        const char* file;
        const char* section;
    };
    std::string good = SkinFile();
    // The second case passes no file while the theme names none either, so the theme's global may
    // only be set after this loop.
    const Case cases[] = {{"null section", good.c_str(), nullptr},
                          {"no file and none in the theme", nullptr, "Plain"},
                          {"missing file", "Z:\\no\\such\\file.skn", "Plain"},
                          {"image does not load", missingImage.c_str(), "Plain"}};
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, CreateSkinButton(parent_.hwnd(), 1, c.file, c.section, 0, 0)) << c.name;
        // A failed creation must not leave a half-made window behind on the parent.
        EXPECT_EQ(nullptr, GetWindow(parent_.hwnd(), GW_CHILD)) << c.name;
    }
    // The theme's file serves when the host names none.
    char* themeFile = static_cast<char*>(std::malloc(good.size() + 1));
    std::strcpy(themeFile, good.c_str());
    // The global is put back before the string is freed, so later tests never see a pointer to
    // freed memory. The check between is an EXPECT, which lets the restoring lines run even when
    // it fails.
    char* previous = g_CustomButtonsFile;
    g_CustomButtonsFile = themeFile;
    button_ = CreateSkinButton(parent_.hwnd(), 1, nullptr, "Plain", 0, 0);
    EXPECT_NE(nullptr, button_);
    g_CustomButtonsFile = previous;
    std::free(themeFile);
}

TEST_F(SkinButtonTest, ThePictureOfEachState) {
    Create();
    EXPECT_EQ(ColourOf(kNormal), Face());
    EXPECT_EQ(parent_.eraseColour, Pixel(1, 20)); // the parent shows through the margin
    SendMessageW(button_, WM_MOUSEMOVE, 0, At(30, 20));
    EXPECT_EQ(ColourOf(kHot), Face());
    SendMessageW(button_, WM_MOUSEMOVE, 0, At(1, 20)); // over the transparent margin
    EXPECT_EQ(ColourOf(kNormal), Face());
    // The pushed state is set by message, with no mouse button down and the pointer last seen over
    // the margin, so the pushed picture does not depend on the button being hot.
    SendMessageW(button_, BM_SETSTATE, 1, 0);
    EXPECT_EQ(ColourOf(kPushed), Face());
    EXPECT_EQ(BST_PUSHED, SendMessageW(button_, BM_GETSTATE, 0, 0));
    SendMessageW(button_, BM_SETSTATE, 0, 0);
    EnableWindow(button_, FALSE);
    EXPECT_EQ(ColourOf(kDisabled), Face());
    EnableWindow(button_, TRUE);
    // An inactive button is still an enabled window, yet it shows the disabled picture. The next
    // check compares the whole state value, so no other state bit may be set along with 0x80.
    SendMessageW(button_, SBM_SETACTIVE, 0, 0);
    EXPECT_EQ(ColourOf(kDisabled), Face());
    EXPECT_EQ(0x80, SendMessageW(button_, BM_GETSTATE, 0, 0));
    SendMessageW(button_, SBM_SETACTIVE, 1, 0);
    EXPECT_EQ(ColourOf(kNormal), Face());
}

// With a Checked picture in the skin, the four combinations of hot and checked share three
// pictures: hot alone gives Checked, checked alone gives Checked, both give Pushed, neither gives
// Normal.
TEST_F(SkinButtonTest, TheCheckedPictureReplacesHot) {
    Create("Checkable");
    SendMessageW(button_, WM_MOUSEMOVE, 0, At(30, 20));
    EXPECT_EQ(ColourOf(kChecked), Face());
    SendMessageW(button_, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(button_, BM_GETCHECK, 0, 0));
    EXPECT_EQ(ColourOf(kPushed), Face()); // checked and hot
    // Leaving takes away only the hot state; the check stays and brings the Checked picture back.
    SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(ColourOf(kChecked), Face());
    // A click does not change the check.
    SendMessageW(button_, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(button_, BM_GETCHECK, 0, 0));
    SendMessageW(button_, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(ColourOf(kNormal), Face());
}

// Plays message sequences against a new button for each case and compares the notifications, the
// picture at rest and the mouse capture afterwards.
TEST_F(SkinButtonTest, ClicksOnlyOnTheShape) {
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The steps are sent in order; codes lists the expected WM_COMMAND notifications, and an empty
    // list means that the parent must hear nothing.
    struct Case {
        const char* name;
        bool active;
        std::vector<Step> steps;
        std::vector<int> codes;
    };
    // A click needs both ends on the shape: (30, 20) and (31, 21) are opaque, while x = 2 and x =
    // 58 fall in the margins, 58 being past the last opaque column 55. Of the keys tried, only
    // space clicks.
    const std::vector<Case> cases = {
        {"press and release inside",
         true,
         {{WM_LBUTTONDOWN, MK_LBUTTON, At(30, 20)}, {WM_LBUTTONUP, 0, At(31, 21)}},
         {BN_CLICKED}},
        {"press in the transparent margin",
         true,
         {{WM_LBUTTONDOWN, MK_LBUTTON, At(2, 20)}, {WM_LBUTTONUP, 0, At(2, 20)}},
         {}},
        {"release outside the shape",
         true,
         {{WM_LBUTTONDOWN, MK_LBUTTON, At(30, 20)},
          {WM_MOUSEMOVE, MK_LBUTTON, At(58, 20)},
          {WM_LBUTTONUP, 0, At(58, 20)}},
         {}},
        {"BM_CLICK", true, {{BM_CLICK, 0, 0}}, {BN_CLICKED}},
        {"space key", true, {{WM_KEYDOWN, VK_SPACE, 0}, {WM_KEYUP, VK_SPACE, 0}}, {BN_CLICKED}},
        {"other keys", true, {{WM_KEYDOWN, VK_RETURN, 0}, {WM_KEYUP, VK_RETURN, 0}}, {}},
        {"inactive: press and release",
         false,
         {{WM_LBUTTONDOWN, MK_LBUTTON, At(30, 20)}, {WM_LBUTTONUP, 0, At(30, 20)}},
         {}},
        {"inactive: BM_CLICK", false, {{BM_CLICK, 0, 0}}, {}},
        {"inactive: space key", false, {{WM_KEYDOWN, VK_SPACE, 0}, {WM_KEYUP, VK_SPACE, 0}}, {}},
    };
    for (const Case& c : cases) {
        // A new button per case keeps a pressed or inactive state from leaking into the next one,
        // and Create empties the parent's list as well.
        Create();
        SendMessageW(button_, SBM_SETACTIVE, c.active, 0);
        for (const Step& step : c.steps)
            SendMessageW(button_, step.message, step.wParam, step.lParam);
        EXPECT_EQ(c.codes, Codes()) << c.name;
        // Whatever happened before, the button must not stay pushed: active ones return to Normal
        // and inactive ones show Disabled.
        EXPECT_EQ(c.active ? ColourOf(kNormal) : ColourOf(kDisabled), Face()) << c.name;
        // A press that ends outside the shape must give the capture back too, or the button would
        // go on receiving all mouse input.
        EXPECT_NE(button_, GetCapture()) << c.name;
        DestroyWindow(button_);
    }
}

// Sends the same kinds of message to a button without BS_NOTIFY and to one converted from a dialog
// button that has it, and compares what the parent hears.
TEST_F(SkinButtonTest, NotifyStyleAddsDoubleClicksAndFocusNotices) {
    Create();
    SendMessageW(button_, WM_LBUTTONDBLCLK, MK_LBUTTON, At(30, 20));
    SendMessageW(button_, WM_LBUTTONUP, 0, At(30, 20));
    SendMessageW(button_, WM_SETFOCUS, 0, 0);
    // Masked, because only the focus bit is of interest here.
    EXPECT_EQ(BST_FOCUS, SendMessageW(button_, BM_GETSTATE, 0, 0) & BST_FOCUS);
    SendMessageW(button_, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(std::vector<int>{BN_CLICKED}, Codes()); // a double click is a press without BS_NOTIFY

    parent_.received.clear();
    HWND dialogButton = CreateWindowExW(0, L"Button", L"Go", WS_CHILD | BS_NOTIFY, 0, 0, 40, 20,
                                        parent_.hwnd(), HMENU(9), nullptr, nullptr);
    HWND converted = ConvertButtonToSkinButton(parent_.hwnd(), 9, SkinFile().c_str(), "Plain");
    ASSERT_NE(nullptr, converted);
    // Emptied again after the conversion, so messages caused by replacing the window are not
    // counted.
    parent_.received.clear();
    SendMessageW(converted, WM_LBUTTONDBLCLK, MK_LBUTTON, At(30, 20));
    SendMessageW(converted, WM_SETFOCUS, 0, 0);
    SendMessageW(converted, WM_KILLFOCUS, 0, 0);
    // With BS_NOTIFY the double click is reported on the press itself, as no button-up is sent,
    // and the focus changes are reported too.
    EXPECT_EQ((std::vector<int>{BN_DOUBLECLICKED, BN_SETFOCUS, BN_KILLFOCUS}), Codes());
    EXPECT_FALSE(IsWindow(dialogButton));
    // TearDown knows only button_, so this second button is destroyed here.
    DestroyWindow(converted);
}

TEST_F(SkinButtonTest, ConversionKeepsPlaceTextTabStopAndDisabledState) {
    HWND parent = parent_.hwnd();
    // The buttons are 50 x 20, placed 60 apart on the row y = 30. Their order of creation is also
    // the sibling order, which dialogs use as the tab order.
    auto button = [&](const wchar_t* text, int id, DWORD style, int x) {
        return CreateWindowExW(0, L"Button", text, WS_CHILD | WS_VISIBLE | style, x, 30, 50, 20, parent,
                               HMENU(INT_PTR(id)), nullptr, nullptr);
    };
    HWND first = button(L"First", 1, WS_TABSTOP, 10);
    button(L"Second", 2, WS_TABSTOP, 70);
    HWND third = button(L"Third", 3, WS_TABSTOP | WS_DISABLED, 130);
    HWND fourth = button(L"Fourth", 4, WS_TABSTOP, 190);
    HWND second = ConvertButtonToSkinButton(parent, 2, SkinFile().c_str(), "Plain");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, GetDlgItem(parent, 2));
    // The new window must take the old one's place between First and Third; at any other place the
    // tab key would visit the buttons in a different order.
    EXPECT_EQ(second, GetWindow(first, GW_HWNDNEXT));
    EXPECT_EQ(third, GetWindow(second, GW_HWNDNEXT));
    EXPECT_EQ(second, GetNextDlgTabItem(parent, first, FALSE));
    RECT bounds;
    GetWindowRect(second, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    // The corner (70, 30) is the old button's but the size is the picture's: 70 + 60 = 130 and 30
    // + 40 = 70, not the old 50 x 20.
    EXPECT_EQ((std::vector<LONG>{70, 30, 130, 70}), Corners(bounds));
    wchar_t text[32] = {};
    GetWindowTextW(second, text, 32);
    EXPECT_STREQ(L"Second", text);
    EXPECT_TRUE(GetWindowLongPtrW(second, GWL_STYLE) & WS_TABSTOP);
    // The old button had no BS_NOTIFY, so the new one must not gain it.
    EXPECT_FALSE(GetWindowLongPtrW(second, GWL_STYLE) & BS_NOTIFY);

    // The tooltip's text is the window text.
    NMTTDISPINFOW info = {};
    // The test plays the tooltip control and asks the button for its text by notification.
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(second, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(L"Second", info.lpszText);

    HWND disabled = ConvertButtonToSkinButton(parent, 3, SkinFile().c_str(), "Plain");
    ASSERT_NE(nullptr, disabled);
    EXPECT_FALSE(IsWindowEnabled(disabled));
    // No focus rectangle in the skin: no tab stop.
    HWND small = ConvertButtonToSkinButton(parent, 4, SkinFile().c_str(), "Small");
    ASSERT_NE(nullptr, small);
    EXPECT_FALSE(GetWindowLongPtrW(small, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(IsWindow(fourth));
    // No child has the id 77, so there is nothing to convert and the result is null.
    EXPECT_EQ(nullptr, ConvertButtonToSkinButton(parent, 77, SkinFile().c_str(), "Plain"));
}

// Checks where the caption lands by searching areas for exact text colours, which none of the
// skin's pictures contain.
TEST_F(SkinButtonTest, CaptionInOneOrTwoLines) {
    Create();
    // The line break splits the caption: the upper line is white in rows 5 to 23, the lower has
    // its own colour in rows 27 to 38.
    SendMessageW(button_, SBM_SETCAPTION, 0, reinterpret_cast<LPARAM>(L"Go\nfast"));
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF), second = RGB(0xC4, 0xFF, 0x51);
    EXPECT_TRUE(AreaHas({11, 5, 56, 24}, white));
    EXPECT_TRUE(AreaHas({11, 27, 56, 39}, second));
    SendMessageW(button_, SBM_SETCAPTION, 0, reinterpret_cast<LPARAM>(L"Go"));
    EXPECT_TRUE(AreaHas({20, 14, 56, 32}, white));
    // A single line sits in the middle, between rows 14 and 31, so nothing white may remain where
    // the upper of two lines was.
    EXPECT_FALSE(AreaHas({0, 0, 60, 14}, white));
    EXPECT_FALSE(AreaHas({0, 0, 60, 40}, second));
    EnableWindow(button_, FALSE);
    // Disabling changes the text colour as well as the picture: white disappears and grey takes
    // over at the same place.
    EXPECT_FALSE(AreaHas({0, 0, 60, 40}, white));
    EXPECT_TRUE(AreaHas({20, 14, 56, 32}, RGB(0x5A, 0x5A, 0x5A)));
    // A null caption removes the text.
    SendMessageW(button_, SBM_SETCAPTION, 0, 0);
    EXPECT_FALSE(AreaHas({0, 0, 60, 40}, RGB(0x5A, 0x5A, 0x5A)));
}

TEST_F(SkinButtonTest, LoadingAnotherSkinAndOneThatFails) {
    Create("Plain");
    SendMessageW(button_, SBM_LOADSKIN, reinterpret_cast<WPARAM>("Z:\\missing.skn"), 0);
    // A skin that fails to load leaves the old one in use.
    EXPECT_EQ(ColourOf(kNormal), Face());
    // This Normal is the upper half of the third picture, so success shows twice: the button
    // shrinks to 60 x 20 and takes the colour known as kPushed.
    std::string other =
        WriteScratchFile("other.skn", "[General]\nImage = buttons.png\n[Plain]\nNormal = 120, 0, 60, 20\n");
    SendMessageW(button_, SBM_LOADSKIN, reinterpret_cast<WPARAM>(other.c_str()), 0);
    RECT client;
    GetClientRect(button_, &client);
    EXPECT_EQ((std::vector<LONG>{0, 0, 60, 20}), Corners(client));
    // Face would read row 20, which is just below a button 20 rows high, so row 10 is read
    // instead.
    EXPECT_EQ(ColourOf(kPushed), Pixel(30, 10));
}

namespace {

// Starts at -1 so that the test also fails if WM_NCDESTROY never reaches the watcher; 0 is the
// wanted result.
LONG_PTR g_RecordAtNcDestroy = -1;
WNDPROC g_Replaced = nullptr;

// Reads the window's extra data before passing the message on, so it sees what earlier messages
// left there. The record must therefore be cleared before WM_NCDESTROY, not while it is handled.
LRESULT CALLBACK WatchNcDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY)
        g_RecordAtNcDestroy = GetWindowLongPtrW(window, 0);
    return CallWindowProcW(g_Replaced, window, message, wParam, lParam);
}

} // namespace

TEST_F(SkinButtonTest, TheRecordIsGoneAfterDestroy) {
    Create();
    // The watcher goes on top of the button's own procedure and needs the old one to forward to,
    // so it is kept before the window is destroyed.
    g_Replaced = SubclassWindow(button_, WatchNcDestroy);
    ASSERT_NE(nullptr, g_Replaced);
    DestroyWindow(button_);
    EXPECT_EQ(0, g_RecordAtNcDestroy);
}

namespace {

BOOL CALLBACK CountTooltip(HWND window, LPARAM count) {
    wchar_t name[32] = {};
    if (GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int ThreadTooltips() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountTooltip, reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace

TEST_F(SkinButtonTest, EachButtonsTooltipGoesWithTheButton) {
    int before = ThreadTooltips();
    for (int i = 0; i < 50; ++i) {
        ASSERT_NE(nullptr, Create());
        if (i == 0)
            EXPECT_EQ(before + 1, ThreadTooltips());
        DestroyWindow(button_);
    }
    button_ = nullptr;
    EXPECT_EQ(before, ThreadTooltips());
}
