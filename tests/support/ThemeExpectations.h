// What the theme tests compare g_Colors with.
#pragma once

#include <gtest/gtest.h>

#include "KalvoxTheme.h"

// g_Colors as a load without any theme file leaves it, written out from the defaults of
// the theme format (the toolbar fonts aside).
COLORS ExpectedDefaults();

// Whole-record comparison of two colour schemes, ignoring the toolbar fonts and the
// bytes that struct copies may leave behind a GRADIENTEX's one-byte flag.
testing::AssertionResult SameColors(const COLORS& a, const COLORS& b);
