#include "restyle/MessageBox.h"

#include "core/BmpHandle.h"
#include "core/ComponentRegistry.h"
#include "core/GdiHolders.h"
#include "core/Png.h"
#include "core/ThemeRecords.h"
#include "skin/ImageElements.h"
#include "skin/SkinFrame.h"
#include "skin/SkinLayout.h"
#include "skin/TextElements.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <new>
#include <string>
#include <typeinfo>

static_assert(sizeof(MSGBOXBUTTON) == 24);
static_assert(offsetof(MSGBOXBUTTON, lpszText) == 8);
static_assert(offsetof(MSGBOXPLUS, hwndOwner) == 8);
static_assert(offsetof(MSGBOXPLUS, hInstance) == 16);
static_assert(offsetof(MSGBOXPLUS, lpszText) == 24);
static_assert(offsetof(MSGBOXPLUS, lpszCaption) == 32);
static_assert(offsetof(MSGBOXPLUS, dwStyle) == 40);
static_assert(offsetof(MSGBOXPLUS, lpszIcon) == 48);
static_assert(offsetof(MSGBOXPLUS, dwContextHelpId) == 56);
static_assert(offsetof(MSGBOXPLUS, lpfnMsgBoxCallback) == 64);
static_assert(offsetof(MSGBOXPLUS, dwFlags) == 72);
static_assert(offsetof(MSGBOXPLUS, dwSeconds) == 76);
static_assert(offsetof(MSGBOXPLUS, lpszCheckText) == 80);
static_assert(offsetof(MSGBOXPLUS, dwCheckState) == 88);
static_assert(offsetof(MSGBOXPLUS, x) == 92);
static_assert(offsetof(MSGBOXPLUS, y) == 96);
static_assert(offsetof(MSGBOXPLUS, hBitmap) == 104);
static_assert(offsetof(MSGBOXPLUS, cxMin) == 112);
static_assert(offsetof(MSGBOXPLUS, cButtons) == 120);
static_assert(offsetof(MSGBOXPLUS, pButtons) == 128);
static_assert(offsetof(MSGBOXPLUS, phWnd) == 136);
static_assert(sizeof(MSGBOXPLUS) == 144);
// The head of the record is the system's own, so a MSGBOXPARAMSW reads the same.
static_assert(offsetof(MSGBOXPLUS, lpfnMsgBoxCallback) == offsetof(MSGBOXPARAMSW, lpfnMsgBoxCallback));
static_assert(offsetof(MSGBOXPLUS, dwContextHelpId) == offsetof(MSGBOXPARAMSW, dwContextHelpId));
static_assert(offsetof(MSGBOXPLUS, lpszIcon) == offsetof(MSGBOXPARAMSW, lpszIcon));

namespace {

constexpr UINT kMinimumRecordSize = 136;
constexpr UINT kRecordSizeWithWindowOut = 144;
constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT_PTR kDelayedDefaultTimer = 2;
constexpr int kMaxButtons = 4;
constexpr int kMaxDisabledWindows = 32;
constexpr int kThemeIconCells = 4;
constexpr WORD kTextControlId = 0xFFFF;
constexpr WORD kIconControlId = 0x0440;
constexpr DWORD kCheckBoxFlags = MBPF_CHECKBOX | MBPF_CHECKBOXLEFT | MBPF_CHECKBOXBELOW;

bool IsResourceId(const void* text) {
    return reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF;
}

bool IsReadableText(const wchar_t* text) {
    return IsResourceId(text) || !IsBadStringPtrW(text, UINT_MAX);
}

// A string of the record: used in place, or a copy of a string resource.
struct MSGBOXSTRING {
    const wchar_t* text = L"";
    wchar_t* owned = nullptr;
};

void MsgBox_FreeString(MSGBOXSTRING* holder) {
    if (holder->owned != nullptr)
        HeapFree(GetProcessHeap(), 0, holder->owned);
    holder->owned = nullptr;
    holder->text = L"";
}

// The length of a copied resource string; 0 for a string used in place or one that does
// not load (the text is then empty, never null).
int MsgBox_LoadString(MSGBOXSTRING* holder, HINSTANCE module, const wchar_t* stringOrId) {
    MsgBox_FreeString(holder);
    if (!IsResourceId(stringOrId)) {
        holder->text = stringOrId;
        return 0;
    }
    const wchar_t* resource = nullptr;
    int length = LoadStringW(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(stringOrId)),
                             reinterpret_cast<wchar_t*>(&resource), 0);
    if (length <= 0 || resource == nullptr)
        return 0;
    auto* copy =
        static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (size_t(length) + 1) * sizeof(wchar_t)));
    if (copy == nullptr)
        return 0;
    std::wmemcpy(copy, resource, length);
    copy[length] = 0;
    holder->owned = copy;
    holder->text = copy;
    return length;
}

