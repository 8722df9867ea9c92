#include "restyle/ButtonClass.h"

#include "core/BmpDC.h"
#include "core/DeferredRelease.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "core/WindowSubclass.h"
#include "restyle/GroupBoxLook.h"
#include "restyle/SubclassData.h"

#include "KalvoxTheme.h"

#include <iterator>
#include <new>

namespace {

// Which procedure serves a button on the library's road.
enum class ButtonRoute { Push, Check };

// The record of a button on the library's road, held by the route property, where no
// one else writes (the extra bytes are the stock button's, and the dialog manager writes
// into them). Both procedures' records live in it, so that a type change moves the
// button between them without freeing the one still on the stack.
struct LibraryButton {
    ButtonRoute route = ButtonRoute::Push;
    // Freed when the outermost call on the button returns after WM_NCDESTROY, so that a
    // handler whose call out destroyed the button still finds it.
    CEntryCount entries;
    PUSHBUTTONDATA push = {};
    BUTTONDATA check = {};
};

const wchar_t kRouteProperty[] = L"Kalvo::ButtonRoute";
// The route property of a button that runs the stock procedure for its whole life.
const ULONG_PTR kStockRoute = 1;

DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}

bool IsPushType(DWORD style) {
    return ButtonType(style) <= BS_DEFPUSHBUTTON;
}

bool IsPushLikeCheck(DWORD style) {
    return IsCheckButtonType(ButtonType(style)) && (style & BS_PUSHLIKE) != 0;
}

// The types the library shows once a button is on its road: push buttons (owner-drawn
// ones too) and push-like check boxes through the push procedure, the rest of the check
// types through the check procedure.
bool ServedByPush(DWORD style) {
    return IsPushType(style) || ButtonType(style) == BS_OWNERDRAW || IsPushLikeCheck(style);
}

bool ServedByCheck(DWORD style) {
    return IsCheckButtonType(ButtonType(style)) && (style & BS_PUSHLIKE) == 0;
}

ULONG_PTR RouteValue(HWND window) {
    return reinterpret_cast<ULONG_PTR>(GetPropW(window, kRouteProperty));
}

LibraryButton* LibraryRecordOf(HWND window) {
    ULONG_PTR value = RouteValue(window);
    return value > kStockRoute ? reinterpret_cast<LibraryButton*>(value) : nullptr;
}

LRESULT CallStock(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Button);
    if (stock == nullptr)
        return (IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA)(window, message, wParam, lParam);
    return CallProcedureFor(window)(stock, window, message, wParam, lParam);
}

LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return (IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA)(window, message, wParam, lParam);
}

// Owner-drawn, split, command-link, user and group-box buttons, and every button made
// while no push-button image is loaded, keep the stock procedure: it builds its state
// only at creation, in the extra bytes.
ULONG_PTR ChooseRoute(HWND window, DWORD style) {
    bool library = IsPushButtonSkinLoaded() && (IsPushType(style) || IsCheckButtonType(ButtonType(style)));
    if (!library)
        return kStockRoute;
    auto* record = new (std::nothrow) LibraryButton();
    if (record == nullptr)
        return 0;
    record->route = ServedByPush(style) ? ButtonRoute::Push : ButtonRoute::Check;
    PushButton_InitRecord(&record->push, window, style);
    CheckButton_InitRecord(&record->check, window, style);
    return reinterpret_cast<ULONG_PTR>(record);
}

// A type the library cannot show on this button keeps the old type.
void KeepServableType(WPARAM index, LPARAM lParam) {
    if (index != static_cast<WPARAM>(GWL_STYLE))
        return;
    auto* change = reinterpret_cast<STYLESTRUCT*>(lParam);
    if (!ServedByPush(change->styleNew) && !ServedByCheck(change->styleNew)) {
        const DWORD typeBits = BS_TYPEMASK | BS_PUSHLIKE;
        change->styleNew = (change->styleNew & ~typeBits) | (change->styleOld & typeBits);
    }
}

