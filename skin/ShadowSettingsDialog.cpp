#include "skin/ShadowSettingsDialog.h"

#include "core/Library.h"
#include "KalvoxRestyle.h"
#include "KalvoxSkin.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

const int kShadowSettingsDialog = 105;

// One per open dialog: the window whose shadow it tunes.
struct ShadowSettingsRecord {
    HWND window;
};

// The creation parameter: the dialog adopts the record at WM_INITDIALOG, so that a
// creation that fails before it knows to free the record itself.
struct ShadowSettingsCreation {
    ShadowSettingsRecord* record;
    bool adopted;
};

struct SliderRange {
    int id;
    int low;
    int high;
};

const SliderRange kSliders[] = {
    {IDC_SHADOW_SIZE, -20, 20},    {IDC_SHADOW_OFFSETX, -20, 20}, {IDC_SHADOW_OFFSETY, -20, 20},
    {IDC_SHADOW_SHARPNESS, 0, 20}, {IDC_SHADOW_DARKNESS, 0, 255}, {IDC_SHADOW_RED, 0, 255},
    {IDC_SHADOW_GREEN, 0, 255},    {IDC_SHADOW_BLUE, 0, 255},
};

// Null before WM_INITDIALOG has stored the record, after WM_DESTROY, and in a dialog opened
// without one.
ShadowSettingsRecord* GetRecord(HWND dialog) {
    return reinterpret_cast<ShadowSettingsRecord*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void SetSlider(HWND dialog, int id, int position) {
    SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

int Slider(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

// Each end on its own: TBM_SETRANGE's two halves are unsigned, so a negative minimum
// would come out as a large one.
void SetRange(HWND dialog, const SliderRange& slider) {
    SendDlgItemMessageW(dialog, slider.id, TBM_SETRANGEMIN, FALSE, slider.low);
    SendDlgItemMessageW(dialog, slider.id, TBM_SETRANGEMAX, TRUE, slider.high);
}

void ShadowSettingsDlg_OnInitDialog(HWND dialog, ShadowSettingsCreation* creation) {
    // Opened from the template by anyone but SkinShadowSettingsDlg: no window to tune.
    if (creation == nullptr || creation->record == nullptr)
        return;
    ShadowSettingsRecord* record = creation->record;
    creation->adopted = true;
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    // Ranges come before positions, because a trackbar clamps a new position to its current range:
    // a darkness of 200 would be cut to 100 under the default range of 0 to 100.
    for (const SliderRange& slider : kSliders)
        SetRange(dialog, slider);
    int darkness = 0, sharpness = 0, size = 0, offsetX = 0, offsetY = 0;
    DWORD colour = 0;
    GetSkinShadowParameters(record->window, &darkness, &sharpness, &size, &offsetX, &offsetY, &colour);
    SetSlider(dialog, IDC_SHADOW_SIZE, size);
    SetSlider(dialog, IDC_SHADOW_OFFSETX, offsetX);
    SetSlider(dialog, IDC_SHADOW_OFFSETY, offsetY);
    SetSlider(dialog, IDC_SHADOW_SHARPNESS, sharpness);
    SetSlider(dialog, IDC_SHADOW_DARKNESS, darkness);
    // A colour value holds red in its lowest byte: 0x804020 sets red to 0x20, green to 0x40 and
    // blue to 0x80. The scroll handler packs the bytes back in the same order.
    SetSlider(dialog, IDC_SHADOW_RED, colour & 0xFF);
    SetSlider(dialog, IDC_SHADOW_GREEN, (colour >> 8) & 0xFF);
    SetSlider(dialog, IDC_SHADOW_BLUE, (colour >> 16) & 0xFF);
}

// Whichever slider moved, all eight values are applied together.
void ShadowSettingsDlg_OnHScroll(HWND dialog) {
    const ShadowSettingsRecord* record = GetRecord(dialog);
    if (record == nullptr)
        return;
    COLORREF colour =
        static_cast<COLORREF>(Slider(dialog, IDC_SHADOW_RED) | Slider(dialog, IDC_SHADOW_GREEN) << 8 |
                              Slider(dialog, IDC_SHADOW_BLUE) << 16);
    SetSkinShadowParameters(record->window, Slider(dialog, IDC_SHADOW_DARKNESS),
                            Slider(dialog, IDC_SHADOW_SHARPNESS), Slider(dialog, IDC_SHADOW_SIZE),
                            Slider(dialog, IDC_SHADOW_OFFSETX), Slider(dialog, IDC_SHADOW_OFFSETY), colour);
}

void ShadowSettingsDlg_OnDestroy(HWND dialog) {
    std::free(GetRecord(dialog));
    // Cleared because messages can still arrive after WM_DESTROY, and GetRecord must not hand them
    // the freed record.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
}

// A dialog procedure's return value only says whether it handled the message; the result for the
// sender goes through DWLP_MSGRESULT. It is set last, since a nested message could overwrite it.
INT_PTR Handled(HWND dialog, LRESULT result) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        ShadowSettingsDlg_OnInitDialog(dialog, reinterpret_cast<ShadowSettingsCreation*>(lParam));
        return TRUE;
    case WM_HSCROLL: ShadowSettingsDlg_OnHScroll(dialog); return Handled(dialog, 0);
    case WM_COMMAND:
        // The dialog manager also turns the close box into IDCANCEL. A modeless dialog is ended
        // with DestroyWindow; EndDialog is for modal ones.
        if (LOWORD(wParam) == IDCANCEL)
            DestroyWindow(dialog);
        return Handled(dialog, 0);
    case WM_DESTROY: ShadowSettingsDlg_OnDestroy(dialog); return Handled(dialog, 0);
    // The dialog keeps the stock look: it clears the restyling's flag word.
    case WM_GSD_QUERYOPTIONS:
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = 0;
        return Handled(dialog, 1);
    default: return FALSE;
    }
}

} // namespace

// Stops exceptions here, as they must not unwind through the system code that calls the procedure.
// FALSE then leaves the message to default handling.
INT_PTR CALLBACK ShadowSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Dispatch(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

KALVOX_API HWND SkinShadowSettingsDlg(HWND window) {
    // Adds the shadow option and keeps the others. It stays on even if creating the dialog fails
    // afterwards.
    if (!SetSkinOptions(window, GetSkinOptions(window) | SKINOPTION_SHADOW))
        return nullptr;
    auto* record = static_cast<ShadowSettingsRecord*>(std::calloc(1, sizeof(ShadowSettingsRecord)));
    if (record == nullptr)
        return nullptr;
    record->window = window;
    // May live on the stack, because WM_INITDIALOG is sent before CreateDialogParamA returns.
    ShadowSettingsCreation creation{record, false};
    HWND dialog = CreateDialogParamA(g_hModule, MAKEINTRESOURCEA(kShadowSettingsDialog), window,
                                     ShadowSettingsDlgProc, reinterpret_cast<LPARAM>(&creation));
    // The flag decides, not the dialog handle: a dialog destroyed during creation also yields
    // null, but its WM_DESTROY has already freed the record.
    if (!creation.adopted)
        std::free(record);
    return dialog;
}
