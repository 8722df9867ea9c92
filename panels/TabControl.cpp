/*
 * Repaints a stock tab control from a skin file and its image while the control keeps doing its
 * own layout, selection and scrolling. kalCustomizeTabControl loads the image, reads the file into
 * a TabControlSkin, sets font and tab size, and then subclasses the window. The record hangs on
 * the window as a property, and TabControlSubclassProc looks it up for each message. Painting asks
 * the control for its tab rectangles and strip height, then layers background, page, frames and
 * tabs. Messages not handled here go to the previous procedure, which also sees WM_NCDESTROY
 * before the record is freed.
 */
#include "panels/TabControl.h"

#include "core/ComponentRegistry.h"

#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/DcAlpha.h"
#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/Measure.h"
#include "core/MemPaint.h"
#include "core/ModulePath.h"
#include "core/Profile.h"
#include "core/SkinSlices.h"
#include "core/ThemeRecords.h"
#include "core/WindowSubclass.h"

namespace {

const char kSkinProperty[] = "Kalvo::TabControl";
constexpr int kTextLength = 256;
// The id the stock control gives its scroll arrows.
constexpr int kSpinId = 1;

// Indexed by TabLook, as is kItemImageKeys, so the order of the entries must follow the values of
// that enumeration.
const char* const kLookSections[kTabLookCount] = {"Item", "Hot Item", "Selected Item", "Hot Selected Item"};
const char* const kItemImageKeys[kTabLookCount] = {"Normal", "Hot", "Selected", "Hot Selected"};
const char* const kSliceKeys[kSliceCount] = {"Left", "Middle", "Right"};
const TabLook kReadOrder[kTabLookCount] = {kTabNormal, kTabSelected, kTabHot, kTabHotSelected};

// Declared early because DropSkin and Subclass need its address.
LRESULT CALLBACK TabControlSubclassProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam);

// A COLORREF uses the low 24 bits; the skin's background and page colours carry their opacity in
// the top byte.
BYTE AlphaOf(DWORD colour) {
    return static_cast<BYTE>(colour >> 24);
}

// A replaced window procedure may be a handle and not a plain address, so it has to be called
// through CallWindowProc, in the form that fits the window's character set. Code here also uses
// this to ask the stock control something without passing through our own handlers.
LRESULT CallPrevious(const TabControlSkin* skin, HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWindowUnicode(tab))
        return CallWindowProcW(skin->previousProc, tab, message, wParam, lParam);
    return CallWindowProcA(skin->previousProc, tab, message, wParam, lParam);
}

// Text and image index of a tab; an empty text when it has none.
int GetTabText(HWND tab, int index, wchar_t (&text)[kTextLength]) {
    text[0] = 0;
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = kTextLength;
    // Preset to -1, which MeasureTabs and LayoutContent take to mean that the tab has no image.
    item.iImage = -1;
    if (!SendMessageW(tab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item)))
        return -1;
    // Text that fills the buffer might arrive without its terminator.
    text[kTextLength - 1] = 0;
    return item.iImage;
}

// ---- the tab skin file ----

// A value written with "#" keeps the alpha the colour reader gives it; every other
// form is opaque.
DWORD ReadAlphaColour(CProfile& profile, const char* key, COLORREF defaultValue) {
    const char* value = profile.GetString(key);
    DWORD colour = profile.GetColor(key, defaultValue);
    // A missing key counts as opaque too. That matters for defaults from GetSysColor, whose top
    // byte is 0 and would otherwise read as fully transparent.
    if (value == nullptr || value[0] != '#')
        colour |= 0xFF000000;
    return colour;
}

// A case-insensitive search inside the value, so one value can hold several words: "NoBorder
// TopDivider" sets both options in ReadGeneral.
bool ValueHas(CProfile& profile, const char* key, const char* word) {
    const char* value = profile.GetString(key);
    return value != nullptr && StrStrIA(value, word) != nullptr;
}

