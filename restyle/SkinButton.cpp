#include "restyle/SkinButton.h"

#include <commctrl.h>

#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/Profile.h"
#include "core/Skin.h"
#include "core/ThemeRecords.h"

#include <cstdlib>
#include <new>

namespace {

constexpr wchar_t kClassName[] = L"SkinButton";
constexpr int kTooltipWidth = 128;
// The size of NMTTDISPINFOW::szText, terminator included, so a tooltip shows at most 79
// characters.
constexpr int kTooltipTextLength = 80;
constexpr DWORD kClickPause = 100;

// A COLORREF holds red in its low byte: 0x51FFC4 is red 0xC4, green 0xFF, blue 0x51.
constexpr COLORREF kLine1Shadow = 0x015539;
constexpr COLORREF kLine1Text = 0xFFFFFF;
constexpr COLORREF kLine2Shadow = 0x033A27;
constexpr COLORREF kLine2Text = 0x51FFC4;
constexpr COLORREF kDisabledText = 0x5A5A5A;

// What CreateSkinButton hands to WM_CREATE.
struct SkinButtonCreation {
    // Both pointers are borrowed and need to live only as long as the CreateWindowExW call;
    // OnCreate copies the section name.
    const char* skinFile;
    const char* section;
};

// Null until WM_NCCREATE has stored the record and again once OnDestroy has cleared it;
// SkinButton_WndProc then falls back to DefWindowProcW.
SKINBUTTONDATA* GetRecord(HWND window) {
    return reinterpret_cast<SKINBUTTONDATA*>(GetWindowLongPtrW(window, 0));
}

bool IsActive(const SKINBUTTONDATA* data) {
    return !(data->state & kSkinButtonInactive);
}

// An empty focus rectangle means a button that takes no focus on a click, draws no focus frame and
// gets no tab stop from a conversion.
bool HasFocusRect(const SKINBUTTONDATA* data) {
    return data->focus.width > 0 && data->focus.height > 0;
}

// The right and bottom edges are outside: with a hit rectangle from 0 to 100, x = 99 hits and x =
// 100 misses.
bool InHitRect(const SKINBUTTONDATA* data, POINT point) {
    return PtInRect(&data->hit, point) != FALSE;
}

// A point sure to pass InHitRect while the rectangle is not empty, used where a click has no mouse
// position: x from 4 to 96 and y from 2 to 28 give (50, 15).
POINT HitCentre(const SKINBUTTONDATA* data) {
    return {(data->hit.left + data->hit.right) / 2, (data->hit.top + data->hit.bottom) / 2};
}

// The casts to short keep the sign: under capture the pointer can be left of or above the window,
// and 0xFFFF must read as -1, not 65535.
POINT PointOf(LPARAM lParam) {
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

// RDW_UPDATENOW has WM_PAINT handled before the call returns, so a new state is on the screen even
// if the thread then blocks, as in OnClick.
void RedrawNow(const SKINBUTTONDATA* data) {
    RedrawWindow(data->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

SKINRECT ReadSkinRect(CProfile& profile, const char* key, bool* found = nullptr) {
    int values[4];
    bool present = profile.ReadRect(key, values);
    if (found != nullptr)
        *found = present;
    return {values[0], values[1], values[2], values[3]};
}

// Needs data->section to be set. A section that cannot be selected leaves the five rectangles
// empty rather than keeping those of an earlier skin.
void ReadRectangles(SKINBUTTONDATA* data, CProfile& profile) {
    if (!profile.SelectSection(data->section.c_str())) {
        data->normal = data->hot = data->pushed = data->disabled = data->focus = SKINRECT{};
        return;
    }
    data->normal = ReadSkinRect(profile, "Normal");
    data->pushed = ReadSkinRect(profile, "Pushed");
    data->disabled = ReadSkinRect(profile, "Disabled");
    data->focus = ReadSkinRect(profile, "Focus");
    bool checked = false;
    data->hot = ReadSkinRect(profile, "Checked", &checked);
    // "Hot" is read only when the section has no "Checked", as one rectangle serves both the hot
    // and the checked look.
    if (!checked)
        data->hot = ReadSkinRect(profile, "Hot");
}

std::unique_ptr<Kalvo::CSkin> LoadImage(CProfile& profile) {
    if (!profile.SelectSection("General"))
        return nullptr;
    char* path = profile.GetPath(nullptr, "Image");
    if (path == nullptr)
        return nullptr;
    auto skin = std::make_unique<Kalvo::CSkin>();
    bool loaded = skin->LoadFromFileA(path);
    // The path is this function's to free, whether or not the image loaded.
    std::free(path);
    return loaded ? std::move(skin) : nullptr;
}

// Serves both WM_CREATE and SBM_LOADSKIN. The record is touched only after the new image has
// loaded, so a failed reload leaves the old skin in use. A null file name selects
// g_CustomButtonsFile.
bool LoadSkin(SKINBUTTONDATA* data, const char* file) {
    if (file == nullptr)
        file = g_CustomButtonsFile;
    if (file == nullptr)
        return false;
    CProfile profile;
    if (!profile.Open(file, false))
        return false;
    std::unique_ptr<Kalvo::CSkin> skin = LoadImage(profile);
    if (skin == nullptr)
        return false;
    data->skin = std::move(skin);
    // LoadImage left the profile on "General"; this selects the button's own section.
    ReadRectangles(data, profile);
    SetWindowPos(data->window, nullptr, 0, 0, data->normal.width, data->normal.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    data->hit = data->skin->GetOpaqueRect(&data->normal);
    // From image to client coordinates: for a normal picture at x = 200, an opaque part starting
    // at 205 becomes 5.
    OffsetRect(&data->hit, -data->normal.x, -data->normal.y);
    return true;
}

void CreateTooltip(SKINBUTTONDATA* data) {
    data->tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, data->window, nullptr, nullptr, nullptr);
    // A button without a tooltip still works; RelayToTooltip checks for it.
    if (data->tooltip == nullptr)
        return;
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = data->window;
    tool.uId = 0;
    tool.rect = data->hit;
    // The text is asked for when needed through TTN_GETDISPINFOW, so OnNotify can give the current
    // window text.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(data->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Setting a maximum width also lets the tooltip break long text into several lines.
    SendMessageW(data->tooltip, TTM_SETMAXTIPWIDTH, 0, kTooltipWidth);
}

// The tool is registered without TTF_SUBCLASS, so the tooltip learns of mouse messages only from
// here.
void RelayToTooltip(const SKINBUTTONDATA* data, UINT message, WPARAM wParam, LPARAM lParam) {
    if (data->tooltip == nullptr)
        return;
    MSG relayed = {data->window, message, wParam, lParam, 0, {}};
    SendMessageW(data->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// The order of the tests is the priority. A disabled window or an inactive button wins over the
// rest; a checked button shows the hot picture, and the pushed one once the pointer is on it. So
// state 0x10 gives hot and 0x11 gives pushed.
const SKINRECT& CurrentPicture(const SKINBUTTONDATA* data) {
    bool hot = data->state & kSkinButtonHot;
    bool checked = data->state & kSkinButtonChecked;
    if (!IsWindowEnabled(data->window) || !IsActive(data))
        return data->disabled;
    if ((data->state & kSkinButtonPressed) || (hot && checked))
        return data->pushed;
    if (hot || checked)
        return data->hot;
    return data->normal;
}

void DrawCaptionLine(HDC dc, const std::wstring& text, int height, int x, int y, COLORREF shadow, int shadowY,
                     COLORREF colour) {
    // The negative height asks for the character height, without internal leading.
    GdiObject<HFONT> font(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, L"Arial"));
    SelectedObject selected(dc, font);
    // The shadow goes first, one pixel higher in the calls below, so that the text covers it.
    SetTextColor(dc, shadow);
    TextOutW(dc, x, shadowY, text.c_str(), int(text.size()));
    SetTextColor(dc, colour);
    TextOutW(dc, x, y, text.c_str(), int(text.size()));
}

// Only the first line break splits. "Start\nnow" puts "Start" at (11, 6) in height 17 and "now" at
// (11, 27) in height 10; without a break the whole text stands at (20, 14).
void DrawCaption(const SKINBUTTONDATA* data, HDC dc) {
    bool enabled = IsWindowEnabled(data->window) != FALSE;
    size_t split = data->caption.find(L'\n');
    std::wstring first = data->caption.substr(0, split);
    SetBkMode(dc, TRANSPARENT);
    if (split == std::wstring::npos) {
        DrawCaptionLine(dc, first, 17, 20, 14, kLine1Shadow, 13, enabled ? kLine1Text : kDisabledText);
        return;
    }
    DrawCaptionLine(dc, first, 17, 11, 6, kLine1Shadow, 5, enabled ? kLine1Text : kDisabledText);
    DrawCaptionLine(dc, data->caption.substr(split + 1), 10, 11, 27, kLine2Shadow, 26,
                    enabled ? kLine2Text : kDisabledText);
}

// Composes the client area in a memory DC and shows it at the end, so no half-drawn state is seen.
// The layers go from back to front: parent background, picture, focus frame, caption.
void Paint(SKINBUTTONDATA* data, HDC target) {
    RECT client;
    GetClientRect(data->window, &client);
    MEMPAINT paint;
    BeginMemPaint(&paint, target, &client, 0, nullptr, false, 255);
    PrintParentBackground(data->window, paint.dc, nullptr, false);
    if (data->skin != nullptr) {
        const SKINRECT& picture = CurrentPicture(data);
        SKINRECT at = {0, 0, picture.width, picture.height};
        data->skin->DrawAlpha(paint.dc, &at, &picture, 255);
    }
    if ((data->state & kSkinButtonFocus) && HasFocusRect(data)) {
        RECT focus = {data->focus.x, data->focus.y, data->focus.x + data->focus.width,
                      data->focus.y + data->focus.height};
        // DrawFocusRect inverts pixels, so it relies on the fresh background: a second call on the
        // same pixels would remove the frame.
        DrawFocusRect(paint.dc, &focus);
    }
    if (data->hasCaption)
        DrawCaption(data, paint.dc);
    EndMemPaint(&paint);
}

LRESULT OnPaint(SKINBUTTONDATA* data) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(data->window, &ps);
    if (dc != nullptr)
        Paint(data, dc);
    EndPaint(data->window, &ps);
    return 0;
}

LRESULT OnPrintClient(SKINBUTTONDATA* data, HDC dc) {
    if (dc != nullptr)
        Paint(data, dc);
    return 0;
}

LRESULT OnMouseMove(SKINBUTTONDATA* data, WPARAM keys, LPARAM lParam) {
    POINT point = PointOf(lParam);
    if (GetCapture() != data->window) {
        RelayToTooltip(data, WM_MOUSEMOVE, keys, lParam);
        if (IsActive(data)) {
            bool hot = InHitRect(data, point);
            if (hot != ((data->state & kSkinButtonHot) != 0)) {
                data->state ^= kSkinButtonHot;
                RedrawNow(data);
            }
        }
        if (!data->tracking) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, data->window, 0};
            data->tracking = TrackMouseEvent(&track) ? 1 : 0;
        }
        return 0;
    }
    if (keys & MK_LBUTTON)
        PushButton_SetPressed(data, InHitRect(data, point));
    return 0;
}

LRESULT OnMouseLeave(SKINBUTTONDATA* data) {
    // A move to (-1, -1) lies outside the tool's rectangle and tells the tooltip that the pointer
    // has gone.
    RelayToTooltip(data, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
    if (GetCapture() != data->window) {
        if ((data->state & kSkinButtonHot) && IsActive(data)) {
            data->state &= ~kSkinButtonHot;
            RedrawNow(data);
        }
    }
    data->tracking = 0;
    return 0;
}

LRESULT OnButtonDown(SKINBUTTONDATA* data, UINT message, WPARAM keys, LPARAM lParam) {
    if (!InHitRect(data, PointOf(lParam)))
        return 0;
    if (message == WM_LBUTTONDBLCLK && IsActive(data) && (data->style & BS_NOTIFY)) {
        NotifyButtonParent(data, BN_DOUBLECLICKED);
        return 0;
    }
    RelayToTooltip(data, message, keys, lParam);
    if (!IsActive(data))
        return 0;
    SetCapture(data->window);
    data->state |= kSkinButtonDown;
    PushButton_SetPressed(data, true);
    if (HasFocusRect(data))
        SetFocus(data->window);
    return 0;
}

// A release at the point: a click when the press is still on and the point on the shape.
void Release(SKINBUTTONDATA* data, POINT point) {
    if (!(data->state & kSkinButtonDown))
        return;
    data->state &= ~kSkinButtonDown;
    if (!(data->state & kSkinButtonPressed)) {
        ReleaseCapture();
        return;
    }
    PushButton_SetPressed(data, false);
    ReleaseCapture();
    if (InHitRect(data, point))
        NotifyButtonParent(data, BN_CLICKED);
}

LRESULT OnButtonUp(SKINBUTTONDATA* data, WPARAM keys, LPARAM lParam) {
    RelayToTooltip(data, WM_LBUTTONUP, keys, lParam);
    if (IsActive(data))
        Release(data, PointOf(lParam));
    return 0;
}

LRESULT OnKeyDown(SKINBUTTONDATA* data, WPARAM key) {
    if (key == VK_SPACE && IsActive(data)) {
        PushButton_SetPressed(data, true);
        data->state |= kSkinButtonDown;
    }
    return 0;
}

LRESULT OnKeyUp(SKINBUTTONDATA* data, WPARAM key) {
    if (key == VK_SPACE && IsActive(data))
        Release(data, HitCentre(data));
    return 0;
}

// Plays a full mouse click at the centre, with focus and notification. The pause blocks the thread
// for 100 ms so that the pushed picture can be seen.
LRESULT OnClick(SKINBUTTONDATA* data) {
    if (!IsActive(data))
        return 0;
    POINT centre = HitCentre(data);
    LPARAM at = MAKELPARAM(centre.x, centre.y);
    OnButtonDown(data, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Sleep(kClickPause);
    OnButtonUp(data, 0, at);
    return 0;
}

LRESULT OnSetCursor(SKINBUTTONDATA* data, WPARAM wParam, LPARAM lParam) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(data->window, &cursor);
    if (IsActive(data) && InHitRect(data, cursor)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // A nonzero result keeps the cursor from being set again by further processing.
        return 1;
    }
    return DefWindowProcA(data->window, WM_SETCURSOR, wParam, lParam);
}

LRESULT OnNotify(SKINBUTTONDATA* data, NMHDR* header) {
    if (header == nullptr || header->code != TTN_GETDISPINFOW)
        return 0;
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    GetWindowTextW(data->window, info->szText, kTooltipTextLength);
    // szText is part of the caller's structure, so the pointer stays good after the return.
    info->lpszText = info->szText;
    return 0;
}

// The state bits differ in value from the BST_ ones and must be translated: pressed and focused is
// 0x06 here and 0x0C in the answer. The inactive bit passes through unchanged.
LRESULT OnGetState(const SKINBUTTONDATA* data) {
    LRESULT state = 0;
    if (data->state & kSkinButtonPressed)
        state |= BST_PUSHED;
    if (data->state & kSkinButtonFocus)
        state |= BST_FOCUS;
    if (data->state & kSkinButtonInactive)
        state |= kSkinButtonInactive;
    return state;
}

LRESULT OnSetCheck(SKINBUTTONDATA* data, WPARAM check) {
    DWORD state = check ? data->state | kSkinButtonChecked : data->state & ~kSkinButtonChecked;
    if (state != data->state) {
        data->state = state;
        RedrawNow(data);
    }
    return 0;
}

// An inactive button looks disabled but its window stays enabled and still receives mouse
// messages; the handlers test IsActive themselves.
LRESULT OnSetActive(SKINBUTTONDATA* data, WPARAM active) {
    DWORD state = active ? data->state & ~kSkinButtonInactive : data->state | kSkinButtonInactive;
    if (state != data->state) {
        data->state = state;
        RedrawNow(data);
    }
    return 0;
}

LRESULT OnSetCaption(SKINBUTTONDATA* data, const wchar_t* caption) {
    // A null pointer removes the caption; other text is copied, so the sender may free it.
    data->hasCaption = caption != nullptr;
    data->caption = caption != nullptr ? caption : L"";
    InvalidateRect(data->window, nullptr, FALSE);
    return 0;
}

LRESULT OnNcCreate(HWND window, LPARAM lParam) {
    SKINBUTTONDATA* data = new (std::nothrow) SKINBUTTONDATA;
    // FALSE makes the creation fail, and CreateWindowExW returns null.
    if (data == nullptr)
        return FALSE;
    data->window = window;
    data->style = DWORD(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(data));
    return DefWindowProcW(window, WM_NCCREATE, 0, lParam);
}

LRESULT OnCreate(SKINBUTTONDATA* data, const CREATESTRUCTW* create) {
    const SkinButtonCreation* creation = static_cast<const SkinButtonCreation*>(create->lpCreateParams);
    if (creation == nullptr || creation->section == nullptr)
        return -1;
    // Set before LoadSkin, which reads it, and kept for later SBM_LOADSKIN messages.
    data->section = creation->section;
    if (!LoadSkin(data, creation->skinFile))
        return -1;
    // After LoadSkin, because the tool takes the hit rectangle as its area.
    CreateTooltip(data);
    return 0;
}

// The record goes with WM_DESTROY; the extra bytes are cleared so that the messages
// still to come (WM_NCDESTROY) find none instead of a freed one. The tooltip, a popup,
// is owned by the button's top-level window rather than by the button, so it would
// outlive the button unless destroyed here.
LRESULT OnDestroy(SKINBUTTONDATA* data) {
    SetWindowLongPtrW(data->window, 0, 0);
    if (data->tooltip != nullptr)
        DestroyWindow(data->tooltip);
    delete data;
    return 0;
}

LRESULT Dispatch(SKINBUTTONDATA* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(data, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: return OnDestroy(data);
    case WM_NCDESTROY: { // only when WM_CREATE failed: Wine then sends no WM_DESTROY
        HWND window = data->window;
        OnDestroy(data);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_SETFOCUS: PushButton_OnSetFocus(data); return 0;
    case WM_KILLFOCUS: PushButton_OnKillFocus(data); return 0;
    case WM_CAPTURECHANGED: PushButton_OnCaptureChanged(data); return 0;
    case WM_ENABLE: RedrawNow(data); return 0;
    case WM_PAINT: return OnPaint(data);
    case WM_PRINTCLIENT: return OnPrintClient(data, reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return 1;
    case WM_WINDOWPOSCHANGED: return 0;
    case WM_NOTIFY: return OnNotify(data, reinterpret_cast<NMHDR*>(lParam));
    case WM_GETDLGCODE: return DLGC_BUTTON;
    case WM_MOUSEMOVE: return OnMouseMove(data, wParam, lParam);
    case WM_MOUSELEAVE: return OnMouseLeave(data);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(data, message, wParam, lParam);
    case WM_LBUTTONUP: return OnButtonUp(data, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(data, wParam);
    case WM_KEYUP: return OnKeyUp(data, wParam);
    case WM_SETCURSOR: return OnSetCursor(data, wParam, lParam);
    case BM_GETCHECK: return (data->state & kSkinButtonChecked) ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK: return OnSetCheck(data, wParam);
    case BM_GETSTATE: return OnGetState(data);
    case BM_SETSTATE: PushButton_SetPressed(data, wParam != 0); return 0;
    case BM_CLICK: return OnClick(data);
    case SBM_LOADSKIN: LoadSkin(data, reinterpret_cast<const char*>(wParam)); return 0;
    case SBM_SETCAPTION: return OnSetCaption(data, reinterpret_cast<const wchar_t*>(lParam));
    case SBM_SETACTIVE: return OnSetActive(data, wParam);
    default: return DefWindowProcW(data->window, message, wParam, lParam);
    }
}

} // namespace

SKINBUTTONDATA::SKINBUTTONDATA() : PUSHBUTTONHEAD{} {}
SKINBUTTONDATA::~SKINBUTTONDATA() = default;

LRESULT CALLBACK SkinButton_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_NCCREATE)
            return OnNcCreate(window, lParam);
        SKINBUTTONDATA* data = GetRecord(window);
        if (data == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        return Dispatch(data, message, wParam, lParam);
    } catch (...) {
        // No exception may leave a window procedure. -1 makes WM_CREATE fail; for WM_NCCREATE the
        // 0 does the same.
        return message == WM_CREATE ? -1 : 0;
    }
}

bool InitSkinButton() {
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = SkinButton_WndProc;
        wc.cbWndExtra = 8;
        wc.hInstance = nullptr;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return PinLibraryForClass(RegisterClassW(&wc));
    }();
    return atom != 0;
}

KALVOX_API HWND CreateSkinButton(HWND parent, UINT id, const char* skinFile, const char* section, int x,
                                 int y) {
    if (section == nullptr || (skinFile == nullptr && g_CustomButtonsFile == nullptr))
        return nullptr;
    if (!InitSkinButton())
        return nullptr;
    SkinButtonCreation creation = {skinFile, section};
    // Created with size 0 by 0; LoadSkin gives it the size of the normal picture during WM_CREATE.
    return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, 0, 0, parent,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr), &creation);
}

