// The theme loader: reads a theme file into g_Colors and the theme records.
#pragma once

#include <windows.h>

// How a theme path reaches the profile reader, which opens 8-bit paths only.
enum class ThemePathForm {
    Ansi,        // converted exactly
    ShortName,   // not representable, but its short name is
    Unreachable, // neither: the file cannot be opened by the reader
};

// Converts a full wide path for the profile reader (no best-fit replacements, so a
// different file is never opened by mistake).
ThemePathForm ConvertThemePath(const wchar_t* path, char (&ansi)[MAX_PATH]);
// The first half of LoadColorScheme: the path kept and the file read into the theme's
// records, without the rebuild steps that follow. False as LoadColorScheme says it.
bool ReadThemeRecords(const wchar_t* path);
// True once a LoadColorScheme has read the records; before it g_Colors is all zero, which
// no theme means.
bool ThemeRecordsRead();
// The path in the code page, false unless every character has its exact form there.
bool ConvertPathExactly(UINT codePage, const wchar_t* path, char (&ansi)[MAX_PATH]);
