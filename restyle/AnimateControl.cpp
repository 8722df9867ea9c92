/*
 * Implements the window procedure of an animation control that plays AVI clips from a resource or
 * a file. Opening a clip walks its RIFF structure, sets up a decompressor where the format needs
 * one and starts playing; each timer tick then reads, decodes, paints and advances one frame. All
 * state sits in one record in the window's extra bytes, made at WM_NCCREATE and deleted at
 * WM_DESTROY, and the open clip is a single object within it. Repaints reuse the last frame in the
 * buffers without touching the file. Starts and stops are reported to the parent through
 * WM_COMMAND.
 */
#include "restyle/AnimateControl.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <vfw.h>

#include "core/Background.h"
#include "core/GdiHolders.h"
#include "core/StringConvert.h"
#include "restyle/AviStructure.h"
#include "restyle/SubclassData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The project's header structures must match the Windows ones in size, since the clip's format
// bytes are handed to GDI and the codec as a BITMAPINFOHEADER.
static_assert(sizeof(AviMainHeader) == sizeof(MainAVIHeader));
static_assert(sizeof(AviStreamHeader) == sizeof(AVIStreamHeader));
static_assert(sizeof(AviBitmapHeader) == sizeof(BITMAPINFOHEADER));

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// No real colour has this value. It equals CLR_INVALID, so a failed GetPixel leaves the colour
// unset and the next paint samples again.
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;
constexpr DWORD kRepeatForever = 0xFFFFFFFF;
// A decompressor's output format is a header and at most a full colour table.
constexpr LRESULT kMaxOutputFormat = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
// Larger decoded frames are taken as a damaged format rather than allocated.
constexpr uint64_t kMaxOutputImage = 64u << 20;

struct ResourceFreer {
    void operator()(void* resource) const { FreeResource(resource); }
};
struct MmioCloser {
    void operator()(HMMIO file) const { mmioClose(file, 0); }
};
struct CodecCloser {
    void operator()(HIC codec) const {
        // Decompression has to be ended while the codec handle is still open.
        ICDecompressEnd(codec);
        ICClose(codec);
    }
};
struct BitmapDeleter {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};

// Everything that belongs to one open clip; dropping it closes the clip. The file is
// declared after the resource so that a memory file over the resource closes first.
struct AnimateClip {
    std::unique_ptr<void, ResourceFreer> resource;
    std::unique_ptr<HMMIO__, MmioCloser> file;
    AviClip avi;
    std::unique_ptr<HIC__, CodecCloser> codec;
    std::vector<uint8_t> outputFormat;
    std::vector<uint8_t> inputBuffer;
    std::vector<uint8_t> outputBuffer;
    std::unique_ptr<HBITMAP__, BitmapDeleter> frameBitmap;

    // Points into the vector's storage, so the pointer is good only until the format is resized or
    // the clip is dropped.
    BITMAPINFOHEADER* Input() { return reinterpret_cast<BITMAPINFOHEADER*>(avi.format.data()); }
    BITMAPINFOHEADER* Output() { return reinterpret_cast<BITMAPINFOHEADER*>(outputFormat.data()); }
};

struct ANIMATEDATA {
    HWND window = nullptr;
    // The parent at creation time; a later change of parent is not followed.
    HWND notifyWindow = nullptr;
    DWORD style = 0;
    std::unique_ptr<AnimateClip> clip;
    UINT_PTR timer = 0; // non-zero while playing
    // Tells a real window timer from the mere mark of playing that Play puts into timer before the
    // first frame.
    bool timerStarted = false;
    int from = 0;
    // The last frame of the range, itself included.
    int to = 0;
    // Rounds left to play; kRepeatForever is not counted down.
    DWORD repeat = 0;
    // The next frame to read, while the buffers hold the one last drawn.
    int current = 0;
    // Sampled from the first frame painted after a clip is opened, then kept until Free.
    COLORREF transparentColour = kNoTransparentColour;
};

