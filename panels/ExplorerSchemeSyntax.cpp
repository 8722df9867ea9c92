/*
 * Holds the tables that tie section and key names to positions in the scheme, and turns a "Style"
 * value into flag bits. The loader walks the tables by index, so their order is part of the data.
 */
#include "panels/ExplorerSchemeSyntax.h"

#include "core/ProfileSyntax.h"

#include <cstring>

// From the second row on, each row runs plain, selected, hot, hot selected. Moving a name sends
// its values to another look.
const char* const kExplorerLookSections[16] = {
    "Expanded Group", "Collapsed Group",    "Hot Expanded Group", "Hot Collapsed Group",
    "Item",           "Selected Item",      "Hot Item",           "Hot Selected Item",
    "Last Item",      "Selected Last Item", "Hot Last Item",      "Hot Selected Last Item",
    "Root Item",      "Selected Root Item", "Hot Root Item",      "Hot Selected Root Item",
};

const ExplorerStripKey kExplorerStripKeys[9] = {
    {"Header Images", "Collapsed", 0}, {"Header Images", "Hot Collapsed", 1},
    {"Header Images", "Expanded", 2},  {"Header Images", "Hot Expanded", 3},
    {"Item Images", "Normal", 4},      {"Item Images", "Hot", 5},
    {"Item Images", "Selected", 6},    {"Item Images", "Hot Selected", 7},
    {"Item Images", "Pictograms", 8},
};

const char* const kExplorerSchemeSections[9] = {
    "Header.Collapsed", "Header.Collapsed.Hot", "Header.Expanded",   "Header.Expanded.Hot", "Item.Normal",
    "Item.Hot",         "Item.Selected",        "Item.Selected.Hot", "Item.Disabled",
};

// A null value gives 0. "Tile|NoMirror" is cut into words of 4 and 8 characters and gives 0x10 |
// 0x200 = 0x210.
uint32_t ParseExplorerBackgroundStyle(const char* words) {
    static const struct {
        const char* word;
        uint32_t flag;
    } flags[] = {{"Tile", 0x10}, {"AbsOffset", 0x100}, {"NoMirror", 0x200}};
    uint32_t result = 0;
    if (words == nullptr)
        return 0;
    const char* p = words;
    while (*p != 0) {
        size_t length = std::strcspn(p, "+,|& ");
        for (const auto& entry : flags)
            if (ProfileNamesEqual(p, length, entry.word, std::strlen(entry.word)))
                result |= entry.flag;
        // Stepping over one separator also gets past an empty word; at the terminator no step is
        // taken, or p would leave the string.
        p += length;
        if (*p != 0)
            ++p;
    }
    return result;
}
