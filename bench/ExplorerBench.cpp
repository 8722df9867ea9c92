// The explorer bar: a full repaint and one scroll step of a bar of 20 groups of 10 items,
// 1080 pixels tall, against a stock list view showing 200 items in the same area; and
// loading the colour-scheme definition file against GetPrivateProfileStringA reads of
// the same keys, all in the same run.
//   ExplorerBench.exe [colour-scheme file] [image-look file]
//   (default: samples\themes\Kalvo\explorer-schemes.ebd and explorer.ebd of the source tree)
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include "KalvoxPanels.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "panels/ExplorerBar.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchFiles.h"

namespace {

// Windows are painted into one off-screen bitmap through WM_PRINTCLIENT, so the parent is never
// shown and the screen plays no part in the timings. main runs BenchPaint once per look, and each
// run builds a fresh bar and list view, times them and destroys them. BenchLoad then times the
// parsing of a definition file alone, without painting. TimePaints returns seconds, which the
// printing code scales to microseconds.
constexpr int kWidth = 300;
constexpr int kHeight = 1080;

std::string SampleFile(const char* name) {
    return SourceFolder() + "\\samples\\themes\\Kalvo\\" + name;
}

// A 32-bit DIB section in a memory DC, the target of every WM_PRINTCLIENT.
struct Target {
    Target() {
        BITMAPINFO info = {};
        // The negative height makes the bitmap top-down, with its first row at the start of the
        // memory.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
    }
    // The bitmap must leave the DC before it can be deleted, hence the stored previous object.
    ~Target() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// Returns the median seconds of count paints. The before callback runs inside the timed span, so
// with a step function a sample covers the scroll and the repaint that follows; a null callback
// times the repaint alone. GdiFlush keeps queued drawing from slipping into the next sample.
double TimePaints(HWND window, HDC dc, int count, void (*before)(HWND)) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        double start = Now();
        if (before != nullptr)
            before(window);
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        samples.push_back(Now() - start);
    }
    return Median(samples);
}

// Fills the bar with 200 items numbered on through the groups: g = 3, i = 4 gives "Item 35" with
// id 35. The definition is loaded last, onto a filled bar; an empty one skips the load and leaves
// the bar's initial look.
HWND MakeBar(HWND parent, const std::wstring& definition) {
    HWND bar = CreateExplorerBarWindow(parent, 1, 0, 0, kWidth, kHeight);
    for (int g = 0; g < 20; ++g) {
        std::wstring caption = L"Group " + std::to_wstring(g + 1);
        EBGROUP group = {sizeof(group), 0, {caption.c_str()}, static_cast<UINT>(g), 0, 0, {}};
        SendMessageW(bar, EBM_INSERTGROUPW, g, reinterpret_cast<LPARAM>(&group));
        for (int i = 0; i < 10; ++i) {
            std::wstring text = L"Item " + std::to_wstring(g * 10 + i + 1);
            EBITEM item = {sizeof(item), -1, {text.c_str()}, static_cast<UINT>(g * 10 + i + 1), i % 4, 0};
            SendMessageW(bar, EBM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageW(bar, EBM_SELECTITEM, 15, TRUE);
    if (!definition.empty())
        SendMessageW(bar, EBM_LOADSCHEMEW, 0, reinterpret_cast<LPARAM>(definition.c_str()));
    return bar;
}

HWND MakeListView(HWND parent) {
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                0, 0, kWidth, kHeight, parent, nullptr, nullptr, nullptr);
    // Report view shows items only once a column exists. It is 20 pixels narrower than the
    // control, which leaves room beside it for the vertical scroll bar.
    LVCOLUMNW column = {LVCF_WIDTH, 0, kWidth - 20};
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 200; ++i) {
        std::wstring text = L"Item " + std::to_wstring(i + 1);
        LVITEMW item = {LVIF_TEXT, i};
        // The cast is needed because LVITEMW also serves for reading text back; inserting an item
        // does not write through the pointer.
        item.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
}

// One scroll step each way, so that every sample starts at the same place.
void BarStep(HWND window) {
    // The direction outlives the call, so an even number of steps is needed to end where they
    // began. BenchPaint takes 200, which also leaves the flag at true for the next look.
    static bool down = true;
    // The control keeps its object pointer in the window's extra bytes at offset 0; BenchPaint and
    // BenchLoad fetch it the same way.
    auto* bar = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(window, 0));
    bar->SetScrollPos(bar->scrollPos + (down ? CDirectUIScroll::kStep : -CDirectUIScroll::kStep));
    down = !down;
}

void ListStep(HWND window) {
    static bool down = true;
    SendMessageW(window, LVM_SCROLL, 0, down ? 5 : -5);
    down = !down;
}

void BenchPaint(HWND parent, const char* look, const std::wstring& definition, HDC dc) {
    HWND bar = MakeBar(parent, definition);
    HWND list = MakeListView(parent);
    auto* control = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(bar, 0));
    // Starting away from the top means that both windows paint from the middle of their content.
    // BarStep then alternates between this position and one step below it.
    control->SetScrollPos(200);
    SendMessageW(list, LVM_SCROLL, 0, 200);
    const int count = 200;
    TimePaints(bar, dc, 10, nullptr); // warm caches
    TimePaints(list, dc, 10, nullptr);
    double barPaint = TimePaints(bar, dc, count, nullptr);
    double listPaint = TimePaints(list, dc, count, nullptr);
    double barStep = TimePaints(bar, dc, count, BarStep);
    double listStep = TimePaints(list, dc, count, ListStep);
    // contentHeight is read through control, so this has to come before the bar's window is
    // destroyed.
    std::printf("%s look (content %d pixels):\n", look, control->contentHeight);
    std::printf("  full repaint: bar %8.1f us, list view %8.1f us, ratio %.2f (goal: at most 2)\n",
                barPaint * 1e6, listPaint * 1e6, barPaint / listPaint);
    std::printf("  scroll step:  bar %8.1f us, list view %8.1f us, ratio %.2f (goal: at most 2)\n",
                barStep * 1e6, listStep * 1e6, barStep / listStep);
    DestroyWindow(bar);
    DestroyWindow(list);
}

