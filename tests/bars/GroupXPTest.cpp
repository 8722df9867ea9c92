// The rounded group box: what it does to the window, the messages that still reach the
// window's own procedure, the pixels it paints and its end.
#include <gtest/gtest.h>

#include "bars/GroupXP.h"
#include "core/ThemeRecords.h"
#include "KalvoxDecorations.h"
#include "support/DibSurface.h"
#include "support/MessageLog.h"
#include "support/TestPaths.h"
#include "support/WindowCapture.h"

namespace {

constexpr COLORREF kParentColour = RGB(0, 160, 0);
constexpr COLORREF kIconColour = RGB(220, 20, 60); // tests/data/decorations/group.ico
constexpr int kWidth = 220, kHeight = 140;

// Gives null for a window that was not taken over. The record belongs to the window, so the
// pointer must not be used once the window is destroyed.
GROUPXPDATA* RecordOf(HWND window) {
    return static_cast<GROUPXPDATA*>(GetPropW(window, L"GroupXP::Data"));
}

// Right and bottom are exclusive: an area from 1 to 110 covers columns 1 to 109. Each match adds
// one, and the tolerance is handed on to NearColour.
int CountColour(DibSurface& surface, const RECT& area, COLORREF colour, int tolerance) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += NearColour(surface.Colour(x, y), colour, tolerance);
    return count;
}

// The height of the small header: the paint DC's own font, which is the system font.
int SmallHeaderBottom() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The result is the first row below the header. With a font 16 pixels high it is 23, so row 22
    // is still caption and row 23 is body.
    return metrics.tmHeight + 7;
}

// The window's region: its corners cut off, its edges kept.
void ExpectRoundedRegion(HWND window, int width, int height) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
    // ERROR when the window has no region, and the point checks would then mean nothing.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(window, region));
    // The point 2,0 shows that the cut takes more than the corner pixel itself, while 4,4 below
    // shows that it does not reach far inwards. For 220 by 140 the last corner is 219,139.
    POINT outside[] = {{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}, {2, 0}};
    POINT inside[] = {
        {width / 2, 0}, {0, height / 2}, {width - 1, height / 2}, {width / 2, height - 1}, {4, 4}};
    for (POINT p : outside)
        EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : inside)
        EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
    DeleteObject(region);
}

// Everything not named here is zero. A caller that puts GROUPXP_HICON or GROUPXP_COLORS in the
// mask fills in those fields itself before passing the settings on.
_GROUPXPW Settings(DWORD mask, const wchar_t* iconName = nullptr) {
    _GROUPXPW settings = {};
    settings.cbSize = sizeof(settings);
    settings.mask = mask;
    settings.iconName = iconName;
    return settings;
}

// WM_ERASEBKGND sent to the group while a hook watches.
int g_Erases = 0;
// A hook procedure gets no pointer of the caller's, so the window and the count are globals. A
// test sets both before it installs the hook.
HWND g_Watched = nullptr;
// A WH_CALLWNDPROC hook sees a sent message before the window procedure does, so an erase is
// counted even if the group handles it and the recorder never gets it.
LRESULT CALLBACK CountErases(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->hwnd == g_Watched && call->message == WM_ERASEBKGND)
        ++g_Erases;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class GroupXPTest : public testing::Test {
protected:
    static void SetUpTestSuite() { LoadColorScheme(SamplesPath("themes\\Kalvo.thm").c_str()); }
    void SetUp() override {
        parent = CreateRecordingParent(40, 40, 500, 400, kParentColour);
        ASSERT_NE(nullptr, parent);
    }
    void TearDown() override { DestroyRecordingParent(parent); }
    // A stock group box with a recorder in front of its own procedure, taken over and
    // then sized, which gives it its rounded region.
    HWND Group(const _GROUPXPW& settings, const wchar_t* text = L"Settings", int y = 10) {
        HWND group = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, y, 100, 50,
                                     parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // The recorder must go in before SetGroupXP. It then becomes the procedure that the group
        // calls next, and its log holds just what the group passes on.
        InstallRecorder(group);
        SetGroupXP(group, &settings);
        SetWindowPos(group, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        return group;
    }
    HWND parent = nullptr;
};

TEST_F(GroupXPTest, TakesOverTheWindowAndSinksItBelowItsSiblings) {
    HWND before =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    HWND group = Group(Settings(0));
    EXPECT_NE(nullptr, RecordOf(group));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecorderProc()),
              reinterpret_cast<LONG_PTR>(RecordOf(group)->previous));
    EXPECT_TRUE(GetWindowLongW(group, GWL_STYLE) & WS_CLIPSIBLINGS);
    // GW_HWNDLAST gives the lowest window among the siblings, so the group itself has to be at the
    // bottom of the z-order.
    EXPECT_EQ(group, GetWindow(before, GW_HWNDLAST));
    ExpectRoundedRegion(group, kWidth, kHeight);
}