// The multimedia file functions behind the structure walk.
class MmioRiffReader final : public RiffReader {
public:
    explicit MmioRiffReader(HMMIO file) : file_(file) {
        // Measures the file by seeking to its end, then rewinds so that the structure walk begins
        // at the first byte. A failed seek counts as size 0.
        LONG end = mmioSeek(file, 0, SEEK_END);
        size_ = end > 0 ? uint32_t(end) : 0;
        mmioSeek(file, 0, SEEK_SET);
    }

    // A search kind other than the three below leaves the flags at 0, which enters whatever chunk
    // comes next. The caller's chunk is written only on success.
    bool Descend(RiffChunk* chunk, const RiffChunk* parent, Find how, uint32_t fourcc) override {
        MMCKINFO info = {};
        UINT flags = 0;
        if (how == kFindChunk) {
            info.ckid = fourcc;
            flags = MMIO_FINDCHUNK;
        } else if (how == kFindList || how == kFindRiff) {
            info.fccType = fourcc;
            flags = how == kFindList ? MMIO_FINDLIST : MMIO_FINDRIFF;
        }
        // The parent bounds the search, so a chunk beyond its end is not found.
        MMCKINFO parentInfo = parent != nullptr ? ToInfo(*parent) : MMCKINFO{};
        if (mmioDescend(file_, &info, parent != nullptr ? &parentInfo : nullptr, flags) != MMSYSERR_NOERROR)
            return false;
        chunk->id = info.ckid;
        chunk->size = info.cksize;
        chunk->type = info.fccType;
        chunk->dataOffset = info.dwDataOffset;
        return true;
    }
    bool Ascend(const RiffChunk& chunk) override {
        MMCKINFO info = ToInfo(chunk);
        return mmioAscend(file_, &info, 0) == MMSYSERR_NOERROR;
    }
    int32_t Read(void* buffer, int32_t size) override {
        return mmioRead(file_, static_cast<HPSTR>(buffer), size);
    }
    uint32_t FileSize() override { return size_; }

private:
    // The flags field stays 0, which tells mmioAscend that the chunk was not modified and its size
    // needs no rewriting.
    static MMCKINFO ToInfo(const RiffChunk& chunk) {
        MMCKINFO info = {};
        info.ckid = chunk.id;
        info.cksize = chunk.size;
        info.fccType = chunk.type;
        info.dwDataOffset = chunk.dataOffset;
        return info;
    }

    HMMIO file_;
    uint32_t size_ = 0;
};

// The window class must reserve at least a pointer's size of extra window bytes. Null before
// WM_NCCREATE and after WM_DESTROY.
ANIMATEDATA* GetRecord(HWND window) {
    return reinterpret_cast<ANIMATEDATA*>(GetWindowLongPtrW(window, 0));
}

// The send is synchronous: the parent's handler runs, and may send messages back to this control,
// before the call returns. Clip pointers fetched earlier should not be relied on afterwards.
void Notify(const ANIMATEDATA* data, WORD code) {
    WORD id = LOWORD(GetWindowLongPtrW(data->window, GWLP_ID));
    SendMessageA(data->notifyWindow, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(data->window));
}

// The restyled dialog's background under the child. It goes through the background
// protocol, which the restyled dialog answers with its gradient.
void PaintBackgroundUnder(HWND child, HDC dc, const RECT& area) {
    DrawParentBackground(child, dc, &area, 0);
}

// Frames stored in one of these are handed to GDI as they are; the stream handler does
// not tell, since writers also name Video 1 'msvc'.
bool IsDrawnAsStored(const BITMAPINFOHEADER* format) {
    return format->biCompression == BI_RGB || format->biCompression == BI_RLE8 ||
           format->biCompression == BI_BITFIELDS;
}

