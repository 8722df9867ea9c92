#include "restyle/DialogProc.h"

#include <shlwapi.h>

#include "core/ComponentRegistry.h"
#include "core/Drawing.h"
#include "core/Library.h"
#include "core/Skin.h"
#include "core/StringConvert.h"
#include "core/ThemeRecords.h"
#include "restyle/ChildBackground.h"
#include "restyle/TrackbarLook.h"
#include "KalvoxPanels.h"
#include "KalvoxTheme.h"

namespace {

// The low three bits of the flags hold the image kind, a number to compare whole; the flags below
// are independent bits.
constexpr DWORD kImageKindMask = 0x7;
constexpr DWORD kImageTile = 0x10;
// Set, x and y are pixels; clear, they are percentages of the free space.
constexpr DWORD kImagePixels = 0x100;
constexpr DWORD kImageKeepRtl = 0x200;

// DefDlgProc runs the dialog's own procedure first and its defaults after, so this path still
// reaches the application.
LRESULT CallStockDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindowUnicode(dialog) ? DefDlgProcW(dialog, message, wParam, lParam)
                                   : DefDlgProcA(dialog, message, wParam, lParam);
}

// What the dialog's own procedure answers, without DefDlgProc's fallbacks; null when it
// has none.
HBRUSH AskDialogProcedure(HWND dialog, UINT message, HDC dc, HWND about) {
    // The stored value may be a conversion handle instead of a code address, so it has to be
    // called through CallWindowProc.
    auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure == nullptr)
        return nullptr;
    return reinterpret_cast<HBRUSH>(CallWindowProcW(procedure, dialog, message, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(about)));
}

// The plain dialog-face brush counts as no choice, so a procedure that returns it still gets the
// gradient.
bool IsOwnBrush(HBRUSH brush) {
    return brush != nullptr && brush != GetSysColorBrush(COLOR_3DFACE);
}

bool ClassIs(HWND window, const char* name) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    return lstrcmpiA(className, name) == 0;
}

bool ClassIsExactly(HWND window, const wchar_t* name) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    return lstrcmpW(className, name) == 0;
}

bool ControlIs(HWND dialog, int id, const wchar_t* className) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && ClassIsExactly(control, className);
}

// Recognises markup controls by their reply, whatever their class is called.
bool AnswersMarkup(HWND child) {
    return SendMessageA(child, WM_MARKUP_QUERY, 0, 0) == kMarkupAnswer;
}

// A page inside another dialog continues its parent's gradient; any other dialog spans
// its own client area.
RECT GradientSpan(HWND dialog) {
    RECT span;
    LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    // The span is the root's client area in the page's coordinates, so its origin may be negative:
    // a page at 10,40 in a 400 by 300 root gets -10,-40 to 390,260.
    if ((style & WS_CHILD) != 0 && (style & DS_CONTROL) != 0) {
        HWND root = GetAncestor(dialog, GA_ROOT);
        GetClientRect(root, &span);
        MapWindowPoints(root, dialog, reinterpret_cast<POINT*>(&span), 2);
        return span;
    }
    GetClientRect(dialog, &span);
    return span;
}

// A brush of the dialog's own wins over the theme, and the theme's gradient over the plain face
// colour. The gradient is computed over the whole span even if rect is a small part, so partial
// repaints match what is already on screen.
void FillDialogColour(HWND dialog, HDC dc, const RECT* rect, HBRUSH brush) {
    if (IsOwnBrush(brush)) {
        FillRect(dc, rect, brush);
        return;
    }
    if (ThemeGivesDialogBackground()) {
        RECT span = GradientSpan(dialog);
        GRADIENTEX gradient = PlainGradient(g_Colors.Dialog.Background, false);
        DrawGradientPart(dc, &gradient, rect, &span);
        return;
    }
    FillRect(dc, rect, brush != nullptr ? brush : GetSysColorBrush(COLOR_3DFACE));
}

// Kind 1 is never kept: the frame's own image is asked for at every paint, so a frame
// removed meanwhile leaves nothing dangling.
Kalvo::ISkin* BackgroundImage(HWND dialog, const SUBCLASSDATA* data) {
    if ((data->imageFlags & kImageKindMask) == GSD_BKIMAGE_FRAMEPART) {
        const DialogFrameSkinner* skinner = FindDialogFrameSkinner();
        return skinner != nullptr && skinner->image != nullptr ? skinner->image(dialog) : nullptr;
    }
    return data->image;
}

