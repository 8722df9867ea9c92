/*
 * Builds full paths in fixed MAX_PATH buffers, for char and wchar_t alike. Small overloads hide
 * the A and W variants of each call, so that the templates Resolve and ExecutableFileNameOf hold
 * the logic once.
 */
#include "core/ModulePath.h"

#include <shlwapi.h>

#include <cstring>
#include <cwchar>

namespace {

size_t Length(const char* text) {
    return std::strlen(text);
}
size_t Length(const wchar_t* text) {
    return std::wcslen(text);
}
BOOL IsRelative(const char* path) {
    return PathIsRelativeA(path);
}
BOOL IsRelative(const wchar_t* path) {
    return PathIsRelativeW(path);
}
DWORD ModuleFileName(char* name) {
    return GetModuleFileNameA(nullptr, name, MAX_PATH);
}
DWORD ModuleFileName(wchar_t* name) {
    return GetModuleFileNameW(nullptr, name, MAX_PATH);
}
const char* FileNamePart(const char* path) {
    return PathFindFileNameA(path);
}
const wchar_t* FileNamePart(const wchar_t* path) {
    return PathFindFileNameW(path);
}

template <class Char> bool ExecutableFileNameOf(Char (&name)[MAX_PATH]) {
    DWORD length = ModuleFileName(name);
    // GetModuleFileName returns 0 on failure and the buffer size, here MAX_PATH, when it had to
    // truncate the name.
    return length != 0 && length < MAX_PATH;
}

template <class Char> bool Resolve(const Char* path, Char (&resolved)[MAX_PATH]) {
    size_t length = Length(path);
    if (!IsRelative(path)) {
        if (length >= MAX_PATH)
            return false;
        std::memcpy(resolved, path, sizeof(Char) * (length + 1));
        return true;
    }
    // The executable's path overwrites the buffer first, so path must not point into resolved, and
    // after a later failure the buffer holds that path.
    if (!ExecutableFileNameOf(resolved))
        return false;
    // The folder part keeps its backslash: for C:\App\host.exe it is 7 characters, and a.ini makes
    // it C:\App\a.ini, 12 in all.
    size_t folderLength = static_cast<size_t>(FileNamePart(resolved) - resolved);
    if (folderLength + length >= MAX_PATH)
        return false;
    // The extra character is the terminator.
    std::memcpy(resolved + folderLength, path, sizeof(Char) * (length + 1));
    return true;
}

} // namespace

bool ResolveExecutableRelativePath(const char* path, char (&resolved)[MAX_PATH]) {
    return Resolve(path, resolved);
}

bool ResolveExecutableRelativePath(const wchar_t* path, wchar_t (&resolved)[MAX_PATH]) {
    return Resolve(path, resolved);
}

bool ExecutableFileName(char (&name)[MAX_PATH]) {
    return ExecutableFileNameOf(name);
}

bool ExecutableFileName(wchar_t (&name)[MAX_PATH]) {
    return ExecutableFileNameOf(name);
}
