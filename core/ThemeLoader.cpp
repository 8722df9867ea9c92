// Every theme load is a full reset: each section is read in a fixed order and every value
// comes from the file or from its built-in default, whatever an earlier theme held.
#include "core/Drawing.h"
#include "core/ThemeLoader.h"

#include "core/ComponentRegistry.h"
#include "core/Profile.h"
#include "core/ThemeRecords.h"

#include <shlwapi.h>

#include <cstring>
#include <vector>

namespace {

constexpr STYLE kTransparent = 0x80000000;

bool g_ThemeRecordsRead = false;

// Transparent is the only value that sets a bit; a missing key and any other text both give 0, so
// a caller that must tell them apart has to test for the key itself, as ReadViewCommandBar does.
STYLE ReadStyle(CProfile& profile) {
    return profile.IsValue("Style", "Transparent") ? kTransparent : 0;
}

// A pair whose key is present replaces both colours; otherwise the Start and End keys do.
GRADIENT ReadPairOrEnds(CProfile& profile, const char* key, const char* startKey, const char* endKey,
                        COLORREF from, COLORREF to) {
    // Presence is tested first because the colours alone cannot show whether the key was there or
    // the defaults came back. Once the pair key exists, the Start and End keys are not looked at.
    if (profile.GetString(key) != nullptr)
        return profile.GetGradient(key, from, to);
    // Each end falls back on its own: a section with only SideBarStart takes that colour and the
    // default for the other end.
    return GRADIENT{profile.GetColor(startKey, from), profile.GetColor(endKey, to)};
}

// Gives the Win32 button style bits for the text's side. A missing key or any other word gives 0,
// which sets neither bit.
DWORD ReadAlignment(CProfile& profile, const char* key) {
    if (profile.IsValue(key, "left"))
        return BS_LEFT;
    if (profile.IsValue(key, "right"))
        return BS_RIGHT;
    return 0;
}

// The section with the longer name wins as a whole. The two are not merged: a key missing from
// Menu.FrameWindow gets its built-in default even if Menu has it.
void SelectFrameSection(CProfile& profile, const char* frameName, const char* plainName) {
    if (!profile.SelectSection(frameName))
        profile.SelectSection(plainName);
}

void ReadWindow(CProfile& profile) {
    auto& window = g_Colors.Window;
    profile.SelectSection("Window");
    // The defaults are COLORREF values, with blue in the highest colour byte: 0x800000 is RGB(0,
    // 0, 128), a dark blue.
    window.Border = profile.GetColor("Border", 0x800000);
    window.CaptionText = profile.GetColor("CaptionText", 0xFFFFFF);
    // kNoColour serves as a marker here: if it comes back, the pair key gave no colour and the
    // separate CaptionStart and CaptionEnd keys are read instead. Only the from half is tested.
    window.CaptionBackground = profile.GetGradient("CaptionBackground", kNoColour, kNoColour);
    if (window.CaptionBackground.from == kNoColour) {
        window.CaptionBackground.from = profile.GetColor("CaptionStart", 0xD68759);
        window.CaptionBackground.to = profile.GetColor("CaptionEnd", 0x933803);
    }
}

// Must run before ReadViewCommandBar, which takes the finished values of this record as its
// defaults.
void ReadFrameCommandBar(CProfile& profile) {
    COMMANDBARCOLORS& bar = g_Colors.FrameWindow.CommandBar;
    SelectFrameSection(profile, "CommandBar.FrameWindow", "CommandBar");
    bar.GripperLight = profile.GetColor("GripperLight", 0xFFFFFF);
    bar.GripperDark = profile.GetColor("GripperDark", 0x764127);
    // Provisional: the BarLine key below replaces it when Toolbar.Background gave no colour.
    bar.ToolbarBottomRight = profile.GetColor("Toolbar.BottomRight", kNoColour);
    bar.ToolbarBackground = profile.GetGradient("Toolbar.Background", kNoColour, kNoColour);
    bar.Background = profile.GetGradientEx("Background", kNoColour, kNoColour, false);
    bar.Style = ReadStyle(profile);
    // Without a Background pair the two separate keys are used, and they carry no direction of
    // their own, so horizontal is set here rather than left at the false passed above.
    if (bar.Background.from == kNoColour) {
        bar.Background.from = profile.GetColor("BackgroundStart", 0xF5BE9E);
        bar.Background.to = profile.GetColor("BackgroundEnd", 0xFADAC4);
        bar.Background.horizontal = 1;
    }
    // BarStart, BarEnd and BarLine are one set: BarLine replaces Toolbar.BottomRight.
    if (bar.ToolbarBackground.from == kNoColour) {
        bar.ToolbarBackground.from = profile.GetColor("BarStart", 0xFEECDD);
        bar.ToolbarBackground.to = profile.GetColor("BarEnd", 0xE2A981);
        bar.ToolbarBottomRight = profile.GetColor("BarLine", kNoColour);
    }
    // Read while the frame's command bar section is still selected, so this key belongs to that
    // section and not to one of its own.
    g_Colors.CommandBar.BackgroundPlain = profile.GetColor("BackgroundPlain", kNoColour);
    // Copies only the two colours, without the direction. It has to follow the fallback above, or
    // it could copy kNoColour instead of the colours in use.
    g_Colors.CommandBar.Background = GRADIENT{bar.Background.from, bar.Background.to};
}

// Each missing key takes the frame's value, so a theme that has only a CommandBar section gives
// both windows the same bar. frame refers to the live global record, which ReadFrameCommandBar
// must have filled in this same load.
void ReadViewCommandBar(CProfile& profile) {
    const COMMANDBARCOLORS& frame = g_Colors.FrameWindow.CommandBar;
    COMMANDBARCOLORS& bar = g_Colors.ViewWindow.CommandBar;
    profile.SelectSection("CommandBar.ViewWindow");
    bar.GripperLight = profile.GetColor("GripperLight", frame.GripperLight);
    bar.GripperDark = profile.GetColor("GripperDark", frame.GripperDark);
    bar.Background = profile.GetGradientEx("Background", frame.Background.from, frame.Background.to,
                                           frame.Background.horizontal);
    bar.ToolbarBackground = profile.GetGradient("Toolbar.Background", frame.ToolbarBackground);
    bar.ToolbarBottomRight = profile.GetColor("Toolbar.BottomRight", frame.ToolbarBottomRight);
    // ReadStyle gives 0 for a missing key, which would drop the frame's transparency; so the key's
    // presence decides first. A Style that is present but not Transparent does switch it off.
    bar.Style = profile.GetString("Style") != nullptr ? ReadStyle(profile) : frame.Style;
}

// Fills the record that ReadViewMenu falls back on, so it has to run first. The built-in defaults
// for menus are found only here.
void ReadFrameMenu(CProfile& profile) {
    MENUCOLORS& menu = g_Colors.FrameWindow.Menu;
    SelectFrameSection(profile, "Menu.FrameWindow", "Menu");
    menu.BackGround = profile.GetColor("BackGround", 0xF6F6F6);
    menu.Frame = profile.GetColor("Frame", 0x800000);
    menu.Separator = profile.GetColor("Separator", 0xCB8C6A);
    menu.Text = profile.GetColor("Text", 0);
    menu.SelectedText = profile.GetColor("SelectedText", 0);
    menu.DisabledText = profile.GetColor("DisabledText", 0xB8C2C5);
    menu.CheckMark = profile.GetColor("CheckMark", 0x6FC0FF);
    menu.SelectedMark = profile.GetColor("SelectedMark", 0x3E80FE);
    menu.SelectedBar = profile.GetGradient("SelectedBar", 0xC2EEFF, 0xC2EEFF);
    // Accepts either one SideBar pair or the separate SideBarStart and SideBarEnd keys.
    menu.SideBar = ReadPairOrEnds(profile, "SideBar", "SideBarStart", "SideBarEnd", 0xFEECDD, 0xE2A981);
    menu.FullRowHighlight = profile.GetBool("FullRowHighlight", true);
    menu.RoundedBar = profile.GetBool("RoundedBar", false);
}

// Works like ReadViewCommandBar: what the section leaves out comes from the frame's menu, and
// without the section the whole record equals the frame's.
void ReadViewMenu(CProfile& profile) {
    const MENUCOLORS& frame = g_Colors.FrameWindow.Menu;
    MENUCOLORS& menu = g_Colors.ViewWindow.Menu;
    profile.SelectSection("Menu.ViewWindow");
    menu.BackGround = profile.GetColor("BackGround", frame.BackGround);
    menu.Frame = profile.GetColor("Frame", frame.Frame);
    menu.Separator = profile.GetColor("Separator", frame.Separator);
    menu.Text = profile.GetColor("Text", frame.Text);
    menu.SelectedText = profile.GetColor("SelectedText", frame.SelectedText);
    menu.DisabledText = profile.GetColor("DisabledText", frame.DisabledText);
    menu.CheckMark = profile.GetColor("CheckMark", frame.CheckMark);
    menu.SelectedMark = profile.GetColor("SelectedMark", frame.SelectedMark);
    menu.SelectedBar = profile.GetGradient("SelectedBar", frame.SelectedBar);
    // Only the pair form is read for a view; SideBarStart and SideBarEnd count in the frame's
    // section alone.
    menu.SideBar = profile.GetGradient("SideBar", frame.SideBar);
    menu.FullRowHighlight = profile.GetBool("FullRowHighlight", frame.FullRowHighlight);
    menu.RoundedBar = profile.GetBool("RoundedBar", frame.RoundedBar);
}

// FontName goes through ReadString, which reads the section selected last even when
// this section's selection failed.
void ReadToolBarFont(CProfile& profile, TOOLBARCOLORS& toolbar) {
    std::memset(toolbar.FontName, 0, sizeof(toolbar.FontName)); // no letters of an earlier name stay behind
    profile.ReadString("FontName", "", toolbar.FontName, sizeof(toolbar.FontName));
    // 0 stands in the record when the theme names no size.
    toolbar.FontSize = static_cast<WORD>(profile.GetInt("FontSize", 0));
}

// Has to run before ReadViewToolBar, which uses this record for its defaults.
void ReadFrameToolBar(CProfile& profile) {
    TOOLBARCOLORS& toolbar = g_Colors.FrameWindow.ToolBar;
    SelectFrameSection(profile, "ToolBar.FrameWindow", "ToolBar");
    toolbar.Checked = ReadPairOrEnds(profile, "Checked", "CheckedStart", "CheckedEnd", 0x8CD5FF, 0x55ADFF);
    toolbar.Hot = ReadPairOrEnds(profile, "Hot", "HotStart", "HotEnd", 0xCCF4FF, 0x9AD5FF);
    // The pair keys and their Start and End forms are handled alike for the three button states,
    // each with its own default colours.
    toolbar.Selected =
        ReadPairOrEnds(profile, "Selected", "SelectedStart", "SelectedEnd", 0x4E91FE, 0x8ED3FF);
    toolbar.Frame = profile.GetColor("Frame", 0x800000);
    toolbar.SeparatorLight = profile.GetColor("SeparatorLight", 0xFFFFFF);
    toolbar.SeparatorDark = profile.GetColor("SeparatorDark", 0xCB8C6A);
    toolbar.Text = profile.GetColor("Text", 0);
    toolbar.DisabledText = profile.GetColor("DisabledText", 0xD0966D);
    // Text has to be read before these three, since it is their default: a section that sets only
    // Text to red gets red selected, hot and checked text as well. DisabledText has a default of
    // its own.
    toolbar.SelectedText = profile.GetColor("SelectedText", toolbar.Text);
    toolbar.HotText = profile.GetColor("HotText", toolbar.Text);
    toolbar.CheckedText = profile.GetColor("CheckedText", toolbar.Text);
    toolbar.RoundedButton = profile.GetBool("RoundedButton", false);
    ReadToolBarFont(profile, toolbar);
}

// Takes the frame's toolbar for each missing colour and for RoundedButton; the font is read
// separately at the end.
void ReadViewToolBar(CProfile& profile) {
    const TOOLBARCOLORS& frame = g_Colors.FrameWindow.ToolBar;
    TOOLBARCOLORS& toolbar = g_Colors.ViewWindow.ToolBar;
    profile.SelectSection("ToolBar.ViewWindow");
    toolbar.Checked = profile.GetGradient("Checked", frame.Checked);
    toolbar.Hot = profile.GetGradient("Hot", frame.Hot);
    toolbar.Selected = profile.GetGradient("Selected", frame.Selected);
    toolbar.Frame = profile.GetColor("Frame", frame.Frame);
    toolbar.SeparatorLight = profile.GetColor("SeparatorLight", frame.SeparatorLight);
    toolbar.SeparatorDark = profile.GetColor("SeparatorDark", frame.SeparatorDark);
    toolbar.Text = profile.GetColor("Text", frame.Text);
    toolbar.DisabledText = profile.GetColor("DisabledText", frame.DisabledText);
    toolbar.SelectedText = profile.GetColor("SelectedText", frame.SelectedText);
    // The default is the frame's hot text, not this section's Text. A view section that sets only
    // Text therefore changes plain buttons and leaves the hot, selected and checked text as in the
    // frame.
    toolbar.HotText = profile.GetColor("HotText", frame.HotText);
    toolbar.CheckedText = profile.GetColor("CheckedText", frame.CheckedText);
    toolbar.RoundedButton = profile.GetBool("RoundedButton", frame.RoundedButton);
    // The call order matters here: in a theme without ToolBar.ViewWindow, FontName is read from
    // the section selected before it, which is the frame's toolbar section if the theme has one.
    ReadToolBarFont(profile, toolbar);
}

// Stands on its own: no other section supplies its defaults, and no later reader uses it for
// theirs.
void ReadGroup(CProfile& profile) {
    auto& group = g_Colors.Group;
    profile.SelectSection("Group");
    group.Border = profile.GetColor("Border", 0x800000);
    group.Background = profile.GetColor("Background", 0xFADAC4);
    group.CaptionText = profile.GetColor("CaptionText", 0xFFFFFF);
    group.Caption = ReadPairOrEnds(profile, "Caption", "CaptionStart", "CaptionEnd", 0xD68759, 0x933803);
    group.SmartCaption =
        ReadPairOrEnds(profile, "SmartCaption", "SmartCaptionStart", "SmartCaptionEnd", 0xE57A45, 0xFADAC4);
}

// The form for sections that know only separate keys. Unlike ReadPairOrEnds it looks for no pair
// key, so a Normal or Hot pair in a DeckBar section has no effect.
GRADIENT ReadEnds(CProfile& profile, const char* startKey, const char* endKey, COLORREF from, COLORREF to) {
    return GRADIENT{profile.GetColor(startKey, from), profile.GetColor(endKey, to)};
}

void ReadDeckBar(CProfile& profile) {
    auto& deck = g_Colors.DeckBar;
    profile.SelectSection("DeckBar");
    // Both defaults are the same colour, so the background is flat unless the theme gives at least
    // one end.
    deck.Background = ReadEnds(profile, "BackgroundStart", "BackgroundEnd", 0x933707, 0x933707);
    deck.Normal = ReadEnds(profile, "NormalStart", "NormalEnd", 0xFBDFC8, 0xE0A67F);
    deck.Hot = ReadEnds(profile, "HotStart", "HotEnd", 0xCCF4FF, 0x9AD5FF);
    deck.Selected = ReadEnds(profile, "SelectedStart", "SelectedEnd", 0x9ADFFF, 0x50A8FF);
    deck.HotSelected = ReadEnds(profile, "HotSelectedStart", "HotSelectedEnd", 0x4B8EFE, 0x88CCFE);
    deck.Line = profile.GetColor("Line", 0x800000);
    deck.Text = profile.GetColor("Text", 0);
    // Follows Text, which must be read first; the same goes for HotText.
    deck.SelectedText = profile.GetColor("SelectedText", deck.Text);
    deck.HotText = profile.GetColor("HotText", deck.Text);
    g_DeckBarFile = profile.GetPath(g_DeckBarFile, "Custom");
}

void ReadDialog(CProfile& profile) {
    auto& dialog = g_Colors.Dialog;
    profile.SelectSection("Dialog");
    // 0xFF0000 is RGB(0, 0, 255), blue, because a COLORREF keeps red in the lowest byte.
    dialog.UnvisitedLink = profile.GetColor("Unvisited Link", 0xFF0000);
    dialog.VisitedLink = profile.GetColor("Visited Link", 0x800080);
    // From here on kNoColour stays in the record when the theme is silent, so code that uses these
    // colours has to test for it before painting with them.
    dialog.Text = profile.GetColor("Text", kNoColour);
    dialog.GrayText = profile.GetColor("GrayText", kNoColour);
    dialog.GroupText = profile.GetColor("GroupText", kNoColour);
    dialog.GroupFrame = profile.GetColor("GroupFrame", kNoColour);
    dialog.Background = profile.GetGradient("Background", kNoColour, kNoColour);
    g_DialogFrameShape = profile.GetPath(g_DialogFrameShape, "FrameShape");
}

// Reads the image layout and text colours for each theme, and the icon layout only for a theme
// that declares at least one icon.
void ReadPushButton(CProfile& profile) {
    PushButtonTheme& button = g_PushButtonTheme;
    profile.SelectSection("PushButton");
    profile.ReadRect("ImageArea", button.ImageArea);
    profile.ReadRect("SizingMargins", button.SizingMargins);
    profile.ReadRect("ContentMargins", button.ContentMargins);
    // True only for the word vertical; a missing key or any other word gives false.
    button.ImageLayout = profile.IsValue("ImageLayout", "vertical");
    button.Text = profile.GetColor("Text", 0);
    button.GrayText = profile.GetColor("GrayText", 0);
    // The hot and pressed colours default to Text, so Text has to be read before them. GrayText
    // does not follow it and falls back to black.
    button.HotText = profile.GetColor("HotText", button.Text);
    button.PressedText = profile.GetColor("PressedText", button.Text);
    button.HorzAlignment = ReadAlignment(profile, "HorzAlignment");
    button.ImageFile = profile.GetPath(button.ImageFile, "ImageFile");
    button.IconCount = profile.GetInt("IconCount", 0);
    // -1 when the key is missing, which keeps it apart from index 0.
    button.DefaultIcon = profile.GetInt("DefaultIcon", -1);
    if (button.IconCount < 1)
        return; // the icon fields keep what an earlier theme gave them
    // The order fixes the meaning of the indexes in IconArea: 1 is hot, 2 pushed, 3 disabled and 4
    // default, while 0 is the plain area. Reordering the names would give the states each other's
    // rectangles.
    static const char* const kStateAreas[] = {"IconArea.hot", "IconArea.pushed", "IconArea.disabled",
                                              "IconArea.default"};
    // Read before the loop, which copies it into each state that has no rectangle of its own. For
    // state 2 the loop looks up kStateAreas[1], IconArea.pushed, and copies IconArea[0] if that
    // key is absent.
    profile.ReadRect("IconArea", button.IconArea[0]);
    for (int state = 1; state <= 4; ++state)
        if (!profile.ReadRect(kStateAreas[state - 1], button.IconArea[state]))
            std::memcpy(button.IconArea[state], button.IconArea[0], sizeof(button.IconArea[0]));
    button.IconHorzAlignment = ReadAlignment(profile, "Icon.HorzAlignment");
    button.IconOffset = profile.GetInt("IconOffset", 0);
}

void ReadProgressBar(CProfile& profile) {
    ProgressBarTheme& bar = g_ProgressBarTheme;
    profile.SelectSection("ProgressBar");
    profile.ReadRect("Background.ImageArea", bar.BackgroundImageArea);
    profile.ReadRect("Bar.ImageArea", bar.BarImageArea);
    profile.ReadRect("Marquee.ImageArea", bar.MarqueeImageArea);
    profile.ReadRect("Background.SizingMargins", bar.BackgroundSizingMargins);
    profile.ReadRect("Bar.SizingMargins", bar.BarSizingMargins);
    // Fills all four margins, so the two assignments that clear the sideways ones have to come
    // after it.
    profile.ReadRect("Marquee.SizingMargins", bar.MarqueeSizingMargins);
    bar.MarqueeSizingMargins[0] = 0; // the marquee slides sideways: only top and bottom count
    bar.MarqueeSizingMargins[1] = 0;
    bar.ImageFile = profile.GetPath(bar.ImageFile, "ImageFile");
}

void ReadStepBar(CProfile& profile) {
    StepBarTheme& bar = g_StepBarTheme;
    profile.SelectSection("StepBar");
    profile.ReadRect("ImageArea", bar.ImageArea);
    bar.ImageLayout = profile.IsValue("ImageLayout", "vertical");
    profile.ReadRect("ContentMargins", bar.ContentMargins);
    bar.SizingLeftWidth = profile.GetInt("SizingLeftWidth", 0);
    bar.SizingRightWidth = profile.GetInt("SizingRightWidth", 0);
    bar.StepOffset = profile.GetInt("StepOffset", 0);
    bar.DoneTextColor = profile.GetColor("DoneTextColor", 0);
    bar.CurrentTextColor = profile.GetColor("CurrentTextColor", bar.DoneTextColor);
    bar.TodoTextColor = profile.GetColor("TodoTextColor", bar.DoneTextColor);
    bar.DividerColor = profile.GetColor("DividerColor", 0xC0C0C0);
    bar.ImageFile = profile.GetPath(bar.ImageFile, "ImageFile");
}

// The pointer is taken by reference so that what GetPath returns replaces the caller's global,
// which is also handed in as the old value.
void ReadCustomFile(CProfile& profile, const char* section, char*& file) {
    profile.SelectSection(section);
    file = profile.GetPath(file, "Custom");
}

// Writes only Background and Style. The frame's and view's records also hold the command bar, menu
// and toolbar colours, and those keep what the earlier readers stored.
void ReadWindowLook(CProfile& profile, const char* section, WINDOWCOLORS& look) {
    profile.SelectSection(section);
    // The system colour is taken at the moment of loading, so a later change of the Windows
    // colours shows only after another load. Used for both ends, it makes a flat background.
    COLORREF window = GetSysColor(COLOR_WINDOW);
    look.Background = profile.GetGradientEx("Background", window, window, false);
    look.Style = ReadStyle(profile);
}

void ReadSplitter(CProfile& profile) {
    auto& splitter = g_Colors.Splitter;
    profile.SelectSection("Splitter.File Deck");
    // The default has its top byte set, which the RGB macro never produces, so it differs from a
    // black that is written as an RGB colour.
    splitter.BarBackground = profile.GetGradient("Bar Background", 0xFF000000, 0xFF000000);
    splitter.GripperBackground = profile.GetGradient("Gripper Background", 0xFF000000, 0xFF000000);
    splitter.GripperDots = profile.GetGradient("Gripper Dots", 0xFF000000, 0xFF000000);
    splitter.Style = ReadStyle(profile);
}

void ReadMessageBox(CProfile& profile) {
    profile.SelectSection("MessageBox");
    // Cleared before reading, so that a shorter name leaves no letters of a longer one behind it.
    std::memset(g_MessageBoxFontName, 0, sizeof(g_MessageBoxFontName));
    profile.ReadString("FontName", "MS Shell Dlg", g_MessageBoxFontName, sizeof(g_MessageBoxFontName));
    g_MessageBoxFontSize = static_cast<WORD>(profile.GetInt("FontSize", 8));
    g_MessageBoxIconFile = profile.GetPath(g_MessageBoxIconFile, "IconFile");
}

// Uses the same top-byte default as the splitter for each colour, so a key the theme leaves out
// differs from an RGB black.
void ReadInfoBox(CProfile& profile) {
    auto& info = g_Colors.InfoBox;
    profile.SelectSection("InfoBox");
    info.UnvisitedLink = profile.GetColor("Unvisited Link", 0xFF000000);
    info.VisitedLink = profile.GetColor("Visited Link", 0xFF000000);
    info.Text = profile.GetColor("Text", 0xFF000000);
    info.Title = profile.GetColor("Title", 0xFF000000);
    info.Background = profile.GetGradient("Background", 0xFF000000, 0xFF000000);
}

// Runs the readers over one profile, each selecting its own section. The frame's command bar, menu
// and toolbar must each precede the view's, which copies from it. A new section belongs here, or
// its record is never filled by a theme load.
void ReadTheme(CProfile& profile) {
    ReadWindow(profile);
    ReadFrameCommandBar(profile);
    ReadViewCommandBar(profile);
    ReadFrameMenu(profile);
    ReadViewMenu(profile);
    ReadFrameToolBar(profile);
    ReadViewToolBar(profile);
    ReadGroup(profile);
    ReadDeckBar(profile);
    ReadDialog(profile);
    ReadPushButton(profile);
    ReadProgressBar(profile);
    ReadStepBar(profile);
    ReadCustomFile(profile, "TabControl", g_TabControlFile);
    ReadCustomFile(profile, "ExplorerBar", g_ExplorerBarFile);
    ReadCustomFile(profile, "CustomButtons", g_CustomButtonsFile);
    ReadWindowLook(profile, "FrameWindow", g_Colors.FrameWindow);
    ReadWindowLook(profile, "ViewWindow", g_Colors.ViewWindow);
    ReadSplitter(profile);
    ReadMessageBox(profile);
    ReadInfoBox(profile);
}

// Fills g_ThemeFilePath; false (and an empty path) when the result would not fit.
bool StoreThemePath(const wchar_t* path) {
    // Emptied first, so the failure returns below leave no path of an earlier theme.
    g_ThemeFilePath[0] = 0;
    if (path != nullptr && !PathIsRelativeW(path)) {
        // The terminator needs a place too, so the longest path accepted has MAX_PATH - 1 = 259
        // characters. Testing here keeps lstrcpynW from silently cutting a longer one.
        if (lstrlenW(path) >= MAX_PATH)
            return false;
        lstrcpynW(g_ThemeFilePath, path, MAX_PATH);
        return true;
    }
    // A relative path counts from the executable's folder, not from the current directory:
    // Skins\Blue.thm for C:\App\Demo.exe becomes C:\App\Skins\Blue.thm. A null path means
    // Kalvo.thm in that folder.
    wchar_t folder[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    // A return value equal to the buffer size means that the name was cut, so it is refused like a
    // failure.
    if (length == 0 || length >= MAX_PATH)
        return false;
    PathRemoveFileSpecW(folder);
    // PathAppendW fails when the joined path would exceed MAX_PATH.
    if (!PathAppendW(folder, path != nullptr ? path : L"Kalvo.thm"))
        return false;
    lstrcpynW(g_ThemeFilePath, folder, MAX_PATH);
    return true;
}

} // namespace

// Succeeds only if each character survives the conversion and the result fits with its terminator.
// After false the buffer's content must not be used.
bool ConvertPathExactly(UINT codePage, const wchar_t* path, char (&ansi)[MAX_PATH]) {
    // UTF-8 takes neither the best-fit flag nor a default character: the conversion
    // fails outright with them. It is exact wherever it succeeds, unpaired surrogates
    // refused.
    if (codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8))
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, path, -1, ansi, MAX_PATH, nullptr,
                                   nullptr) > 0;
    // Without the no-best-fit flag Windows may replace a letter by a similar one, and the result
    // could name a different file. Characters that have no exact match then set usedDefault, which
    // counts as failure.
    BOOL usedDefault = FALSE;
    int written =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, path, -1, ansi, MAX_PATH, nullptr, &usedDefault);
    return written > 0 && !usedDefault;
}

