/*
 * Builds a vertical bar of icon-and-text items from nested windows: the bar holds a pager, and the
 * pager scrolls an owner-drawn report list view between an optional top and bottom bitmap.
 * Messages enter through ShortcutBarWndProc, which finds the object stored in the window's user
 * data and passes them to its handlers. Create copies the bitmaps before it makes the window,
 * because OnCreate runs inside that call and reads their sizes. A loaded skin file replaces the
 * theme's colours, font and metrics, so measuring and painting both branch on the skin pointer.
 * Selection changes travel through a message the bar posts to itself before the parent is told.
 */
#include "panels/ShortcutBar.h"

#include "core/ComponentRegistry.h"

#include "core/BmpDC.h"
#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/ModulePath.h"
#include "core/Profile.h"
#include "core/SkinSlices.h"
#include "core/StringConvert.h"
#include "core/ThemeRecords.h"
#include "core/WindowSubclass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr char kClassName[] = "Kalvo:OutlookBar";
constexpr UINT kPagerId = 101;
// Posted by the bar to itself, with the item index in wParam and the item's own parameter in
// lParam.
constexpr UINT kSelectionNotice = WM_USER + 77;
// Larger than a real item count, so the list view puts the new item at the end.
constexpr int kAppendIndex = 0x7FFFFFFE;
constexpr int kTextLength = 256;
constexpr int kIconSize = 32;
constexpr int kMissingBitmapWidth = 230;
constexpr int kPagerScrollStep = 8;
constexpr int kIdealWidthMargin = 20;
constexpr UINT kMeasureFormat = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kSkinTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_NOFULLWIDTHCHARBREAK;

ATOM g_ShortcutBarClass = 0;

// Indexed by the ShortcutLook value, as kItemImageKeys is, so both must stay in step with that
// enumeration.
const char* const kLookSections[kShortcutLookCount] = {"Item", "Hot Item", "Selected Item",
                                                       "Hot Selected Item"};
// The order in which the sections are visited; ReadLook stores by look value, so a position here
// is not an index into the skin's arrays.
const ShortcutLook kReadOrder[kShortcutLookCount] = {kLookNormal, kLookSelected, kLookHot, kLookHotSelected};
const char* const kSliceKeys[ShortcutBarSkin::kSliceCount] = {"Left", "Middle", "Right"};
const char* const kItemImageKeys[kShortcutLookCount] = {"Normal", "Hot", "Selected", "Hot Selected"};

// Null until WM_NCCREATE has stored the object, and again after the destructor has detached it.
Kalvo::CShortcutBar* BarOf(HWND window) {
    return reinterpret_cast<Kalvo::CShortcutBar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// ---- the skin file

void ReadLook(CProfile& profile, ShortcutBarSkin* skin, ShortcutLook look) {
    // The section chosen here stays current for the reads below, so it has to come first.
    profile.SelectSection(kLookSections[look]);
    for (int slice = 0; slice < ShortcutBarSkin::kSliceCount; ++slice)
        skin->items[look][slice] = ReadSkinRect(profile, kSliceKeys[slice]);
    skin->textColors[look] = profile.GetColor("Text Color", 0);
    skin->textAttributes[look] = profile.GetFontAttributes("Text attributes", 0);
}

// Reads every key but "Image"; the caption placement goes to textBelow.
void ReadSkinKeys(CProfile& profile, ShortcutBarSkin* skin, bool* textBelow) {
    // Missing keys leave no background colour, no gap between buttons, an icon offset of 5 and the
    // caption beside the icon.
    profile.SelectSection("General");
    skin->backgroundColor = profile.GetColor("Background Color", kNoColour);
    skin->buttonGap = profile.GetInt("Button Gap", 0);
    skin->iconYOffset = profile.GetInt("Icon YOffset", 5);
    *textBelow = profile.GetInt("Text On Bottom", 0) != 0;
    for (ShortcutLook look : kReadOrder)
        ReadLook(profile, skin, look);
    profile.SelectSection("Item Images");
    for (int look = 0; look < kShortcutLookCount; ++look)
        skin->itemImages[look] = ReadSkinRect(profile, kItemImageKeys[look]);
}

// ---- painting helpers

int Width(const RECT& r) {
    return r.right - r.left;
}

int Height(const RECT& r) {
    return r.bottom - r.top;
}

struct PlainLook {
    GRADIENT fill;
    COLORREF text;
};

// The four looks share three text colours: a hot item and a hot selected one both use HotText. The
// default branch serves kLookNormal.
PlainLook ThemeLook(int look) {
    const auto& deck = g_Colors.DeckBar;
    switch (look) {
    case kLookHotSelected: return PlainLook{deck.HotSelected, deck.HotText};
    case kLookHot: return PlainLook{deck.Hot, deck.HotText};
    case kLookSelected: return PlainLook{deck.Selected, deck.SelectedText};
    default: return PlainLook{deck.Normal, deck.Text};
    }
}

// The area starts at 0,0, so dc has to be a buffer holding just the one item, not the list view's
// own device context.
void DrawSlices(ShortcutBarSkin* skin, HDC dc, const SKINRECT (&slices)[ShortcutBarSkin::kSliceCount],
                int width) {
    RECT area = {0, 0, width, 0};
    DrawThreeSlices(*skin, dc, area, slices[ShortcutBarSkin::kLeft], slices[ShortcutBarSkin::kMiddle],
                    slices[ShortcutBarSkin::kRight], MiddleSlice::Tiled, RightSlice::AtAreaEnd);
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    if (bitmap == nullptr || height <= 0)
        return;
    MemoryDC source(dc);
    // Declared after the memory DC, so it is destroyed first and the bitmap is deselected before
    // the DC goes.
    SelectedObject selected(source, bitmap);
    BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
}

// The class belongs to this copy of the library: none outlives the module it points into,
// and a copy loaded again elsewhere registers its own. Fails while bars remain; the class
// then goes with the process.
void UnregisterShortcutBarClass() {
    // On failure the atom keeps its value, so RegisterClass goes on treating the class as
    // registered.
    if (UnregisterClassA(kClassName, g_hModule))
        g_ShortcutBarClass = 0;
}
const UnloadStepRegistration g_ShortcutBarClassUnload(UnregisterShortcutBarClass);

} // namespace

