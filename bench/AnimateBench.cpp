// Decoding and drawing every frame of a 320 x 240 clip in each of ffmpeg's three codecs
// (rawvideo, msvideo1, cinepak): the library's animation control against the platform's
// own (the stock "SysAnimate32" procedure, which is not replaced in this program), both
// stepped frame by frame with one-frame ACM_PLAY requests. Goal: at most 1.2 times.
#include <windows.h>
#include <commctrl.h>

#include "core/Library.h"
#include "restyle/AnimateControl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchClock.h"

namespace {

constexpr wchar_t kOwnClass[] = L"KalvoxBenchAnimate";
constexpr int kFrames = 30;

std::string ClipPath(const char* codec) {
    std::string path = std::string("Z:") + KAL_BENCH_CLIPS + "/" + codec + ".avi";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A copy of the clip whose format says bottom-up: the stock control draws nothing of a
// top-down clip (ffmpeg writes its rawvideo top-down), which would make it look fast.
std::string BottomUpCopy(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD count = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &count, nullptr);
    CloseHandle(file);
    size_t format = bytes.find("strf");
    if (format == std::string::npos || format + 20 > bytes.size())
        return std::string();
    LONG height;
    memcpy(&height, &bytes[format + 16], sizeof height);
    height = height < 0 ? -height : height;
    memcpy(&bytes[format + 16], &height, sizeof height);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string copy = std::string(folder) + "kalvox-bench-bottomup.avi";
    file = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &count, nullptr);
    CloseHandle(file);
    return copy;
}

// Whether frame 0 reached the window: its centre is not the background.
bool DrewSomething(HWND control) {
    HDC dc = GetDC(control);
    COLORREF centre = GetPixel(dc, 160, 120);
    ReleaseDC(control, dc);
    return centre != RGB(0x11, 0x22, 0x33);
}

// Median milliseconds of drawing every frame once.
double Measure(HWND control, const std::string& path, bool* drew) {
    if (!SendMessageA(control, ACM_OPENA, 0, reinterpret_cast<LPARAM>(path.c_str())))
        return -1;
    RECT all = {0, 0, 320, 240};
    HDC dc = GetDC(control);
    HBRUSH background = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    FillRect(dc, &all, background);
    DeleteObject(background);
    ReleaseDC(control, dc);
    SendMessageW(control, ACM_PLAY, 1, MAKELPARAM(0, 0));
    *drew = DrewSomething(control);
    std::vector<double> times;
    for (int round = 0; round < 9; ++round) {
        double start = Now();
        for (int frame = 0; frame < kFrames; ++frame)
            SendMessageW(control, ACM_PLAY, 1, MAKELPARAM(frame, frame));
        GdiFlush();
        times.push_back((Now() - start) * 1000.0);
    }
    SendMessageW(control, ACM_OPENA, 0, 0);
    return Median(times);
}

HWND CreateControl(const wchar_t* className, HWND parent) {
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, parent, HMENU(1),
                           GetModuleHandleW(nullptr), nullptr);
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&init);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AnimateWndProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnClass;
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 340, 260, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND stock = CreateControl(ANIMATE_CLASSW, parent);
    HWND own = CreateControl(kOwnClass, parent);
    std::vector<std::pair<std::string, std::string>> clips;
    for (const char* codec : {"rawvideo", "msvideo1", "cinepak"})
        clips.push_back({codec, ClipPath(codec)});
    clips.push_back({"rawvideo, bottom-up copy", BottomUpCopy(ClipPath("rawvideo"))});
    for (const auto& [codec, path] : clips) {
        bool stockDrew = false, ownDrew = false;
        double stockTime = Measure(stock, path, &stockDrew);
        double ownTime = Measure(own, path, &ownDrew);
        if (stockTime < 0 || ownTime < 0) {
            std::printf("%-9s clip %s did not open (stock %s, own %s)\n", codec.c_str(), path.c_str(),
                        stockTime < 0 ? "no" : "yes", ownTime < 0 ? "no" : "yes");
            continue;
        }
        std::printf(
            "%-24s %d frames 320x240: stock %8.3f ms, own %8.3f ms  (%.2f x stock; goal <= 1.20)%s%s\n",
            codec.c_str(), kFrames, stockTime, ownTime, ownTime / stockTime,
            stockDrew ? "" : "  [the stock control draws nothing of this clip]",
            ownDrew ? "" : "  [the library's control draws nothing]");
    }
    DestroyWindow(parent);
    LibraryProcessDetach();
    return 0;
}
