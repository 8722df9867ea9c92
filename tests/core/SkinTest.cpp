// The image object and its cache: sharing by key, lifetimes of the shared entries,
// drawing, effects, regions, extraction, and handles.
#include <gtest/gtest.h>

#include "core/Skin.h"
#include "KalvoxImages.h"
#include "KalvoxLibrary.h"
#include "support/DibPixels.h"
#include "support/ImageWriter.h"
#include "support/TestPaths.h"

#include <string>

using namespace image_writer;
using Kalvo::CSkin;

// Has to stay in the global namespace beside RECT: EXPECT_EQ and the comparison of
// std::vector<RECT> find it by argument-dependent lookup, which would pass over the unnamed
// namespace below.
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b);
}

// Found by the same lookup. Without it a failed comparison would print the raw bytes of the
// rectangle instead of its four edges.
std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// Widens char by char with no code page, so the result is right for ASCII text alone. The scratch
// paths passed in must be ASCII.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// 4 x 2: opaque red, opaque green, half-transparent blue, transparent; bottom row
// opaque grey (100, 100, 100).
std::vector<Rgba> SmallPixels() {
    // Alpha is straight here, while a loaded image holds premultiplied pixels: the blue (0, 0,
    // 255, 128) is read back as 0x80000080 in the extraction test.
    return {{255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 128},     {0, 0, 0, 0},
            {100, 100, 100, 255}, {100, 100, 100, 255}, {100, 100, 100, 255}, {100, 100, 100, 255}};
}

// The file is written on the first call and the path is kept, so all tests that load it work with
// the same name and therefore the same cache key.
const std::string& SmallPath() {
    static const std::string path = WriteScratchFile("small.png", RgbaPng(4, 2, SmallPixels()));
    return path;
}

// A PNG in the executable's folder under a name no other program uses; removed with
// the object.
class ExecutableFolderFile {
public:
    // The process id in the name keeps two test programs running at once from overwriting each
    // other's file.
    explicit ExecutableFolderFile(const Bytes& contents) {
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        folder = exe;
        // Cuts after the last backslash and keeps it, so folder + name is a full path with nothing
        // to add between them.
        folder.erase(folder.rfind(L'\\') + 1);
        name = L"skin-test-" + std::to_wstring(GetCurrentProcessId()) + L".png";
        HANDLE file =
            CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, contents.data(), DWORD(contents.size()), &written, nullptr);
        // Opened with no sharing, so the handle must be closed before a skin can read the file.
        CloseHandle(file);
    }
    ~ExecutableFolderFile() { DeleteFileW((folder + name).c_str()); }
    std::wstring folder, name;
};

// Asks for the size first, then fetches the data into a buffer of that size. The rectangles lie
// behind the header, and nCount in the header tells how many there are.
std::vector<RECT> RegionRects(HRGN region) {
    std::vector<RECT> rects;
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> data(size);
    RGNDATA* rgn = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, size, rgn);
    RECT* r = reinterpret_cast<RECT*>(rgn->Buffer);
    rects.assign(r, r + rgn->rdh.nCount);
    return rects;
}

// Compares blue, green and red with a tolerance of one step, because alpha blending may round
// either way. Alpha is ignored: 0x7F7FFF matches 0xFF7E80FF.
bool NearRgb(uint32_t expected, uint32_t actual) {
    for (int shift : {0, 8, 16}) {
        int d = int((expected >> shift) & 0xFF) - int((actual >> shift) & 0xFF);
        if (d < -1 || d > 1)
            return false;
    }
    return true;
}

// An attached image of the given size and pixels (0xAARRGGBB, premultiplied).
bool AttachPixels(CSkin& skin, int width, int height, const std::vector<uint32_t>& pixels) {
    // Nobody deletes the bitmap here, because the skin takes it over. The handle test below relies
    // on the same rule.
    return skin.AttachBitmap(MakeDib(width, height, pixels));
}

} // namespace