// In percent mode, 0 puts the image at the left or top edge and 100 at the right or bottom. A 100
// wide image in a 400 wide client at x 50 lands at 300 * 50 / 100 = 150. An image larger than the
// client gives a negative offset: 300 wide in 100 at 50 starts at -100, which centres it.
POINT ImagePosition(const SUBCLASSDATA* data, const RECT& client) {
    if (data->imageFlags & kImagePixels)
        return {data->x, data->y};
    int freeWidth = client.right - client.left - data->source.width;
    int freeHeight = client.bottom - client.top - data->source.height;
    return {freeWidth * data->x / 100, freeHeight * data->y / 100};
}

void DrawImageTiles(HDC dc, Kalvo::ISkin* image, const SUBCLASSDATA* data, const RECT& client, POINT at) {
    int width = data->source.width;
    int height = data->source.height;
    // An empty source would divide by zero below.
    if (width < 1 || height < 1)
        return;
    // The extra column and row cover the remainder: 250 pixels with 100 pixel tiles give 2 + 1 = 3
    // columns.
    int columns = (client.right - client.left) / width + 1;
    int rows = (client.bottom - client.top) / height + 1;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            SKINRECT dst = {at.x + i * width, at.y + j * height, width, height};
            image->DrawAlpha(dc, &dst, &data->source, 255);
        }
    }
}

// The position comes from the full client area and not from the rectangle being erased, so the
// image stays put on partial repaints. Nothing is drawn when there is no image or it has no DC.
void DrawBackgroundImage(HWND dialog, const SUBCLASSDATA* data, HDC dc) {
    Kalvo::ISkin* image = BackgroundImage(dialog, data);
    if (image == nullptr || image->GetImageDC() == nullptr)
        return;
    DWORD layout = GetLayout(dc);
    // GDI_ERROR has all bits set and would pass the RTL test, so it is ruled out first.
    bool keep = (data->imageFlags & kImageKeepRtl) != 0 && layout != GDI_ERROR && (layout & LAYOUT_RTL) != 0;
    if (keep)
        SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    RECT client;
    GetClientRect(dialog, &client);
    POINT at = ImagePosition(data, client);
    if (data->imageFlags & kImageTile) {
        DrawImageTiles(dc, image, data, client, at);
    } else {
        SKINRECT dst = {at.x, at.y, data->source.width, data->source.height};
        image->DrawAlpha(dc, &dst, &data->source, 255);
    }
    // The DC belongs to the caller, so its layout is put back.
    if (keep)
        SetLayout(dc, layout);
}

// Edit controls show up here because read-only and disabled ones ask for their colours with
// WM_CTLCOLORSTATIC. A bordered edit or one inside a combo box keeps stock colours, while a
// borderless one blends into the gradient. The two properties are looked up on the dialog itself,
// so either of them turns all its children over to stock colours.
bool StockColoursFor(HWND dialog, HWND child) {
    if (ClassIs(child, "ComboBox"))
        return true;
    if (ClassIs(child, "Edit")) {
        if (ClassIs(GetParent(child), "ComboBox"))
            return true;
        if (GetWindowLongPtrW(child, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
            return true;
    }
    return GetPropA(dialog, "UxSubclassInfo") != nullptr || GetPropA(dialog, "CC32SubclassInfo") != nullptr;
}

// A top-level dialog keeps the value it came with. A child dialog takes over its direct parent's
// setting, or the root's if the parent has no record; with neither it is switched off, so a page
// in a host that is not restyled stays stock.
void InheritEnabledFromParent(HWND dialog, SUBCLASSDATA* data) {
    if (!(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD))
        return;
    const SUBCLASSDATA* outer = GetSubclassData(GetParent(dialog));
    if (outer == nullptr)
        outer = GetSubclassData(GetAncestor(dialog, GA_ROOT));
    data->enabled = outer != nullptr ? outer->enabled : 0;
}

// True only when the skinner reports success; the result later decides whether the size grip is
// hidden.
bool ApplyFrameSkin(HWND dialog) {
    if ((GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD) || g_DialogFrameShape == nullptr)
        return false;
    const DialogFrameSkinner* skinner = FindDialogFrameSkinner();
    return skinner != nullptr && skinner->apply != nullptr && skinner->apply(dialog, g_DialogFrameShape) != 0;
}

// Controls from the dialog template already exist at this point, so their tabs are customised
// before the application's WM_INITDIALOG code fills or measures them.
void CustomizeTabsBeforeInit(HWND dialog) {
    if (g_TabControlFile == nullptr)
        return;
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof(className));
        if (lstrcmpiA(className, "SysTabControl32") == 0)
            kalCustomizeTabControl(child, g_TabControlFile);
    }
}