class CMsgBoxString {
public:
    CMsgBoxString() = default;
    ~CMsgBoxString() { MsgBox_FreeString(&holder_); }
    CMsgBoxString(const CMsgBoxString&) = delete;
    CMsgBoxString& operator=(const CMsgBoxString&) = delete;
    const wchar_t* Load(HINSTANCE module, const wchar_t* stringOrId) {
        MsgBox_LoadString(&holder_, module, stringOrId);
        return holder_.text;
    }
    const wchar_t* get() const { return holder_.text; }

private:
    MSGBOXSTRING holder_;
};

// A buffer of FormatMessageW's allocating form.
class CLocalText {
public:
    CLocalText() = default;
    ~CLocalText() {
        if (text != nullptr)
            LocalFree(text);
    }
    CLocalText(const CLocalText&) = delete;
    CLocalText& operator=(const CLocalText&) = delete;
    wchar_t* text = nullptr;
};

bool OwnerIsRightToLeft(HWND owner) {
    return owner != nullptr && (GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

bool ReportsWindow(const MSGBOXPLUS* box) {
    return (box->dwFlags & MBPF_RETURNHWND) != 0 && box->cbSize >= kRecordSizeWithWindowOut;
}

template <typename Field> bool IsWritable(const Field* field) {
    return !IsBadWritePtr(const_cast<Field*>(field), sizeof(Field));
}

// The record's own fields the box writes back while it runs, each only when that write
// would happen.
bool CanWriteBack(const MSGBOXPLUS* box) {
    if ((box->dwFlags & kCheckBoxFlags) != 0 &&
        (!IsWritable(&box->dwFlags) || !IsWritable(&box->dwCheckState)))
        return false;
    if ((box->dwFlags & MBPF_COUNTDOWN) != 0 && !IsWritable(&box->dwSeconds))
        return false;
    if (OwnerIsRightToLeft(box->hwndOwner) && !IsWritable(&box->dwStyle))
        return false;
    return true;
}

bool MsgBox_Validate(const MSGBOXPLUS* box) {
    if (box == nullptr || IsBadReadPtr(box, kMinimumRecordSize) || box->cbSize < kMinimumRecordSize)
        return false;
    if (ReportsWindow(box) &&
        (IsBadReadPtr(&box->phWnd, sizeof(box->phWnd)) || (box->phWnd != nullptr && !IsWritable(box->phWnd))))
        return false;
    if (!CanWriteBack(box))
        return false;
    // The check-box text is shown whenever any of the three check-box flags asks for the box.
    if ((box->dwFlags & kCheckBoxFlags) != 0 && !IsReadableText(box->lpszCheckText))
        return false;
    if (!IsReadableText(box->lpszCaption) || !IsReadableText(box->lpszText))
        return false;
    if ((box->dwFlags & MBPF_SYSTEMMESSAGE) != 0 && !IsResourceId(box->lpszText))
        return false;
    if (box->cButtons > 0 && IsBadReadPtr(box->pButtons, size_t(box->cButtons) * sizeof(MSGBOXBUTTON)))
        return false;
    return true;
}

// The printf-style text, sized by a first measuring pass; false on a formatting error.
bool FormatPrintf(const wchar_t* format, va_list* arguments, std::wstring& out) {
    va_list measure;
    va_copy(measure, *arguments);
    int needed = _vscwprintf(format, measure);
    va_end(measure);
    if (needed < 0)
        return false;
    out.assign(size_t(needed) + 1, L'\0');
    va_list copy;
    va_copy(copy, *arguments);
    int written = _vsnwprintf(out.data(), out.size(), format, copy);
    va_end(copy);
    if (written < 0 || written > needed)
        return false;
    out.resize(size_t(written));
    return true;
}

bool FormatTemplate(const wchar_t* format, va_list* arguments, std::wstring& out) {
    CLocalText formatted;
    va_list copy;
    va_copy(copy, *arguments);
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                                  reinterpret_cast<wchar_t*>(&formatted.text), 0, &copy);
    va_end(copy);
    if (length == 0 || formatted.text == nullptr)
        return false;
    out.assign(formatted.text, length);
    return true;
}

struct DISABLEDWINDOWS {
    HWND windows[kMaxDisabledWindows];
    int count;
};

BOOL CALLBACK MsgBox_DisableThreadWindow(HWND window, LPARAM list) {
    auto* disabled = reinterpret_cast<DISABLEDWINDOWS*>(list);
    if (disabled->count >= kMaxDisabledWindows)
        return FALSE;
    if (IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled->windows[disabled->count++] = window;
    }
    return disabled->count < kMaxDisabledWindows;
}

// The extended dialog template of the box: no items, the font of the theme or the
// dialog default.
class CMsgBoxTemplate {
public:
    CMsgBoxTemplate(DWORD exStyle) {
        Word(1);      // dlgVer
        Word(0xFFFF); // signature
        Dword(0);     // helpID
        Dword(exStyle);
        Dword(0x90C801C8); // WS_POPUP WS_VISIBLE WS_CAPTION WS_SYSMENU DS_NOIDLEMSG DS_MODALFRAME DS_SETFONT
                           // DS_FIXEDSYS
        Word(0);           // no items
        Word(0);
        Word(0);
        Word(100);
        Word(100);
        Word(0); // menu
        Word(0); // class
        Word(0); // title
        WORD points = 8;
        wchar_t face[33] = L"MS Shell Dlg";
        if (g_MessageBoxFontSize != 0 && g_MessageBoxFontName[0] != 0) {
            wchar_t themed[33] = {};
            if (MultiByteToWideChar(CP_ACP, 0, g_MessageBoxFontName, -1, themed, 32) > 0) {
                points = g_MessageBoxFontSize;
                std::wmemcpy(face, themed, 33);
            }
        }
        Word(points);
        Word(FW_NORMAL);
        Word(0); // not italic, character set 0
        for (const wchar_t* c = face; *c != 0; ++c)
            Word(static_cast<WORD>(*c));
        Word(0);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_); }

private:
    void Word(WORD value) { words_[count_++] = value; }
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    alignas(4) WORD words_[64] = {};
    int count_ = 0;
};

