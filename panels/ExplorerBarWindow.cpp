/*
 * Registers the explorer bar's window class, turns its messages into calls on the DirectUI object
 * and handles the mouse. The window procedure reads the object from the window's extra bytes and
 * hands it to Dispatch, which unpacks the parameters and calls the bar directly or through a small
 * handler. WM_NCCREATE makes the object and WM_DESTROY deletes it, so messages outside that span
 * go to DefWindowProcW. Mouse moves decide which header or item is hot, and the button handlers
 * act on that stored choice without testing the point again. A parent may destroy the bar during a
 * notification, so every NotifyParent result must be checked.
 */
#include "panels/ExplorerBarWindow.h"

#include "core/ComponentRegistry.h"
#include "core/StringConvert.h"
#include "panels/ExplorerBar.h"
#include "KalvoxPanels.h"

#include <climits>
#include <cstddef>

// The records are read and written by hosts byte for byte.
static_assert(sizeof(EBGROUP) == 48 && offsetof(EBGROUP, index) == 4 && offsetof(EBGROUP, text) == 8 &&
              offsetof(EBGROUP, id) == 16 && offsetof(EBGROUP, expanded) == 20 &&
              offsetof(EBGROUP, userData) == 24 && offsetof(EBGROUP, reserved) == 32);
// GetItem checks the first 8 bytes of a host's record and then reads the size and the index, which
// relies on the index being at offset 4.
static_assert(sizeof(EBITEM) == 32 && offsetof(EBITEM, index) == 4 && offsetof(EBITEM, text) == 8 &&
              offsetof(EBITEM, id) == 16 && offsetof(EBITEM, image) == 20 &&
              offsetof(EBITEM, userData) == 24);
// The state at offset 4 is read under the same 8 byte check in GetSchemeColors.
static_assert(sizeof(EBCOLORS) == 24 && offsetof(EBCOLORS, state) == 4 &&
              offsetof(EBCOLORS, background) == 8 && offsetof(EBCOLORS, border) == 16 &&
              offsetof(EBCOLORS, textColor) == 20);
// This record is packed to 4 bytes: its size stays 36, where natural alignment of the 8 byte
// pointer would round it up to 40.
static_assert(sizeof(EBBKIMAGE) == 36 && alignof(EBBKIMAGE) == 4 && offsetof(EBBKIMAGE, flags) == 4 &&
              offsetof(EBBKIMAGE, path) == 16 && offsetof(EBBKIMAGE, xOffset) == 28 &&
              offsetof(EBBKIMAGE, yOffset) == 32);
// Packed in the same way, which is why the 8 byte instance handle can follow the size directly at
// offset 4.
static_assert(sizeof(EBLOADRES) == 24 && alignof(EBLOADRES) == 4 && offsetof(EBLOADRES, instance) == 4 &&
              offsetof(EBLOADRES, id) == 12 && offsetof(EBLOADRES, maskColor) == 16 &&
              offsetof(EBLOADRES, cellWidth) == 20);
// The header takes 24 bytes including its padding and the group record 48, so cancel lands at 24 +
// 48 = 72.
static_assert(sizeof(NMEBGROUP) == 80 && offsetof(NMEBGROUP, hdr.code) == 16 &&
              offsetof(NMEBGROUP, group) == 24 && offsetof(NMEBGROUP, cancel) == 72);