// Tries the path as it stands, then its short 8.3 name, which is often plain ASCII even when the
// long name is not. The result tells which form is in ansi.
ThemePathForm ConvertThemePath(const wchar_t* path, char (&ansi)[MAX_PATH]) {
    if (ConvertPathExactly(CP_ACP, path, ansi))
        return ThemePathForm::Ansi;
    wchar_t shortPath[MAX_PATH];
    DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    // The short name needs the same exact test, since it may still hold characters the code page
    // lacks. A length of MAX_PATH or more is the size needed, not a path that was written.
    if (length > 0 && length < MAX_PATH && ConvertPathExactly(CP_ACP, shortPath, ansi))
        return ThemePathForm::ShortName;
    // An exact conversion that failed may have left a partial or altered path, so the buffer is
    // emptied.
    ansi[0] = 0;
    return ThemePathForm::Unreachable;
}

bool ThemeRecordsRead() {
    return g_ThemeRecordsRead;
}

bool ReadThemeRecords(const wchar_t* path) {
    bool reachable = StoreThemePath(path);
    CProfile profile;
    if (reachable) {
        char ansi[MAX_PATH];
        if (ConvertThemePath(g_ThemeFilePath, ansi) != ThemePathForm::Unreachable)
            profile.Open(ansi, false);
        else
            reachable = GetFileAttributesW(g_ThemeFilePath) == INVALID_FILE_ATTRIBUTES;
    }
    ReadTheme(profile);
    g_ThemeRecordsRead = true;
    return reachable;
}