int MsgBox_Run(MSGBOXSTATE* state) {
    MSGBOXPLUS* box = state->box;
    HWND owner = box->hwndOwner;
    DISABLEDWINDOWS disabled = {};
    if ((box->dwStyle & MB_TASKMODAL) != 0 && owner == nullptr)
        EnumThreadWindows(GetCurrentThreadId(), MsgBox_DisableThreadWindow,
                          reinterpret_cast<LPARAM>(&disabled));
    DWORD exStyle = 0;
    if ((box->dwStyle & (MB_SYSTEMMODAL | MB_TASKMODAL | MB_TOPMOST)) != 0)
        exStyle |= WS_EX_TOPMOST;
    if (OwnerIsRightToLeft(owner))
        box->dwStyle |= MB_RTLREADING;
    if ((box->dwStyle & MB_RTLREADING) != 0)
        exStyle |= WS_EX_LAYOUTRTL;
    CMsgBoxTemplate dialogTemplate(exStyle);
    INT_PTR result = DialogBoxIndirectParamW(nullptr, dialogTemplate.get(), owner, MsgBoxDlgProc,
                                             reinterpret_cast<LPARAM>(state));
    for (int i = 0; i < disabled.count; ++i)
        EnableWindow(disabled.windows[i], TRUE);
    if (state->refused) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // DialogBox reports its own failure as -1; the box reports failure as 0.
    if (result == -1)
        return 0;
    // The modal loop's last dispatch may leave an error of its own: a thread timer whose
    // callback ended the box leaves ERROR_INVALID_PARAMETER behind under Wine.
    SetLastError(0);
    return static_cast<int>(result);
}

int MsgBox_Show(MSGBOXPLUS* box, va_list* arguments) {
    SetLastError(0);
    if (!MsgBox_Validate(box)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CLocalText systemText;
    CMsgBoxString loadedText;
    const wchar_t* loaded = L"";
    bool isSystemMessage = (box->dwFlags & MBPF_SYSTEMMESSAGE) != 0;
    if (isSystemMessage) {
        // Inserts stay as they are: a system text is a format only when the caller asks.
        DWORD id = LOWORD(reinterpret_cast<ULONG_PTR>(box->lpszText));
        if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, id, 0, reinterpret_cast<wchar_t*>(&systemText.text), 0, nullptr) != 0 &&
            systemText.text != nullptr)
            loaded = systemText.text;
    } else {
        loaded = loadedText.Load(box->hInstance, box->lpszText);
    }
    std::wstring formatted;
    bool useFormatted = false;
    if (arguments != nullptr) {
        if ((box->dwFlags & MBPF_FORMATMESSAGE) != 0)
            useFormatted = FormatTemplate(loaded, arguments, formatted);
        else if (!isSystemMessage)
            useFormatted = FormatPrintf(loaded, arguments, formatted);
    }
    MSGBOXSTATE state = {};
    state.box = box;
    state.text = useFormatted ? formatted.c_str() : loaded;
    state.textLength = static_cast<int>(std::wcslen(state.text));
    return MsgBox_Run(&state);
}

// Lengths of the layout in pixels, from dialog units of the box's font.
struct MSGBOXMETRICS {
    int marginX, marginY, iconGap, gapY, buttonH, padX, checkH;
};

MSGBOXMETRICS MsgBox_Metrics(HWND dialog) {
    RECT units = {0, 0, 1000, 1000};
    MapDialogRect(dialog, &units);
    auto x = [&](int n) { return MulDiv(n, units.right, 1000); };
    auto y = [&](int n) { return MulDiv(n, units.bottom, 1000); };
    return MSGBOXMETRICS{x(7), y(7), x(10), y(10), y(14), x(4), y(10)};
}

// What the layout collects while the controls are made.
struct MSGBOXLAYOUT {
    HWND buttons[kMaxButtons];
    HWND defaultButton; // null when the default position has no button
    int buttonCount;
    int buttonW;
    int buttonsWidth;
    int checkW;
    int checkBlock;
    int iconW;
    int iconH;
    int iconBlock;
};