TEST_F(GroupXPTest, SmallHeaderAndBodyInThemeColours) {
    HWND group = Group(Settings(0));
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(group, pixels);
    const auto& theme = g_Colors.Group;
    const int bottom = SmallHeaderBottom();
    // Border and background are flat and compared exactly; the caption rows are part of a gradient
    // and get a tolerance of 16. Column 215 keeps clear of the title. The rows bottom - 1 and
    // bottom pin the edge between header and body to one pixel.
    struct Point {
        int x, y;
        COLORREF colour;
        int tolerance;
    } points[] = {
        {kWidth / 2, 0, theme.Border, 0},
        {0, kHeight / 2, theme.Border, 0},
        {kWidth - 1, kHeight / 2, theme.Border, 0},
        {kWidth / 2, kHeight - 1, theme.Border, 0},
        {kWidth / 2, kHeight - 5, theme.Background, 0},
        {kWidth / 2, bottom, theme.Background, 0},
        {kWidth - 5, 1, theme.Caption.from, 16},
        {kWidth - 5, bottom - 1, theme.Caption.to, 16},
        {0, 0, kParentColour, 0}, // outside the rounded region
    };
    for (const Point& p : points)
        EXPECT_TRUE(NearColour(p.colour, pixels.Colour(p.x, p.y), p.tolerance))
            << p.x << "," << p.y << " " << std::hex << pixels.Colour(p.x, p.y);
    // The number of text pixels depends on the font's glyphs, so the test asks for more than ten
    // in the exact text colour, not for a fixed count.
    RECT title = {1, 1, kWidth / 2, bottom};
    EXPECT_GT(CountColour(pixels, title, theme.CaptionText, 0), 10);
}

TEST_F(GroupXPTest, LargeHeaderShowsTheLibrarysIconAndTitle) {
    // The resource number 101 travels in the name pointer itself, so this iconName must never be
    // read as a string.
    HWND group = Group(Settings(GROUPXP_LARGEHEADER | GROUPXP_ICONNAME, MAKEINTRESOURCEW(101)));
    EXPECT_NE(0, SendMessageW(group, WM_GETICON, ICON_BIG, 0));
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(group, pixels);
    const auto& theme = g_Colors.Group;
    // Two opposite corners of a 32 by 32 icon drawn at 6,2: the last pixel is at 6 + 31 = 37 and 2
    // + 31 = 33.
    EXPECT_EQ(kIconColour, pixels.Colour(6, 2));
    EXPECT_EQ(kIconColour, pixels.Colour(37, 33));
    EXPECT_TRUE(NearColour(theme.SmartCaption.from, pixels.Colour(kWidth - 5, 1), 16));
    EXPECT_TRUE(NearColour(theme.SmartCaption.to, pixels.Colour(kWidth - 5, 35), 16));
    EXPECT_EQ(theme.Background, pixels.Colour(kWidth / 2, 36));
    // The title's room starts at column 43. The strip from 39 to 42, between the icon and the
    // text, must hold no text at all.
    RECT title = {43, 1, kWidth - 1, 36}, beforeTitle = {39, 1, 43, 36};
    EXPECT_GT(CountColour(pixels, title, theme.CaptionText, 0), 40);
    EXPECT_EQ(0, CountColour(pixels, beforeTitle, theme.CaptionText, 0));
}

