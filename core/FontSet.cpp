/*
 * Keeps one base font in slot 0 and builds styled copies of it on demand, each stored in the slot
 * numbered by its attribute bits. Every change of base goes through SetFont, which deletes the
 * copies and measures the new height. Handles given out earlier are therefore invalid after a
 * change, and callers must not delete them.
 */
#include "core/FontSet.h"

#include <cstdlib>

namespace {

struct FaceSearch {
    const char* face;
    bool found;
};

// Returning 0 ends the enumeration at the first match; 1 asks for the next font. The comparison
// ignores case.
int CALLBACK FindFontFaceProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM lParam) {
    auto* search = reinterpret_cast<FaceSearch*>(lParam);
    if (lstrcmpiA(font->lfFaceName, search->face) != 0)
        return 1;
    search->found = true;
    return 0;
}

bool IsFaceInstalled(const LOGFONTA& wanted) {
    FaceSearch search{wanted.lfFaceName, false};
    HDC screen = GetDC(nullptr);
    LOGFONTA query = wanted;
    EnumFontFamiliesExA(screen, &query, FindFontFaceProc, reinterpret_cast<LPARAM>(&search), 0);
    ReleaseDC(nullptr, screen);
    return search.found;
}

int MeasureHeight(HFONT font) {
    LOGFONTA logfont;
    if (GetObjectA(font, sizeof(logfont), &logfont) != sizeof(logfont))
        return 0;
    // A negative lfHeight is a character height and a positive one a cell height; only the size is
    // kept.
    return std::abs(logfont.lfHeight);
}

} // namespace

// The members are cleared first because SetFont reads the old owner flag and slots.
CFontSet::CFontSet(HFONT font, bool ownedFont) : owned(false), fonts{}, baseHeight(0) {
    SetFont(font, ownedFont);
}

CFontSet::~CFontSet() {
    DeleteVariants();
    if (owned && fonts[0] != nullptr)
        DeleteObject(fonts[0]);
}

void CFontSet::DeleteVariants() {
    for (int i = 1; i < VariantCount; ++i) {
        if (fonts[i] != nullptr)
            DeleteObject(fonts[i]);
        fonts[i] = nullptr;
    }
}

void CFontSet::SetFont(HFONT font, bool ownedFont) {
    DeleteVariants();
    // Setting the same handle again must not delete the font that is about to be kept.
    if (owned && fonts[0] != nullptr && fonts[0] != font)
        DeleteObject(fonts[0]);
    if (font == nullptr) {
        fonts[0] = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        owned = false;
    } else {
        fonts[0] = font;
        owned = ownedFont;
    }
    baseHeight = MeasureHeight(fonts[0]);
}

bool CFontSet::CreateFromFace(const char* face, int size, bool points) {
    if (face == nullptr || *face == 0) {
        SetFont(nullptr, false);
        return true;
    }
    if (size < 1) {
        size = baseHeight;
    } else if (points) {
        HDC screen = GetDC(nullptr);
        // 9 points at 96 dots per inch are 96 * 9 / 72 = 12 pixels.
        size = MulDiv(GetDeviceCaps(screen, LOGPIXELSY), size, 72);
        ReleaseDC(nullptr, screen);
    }
    LOGFONTA logfont = {};
    lstrcpynA(logfont.lfFaceName, face, LF_FACESIZE);
    logfont.lfCharSet = ANSI_CHARSET;
    if (!IsFaceInstalled(logfont))
        return false;
    // Negative, so that the size is taken as character height.
    logfont.lfHeight = -size;
    HFONT font = CreateFontIndirectA(&logfont);
    if (font == nullptr)
        return false;
    SetFont(font, true);
    return true;
}

HFONT CFontSet::GetFont(int attributes) {
    if (attributes <= 0 || attributes >= VariantCount)
        return fonts[0];
    if (fonts[attributes] != nullptr)
        return fonts[attributes];
    LOGFONTA logfont;
    if (GetObjectA(fonts[0], sizeof(logfont), &logfont) != sizeof(logfont))
        return nullptr;
    // Style bits replace the base font's own style: a bold base asked for italic alone gives
    // normal weight.
    logfont.lfWeight = (attributes & Bold) ? FW_BOLD : FW_NORMAL;
    logfont.lfItalic = (attributes & Italic) ? TRUE : FALSE;
    logfont.lfUnderline = (attributes & Underline) ? TRUE : FALSE;
    logfont.lfQuality = (attributes & Antialias) ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
    // A failure leaves the slot null, so the next request tries again.
    fonts[attributes] = CreateFontIndirectA(&logfont);
    return fonts[attributes];
}