namespace Kalvo {

// Registering here means the window class is there before Create can be called.
CShortcutBar::CShortcutBar() {
    RegisterClass();
}

// Covers an object that goes before its window. The window is detached but not destroyed, and its
// later messages fall through to DefWindowProcA. Comparing BarOf with this guards against a handle
// that now belongs to another window.
CShortcutBar::~CShortcutBar() {
    if (bar == nullptr || !IsWindow(bar) || BarOf(bar) != this)
        return;
    SetWindowLongPtrA(bar, GWLP_USERDATA, 0);
    FreeWindowResources();
}

// The atom is shared by the bars of this module, so one registration serves them. A failed attempt
// leaves it zero and the next object tries again. No background brush is set, since OnEraseBkgnd
// paints the background.
void CShortcutBar::RegisterClass() {
    if (g_ShortcutBarClass != 0)
        return;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_PAGESCROLLER_CLASS};
    InitCommonControlsEx(&init);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ShortcutBarWndProc;
    wc.hInstance = g_hModule;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    g_ShortcutBarClass = RegisterClassA(&wc);
}

// ---- the interface

bool CShortcutBar::Create(HWND parent, UINT id, bool below, HBITMAP top, const RECT* topArea, HBITMAP bottom,
                          const RECT* bottomArea) {
    // A second window would take over the first one's bitmap copies and leak them.
    if (bar != nullptr && IsWindow(bar))
        return false;
    // This and both bitmap copies must be in place before CreateWindowExA, which runs OnCreate
    // before it returns. A skin loaded there may overwrite the caption placement again.
    textBelow = below;
    topBitmap.reset(CopyBitmapArea(top, topArea));
    bottomBitmap.reset(CopyBitmapArea(bottom, bottomArea));
    // The object travels as the creation parameter and is picked up in WM_NCCREATE. The size is
    // zero, so the layout waits for the first WM_SIZE.
    HWND window = CreateWindowExA(
        WS_EX_CONTROLPARENT, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), g_hModule, this);
    // When OnCreate was what failed, WM_DESTROY has already done this; a second run finds null
    // pointers and changes nothing.
    if (window == nullptr) {
        // Without WM_NCCREATE no WM_DESTROY frees them.
        OnDestroy();
    }
    return window != nullptr;
}

HWND CShortcutBar::GetWindow() {
    return bar;
}

bool CShortcutBar::LoadSkin(const wchar_t* path) {
    if (path == nullptr)
        return false;
    std::string ansi = ConvertToAnsi(path);
    // Keeps the path and its terminator within MAX_PATH characters: with a limit of 260, a longer
    // path is cut to 259.
    if (ansi.size() >= MAX_PATH)
        ansi.resize(MAX_PATH - 1);
    return LoadSkinFile(ansi.c_str());
}

