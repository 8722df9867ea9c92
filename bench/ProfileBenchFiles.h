// Generated INI-like files for the profile benchmarks: a theme-sized file and a large
// one, with the list of every key they hold and the kind of value of each.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Selects the reader in the benchmark's switch, so a new kind needs a case there as well as a
// value in the generator's table.
enum class BenchValueKind { String, Int, Bool, Color, Gradient, GradientEx, Rect, Font };

struct BenchKey {
    std::string name;
    BenchValueKind kind;
};

// The name is stored without the brackets it has in the text, ready to be passed to a reader.
struct BenchSection {
    std::string name;
    std::vector<BenchKey> keys;
};

// text and sections describe the same content in the same order: whatever is written to one has to
// be listed in the other, or a benchmark would ask for keys that are not there.
struct BenchFile {
    std::string text;
    std::vector<BenchSection> sections;
    // Counted afresh by walking the sections: 60 sections of 14 keys give 840.
    size_t KeyCount() const {
        size_t count = 0;
        for (const BenchSection& section : sections)
            count += section.keys.size();
        return count;
    }
};

// Builds the text and the key list side by side, with no random input, so equal arguments give an
// equal file in each run. Keys cycle through the table of kinds.
inline BenchFile GenerateBenchFile(int sectionCount, int keysPerSection) {
    static const struct {
        const char* name;
        BenchValueKind kind;
        const char* value;
    } kinds[] = {
        {"Background", BenchValueKind::GradientEx, "#F0F0F0 ; #D8D8E8 ; #FFFFFF [4] ; #C0C0D0 [2] H"},
        {"Text Color", BenchValueKind::Color, "#202020"},
        {"Border", BenchValueKind::Color, "128, 128, 160"},
        {"Hot Gradient", BenchValueKind::Gradient, "#FFE8A0 ; #FFC040"},
        {"Style", BenchValueKind::String, "Transparent"},
        {"Height", BenchValueKind::Int, "24"},
        {"Rounded", BenchValueKind::Bool, "yes"},
        {"Area", BenchValueKind::Rect, "0, 24, 16, 16"},
        {"Font", BenchValueKind::Font, "Bold+Antialias"},
        {"Image", BenchValueKind::String, "\"images\\caption.png\""},
        {"Margins", BenchValueKind::Rect, "4,4,2,2"},
        {"Selected Item", BenchValueKind::Color, "#80316AC5"},
    };
    const int kindCount = sizeof(kinds) / sizeof(kinds[0]);
    BenchFile file;
    // Reserves 36 bytes a key, about 4.3 MB for 6000 sections of 20 keys. It is only an estimate,
    // since the string still grows when needed. The casts make the product a size_t before it can
    // overflow an int.
    file.text.reserve(static_cast<size_t>(sectionCount) * static_cast<size_t>(keysPerSection) * 36);
    file.text += "; Generated theme-like profile\r\n\r\n";
    char line[256];
    for (int s = 0; s < sectionCount; ++s) {
        BenchSection section;
        // Gives "Area.0 Deck", "Area.1 Bar", "Area.2 Bar", "Area.3 Deck"; the running number keeps
        // section names unique.
        std::snprintf(line, sizeof(line), "Area.%d %s", s, s % 3 == 0 ? "Deck" : "Bar");
        section.name = line;
        file.text += "[" + section.name + "]\r\n";
        if (s % 4 == 0)
            file.text += "// settings of this area\r\n";
        for (int k = 0; k < keysPerSection; ++k) {
            const auto& kind = kinds[k % kindCount];
            std::string name = kind.name;
            // Past the end of the table the names start over with a number, so they stay unique
            // within a section: with 12 kinds, key 12 is "Background 1" and key 13 "Text Color 1".
            if (k >= kindCount)
                name += " " + std::to_string(k / kindCount);
            // Each fifth key, counted from key 0, carries a trailing note, so the text also holds
            // comments behind values.
            std::snprintf(line, sizeof(line), "%s = %s%s\r\n", name.c_str(), kind.value,
                          k % 5 == 0 ? "   // note" : "");
            file.text += line;
            section.keys.push_back({name, kind.kind});
        }
        file.text += "\r\n";
        file.sections.push_back(std::move(section));
    }
    return file;
}

// About the size of a real theme file: some tens of sections of a dozen keys.
inline BenchFile GenerateThemeSizedFile() {
    return GenerateBenchFile(60, 14);
}
// About 4 MB in thousands of sections.
inline BenchFile GenerateLargeFile() {
    return GenerateBenchFile(6000, 20);
}