void ReadSlices(CProfile& profile, SKINRECT (&slices)[kSliceCount]) {
    for (int i = 0; i < kSliceCount; ++i)
        slices[i] = ReadSkinRect(profile, kSliceKeys[i]);
}

void ReadGeneral(CProfile& profile, TabControlSkin* skin) {
    // The selected section stays in force for the reads that follow, so each group of keys needs
    // its own SelectSection first.
    profile.SelectSection("General");
    skin->backgroundColor = ReadAlphaColour(profile, "Background Color", GetSysColor(COLOR_BTNFACE));
    skin->pageColor = ReadAlphaColour(profile, "Highlight Background Color", 0xFFFFFFFF);
    COLORREF frame = profile.GetColor("Frame Color", 0);
    // The mask clears the top byte, leaving a plain RGB value for the brush.
    skin->frameBrush.reset(CreateSolidBrush(frame & 0x00FFFFFF));
    skin->border = !ValueHas(profile, "Frame Style", "NoBorder");
    skin->topDivider = ValueHas(profile, "Frame Style", "TopDivider");
    skin->textBelowImage = ValueHas(profile, "Text Alignment", "Bottom") ? 1 : 0;
    profile.ReadRect("Text Margins", skin->textMargins);
    skin->padding = profile.GetInt("Padding", 0);
}

void ReadLook(CProfile& profile, TabControlSkin* skin, TabLook look) {
    profile.SelectSection(kLookSections[look]);
    bool selected = look == kTabSelected || look == kTabHotSelected;
    ReadSlices(profile, skin->items[look]);
    // Selected looks are widened unless the file says otherwise, which makes the selected tab
    // overlap its neighbours in TabSkin_DrawItem.
    skin->widen[look] = profile.GetInt("Widen", selected ? 1 : 0) != 0;
    skin->textColors[look] = profile.GetColor("Text Color", 0);
    skin->textAttributes[look] = profile.GetFontAttributes("Text attributes", 0);
    int offset[2];
    if (!profile.ReadPoint("Content Offset", offset) && selected)
        offset[1] = -2;
    skin->contentOffsets[look] = POINT{offset[0], offset[1]};
}

// Leaves hotIndex, previousProc and passThrough alone, so it can refill the record of a control
// that is already subclassed.
void ReadSkinFile(CProfile& profile, TabControlSkin* skin) {
    ReadGeneral(profile, skin);
    for (TabLook look : kReadOrder)
        ReadLook(profile, skin, look);
    profile.SelectSection("Item Images");
    for (int look = 0; look < kTabLookCount; ++look)
        skin->itemImages[look] = ReadSkinRect(profile, kItemImageKeys[look]);
    profile.SelectSection("Background");
    skin->backgroundStretch = ValueHas(profile, "Type", "Stretch") ? 1 : 0;
    ReadSlices(profile, skin->background);
}

// ---- measuring ----

SIZE IconSize(HWND tab, const TabControlSkin* skin) {
    SIZE size = {0, 0};
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
    if (list != nullptr) {
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(list, &cx, &cy))
            size = SIZE{cx, cy};
        return size;
    }
    // Without an image list the icons come from the skin image, where each look has its own cell
    // size. The largest width and height are taken so that a tab has room for whichever look it
    // shows.
    for (const SKINRECT& cell : skin->itemImages) {
        size.cx = std::max<LONG>(size.cx, cell.width);
        size.cy = std::max<LONG>(size.cy, cell.height);
    }
    return size;
}

// The first look, in look order, whose text is bold; -1 when none is.
int FirstBoldLook(const TabControlSkin* skin) {
    for (int look = 0; look < kTabLookCount; ++look)
        if (skin->textAttributes[look] & CFontSet::Bold)
            return look;
    return -1;
}

struct TabMeasure {
    int width;
    int height;
    int boldExtra; // how much wider the bold look makes the last tab's text
};

