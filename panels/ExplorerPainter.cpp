// Painting of the explorer bar's groups and items in the four looks, the item icon, the
// bar's background and pictogram, the rectangle pass and the slide animation.
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/MemPaint.h"
#include "panels/ExplorerBar.h"

#include <algorithm>

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE, so the two must stay together.
constexpr UINT kTextFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;

// Left and right pieces at their widths, the middle piece repeated between them.
void DrawPieces(Kalvo::CSkin& image, HDC dc, const EBLOOK& look, const RECT& r) {
    // The pieces are drawn at their own heights from the top of r; the bottom of r is not used, so
    // the caller must give a rectangle as high as the pieces.
    SKINRECT dst = {r.left, r.top, look.left.width, look.left.height};
    image.DrawAlpha(dc, &dst, &look.left, 255);
    dst = {r.right - look.right.width, r.top, look.right.width, look.right.height};
    image.DrawAlpha(dc, &dst, &look.right, 255);
    // A middle piece without width would never advance the loop below.
    if (look.middle.width <= 0)
        return;
    int end = r.right - look.right.width;
    for (int x = r.left + look.left.width; x < end; x += look.middle.width) {
        SKINRECT src = look.middle;
        // The last copy is cut so that it does not run under the right piece. With a start at 10,
        // an end at 100 and a middle 40 wide, copies begin at 10, 50 and 90, and the last is 10
        // wide.
        src.width = std::min(look.middle.width, end - x);
        dst = {x, r.top, src.width, src.height};
        image.DrawAlpha(dc, &dst, &src, 255);
    }
}

// A strip cell drawn keeping its orientation in a right-to-left DC.
void DrawPicture(Kalvo::CSkin& image, HDC dc, const SKINRECT& strip, int index, int x, int y, DWORD effect,
                 BYTE alpha) {
    // The index comes from the host: a cell beyond the coordinate range is not drawn.
    long long cellX = strip.x + static_cast<long long>(index) * strip.width;
    // The product was formed in 64 bits, so a huge index cannot wrap round to a cell that looks
    // valid. With a strip at 100 and cells 16 wide, index 3 gives 148.
    if (index < 0 || cellX > 0x7FFF)
        return;
    SKINRECT src = {static_cast<int>(cellX), strip.y, strip.width, strip.height};
    SKINRECT dst = {x, y, strip.width, strip.height};
    // The layout read here is put back at the end, so the preserved orientation applies to this
    // one picture and not to later drawing in the DC.
    DWORD layout = GetLayout(dc);
    if (layout & LAYOUT_RTL)
        SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    // Without an effect the recolouring copy would be the picture itself.
    if (LOWORD(effect) == 0)
        image.DrawAlpha(dc, &dst, &src, alpha);
    else
        image.DrawEffect(dc, &dst, &src, effect, alpha);
    if (layout & LAYOUT_RTL)
        SetLayout(dc, layout);
}

void DrawSchemeBox(HDC dc, const RECT& r, int radius, const ColorSchemeLook& look) {
    GRADIENT fill = {look.background[0], look.background[1]};
    DrawRoundRect(dc, &r, radius, look.border, &fill);
}

