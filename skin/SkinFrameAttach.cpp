#include "skin/SkinFrameAttach.h"

#include <uxtheme.h>

#include <algorithm>

#include "core/Library.h"
#include "core/WindowSubclass.h"
#include "skin/ButtonElements.h"
#include "skin/SkinFrame.h"
#include "skin/TextElements.h"

namespace FWSkin {

const StandardElement kSizeHandles[8] = {
    {"SizeHandle.TopLeft Image", kIdSizeTopLeft},   {"SizeHandle.Top Image", kIdSizeTop},
    {"SizeHandle.TopRight Image", kIdSizeTopRight}, {"SizeHandle.Left Image", kIdSizeLeft},
    {"SizeHandle.Right Image", kIdSizeRight},       {"SizeHandle.BottomLeft Image", kIdSizeBottomLeft},
    {"SizeHandle.Bottom Image", kIdSizeBottom},     {"SizeHandle.BottomRight Image", kIdSizeBottomRight},
};

namespace {

const WORD kDialogClassAtom = 32770;
const DWORD kDwmTransitionsForceDisabled = 3;
// Detach kills this timer through the global ::KillTimer, because the frame's own KillTimer takes
// a handler and hides the Win32 function.
const UINT kAnimationTimer = 0xABBA;

typedef BOOL(WINAPI* IsThemeActiveProc)();
typedef HRESULT(WINAPI* DwmSetWindowAttributeProc)(HWND, DWORD, LPCVOID, DWORD);

// Both system libraries are optional: resolved on first use, absent on older systems.
template <typename Proc> Proc ResolveOnce(const wchar_t* library, const char* name) {
    // The module is not freed, because callers keep the returned pointer in a static for the life
    // of the process.
    HMODULE module = LoadLibraryW(library);
    return module != nullptr ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                             : nullptr;
}

// The minor number counts only when the majors are equal: against 6.0, version 10.0 passes on its
// major, 6.1 on its minor, and 5.2 fails.
bool IsVersionAtLeast(DWORD major, DWORD minor) {
    return g_OsMajorVersion > major || (g_OsMajorVersion == major && g_OsMinorVersion >= minor);
}

} // namespace

// On versions other than 5.1 and 6.0 or later the caller's value is left untouched; where the
// function cannot be resolved it becomes FALSE.
void ReadThemeActive(BOOL* themeActive) {
    if (!(g_OsMajorVersion == 5 && g_OsMinorVersion == 1) && !IsVersionAtLeast(6, 0))
        return;
    static const auto isThemeActive = ResolveOnce<IsThemeActiveProc>(L"uxtheme.dll", "IsThemeActive");
    *themeActive = isThemeActive != nullptr ? isThemeActive() : FALSE;
}

void DisableDwmTransitions(HWND window) {
    if (!IsVersionAtLeast(6, 0))
        return;
    static const auto setAttribute =
        ResolveOnce<DwmSetWindowAttributeProc>(L"dwmapi.dll", "DwmSetWindowAttribute");
    // The attribute is passed by address with its size, so it has to be a real BOOL variable. The
    // result is ignored, as the window works with transitions too.
    BOOL disabled = TRUE;
    if (setAttribute != nullptr)
        setAttribute(window, kDwmTransitionsForceDisabled, &disabled, sizeof(disabled));
}

namespace {

bool IsCloseItemDisabled(HWND window) {
    // GetMenuState returns -1 when the menu has no close item, and a missing item counts as
    // disabled.
    UINT state = GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
    return state == UINT(-1) || (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

} // namespace

BOOL CSkinFrame::Attach(HWND target, BOOL redraw) {
    // The messages sent from here reach the host, which may remove or reload the skin or
    // destroy the window: attaching then stops, and answers whether a skin is still on.
    CEntryGuard<CSkinFrame> entry(this);
    if (window != nullptr)
        Detach(target, redraw);
    if (target == nullptr)
        return TRUE;
    window = target;
    style = GetWindowLongA(window, GWL_STYLE);
    exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    bool child = (style & WS_CHILD) != 0;
    active = child || GetActiveWindow() == window;
    currentLayout = kLayoutNormal;
    if (!child && !HasCaptionStyle(style)) {
        bool dialogFrame = (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME);
        if (!dialogFrame || GetLayout(kLayoutNoCaption) == nullptr) {
            // A reload keeps the subclass of the same window: it must go with the frame, or
            // the window would stay subclassed by a frame that is about to be deleted.
            if (previousProc != nullptr)
                Detach(nullptr, TRUE);
            window = nullptr;
            return FALSE;
        }
        currentLayout = kLayoutNoCaption;
    }
    if (IsZoomed(window) && GetLayout(kLayoutFullScreen) != nullptr)
        currentLayout = kLayoutFullScreen;
    ReadThemeActive(&themeActive);
    DisableDwmTransitions(window);
    CreateLayeredBorder();
    if (previousProc == nullptr) {
        // The property comes first: every message the procedure receives finds its frame.
        SetPropW(window, kSkinFrameProperty, this);
        if (HANDLE kept = GetPropW(window, kSkinChainProperty)) {
            // Our procedure is still in the chain under a later subclass: it serves again.
            previousProc = reinterpret_cast<WNDPROC>(kept);
        } else {
            previousProc = SubclassWindow(window, FrameWndProc);
            if (previousProc == nullptr) {
                RemovePropW(window, kSkinFrameProperty);
                window = nullptr;
                return FALSE;
            }
            SetPropW(window, kSkinChainProperty, reinterpret_cast<HANDLE>(previousProc));
        }
    }
    isDialog = GetClassWord(window, GCW_ATOM) == kDialogClassAtom;
    CSkinLayout* layout = CurrentLayout();
    if (isDialog && !child && layout != nullptr) {
        RECT client = {};
        GetClientRect(window, &client);
        int cx = std::max(int(client.right) + layout->GetLeftBorder() + layout->GetRightBorder(),
                          layout->GetMinTrackWidth());
        int cy = std::max(int(client.bottom) + layout->GetTopBorder() + layout->GetBottomBorder(),
                          layout->GetMinTrackHeight());
        SetWindowPos(window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (entry.Stale())
            return !entry.Released();
    }
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    width = bounds.right - bounds.left;
    height = bounds.bottom - bounds.top;
    RecalcLayout(width, height);
    ShowLayeredBorder(bounds.left, bounds.top, width, height, 0);
    UpdateWindowRegion();
    if (entry.Stale())
        return !entry.Released();
    if (!child) {
        CreateStandardElements();
        if (LayeredBorderWindow() != nullptr) {
            options &= ~SKINOPT_SHADOW;
            DestroyShadowWindow();
        } else
            UpdateShadow();
    }
    if (entry.Stale())
        return !entry.Released();
    if (redraw)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return !entry.Released();
}

// When next is the window already held, the subclass, its properties and the shadow window stay;
// the tooltip, tools and elements go in either case, since Attach builds the elements anew.
void CSkinFrame::Detach(HWND next, BOOL redraw) {
    HWND held = window;
    bool leaving = next != held || next == nullptr;
    if (leaving && previousProc != nullptr) {
        // Under a later subclass our procedure stays as a pass-through until WM_NCDESTROY.
        if (RestoreWindowProc(held, FrameWndProc, previousProc))
            RemovePropW(held, kSkinChainProperty);
        // Cleared even if the procedure had to stay in the chain: null is what tells the next
        // Attach to install or resume it.
        previousProc = nullptr;
        RemovePropW(held, kSkinFrameProperty);
    }
    if (leaving && shadowWindow != nullptr) {
        DestroyWindow(shadowWindow);
        shadowWindow = nullptr;
    }
    if (toolTip != nullptr) {
        DestroyWindow(toolTip);
        toolTip = nullptr;
    }
    tools.clear();
    DeleteAllChildren();
    ::KillTimer(held, kAnimationTimer);
    trackingNonClient = false;
    // Skipped when the same window is attached again, as Attach then sets a new region itself.
    if (next == nullptr && redraw)
        SetWindowRgn(held, nullptr, TRUE);
    // Cleared last, so the elements are deleted while the frame still knows its window.
    window = nullptr;
}

void CSkinFrame::CreateStandardElements() {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    AddChild("Icon Image", kIdIcon, TRUE, FALSE, nullptr);
    // Text and image share one id, so the caption is found the same way whichever the skin
    // provides.
    if (!AddChild("Caption Text", kIdCaption, TRUE, FALSE, text))
        AddChild("Caption Image", kIdCaption, TRUE, FALSE, nullptr);
    AddChild("Minimize Button", SC_MINIMIZE, TRUE, FALSE, nullptr);
    // Both start hidden, and ApplyButtonVisibility later reveals the one that fits. A skin without
    // a restore section reuses the maximize section under the restore id; without a maximize
    // button neither is created.
    if (AddChild("Maximize Button", SC_MAXIMIZE, FALSE, FALSE, nullptr) &&
        !AddChild("Restore Button", SC_RESTORE, FALSE, FALSE, nullptr))
        AddChild("Maximize Button", SC_RESTORE, FALSE, FALSE, nullptr);
    EnableButton(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0);
    EnableButton(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0);
    EnableButton(SC_RESTORE, (style & WS_MAXIMIZEBOX) != 0);
    AddChild("Close Button", SC_CLOSE, TRUE, FALSE, nullptr);
    if ((style & WS_SYSMENU) && IsCloseItemDisabled(window))
        EnableButton(SC_CLOSE, FALSE);
    ApplyButtonVisibility(kShowAllButtons);
    CreateSizeHandles(!IsZoomed(window));
    AddBar("Statusbar", kIdStatusbar);
    AddChild("Branding Image", kIdBranding, TRUE, FALSE, nullptr);
}

// Maximize and restore are never shown together, since zoomed selects between them. A button whose
// style bit is missing still appears if it has a disabled image and its counterpart's bit is set:
// with only WS_MINIMIZEBOX, maximize shows greyed or not at all. Without WS_SYSMENU all are
// hidden.
void CSkinFrame::ApplyButtonVisibility(UINT which) {
    bool sysMenu = (style & WS_SYSMENU) != 0, min = (style & WS_MINIMIZEBOX) != 0;
    bool max = (style & WS_MAXIMIZEBOX) != 0, zoomed = window != nullptr && IsZoomed(window);
    if (which & kShowMinimize)
        ShowChild(SC_MINIMIZE, sysMenu && (min || (HasDisabledImage(SC_MINIMIZE) && max)));
    if (which & kShowMaximize) {
        ShowChild(SC_MAXIMIZE, sysMenu && !zoomed && (max || (HasDisabledImage(SC_MAXIMIZE) && min)));
        ShowChild(SC_RESTORE, sysMenu && zoomed && (max || (HasDisabledImage(SC_RESTORE) && min)));
    }
    if (which & kShowClose)
        ShowChild(SC_CLOSE, sysMenu);
}

void CSkinFrame::CreateSizeHandles(BOOL visible) {
    if (!(style & WS_THICKFRAME))
        return;
    for (const StandardElement& handle : kSizeHandles) {
        // Handles that already exist are skipped, so repeated calls add no duplicates; visible
        // affects new handles only.
        if (FindChild(handle.id) == nullptr)
            AddChild(handle.section, handle.id, visible, FALSE, nullptr);
    }
}

void CSkinFrame::ShowSizeHandles(BOOL show) {
    for (const StandardElement& handle : kSizeHandles)
        ShowChild(handle.id, show);
}

namespace {

// The first top-level element with the id that is of class T: the button operations
// look at top-level elements only.
template <typename T> T* FindTopLevel(const std::vector<std::unique_ptr<CSkinBase>>* elements, UINT id) {
    if (elements == nullptr)
        return nullptr;
    for (const auto& element : *elements) {
        if (element->id != id)
            continue;
        // An element with the right id but another class does not end the search.
        if (auto* found = dynamic_cast<T*>(element.get()))
            return found;
    }
    return nullptr;
}

void SetSystemMenuClose(HWND window, BOOL enable) {
    MENUITEMINFOA item = {};
    item.cbSize = sizeof(item);
    // Only the state is written, so the item keeps its text and command. MFS_GRAYED covers both
    // bits that IsCloseItemDisabled tests.
    item.fMask = MIIM_STATE;
    item.fState = enable ? MFS_ENABLED : MFS_GRAYED;
    SetMenuItemInfoA(GetSystemMenu(window, FALSE), SC_CLOSE, FALSE, &item);
}

} // namespace

// Copies the menu's state to the button, the reverse of EnableButton, and requests no repaint. The
// button must not be null.
void CSkinFrame::SyncCloseButton(CSkinBtnBase* button) {
    if (window != nullptr && IsCloseItemDisabled(window))
        button->SetState(BTNSTATE_DISABLED);
    else
        button->ClearState(BTNSTATE_DISABLED);
}

BOOL CSkinFrame::EnableButton(UINT id, BOOL enable) {
    CSkinBtnBase* button = FindTopLevel<CSkinBtnBase>(elements.get(), id);
    if (button == nullptr)
        return FALSE;
    // TestState is reduced to a bool so that any nonzero result compares correctly. If nothing
    // changes, the system menu and the screen are left alone.
    if ((button->TestState(BTNSTATE_DISABLED) != FALSE) == !enable)
        return TRUE;
    if (enable)
        button->ClearState(BTNSTATE_DISABLED);
    else
        button->SetState(BTNSTATE_DISABLED);
    if (id == SC_CLOSE && window != nullptr)
        SetSystemMenuClose(window, enable);
    Invalidate(&button->rect);
    return TRUE;
}

BOOL CSkinFrame::IsButtonEnabled(UINT id) {
    CSkinBtnBase* button = FindTopLevel<CSkinBtnBase>(elements.get(), id);
    return button != nullptr && !button->TestState(BTNSTATE_DISABLED);
}

BOOL CSkinFrame::HasDisabledImage(UINT id) {
    CSkinBtn* button = FindTopLevel<CSkinBtn>(elements.get(), id);
    if (button == nullptr)
        return FALSE;
    // One nonzero dimension is enough to count as an image; 0 by 0 means none.
    const SKINRECT& disabled = button->images[LOOK_DISABLED];
    return disabled.width != 0 || disabled.height != 0;
}

// FALSE means there is no such element; an element already in the wanted state gives TRUE without
// a repaint.
BOOL CSkinFrame::ShowChild(UINT id, BOOL show) {
    CSkinBase* element = FindChild(id);
    if (element == nullptr)
        return FALSE;
    if (element->IsHidden() == !show)
        return TRUE;
    if (show)
        element->ClearFlags(SKINFLAG_HIDDEN);
    else
        element->SetFlags(SKINFLAG_HIDDEN);
    Invalidate(&element->rect);
    return TRUE;
}

BOOL CSkinFrame::SetChildText(UINT id, const wchar_t* text) {
    CSkinBase* element = FindChild(id);
    SKINRECT old = element != nullptr ? element->rect : SKINRECT{0, 0, 0, 0};
    if (auto* plain = dynamic_cast<CSkinTxt*>(element)) {
        plain->SetText(text);
    } else if (auto* button = dynamic_cast<CSkinTxtBtn*>(element)) {
        button->SetText(text);
        // The button's own layout pass knows no frame size: a centred button centres again.
        button->BeginLayout();
        button->EndLayout(width, height);
    } else {
        return FALSE;
    }
    if (!element->IsHidden()) {
        Invalidate(&old);
        Invalidate(&element->rect);
    }
    return TRUE;
}

BOOL CSkinFrame::IsChildVisible(UINT id) {
    CSkinBase* element = FindChild(id);
    return element != nullptr && !element->IsHidden();
}

} // namespace FWSkin
