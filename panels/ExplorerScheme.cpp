/*
 * Loads an explorer bar's definition file into the bar's scheme, background, margins and scroll
 * button colours. LoadScheme drives it: it finds and opens the file, reads the general values,
 * then takes one of two branches, pictures with sixteen looks, or one colour scheme per block of
 * the file. The readers share one CProfile whose selected section and block are state, so each key
 * is read from whatever was selected last and the order of the calls matters. Colour schemes
 * belong to scheme.colorSchemes, while groups refer to them by position in schemeIndex.
 */
#include "panels/ExplorerScheme.h"

#include "core/ModulePath.h"
#include "core/StringConvert.h"
#include "panels/ExplorerSchemeSyntax.h"
#include "core/ThemeRecords.h"
#include "panels/ExplorerBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// Stands for no colour given. A COLORREF made by RGB has a zero high byte, so no such colour can
// equal it, whereas 0 would be black.
constexpr COLORREF kNone = 0xFFFFFFFF;

bool IsEmpty(const char* text) {
    return text == nullptr || *text == 0;
}

// Values of a file are kept in GDI's coordinate range, so that sums of heights and strip
// offsets stay far from overflowing.
int Clamped(int value) {
    // A value of 40000 becomes 32767, for instance, and -40000 becomes -32767.
    return std::clamp(value, -32767, 32767);
}

// The four values start at zero, in the order left, top, right, bottom that SKINRECT is filled in,
// and each is clamped separately.
SKINRECT ReadRectangle(CProfile& profile, const char* key) {
    int values[4] = {};
    profile.ReadRect(key, values);
    return SKINRECT{Clamped(values[0]), Clamped(values[1]), Clamped(values[2]), Clamped(values[3])};
}

// Selects the section itself, so a caller that needs another section afterwards must select that
// again. The margins default to -1, which keeps a missing margin distinct from one given as 0.
EBLOOK ReadLook(CProfile& profile, const char* section) {
    profile.SelectSection(section);
    EBLOOK look = {};
    look.left = ReadRectangle(profile, "Left");
    look.middle = ReadRectangle(profile, "Middle");
    look.right = ReadRectangle(profile, "Right");
    look.textColor = profile.GetColor("Text Color", 0);
    look.textAttributes = profile.GetFontAttributes("Text Attributes", 0);
    look.textLeftMargin = Clamped(profile.GetInt("Text Left Margin", -1));
    look.textRightMargin = Clamped(profile.GetInt("Text Right Margin", -1));
    return look;
}

// The block's name is copied by its length, and the terminator is added here. A block without a
// name gives an empty string, so null means only that the allocation failed. The copy comes from
// malloc and has to be released with free, not delete.
char* CopyName(const ProfileBlock& block) {
    const char* name = block.name != nullptr ? block.name : "";
    size_t length = block.name != nullptr ? block.nameLength : 0;
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, name, length);
    copy[length] = 0;
    return copy;
}

// Reads from the section that is already selected, so it must run before a reader that selects its
// own. A font is replaced only if the file gives a name or a height above zero; with neither, the
// present font stays. A height alone, say 14, makes a 14 high Tahoma header font.
void ReadFonts(CProfile& profile, DirectUIScheme& scheme) {
    const char* headerName = profile.GetString("Header Font Name");
    int headerHeight = profile.GetInt("Header Font Height", 0);
    if (headerHeight > 0 || !IsEmpty(headerName))
        scheme.headerFont.CreateFromFace(IsEmpty(headerName) ? "Tahoma" : headerName, headerHeight, false);
    const char* itemName = profile.GetString("Item Font Name");
    int itemHeight = profile.GetInt("Item Font Height", 0);
    // Without a name the item font goes back to the default GUI font.
    if (itemHeight > 0 || !IsEmpty(itemName))
        scheme.itemFont.CreateFromFace(IsEmpty(itemName) ? nullptr : itemName, itemHeight, false);
}

