#include "panels/ExplorerGroup.h"

#include "core/Drawing.h"
#include "core/GdiHolders.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <optional>

namespace {

// The icon stays all zero, and a header whose icon has no size is drawn without the button box at
// its right end.
ColorSchemeLook SchemeLook(COLORREF border, COLORREF from, COLORREF to, COLORREF textColor,
                           DWORD attributes) {
    return ColorSchemeLook{border, {from, to}, textColor, attributes, {}};
}

// A null text is kept as an empty one; null only when the copy cannot be made.
wchar_t* CopyText(const wchar_t* text) {
    return _wcsdup(text != nullptr ? text : L"");
}

// Zero is a real margin; only negative values, normally -1, mean that none was given.
bool IsSet(int margin) {
    return margin >= 0;
}

} // namespace

// The entries must follow the order of ColorSchemeGroup::Look, four header looks and then five
// item looks, because they are picked by index. Colours are COLORREF values with blue in the high
// byte, so 0x800000 is a dark blue.
const ColorSchemeGroup g_BuiltInColorScheme = {
    nullptr,
    {
        SchemeLook(0x800000, 0xFBDFC8, 0xE0A67F, 0x000000, 10),
        SchemeLook(0x800000, 0xCCF4FF, 0x9AD5FF, 0x000000, 11),
        SchemeLook(0x808080, 0x9ADFFF, 0x50A8FF, 0x000000, 10),
        SchemeLook(0x808080, 0x4B8EFE, 0x88CCFE, 0x000000, 11),
        SchemeLook(kNoColour, kNoColour, kNoColour, 0x000000, 0),
        SchemeLook(kNoColour, kNoColour, kNoColour, 0x000000, 1),
        SchemeLook(0x800000, 0xC2EEFF, 0xC2EEFF, 0x000000, 0),
        SchemeLook(0x800000, 0xC2EEFF, 0xC2EEFF, 0x000000, 1),
        SchemeLook(kNoColour, kNoColour, kNoColour, 0xB8C2C5, 0),
    },
};

// DT_CALCRECT draws nothing and grows the empty rectangle to the text, so its right edge becomes
// the width. The const_cast holds as long as no caller passes DT_MODIFYSTRING, the flag that lets
// DrawTextExW write into the string.
int MeasureTextWidth(HDC dc, HFONT font, const wchar_t* text, UINT format, bool extended) {
    SelectedObject selected(dc, font);
    RECT rect = {};
    if (extended)
        DrawTextExW(dc, const_cast<wchar_t*>(text), -1, &rect, format | DT_CALCRECT, nullptr);
    else
        DrawTextW(dc, text, -1, &rect, format | DT_CALCRECT);
    return rect.right - rect.left;
}

// ---- look data

DirectUIScheme::DirectUIScheme()
    : window(nullptr), itemImages(nullptr), look(SystemColours), background{0xF5BE9E, 0xFADAC4},
      verticalBackground(false), looks{}, imageRects{} {
    // The zeroing in the initializer list would read as real margins of 0, so both are marked as
    // not set here.
    for (EBLOOK& entry : looks) {
        entry.textLeftMargin = -1;
        entry.textRightMargin = -1;
    }
}

namespace {

int HeldMetric(bool held, int& value, int index) {
    if (held && value >= 0)
        return value;
    int read = GetSystemMetrics(index);
    if (held)
        value = read;
    return read;
}

} // namespace

int DirectUIScheme::MenuHeight() const {
    return HeldMetric(heldMetrics.held, heldMetrics.menuHeight, SM_CYMENU);
}

int DirectUIScheme::CaptionHeight() const {
    return HeldMetric(heldMetrics.held, heldMetrics.captionHeight, SM_CYCAPTION);
}

