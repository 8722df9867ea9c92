#include "restyle/CheckButton.h"

#include "restyle/ButtonClass.h"
#include "restyle/ChildBackground.h"
#include "restyle/UxThemeAccess.h"

#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "restyle/SubclassData.h"

#include "KalvoxTheme.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>

// BM_GETCHECK hands out the low two bits as they are.
static_assert(kCheckChecked == BST_CHECKED && kCheckIndeterminate == BST_INDETERMINATE);

namespace {

constexpr int kMaxCaption = 256;
constexpr int kTextGap = 4;
constexpr DWORD kClickPauseMs = 100;
constexpr int kMaxGroupWalk = 1024; // a dialog group ring never holds more

DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsThreeStateType(DWORD type) {
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

DWORD TypeOf(const BUTTONDATA* record) {
    return ButtonType(record->style);
}

DWORD CheckOf(const BUTTONDATA* record) {
    return record->state & (kCheckChecked | kCheckIndeterminate);
}

// The parent's static colour, or over a restyled dialog the slice of its gradient. A
// disabled box's caption is grey on either: the gradient sets the theme's grey, the
// parent's own colours would leave the enabled text colour.
void PaintBackground(HWND window, HDC dc, const RECT& rect) {
    if (!PaintChildBackground(window, dc, &rect) && !IsWindowEnabled(window))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
}

// BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together, so
// the masked values are compared whole. With no alignment bits the text is left-aligned and
// vertically centred.
UINT CheckButton_GetTextFlags(const BUTTONDATA* record) {
    UINT flags = ((record->style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE) | DT_NOCLIP;
    switch (record->style & BS_CENTER) {
    case BS_RIGHT: flags |= DT_RIGHT; break;
    case BS_CENTER: flags |= DT_CENTER; break;
    default: break;
    }
    switch (record->style & BS_VCENTER) {
    case BS_TOP: break;
    case BS_BOTTOM: flags |= DT_BOTTOM; break;
    default: flags |= DT_VCENTER; break;
    }
    return flags;
}

// Measures and places the text in the rectangle; -1 for an empty text.
UINT CheckButton_LayoutText(const BUTTONDATA* record, HDC dc, RECT& rect, const wchar_t* text, int length) {
    if (length <= 0) {
        rect.right = rect.left;
        rect.bottom = rect.top;
        return static_cast<UINT>(-1);
    }
    UINT flags = CheckButton_GetTextFlags(record);
    RECT area = rect;
    RECT measured = rect;
    DrawTextW(dc, text, length, &measured, (flags & ~DT_VCENTER) | DT_CALCRECT);
    int width = measured.right - measured.left, height = measured.bottom - measured.top;
    // In an area from 0 to 100, a text 40 wide starts at 30 when centred, 59 when right-aligned
    // and 1 when left-aligned. The spare pixel at the edge leaves room for the focus frame, which
    // is drawn one pixel outside the text.
    if ((flags & DT_CENTER) != 0)
        measured.left = (area.left + area.right - width) / 2;
    else if ((flags & DT_RIGHT) != 0)
        measured.left = area.right - 1 - width;
    else
        measured.left = area.left + 1;
    if ((flags & DT_VCENTER) != 0)
        measured.top = (area.top + area.bottom - height) / 2;
    else if ((flags & DT_BOTTOM) != 0)
        measured.top = area.bottom - 1 - height;
    else
        measured.top = area.top + 1;
    measured.right = measured.left + width;
    measured.bottom = measured.top + height;
    rect = measured;
    return flags;
}

// On entry glyph spans the text's height, or the client's when there is no caption. Centred in 20
// to 36, a 13-pixel glyph has a slack of 3, so bottom becomes 36 - (3 / 2 + 1) = 34 and top 21. In
// 20 to 30 the slack is -3, top becomes 18 and bottom 31, so the glyph sticks out on both sides.
void PlaceGlyph(DWORD style, RECT& glyph, int glyphHeight) {
    int slack = (glyph.bottom - glyph.top) - glyphHeight;
    switch (style & BS_VCENTER) {
    case BS_TOP:
        if (slack < 1)
            glyph.top -= (-slack) / 2 + 1;
        glyph.bottom = glyph.top + glyphHeight;
        break;
    case BS_BOTTOM:
        if (slack < 1)
            glyph.bottom += (-slack) / 2 + 1;
        glyph.top = glyph.bottom - glyphHeight;
        break;
    default:
        if (slack > 0) {
            glyph.bottom -= slack / 2 + 1;
            glyph.top = glyph.bottom - glyphHeight;
        } else if (slack < 0) {
            glyph.top -= (-slack) / 2 + 1;
            glyph.bottom = glyph.top + glyphHeight;
        }
        break;
    }
}

// Yields the theme's state number: 1 to 4 unchecked, 5 to 8 checked, 9 to 12 mixed, each in the
// order normal, hot, pressed, disabled. A hot checked box is row 1, column 0, so 6; a disabled
// indeterminate one is 12. Radio buttons share the first eight but have no mixed states, so they
// must not reach column 2.
int ThemeStateNumber(const BUTTONDATA* record) {
    bool radio = IsRadioType(TypeOf(record));
    // A check box is checked before it is indeterminate; radio buttons know only checked.
    int column = (record->state & kCheckChecked) != 0                   ? 0
                 : !radio && (record->state & kCheckIndeterminate) != 0 ? 2
                                                                        : 1;
    // The first condition that applies: pushed, hot, enabled, disabled.
    int row = (record->state & kCheckPushed) != 0 ? 0
              : (record->state & kCheckHot) != 0  ? 1
              : IsWindowEnabled(record->window)   ? 2
                                                  : 3;
    static const int kStates[4][3] = {{7, 3, 11}, {6, 2, 10}, {5, 1, 9}, {8, 4, 12}};
    return kStates[row][column];
}

void DrawGlyph(const BUTTONDATA* record, HDC dc, const RECT& glyph) {
    bool radio = IsRadioType(TypeOf(record));
    HTHEME theme = DynOpenThemeData(record->window, L"Button");
    if (theme != nullptr) {
        DynDrawThemeBackground(theme, dc, radio ? BP_RADIOBUTTON : BP_CHECKBOX, ThemeStateNumber(record),
                               &glyph, nullptr);
        DynCloseThemeData(theme);
        return;
    }
    bool indeterminate = !radio && (record->state & kCheckIndeterminate) != 0;
    UINT state = radio ? DFCS_BUTTONRADIO : indeterminate ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    if ((record->state & (kCheckChecked | kCheckIndeterminate)) != 0)
        state |= DFCS_CHECKED;
    if ((record->state & kCheckPushed) != 0)
        state |= DFCS_PUSHED;
    if ((record->state & kCheckHot) != 0)
        state |= DFCS_HOT;
    if (!IsWindowEnabled(record->window))
        state |= DFCS_INACTIVE;
    RECT rect = glyph;
    DrawFrameControl(dc, &rect, DFC_BUTTON, state);
}

// Draws at once instead of invalidating, so the new look shows even while no WM_PAINT can be
// handled, as during the pause in CheckButton_Click.
void PaintGlyphNow(BUTTONDATA* record, int mode) {
    WindowDC dc(record->window);
    CheckButton_Paint(record, dc, mode);
}

// Changes the look only; no check change or notification follows from it. An unchanged look
// returns early, so mouse moves during a drag do not redraw each time.
void CheckButton_SetPushed(BUTTONDATA* record, bool on) {
    DWORD pushed = on ? DWORD(kCheckPushed) : 0;
    if ((record->state & kCheckPushed) == pushed)
        return;
    record->state = (record->state & ~kCheckPushed) | pushed;
    PaintGlyphNow(record, kPaintGlyph);
}

bool InsideClient(HWND window, int x, int y) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT point = {x, y};
    return PtInRect(&client, point) != FALSE;
}

// ReleaseCapture sends WM_CAPTURECHANGED before it returns, so CheckButton_OnCaptureChanged runs
// inside this call. CheckButton_OnLButtonUp clears kCheckButtonDown first, so that the handler
// finds no press left to cancel.
void ReleaseOwnCapture(HWND window) {
    if (GetCapture() == window)
        ReleaseCapture();
}

void CheckButton_OnMouseMove(BUTTONDATA* record, int x, int y, WPARAM keys) {
    bool inside = InsideClient(record->window, x, y);
    if (GetCapture() != record->window) {
        DWORD hot = inside ? DWORD(kCheckHot) : 0;
        if ((record->state & kCheckHot) != hot) {
            record->state = (record->state & ~kCheckHot) | hot;
            PaintGlyphNow(record, kPaintGlyph);
        }
        if (!record->tracking) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, record->window, 0};
            record->tracking = TrackMouseEvent(&track) ? 1 : 0;
        }
    } else if ((keys & MK_LBUTTON) != 0) {
        SendButtonPressed(record->window, inside);
    }
}

