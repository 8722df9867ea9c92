#include "bars/Menu.h"

#include "core/ComponentRegistry.h"

#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/ImageDrawing.h"
#include "core/Library.h"
#include "core/WindowSubclass.h"
#include "KalvoxBars.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// In characters with the terminator, so longer item texts are cut at 255.
const int kTextBufferLength = 256;
const int kSeparatorHeight = 5;
const int kAcceleratorSpace = 21; // right of the accelerator text, where the submenu arrow goes
// lfMenuFont ends before this size in every form of the structure.
const UINT kNonClientMetricsSize = 500;

// Counts the CMenu objects: the first one creates the two fonts, the last one deletes them.
int g_LiveMenus = 0;
HFONT g_MenuFont = nullptr;
HFONT g_BoldMenuFont = nullptr;

// The owner's side of tracking. It lives as long as the owner subclass, not as long as
// one popup: when a later subclass sits on top of ours at the end of a popup, ours stays
// in the chain as a pass-through and still needs the procedure it replaced.
struct OwnerRecord {
    WNDPROC previous;
    // Chosen before the subclass is installed and used for each later call of previous.
    CallProcedure callProcedure;
    Kalvo::CMenu* menu; // the innermost popup tracked for this owner; null between popups
    int tracking;       // popups tracked for this owner that have not returned yet
};

const wchar_t kMenuOwnerProperty[] = L"Kalvox::MenuOwner";

void CreateMenuFonts() {
    NONCLIENTMETRICSW metrics = {};
    // Windows rejects a structure size it does not know, so the same short size goes into cbSize
    // and the call.
    metrics.cbSize = kNonClientMetricsSize;
    LOGFONTW font = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        font = metrics.lfMenuFont;
    else
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    g_MenuFont = CreateFontIndirectW(&font);
    // A regular weight of 400 becomes 700; a menu font already at 700 would reach 1000 and is held
    // at 900.
    font.lfWeight = std::min<LONG>(font.lfWeight + 300, FW_HEAVY);
    g_BoldMenuFont = CreateFontIndirectW(&font);
}

void DeleteMenuFonts() {
    DeleteObject(g_MenuFont);
    DeleteObject(g_BoldMenuFont);
    g_MenuFont = nullptr;
    g_BoldMenuFont = nullptr;
}

// An item the menu does not hold reads as an empty text item.
void ReadItem(HMENU menu, UINT id, UINT mask, MENUITEMINFOW* info, wchar_t* text) {
    text[0] = L'\0'; // an item without a string leaves the buffer as it is
    *info = {};
    info->cbSize = sizeof(*info);
    info->fMask = mask;
    info->dwTypeData = text;
    // Has to be set before each call: it goes in as the buffer's capacity and comes back as the
    // text's length.
    info->cch = kTextBufferLength;
    if (!GetMenuItemInfoW(menu, id, FALSE, info)) {
        *info = {};
        text[0] = L'\0';
    }
}

// Every item of the menu and its submenus becomes owner-drawn; those that were not yet
// are noted in marked when it is given.
void MarkOwnerDrawn(HMENU menu, std::vector<ScopedOwnerDraw::Marked>* marked) {
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_SUBMENU | MIIM_FTYPE | MIIM_ID;
        if (!GetMenuItemInfoW(menu, position, TRUE, &info))
            continue;
        if (info.hSubMenu != nullptr)
            MarkOwnerDrawn(info.hSubMenu, marked);
        if (info.fType & MFT_OWNERDRAW)
            continue;
        info.fMask = MIIM_FTYPE;
        info.fType |= MFT_OWNERDRAW;
        if (SetMenuItemInfoW(menu, position, TRUE, &info) && marked != nullptr)
            marked->push_back({menu, info.wID, info.hSubMenu, position});
    }
}

bool IsMarkedItem(HMENU menu, int position, const ScopedOwnerDraw::Marked& marked) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU | MIIM_FTYPE | MIIM_ID;
    return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW) &&
           info.wID == marked.id && info.hSubMenu == marked.submenu;
}

