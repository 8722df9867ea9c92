/*
 * Loads a text file into a parsed document and hands out its values, converted to the type the
 * caller asks for. Open drops the old state, derives the base folder and goes on to Load, which
 * maps the file and passes its bytes to Parse. The typed readers share one cursor, the current
 * section plus a flag for the last selection, so a section must be selected before it is read.
 * They fetch text through SelectedValue and leave its meaning to the ParseProfile functions.
 * Returned value pointers lead into the document and dangle after the next Clear, Open or Load.
 */
#include "core/Profile.h"

#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

#include "core/MappedFile.h"
#include "core/ModulePath.h"

namespace {

// Allocated with malloc because GetPath later releases such a copy with free; null when memory
// runs out.
char* CopyString(const char* text) {
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy != nullptr)
        std::memcpy(copy, text, length);
    return copy;
}

bool IsEmpty(const char* value) {
    return value == nullptr || *value == 0;
}

} // namespace

CProfile::CProfile(const char* path, bool blocks) : blockMode(blocks) {
    // Load leaves baseFolder empty here; Open is the route that fills it for GetPath.
    if (path != nullptr)
        Load(path);
}

// Safe to run twice: DestroyProfile ends a profile in place that may be destroyed again.
CProfile::~CProfile() {
    Clear();
}

bool CProfile::Open(const char* path, bool blocks) {
    Clear();
    // Clear does not touch this flag, so without the reset a selection made in the previous file
    // would still count in the new one.
    sectionSelected = false;
    blockMode = blocks;
    if (path == nullptr || !SetBaseFolder(path))
        return false;
    return Load(path) != FALSE;
}

bool CProfile::SetBaseFolder(const char* path) {
    baseFolder[0] = 0;
    // For a relative path the base is the executable's own folder, even if the path names a
    // subfolder: "skins\a.ini" does not make "skins" the base. For an absolute path it is the
    // folder of the file itself.
    if (PathIsRelativeA(path)) {
        if (!ExecutableFileName(baseFolder)) {
            baseFolder[0] = 0;
            return false;
        }
    } else {
        size_t length = std::strlen(path);
        if (length >= MAX_PATH)
            return false;
        std::memcpy(baseFolder, path, length + 1);
    }
    PathRemoveFileSpecA(baseFolder);
    return true;
}

BOOL CProfile::Load(LPCSTR path) {
    Clear();
    char resolved[MAX_PATH];
    if (path == nullptr || !ResolveExecutableRelativePath(path, resolved))
        return FALSE;
    CMappedFile file;
    if (!file.Open(resolved))
        return FALSE;
    // The document copies names and values into its arena, so none of its pointers depend on file,
    // which ends with this scope.
    loaded = Parse(file.Data(), file.Size());
    return loaded;
}

bool CProfile::Parse(const char* text, DWORD size) {
    bool parsed = document.Parse(text, size, blockMode);
    // The first section becomes current without counting as selected, which lets ReadString work
    // on a file right after loading.
    currentSection = document.FirstSection();
    currentBlock = document.FirstBlock();
    return parsed;
}

void CProfile::FreeNodes() {
    document.Clear();
}

void CProfile::Clear() {
    // The block, section and key pointers lead into the memory released here, so they must be
    // nulled along with it.
    FreeNodes();
    currentBlock = nullptr;
    currentSection = nullptr;
    foundKey = nullptr;
    loaded = false;
}

bool CProfile::SelectSection(const char* name) {
    ProfileSection* section = FindSection(name);
    if (section != nullptr)
        currentSection = section;
    sectionSelected = section != nullptr;
    return sectionSelected;
}

bool CProfile::SelectBlockSection(const char* name) {
    ProfileSection* section = currentBlock != nullptr ? FindSectionInBlock(currentBlock, name) : nullptr;
    if (section != nullptr)
        currentSection = section;
    sectionSelected = section != nullptr;
    return sectionSelected;
}

ProfileSection* CProfile::FindSection(const char* name) const {
    return document.FindSection(name);
}

ProfileKey* CProfile::FindKey(const char* key) {
    foundKey = loaded ? ProfileDocument::FindKey(currentSection, key) : nullptr;
    return foundKey;
}

ProfileSection* CProfile::FindSectionInBlock(const ProfileBlock* block, const char* name) const {
    return ProfileDocument::FindSectionInBlock(block, name);
}

const char* CProfile::SelectedValue(const char* key) {
    // currentSection may well be set at this point, to the first section or an earlier selection;
    // this test is what turns a failed selection into missing values.
    if (!sectionSelected)
        return nullptr;
    ProfileKey* found = FindKey(key);
    return found != nullptr ? found->value : nullptr;
}

const char* CProfile::GetString(const char* key) {
    return SelectedValue(key);
}

const char* CProfile::GetString(const char* section, const char* key) {
    // The selection outlasts the call: later readers work on this section, or report missing
    // values if it was not found.
    SelectSection(section);
    return GetString(key);
}

int CProfile::ReadString(const char* key, const char* defaultValue, char* buffer, int size) {
    if (key == nullptr || buffer == nullptr || size <= 0)
        return 0;
    ProfileKey* found = FindKey(key);
    const char* text = found != nullptr ? found->value : (defaultValue != nullptr ? defaultValue : "");
    // The size includes the terminator: with size 4, "abcdef" is stored as "abc" and the result is
    // 3.
    lstrcpynA(buffer, text, size);
    return lstrlenA(buffer);
}

