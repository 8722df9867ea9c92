// Paths named relative to the host executable's folder.
#pragma once

#include <windows.h>

// The full path of a file named relative to the executable's folder: the executable's
// path with its file name replaced, not canonicalised. An absolute path is copied.
// False when the result does not fit in MAX_PATH characters.
bool ResolveExecutableRelativePath(const char* path, char (&resolved)[MAX_PATH]);
bool ResolveExecutableRelativePath(const wchar_t* path, wchar_t (&resolved)[MAX_PATH]);

// The host executable's full file name; false when it does not fit MAX_PATH.
bool ExecutableFileName(char (&name)[MAX_PATH]);
bool ExecutableFileName(wchar_t (&name)[MAX_PATH]);