// The item is looked for where it was marked, then anywhere in its menu; one that the
// host deleted is not found.
void UnmarkOwnerDrawn(const ScopedOwnerDraw::Marked& marked) {
    if (!IsMenu(marked.menu))
        return;
    int position = marked.position;
    if (!IsMarkedItem(marked.menu, position, marked)) {
        int count = GetMenuItemCount(marked.menu);
        for (position = 0; position < count && !IsMarkedItem(marked.menu, position, marked); ++position) {
        }
        if (position >= count)
            return;
    }
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    if (GetMenuItemInfoW(marked.menu, position, TRUE, &info)) {
        info.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
        SetMenuItemInfoW(marked.menu, position, TRUE, &info);
    }
}

void DrawImage(HDC dc, const RECT* rect, const MENUIMAGE& image, bool grayed) {
    if (image.handle == nullptr)
        return;
    if (image.type == kMenuImageIcon) {
        HICON icon = static_cast<HICON>(image.handle);
        if (!grayed) {
            DrawIconEx(dc, rect->left, rect->top, icon, 0, 0, 0, nullptr, DI_NORMAL);
            return;
        }
        // The grey copy serves this one drawing and is destroyed after it; the original icon is
        // left to whoever supplied it.
        HICON disabled = CreateDisabledIcon(icon);
        if (disabled == nullptr)
            return;
        DrawIconEx(dc, rect->left, rect->top, disabled, 0, 0, 0, nullptr, DI_NORMAL);
        DestroyIcon(disabled);
    } else if (image.type == kMenuImageList) {
        HIMAGELIST list = static_cast<HIMAGELIST>(image.handle);
        if (grayed)
            DrawImageListDisabled(list, image.index, dc, rect->left, rect->top);
        else if (IsWindows2000())
            DrawImageListAlpha(list, image.index, dc, rect->left, rect->top, ILD_TRANSPARENT);
        else
            ImageList_Draw(list, image.index, dc, rect->left, rect->top, ILD_TRANSPARENT);
    }
}

OwnerRecord* FindOwnerRecord(HWND window) {
    return static_cast<OwnerRecord*>(GetLiveRecord(window, kMenuOwnerProperty));
}

// The menu's measure and draw requests go to the popup's object, everything else (and the
// requests of the owner's own controls) to the owner.
LRESULT OnItemMessage(OwnerRecord* record, HWND window, UINT message, LPARAM lParam) {
    // Both structures begin with CtlType and CtlID, so these two fields can be read through this
    // type for WM_DRAWITEM as well.
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // The wParam is not handed in; for these messages it is the control's id, so CtlID stands in
    // for it.
    if (item->CtlType != ODT_MENU || record->menu == nullptr)
        return record->callProcedure(record->previous, window, message, item->CtlID, lParam);
    if (message == WM_MEASUREITEM)
        record->menu->MeasureItem(item);
    else
        record->menu->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 0;
}

LRESULT CALLBACK OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT OnOwnerNcDestroy(OwnerRecord* record, HWND window, WPARAM wParam, LPARAM lParam) {
    // The previous procedure comes first because its address is in the record deleted below.
    LRESULT result = record->callProcedure(record->previous, window, WM_NCDESTROY, wParam, lParam);
    RemovePropW(window, kMenuOwnerProperty);
    delete record;
    return result;
}

LRESULT OwnerMessage(OwnerRecord* record, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        // OnItemMessage reads through lParam, so a null one goes to the previous procedure
        // instead.
        if (lParam == 0)
            break;
        OnItemMessage(record, window, message, lParam);
        return 0;
    case WM_NCDESTROY: return OnOwnerNcDestroy(record, window, wParam, lParam);
    default: break;
    }
    return record->callProcedure(record->previous, window, message, wParam, lParam);
}

LRESULT CALLBACK OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The record goes only with the subclass (put back, or the window's last message), so
    // ours is never called without it.
    OwnerRecord* record = FindOwnerRecord(window);
    // Falls back to the default procedure that matches the window's character set.
    if (record == nullptr)
        return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                       : DefWindowProcA(window, message, wParam, lParam);
    // Keeps a C++ exception, also one from a drawing override, from unwinding through the system's
    // code.
    return CatchAtBoundary<LRESULT>(0, [&] { return OwnerMessage(record, window, message, wParam, lParam); });
}