void BenchLoad(HWND parent, const std::string& file) {
    auto keys = KeysOf(file);
    // A file that cannot be opened and a file without keys both end up here, since KeysOf returns
    // an empty list for either.
    if (keys.empty()) {
        std::printf("cannot read %s\n", file.c_str());
        return;
    }
    HWND window = MakeBar(parent, L"");
    auto* bar = reinterpret_cast<DirectUI*>(GetWindowLongPtrW(window, 0));
    CConvertedString wide(file.c_str());
    bar->LoadScheme(wide.get()); // warm the file cache
    const int loads = 300;
    double start = Now();
    for (int i = 0; i < loads; ++i)
        bar->LoadScheme(wide.get());
    // This is a mean over 300 loads, not a median, so one slow load raises the figure slightly.
    // The profile reads below are averaged in the same way.
    double perLoad = (Now() - start) / loads;
    const int passes = 10;
    char value[512];
    start = Now();
    // One pass asks for each listed key once, which is what a caller would need to gather the
    // values that LoadScheme reads in one go.
    for (int i = 0; i < passes; ++i)
        for (const auto& [section, key] : keys)
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof(value), file.c_str());
    double perPass = (Now() - start) / passes;
    std::printf("definition file: %s (%zu keys)\n", file.c_str(), keys.size());
    std::printf("  LoadScheme:                      %9.1f us per load\n", perLoad * 1e6);
    std::printf("  GetPrivateProfileStringA by key: %9.1f us per pass\n", perPass * 1e6);
    // The slower side is on top: 2000 us per pass against 50 us per load prints 40.0.
    std::printf("  ratio: LoadScheme is %.1f times faster (goal: at least 20)\n", perPass / perLoad);
    DestroyWindow(window);
}

} // namespace

int main(int argc, char** argv) {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    std::string schemes = argc > 1 ? argv[1] : SampleFile("explorer-schemes.ebd");
    std::string image = argc > 2 ? argv[2] : SampleFile("explorer.ebd");
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                  nullptr, nullptr);
    // Its destructor runs when main returns, after the windows that paint into it are gone.
    Target target;
    BenchPaint(parent, "system-colour", L"", target.dc);
    CConvertedString imageWide(image.c_str());
    BenchPaint(parent, "image", imageWide.get(), target.dc);
    CConvertedString schemesWide(schemes.c_str());
    BenchPaint(parent, "colour-scheme", schemesWide.get(), target.dc);
    BenchLoad(parent, schemes);
    DestroyWindow(parent);
    LibraryProcessDetach();
    return 0;
}