void DrawLine(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
    // The pen is declared before the selection because locals are destroyed in reverse order, so
    // the pen outlives its use in the DC. LineTo leaves out the end point, so a line to r.right
    // stays inside the rectangle.
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    SelectedObject selected(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The rectangle is a copy, so DrawText cannot alter the caller's. Text colour and background mode
// stay changed in the DC afterwards.
void PaintText(HDC dc, HFONT font, COLORREF colour, const wchar_t* text, RECT r, UINT format, bool extended) {
    SelectedObject selected(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    if (extended)
        DrawTextExW(dc, const_cast<wchar_t*>(text), -1, &r, format, nullptr);
    else
        DrawTextW(dc, text, -1, &r, format);
}

// Without an image list the size is 0 by 0, so the callers' offsets work without a special case.
SIZE IconSize(HIMAGELIST images) {
    int width = 0, height = 0;
    if (images != nullptr)
        ImageList_GetIconSize(images, &width, &height);
    return {width, height};
}

void DrawSystemItem(CDirectUIItem& item, HDC dc, RECT r) {
    DirectUIScheme* owner = item.owner;
    bool hot = (item.state & CDirectUIItem::Hot) != 0;
    r.left += 10;
    r.right -= 5;
    int offset = 0;
    if (owner->itemImages != nullptr) {
        SIZE icon = IconSize(owner->itemImages);
        if (item.image != -1)
            ImageList_Draw(owner->itemImages, item.image, dc, r.left,
                           r.top + (r.bottom - r.top - icon.cy) / 2, hot ? ILD_SELECTED : ILD_NORMAL);
        // The indent also applies to an item without an image, so the texts of a group line up.
        // With 16-pixel icons it is 21, on top of the inset of 10.
        offset = icon.cx + 5;
        r.left += offset;
    }
    COLORREF colour = (item.state & CDirectUIItem::Disabled) ? GetSysColor(COLOR_GRAYTEXT)
                      : hot                                  ? GetSysColor(COLOR_HIGHLIGHT)
                                                             : LightenColor(GetSysColor(COLOR_HIGHLIGHT), 15);
    HFONT font = owner->itemFont.GetFont(hot ? CFontSet::Underline : 0);
    PaintText(dc, font, colour, item.GetText(), r, kTextFormat, false);
    // The text is measured again so that the recorded rectangle ends with the text and not at the
    // bar's edge; hit tests then miss the empty space on the right. PaintText worked on a copy and
    // held the font only for its own call, so both are needed again here.
    SelectedObject selected(dc, font);
    DrawTextW(dc, item.GetText(), -1, &r, kTextFormat | DT_CALCRECT);
    // Moving the left edge back takes the icon into the clickable area.
    r.left -= offset;
    item.rect = r;
}

void DrawThemeItem(CDirectUIItem& item, HDC dc, const RECT& r) {
    DirectUIScheme* owner = item.owner;
    // In this look the whole row is clickable, not just the text.
    item.rect = r;
    bool hot = (item.state & CDirectUIItem::Hot) != 0;
    bool selected = (item.state & CDirectUIItem::Selected) != 0;
    const auto& deck = g_Colors.DeckBar;
    // The combined state must be tested first; otherwise a selected item under the mouse would
    // stop at the plain selected colours.
    GRADIENT colours = selected && hot ? deck.HotSelected
                       : selected      ? deck.Selected
                       : hot           ? deck.Hot
                                       : deck.Normal;
    COLORREF text = selected && hot ? deck.HotText
                    : selected      ? deck.SelectedText
                    : hot           ? deck.HotText
                                    : deck.Text;
    GRADIENTEX gradient = PlainGradient(colours, false);
    DrawGradient(dc, &gradient, &r);
    SIZE icon = IconSize(owner->itemImages);
    // The icon is centred on the row: a row from 100 to 144 with a 32-pixel icon gives (244 - 32)
    // / 2 = 106.
    if (owner->itemImages != nullptr)
        ImageList_Draw(owner->itemImages, item.image, dc, r.left + 10, (r.top + r.bottom - icon.cy) / 2,
                       ILD_TRANSPARENT);
    // The text begins 5 pixels after the icon, which itself starts at 10.
    RECT textRect = {r.left + 15 + icon.cx, r.top, r.right - 10, r.bottom};
    PaintText(dc, owner->itemFont.GetFont(0), text, item.GetText(), textRect, kTextFormat | DT_NOPREFIX,
              true);
    // Drawn last and on the row's bottom pixel line, since the gradient would otherwise cover it.
    DrawLine(dc, deck.Line, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

void DrawImageItem(CDirectUIItem& item, HDC dc, const RECT& r, bool last, bool root) {
    DirectUIScheme* owner = item.owner;
    bool hot = (item.state & CDirectUIItem::Hot) != 0;
    bool selected = (item.state & CDirectUIItem::Selected) != 0;
    // The looks go item, selected, hot, hot selected; the strips normal, hot, selected,
    // hot selected.
    int base = root ? DirectUIScheme::RootItem : last ? DirectUIScheme::LastItem : DirectUIScheme::Item;
    // Each base is followed by its four states, so a last item that is hot and selected uses 8 + 2
    // + 1 = 11, and the highest index is 15, the last entry of looks.
    const EBLOOK& look = owner->looks[base + (hot ? 2 : 0) + (selected ? 1 : 0)];
    // Hot and selected change places against the looks: a selected item uses look 5 when its base
    // is Item, but strip 6.
    const SKINRECT& strip =
        owner->imageRects[DirectUIScheme::ItemPictureNormal + (hot ? 1 : 0) + (selected ? 2 : 0)];
    DrawPieces(owner->definitionImage, dc, look, r);
    item.rect = r;
    if (item.image != -1 && strip.width > 0) {
        // The height of the normal strip is used in every state, so the picture does not jump when
        // another strip has a different height.
        int y = (r.top + r.bottom - owner->imageRects[DirectUIScheme::ItemPictureNormal].height) / 2;
        DrawPicture(owner->definitionImage, dc, strip, item.image, r.left + 5, y, item.imageEffect,
                    item.imageAlpha);
    }
    // The strip's width is kept free even for an item without a picture, so texts stay aligned. A
    // margin that is set replaces this position and counts from the row's edge, not from the
    // picture.
    RECT textRect = {r.left + 10 + strip.width, r.top, r.right - 5, r.bottom};
    if (look.textLeftMargin >= 0)
        textRect.left = r.left + look.textLeftMargin;
    if (look.textRightMargin >= 0)
        textRect.right = r.right - look.textRightMargin;
    PaintText(dc, owner->itemFont.GetFont(static_cast<int>(look.textAttributes)), look.textColor,
              item.GetText(), textRect, kTextFormat | DT_HIDEPREFIX, true);
}

void DrawSchemeItem(CDirectUIItem& item, HDC dc, const RECT& r, const ColorSchemeLook* itemLooks) {
    // itemLooks holds Item.Normal to Item.Disabled.
    int index = (item.state & CDirectUIItem::Disabled) ? 4 : 0;
    bool hot = (item.state & CDirectUIItem::Hot) != 0;
    bool selected = (item.state & CDirectUIItem::Selected) != 0;
    // These tests come after the disabled one and override it: a disabled item that is still
    // selected takes index 2, not 4.
    if (selected && hot)
        index = 3;
    else if (selected)
        index = 2;
    else if (hot)
        index = 1;
    const ColorSchemeLook& look = itemLooks[index];
    DrawSchemeBox(dc, r, 4, look);
    RECT textRect = {r.left + 20, r.top, r.right - 2, r.bottom};
    PaintText(dc, item.owner->itemFont.GetFont(static_cast<int>(look.textAttributes)), look.textColor,
              item.GetText(), textRect, kTextFormat | DT_HIDEPREFIX, true);
    item.rect = r;
}

} // namespace

// ---- items

void CDirectUIItem::Draw(HDC dc, RECT* itemRect, bool last, bool root, const ColorSchemeLook* itemLooks) {
    if (itemRect == nullptr)
        return;
    switch (owner->look) {
    case DirectUIScheme::SystemColours: DrawSystemItem(*this, dc, *itemRect); break;
    case DirectUIScheme::ThemeColours: DrawThemeItem(*this, dc, *itemRect); break;
    case DirectUIScheme::ImageDefinition: DrawImageItem(*this, dc, *itemRect, last, root); break;
    case DirectUIScheme::ColorSchemeDefinition:
        // The looks are counted from Item.Normal, so the fallback must start at that entry and not
        // at the head of the array.
        DrawSchemeItem(*this, dc, *itemRect,
                       itemLooks != nullptr ? itemLooks
                                            : &g_BuiltInColorScheme.looks[ColorSchemeGroup::ItemNormal]);
        break;
    }
}

// Takes the cell from the normal strip whatever the item's state is, so the icon does not depend
// on hovering or selection.
HICON CDirectUIItem::CreateIcon() {
    const SKINRECT& strip = owner->imageRects[DirectUIScheme::ItemPictureNormal];
    SIZE size = owner->definitionImage.GetSize();
    SKINRECT cell = {strip.x + image * strip.width, strip.y, strip.width, strip.height};
    // The extraction does not clip, so a cell outside the image must not be asked for.
    if (owner->definitionImage.resource == nullptr || image < 0 || cell.width <= 0 || cell.height <= 0 ||
        cell.x < 0 || cell.y < 0 || cell.x + cell.width > size.cx || cell.y + cell.height > size.cy)
        return nullptr;
    GdiObject<HBITMAP> colour(owner->definitionImage.ExtractBitmap(&cell));
    if (colour.get() == nullptr)
        return nullptr;
    GdiObject<HBITMAP> mask(CreateBitmap(cell.width, cell.height, 1, 1, nullptr));
    if (mask.get() == nullptr)
        return nullptr;
    {
        // A bitmap created without bits has undefined contents. Clearing the mask to 0 makes each
        // pixel come from the colour bitmap. The inner block ends the selection first, because the
        // mask must not be selected in a DC when the icon is made from it.
        MemoryDC maskDC(nullptr);
        SelectedObject selected(maskDC, mask);
        PatBlt(maskDC, 0, 0, cell.width, cell.height, BLACKNESS);
    }
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps, so the holders may delete theirs on return.
    return CreateIconIndirect(&info);
}

// ---- groups

void CDirectUIGroup::DrawItems(HDC dc, int left, int right, int top, const ColorSchemeLook* itemLooks) {
    int count = items.GetCount();
    bool schemeLook = owner->look == DirectUIScheme::ColorSchemeDefinition;
    for (int i = 0; i < count; ++i) {
        bool last = !schemeLook && i == count - 1;
        bool root = !headerShown;
        int itemHeight = items[i]->CalcHeight(dc, last, schemeLook ? false : root);
        RECT r = {left, top, right, EdgeBelow(top, itemHeight)};
        items[i]->Draw(dc, &r, last, root, itemLooks);
        top = r.bottom;
    }
}

void CDirectUIGroup::DrawSystemHeader(HDC dc, const RECT& g) {
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF hlText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    COLORREF hotText = LightenColor(hl, 50);
    COLORREF light = LightenColor(hl, 85);
    bool hot = (state & Hot) != 0;
    int headerHeight = GetHeaderHeight();
    int headerBottom = g.top + headerHeight;
    // The saved state brings back the DC's former pen, brush and font before the holders below
    // delete theirs at the end of the function.
    int saved = SaveDC(dc);
    GdiObject<HPEN> hlTextPen(CreatePen(PS_SOLID, 1, hlText));
    GdiObject<HPEN> hotTextPen(CreatePen(PS_SOLID, 1, hotText));
    GdiObject<HPEN> hlPen(CreatePen(PS_SOLID, 1, hl));
    GdiObject<HBRUSH> hlBrush(CreateSolidBrush(hl));
    GdiObject<HBRUSH> lightBrush(CreateSolidBrush(light));

    SelectObject(dc, hlPen);
    SelectObject(dc, hlBrush);
    // Two quarter circles of radius 5 make the rounded upper corners; Pie runs counterclockwise
    // from its first radial point to the second.
    Pie(dc, g.left, g.top, g.left + 10, g.top + 10, g.left + 5, g.top, g.left, g.top + 5);
    Pie(dc, g.right - 10, g.top, g.right, g.top + 10, g.right, g.top + 5, g.right - 5, g.top);
    // FillRect leaves out the right and bottom edges, so the three rectangles meet without
    // overlapping: a strip under each corner and the middle part at full height.
    RECT fills[] = {{g.left, g.top + 5, g.left + 5, headerBottom},
                    {g.right - 5, g.top + 5, g.right, headerBottom},
                    {g.left + 5, g.top, g.right - 5, headerBottom}};
    for (const RECT& fill : fills)
        FillRect(dc, &fill, hlBrush);

    // The circle's diameter is kept odd so that the arrow has a middle pixel. A header of 23 gives
    // 14, which is even, so 13 is used; a header of 24 gives 15, which stays.
    int d = headerHeight - 9;
    if (d % 2 == 0)
        d = headerHeight - 10;
    SetTextColor(dc, hot ? hotText : hlText);
    SelectObject(dc, hot ? hotTextPen : hlTextPen);
    // The text is drawn with the header's fill colour behind it, so it needs no transparent mode.
    SetBkColor(dc, hl);
    SelectObject(dc, owner->itemFont.GetFont(CFontSet::Bold));
    RECT textRect = {g.left + 15, g.top, g.right - 5 - d, headerBottom};
    DrawTextW(dc, GetText(), -1, &textRect, kTextFormat);

    RECT c = {g.right - 5 - d, g.top + 4, g.right - 5, g.top + 4 + d};
    Ellipse(dc, c.left, c.top, c.right, c.bottom);
    int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
    int a = d / 4;
    // The sign turns the arrow: -1 runs the lines upward from the tip, so a collapsed group points
    // down, and 1 makes an open group point up.
    int s = collapsed ? -1 : 1;
    for (int stroke = 0; stroke < 2; ++stroke) {
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx - a, cy + s * a);
        MoveToEx(dc, cx, cy, nullptr);
        LineTo(dc, cx + a, cy + s * a);
        // The second stroke is moved in the direction of the tip. A diameter of 13 gives a = 3 and
        // a shift of 2 pixels.
        cy += collapsed ? a - 1 : -(a - 1);
    }
    headerRect = {g.left, g.top, g.right, headerBottom};

    SelectObject(dc, hlPen);
    SelectObject(dc, lightBrush);
    // The frame starts one pixel line above the header's bottom, so its top edge falls inside the
    // header, in the same colour. The items are then inset by one pixel on each side to leave the
    // frame visible.
    Rectangle(dc, g.left, headerBottom - 1, g.right, g.bottom);
    if (!collapsed)
        DrawItems(dc, g.left + 1, g.right - 1, headerBottom, nullptr);
    RestoreDC(dc, saved);
}

void CDirectUIGroup::DrawThemeHeader(HDC dc, const RECT& g) {
    int saved = SaveDC(dc);
    GdiObject<HBRUSH> border(CreateSolidBrush(g_Colors.Window.Border));
    // The whole group is filled with the border colour first. The caption and the items are drawn
    // one pixel in from the sides, and what stays uncovered forms the frame.
    FillRect(dc, &g, border);
    int headerHeight = GetHeaderHeight();
    RECT h = {g.left, g.top, g.right, g.top + headerHeight};
    FrameRect(dc, &h, border);
    InflateRect(&h, -1, -1);
    // The recorded rectangle is the inset one, so the frame around the caption does not react to
    // the mouse.
    headerRect = h;
    GRADIENTEX gradient = PlainGradient(g_Colors.Window.CaptionBackground, false);
    DrawGradient(dc, &gradient, &h);
    SelectObject(dc, owner->itemFont.GetFont(CFontSet::Bold));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (state & Hot) ? LightenColor(g_Colors.Window.Border, 70) : g_Colors.Window.CaptionText);
    RECT textRect = h;
    textRect.left += 8;
    DrawTextW(dc, GetText(), -1, &textRect, kTextFormat);
    if (!collapsed)
        DrawItems(dc, g.left + 1, g.right - 1, g.top + headerHeight, nullptr);
    RestoreDC(dc, saved);
}

int CDirectUIGroup::DrawImageHeader(HDC dc, const RECT& g) {
    if (!headerShown) {
        // A rectangle of height 0 contains no point, so a hidden header is never hit, and the
        // items begin at the top of the group.
        headerRect = {g.left, g.top, g.right, g.top};
        return g.top;
    }
    bool hot = (state & Hot) != 0;
    int lookIndex = collapsed ? (hot ? DirectUIScheme::HotCollapsedGroup : DirectUIScheme::CollapsedGroup)
                              : (hot ? DirectUIScheme::HotExpandedGroup : DirectUIScheme::ExpandedGroup);
    // Header strips in order Collapsed, Hot Collapsed, Expanded, Hot Expanded.
    int stripIndex = (collapsed ? 0 : 2) + (hot ? 1 : 0);
    // The two arrays are ordered differently: a collapsed header under the mouse uses look 3 but
    // strip 1.
    const EBLOOK& look = owner->looks[lookIndex];
    const SKINRECT& strip = owner->imageRects[stripIndex];
    DrawPieces(owner->definitionImage, dc, look, g);
    headerRect = {g.left, g.top, g.right, g.top + look.left.height};
    if (headerImage != -1 && strip.width > 0)
        DrawPicture(owner->definitionImage, dc, strip, headerImage, headerRect.left + 5,
                    (headerRect.top + headerRect.bottom - strip.height) / 2, 0, 255);
    RECT textRect = headerRect;
    // The fallback matches the one in HeaderTextWidth; change both together, or the ideal width no
    // longer fits the drawn text.
    textRect.left += look.textLeftMargin >= 0 ? look.textLeftMargin : look.left.width + 4;
    textRect.right -= look.textRightMargin >= 0 ? look.textRightMargin : look.right.width;
    PaintText(dc, owner->headerFont.GetFont(static_cast<int>(look.textAttributes)), look.textColor, GetText(),
              textRect, kTextFormat, false);
    return headerRect.bottom;
}

void CDirectUIGroup::DrawSchemeHeader(HDC dc, const RECT& g, const ColorSchemeGroup* scheme) {
    bool hot = (state & Hot) != 0;
    using L = ColorSchemeGroup;
    const ColorSchemeLook& look = scheme->looks[collapsed ? (hot ? L::HeaderCollapsedHot : L::HeaderCollapsed)
                                                          : (hot ? L::HeaderExpandedHot : L::HeaderExpanded)];
    RECT h = {g.left, g.top, g.right, g.top + GetHeaderHeight()};
    headerRect = h;
    DrawSchemeBox(dc, h, 5, look);
    RECT textRect = {h.left + 10, h.top, h.right - 10, h.bottom};
    if (look.icon.width > 0 && look.icon.height > 0) {
        // The button at the right end wears the look of the other state, the one a toggle would
        // bring.
        const ColorSchemeLook& opposite =
            scheme->looks[collapsed ? (hot ? L::HeaderExpandedHot : L::HeaderExpanded)
                                    : (hot ? L::HeaderCollapsedHot : L::HeaderCollapsed)];
        RECT b = h;
        b.left = h.right - 30;
        DrawSchemeBox(dc, b, 5, opposite);
        // The box was drawn with round corners all round. Filling its left 15 pixels squares off
        // the side facing the text and leaves the right corners round.
        RECT square = {b.left, h.top + 1, b.right - 15, h.bottom - 1};
        GRADIENTEX fill = PlainGradient(GRADIENT{opposite.background[0], opposite.background[1]}, false);
        DrawGradient(dc, &fill, &square);
        {
            GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, opposite.border));
            SelectedObject selected(dc, pen);
            // The fill has covered part of the outline, so the left, bottom and top edges of the
            // squared half are drawn again.
            MoveToEx(dc, b.left, h.top, nullptr);
            LineTo(dc, b.left, h.bottom - 1);
            LineTo(dc, b.right - 15, h.bottom - 1);
            MoveToEx(dc, b.left, h.top, nullptr);
            LineTo(dc, b.right - 15, h.top);
        }
        const SKINRECT& icon = opposite.icon;
        // Centred on the 30-pixel box; an icon wider than the box overhangs it on both sides.
        int x = b.left + (30 - icon.width) / 2;
        SKINRECT dst = {x, (h.top + h.bottom - icon.height) / 2, icon.width, icon.height};
        owner->definitionImage.DrawAlpha(dc, &dst, &icon, 255);
        // The text gives way to the button; without an icon it runs to 10 pixels before the right
        // edge.
        textRect.right = b.left - 1;
    }
    PaintText(dc, owner->headerFont.GetFont(static_cast<int>(look.textAttributes)), look.textColor, GetText(),
              textRect, kTextFormat, false);
    // The looks are passed from Item.Normal on because the items count their index from there.
    if (!collapsed)
        DrawItems(dc, g.left, g.right, h.bottom, &scheme->looks[L::ItemNormal]);
}

