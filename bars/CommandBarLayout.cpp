#include "bars/CommandBarLayout.h"

#include <commctrl.h>

#include <cstddef>
#include <string>

namespace {

constexpr DWORD kRecordSize = 112; // the classic REBARBANDINFOA
constexpr UINT kSavedMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
// What a stored record may change of a band's style: the rest is the command bar's.
constexpr UINT kStoredStyles = RBBS_BREAK | RBBS_HIDDEN;

// The record is stored as raw bytes, so these offsets are part of the saved format. They hold for
// 64-bit pointers; a 32-bit build stops here.
static_assert(offsetof(REBARBANDINFOA, fStyle) == 8 && offsetof(REBARBANDINFOA, cx) == 56 &&
              offsetof(REBARBANDINFOA, wID) == 72 && offsetof(REBARBANDINFOA, cxHeader) == 104);

// Saving and loading must agree on this name: prefix "Main" and index 2 give "Main #2", and a null
// prefix counts as empty.
std::string ValueName(LPCSTR prefix, int index) {
    return std::string(prefix != nullptr ? prefix : "") + " #" + std::to_string(index);
}

REBARBANDINFOA SavedRecord() {
    REBARBANDINFOA record = {};
    record.cbSize = kRecordSize;
    record.fMask = kSavedMask;
    return record;
}

// The band with the record's id moves to index and takes the record's width, row break
// and hiding; false when no band has the id.
bool ApplyRecord(HWND rebar, int index, const REBARBANDINFOA* record) {
    int from = static_cast<int>(SendMessageA(rebar, RB_IDTOINDEX, record->wID, 0));
    if (from < 0)
        return false;
    if (from != index)
        SendMessageA(rebar, RB_MOVEBAND, from, index);
    REBARBANDINFOA applied = SavedRecord();
    SendMessageA(rebar, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(&applied));
    applied.fMask = kSavedMask;
    applied.fStyle = (applied.fStyle & ~kStoredStyles) | (record->fStyle & kStoredStyles);
    applied.cx = record->cx;
    applied.wID = record->wID;
    SendMessageA(rebar, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(&applied));
    return true;
}

// An earlier save of more bands left its later values; the next load would apply them.
void DeleteLaterValues(HKEY key, LPCSTR prefix, int from) {
    for (int index = from; RegDeleteValueA(key, ValueName(prefix, index).c_str()) == ERROR_SUCCESS; ++index) {
    }
}

} // namespace

BOOL SaveBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix) {
    if (subKey == nullptr || subKey[0] == '\0')
        return FALSE;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    REBARBANDINFOA record = SavedRecord();
    int count = static_cast<int>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        if (!SendMessageA(rebar, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(&record)))
            continue;
        RegSetValueExA(key, ValueName(prefix, index).c_str(), 0, REG_BINARY,
                       reinterpret_cast<const BYTE*>(&record), kRecordSize);
    }
    DeleteLaterValues(key, prefix, count);
    RegCloseKey(key);
    return TRUE;
}

BOOL LoadBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix, const BandLoaded& loaded) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    int count = static_cast<int>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        REBARBANDINFOA record = {};
        DWORD type = 0;
        DWORD size = kRecordSize;
        LONG read = RegQueryValueExA(key, ValueName(prefix, index).c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&record), &size);
        if (read == ERROR_SUCCESS && type == REG_BINARY && size == kRecordSize &&
            ApplyRecord(rebar, index, &record))
            loaded(index, record.fStyle);
    }
    RegCloseKey(key);
    return TRUE;
}