// When the section cannot be selected, the background keeps all its earlier settings.
void ReadBackgroundImage(CProfile& profile, DirectUIBackground& background) {
    if (!profile.SelectSection("Background Image"))
        return;
    background.source = ReadRectangle(profile, "Source area");
    background.flags = ParseBackgroundStyle(profile.GetString("Style"));
    background.xOffset = profile.GetInt("xOffsetPercent", 0);
    background.yOffset = profile.GetInt("yOffsetPercent", 0);
}

// The present arrow colours serve as defaults, so a file that names only one of them changes only
// that one.
void ReadScrollButtons(CProfile& profile, CDirectUIScroll& scroll) {
    if (!profile.SelectSection("Scrolling Button"))
        return;
    profile.ReadColorPair("Normal Background", scroll.normalBackground);
    profile.ReadColorPair("Hot Background", scroll.hotBackground);
    scroll.normalArrow = profile.GetColor("Normal Arrow", scroll.normalArrow);
    scroll.hotArrow = profile.GetColor("Hot Arrow", scroll.hotArrow);
}

// Gives the first block to group 0, the second to group 1 and so on. Blocks beyond the last group
// are still stored, and groups beyond the last block keep the -1 set by ClearColorSchemes, which
// must have run before. With three blocks and two groups, three schemes are stored and the groups
// get 0 and 1.
void ReadColorSchemes(CProfile& profile, DirectUIScheme& scheme, CPtrArray<CDirectUIGroup>& groups) {
    scheme.headerFont.CreateFromFace("Tahoma", 12, true);
    int k = 0;
    for (ProfileBlock* block = profile.FirstBlock(); block != nullptr; block = block->next, ++k) {
        profile.SetCurrentBlock(block);
        std::unique_ptr<ColorSchemeGroup> read(ReadColorScheme(profile, *block));
        // The unique_ptr keeps ownership until Add has succeeded and is released only then. If
        // either step fails, the name is freed by hand, since it came from malloc, and reading
        // stops with the schemes stored so far.
        if (read == nullptr || scheme.colorSchemes.Add(read.get()) < 0) {
            if (read != nullptr)
                std::free(read->name);
            break;
        }
        int position = scheme.colorSchemes.GetCount() - 1;
        read.release();
        if (k < groups.GetCount())
            groups[k]->schemeIndex = position;
    }
}

} // namespace

DWORD ParseBackgroundStyle(const char* words) {
    return ParseExplorerBackgroundStyle(words);
}

void ReadImageDefinition(CProfile& profile, DirectUIScheme& scheme) {
    // The index is shared by the section names and scheme.looks, so the two must keep the same
    // order.
    for (int i = 0; i < DirectUIScheme::LookCount; ++i)
        scheme.looks[i] = ReadLook(profile, kExplorerLookSections[i]);
    // The strips lie in two sections, so the section is selected for each one. The entry for "Item
    // Images", "Normal" fills imageRects[4], for example.
    for (const ExplorerStripKey& strip : kExplorerStripKeys) {
        profile.SelectSection(strip.section);
        scheme.imageRects[strip.index] = ReadRectangle(profile, strip.key);
    }
}

// Expects the caller to have made the block current, because the sections are looked up inside it.
// The caller owns the result and must free the name before deleting the scheme.
ColorSchemeGroup* ReadColorScheme(CProfile& profile, const ProfileBlock& block) {
    auto* scheme = new (std::nothrow) ColorSchemeGroup{};
    if (scheme == nullptr)
        return nullptr;
    scheme->name = CopyName(block);
    if (scheme->name == nullptr) {
        delete scheme;
        return nullptr;
    }
    for (int i = 0; i < ColorSchemeGroup::LookCount; ++i) {
        profile.SelectBlockSection(kExplorerSchemeSections[i]);
        ColorSchemeLook& look = scheme->looks[i];
        look.border = profile.GetColor("Border", kNone);
        // Both colours are preset before the pair is read, as the zeros from the initialisation
        // would mean black.
        look.background[0] = look.background[1] = kNone;
        profile.ReadColorPair("Background", look.background);
        look.textColor = profile.GetColor("Text Color", 0);
        look.textAttributes = profile.GetFontAttributes("Text Attributes", 0);
        // Only the header sections, which come first, have an icon; the item looks keep the zero
        // rectangle from the initialisation.
        if (i < kExplorerSchemeHeaderSections)
            look.icon = ReadRectangle(profile, "Icon");
    }
    return scheme;
}