void CDirectUIGroup::ForgetRects() {
    headerRect = {};
    for (int i = 0; i < items.GetCount(); ++i)
        items[i]->rect = {};
}

void CDirectUIGroup::Draw(HDC dc, const RECT* groupRect) {
    if (groupRect == nullptr)
        return;
    // Header and items are measured before drawing, so the rectangles recorded below fit the
    // current look data when the group was marked dirty.
    Measure(dc);
    const RECT& g = *groupRect;
    switch (owner->look) {
    case DirectUIScheme::SystemColours: DrawSystemHeader(dc, g); break;
    case DirectUIScheme::ThemeColours: DrawThemeHeader(dc, g); break;
    case DirectUIScheme::ImageDefinition: {
        // In this look the header only reports where the items begin; the other three header
        // functions draw the items themselves.
        int top = DrawImageHeader(dc, g);
        if (!collapsed)
            DrawItems(dc, g.left, g.right, top, nullptr);
        break;
    }
    case DirectUIScheme::ColorSchemeDefinition: DrawSchemeHeader(dc, g, owner->GetScheme(schemeIndex)); break;
    }
}

// ---- the bar

namespace {

void DrawBackgroundImage(DirectUI& bar, HDC dc, const RECT& client) {
    DirectUIBackground& background = bar.background;
    // A value of 2 in the low two bits selects the background's own image, drawn whole. Any other
    // value takes the source rectangle out of the definition image.
    bool fileKind = (background.flags & 3) == 2;
    if (!fileKind && (background.source.width <= 0 || background.source.height <= 0))
        return;
    Kalvo::CSkin& image = fileKind ? background.image : bar.scheme.definitionImage;
    SKINRECT src = background.source;
    if (fileKind) {
        SIZE size = image.GetSize();
        src = {0, 0, size.cx, size.cy};
    }
    // This also keeps the tile count below from dividing by zero.
    if (image.resource == nullptr || src.width <= 0 || src.height <= 0)
        return;
    DWORD layout = GetLayout(dc);
    if ((background.flags & 0x200) && (layout & LAYOUT_RTL))
        SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    int width = client.right - client.left, height = client.bottom - client.top;
    int x = background.xOffset, y = background.yOffset;
    if ((background.flags & 0x100) == 0) {
        // Without flag 0x100 the offsets are percentages of the free space: a bar 200 wide with an
        // image 50 wide and an offset of 50 gives 75, and 100 puts the image flush right. With the
        // flag they are pixels.
        x = (width - src.width) * background.xOffset / 100;
        y = (height - src.height) * background.yOffset / 100;
    }
    int nx = 1, ny = 1;
    if (background.flags & 0x10) {
        // One tile more than fits whole covers the remainder: 200 / 64 + 1 gives 4 tiles, 256
        // pixels.
        nx = width / src.width + 1;
        ny = height / src.height + 1;
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            SKINRECT dst = {x + i * src.width, y + j * src.height, src.width, src.height};
            image.DrawAlpha(dc, &dst, &src, 255);
        }
    SetLayout(dc, layout);
}

void DrawPictogram(DirectUI& bar, HDC dc, const RECT& client, int groupsBottom) {
    const SKINRECT& strip = bar.scheme.imageRects[DirectUIScheme::Pictograms];
    if (bar.scheme.look != DirectUIScheme::ImageDefinition || strip.width <= 0 ||
        bar.selectedItem == nullptr || bar.selectedItem->image == -1)
        return;
    SKINRECT src = {strip.x + bar.selectedItem->image * strip.width, strip.y, strip.width, strip.height};
    // The picture sits at the bottom of the client area unless the groups reach that far. With a
    // client bottom of 400, a strip 100 high, groups ending at 350 and a margin of 10, the larger
    // of 300 and 360 is taken, so it moves below the groups.
    int y = std::max(static_cast<int>(client.bottom) - strip.height, groupsBottom + bar.verticalMargin);
    SKINRECT dst = {(client.right - client.left - strip.width) / 2, y, strip.width, strip.height};
    bar.scheme.definitionImage.DrawAlpha(dc, &dst, &src, 255);
}

} // namespace

