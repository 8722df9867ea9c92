// Owner-drawn popup menus: the items of one menu drawn through the public interface as
// a popup shows them, with icons (CMenuXP) and without (the factory's menu object with
// its icons hidden), in the loaded theme's menu colours. The page window is the menu's
// owner and answers "MenuXP::GetImage" with small system icons.
#include "DemoPage.h"

#include "KalvoxBars.h"
#include "KalvoxInterfaces.h"
#include "KalvoxTheme.h"

namespace {

// Shows one popup menu drawn twice, side by side, without ever opening it. CreateMenuPage builds
// the menu, prepares a drawing object for each column and stores the lot in the window's user
// data. WM_PAINT then feeds kRows through MeasureItem and DrawItem, so the painted states come
// from that table and not from the menu. Image queries are answered by the window procedure from
// the item id alone, and WM_NCDESTROY frees everything.
constexpr int kWidth = 560;
constexpr int kHeight = 300;
// The columns start at x 20 and 290, so they cover 20 to 260 and 290 to 530 and leave a gap of 30
// pixels.
constexpr int kColumnWidth = 240;

// Numbering starts at 1 because id 0 stands for the separator, both in the menu and in kRows.
enum : UINT { kOpen = 1, kSave, kPrint, kRuler, kGrid, kLines, kExport, kMore };

struct Row {
    UINT id;
    UINT state; // ODS_ flags the row is drawn with
};

// Must list the items in the order BuildMenu appends them, with matching checked, grayed and
// default states. The selected state of kPrint exists here alone, since it imitates the mouse
// being over that item.
const Row kRows[] = {
    {kOpen, 0},           {kSave, ODS_DEFAULT}, {kPrint, ODS_SELECTED}, {0, 0},     {kRuler, ODS_CHECKED},
    {kGrid, ODS_CHECKED}, {kLines, 0},          {kExport, ODS_GRAYED},  {kMore, 0},
};

struct MenuPage {
    CMenuXP* withIcons = nullptr;
    Kalvo::IMenu* withoutIcons = nullptr;
    HMENU menu = nullptr;
    HMENU submenu = nullptr;
};

HMENU BuildMenu(HMENU* submenu) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kOpen, L"&Open...\tCtrl+O");
    AppendMenuW(menu, MF_STRING, kSave, L"&Save\tCtrl+S");
    AppendMenuW(menu, MF_STRING, kPrint, L"&Print...\tCtrl+P");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_CHECKED, kRuler, L"&Ruler");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, kGrid, L"&Grid");
    AppendMenuW(menu, MF_STRING, kLines, L"&Lines");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, kExport, L"&Export");
    SetMenuDefaultItem(menu, kSave, FALSE);
    // With MIIM_FTYPE alone the call changes the item type and leaves text and check state as they
    // are, so kGrid stays checked but gets a radio bullet, while kLines stays unchecked.
    MENUITEMINFOW radio = {sizeof(radio), MIIM_FTYPE};
    radio.fType = MFT_STRING | MFT_RADIOCHECK;
    SetMenuItemInfoW(menu, kGrid, FALSE, &radio);
    SetMenuItemInfoW(menu, kLines, FALSE, &radio);
    *submenu = CreatePopupMenu();
    AppendMenuW(*submenu, MF_STRING, 100, L"Inner");
    // From here on the submenu belongs to the menu and is destroyed along with it.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(*submenu), L"&More");
    return menu;
}

// The submenu item's command id is its submenu handle.
UINT CommandOf(const MenuPage& page, UINT id) {
    // Window and menu handles carry 32 significant bits even in 64-bit programs, so the cast to
    // UINT loses nothing that identifies the submenu.
    return id == kMore ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(page.submenu)) : id;
}