TEST_F(GroupXPTest, IconByAnsiNameWideNameOrHandleLooksTheSame) {
    // LoadIconW returns a shared icon, so the test does not destroy it.
    HICON handle = LoadIconW(GetModuleHandleW(nullptr), L"GROUPICON");
    _GROUPXP ansi = {sizeof(ansi), GROUPXP_LARGEHEADER | GROUPXP_ICONNAME, nullptr, {}, 0, 0, 0};
    ansi.iconName = "GROUPICON";
    _GROUPXPW given = Settings(GROUPXP_LARGEHEADER | GROUPXP_HICON);
    given.hIcon = handle;
    HWND wide = Group(Settings(GROUPXP_LARGEHEADER | GROUPXP_ICONNAME, L"GROUPICON"), L"Settings", 10);
    HWND byHandle = Group(given, L"Settings", 160);
    HWND byAnsi = CreateWindowExW(0, L"BUTTON", L"Settings", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 240, 10,
                                  kWidth, kHeight, parent, nullptr, nullptr, nullptr);
    // The type of the settings pointer picks the ANSI overload. This group has its full size from
    // the start and no recorder, which makes no difference to the pixels compared below.
    SetGroupXP(byAnsi, &ansi);
    DibSurface widePixels(kWidth, kHeight), handlePixels(kWidth, kHeight), ansiPixels(kWidth, kHeight);
    CaptureWindow(wide, widePixels);
    CaptureWindow(byHandle, handlePixels);
    CaptureWindow(byAnsi, ansiPixels);
    // Without this check three groups that all failed to draw an icon would compare as equal.
    EXPECT_EQ(kIconColour, widePixels.Colour(20, 18));
    // Just the icon's square is compared, columns 6 to 37 and rows 2 to 33. ASSERT stops at the
    // first difference instead of reporting up to 1024 of them.
    for (int y = 2; y < 34; ++y)
        for (int x = 6; x < 38; ++x) {
            ASSERT_EQ(widePixels.Colour(x, y), ansiPixels.Colour(x, y)) << x << "," << y;
            ASSERT_EQ(widePixels.Colour(x, y), handlePixels.Colour(x, y)) << x << "," << y;
        }
    EXPECT_EQ(handle, reinterpret_cast<HICON>(SendMessageW(byHandle, WM_GETICON, ICON_BIG, 0)));
}

TEST_F(GroupXPTest, HeaderGradientIsTheHostsUntilGivenBack) {
    _GROUPXPW settings = Settings(GROUPXP_LARGEHEADER | GROUPXP_COLORS);
    // Direction 1 runs the gradient from left to right, so red is expected at column 2 and blue at
    // column 217 of the same row.
    settings.direction = 1;
    settings.colour1 = RGB(255, 0, 0);
    settings.colour2 = RGB(0, 0, 255);
    HWND large = Group(settings);
    // The first group covers rows 10 to 149 of the parent, so one at 160 does not overlap it.
    HWND small = Group(Settings(0), L"Settings", 160);
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(large, pixels);
    EXPECT_TRUE(NearColour(RGB(255, 0, 0), pixels.Colour(2, 18), 8));
    EXPECT_TRUE(NearColour(RGB(0, 0, 255), pixels.Colour(kWidth - 3, 18), 8));
    GRADIENT green = {RGB(0, 255, 0), RGB(0, 255, 0)};
    SetGroupXPColor(large, &green);
    CaptureWindow(large, pixels);
    EXPECT_EQ(RGB(0, 255, 0), pixels.Colour(kWidth - 5, 18));
    // Null hands the colours back to the theme but leaves the direction of the first call in
    // place, which is why the two ends are again read at the left and the right.
    SetGroupXPColor(large, nullptr);
    CaptureWindow(large, pixels);
    const GRADIENT smart = g_Colors.Group.SmartCaption; // still left to right
    EXPECT_TRUE(NearColour(smart.from, pixels.Colour(2, 30), 8));
    EXPECT_TRUE(NearColour(smart.to, pixels.Colour(kWidth - 3, 30), 8));
    // A small header stores the host's gradient in its record but goes on painting the theme's
    // caption colours.
    SetGroupXPColor(small, &green);
    EXPECT_EQ(RGB(0, 255, 0), RecordOf(small)->header.from);
    CaptureWindow(small, pixels);
    EXPECT_TRUE(NearColour(g_Colors.Group.Caption.from, pixels.Colour(kWidth - 5, 1), 16));
}

