// The explorer bar's control object: the scroll part, the look data, the background
// settings and the stack of groups, with the content height and the bar's widths.
#pragma once

#include <windows.h>

#include "core/PtrArray.h"
#include "core/Skin.h"
#include "panels/ExplorerGroup.h"
#include "panels/ExplorerScrollButton.h"

struct DirectUIBackground {
    DWORD flags; // low two bits the image kind; 0x10 Tile, 0x100 AbsOffset, 0x200 NoMirror
    int xOffset;
    int yOffset;
    Kalvo::CSkin image; // held by value: its end releases its cache entry
    SKINRECT source;
};

// Final: it is deleted through its own type and has no virtual destructor of its own.
class DirectUI final : public CDirectUIScroll {
public:
    DirectUI();
    ~DirectUI();

    int GetContentHeight() override;
    int CalcContentHeight();
    RECT* GetContentRect(RECT* out);
    int GetIdealWidth(BOOL skipCollapsed);
    void Invalidate(const RECT* contentRect);
    // The content rectangles of the first count groups, stacked below top (the slide offset
    // when painting, 0 for the layout pass).
    void GetGroupRects(int top, RECT* rects, int count);
    // Paints the whole bar through an off-screen buffer.
    void Paint(HDC dc);
    // Records the header and item rectangles without visible output.
    void Layout();
    // Slides the items of the group just expanded out of its header; lastGroupTop is the
    // last group's header top as it was recorded before the group was toggled.
    void SlideOpen(int groupIndex, int lastGroupTop);

    // Makes the control object of a new bar window and stores it in the extra bytes.
    static DirectUI* Create(HWND window);
    // Loads a definition file (null: the theme's default file).
    BOOL LoadScheme(const wchar_t* path);

    // Groups, by index.
    int InsertGroup(int index, const wchar_t* text, UINT id);
    BOOL ExpandGroup(int index, BOOL expand);
    void ExpandAll(BOOL expand);
    BOOL SetGroupText(int index, const wchar_t* text);
    const wchar_t* GetGroupText(int index) const;
    BOOL SetGroupId(int index, UINT id);
    UINT GetGroupId(int index) const;
    BOOL DeleteGroup(int index, bool invalidate);
    void DeleteAllGroups();
    int FindGroup(UINT id) const;
    BOOL MoveGroup(int from, int to);
    BOOL ShowGroupHeader(int index, BOOL show);
    BOOL SetGroupData(int index, ULONG64 data);
    LRESULT GetGroupData(int index) const;
    BOOL IsGroupExpanded(int index) const;
    int GetGroupItemCount(int index) const;
    BOOL SetGroupColorScheme(int index, const char* name);
    BOOL GetHeaderColors(int index, EBCOLORS* colors) const;
    BOOL GetItemColors(int index, EBCOLORS* colors) const;
    int DeleteEmptyGroups();
    BOOL GetGroupRect(int index, RECT* rect);
    BOOL GetGroup(int index, EBGROUP* record) const;

    // Items, by id: the first item with the id, searching the groups in order.
    BOOL InsertItem(int groupIndex, int position, const wchar_t* text, UINT id, int image, bool label);
    BOOL SetItemText(UINT id, const wchar_t* text);
    const wchar_t* GetItemText(UINT id) const;
    BOOL SetItemImage(UINT id, int image);
    void EnableItem(UINT id, BOOL enable);
    BOOL DeleteItem(UINT id);
    BOOL MoveItem(UINT id, UINT targetId);
    BOOL MoveItemToGroup(UINT id, int groupIndex, int position);
    BOOL SelectItem(WPARAM id, BOOL select);
    UINT GetSelectedItem() const;
    UINT GetItemGroup(UINT id) const;
    BOOL SetItemData(UINT id, ULONG64 data);
    LRESULT GetItemData(UINT id) const;
    BOOL SetItemImageEffect(UINT id, DWORD effect, BYTE alpha);
    HICON GetItemIcon(UINT id) const;
    UINT GetNextItem(UINT id, bool nextGroup, bool wrap) const;
    BOOL IsItemEnabled(UINT id) const;
    BOOL GetItemRect(UINT id, RECT* rect);
    BOOL GetItem(int groupIndex, EBITEM* record) const;
    BOOL GetItemById(UINT id, EBITEM* record) const;

    BOOL LoadFromMenu(HINSTANCE instance, UINT_PTR id, bool addEmpty);
    BOOL LoadImageList(HINSTANCE instance, UINT id, COLORREF mask, int cellWidth);
    BOOL SetBackgroundImage(const EBBKIMAGE* request);

    // The mouse.
    void OnMouseMove(POINT point);
    void OnMouseLeave();
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown();
    void OnLButtonUp();

    DirectUIScheme scheme;
    CDirectUIItem* hotItem;
    CDirectUIItem* selectedItem;
    CDirectUIGroup* hotGroup;
    int singleExpand;
    bool mouseTracking;
    int slideOffset;
    int horizontalMargin;
    int verticalMargin;
    DirectUIBackground background;
    CPtrArray<CDirectUIGroup> groups;
    // Set by a header click while it waits for the parent: the destructor raises it, so
    // that a parent that destroys the bar in its notification is noticed.
    bool* destroyed;

private:
    // The first group holding the id and its index; null when none does.
    CDirectUIGroup* FindItemGroup(UINT id, int* groupIndex) const;
    CDirectUIItem* FindItem(UINT id) const;
    int IndexOfGroup(const CDirectUIGroup* group) const;
    void ForgetPointersInto(const CDirectUIGroup* group);
    BOOL GetSchemeColors(int index, EBCOLORS* colors, int firstLook, int lookCount) const;
    // False when the bar was destroyed while the parent handled the notification.
    bool NotifyParent(NMEBGROUP& notice);
    void ToggleHotGroup(CDirectUIGroup* group);
};
