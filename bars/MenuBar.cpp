#include "bars/MenuBar.h"

#include "bars/ToolBarXP.h"

#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/Measure.h"
#include "core/WindowSubclass.h"

#include <string>

namespace {

// The size includes the terminator, so a button shows at most 127 characters. Loading and drawing
// share the limit and write the last null themselves.
constexpr int kItemTextLength = 128;
// CCS_NORESIZE keeps the control from fitting itself to its parent, so the size set at the end of
// LoadFromMenu stays. TBSTYLE_FLAT makes PreDrawItem paint a background only behind active
// buttons.
constexpr DWORD kBarStyle =
    WS_CHILD | WS_VISIBLE | TBSTYLE_LIST | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE;
// Where a bar window keeps the procedure it had before us once its object is gone while
// another subclass still sits on top of ours.
const char kOrphanProperty[] = "MenuBarXP::PreviousProc";

// One menu bar tracks at a time.
CMenuBarXP* g_TrackingBar = nullptr;
// Hook procedures get no pointer of their own, so the hooks and the bar they serve are globals. A
// loop or popup saves the value it finds and puts it back afterwards, which lets them nest.
HHOOK g_MessageFilterHook = nullptr;
HHOOK g_ActivationHook = nullptr;
// Top-level index of a popup being opened, until its first WM_INITMENUPOPUP arrives; -1 otherwise.
int g_PendingPopup = -1;

bool KeyboardCues() {
    BOOL cues = FALSE;
    SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
    return cues != FALSE;
}

void ReleasePressed(HWND bar, int index) {
    if (index >= 0)
        SendMessageW(bar, TB_PRESSBUTTON, index, FALSE);
}

} // namespace

// The frame of one running loop or popup: it learns whether the bar was deleted inside.
struct LoopFrame {
    // Frames nest, for instance a popup inside MenuLoop. The bar's destructor reports to a single
    // flag, so the newest frame puts its own in place and remembers the outer one.
    explicit LoopFrame(CMenuBarXP* bar) : bar_(bar), outer_(bar->m_pDestroyed) {
        bar->m_pDestroyed = &destroyed;
    }
    // While the bar lives, the outer flag goes back into it. Once it is deleted bar_ dangles, so
    // the bar is left alone and the news goes outwards: a popup that lost the bar sets the flag
    // MenuLoop tests next.
    ~LoopFrame() {
        if (!destroyed)
            bar_->m_pDestroyed = outer_;
        else if (outer_ != nullptr)
            *outer_ = true;
    }
    LoopFrame(const LoopFrame&) = delete;
    LoopFrame& operator=(const LoopFrame&) = delete;

    bool destroyed = false;

private:
    CMenuBarXP* bar_;
    bool* outer_;
};

CMenuBarXP::CMenuBarXP()
    : m_hLoadedMenu(nullptr), m_nCount(0), m_nCurrent(-1), m_ptLastMouse{0, 0}, m_pfnPrevBarProc(nullptr),
      m_bDone(0), m_bEscape(0), m_pDestroyed(nullptr) {}

CMenuBarXP::~CMenuBarXP() {
    if (m_pDestroyed != nullptr)
        *m_pDestroyed = true;
    if (g_TrackingBar == this)
        g_TrackingBar = nullptr;
    // There is no subclass to take off when the window was never made or has already gone;
    // WM_NCDESTROY clears m_hWnd for the second case.
    if (m_pfnPrevBarProc == nullptr || m_hWnd == nullptr || !IsWindow(m_hWnd))
        return;
    // The base destructor takes WndProcTb off later, so this class leaves the chain beneath it
    // first. From WndProcTb, MenuBarProc, control the chain becomes WndProcTb, control. Both the
    // member and the window property change, because WndProcTb calls what the property holds.
    WNDPROC current = CurrentWindowProc(m_hWnd);
    if (current == WndProcTb && m_pfnPrevTbProc == MenuBarProc) {
        // The toolbar part then calls and restores the control's own.
        m_pfnPrevTbProc = m_pfnPrevBarProc;
        ReplaceReplacedProcedure(m_hWnd, MenuBarProc, m_pfnPrevBarProc);
    } else if (!RestoreWindowProc(m_hWnd, MenuBarProc, m_pfnPrevBarProc))
        SetPropA(m_hWnd, kOrphanProperty, reinterpret_cast<HANDLE>(m_pfnPrevBarProc));
    // From here a MenuBarProc still in the chain finds no object and forwards through the orphan
    // property, so that property has to be set before this line.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
}