bool CShortcutBar::IsSkinned() {
    return skin != nullptr;
}

int CShortcutBar::AddItem(int image, const wchar_t* text) {
    return InsertItem(kAppendIndex, text, image);
}

int CShortcutBar::AddIconItem(HICON icon, const wchar_t* text) {
    return InsertIconItem(kAppendIndex, icon, text);
}

int CShortcutBar::AddResourceIconItem(HINSTANCE module, UINT iconId, const wchar_t* text) {
    return InsertResourceIconItem(kAppendIndex, module, iconId, text);
}

// The image list appends a copy of the icon, so the caller keeps its own handle. The returned
// position also picks the cell in a skin's icon strip, so the order in which icons are added
// matters there too. Without an image list the item gets image -1.
int CShortcutBar::InsertIconItem(int index, HICON icon, const wchar_t* text) {
    int image = images != nullptr ? ImageList_ReplaceIcon(images, -1, icon) : -1;
    return InsertItem(index, text, image);
}

int CShortcutBar::InsertResourceIconItem(int index, HINSTANCE module, UINT iconId, const wchar_t* text) {
    // LoadIconA returns a shared icon, which must not be destroyed here.
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(iconId));
    return InsertIconItem(index, icon, text);
}

// Selects and focuses the item, or clears both. Selecting raises LVN_ITEMCHANGED like a click
// does, so the parent is notified of a selection made by code as well. An index of -1 addresses
// every item, which is useful for clearing.
BOOL CShortcutBar::SelectItem(int index, bool select) {
    if (list == nullptr)
        return FALSE;
    LVITEMW item = {};
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.state = select ? item.stateMask : 0;
    return static_cast<BOOL>(SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item)));
}

