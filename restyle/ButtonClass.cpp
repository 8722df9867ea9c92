/*
 * Decides once per button which procedure serves it and sends its messages there. DispatchButton
 * chooses the route from the creation style at WM_NCCREATE, keeps it in a window property and
 * looks it up again for later messages. The stock route still gives group boxes on restyled
 * dialogs their own painting. Style changes are edited before they take effect, so that the type
 * goes on suiting the route. The property is removed last, after the chosen procedure has handled
 * WM_NCDESTROY.
 */
#include "restyle/ButtonClass.h"

#include "core/BmpDC.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "core/WindowSubclass.h"
#include "restyle/CheckButton.h"
#include "restyle/GroupBoxLook.h"
#include "restyle/PushButton.h"
#include "restyle/SubclassData.h"

#include "KalvoxTheme.h"

#include <string>

namespace {

// Which procedure serves a button; fixed at WM_NCCREATE, because the records of the two
// library procedures live in the same extra bytes as the stock button's own state.
enum class ButtonRoute : ULONG_PTR { None, Stock, Push, Check };

const wchar_t kRouteProperty[] = L"Kalvo::ButtonRoute";

DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}

// Any type with BS_PUSHLIKE counts, so a push-like check box takes the push route; IsCheckRoutable
// excludes that bit, and the two never overlap.
bool IsPushRoutable(DWORD style) {
    return ButtonType(style) <= BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE) != 0;
}

bool IsCheckRoutable(DWORD style) {
    return IsCheckButtonType(ButtonType(style)) && (style & BS_PUSHLIKE) == 0;
}

// A window without the property reads as zero, which is None, so None has to stay the
// enumeration's first value.
ButtonRoute RouteOf(HWND window) {
    return static_cast<ButtonRoute>(reinterpret_cast<ULONG_PTR>(GetPropW(window, kRouteProperty)));
}

ButtonRoute ChooseRoute(DWORD style) {
    if (!IsPushButtonSkinLoaded())
        return ButtonRoute::Stock;
    if (IsPushRoutable(style))
        return ButtonRoute::Push;
    if (IsCheckRoutable(style))
        return ButtonRoute::Check;
    return ButtonRoute::Stock;
}

// A style change that would hand the button to the other procedure keeps the old type.
void KeepRoute(ButtonRoute route, WPARAM index, LPARAM lParam) {
    if (index != static_cast<WPARAM>(GWL_STYLE) ||
        (route != ButtonRoute::Push && route != ButtonRoute::Check))
        return;
    auto* change = reinterpret_cast<STYLESTRUCT*>(lParam);
    bool keeps =
        route == ButtonRoute::Push ? IsPushRoutable(change->styleNew) : IsCheckRoutable(change->styleNew);
    if (!keeps) {
        const DWORD routeBits = BS_TYPEMASK | BS_PUSHLIKE;
        // Only the type and push-like bits go back to their old values: a push button asked to
        // become a plain check box stays a push button, while a WS_DISABLED set in the same change
        // goes through.
        change->styleNew = (change->styleNew & ~routeBits) | (change->styleOld & routeBits);
    }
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

LRESULT GroupBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintGroupBox(window, dc, false);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT: {
        // The default procedure stores the text without any drawing by the stock button; the new
        // caption then appears through WM_PAINT.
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

// Types other than push buttons and check boxes take the restyled looks on a restyled
// dialog; everything else is the stock button's.
LRESULT StockRoute(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    bool ownLook = !IsPushRoutable(style) && !IsCheckButtonType(ButtonType(style));
    if (!ownLook || !IsParentGloballySubclassed(window))
        return CallStock(window, message, wParam, lParam);
    // A static whose parent is this button asks it for colours; passing the question on lets the
    // button's own parent answer, as it does for its direct children.
    if (message == WM_CTLCOLORSTATIC && GetParent(reinterpret_cast<HWND>(lParam)) == window)
        return SendMessageA(GetParent(window), WM_CTLCOLORSTATIC, wParam, lParam);
    if (ButtonType(style) == BS_GROUPBOX)
        return GroupBoxMessage(window, message, wParam, lParam);
    return CallStock(window, message, wParam, lParam);
}

LRESULT DispatchButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonRoute route = RouteOf(window);
    // Messages that arrive before WM_NCCREATE have no route yet and fall to the stock procedure.
    // The ANSI and wide CREATESTRUCT hold style at the same place, so the cast suits both.
    if (message == WM_NCCREATE && route == ButtonRoute::None) {
        route = ChooseRoute(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
        SetPropW(window, kRouteProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(route)));
    }
    if (message == WM_STYLECHANGING)
        KeepRoute(route, wParam, lParam);
    LRESULT result;
    switch (route) {
    case ButtonRoute::Push: result = PushButtonWndProc(window, message, wParam, lParam); break;
    case ButtonRoute::Check: result = CheckButtonWndProc(window, message, wParam, lParam); break;
    case ButtonRoute::Stock: result = StockRoute(window, message, wParam, lParam); break;
    default: result = CallStock(window, message, wParam, lParam); break;
    }
    if (message == WM_NCDESTROY)
        RemovePropW(window, kRouteProperty);
    return result;
}

} // namespace

// An exception must not unwind into the system code that called the procedure, so it ends here as
// 0; for WM_NCCREATE that result makes the creation fail.
LRESULT CALLBACK ButtonClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchButton(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
