/*
 * Gives the window that hosts a rebar a solid face-colour background. The rebar's class procedure
 * acts on WM_CREATE alone: if the nearest dialog upward has an enabled record and the parent's
 * class is "WorkerW", that parent is subclassed, and the message still goes on to the stock rebar
 * procedure. The subclass keeps the previous procedure in a tagged record on the window, looked up
 * for each message and freed at WM_NCDESTROY.
 */
#include "restyle/RebarLook.h"

#include "core/WindowSubclass.h"
#include "restyle/SubclassData.h"

namespace {

struct WorkerWRecord {
    WNDPROC previous;
};

WorkerWRecord* FindWorkerW(HWND window) {
    return static_cast<WorkerWRecord*>(FindTaggedRecord(window, RecordKind::WorkerW));
}

LRESULT CallStockRebar(HWND rebar, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Rebar);
    if (stock == nullptr)
        return DefWindowProcW(rebar, message, wParam, lParam);
    return CallProcedureFor(rebar)(stock, rebar, message, wParam, lParam);
}

LRESULT OnEraseBackground(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    return 0;
}

// The subclass stays for the window's life; its record goes with the last message.
LRESULT OnNcDestroy(HWND window, WorkerWRecord* record, WPARAM wParam, LPARAM lParam) {
    // Read before the free, since the record is gone by the time the message is passed on.
    WNDPROC previous = record->previous;
    DetachTaggedRecord(window);
    FreeTaggedRecord(record);
    return CallProcedureFor(window)(previous, window, WM_NCDESTROY, wParam, lParam);
}

} // namespace

SUBCLASSDATA* FindDialogSubclassData(HWND window) {
    // 32770 is the class atom of dialogs. The first dialog ends the walk, so an outer one is not
    // asked even if the inner one has no record.
    for (HWND at = window; at != nullptr; at = GetParent(at))
        if (GetClassLongW(at, GCW_ATOM) == 32770)
            return GetSubclassData(at);
    return nullptr;
}

void Rebar_OnCreate(HWND rebar) {
    HWND parent = GetParent(rebar);
    char className[MAX_PATH + 1] = {};
    if (parent != nullptr && GetClassNameA(parent, className, sizeof(className)) > 0 &&
        lstrcmpA(className, "WorkerW") == 0)
        SubclassWorkerW(parent);
}

void SubclassWorkerW(HWND window) {
    // A second rebar in the same host finds the work done; subclassing again would store
    // WorkerWEraseProc as its own previous procedure and recurse without end.
    if (CurrentWindowProc(window) == WorkerWEraseProc || FindWorkerW(window) != nullptr)
        return;
    auto* record = NewTaggedRecord<WorkerWRecord>(RecordKind::WorkerW);
    if (record == nullptr)
        return;
    if (!AttachTaggedRecord(window, record)) {
        FreeTaggedRecord(record);
        return;
    }
    record->previous = SubclassWindow(window, WorkerWEraseProc);
    // Without a previous procedure nothing could be forwarded, so the record comes off again.
    if (record->previous == nullptr) {
        DetachTaggedRecord(window);
        FreeTaggedRecord(record);
    }
}

LRESULT CALLBACK WorkerWEraseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WorkerWRecord* record = FindWorkerW(window);
    if (record == nullptr)
        return DefWindowProcW(window, message, wParam,
                              lParam); // only after WM_NCDESTROY, which ends the window
    try {
        switch (message) {
        case WM_ERASEBKGND: return OnEraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_NCDESTROY: return OnNcDestroy(window, record, wParam, lParam);
        default: return CallProcedureFor(window)(record->previous, window, message, wParam, lParam);
        }
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK RebarClassProc(HWND rebar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const SUBCLASSDATA* data = FindDialogSubclassData(rebar);
        if (data != nullptr && data->enabled != 0)
            Rebar_OnCreate(rebar);
    }
    return CallStockRebar(rebar, message, wParam, lParam);
}