// The control is given one size for its tabs, so width and height are the largest over all of
// them. A text 60 wide with side margins of 6 and an icon of 16 needs 60 + 12 + 16 = 88; with the
// text below the image the icon adds to the height instead.
TabMeasure MeasureTabs(HWND tab, TabControlSkin* skin) {
    TabMeasure measure = {0, 0, 0};
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    if (count <= 0)
        return measure;
    SIZE icon = IconSize(tab, skin);
    int boldLook = FirstBoldLook(skin);
    HFONT base = skin->fonts.GetBaseFont();
    const int* margins = skin->textMargins;
    for (int i = 0; i < count; ++i) {
        wchar_t text[kTextLength];
        int image = GetTabText(tab, i, text);
        SIZE extent = GetTextExtentForWindow(tab, text, base);
        if (boldLook >= 0) {
            HFONT bold = skin->fonts.GetFont(static_cast<int>(skin->textAttributes[boldLook]));
            measure.boldExtra = GetTextExtentForWindow(tab, text, bold).cx - extent.cx;
        }
        int width = extent.cx + margins[0] + margins[1];
        int height = extent.cy + margins[2] + margins[3];
        if (image != -1) {
            if (skin->textBelowImage)
                height += icon.cy;
            else
                width += icon.cx;
        }
        measure.width = std::max(measure.width, width);
        measure.height = std::max(measure.height, height);
    }
    return measure;
}

void TakeFont(HWND tab, TabControlSkin* skin) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(tab, WM_GETFONT, 0, 0));
    skin->fonts.SetFont(font, false);
    // A control that reports no font is given the skin's base font, so that it lays out its tabs
    // with the font used here for measuring.
    if (font == nullptr)
        SendMessageW(tab, WM_SETFONT, reinterpret_cast<WPARAM>(skin->fonts.GetBaseFont()), TRUE);
}

void SizeTabs(HWND tab, TabControlSkin* skin) {
    TabMeasure measure = MeasureTabs(tab, skin);
    int width = measure.width;
    if (measure.boldExtra > 0 || skin->padding > 0) {
        // Half of the bold surplus plus 6 is the least padding allowed. With a surplus of 10 and a
        // file padding of 4 this gives max(4, 5 + 6) = 11, which is both added to the width and
        // sent as the horizontal padding.
        int padding = std::max(skin->padding, measure.boldExtra / 2 + 6);
        width += padding;
        SendMessageW(tab, TCM_SETPADDING, 0, MAKELPARAM(padding, 0));
    }
    // A negative height would reach the control as a 16-bit value near 65535.
    int height = std::max(skin->items[kTabNormal][kSliceLeft].height - 4, 0);
    SendMessageW(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(width, height));
}

// ---- the record ----

void FreeSkin(TabControlSkin* skin) {
    delete skin;
}

// A failed customisation leaves the stock control behind.
// A later subclass on top keeps calling ours: the record then stays as a pass-through.
void DropSkin(HWND tab, TabControlSkin* skin) {
    // A null previousProc means the window was never subclassed, so there is no property to take
    // back and the record can simply be deleted. Otherwise the procedure is restored first, then
    // the property goes, then the record, so that no message can find a freed record.
    if (skin->previousProc != nullptr) {
        if (!RestoreWindowProc(tab, TabControlSubclassProc, skin->previousProc)) {
            skin->passThrough = true;
            return;
        }
        RemovePropA(tab, kSkinProperty);
    }
    FreeSkin(skin);
}

bool Subclass(HWND tab, TabControlSkin* skin) {
    // The property has to be there before the procedure is swapped, because TabControlSubclassProc
    // finds its record through it. On failure the property is removed again and the caller still
    // owns the record.
    if (!SetPropA(tab, kSkinProperty, skin))
        return false;
    skin->previousProc = SubclassWindow(tab, TabControlSubclassProc);
    if (skin->previousProc != nullptr)
        return true;
    RemovePropA(tab, kSkinProperty);
    return false;
}

// ---- painting ----