// An owner already taken over (by an outer popup, or left in place behind a later
// subclass) keeps that subclass and its saved procedure. Null when the owner cannot be
// taken over.
OwnerRecord* BeginTracking(HWND owner, Kalvo::CMenu* menu, Kalvo::CMenu** outer) {
    OwnerRecord* record = FindOwnerRecord(owner);
    if (record == nullptr) {
        if (!IsWindow(owner))
            return nullptr;
        record = new OwnerRecord{nullptr, CallProcedureFor(owner), nullptr, 0};
        // The property must be there before the subclass, because OwnerSubclassProc finds the
        // record through it; a failed subclass takes both back.
        SetPropW(owner, kMenuOwnerProperty, record);
        record->previous = SubclassWindow(owner, OwnerSubclassProc);
        if (record->previous == nullptr) {
            RemovePropW(owner, kMenuOwnerProperty);
            delete record;
            return nullptr;
        }
    }
    *outer = record->menu;
    // Example: popup A starts with outer null and tracking 1. Popup B, opened from within A, gets
    // outer = A and tracking 2; when B ends, A is the menu again and tracking is back at 1.
    record->menu = menu;
    ++record->tracking;
    return record;
}

// The owner may have gone during the popup; its record went with it.
void EndTracking(HWND owner, Kalvo::CMenu* outer) {
    OwnerRecord* record = FindOwnerRecord(owner);
    if (record == nullptr)
        return;
    record->menu = outer;
    // The count goes down first, and the procedure is put back only at 0. If a later subclass
    // prevents that, the record stays with a null menu and a count of 0, and the next
    // BeginTracking uses it again.
    if (--record->tracking > 0 || !RestoreWindowProc(owner, OwnerSubclassProc, record->previous))
        return;
    RemovePropW(owner, kMenuOwnerProperty);
    delete record;
}

} // namespace

namespace Kalvo {

CMenu::CMenu()
    : m_hMenu(nullptr), m_bShowAccelerators(FALSE), m_hwndOwner(nullptr), m_bShowIcons(true), m_nIconWidth(0),
      m_nIconMargin(0), m_nIconHeight(0), m_nTextGap(0), m_nVerticalPadding(0), m_pGdiplusToken(nullptr),
      m_pColors(&g_Colors.FrameWindow.Menu) {
    if (++g_LiveMenus == 1)
        CreateMenuFonts();
    // Only the starting value, FALSE if the query fails; DrawItem sets it anew for each item.
    BOOL cues = FALSE;
    if (SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0))
        m_bShowAccelerators = cues;
    // Gives the sizes their real values in place of the zeros above. In a constructor this runs
    // CMenu's own version, not a derived class's.
    ShowIcons(true);
    SetColorScheme(0);
    m_pGdiplusToken = GetGdiplusToken(TRUE, TRUE);
}

CMenu::~CMenu() {
    if (--g_LiveMenus == 0)
        DeleteMenuFonts();
    ReleaseGdiplusToken(m_pGdiplusToken);
}

BOOL STDMETHODCALLTYPE CMenu::TrackPopupMenu(HMENU menu, int x, int y, HWND owner, HWND anchor) {
    return TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, x, y, owner, anchor);
}

void STDMETHODCALLTYPE CMenu::PrepareMenu(HMENU menu, HWND owner) {
    m_hMenu = menu;
    m_hwndOwner = owner;
    MarkOwnerDrawn(menu, nullptr);
}

void STDMETHODCALLTYPE CMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_MENU)
        return;
    MENUITEMINFOW info;
    wchar_t text[kTextBufferLength];
    // Looked up by id from the top menu; such a lookup also searches the submenus.
    ReadItem(m_hMenu, item->itemID, MIIM_STRING | MIIM_FTYPE | MIIM_STATE, &info, text);
    if (info.fType & MFT_SEPARATOR) {
        item->itemHeight = kSeparatorHeight;
        // A separator asks for no width, so the other items decide how wide the menu is.
        item->itemWidth = 0;
        return;
    }
    // No DC comes with a measure request, so the text is measured on the screen's. A default item
    // uses the bold font here as in DrawItem, or its text could come out too wide.
    WindowDC screen(nullptr);
    SelectedObject font(screen, (info.fState & MFS_DEFAULT) ? g_BoldMenuFont : g_MenuFont);
    RECT bounds = {0, 0, 0, 0};
    ::DrawTextW(screen, text, -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_VCENTER);
    // With icons on and a text of 60 by 15 pixels, the height is max(15, 16) + 4 = 20 and the
    // width 60 + 16 + 16 + 8 + 21 = 121.
    int height = std::max<int>(bounds.bottom - bounds.top, m_nIconHeight) + 2 * m_nVerticalPadding;
    int width =
        (bounds.right - bounds.left) + 2 * m_nTextGap + m_nIconWidth + 2 * m_nIconMargin + kAcceleratorSpace;
    item->itemHeight = static_cast<UINT>(height);
    item->itemWidth = static_cast<UINT>(width);
}