SIZE MeasureText(HDC dc, const wchar_t* text, UINT flags, int width = 0) {
    RECT rect = {0, 0, width, 0};
    DrawTextW(dc, text, -1, &rect, flags | DT_CALCRECT);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void SetControlFont(HWND control, HFONT font) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

const wchar_t* BuiltInCaption(UINT id) {
    static const wchar_t* const kEnglish[] = {L"OK",      L"Cancel",     L"&Abort",   L"&Retry",
                                              L"&Ignore", L"&Yes",       L"&No",      L"&Close",
                                              L"Help",    L"&Try Again", L"&Continue"};
    static const wchar_t* const kSpanish[] = {L"Aceptar",  L"Cancelar",    L"&Abortar",  L"&Reintentar",
                                              L"&Ignorar", L"&Si",         L"&No",       L"",
                                              L"Ayuda",    L"&Reintentar", L"&Continuar"};
    if (id < 1 || id > 11)
        return L"";
    bool spanish = (GetSystemDefaultLangID() & 0x3FF) == LANG_SPANISH;
    return spanish ? kSpanish[id - 1] : kEnglish[id - 1];
}

// The caption of the button at this position: the host's entry, user32's string, or the
// built-in one. False when the host's entry names an unreadable string.
bool ButtonCaption(const MSGBOXPLUS* box, int position, UINT standardId, CMsgBoxString& holder,
                   std::wstring& caption) {
    if (position < box->cButtons && box->pButtons[position].lpszText != nullptr) {
        const wchar_t* text = box->pButtons[position].lpszText;
        if (!IsReadableText(text))
            return false;
        caption = holder.Load(box->hInstance, text);
        return true;
    }
    wchar_t buffer[64];
    int length = LoadStringW(GetModuleHandleW(L"user32.dll"), 799 + standardId, buffer, 64);
    caption = length > 0 ? std::wstring(buffer, size_t(length)) : std::wstring(BuiltInCaption(standardId));
    return true;
}

int ButtonWidth(HWND button, HDC dc, const std::wstring& caption, const MSGBOXMETRICS& m) {
    SIZE ideal = {};
    if (SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) != 0)
        return ideal.cx;
    return MeasureText(dc, caption.c_str(), DT_EXPANDTABS).cx + 2 * m.padX;
}

// Seconds past what 32 bits of milliseconds hold wait as long as a timer can.
UINT DelayMilliseconds(DWORD seconds) {
    return static_cast<UINT>(std::min<ULONGLONG>(ULONGLONG(seconds) * 1000, USER_TIMER_MAXIMUM));
}

// The focus activates the box, so it is set last, once the box is complete: a CBT hook
// at activation then reads the finished box, and a move it makes stands. A delayed
// default button gives the focus up again as it is disabled. True when the focus was set.
bool MsgBox_FocusDefaultButton(HWND dialog, const MSGBOXPLUS* box, HWND button) {
    if (button == nullptr)
        return false;
    SetFocus(button);
    if ((box->dwFlags & MBPF_DELAYDEFAULT) != 0) {
        EnableWindow(button, FALSE);
        SetTimer(dialog, kDelayedDefaultTimer, DelayMilliseconds(box->dwSeconds), nullptr);
    }
    return true;
}

// False when the dialog has to end at once.
bool MsgBox_CreateButtons(HWND dialog, MSGBOXSTATE* state, HDC dc, HFONT font, const MSGBOXMETRICS& m,
                          MSGBOXLAYOUT& layout) {
    MSGBOXPLUS* box = state->box;
    UINT ids[5];
    const UINT* standard = MsgBox_StandardButtons(box->dwStyle, ids);
    int defaultPosition = static_cast<int>((box->dwStyle & MB_DEFMASK) >> 8);
    int widest = 0;
    for (int i = 0; standard[i] != 0 && i < kMaxButtons; ++i) {
        CMsgBoxString holder;
        std::wstring caption;
        if (!ButtonCaption(box, i, standard[i], holder, caption))
            return false;
        UINT id = standard[i];
        if (i < box->cButtons && box->pButtons[i].id != 0)
            id = box->pButtons[i].id;
        if (id == IDCANCEL)
            state->cancelAllowed = 1;
        bool isDefault = i == defaultPosition;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button =
            CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"Button", caption.c_str(), style, 0, 0, 0, 0, dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        SetControlFont(button, font);
        layout.buttons[layout.buttonCount++] = button;
        if (isDefault && button != nullptr) {
            layout.defaultButton = button;
            // The dialog manager's own default id starts as IDOK; the countdown asks it.
            SendMessageW(dialog, DM_SETDEFID, id, 0);
            if ((box->dwFlags & MBPF_SHIELD) != 0)
                SendMessageW(button, BCM_SETSHIELD, 0, 1);
        }
        widest = std::max(widest, ButtonWidth(button, dc, caption, m));
    }
    layout.buttonW = std::max(widest, 3 * m.buttonH);
    layout.buttonsWidth = layout.buttonCount * (layout.buttonW + m.padX) - m.padX;
    if (layout.buttonCount == 1)
        state->cancelAllowed = 1;
    if (!state->cancelAllowed)
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    return true;
}