void DirectUI::Paint(HDC dc) {
    PaintMetricsHold metrics(scheme);
    RECT client = {};
    GetClientRect(window, &client);
    COLORREF colours[2] = {scheme.background[0], scheme.background[1]};
    if (scheme.look == DirectUIScheme::SystemColours)
        colours[0] = colours[1] = LightenColor(GetSysColor(COLOR_HIGHLIGHT), 40);
    else if (scheme.look == DirectUIScheme::ThemeColours)
        colours[0] = colours[1] = g_Colors.CommandBar.BackgroundPlain;
    MEMPAINT paint = {};
    // Only the shown rows get a section: the content keeps its coordinates from row 0
    // through the memory DC's origin, and the background spreads over the scrolled-past
    // rows as well, as if they were there.
    BeginMemPaint(&paint, dc, &client, 0, nullptr, false, 255);
    SetWindowOrgEx(paint.dc, 0, scrollPos, nullptr);
    RECT content = {client.left, client.top, client.right, client.bottom + scrollPos};
    GRADIENTEX background = PlainGradient({colours[0], colours[1]}, !scheme.verticalBackground);
    DrawGradient(paint.dc, &background, &content);
    DrawBackgroundImage(*this, paint.dc, client);
    RECT g = {horizontalMargin, 0, client.right - horizontalMargin, slideOffset};
    for (int i = 0; i < groups.GetCount(); ++i) {
        groups[i]->Measure(paint.dc);
        g.top = EdgeBelow(g.bottom, verticalMargin);
        g.bottom = EdgeBelow(g.top, groups[i]->GetHeight());
        // A group wholly outside the shown content is not drawn; its rectangles count as
        // not recorded, so the mouse misses it and a rectangle query lays the bar out.
        if (g.bottom >= scrollPos && g.top <= scrollPos + client.bottom)
            groups[i]->Draw(paint.dc, &g);
        else
            groups[i]->ForgetRects();
    }
    DrawPictogram(*this, paint.dc, client, g.bottom);
    SetWindowOrgEx(paint.dc, 0, 0, nullptr);
    EndMemPaint(&paint);
}