bool CMenuBarXP::CreateBarWindow(HWND parent) {
    RECT empty = {};
    if (!Create(kBarStyle, empty, parent, 0))
        return false;
    // The pointer goes in before the subclass, so that MenuBarProc finds its object from the first
    // message it gets.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnPrevBarProc = SubclassWindow(m_hWnd, MenuBarProc);
    return true;
}

// The subclasses go with the window, so the next window is taken over afresh.
void CMenuBarXP::DestroyBarWindow() {
    if (m_hWnd != nullptr && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_pfnPrevBarProc = nullptr;
    m_pfnPrevTbProc = nullptr;
}

BOOL CMenuBarXP::LoadFromMenu(HMENU menu, HWND parent) {
    DestroyBarWindow();
    if (!CreateBarWindow(parent) || menu == nullptr)
        return FALSE;
    int count = GetMenuItemCount(menu);
    if (count < 0)
        return FALSE;
    m_hLoadedMenu = menu;
    m_nCount = count;
    m_nCurrent = -1;
    // The control has to know the structure size before it is given its first button.
    SendMessageW(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int i = 0; i < count; ++i) {
        wchar_t text[kItemTextLength] = L"";
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = kItemTextLength;
        if (!GetMenuItemInfoW(menu, i, TRUE, &info))
            text[0] = L'\0';
        text[kItemTextLength - 1] = L'\0';
        // An empty string would end the list: every item keeps the string of its position.
        std::wstring strings = text[0] != L'\0' ? text : L" ";
        strings.push_back(L'\0');
        strings.push_back(L'\0');
        // TB_ADDSTRINGW takes a list closed by a second null and returns the index of the first
        // string added, or -1. The window is new, so item 0 gets string 0, item 1 string 1 and so
        // on, which DrawButton relies on.
        LRESULT string = SendMessageW(m_hWnd, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(strings.c_str()));
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        // The command id is the item's position, so an id from an accelerator lookup and an index
        // from a hit test can both go straight into m_nCurrent.
        button.idCommand = i;
        button.fsState = static_cast<BYTE>((info.fState & MFS_GRAYED) ? 0 : TBSTATE_ENABLED);
        button.fsStyle = BTNS_AUTOSIZE;
        button.iString = string;
        if (string < 0 || !SendMessageW(m_hWnd, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    SIZE size = GetToolbarMaxSize(m_hWnd, true);
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CMenuBarXP::DrawButton(NMTBCUSTOMDRAW* draw) {
    HDC dc = draw->nmcd.hdc;
    RECT rc = draw->nmcd.rc;
    UINT state = draw->nmcd.uItemState;
    UINT id = static_cast<UINT>(draw->nmcd.dwItemSpec);
    wchar_t text[kItemTextLength] = L"";
    // The low word is the buffer size and the high word the string index, here the same number as
    // the command id.
    if (SendMessageW(m_hWnd, TB_GETSTRINGW, MAKEWPARAM(kItemTextLength, id), reinterpret_cast<LPARAM>(text)) <
        0)
        text[0] = L'\0';
    text[kItemTextLength - 1] = L'\0';
    const TOOLBARCOLORS& colours = *CToolBarXP::m_pColors;
    COLORREF colour = colours.Text;
    // The order matters when several bits are set: disabled wins over hot, and hot over selected.
    if (state & CDIS_DISABLED)
        colour = colours.DisabledText;
    else if (state & CDIS_HOT)
        colour = colours.HotText;
    else if (state & CDIS_SELECTED)
        colour = colours.SelectedText;
    SelectedObject font(dc, GetMenuFont());
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF previous = SetTextColor(dc, colour);
    // DT_HIDEPREFIX drops only the underline; the ampersand of the prefix is not drawn in either
    // case.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER | (m_bShowAccelerators ? 0 : DT_HIDEPREFIX);
    ::DrawTextW(dc, text, -1, &rc, format);
    SetTextColor(dc, previous);
    SetBkMode(dc, mode);
}

// TB_HITTEST gives a negative number for a point that is on no button; that and an index past the
// loaded items both become -1.
int CMenuBarXP::HitButton(POINT clientPoint) const {
    auto index =
        static_cast<int>(SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&clientPoint)));
    return index >= 0 && index < m_nCount ? index : -1;
}

// The next enabled button from `from` in the direction of step, wrapping; -1 when no
// other button is enabled.
int CMenuBarXP::StepEnabled(int from, int step) const {
    if (m_nCount <= 0)
        return -1;
    // With no starting item, a forward step begins at -1 so that its first try is item 0, and a
    // backward step at m_nCount so that its first try is the last item.
    int start = from >= 0 ? from : (step > 0 ? -1 : m_nCount);
    for (int tries = 1; tries <= m_nCount; ++tries) {
        // In C++ the remainder keeps the sign, hence the added m_nCount: with 4 items, from 0 and
        // step -1, the sum is -1, its remainder is -1, and adding 4 gives item 3.
        int index = ((start + step * tries) % m_nCount + m_nCount) % m_nCount;
        if (index == from)
            break;
        if (SendMessageW(m_hWnd, TB_ISBUTTONENABLED, index, 0))
            return index;
    }
    return -1;
}

int CMenuBarXP::FirstEnabled() const {
    return StepEnabled(-1, 1);
}

void CMenuBarXP::SetHot(int index) {
    SendMessageW(m_hWnd, TB_SETHOTITEM, index, 0);
}

void CMenuBarXP::ShowCues(BOOL show) {
    m_bShowAccelerators = show;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMenuBarXP::TrackPopup(bool commandIfNoPopup) {
    HMENU sub = m_nCurrent >= 0 ? GetSubMenu(m_hLoadedMenu, m_nCurrent) : nullptr;
    if (sub == nullptr) {
        if (commandIfNoPopup && m_nCurrent >= 0) {
            UINT command = GetMenuItemID(m_hLoadedMenu, m_nCurrent);
            PostMessageA(m_hWnd, WM_COMMAND, LOWORD(command), 0);
            m_bDone = 1;
        }
        return;
    }
    SendMessageW(m_hWnd, TB_PRESSBUTTON, m_nCurrent, TRUE);
    RECT item = {};
    SendMessageW(m_hWnd, TB_GETITEMRECT, m_nCurrent, reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromRect(&item, MONITOR_DEFAULTTONEAREST), &monitor);
    TPMPARAMS params = {sizeof(params), {}};
    IntersectRect(&params.rcExclude, &item, &monitor.rcWork);

    CMenuBarXP* outerBar = g_TrackingBar;
    HHOOK outerHook = g_MessageFilterHook;
    g_TrackingBar = this;
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId());
    g_MessageFilterHook = hook;
    ScopedOwnerDraw marks(sub);
    PrepareMenu(sub, m_hWnd);
    m_bEscape = 0;
    g_PendingPopup = m_nCurrent;
    bool rightToLeft = (GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    int x = rightToLeft ? params.rcExclude.right : params.rcExclude.left;
    HWND window = m_hWnd;
    LoopFrame frame(this);
    ::TrackPopupMenuEx(sub, TPM_VERTICAL | TPM_RIGHTBUTTON, x, params.rcExclude.bottom, window, &params);
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    g_MessageFilterHook = outerHook;
    g_TrackingBar = frame.destroyed ? nullptr : outerBar;
    g_PendingPopup = -1;
    if (frame.destroyed)
        return;
    ReleasePressed(m_hWnd, m_nCurrent);
    MSG waiting;
    if (!m_bEscape && !PeekMessageA(&waiting, window, MBM_OPENPOPUP, MBM_OPENPOPUP, PM_NOREMOVE))
        m_bDone = 1;
}

void CMenuBarXP::OpenPendingPopup() {
    // An index off either end wraps to the other end. With no items it stays -1 and TrackPopup
    // returns at once.
    if (m_nCurrent < 0)
        m_nCurrent = m_nCount - 1;
    else if (m_nCurrent >= m_nCount)
        m_nCurrent = 0;
    TrackPopup(false);
}

// Sees the messages the popup's own modal loop takes from the queue. A result of 1 keeps the menu
// from handling the message, and exceptions must not pass into the system code that calls the
// hook.
LRESULT CALLBACK CMenuBarXP::MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && g_TrackingBar != nullptr) {
        try {
            if (g_TrackingBar->FilterMessage(reinterpret_cast<MSG*>(lParam)))
                return 1;
        } catch (...) {
        }
    }
    return CallNextHookEx(g_MessageFilterHook, code, wParam, lParam);
}

// True when the message is eaten.
bool CMenuBarXP::FilterMessage(MSG* message) {
    switch (message->message) {
    case WM_KEYDOWN:
        if (message->wParam == VK_LEFT || message->wParam == VK_RIGHT) {
            ReleasePressed(m_hWnd, m_nCurrent);
            int next = StepEnabled(m_nCurrent, message->wParam == VK_LEFT ? -1 : 1);
            if (next >= 0)
                m_nCurrent = next;
            // The cancel is queued before the open request: the first ends the running popup, then
            // TrackPopup finds the second waiting and keeps MenuLoop going until it opens the new
            // m_nCurrent.
            PostMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
            PostMessageA(m_hWnd, MBM_OPENPOPUP, 0, 0);
            return true;
        }
        if (message->wParam == VK_ESCAPE) {
            PostMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
            // Keeps TrackPopup from setting m_bDone, so MenuLoop goes on and highlights the button
            // again instead of ending.
            m_bEscape = 1;
            return true;
        }
        return false;
    case WM_MENUSELECT:
        SendMessageA(GetParent(m_hWnd), WM_MENUSELECT, message->wParam, message->lParam);
        return false;
    case WM_MOUSEMOVE: {
        // The message's own point is in screen coordinates whichever window it is for.
        POINT point = message->pt;
        ScreenToClient(m_hWnd, &point);
        // Windows can send a mouse move without movement, for example when a popup appears under a
        // resting pointer. Eating the repeat keeps a popup chosen by key from being switched back
        // to the button under the pointer.
        if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y)
            return true;
        m_ptLastMouse = point;
        int hit = HitButton(point);
        if (hit < 0 || hit == m_nCurrent)
            return false;
        ReleasePressed(m_hWnd, m_nCurrent);
        SendMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
        if (!SendMessageW(m_hWnd, TB_ISBUTTONENABLED, hit, 0)) {
            // The old popup is closed and no other is requested, so TrackPopup ends the loop; with
            // -1 it also has no button left to release.
            m_nCurrent = -1;
            return false;
        }
        m_nCurrent = hit;
        PostMessageA(m_hWnd, MBM_OPENPOPUP, 0, 0);
        return true;
    }
    case WM_LBUTTONDOWN: {
        POINT point = message->pt;
        ScreenToClient(m_hWnd, &point);
        if (m_nCurrent < 0 || HitButton(point) != m_nCurrent)
            return false;
        // A second press on the open popup's button closes it. No open request follows, so
        // TrackPopup sets m_bDone and the bar leaves menu mode.
        PostMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
        return true;
    }
    default: return false;
    }
}

LRESULT CALLBACK CMenuBarXP::ActivationWatch(int code, WPARAM wParam, LPARAM lParam) {
    // WM_ACTIVATEAPP is sent directly to a window procedure, so GetMessageA in MenuLoop does not
    // return it. The hook turns it into a queued WM_CANCELMODE, which ends the loop.
    if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lParam)->message == WM_ACTIVATEAPP)
        PostThreadMessageA(GetCurrentThreadId(), WM_CANCELMODE, 0, 0);
    return CallNextHookEx(g_ActivationHook, code, wParam, lParam);
}

