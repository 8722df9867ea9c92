/*
 * Keeps decoded images in one process-wide list and draws from them. A load drops the object's
 * present image, builds a key and, under g_LibraryLock, either shares the entry with that key or
 * appends and prepares a new one: 32 bits per pixel first, then selected into a memory DC. Drawing
 * reads through that DC, while region building reads the bitmap's pixel rows directly. Entries are
 * counted by reference, and the Unload that drops the last reference takes the entry off the list
 * and frees its GDI objects.
 */
#include "core/Skin.h"

#include "core/ComponentRegistry.h"

#include "core/BmpHandle.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/ModulePath.h"
#include "core/StringConvert.h"
#include "KalvoxImages.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

CPtrArray<Kalvo::CSkin::SkinResource> g_SkinResources;

namespace {

constexpr int kRegionGrowth = 100; // rectangles added to the region block at a time

enum Effect { kGrey = 1, kSepia = 2, kLighten = 3, kDarken = 4 };

// Holds g_LibraryLock for a scope, so early returns release it too. The thread that owns a
// critical section may enter it again, so nested use does not deadlock.
class CLibraryLock {
public:
    CLibraryLock() { EnterCriticalSection(&g_LibraryLock); }
    ~CLibraryLock() { LeaveCriticalSection(&g_LibraryLock); }
    CLibraryLock(const CLibraryLock&) = delete;
    CLibraryLock& operator=(const CLibraryLock&) = delete;
};

// Copies a bitmap of any format into a 32-bit DIB section of the same size.
bool CopyBitmap(HBITMAP from, HBITMAP to, int width, int height) {
    MemoryDC source(nullptr), target(nullptr);
    if (source == nullptr || target == nullptr)
        return false;
    // GDI lets a bitmap be selected into only one DC at a time, so neither bitmap may already sit
    // in another.
    SelectedObject sourceBitmap(source, from), targetBitmap(target, to);
    return BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
}

// AC_SRC_ALPHA makes GDI expect premultiplied pixels; alpha then scales the whole image on top of
// each pixel's own, and 255 leaves that unchanged.
BLENDFUNCTION PerPixelBlend(BYTE alpha) {
    return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
}

// The pixels are premultiplied, so a channel may not exceed its alpha: lighten and
// sepia are bounded by the pixel's alpha where an opaque pixel would have 255.
void RecolourPixels(BYTE* pixels, size_t count, DWORD effect) {
    // The low word picks the effect and the high word its percentage, capped at 100: 0x00320003 is
    // lighten by 50.
    const DWORD kind = LOWORD(effect);
    const int percent = std::min<int>(HIWORD(effect), 100);
    for (BYTE* p = pixels; p < pixels + count * 4; p += 4) {
        const int b = p[0], g = p[1], r = p[2], a = p[3];
        switch (kind) {
        // The weights add up to 100, so grey stays within alpha. Each product is cut separately:
        // 255, 255, 255 gives 76 + 153 + 25 = 254.
        case kGrey: p[0] = p[1] = p[2] = BYTE(r * 30 / 100 + g * 60 / 100 + b * 10 / 100); break;
        case kSepia:
            // The red weights add up to more than 1, hence the cap: an opaque 200, 200, 200 gives
            // 78 + 153 + 37 = 268, cut to 255.
            p[2] = BYTE(std::min(a, r * 393 / 1000 + g * 769 / 1000 + b * 189 / 1000));
            p[1] = BYTE(std::min(a, r * 349 / 1000 + g * 686 / 1000 + b * 168 / 1000));
            p[0] = BYTE(std::min(a, r * 272 / 1000 + g * 534 / 1000 + b * 131 / 1000));
            break;
        case kLighten:
            // Moves each channel towards alpha: at 50 percent, 100 becomes 177 under alpha 255 and
            // 114 under alpha 128.
            for (int i = 0; i < 3; ++i)
                p[i] = BYTE((percent * a + p[i] * (100 - percent)) / 100);
            break;
        case kDarken:
            for (int i = 0; i < 3; ++i)
                p[i] = BYTE(p[i] * (100 - percent) / 100);
            break;
        // An unknown kind ends at the first pixel and leaves the image unchanged.
        default: return;
        }
    }
}

// src limited to the image (the whole image for null), as left, top, right, bottom.
RECT ClampToImage(const SKINRECT* src, SIZE image) {
    if (src == nullptr)
        return RECT{0, 0, image.cx, image.cy};
    // The sums are made in 64 bits so that x + width cannot overflow before the clamp. In an image
    // 100 wide, x = -10 with width 30 gives 0 to 20, and x = 90 gives 90 to 100.
    auto clamp = [](long long value, LONG limit) { return LONG(std::clamp<long long>(value, 0, limit)); };
    return RECT{clamp(src->x, image.cx), clamp(src->y, image.cy),
                clamp((long long)src->x + src->width, image.cx),
                clamp((long long)src->y + src->height, image.cy)};
}

// Collects rectangles behind an RGNDATA header in one heap block, the layout ExtCreateRegion
// takes. If the first allocation fails, data_ stays null and both Add and Create fail.
class CRegionData {
public:
    CRegionData() { Grow(); }
    ~CRegionData() {
        if (data_ != nullptr)
            HeapFree(GetProcessHeap(), 0, data_);
    }
    CRegionData(const CRegionData&) = delete;
    CRegionData& operator=(const CRegionData&) = delete;