// An icon made from the strip cell of an icon kind: the stock Static draws an icon with
// its transparency, as the restyled one does, where a bitmap would show black corners.
// Null for kinds that have no cell.
HICON MakeThemeIcon(DWORD kind) {
    if (g_ThemeIcons == nullptr || kind < MB_ICONHAND || kind > MB_ICONASTERISK)
        return nullptr;
    SIZE strip = g_ThemeIcons->GetSize();
    int cellWidth = strip.cx / kThemeIconCells;
    SKINRECT cell = {int(kind / 16 - 1) * cellWidth, 0, cellWidth, strip.cy};
    GdiObject<HBITMAP> copy(g_ThemeIcons->CopyRect(&cell));
    return CreateAlphaIcon(copy);
}

HICON SystemIcon(const MSGBOXPLUS* box, DWORD kind) {
    switch (kind) {
    case MB_ICONHAND: return LoadIconW(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconW(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIconW(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIconW(nullptr, IDI_ASTERISK);
    case MB_USERICON: return LoadIconW(box->hInstance, box->lpszIcon);
    default: // kinds without a meaning show no icon
        return nullptr;
    }
}

void MsgBox_CreateIcon(HWND dialog, MSGBOXSTATE* state, const MSGBOXMETRICS& m, MSGBOXLAYOUT& layout) {
    const MSGBOXPLUS* box = state->box;
    DWORD kind = box->dwStyle & MB_ICONMASK;
    bool useBitmap = (box->dwFlags & MBPF_BITMAPICON) != 0;
    HBITMAP bitmap = useBitmap ? box->hBitmap : nullptr;
    if (!useBitmap && kind != MB_USERICON)
        state->themeIcon.reset(MakeThemeIcon(kind));
    HWND control = CreateWindowExW(
        0, L"Static", nullptr,
        WS_CHILD | WS_VISIBLE | WS_GROUP | SS_REALSIZEIMAGE | (useBitmap ? SS_BITMAP : SS_ICON), m.marginX,
        m.marginY, 1, 1, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIconControlId)), nullptr,
        nullptr);
    bool shown = false;
    if (useBitmap && bitmap != nullptr) {
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        shown = true;
    } else if (!useBitmap) {
        HICON icon = state->themeIcon != nullptr ? state->themeIcon.get() : SystemIcon(box, kind);
        if (icon != nullptr) {
            SendMessageW(control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
            shown = true;
        }
    }
    RECT rect = {};
    if (shown && GetWindowRect(control, &rect)) {
        layout.iconW = rect.right - rect.left;
        layout.iconH = rect.bottom - rect.top;
    }
    layout.iconBlock = layout.iconW > 0 ? layout.iconW + m.iconGap : 0;
}

void MsgBox_CreateCheckBox(HWND dialog, MSGBOXSTATE* state, HDC dc, HFONT font, const MSGBOXMETRICS& m,
                           MSGBOXLAYOUT& layout) {
    MSGBOXPLUS* box = state->box;
    if ((box->dwFlags & MBPF_CHECKBOXBELOW) != 0)
        box->dwFlags |= MBPF_CHECKBOXLEFT | MBPF_CHECKBOX;
    if ((box->dwFlags & MBPF_CHECKBOXLEFT) != 0)
        box->dwFlags |= MBPF_CHECKBOX;
    if ((box->dwFlags & MBPF_CHECKBOX) == 0)
        return;
    CMsgBoxString text;
    text.Load(box->hInstance, box->lpszCheckText);
    state->checkBox = CreateWindowExW(0, L"Button", text.get(),
                                      BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 0,
                                      0, 0, dialog, nullptr, nullptr, nullptr);
    SendMessageW(state->checkBox, BM_SETCHECK, box->dwCheckState, 0);
    SetControlFont(state->checkBox, font);
    layout.checkW = MeasureText(dc, text.get(), 0).cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
    layout.checkBlock = m.checkH + m.gapY;
}

// Border widths, the width the title needs beside the caption buttons and, under a
// skinned frame, the smallest size its layout allows.
struct MSGBOXCHROME {
    int chromeW;
    int chromeH;
    int minW;
    int minTrackW;
    int minTrackH;
};

HFONT SystemCaptionFont() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return CreateFontIndirectW(&metrics.lfCaptionFont);
}

int TitleWidth(HDC dc, HFONT font, const wchar_t* title) {
    SelectedObject selected(dc, font);
    return MeasureText(dc, title, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS).cx;
}

// The frame's caption element gives the caption font (a text) or the caption width (an
// image of its own size); borders and the close button come from the current layout.
bool MsgBox_SkinnedChrome(HWND dialog, HDC dc, const wchar_t* title, MSGBOXCHROME& chrome) {
    FWSkin::CSkinFrame* frame = FWSkin::FindSkinFrame(dialog);
    FWSkin::CSkinLayout* layout = frame != nullptr ? frame->CurrentLayout() : nullptr;
    if (layout == nullptr)
        return false;
    chrome.chromeW = layout->GetLeftBorder() + layout->GetRightBorder();
    chrome.chromeH = layout->GetTopBorder() + layout->GetBottomBorder();
    chrome.minTrackW = layout->GetMinTrackWidth();
    chrome.minTrackH = layout->GetMinTrackHeight();
    FWSkin::CSkinBase* caption = frame->FindChild(static_cast<UINT>(-28));
    int imageW = 0;
    HFONT font = nullptr;
    if (caption != nullptr && typeid(*caption) == typeid(FWSkin::CSkinImg))
        imageW = caption->rect.width;
    else if (auto* text = dynamic_cast<FWSkin::CSkinTxt*>(caption))
        font = text->font.GetFont(static_cast<int>(text->attributes));
    GdiObject<HFONT> systemFont(font == nullptr ? SystemCaptionFont() : nullptr);
    int titleW = TitleWidth(dc, font != nullptr ? font : systemFont.get(), title);
    RECT close = {};
    frame->GetSkinRect(SC_CLOSE, &close);
    chrome.minW = std::max(titleW, imageW) + 6 + (close.right - close.left) - chrome.chromeW;
    return true;
}

MSGBOXCHROME MsgBox_Chrome(HWND dialog, HDC dc, const wchar_t* title, const MSGBOXMETRICS& m) {
    MSGBOXCHROME chrome = {};
    if (MsgBox_SkinnedChrome(dialog, dc, title, chrome))
        return chrome;
    RECT window = {}, client = {};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    chrome.chromeW = (window.right - window.left) - (client.right - client.left);
    chrome.chromeH = (window.bottom - window.top) - (client.bottom - client.top);
    GdiObject<HFONT> captionFont(SystemCaptionFont());
    int captionW = TitleWidth(dc, captionFont, title) + 6;
    chrome.minW = captionW + GetSystemMetrics(SM_CXSIZE) - 2 * m.marginX;
    return chrome;
}

void MsgBox_Place(HWND dialog, const MSGBOXPLUS* box, int width, int height) {
    POINT origin = {};
    if ((box->dwFlags & MBPF_POSITION) != 0) {
        origin = {box->x, box->y};
        HWND owner = GetWindow(dialog, GW_OWNER);
        RECT ownerRect = {};
        if (owner != nullptr && GetWindowRect(owner, &ownerRect)) {
            origin.x += ownerRect.left;
            origin.y += ownerRect.top;
        }
    } else {
        RECT reference = {};
        HWND owner = GetWindow(dialog, GW_OWNER);
        // Without an owner to centre on, the work area serves as it does without the flag.
        if ((box->dwFlags & MBPF_CENTERONOWNER) == 0 || owner == nullptr ||
            !GetWindowRect(owner, &reference)) {
            MONITORINFO monitor = {};
            monitor.cbSize = sizeof(monitor);
            GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
            reference = monitor.rcWork;
        }
        origin = {(reference.left + reference.right - width) / 2,
                  (reference.top + reference.bottom - height) / 2};
    }
    SetWindowPos(dialog, nullptr, origin.x, origin.y, width, height,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    SendMessageW(dialog, DM_REPOSITION, 0, 0);
}

void MsgBox_UpdateCountdown(MSGBOXSTATE* state) {
    const wchar_t* marker = StrStrIW(state->text, L"<t>");
    if (marker == nullptr)
        return;
    wchar_t seconds[16];
    std::swprintf(seconds, 16, L"%u", state->box->dwSeconds);
    std::wstring shown(state->text, size_t(marker - state->text));
    shown += seconds;
    shown += marker + 3;
    SetWindowTextW(state->textControl, shown.c_str());
}

BOOL MsgBox_OnInitDialog(HWND dialog, MSGBOXSTATE* state) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    MSGBOXPLUS* box = state->box;
    MSGBOXMETRICS m = MsgBox_Metrics(dialog);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    WindowDC dc(dialog);
    SelectedObject selectedFont(dc, font);
    MSGBOXLAYOUT layout = {};
    if (!MsgBox_CreateButtons(dialog, state, dc, font, m, layout)) {
        state->refused = 1;
        EndDialog(dialog, 0);
        return TRUE;
    }
    DWORD textStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOPREFIX | SS_EDITCONTROL |
                      ((box->dwStyle & MB_RIGHT) != 0 ? SS_RIGHT : SS_LEFT);
    state->textControl =
        CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"Static", state->text, textStyle, 0, 0, 0, 0, dialog,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTextControlId)), nullptr, nullptr);
    SetControlFont(state->textControl, font);
    MsgBox_CreateIcon(dialog, state, m, layout);
    MsgBox_CreateCheckBox(dialog, state, dc, font, m, layout);

    CMsgBoxString caption;
    if (box->lpszCaption != nullptr)
        caption.Load(box->hInstance, box->lpszCaption);
    else
        caption.Load(GetModuleHandleW(L"user32.dll"), MAKEINTRESOURCEW(2));
    SetWindowTextW(dialog, caption.get());
    MSGBOXCHROME chrome = MsgBox_Chrome(dialog, dc, caption.get(), m);

    const UINT textFlags = DT_EXPANDTABS | DT_EDITCONTROL;
    SIZE measured = MeasureText(dc, state->text, textFlags);
    int textH = measured.cy + 2;
    int checkRow = layout.checkW - ((box->dwFlags & MBPF_CHECKBOXLEFT) != 0 ? layout.iconBlock : 0);
    int textW =
        std::max({int(measured.cx), checkRow, std::max(chrome.minW, layout.buttonsWidth) - layout.iconBlock});
    int chromeAll = chrome.chromeW + layout.iconBlock + 2 * m.marginX;
    if (box->cxMin > 0)
        textW = std::max(textW, int(box->cxMin) - chromeAll);
    int maxW = GetDeviceCaps(dc, HORZRES) * 5 / 8 - chromeAll;
    if (textW > maxW) {
        textW = maxW;
        textH = MeasureText(dc, state->text, textFlags | DT_WORDBREAK, textW).cy + 2;
    }
    int width = textW + chromeAll;
    int height = m.marginY + std::max(layout.iconH, textH) + m.gapY + layout.checkBlock + m.buttonH +
                 m.marginY + chrome.chromeH;
    width = std::max(width, chrome.minTrackW);
    height = std::max(height, chrome.minTrackH);
    MsgBox_Place(dialog, box, width, height);

    int textTop = m.marginY + std::max(0, (layout.iconH - textH) / 2);
    MoveWindow(state->textControl, m.marginX + layout.iconBlock, textTop, textW, textH, FALSE);
    int y = std::max(textTop + textH, m.marginY + layout.iconH) + m.gapY;
    bool checkBelow = (box->dwFlags & MBPF_CHECKBOXBELOW) != 0;
    int checkX = m.marginX + ((box->dwFlags & MBPF_CHECKBOXLEFT) != 0 ? 0 : layout.iconBlock);
    if (state->checkBox != nullptr && !checkBelow) {
        MoveWindow(state->checkBox, checkX, y, layout.checkW, m.checkH, FALSE);
        y += layout.checkBlock;
    }
    int x = (box->dwFlags & MBPF_BUTTONSRIGHT) != 0 ? width - chrome.chromeW - m.marginX - layout.buttonsWidth
                                                    : (width - chrome.chromeW - layout.buttonsWidth) / 2;
    for (int i = 0; i < layout.buttonCount; ++i, x += layout.buttonW + m.padX)
        MoveWindow(layout.buttons[i], x, y, layout.buttonW, m.buttonH, FALSE);
    if (state->checkBox != nullptr && checkBelow)
        MoveWindow(state->checkBox, m.marginX, y + m.buttonH + m.gapY, layout.checkW, m.checkH, FALSE);

    if ((box->dwFlags & MBPF_COUNTDOWN) != 0) {
        SetTimer(dialog, kCountdownTimer, 1000, nullptr);
        MsgBox_UpdateCountdown(state);
    }
    if (ReportsWindow(box) && box->phWnd != nullptr)
        *box->phWnd = dialog;
    bool focusSet = MsgBox_FocusDefaultButton(dialog, box, layout.defaultButton);
    if ((box->dwStyle & MB_SETFOREGROUND) != 0)
        SetForegroundWindow(dialog);
    return focusSet ? FALSE : TRUE;
}

