#include "skin/LayeredBorder.h"

#include <commctrl.h>

#include <optional>

#include "core/ComponentRegistry.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/WindowSubclass.h"
#include "skin/SkinFrame.h"

namespace {

const UINT kUpdateMessage = WM_USER + 1;
// The command of a drag by the caption: the low bits carry the hit-test code, so a plain SC_MOVE
// does not match and MoveLoop declines it.
const UINT kCaptionMove = SC_MOVE | HTCAPTION;
const DWORD kCopiedStyle = 0x080F0000;
const DWORD kNcRenderingPolicy = 2;
const DWORD kNcRenderingDisabled = 1;
// The tooltip's procedure before ours, kept after the border is gone: a tooltip whose
// subclass could not be taken back still passes every message on.
const wchar_t kToolTipChainProperty[] = L"Kalvo::LayeredToolTipChain";

typedef HRESULT(WINAPI* DwmSetWindowAttributeProc)(HWND, DWORD, LPCVOID, DWORD);

void RegisterBorderClass() {
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    // Each CLayeredBorder constructor comes through here, and only the first has to register the
    // class.
    if (GetClassInfoExA(g_hModule, kLayeredBorderClass, &info))
        return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = CLayeredBorder::WndProc;
    wc.hInstance = g_hModule;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kLayeredBorderClass;
    RegisterClassExA(&wc);
}

// A class a module registered stays after the module unloads unless it is taken back.
void UnregisterBorderClass() {
    UnregisterClassA(kLayeredBorderClass, g_hModule);
}
const UnloadStepRegistration g_BorderClassUnload(UnregisterBorderClass);

void DisableNonClientRendering(HWND border) {
    if (g_OsMajorVersion < 6)
        return;
    // The lookup runs once and its result is kept, null included. The library is never freed, so
    // the pointer stays valid.
    static const auto setAttribute = [] {
        HMODULE module = LoadLibraryW(L"dwmapi.dll");
        return module != nullptr ? reinterpret_cast<DwmSetWindowAttributeProc>(reinterpret_cast<void*>(
                                       GetProcAddress(module, "DwmSetWindowAttribute")))
                                 : nullptr;
    }();
    DWORD policy = kNcRenderingDisabled;
    if (setAttribute != nullptr)
        setAttribute(border, kNcRenderingPolicy, &policy, sizeof(policy));
}

CLayeredBorder* BorderOf(HWND border) {
    return reinterpret_cast<CLayeredBorder*>(GetWindowLongPtrA(border, GWLP_USERDATA));
}

LPARAM Coordinates(LPARAM lParam) {
    return MAKELPARAM(short(LOWORD(lParam)), short(HIWORD(lParam)));
}

LRESULT Forward(CLayeredBorder* border, UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame or its window may already be gone, and the message is then answered with 0.
    HWND target = border->frame != nullptr ? border->frame->window : nullptr;
    return target != nullptr ? SendMessageA(target, message, wParam, Coordinates(lParam)) : 0;
}

LRESULT OnNcMouseLeave(CLayeredBorder* border) {
    // Cleared before sending, so that a handler which calls TrackMouseLeave again leaves the flag
    // set.
    border->tracking = false;
    HWND target = border->frame != nullptr ? border->frame->window : nullptr;
    if (target != nullptr)
        SendMessageA(target, WM_NCMOUSELEAVE, 0, 0);
    return 0;
}

LRESULT OnNcDestroy(CLayeredBorder* border, HWND window, WPARAM wParam, LPARAM lParam) {
    // Once the popup is destroyed no leave message can arrive for it, so the skinned window is
    // told now.
    if (border->tracking)
        OnNcMouseLeave(border);
    border->window = nullptr;
    // Any message that follows finds no border and gets the default handling.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
    return 0;
}

LRESULT Dispatch(CLayeredBorder* border, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CANCELMODE:
        // A running MoveLoop checks this flag on each round and ends.
        border->moving = false;
        DefWindowProcA(window, message, wParam, lParam);
        return 0;
    case WM_SETCURSOR: return Forward(border, message, wParam, lParam);
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCDESTROY: return OnNcDestroy(border, window, wParam, lParam);
    // The skinned window decides which part lies under the cursor. Its non-client codes make the
    // system send the popup the non-client mouse messages that are forwarded below.
    case WM_NCHITTEST: return Forward(border, message, 0, lParam);
    case WM_NCPAINT:
        border->Update(0, 0, 0, 0, BORDER_KEEPPOSITION | BORDER_KEEPSIZE);
        DefWindowProcA(window, message, 0, 0);
        return 0;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_SYSCOMMAND: Forward(border, message, wParam, lParam); return 0;
    case WM_NCMOUSELEAVE: return OnNcMouseLeave(border);
    case kUpdateMessage:
        border->Update(0, 0, 0, 0, BORDER_KEEPPOSITION | BORDER_KEEPSIZE);
        // Cleared only after painting, so a RequestUpdate made during Update posts nothing and the
        // two cannot keep triggering each other.
        border->updatePosted = false;
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

CLayeredBorder::CLayeredBorder(FWSkin::CSkinFrame* owner)
    : frame(owner), window(nullptr), tracking(false), updatePosted(false), moving(false), toolTip(nullptr),
      previousToolTipProc(nullptr) {
    RegisterBorderClass();
}

CLayeredBorder::~CLayeredBorder() {
    Retire();
}

void CLayeredBorder::Retire() {
    moving = false;
    UnsubclassToolTip();
    Show(FALSE);
}

void CLayeredBorder::Show(BOOL show) {
    if (!show) {
        if (window != nullptr)
            DestroyWindow(window);
        window = nullptr;
        return;
    }
    HWND target = frame != nullptr ? frame->window : nullptr;
    // A second Show(TRUE) keeps the existing popup.
    if (window != nullptr || target == nullptr || !::IsWindow(target))
        return;
    DWORD targetStyle = GetWindowLongA(target, GWL_STYLE);
    DWORD exStyle = WS_EX_LAYERED | (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    // The skinned window becomes the owner, and this pointer reaches WndProc through the creation
    // parameters.
    HWND created =
        CreateWindowExA(exStyle, kLayeredBorderClass, nullptr, WS_POPUP | (targetStyle & kCopiedStyle), 0, 0,
                        0, 0, target, nullptr, g_hModule, this);
    if (created == nullptr)
        return;
    window = created;
    // An update posted to an earlier popup was lost with it; a flag left set would block all later
    // requests.
    updatePosted = false;
    DisableNonClientRendering(window);
    if (targetStyle & WS_VISIBLE)
        ShowWindow(window, SW_SHOWNA);
    // Puts the popup directly behind the skinned window without activating it.
    SetWindowPos(window, target, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

BOOL CLayeredBorder::IsWindow() {
    return window != nullptr && ::IsWindow(window);
}

void CLayeredBorder::RequestUpdate(const SKINRECT* /*rect*/) {
    if (updatePosted || window == nullptr)
        return;
    // The flag is set only if the message was really posted, since otherwise nothing would ever
    // clear it. Further requests until then merge into this one.
    if (PostMessageA(window, kUpdateMessage, 0, 0))
        updatePosted = true;
}

BOOL CLayeredBorder::Update(int x, int y, int cx, int cy, UINT flags) {
    if (window == nullptr || frame == nullptr)
        return FALSE;
    if (flags & BORDER_KEEPSIZE) {
        RECT bounds = {};
        GetWindowRect(window, &bounds);
        cx = bounds.right - bounds.left;
        cy = bounds.bottom - bounds.top;
    }
    if (cx < 1 || cy < 1)
        return TRUE;
    MemoryDC dc(nullptr);
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        SetLayout(dc, LAYOUT_RTL);
    void* bits = nullptr;
    GdiObject<HBITMAP> image(CreateDib32(dc, cx, cy, &bits));
    if (image == nullptr || bits == nullptr)
        return FALSE;
    ZeroMemory(bits, size_t(cx) * cy * 4);
    SelectedObject selected(dc, image);
    if (FWSkin::CSkinLayout* layout = frame->CurrentLayout())
        ExcludeClipRect(dc, layout->GetLeftBorder(), layout->GetTopBorder(), cx - layout->GetRightBorder(),
                        cy - layout->GetBottomBorder());
    if (!frame->PaintFrame(dc, 255))
        return FALSE;
    POINT position = {x, y};
    SIZE size = {cx, cy};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, nullptr, (flags & BORDER_KEEPPOSITION) ? nullptr : &position, &size,
                               dc, &source, 0, &blend, ULW_ALPHA);
}

void CLayeredBorder::TrackMouseLeave(TRACKMOUSEEVENT* track) {
    if (window == nullptr || track == nullptr)
        return;
    // The cursor is over the popup, so the request must name the popup and not the skinned window.
    // The caller's structure is changed by this.
    track->hwndTrack = window;
    TrackMouseEvent(track);
    tracking = true;
}

void CLayeredBorder::MoveBoth(HWND target, const RECT& rect) {
    // One batch moves both windows in a single step, so the border does not trail behind the
    // window.
    HDWP batch = BeginDeferWindowPos(2);
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Each call may return a different handle, which replaces the old one. Null means the batch
    // has failed and must be neither extended nor ended.
    if (batch != nullptr)
        batch = DeferWindowPos(batch, target, nullptr, rect.left, rect.top, 0, 0, flags);
    if (batch != nullptr && window != nullptr)
        batch = DeferWindowPos(batch, window, nullptr, rect.left, rect.top, 0, 0, flags);
    if (batch != nullptr)
        EndDeferWindowPos(batch);
}

BOOL CLayeredBorder::MoveLoop(HWND target, UINT command, int x, int y) {
    if (window == nullptr || command != kCaptionMove)
        return FALSE;
    RECT start = {};
    GetWindowRect(target, &start);
    RECT rect = start;
    POINT last = {x, y};
    SendMessageA(target, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(target);
    moving = true;
    // A handler the loop dispatches may let go of the border: that stops the loop.
    MSG msg;
    while (moving) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (got == -1 || msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_CANCELMODE || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
            MoveBoth(target, start);
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            POINT cursor = {};
            GetCursorPos(&cursor);
            OffsetRect(&rect, cursor.x - last.x, cursor.y - last.y);
            last = cursor;
            MoveBoth(target, rect);
            continue;
        }
        DispatchMessageA(&msg);
    }
    moving = false;
    if (GetCapture() == target)
        ReleaseCapture();
    if (::IsWindow(target))
        SendMessageA(target, WM_EXITSIZEMOVE, 0, 0);
    return TRUE;
}

void CLayeredBorder::SubclassToolTip(HWND tip) {
    // A border serves one tooltip at a time, so an earlier one is let go first.
    UnsubclassToolTip();
    if (tip == nullptr || !::IsWindow(tip))
        return;
    if (GetPropW(tip, kToolTipChainProperty) != nullptr) {
        // Our procedure stayed in the chain under a later subclass: it serves again.
        previousToolTipProc = reinterpret_cast<WNDPROC>(GetPropW(tip, kToolTipChainProperty));
    } else {
        // Subclassing is done only when our procedure is not yet in the chain. A second time, its
        // predecessor would be the later subclass, which calls it in turn, and messages would
        // circle for ever.
        previousToolTipProc = SubclassWindow(tip, ToolTipWndProc);
        if (previousToolTipProc == nullptr)
            return;
        SetPropW(tip, kToolTipChainProperty, reinterpret_cast<HANDLE>(previousToolTipProc));
    }
    toolTip = tip;
    // ToolTipWndProc finds its border through this property.
    SetPropW(tip, kLayeredFrameProperty, this);
}

void CLayeredBorder::UnsubclassToolTip() {
    if (previousToolTipProc == nullptr)
        return;
    if (toolTip != nullptr && ::IsWindow(toolTip)) {
        // The chain property goes only if the old procedure was put back, because otherwise ours
        // still runs and needs to know where to pass messages.
        if (RestoreWindowProc(toolTip, ToolTipWndProc, previousToolTipProc))
            RemovePropW(toolTip, kToolTipChainProperty);
        // Removed in either case, so a procedure that stays behind no longer reaches this object.
        RemovePropW(toolTip, kLayeredFrameProperty);
    }
    toolTip = nullptr;
    previousToolTipProc = nullptr;
}

LRESULT CALLBACK CLayeredBorder::ToolTipWndProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* border = static_cast<CLayeredBorder*>(GetPropW(tip, kLayeredFrameProperty));
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(tip, kToolTipChainProperty));
    // The tooltip's own procedure may reach the host: the border's frame stays until it returns.
    std::optional<CEntryGuard<FWSkin::CSkinFrame>> entry;
    if (border != nullptr && border->frame != nullptr)
        entry.emplace(border->frame);
    if (message == WM_NCDESTROY) {
        RemovePropW(tip, kToolTipChainProperty);
        RemovePropW(tip, kLayeredFrameProperty);
        if (border != nullptr) {
            border->toolTip = nullptr;
            border->previousToolTipProc = nullptr;
        }
    }
    if (previous == nullptr)
        return DefWindowProcW(tip, message, wParam, lParam);
    LRESULT result = CallProcedureFor(tip)(previous, tip, message, wParam, lParam);
    // Tools registered on the skinned window answer over the border as well.
    if (message == TTM_WINDOWFROMPOINT && border != nullptr && border->window != nullptr &&
        reinterpret_cast<HWND>(result) == border->window && border->frame != nullptr)
        result = reinterpret_cast<LRESULT>(border->frame->window);
    return result;
}

LRESULT CALLBACK CLayeredBorder::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    CLayeredBorder* border = BorderOf(window);
    if (border == nullptr || border->frame == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // Painting the border and the forwarded input reach the host, which may remove the
    // skin: the frame, and with it this border, stays until the call returns.
    CEntryGuard<FWSkin::CSkinFrame> entry(border->frame);
    try {
        return Dispatch(border, window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
