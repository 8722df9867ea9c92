/*
 * Holds the group and item operations of the explorer bar's control object, its height and width
 * sums, and the fillers that read menus, bitmaps and image files. Callers name a group by index
 * and an item by id; a lookup turns that into an object, the object does the work, and Invalidate
 * schedules the repaint. The bar owns its groups, while hotItem, selectedItem and hotGroup only
 * point into them, so they have to be cleared before their target is deleted. Header and item
 * rectangles are in content coordinates and can still be flat, in which case the getters run
 * Layout first.
 */
#include "panels/ExplorerBar.h"

#include "core/GdiHolders.h"
#include "core/StringConvert.h"
#include "KalvoxPanels.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

DirectUI::DirectUI()
    : hotItem(nullptr), selectedItem(nullptr), hotGroup(nullptr), singleExpand(0), mouseTracking(false),
      slideOffset(0), horizontalMargin(10), verticalMargin(10), background{0, 0, 0, {}, {}},
      destroyed(nullptr) {}

DirectUI::~DirectUI() {
    // While NotifyParent waits for the parent, this points to a bool on its stack. Raising it is
    // how that waiting call learns that the object is gone.
    if (destroyed != nullptr)
        *destroyed = true;
    // The groups were built with a pointer to the scheme member, so they are deleted here in the
    // body, while the scheme still exists.
    while (groups.GetCount() > 0)
        delete groups.RemoveAt(groups.GetCount() - 1);
}

// The window owns the object from here on: its pointer sits at offset 0 of the window's extra
// bytes, where the window procedure looks it up for each message. Out of memory gives null and
// leaves the slot untouched.
DirectUI* DirectUI::Create(HWND window) {
    DirectUI* bar = new (std::nothrow) DirectUI();
    if (bar == nullptr)
        return nullptr;
    bar->window = window;
    bar->scheme.window = window;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(bar));
    return bar;
}

int DirectUI::GetContentHeight() {
    return CalcContentHeight();
}

int DirectUI::CalcContentHeight() {
    WindowDC screen(nullptr);
    // Summed in 64 bits so that many tall groups cannot overflow before the clamp. With a margin
    // of 10 and groups 100 and 40 high the total is 10 + 110 + 50 = 170, which includes one margin
    // below the last group.
    LONGLONG total = verticalMargin;
    for (int i = 0; i < groups.GetCount(); ++i) {
        // GetHeight is read only after Measure has run for the group with the screen DC, so a
        // changed text or font is counted in the sum.
        groups[i]->Measure(screen);
        total += static_cast<LONGLONG>(groups[i]->GetHeight()) + verticalMargin;
    }
    return ClampExtent(total);
}

// Left, top and right come from the client area, but the bottom is the full content height, so the
// result can reach far below the visible part. It is meant for Invalidate, which takes off the
// scroll position.
RECT* DirectUI::GetContentRect(RECT* out) {
    GetClientRect(window, out);
    out->bottom = CalcContentHeight();
    return out;
}

int DirectUI::GetIdealWidth(BOOL skipCollapsed) {
    WindowDC screen(nullptr);
    int widest = 0;
    for (int i = 0; i < groups.GetCount(); ++i) {
        CDirectUIGroup* group = groups[i];
        if (skipCollapsed && group->collapsed)
            continue;
        widest = std::max(widest, group->CalcIdealWidth(screen));
    }
    // The scroll bar's width counts only while the window has the WS_VSCROLL style. A widest group
    // of 150, a 17 pixel scroll bar and margins of 10 give 150 + 17 + 20 + 2 = 189.
    if (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL)
        widest += GetSystemMetrics(SM_CXVSCROLL);
    return widest + 2 * horizontalMargin + 2;
}

