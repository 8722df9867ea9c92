// The image object over the process-wide cache of decoded 32-bit premultiplied images.
#pragma once

#include <windows.h>

#include "core/ComObject.h"
#include "core/PtrArray.h"
#include "KalvoxInterfaces.h"

namespace Kalvo {

class CSkin : public CComObject<ISkin, IID_ISkin> {
public:
    // One decoded image, shared by every object that loaded the same key.
    struct SkinResource {
        wchar_t* key;
        HDC dc;
        HBITMAP bitmap; // a 32-bit bottom-up DIB section, selected into dc
        HGDIOBJ previous;
        UINT references;
    };

    CSkin() = default;
    virtual ~CSkin();
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    bool STDMETHODCALLTYPE LoadFromFileA(const char* path) override;
    bool STDMETHODCALLTYPE LoadFromResource(HINSTANCE module, UINT id) override;
    void STDMETHODCALLTYPE Unload() override;
    void STDMETHODCALLTYPE DrawAlpha(HDC dc, const SKINRECT* dst, const SKINRECT* src, BYTE alpha) override;
    void STDMETHODCALLTYPE DrawEffect(HDC dc, const SKINRECT* dst, const SKINRECT* src, DWORD effect,
                                      BYTE alpha) override;
    void STDMETHODCALLTYPE Draw(HDC dc, int x, int y) override;
    RECT STDMETHODCALLTYPE GetOpaqueRect(const SKINRECT* src) override;
    SIZE STDMETHODCALLTYPE GetSize() override;
    HDC STDMETHODCALLTYPE GetImageDC() override;
    HBITMAP STDMETHODCALLTYPE ExtractBitmap(const SKINRECT* part) override;
    HRGN STDMETHODCALLTYPE CreateRegion(const SKINRECT* src, BYTE minAlpha) override;
    bool STDMETHODCALLTYPE LoadFromFile(const wchar_t* path) override;

    // Hands the bitmap to the cache, which owns it from then on.
    bool AttachBitmap(HBITMAP bitmap);
    // Appends a new entry for the bitmap under the key and points to it.
    bool CreateResource(HBITMAP bitmap, const wchar_t* key);
    // Makes the new entry ready: 32 bits per pixel, selected into a memory DC.
    bool PrepareResource();
    void MakeBitmap32();

    SkinResource* resource = nullptr;

private:
    // Points to the cached entry of the key, if there is one (under the lock).
    bool ShareCachedEntry(const wchar_t* key);
};

} // namespace Kalvo

// The cache, in order of creation; guarded by g_LibraryLock.
extern CPtrArray<Kalvo::CSkin::SkinResource> g_SkinResources;

// The factory's creator of the image object.
IUnknown* CreateSkinObject();
