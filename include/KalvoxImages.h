// Kalvox64: PNG and MNG loading into 32-bit DIB sections, icons and image lists.
// Every bitmap is a 32-bit bottom-up DIB section, upright; flags bit 0 set gives
// premultiplied alpha (the form AlphaBlend expects), clear gives straight alpha. The
// forms without flags give premultiplied alpha. Whatever is returned belongs to the
// caller; a null result means failure.
#pragma once

#include "KalvoxLibrary.h"

#include <commctrl.h>

// Filled by LoadThemeAnimation.
struct LOADTHEMEANIMATION {
    ULONGLONG reserved; // the library neither reads nor writes it
    HIMAGELIST frames;
    UINT width;
    UINT height;
    UINT ticksPerSecond;
};

KALVOX_API HBITMAP LoadPNG(const wchar_t* path, DWORD flags);
KALVOX_API HBITMAP LoadPNG(const wchar_t* path);
KALVOX_API HBITMAP LoadPNG(const char* path);
KALVOX_API HBITMAP LoadPNGFromResource(HINSTANCE module, const wchar_t* name, DWORD flags);
KALVOX_API HBITMAP LoadPNGFromResource(HINSTANCE module, const wchar_t* name);
// Straight alpha, with an all-zero mask.
KALVOX_API HICON LoadIconFromPNGResource(HINSTANCE module, const wchar_t* name);

// One image per decodable frame, of the animation's frame size; ticksPerSecond gets the
// animation's rate only when the container could be read.
KALVOX_API HIMAGELIST LoadMNG(const wchar_t* path, UINT& ticksPerSecond, DWORD flags);
KALVOX_API HIMAGELIST LoadMNG(const char* path, UINT& ticksPerSecond, DWORD flags);
KALVOX_API HIMAGELIST LoadMNG(const wchar_t* path, UINT& ticksPerSecond);
KALVOX_API HIMAGELIST LoadMNG(const char* path, UINT& ticksPerSecond);
KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const wchar_t* name, UINT& ticksPerSecond,
                                          DWORD flags);
// A name up to 65535 is an integer resource id.
KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const char* name, UINT& ticksPerSecond,
                                          DWORD flags);
KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const wchar_t* name, UINT& ticksPerSecond);
KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const char* name, UINT& ticksPerSecond);

// One cell of the theme's message-box icon strip, for IDI_HAND, IDI_QUESTION,
// IDI_EXCLAMATION or IDI_ASTERISK; straight alpha.
KALVOX_API HBITMAP LoadThemeIcon(const wchar_t* id);
// The animation that the theme's "Animations" section names; 1 when loaded, else 0.
KALVOX_API int LoadThemeAnimation(const wchar_t* name, LOADTHEMEANIMATION* out);