// Takes content coordinates, or null for the whole client area. With scrollPos at 50, a rectangle
// from 70 to 90 is invalidated at 20 to 40 in the window. The background is not marked for
// erasing.
void DirectUI::Invalidate(const RECT* contentRect) {
    if (contentRect == nullptr) {
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    RECT client = *contentRect;
    client.top -= scrollPos;
    client.bottom -= scrollPos;
    InvalidateRect(window, &client, FALSE);
}

void DirectUI::GetGroupRects(int top, RECT* rects, int count) {
    RECT client = {};
    GetClientRect(window, &client);
    int bottom = top;
    // Stops at the shorter of count and the number of groups, so entries of rects beyond the last
    // group are left as the caller had them.
    for (int i = 0; i < count && i < groups.GetCount(); ++i) {
        rects[i].left = horizontalMargin;
        rects[i].right = client.right - horizontalMargin;
        rects[i].top = EdgeBelow(bottom, verticalMargin);
        rects[i].bottom = EdgeBelow(rects[i].top, groups[i]->GetHeight());
        bottom = rects[i].bottom;
    }
}

// ---- records handed by hosts

namespace {

// The stock getters test the first bytes of a host's record before they touch it; the
// bytes written after that (up to the caller's size) are tested as well, so that a short
// record at the end of a page is refused rather than written past.
bool IsWritable(const void* record, size_t size) {
    // A size of zero passes without a look at the pointer, since nothing will be written then.
    return size == 0 || !IsBadWritePtr(const_cast<void*>(record), size);
}

} // namespace

// ---- lookups

CDirectUIGroup* DirectUI::FindItemGroup(UINT id, int* groupIndex) const {
    // Ids are not checked for being unique. With a duplicate, the group that comes first in the
    // stack wins and the later item cannot be reached by id.
    for (int i = 0; i < groups.GetCount(); ++i) {
        if (groups[i]->FindItemIndex(id) >= 0) {
            if (groupIndex != nullptr)
                *groupIndex = i;
            return groups[i];
        }
    }
    return nullptr;
}

CDirectUIItem* DirectUI::FindItem(UINT id) const {
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    return group != nullptr ? group->FindItem(id) : nullptr;
}

// Compares pointers only and never reads through the argument, so it can also tell whether a group
// that may already be deleted is still in the bar.
int DirectUI::IndexOfGroup(const CDirectUIGroup* group) const {
    for (int i = 0; i < groups.GetCount(); ++i)
        if (groups[i] == group)
            return i;
    return -1;
}

// Has to run before the group is deleted, because it walks the group's items to see whether the
// hot or the selected one is among them. It frees nothing itself.
void DirectUI::ForgetPointersInto(const CDirectUIGroup* group) {
    if (hotGroup == group)
        hotGroup = nullptr;
    for (int i = 0; i < group->items.GetCount(); ++i) {
        if (hotItem == group->items[i])
            hotItem = nullptr;
        if (selectedItem == group->items[i])
            selectedItem = nullptr;
    }
}

// ---- groups

int DirectUI::InsertGroup(int index, const wchar_t* text, UINT id) {
    // The unique_ptr owns the group until the array has taken it, so each early return frees it. A
    // group whose constructor left it without text is refused as well.
    std::unique_ptr<CDirectUIGroup> group(new (std::nothrow) CDirectUIGroup(&scheme, text, id));
    if (group == nullptr || group->text == nullptr)
        return -1;
    int at = groups.InsertAt(index, group.get());
    if (at < 0)
        return -1;
    group.release();
    Invalidate(nullptr);
    return at;
}

BOOL DirectUI::ExpandGroup(int index, BOOL expand) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    // The result of Expand decides only about the repaint. The method returns TRUE for any valid
    // index, even when the group was already in the wanted state.
    if (group->Expand(expand))
        Invalidate(nullptr);
    return TRUE;
}

void DirectUI::ExpandAll(BOOL expand) {
    for (int i = 0; i < groups.GetCount(); ++i)
        ExpandGroup(i, expand);
}

BOOL DirectUI::SetGroupText(int index, const wchar_t* text) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    group->SetText(text);
    Invalidate(nullptr);
    return TRUE;
}

const wchar_t* DirectUI::GetGroupText(int index) const {
    CDirectUIGroup* group = groups.GetAt(index);
    return group != nullptr ? group->GetText() : L"";
}

BOOL DirectUI::SetGroupId(int index, UINT id) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    group->id = id;
    return TRUE;
}