void CheckButton_OnMouseLeave(BUTTONDATA* record) {
    if (GetCapture() == record->window)
        return;
    if ((record->state & kCheckHot) != 0) {
        record->state &= ~kCheckHot;
        PaintGlyphNow(record, kPaintGlyph);
    }
    record->tracking = 0;
}

void CheckButton_OnLButtonDown(BUTTONDATA* record, bool doubleClick) {
    if (doubleClick && ((record->style & BS_NOTIFY) != 0 || TypeOf(record) == BS_RADIOBUTTON)) {
        NotifyButtonParent(record, BN_DOUBLECLICKED);
        return;
    }
    SetCapture(record->window);
    SetFocus(record->window);
    record->state |= kCheckButtonDown;
    SendButtonPressed(record->window, true);
}

void CheckButton_OnLButtonUp(BUTTONDATA* record, int x, int y) {
    if ((record->state & kCheckButtonDown) == 0)
        return;
    record->state &= ~kCheckButtonDown;
    if ((record->state & kCheckPushed) == 0) {
        ReleaseOwnCapture(record->window);
        return;
    }
    CompleteButtonPress(record, CheckOf(record), InsideClient(record->window, x, y));
}

void CheckButton_OnSpaceDown(BUTTONDATA* record) {
    record->state |= kCheckButtonDown;
    SetCapture(record->window);
    SendButtonPressed(record->window, true);
}

