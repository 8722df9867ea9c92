// Frame pieces cut along nine-grid lines: corners and borders keep their pixels while the
// middle bands follow the element's size; the hit region follows the same transform.
#pragma once

#include <windows.h>

#include "skin/ImageElements.h"

namespace FWSkin {

// The region scaled about its own top-left corner and moved by (dx, dy); null for null.
HRGN ScaleRegion(HRGN region, float sx, float sy, int dx, int dy, bool deleteSource);

class CSkinImgStrech : public CSkinImg {
public:
    CSkinImgStrech(ISkinFrame* owner, UINT id);

    void Draw(HDC dc, bool paintBackground) override;
    HRGN GetRegion() override;

    virtual BOOL HasSizingMargins();
    // Nine cells in row order from the top-left, the source's top-left corner at (x, y).
    virtual void GetNineGrid(SKINRECT* cells, int x, int y);

    int sizingMargins[4]; // left, right, top, bottom

private:
    HRGN GetNineGridRegion();
};

} // namespace FWSkin