// The object starts with one reference. The refused query adds none, the IUnknown query makes it
// two, and so the two releases return 1 and 0.
TEST(SkinFactory, CreatesAnObjectWhoseLastReleaseDeletesIt) {
    void* object = kalCreateInstance(Kalvo::IID_ISkin);
    ASSERT_NE(nullptr, object);
    Kalvo::ISkin* skin = static_cast<Kalvo::ISkin*>(object);
    // A non-null start value, so that the null expected below can come only from QueryInterface
    // clearing the pointer when it refuses.
    void* again = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, skin->QueryInterface(Kalvo::IID_IMenu, &again));
    EXPECT_EQ(nullptr, again);
    EXPECT_EQ(S_OK, skin->QueryInterface(IID_IUnknown, &again));
    EXPECT_EQ(object, again);
    EXPECT_EQ(1u, skin->Release());
    EXPECT_TRUE(skin->LoadFromFile(Wide(SmallPath()).c_str()));
    EXPECT_EQ(0u, skin->Release());
    EXPECT_EQ(0, g_SkinResources.count); // the last release unloaded it
}

// One holder loads by wide path and the other by ANSI path. Both must arrive at the same key and
// so at one entry with two references.
TEST(SkinCache, TwoHoldersShareOneDecodeAndTheSecondDrawsAfterTheFirstUnloads) {
    CSkin first, second;
    ASSERT_TRUE(first.LoadFromFile(Wide(SmallPath()).c_str()));
    ASSERT_TRUE(second.LoadFromFileA(SmallPath().c_str()));
    EXPECT_EQ(first.resource, second.resource);
    EXPECT_EQ(2u, first.resource->references);
    EXPECT_EQ(1, g_SkinResources.count);
    // The raw handles are kept to ask GDI about them later. GetObjectType returns 0 for a handle
    // that no longer exists, which shows when the shared bitmap and its DC are really freed.
    HBITMAP bitmap = first.resource->bitmap;
    HDC dc = first.GetImageDC();

    first.Unload();
    EXPECT_EQ(nullptr, first.GetImageDC());
    EXPECT_EQ(0, first.GetSize().cx);
    // The canvas starts as opaque black, so the red pixel proves that the second holder can still
    // draw after the first one's unload.
    CTestCanvas canvas(4, 2, 0xFF000000);
    second.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(0xFFFF0000u, canvas.At(0, 0));
    EXPECT_EQ(OBJ_BITMAP, DWORD(GetObjectType(bitmap)));

    second.Unload();
    EXPECT_EQ(0, g_SkinResources.count);
    EXPECT_EQ(0u, DWORD(GetObjectType(bitmap)));
    EXPECT_EQ(0u, DWORD(GetObjectType(dc)));
}

// The file object is declared before the skins, so it is destroyed after them and the file
// outlives its users.
TEST(SkinCache, RelativePathIsTheExecutablesFolderAndKeysCompareWithoutCase) {
    ExecutableFolderFile file(RgbaPng(4, 2, SmallPixels()));
    CSkin relative, absolute, dotted;
    ASSERT_TRUE(relative.LoadFromFile(file.name.c_str()));
    std::wstring upper = file.folder + file.name;
    // Changes the whole path in place. Windows still opens the file, since file names ignore case,
    // and the key has to match in the same way.
    CharUpperW(upper.data());
    ASSERT_TRUE(absolute.LoadFromFile(upper.c_str()));
    EXPECT_EQ(relative.resource, absolute.resource);
    EXPECT_EQ(2u, relative.resource->references);
    // The entry keeps the spelling of the load that created it; the upper-case load joins it
    // without changing the key.
    EXPECT_STREQ((file.folder + file.name).c_str(), relative.resource->key);
    // Not canonicalised: another key, another entry.
    ASSERT_TRUE(dotted.LoadFromFile((file.folder + L".\\" + file.name).c_str()));
    EXPECT_NE(relative.resource, dotted.resource);
    EXPECT_EQ(2, g_SkinResources.count);
}

