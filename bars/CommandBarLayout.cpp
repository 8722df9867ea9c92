/*
 * Writes the order, style and width of a rebar's bands to the registry and puts them back. Both
 * directions go by band position for the value name and by band id for the match, so the bands
 * must already be inserted, with the ids they had when saved, before a layout is loaded.
 */
#include "bars/CommandBarLayout.h"

#include <commctrl.h>

#include <cstddef>
#include <string>

namespace {

constexpr DWORD kRecordSize = 112; // the classic REBARBANDINFOA
constexpr UINT kSavedMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;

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

// The band with the record's id moves to index and takes the record's style and width.
void ApplyRecord(HWND rebar, int index, REBARBANDINFOA* record) {
    int from = static_cast<int>(SendMessageA(rebar, RB_IDTOINDEX, record->wID, 0));
    if (from < 0)
        return;
    if (from != index)
        SendMessageA(rebar, RB_MOVEBAND, from, index);
    // Only three fields are taken over into a fresh record, so the size and mask stored in the
    // registry never reach the rebar.
    REBARBANDINFOA applied = SavedRecord();
    applied.fStyle = record->fStyle;
    applied.cx = record->cx;
    applied.wID = record->wID;
    SendMessageA(rebar, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(&applied));
}

} // namespace

BOOL SaveBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix) {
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
    RegCloseKey(key);
    return TRUE;
}

BOOL LoadBandLayout(HWND rebar, LPCSTR subKey, LPCSTR prefix) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    int count = static_cast<int>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
    // Going upwards settles the left positions first: with ids 1, 2, 3 on screen and 3, 1, 2
    // saved, the first step moves band 2 to index 0 and the later ones find their bands in place.
    for (int index = 0; index < count; ++index) {
        REBARBANDINFOA record = {};
        DWORD type = 0;
        DWORD size = kRecordSize;
        LONG read = RegQueryValueExA(key, ValueName(prefix, index).c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&record), &size);
        if (read == ERROR_SUCCESS && type == REG_BINARY && size == kRecordSize)
            ApplyRecord(rebar, index, &record);
    }
    RegCloseKey(key);
    return TRUE;
}
