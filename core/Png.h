// The decoding steps behind the PNG and MNG loaders, shared with the image cache and
// the bitmap holder. Decoding goes through GDI+.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <commctrl.h>

#include "core/GdiplusToken.h"
#include "core/PtrArray.h"

// The decoded frames of an animation, in file order; a frame that did not decode keeps
// its GDI+ status.
typedef CPtrArray<Gdiplus::Bitmap> MngFrameList;

// Holds a reference on the shared GDI+ start-up for the length of a loader call.
class CGdiplusReference {
public:
    CGdiplusReference() : token_(GetGdiplusToken(TRUE, TRUE)) {}
    ~CGdiplusReference() {
        if (token_ != nullptr)
            ReleaseGdiplusToken(token_);
    }
    CGdiplusReference(const CGdiplusReference&) = delete;
    CGdiplusReference& operator=(const CGdiplusReference&) = delete;

private:
    CGdiplusToken* token_;
};

// An icon drawn from the 32-bit bitmap's straight alpha alone; the bitmap stays the
// caller's. Null when it cannot be made.
HICON CreateAlphaIcon(HBITMAP colour);
// Null for a null bitmap or one whose last status is not Ok (the status is reset);
// otherwise a DIB section, premultiplied when flags bit 0 is set.
HBITMAP BitmapToHBitmap(Gdiplus::Bitmap* bitmap, DWORD flags);
// A 32-bit bottom-up DIB section of the bitmap's size holding its pixels, upright, in
// the format; all zero when the pixels cannot be locked; null when it cannot be made.
HBITMAP CreateDIBSectionFromBitmap(Gdiplus::Bitmap* bitmap, Gdiplus::PixelFormat format);
// The "PNG" resource as a GDI+ bitmap (delete it); null when the resource is missing.
Gdiplus::Bitmap* CreateBitmapFromPngResource(HINSTANCE module, const wchar_t* name);

// Decodes every frame of the container into the list. FALSE when the container cannot
// be read; width, height and ticks are written only on success.
BOOL SplitMngFrames(const BYTE* data, UINT size, MngFrameList& frames, UINT* width, UINT* height,
                    UINT* ticksPerSecond);
BOOL LoadMngFramesFromFile(const wchar_t* path, MngFrameList& frames, UINT* width, UINT* height,
                           UINT* ticksPerSecond);
BOOL LoadMngFramesFromResource(HINSTANCE module, const wchar_t* name, MngFrameList& frames, UINT* width,
                               UINT* height, UINT* ticksPerSecond);
// An image list of cx × cy images, one per frame that decoded; consumes the frames.
HIMAGELIST ImageListFromFrames(MngFrameList& frames, int cx, int cy, DWORD flags);
// Deletes every frame bitmap and empties the list.
void DeleteMngFrames(MngFrameList& frames);