// The groups are reset before anything is freed, so no schemeIndex is left pointing at a removed
// position. Schemes are taken from the end, where removal shifts no others, and each name is freed
// before the struct that holds it.
void ClearColorSchemes(DirectUIScheme& scheme, CPtrArray<CDirectUIGroup>& groups) {
    for (int i = 0; i < groups.GetCount(); ++i)
        groups[i]->schemeIndex = -1;
    while (scheme.colorSchemes.GetCount() > 0) {
        ColorSchemeGroup* removed = scheme.colorSchemes.RemoveAt(scheme.colorSchemes.GetCount() - 1);
        std::free(removed->name);
        delete removed;
    }
}

// A path given by the caller wins over g_ExplorerBarFile. If there is no usable path or the file
// does not open, the result is FALSE and the bar has not been changed yet.
BOOL DirectUI::LoadScheme(const wchar_t* path) {
    std::string file;
    if (path != nullptr)
        file = ConvertToAnsi(path);
    else if (g_ExplorerBarFile != nullptr)
        file = g_ExplorerBarFile;
    // Made absolute first, so that a relative image path is taken from the file's own
    // folder even when the file lies in a folder below the executable's.
    char resolved[MAX_PATH];
    if (file.empty() || file.size() >= MAX_PATH || !ResolveExecutableRelativePath(file.c_str(), resolved))
        return FALSE;
    CProfile profile;
    if (!profile.Open(resolved, true))
        return FALSE;
    // The style, colours, margins and fonts below are read with this section selected, which is
    // why the readers that select other sections come after them.
    profile.SelectSection("General");
    int newLook = ProfileWordEquals(profile.GetString("Style"), "ColorScheme")
                      ? DirectUIScheme::ColorSchemeDefinition
                      : DirectUIScheme::ImageDefinition;
    char* image = profile.GetPath(nullptr, "Image");
    scheme.definitionImage.Unload();
    bool imageLoaded = image != nullptr && scheme.definitionImage.LoadFromFileA(image);
    std::free(image);
    // The image look cannot be drawn without its picture, but a colour scheme can do without one.
    if (!imageLoaded && newLook != DirectUIScheme::ColorSchemeDefinition)
        return FALSE;

    profile.ReadColorPair("Background Color", scheme.background);
    scheme.verticalBackground = profile.IsValue("Background Layout", "vertical");
    horizontalMargin = Clamped(profile.GetInt("Horizontal Margin", horizontalMargin));
    verticalMargin = Clamped(profile.GetInt("Vertical Margin", verticalMargin));
    if (newLook == DirectUIScheme::ImageDefinition)
        ReadFonts(profile, scheme);
    ReadBackgroundImage(profile, background);
    ReadScrollButtons(profile, *this);

    // Schemes left by an earlier colour-scheme load would otherwise take the positions
    // that this file's schemes are given.
    if (scheme.look == DirectUIScheme::ColorSchemeDefinition ||
        newLook == DirectUIScheme::ColorSchemeDefinition)
        ClearColorSchemes(scheme, groups);
    // This is the last read of the file, since ReadColorSchemes moves the profile on from block to
    // block.
    if (newLook == DirectUIScheme::ColorSchemeDefinition)
        ReadColorSchemes(profile, scheme, groups);
    else
        ReadImageDefinition(profile, scheme);

    // Set only now, because the test before ClearColorSchemes needs the look that was in force
    // before this load.
    scheme.look = newLook;
    for (int i = 0; i < groups.GetCount(); ++i)
        groups[i]->dirty = TRUE;
    Invalidate(nullptr);
    return TRUE;
}