// The state bits that go with the button to the other procedure, in one order: checked,
// indeterminate, focus.
constexpr DWORD kPushCarried[3] = {kPushChecked, kPushIndeterminate, kPushFocus};
constexpr DWORD kCheckCarried[3] = {kCheckChecked, kCheckIndeterminate, kCheckFocus};

void CarryHead(PUSHBUTTONHEAD& to, const PUSHBUTTONHEAD& from, DWORD style, const DWORD (&fromBits)[3],
               const DWORD (&toBits)[3]) {
    to.style = style;
    to.tracking = 0;
    to.state = 0;
    for (int i = 0; i < 3; ++i)
        if ((from.state & fromBits[i]) != 0)
            to.state |= toBits[i];
}

// Font, focus and check state go with the button to the other procedure.
void MoveToCheck(LibraryButton* record, DWORD style) {
    CarryHead(record->check, record->push, style, kPushCarried, kCheckCarried);
    record->check.font = record->push.font;
}

void MoveToPush(LibraryButton* record, DWORD style) {
    CarryHead(record->push, record->check, style, kCheckCarried, kPushCarried);
    record->push.font = record->check.font;
    GetClientRect(record->push.window, &record->push.clientRect);
}

void FollowType(LibraryButton* record, WPARAM index, LPARAM lParam) {
    if (index != static_cast<WPARAM>(GWL_STYLE))
        return;
    DWORD style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
    ButtonRoute route = ServedByPush(style) ? ButtonRoute::Push : ButtonRoute::Check;
    if (route == record->route)
        return;
    if (route == ButtonRoute::Check)
        MoveToCheck(record, style);
    else
        MoveToPush(record, style);
    record->route = route;
    InvalidateRect(record->push.window, nullptr, TRUE);
}

LRESULT LibraryRoute(LibraryButton* record, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CEntryGuard<LibraryButton> entry(record);
    if (message == WM_STYLECHANGING)
        KeepServableType(wParam, lParam);
    else if (message == WM_STYLECHANGED)
        FollowType(record, wParam, lParam);
    LRESULT result = record->route == ButtonRoute::Push
                         ? PushButton_Message(&record->push, message, wParam, lParam)
                         : CheckButton_Message(&record->check, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kRouteProperty);
        ReleaseWhenIdle(record);
    }
    return result;
}

LRESULT GroupBoxPaint(HWND window, HDC given) {
    if (given != nullptr) {
        PaintGroupBox(window, given, false);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintGroupBox(window, dc, false);
    EndPaint(window, &paint);
    return 0;
}

LRESULT GroupBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: return GroupBoxPaint(window, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT: {
        LRESULT result = DefaultProcedure(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_UPDATEUISTATE: {
        WindowDC dc(window);
        PaintGroupBox(window, dc, true);
        return 0;
    }
    case WM_ENABLE: return 0;
    default: return CallStock(window, message, wParam, lParam);
    }
}

bool HasRestyledLook(DWORD style) {
    return !IsPushType(style) && (style & BS_PUSHLIKE) == 0 && !IsCheckButtonType(ButtonType(style));
}

// The messages the restyled looks answer; every other goes to the stock procedure
// without asking after the parent.
bool IsLookMessage(UINT message) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_PAINT:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE:
    case WM_ENABLE: return true;
    default: return false;
    }
}

// Types other than push buttons and check boxes take the restyled looks on a restyled
// dialog; everything else is the stock button's.
LRESULT StockRoute(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLookMessage(message))
        return CallStock(window, message, wParam, lParam);
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    if (!HasRestyledLook(style) || !IsParentGloballySubclassed(window))
        return CallStock(window, message, wParam, lParam);
    if (message == WM_CTLCOLORSTATIC && GetParent(reinterpret_cast<HWND>(lParam)) == window)
        return SendMessageA(GetParent(window), WM_CTLCOLORSTATIC, wParam, lParam);
    if (ButtonType(style) == BS_GROUPBOX)
        return GroupBoxMessage(window, message, wParam, lParam);
    return CallStock(window, message, wParam, lParam);
}