// Scheme names are released with free and the schemes with delete, so whoever fills colorSchemes
// must allocate them in the matching ways. The built-in scheme is static and must not be put into
// the array.
DirectUIScheme::~DirectUIScheme() {
    if (itemImages != nullptr)
        ImageList_Destroy(itemImages);
    for (int i = 0; i < colorSchemes.GetCount(); ++i) {
        ColorSchemeGroup* scheme = colorSchemes[i];
        free(scheme->name);
        delete scheme;
    }
}

// The result is never null, so callers read the looks without a check.
const ColorSchemeGroup* DirectUIScheme::GetScheme(int index) const {
    const ColorSchemeGroup* scheme = colorSchemes.GetAt(index);
    return scheme != nullptr ? scheme : &g_BuiltInColorScheme;
}

// ---- items

CDirectUIItem::CDirectUIItem(DirectUIScheme* owner_, const wchar_t* text_, UINT id_, int image_)
    : text(CopyText(text_)), image(image_), id(id_), state(0), owner(owner_), rect{}, height(-1),
      imageEffect(0), imageAlpha(255), userData(0) {}

CDirectUIItem::~CDirectUIItem() {
    free(text);
}

// A system cursor loaded with a null instance is shared, so nobody has to destroy it.
HCURSOR CDirectUIItem::GetCursor() {
    return LoadCursorW(nullptr, IDC_HAND);
}

bool CDirectUIItem::OnSetCursor() {
    SetCursor(GetCursor());
    return true;
}

// The command is posted, not sent, so the parent handles it after this call has returned and may
// delete the item then. The result is FALSE in the system-colour look because that look draws
// selected items no differently.
BOOL CDirectUIItem::OnClick() {
    state |= Selected;
    PostMessageW(GetParent(owner->window), WM_COMMAND, id, reinterpret_cast<LPARAM>(owner->window));
    return owner->look != DirectUIScheme::SystemColours;
}

BOOL CDirectUIItem::OnLButtonDown() {
    return FALSE;
}

BOOL CDirectUIItem::OnMouseLeave() {
    state &= ~static_cast<DWORD>(Hot);
    return TRUE;
}

BOOL CDirectUIItem::OnMouseEnter() {
    state |= Hot;
    return TRUE;
}

BOOL CDirectUIItem::OnDeselect() {
    state &= ~static_cast<DWORD>(Selected);
    return owner->look != DirectUIScheme::SystemColours;
}

BOOL CDirectUIItem::Enable(BOOL enable) {
    DWORD before = state;
    if (enable)
        state &= ~static_cast<DWORD>(Disabled);
    else
        state |= Disabled;
    return state != before;
}

// Uses the rectangle recorded by the last Draw; an emptied one contains no point. A disabled item
// is never hit.
BOOL CDirectUIItem::HitTest(POINT point) {
    return PtInRect(&rect, point) && (state & Disabled) == 0;
}

int CDirectUIItem::CalcHeight(HDC, bool last, bool root) {
    switch (owner->look) {
    case DirectUIScheme::SystemColours: height = MulDiv(owner->MenuHeight(), 9, 8); break;
    case DirectUIScheme::ThemeColours: height = 44; break;
    case DirectUIScheme::ImageDefinition: {
        int index = root ? DirectUIScheme::RootItem : last ? DirectUIScheme::LastItem : DirectUIScheme::Item;
        height = owner->looks[index].left.height;
        break;
    }
    case DirectUIScheme::ColorSchemeDefinition: height = owner->itemFont.GetBaseHeight() + 8; break;
    default: height = 0; break;
    }
    return height;
}

const RECT* CDirectUIItem::GetRect() {
    return &rect;
}