void DirectUI::Layout() {
    PaintMetricsHold metrics(scheme);
    WindowDC screen(nullptr);
    MemoryDC memory(screen);
    RECT client = {};
    GetClientRect(window, &client);
    RECT g = {horizontalMargin, 0, client.right - horizontalMargin, 0};
    for (int i = 0; i < groups.GetCount(); ++i) {
        groups[i]->Measure(memory);
        g.top = EdgeBelow(g.bottom, verticalMargin);
        g.bottom = EdgeBelow(g.top, groups[i]->GetHeight());
        groups[i]->Draw(memory, &g);
    }
}

namespace {

// The value is in counter ticks; callers divide by the frequency to get milliseconds.
LONGLONG Counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

void DirectUI::SlideOpen(int groupIndex, int lastGroupTop) {
    CDirectUIGroup* group = groups.GetAt(groupIndex);
    if (group == nullptr)
        return;
    RECT client = {};
    GetClientRect(window, &client);
    RECT s = {client.left + horizontalMargin, group->headerRect.bottom - scrollPos,
              client.right - horizontalMargin, 0};
    CDirectUIGroup* last = groups[groups.GetCount() - 1];
    s.bottom = last == group ? s.top + 3 : lastGroupTop + last->GetHeight() - scrollPos;
    const SKINRECT& pictograms = scheme.imageRects[DirectUIScheme::Pictograms];
    const int kStepPixels = 3, kPaceMs = 9, kLongestMs = 1000;
    // At the pace a slide of many tall items would block the thread for minutes: past a
    // second's worth of steps the steps grow instead.
    int distance = group->GetHeight() - group->GetHeaderHeight();
    const int step = std::max(kStepPixels, (distance + kLongestMs / kPaceMs - 1) / (kLongestMs / kPaceMs));
    slideOffset = step - distance;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    LONGLONG start = Counter();
    LONGLONG delay = 0;
    while (slideOffset < 0) {
        if (pictograms.width > 0 && s.bottom > client.bottom - pictograms.height)
            s.bottom = client.bottom;
        ScrollWindowEx(window, 0, step, &s, nullptr, nullptr, nullptr, SW_INVALIDATE);
        UpdateWindow(window);
        if (delay == 0) {
            LONGLONG elapsed = (Counter() - start) * 1000 / frequency.QuadPart;
            delay = kPaceMs - elapsed < 1 ? -1 : kPaceMs - elapsed;
        }
        if (delay > 0) {
            start = Counter();
            while ((Counter() - start) * 1000 / frequency.QuadPart < delay) {
            }
        }
        slideOffset += step;
        s.bottom += step;
    }
    slideOffset = 0;
}