// Second pass over the direct children, which also meets the ones the application created during
// WM_INITDIALOG. Tab controls already carrying the property are passed over, and the size grip is
// hidden only if the frame was skinned.
void FinishChildrenAfterInit(HWND dialog, bool skinned) {
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {};
        GetClassNameA(child, className, sizeof(className));
        if (lstrcmpiA(className, "ScrollBar") == 0 && (GetWindowLongPtrW(child, GWL_STYLE) & SBS_SIZEGRIP) &&
            skinned)
            ShowWindow(child, SW_HIDE);
        else if (lstrcmpiA(className, "SysTabControl32") == 0 && g_TabControlFile != nullptr &&
                 GetPropA(child, "Kalvo::TabControl") == nullptr)
            kalCustomizeTabControl(child, g_TabControlFile);
        else if (lstrcmpiA(className, "NativeFontCtl") == 0)
            ShowWindow(child, SW_HIDE);
        // Outside the chain above, so it applies to children of any class.
        if (AnswersMarkup(child))
            SendMessageA(child, WM_MARKUP_SETLINKCOLORS, g_Colors.Dialog.UnvisitedLink,
                         g_Colors.Dialog.VisitedLink);
    }
}

// On success the caller owns the new image and must unload and delete it; on failure it is deleted
// here and *loaded is left untouched.
bool LoadOwnImage(const BKIMAGEINFO* info, Kalvo::CSkin** loaded) {
    auto* image = new Kalvo::CSkin();
    bool ok = false;
    if ((info->flags & kImageKindMask) == GSD_BKIMAGE_BITMAP) {
        ok = info->bitmap != nullptr && image->AttachBitmap(info->bitmap);
    } else if (info->path != nullptr) {
        std::string ansi = ConvertToAnsi(info->path);
        ok = !ansi.empty() && image->LoadFromFileA(ansi.c_str());
    }
    if (!ok) {
        delete image;
        return false;
    }
    *loaded = image;
    return true;
}

void StoreImageSettings(SUBCLASSDATA* data, const BKIMAGEINFO* info) {
    data->imageFlags = info->flags;
    data->x = info->x;
    data->y = info->y;
}

// Reached only while the record is enabled. The DC taken from wParam is meaningful just for the
// painting and colour messages; the other cases must not use it.
LRESULT DispatchRestyled(HWND dialog, SUBCLASSDATA* data, UINT message, WPARAM wParam, LPARAM lParam) {
    auto dc = reinterpret_cast<HDC>(wParam);
    RECT client;
    switch (message) {
    case WM_ERASEBKGND:
        GetClientRect(dialog, &client);
        return GlobalDialog_DrawBackground(dialog, data, dc, &client);
    case WM_PRINTCLIENT:
        // No dialog procedure paints here, so a child copying its parent's background
        // (a group box's caption strip) would otherwise get black.
        if (lParam & PRF_ERASEBKGND) {
            GetClientRect(dialog, &client);
            GlobalDialog_DrawBackground(dialog, data, dc, &client);
        }
        return CallStockDialog(dialog, message, wParam, lParam);
    case WM_CTLCOLORSTATIC: return GlobalDialog_OnCtlColorStatic(dialog, dc, reinterpret_cast<HWND>(lParam));
    case WM_SIZING: return GlobalDialog_OnSizing(dialog, data, wParam, lParam);
    case WM_EXITSIZEMOVE: return GlobalDialog_OnExitSizeMove(dialog, data);
    case WM_GSD_SETBKIMAGE:
        GlobalDialog_SetBackgroundImage(dialog, reinterpret_cast<const BKIMAGEINFO*>(lParam));
        return 0;
    default:
        // This message number is a variable, so it cannot be a case label. Without a rectangle the
        // message goes to the stock procedure.
        if (message == g_msgDrawBackground && lParam != 0)
            return GlobalDialog_DrawBackground(dialog, data, dc, reinterpret_cast<const RECT*>(lParam));
        return CallStockDialog(dialog, message, wParam, lParam);
    }
}

