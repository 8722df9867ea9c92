// The theme records beside g_Colors: the skinned controls' looks, the message-box values
// and the files the theme names. All zero until the first theme load.
#pragma once

#include <windows.h>

#include "KalvoxTheme.h"

namespace Kalvo {
class CSkin;
}
class BmpHandle;

// Areas are x, y, width, height; margins are left, right, top, bottom.
struct PushButtonTheme {
    char* ImageFile; // full path, malloc'd; null when the theme names none
    int ImageArea[4];
    int IconArea[5][4]; // normal, hot, pushed, disabled, default
    BYTE ImageLayout;   // state frames stacked vertically
    int IconCount;
    int DefaultIcon; // -1: none
    int IconOffset;
    int SizingMargins[4];
    int ContentMargins[4];
    COLORREF Text;
    COLORREF GrayText;
    COLORREF HotText;
    COLORREF PressedText;
    DWORD HorzAlignment;     // BS_LEFT, BS_RIGHT or 0
    DWORD IconHorzAlignment; // the same values
    Kalvo::CSkin* Skin;
};

struct ProgressBarTheme {
    char* ImageFile;
    int BackgroundImageArea[4];
    int BarImageArea[4];
    int MarqueeImageArea[4];
    int BackgroundSizingMargins[4];
    int BarSizingMargins[4];
    int MarqueeSizingMargins[4]; // left and right always 0
    Kalvo::CSkin* Skin;
};

struct StepBarTheme {
    char* ImageFile;
    int ImageArea[4];
    BYTE ImageLayout;
    int SizingLeftWidth;
    int SizingRightWidth;
    int ContentMargins[4];
    int StepOffset;
    COLORREF TodoTextColor;
    COLORREF CurrentTextColor;
    COLORREF DoneTextColor;
    COLORREF DividerColor;
    Kalvo::CSkin* Skin;
};

extern PushButtonTheme g_PushButtonTheme;
extern ProgressBarTheme g_ProgressBarTheme;
extern StepBarTheme g_StepBarTheme;

extern char g_MessageBoxFontName[32];
extern WORD g_MessageBoxFontSize;
extern char* g_MessageBoxIconFile; // PNG strip: stop, question, exclamation, information
extern BmpHandle* g_ThemeIcons;

// Full path of the theme file of the last load, whether or not it existed.
extern wchar_t g_ThemeFilePath[MAX_PATH];

// Default files named by the theme; malloc'd, replaced on every load, null when unnamed.
extern char* g_CustomButtonsFile;
extern char* g_ExplorerBarFile;
extern char* g_DeckBarFile;
extern char* g_TabControlFile;
extern char* g_DialogFrameShape;