// Height of the tab strip: the top adjustment the stock control makes.
int StripHeight(HWND tab, const TabControlSkin* skin) {
    // Starting from an all-zero rectangle makes the adjusted top the offset itself. Painting uses
    // it as the border between tab strip and page.
    RECT empty = {0, 0, 0, 0};
    CallPrevious(skin, tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&empty));
    return empty.top;
}

RECT SpinRect(HWND tab, int stripHeight) {
    RECT spin = {0, 0, 0, 0};
    HWND child = GetDlgItem(tab, kSpinId);
    // Absent or hidden arrows give an empty rectangle, which DrawStripBackground tests for and
    // which excludes nothing from the clip region in Paint.
    if (child == nullptr || !IsWindowVisible(child))
        return spin;
    GetWindowRect(child, &spin);
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&spin), 2);
    // Stretched over the full strip height, so that no part of a tab shows above or below the
    // arrows.
    spin.top = 0;
    spin.bottom = stripHeight;
    return spin;
}

void DrawThreeSlice(TabControlSkin* skin, HDC dc, const RECT& dst, const SKINRECT (&slices)[kSliceCount],
                    bool stretch) {
    // The right slice is pinned to the end of the area, so the middle has to fill whatever lies
    // between.
    DrawThreeSlices(skin->image, dc, dst, slices[kSliceLeft], slices[kSliceMiddle], slices[kSliceRight],
                    stretch ? MiddleSlice::Stretched : MiddleSlice::Tiled, RightSlice::AtAreaEnd);
}