// Measures the captions unwrapped in the normal look's font, then adds room for the icon and a
// margin. Without a skin, a widest caption of 100 gives 100 + 32 + 20 = 152 with the text beside
// the icon, and max(100, 32) + 20 = 120 with the text below. Captions count up to 255 characters.
int CShortcutBar::GetIdealWidth() {
    HFONT font =
        skin != nullptr ? skin->fonts.GetFont(static_cast<int>(skin->textAttributes[kLookNormal])) : boldFont;
    int widest = 0;
    {
        WindowDC dc(list);
        SelectedObject selected(dc, font);
        for (int i = 0, count = ItemCount(); i < count; ++i) {
            wchar_t text[kTextLength] = {};
            GetItemText(i, text, kTextLength);
            RECT box = {};
            DrawTextExW(dc, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
            widest = std::max(widest, Width(box));
        }
    }
    int width;
    if (skin == nullptr)
        width = textBelow ? std::max(widest, kIconSize) : widest + kIconSize;
    else if (textBelow)
        width = std::max(widest, skin->itemImages[kLookNormal].width);
    else
        width = widest + skin->items[kLookNormal][ShortcutBarSkin::kLeft].width;
    return width + kIdealWidthMargin;
}

// The list view never scrolls itself, so the bottom of the last item is the height of the whole
// list. An item ending at 132 under a top bitmap of 20 gives 152. The bottom bitmap is not
// counted.
int CShortcutBar::GetIdealHeight() {
    int count = ItemCount();
    if (count <= 0)
        return topHeight;
    RECT bounds = {};
    // LVM_GETITEMRECT takes the kind of rectangle wanted in the left member and overwrites it with
    // the answer.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&bounds));
    return bounds.bottom + topHeight;
}

// The buffer is emptied first, so it holds a valid string on failure too. True means that the list
// view was asked, not that the index exists.
bool CShortcutBar::GetItemText(int index, wchar_t* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return false;
    buffer[0] = 0;
    if (list == nullptr)
        return false;
    LVITEMW item = {};
    item.pszText = buffer;
    item.cchTextMax = size;
    SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
    return true;
}

// ---- implementation

int CShortcutBar::ItemCount() const {
    return list != nullptr ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// The row height behind both WM_MEASUREITEM and the pager's size, so the two agree. A skin with a
// left slice of 40 and a gap of 4 gives 44. Without one, text below the icon gets room for two
// lines, 2 * 13 + 37 = 63 for a text height of 13; text beside it gets 44, the 32-pixel icon with
// 6 above and below.
int CShortcutBar::ItemHeight() const {
    if (skin != nullptr)
        return skin->items[kLookNormal][ShortcutBarSkin::kLeft].height + skin->buttonGap;
    return textBelow ? 2 * textHeight + 37 : 44;
}

// Three rows of 44 make 132, or 134 on Windows 2000.
int CShortcutBar::TotalHeight() const {
    int total = ItemHeight() * ItemCount();
    return IsWindows2000() ? total + 2 : total;
}

// The first skin stays: once one is loaded, a further call returns true without reading its file.
// The new record is attached to the bar after its image has loaded, so a failure leaves the bar on
// the theme colours.
bool CShortcutBar::LoadSkinFile(const char* path) {
    if (path == nullptr)
        return false;
    if (skin != nullptr)
        return true;
    // Opened by its full path, the file's own folder is the base of its "Image" value.
    char skinPath[MAX_PATH];
    CProfile profile;
    if (!ResolveExecutableRelativePath(path, skinPath) || !profile.Open(skinPath, false))
        return false;
    auto* record = new (std::nothrow) ShortcutBarSkin;
    if (record == nullptr)
        return false;
    profile.SelectSection("General");
    char* imagePath = profile.GetPath(nullptr, "Image");
    bool loaded = imagePath != nullptr && record->LoadFromFileA(imagePath);
    // The path is allocated for the caller. Freeing it right after the load covers both outcomes,
    // and null is accepted.
    std::free(imagePath);
    if (!loaded) {
        delete record;
        return false;
    }
    // The file's "Text On Bottom" replaces the current placement, and a missing key counts as
    // beside the icon.
    ReadSkinKeys(profile, record, &textBelow);
    skin = record;
    return true;
}

int CShortcutBar::InsertItem(int index, const wchar_t* text, int image) {
    if (list == nullptr)
        return -1;
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    // LVITEMW has one non-const text pointer for reading and writing; an insertion just reads from
    // it.
    item.pszText = const_cast<wchar_t*>(text != nullptr ? text : L"");
    item.iImage = image;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// Returns a new bitmap the caller owns, or null. A null area, or one with neither width nor height
// such as 0,0,0,0, stands for the whole bitmap.
HBITMAP CShortcutBar::CopyBitmapArea(HBITMAP bitmap, const RECT* area) {
    if (bitmap == nullptr)
        return nullptr;
    BITMAP info = {};
    if (GetObjectA(bitmap, sizeof(info), &info) == 0)
        return nullptr;
    RECT whole = {0, 0, info.bmWidth, info.bmHeight};
    if (area == nullptr || (area->left == area->right && area->top == area->bottom))
        area = &whole;
    WindowDC screen(nullptr);
    // Made compatible with the screen, not with a memory DC: a fresh memory DC holds a monochrome
    // bitmap and would yield a monochrome copy.
    GdiObject<HBITMAP> copy(CreateCompatibleBitmap(screen, Width(*area), Height(*area)));
    if (copy == nullptr)
        return nullptr;
    MemoryDC source(screen), target(screen);
    SelectedObject selectedSource(source, bitmap);
    SelectedObject selectedTarget(target, copy);
    BitBlt(target, 0, 0, Width(*area), Height(*area), source, area->left, area->top, SRCCOPY);
    // Ownership passes to the caller, and the destructors then deselect the copy before the caller
    // gets to use it.
    return copy.release();
}

void CShortcutBar::GetTextExtent(HWND window, const char* text, HFONT font, SIZE* out) {
    WindowDC dc(window);
    SelectedObject selected(dc, font);
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), out);
}

// ---- message handlers

bool CShortcutBar::OnCreate(HWND window) {
    // Runs inside CreateWindowExA, before Create has a handle, and the steps below need the bar as
    // parent. Returning false makes WM_CREATE answer -1, which ends the creation.
    bar = window;
    noticePending = false;
    HINSTANCE instance = g_hModule;
    pager = CreateWindowExW(0, WC_PAGESCROLLERW, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP | PGS_AUTOSCROLL | PGS_VERT,
                            0, 0, 0, 0, bar, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPagerId)),
                            instance, nullptr);
    LOGFONTA logfont = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(logfont), &logfont);
    logfont.lfWeight = FW_BOLD;
    boldFont.reset(CreateFontIndirectA(&logfont));
    SIZE extent = {};
    GetTextExtent(bar, "\xC5y", boldFont, &extent);
    // Just the height is kept. ItemHeight needs it when the owner-drawn list view asks for its row
    // height, so it is measured before that window exists.
    textHeight = extent.cy;

    // The list view gets the bar's own control id, so a click notification can be forwarded to the
    // parent with the id the parent knows.
    UINT_PTR id = static_cast<UINT_PTR>(GetWindowLongPtrA(bar, GWLP_ID));
    list = CreateWindowExW(0, WC_LISTVIEWW, nullptr,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                               LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER,
                           0, 0, 0, 0, bar, reinterpret_cast<HMENU>(id), instance, nullptr);
    if (pager == nullptr || list == nullptr)
        return false;
    // The list view lives and dies with the bar: the subclass is never taken off.
    WNDPROC previous = SubclassWindow(list, ShortcutListSubclassProc);
    SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(previous));

    // Report view shows nothing without a column. Its width starts at zero and OnSize sets it.
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_ONECLICKACTIVATE);
    // The list view fills no background of its own; the item painters cover their rows.
    SendMessageW(list, LVM_SETBKCOLOR, 0, CLR_NONE);
    // The list view is created under the bar and then moved into the pager; its notifications and
    // draw requests are still handled by the bar.
    SetParent(list, pager);
    SendMessageW(pager, PGM_SETCHILD, 0, reinterpret_cast<LPARAM>(list));

    images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 4, 4);
    // Report view takes its pictures from the small image list, so this one does not affect the
    // rows. Setting it hands over ownership, while DrawPlainItem draws from it directly.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));

    BITMAP info = {};
    if (topBitmap != nullptr && GetObjectA(topBitmap, sizeof(info), &info) != 0) {
        topWidth = info.bmWidth;
        topHeight = info.bmHeight;
    }
    if (bottomBitmap != nullptr && GetObjectA(bottomBitmap, sizeof(info), &info) != 0) {
        bottomWidth = info.bmWidth;
        bottomHeight = info.bmHeight;
    }
    // The result is ignored: without a usable file the bar keeps the theme look. A skin loaded
    // before Create stays in place.
    LoadSkinFile(g_DeckBarFile);
    return true;
}