LRESULT CALLBACK StockRouteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return StockRoute(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// A button on the stock road takes, in place of the class procedure, one that needs no
// look-up of its road at each message: the stock procedure itself when it has no
// restyled look, so that it costs what a stock button costs. Only while the class
// procedure is still the window's: a subclass made during creation keeps it.
void HandToStockRoad(HWND window, DWORD style) {
    WNDPROC stock = GetStockClassProc(RestyledClass::Button);
    if (stock == nullptr)
        return;
    WNDPROC road = HasRestyledLook(style) ? &StockRouteProc : stock;
    if (RestoreWindowProc(window, &ButtonClassProc, road))
        RemovePropW(window, kRouteProperty);
}

LRESULT DispatchButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ULONG_PTR route = RouteValue(window);
    if (message == WM_NCCREATE && route == 0) {
        DWORD style = reinterpret_cast<const CREATESTRUCTW*>(lParam)->style;
        route = ChooseRoute(window, style);
        if (route == 0)
            return FALSE;
        SetPropW(window, kRouteProperty, reinterpret_cast<HANDLE>(route));
        if (route == kStockRoute) {
            LRESULT created = CallStock(window, message, wParam, lParam);
            HandToStockRoad(window, style);
            return created;
        }
    }
    if (route > kStockRoute)
        return LibraryRoute(reinterpret_cast<LibraryButton*>(route), window, message, wParam, lParam);
    LRESULT result = route == kStockRoute ? StockRoute(window, message, wParam, lParam)
                                          : CallStock(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        RemovePropW(window, kRouteProperty);
    return result;
}

} // namespace

PUSHBUTTONDATA* FindPushButtonData(HWND window) {
    LibraryButton* record = LibraryRecordOf(window);
    return record != nullptr && record->route == ButtonRoute::Push ? &record->push : nullptr;
}

BUTTONDATA* FindCheckButtonData(HWND window) {
    LibraryButton* record = LibraryRecordOf(window);
    return record != nullptr && record->route == ButtonRoute::Check ? &record->check : nullptr;
}

namespace {

bool IsCommonControlsProcedure(WNDPROC procedure) {
    HMODULE module = nullptr;
    if (procedure == nullptr || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                        GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                    reinterpret_cast<LPCWSTR>(procedure), &module))
        return false;
    // Each activation context loads its own copy of the module: compare by name.
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    const wchar_t name[] = L"comctl32.dll";
    const DWORD nameLength = static_cast<DWORD>(std::size(name) - 1);
    return length > nameLength && path[length - nameLength - 1] == L'\\' &&
           lstrcmpiW(path + length - nameLength, name) == 0;
}

// The answer for the last stock procedure asked about: the module is looked up once per
// takeover of the class, not at each paint.
struct ClassModuleAnswer {
    SRWLOCK lock = SRWLOCK_INIT;
    WNDPROC procedure = nullptr;
    bool commonControls = false;
};

} // namespace

bool IsCommonControlsButtonClass() {
    static ClassModuleAnswer answer;
    WNDPROC stock = GetStockClassProc(RestyledClass::Button);
    AcquireSRWLockShared(&answer.lock);
    bool known = stock != nullptr && answer.procedure == stock;
    bool commonControls = answer.commonControls;
    ReleaseSRWLockShared(&answer.lock);
    if (known)
        return commonControls;
    commonControls = IsCommonControlsProcedure(stock);
    AcquireSRWLockExclusive(&answer.lock);
    answer.procedure = stock;
    answer.commonControls = commonControls;
    ReleaseSRWLockExclusive(&answer.lock);
    return commonControls;
}

// An exception must not unwind into the system code that called the procedure, so it ends here as
// 0; for WM_NCCREATE that result makes the creation fail.
LRESULT CALLBACK ButtonClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchButton(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