// The keeper holds the entry throughout, so its reference count shows whether the other object let
// go of its share when its load failed.
TEST(SkinCache, FailedLoadLeavesTheObjectEmptyAndTheOldEntryOneLower) {
    CSkin keeper, skin;
    ASSERT_TRUE(keeper.LoadFromFile(Wide(SmallPath()).c_str()));
    ASSERT_TRUE(skin.LoadFromFile(Wide(SmallPath()).c_str()));
    // The count goes from 2 to 1 although nothing new was loaded: a failed load still gives up the
    // image held before.
    EXPECT_FALSE(skin.LoadFromFile(Wide(ScratchFolder() + "\\missing.png").c_str()));
    EXPECT_EQ(nullptr, skin.resource);
    EXPECT_EQ(1u, keeper.resource->references);
    EXPECT_FALSE(skin.LoadFromFile(nullptr));
    EXPECT_FALSE(skin.LoadFromFileA(nullptr));
    EXPECT_FALSE(skin.LoadFromResource(GetModuleHandleW(nullptr), 999));
    EXPECT_FALSE(skin.AttachBitmap(nullptr));
    EXPECT_EQ(nullptr, skin.resource);
    EXPECT_EQ(1, g_SkinResources.count);

    // Empty objects draw nothing and answer nothing.
    CTestCanvas canvas(4, 2, 0xFF102030);
    SKINRECT all = {0, 0, 4, 2};
    skin.Draw(canvas.dc(), 0, 0);
    skin.DrawAlpha(canvas.dc(), &all, &all, 255);
    skin.DrawEffect(canvas.dc(), &all, &all, 1, 255);
    EXPECT_EQ(std::vector<uint32_t>(8, 0xFF102030), canvas.Pixels().pixels);
    EXPECT_EQ(nullptr, skin.ExtractBitmap(&all));
    EXPECT_EQ(nullptr, skin.CreateRegion(nullptr, 0));
    EXPECT_EQ(0, skin.GetSize().cy);
    // With no image there is nothing to narrow, so the source rectangle comes back unchanged.
    EXPECT_EQ((RECT{0, 0, 4, 2}), skin.GetOpaqueRect(&all));
}

// The same module and id share one entry, and a different id in the same module gets its own.
TEST(SkinCache, ResourcesAreKeyedByModuleAndId) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    CSkin a, b, c;
    ASSERT_TRUE(a.LoadFromResource(module, 101));
    ASSERT_TRUE(b.LoadFromResource(module, 102));
    ASSERT_TRUE(c.LoadFromResource(module, 101));
    EXPECT_NE(a.resource, b.resource);
    EXPECT_EQ(a.resource, c.resource);
    wchar_t key[32];
    // The key is the low 32 bits of the module handle in decimal, directly followed by the id: a
    // handle of 65536 and id 101 would give "65536101".
    wsprintfW(key, L"%d%d", int(reinterpret_cast<INT_PTR>(module)), 101);
    EXPECT_STREQ(key, a.resource->key);
    EXPECT_EQ(10, a.GetSize().cx);
    EXPECT_EQ(5, a.GetSize().cy);
    // Premultiplied: the half-transparent red pixel.
    DibPixels pixels = ReadDibPixels(a.resource->bitmap);
    EXPECT_EQ(0x7F7F0000u, pixels.At(9, 0));
}

TEST(SkinAttach, TwentyFourBitBitmapBecomesOpaqueThirtyTwoBitAndIsDeleted) {
    HDC screen = GetDC(nullptr);
    BITMAPINFO info = {};
    // A positive height makes the bitmap bottom-up: 3 x 2 pixels of 24 bits, 9 bytes to a row
    // before padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP rgb = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(nullptr, rgb);
    BYTE* row = static_cast<BYTE*>(bits); // bottom row first, rows padded to 12 bytes
    // Bytes lie in the order blue, green, red, so this is the colour 0x102030. The first row in
    // memory is the bottom one, which is why it is read back at (0, 1).
    row[0] = 0x30, row[1] = 0x20, row[2] = 0x10;
    CSkin skin;
    ASSERT_TRUE(skin.AttachBitmap(rgb));
    wchar_t key[16];
    // An attached bitmap is keyed by its handle: a # and the low 32 bits as eight hex digits.
    wsprintfW(key, L"#%08x", UINT(reinterpret_cast<UINT_PTR>(rgb)));
    EXPECT_STREQ(key, skin.resource->key);
    // The skin works on a converted copy, so the bitmap handed in has been deleted by now.
    EXPECT_EQ(0u, DWORD(GetObjectType(rgb)));
    DibPixels pixels = ReadDibPixels(skin.resource->bitmap);
    EXPECT_EQ(32, pixels.bitsPerPixel);
    EXPECT_EQ(2, pixels.height);
    EXPECT_EQ(0xFF102030u, pixels.At(0, 1));
    // A 24-bit source has no alpha, so the conversion must fill in 255 for each pixel, also for
    // the black ones that were left at zero.
    for (uint32_t pixel : pixels.pixels)
        EXPECT_EQ(0xFFu, pixel >> 24);
}

