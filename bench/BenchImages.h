// The benchmarks' image figures: one GDI+ decode of a file, and the images that the
// theme's rebuild steps read, for the share of decoding in a theme load.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <string>
#include <vector>

#include "core/ThemeRecords.h"

inline std::wstring Wide(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

// One GDI+ decode of the file into 32-bit premultiplied pixels.
inline void DecodeWithGdiplus(const std::wstring& path) {
    Gdiplus::Bitmap bitmap(path.c_str());
    Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) == Gdiplus::Ok)
        bitmap.UnlockBits(&data);
}

// The images the rebuild steps built so far read from the theme's records.
inline std::vector<std::wstring> RebuildImages() {
    std::vector<std::wstring> images;
    // The push-button image is rebuilt only once the push-button look has made one.
    const char* files[] = {g_PushButtonTheme.Skin != nullptr ? g_PushButtonTheme.ImageFile : nullptr,
                           g_ProgressBarTheme.ImageFile, g_StepBarTheme.ImageFile, g_MessageBoxIconFile};
    for (const char* file : files)
        if (file != nullptr)
            images.push_back(Wide(file));
    return images;
}
