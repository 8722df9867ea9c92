/*
 * Defines the theme's shared global state, zeroed before any code runs, so early readers meet null
 * pointers, empty names and zero sizes rather than garbage.
 */
#include "core/ThemeRecords.h"

COLORS g_Colors = {};

PushButtonTheme g_PushButtonTheme = {};
ProgressBarTheme g_ProgressBarTheme = {};
StepBarTheme g_StepBarTheme = {};

char g_MessageBoxFontName[32] = {};
WORD g_MessageBoxFontSize = 0;
char* g_MessageBoxIconFile = nullptr;
BmpHandle* g_ThemeIcons = nullptr;

wchar_t g_ThemeFilePath[MAX_PATH] = {};

char* g_CustomButtonsFile = nullptr;
char* g_ExplorerBarFile = nullptr;
char* g_DeckBarFile = nullptr;
char* g_TabControlFile = nullptr;
char* g_DialogFrameShape = nullptr;
