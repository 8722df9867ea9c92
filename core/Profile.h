// The reader of every text file of the library: sections, key = value lines, optional
// {block} lines, comments, and typed readers for the values of the selected section.
#pragma once

#include <windows.h>

#include "core/ProfileSyntax.h"
#include "KalvoxTheme.h"

class CProfile {
public:
    explicit CProfile(const char* path = nullptr, bool blocks = false);
    virtual ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Clears, sets the block mode and the base folder of relative path values, loads.
    // A relative path is taken from the executable's folder.
    bool Open(const char* path, bool blocks);
    BOOL Load(LPCSTR path);
    void Clear();

    // The section becomes current when found; the readers answer "missing" until a
    // selection succeeds. A failed selection keeps the current section.
    bool SelectSection(const char* name);
    // The section of that name inside the current block.
    bool SelectBlockSection(const char* name);
    ProfileSection* FindSection(const char* name) const;
    ProfileKey* FindKey(const char* key);
    ProfileSection* FindSectionInBlock(const ProfileBlock* block, const char* name) const;

    // Typed readers of the current section.
    const char* GetString(const char* key);
    const char* GetString(const char* section, const char* key);
    // Reads the current section even while no selection succeeded.
    int ReadString(const char* key, const char* defaultValue, char* buffer, int size);
    int GetInt(const char* key, int defaultValue);
    bool GetBool(const char* key, bool defaultValue);
    bool IsValue(const char* key, const char* word);
    COLORREF GetColor(const char* key, COLORREF defaultValue);
    bool ReadColorPair(const char* key, COLORREF out[2]);
    GRADIENT GetGradient(const char* key, COLORREF from, COLORREF to);
    GRADIENT GetGradient(const char* key, const GRADIENT& defaultValue);
    bool ReadGradientEx(const char* key, GRADIENTEX* out);
    GRADIENTEX GetGradientEx(const char* key, COLORREF from, COLORREF to, bool horizontal);
    bool ReadRect(const char* key, int out[4]);
    bool ReadPoint(const char* key, int out[2]);
    DWORD GetFontAttributes(const char* key, DWORD defaultValue);
    // Frees previous; returns a malloc'd full path (relative values taken from the base
    // folder) or null when the key is missing or empty. The caller frees it.
    char* GetPath(char* previous, const char* key);

    static COLORREF ParseColor(const char* text, const char** end);

    bool IsLoaded() const { return loaded; }
    // The block list, read and walked by loaders of block-mode files.
    ProfileBlock* FirstBlock() const { return document.FirstBlock(); }
    ProfileBlock* CurrentBlock() const { return currentBlock; }
    void SetCurrentBlock(ProfileBlock* block) { currentBlock = block; }
    ProfileSection* FirstSection() const { return document.FirstSection(); }
    ProfileSection* CurrentSection() const { return currentSection; }
    const char* BaseFolder() const { return baseFolder; }

private:
    bool Parse(const char* text, DWORD size);
    void FreeNodes();
    // The value of the key in the selected section; null while no selection succeeded.
    const char* SelectedValue(const char* key);
    bool SetBaseFolder(const char* path);

    bool loaded = false;
    bool blockMode = false;
    ProfileDocument document;
    ProfileBlock* currentBlock = nullptr;
    ProfileSection* currentSection = nullptr;
    ProfileKey* foundKey = nullptr;
    char baseFolder[MAX_PATH] = {};
    bool sectionSelected = false;
};

// Clears the profile and ends its life in place (for a profile left by an exception).
void DestroyProfile(CProfile* profile);