UINT DirectUI::GetGroupId(int index) const {
    CDirectUIGroup* group = groups.GetAt(index);
    // The value for a bad index is also a possible id, so a host that uses 0xFFFFFFFF as a group
    // id cannot tell the two apart.
    return group != nullptr ? group->id : 0xFFFFFFFF;
}

BOOL DirectUI::DeleteGroup(int index, bool invalidate) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    // The order matters: the pointers are compared with the group's items, which are gone after
    // the delete.
    ForgetPointersInto(group);
    delete groups.RemoveAt(index);
    if (invalidate)
        Invalidate(nullptr);
    return TRUE;
}

void DirectUI::DeleteAllGroups() {
    hotItem = nullptr;
    selectedItem = nullptr;
    hotGroup = nullptr;
    while (groups.GetCount() > 0)
        delete groups.RemoveAt(groups.GetCount() - 1);
}

int DirectUI::FindGroup(UINT id) const {
    for (int i = 0; i < groups.GetCount(); ++i)
        if (groups[i]->id == id)
            return i;
    return -1;
}

BOOL DirectUI::MoveGroup(int from, int to) {
    // The target index counts in the list without the moved group. Moving 0 to 1 in A, B, C first
    // leaves B, C and then gives B, A, C.
    CDirectUIGroup* group = groups.RemoveAt(from);
    if (group == nullptr)
        return FALSE;
    // Removing one never shrinks the block, so the group always finds room again.
    groups.InsertAt(to, group);
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::ShowGroupHeader(int index, BOOL show) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    if (group->ShowHeader(show != FALSE))
        Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::SetGroupData(int index, ULONG64 data) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (group == nullptr)
        return FALSE;
    group->userData = data;
    return TRUE;
}

LRESULT DirectUI::GetGroupData(int index) const {
    CDirectUIGroup* group = groups.GetAt(index);
    // As with the group id, a stored value of -1 looks the same as a missing group.
    return group != nullptr ? static_cast<LRESULT>(group->userData) : -1;
}

BOOL DirectUI::IsGroupExpanded(int index) const {
    CDirectUIGroup* group = groups.GetAt(index);
    return group != nullptr && !group->collapsed;
}

int DirectUI::GetGroupItemCount(int index) const {
    CDirectUIGroup* group = groups.GetAt(index);
    return group != nullptr ? group->items.GetCount() : -1;
}

