// The record a restyled dialog carries, the private messages of the dialog protocol, the
// stock class procedures that the restyling keeps for what it does not handle, and the
// few process-wide values the restyled controls share.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <new>

#include "KalvoxInterfaces.h"
#include "KalvoxRestyle.h"

namespace Kalvo {
class CSkin;
}

// Markup text controls answer 0x4D544850 ("PHTM") and then take the link colours.
#define WM_MARKUP_QUERY 0x82BD
#define WM_MARKUP_SETLINKCOLORS 0x82BE
constexpr LRESULT kMarkupAnswer = 0x4D544850;

struct SUBCLASSDATA {
    BYTE enabled;
    BYTE sizing;
    DWORD imageFlags;
    int x;
    int y;
    Kalvo::CSkin* image; // owned; kind 1 keeps none and asks the frame at every paint
    SKINRECT source;
};

// The dialog's record, null when it has none.
SUBCLASSDATA* GetSubclassData(HWND dialog);
// True when the child's parent carries a record whose enabled flag is set.
bool IsParentGloballySubclassed(HWND child);

// The classes whose procedures the restyling replaces process-wide.
enum class RestyledClass : int {
    Dialog,
    Button,
    Static,
    TabControl,
    Trackbar,
    Rebar,
    Progress,
    Animate,
    Count
};

// The stock class procedure kept when the class was taken over; null before.
WNDPROC GetStockClassProc(RestyledClass which);
void SetStockClassProc(RestyledClass which, WNDPROC procedure);

// Three kinds of record hang under the one "kalGlobalSubclassData" property: a dialog's
// SUBCLASSDATA, a trackbar's guard and a WorkerW's kept procedure. Each is allocated
// behind a tag saying its kind, so a window whose property holds another kind is never
// read as the wrong record.
enum class RecordKind : DWORD { Dialog = 0x444C4752, TrackbarGuard = 0x54524B47, WorkerW = 0x57524B57 };

void* AllocateTaggedRecord(RecordKind kind, size_t size);
void FreeTaggedRecord(void* record);
// The window's record of that kind; null when the property is absent or of another kind.
void* FindTaggedRecord(HWND window, RecordKind kind);
bool AttachTaggedRecord(HWND window, void* record);
void DetachTaggedRecord(HWND window);

template <typename Record> Record* NewTaggedRecord(RecordKind kind) {
    void* memory = AllocateTaggedRecord(kind, sizeof(Record));
    return memory == nullptr ? nullptr : new (memory) Record();
}

// True when the loaded theme gives dialogs a background gradient; never before the first
// theme load.
bool ThemeGivesDialogBackground();

// The innermost dialog whose class procedure runs on the calling thread, null outside
// every dialog procedure: the rectangle replacements carry no window, and a dialog
// procedure that sizes its own dialog runs inside its class procedure.
HWND GetInnermostDialogOfThread();
// Marks the dialog as the innermost one of the calling thread while the scope lives.
class DialogProcedureScope {
public:
    explicit DialogProcedureScope(HWND dialog);
    ~DialogProcedureScope();
    DialogProcedureScope(const DialogProcedureScope&) = delete;
    DialogProcedureScope& operator=(const DialogProcedureScope&) = delete;

private:
    HWND outer_;
};

// The trackbar class atom, read from the dummy trackbar at takeover; 0 before.
ATOM GetTrackbarAtom();
void SetTrackbarAtom(ATOM atom);

// The check-box glyph, 13 by 13 unless UxTheme measured it.
SIZE GetCheckBoxGlyphSize();
void SetCheckBoxGlyphSize(SIZE size);
