// A window skin of the tests' own: a PNG skin image whose frame pieces are solid colours
// (with transparent outer corners), and definition files written next to it.
#pragma once

#include <windows.h>

#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

namespace skin_files {

// Colours of the pieces of [Framework] (borders left 4, top 30, right 4, bottom 4).
const COLORREF kTopLeftColour = RGB(255, 0, 0);
const COLORREF kTopMiddleColour = RGB(0, 255, 0);
const COLORREF kTopRightColour = RGB(0, 0, 255);
const COLORREF kMiddleLeftColour = RGB(255, 255, 0);
const COLORREF kMiddleRightColour = RGB(0, 255, 255);
const COLORREF kBottomLeftColour = RGB(255, 0, 255);
const COLORREF kBottomMiddleColour = RGB(192, 192, 192);
const COLORREF kBottomRightColour = RGB(255, 128, 0);
const COLORREF kCloseImageColour = RGB(128, 0, 128);
const COLORREF kFullScreenColour = RGB(0, 128, 0); // every piece of [Framework.FullScreen]
const COLORREF kNoCaptionColour = RGB(0, 0, 128);  // every piece of [Framework.NoCaption]

struct Area {
    int x, y, w, h;
    COLORREF colour;
};

// The image is 64 x 80; rows 0-43 hold [Framework], rows 50-73 [Framework.FullScreen],
// columns 44-63 of rows 0-11 the element images, rows 76-79 [Framework.NoCaption].
inline const std::vector<Area>& Areas() {
    static const std::vector<Area> areas = {
        {0, 0, 10, 30, kTopLeftColour},       {10, 0, 20, 30, kTopMiddleColour},
        {30, 0, 10, 30, kTopRightColour},     {0, 30, 4, 10, kMiddleLeftColour},
        {36, 30, 4, 10, kMiddleRightColour},  {0, 40, 10, 4, kBottomLeftColour},
        {10, 40, 20, 4, kBottomMiddleColour}, {30, 40, 10, 4, kBottomRightColour},
        {50, 0, 6, 6, kCloseImageColour},     {44, 6, 18, 6, RGB(10, 20, 30)},
        {0, 50, 6, 24, kFullScreenColour},    {0, 76, 12, 4, kNoCaptionColour},
    };
    return areas;
}

inline image_writer::Rgba PixelAt(int x, int y) {
    // The two outer top corners are cut round: their 2 x 2 pixels are transparent.
    if (y < 2 && (x < 2 || (x >= 38 && x < 40)))
        return {0, 0, 0, 0};
    for (const Area& a : Areas()) {
        if (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h) {
            COLORREF c = a.colour;
            // The animation strip (44,6,18,6) has three frames of different blue.
            if (a.y == 6)
                c = RGB(10, 20, 30 + 60 * ((x - 44) / 6));
            return {GetRValue(c), GetGValue(c), GetBValue(c), 255};
        }
    }
    return {0, 0, 0, 0};
}

inline std::string ImagePath() {
    static const std::string path = [] {
        std::vector<image_writer::Rgba> pixels;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.push_back(PixelAt(x, y));
        return WriteScratchFile("frame.png", image_writer::RgbaPng(64, 80, pixels));
    }();
    return path;
}

const char kGeneral[] = "[General]\nImage=frame.png\n";

const char kFramework[] = "[Framework]\n"
                          "TopLeft=0,0,10,30\nTopMiddle=10,0,20,30\nTopRight=30,0,10,30\n"
                          "MiddleRight=36,30,4,10\nBottomRight=30,40,10,4\nBottomMiddle=10,40,20,4\n"
                          "BottomLeft=0,40,10,4\nMiddleLeft=0,30,4,10\n"
                          "ThickFrame.SizingThickness=3,3,3,3\nThickFrame.SizingCorners=12,12,12,12\n";

const char kFullScreenLayout[] = "[Framework.FullScreen]\n"
                                 "TopLeft=0,50,2,20\nTopMiddle=2,50,2,20\nTopRight=4,50,2,20\n"
                                 "MiddleRight=4,70,2,2\nBottomRight=4,72,2,2\nBottomMiddle=2,72,2,2\n"
                                 "BottomLeft=0,72,2,2\nMiddleLeft=0,70,2,2\n";

const char kNoCaptionLayout[] = "[Framework.NoCaption]\n"
                                "TopLeft=0,76,3,3\nTopMiddle=3,76,3,3\nTopRight=6,76,3,3\n"
                                "MiddleRight=9,76,3,3\nBottomRight=6,76,3,3\nBottomMiddle=3,76,3,3\n"
                                "BottomLeft=0,76,3,3\nMiddleLeft=9,76,3,3\n";

// Elements: a close picture inside the top-right corner, a host picture in the caption,
// a three-frame animation and the top-left size handle.
const char kElements[] =
    "[Close Image]\nWindow=32,5,6,6\nNormal=50,0,6,6\n"
    "[Help Image]\nWindow=12,5,6,6\nNormal=50,0,6,6\n"
    "[Spinner Image]\nType=Animation\nWindow=20,20,6,6\nNormal=44,6,18,6\nFrame rate=50\n"
    "[SizeHandle.TopLeft Image]\nWindow=0,0,6,6\nNormal=50,0,6,6\n";

// Writes the definition file (the image next to it) and returns its full path.
inline std::string WriteSkin(const char* name, const std::string& text) {
    ImagePath();
    return WriteScratchFile(name, text);
}

inline std::string StandardSkin() {
    return WriteSkin("standard.skin",
                     std::string(kGeneral) + kFramework + kFullScreenLayout + kNoCaptionLayout + kElements);
}

inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace skin_files
