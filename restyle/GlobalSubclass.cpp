#include "restyle/GlobalSubclass.h"

#include <shlwapi.h>
#include <vsstyle.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/ImportHook.h"
#include "core/Library.h"
#include "restyle/AnimateControl.h"
#include "restyle/ButtonClass.h"
#include "restyle/MessageBoxHooks.h"
#include "restyle/PushButton.h"
#include "restyle/RebarLook.h"
#include "restyle/StaticLook.h"
#include "restyle/TabLook.h"
#include "restyle/TrackbarLook.h"
#include "restyle/DialogProc.h"
#include "restyle/ProgressBar.h"
#include "restyle/SubclassData.h"
#include "restyle/UxThemeAccess.h"
#include "restyle/WindowRectHooks.h"
#include "KalvoxRestyle.h"

namespace {

struct ClassTakeover {
    RestyledClass which;
    const char* className;
    WNDPROC procedure; // null: not built yet, the class stays stock
};

// The Button and SysAnimate32 procedures come with their own components; while a row's
// procedure is null its class is left stock. Every class gets a Unicode procedure, which
// makes every later window of the class a Unicode window: an ANSI procedure would turn
// the text of wide callers and wide templates into the ANSI code page.
const ClassTakeover kTakeovers[] = {
    {RestyledClass::Dialog, "#32770", GlobalDialogProc},
    {RestyledClass::Trackbar, "msctls_trackbar32", TrackbarClassProc},
    {RestyledClass::Static, "Static", StaticClassProc},
    {RestyledClass::Button, "Button", ButtonClassProc},
    {RestyledClass::Animate, "SysAnimate32", AnimateWndProc},
    {RestyledClass::TabControl, "SysTabControl32", TabClassProc},
    {RestyledClass::Rebar, "ReBarWindow32", RebarClassProc},
    {RestyledClass::Progress, "msctls_progress32", ProgressBarWndProc},
};

struct HookRow {
    const char* function;
    PROC replacement; // null: not built yet, the function is not redirected
};

const HookRow kHooks[static_cast<int>(RestyleHook::Count)] = {
    {"AdjustWindowRectEx", ToProc(AdjustWindowRectExHook)},
    {"AdjustWindowRect", ToProc(AdjustWindowRectHook)},
    {"SetWindowLongA", ToProc(SetWindowLongAHook)},
    {"MessageBoxIndirectW", ToProc(MessageBoxIndirectWHook)},
    {"MessageBoxExW", ToProc(MessageBoxWHook)},
    {"MessageBoxW", ToProc(MessageBoxWHook)},
    {"MessageBoxExA", ToProc(MessageBoxAHook)},
    {"MessageBoxA", ToProc(MessageBoxAHook)},
};

CImportHook* g_RestyleHooks[static_cast<int>(RestyleHook::Count)];

const ClassTakeover& TakeoverOf(RestyledClass which) {
    for (const ClassTakeover& row : kTakeovers)
        if (row.which == which)
            return row;
    return kTakeovers[0];
}

HWND CreateDummy(const ClassTakeover& row) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wchar_t wide[32];
    MultiByteToWideChar(CP_ACP, 0, row.className, -1, wide, 32);
    return CreateWindowExW(0, wide, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

// A second GlobalSubclassDialog would find our procedure in the class: it must not be
// kept as the stock one, so a class taken over once is left as it is.
void SwapClassProcedure(const ClassTakeover& row, HWND dummy) {
    if (row.procedure == nullptr || GetStockClassProc(row.which) != nullptr)
        return;
    LONG_PTR stock = SetClassLongPtrW(dummy, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(row.procedure));
    SetStockClassProc(row.which, reinterpret_cast<WNDPROC>(stock));
}

bool TakeOver(RestyledClass which, void (*withDummy)(HWND dummy) = nullptr) {
    const ClassTakeover& row = TakeoverOf(which);
    HWND dummy = CreateDummy(row);
    if (dummy == nullptr || !IsWindow(dummy))
        return false;
    if (withDummy != nullptr)
        withDummy(dummy);
    SwapClassProcedure(row, dummy);
    DestroyWindow(dummy);
    return true;
}

void KeepTrackbarAtom(HWND dummy) {
    SetTrackbarAtom(static_cast<ATOM>(GetClassLongW(dummy, GCW_ATOM)));
}

void MeasureCheckBoxGlyph(HWND dummy) {
    SetCheckBoxGlyphSize({13, 13});
    HTHEME theme = DynOpenThemeData(dummy, L"Button");
    if (theme == nullptr)
        return;
    HDC dc = GetDC(dummy);
    SIZE size = {};
    if (SUCCEEDED(DynGetThemePartSize(theme, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_DRAW, &size)))
        SetCheckBoxGlyphSize(size);
    ReleaseDC(dummy, dc);
    DynCloseThemeData(theme);
}

void SubclassDialogClass() {
    TakeOver(RestyledClass::Dialog);
}

// The file name part of the executable, at most MAX_PATH characters with its NUL.
bool ExecutableName(wchar_t (&name)[MAX_PATH]) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    lstrcpynW(name, PathFindFileNameW(path), MAX_PATH);
    return true;
}

constexpr DWORD kRecordSize = 592;
constexpr DWORD kListEnd = 0xFFFFFFFF;

// The listed numbers. A value shorter than one entry counts as an empty list: the count
// of entries would otherwise come out negative and the new entry land before the buffer.
std::vector<DWORD> ReadMruList(HKEY key) {
    DWORD size = 0;
    if (RegQueryValueExA(key, "MRUListEx", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size < 4)
        size = 4;
    std::vector<DWORD> list(size / 4 + 1, kListEnd);
    DWORD read = size;
    if (RegQueryValueExA(key, "MRUListEx", nullptr, nullptr, reinterpret_cast<BYTE*>(list.data()), &read) !=
        ERROR_SUCCESS)
        list[0] = kListEnd;
    list.resize(size / 4 - 1);
    return list;
}

enum class ListScan { AllReadNoMatch, StoppedOrMatched };

ListScan ScanMruEntries(HKEY key, const std::vector<DWORD>& list, const wchar_t* exeName) {
    for (DWORD number : list) {
        char valueName[16];
        std::snprintf(valueName, sizeof(valueName), "%lu", static_cast<unsigned long>(number));
        BYTE record[kRecordSize + sizeof(wchar_t)] = {};
        DWORD size = kRecordSize;
        if (RegQueryValueExA(key, valueName, nullptr, nullptr, record, &size) != ERROR_SUCCESS)
            return ListScan::StoppedOrMatched;
        auto* name = reinterpret_cast<wchar_t*>(record);
        name[MAX_PATH] = 0; // the name field is 520 bytes; a record without a NUL ends there
        if (StrCmpIW(name, exeName) == 0)
            return ListScan::StoppedOrMatched;
    }
    return ListScan::AllReadNoMatch;
}

void AppendMruEntry(HKEY key, std::vector<DWORD> list, const wchar_t* exeName, const int (&sizes)[4]) {
    BYTE record[kRecordSize] = {};
    std::memcpy(record, exeName, (lstrlenW(exeName) + 1) * sizeof(wchar_t));
    const int fields[][2] = {{560, sizes[2]}, {564, sizes[3]}, {576, sizes[0]}, {580, sizes[1]}};
    for (const auto& field : fields)
        std::memcpy(record + field[0], &field[1], sizeof(int));
    auto count = static_cast<DWORD>(list.size());
    char valueName[16];
    std::snprintf(valueName, sizeof(valueName), "%lu", static_cast<unsigned long>(count));
    if (RegSetValueExA(key, valueName, 0, REG_BINARY, record, kRecordSize) != ERROR_SUCCESS)
        return;
    list.push_back(count);
    list.push_back(kListEnd);
    RegSetValueExA(key, "MRUListEx", 0, REG_BINARY, reinterpret_cast<const BYTE*>(list.data()),
                   static_cast<DWORD>(list.size() * sizeof(DWORD)));
}

} // namespace

void RedirectUser32() {
    HMODULE user32 = GetModuleHandleA("User32.dll");
    for (int i = 0; i < static_cast<int>(RestyleHook::Count); ++i) {
        if (kHooks[i].replacement == nullptr || g_RestyleHooks[i] != nullptr || user32 == nullptr)
            continue;
        PROC real = GetOriginalProcAddress(user32, kHooks[i].function);
        if (real == nullptr)
            continue;
        g_RestyleHooks[i] = new (std::nothrow)
            CImportHook("User32.dll", kHooks[i].function, real, kHooks[i].replacement, TRUE);
    }
}

bool SubclassTrackbarClass() {
    return TakeOver(RestyledClass::Trackbar, KeepTrackbarAtom);
}

bool SubclassStaticClass() {
    return TakeOver(RestyledClass::Static);
}

bool SubclassButtonClass() {
    bool taken = TakeOver(RestyledClass::Button, MeasureCheckBoxGlyph);
    LoadPushButtonSkin();
    return taken;
}

bool SubclassAnimateClass() {
    return TakeOver(RestyledClass::Animate);
}

bool SubclassTabClass() {
    return TakeOver(RestyledClass::TabControl);
}

bool SubclassRebarClass() {
    return TakeOver(RestyledClass::Rebar);
}

bool SubclassProgressClass() {
    return TakeOver(RestyledClass::Progress);
}

int SeedFileDialogSizeMRU(int cx1, int cy1, int cx2, int cy2) {
    if (g_OsMajorVersion != 6 || g_OsMinorVersion != 0)
        return 1;
    wchar_t exeName[MAX_PATH];
    if (!ExecutableName(exeName))
        return 1;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\CIDSizeMRU", 0,
                        nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    std::vector<DWORD> list = ReadMruList(key);
    if (ScanMruEntries(key, list, exeName) == ListScan::AllReadNoMatch)
        AppendMruEntry(key, list, exeName, {cx1, cy1, cx2, cy2});
    RegCloseKey(key);
    return 1;
}

CImportHook* GetRestyleHook(RestyleHook which) {
    int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(RestyleHook::Count) ? g_RestyleHooks[index] : nullptr;
}

KALVOX_API void GlobalSubclassDialog() {
    // Nothing of the takeover can be undone, so the library stays as long as the process.
    PinLibrary();
    SubclassDialogClass();
    if (ThemeGivesDialogBackground()) {
        SubclassTrackbarClass();
        SubclassStaticClass();
        SubclassButtonClass();
        SubclassAnimateClass();
        SubclassTabClass();
        SubclassRebarClass();
    }
    SubclassProgressClass();
    SeedFileDialogSizeMRU(610, 225, 610, 500);
    RedirectUser32();
}