TEST_F(GroupXPTest, LongTitleIsCutWithAnEllipsis) {
    const wchar_t* title = L"A title far too long for the header of this small group box";
    HWND group = Group(Settings(GROUPXP_LARGEHEADER), title);
    DibSurface pixels(kWidth, kHeight);
    CaptureWindow(group, pixels);
    // what DrawText makes of the title in the header's font and room
    LOGFONTW font = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    // A negative height asks for characters 24 pixels high, not for a line cell of 24. The face
    // and the rest come from the default GUI font.
    font.lfHeight = -24;
    HFONT large = CreateFontIndirectW(&font);
    DibSurface reference(kWidth, kHeight);
    // White text on black: a pure white pixel is one that a glyph covers fully, so smoothed edges
    // drop out of the comparison.
    reference.Fill(0);
    HGDIOBJ old = SelectObject(reference.dc(), large);
    SetBkMode(reference.dc(), TRANSPARENT);
    SetTextColor(reference.dc(), RGB(255, 255, 255));
    RECT room = {43, 1, kWidth - 1, 36};
    // DT_MODIFYSTRING writes the shortened text back, so DrawText needs a writable copy with room
    // to spare. The title has 59 characters, and up to four more may be added.
    wchar_t shown[128];
    lstrcpynW(shown, title, 128);
    DrawTextW(reference.dc(), shown, -1, &room,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    SelectObject(reference.dc(), old);
    DeleteObject(large);
    EXPECT_NE(nullptr, wcsstr(shown, L"..."));
    // Each fully covered reference pixel must have the caption text colour at the same place in
    // the group. The minimum of 50 keeps an empty reference from passing with 0 equal to 0.
    int same = 0, text = 0;
    for (int y = 1; y < 36; ++y)
        for (int x = 43; x < kWidth - 1; ++x) {
            bool drawn = reference.Colour(x, y) == RGB(255, 255, 255);
            text += drawn;
            same += drawn && pixels.Colour(x, y) == g_Colors.Group.CaptionText;
        }
    EXPECT_GT(text, 50);
    EXPECT_EQ(text, same);
}

TEST_F(GroupXPTest, NewTextRepaintsWithoutEraseAfterRedrawWasOff) {
    HWND group = Group(Settings(GROUPXP_LARGEHEADER));
    // Paints whatever is still pending, so that the update rectangle read later comes from the
    // text change alone.
    UpdateWindow(group);
    MessageLog& log = MessageLog::Get();
    log.Watch({WM_SETREDRAW, WM_SETTEXT});
    log.Clear();
    EXPECT_TRUE(SetWindowTextW(group, L"Other"));
    EXPECT_TRUE(log.Matches({
        {group, WM_SETREDRAW, ExpectedMessage::kWParam, FALSE, 0},
        {group, WM_SETTEXT, ExpectedMessage::kWParam, 0, 0},
        {group, WM_SETREDRAW, ExpectedMessage::kWParam, TRUE, 0},
    }));
    EXPECT_STREQ(L"Other", reinterpret_cast<const wchar_t*>(log.Logged()[1].lParam));
    // Turning redraw off takes the visible style away from the window in default handling, so the
    // closing WM_SETREDRAW must have brought it back.
    EXPECT_TRUE(IsWindowVisible(group));
    g_Watched = group;
    g_Erases = 0;
    // Installed for this thread and only after the text change, so the count covers the painting
    // that follows.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountErases, nullptr, GetCurrentThreadId());
    RECT update = {};
    // FALSE matters: with TRUE this call would itself send WM_ERASEBKGND, and the query would
    // disturb the count.
    GetUpdateRect(group, &update, FALSE);
    EXPECT_EQ(kWidth, update.right);
    EXPECT_EQ(kHeight, update.bottom);
    UpdateWindow(group);
    EXPECT_EQ(0, g_Erases);
    EXPECT_FALSE(GetUpdateRect(group, &update, FALSE)); // painted once, nothing left
    // a new icon is the one change that erases, and only the icon's place
    SendMessageW(group, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_INFORMATION)));
    GetUpdateRect(group, &update, FALSE);
    EXPECT_EQ(38, update.right);
    EXPECT_EQ(33, update.bottom);
    UpdateWindow(group);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(1, g_Erases);
}

