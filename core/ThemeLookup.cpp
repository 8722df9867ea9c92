/*
 * Answers string-keyed requests for theme values out of g_Colors and builds the toolbar fonts from
 * the same records. Each table pairs a key with the address of a field, so a lookup reads what the
 * field holds at that moment. An unknown or null key yields a fixed fallback instead of an error.
 * The font functions also write: they store the created handle in the look's own record.
 */
#include "core/ThemeLookup.h"

#include "core/ThemeRecords.h"
#include "core/ComponentRegistry.h"

namespace {

template <class Value> struct KeyPath {
    const char* key;
    Value* field;
};

// An entry with a capital letter could never match, because SameKey lowers only the caller's key.
const KeyPath<COLORREF> kColorPaths[] = {
    {"dialog/text", &g_Colors.Dialog.Text},
    {"dialog/link/unvisited", &g_Colors.Dialog.UnvisitedLink},
    {"dialog/link/visited", &g_Colors.Dialog.VisitedLink},
    {"window/border", &g_Colors.Window.Border},
    {"window/text", &g_Colors.Window.CaptionText},
    {"group/border", &g_Colors.Group.Border},
    {"group/text", &g_Colors.Group.CaptionText},
    {"commandbar/background/color", &g_Colors.CommandBar.BackgroundPlain},
    {"frame/commandbar/gripper/light", &g_Colors.FrameWindow.CommandBar.GripperLight},
    {"frame/commandbar/gripper/dark", &g_Colors.FrameWindow.CommandBar.GripperDark},
    {"frame/commandbar/line", &g_Colors.FrameWindow.CommandBar.ToolbarBottomRight},
    {"infobox/link/unvisited", &g_Colors.InfoBox.UnvisitedLink},
    {"infobox/link/visited", &g_Colors.InfoBox.VisitedLink},
    {"infobox/text", &g_Colors.InfoBox.Text},
    {"infobox/title", &g_Colors.InfoBox.Title},
};

const KeyPath<GRADIENT> kGradientPaths[] = {
    {"group/caption", &g_Colors.Group.Caption},
    {"group/smartcaption", &g_Colors.Group.SmartCaption},
    {"filedeck/splitter/bar/background", &g_Colors.Splitter.BarBackground},
    {"filedeck/splitter/gripper/background", &g_Colors.Splitter.GripperBackground},
    {"filedeck/splitter/gripper/dots", &g_Colors.Splitter.GripperDots},
    {"dialog/background", &g_Colors.Dialog.Background},
    {"infobox/background", &g_Colors.InfoBox.Background},
};

const KeyPath<GRADIENTEX> kGradientExPaths[] = {
    {"view/background", &g_Colors.ViewWindow.Background},
};

const KeyPath<STYLE> kStylePaths[] = {
    {"filedeck/splitter/style", &g_Colors.Splitter.Style},
    {"view/style", &g_Colors.ViewWindow.Style},
    {"frame/style", &g_Colors.FrameWindow.Style},
};

// Static storage is needed here, since the getters hand out references to these fallbacks.
const GRADIENT kNoGradient = {0xFFFFFFFF, 0xFFFFFFFF};
const GRADIENTEX kNoGradientEx = {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0};
const STYLE kNoStyle = 0;

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole-key comparison, ASCII letters in any case (the table keys are lower case).
bool SameKey(const char* wanted, const char* tableKey) {
    for (; *wanted != 0 && *tableKey != 0; ++wanted, ++tableKey)
        if (AsciiLower(*wanted) != *tableKey)
            return false;
    // Both keys must have ended here: "dialog" against "dialog/text" compares 0 with '/' and
    // fails.
    return *wanted == *tableKey;
}

template <class Value, size_t N> const Value* FindPath(const KeyPath<Value> (&table)[N], const char* key) {
    if (key == nullptr)
        return nullptr;
    for (const KeyPath<Value>& path : table)
        if (SameKey(key, path.key))
            return path.field;
    return nullptr;
}

HFONT MakeToolBarFont(const TOOLBARCOLORS& toolbar) {
    LOGFONTA font = {};
    HDC screen = GetDC(nullptr);
    // Points become pixels at the screen's vertical resolution: 9 points at 96 dpi give 9 * 96 /
    // 72 = 12, stored as -12 because a negative height asks for character height, not cell height.
    LONG height = -MulDiv(toolbar.FontSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    if (toolbar.FontName[0] == 0)
        SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0);
    else
        lstrcpynA(font.lfFaceName, toolbar.FontName, LF_FACESIZE);
    // Set last, because the system call above fills the whole structure, its own height included.
    font.lfHeight = height;
    return CreateFontIndirectA(&font);
}

// The cache lives in the look's ToolBarFont field; a failed creation leaves it empty so
// that the next request tries again.
HFONT CachedToolBarFont(WINDOWCOLORS& look) {
    // Once a handle is stored, the font name and size are not consulted again.
    if (look.ToolBarFont == nullptr && look.ToolBar.FontSize != 0)
        look.ToolBarFont = MakeToolBarFont(look.ToolBar);
    return look.ToolBarFont;
}

} // namespace

KALVOX_API DWORD GetUIColor(const char* key) {
    const COLORREF* color = FindPath(kColorPaths, key);
    return color != nullptr ? *color : 0xFFFFFFFF;
}

// The reference reaches into g_Colors, so a caller that keeps it sees later changes to the field.
KALVOX_API const GRADIENT& GetUIGradient(const char* key) {
    const GRADIENT* gradient = FindPath(kGradientPaths, key);
    return gradient != nullptr ? *gradient : kNoGradient;
}

KALVOX_API const GRADIENTEX& GetUIGradientEx(const char* key) {
    const GRADIENTEX* gradient = FindPath(kGradientExPaths, key);
    return gradient != nullptr ? *gradient : kNoGradientEx;
}

KALVOX_API const STYLE& GetUIStyle(const char* key) {
    const STYLE* style = FindPath(kStylePaths, key);
    return style != nullptr ? *style : kNoStyle;
}

// The window's class name picks the applier; 0 comes back when the name cannot be read or no
// applier is found. The two unnamed parameters have no effect.
KALVOX_API int ApplyColorScheme(HWND window, int, DWORD) {
    char className[256];
    if (GetClassNameA(window, className, sizeof(className)) == 0)
        return 0;
    SchemeApplier apply = FindSchemeApplier(className);
    return apply != nullptr ? apply(window) : 0;
}

HFONT GetFrameToolBarFont() {
    return CachedToolBarFont(g_Colors.FrameWindow);
}

HFONT GetViewToolBarFont() {
    HFONT font = CachedToolBarFont(g_Colors.ViewWindow);
    // Also reached when creating the view font failed; the result is still null if the frame look
    // yields no font.
    return font != nullptr ? font : GetFrameToolBarFont();
}
