// The image services as a host sees them: the exported loaders and the image object
// from the factory, called through its interface slots.
#include <gtest/gtest.h>

#include "KalvoxImages.h"
#include "KalvoxInterfaces.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

using namespace image_writer;

// An image is written to a scratch file, loaded through the interface or an exported loader, and
// checked by the pixels, regions and sizes that come back. Bitmaps, regions and image lists handed
// out belong to the caller, so each is deleted here. Unload empties the image, but the object
// lives until Release brings its count to 0.
TEST(SkinApi, FactoryObjectLoadsDrawsAndCutsThroughItsSlots) {
    std::string path = WriteScratchFile(
        "host.png", RgbaPng(2, 2, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 255}, {0, 0, 255, 128}}));
    auto* skin = static_cast<Kalvo::ISkin*>(kalCreateInstance(Kalvo::IID_ISkin));
    ASSERT_NE(nullptr, skin);
    ASSERT_TRUE(skin->LoadFromFileA(path.c_str()));
    SIZE size = skin->GetSize();
    EXPECT_EQ(2, size.cx);
    EXPECT_EQ(2, size.cy);
    EXPECT_NE(nullptr, skin->GetImageDC());

    CTestCanvas canvas(2, 2, 0xFF000000);
    skin->Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(0xFF0000u, canvas.At(0, 0) & 0xFFFFFF);
    EXPECT_EQ(0x000000u, canvas.At(1, 0) & 0xFFFFFF);
    // Blue with alpha 128 over the black canvas gives 255 * 128 / 255 = 128, or 0x80.
    EXPECT_EQ(0x000080u, canvas.At(1, 1) & 0xFFFFFF);

    SKINRECT top = {0, 0, 2, 1};
    RECT opaque = skin->GetOpaqueRect(&top);
    // Of the top row only the red pixel is opaque, so the rectangle ends at column 1.
    EXPECT_EQ(1, opaque.right);
    // With a limit of 200 the pixel of alpha 128 is left out. Only the left column remains, which
    // is a single rectangle.
    HRGN region = skin->CreateRegion(nullptr, 200);
    RECT box = {};
    EXPECT_EQ(SIMPLEREGION, GetRgnBox(region, &box));
    DeleteObject(region);
    HBITMAP part = skin->ExtractBitmap(&top);
    EXPECT_EQ(0xFFFF0000u, ReadDibPixels(part).At(0, 0));
    DeleteObject(part);
    skin->Unload();
    EXPECT_EQ(0, skin->GetSize().cx);
    EXPECT_EQ(0u, skin->Release());
}

TEST(SkinApi, ExportedLoaders) {
    std::string path = WriteScratchFile("export.png", RgbaPng(1, 1, {{255, 0, 0, 128}}));
    HBITMAP bitmap = LoadPNG(path.c_str());
    // The loaded bitmap holds color already multiplied by alpha: red 255 at alpha 128 is stored as
    // 0x80.
    EXPECT_EQ(0x80800000u, ReadDibPixels(bitmap).At(0, 0));
    DeleteObject(bitmap);
    UINT ticks = 0;
    std::string mng = WriteScratchFile("export.mng", Mng(1, 1, 25, {RgbaChunks(1, 1, {{0, 0, 255, 255}})}));
    HIMAGELIST list = LoadMNG(mng.c_str(), ticks);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, ImageList_GetImageCount(list));
    EXPECT_EQ(25u, ticks);
    ImageList_Destroy(list);
}
