#include "restyle/SubclassData.h"

#include "core/Library.h"
#include "core/ThemeLoader.h"
#include "KalvoxTheme.h"

namespace {

WNDPROC g_StockClassProcs[static_cast<int>(RestyledClass::Count)];
thread_local HWND t_InnermostDialog;
ATOM g_TrackbarAtom;
SIZE g_CheckBoxGlyphSize = {13, 13};

// Sixteen bytes keep the record behind it aligned for any member.
struct alignas(16) RecordTag {
    RecordKind kind;
};

// The pointer must come from AllocateTaggedRecord: the tag lies exactly one RecordTag, 16 bytes,
// before it.
RecordTag* TagOf(void* record) {
    return static_cast<RecordTag*>(record) - 1;
}

} // namespace

void* AllocateTaggedRecord(RecordKind kind, size_t size) {
    // One block holds both: a 2-byte record takes 18 bytes, and its caller gets the address 16
    // bytes in.
    auto* tag = static_cast<RecordTag*>(std::calloc(1, sizeof(RecordTag) + size));
    if (tag == nullptr)
        return nullptr;
    tag->kind = kind;
    return tag + 1;
}

void FreeTaggedRecord(void* record) {
    if (record != nullptr)
        std::free(TagOf(record));
}

void* FindTaggedRecord(HWND window, RecordKind kind) {
    if (window == nullptr || g_atomGlobalSubclassData == 0)
        return nullptr;
    void* record = GetPropW(window, MAKEINTATOM(g_atomGlobalSubclassData));
    if (record == nullptr)
        return nullptr;
    // Only the library writes this property, and every record it writes has a tag; the
    // window's class is not asked, since classes made from the dialog class carry records
    // of their own.
    return TagOf(record)->kind == kind ? record : nullptr;
}

// On failure the record still belongs to the caller, who must free it. Attaching over an existing
// record replaces the pointer and does not free the old one.
bool AttachTaggedRecord(HWND window, void* record) {
    return SetPropW(window, MAKEINTATOM(g_atomGlobalSubclassData), record) != FALSE;
}

// Removes the property alone; the caller needs the record's pointer to free it afterwards.
void DetachTaggedRecord(HWND window) {
    RemovePropW(window, MAKEINTATOM(g_atomGlobalSubclassData));
}

SUBCLASSDATA* GetSubclassData(HWND dialog) {
    return static_cast<SUBCLASSDATA*>(FindTaggedRecord(dialog, RecordKind::Dialog));
}

bool IsParentGloballySubclassed(HWND child) {
    const SUBCLASSDATA* data = GetSubclassData(GetParent(child));
    return data != nullptr && data->enabled != 0;
}

WNDPROC GetStockClassProc(RestyledClass which) {
    int index = static_cast<int>(which);
    // Count itself is out of range and yields null, so callers need a fallback for null.
    return index >= 0 && index < static_cast<int>(RestyledClass::Count) ? g_StockClassProcs[index] : nullptr;
}

void SetStockClassProc(RestyledClass which, WNDPROC procedure) {
    int index = static_cast<int>(which);
    if (index >= 0 && index < static_cast<int>(RestyledClass::Count))
        g_StockClassProcs[index] = procedure;
}

bool ThemeGivesDialogBackground() {
    return ThemeRecordsRead() && g_Colors.Dialog.Background.from != 0xFFFFFFFF;
}

HWND GetInnermostDialogOfThread() {
    return t_InnermostDialog;
}

DialogProcedureScope::DialogProcedureScope(HWND dialog) : outer_(t_InnermostDialog) {
    t_InnermostDialog = dialog;
}

DialogProcedureScope::~DialogProcedureScope() {
    t_InnermostDialog = outer_;
}

ATOM GetTrackbarAtom() {
    return g_TrackbarAtom;
}

void SetTrackbarAtom(ATOM atom) {
    g_TrackbarAtom = atom;
}

SIZE GetCheckBoxGlyphSize() {
    return g_CheckBoxGlyphSize;
}

void SetCheckBoxGlyphSize(SIZE size) {
    g_CheckBoxGlyphSize = size;
}