void STDMETHODCALLTYPE CMenu::DrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_MENU)
        return;
    MENUITEMINFOW info;
    wchar_t text[kTextBufferLength];
    // For a menu item hwndItem holds the menu that contains it, so a submenu's item is read from
    // its own menu.
    ReadItem(reinterpret_cast<HMENU>(item->hwndItem), item->itemID,
             MIIM_STATE | MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE, &info, text);
    // DrawMenuText reads this to decide whether mnemonics are underlined.
    m_bShowAccelerators = !(item->itemState & ODS_NOACCEL);
    RECT iconArea = item->rcItem;
    // The icon column is 16 + 2 * 4 = 24 pixels wide with icons and 13 without; the text area
    // takes the rest.
    iconArea.right = iconArea.left + m_nIconWidth + 2 * m_nIconMargin;
    RECT textArea = item->rcItem;
    textArea.left = iconArea.right;
    if (info.fType & MFT_SEPARATOR) {
        DrawSeparator(item, &iconArea, &textArea);
        return;
    }
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool grayed = (item->itemState & ODS_GRAYED) != 0;
    bool checked = (item->itemState & ODS_CHECKED) != 0;
    // itemState has no bit for radio items, so this comes from the item's type.
    bool radio = (info.fType & MFT_RADIOCHECK) != 0;
    bool isDefault = (item->itemState & ODS_DEFAULT) != 0;
    // The layers go from back to front: background, icon column, mark or icon, label, arrow. The
    // arrow is last because it clips the text area away.
    RECT background = selected && m_pColors->FullRowHighlight ? item->rcItem : textArea;
    DrawBackGround(item->hDC, &background, selected, grayed);
    DrawIconArea(item->hDC, &iconArea, selected, grayed, checked);
    // An item at left 0 and top 40 gets the box 4, 42 to 20, 58 with icons on.
    RECT iconBox = {item->rcItem.left + m_nIconMargin, item->rcItem.top + m_nVerticalPadding, 0, 0};
    iconBox.right = iconBox.left + m_nIconWidth;
    iconBox.bottom = iconBox.top + m_nIconHeight;
    // A checked item shows the mark in place of its icon, and the owner is not asked for an image.
    if (checked)
        DrawCheckMark(item->hDC, &iconBox, selected, grayed, radio);
    else
        DrawIcon(item->hDC, &iconBox, item->itemID, selected, grayed);
    RECT label = textArea;
    label.left += m_nTextGap;
    DrawText(item->hDC, &label, text, selected, grayed, isDefault);
    if (info.hSubMenu != nullptr)
        DrawSubmenuArrow(item, selected, grayed, &textArea);
}

void CMenu::DrawSeparator(const DRAWITEMSTRUCT* item, RECT* iconArea, RECT* textArea) {
    DrawBackGround(item->hDC, textArea, false, false);
    DrawIconArea(item->hDC, iconArea, false, false, false);
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, m_pColors->Separator));
    SelectedObject selected(item->hDC, pen);
    // A separator 5 pixels high at top 40 gets its line at y = 42, starting at the label's left
    // edge and not under the icons.
    int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top) / 2;
    MoveToEx(item->hDC, textArea->left + m_nTextGap, y, nullptr);
    LineTo(item->hDC, item->rcItem.right, y);
}

// Windows paints its own submenu arrow over an owner-drawn item after WM_DRAWITEM;
// clipping the text area away keeps it off this one.
void CMenu::DrawSubmenuArrow(const DRAWITEMSTRUCT* item, bool selected, bool grayed, const RECT* textArea) {
    COLORREF colour =
        grayed ? m_pColors->DisabledText : (selected ? m_pColors->SelectedText : m_pColors->Text);
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    {
        SelectedObject selectedPen(item->hDC, pen);
        int x0 = item->rcItem.right - 10;
        int y0 = (item->rcItem.top + item->rcItem.bottom - 7) / 2 - 1;
        // LineTo leaves out its end point, so the four columns are 7, 5, 3 and 1 pixels high and
        // form a triangle pointing right. In an item from 0 to 20, y0 is 5 and the tip is at row
        // 8.
        for (int k = 0; k < 4; ++k) {
            MoveToEx(item->hDC, x0 + k, y0 + k, nullptr);
            LineTo(item->hDC, x0 + k, y0 + k + 7 - 2 * k);
        }
    }
    ExcludeClipRect(item->hDC, textArea->left, textArea->top, textArea->right, textArea->bottom);
}