void CMenuBarXP::HandleLoopMouseMove(const MSG& message, int* position) {
    POINT point = message.pt;
    ScreenToClient(m_hWnd, &point);
    int hit = HitButton(point);
    if (hit < 0 || hit == *position)
        return;
    *position = SendMessageW(m_hWnd, TB_ISBUTTONENABLED, hit, 0) ? hit : -1;
    SetHot(*position);
}

// False when the key ended keyboard mode.
bool CMenuBarXP::HandleLoopKey(UINT key, int* position) {
    switch (key) {
    case VK_MENU:
    case VK_F10:
    case VK_ESCAPE: SetHot(-1); return false;
    case VK_LEFT:
    case VK_RIGHT:
        *position = StepEnabled(*position, key == VK_LEFT ? -1 : 1);
        SetHot(*position);
        return true;
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN:
        SetHot(-1);
        m_nCurrent = *position;
        TrackPopup(key == VK_RETURN);
        return true;
    default: break;
    }
    int index = MapAccelerator(key);
    if (index < 0) {
        MessageBeep(0xFFFFFFFF);
        return true;
    }
    m_nCurrent = index;
    *position = m_nCurrent;
    SetHot(-1);
    TrackPopup(true);
    return true;
}

BOOL CMenuBarXP::MenuLoop(bool showCues, int start) {
    // GetMenuItemID returns -1 for an item that opens a popup; another value means a plain
    // command, for which this mode is not started.
    if (start >= 0 && GetMenuItemID(m_hLoadedMenu, start) != static_cast<UINT>(-1))
        return FALSE;
    HHOOK outerHook = g_ActivationHook;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, ActivationWatch, nullptr, GetCurrentThreadId());
    g_ActivationHook = hook;
    HWND window = m_hWnd;
    ShowCues(showCues || KeyboardCues());
    SendMessageA(GetParent(window), WM_INITMENU, reinterpret_cast<WPARAM>(m_hLoadedMenu), 0);
    int position = start;
    if (start < 0) {
        position = FirstEnabled();
        SetHot(position);
    } else {
        m_nCurrent = start;
        // The loop opens the first popup itself: the posted key comes back as WM_KEYDOWN and
        // HandleLoopKey opens the item at position. The popup thus runs under the frame and after
        // the flags are reset.
        PostMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    }
    m_bDone = 0;
    m_bEscape = 0;
    LoopFrame frame(this);
    while (!frame.destroyed && !m_bDone && IsWindow(window)) {
        MSG message;
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1)
            break;
        // Escape in a popup leads back to the bar. Popups may have moved m_nCurrent away from the
        // local position, so the two are brought together before the next message is handled.
        if (m_bEscape) {
            m_bEscape = 0;
            position = m_nCurrent;
            SetHot(m_nCurrent);
        }
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // the host's own loop still ends
            break;
        }
        switch (message.message) {
        case WM_CANCELMODE:
            SetHot(-1);
            m_bDone = 1;
            break;
        case WM_SYSKEYDOWN:
            if (message.wParam == VK_MENU) {
                SetHot(-1);
                m_bDone = 1;
            }
            break;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            SetHot(-1);
            // The press goes to its target first. On the bar itself it reaches OnLButtonDown,
            // which can run a nested MenuLoop before this one ends. The target may also delete the
            // bar, hence the test before m_bDone is written.
            DispatchMessageA(&message);
            if (!frame.destroyed)
                m_bDone = 1;
            break;
        case WM_MOUSEMOVE: HandleLoopMouseMove(message, &position); break;
        case WM_KEYDOWN:
            if (!HandleLoopKey(static_cast<UINT>(message.wParam), &position) && !frame.destroyed)
                m_bDone = 1;
            break;
        default: DispatchMessageA(&message); break;
        }
    }
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    g_ActivationHook = outerHook;
    if (frame.destroyed)
        return TRUE;
    if (IsWindow(window))
        ShowCues(KeyboardCues());
    return TRUE;
}