LRESULT CheckButton_GetState(const BUTTONDATA* record) {
    return CheckOf(record) | ((record->state & kCheckPushed) != 0 ? BST_PUSHED : 0) |
           ((record->state & kCheckFocus) != 0 ? BST_FOCUS : 0) |
           ((record->state & kCheckButtonDown) != 0 ? kButtonDownState : 0);
}

void CheckButton_OnCaptureChanged(BUTTONDATA* record) {
    if ((record->state & kCheckButtonDown) == 0)
        return;
    record->state &= ~kCheckButtonDown;
    SendButtonPressed(record->window, false);
}

// kPaintFocus draws the focus frame whatever the focus bit says. DrawFocusRect inverts pixels, so
// the same call shows the frame here and removes it in CheckButton_OnKillFocus; the two have to
// stay paired.
void CheckButton_OnSetFocus(BUTTONDATA* record) {
    record->state |= kCheckFocus;
    PaintGlyphNow(record, kPaintFocus);
    if ((record->style & BS_NOTIFY) != 0)
        NotifyButtonParent(record, BN_SETFOCUS);
}

void CheckButton_OnKillFocus(BUTTONDATA* record) {
    record->state &= ~kCheckFocus;
    PaintGlyphNow(record, kPaintFocus);
    // When the button holds the capture, the release reaches CheckButton_OnCaptureChanged with
    // kCheckButtonDown still set, and that ends the press without a click.
    if ((record->state & kCheckButtonDown) != 0)
        ReleaseOwnCapture(record->window);
    if ((record->style & BS_NOTIFY) != 0)
        NotifyButtonParent(record, BN_KILLFOCUS);
}

// The class procedure keeps only types this procedure serves.
LRESULT CheckButton_OnStyleChanged(BUTTONDATA* record, WPARAM index, LPARAM lParam) {
    if (index == static_cast<WPARAM>(GWL_STYLE))
        record->style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
    return 0;
}