void MsgBox_OnHelp(const MSGBOXSTATE* state) {
    const MSGBOXPLUS* box = state->box;
    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.dwContextId = box->dwContextHelpId;
    if (box->lpfnMsgBoxCallback != nullptr)
        box->lpfnMsgBoxCallback(&help);
    else if (box->hwndOwner != nullptr)
        SendMessageW(box->hwndOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}

bool IsCustomButtonId(const MSGBOXPLUS* box, UINT id) {
    for (int i = 0; i < box->cButtons; ++i)
        if (box->pButtons[i].id == id)
            return true;
    return false;
}

void MsgBox_OnCommand(HWND dialog, MSGBOXSTATE* state, WPARAM wParam) {
    UINT id = LOWORD(wParam);
    MSGBOXPLUS* box = state->box;
    switch (id) {
    case 0:
        if (state->checkBox != nullptr)
            box->dwCheckState = static_cast<DWORD>(SendMessageW(state->checkBox, BM_GETCHECK, 0, 0));
        return;
    case IDOK:
    case IDABORT:
    case IDRETRY:
    case IDIGNORE:
    case IDYES:
    case IDNO:
    case IDTRYAGAIN:
    case IDCONTINUE: EndDialog(dialog, id); return;
    case IDCANCEL:
        if (state->cancelAllowed)
            EndDialog(dialog, id);
        return;
    case IDHELP: MsgBox_OnHelp(state); return;
    default:
        if (IsCustomButtonId(box, id))
            EndDialog(dialog, id);
        return;
    }
}

UINT DefaultButtonId(HWND dialog) {
    return LOWORD(DefDlgProcW(dialog, DM_GETDEFID, 0, 0));
}

void MsgBox_OnTimer(HWND dialog, MSGBOXSTATE* state, UINT_PTR timer) {
    if (timer == kCountdownTimer) {
        if (state->box->dwSeconds < 2) {
            KillTimer(dialog, kCountdownTimer);
            EndDialog(dialog, DefaultButtonId(dialog));
            return;
        }
        --state->box->dwSeconds;
        MsgBox_UpdateCountdown(state);
    } else if (timer == kDelayedDefaultTimer) {
        KillTimer(dialog, kDelayedDefaultTimer);
        EnableWindow(GetDlgItem(dialog, static_cast<int>(DefaultButtonId(dialog))), TRUE);
    }
}

void MsgBox_OnNotify(const MSGBOXSTATE* state, WPARAM wParam, LPARAM lParam) {
    const MSGBOXPLUS* box = state->box;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if ((box->dwFlags & MBPF_LINKNOTIFY) == 0 || header == nullptr || header->hwndFrom != state->textControl)
        return;
    if (box->hwndOwner != nullptr && IsWindow(box->hwndOwner))
        SendMessageW(box->hwndOwner, WM_NOTIFY, wParam, lParam);
    else if (box->lpfnMsgBoxCallback != nullptr &&
             !IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(box->lpfnMsgBoxCallback))))
        box->lpfnMsgBoxCallback(reinterpret_cast<HELPINFO*>(lParam));
}