HMMIO OpenResourceFile(AnimateClip* clip, HINSTANCE instance, const wchar_t* name) {
    HRSRC found = FindResourceW(instance, name, L"AVI");
    if (found == nullptr)
        return nullptr;
    std::unique_ptr<void, ResourceFreer> resource(LoadResource(instance, found));
    void* bytes = resource != nullptr ? LockResource(resource.get()) : nullptr;
    if (bytes == nullptr)
        return nullptr;
    MMIOINFO info = {};
    // Makes the resource bytes readable as a memory file, with no copy taken.
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(bytes);
    info.cchBuffer = LONG(SizeofResource(instance, found));
    HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
    // The memory file reads straight from the resource, so the clip takes it over. On failure the
    // local holder frees it.
    if (file != nullptr)
        clip->resource = std::move(resource);
    return file;
}

HMMIO OpenPathFile(const wchar_t* path) {
    // Denying writes to others keeps the frame offsets gathered at opening true while the clip
    // plays.
    return mmioOpenW(const_cast<wchar_t*>(path), nullptr, MMIO_ALLOCBUF | MMIO_READ | MMIO_DENYWRITE);
}

// True with a null codec means that GDI draws the stored frames directly. A false result makes the
// whole opening fail.
bool OpenCodec(AnimateClip* clip) {
    BITMAPINFOHEADER* input = clip->Input();
    if (IsDrawnAsStored(input))
        return true;
    // A stream that names no handler is looked up by the compression code of its format.
    DWORD handler = clip->avi.stream.handler != 0 ? clip->avi.stream.handler : input->biCompression;
    clip->codec.reset(ICOpen(ICTYPE_VIDEO, handler, ICMODE_DECOMPRESS));
    if (clip->codec == nullptr)
        return false;
    HIC codec = clip->codec.get();
    // With no output buffer given, the codec answers with the size of its output format.
    LRESULT size = ICSendMessage(codec, ICM_DECOMPRESS_GET_FORMAT, reinterpret_cast<DWORD_PTR>(input), 0);
    // A codec that names no output format is given up, but the clip stays open and its stored bits
    // go to GDI.
    if (size < 1) {
        clip->codec.reset();
        return true;
    }
    // Accepts 40 to 1064 bytes: a bare header up to a header with 256 colours of 4 bytes.
    if (size > kMaxOutputFormat || size < LRESULT(sizeof(BITMAPINFOHEADER)))
        return false;
    clip->outputFormat.assign(size_t(size), 0);
    BITMAPINFOHEADER* output = clip->Output();
    if (ICSendMessage(codec, ICM_DECOMPRESS_GET_FORMAT, reinterpret_cast<DWORD_PTR>(input),
                      reinterpret_cast<DWORD_PTR>(output)) != ICERR_OK)
        return false;
    // The height is negative for top-down images, hence the absolute value. A row stride of 960
    // bytes and 240 rows make 230,400 bytes; the 64-bit product cannot wrap before it is compared
    // with the limit.
    uint64_t imageSize =
        AviRowStride(output->biWidth, output->biBitCount) * uint64_t(std::abs(output->biHeight));
    if (imageSize == 0 || imageSize > kMaxOutputImage || output->biSizeImage > kMaxOutputImage)
        return false;
    // Some decompressors leave the size to the caller; it must hold a whole image.
    output->biSizeImage = DWORD(std::max<uint64_t>(output->biSizeImage, imageSize));
    // Allocated once and decoded into for each frame, so its size must cover a whole image.
    clip->outputBuffer.assign(output->biSizeImage, 0);
    return ICDecompressBegin(codec, input, output) == ICERR_OK;
}

bool ReadClip(AnimateClip* clip) {
    MmioRiffReader reader(clip->file.get());
    if (!ReadAviClip(reader, &clip->avi))
        return false;
    // One buffer serves all frames; ReadCurrentFrame cuts a longer frame to this size.
    clip->inputBuffer.assign(clip->avi.bufferSize, 0);
    return OpenCodec(clip);
}

