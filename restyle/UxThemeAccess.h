// UxTheme reached at run time: the module is only looked for among those already loaded,
// and every entry point falls back to an answer that sends callers down the stock path.
#pragma once

#include <windows.h>
#include <uxtheme.h>

// Null when UxTheme is not loaded or gives no theme.
HTHEME DynOpenThemeData(HWND window, LPCWSTR classList);
// E_FAIL when UxTheme is not loaded.
HRESULT DynCloseThemeData(HTHEME theme);
HRESULT DynGetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE size,
                            SIZE* result);
// E_FAIL when UxTheme is not loaded.
HRESULT DynGetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                         RECT* content);
// Called only with a theme handle that opened.
HRESULT DynDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
// One export of the cached UxTheme module, or the fallback.
FARPROC GetUxThemeProc(LPCSTR exportName, FARPROC fallback);