RECT ItemRect(HWND tab, int index) {
    RECT r = {0, 0, 0, 0};
    SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

void DrawStripBackground(HWND tab, TabControlSkin* skin, HDC dc, const RECT& client, const RECT& spin,
                         int stripHeight) {
    const SKINRECT& left = skin->background[kSliceLeft];
    // A left slice without a size means the skin has no strip background.
    if (left.width <= 0 || left.height <= 0)
        return;
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    // Only the part of the strip past the last tab is filled, or all of it when there are no tabs.
    // When the tabs run on beneath the scroll arrows, filling starts at the arrows instead.
    int start = count > 0 ? ItemRect(tab, count - 1).right : client.left;
    if (!IsRectEmpty(&spin) && spin.left < start)
        start = spin.left;
    RECT dst = {start, 0, client.right, stripHeight};
    DrawThreeSlice(skin, dc, dst, skin->background, skin->backgroundStretch != 0);
}

void DrawFrames(const TabControlSkin* skin, HDC dc, const RECT& client, int stripHeight) {
    if (skin->topDivider) {
        // FrameRect draws one pixel inside the rectangle. Reaching one pixel past the client on
        // both sides puts the vertical lines out of sight and leaves just the top and bottom ones.
        RECT strip = {-1, 0, client.right + 1, stripHeight};
        FrameRect(dc, &strip, skin->frameBrush);
    }
    if (skin->border) {
        // Starts one row up, so the top line of the page falls on the last row of the strip, the
        // same row as the lower divider line.
        RECT page = {client.left, stripHeight - 1, client.right, client.bottom};
        FrameRect(dc, &page, skin->frameBrush);
    }
}

bool FocusShown(HWND tab) {
    if (GetFocus() != tab)
        return false;
    // Windows can hide focus cues until the keyboard is used; the parent is asked for that state.
    LRESULT state = SendMessageW(GetParent(tab), WM_QUERYUISTATE, 0, 0);
    return (state & UISF_HIDEFOCUS) == 0;
}

void DrawItemImage(HWND tab, TabControlSkin* skin, HDC dc, TabLook look, int image, POINT at) {
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
    if (list != nullptr) {
        ImageList_Draw(list, image, dc, at.x, at.y, ILD_NORMAL);
        return;
    }
    SKINRECT cell = skin->itemImages[look];
    // Images of one look lie side by side in the skin image: with cells 16 wide, image 2 starts 32
    // to the right of the first.
    cell.x += image * cell.width;
    SKINRECT dst = {at.x, at.y, cell.width, cell.height};
    skin->image.DrawAlpha(dc, &dst, &cell, 255);
}

// Unlike IconSize, this gives the size for one look, because it is used to place the picture
// actually being drawn.
SIZE ItemImageSize(HWND tab, const TabControlSkin* skin, TabLook look) {
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
    if (list == nullptr)
        return SIZE{skin->itemImages[look].width, skin->itemImages[look].height};
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

// Places the image and the text inside the content rectangle; returns the text's
// top-left corner.
POINT LayoutContent(HWND tab, TabControlSkin* skin, HDC dc, TabLook look, int image, const RECT& c,
                    SIZE text) {
    // Without an image the text is simply centred both ways.
    if (image == -1)
        return POINT{(c.left + c.right - text.cx) / 2, (c.top + c.bottom - text.cy) / 2};
    SIZE icon = ItemImageSize(tab, skin, look);
    const int* margins = skin->textMargins;
    if (skin->textBelowImage) {
        POINT at = {(c.left + c.right - icon.cx) / 2,
                    c.top + ((c.bottom - c.top) - (icon.cy + margins[2] + margins[3] + text.cy)) / 2};
        DrawItemImage(tab, skin, dc, look, image, at);
        // Text goes below the picture, separated by the top margin; the bottom margin counted in
        // the centring above stays free beneath it.
        return POINT{(c.left + c.right - text.cx) / 2, at.y + icon.cy + margins[2]};
    }
    // Picture, margins and text are centred as one block. In a content area from 0 to 100 with an
    // icon of 16, margins of 4 and text of 40, the block is 64 wide: the picture goes to 18 and
    // the text to 18 + 16 + 4 = 38.
    POINT at = {c.left + ((c.right - c.left) - (icon.cx + margins[0] + margins[1] + text.cx)) / 2,
                (c.top + c.bottom - icon.cy) / 2};
    DrawItemImage(tab, skin, dc, look, image, at);
    return POINT{at.x + icon.cx + margins[0], (c.top + c.bottom - text.cy) / 2};
}

// Works with two rectangles: the control's own item rectangle, in which the content is placed, and
// a larger one for the background slices, which reaches over neighbouring tabs.
void TabSkin_DrawItem(HWND tab, TabControlSkin* skin, HDC dc, int index, TabLook look) {
    RECT item = ItemRect(tab, index);
    RECT slice = item;
    slice.top -= 2;
    if (skin->widen[look])
        InflateRect(&slice, 2, 0);
    // The first tab is extended to the left edge, so no gap shows before it.
    if (index == 0 && slice.left > 0)
        slice.left = 0;
    // Skips a tab that lies wholly outside the clip region, such as one scrolled under the arrows.
    if (!RectVisible(dc, &slice))
        return;
    DrawThreeSlice(skin, dc, slice, skin->items[look], false);

    wchar_t text[kTextLength];
    int image = GetTabText(tab, index, text);
    RECT content = item;
    // The offset moves just the left and top edges, so centred content shifts by half of it. In an
    // item from 0 to 20 with text 14 high, an offset of -2 moves the text from 3 to 2.
    content.left += skin->contentOffsets[look].x;
    content.top += skin->contentOffsets[look].y;
    SelectedObject font(dc, skin->fonts.GetFont(static_cast<int>(skin->textAttributes[look])));
    COLORREF previousColour = SetTextColor(dc, skin->textColors[look] & 0x00FFFFFF);
    // Measured with this look's font already selected, since bold text is wider than normal text.
    RECT measured = {0, 0, 0, 0};
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent = {measured.right - measured.left, measured.bottom - measured.top};
    POINT at = LayoutContent(tab, skin, dc, look, image, content, extent);
    // Runs to the right edge of the content, so a text too long for the tab ends in an ellipsis.
    RECT textRect = {at.x, at.y, content.right, content.bottom};
    DrawTextW(dc, text, -1, &textRect, DT_SINGLELINE | DT_END_ELLIPSIS);
    if ((look == kTabSelected || look == kTabHotSelected) && FocusShown(tab)) {
        SetTextColor(dc, 0);
        // Leaves 3 pixels on either side of the measured text and 2 below it.
        RECT focus = {at.x - 3, at.y, at.x + 3 + extent.cx, at.y + 2 + extent.cy};
        DrawFocusRect(dc, &focus);
    }
    SetTextColor(dc, previousColour);
}

// Rows away from the page first, then the row next to it, the selected tab last, so that
// the tabs nearer the page overlap those behind them.
void DrawTabs(HWND tab, TabControlSkin* skin, HDC dc, int stripHeight) {
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    int selected = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    // At least 1, because it is used as a divisor.
    int rows = std::max(1, static_cast<int>(SendMessageW(tab, TCM_GETROWCOUNT, 0, 0)));
    // Splits off the row next to the page. A strip 60 high with three rows gives 60 - 20 = 40:
    // tabs ending at or above 40 are drawn in the first pass, the rest in the second. With one row
    // the limit is 0 and the tabs wait for the second pass.
    int limit = stripHeight - stripHeight / rows;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            bool awayFromPage = ItemRect(tab, i).bottom <= limit;
            if (i != selected && awayFromPage == (pass == 0))
                TabSkin_DrawItem(tab, skin, dc, i, i == skin->hotIndex ? kTabHot : kTabNormal);
        }
    }
    // The control reports -1 when no tab is selected.
    if (selected >= 0 && selected < count)
        TabSkin_DrawItem(tab, skin, dc, selected,
                         selected == skin->hotIndex ? kTabHotSelected : kTabSelected);
}