void CShortcutBar::OnDestroy() {
    FreeWindowResources();
}

// The handles go too: calls after the window's end fail instead of reaching a dead window.
void CShortcutBar::FreeWindowResources() {
    // The child windows outlive the bar's WM_DESTROY for a moment. With these handles null,
    // OnNotify no longer recognises their late notifications and answers 0.
    bar = pager = list = nullptr;
    boldFont.reset();
    topBitmap.reset();
    bottomBitmap.reset();
    topWidth = bottomWidth = kMissingBitmapWidth;
    topHeight = bottomHeight = 0;
    delete skin;
    skin = nullptr;
    images = nullptr; // the list view destroys its image list
}

// The pager gets the height of its items or what is left under the top bitmap, whichever is less.
// At height 400 with a top bitmap of 50, items of 264 get 264 and items of 440 get 350 and scroll.
// A window shorter than the bitmap gives zero, not a negative height.
void CShortcutBar::OnSize(int width, int height) {
    int total = TotalHeight();
    int pagerHeight = std::max(0, std::min(total, height - topHeight));
    MoveWindow(pager, 0, topHeight, width, pagerHeight, TRUE);
    // The column decides how wide a row is drawn, so it has to follow the bar.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
    // Makes the pager ask for its child's height again through PGN_CALCSIZE now that everything
    // fits.
    if (total <= pagerHeight)
        SendMessageW(pager, PGM_RECALCSIZE, 0, 0);
    InvalidateRect(bar, nullptr, TRUE);
}

void CShortcutBar::OnSetFocus() {
    // The keyboard belongs to the list view, and OnDrawItem tests for focus there to choose the
    // active look.
    SetFocus(list);
}

