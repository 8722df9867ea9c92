// The explorer-bar pages: a bar in the image look of the theme's own definition file and
// a bar in the colour-scheme look of the theme's scheme file, each with an expanded and a
// collapsed group, a selected item and, under the mouse, a hot one; and the image look
// once more with the mouse on the collapsed group's header.
#include "DemoPage.h"

#include "KalvoxPanels.h"
#include "KalvoxTheme.h"

#include <string>

namespace {

// Registering the same text gives the same number everywhere in the session, which is how the
// library and this page agree on the message.
const UINT g_msgDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");

constexpr UINT kBarId = 100;
constexpr UINT kSelected = 2;
constexpr UINT kHot = 3;
constexpr WPARAM kCollapsedGroup = 1; // "Other Places", by index

LRESULT CALLBACK ExplorerPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_msgDrawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    switch (message) {
    // Claims the background is erased without drawing, because WM_PAINT covers the whole client
    // area and erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        kalDrawBackground(window, dc, nullptr, L"FrameWindow");
        EndPaint(window, &paint);
        return 0;
    }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The position passed is -1, so groups follow one another in call order. The result identifies the
// group to AddItem and to EBM_EXPANDGROUP.
int AddGroup(HWND bar, const wchar_t* text, UINT id) {
    EBGROUP group = {sizeof(group), 0, {text}, id, 0, 0, {}};
    return static_cast<int>(
        SendMessageW(bar, EBM_INSERTGROUPW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group)));
}

// The label flag changes only the message: the same structure is inserted as static text rather
// than as an item that can be chosen.
void AddItem(HWND bar, int group, const wchar_t* text, UINT id, int image, bool label = false) {
    EBITEM item = {sizeof(item), -1, {text}, id, image, 0};
    SendMessageW(bar, label ? EBM_INSERTSTATICW : EBM_INSERTITEMW, group, reinterpret_cast<LPARAM>(&item));
}

void Fill(HWND bar) {
    int tasks = AddGroup(bar, L"System Tasks", 1);
    AddItem(bar, tasks, L"View system information", 1, 0);
    AddItem(bar, tasks, L"Add or remove programs", kSelected, 1);
    AddItem(bar, tasks, L"Change a setting", kHot, 2);
    int places = AddGroup(bar, L"Other Places", 2);
    AddItem(bar, places, L"My Network Places", 10, 0);
    AddItem(bar, places, L"My Documents", 11, 1);
    // FALSE collapses the group, after its items are in place.
    SendMessageW(bar, EBM_EXPANDGROUP, places, FALSE);
    int details = AddGroup(bar, L"Details", 3);
    AddItem(bar, details, L"Local Disk (C:)", 20, -1, true);
    AddItem(bar, details, L"Properties", 21, 3);
    SendMessageW(bar, EBM_SELECTITEM, kSelected, TRUE);
}

enum class Hover { Item, CollapsedHeader };

// The real mouse rests on the item or the header, so that the bar keeps it hot.
void HoverOver(HWND bar, Hover what) {
    RECT rect = {};
    UINT message = what == Hover::Item ? EBM_GETITEMRECT : EBM_GETGROUPRECT;
    WPARAM which = what == Hover::Item ? kHot : kCollapsedGroup;
    if (!SendMessageW(bar, message, which, reinterpret_cast<LPARAM>(&rect)))
        return;
    POINT point = {rect.left + 30, what == Hover::Item ? (rect.top + rect.bottom) / 2 : rect.top + 8};
    ClientToScreen(bar, &point);
    SetCursorPos(point.x, point.y);
    ScreenToClient(bar, &point);
    for (int i = 0; i < 2; ++i)
        SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

HWND CreatePage(const DemoContext& context, const wchar_t* title, bool schemeLook,
                Hover hover = Hover::Item) {
    RegisterPageClass(context.instance, L"KalvoxDemo.ExplorerBar", ExplorerPageProc);
    HWND page = CreateWindowW(L"KalvoxDemo.ExplorerBar", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                              300, 440, nullptr, nullptr, context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    RECT client = {};
    GetClientRect(page, &client);
    HWND bar = CreateExplorerBarWindow(page, kBarId, 10, 10, client.right - 20, client.bottom - 20);
    if (bar == nullptr) {
        DestroyWindow(page);
        return nullptr;
    }
    Fill(bar);
    // The theme's own file is its default; the scheme file sits beside it.
    std::wstring folder = context.themeFile.substr(0, context.themeFile.find_last_of(L"\\/") + 1);
    std::wstring schemes = folder + context.themeName + L"\\explorer-schemes.ebd";
    LRESULT loaded =
        SendMessageW(bar, EBM_LOADSCHEMEW, 0, schemeLook ? reinterpret_cast<LPARAM>(schemes.c_str()) : 0);
    if (!loaded) {
        DestroyWindow(page);
        return nullptr;
    }
    ShowWindow(page, SW_SHOW);
    UpdateWindow(page);
    HoverOver(bar, hover);
    return page;
}

HWND CreateImageLookPage(const DemoContext& context) {
    return CreatePage(context, L"Kalvox64 - explorer bar, image look", false);
}

HWND CreateSchemeLookPage(const DemoContext& context) {
    return CreatePage(context, L"Kalvox64 - explorer bar, colour schemes", true);
}

HWND CreateHotHeaderPage(const DemoContext& context) {
    return CreatePage(context, L"Kalvox64 - explorer bar, hot header", false, Hover::CollapsedHeader);
}

DemoPageRegistrar g_ImageLookPage("44-explorer-image", CreateImageLookPage);
DemoPageRegistrar g_SchemeLookPage("45-explorer-schemes", CreateSchemeLookPage);
DemoPageRegistrar g_HotHeaderPage("46-explorer-hot-header", CreateHotHeaderPage);

} // namespace