// The order of the steps matters, as each layer covers the one before: strip and page first, then
// the frames, then the tabs, which hide the frame line where they touch the page.
void Paint(HWND tab, TabControlSkin* skin, HDC target) {
    RECT client;
    GetClientRect(tab, &client);
    MEMPAINT paint;
    BeginMemPaint(&paint, target, &client, 0, nullptr, false, 255);
    // Without a buffer bitmap there is nothing to draw on, but the begun paint must still be
    // ended.
    if (paint.bitmap == nullptr) {
        EndMemPaint(&paint);
        return;
    }
    HDC dc = paint.dc;
    SetBkMode(dc, TRANSPARENT);
    int stripHeight = StripHeight(tab, skin);
    RECT spin = SpinRect(tab, stripHeight);
    RECT strip = {client.left, 0, client.right, stripHeight};
    // A colour that is not fully opaque needs something beneath it, so the parent's picture is put
    // there first.
    if (AlphaOf(skin->backgroundColor) < 0xFF || AlphaOf(skin->pageColor) < 0xFF)
        PrintParentBackground(tab, dc, nullptr, false);
    else
        TintDC(dc, &strip, skin->backgroundColor);
    DrawStripBackground(tab, skin, dc, client, spin, stripHeight);
    RECT page = {client.left, stripHeight, client.right, client.bottom};
    TintDC(dc, &page, skin->pageColor);
    DrawFrames(skin, dc, client, stripHeight);
    // Set after the background and frames and before the tabs, so that tabs scrolled past the
    // arrows are cut off while the strip behind the arrows is still filled.
    ExcludeClipRect(dc, spin.left, 0, spin.right, stripHeight);
    DrawTabs(tab, skin, dc, stripHeight);
    EndMemPaint(&paint);
}

// ---- messages ----

LRESULT OnPaint(HWND tab, TabControlSkin* skin) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tab, &ps);
    if (dc != nullptr)
        Paint(tab, skin, dc);
    EndPaint(tab, &ps);
    return 0;
}

LRESULT OnPrintClient(HWND tab, TabControlSkin* skin, HDC dc) {
    if (dc != nullptr)
        Paint(tab, skin, dc);
    return 0;
}