namespace {

// Zero means that the class is not registered. Init, Create and Uninit all go by this value.
ATOM g_ExplorerBarAtom = 0;

// The halves are read as signed, since a point left of or above the client area is negative:
// 0xFFFF is -1, not 65535.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// A group index read whole: one beyond the int range names no group.
int IndexFrom(WPARAM wParam) {
    // A plain cast would turn 0x100000000 into 0 and hit the first group. Such values become -1
    // instead, as does a -1 sent by the host.
    return wParam <= static_cast<WPARAM>(INT_MAX) ? static_cast<int>(wParam) : -1;
}

UINT IdFrom(WPARAM wParam) {
    return static_cast<UINT>(wParam);
}

// Widened without sign, so an id of 0xFFFFFFFF reaches the host as 4294967295 and not as -1.
LRESULT Unsigned32(UINT value) {
    return static_cast<LRESULT>(static_cast<ULONG_PTR>(value));
}

template <class T> T* RecordFrom(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
}

// ---- message handlers

LRESULT NcCreate(HWND window, WPARAM wParam, LPARAM lParam) {
    // Runs only while the window's slot is empty. The object is stored before DefWindowProcW is
    // called, and a FALSE result makes the creation of the window fail.
    DirectUI* bar = DirectUI::Create(window);
    if (bar == nullptr)
        return FALSE;
    if (DefWindowProcW(window, WM_NCCREATE, wParam, lParam))
        return TRUE;
    // A window that fails here never sees WM_DESTROY.
    SetWindowLongPtrW(window, 0, 0);
    // With the slot emptied first, a message that still arrives for this window finds no object
    // and gets the default handling.
    delete bar;
    return FALSE;
}

LRESULT Destroy(DirectUI* bar) {
    // The slot is cleared before the delete so that later messages, WM_NCDESTROY among them, go to
    // DefWindowProcW and not to a dead object. The caller must not touch bar after this returns.
    SetWindowLongPtrW(bar->window, 0, 0);
    delete bar;
    return 0;
}

LRESULT Paint(DirectUI* bar) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar->window, &ps);
    if (dc != nullptr)
        bar->Paint(dc);
    // Called even when BeginPaint gave no DC, so the pair stays balanced on both ways through.
    EndPaint(bar->window, &ps);
    return 0;
}

// Draws into the DC that the sender supplies, so there is no BeginPaint here and the window's
// update region stays as it is.
LRESULT PrintClient(DirectUI* bar, HDC dc) {
    if (dc != nullptr)
        bar->Paint(dc);
    return 0;
}

// Returns 1 only if the value changed. No group is collapsed at this point: the setting is read at
// the next header click that opens a group, and only the value 1 has an effect there.
LRESULT SetSingleExpand(DirectUI* bar, LPARAM lParam) {
    int value = static_cast<int>(static_cast<DWORD>(lParam));
    if (value == bar->singleExpand)
        return 0;
    bar->singleExpand = value;
    return 1;
}

LRESULT SetLook(DirectUI* bar, LPARAM lParam) {
    int look = static_cast<int>(lParam);
    if (look == bar->scheme.look)
        return 0;
    // Only the number is stored. Nothing is reloaded or repainted here.
    bar->scheme.look = look;
    return 1;
}

LRESULT LoadMenuFrom(DirectUI* bar, const EBLOADRES* request) {
    if (request == nullptr)
        return FALSE;
    // For menus the cellWidth field serves as the flag for keeping empty entries, and only its low
    // byte counts: 1 sets it, 0x100 does not.
    bool addEmpty = static_cast<BYTE>(request->cellWidth) != 0;
    return bar->LoadFromMenu(request->instance, request->id, addEmpty);
}

LRESULT LoadImageListFrom(DirectUI* bar, const EBLOADRES* request) {
    if (request == nullptr)
        return FALSE;
    return bar->LoadImageList(request->instance, request->id, request->maskColor, request->cellWidth);
}

LRESULT LoadSchemeA(DirectUI* bar, const char* path) {
    // Null asks for the default definition file. That is why a failed conversion below must end in
    // failure: passing its null on would load the default file instead.
    if (path == nullptr)
        return bar->LoadScheme(nullptr);
    CConvertedString wide(path);
    return wide.get() != nullptr && bar->LoadScheme(wide.get());
}