int CDirectUIItem::CalcIdealWidth(HDC dc) {
    CFontSet& font = owner->itemFont;
    switch (owner->look) {
    case DirectUIScheme::SystemColours:
        return MeasureTextWidth(dc, font.GetFont(0), GetText(), DT_SINGLELINE | DT_VCENTER, false) + 41;
    case DirectUIScheme::ThemeColours:
        return MeasureTextWidth(dc, font.GetFont(0), GetText(), DT_NOPREFIX | DT_SINGLELINE, true) + 62;
    case DirectUIScheme::ImageDefinition: {
        // The selected look is measured whatever the item's state, so the ideal width stays the
        // same when the selection moves.
        const EBLOOK& look = owner->looks[DirectUIScheme::SelectedItem];
        int width = MeasureTextWidth(dc, font.GetFont(static_cast<int>(look.textAttributes)), GetText(),
                                     DT_SINGLELINE | DT_HIDEPREFIX, true);
        // Without a margin of its own the text starts after the picture: a picture 16 wide gives
        // 31.
        int leftMargin = IsSet(look.textLeftMargin)
                             ? look.textLeftMargin
                             : owner->imageRects[DirectUIScheme::ItemPictureSelected].width + 15;
        return width + leftMargin + look.right.width -
               (IsSet(look.textRightMargin) ? look.textRightMargin : 0);
    }
    case DirectUIScheme::ColorSchemeDefinition:
        return MeasureTextWidth(dc, font.GetFont(CFontSet::Bold), GetText(), DT_NOPREFIX | DT_SINGLELINE,
                                true) +
               22;
    }
    return 0;
}

// The copy is made before the old text is freed, so a failed allocation keeps the old text and
// newText may point into it.
void CDirectUIItem::SetText(const wchar_t* newText) {
    wchar_t* copy = CopyText(newText);
    if (copy == nullptr)
        return;
    free(text);
    text = copy;
    height = -1;
}

// True only when a value really changed, so a caller can skip the repaint otherwise.
bool CDirectUIItem::SetImageEffect(DWORD effect, BYTE alpha) {
    if (effect == imageEffect && alpha == imageAlpha)
        return false;
    imageEffect = effect;
    imageAlpha = alpha;
    return true;
}

// The image index -1 stands for no picture. The overrides below keep the Hot and Selected bits
// from being set by the mouse and post no command.
CDirectUIItemStatic::CDirectUIItemStatic(DirectUIScheme* owner_, const wchar_t* text_, UINT id_)
    : CDirectUIItem(owner_, text_, id_, -1) {}

HCURSOR CDirectUIItemStatic::GetCursor() {
    return nullptr;
}

bool CDirectUIItemStatic::OnSetCursor() {
    return false;
}

BOOL CDirectUIItemStatic::OnClick() {
    return FALSE;
}

BOOL CDirectUIItemStatic::OnMouseLeave() {
    return FALSE;
}

BOOL CDirectUIItemStatic::OnMouseEnter() {
    return FALSE;
}

// ---- groups

CDirectUIGroup::CDirectUIGroup(DirectUIScheme* owner_, const wchar_t* text_, UINT id_)
    : state(0), text(CopyText(text_)), headerImage(-1), height(0), headerRect{}, collapsed(FALSE),
      dirty(TRUE), id(id_), owner(owner_), headerShown(true), userData(0), schemeIndex(-1) {}

CDirectUIGroup::~CDirectUIGroup() {
    DeleteAllItems();
    free(text);
}

void CDirectUIGroup::SetText(const wchar_t* newText) {
    wchar_t* copy = CopyText(newText);
    if (copy == nullptr)
        return;
    free(text);
    text = copy;
}

bool CDirectUIGroup::InsertItem(int position, CDirectUIItem* item) {
    if (item == nullptr || items.InsertAt(position, item) < 0)
        return false;
    dirty = TRUE;
    return true;
}

// Removing from the end moves no other entry, and each item has left the array before its
// destructor runs.
void CDirectUIGroup::DeleteAllItems() {
    while (items.GetCount() > 0)
        delete items.RemoveAt(items.GetCount() - 1);
    dirty = TRUE;
}

BOOL CDirectUIGroup::DeleteItem(UINT itemId) {
    CDirectUIItem* item = DetachItem(itemId);
    if (item == nullptr)
        return FALSE;
    delete item;
    return TRUE;
}

