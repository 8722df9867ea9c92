// The animation page: an AVI clip in an animation control ("SysAnimate32") with
// ACS_TRANSPARENT over the page's theme background, stopped on a frame from the middle
// of the clip. Once the restyling has taken the class over, this is the library's own
// control. The clip, a disc crossing a key-coloured field in 8-bit colour, is written
// here.
#include "DemoPage.h"

#include <commctrl.h>

#include "KalvoxTheme.h"

#include <string>

namespace {

constexpr int kClipWidth = 160;
constexpr int kClipHeight = 96;
constexpr int kClipFrames = kDemoClipFrames;

void Put32(std::string& out, unsigned value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

std::string Chunk(const char* id, const std::string& data) {
    std::string out(id, 4);
    Put32(out, unsigned(data.size()));
    out += data;
    if (data.size() & 1)
        out.push_back('\0');
    return out;
}

// Palette index 0 is the key colour (the top-left pixel), 1 the disc, 2 its rim; rows
// bottom first, 160 bytes each.
std::string Frame(int frame) {
    int cx = 20 + frame * (kClipWidth - 40) / (kClipFrames - 1), cy = kClipHeight / 2;
    std::string out;
    for (int y = kClipHeight - 1; y >= 0; --y)
        for (int x = 0; x < kClipWidth; ++x) {
            int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            out.push_back(char(d <= 14 * 14 ? 1 : d <= 18 * 18 ? 2 : 0));
        }
    return out;
}

std::string WriteClip() {
    std::string main;
    for (unsigned value : {66666u, 0u, 0u, 0x10u, unsigned(kClipFrames), 0u, 1u, 0u, unsigned(kClipWidth),
                           unsigned(kClipHeight), 0u, 0u, 0u, 0u})
        Put32(main, value);
    std::string stream = "vidsDIB ";
    for (unsigned value : {0u, 0u, 0u, 1u, 15u, 0u, unsigned(kClipFrames), 0u, 0xFFFFFFFFu, 0u, 0u, 0u,
                           unsigned(kClipWidth), unsigned(kClipHeight)})
        Put32(stream, value);
    std::string format;
    for (unsigned value :
         {40u, unsigned(kClipWidth), unsigned(kClipHeight), 0x00080001u, 0u, 0u, 0u, 0u, 3u, 0u})
        Put32(format, value);
    for (unsigned colour : {0x00FF00FFu, 0x00E08020u, 0x00603010u})
        Put32(format, colour);
    std::string movie = "movi";
    for (int i = 0; i < kClipFrames; ++i)
        movie += Chunk("00db", Frame(i));
    std::string streamList = Chunk("LIST", "strl" + Chunk("strh", stream) + Chunk("strf", format));
    std::string headers = Chunk("LIST", "hdrl" + Chunk("avih", main) + streamList);
    return Chunk("RIFF", "AVI " + headers + Chunk("LIST", movie));
}

} // namespace

std::wstring SaveDemoClip() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"kalvox-demo-disc.avi";
    std::string bytes = WriteClip();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

namespace {

HWND CreateAnimationPage(const DemoContext& context) {
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&init);
    RegisterPageClass(context.instance, L"KalvoxDemo.Animation", ThemeBackgroundPageProc);
    HWND page =
        CreateWindowW(L"KalvoxDemo.Animation", L"Kalvox64 - animation", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      40, 40, 400, 220, nullptr, nullptr, context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    HWND animation = CreateWindowW(ANIMATE_CLASSW, L"", WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT | ACS_CENTER,
                                   20, 20, 340, 130, page, HMENU(1), context.instance, nullptr);
    std::wstring clip = SaveDemoClip();
    SendMessageW(animation, ACM_OPENW, 0, reinterpret_cast<LPARAM>(clip.c_str()));
    SendMessageW(animation, ACM_PLAY, 1, MAKELPARAM(kClipFrames / 2, kClipFrames / 2));
    ShowWindow(page, SW_SHOW);
    return page;
}

DemoPageRegistrar g_AnimationPage("51-animation", CreateAnimationPage);

} // namespace
