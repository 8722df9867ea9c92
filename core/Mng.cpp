/*
 * Turns MNG animations from a file, a module resource or the theme's settings into image lists.
 * The bytes are split by CMngReader into runs of chunks, each run is rebuilt as a PNG stream of
 * its own and decoded by GDI+, and ImageListFromFrames converts the bitmaps to DIB sections and
 * adds them to the list. The exported functions hold a CGdiplusReference around all of this,
 * because the frame bitmaps have to be deleted while GDI+ is still running. The loaders without a
 * flags argument ask for premultiplied pixels.
 */
#include "core/Png.h"

#include "core/MngChunks.h"
#include "core/Profile.h"
#include "core/StringConvert.h"
#include "core/ThemeRecords.h"
#include "KalvoxImages.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPremultiplied = 1;
constexpr BYTE kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The frame's PNG stream: the signature, then its chunks.
Gdiplus::Bitmap* DecodeFrame(IStream* stream, const BYTE* data, const std::vector<MngSpan>& chunks) {
    ULONG written = 0;
    stream->Write(kPngSignature, sizeof(kPngSignature), &written);
    for (const MngSpan& chunk : chunks)
        stream->Write(data + chunk.offset, chunk.size, &written);
    // The writes leave the position at the end of the stream, and the decoder reads from the
    // current position.
    LARGE_INTEGER start = {};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    // The bitmap is returned even when decoding failed; the failure shows only in its status,
    // which ImageListFromFrames checks.
    return new Gdiplus::Bitmap(stream, FALSE);
}

// The file that the theme's "Animations" section names under the key; empty when none.
std::wstring ThemeAnimationPath(const wchar_t* name) {
    std::string theme = ConvertToAnsi(g_ThemeFilePath);
    std::string key = ConvertToAnsi(name);
    if (theme.empty() || key.empty())
        return std::wstring();
    CProfile profile;
    if (!profile.Open(theme.c_str(), false) || !profile.SelectSection("Animations"))
        return std::wstring();
    char* path = profile.GetPath(nullptr, key.c_str());
    if (path == nullptr)
        return std::wstring();
    CConvertedString wide(path);
    // The path buffer belongs to the caller and is released with free, after the conversion has
    // read it.
    std::free(path);
    profile.Clear();
    return wide.get() ? std::wstring(wide.get()) : std::wstring();
}

// Owns the process-heap block with the file's bytes. Pass it by pointer: a copy would free the
// same block a second time.
class CMngFileData {
public:
    ~CMngFileData() {
        if (block != nullptr)
            HeapFree(GetProcessHeap(), 0, block);
    }
    BYTE* block = nullptr;
    DWORD size = 0;
};

bool ReadWholeFile(const wchar_t* path, CMngFileData* data) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    bool read = false;
    // An empty file counts as a failed read, as does a size that cannot be queried.
    if (size != 0 && size != INVALID_FILE_SIZE) {
        data->block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
        DWORD got = 0;
        // A short read fails too. The block then stays in data, whose destructor frees it.
        read = data->block != nullptr && ReadFile(file, data->block, size, &got, nullptr) && got == size;
        data->size = size;
    }
    CloseHandle(file);
    return read;
}

} // namespace

void DeleteMngFrames(MngFrameList& frames) {
    // Taking the last entry each time lowers the count by one until the list is empty.
    while (frames.count > 0)
        delete frames.RemoveAt(frames.count - 1);
}

BOOL SplitMngFrames(const BYTE* data, UINT size, MngFrameList& frames, UINT* width, UINT* height,
                    UINT* ticksPerSecond) {
    // Entries already in the list are dropped without being deleted, so pass an empty list or one
    // whose bitmaps have another owner.
    while (frames.count > 0)
        frames.RemoveAt(frames.count - 1);
    CMngReader reader(data, size);
    MngHeader header = {};
    if (!reader.Start(&header))
        return FALSE;
    std::vector<MngSpan> chunks;
    // A container with a readable header but no whole frame still succeeds, with an empty list.
    while (reader.NextFrame(&chunks)) {
        IStream* stream = nullptr;
        if (CreateStreamOnHGlobal(nullptr, TRUE, &stream) != S_OK) {
            // Running out of streams discards the frames decoded so far, so a caller that gets
            // FALSE has nothing to delete.
            DeleteMngFrames(frames);
            return FALSE;
        }
        Gdiplus::Bitmap* frame = DecodeFrame(stream, data, chunks);
        // Drops only this function's reference. GDI+ keeps its own on the stream for as long as
        // the bitmap needs it, and the stream's memory goes with the last one.
        stream->Release();
        // A negative index means the list did not take the frame, so nothing else would delete it.
        if (frame != nullptr && frames.Add(frame) < 0)
            delete frame;
    }
    *width = header.width;
    *height = header.height;
    *ticksPerSecond = header.ticksPerSecond;
    return TRUE;
}

BOOL LoadMngFramesFromFile(const wchar_t* path, MngFrameList& frames, UINT* width, UINT* height,
                           UINT* ticksPerSecond) {
    CMngFileData data;
    if (!ReadWholeFile(path, &data))
        return FALSE;
    // The block can go when this returns, because DecodeFrame has written each frame's bytes into
    // a separate stream.
    return SplitMngFrames(data.block, data.size, frames, width, height, ticksPerSecond);
}