TEST_F(GroupXPTest, MessagesThatGoNoFurther) {
    HWND group = Group(Settings(0));
    MessageLog& log = MessageLog::Get();
    // WM_SIZE and WM_UPDATEUISTATE are sent below but missing from the expected list, since the
    // group keeps them from the recorder. WM_SETICON is the one that must come through, with both
    // parameters unchanged.
    log.Watch({WM_SIZE, WM_UPDATEUISTATE, WM_SETICON});
    log.Clear();
    SendMessageW(group, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetWindowPos(group, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(group);
    HICON icon = LoadIconW(nullptr, IDI_WARNING);
    // WM_SETICON answers with the icon it replaces, which is 0 here because the group had none.
    EXPECT_EQ(0, SendMessageW(group, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)));
    EXPECT_TRUE(log.Matches({{group, WM_SETICON, ExpectedMessage::kWParam | ExpectedMessage::kLParam,
                              ICON_BIG, reinterpret_cast<LPARAM>(icon)}}));
    // Though WM_SIZE was not passed on, the region must fit the new size, with its last corner at
    // 199,99.
    ExpectRoundedRegion(group, 200, 100);
}

// What the hook below reads from the window during its destruction. It has to be stored, because
// the handle is no longer valid when DestroyWindow returns.
struct DestroyCheck {
    HWND window = nullptr;
    bool seen = false;
    LONG_PTR procedure = 0;
    HANDLE property = nullptr;
};
DestroyCheck g_DestroyCheck;

// A WH_CALLWNDPROCRET hook runs after the procedure has returned. The values show the window with
// WM_DESTROY already handled and WM_NCDESTROY still to come.
LRESULT CALLBACK AfterDestroy(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_DESTROY && call->hwnd == g_DestroyCheck.window) {
        g_DestroyCheck.seen = true;
        g_DestroyCheck.procedure = GetWindowLongPtrW(call->hwnd, GWLP_WNDPROC);
        g_DestroyCheck.property = GetPropW(call->hwnd, L"GroupXP::Data");
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(GroupXPTest, DestroyPutsTheProcedureBackAndFreesTheRecordAndItsIcon) {
    HWND group = Group(Settings(GROUPXP_LARGEHEADER | GROUPXP_ICONNAME, MAKEINTRESOURCEW(101)));
    auto icon = reinterpret_cast<HICON>(SendMessageW(group, WM_GETICON, ICON_BIG, 0));
    ICONINFO info = {};
    // Proves that the icon is alive before the window goes, so that the failure of the same call
    // at the end means something. A successful call creates two bitmaps that the caller has to
    // delete.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Sets the window and resets the other fields to their defaults, so nothing from an earlier
    // use can pass for a result.
    g_DestroyCheck = DestroyCheck{group};
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterDestroy, nullptr, GetCurrentThreadId());
    MessageLog& log = MessageLog::Get();
    log.Watch({WM_DESTROY, WM_NCDESTROY});
    log.Clear();
    DestroyWindow(group);
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(log.Matches({{group, WM_DESTROY, ExpectedMessage::kAny, 0, 0},
                             {group, WM_NCDESTROY, ExpectedMessage::kAny, 0, 0}}));
    ASSERT_TRUE(g_DestroyCheck.seen);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(RecorderProc()), g_DestroyCheck.procedure);
    // At this point the procedure is already the recorder again, but the property is still on the
    // window.
    EXPECT_NE(nullptr, g_DestroyCheck.property);
    EXPECT_FALSE(GetIconInfo(icon, &info)); // the loaded icon went with the window
}

