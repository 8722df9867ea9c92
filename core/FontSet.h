// A base font and up to fifteen variants made from it on first request, selected by the
// attribute bits bold 1, italic 2, underline 4 and antialias (ClearType) 8.
#pragma once

#include <windows.h>

class CFontSet {
public:
    enum { Bold = 1, Italic = 2, Underline = 4, Antialias = 8, VariantCount = 16 };

    explicit CFontSet(HFONT font = nullptr, bool owned = false);
    ~CFontSet();
    CFontSet(const CFontSet&) = delete;
    CFontSet& operator=(const CFontSet&) = delete;

    // Replaces the base font (null: the stock DEFAULT_GUI_FONT, never deleted) and drops
    // every variant made for the old one.
    void SetFont(HFONT font, bool owned);
    // Makes and owns a base font of an installed face; size in points or pixels, below 1
    // for the current height. A face that is not installed leaves the set as it was.
    bool CreateFromFace(const char* face, int size, bool points);
    // The base font for 0, the variant for 1 to 15 (made now if needed), the base font
    // for any other value; null when a variant cannot be made.
    HFONT GetFont(int attributes);
    HFONT GetBaseFont() const { return fonts[0]; }
    int GetBaseHeight() const { return baseHeight; }

    bool owned;
    HFONT fonts[VariantCount];
    int baseHeight;

private:
    void DeleteVariants();
};