int CProfile::GetInt(const char* key, int defaultValue) {
    const char* value = SelectedValue(key);
    // A key with an empty value counts as present here and gives 0, not the default; the colour
    // readers treat empty as missing.
    return value != nullptr ? ParseProfileInt(value, nullptr) : defaultValue;
}

bool CProfile::GetBool(const char* key, bool defaultValue) {
    const char* value = SelectedValue(key);
    return value != nullptr ? IsProfileTrueWord(value) : defaultValue;
}

bool CProfile::IsValue(const char* key, const char* word) {
    const char* value = SelectedValue(key);
    return value != nullptr && ProfileWordEquals(value, word);
}

COLORREF CProfile::GetColor(const char* key, COLORREF defaultValue) {
    const char* value = SelectedValue(key);
    if (IsEmpty(value))
        return defaultValue;
    // Must come before the colour parser, which finds no digits in "none" and would return 0, a
    // black.
    if (IsProfileNoneWord(value))
        return kProfileNoColor;
    return ParseProfileColor(value, nullptr);
}

bool CProfile::ReadColorPair(const char* key, COLORREF out[2]) {
    const char* value = SelectedValue(key);
    if (IsEmpty(value) || out == nullptr)
        return false;
    uint32_t pair[2];
    ParseProfileColorPair(value, pair);
    out[0] = pair[0];
    out[1] = pair[1];
    return true;
}

GRADIENT CProfile::GetGradient(const char* key, COLORREF from, COLORREF to) {
    COLORREF pair[2] = {from, to};
    // The result can be ignored because a missing or empty value leaves the pair at the defaults.
    ReadColorPair(key, pair);
    return GRADIENT{pair[0], pair[1]};
}

GRADIENT CProfile::GetGradient(const char* key, const GRADIENT& defaultValue) {
    return GetGradient(key, defaultValue.from, defaultValue.to);
}

bool CProfile::ReadGradientEx(const char* key, GRADIENTEX* out) {
    const char* value = SelectedValue(key);
    if (IsEmpty(value) || out == nullptr)
        return false;
    // Seeded with the caller's values so that parts absent from the text keep them. The flag
    // starts false and is copied back only when set, so the text can turn horizontal on but not
    // off.
    ProfileGradient gradient = {out->from,      out->to,         false,         out->band1Color,
                                out->band1Size, out->band2Color, out->band2Size};
    ParseProfileGradient(value, gradient);
    out->from = gradient.from;
    out->to = gradient.to;
    if (gradient.horizontal)
        out->horizontal = TRUE;
    out->band1Color = gradient.band1Color;
    out->band1Size = gradient.band1Size;
    out->band2Color = gradient.band2Color;
    out->band2Size = gradient.band2Size;
    return true;
}

GRADIENTEX CProfile::GetGradientEx(const char* key, COLORREF from, COLORREF to, bool horizontal) {
    GRADIENTEX gradient = {from, to, static_cast<BYTE>(horizontal), kProfileNoColor, 0, kProfileNoColor, 0};
    ReadGradientEx(key, &gradient);
    return gradient;
}

bool CProfile::ReadRect(const char* key, int out[4]) {
    if (out == nullptr)
        return false;
    // Zeroed before the lookup, so a missing key leaves zeros and not the caller's old numbers,
    // unlike ReadColorPair.
    std::memset(out, 0, 4 * sizeof(int));
    const char* value = SelectedValue(key);
    if (IsEmpty(value))
        return false;
    ParseProfileIntList(value, out, 4);
    return true;
}

bool CProfile::ReadPoint(const char* key, int out[2]) {
    if (out == nullptr)
        return false;
    out[0] = out[1] = 0;
    const char* value = SelectedValue(key);
    if (IsEmpty(value))
        return false;
    ParseProfileIntList(value, out, 2);
    return true;
}

DWORD CProfile::GetFontAttributes(const char* key, DWORD defaultValue) {
    const char* value = SelectedValue(key);
    return value != nullptr ? ParseProfileFontAttributes(value) : defaultValue;
}

char* CProfile::GetPath(char* previous, const char* key) {
    // Freed before the lookup, so previous is gone even when the result is null; callers must
    // replace their pointer with the result.
    std::free(previous);
    const char* value = GetString(key);
    if (IsEmpty(value))
        return nullptr;
    if (!PathIsRelativeA(value))
        return CopyString(value);
    // The 2 covers a joining backslash and the terminator. With MAX_PATH at 260, a 200-character
    // base accepts a value of 58 characters and rejects one of 59.
    if (std::strlen(baseFolder) + std::strlen(value) + 2 > MAX_PATH)
        return nullptr;
    char combined[MAX_PATH];
    char canonical[MAX_PATH];
    if (PathCombineA(combined, baseFolder, value) == nullptr || !PathCanonicalizeA(canonical, combined))
        return nullptr;
    return CopyString(canonical);
}

COLORREF CProfile::ParseColor(const char* text, const char** end) {
    return ParseProfileColor(text, end);
}

void DestroyProfile(CProfile* profile) {
    if (profile == nullptr)
        return;
    profile->Clear();
    // Ends the object but does not release its storage, which stays with whoever provided it.
    profile->~CProfile();
}
