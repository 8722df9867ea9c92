// A holder of one bitmap, usually loaded from a PNG file with straight alpha.
#pragma once

#include <windows.h>

#include "KalvoxInterfaces.h"

class BmpHandle {
public:
    BmpHandle() = default;
    ~BmpHandle() { Free(); }
    BmpHandle(const BmpHandle&) = delete;
    BmpHandle& operator=(const BmpHandle&) = delete;

    // Deletes the held bitmap; the holder is empty afterwards.
    void Free();
    // Takes the object when it is a bitmap; a refused object leaves the holder as it was.
    bool Attach(HGDIOBJ object);
    // Replaces the held bitmap with the file's pixels (straight alpha); a relative path is
    // taken from the executable's folder. False, and empty, when it cannot be decoded.
    bool LoadPNG(const wchar_t* path);
    SIZE GetSize() const;
    // A new 32-bit bottom-up DIB section with a copy of the part; the caller owns it.
    // Null when the holder is empty, is not a 32-bit bottom-up DIB section, or the part
    // is empty or reaches outside it.
    HBITMAP CopyRect(const SKINRECT* part) const;

    HBITMAP bitmap = nullptr;
};

// The pixel rows of a 32-bit bottom-up DIB section, and its size; null for any other
// bitmap.
BYTE* GetBottomUpPixels(HBITMAP bitmap, SIZE* size);

// A new 32-bit bottom-up DIB section with a copy of the part of a 32-bit bottom-up DIB
// section; null when the part is empty or reaches outside the source.
HBITMAP CopyDibRect(HBITMAP source, const SKINRECT* part);