// Each painted part is cut out of the clip region before the next one is drawn, so no pixel is
// painted twice and nothing flickers. The pager goes first: on a short bar the bottom bitmap would
// otherwise be drawn over it.
LRESULT CShortcutBar::OnEraseBkgnd(HDC dc) {
    RECT client;
    GetClientRect(bar, &client);
    RECT pagerRect = {};
    GetWindowRect(pager, &pagerRect);
    MapWindowPoints(HWND_DESKTOP, bar, reinterpret_cast<POINT*>(&pagerRect), 2);
    ExcludeClipRect(dc, pagerRect.left, pagerRect.top, pagerRect.right, pagerRect.bottom);
    if (topBitmap != nullptr) {
        DrawBitmapAt(dc, topBitmap, 0, 0, topWidth, topHeight);
        ExcludeClipRect(dc, 0, 0, topWidth, topHeight);
    }
    if (bottomBitmap != nullptr) {
        int y = client.bottom - bottomHeight;
        DrawBitmapAt(dc, bottomBitmap, 0, y, bottomWidth, bottomHeight);
        ExcludeClipRect(dc, 0, y, bottomWidth, client.bottom);
    }
    RECT rest = {0, pagerRect.bottom, client.right, client.bottom};
    GRADIENTEX gradient = PlainGradient(g_Colors.DeckBar.Background, false);
    DrawGradient(dc, &gradient, &rest);
    // Drops the exclusions again, since the device context belongs to the caller.
    SelectClipRgn(dc, nullptr);
    return 1;
}

void CShortcutBar::OnMeasureItem(MEASUREITEMSTRUCT* measure) {
    if (measure->CtlType == ODT_LISTVIEW)
        measure->itemHeight = static_cast<UINT>(ItemHeight());
}

// A vertical pager asks for the height; a width request is left as it came.
LRESULT CShortcutBar::OnPagerCalcSize(NMPGCALCSIZE* calc) {
    if (calc->dwFlag == PGF_CALCHEIGHT)
        calc->iHeight = TotalHeight();
    return 0;
}

LRESULT CShortcutBar::OnPagerScroll(NMPGSCROLL* scroll) {
    scroll->iScroll = kPagerScrollStep;
    return 0;
}

// Answering 1 keeps the list view's own hover handling off; the bar keeps the hot item.
LRESULT CShortcutBar::OnHotTrack(NMLISTVIEW* track) {
    LVHITTESTINFO hit = {};
    hit.pt = track->ptAction;
    hit.flags = LVHT_ONITEM;
    int item = static_cast<int>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Moves within one item change nothing and cause no repaint. Off the items the hit test gives
    // -1, which clears the hot item.
    if (item != static_cast<int>(SendMessageW(list, LVM_GETHOTITEM, 0, 0))) {
        SendMessageW(list, LVM_SETHOTITEM, item, 0);
        if (IsWindows2000())
            InvalidateRect(list, nullptr, FALSE);
    }
    return 1;
}

// Routes by sender first, then by code. Notifications from other windows, or with codes not listed
// here, are answered with 0.
LRESULT CShortcutBar::OnNotify(WPARAM id, NMHDR* header) {
    if (header == nullptr)
        return 0;
    if (header->hwndFrom == pager) {
        if (header->code == static_cast<UINT>(PGN_CALCSIZE))
            return OnPagerCalcSize(reinterpret_cast<NMPGCALCSIZE*>(header));
        if (header->code == static_cast<UINT>(PGN_SCROLL))
            return OnPagerScroll(reinterpret_cast<NMPGSCROLL*>(header));
        return 0;
    }
    if (header->hwndFrom != list)
        return 0;
    switch (header->code) {
    case static_cast<UINT>(LVN_HOTTRACK): return OnHotTrack(reinterpret_cast<NMLISTVIEW*>(header));
    case static_cast<UINT>(LVN_ITEMCHANGED): {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Counts just the step from unselected to selected, so the item losing the selection
        // raises no notice.
        bool nowSelected = !(change->uOldState & LVIS_SELECTED) && (change->uNewState & LVIS_SELECTED);
        if ((change->uChanged & LVIF_STATE) && nowSelected && !noticePending) {
            noticePending = true;
            // Posted rather than sent, so the list view finishes its own change before the parent
            // reacts. While one notice is waiting, further selections post none.
            PostMessageA(bar, kSelectionNotice, static_cast<WPARAM>(change->iItem), change->lParam);
        }
        return 0;
    }
    case static_cast<UINT>(NM_CLICK):
        // A click on the empty area has item -1 and stays here; other clicks go to the parent
        // unchanged, and its answer is returned.
        if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem < 0)
            return 0;
        return SendMessageA(GetParent(bar), WM_NOTIFY, id, reinterpret_cast<LPARAM>(header));
    default: return 0;
    }
}

