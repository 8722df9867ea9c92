// A bounded, deterministic mutation of a definition text (themes, window skins): byte
// flips, inserted syntax characters, cut and repeated spans, truncation.
#pragma once

#include <random>
#include <string>

inline std::string Mutate(std::string text, std::mt19937& random) {
    static const char kSyntax[] = "[]=;#{}\"' ,.H\r\n\t0123456789abcdefABCDEF-+nonexTransparentvertical";
    int steps = 1 + random() % 8;
    for (int step = 0; step < steps && !text.empty(); ++step) {
        size_t at = random() % text.size();
        switch (random() % 6) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, kSyntax[random() % (sizeof(kSyntax) - 1)]); break;
        case 2: text.erase(at, random() % 64); break;
        case 3: text.insert(at, text.substr(random() % text.size(), random() % 128)); break;
        case 4: text.resize(at); break;
        default:
            text.insert(at, std::string(random() % 600, kSyntax[random() % (sizeof(kSyntax) - 1)]));
            break;
        }
    }
    return text;
}