BOOL LoadMngFramesFromResource(HINSTANCE module, const wchar_t* name, MngFrameList& frames, UINT* width,
                               UINT* height, UINT* ticksPerSecond) {
    HRSRC resource = FindResourceW(module, name, L"MNG");
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr)
        return FALSE;
    // Resource memory stays with the module, so there is nothing to free here.
    return SplitMngFrames(bytes, SizeofResource(module, resource), frames, width, height, ticksPerSecond);
}

HIMAGELIST ImageListFromFrames(MngFrameList& frames, int cx, int cy, DWORD flags) {
    HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR32, frames.count, 0);
    Gdiplus::PixelFormat format = (flags & kPremultiplied) ? PixelFormat32bppPARGB : PixelFormat32bppARGB;
    for (int i = 0; list != nullptr && i < frames.count; ++i) {
        Gdiplus::Bitmap* frame = frames[i];
        // A failed frame leaves no gap: if the second of three frames does not decode, the third
        // becomes image 1, not 2.
        if (frame->GetLastStatus() != Gdiplus::Ok)
            continue;
        HBITMAP dib = CreateDIBSectionFromBitmap(frame, format);
        if (dib == nullptr)
            continue;
        ImageList_Add(list, dib, nullptr);
        // ImageList_Add copies the pixels, so the section is no longer needed.
        DeleteObject(dib);
    }
    // Runs even when the list could not be created, so the frames are consumed either way.
    DeleteMngFrames(frames);
    return list;
}

namespace {

HIMAGELIST LoadMngFile(const wchar_t* path, UINT& ticksPerSecond, DWORD flags) {
    MngFrameList frames;
    UINT width = 0, height = 0;
    // On failure the frame list is already empty and ticksPerSecond keeps the caller's value.
    if (!LoadMngFramesFromFile(path, frames, &width, &height, &ticksPerSecond))
        return nullptr;
    return ImageListFromFrames(frames, int(width), int(height), flags);
}

HIMAGELIST LoadMngResource(HINSTANCE module, const wchar_t* name, UINT& ticksPerSecond, DWORD flags) {
    MngFrameList frames;
    UINT width = 0, height = 0;
    if (!LoadMngFramesFromResource(module, name, frames, &width, &height, &ticksPerSecond))
        return nullptr;
    return ImageListFromFrames(frames, int(width), int(height), flags);
}

} // namespace

KALVOX_API HIMAGELIST LoadMNG(const wchar_t* path, UINT& ticksPerSecond, DWORD flags) {
    if (path == nullptr)
        return nullptr;
    // Must live past LoadMngFile, whose frame bitmaps are created and deleted inside that call.
    CGdiplusReference gdiplus;
    return LoadMngFile(path, ticksPerSecond, flags);
}

KALVOX_API HIMAGELIST LoadMNG(const char* path, UINT& ticksPerSecond, DWORD flags) {
    if (path == nullptr)
        return nullptr;
    CConvertedString wide(path);
    return wide.get() ? LoadMNG(wide.get(), ticksPerSecond, flags) : nullptr;
}

KALVOX_API HIMAGELIST LoadMNG(const wchar_t* path, UINT& ticksPerSecond) {
    return LoadMNG(path, ticksPerSecond, kPremultiplied);
}

KALVOX_API HIMAGELIST LoadMNG(const char* path, UINT& ticksPerSecond) {
    return LoadMNG(path, ticksPerSecond, kPremultiplied);
}

KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const wchar_t* name, UINT& ticksPerSecond,
                                          DWORD flags) {
    CGdiplusReference gdiplus;
    return LoadMngResource(module, name, ticksPerSecond, flags);
}

KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const char* name, UINT& ticksPerSecond,
                                          DWORD flags) {
    if (name == nullptr)
        return nullptr;
    // An integer id, such as MAKEINTRESOURCEA(101), is a number in pointer form with no text
    // behind it to convert, so it is passed on unchanged.
    if (IS_INTRESOURCE(name))
        return LoadMNGFromResource(module, reinterpret_cast<const wchar_t*>(name), ticksPerSecond, flags);
    CConvertedString wide(name);
    return wide.get() ? LoadMNGFromResource(module, wide.get(), ticksPerSecond, flags) : nullptr;
}

KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const wchar_t* name, UINT& ticksPerSecond) {
    return LoadMNGFromResource(module, name, ticksPerSecond, kPremultiplied);
}

KALVOX_API HIMAGELIST LoadMNGFromResource(HINSTANCE module, const char* name, UINT& ticksPerSecond) {
    return LoadMNGFromResource(module, name, ticksPerSecond, kPremultiplied);
}

KALVOX_API int LoadThemeAnimation(const wchar_t* name, LOADTHEMEANIMATION* out) {
    if (name == nullptr || out == nullptr || g_ThemeFilePath[0] == 0 || !PathFileExistsW(g_ThemeFilePath))
        return 0;
    CGdiplusReference gdiplus;
    std::wstring path = ThemeAnimationPath(name);
    if (path.empty())
        return 0;
    // Declared after the GDI+ reference and therefore destroyed before it.
    MngFrameList frames;
    if (!LoadMngFramesFromFile(path.c_str(), frames, &out->width, &out->height, &out->ticksPerSecond))
        return 0;
    // Flags 0 gives straight alpha, unlike the default of LoadMNG. The result 1 means the
    // animation was read; out->frames is null if the image list could not be created.
    out->frames = ImageListFromFrames(frames, int(out->width), int(out->height), 0);
    return 1;
}
