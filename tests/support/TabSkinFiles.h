// A tab skin image and tab skin files written by the tests: every slice and icon cell is
// one solid, distinct colour, so a pixel read back names the piece that painted it.
#pragma once

#include <windows.h>

#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

namespace tab_skin {

// Image layout (56 x 40):
//   rows 0-23:  four looks of 12 columns each (x = 12 * look): Left 4, Middle 4, Right 4
//   rows 24-31: strip background slices Left (0), Middle (4), Right (8), 4 x 8 each
//   rows 32-39: tab icons, 8 x 8 cells, two per look: look 0 from x 0, look 2 from x 16,
//               look 1 from x 32, look 3 from x 48 (only 0 and 2 are used by the files)
constexpr int kImageWidth = 56;
constexpr int kImageHeight = 40;
constexpr int kSliceHeight = 24;
constexpr int kBackgroundHeight = 8;
constexpr int kIconSize = 8;

inline COLORREF SliceColour(int look, int slice) {
    return RGB(40 + 50 * look, 20 + 80 * slice, 200);
}
inline COLORREF BackgroundColour(int slice) {
    return RGB(250, 20 + 80 * slice, 60);
}
inline COLORREF IconColour(int look, int cell) {
    return RGB(120, 240 - 40 * look, 10 + 100 * cell);
}
inline int IconStripX(int look) {
    static const int x[4] = {0, 32, 16, 48};
    return x[look];
}

inline image_writer::Rgba Opaque(COLORREF c) {
    return image_writer::Rgba{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

inline std::string ImagePng() {
    std::vector<image_writer::Rgba> pixels(size_t(kImageWidth) * kImageHeight,
                                           image_writer::Rgba{0, 0, 0, 0});
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            image_writer::Rgba& p = pixels[size_t(y) * kImageWidth + x];
            if (y < kSliceHeight && x < 48)
                p = Opaque(SliceColour(x / 12, (x % 12) / 4));
            else if (y < kSliceHeight + kBackgroundHeight && y >= kSliceHeight && x < 12)
                p = Opaque(BackgroundColour(x / 4));
            else if (y >= 32)
                for (int look = 0; look < 4; ++look)
                    if (x >= IconStripX(look) && x < IconStripX(look) + 2 * kIconSize)
                        p = Opaque(IconColour(look, (x - IconStripX(look)) / kIconSize));
        }
    }
    return image_writer::RgbaPng(kImageWidth, kImageHeight, pixels);
}

// Writes the image once into the scratch folder under its own name.
inline std::string WriteImage(const char* name = "tabs.png") {
    return WriteScratchFile(name, ImagePng());
}

inline std::string LookSection(const char* name, int look, const std::string& extra = "") {
    std::string x0 = std::to_string(12 * look), x1 = std::to_string(12 * look + 4),
                x2 = std::to_string(12 * look + 8);
    return "[" + std::string(name) + "]\n" + extra + "Left = " + x0 + " 0 4 24\nMiddle = " + x1 +
           " 0 4 24\nRight = " + x2 + " 0 4 24\n";
}

// A complete skin: general keys given first (so they win over the defaults below),
// the four looks (each with its extra keys first), the strip background and the icon
// cells; then any further sections.
inline std::string SkinText(const std::string& general = "", const std::string& more = "",
                            const char* image = "tabs.png", std::vector<std::string> lookKeys = {}) {
    lookKeys.resize(4);
    return "[General]\n" + general + "Image = " + image +
           "\nBackground Color = 200 210 220\nHighlight Background Color = 230 240 250\n"
           "Frame Color = 255 0 0\n" +
           LookSection("Item", 0, lookKeys[0]) + LookSection("Hot Item", 1, lookKeys[1]) +
           LookSection("Selected Item", 2, lookKeys[2]) + LookSection("Hot Selected Item", 3, lookKeys[3]) +
           "[Background]\nLeft = 0 24 4 8\nMiddle = 4 24 4 8\nRight = 8 24 4 8\n"
           "[Item Images]\nNormal = 0 32 8 8\nHot = 32 32 8 8\nSelected = 16 32 8 8\n"
           "Hot Selected = 48 32 8 8\n" +
           more;
}

} // namespace tab_skin