// The list view's own structure is gone by the time the posted message arrives, so a new one is
// built from the index and parameter. It names the bar as the sender, not the inner list view.
void CShortcutBar::SendSelectionNotice(int item, LPARAM itemParam) {
    NMLISTVIEW notice = {};
    notice.hdr.hwndFrom = bar;
    notice.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(bar, GWLP_ID));
    notice.hdr.code = LVN_ITEMCHANGED;
    notice.iItem = item;
    notice.uChanged = LVIF_STATE;
    notice.uNewState = LVIS_SELECTED;
    notice.lParam = itemParam;
    SendMessageA(GetParent(bar), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    // Cleared after the parent has returned, so a selection it makes while handling this notice
    // does not start another.
    noticePending = false;
}

void CShortcutBar::OnDrawItem(const DRAWITEMSTRUCT* draw) {
    if (draw->CtlType != ODT_LISTVIEW)
        return;
    wchar_t text[kTextLength] = {};
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = static_cast<int>(draw->itemID);
    item.stateMask = static_cast<UINT>(-1);
    item.pszText = text;
    item.cchTextMax = kTextLength;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return;
    bool hot = static_cast<int>(draw->itemID) == static_cast<int>(SendMessageW(list, LVM_GETHOTITEM, 0, 0));
    bool selected = (item.state & LVIS_SELECTED) != 0;
    // A selected item looks active under the mouse or while the list view has the focus. With both
    // elsewhere it falls back to kLookSelected.
    bool active = selected && (hot || GetFocus() == list);
    int look = active ? kLookHotSelected : hot ? kLookHot : selected ? kLookSelected : kLookNormal;
    if (skin != nullptr)
        DrawSkinnedItem(draw, text, item.iImage, look);
    else
        DrawPlainItem(draw, text, item.iImage, look);
}

void CShortcutBar::DrawPlainItem(const DRAWITEMSTRUCT* draw, const wchar_t* text, int image, int look) {
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    // The first row is stretched up to the top edge here, going with the two extra pixels in
    // TotalHeight.
    if (IsWindows2000() && draw->itemID == 0)
        r.top = 0;
    PlainLook colours = ThemeLook(look);
    GRADIENTEX gradient = PlainGradient(colours.fill, false);
    DrawGradient(dc, &gradient, &r);
    {
        SelectedObject font(dc, boldFont);
        COLORREF oldColour = SetTextColor(dc, colours.text);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT box;
        if (textBelow) {
            ImageList_Draw(images, image, dc, (Width(r) - kIconSize) / 2, r.top + 3, ILD_TRANSPARENT);
            box = {r.left + 2, r.top + 34, r.right - 2, r.bottom};
            // This call draws nothing: it shrinks the box to the wrapped text so that the next
            // line can centre it. In a row of 63, one line of 13 fills 34 to 47 and moves down 8,
            // to 42 to 55.
            DrawTextW(dc, text, -1, &box, kMeasureFormat);
            OffsetRect(&box, (r.right - box.right) / 2, (r.bottom - box.bottom) / 2);
            DrawTextW(dc, text, -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        } else {
            ImageList_Draw(images, image, dc, r.left + 4, r.top + (Height(r) - kIconSize) / 2,
                           ILD_TRANSPARENT);
            // The icon takes 4 to 36, which leaves 6 pixels before the text. A 13-pixel line in a
            // row of 44 moves down 15; text taller than the row gets a negative shift and
            // overflows evenly.
            box = {r.left + 42, r.top, r.right - 6, r.bottom};
            DrawTextW(dc, text, -1, &box, kMeasureFormat);
            OffsetRect(&box, 0, (Height(r) - Height(box)) / 2);
            DrawTextW(dc, text, -1, &box, DT_WORDBREAK | DT_NOPREFIX);
        }
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldColour);
    }
    // Neighbouring items share one separator line.
    RECT frame = {r.left - 1, draw->itemID == 0 ? r.top : r.top - 1, r.right + 1, r.bottom};
    GdiObject<HBRUSH> line(CreateSolidBrush(g_Colors.DeckBar.Line));
    FrameRect(dc, &frame, line);
}