// Reads the records first and then has the controls rebuild from them. The rebuild runs even when
// the result is false, because the records have changed in that case too.
KALVOX_API bool LoadColorScheme(const wchar_t* path, DWORD) {
    bool reachable = ReadThemeRecords(path);
    // The themed controls rebuild their images and the command bars take the new colours.
    RunThemeRebuildSteps();
    return reachable;
}

KALVOX_API bool LoadColorScheme(const char* path, DWORD reserved) {
    // The cast picks the wide overload; a bare nullptr would fit both overloads equally and not
    // compile.
    if (path == nullptr)
        return LoadColorScheme(static_cast<const wchar_t*>(nullptr), reserved);
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    // Text that cannot be converted is treated like null and loads the default theme file.
    if (length <= 0)
        return LoadColorScheme(static_cast<const wchar_t*>(nullptr), reserved);
    // length already counts the terminator, so the vector ends in a zero and can be passed on as a
    // string.
    std::vector<wchar_t> wide(length);
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    return LoadColorScheme(wide.data(), reserved);
}

// A second exported name for the ANSI form; the char pointer selects that overload, so both names
// take the same steps and give the same result.
KALVOX_API bool LoadColorsScheme(const char* path, DWORD reserved) {
    return LoadColorScheme(path, reserved);
}