void CMenuBarXP::ClickLoop(int index) {
    HWND window = m_hWnd;
    // With the capture the bar also hears of moves and releases outside it, so letting go away
    // from the button drops the click.
    SetCapture(window);
    SendMessageW(window, TB_PRESSBUTTON, index, TRUE);
    SetHot(-1);
    bool cancelled = false;
    bool over = false;
    LoopFrame frame(this);
    for (;;) {
        MSG message;
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0)
            PostQuitMessage(static_cast<int>(message.wParam));
        if (got <= 0) {
            cancelled = true;
            break;
        }
        if (message.message == WM_MOUSEMOVE && message.hwnd == window) {
            // The words are signed: left of the bar the low word can be 0xFFFB, which must read as
            // -5 and not as 65531.
            POINT point = {static_cast<short>(LOWORD(message.lParam)),
                           static_cast<short>(HIWORD(message.lParam))};
            bool inside = HitButton(point) == index;
            SendMessageW(window, TB_PRESSBUTTON, index, inside);
            SetHot(inside ? -1 : index);
            continue;
        }
        if (message.message == WM_LBUTTONUP) {
            // The bar has the capture, so the release comes to it in its own coordinates.
            POINT point = {static_cast<short>(LOWORD(message.lParam)),
                           static_cast<short>(HIWORD(message.lParam))};
            if (message.hwnd != window) {
                point = message.pt;
                ScreenToClient(window, &point);
            }
            over = HitButton(point) == index;
            break;
        }
        if (message.message == WM_CANCELMODE) {
            cancelled = true;
            break;
        }
        DispatchMessageA(&message);
        // Someone else took the mouse (a dialog, a menu): the click is off.
        if (frame.destroyed || GetCapture() != window) {
            cancelled = true;
            break;
        }
    }
    if (frame.destroyed)
        return;
    // Posted rather than sent, so that the command is handled after this loop has given up the
    // capture and released the button.
    if (!cancelled && over)
        PostMessageA(window, WM_COMMAND, LOWORD(GetMenuItemID(m_hLoadedMenu, index)), 0);
    if (GetCapture() == window)
        ReleaseCapture();
    ReleasePressed(window, index);
}

