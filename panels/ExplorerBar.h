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
};