LRESULT SetBackgroundImageA(DirectUI* bar, const EBBKIMAGE* request) {
    if (request == nullptr)
        return FALSE;
    // The request is rebuilt field by field with a wide path. The converted string lives until
    // this function returns, which covers the call that uses it.
    EBBKIMAGE wideRequest = {};
    wideRequest.cbSize = sizeof(EBBKIMAGE);
    wideRequest.flags = request->flags;
    wideRequest.xOffset = request->xOffset;
    wideRequest.yOffset = request->yOffset;
    // No path is fine for a request that removes the image. For a kind that needs a file,
    // SetBackgroundImage itself refuses the null path.
    if (request->pathA == nullptr)
        return bar->SetBackgroundImage(&wideRequest);
    CConvertedString path(request->pathA);
    wideRequest.path = path.get();
    return wideRequest.path != nullptr && bar->SetBackgroundImage(&wideRequest);
}

LRESULT InsertGroupW(DirectUI* bar, WPARAM index, const EBGROUP* record) {
    if (record == nullptr)
        return -1;
    return bar->InsertGroup(IndexFrom(index), record->text, record->id);
}

LRESULT InsertGroupA(DirectUI* bar, WPARAM index, const EBGROUP* record) {
    if (record == nullptr)
        return -1;
    // The converted text is freed when the function returns, so the pointer is good only for the
    // call below.
    CConvertedString text(record->textA);
    return bar->InsertGroup(IndexFrom(index), text.get(), record->id);
}

LRESULT SetGroupTextA(DirectUI* bar, WPARAM index, const char* text) {
    CConvertedString wide(text);
    return bar->SetGroupText(IndexFrom(index), wide.get());
}

LRESULT InsertItemW(DirectUI* bar, WPARAM group, const EBITEM* record, bool label) {
    if (record == nullptr)
        return FALSE;
    // Labels always get image -1, whatever the host's record says. The record's index is the
    // position within the group.
    return bar->InsertItem(IndexFrom(group), record->index, record->text, record->id,
                           label ? -1 : record->image, label);
}

LRESULT InsertItemA(DirectUI* bar, WPARAM group, const EBITEM* record, bool label) {
    if (record == nullptr)
        return FALSE;
    CConvertedString text(record->textA);
    return bar->InsertItem(IndexFrom(group), record->index, text.get(), record->id,
                           label ? -1 : record->image, label);
}

LRESULT SetItemTextA(DirectUI* bar, WPARAM id, const char* text) {
    CConvertedString wide(text);
    return bar->SetItemText(IdFrom(id), wide.get());
}

LRESULT EnableItem(DirectUI* bar, WPARAM id, LPARAM enable) {
    bar->EnableItem(IdFrom(id), static_cast<BOOL>(enable));
    return 0;
}

LRESULT DeleteItem(DirectUI* bar, WPARAM id) {
    // The result is dropped, so the host gets 0 whether or not the id was found.
    bar->DeleteItem(IdFrom(id));
    return 0;
}

LRESULT ExpandAll(DirectUI* bar, LPARAM expand) {
    bar->ExpandAll(static_cast<BOOL>(expand));
    return 0;
}

LRESULT DeleteAllGroups(DirectUI* bar) {
    bar->DeleteAllGroups();
    return 0;
}

LRESULT MoveItemToGroup(DirectUI* bar, WPARAM id, LPARAM lParam) {
    // The low word is the group and the high word the position: 0x00020001 means group 1, position
    // 2. Both lie in 0 to 65535, so a host cannot send -1 for either.
    return bar->MoveItemToGroup(IdFrom(id), LOWORD(lParam), HIWORD(lParam));
}

LRESULT SetItemImageEffect(DirectUI* bar, WPARAM id, LPARAM lParam) {
    // The low word is the effect and bits 16 to 23 are the alpha value: 0x00800001 is effect 1
    // with alpha 128. The top byte is ignored.
    return bar->SetItemImageEffect(IdFrom(id), LOWORD(lParam), static_cast<BYTE>(lParam >> 16));
}

LRESULT GetNextItem(DirectUI* bar, WPARAM id, LPARAM lParam) {
    // Any nonzero low word allows the step into the next group, and any nonzero high word allows
    // wrapping.
    return Unsigned32(bar->GetNextItem(IdFrom(id), LOWORD(lParam) != 0, HIWORD(lParam) != 0));
}

