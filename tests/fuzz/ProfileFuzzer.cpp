// Fuzz target of the profile reader's portable core: the whole input is parsed as a
// file (with and without blocks), every section, key and block is looked up again, and
// every value goes through every value grammar.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ProfileSyntax.h"

namespace {

void ReadValue(const char* value) {
    const char* end = nullptr;
    ParseProfileInt(value, &end);
    ParseProfileColor(value, &end);
    uint32_t pair[2];
    ParseProfileColorPair(value, pair);
    ProfileGradient gradient = {0, 0, false, kProfileNoColor, 0, kProfileNoColor, 0};
    ParseProfileGradient(value, gradient);
    int numbers[4];
    ParseProfileIntList(value, numbers, 4);
    IsProfileTrueWord(value);
    ParseProfileFontAttributes(value);
    IsProfileNoneWord(value);
}

void Walk(const ProfileDocument& document) {
    for (ProfileSection* section = document.FirstSection(); section != nullptr; section = section->next) {
        if (document.FindSection(section->name) == nullptr)
            __builtin_trap();
        for (ProfileKey* key = section->firstKey; key != nullptr; key = key->next) {
            if (ProfileDocument::FindKey(section, key->name) == nullptr)
                __builtin_trap();
            ReadValue(key->value);
        }
    }
    for (ProfileBlock* block = document.FirstBlock(); block != nullptr; block = block->next)
        if (block->firstSection != nullptr &&
            ProfileDocument::FindSectionInBlock(block, block->firstSection->name) == nullptr)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ProfileDocument document;
    for (bool blocks : {false, true}) {
        document.Parse(text, size, blocks);
        Walk(document);
    }
    std::string value(text, size); // the grammars read NUL-terminated values
    ReadValue(value.c_str());
    return 0;
}
