#include "restyle/UxThemeAccess.h"

#include "core/ImportHook.h"

namespace {

HTHEME WINAPI NoOpenThemeData(HWND, LPCWSTR) {
    return nullptr;
}
HRESULT WINAPI NoCloseThemeData(HTHEME) {
    return E_FAIL;
}
HRESULT WINAPI NoGetThemePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) {
    return E_FAIL;
}
HRESULT WINAPI NoGetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT*, RECT*) {
    return E_FAIL;
}
HRESULT WINAPI NoDrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) {
    return E_FAIL;
}

// Looked up once, also when absent: the library never loads UxTheme itself.
HMODULE UxThemeModule() {
    static HMODULE module = GetModuleHandleA("UxTheme.dll");
    return module;
}

// The cast through FARPROC drops type checking: the fallback's signature must match the export's
// exactly.
template <typename Function> Function Resolve(LPCSTR name, Function fallback) {
    return FromProc<Function>(GetUxThemeProc(name, ToProc(fallback)));
}

} // namespace

FARPROC GetUxThemeProc(LPCSTR exportName, FARPROC fallback) {
    HMODULE module = UxThemeModule();
    FARPROC found = module == nullptr ? nullptr : GetOriginalProcAddress(module, exportName);
    return found != nullptr ? found : fallback;
}

HTHEME DynOpenThemeData(HWND window, LPCWSTR classList) {
    // The first call decides for the life of the process; if it finds no UxTheme, a later load of
    // the module changes nothing.
    static auto open = Resolve("OpenThemeData", &NoOpenThemeData);
    return open(window, classList);
}

HRESULT DynCloseThemeData(HTHEME theme) {
    static auto close = Resolve("CloseThemeData", &NoCloseThemeData);
    return close(theme);
}

HRESULT DynGetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE size,
                            SIZE* result) {
    static auto measure = Resolve("GetThemePartSize", &NoGetThemePartSize);
    return measure(theme, dc, part, state, rect, size, result);
}

HRESULT DynGetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                         RECT* content) {
    static auto measure = Resolve("GetThemeBackgroundContentRect", &NoGetThemeBackgroundContentRect);
    return measure(theme, dc, part, state, bounds, content);
}

HRESULT DynDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                               const RECT* clip) {
    static auto draw = Resolve("DrawThemeBackground", &NoDrawThemeBackground);
    return draw(theme, dc, part, state, rect, clip);
}