void STDMETHODCALLTYPE CMenu::ShowIcons(bool show) {
    // These sizes serve both MeasureItem and DrawItem, so a change while a popup is open would no
    // longer fit the measured items. Without icons a column of 13 pixels remains for the check
    // marks.
    m_bShowIcons = show;
    m_nIconWidth = show ? 16 : 13;
    m_nIconMargin = show ? 4 : 0;
    m_nIconHeight = show ? 16 : 13;
    m_nTextGap = show ? 8 : 4;
    m_nVerticalPadding = 2;
}

HMENU STDMETHODCALLTYPE CMenu::GetHmenu() {
    return m_hMenu;
}

HFONT STDMETHODCALLTYPE CMenu::GetMenuFont() {
    return g_MenuFont;
}

BOOL STDMETHODCALLTYPE CMenu::TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                               HWND anchor) {
    // The host may release its last reference from inside the popup.
    AddRef();
    Kalvo::CMenu* outer = nullptr;
    // If the owner cannot be subclassed the popup is still shown, but its draw requests do not
    // come here by way of the owner.
    bool tracked = BeginTracking(owner, this, &outer) != nullptr;
    PrepareMenu(menu, owner);
    RECT anchorRect;
    // The pair -1, -1 asks for the anchor's upper left corner; with an invalid anchor the
    // coordinates stay as given.
    if (x == -1 && y == -1 && GetWindowRect(anchor, &anchorRect)) {
        x = anchorRect.left;
        y = anchorRect.top;
    }
    // Does not return until the popup has closed; measuring and drawing happen inside this call.
    BOOL result = ::TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
    if (tracked)
        EndTracking(owner, outer);
    // Comes after EndTracking, which takes this object out of the owner's record. The object may
    // be gone after this line, so only the local result is used.
    Release();
    return result;
}

void CMenu::DrawBackGround(HDC dc, RECT* rect, bool selected, bool grayed) {
    const MENUCOLORS& colors = *m_pColors;
    if (!selected) {
        PatBltSolid(dc, rect, colors.BackGround);
        return;
    }
    if (colors.RoundedBar) {
        // Equal ends make a plain fill, so a greyed selected item has the frame but no highlight.
        // The square form below likewise gives it just the frame.
        GRADIENT plain = {colors.BackGround, colors.BackGround};
        DrawRoundRectGdiplus(m_pGdiplusToken, dc, rect, 3, colors.Frame,
                             grayed ? &plain : &colors.SelectedBar, kCornerAll);
        return;
    }
    if (!grayed) {
        GRADIENTEX bar = PlainGradient(colors.SelectedBar, false);
        DrawGradient(dc, &bar, rect);
    }
    GdiObject<HBRUSH> frame(CreateSolidBrush(colors.Frame));
    FrameRect(dc, rect, frame);
}

void CMenu::DrawIconArea(HDC dc, RECT* rect, bool selected, bool grayed, bool /*checked*/) {
    // For an enabled selected item the side bar would cover a full-row highlight that
    // DrawBackGround has just painted.
    if (!m_bShowIcons || (selected && !grayed))
        return;
    GRADIENTEX side = PlainGradient(m_pColors->SideBar, true);
    DrawGradient(dc, &side, rect);
}

void CMenu::DrawIcon(HDC dc, RECT* rect, UINT id, bool /*selected*/, bool grayed) {
    if (!m_bShowIcons)
        return;
    // Starts at zero, so an owner that does not answer leaves the handle null and DrawImage draws
    // nothing. The owner is asked anew at each drawing.
    MENUIMAGE image = {};
    image.id = id;
    SendMessageW(m_hwndOwner, g_msgMenuGetImage, 0, reinterpret_cast<LPARAM>(&image));
    DrawImage(dc, rect, image, grayed);
}