void CMenuBarXP::OnLButtonDown(LPARAM lParam) {
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    int hit = HitButton(point);
    if (hit < 0)
        return;
    if (!SendMessageW(m_hWnd, TB_ISBUTTONENABLED, hit, 0))
        MessageBeep(0xFFFFFFFF);
    else if (GetSubMenu(m_hLoadedMenu, hit) != nullptr)
        MenuLoop(false, hit);
    else
        ClickLoop(hit);
}

LRESULT CMenuBarXP::OnInitMenuPopup(WPARAM wParam, LPARAM lParam) {
    if (g_PendingPopup >= 0) {
        // A tracked popup does not know its place in the bar, so the host gets the top-level index
        // instead: 2 for the third item. Clearing the index leaves submenus opened later with
        // their own lParam.
        lParam = MAKELPARAM(g_PendingPopup, 0);
        g_PendingPopup = -1;
    }
    SendMessageA(GetParent(m_hWnd), WM_INITMENUPOPUP, wParam, lParam);
    return 0;
}

// The toolbar matches disabled buttons too; a grayed item counts as no match, as it does
// for the mouse and the arrow keys.
int CMenuBarXP::MapAccelerator(UINT ch) const {
    UINT id = 0;
    if (!SendMessageA(m_hWnd, TB_MAPACCELERATORA, ch, reinterpret_cast<LPARAM>(&id)) ||
        !SendMessageW(m_hWnd, TB_ISBUTTONENABLED, id, 0))
        return -1;
    return static_cast<int>(id);
}