LRESULT MouseMove(DirectUI* bar, LPARAM lParam) {
    bar->OnMouseMove(PointFromLParam(lParam));
    return 0;
}

LRESULT MouseLeave(DirectUI* bar) {
    bar->OnMouseLeave();
    return 0;
}

LRESULT LButtonDown(DirectUI* bar) {
    bar->OnLButtonDown();
    return 0;
}

LRESULT LButtonUp(DirectUI* bar) {
    bar->OnLButtonUp();
    return 0;
}

LRESULT NcMouseMove(DirectUI* bar, WPARAM hitCode, LPARAM lParam) {
    return bar->OnNcMouseMove(hitCode, lParam);
}

// The bar is not null here. A handler can end with the object deleted, by WM_DESTROY directly or
// by a parent's answer to a notification, so nothing may use bar after a handler has returned.
LRESULT Dispatch(DirectUI* bar, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY: return Destroy(bar);
    case WM_SIZE: return bar->OnSize();
    case WM_PAINT: return Paint(bar);
    case WM_PRINTCLIENT: return PrintClient(bar, reinterpret_cast<HDC>(wParam));
    // Reports the background as erased. Paint covers the whole bar from an off-screen buffer, so
    // erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return bar->OnSetCursor(wParam, lParam);
    case WM_NCCALCSIZE: return bar->OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST: return bar->OnNcHitTest(lParam);
    case WM_NCPAINT: return bar->OnNcPaint(wParam);
    case WM_NCMOUSEMOVE: return NcMouseMove(bar, wParam, lParam);
    case WM_KEYDOWN: return 0;
    case WM_TIMER: return bar->OnTimer(wParam);
    case WM_CAPTURECHANGED: return bar->OnCaptureChanged(reinterpret_cast<HWND>(lParam));
    case WM_MOUSEMOVE: return MouseMove(bar, lParam);
    case WM_LBUTTONDOWN: return LButtonDown(bar);
    case WM_LBUTTONUP: return LButtonUp(bar);
    // Answering the wheel here keeps DefWindowProcW from passing it on to the parent window.
    case WM_MOUSEWHEEL: return 0;
    case WM_MOUSELEAVE: return MouseLeave(bar);

    case EBM_SETSINGLEEXPAND: return SetSingleExpand(bar, lParam);
    case EBM_GETSINGLEEXPAND: return Unsigned32(static_cast<UINT>(bar->singleExpand));
    case EBM_SETLOOK: return SetLook(bar, lParam);
    case EBM_GETLOOK: return Unsigned32(static_cast<UINT>(bar->scheme.look));
    case EBM_LOADMENU: return LoadMenuFrom(bar, RecordFrom<const EBLOADRES>(lParam));
    case EBM_LOADIMAGELIST: return LoadImageListFrom(bar, RecordFrom<const EBLOADRES>(lParam));
    case EBM_GETIDEALWIDTH: return bar->GetIdealWidth(static_cast<BOOL>(wParam));
    case EBM_LOADSCHEMEA: return LoadSchemeA(bar, RecordFrom<const char>(lParam));
    // A null path loads the theme's default file, which is what ApplyExplorerBarColorScheme relies
    // on.
    case EBM_LOADSCHEMEW: return bar->LoadScheme(RecordFrom<const wchar_t>(lParam));
    case EBM_SETBKIMAGEA: return SetBackgroundImageA(bar, RecordFrom<const EBBKIMAGE>(lParam));
    case EBM_SETBKIMAGEW: return bar->SetBackgroundImage(RecordFrom<const EBBKIMAGE>(lParam));

    case EBM_INSERTGROUPA: return InsertGroupA(bar, wParam, RecordFrom<const EBGROUP>(lParam));
    case EBM_INSERTGROUPW: return InsertGroupW(bar, wParam, RecordFrom<const EBGROUP>(lParam));
    case EBM_EXPANDGROUP: return bar->ExpandGroup(IndexFrom(wParam), static_cast<BOOL>(lParam));
    case EBM_EXPANDALL: return ExpandAll(bar, lParam);
    case EBM_SETGROUPTEXTA: return SetGroupTextA(bar, wParam, RecordFrom<const char>(lParam));
    case EBM_SETGROUPTEXTW: return bar->SetGroupText(IndexFrom(wParam), RecordFrom<const wchar_t>(lParam));
    // The host receives a plain pointer and no copy is made here. A bad index yields an empty
    // string, never null.
    case EBM_GETGROUPTEXT: return reinterpret_cast<LRESULT>(bar->GetGroupText(IndexFrom(wParam)));
    case EBM_SETGROUPID: return bar->SetGroupId(IndexFrom(wParam), static_cast<UINT>(lParam));
    case EBM_GETGROUPID: return Unsigned32(bar->GetGroupId(IndexFrom(wParam)));
    case EBM_DELETEGROUP: return bar->DeleteGroup(IndexFrom(wParam), true);
    case EBM_DELETEALLGROUPS: return DeleteAllGroups(bar);
    case EBM_FINDGROUP: return bar->FindGroup(IdFrom(wParam));
    // The target is cast as it stands, without the range check of IndexFrom, so a negative target
    // reaches MoveGroup unchanged.
    case EBM_MOVEGROUP: return bar->MoveGroup(IndexFrom(wParam), static_cast<int>(lParam));
    case EBM_SHOWGROUPHEADER: return bar->ShowGroupHeader(IndexFrom(wParam), static_cast<BOOL>(lParam));
    case EBM_SETGROUPDATA: return bar->SetGroupData(IndexFrom(wParam), static_cast<ULONG64>(lParam));
    case EBM_GETGROUPDATA: return bar->GetGroupData(IndexFrom(wParam));
    case EBM_ISGROUPEXPANDED: return bar->IsGroupExpanded(IndexFrom(wParam));
    case EBM_GETGROUPCOUNT: return bar->groups.GetCount();
    case EBM_SETGROUPSCHEME:
        return bar->SetGroupColorScheme(IndexFrom(wParam), RecordFrom<const char>(lParam));
    case EBM_GETGROUPITEMCOUNT: return bar->GetGroupItemCount(IndexFrom(wParam));
    case EBM_GETHEADERCOLORS: return bar->GetHeaderColors(IndexFrom(wParam), RecordFrom<EBCOLORS>(lParam));
    case EBM_GETITEMCOLORS: return bar->GetItemColors(IndexFrom(wParam), RecordFrom<EBCOLORS>(lParam));
    case EBM_DELETEEMPTYGROUPS: return bar->DeleteEmptyGroups();
    case EBM_GETGROUPRECT: return bar->GetGroupRect(IndexFrom(wParam), RecordFrom<RECT>(lParam));
    case EBM_GETGROUP: return bar->GetGroup(IndexFrom(wParam), RecordFrom<EBGROUP>(lParam));

    case EBM_INSERTITEMA: return InsertItemA(bar, wParam, RecordFrom<const EBITEM>(lParam), false);
    case EBM_INSERTITEMW: return InsertItemW(bar, wParam, RecordFrom<const EBITEM>(lParam), false);
    case EBM_INSERTSTATICA: return InsertItemA(bar, wParam, RecordFrom<const EBITEM>(lParam), true);
    case EBM_INSERTSTATICW: return InsertItemW(bar, wParam, RecordFrom<const EBITEM>(lParam), true);
    case EBM_SETITEMTEXTA: return SetItemTextA(bar, wParam, RecordFrom<const char>(lParam));
    case EBM_SETITEMTEXTW: return bar->SetItemText(IdFrom(wParam), RecordFrom<const wchar_t>(lParam));
    case EBM_GETITEMTEXT: return reinterpret_cast<LRESULT>(bar->GetItemText(IdFrom(wParam)));
    case EBM_SETITEMIMAGE: return bar->SetItemImage(IdFrom(wParam), static_cast<int>(lParam));
    case EBM_ENABLEITEM: return EnableItem(bar, wParam, lParam);
    case EBM_DELETEITEM: return DeleteItem(bar, wParam);
    case EBM_MOVEITEM: return bar->MoveItem(IdFrom(wParam), static_cast<UINT>(lParam));
    case EBM_MOVEITEMTOGROUP: return MoveItemToGroup(bar, wParam, lParam);
    // The id is passed in full width because SelectItem compares it with 0xFFFFFFFF to recognise a
    // request to clear the selection.
    case EBM_SELECTITEM: return bar->SelectItem(wParam, static_cast<BOOL>(static_cast<DWORD>(lParam)));
    case EBM_GETSELECTEDITEM: return Unsigned32(bar->GetSelectedItem());
    case EBM_GETITEMGROUP: return Unsigned32(bar->GetItemGroup(IdFrom(wParam)));
    case EBM_SETITEMDATA: return bar->SetItemData(IdFrom(wParam), static_cast<ULONG64>(lParam));
    case EBM_GETITEMDATA: return bar->GetItemData(IdFrom(wParam));
    case EBM_SETITEMIMAGEEFFECT: return SetItemImageEffect(bar, wParam, lParam);
    case EBM_GETITEMICON: return reinterpret_cast<LRESULT>(bar->GetItemIcon(IdFrom(wParam)));
    case EBM_GETNEXTITEM: return GetNextItem(bar, wParam, lParam);
    case EBM_ISITEMENABLED: return bar->IsItemEnabled(IdFrom(wParam));
    case EBM_GETITEMRECT: return bar->GetItemRect(IdFrom(wParam), RecordFrom<RECT>(lParam));
    case EBM_GETITEM: return bar->GetItem(IndexFrom(wParam), RecordFrom<EBITEM>(lParam));
    case EBM_GETITEMBYID: return bar->GetItemById(IdFrom(wParam), RecordFrom<EBITEM>(lParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A theme change makes a bar reload the theme's default definition file.
int ApplyExplorerBarScheme(HWND window) {
    return static_cast<int>(ApplyExplorerBarColorScheme(window));
}

// These two objects hand their callbacks over when they are constructed, during static
// initialisation, so no other code here has to call the functions.
const SchemeApplierRegistration g_ExplorerSchemeApplier("ExplorerBar", ApplyExplorerBarScheme);
const UnloadStepRegistration g_ExplorerBarUnload(UninitExplorerBar);

} // namespace

// ---- the mouse

void DirectUI::OnMouseMove(POINT point) {
    OnButtonsMouseMove(point);
    // While the button is held the hot header and item are frozen. The release therefore acts on
    // the item that was pressed, even if the pointer has moved off it.
    if (GetCapture() == window)
        return;
    // Recorded rectangles are in content coordinates. A point at y 20 with the bar scrolled by 50
    // is tested at y 70.
    POINT p = {point.x, point.y + scrollPos};
    CDirectUIGroup* header = nullptr;
    CDirectUIItem* item = nullptr;
    // The search ends at the first hit, and a group's header is tested before its items, so at
    // most one of the two pointers is set.
    for (int i = 0; i < groups.GetCount() && header == nullptr && item == nullptr; ++i) {
        if (groups[i]->HitTestHeader(p))
            header = groups[i];
        else
            item = groups[i]->HitTestItems(p);
    }
    // Both follow the point at every move: a single move from an item onto a header (touch,
    // pens, automation) must not leave the item hot for the click that follows.
    if (header != hotGroup) {
        // The old header loses its hot bit before the pointer moves on, and both rectangles are
        // repainted. Otherwise the old one would stay highlighted.
        if (hotGroup != nullptr) {
            hotGroup->state &= ~static_cast<DWORD>(CDirectUIGroup::Hot);
            Invalidate(&hotGroup->headerRect);
        }
        hotGroup = header;
        if (hotGroup != nullptr) {
            hotGroup->state |= CDirectUIGroup::Hot;
            Invalidate(&hotGroup->headerRect);
        }
    }
    if (item != hotItem) {
        if (hotItem != nullptr && hotItem->OnMouseLeave())
            Invalidate(&hotItem->rect);
        hotItem = item;
        if (hotItem != nullptr && hotItem->OnMouseEnter())
            Invalidate(&hotItem->rect);
    }
    // A TME_LEAVE request is used up by the one WM_MOUSELEAVE it produces. The flag avoids asking
    // at every move, and OnMouseLeave resets it so that the next move asks again.
    if (!mouseTracking) {
        mouseTracking = true;
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
    }
}

void DirectUI::OnMouseLeave() {
    mouseTracking = false;
    if (hotItem != nullptr && hotItem->OnMouseLeave()) {
        Invalidate(&hotItem->rect);
        hotItem = nullptr;
    }
    if (hotGroup != nullptr) {
        hotGroup->state &= ~static_cast<DWORD>(CDirectUIGroup::Hot);
        Invalidate(&hotGroup->headerRect);
        hotGroup = nullptr;
    }
}

LRESULT DirectUI::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    if (hotItem != nullptr && hotItem->OnSetCursor())
        return TRUE;
    // The hand is for headers only, and only when the hit code in the low word says client area.
    // Other parts of the window keep the default cursor.
    if (hotItem == nullptr && hotGroup != nullptr && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return DefWindowProcA(window, WM_SETCURSOR, wParam, lParam);
}

bool DirectUI::NotifyParent(NMEBGROUP& notice) {
    // Notifications can nest when the parent's handler causes another one. The destructor raises
    // only the innermost flag, so the outer pointer is kept on the stack, where it can still be
    // read after the object is gone.
    bool* outer = destroyed;
    bool gone = false;
    destroyed = &gone;
    SendMessageW(GetParent(window), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    // From here on no member may be used. The news is passed to the enclosing call, so that each
    // level returns false in turn.
    if (gone) {
        if (outer != nullptr)
            *outer = true;
        return false;
    }
    destroyed = outer;
    return true;
}

void DirectUI::ToggleHotGroup(CDirectUIGroup* group) {
    int index = IndexOfGroup(group);
    // The last group's recorded header top; where a paint left it out, its place in the
    // stack.
    const CDirectUIGroup* last = groups[groups.GetCount() - 1];
    // Read before Toggle, since SlideOpen needs the position from before the change.
    int lastTop = last->headerRect.top;
    if (last->headerRect.bottom == last->headerRect.top) {
        // Without a recorded header the place is summed up. With a margin of 10 and groups 100 and
        // 40 high in front of the last one, it is 10 + 110 + 50 = 170.
        lastTop = verticalMargin;
        for (int i = 0; i + 1 < groups.GetCount(); ++i)
            lastTop += groups[i]->GetHeight() + verticalMargin;
    }
    group->Toggle();
    Invalidate(&group->headerRect);
    // Paints the header's new state at once, before the other groups collapse and the slide
    // begins.
    UpdateWindow(window);
    if (!group->collapsed) {
        // Only opening a group collapses the others. They are closed before SlideOpen, so the
        // slide runs with the rest of the stack already in its final state.
        if (singleExpand == 1)
            for (int i = 0; i < groups.GetCount(); ++i)
                if (groups[i] != group)
                    groups[i]->Expand(FALSE);
        SlideOpen(index, lastTop);
    }
    Invalidate(nullptr);
    // The content height has changed with the group, so the scroll part is brought up to date
    // last.
    RefreshScroll();
}

void DirectUI::OnLButtonDown() {
    if (hotGroup != nullptr) {
        // Kept in a local because the parent can cause hotGroup to change or be cleared while it
        // handles the notification.
        CDirectUIGroup* group = hotGroup;
        NMEBGROUP notice = {};
        notice.hdr.hwndFrom = window;
        // The control id is an int. Going through INT_PTR keeps its sign, so an id of -1 arrives
        // with all 64 bits set.
        notice.hdr.idFrom = static_cast<UINT_PTR>(static_cast<INT_PTR>(GetDlgCtrlID(window)));
        notice.hdr.code = EBN_GROUPCHANGING;
        notice.group.cbSize = sizeof(EBGROUP);
        notice.group.index = IndexOfGroup(group);
        notice.group.text = group->GetText();
        notice.group.id = group->id;
        notice.group.expanded = !group->collapsed;
        notice.group.userData = group->userData;
        // The order of the two tests matters little to the parent but both end the click: a
        // destroyed bar must not be touched, and a nonzero cancel leaves the group as it is and
        // takes no capture.
        if (!NotifyParent(notice) || notice.cancel != 0)
            return;
        // The parent may have deleted the group while it was asked.
        if (IndexOfGroup(group) < 0)
            return;
        ToggleHotGroup(group);
        // The same record is sent again, now with the state after the toggle. The parent's answer
        // in cancel is not read this time.
        notice.hdr.code = EBN_GROUPCHANGED;
        notice.group.expanded = !group->collapsed;
        if (!NotifyParent(notice))
            return;
    }
    if (hotItem != nullptr && hotItem->OnLButtonDown())
        Invalidate(&hotItem->rect);
    // With the capture the release arrives here even when the pointer is outside the window by
    // then.
    SetCapture(window);
}

void DirectUI::OnLButtonUp() {
    // Without the capture there was no matching press in this bar, for instance when the parent
    // refused the toggle, so the release is ignored.
    if (GetCapture() != window)
        return;
    if (hotItem != nullptr) {
        if (hotItem->OnClick())
            Invalidate(&hotItem->rect);
        SelectItem(hotItem->id, TRUE);
    }
    ReleaseCapture();
}

// ---- the class

LRESULT CALLBACK ExplorerBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not leave a window procedure and run through the system code that called
    // it. The message is answered with 0 instead.
    try {
        auto* bar = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(window, 0));
        // The slot is empty for messages before WM_NCCREATE, such as WM_GETMINMAXINFO, and for
        // those after WM_DESTROY.
        if (bar == nullptr) {
            if (message == WM_NCCREATE)
                return NcCreate(window, wParam, lParam);
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return Dispatch(bar, window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// Can be called repeatedly. If the registration fails the atom stays 0, and the next call tries
// again.
KALVOX_API void InitExplorerBar() {
    if (g_ExplorerBarAtom != 0)
        return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // CS_GLOBALCLASS lets a window be created with another module's instance handle, as
    // CreateExplorerBarWindow does with that of the executable.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = ExplorerBarWndProc;
    // Room for one 64-bit pointer. Windows clears the extra bytes, and the window procedure
    // depends on that when it takes null to mean that no object exists yet.
    wc.cbWndExtra = 8;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ExplorerBar";
    g_ExplorerBarAtom = RegisterClassExW(&wc);
}

KALVOX_API HWND CreateExplorerBarWindow(HWND parent, UINT id, int x, int y, int cx, int cy) {
    InitExplorerBar();
    if (g_ExplorerBarAtom == 0)
        return nullptr;
    // For a child window the menu parameter carries the control id, which OnLButtonDown later
    // reads back with GetDlgCtrlID for its notifications.
    return CreateWindowExW(0, MAKEINTATOM(g_ExplorerBarAtom), nullptr, WS_CHILD | WS_VISIBLE, x, y, cx, cy,
                           parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void UninitExplorerBar() {
    if (g_ExplorerBarAtom == 0)
        return;
    UnregisterClassW(MAKEINTATOM(g_ExplorerBarAtom), nullptr);
    // Clearing the atom lets a later InitExplorerBar register the class again.
    g_ExplorerBarAtom = 0;
}

LRESULT ApplyExplorerBarColorScheme(HWND bar) {
    return SendMessageW(bar, EBM_LOADSCHEMEW, 0, 0);
}