void Label(HDC dc, int x, int y, const wchar_t* text) {
    RECT rect = {x, y, x + kColumnWidth, y + 18};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

// Measures and draws every row as the popup would, inside a frame of the menu colours.
template <typename Menu> void PaintColumn(const MenuPage& page, Menu* menu, HDC dc, int left, int top) {
    int y = top + 1;
    for (const Row& row : kRows) {
        // The height is an output: MeasureItem fills it in, and it decides where the next row
        // starts.
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, CommandOf(page, row.id), 0, 0, 0};
        menu->MeasureItem(&measure);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_MENU;
        item.itemID = measure.itemID;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = row.state;
        // For menus, hwndItem carries the menu handle rather than a window.
        item.hwndItem = reinterpret_cast<HWND>(page.menu);
        item.hDC = dc;
        // The inset of one pixel on the left, right and top leaves room for the frame. With top 32
        // and a row height of 20, the first row spans 33 to 53 and the next starts at 53.
        item.rcItem = {left + 1, y, left + kColumnWidth - 1, y + static_cast<int>(measure.itemHeight)};
        int saved = SaveDC(dc); // a submenu item clips its text area away
        menu->DrawItem(&item);
        RestoreDC(dc, saved);
        y = item.rcItem.bottom;
    }
    HBRUSH frame = CreateSolidBrush(g_Colors.FrameWindow.Menu.Frame);
    // After the loop y is the bottom of the last row, so y + 1 puts the lower frame line just
    // beneath it.
    RECT border = {left, top, left + kColumnWidth, y + 1};
    FrameRect(dc, &border, frame);
    DeleteObject(frame);
}

void Paint(const MenuPage& page, HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    Label(dc, 20, 10, L"CMenuXP, icons from the owner");
    Label(dc, 290, 10, L"IMenu, icons hidden");
    if (page.withIcons != nullptr)
        PaintColumn(page, page.withIcons, dc, 20, 32);
    if (page.withoutIcons != nullptr)
        PaintColumn(page, page.withoutIcons, dc, 290, 32);
    EndPaint(window, &paint);
}

void AnswerImage(MENUIMAGE* image) {
    const wchar_t* icon = nullptr;
    switch (image->id) {
    case kOpen: icon = IDI_APPLICATION; break;
    case kSave: icon = IDI_INFORMATION; break;
    case kPrint: icon = IDI_QUESTION; break;
    case kExport: icon = IDI_WARNING; break;
    // Other ids leave the record as the caller filled it, so those items get no image from this
    // page.
    default: return;
    }
    image->type = kMenuImageIcon;
    // A shared icon stays the property of the system, so nobody has to destroy it.
    image->handle = LoadImageW(nullptr, icon, IMAGE_ICON, 16, 16, LR_SHARED);
}

// Frees the drawing objects before the menu they were prepared for. DestroyMenu also takes the
// attached submenu, which therefore needs no call of its own.
void Destroy(MenuPage* page) {
    delete page->withIcons;
    if (page->withoutIcons != nullptr)
        page->withoutIcons->Release();
    DestroyMenu(page->menu);
    delete page;
}

LRESULT CALLBACK MenuPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The number is assigned at run time, so it cannot be a case label and is compared ahead of
    // the switch.
    static const UINT getImage = RegisterWindowMessageW(L"MenuXP::GetImage");
    auto* page = reinterpret_cast<MenuPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == getImage && lParam != 0) {
        AnswerImage(reinterpret_cast<MENUIMAGE*>(lParam));
        return 1;
    }
    switch (message) {
    case WM_PAINT:
        // The pointer is null until CreateMenuPage has finished its setup; a paint before that
        // goes to the default procedure, which validates the window.
        if (page != nullptr) {
            Paint(*page, window);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        if (page != nullptr)
            Destroy(page);
        // Cleared so that a later message cannot reach the deleted page.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMenuPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.Menu", MenuPageProc);
    HWND window = CreateWindowW(L"KalvoxDemo.Menu", L"Kalvox64 - popup menus", WS_OVERLAPPEDWINDOW, 40, 40,
                                kWidth, kHeight, nullptr, nullptr, context.instance, nullptr);
    if (window == nullptr)
        return nullptr;
    auto* page = new MenuPage();
    page->menu = BuildMenu(&page->submenu);
    page->withIcons = new CMenuXP();
    page->withIcons->PrepareMenu(page->menu, window);
    page->withoutIcons = static_cast<Kalvo::IMenu*>(kalCreateInstance(Kalvo::IID_IMenu));
    // Without this object the page still works and simply leaves out the right column.
    if (page->withoutIcons != nullptr) {
        page->withoutIcons->PrepareMenu(page->menu, window);
        page->withoutIcons->ShowIcons(false);
    }
    // Stored once the page is complete, so Paint never meets a half-built one. Image queries
    // during PrepareMenu are still answered, as they need no page.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
    ShowWindow(window, SW_SHOW);
    return window;
}

DemoPageRegistrar g_MenuPage("31-menu", CreateMenuPage);

} // namespace
