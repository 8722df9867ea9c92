// Fuzz target of the explorer bar's definition file: the input is parsed in block mode
// and walked as the loader walks it (the general sections, the sixteen looks and the
// strips by name, the nine sections of every block), every value read through the
// grammar its key uses, and the background style words parsed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ProfileSyntax.h"
#include "panels/ExplorerSchemeSyntax.h"

namespace {

// Parses the input in block mode and then looks up fixed section and key names, passing each value
// found to the parser its key calls for. Value is the shared step: it turns a missing section or
// key into null, on which the Read helpers skip their parser. The document has to be parsed before
// the three walks, which read nothing else. The results are dropped, apart from one check of the
// style bits that traps.
const char* Value(const ProfileSection* section, const char* key) {
    const ProfileKey* found = section != nullptr ? ProfileDocument::FindKey(section, key) : nullptr;
    return found != nullptr ? found->value : nullptr;
}

// The count passed to the parser has to match the array, since it is the only bound the parser
// gets for its writes.
void ReadRect(const ProfileSection* section, const char* key) {
    int numbers[4];
    if (const char* value = Value(section, key))
        ParseProfileIntList(value, numbers, 4);
}

// The none word may stand in place of a colour, so it is sorted out before the colour grammar sees
// the value.
void ReadColour(const ProfileSection* section, const char* key) {
    if (const char* value = Value(section, key))
        if (!IsProfileNoneWord(value))
            ParseProfileColor(value, nullptr);
}

void ReadPair(const ProfileSection* section, const char* key) {
    uint32_t pair[2];
    if (const char* value = Value(section, key))
        ParseProfileColorPair(value, pair);
}

void ReadInt(const ProfileSection* section, const char* key) {
    if (const char* value = Value(section, key))
        ParseProfileInt(value, nullptr);
}

void ReadAttributes(const ProfileSection* section, const char* key) {
    if (const char* value = Value(section, key))
        ParseProfileFontAttributes(value);
}

// The sections found here are not tested for null: Value answers null for a null section, so the
// reads of a missing one do nothing.
void WalkGeneral(const ProfileDocument& document) {
    const ProfileSection* general = document.FindSection("General");
    if (const char* style = Value(general, "Style"))
        ProfileWordEquals(style, "ColorScheme");
    Value(general, "Image");
    ReadPair(general, "Background Color");
    if (const char* layout = Value(general, "Background Layout"))
        ProfileWordEquals(layout, "vertical");
    for (const char* key : {"Horizontal Margin", "Vertical Margin", "Header Font Height", "Item Font Height"})
        ReadInt(general, key);
    const ProfileSection* image = document.FindSection("Background Image");
    ReadRect(image, "Source area");
    // 0x310 is bits 4, 8 and 9, the only ones the style may hold. A result of 0x110 leaves 0 after
    // the mask, while 0x111 leaves 1 and traps.
    if (const char* words = Value(image, "Style"))
        if (ParseExplorerBackgroundStyle(words) & ~0x310u)
            __builtin_trap();
    ReadInt(image, "xOffsetPercent");
    ReadInt(image, "yOffsetPercent");
    const ProfileSection* scroll = document.FindSection("Scrolling Button");
    ReadPair(scroll, "Normal Background");
    ReadPair(scroll, "Hot Background");
    ReadColour(scroll, "Normal Arrow");
    ReadColour(scroll, "Hot Arrow");
}

void WalkImageLook(const ProfileDocument& document) {
    for (const char* name : kExplorerLookSections) {
        const ProfileSection* section = document.FindSection(name);
        for (const char* key : {"Left", "Middle", "Right"})
            ReadRect(section, key);
        ReadColour(section, "Text Color");
        ReadAttributes(section, "Text Attributes");
        ReadInt(section, "Text Left Margin");
        ReadInt(section, "Text Right Margin");
    }
    // Each strip names its own section, so the lookup is made anew for every entry.
    for (const ExplorerStripKey& strip : kExplorerStripKeys)
        ReadRect(document.FindSection(strip.section), strip.key);
}

void WalkSchemes(const ProfileDocument& document) {
    for (const ProfileBlock* block = document.FirstBlock(); block != nullptr; block = block->next) {
        // The copy reads nameLength bytes, so a length running past the name's memory shows up
        // under a sanitizer. A null name becomes an empty string of length 0.
        std::string name(block->name != nullptr ? block->name : "",
                         block->name != nullptr ? block->nameLength : 0);
        // The count is written out and must not exceed the length of kExplorerSchemeSections. Only
        // the entries below kExplorerSchemeHeaderSections are asked for an icon.
        for (int i = 0; i < 9; ++i) {
            const ProfileSection* section =
                ProfileDocument::FindSectionInBlock(block, kExplorerSchemeSections[i]);
            ReadColour(section, "Border");
            ReadPair(section, "Background");
            ReadColour(section, "Text Color");
            ReadAttributes(section, "Text Attributes");
            if (i < kExplorerSchemeHeaderSections)
                ReadRect(section, "Icon");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProfileDocument document;
    // The last argument turns block mode on; without it the document has no blocks and WalkSchemes
    // would find nothing to walk.
    document.Parse(reinterpret_cast<const char*>(data), size, true);
    WalkGeneral(document);
    WalkImageLook(document);
    WalkSchemes(document);
    // The input carries no closing NUL, so it is copied into a string that adds one. A NUL inside
    // the input ends the text early for the parser.
    std::string words(reinterpret_cast<const char*>(data), size); // the style words as a whole
    ParseExplorerBackgroundStyle(words.c_str());
    return 0;
}