TEST(SkinAttach, SameBitmapIsSharedAndReattachingOnesOwnKeepsIt) {
    HBITMAP bitmap = MakeDib(2, 1, {0xFF00FF00, 0x80800000});
    CSkin first, second;
    ASSERT_TRUE(first.AttachBitmap(bitmap));
    ASSERT_TRUE(second.AttachBitmap(bitmap));
    EXPECT_EQ(first.resource, second.resource);
    EXPECT_EQ(bitmap, first.resource->bitmap); // 32-bit bottom-up: kept as it is
    second.Unload();
    // Alone now: attaching the same bitmap again must not delete it on the way.
    ASSERT_TRUE(first.AttachBitmap(bitmap));
    EXPECT_EQ(OBJ_BITMAP, DWORD(GetObjectType(bitmap)));
    CTestCanvas canvas(2, 1, 0xFF000000);
    first.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(0xFF00FF00u, canvas.At(0, 0));
    // The pixel is premultiplied, so its red of 0x80 is added as it stands to what is left of the
    // black background, which is nothing.
    EXPECT_EQ(0xFF800000u, canvas.At(1, 0));
}

// SKINRECT holds left, top, width and height, unlike RECT: {0, 2, 8, 2} covers rows 2 and 3 of the
// canvas.
TEST(SkinDraw, BlendsPremultipliedPixelsWithConstantAlphaAndStretches) {
    CSkin skin;
    ASSERT_TRUE(skin.LoadFromFile(Wide(SmallPath()).c_str()));
    CTestCanvas canvas(8, 4, 0xFFFFFFFF);
    SKINRECT src = {0, 0, 4, 1}, dst = {0, 0, 4, 1};
    skin.DrawAlpha(canvas.dc(), &dst, &src, 255);
    EXPECT_EQ(0xFFFF0000u, canvas.At(0, 0));
    // White keeps 255 * (255 - 128) / 255 = 127, or 0x7F, in red and green, and blue is 128 + 127
    // = 255.
    EXPECT_TRUE(NearRgb(0x7F7FFF, canvas.At(2, 0))) << std::hex << canvas.At(2, 0); // blue at half over white
    EXPECT_EQ(0xFFFFFFFFu, canvas.At(3, 0));
    SKINRECT half = {0, 1, 4, 1};
    skin.DrawAlpha(canvas.dc(), &half, &src, 128);
    // The constant alpha of 128 halves the opaque red: 128 + 127 = 255 in red, and 127 of the
    // white is left in green and blue.
    EXPECT_TRUE(NearRgb(0xFF7F7F, canvas.At(0, 1))) << std::hex << canvas.At(0, 1);
    SKINRECT stretched = {0, 2, 8, 2};
    // A single green pixel spread over 8 x 2; the check takes the corner farthest from the origin.
    SKINRECT one = {1, 0, 1, 1};
    skin.DrawAlpha(canvas.dc(), &stretched, &one, 255);
    EXPECT_EQ(0xFF00FF00u, canvas.At(7, 3));
    // Zero width, once as the target and once as the source. The calls just have to return.
    SKINRECT empty = {0, 0, 0, 4};
    skin.DrawAlpha(canvas.dc(), &empty, &src, 255);
    skin.DrawAlpha(canvas.dc(), &src, &empty, 255);
}

struct EffectCase {
    // The low word picks the effect and the high word its strength in percent. 3 | 50 << 16 lifts
    // 100 to 100 + 155 * 50 / 100 = 177, or 0xB1; 4 | 50 << 16 halves it to 50, or 0x32. A
    // strength of 500 gives the same as 100, and the number 7 changes nothing.
    DWORD effect;
    uint32_t opaque;      // the result on an opaque (100, 100, 100) pixel over black
    // Zero in each case: colour given to a pixel without alpha would be added to the background
    // and show as a stain.
    uint32_t transparent; // over black, where the image is fully transparent
};