void KillFrameTimer(ANIMATEDATA* data) {
    // A play that ends during its very first frame has the mark in timer but no window timer to
    // kill.
    if (data->timerStarted)
        KillTimer(data->window, data->timer);
    data->timer = 0;
    data->timerStarted = false;
}

void Stop(ANIMATEDATA* data) {
    KillFrameTimer(data);
    Notify(data, ACN_STOP);
}

// An open clip is always reported as stopped here, even if it was not playing; with no clip, no
// message goes out.
void Free(ANIMATEDATA* data) {
    if (data->clip != nullptr) {
        Stop(data);
        data->clip.reset();
        data->from = data->to = data->current = 0;
        data->repeat = 0;
    }
    // The next clip has to sample its own colour.
    data->transparentColour = kNoTransparentColour;
}

// Puts the frame bits into the frame bitmap; the source's width and height, or false.
bool UpdateFrameBitmap(AnimateClip* clip, HDC dc, SIZE* size) {
    // Format and bits must come from the same side, decoded or stored, or GDI would misread the
    // pixels.
    const BITMAPINFOHEADER* format = clip->codec != nullptr ? clip->Output() : clip->Input();
    const void* bits = clip->codec != nullptr ? clip->outputBuffer.data() : clip->inputBuffer.data();
    size->cx = format->biWidth;
    size->cy = std::abs(format->biHeight);
    // Created at the first paint and kept for the following frames. SetDIBits needs it not to be
    // selected into a device context, so callers select it only afterwards.
    if (clip->frameBitmap == nullptr)
        clip->frameBitmap.reset(CreateCompatibleBitmap(dc, size->cx, size->cy));
    if (clip->frameBitmap == nullptr)
        return false;
    SetDIBits(dc, clip->frameBitmap.get(), 0, UINT(size->cy), bits,
              reinterpret_cast<const BITMAPINFO*>(format), DIB_RGB_COLORS);
    return true;
}

// Draws the parent's background and then the frame without its transparent colour into a new
// bitmap, which takes the place of the frame bitmap for PaintFrame to copy. If that bitmap cannot
// be made, the frame is shown opaque.
void ComposeOverBackground(ANIMATEDATA* data, HDC dc, POINT at, SIZE size) {
    AnimateClip* clip = data->clip.get();
    std::unique_ptr<HBITMAP__, BitmapDeleter> composite(CreateCompatibleBitmap(dc, size.cx, size.cy));
    if (composite == nullptr)
        return;
    MemoryDC compositeDC(dc);
    MemoryDC frameDC(dc);
    SelectedObject compositeSelected(compositeDC, composite.get());
    SelectedObject frameSelected(frameDC, clip->frameBitmap.get());
    // The composite's pixel (0, 0) lies where the frame is drawn in the control.
    POINT origin;
    // With the frame at (10, 5), logical point (10, 5) lands on pixel (0, 0), so the background is
    // painted in the control's own coordinates and joins up with its surroundings.
    SetWindowOrgEx(compositeDC, at.x, at.y, &origin);
    RECT area = {at.x, at.y, at.x + size.cx, at.y + size.cy};
    PaintBackgroundUnder(data->window, compositeDC, area);
    // The blit below counts from pixel (0, 0) again.
    SetWindowOrgEx(compositeDC, origin.x, origin.y, nullptr);
    TransparentBlt(compositeDC, 0, 0, size.cx, size.cy, frameDC, 0, 0, size.cx, size.cy,
                   data->transparentColour);
    clip->frameBitmap = std::move(composite);
}

// An 80 by 40 frame in a 100 by 60 control lands at (10, 10). A frame larger than the control gets
// a negative position and is cut on both sides.
POINT FramePosition(const ANIMATEDATA* data, SIZE size) {
    if (!(data->style & ACS_CENTER))
        return {0, 0};
    RECT bounds;
    GetWindowRect(data->window, &bounds);
    return {(bounds.right - bounds.left - size.cx) / 2, (bounds.bottom - bounds.top - size.cy) / 2};
}