LRESULT DispatchDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogProcedureScope inside(dialog);
    SUBCLASSDATA* data = GetSubclassData(dialog);
    if (message == WM_INITDIALOG)
        return GlobalDialog_OnInitDialog(dialog, wParam, lParam);
    if (message == WM_NCDESTROY && data != nullptr)
        return GlobalDialog_OnNcDestroy(dialog, data);
    if (data != nullptr && data->enabled != 0)
        return DispatchRestyled(dialog, data, message, wParam, lParam);
    return CallStockDialog(dialog, message, wParam, lParam);
}

} // namespace

// Exceptions are stopped here because they must not unwind into the system code that called the
// window procedure.
LRESULT CALLBACK GlobalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchDialog(dialog, message, wParam, lParam);
    } catch (...) {
        return CallStockDialog(dialog, message, wParam, lParam);
    }
}

LRESULT GlobalDialog_OnInitDialog(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // Has to be read before the new record is attached, since the lookup would then find the new
    // one.
    SUBCLASSDATA* previous = GetSubclassData(dialog);
    auto* data = NewTaggedRecord<SUBCLASSDATA>(RecordKind::Dialog);
    if (data == nullptr || !AttachTaggedRecord(dialog, data)) {
        FreeTaggedRecord(data);
        return CallStockDialog(dialog, WM_INITDIALOG, wParam, lParam);
    }
    // A host that sends WM_INITDIALOG again gets a fresh record; the one it replaces is
    // freed rather than lost with its image.
    if (previous != nullptr) {
        GlobalDialog_FreeBackgroundImage(previous);
        FreeTaggedRecord(previous);
    }
    data->enabled = 1;
    InheritEnabledFromParent(dialog, data);
    // The dialog receives the record itself and can change the inherited setting before anything
    // is restyled.
    SendMessageW(dialog, WM_GSD_QUERYOPTIONS, 0, reinterpret_cast<LPARAM>(data));
    // Checked after the query, so it overrides a dialog that asked to be restyled.
    if (data->enabled != 0 && IsShellFileOperationDialog(dialog))
        data->enabled = 0;
    // The record stays attached: nested dialogs inherit its 0, and transparent children read it as
    // a refusal of the gradient.
    if (data->enabled == 0)
        return DefDlgProcW(dialog, WM_INITDIALOG, wParam, lParam);
    bool skinned = ApplyFrameSkin(dialog);
    CustomizeTabsBeforeInit(dialog);
    LRESULT result = DefDlgProcW(dialog, WM_INITDIALOG, wParam, lParam);
    FinishChildrenAfterInit(dialog, skinned);
    return result;
}

// The rectangle limits only the colour; the image goes on top at its place in the client area. The
// result 1 tells the system that the background is erased.
LRESULT GlobalDialog_DrawBackground(HWND dialog, const SUBCLASSDATA* data, HDC dc, const RECT* rect) {
    FillDialogColour(dialog, dc, rect, AskDialogProcedure(dialog, WM_CTLCOLORDLG, dc, dialog));
    DrawBackgroundImage(dialog, data, dc);
    return 1;
}

LRESULT GlobalDialog_OnCtlColorStatic(HWND dialog, HDC dc, HWND child) {
    if (!ThemeGivesDialogBackground() || StockColoursFor(dialog, child))
        return CallStockDialog(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(child));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(child) ? g_Colors.Dialog.Text : g_Colors.Dialog.GrayText);
    HBRUSH own = AskDialogProcedure(dialog, WM_CTLCOLORSTATIC, dc, child);
    if (IsOwnBrush(own))
        return reinterpret_cast<LRESULT>(own);
    auto none = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    if (TrackbarSkipsBackground(child, dc) || AnswersMarkup(child))
        return none;
    FillRootGradient(child, dc);
    return none;
}