TEST_F(GroupXPTest, SecondCallLeavesTheFirstInPlace) {
    HWND group = Group(Settings(GROUPXP_LARGEHEADER));
    GROUPXPDATA* first = RecordOf(group);
    _GROUPXPW again = Settings(GROUPXP_HICON);
    again.hIcon = LoadIconW(nullptr, IDI_WARNING);
    // The second call must change nothing: same record, still the large header, and no icon
    // although the new settings carry one.
    SetGroupXP(group, &again);
    EXPECT_EQ(first, RecordOf(group));
    EXPECT_EQ(1, first->largeHeader);
    EXPECT_EQ(0, SendMessageW(group, WM_GETICON, ICON_BIG, 0));
    MessageLog& log = MessageLog::Get();
    log.Watch({WM_SETICON});
    log.Clear();
    SendMessageW(group, WM_SETICON, ICON_BIG, 0);
    EXPECT_EQ(1u, log.Logged().size()); // the procedure is not its own previous one
}

TEST_F(GroupXPTest, BadInputIsSurvived) {
    _GROUPXPW settings = Settings(GROUPXP_LARGEHEADER | GROUPXP_ICONNAME, L"NOSUCHICON");
    SetGroupXP(nullptr, &settings);
    SetGroupXP(reinterpret_cast<HWND>(0x7654321), &settings);
    // A bare nullptr would fit both overloads and not compile, so the cast chooses the ANSI one.
    SetGroupXP(nullptr, static_cast<const _GROUPXP*>(nullptr));
    SetGroupXPColor(nullptr, nullptr);
    SetGroupXPColor(reinterpret_cast<HWND>(0x7654321), nullptr);
    HWND plain =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    GRADIENT red = {RGB(255, 0, 0), RGB(255, 0, 0)};
    SetGroupXPColor(plain, &red);
    EXPECT_EQ(nullptr, GetPropW(plain, L"GroupXP::Data"));
    // An icon that cannot be found does not stop the takeover: the record exists, but it has no
    // icon to show or to free.
    HWND missingIcon = Group(settings);
    EXPECT_EQ(0, SendMessageW(missingIcon, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(nullptr, RecordOf(missingIcon)->loadedIcon);
    HWND defaults = CreateWindowExW(0, L"BUTTON", L"Plain", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 160,
                                    kWidth, kHeight, parent, nullptr, nullptr, nullptr);
    // Null settings stand for the defaults, a small header and no gradient from the host. The
    // value checked last is what header.from holds in that case.
    SetGroupXP(defaults, static_cast<const _GROUPXPW*>(nullptr));
    ASSERT_NE(nullptr, RecordOf(defaults));
    EXPECT_EQ(0, RecordOf(defaults)->largeHeader);
    EXPECT_EQ(0xFFFFFFFF, RecordOf(defaults)->header.from);
}

TEST_F(GroupXPTest, ManyGroupsLeakNoGdiHandles) {
    // Odd rounds build a large header with a loaded icon, even ones a small header whose mask of 0
    // leaves the icon name unused. Each round also paints, renames, resizes and destroys, so both
    // kinds of group go through their whole life.
    auto cycle = [&](int i) {
        HWND group =
            Group(Settings((i & 1) ? GROUPXP_LARGEHEADER | GROUPXP_ICONNAME : 0, MAKEINTRESOURCEW(101)));
        DibSurface pixels(kWidth, kHeight);
        CaptureWindow(group, pixels);
        SetWindowTextW(group, L"Other");
        SetWindowPos(group, nullptr, 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
        UpdateWindow(group);
        DestroyWindow(group);
    };
    // One round of each kind runs before the first count, so objects created once and then kept
    // are not taken for a leak.
    cycle(0);
    cycle(1);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 40; ++i)
        cycle(i);
    // The counts must be equal: a single handle lost per round would leave 40 fewer free ones.
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
