// The XP-look toolbar: two stock toolbars painted by CToolBarXP in the theme's frame and
// view toolbar colours, their buttons in every state (normal, hot, checked, pressed,
// disabled), a whole drop-down button, an etched separator and a combo box hosted in a
// button through "SetTBButtonLayout".
#include "DemoPage.h"

#include <commctrl.h>

#include "KalvoxBars.h"

namespace {

// Shows two CToolBarXP toolbars, one in the frame and one in the view colours, on a single page.
// Both wrappers live in a heap object kept in the window's GWLP_USERDATA, and the page procedure
// routes each NM_CUSTOMDRAW to the wrapper whose toolbar sent it. Setup has a fixed order: create
// the toolbar, add its buttons, run AutoCustomDraw, then send the layout records. At the end the
// toolbar windows are destroyed in WM_DESTROY, while their wrappers still exist, and the object
// goes in WM_NCDESTROY.
constexpr int kWidth = 600;
constexpr int kHeight = 200;
// The CCS flags stop the toolbar from docking itself to the parent's top edge and resizing to its
// width, so the rectangle given to Create holds.
constexpr DWORD kStyle =
    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;

// Command ids, not positions: kSeparator is 108, yet its button stands at index 3.
enum : int { kNew = 100, kOpen, kSave, kCut, kCopy, kPaste, kPrint, kFind, kSeparator, kCombo };

// Owned by the page window from its creation until WM_NCDESTROY. The combo box is a window handle
// only and is not destroyed through this object.
struct ToolBarPage {
    CToolBarXP frame;
    CToolBarXP view;
    HWND combo = nullptr;
};

void AddButtons(HWND toolbar, bool withText) {
    // Tells the control which TBBUTTON version is in use, so it must come before any button is
    // added.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Together with TBSTYLE_LIST this shows text only beside buttons that have BTNS_SHOWTEXT.
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    // Loads the common controls' standard images, which the STD_ indexes below refer to.
    SendMessageW(toolbar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    // The string member takes a text pointer, or -1 for no text. Without withText even the
    // BTNS_SHOWTEXT buttons get -1.
    auto text = [withText](const wchar_t* label) {
        return withText ? reinterpret_cast<INT_PTR>(label) : static_cast<INT_PTR>(-1);
    };
    TBBUTTON buttons[] = {
        {STD_FILENEW, kNew, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_SHOWTEXT, {}, 0, text(L"New")},
        {STD_FILEOPEN, kOpen, TBSTATE_ENABLED, BTNS_WHOLEDROPDOWN | BTNS_SHOWTEXT, {}, 0, text(L"Open")},
        {STD_FILESAVE, kSave, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, -1},
        {I_IMAGENONE, kSeparator, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        {STD_CUT, kCut, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_BUTTON, {}, 0, -1},
        {STD_COPY, kCopy, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        {STD_PASTE, kPaste, 0, BTNS_BUTTON, {}, 0, -1}, // disabled
        {STD_PRINT, kPrint, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_SHOWTEXT, {}, 0, text(L"Print")},
        {STD_FIND, kFind, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
    };
    // Each button takes the width its own image and text need instead of one shared width.
    for (TBBUTTON& button : buttons)
        button.fsStyle |= BTNS_AUTOSIZE;
    SendMessageW(toolbar, TB_ADDBUTTONSW, ARRAYSIZE(buttons), reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
}

// The library's own layout records: an etched line in a button, a child window in another.
void AddLayouts(HWND toolbar, HWND combo) {
    // The same name gives the same message number throughout the session, so this matches the one
    // the library registered.
    UINT setLayout = RegisterWindowMessageW(L"SetTBButtonLayout");
    // byIndex is FALSE, so wParam is a command id in both layout messages. The record may live on
    // the stack because the toolbar keeps a copy.
    TBBUTTONLAYOUT separator = {sizeof(separator), FALSE, kTbLayoutSeparator};
    SendMessageW(toolbar, setLayout, kSeparator, reinterpret_cast<LPARAM>(&separator));
    if (combo == nullptr)
        return;
    // The button must exist before its layout is sent, as the layout finds it by command id. It
    // comes last, so the indexes of the others don't move.
    TBBUTTON button = {I_IMAGENONE, kCombo, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    // Only the width is set, to 150 pixels, which makes room for the combo box. Without
    // TBIF_BYINDEX wParam is read as a command id.
    TBBUTTONINFOW size = {sizeof(size), TBIF_SIZE};
    size.cx = 150;
    SendMessageW(toolbar, TB_SETBUTTONINFOW, kCombo, reinterpret_cast<LPARAM>(&size));
    // The four last values are the left, top, right and bottom margins: 2, 1, 2 and 1.
    TBBUTTONLAYOUT hosted = {sizeof(hosted), FALSE, 0, 0, combo, 2, 1, 2, 1};
    SendMessageW(toolbar, setLayout, kCombo, reinterpret_cast<LPARAM>(&hosted));
}

bool MakeToolBar(CToolBarXP& bar, HWND parent, int top, int id, Kalvo::ICommandBar::ColorScheme scheme,
                 bool withText) {
    // The right edge is at 570 and the height is 30: the frame bar spans y 30 to 60, the view bar
    // 110 to 140.
    if (!bar.Create(kStyle, RECT{10, top, kWidth - 30, top + 30}, parent, id))
        return false;
    bar.SetColorScheme(scheme);
    AddButtons(bar, withText);
    bar.AutoCustomDraw(FALSE); // the page answers NM_CUSTOMDRAW itself, for both bars
    // The hot button, as the mouse would make it.
    SendMessageW(bar, TB_SETHOTITEM, 8, 0);
    return true;
}

// Draws in the font already selected in the DC. The line is 18 pixels high, so y = 88 ends at 106,
// just above the view toolbar at 110.
void Label(HDC dc, int y, const wchar_t* text) {
    RECT rect = {12, y, kWidth - 20, y + 18};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, g_Colors.FrameWindow.ToolBar.Text);
    DrawTextW(dc, text, -1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

// The toolbars' colours are made for the theme's frame background, so the page shows
// them on it.
void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    kalDrawBackground(window, dc, nullptr, L"FrameWindow");
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    Label(dc, 8, L"Frame window colours: text buttons, a drop-down, hosted combo box");
    Label(dc, 88, L"View window colours: checked, pressed, disabled and hot buttons");
    EndPaint(window, &paint);
}

// The result has to go back to the toolbar as the answer to WM_NOTIFY, since it decides which
// drawing steps follow. Zero asks for default drawing.
LRESULT OnNotify(ToolBarPage* page, NMHDR* header) {
    if (header->code != NM_CUSTOMDRAW)
        return 0;
    if (header->hwndFrom == static_cast<HWND>(page->frame))
        return page->frame.OnCustomDraw(header);
    if (header->hwndFrom == static_cast<HWND>(page->view))
        return page->view.OnCustomDraw(header);
    return 0;
}

LRESULT CALLBACK ToolBarPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages sent while CreateWindowW runs, as the object is attached only
    // afterwards.
    auto* page = reinterpret_cast<ToolBarPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_NOTIFY:
        if (page != nullptr && lParam != 0)
            return OnNotify(page, reinterpret_cast<NMHDR*>(lParam));
        break;
    case WM_DESTROY:
        if (page != nullptr) {
            // WM_DESTROY reaches the parent before its children are destroyed, so both toolbars go
            // here while the wrappers they draw with are alive.
            DestroyWindow(page->frame);
            DestroyWindow(page->view);
        }
        break;
    case WM_NCDESTROY:
        // Cleared first, so that a later message finds null and not a deleted object. Deleting
        // null does nothing when no object was attached.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete page;
        break;
    }
    return ThemeBackgroundPageProc(window, message, wParam, lParam);
}

HWND CreateToolBarPage(const DemoContext& context) {
    // Registers the toolbar window class, which must exist before MakeToolBar creates one.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    RegisterPageClass(context.instance, L"KalvoxDemo.ToolBarXP", ToolBarPageProc);
    HWND window = CreateWindowW(L"KalvoxDemo.ToolBarXP", L"Kalvox64 - XP-look toolbars", WS_OVERLAPPEDWINDOW,
                                60, 60, kWidth, kHeight, nullptr, nullptr, context.instance, nullptr);
    if (window == nullptr)
        return nullptr;
    auto* page = new ToolBarPage();
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page));
    if (MakeToolBar(page->frame, window, 30, 1, Kalvo::ICommandBar::FrameWindow, true)) {
        // Created as a child of the page and made only when the frame toolbar exists to host it.
        // For a drop-down list the height of 120 includes the opened list.
        page->combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 120,
                                    120, window, nullptr, context.instance, nullptr);
        SendMessageW(page->combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
        SendMessageW(page->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Hosted combo box"));
        SendMessageW(page->combo, CB_SETCURSEL, 0, 0);
        AddLayouts(page->frame, page->combo);
    }
    // The view toolbar has no texts and no combo box, so AddLayouts gives it just the etched
    // separator.
    if (MakeToolBar(page->view, window, 110, 2, Kalvo::ICommandBar::ViewWindow, false))
        AddLayouts(page->view, nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

DemoPageRegistrar g_ToolBarPage("33-toolbarxp", CreateToolBarPage);

} // namespace
