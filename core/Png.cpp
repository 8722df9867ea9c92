/*
 * Turns PNG data from files or module resources into 32-bit DIB sections and alpha icons, and cuts
 * message-box icons out of the theme's strip. The exports hold a GDI+ reference for the whole call
 * while the image is decoded into a Gdiplus::Bitmap. BitmapToHBitmap then rejects failed decodes
 * and picks the pixel format, and CreateDIBSectionFromBitmap copies the pixels. The shorter
 * overloads ask for premultiplied alpha, while the icon path asks for straight alpha.
 */
#include "core/Png.h"

#include "core/BmpHandle.h"
#include "core/GdiHolders.h"
#include "core/StringConvert.h"
#include "core/ThemeRecords.h"
#include "KalvoxImages.h"

namespace {

constexpr DWORD kPremultiplied = 1;

// The message-box icons in the order of the theme's strip.
constexpr WORD kFirstThemeIcon = 32513; // IDI_HAND
constexpr int kThemeIconCount = 4;

// The bitmap is local to this helper so that it is destroyed before the exporting caller's
// CGdiplusReference lets go of GDI+.
HBITMAP LoadPngFile(const wchar_t* path, DWORD flags) {
    Gdiplus::Bitmap bitmap(path, FALSE);
    return BitmapToHBitmap(&bitmap, flags);
}

HBITMAP LoadPngResource(HINSTANCE module, const wchar_t* name, DWORD flags) {
    Gdiplus::Bitmap* bitmap = CreateBitmapFromPngResource(module, name);
    HBITMAP result = BitmapToHBitmap(bitmap, flags);
    delete bitmap;
    return result;
}

// A monochrome bitmap with every bit 0: with it the icon is drawn from its colour
// bitmap's alpha alone.
HBITMAP CreateEmptyMask(int width, int height) {
    // With null bits CreateBitmap leaves the content undefined, hence the BLACKNESS fill below.
    GdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, nullptr));
    MemoryDC dc(nullptr);
    if (mask == nullptr || dc == nullptr)
        return nullptr;
    SelectedObject selected(dc, mask);
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    return mask.release();
}

} // namespace

HICON CreateAlphaIcon(HBITMAP colour) {
    BITMAP description = {};
    if (colour == nullptr || GetObjectW(colour, sizeof(description), &description) == 0)
        return nullptr;
    GdiObject<HBITMAP> mask(CreateEmptyMask(description.bmWidth, description.bmHeight));
    if (mask == nullptr)
        return nullptr;
    // TRUE makes an icon, not a cursor, so the hotspot zeros are ignored. CreateIconIndirect
    // copies both bitmaps: the mask can be freed on return.
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    return CreateIconIndirect(&info);
}

HBITMAP BitmapToHBitmap(Gdiplus::Bitmap* bitmap, DWORD flags) {
    // A Gdiplus::Bitmap constructor reports a missing or undecodable image only through this
    // status.
    if (bitmap == nullptr || bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return CreateDIBSectionFromBitmap(bitmap, (flags & kPremultiplied) ? PixelFormat32bppPARGB
                                                                       : PixelFormat32bppARGB);
}

HBITMAP CreateDIBSectionFromBitmap(Gdiplus::Bitmap* bitmap, Gdiplus::PixelFormat format) {
    CGdiplusToken nested;
    UINT width = bitmap->GetWidth();
    UINT height = bitmap->GetHeight();
    // The width limit keeps width * 4 within a signed INT for the negative stride below.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF / 4 || height > 0x7FFFFFFF)
        return nullptr;
    void* bits = nullptr;
    HBITMAP dib = CreateDib32(nullptr, int(width), int(height), &bits);
    if (dib == nullptr)
        return nullptr;
    // The buffer starts at the DIB's last row and walks backwards, so that GDI+ writes
    // the top image row where a bottom-up DIB keeps it.
    Gdiplus::BitmapData data = {};
    data.Width = width;
    data.Height = height;
    data.Stride = -INT(width * 4);
    data.PixelFormat = format;
    // For a 2 x 3 image the stride is -8 and Scan0 is bits + 16, so the rows land at offsets 16, 8
    // and 0.
    data.Scan0 = static_cast<BYTE*>(bits) + size_t(height - 1) * width * 4;
    Gdiplus::Rect area(0, 0, INT(width), INT(height));
    // ImageLockModeUserInputBuf makes GDI+ convert straight into the DIB's memory instead of a
    // buffer of its own.
    if (bitmap->LockBits(&area, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format,
                         &data) == Gdiplus::Ok)
        bitmap->UnlockBits(&data);
    return dib;
}

Gdiplus::Bitmap* CreateBitmapFromPngResource(HINSTANCE module, const wchar_t* name) {
    CGdiplusToken nested;
    HRSRC resource = FindResourceW(module, name, L"PNG");
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    IStream* stream = nullptr;
    // TRUE hands the stream its memory, which goes with the last reference.
    if (bytes == nullptr || CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK)
        return nullptr;
    ULONG written = 0;
    stream->Write(bytes, SizeofResource(module, resource), &written);
    LARGE_INTEGER start = {};
    // Writing left the position at the end; decoding has to start at the first byte.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Gdiplus::Bitmap* bitmap = new Gdiplus::Bitmap(stream, FALSE);
    stream->Release();
    return bitmap;
}

KALVOX_API HBITMAP LoadPNG(const wchar_t* path, DWORD flags) {
    if (path == nullptr)
        return nullptr;
    CGdiplusReference gdiplus;
    return LoadPngFile(path, flags);
}

KALVOX_API HBITMAP LoadPNG(const wchar_t* path) {
    return LoadPNG(path, kPremultiplied);
}

KALVOX_API HBITMAP LoadPNG(const char* path) {
    if (path == nullptr)
        return nullptr;
    CConvertedString wide(path);
    return wide.get() ? LoadPNG(wide.get(), kPremultiplied) : nullptr;
}

KALVOX_API HBITMAP LoadPNGFromResource(HINSTANCE module, const wchar_t* name, DWORD flags) {
    CGdiplusReference gdiplus;
    return LoadPngResource(module, name, flags);
}

KALVOX_API HBITMAP LoadPNGFromResource(HINSTANCE module, const wchar_t* name) {
    return LoadPNGFromResource(module, name, kPremultiplied);
}

KALVOX_API HICON LoadIconFromPNGResource(HINSTANCE module, const wchar_t* name) {
    CGdiplusReference gdiplus;
    // Flags 0 keeps the alpha straight, as CreateAlphaIcon needs.
    GdiObject<HBITMAP> color(LoadPngResource(module, name, 0));
    return color != nullptr ? CreateAlphaIcon(color) : nullptr;
}

KALVOX_API HBITMAP LoadThemeIcon(const wchar_t* id) {
    CGdiplusReference gdiplus;
    // Id 32515 gives index 2; in a strip 128 wide the cell is 32 wide and starts at x = 64. Ids
    // 32512 and 32517 give -1 and 4, and both are refused.
    int index = int(LOWORD(reinterpret_cast<ULONG_PTR>(id))) - kFirstThemeIcon;
    if (index < 0 || index >= kThemeIconCount || g_ThemeIcons == nullptr)
        return nullptr;
    SIZE strip = g_ThemeIcons->GetSize();
    int cellWidth = strip.cx / kThemeIconCount;
    SKINRECT cell = {index * cellWidth, 0, cellWidth, strip.cy};
    return g_ThemeIcons->CopyRect(&cell);
}