void MsgBox_OnDestroy(const MSGBOXSTATE* state) {
    const MSGBOXPLUS* box = state->box;
    if (ReportsWindow(box) && box->phWnd != nullptr)
        *box->phWnd = nullptr;
}

INT_PTR DispatchMsgBox(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return MsgBox_OnInitDialog(dialog, reinterpret_cast<MSGBOXSTATE*>(lParam));
    auto* state = reinterpret_cast<MSGBOXSTATE*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND: MsgBox_OnCommand(dialog, state, wParam); return TRUE;
    case WM_TIMER: MsgBox_OnTimer(dialog, state, wParam); return TRUE;
    case WM_NOTIFY: MsgBox_OnNotify(state, wParam, lParam); return TRUE;
    case WM_HELP: MsgBox_OnHelp(state); return TRUE;
    case WM_DESTROY: MsgBox_OnDestroy(state); return TRUE;
    default: return FALSE;
    }
}

void RebuildMessageBoxIcons() {
    LoadMessageBoxIcons();
}
const ThemeRebuildRegistration g_MessageBoxRebuild(ThemeRebuildStep::MessageBox, RebuildMessageBoxIcons);

} // namespace

const UINT* MsgBox_StandardButtons(DWORD style, UINT (&ids)[5]) {
    static const UINT kSets[7][4] = {
        {IDOK, IDHELP},
        {IDOK, IDCANCEL, IDHELP},
        {IDABORT, IDRETRY, IDIGNORE, IDHELP},
        {IDYES, IDNO, IDCANCEL, IDHELP},
        {IDYES, IDNO, IDHELP},
        {IDRETRY, IDCANCEL, IDHELP},
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE, IDHELP},
    };
    DWORD type = std::min<DWORD>(style & MB_TYPEMASK, 6);
    int count = 0;
    for (UINT id : kSets[type])
        if (id != 0 && (id != IDHELP || (style & MB_HELP) != 0))
            ids[count++] = id;
    ids[count] = 0;
    return ids;
}

INT_PTR CALLBACK MsgBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchMsgBox(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

int MessageBoxPlusUnformatted(MSGBOXPLUS* box) {
    return MsgBox_Show(box, nullptr);
}

KALVOX_API int vMessageBoxPlus(MSGBOXPLUS* box, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    int result = MsgBox_Show(box, &copy);
    va_end(copy);
    return result;
}

KALVOX_API int MessageBoxPlus(MSGBOXPLUS* box, ...) {
    va_list arguments;
    va_start(arguments, box);
    int result = MsgBox_Show(box, &arguments);
    va_end(arguments);
    return result;
}

bool LoadMessageBoxIcons() {
    delete g_ThemeIcons;
    g_ThemeIcons = nullptr;
    if (g_MessageBoxIconFile == nullptr || g_MessageBoxIconFile[0] == 0)
        return false;
    wchar_t path[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, g_MessageBoxIconFile, -1, path, MAX_PATH) <= 0)
        return false;
    auto* icons = new (std::nothrow) BmpHandle;
    if (icons == nullptr)
        return false;
    if (!icons->LoadPNG(path)) {
        delete icons;
        return false;
    }
    g_ThemeIcons = icons;
    return true;
}