void CMenu::DrawCheckMark(HDC dc, RECT* rect, bool selected, bool grayed, bool radio) {
    const MENUCOLORS& colors = *m_pColors;
    // With icons on the mark sits in a framed box and takes the frame's colour; without the box it
    // takes the colour of the label.
    COLORREF penColour = grayed
                             ? colors.DisabledText
                             : (m_bShowIcons ? colors.Frame : (selected ? colors.SelectedText : colors.Text));
    COLORREF brushColour = grayed ? colors.BackGround : (selected ? colors.SelectedMark : colors.CheckMark);
    // Makes 20 by 20 out of the 16-pixel icon box. This changes DrawItem's iconBox, which is not
    // used again after the mark.
    InflateRect(rect, 2, 2);
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, penColour));
    SelectedObject selectedPen(dc, pen);
    if (m_bShowIcons) {
        GdiObject<HBRUSH> brush(CreateSolidBrush(brushColour));
        SelectedObject selectedBrush(dc, brush);
        Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    }
    int l = rect->left, t = rect->top;
    if (radio) {
        GdiObject<HBRUSH> dot(CreateSolidBrush(penColour));
        SelectedObject selectedDot(dc, dot);
        // Spans 7 to 13 in both directions, the middle of the 20-pixel box.
        RoundRect(dc, l + 7, t + 7, l + 13, t + 13, 2, 2);
        return;
    }
    // The same tick is drawn twice, one row apart, which makes its stroke two pixels thick.
    for (int dy = 0; dy < 2; ++dy) {
        POINT tick[3] = {{l + 6, t + 9 + dy}, {l + 8, t + 11 + dy}, {l + 13, t + 6 + dy}};
        Polyline(dc, tick, 3);
    }
}

void CMenu::DrawText(HDC dc, RECT* rect, const wchar_t* text, bool selected, bool grayed, bool isDefault) {
    const MENUCOLORS& colors = *m_pColors;
    SelectedObject font(dc, isDefault ? g_BoldMenuFont : g_MenuFont);
    SetBkMode(dc, TRANSPARENT);
    COLORREF colour = grayed ? colors.DisabledText : (selected ? colors.SelectedText : colors.Text);
    // DrawMenuText moves the right edge of its rectangle, so it works on a copy. The font selected
    // above stays in the DC during that call.
    RECT copy = *rect;
    DrawMenuText(dc, &copy, text, colour);
}

void CMenu::DrawMenuText(HDC dc, RECT* rect, const wchar_t* text, COLORREF colour) {
    if (text == nullptr)
        return;
    COLORREF previous = SetTextColor(dc, colour);
    const wchar_t* tab = wcschr(text, L'\t');
    // For "Open\tCtrl+O" the label is the first 4 characters and the part after the tab is drawn
    // separately; without a tab, -1 takes the text up to its terminator.
    int labelLength = tab != nullptr ? static_cast<int>(tab - text) : -1;
    // DT_HIDEPREFIX drops only the underline; the & itself is not drawn in either case.
    UINT format = DT_SINGLELINE | DT_VCENTER | (m_bShowAccelerators ? 0 : DT_HIDEPREFIX);
    ::DrawTextW(dc, text, labelLength, rect, format);
    if (tab != nullptr) {
        // The accelerator text is right-aligned and ends 21 pixels before the item's edge, clear
        // of the submenu arrow. MeasureItem has added the same 21 pixels to the width.
        rect->right -= kAcceleratorSpace;
        ::DrawTextW(dc, tab + 1, -1, rect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    SetTextColor(dc, previous);
}

void CMenu::SetColorScheme(int scheme) {
    // Points into g_Colors instead of copying, so values changed there show at the next drawing.
    if (scheme == 0)
        m_pColors = &g_Colors.FrameWindow.Menu;
    else if (scheme == 1)
        m_pColors = &g_Colors.ViewWindow.Menu;
}

} // namespace Kalvo

ScopedOwnerDraw::ScopedOwnerDraw(HMENU menu) {
    MarkOwnerDrawn(menu, &marked_);
}

ScopedOwnerDraw::~ScopedOwnerDraw() {
    for (const Marked& marked : marked_)
        UnmarkOwnerDrawn(marked);
}

IUnknown* CreateMenuObject() {
    return new Kalvo::CMenu();
}

namespace {
// Static initialisation makes this registration, which lets the factory create a menu from its
// interface id without a direct call into this code.
const ObjectCreatorRegistration g_MenuCreator(Kalvo::IID_IMenu, CreateMenuObject);
} // namespace