// Composes the whole row in a memory buffer and copies it in one step, so the layers are never
// seen being built up. Coordinates in the buffer start at 0,0; just the final copy uses the row's
// position. If the buffer cannot be made, the row is left unpainted.
void CShortcutBar::DrawSkinnedItem(const DRAWITEMSTRUCT* draw, const wchar_t* text, int image, int look) {
    RECT r = draw->rcItem;
    if (IsWindows2000() && draw->itemID == 0)
        r.top = 0;
    int width = Width(r), height = Height(r);
    BmpDC buffer(width, height);
    if (buffer.dc == nullptr)
        return;
    if (skin->backgroundColor != kNoColour) {
        RECT all = {0, 0, width, height};
        COLORREF old = SetBkColor(buffer, skin->backgroundColor);
        // With no text, ETO_OPAQUE fills the rectangle with the background colour and needs no
        // brush.
        ExtTextOutA(buffer, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        SetBkColor(buffer, old);
    }
    const SKINRECT& left = skin->items[look][ShortcutBarSkin::kLeft];
    DrawSlices(skin, buffer, skin->items[look], width);

    SKINRECT cell = skin->itemImages[look];
    SetBkMode(buffer, TRANSPARENT);
    SetTextColor(buffer, skin->textColors[look]);
    {
        SelectedObject font(buffer, skin->fonts.GetFont(static_cast<int>(skin->textAttributes[look])));
        UINT format = kSkinTextFormat | (textBelow ? DT_CENTER : 0);
        RECT box = textBelow ? RECT{0, skin->iconYOffset + cell.height, width, height}
                             : RECT{left.width + 5, 0, width - 5, height};
        DrawTextW(buffer, text, -1, &box, format | DT_CALCRECT);
        // Centres the measured text in the space left under it. Beside the icon, a 13-pixel line
        // in a row of 44 moves down 15; below it, a box ending at 50 in a row of 80 moves down 15
        // as well.
        OffsetRect(&box, 0, (height - box.bottom) / 2);
        if (textBelow) {
            // Measuring has narrowed the box to the text, so DT_CENTER needs the full width back
            // to centre within the row.
            box.left = 0;
            box.right = width;
        }
        DrawTextW(buffer, text, -1, &box, format);
    }
    // The skin's icon strip stands in for the image list.
    if (image >= 0) {
        SKINRECT src = cell;
        // The cells of a look lie side by side: with the first at x 10 and 32 wide, image 2 starts
        // at 10 + 64 = 74.
        src.x += image * cell.width;
        // Below-text layout centres the icon across the row at the skin's offset. Otherwise it is
        // centred in the left slice: a cell of 32 in a slice of 44 starts at 6.
        SKINRECT dst = textBelow
                           ? SKINRECT{(width - cell.width) / 2, skin->iconYOffset, cell.width, cell.height}
                           : SKINRECT{(left.width - cell.width) / 2, (left.height - cell.height) / 2,
                                      cell.width, cell.height};
        skin->DrawAlpha(buffer, &dst, &src, 255);
    }
    BitBlt(draw->hDC, r.left, r.top, width, height, buffer, 0, 0, SRCCOPY);
}

} // namespace Kalvo

// ---- window procedures

namespace {

LRESULT ShortcutBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Kalvo::CShortcutBar* self = BarOf(window);
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Stored before WM_CREATE arrives, which needs the object. A window created without one is
        // refused by returning FALSE.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        if (create->lpCreateParams == nullptr)
            return FALSE;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (self == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return self->OnCreate(window) ? 0 : -1;
    case WM_DESTROY: self->OnDestroy(); return 0;
    case WM_SIZE: self->OnSize(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SETFOCUS: self->OnSetFocus(); return 0;
    case WM_ERASEBKGND: return self->OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_MEASUREITEM: self->OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return 0;
    case WM_DRAWITEM: self->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 0;
    case WM_NOTIFY: return self->OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam));
    case kSelectionNotice: self->SendSelectionNotice(static_cast<int>(wParam), lParam); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK ShortcutBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not unwind through the system's callback frames; a message that throws is
    // answered with 0.
    return CatchAtBoundary<LRESULT>(0, [&] { return ShortcutBarMessage(window, message, wParam, lParam); });
}

// The pager scrolls, never the list view; the previous procedure is in GWLP_USERDATA.
LRESULT CALLBACK ShortcutListSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list view may turn its scroll bars on whenever its content outgrows it. Clearing the
    // style bits before it works out its client area keeps them from taking up space.
    if (message == WM_NCCALCSIZE) {
        LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
    }
    if (message == WM_MOUSELEAVE && IsWindows2000())
        InvalidateRect(window, nullptr, FALSE);
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}

// Returns null when memory runs out, instead of throwing at the caller.
IUnknown* CreateShortcutBarObject() {
    return new (std::nothrow) Kalvo::CShortcutBar();
}

namespace {
// Its constructor runs with the module's static initialisation and ties the interface id to the
// function above.
const ObjectCreatorRegistration g_ShortcutBarCreator(Kalvo::IID_IShortcutBar, CreateShortcutBarObject);
} // namespace
