// A memory DC that owns the one bitmap selected into it.
#pragma once

#include <windows.h>

class BmpDC {
public:
    explicit BmpDC(HBITMAP bitmap = nullptr);
    BmpDC(int cx, int cy);
    virtual ~BmpDC();
    BmpDC(const BmpDC&) = delete;
    BmpDC& operator=(const BmpDC&) = delete;

    // A screen-compatible bitmap of cx x cy.
    void Create(int cx, int cy);
    // Takes the bitmap over; a bitmap held before is deleted.
    void Attach(HBITMAP bitmap);
    // Empties the holder: deletes the bitmap and returns NULL, or hands it back.
    HBITMAP Detach(bool deleteBitmap);
    // Copies at most the bitmap's own size.
    void Draw(HDC dc, int x, int y, int cx, int cy);

    operator HDC() const { return dc; }

    HDC dc;                 // NULL while empty
    BITMAP bitmap;          // description of the held bitmap
    HGDIOBJ previousBitmap; // what the DC held before
};