UINT CustomDrawState(const BUTTONDATA* record) {
    return ((record->state & kCheckPushed) != 0 ? UINT(CDIS_SELECTED) : 0) |
           ((record->state & kCheckFocus) != 0 ? UINT(CDIS_FOCUS) : 0) |
           ((record->state & kCheckHot) != 0 ? UINT(CDIS_HOT) : 0) |
           (IsWindowEnabled(record->window) ? 0 : UINT(CDIS_DISABLED));
}

void CheckButton_PaintMessage(BUTTONDATA* record, HDC dc) {
    UINT itemState = CustomDrawState(record);
    UINT answer = BeginButtonCustomDraw(record, dc, itemState);
    if ((answer & CDRF_SKIPDEFAULT) == 0)
        CheckButton_Paint(record, dc, kPaintAll);
    EndButtonCustomDraw(record, dc, itemState, answer);
}

// A DC in wParam is painted into, as parents that draw their children into their own
// buffers expect.
LRESULT CheckButton_OnPaint(HWND window, BUTTONDATA* record, HDC given) {
    if (given != nullptr) {
        CheckButton_PaintMessage(record, given);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    CheckButton_PaintMessage(record, dc);
    EndPaint(window, &paint);
    return 0;
}

// Plays a whole click, focus included, and blocks the thread for the pause so that the pushed look
// can be seen. The point 0, 0 lies inside any non-empty client area, so the release counts.
LRESULT CheckButton_Click(BUTTONDATA* record) {
    CheckButton_OnLButtonDown(record, false);
    Sleep(kClickPauseMs);
    CheckButton_OnLButtonUp(record, 0, 0);
    return 0;
}

// The glyph, the gap and the caption as drawn, in the button's font.
LRESULT CheckButton_GetIdealSize(const BUTTONDATA* record, SIZE* size) {
    if (size == nullptr)
        return 0;
    wchar_t caption[kMaxCaption + 1] = {};
    int length = GetWindowTextW(record->window, caption, kMaxCaption + 1);
    RECT measured = {};
    if (length > 0) {
        WindowDC dc(record->window);
        SelectedObject font(dc, record->font);
        UINT flags = (record->style & BS_MULTILINE) != 0 ? 0u : UINT(DT_SINGLELINE);
        DrawTextW(dc, caption, length, &measured, flags | DT_CALCRECT);
    }
    SIZE glyph = CheckGlyphSize();
    int textWidth = measured.right - measured.left, textHeight = measured.bottom - measured.top;
    // The caption is drawn one pixel in from its area, and the focus frame around it.
    int width = glyph.cx + (length > 0 ? kTextGap + textWidth + 3 : 0);
    int height = std::max(int(glyph.cy), textHeight + 2);
    *size = SIZE{width, height};
    return 1;
}

LRESULT DispatchCheckButton(BUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = record->window;
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_NCCREATE: return record->defaultProc(window, WM_NCCREATE, 0, lParam);
    case WM_CREATE: return 0;
    case WM_NCDESTROY: return 0; // the class procedure frees the record
    case WM_STYLECHANGED: return CheckButton_OnStyleChanged(record, wParam, lParam);
    case WM_SETFONT:
        record->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(record->font);
    case WM_SETTEXT: {
        LRESULT result = record->defaultProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_UPDATEUISTATE:
        record->defaultProc(window, message, wParam, 0);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return CheckButton_OnPaint(window, record, reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT: CheckButton_PaintMessage(record, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_MOUSEMOVE: CheckButton_OnMouseMove(record, x, y, wParam); return 0;
    case WM_MOUSELEAVE: CheckButton_OnMouseLeave(record); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: CheckButton_OnLButtonDown(record, message == WM_LBUTTONDBLCLK); return 0;
    case WM_LBUTTONUP: CheckButton_OnLButtonUp(record, x, y); return 0;
    case WM_CAPTURECHANGED: CheckButton_OnCaptureChanged(record); return 0;
    case WM_SETFOCUS: CheckButton_OnSetFocus(record); return 0;
    case WM_KILLFOCUS: CheckButton_OnKillFocus(record); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            CheckButton_OnSpaceDown(record);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE)
            CheckButton_OnLButtonUp(record, 0, 0);
        return 0;
    case WM_GETDLGCODE: return ButtonDialogCode(record->style);
    case BM_GETCHECK: return CheckOf(record);
    case BM_SETCHECK: CheckButton_SetCheck(record, wParam); return 0;
    case BM_GETSTATE: return CheckButton_GetState(record);
    case BM_SETSTATE: CheckButton_SetPushed(record, wParam != 0); return 0;
    case BM_SETSTYLE: SetButtonType(window, wParam, lParam); return 0;
    case BM_CLICK: return CheckButton_Click(record);
    case BCM_GETIDEALSIZE: return CheckButton_GetIdealSize(record, reinterpret_cast<SIZE*>(lParam));
    default:
        return IsRefusedButtonMessage(message) ? FALSE : record->defaultProc(window, message, wParam, lParam);
    }
}

} // namespace

bool IsCheckButtonType(DWORD type) {
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
    }
}