BOOL DirectUI::SetGroupColorScheme(int index, const char* name) {
    CDirectUIGroup* group = groups.GetAt(index);
    // Works only while the look in use is a colour scheme definition. The name is compared without
    // regard to case, and the group keeps the index of the scheme found, not its name.
    if (scheme.look != DirectUIScheme::ColorSchemeDefinition || group == nullptr || name == nullptr)
        return FALSE;
    for (int i = 0; i < scheme.colorSchemes.GetCount(); ++i) {
        const char* schemeName = scheme.colorSchemes[i]->name;
        if (schemeName != nullptr && lstrcmpiA(schemeName, name) == 0) {
            group->schemeIndex = i;
            Invalidate(nullptr);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DirectUI::GetSchemeColors(int index, EBCOLORS* colors, int firstLook, int lookCount) const {
    CDirectUIGroup* group = groups.GetAt(index);
    // The first 8 bytes are the size and the state, the two fields read from the caller's record
    // before anything is written to it.
    if (scheme.look != DirectUIScheme::ColorSchemeDefinition || !IsWritable(colors, 8) || group == nullptr)
        return FALSE;
    const ColorSchemeGroup* own = scheme.colorSchemes.GetAt(group->schemeIndex);
    // The state is relative to firstLook, so this range check keeps a header query from running on
    // into the item looks. With lookCount 4, states 0 to 3 are accepted.
    if (own == nullptr || colors->state < 0 || colors->state >= lookCount)
        return FALSE;
    const ColorSchemeLook& look = own->looks[firstLook + colors->state];
    EBCOLORS built = {};
    // The caller's cbSize limits what is written. A record that gives 16 receives the size, the
    // state and both background colours, and its border and text colour stay as they were.
    UINT size = std::min<UINT>(colors->cbSize, sizeof(EBCOLORS));
    if (!IsWritable(colors, size))
        return FALSE;
    built.cbSize = size;
    built.state = colors->state;
    built.background[0] = look.background[0];
    built.background[1] = look.background[1];
    built.border = look.border;
    built.textColor = look.textColor;
    std::memcpy(colors, &built, size);
    return TRUE;
}

BOOL DirectUI::GetHeaderColors(int index, EBCOLORS* colors) const {
    return GetSchemeColors(index, colors, ColorSchemeGroup::HeaderCollapsed, 4);
}

BOOL DirectUI::GetItemColors(int index, EBCOLORS* colors) const {
    return GetSchemeColors(index, colors, ColorSchemeGroup::ItemNormal, 5);
}

int DirectUI::DeleteEmptyGroups() {
    int deleted = 0;
    for (int i = 0; i < groups.GetCount();) {
        // After a deletion the next group has moved to index i, so i advances only when a group is
        // kept. For empty, empty, full the index stays at 0 twice, then goes to 1, and the result
        // is 2. The single repaint comes after the loop.
        if (groups[i]->items.GetCount() == 0 && DeleteGroup(i, false))
            ++deleted;
        else
            ++i;
    }
    if (deleted > 0)
        Invalidate(nullptr);
    return deleted;
}

BOOL DirectUI::GetGroupRect(int index, RECT* rect) {
    CDirectUIGroup* group = groups.GetAt(index);
    if (!IsWritable(rect, sizeof(RECT)) || group == nullptr)
        return FALSE;
    // A header without height has not been recorded yet, so a layout pass fills it in before the
    // answer is copied.
    if (group->headerRect.bottom == group->headerRect.top)
        Layout();
    *rect = group->headerRect;
    return TRUE;
}

BOOL DirectUI::GetGroup(int index, EBGROUP* record) const {
    CDirectUIGroup* group = groups.GetAt(index);
    if (!IsWritable(record, 4) || group == nullptr)
        return FALSE;
    // The reply is built in a zeroed local and copied as one block, so fields not set here reach
    // the caller as zero, and a caller with a smaller cbSize gets just the front part.
    EBGROUP built = {};
    UINT size = std::min<UINT>(record->cbSize, sizeof(EBGROUP));
    if (!IsWritable(record, size))
        return FALSE;
    built.cbSize = size;
    built.index = index;
    built.text = group->GetText();
    built.id = group->id;
    built.expanded = !group->collapsed;
    built.userData = group->userData;
    std::memcpy(record, &built, size);
    return TRUE;
}

// ---- items

BOOL DirectUI::InsertItem(int groupIndex, int position, const wchar_t* text, UINT id, int image, bool label) {
    CDirectUIGroup* group = groups.GetAt(groupIndex);
    if (group == nullptr)
        return FALSE;
    // Both kinds are held as CDirectUIItem. The label kind takes no image, so the image argument
    // is ignored for it.
    std::unique_ptr<CDirectUIItem> item(label ? new (std::nothrow) CDirectUIItemStatic(&scheme, text, id)
                                              : new (std::nothrow) CDirectUIItem(&scheme, text, id, image));
    // The group takes the item over only when InsertItem succeeds. On any failure the unique_ptr
    // still owns it and deletes it.
    if (item == nullptr || item->text == nullptr || !group->InsertItem(position, item.get()))
        return FALSE;
    item.release();
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::SetItemText(UINT id, const wchar_t* text) {
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    if (group == nullptr)
        return FALSE;
    // Not repainted: the new text shows at the next paint.
    group->FindItem(id)->SetText(text);
    return TRUE;
}

const wchar_t* DirectUI::GetItemText(UINT id) const {
    CDirectUIItem* item = FindItem(id);
    return item != nullptr ? item->GetText() : L"";
}

BOOL DirectUI::SetItemImage(UINT id, int image) {
    CDirectUIItem* item = FindItem(id);
    if (item == nullptr)
        return FALSE;
    item->image = image;
    Invalidate(nullptr);
    return TRUE;
}

void DirectUI::EnableItem(UINT id, BOOL enable) {
    for (int i = 0; i < groups.GetCount(); ++i) {
        // The first group that reports success ends the search. Only the rectangle of that item is
        // repainted, and an unknown id changes nothing.
        if (groups[i]->EnableItem(id, enable)) {
            RECT rect = groups[i]->FindItem(id)->rect;
            Invalidate(&rect);
            return;
        }
    }
}

BOOL DirectUI::DeleteItem(UINT id) {
    // Both pointers are dropped before the search, as the item they may point to is freed by the
    // group's DeleteItem below.
    if (hotItem != nullptr && hotItem->id == id)
        hotItem = nullptr;
    if (selectedItem != nullptr && selectedItem->id == id)
        selectedItem = nullptr;
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    if (group == nullptr || !group->DeleteItem(id))
        return FALSE;
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::MoveItem(UINT id, UINT targetId) {
    CDirectUIGroup* target = FindItemGroup(targetId, nullptr);
    if (target == nullptr)
        return FALSE;
    // The position is read before the item is detached. Within one group, moving A onto C in A, B,
    // C uses position 2 and gives B, C, A, while moving C onto A uses position 0 and gives C, A,
    // B.
    int position = target->FindItemIndex(targetId);
    CDirectUIGroup* source = FindItemGroup(id, nullptr);
    if (source == nullptr)
        return FALSE;
    // The object itself moves and is not rebuilt, so hotItem and selectedItem stay valid when they
    // point to it. Between the two calls no group owns it.
    CDirectUIItem* item = source->DetachItem(id);
    // Detaching never shrinks a block, so the item always finds room again.
    target->InsertItem(position, item);
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::MoveItemToGroup(UINT id, int groupIndex, int position) {
    CDirectUIGroup* target = groups.GetAt(groupIndex);
    CDirectUIGroup* source = FindItemGroup(id, nullptr);
    // Both groups are checked before anything is detached, so a bad index or an unknown id leaves
    // the bar as it was.
    if (target == nullptr || source == nullptr)
        return FALSE;
    CDirectUIItem* item = source->DetachItem(id);
    if (!target->InsertItem(position, item)) {
        // Only growing another group's block can fail: put the item back.
        if (!source->InsertItem(-1, item)) {
            ForgetPointersInto(source);
            delete item;
        }
        return FALSE;
    }
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::SelectItem(WPARAM id, BOOL select) {
    // A new selection replaces the old one. An id of 0xFFFFFFFF or above, such as -1 from a host,
    // clears the selection even when select is zero. Selecting the selected item again skips this
    // step, so it gets no OnDeselect.
    if ((select || id >= 0xFFFFFFFF) && selectedItem != nullptr && selectedItem->id != id) {
        if (selectedItem->OnDeselect()) {
            RECT rect = selectedItem->rect;
            Invalidate(&rect);
        }
        selectedItem = nullptr;
    }
    // With an image definition the whole content is repainted, and this happens even when the id
    // turns out to be unknown.
    if (scheme.look == DirectUIScheme::ImageDefinition) {
        RECT content;
        Invalidate(GetContentRect(&content));
    }
    CDirectUIItem* item = FindItem(static_cast<UINT>(id));
    if (item == nullptr)
        return FALSE;
    if (select) {
        item->state |= CDirectUIItem::Selected;
        selectedItem = item;
    } else {
        item->state &= ~static_cast<DWORD>(CDirectUIItem::Selected);
        // Another selected item stays the selected one.
        if (selectedItem == item)
            selectedItem = nullptr;
    }
    RECT rect = item->rect;
    Invalidate(&rect);
    return TRUE;
}

UINT DirectUI::GetSelectedItem() const {
    return selectedItem != nullptr ? selectedItem->id : 0;
}

UINT DirectUI::GetItemGroup(UINT id) const {
    int index = -1;
    return FindItemGroup(id, &index) != nullptr ? static_cast<UINT>(index) : 0xFFFFFFFF;
}

BOOL DirectUI::SetItemData(UINT id, ULONG64 data) {
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    return group != nullptr && group->SetItemData(id, data);
}

LRESULT DirectUI::GetItemData(UINT id) const {
    CDirectUIItem* item = FindItem(id);
    return item != nullptr ? static_cast<LRESULT>(item->userData) : -1;
}

BOOL DirectUI::SetItemImageEffect(UINT id, DWORD effect, BYTE alpha) {
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    if (group == nullptr || !group->SetItemImageEffect(id, effect, alpha))
        return FALSE;
    Invalidate(nullptr);
    return TRUE;
}

HICON DirectUI::GetItemIcon(UINT id) const {
    CDirectUIItem* item = FindItem(id);
    return item != nullptr ? item->CreateIcon() : nullptr;
}

UINT DirectUI::GetNextItem(UINT id, bool nextGroup, bool wrap) const {
    int count = groups.GetCount();
    for (int i = 0; i < count; ++i) {
        UINT next = groups[i]->GetNextItemId(id);
        // Here 0 means that the id is not in this group, and getting the same id back means that
        // it is the group's last item.
        if (next == 0)
            continue;
        if (next != id)
            return next;
        // With groups {1, 2} and {3}, id 2 gives 1 when only wrap is set and 3 when nextGroup is
        // set. From id 3, nextGroup together with wrap goes back to the first group and gives 1.
        if (!nextGroup)
            return wrap ? groups[i]->GetItemId(0) : 0;
        if (i == count - 1)
            return wrap ? groups[0]->GetItemId(0) : 0;
        return groups[i + 1]->GetItemId(0);
    }
    return 0;
}

BOOL DirectUI::IsItemEnabled(UINT id) const {
    CDirectUIItem* item = FindItem(id);
    return item != nullptr && (item->state & CDirectUIItem::Disabled) == 0;
}

BOOL DirectUI::GetItemRect(UINT id, RECT* rect) {
    CDirectUIGroup* group = FindItemGroup(id, nullptr);
    if (!IsWritable(rect, sizeof(RECT)) || group == nullptr)
        return FALSE;
    *rect = *group->GetItemRect(id);
    // A flat rectangle means that the item has no recorded place yet. After the layout it is read
    // again, and it may still be flat if the layout gave the item no place.
    if (rect->bottom == rect->top) {
        Layout();
        *rect = *group->GetItemRect(id);
    }
    return TRUE;
}

BOOL DirectUI::GetItem(int groupIndex, EBITEM* record) const {
    CDirectUIGroup* group = groups.GetAt(groupIndex);
    // The item index, read and written here, follows the size.
    if (!IsWritable(record, 8) || group == nullptr)
        return FALSE;
    EBITEM built = {};
    // The index is taken from the caller's record before the copy below overwrites that record.
    if (!group->GetItemInfo(record->index, &built))
        return FALSE;
    UINT size = std::min<UINT>(record->cbSize, sizeof(EBITEM));
    if (!IsWritable(record, size))
        return FALSE;
    built.cbSize = size;
    std::memcpy(record, &built, size);
    return TRUE;
}

BOOL DirectUI::GetItemById(UINT id, EBITEM* record) const {
    int groupIndex = -1;
    CDirectUIGroup* group = FindItemGroup(id, &groupIndex);
    if (!IsWritable(record, 8) || group == nullptr)
        return FALSE;
    // The index found by id is written into the caller's record because GetItem reads it from
    // there. It stays written even if GetItem then refuses the record's size.
    record->index = group->FindItemIndex(id);
    return GetItem(groupIndex, record);
}

// ---- filling from resources

namespace {

struct MenuEntry {
    wchar_t text[256];
    UINT id;
    HMENU submenu;
};

// The text is cut to 255 characters and a terminator. The info structure is set up afresh for each
// call because GetMenuItemInfoW changes cch.
bool ReadMenuEntry(HMENU menu, int position, UINT mask, MenuEntry& entry) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = mask;
    entry.text[0] = 0;
    info.dwTypeData = entry.text;
    info.cch = 256;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info))
        return false;
    entry.text[255] = 0;
    entry.id = info.wID;
    entry.submenu = (mask & MIIM_SUBMENU) ? info.hSubMenu : nullptr;
    return true;
}

} // namespace

BOOL DirectUI::LoadFromMenu(HINSTANCE instance, UINT_PTR id, bool addEmpty) {
    // A value that fits in 16 bits is a resource id; a larger one is taken as a menu handle.
    // Either way the menu is destroyed at the end, so a host that passes its own handle must not
    // use it afterwards.
    HMENU menu = (id >> 16) != 0 ? reinterpret_cast<HMENU>(id)
                                 : LoadMenuW(instance, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    if (menu == nullptr || !IsMenu(menu))
        return FALSE;
    int image = 0;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuEntry entry;
        if (!ReadMenuEntry(menu, i, MIIM_STRING | MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE, entry))
            continue;
        int subCount = entry.submenu != nullptr ? GetMenuItemCount(entry.submenu) : 0;
        // GetMenuItemCount gives -1 on failure, which counts as empty here. When empty entries are
        // wanted, a count of 0 or -1 just makes the item loop below run zero times.
        if (!addEmpty && subCount <= 0)
            continue;
        int groupIndex = InsertGroup(-1, entry.text, static_cast<UINT>(i));
        if (groupIndex < 0)
            continue;
        // The group id and the header image are both the position in the menu. Item images are
        // numbered on across the groups: after a first submenu of three items the next one starts
        // at 3.
        groups[groupIndex]->headerImage = entry.submenu != nullptr ? i : -1;
        for (int j = 0; j < subCount; ++j) {
            MenuEntry item;
            if (ReadMenuEntry(entry.submenu, j, MIIM_STRING | MIIM_ID, item))
                InsertItem(groupIndex, -1, item.text, item.id, image++, false);
        }
    }
    DestroyMenu(menu);
    Invalidate(nullptr);
    return TRUE;
}

BOOL DirectUI::LoadImageList(HINSTANCE instance, UINT id, COLORREF mask, int cellWidth) {
    // The number of pictures is the bitmap's width divided by the cell width.
    if (cellWidth < 1)
        return FALSE;
    GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(static_cast<WORD>(id)), IMAGE_BITMAP, 0, 0, 0)));
    if (bitmap.get() == nullptr)
        return FALSE;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    // The old list is given up only once the new bitmap has loaded, so a wrong resource id leaves
    // the present pictures in place.
    if (scheme.itemImages != nullptr) {
        ImageList_Destroy(scheme.itemImages);
        scheme.itemImages = nullptr;
    }
    // A bitmap 256 pixels wide with cells of 16 gives 16 pictures, each as high as the bitmap. The
    // colour passed as mask becomes the transparent one.
    scheme.itemImages =
        ImageList_Create(cellWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, info.bmWidth / cellWidth, 0);
    if (scheme.itemImages != nullptr)
        ImageList_AddMasked(scheme.itemImages, bitmap, mask);
    Invalidate(nullptr);
    return scheme.itemImages != nullptr;
}

BOOL DirectUI::SetBackgroundImage(const EBBKIMAGE* request) {
    if (request == nullptr)
        return FALSE;
    // Only the low two bits choose the kind, so flags of 0x12 mean kind 2 with the tile bit. Kind
    // 0 removes the image, kind 1 is refused before anything changes, and kinds 2 and 3 load a
    // file.
    DWORD kind = request->flags & 3;
    if (kind == 1)
        return FALSE;
    if (kind == 0) {
        background.image.Unload();
    } else {
        // The old image goes first. If the path is missing or the file does not load, the bar is
        // left without an image, while the flags and offsets keep their earlier values.
        background.image.Unload();
        if (request->path == nullptr)
            return FALSE;
        std::string path = ConvertToAnsi(request->path);
        if (path.empty() || !background.image.LoadFromFileA(path.c_str()))
            return FALSE;
    }
    background.flags = request->flags;
    background.xOffset = request->xOffset;
    background.yOffset = request->yOffset;
    Invalidate(nullptr);
    return TRUE;
}
