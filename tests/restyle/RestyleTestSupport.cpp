#include "RestyleTestSupport.h"

#include "KalvoxTheme.h"

#include <commctrl.h>

#include <cstring>

namespace {

int Channel(COLORREF c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

} // namespace

// Interpolates each channel in integers, truncating toward zero. From 200 to 100 over 50 rows, row
// 10 gives 200 + 10 * -100 / 50 = 180. The height is a divisor and must not be 0.
COLORREF ExpectedDialogRow(int y, int height) {
    COLORREF a = g_Colors.Dialog.Background.from, b = g_Colors.Dialog.Background.to;
    int channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = Channel(a, i * 8) + y * (Channel(b, i * 8) - Channel(a, i * 8)) / height;
    return RGB(channels[0], channels[1], channels[2]);
}

SIZE ClientSize(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

Painted::Painted(HWND window, UINT message, LPARAM lParam, DWORD fill)
    : DibSurface(ClientSize(window).cx, ClientSize(window).cy) {
    // Filling comes before the message, so pixels the window leaves unpainted keep the fill colour
    // and stand out.
    Fill(fill);
    result = SendMessageW(window, message, reinterpret_cast<WPARAM>(dc()), lParam);
    // GDI may batch its drawing; the flush completes it before anyone reads the pixels directly.
    GdiFlush();
}

// Walks the import table of the running executable in memory. The result points at the live slot,
// so reading it shows the address that calls currently go to.
PROC* ProgramImportSlot(const char* function) {
    auto base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto nt =
        reinterpret_cast<IMAGE_NT_HEADERS64*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        // Without the original thunks there are no names to search, because the loader has
        // overwritten the other array with addresses.
        if (lstrcmpiA(reinterpret_cast<char*>(base + descriptor->Name), "user32.dll") != 0 ||
            descriptor->OriginalFirstThunk == 0)
            continue;
        // The two arrays run in parallel: the name at index i belongs to the slot at index i.
        auto names = reinterpret_cast<IMAGE_THUNK_DATA64*>(base + descriptor->OriginalFirstThunk);
        auto slots = reinterpret_cast<PROC*>(base + descriptor->FirstThunk);
        for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL64(names[i].u1.Ordinal))
                continue;
            auto byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) == 0)
                return &slots[i];
        }
    }
    return nullptr;
}

// The order is part of the contract: tests address entries by index, and g_ProceduresBefore uses
// the same positions.
const wchar_t* const kRestyledClasses[kRestyledClassCount] = {L"#32770",
                                                              L"Button",
                                                              L"Static",
                                                              L"SysTabControl32",
                                                              L"msctls_trackbar32",
                                                              L"ReBarWindow32",
                                                              L"msctls_progress32",
                                                              L"SysAnimate32"};
WNDPROC g_ProceduresBefore[kRestyledClassCount];

WNDPROC ClassProcOf(const wchar_t* className) {
    HWND window = CreateWindowExW(0, className, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return nullptr;
    auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
    DestroyWindow(window);
    return procedure;
}

void KeepStockClassProcedures() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                           ICC_PROGRESS_CLASS | ICC_COOL_CLASSES |
                                                           ICC_ANIMATE_CLASS};
    // Classes not yet registered would make ClassProcOf return null.
    InitCommonControlsEx(&controls);
    for (int i = 0; i < kRestyledClassCount; ++i)
        g_ProceduresBefore[i] = ClassProcOf(kRestyledClasses[i]);
}
