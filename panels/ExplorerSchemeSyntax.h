// The names and words of the explorer bar's definition file, apart from any Windows type,
// so that the native build can fuzz the walk the loader makes over a parsed file.
#pragma once

#include <cstdint>

// Section names of the image look's sixteen looks, in the order of the bar's looks.
extern const char* const kExplorerLookSections[16];

// One picture strip of the image look: its section, its key and its place among the
// bar's nine strips.
struct ExplorerStripKey {
    const char* section;
    const char* key;
    int index;
};
extern const ExplorerStripKey kExplorerStripKeys[9];

// The nine sections of a colour-scheme block, in the order of a scheme's looks; the
// first four (the headers) also have an "Icon".
extern const char* const kExplorerSchemeSections[9];
constexpr int kExplorerSchemeHeaderSections = 4;

// The background image flags of the words of a "Style" value: "Tile" 0x10, "AbsOffset"
// 0x100 and "NoMirror" 0x200 in any case, separated by any of "+,|& "; other words count
// for nothing.
uint32_t ParseExplorerBackgroundStyle(const char* words);