// The system beeps when it is answered 0.
LRESULT CMenuBarXP::OnMenuChar(UINT ch) {
    int index = m_hWnd != nullptr ? MapAccelerator(ch) : -1;
    if (index < 0)
        return 0;
    m_nCurrent = index;
    PostMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
    PostMessageA(m_hWnd, MBM_OPENPOPUP, 0, 0);
    return -1;
}

BOOL CMenuBarXP::OnSysCommand(UINT command, LPARAM lParam) {
    // The system uses the low four bits of the command itself, so they are masked off. For
    // SC_KEYMENU a zero lParam means Alt or F10 alone; otherwise it carries the character typed
    // with Alt.
    if (m_hWnd == nullptr || !IsWindow(m_hWnd) || (command & 0xFFF0) != SC_KEYMENU)
        return FALSE;
    if (lParam == 0)
        return MenuLoop(true, -1);
    return OnMenuChar(static_cast<UINT>(lParam)) != 0;
}

LRESULT CALLBACK CMenuBarXP::MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = reinterpret_cast<CMenuBarXP*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (bar == nullptr) {
        // Read before WM_NCDESTROY removes the property, because that last message must still be
        // passed on.
        auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kOrphanProperty));
        if (message == WM_NCDESTROY)
            RemovePropA(window, kOrphanProperty);
        if (previous == nullptr)
            return DefWindowProcA(window, message, wParam, lParam);
        return CallProcedureFor(window)(previous, window, message, wParam, lParam);
    }
    // Kept in a local because the WM_NCDESTROY case clears the member before the message goes down
    // the chain.
    WNDPROC previous = bar->m_pfnPrevBarProc;
    try {
        if (message == g_msgMenuGetImage)
            return SendMessageA(GetParent(window), message, wParam, lParam);
        switch (message) {
        case WM_INITMENUPOPUP: return bar->OnInitMenuPopup(wParam, lParam);
        case WM_DRAWITEM: bar->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 0;
        case WM_MEASUREITEM: bar->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return 0;
        case WM_LBUTTONDOWN: bar->OnLButtonDown(lParam); return 0;
        // OnLButtonDown dealt with the press without the control seeing it, so the control does
        // not get the release either.
        case WM_LBUTTONUP: return 0;
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP: SendMessageA(GetParent(window), message, 0, 0); return 0;
        case MBM_OPENPOPUP: bar->OpenPendingPopup(); return 0;
        // The menu sends its selection to its owner, so the message filter never sees it;
        // the host learns of it from here.
        case WM_MENUSELECT: return SendMessageA(GetParent(window), message, wParam, lParam);
        case WM_NCDESTROY:
            // The window goes before its object: nothing is left to restore later.
            bar->m_hWnd = nullptr;
            bar->m_pfnPrevBarProc = nullptr;
            bar->m_pfnPrevTbProc = nullptr;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default: break;
        }
    } catch (...) {
        return 0;
    }
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}