LRESULT OnMouseMove(HWND tab, TabControlSkin* skin, WPARAM wParam, LPARAM lParam) {
    TCHITTESTINFO hit = {};
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Updated before the control handles the move, so that a repaint it causes already shows the
    // right hot tab. A point outside the tabs gives -1.
    skin->hotIndex =
        static_cast<int>(CallPrevious(skin, tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    CallPrevious(skin, tab, WM_MOUSEMOVE, wParam, lParam);
    return 0;
}

LRESULT OnMouseLeave(HWND tab, TabControlSkin* skin, WPARAM wParam, LPARAM lParam) {
    // Cleared before the control reacts, for the same reason as in OnMouseMove.
    skin->hotIndex = -1;
    CallPrevious(skin, tab, WM_MOUSELEAVE, wParam, lParam);
    return 0;
}

// The strip shows the parent through it; the stock scroll would move those pixels along.
LRESULT OnHScroll(HWND tab, TabControlSkin* skin, WPARAM wParam, LPARAM lParam) {
    if (AlphaOf(skin->backgroundColor) < 0xFF) {
        RECT client;
        GetClientRect(tab, &client);
        RECT strip = {client.left, 0, client.right, StripHeight(tab, skin)};
        InvalidateRect(tab, &strip, TRUE);
    }
    return CallPrevious(skin, tab, WM_HSCROLL, wParam, lParam);
}

LRESULT OnAdjustRect(HWND tab, TabControlSkin* skin, BOOL larger, RECT* rect) {
    RECT empty = {0, 0, 0, 0};
    // The control adjusts an empty rectangle and just the shift of its top is used; the stock side
    // and bottom margins are dropped, so the page reaches the edges apart from the frame.
    LRESULT result = CallPrevious(skin, tab, TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(&empty));
    if (rect == nullptr)
        return result;
    rect->top += empty.top;
    if (skin->border) {
        // One pixel is kept for the frame on the left, right and bottom. With a top offset of 24,
        // a window rectangle of 0, 0, 200, 100 becomes 1, 24, 199, 99; with larger set the sides
        // grow outwards by the same pixel.
        int step = larger ? 1 : -1;
        rect->left -= step;
        rect->right += step;
        rect->bottom += step;
    }
    return result;
}

// Both colours are returned with their alpha in the top byte, so a caller that needs a plain
// COLORREF has to mask it off. Other selectors give 0.
LRESULT OnGetSkinColor(const TabControlSkin* skin, WPARAM which) {
    if (which == 0)
        return skin->backgroundColor;
    if (which == 1)
        return skin->pageColor;
    return 0;
}

LRESULT OnNcDestroy(HWND tab, TabControlSkin* skin, WPARAM wParam, LPARAM lParam) {
    // The previous procedure goes first, because its address is kept in the record freed below.
    CallPrevious(skin, tab, WM_NCDESTROY, wParam, lParam);
    RemovePropA(tab, kSkinProperty);
    FreeSkin(skin);
    return 0;
}

LRESULT TabControlMessage(HWND tab, TabControlSkin* skin, UINT message, WPARAM wParam, LPARAM lParam) {
    // A pass-through record still has to see WM_NCDESTROY, where it is finally freed.
    if (skin->passThrough && message != WM_NCDESTROY)
        return CallPrevious(skin, tab, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaint(tab, skin);
    case WM_PRINTCLIENT: return OnPrintClient(tab, skin, reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: return OnMouseMove(tab, skin, wParam, lParam);
    case WM_MOUSELEAVE: return OnMouseLeave(tab, skin, wParam, lParam);
    case WM_HSCROLL: return OnHScroll(tab, skin, wParam, lParam);
    case TCM_ADJUSTRECT:
        return OnAdjustRect(tab, skin, static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam));
    case TCM_GETSKINCOLOR: return OnGetSkinColor(skin, wParam);
    case WM_NCDESTROY: return OnNcDestroy(tab, skin, wParam, lParam);
    default: return CallPrevious(skin, tab, message, wParam, lParam);
    }
}

// The record goes only with the subclass (put back, or the window's last message), so
// ours is never called without it.
LRESULT CALLBACK TabControlSubclassProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* skin = static_cast<TabControlSkin*>(GetPropA(tab, kSkinProperty));
    // Without a record the previous procedure is unknown, which leaves the default one.
    if (skin == nullptr)
        return DefWindowProcW(tab, message, wParam, lParam);
    // Keeps C++ exceptions from unwinding into the system code that calls window procedures.
    return CatchAtBoundary<LRESULT>(0, [&] { return TabControlMessage(tab, skin, message, wParam, lParam); });
}

bool IsTabControl(HWND window) {
    wchar_t name[64];
    if (GetClassNameW(window, name, 64) > 0 && lstrcmpiW(name, WC_TABCONTROLW) == 0)
        return true;
    // A control derived from the stock one has its own class name; RealGetWindowClassW reports the
    // base class beneath it.
    return RealGetWindowClassW(window, name, 64) > 0 && lstrcmpiW(name, WC_TABCONTROLW) == 0;
}

} // namespace

