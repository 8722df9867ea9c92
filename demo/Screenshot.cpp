/*
 * Copies a window's rectangle from the screen into a bitmap and has GDI+ write it as PNG. GDI+ is
 * started and shut down within each call, so callers need no setup. Whatever covers the window on
 * screen ends up in the picture too.
 */
#include "Screenshot.h"

#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <vector>

namespace {

bool FindPngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    if (size == 0)
        return false;
    // Sized in bytes as reported, not as count times the structure size, because the strings the
    // entries point to lie in the same block.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

// Reads the window from the screen: it is visible and on top, and Wine's PrintWindow
// leaves out the frame and the children.
bool SaveWindowScreenshot(HWND window, const wchar_t* path) {
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap must leave the memory DC before GDI+ may read it.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    bool saved = false;
    {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        {
            // The inner block destroys the image before GdiplusShutdown, after which no GDI+
            // object may be touched.
            Gdiplus::Bitmap image(bitmap, nullptr);
            CLSID png;
            saved = FindPngEncoder(&png) && image.Save(path, &png, nullptr) == Gdiplus::Ok;
        }
        Gdiplus::GdiplusShutdown(token);
    }
    DeleteObject(bitmap);
    return saved;
}