// Rebuilds the bitmap from the buffers on each call, so a repaint composes over the present
// background and not over an earlier composite.
void PaintFrame(ANIMATEDATA* data, HDC dc) {
    AnimateClip* clip = data->clip.get();
    if (dc == nullptr || clip == nullptr || clip->avi.format.empty())
        return;
    SIZE size;
    if (!UpdateFrameBitmap(clip, dc, &size))
        return;
    // Sampled before composing, because afterwards pixel (0, 0) may show the background. The block
    // also deselects the bitmap, which can be in only one device context at a time.
    if (data->transparentColour == kNoTransparentColour) {
        MemoryDC frameDC(dc);
        SelectedObject selected(frameDC, clip->frameBitmap.get());
        data->transparentColour = GetPixel(frameDC, 0, 0);
    }
    POINT at = FramePosition(data, size);
    if (data->style & ACS_TRANSPARENT)
        ComposeOverBackground(data, dc, at, size);
    MemoryDC frameDC(dc);
    SelectedObject selected(frameDC, clip->frameBitmap.get());
    BitBlt(dc, at.x, at.y, size.cx, size.cy, frameDC, 0, 0, SRCCOPY);
}

// Reads the current frame into the input buffer; the rest of the buffer is cleared so
// that a frame shorter than its image never shows bytes of another.
bool ReadCurrentFrame(AnimateClip* clip, int current) {
    const AviFrame& frame = clip->avi.frames[size_t(current)];
    // A 9,000-byte frame with an 8,000-byte buffer is read only up to 8,000 bytes.
    uint32_t wanted = std::min(frame.size, uint32_t(clip->inputBuffer.size()));
    if (mmioSeek(clip->file.get(), LONG(frame.offset), SEEK_SET) == -1)
        return false;
    LONG read = mmioRead(clip->file.get(), reinterpret_cast<HPSTR>(clip->inputBuffer.data()), LONG(wanted));
    if (read < 0)
        return false;
    std::memset(clip->inputBuffer.data() + read, 0, clip->inputBuffer.size() - size_t(read));
    BITMAPINFOHEADER* input = clip->Input();
    // A compressed frame is as long as its chunk; an RLE8 frame with a size of 0 draws
    // nothing.
    if (input->biCompression != BI_RGB && input->biCompression != BI_BITFIELDS)
        input->biSizeImage = DWORD(read);
    return true;
}

// Range 0 to 2 with a repeat of 2 draws 0, 1, 2, 0, 1, 2 and then stops. A repeat of 0 wraps to
// 0xFFFFFFFF after the first round and from then on counts as endless.
void Advance(ANIMATEDATA* data) {
    if (++data->current <= data->to)
        return;
    data->current = data->from;
    if (data->repeat != kRepeatForever && --data->repeat == 0)
        Stop(data);
}

void DrawNextFrame(ANIMATEDATA* data) {
    AnimateClip* clip = data->clip.get();
    // A frame that cannot be read or decoded leaves current where it is, so the next tick tries
    // the same one again.
    if (clip == nullptr || !ReadCurrentFrame(clip, data->current))
        return;
    if (clip->codec != nullptr && ICDecompress(clip->codec.get(), 0, clip->Input(), clip->inputBuffer.data(),
                                               clip->Output(), clip->outputBuffer.data()) != ICERR_OK)
        return;
    {
        // The window's device context is released before Advance, which may call into the parent.
        WindowDC dc(data->window);
        PaintFrame(data, dc);
    }
    Advance(data);
}