// The caller owns the returned item, which still points to this bar's scheme and must not outlive
// it.
CDirectUIItem* CDirectUIGroup::DetachItem(UINT itemId) {
    int index = FindItemIndex(itemId);
    if (index < 0)
        return nullptr;
    dirty = TRUE;
    return items.RemoveAt(index);
}

CDirectUIItem* CDirectUIGroup::FindItem(UINT itemId) const {
    // An unknown id passes -1 on to GetAt, whose null result is the answer callers test for. With
    // duplicate ids the first item is found.
    return items.GetAt(FindItemIndex(itemId));
}

int CDirectUIGroup::FindItemIndex(UINT itemId) const {
    for (int i = 0; i < items.GetCount(); ++i)
        if (items[i]->id == itemId)
            return i;
    return -1;
}

// The result 0 stands for no item, so an item whose id is 0 cannot be told apart from a missing
// one.
UINT CDirectUIGroup::GetItemId(int index) const {
    CDirectUIItem* item = items.GetAt(index);
    return item != nullptr ? item->id : 0;
}

// The last item answers with its own id. With the ids 5, 7 and 9, asking for 5 gives 7, 9 gives 9,
// and 4 gives 0.
UINT CDirectUIGroup::GetNextItemId(UINT itemId) const {
    int index = FindItemIndex(itemId);
    if (index < 0)
        return 0;
    return index + 1 < items.GetCount() ? items[index + 1]->id : itemId;
}

bool CDirectUIGroup::GetItemInfo(int index, EBITEM* info) const {
    CDirectUIItem* item = items.GetAt(index);
    if (item == nullptr || info == nullptr)
        return false;
    info->index = index;
    // The pointer leads into the item's own buffer and is valid only until the item's text changes
    // or the item is deleted.
    info->text = item->GetText();
    info->id = item->id;
    info->image = item->image;
    info->userData = item->userData;
    return true;
}

BOOL CDirectUIGroup::HitTestHeader(POINT point) const {
    return PtInRect(&headerRect, point);
}

CDirectUIItem* CDirectUIGroup::HitTestItems(POINT point) const {
    // Collapsing leaves the item rectangles of the last painting in place, so without this test
    // hidden items could still be hit.
    if (collapsed)
        return nullptr;
    for (int i = 0; i < items.GetCount(); ++i)
        if (items[i]->HitTest(point))
            return items[i];
    return nullptr;
}

// The flag has the opposite sense of the argument, so equal values mean that a change is due.
// Collapsed is 1 and Expand(1) arrives: they match and the flag becomes 0. Expand(1) on an open
// group compares 0 with 1 and returns FALSE.
BOOL CDirectUIGroup::Expand(BOOL expand) {
    // Only 0 and 1 can equal the flag, so any other value changes nothing.
    if (collapsed != expand)
        return FALSE;
    collapsed = expand == 0;
    dirty = TRUE;
    return TRUE;
}

void CDirectUIGroup::Toggle() {
    collapsed = !collapsed;
    dirty = TRUE;
}

int CDirectUIGroup::GetHeaderHeight() const {
    if (!headerShown)
        return 0;
    switch (owner->look) {
    case DirectUIScheme::SystemColours:
    case DirectUIScheme::ThemeColours: return owner->CaptionHeight() + 1;
    case DirectUIScheme::ImageDefinition: return owner->looks[DirectUIScheme::CollapsedGroup].left.height;
    case DirectUIScheme::ColorSchemeDefinition: return owner->headerFont.GetBaseHeight() + 16;
    }
    return 0;
}

void CDirectUIGroup::Measure(HDC dc) {
    if (!dirty)
        return;
    std::optional<WindowDC> screen;
    if (dc == nullptr)
        dc = screen.emplace(nullptr);
    LONGLONG total = GetHeaderHeight();
    if (!collapsed) {
        int count = items.GetCount();
        for (int i = 0; i < count; ++i)
            total += items[i]->CalcHeight(dc, i == count - 1, !headerShown);
    }
    height = ClampExtent(total);
    dirty = FALSE;
}