LRESULT GlobalDialog_OnSizing(HWND dialog, SUBCLASSDATA* data, WPARAM wParam, LPARAM lParam) {
    // WM_EXITSIZEMOVE also ends a plain move; this flag marks that a resize took place, so a move
    // alone causes no full repaint.
    data->sizing = 1;
    return DefDlgProcW(dialog, WM_SIZING, wParam, lParam);
}

// Every child shows a slice of a gradient that depends on the dialog's size, so the
// dialog is repainted whole once the user lets go.
LRESULT GlobalDialog_OnExitSizeMove(HWND dialog, SUBCLASSDATA* data) {
    if (data->sizing != 0) {
        data->sizing = 0;
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    DefDlgProcW(dialog, WM_EXITSIZEMOVE, 0, 0);
    return 0;
}

// The replacement is obtained before the old image is freed, so a failed load or an unknown kind
// leaves the current background and its settings intact.
void GlobalDialog_SetBackgroundImage(HWND dialog, const BKIMAGEINFO* info) {
    SUBCLASSDATA* data = GetSubclassData(dialog);
    if (info == nullptr || data == nullptr)
        return;
    switch (info->flags & kImageKindMask) {
    case GSD_BKIMAGE_NONE: GlobalDialog_FreeBackgroundImage(data); break;
    case GSD_BKIMAGE_FRAMEPART: {
        const DialogFrameSkinner* skinner = FindDialogFrameSkinner();
        if (skinner == nullptr || skinner->image == nullptr || skinner->image(dialog) == nullptr)
            return; // no skinned frame to borrow from: the record stays as it was
        GlobalDialog_FreeBackgroundImage(data);
        const RECT& part = info->frameRect;
        // Turns edges into position and size: 10,20 to 110,70 becomes 10, 20, 100, 50. The image
        // pointer stays null for this kind, because the frame owns the picture.
        data->source = {part.left, part.top, part.right - part.left, part.bottom - part.top};
        break;
    }
    case GSD_BKIMAGE_BITMAP:
    case GSD_BKIMAGE_FILE: {
        Kalvo::CSkin* image = nullptr;
        if (!LoadOwnImage(info, &image))
            return;
        GlobalDialog_FreeBackgroundImage(data);
        data->image = image;
        SIZE size = image->GetSize();
        data->source = {0, 0, size.cx, size.cy};
        break;
    }
    default: return;
    }
    StoreImageSettings(data, info);
}

// Clearing the pointer makes a second call harmless. Flags, position and source are kept, so a
// caller that goes on using the record must store new ones.
void GlobalDialog_FreeBackgroundImage(SUBCLASSDATA* data) {
    if (data->image != nullptr) {
        data->image->Unload();
        delete data->image;
    }
    data->image = nullptr;
}

LRESULT GlobalDialog_OnNcDestroy(HWND dialog, SUBCLASSDATA* data) {
    // Detached before it is freed, so that messages handled during the final default call cannot
    // find a dead record.
    DetachTaggedRecord(dialog);
    GlobalDialog_FreeBackgroundImage(data);
    FreeTaggedRecord(data);
    DefDlgProcW(dialog, WM_NCDESTROY, 0, 0);
    return 0;
}

// Applies to Windows XP alone, version 5.1. The dialog must come from Shell32.dll and hold three
// controls with the expected ids and classes; one mismatch is enough to treat it as an ordinary
// dialog.
bool IsShellFileOperationDialog(HWND dialog) {
    if (g_OsMajorVersion != 5 || g_OsMinorVersion != 1)
        return false;
    wchar_t module[MAX_PATH] = {};
    if (GetWindowModuleFileNameW(dialog, module, MAX_PATH) == 0 ||
        lstrcmpiW(PathFindFileNameW(module), L"Shell32.dll") != 0)
        return false;
    return ControlIs(dialog, 100, L"SysAnimate32") && ControlIs(dialog, 102, L"Static") &&
           ControlIs(dialog, 0x3000, L"Button");
}
