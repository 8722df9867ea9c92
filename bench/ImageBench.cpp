// Image loading speed: LoadPNG of a large RGBA PNG against the same decode done with
// GDI+ directly, and cached loads of the image object.
#include "core/Library.h"
#include "core/Png.h"
#include "core/Skin.h"
#include "KalvoxImages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchClock.h"

namespace {

// A generated PNG in the temp folder is decoded by two routes in turn, and the medians give the
// cost that LoadPNG adds. The same file then goes through CSkin: one holder keeps its resource
// loaded while short-lived objects load the path again, and comparing resource pointers shows
// whether they shared it. The library has to be started before the first image is made and shut
// down after the last one is released.
constexpr int kSide = 2048;
constexpr int kRounds = 15;
constexpr int kCachedLoads = 1000;

// A 2048 x 2048 RGBA image with smooth colour and alpha ramps and some noise, saved
// with GDI+'s own PNG encoder.
bool WriteLargePng(const wchar_t* path) {
    Gdiplus::Bitmap bitmap(kSide, kSide, PixelFormat32bppARGB);
    Gdiplus::Rect all(0, 0, kSide, kSide);
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return false;
    // The fixed seed gives the same pixels, and so the same decoding work, on every run.
    unsigned seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        UINT* row = reinterpret_cast<UINT*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245 + 12345;
            UINT noise = (seed >> 16) & 0x0F;
            // The ramps just fill a byte across the 2048 pixels: 2047 / 8 is 255 for red and
            // green, and (2047 + 2047) / 16 is 255 for alpha. Noise of 0 to 15 times 8 keeps blue
            // between 0 and 120.
            row[x] = (UINT((x + y) / 16 & 0xFF) << 24) | (UINT(x / 8 & 0xFF) << 16) |
                     (UINT(y / 8 & 0xFF) << 8) | (noise * 8);
        }
    }
    bitmap.UnlockBits(&data);
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return bitmap.Save(path, &png, nullptr) == Gdiplus::Ok;
}

// The same decode without the library: a GDI+ bitmap locked into a DIB section.
HBITMAP DecodeDirectly(const wchar_t* path) {
    Gdiplus::Bitmap bitmap(path, FALSE);
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    UINT width = bitmap.GetWidth(), height = bitmap.GetHeight();
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), LONG(width), LONG(height), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DIB is bottom-up, so the buffer starts at its last row and the stride is negative, which
    // puts the top image row where GDI expects it. For 2048 x 2048 the stride is -8192 and the
    // start lies 2047 * 8192 bytes in.
    Gdiplus::BitmapData data = {width,
                                height,
                                -INT(width * 4),
                                PixelFormat32bppPARGB,
                                static_cast<BYTE*>(bits) + size_t(height - 1) * width * 4,
                                0};
    Gdiplus::Rect all(0, 0, INT(width), INT(height));
    // With the user-buffer flag GDI+ writes straight into the DIB's memory, converting to
    // premultiplied alpha on the way, so no second copy is timed.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppPARGB, &data) == Gdiplus::Ok)
        bitmap.UnlockBits(&data);
    return dib;
}

} // namespace

int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    // GDI+ must be running before WriteLargePng makes its bitmap, and main makes no GdiplusStartup
    // call itself, so the library's start comes first.
    kalStartup(0);
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    // The process id keeps two runs at the same time from writing the same file.
    wsprintfW(path + lstrlenW(path), L"kalvox-bench-%lu.png", GetCurrentProcessId());
    if (!WriteLargePng(path)) {
        std::printf("could not write the test image\n");
        return 1;
    }

    std::vector<double> direct, library;
    DeleteObject(DecodeDirectly(path)); // warm the file cache and the codec
    for (int round = 0; round < kRounds; ++round) {
        double start = Now();
        // Both decodes run in every round, so a slow spell of the machine tends to affect both
        // medians. The null checks and deletions stay outside the timed spans.
        HBITMAP a = DecodeDirectly(path);
        double middle = Now();
        HBITMAP b = LoadPNG(path);
        double end = Now();
        direct.push_back(middle - start);
        library.push_back(end - middle);
        if (a == nullptr || b == nullptr) {
            std::printf("decode failed\n");
            return 1;
        }
        DeleteObject(a);
        DeleteObject(b);
    }
    double d = Median(direct), l = Median(library);
    // The overhead is relative to the direct decode: 40 ms against 42 ms prints +5.0%.
    std::printf(
        "LoadPNG %dx%d RGBA: GDI+ directly %.1f ms, LoadPNG %.1f ms (median of %d): overhead %+.1f%%\n",
        kSide, kSide, d * 1000, l * 1000, kRounds, (l / d - 1) * 100);

    Kalvo::CSkin holder;
    double first = Now();
    holder.LoadFromFile(path);
    double decoded = Now() - first;
    Kalvo::CSkin::SkinResource* entry = holder.resource;
    // The first load counts as one decode if it produced a resource. A later load adds to the
    // count when its resource differs from the holder's, so full sharing prints 1.
    int decodes = entry ? 1 : 0;
    double start = Now();
    for (int i = 0; i < kCachedLoads; ++i) {
        Kalvo::CSkin skin;
        skin.LoadFromFile(path);
        if (skin.resource != entry)
            ++decodes;
    }
    double perLoad = (Now() - start) / kCachedLoads;
    std::printf("ISkin: first load %.1f ms; %d cached loads of one path: %d decode(s) in all, %.2f us per "
                "cached load "
                "(load and unload), cache entries %d\n",
                decoded * 1000, kCachedLoads, decodes, perLoad * 1e6, g_SkinResources.count);
    // holder lives until main returns, which is after kalShutdown, so its resource is released by
    // hand while the library is still up.
    holder.Unload();
    DeleteFileW(path);
    kalShutdown();
    LibraryProcessDetach();
    return 0;
}