int CDirectUIGroup::GetHeight() {
    if (dirty)
        Measure(nullptr);
    return height;
}

int CDirectUIGroup::HeaderTextWidth(HDC dc) const {
    const UINT format = DT_SINGLELINE;
    switch (owner->look) {
    case DirectUIScheme::SystemColours:
        // The header height less 8 leaves room for the round arrow: a header of 23 reserves 15 for
        // a circle that is drawn 13 wide.
        return MeasureTextWidth(dc, owner->itemFont.GetFont(CFontSet::Bold), GetText(), format, false) +
               (GetHeaderHeight() - 8) + 25;
    case DirectUIScheme::ThemeColours:
        return MeasureTextWidth(dc, owner->itemFont.GetFont(CFontSet::Bold), GetText(), format, false) + 16;
    case DirectUIScheme::ImageDefinition: {
        const EBLOOK& look = owner->looks[DirectUIScheme::CollapsedGroup];
        int width = MeasureTextWidth(dc, owner->headerFont.GetFont(static_cast<int>(look.textAttributes)),
                                     GetText(), format, false);
        int leftMargin = IsSet(look.textLeftMargin) ? look.textLeftMargin : look.left.width + 4;
        return width + leftMargin + look.right.width -
               (IsSet(look.textRightMargin) ? look.textRightMargin : 0);
    }
    case DirectUIScheme::ColorSchemeDefinition: {
        const ColorSchemeLook& look =
            owner->GetScheme(schemeIndex)->looks[ColorSchemeGroup::HeaderExpandedHot];
        int width = MeasureTextWidth(dc, owner->headerFont.GetFont(static_cast<int>(look.textAttributes)),
                                     GetText(), format, false);
        // The 20 are the text margins of 10 on each side; an icon adds the 30 pixels of its button
        // box.
        return width + (look.icon.width > 0 && look.icon.height > 0 ? 50 : 20);
    }
    }
    return 0;
}

// Items count even while the group is collapsed, so the width does not change as the group opens
// and closes.
int CDirectUIGroup::CalcIdealWidth(HDC dc) {
    int width = HeaderTextWidth(dc);
    for (int i = 0; i < items.GetCount(); ++i)
        width = std::max(width, items[i]->CalcIdealWidth(dc));
    return width;
}

const RECT* CDirectUIGroup::GetItemRect(UINT itemId) const {
    // Static, because its address is returned and must stay valid after the call.
    static const RECT empty = {};
    CDirectUIItem* item = FindItem(itemId);
    if (collapsed || item == nullptr)
        return &empty;
    return item->GetRect();
}

bool CDirectUIGroup::ShowHeader(bool show) {
    if (show == headerShown)
        return false;
    headerShown = show;
    // A collapsed group without a header would measure 0 high and offer nothing to click, so
    // hiding the header also opens the group.
    if (!show)
        collapsed = FALSE;
    dirty = TRUE;
    return true;
}

bool CDirectUIGroup::SetItemData(UINT itemId, ULONG64 data) {
    CDirectUIItem* item = FindItem(itemId);
    if (item == nullptr)
        return false;
    item->userData = data;
    return true;
}

bool CDirectUIGroup::GetItemData(UINT itemId, ULONG64* data) const {
    CDirectUIItem* item = FindItem(itemId);
    if (item == nullptr || data == nullptr)
        return false;
    *data = item->userData;
    return true;
}

bool CDirectUIGroup::SetItemImageEffect(UINT itemId, DWORD effect, BYTE alpha) {
    CDirectUIItem* item = FindItem(itemId);
    return item != nullptr && item->SetImageEffect(effect, alpha);
}

BOOL CDirectUIGroup::EnableItem(UINT itemId, BOOL enable) {
    CDirectUIItem* item = FindItem(itemId);
    if (item == nullptr)
        return FALSE;
    BOOL changed = item->Enable(enable);
    // The item's state is changed in either case, but in a collapsed group nothing visible
    // changes, so the answer is FALSE.
    return collapsed ? FALSE : changed;
}