TEST(SkinDraw, EffectsRecolourWithinEachPixelsAlpha) {
    const EffectCase cases[] = {
        {0, 0x646464, 0},
        {1, 0x646464, 0},
        {2, 0x85765D, 0},
        {3 | 50 << 16, 0xB1B1B1, 0},
        {4 | 50 << 16, 0x323232, 0},
        {3 | 100 << 16, 0xFFFFFF, 0},
        {3 | 500 << 16, 0xFFFFFF, 0},
        {7, 0x646464, 0},
    };
    CSkin skin;
    ASSERT_TRUE(skin.LoadFromFile(Wide(SmallPath()).c_str()));
    for (const EffectCase& c : cases) {
        // A fresh black canvas for each case, as the image would otherwise blend over the result
        // of the case before.
        CTestCanvas canvas(4, 2, 0xFF000000);
        SKINRECT src = {0, 0, 4, 2};
        skin.DrawEffect(canvas.dc(), &src, &src, c.effect, 255);
        EXPECT_EQ(c.opaque, canvas.At(1, 1) & 0xFFFFFF) << std::hex << c.effect;
        EXPECT_EQ(c.transparent, canvas.At(3, 0) & 0xFFFFFF) << std::hex << c.effect;
        // The half-transparent blue pixel never comes out brighter than its own alpha.
        uint32_t blue = canvas.At(2, 0);
        for (int shift : {0, 8, 16})
            EXPECT_LE(int((blue >> shift) & 0xFF), 128) << std::hex << c.effect << " " << blue;
    }
}

// The second argument of CreateRegion is the lowest alpha that counts: 0 takes in the clear pixels
// too, 1 leaves them out.
TEST(SkinRegion, RowsRunsAndClamping) {
    CSkin skin;
    ASSERT_TRUE(AttachPixels(skin, 3, 2, {0xFF000000, 0, 0xFF000000, 0, 0, 0}));
    // GDI joins the rows into one band: compare by area.
    HRGN full = skin.CreateRegion(nullptr, 0);
    EXPECT_EQ((std::vector<RECT>{{0, 0, 3, 2}}), RegionRects(full));
    DeleteObject(full);
    HRGN opaque = skin.CreateRegion(nullptr, 1);
    // The clear pixel between them splits the top row into two runs, and the empty second row adds
    // none.
    EXPECT_EQ((std::vector<RECT>{{0, 0, 1, 1}, {2, 0, 3, 1}}), RegionRects(opaque));
    DeleteObject(opaque);

    CSkin big;
    ASSERT_TRUE(AttachPixels(big, 100, 100, std::vector<uint32_t>(100 * 100, 0xFF000000)));
    // Reaches from x = -5 to 5. The part left of the image is cut away, so the region's box is 5
    // wide and not 10.
    SKINRECT left = {-5, 0, 10, 10};
    HRGN clamped = big.CreateRegion(&left, 1);
    RECT box = {};
    GetRgnBox(clamped, &box);
    EXPECT_EQ((RECT{0, 0, 5, 10}), box);
    DeleteObject(clamped);
    // More rectangles than the first block holds.
    std::vector<uint32_t> stripes(100 * 100);
    // A checkerboard: no two opaque pixels touch along a row and neighbouring rows differ, so
    // nothing can be joined and 100 rows of 50 pixels make 5000 rectangles.
    for (int i = 0; i < 100 * 100; ++i)
        stripes[i] = ((i % 100 + i / 100) % 2) ? 0xFF000000 : 0;
    CSkin striped;
    ASSERT_TRUE(AttachPixels(striped, 100, 100, stripes));
    HRGN many = striped.CreateRegion(nullptr, 1);
    EXPECT_EQ(5000u, RegionRects(many).size());
    DeleteObject(many);
}