LRESULT Play(ANIMATEDATA* data, DWORD repeat, int from, int to) {
    if (data->clip == nullptr)
        return FALSE;
    // A play under way keeps its range and repeat count; the new request still answers TRUE.
    if (data->timer != 0)
        return TRUE;
    // A negative start keeps the previous one, which is 0 after a fresh opening.
    if (from >= 0)
        data->from = from;
    data->to = to;
    data->repeat = repeat;
    int total = int(data->clip->avi.main.totalFrames);
    // With 10 frames, -1 becomes 9.
    if (data->to == -1)
        data->to = total - 1;
    // Rejects a range that is reversed or runs past the clip, which also covers a clip of no
    // frames.
    if (data->from > data->to || data->to >= total)
        return FALSE;
    data->current = data->from;
    // Playing starts before the first frame is drawn, but the window timer only when
    // that frame did not end the play already: a one-frame request then costs no timer.
    data->timer = kFrameTimer;
    DrawNextFrame(data);
    if (data->timer != 0) {
        // Microseconds become whole milliseconds: 66,667 gives 66. If no timer can be had, timer
        // becomes 0 and the control counts as stopped.
        data->timer =
            SetTimer(data->window, kFrameTimer, data->clip->avi.main.microSecPerFrame / 1000, nullptr);
        data->timerStarted = data->timer != 0;
    }
    Notify(data, ACN_START);
    return TRUE;
}