    bool Add(const RECT& rect) {
        // There is room for 100 at first; the 101st rectangle grows the block to 200.
        if (data_ == nullptr || (data_->rdh.nCount == capacity_ && !Grow()))
            return false;
        reinterpret_cast<RECT*>(data_->Buffer)[data_->rdh.nCount++] = rect;
        RECT& bound = data_->rdh.rcBound;
        bound.left = std::min(bound.left, rect.left);
        bound.top = std::min(bound.top, rect.top);
        bound.right = std::max(bound.right, rect.right);
        bound.bottom = std::max(bound.bottom, rect.bottom);
        return true;
    }
    HRGN Create() const {
        if (data_ == nullptr)
            return nullptr;
        return ExtCreateRegion(nullptr, DWORD(sizeof(RGNDATAHEADER) + data_->rdh.nCount * sizeof(RECT)),
                               data_);
    }

private:
    bool Grow() {
        SIZE_T bytes = sizeof(RGNDATAHEADER) + (capacity_ + kRegionGrowth) * sizeof(RECT);
        void* grown =
            data_ ? HeapReAlloc(GetProcessHeap(), 0, data_, bytes) : HeapAlloc(GetProcessHeap(), 0, bytes);
        // HeapReAlloc keeps the old block when it fails, so data_ and capacity_ must not change
        // before this test.
        if (grown == nullptr)
            return false;
        if (data_ == nullptr) {
            RGNDATAHEADER& header = static_cast<RGNDATA*>(grown)->rdh;
            header.dwSize = sizeof(RGNDATAHEADER);
            header.iType = RDH_RECTANGLES;
            header.nCount = 0;
            header.nRgnSize = 0;
            // Starts inverted so that the first rectangle sets all four edges. Right and bottom
            // start at 0, which works because CreateRegion adds no rectangle with negative edges.
            header.rcBound = RECT{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
        }
        data_ = static_cast<RGNDATA*>(grown);
        capacity_ += kRegionGrowth;
        return true;
    }

    RGNDATA* data_ = nullptr;
    DWORD capacity_ = 0;
};

void FreeEntry(Kalvo::CSkin::SkinResource* entry) {
    if (entry->dc != nullptr) {
        // GDI does not delete a bitmap that is still selected into a DC, so the DC gets its old
        // one back first. dc is null when PrepareResource could not create it.
        SelectObject(entry->dc, entry->previous);
        DeleteDC(entry->dc);
    }
    DeleteObject(entry->bitmap);
    std::free(entry->key);
    delete entry;
}

} // namespace

namespace Kalvo {

CSkin::~CSkin() {
    Unload();
}

bool CSkin::ShareCachedEntry(const wchar_t* key) {
    for (int i = 0; i < g_SkinResources.count; ++i) {
        SkinResource* entry = g_SkinResources[i];
        // The comparison ignores case, so two spellings of a path that differ only in case share
        // one entry.
        if (lstrcmpiW(entry->key, key) == 0) {
            ++entry->references;
            // The callers have run Unload before this; overwriting a live pointer would lose the
            // old entry's reference.
            resource = entry;
            return true;
        }
    }
    return false;
}

bool CSkin::LoadFromFile(const wchar_t* path) {
    // A null path leaves the present image in place; a later failure leaves the object empty,
    // because Unload has run by then.
    if (path == nullptr)
        return false;
    Unload();
    wchar_t resolved[MAX_PATH];
    if (!ResolveExecutableRelativePath(path, resolved))
        return false;
    // Held from the lookup to the end of PrepareResource, so two threads cannot both add the same
    // key, and no other load shares an entry that is not prepared yet.
    CLibraryLock lock;
    if (ShareCachedEntry(resolved))
        return true;
    HBITMAP bitmap = ::LoadPNG(resolved);
    // CreateResource takes the bitmap only when it succeeds, so after a failure it is deleted
    // here.
    if (!CreateResource(bitmap, resolved)) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    return PrepareResource();
}

bool CSkin::LoadFromFileA(const char* path) {
    if (path == nullptr)
        return false;
    CConvertedString wide(path);
    return wide.get() != nullptr && LoadFromFile(wide.get());
}

bool CSkin::LoadFromResource(HINSTANCE module, UINT id) {
    Unload();
    wchar_t key[32];
    wsprintfW(key, L"%d%d", int(reinterpret_cast<INT_PTR>(module)), int(id));
    CLibraryLock lock;
    if (ShareCachedEntry(key))
        return true;
    HBITMAP bitmap = ::LoadPNGFromResource(module, MAKEINTRESOURCEW(id));
    if (!CreateResource(bitmap, key)) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    return PrepareResource();
}

bool CSkin::AttachBitmap(HBITMAP bitmap) {
    // Unloading an entry this object alone holds would delete the very bitmap.
    if (bitmap != nullptr && resource != nullptr && resource->bitmap == bitmap)
        return true;
    Unload();
    wchar_t key[16];
    // The # keeps these keys apart from those of LoadFromResource, which begin with a digit or a
    // minus sign.
    wsprintfW(key, L"#%08x", UINT(reinterpret_cast<UINT_PTR>(bitmap)));
    CLibraryLock lock;
    if (ShareCachedEntry(key))
        return true;
    return CreateResource(bitmap, key) && PrepareResource();
}

bool CSkin::CreateResource(HBITMAP bitmap, const wchar_t* key) {
    if (bitmap == nullptr)
        return false;
    SkinResource* entry = new SkinResource{_wcsdup(key), nullptr, bitmap, nullptr, 1};
    if (entry->key == nullptr || g_SkinResources.Add(entry) < 0) {
        std::free(entry->key);
        delete entry;
        return false;
    }
    resource = entry;
    return true;
}

bool CSkin::PrepareResource() {
    // The conversion may delete and replace the bitmap, which GDI refuses while it is selected
    // into a DC, so it must come before SelectObject.
    MakeBitmap32();
    resource->dc = CreateCompatibleDC(nullptr);
    if (resource->dc != nullptr)
        resource->previous = SelectObject(resource->dc, resource->bitmap);
    return true;
}

void CSkin::MakeBitmap32() {
    BITMAP description = {};
    if (GetObjectW(resource->bitmap, sizeof(description), &description) == 0)
        return;
    SIZE size = {};
    // Region and copy operations read pixel rows: a 32-bit bitmap must be a bottom-up DIB.
    if (description.bmBitsPixel == 32 && GetBottomUpPixels(resource->bitmap, &size) != nullptr)
        return;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(CreateDib32(nullptr, description.bmWidth, description.bmHeight, &bits));
    if (dib == nullptr || !CopyBitmap(resource->bitmap, dib, description.bmWidth, description.bmHeight))
        return;
    // GDI may batch its calls; the copy has to be finished before the bits are touched directly.
    GdiFlush();
    // Sources below 32 bits bring no alpha along, so each pixel is made opaque; a 32-bit source
    // keeps its own alpha.
    if (description.bmBitsPixel < 32) {
        size_t count = size_t(description.bmWidth) * description.bmHeight;
        for (size_t i = 0; i < count; ++i)
            static_cast<BYTE*>(bits)[i * 4 + 3] = 255;
    }
    // The old bitmap goes only once its copy is complete; the earlier returns leave the entry with
    // the bitmap it had.
    DeleteObject(resource->bitmap);
    resource->bitmap = dib.release();
}

void CSkin::Unload() {
    if (resource == nullptr)
        return;
    CLibraryLock lock;
    SkinResource* entry = resource;
    resource = nullptr;
    // With two objects on one image, the first Unload leaves 1 and returns; the second reaches 0
    // and frees the entry.
    if (--entry->references != 0)
        return;
    for (int i = 0; i < g_SkinResources.count; ++i) {
        if (g_SkinResources[i] == entry) {
            // Off the list before FreeEntry, or a later lookup would read freed memory.
            g_SkinResources.RemoveAt(i);
            break;
        }
    }
    FreeEntry(entry);
}

void CSkin::DrawAlpha(HDC dc, const SKINRECT* dst, const SKINRECT* src, BYTE alpha) {
    if (resource == nullptr || dst == nullptr || src == nullptr || dst->width < 1 || dst->height < 1 ||
        src->width < 1 || src->height < 1)
        return;
    CLibraryLock lock;
    SafeAlphaBlend(dc, dst->x, dst->y, dst->width, dst->height, resource->dc, src->x, src->y, src->width,
                   src->height, PerPixelBlend(alpha));
}

void CSkin::DrawEffect(HDC dc, const SKINRECT* dst, const SKINRECT* src, DWORD effect, BYTE alpha) {
    if (resource == nullptr || dst == nullptr || src == nullptr || src->width <= 0 || src->height <= 0)
        return;
    void* bits = nullptr;
    // The effect is applied to a private copy, since the cached pixels are shared with other
    // objects.
    GdiObject<HBITMAP> copy(CreateDib32(dc, src->width, src->height, &bits));
    MemoryDC memory(dc);
    if (copy == nullptr || memory == nullptr)
        return;
    SelectedObject selected(memory, copy);
    BitBlt(memory, 0, 0, src->width, src->height, resource->dc, src->x, src->y, SRCCOPY);
    GdiFlush();
    RecolourPixels(static_cast<BYTE*>(bits), size_t(src->width) * src->height, effect);
    AlphaBlend(dc, dst->x, dst->y, dst->width, dst->height, memory, 0, 0, src->width, src->height,
               PerPixelBlend(alpha));
}

void CSkin::Draw(HDC dc, int x, int y) {
    // Without an image the size is 0 by 0, and DrawAlpha returns at once.
    SIZE size = GetSize();
    SKINRECT dst = {x, y, size.cx, size.cy};
    SKINRECT src = {0, 0, size.cx, size.cy};
    DrawAlpha(dc, &dst, &src, 255);
}

RECT CSkin::GetOpaqueRect(const SKINRECT* src) {
    RECT asked = src ? RECT{src->x, src->y, src->x + src->width, src->y + src->height} : RECT{};
    // A minimum of 1 counts each pixel that is not fully transparent. Without a region the answer
    // is src itself, or zeros for a null src.
    HRGN region = resource ? CreateRegion(src, 1) : nullptr;
    if (region == nullptr)
        return asked;
    RECT box = {};
    GetRgnBox(region, &box);
    DeleteObject(region);
    // The region is relative to the clamped area's corner, not to src's own.
    RECT area = ClampToImage(src, GetSize());
    // With src starting at 10 and visible pixels from 20 to 40 across, the region says 10 to 30;
    // the offset brings back 20 to 40.
    OffsetRect(&box, area.left, area.top);
    return box;
}

SIZE CSkin::GetSize() {
    BITMAP description = {};
    if (resource == nullptr || GetObjectW(resource->bitmap, sizeof(description), &description) == 0)
        return SIZE{0, 0};
    return SIZE{description.bmWidth, description.bmHeight};
}

HDC CSkin::GetImageDC() {
    return resource ? resource->dc : nullptr;
}

HBITMAP CSkin::ExtractBitmap(const SKINRECT* part) {
    if (resource == nullptr)
        return nullptr;
    return CopyDibRect(resource->bitmap, part);
}

// Turns each horizontal run of pixels whose alpha is at least minAlpha into one rectangle,
// relative to the clamped area's corner. The caller owns the region and must delete it, as
// GetOpaqueRect does.
HRGN CSkin::CreateRegion(const SKINRECT* src, BYTE minAlpha) {
    SIZE size = {};
    const BYTE* pixels = resource ? GetBottomUpPixels(resource->bitmap, &size) : nullptr;
    if (pixels == nullptr)
        return nullptr;
    GdiFlush();
    RECT area = ClampToImage(src, size);
    CRegionData data;
    for (LONG y = area.top; y < area.bottom; ++y) {
        // Rows are stored bottom up: in an image 10 high, y = 0 is row 9 in memory.
        const BYTE* row = pixels + size_t(size.cy - 1 - y) * size.cx * 4;
        LONG x = area.left;
        while (x < area.right) {
            while (x < area.right && row[x * 4 + 3] < minAlpha)
                ++x;
            LONG start = x;
            // Alphas 0, 0, 200, 255, 0 with minAlpha 1 give one run from 2 to 4, the end excluded.
            while (x < area.right && row[x * 4 + 3] >= minAlpha)
                ++x;
            if (x > start &&
                !data.Add(RECT{start - area.left, y - area.top, x - area.left, y + 1 - area.top}))
                return nullptr;
        }
    }
    return data.Create();
}

} // namespace Kalvo

IUnknown* CreateSkinObject() {
    return new Kalvo::CSkin();
}

namespace {
// Constructed during static initialization, so the interface id is paired with its creator
// although no code refers to this object by name.
const ObjectCreatorRegistration g_SkinCreator(Kalvo::IID_ISkin, CreateSkinObject);
} // namespace