TEST(SkinRegion, OpaqueRectIsInImageCoordinatesAlsoForASourceReachingOutside) {
    // A block with columns 5 to 9 and rows 6 to 11 at alpha 1, the faintest pixel that still
    // counts. Right and bottom are exclusive, hence 10 and 12.
    std::vector<uint32_t> pixels(20 * 20, 0);
    for (int y = 6; y < 12; ++y)
        for (int x = 5; x < 10; ++x)
            pixels[y * 20 + x] = 0x01010101;
    CSkin skin;
    ASSERT_TRUE(AttachPixels(skin, 20, 20, pixels));
    SKINRECT inside = {2, 3, 15, 15}, outside = {-5, -5, 20, 20}, clear = {12, 12, 4, 4};
    EXPECT_EQ((RECT{5, 6, 10, 12}), skin.GetOpaqueRect(&inside));
    EXPECT_EQ((RECT{5, 6, 10, 12}), skin.GetOpaqueRect(&outside));
    EXPECT_EQ((RECT{5, 6, 10, 12}), skin.GetOpaqueRect(nullptr));
    // Where the source has no visible pixel the result is an empty rectangle at the source's own
    // top left corner.
    EXPECT_EQ((RECT{12, 12, 12, 12}), skin.GetOpaqueRect(&clear));
}

TEST(SkinExtract, CopiesThePartAndRefusesWhatReachesOutside) {
    CSkin skin;
    ASSERT_TRUE(skin.LoadFromFile(Wide(SmallPath()).c_str()));
    SKINRECT part = {1, 0, 2, 2};
    HBITMAP copy = skin.ExtractBitmap(&part);
    DibPixels pixels = ReadDibPixels(copy);
    EXPECT_EQ(2, pixels.width);
    EXPECT_EQ(2, pixels.height);
    EXPECT_EQ((std::vector<uint32_t>{0xFF00FF00, 0x80000080, 0xFF646464, 0xFF646464}), pixels.pixels);
    DeleteObject(copy);
    // Too far right (3 + 2 > 4), above the image, zero width, and too far down (1 + 2 > 2).
    // Extraction refuses these, whereas CreateRegion clamps its source.
    for (SKINRECT bad :
         {SKINRECT{3, 0, 2, 1}, SKINRECT{0, -1, 1, 1}, SKINRECT{0, 0, 0, 1}, SKINRECT{0, 1, 1, 2}})
        EXPECT_EQ(nullptr, skin.ExtractBitmap(&bad));
    EXPECT_EQ(nullptr, skin.ExtractBitmap(nullptr));
}

TEST(SkinHandles, ThousandCyclesOfEachKindLeaveTheFreeHandleCountUnchanged) {
    ASSERT_TRUE(kalStartup(0));
    std::wstring path = Wide(SmallPath());
    CTestCanvas canvas(8, 8, 0);
    SKINRECT all = {0, 0, 4, 2};
    // A failed ASSERT_ in here leaves just the lambda, so the loop goes on; i in the message tells
    // the round.
    auto cycle = [&](int i) {
        CSkin file, resource, attached;
        ASSERT_TRUE(file.LoadFromFile(path.c_str()));
        ASSERT_TRUE(resource.LoadFromResource(GetModuleHandleW(nullptr), 101));
        ASSERT_TRUE(attached.AttachBitmap(MakeDib(4, 2, {})));
        for (CSkin* skin : {&file, &resource, &attached}) {
            skin->Draw(canvas.dc(), 0, 0);
            skin->DrawEffect(canvas.dc(), &all, &all, 2, 200);
            // The region and the extracted bitmap belong to the caller. Without these deletes the
            // test itself would use up handles.
            DeleteObject(skin->CreateRegion(nullptr, 1));
            DeleteObject(skin->ExtractBitmap(&all));
            skin->GetOpaqueRect(&all);
        }
        // Three ways to let an image go in one round: an explicit unload, a failed load in its
        // place, and the destructor for the attached one.
        file.Unload();
        EXPECT_FALSE(resource.LoadFromFile(L"missing.png")) << i;
    };
    // One round before counting, so that handles created once on first use do not look like a
    // leak.
    cycle(-1);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        cycle(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
    EXPECT_EQ(0, g_SkinResources.count);
    kalShutdown();
}
