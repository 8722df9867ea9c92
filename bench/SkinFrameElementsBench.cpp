// Repainting a real skinned frame (sample skin Slate) with its three caption buttons, its
// caption text and a five-part status bar, against the same frame whose buttons, caption
// and bar are image elements in their places (goal: at most 1.3 times), in one run.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KalvoxSkin.h"
#include "bench/BenchClock.h"
#include "core/Library.h"
#include "skin/BarElements.h"
#include "skin/SkinFrame.h"

namespace {

double Measure(const std::function<void()>& run, int rounds = 15, int runsPerRound = 8) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

HWND CreateBenchWindow() {
    // Registers the class on the first call only, as main creates two windows of it.
    static bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinFrameElementsBench";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, L"SkinFrameElementsBench", L"A skinned window with its caption text",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Runs until the queue is empty and then returns, so pending paints do not fall into a timed run.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Expects an absolute path with forward slashes: /a/b becomes Z:\a\b.
std::string WindowsPath(const std::string& unix) {
    std::string path = "Z:";
    for (char c : unix)
        path += c == '/' ? '\\' : c;
    return path;
}

// Opens in binary mode, so the line ends arrive unchanged. A file that cannot be opened gives an
// empty string. Inside this namespace the name hides the Win32 ReadFile.
std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: a to aa turns "aba" into "aabaa" and ends. from must not be
    // empty, as it would then match at each new position without end.
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

// The sample skin with its buttons, caption text and bar turned into image sections, and
// five part pictures; the image is the sample's own.
std::string WriteImageOnlySkin(const std::string& samplePath, const std::string& imagePath) {
    std::string text = ReadFile(samplePath);
    // The brackets belong to the search, so only section headers change, and the settings below
    // them now count for an image section.
    for (const char* name : {"Close", "Minimize", "Maximize", "Restore"})
        ReplaceAll(&text, std::string("[") + name + " Button]", std::string("[") + name + " Image]");
    // Adds a Normal line directly under the new header, so it belongs to that section.
    ReplaceAll(&text, "[Caption Text]", "[Caption Image]\r\nNormal = 60, 4, 8, 20");
    // Matches only the start of a header, so all sections whose names begin with "Statusbar." are
    // renamed at once, for example [Statusbar.Left Image] to [Bar.Left Image].
    ReplaceAll(&text, "[Statusbar.", "[Bar.");
    // The new skin is written to the temp folder, where a bare window.png would not be found, so
    // the picture is named by its full path.
    ReplaceAll(&text, "Image = window.png", "Image = " + imagePath);
    text += "\r\n[Part Image]\r\nWindow = 10, 34, 16, 16\r\nNormal = 136, 64, 16, 16\r\n";
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring wide = std::wstring(folder) + L"kalvox-image-only.skin";
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // An empty path tells main that there is no skin to load.
    if (file == INVALID_HANDLE_VALUE)
        return {};
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return std::string(wide.begin(), wide.end());
}

// Times the painting of the whole frame, which wParam 1 asks for; the message is handled before
// SendMessageW returns.
double NcPaint(HWND window) {
    return Measure([window] { SendMessageW(window, WM_NCPAINT, 1, 0); });
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    const std::string folder = WindowsPath(KAL_SAMPLES_DIR "/skins/Slate");
    const std::string sample = folder + "\\window.skin";
    const std::string imageOnly = WriteImageOnlySkin(sample, folder + "\\window.png");

    HWND elements = CreateBenchWindow();
    HWND images = CreateBenchWindow();
    // The empty path is tested first, so no skin is set when the image-only file could not be
    // written.
    if (imageOnly.empty() || !SetWindowSkin(elements, sample.c_str()) ||
        !SetWindowSkin(images, imageOnly.c_str())) {
        std::printf("the skins do not load\n");
        return 1;
    }
    FWSkin::CSkinFrame* frame = FWSkin::FindSkinFrame(elements);
    // dynamic_cast gives null both when there is no such child and when it is of another class, so
    // one test covers the two cases.
    auto* bar = dynamic_cast<FWSkin::CSkinSb*>(frame->FindChild(FWSkin::kIdStatusbar));
    if (bar == nullptr) {
        std::printf("the sample skin has no status bar\n");
        return 1;
    }
    // The first part takes the fill width and the other four 120 each. They are added at run time,
    // like the part images of the other window.
    for (UINT i = 0; i < 5; ++i)
        bar->InsertPart(frame->profile.get(), 100 + i, i == 0 ? FWSkin::kFillWidth : 120, L"Status part",
                        nullptr, nullptr, i);
    for (const char* section : {"Close Image", "Minimize Image", "Maximize Image"})
        AddSkinChild(images, section, 10 + UINT(section[1]), L"");
    for (const char* section : {"Bar.Left Image", "Bar.Middle Image", "Bar.Right Image"})
        AddSkinChild(images, section, 20 + UINT(section[4]), L"");
    // Adds the same section five times, one picture for each of the bar's five parts in the other
    // window.
    for (UINT i = 0; i < 5; ++i)
        AddSkinChild(images, "Part Image", 100 + i, L"");
    // Both frames drawn active: only one window can be, and the inactive fade is another cost.
    SendMessageW(elements, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(images, WM_NCACTIVATE, TRUE, 0);
    // Handles what the added children and the activation have left in the queue before the clock
    // starts.
    Pump();

    double imagePaint = NcPaint(images), elementPaint = NcPaint(elements);
    // Shows what is being compared: the bar is one entry in the first list and keeps its parts in
    // items, while the other window has a separate entry for each picture.
    std::printf("elements in the list: %zu (bar items %zu) and %zu\n", frame->elements->size(),
                bar->items.size(), FWSkin::FindSkinFrame(images)->elements->size());
    std::printf("WM_NCPAINT 1280x1024, image elements only:          %8.3f ms\n", imagePaint);
    std::printf("WM_NCPAINT 1280x1024, buttons, caption text, 5 parts: %8.3f ms  (%.2f x; goal <= 1.30)\n",
                elementPaint, elementPaint / imagePaint);

    // Both windows carry a skin, so both are destroyed before the library is detached.
    DestroyWindow(images);
    DestroyWindow(elements);
    LibraryProcessDetach();
    return 0;
}
