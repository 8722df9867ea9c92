// A host that loads the library itself, restyles, frees it and goes on with dialogs,
// buttons, a message box and a skin button, then loads and restyles again. Its exit code
// names the first step that failed; a crash or a stack overflow ends it otherwise.
//   UnloadHost plain                  load and free without restyling
//   UnloadHost restyle THEME SKINFILE the whole round
#include <windows.h>

#include <cstring>

#include "support/DialogTemplate.h"
#include "support/ModalDriver.h"
#include "UnloadHostSteps.h"
#include "KalvoxRestyle.h"
#include "KalvoxSkinButton.h"
#include "KalvoxTheme.h"

namespace {

const wchar_t kLibrary[] = L"Kalvox64.dll";

template <typename Function> Function Export(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// A restyled dialog with a button and a static, shown, painted and ended.
bool DialogWorks() {
    DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 60,
                                  {{L"Button", L"Push", IDOK, BS_PUSHBUTTON, 5, 5, 50, 14},
                                   {L"Button", L"Check", 2, BS_AUTOCHECKBOX, 5, 22, 50, 10},
                                   {L"Static", L"Text", 3, SS_LEFT, 5, 35, 50, 10}});
    HWND dialog = CreateTestDialog(dialogTemplate);
    if (dialog == nullptr)
        return false;
    UpdateWindow(dialog);
    SendDlgItemMessageW(dialog, 2, BM_CLICK, 0, 0);
    bool checked = IsDlgButtonChecked(dialog, 2) == BST_CHECKED;
    SetDlgItemTextW(dialog, 3, L"Other");
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    DestroyWindow(dialog);
    return checked;
}

bool ButtonWorks() {
    HWND button = CreateWindowExW(0, L"Button", L"Alone", WS_POPUP | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 80,
                                  20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (button == nullptr)
        return false;
    UpdateWindow(button);
    SendMessageW(button, BM_CLICK, 0, 0);
    bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    DestroyWindow(button);
    return checked;
}

bool MessageBoxWorks() {
    ModalDriver driver([](HWND box) {
        PressButton(box, IDOK);
        return true;
    });
    return MessageBoxW(nullptr, L"Still here", L"Unload", MB_OKCANCEL) == IDOK && driver.done();
}

// The skin button made before the library was freed paints and clicks; a new window of
// its class is created and destroyed.
bool SkinButtonWorks(HWND button) {
    if (!IsWindow(button))
        return false;
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    SendMessageW(button, BM_CLICK, 0, 0);
    HWND another = CreateWindowExW(0, L"SkinButton", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (another != nullptr)
        DestroyWindow(another);
    return IsWindow(button) != FALSE;
}

int Plain() {
    HMODULE library = LoadLibraryW(kLibrary);
    if (library == nullptr)
        return kNoLibrary;
    if (!FreeLibrary(library))
        return kFreeFailed;
    return GetModuleHandleW(kLibrary) == nullptr ? kSucceeded : kStillLoaded;
}

int Restyle(const char* theme, const char* skinFile) {
    HMODULE library = LoadLibraryW(kLibrary);
    if (library == nullptr)
        return kNoLibrary;
    auto load = Export<bool (*)(const char*, DWORD)>(library, "_Z15LoadColorSchemePKcm");
    auto subclass = Export<decltype(&GlobalSubclassDialog)>(library, "_Z20GlobalSubclassDialogv");
    auto skinButton = Export<decltype(&CreateSkinButton)>(library, "_Z16CreateSkinButtonP6HWND__jPKcS2_ii");
    if (load == nullptr || subclass == nullptr || skinButton == nullptr)
        return kNoExport;
    load(theme, 0);
    subclass();
    HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    HWND button = skinButton(parent, 7, skinFile, "One", 5, 5);
    if (button == nullptr)
        return kNoSkinButton;
    if (!FreeLibrary(library))
        return kFreeFailed;
    if (!DialogWorks())
        return kDialogFailed;
    if (!ButtonWorks())
        return kButtonFailed;
    if (!MessageBoxWorks())
        return kMessageBoxFailed;
    if (!SkinButtonWorks(button))
        return kSkinButtonFailed;

    library = LoadLibraryW(kLibrary);
    subclass = library != nullptr
                   ? Export<decltype(&GlobalSubclassDialog)>(library, "_Z20GlobalSubclassDialogv")
                   : nullptr;
    if (subclass == nullptr)
        return kNoLibrary;
    subclass();
    if (!DialogWorks() || !ButtonWorks() || !MessageBoxWorks())
        return kReloadFailed;
    DestroyWindow(parent);
    return kSucceeded;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "plain") == 0)
        return Plain();
    if (argc == 4 && std::strcmp(argv[1], "restyle") == 0)
        return Restyle(argv[2], argv[3]);
    return kBadArguments;
}