SIZE CheckGlyphSize() {
    return GetCheckBoxGlyphSize();
}

void CheckButton_InitRecord(BUTTONDATA* record, HWND window, DWORD style) {
    record->window = window;
    record->style = style;
    record->defaultProc = IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA;
}

void CheckButton_SetCheck(BUTTONDATA* record, WPARAM value) {
    HWND window = record->window;
    DWORD check = PrepareButtonCheck(window, record->style, value);
    if (CheckOf(record) != check) {
        record->state = (record->state & ~(kCheckChecked | kCheckIndeterminate)) | check;
        PaintGlyphNow(record, kPaintGlyph);
    }
    FinishButtonCheck(window, record->style, check);
}

LRESULT ButtonDialogCode(DWORD style) {
    switch (ButtonType(style)) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

DWORD PrepareButtonCheck(HWND window, DWORD style, WPARAM value) {
    DWORD type = ButtonType(style);
    WPARAM most = IsThreeStateType(type) ? BST_INDETERMINATE : IsCheckButtonType(type) ? BST_CHECKED : 0;
    auto check = static_cast<DWORD>(std::min(value, most));
    if (IsRadioType(type)) {
        LONG now = GetWindowLongA(window, GWL_STYLE);
        LONG wanted = check != 0 ? (now | WS_TABSTOP) : (now & ~WS_TABSTOP);
        if (wanted != now)
            SetWindowLongA(window, GWL_STYLE, wanted);
    }
    return check;
}

void FinishButtonCheck(HWND window, DWORD style, DWORD check) {
    if (ButtonType(style) == BS_AUTORADIOBUTTON && check == BST_CHECKED)
        UncheckRadioGroup(window);
}

bool NextAutomaticCheck(DWORD style, DWORD check, DWORD* next) {
    switch (ButtonType(style)) {
    case BS_AUTOCHECKBOX: *next = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; return true;
    case BS_AUTO3STATE:
        *next = check == BST_UNCHECKED ? BST_CHECKED
                : check == BST_CHECKED ? BST_INDETERMINATE
                                       : BST_UNCHECKED;
        return true;
    case BS_AUTORADIOBUTTON: *next = BST_CHECKED; return true;
    default: return false;
    }
}

void SendButtonPressed(HWND window, bool on) {
    SendMessageW(window, BM_SETSTATE, on ? TRUE : FALSE, 0);
}

void CompleteButtonPress(const PUSHBUTTONHEAD* record, DWORD check, bool inside) {
    HWND window = record->window;
    SendButtonPressed(window, false);
    if (GetCapture() == window)
        ReleaseCapture();
    if (!inside)
        return;
    DWORD next = 0;
    if (NextAutomaticCheck(record->style, check, &next))
        SendMessageW(window, BM_SETCHECK, next, 0);
    NotifyButtonParent(record, BN_CLICKED);
}

// The stock button keeps what the library's cannot show; refusing is the honest answer.
bool IsRefusedButtonMessage(UINT message) {
    switch (message) {
    case BCM_SETIMAGELIST:
    case BCM_GETIMAGELIST:
    case BCM_SETTEXTMARGIN:
    case BCM_GETTEXTMARGIN:
    case BCM_SETSPLITINFO:
    case BCM_GETSPLITINFO: return true;
    default: return false;
    }
}

void SetButtonType(HWND window, WPARAM type, LPARAM redraw) {
    LONG style = GetWindowLongW(window, GWL_STYLE);
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | ButtonType(DWORD(type))));
    if (redraw != 0)
        InvalidateRect(window, nullptr, TRUE);
}

