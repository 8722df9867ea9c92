// The command bar: a menu band and two toolbars in the theme's look, the second too long
// for the window so that its band shows a chevron. The page hands the menu keys to the
// bar as a host does.
#include "DemoPage.h"

#include "KalvoxBars.h"

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 180;

// One instance serves one window. CreateCommandBarPage builds it, stores it in GWLP_USERDATA as
// its last setup step, and WM_NCDESTROY frees it. Until then the procedure reads null, so each
// case that uses the page tests the pointer first.
struct CommandBarPage {
    CCommandBarXP bar;
    HMENU menu = nullptr;
};

// Each top-level item gets its own popup. A popup attached with MF_POPUP belongs to the menu, so
// one DestroyMenu on the returned handle frees all of them.
HMENU BuildMenu() {
    HMENU menu = CreateMenu();
    const wchar_t* items[] = {L"&File", L"&Edit", L"&View", L"&Tools", L"&Help"};
    for (const wchar_t* item : items) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 100, L"&Open...\tCtrl+O");
        AppendMenuW(popup, MF_STRING, 101, L"&Save\tCtrl+S");
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(popup, MF_STRING, 102, L"E&xit");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item);
    }
    return menu;
}

// A null entry in texts stands for a separator. Ids count separators too: with firstId 200, New is
// 200, Open 201, Save 202 and Print 204, because the gap uses up 203.
HWND BuildToolbar(HWND parent, const wchar_t* const* texts, int count, int firstId) {
    HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE |
                                       CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                   0, 0, 200, 24, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The control needs the structure size before the first button is added, as it tells versions
    // of TBBUTTON apart by it.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int i = 0; i < count; ++i) {
        bool separator = texts[i] == nullptr;
        TBBUTTON button = {};
        // For a separator iBitmap is its width in pixels, not an image index.
        button.iBitmap = separator ? 6 : I_IMAGENONE;
        button.idCommand = separator ? 0 : firstId + i;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = separator ? BTNS_SEP : BTNS_BUTTON;
        button.iString = separator ? -1 : reinterpret_cast<INT_PTR>(texts[i]);
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    return toolbar;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // RegisterPageClass was given no brush, so nothing else erases the area the bar leaves free.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(window, &paint);
}

void Layout(CommandBarPage* page, int width) {
    // SWP_NOMOVE makes the two zeros meaningless: only the width follows the window, while the
    // height stays 60.
    SetWindowPos(page->bar, nullptr, 0, 0, width, 60, SWP_NOZORDER | SWP_NOMOVE);
}

LRESULT CALLBACK CommandBarPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = reinterpret_cast<CommandBarPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    // The low word of lParam is the new client width. The break lets DefWindowProcW see the
    // message as well.
    case WM_SIZE:
        if (page != nullptr)
            Layout(page, LOWORD(lParam));
        break;
    case WM_MENUCHAR:
        if (page != nullptr)
            return page->bar.OnMenuChar(LOWORD(wParam));
        break;
    // A true result means the bar used the command. Anything else must reach DefWindowProcW, or
    // moving, sizing and closing the window would stop working.
    case WM_SYSCOMMAND:
        if (page != nullptr && page->bar.OnSysCommand(static_cast<UINT>(wParam), lParam))
            return 0;
        break;
    // This is the last message a window gets, so no later one can reach the deleted page.
    case WM_NCDESTROY:
        if (page != nullptr) {
            DestroyMenu(page->menu);
            delete page;
        }
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateCommandBarPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.CommandBar", CommandBarPageProc);
    HWND window = CreateWindowW(L"KalvoxDemo.CommandBar", L"Kalvox64 - command bar", WS_OVERLAPPEDWINDOW, 40,
                                40, kWidth, kHeight, nullptr, nullptr, context.instance, nullptr);
    if (window == nullptr)
        return nullptr;
    auto* page = new CommandBarPage();
    page->menu = BuildMenu();
    if (!page->bar.Create(0, window, 1, true)) {
        delete page;
        DestroyWindow(window);
        return nullptr;
    }
    page->bar.SetMenu(page->menu);
    const wchar_t* standard[] = {L"New", L"Open", L"Save", nullptr, L"Print"};
    const wchar_t* format[] = {L"Bold",  L"Italic", L"Underline", nullptr,   L"Left",   L"Centre",
                               L"Right", nullptr,   L"Bullets",   L"Indent", L"Outdent"};
    // The id ranges stay apart: 200 to 204 here, 300 to 310 for the second toolbar, and 100 to 102
    // in the menus.
    page->bar.SetToolBar(BuildToolbar(window, standard, 5, 200));
    page->bar.AddToolBar(BuildToolbar(window, format, 11, 300), TRUE, 1);
    // Stored only once the bar has its menu and toolbars. Sizes sent earlier were skipped for that
    // reason, so Layout is called once by hand below.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
    RECT client;
    GetClientRect(window, &client);
    Layout(page, client.right);
    ShowWindow(window, SW_SHOW);
    return window;
}

DemoPageRegistrar g_CommandBarPage("32-commandbar", CreateCommandBarPage);

} // namespace