LRESULT OnPlay(ANIMATEDATA* data, WPARAM wParam, LPARAM lParam) {
    // Start and end travel as signed 16-bit halves, so 0xFFFF arrives as -1 and frames above
    // 32,767 cannot be named.
    return Play(data, DWORD(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
}

LRESULT OnStop(ANIMATEDATA* data) {
    if (data->clip == nullptr)
        return FALSE;
    Stop(data);
    return TRUE;
}

// The clip is built apart and enters the record only when complete; on failure its destructor
// closes whatever was opened.
bool OpenClip(ANIMATEDATA* data, HINSTANCE instance, const wchar_t* name) {
    auto clip = std::make_unique<AnimateClip>();
    // A resource of that name wins over a file. An integer name has no path to fall back on.
    HMMIO file = OpenResourceFile(clip.get(), instance, name);
    if (file == nullptr && !IS_INTRESOURCE(name))
        file = OpenPathFile(name);
    if (file == nullptr)
        return false;
    clip->file.reset(file);
    if (!ReadClip(clip.get()))
        return false;
    data->clip = std::move(clip);
    return true;
}

LRESULT OnOpenW(ANIMATEDATA* data, HINSTANCE instance, const wchar_t* name) {
    // The old clip goes first whatever follows, so a null name is the way to close a clip.
    Free(data);
    if (name == nullptr)
        return FALSE;
    if (instance == nullptr)
        instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(data->window, GWLP_HINSTANCE));
    bool opened = false;
    try {
        opened = OpenClip(data, instance, name);
    } catch (const std::bad_alloc&) {
        opened = false;
    }
    if (!opened) {
        Free(data);
        return FALSE;
    }
    // Without ACS_CENTER the control takes the clip's size; with it, the frame is centred in the
    // size the control has.
    if (!(data->style & ACS_CENTER)) {
        const AviMainHeader& main = data->clip->avi.main;
        SetWindowPos(data->window, nullptr, 0, 0, int(main.width), int(main.height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (data->style & ACS_AUTOPLAY)
        return Play(data, kRepeatForever, 0, -1);
    // Range 0 to 0, played once, shows the first frame and stops with no timer set.
    return Play(data, 1, 0, 0);
}

LRESULT OnOpenA(ANIMATEDATA* data, HINSTANCE instance, const char* name) {
    // An integer resource name is a number in a pointer's place and must not be converted as text.
    if (name == nullptr || IS_INTRESOURCE(name))
        return OnOpenW(data, instance, reinterpret_cast<const wchar_t*>(name));
    CConvertedString wide(name);
    // A failed conversion returns before Free, so the current clip stays open.
    if (wide.get() == nullptr)
        return FALSE;
    return OnOpenW(data, instance, wide.get());
}

LRESULT OnNcCreate(HWND window, LPARAM lParam) {
    DefWindowProcW(window, WM_NCCREATE, 0, lParam);
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ANIMATEDATA* data = new (std::nothrow) ANIMATEDATA;
    // Answering FALSE to WM_NCCREATE makes the window's creation fail.
    if (data == nullptr)
        return FALSE;
    data->window = window;
    data->notifyWindow = create->hwndParent;
    data->style = create->style;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(data));
    return TRUE;
}

LRESULT OnDestroy(ANIMATEDATA* data) {
    // Comes before the delete because stopping still needs the record's window and parent.
    Free(data);
    // Messages that follow WM_DESTROY, such as WM_NCDESTROY, then find no record and get default
    // handling.
    SetWindowLongPtrW(data->window, 0, 0);
    delete data;
    return 0;
}

LRESULT OnPaint(ANIMATEDATA* data) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(data->window, &paint);
    // Until a first frame has been drawn the buffers hold only zeros, so nothing is painted.
    if (data->clip != nullptr && data->clip->frameBitmap != nullptr)
        PaintFrame(data, dc);
    EndPaint(data->window, &paint);
    return 0;
}

LRESULT OnPrintClient(ANIMATEDATA* data, HDC dc) {
    if (data->clip != nullptr && data->clip->frameBitmap != nullptr)
        PaintFrame(data, dc);
    return 0;
}

LRESULT OnEraseBackground(ANIMATEDATA* data, HDC dc, WPARAM wParam) {
    if (!IsParentGloballySubclassed(data->window))
        return DefWindowProcW(data->window, WM_ERASEBKGND, wParam, 0);
    RECT client;
    GetClientRect(data->window, &client);
    PaintBackgroundUnder(data->window, dc, client);
    return 1;
}

LRESULT OnStyleChanged(ANIMATEDATA* data, WPARAM which, const STYLESTRUCT* styles) {
    // Changes to the extended style are ignored. The repaint applies a new centring or
    // transparency to the frame already held.
    if (which == WPARAM(GWL_STYLE)) {
        data->style = styles->styleNew;
        InvalidateRect(data->window, nullptr, TRUE);
    }
    return 0;
}

LRESULT OnTimer(ANIMATEDATA* data) {
    DrawNextFrame(data);
    return 0;
}

// WM_DESTROY deletes the record, so nothing here may touch data after that handler.
LRESULT Dispatch(ANIMATEDATA* data, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case ACM_OPENA:
        return OnOpenA(data, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<const char*>(lParam));
    case ACM_OPENW:
        return OnOpenW(data, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<const wchar_t*>(lParam));
    case ACM_PLAY: return OnPlay(data, wParam, lParam);
    case ACM_STOP: return OnStop(data);
    case WM_CREATE: return 0;
    case WM_DESTROY: return OnDestroy(data);
    // A centred frame depends on the control's size and has to be redrawn.
    case WM_SIZE: InvalidateRect(data->window, nullptr, TRUE); return 0;
    case WM_PAINT: return OnPaint(data);
    case WM_PRINTCLIENT: return OnPrintClient(data, reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return OnEraseBackground(data, reinterpret_cast<HDC>(wParam), wParam);
    case WM_STYLECHANGED: return OnStyleChanged(data, wParam, reinterpret_cast<const STYLESTRUCT*>(lParam));
    // Mouse input passes through to the window underneath.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_TIMER: return OnTimer(data);
    default: return DefWindowProcW(data->window, message, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK AnimateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A C++ exception must not unwind into the system code that calls this procedure. The 0
    // returned instead also fails the creation if it happens during WM_NCCREATE.
    try {
        if (message == WM_NCCREATE)
            return OnNcCreate(window, lParam);
        ANIMATEDATA* data = GetRecord(window);
        if (data == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        return Dispatch(data, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