// Starts at the item before window and steps forward until the ring comes back to it: in a group
// A, B, C with B checked, it clears A, skips B, clears C and stops on meeting A again. The cap
// ends the walk if the start never comes round.
void UncheckRadioGroup(HWND window) {
    HWND parent = GetParent(window);
    HWND start = GetNextDlgGroupItem(parent, window, TRUE);
    HWND item = start;
    for (int walked = 0; item != nullptr && walked < kMaxGroupWalk; ++walked) {
        if (item != window &&
            ButtonType(static_cast<DWORD>(GetWindowLongA(item, GWL_STYLE))) == BS_AUTORADIOBUTTON)
            SendMessageA(item, BM_SETCHECK, BST_UNCHECKED, 0);
        item = GetNextDlgGroupItem(parent, item, FALSE);
        if (item == start)
            break;
    }
}

// kPaintAll draws everything, kPaintGlyph the glyph over fresh background, and kPaintFocus just
// the focus frame. The caption is laid out in each mode, because the glyph's height and the frame
// both depend on the text rectangle.
void CheckButton_Paint(BUTTONDATA* record, HDC dc, int mode) {
    int saved = SaveDC(dc);
    SelectedObject font(dc, record->font);
    RECT client = {};
    GetClientRect(record->window, &client);
    // Text is drawn with DT_NOCLIP, so this clip is what keeps a long caption inside the control,
    // also when WM_PRINTCLIENT brings another DC.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    SIZE glyphSize = CheckGlyphSize();
    RECT text = client, glyph = client;
    if ((record->style & BS_LEFTTEXT) != 0) {
        glyph.left = client.right - glyphSize.cx;
        text.right = client.right - glyphSize.cx - kTextGap;
    } else {
        glyph.right = client.left + glyphSize.cx;
        text.left = client.left + glyphSize.cx + kTextGap;
    }
    if (mode == kPaintAll) {
        PaintBackground(record->window, dc, client);
    } else if (mode == kPaintGlyph) {
        int beforeExclude = SaveDC(dc);
        // Keeps the caption's pixels, which this mode does not draw again; the restore lifts the
        // exclusion before the glyph is drawn.
        ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
        PaintBackground(record->window, dc, glyph);
        RestoreDC(dc, beforeExclude);
    }
    wchar_t caption[kMaxCaption + 1] = {};
    int length = GetWindowTextW(record->window, caption, kMaxCaption + 1);
    UINT flags = CheckButton_LayoutText(record, dc, text, caption, length);
    LRESULT uiState = SendMessageA(GetParent(record->window), WM_QUERYUISTATE, 0, 0);
    if (length > 0) {
        glyph.top = text.top;
        glyph.bottom = text.bottom;
        if (mode == kPaintAll) {
            RECT drawn = text;
            DrawTextW(dc, caption, length, &drawn,
                      flags | ((uiState & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0));
        }
    }
    if (mode == kPaintAll || mode == kPaintGlyph) {
        PlaceGlyph(record->style, glyph, glyphSize.cy);
        DrawGlyph(record, dc, glyph);
    }
    // A full paint has just covered any old frame, so it draws one only while the button has the
    // focus.
    bool focus = mode == kPaintFocus || (mode == kPaintAll && (record->state & kCheckFocus) != 0);
    if ((uiState & UISF_HIDEFOCUS) == 0 && focus) {
        RECT frame = text;
        InflateRect(&frame, 1, 1);
        IntersectRect(&frame, &frame, &client);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawFocusRect(dc, &frame);
    }
    RestoreDC(dc, saved);
}

LRESULT CheckButton_Message(BUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchCheckButton(record, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK CheckButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BUTTONDATA* record = FindCheckButtonData(window);
    if (record == nullptr)
        return (IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA)(window, message, wParam, lParam);
    return CheckButton_Message(record, message, wParam, lParam);
}
