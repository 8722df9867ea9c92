// The explorer bar's definition file: the readers of its sections, used by
// DirectUI::LoadScheme.
#pragma once

#include <windows.h>

#include "core/Profile.h"
#include "panels/ExplorerGroup.h"

// The background image flags of the words of a "Style" value ("Tile", "AbsOffset",
// "NoMirror" in any case, separated by any of "+,|& "); other words count for nothing.
DWORD ParseBackgroundStyle(const char* words);

// The sixteen looks and the nine picture strips of the image look, each key with its
// default when missing.
void ReadImageDefinition(CProfile& profile, DirectUIScheme& scheme);

// One colour scheme from the profile's current block; null when it cannot be allocated.
ColorSchemeGroup* ReadColorScheme(CProfile& profile, const ProfileBlock& block);

// Frees every colour scheme with its name; every group falls back to the built-in one.
void ClearColorSchemes(DirectUIScheme& scheme, CPtrArray<CDirectUIGroup>& groups);