KALVOX_API HWND ConvertButtonToSkinButton(HWND dialog, UINT id, const char* skinFile, const char* section) {
    HWND old = GetDlgItem(dialog, int(id));
    if (old == nullptr)
        return nullptr;
    RECT bounds;
    GetWindowRect(old, &bounds);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
    // Made while the old control still exists, so a failure leaves the dialog as it was.
    HWND button = CreateSkinButton(dialog, id, skinFile, section, bounds.left, bounds.top);
    if (button == nullptr)
        return nullptr;
    SKINBUTTONDATA* data = GetRecord(button);
    // Right behind the old button in the Z order is its place in the tab order.
    SetWindowPos(button, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    int length = GetWindowTextLengthW(old);
    std::wstring text(size_t(length) + 1, L'\0');
    GetWindowTextW(old, text.data(), length + 1);
    // The window text is not drawn; it serves as the tooltip text.
    SetWindowTextW(button, text.c_str());
    LONG_PTR oldStyle = GetWindowLongPtrW(old, GWL_STYLE);
    LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    if (oldStyle & BS_NOTIFY) {
        style |= BS_NOTIFY;
        // The notifications test the record's copy of the style, so the window's style alone would
        // not be enough.
        data->style |= BS_NOTIFY;
    }
    if (HasFocusRect(data) && (oldStyle & WS_TABSTOP))
        style |= WS_TABSTOP;
    SetWindowLongPtrW(button, GWL_STYLE, style);
    if (!IsWindowEnabled(old))
        EnableWindow(button, FALSE);
    // Only now, since text, style, enabled state and Z order were taken from it. The caller's old
    // handle is dead afterwards.
    DestroyWindow(old);
    return button;
}