TabControlSkin* FindTabControlSkin(HWND tab) {
    auto* skin = static_cast<TabControlSkin*>(GetPropA(tab, kSkinProperty));
    // A pass-through record counts as no skin, since the control then behaves as the stock one.
    return skin != nullptr && !skin->passThrough ? skin : nullptr;
}

// Returns 1 when the control is skinned and 0 otherwise. It can be called again on a skinned
// control: the same record is refilled, and if the new image cannot be loaded the old skin is
// dropped as well.
KALVOX_API int kalCustomizeTabControl(HWND tab, const char* path) {
    if (path == nullptr)
        path = g_TabControlFile;
    if (path == nullptr || !IsWindow(tab) || !IsTabControl(tab))
        return 0;
    // Opened by its full path, the file's own folder is the base of its "Image" value.
    char skinPath[MAX_PATH];
    CProfile profile;
    if (path == nullptr || !ResolveExecutableRelativePath(path, skinPath) || !profile.Open(skinPath, false))
        return 0;
    profile.SelectSection("General");
    char* imagePath = profile.GetPath(nullptr, "Image");
    // A record left as a pass-through is the same control skinned again.
    auto* skin = static_cast<TabControlSkin*>(GetPropA(tab, kSkinProperty));
    if (skin == nullptr)
        skin = new (std::nothrow) TabControlSkin;
    // The image is loaded before the rest of the file is read, so a failure is known before font
    // or tab size have been changed.
    bool loaded = skin != nullptr && imagePath != nullptr && skin->image.LoadFromFileA(imagePath);
    // GetPath hands over a string that is freed here, on success and failure alike; freeing null
    // does nothing.
    std::free(imagePath);
    if (!loaded) {
        if (skin != nullptr)
            DropSkin(tab, skin);
        return 0;
    }
    skin->passThrough = false;
    ReadSkinFile(profile, skin);
    // The font comes before the size, as SizeTabs measures the texts with the font set filled
    // here.
    TakeFont(tab, skin);
    SizeTabs(tab, skin);
    // A record that already has a previousProc is still in the window's chain. Subclassing again
    // would store our own procedure as the previous one and make it call itself without end.
    if (skin->previousProc == nullptr && !Subclass(tab, skin)) {
        // Subclass has already taken the property back, so nothing refers to the record any more.
        FreeSkin(skin);
        return 0;
    }
    InvalidateRect(tab, nullptr, TRUE);
    return 1;
}

int ApplyTabControlScheme(HWND tab) {
    if (g_TabControlFile == nullptr)
        return 0;
    return kalCustomizeTabControl(tab, g_TabControlFile);
}

namespace {
// Ties the stock tab class name to the function above, so that a scheme can be applied to such
// controls by class.
const SchemeApplierRegistration g_TabSchemeApplier("SysTabControl32", ApplyTabControlScheme);
} // namespace
