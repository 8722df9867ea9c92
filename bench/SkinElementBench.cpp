// Repainting the elements of a skinned frame through a 32-bit off-screen buffer: a frame
// of image pieces with three caption buttons, a caption text and a five-part status bar,
// against the same frame with image elements only in their places (goal: at most 1.3
// times its time).
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/Skin.h"
#include "skin/BarElements.h"
#include "skin/ButtonElements.h"
#include "skin/ImageElements.h"
#include "skin/TextElements.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchClock.h"

namespace {

const int kWidth = 800;
const int kHeight = 600;

// The frame services the elements draw through, over one skin image.
class BenchFrame : public FWSkin::ISkinFrame, public FWSkin::ISkinPainter {
public:
    // The class has two interface bases at different addresses, so each answer is cast to the base
    // asked for. IID_IUnknown is answered through ISkinFrame each time, as COM wants one identity
    // for an object. An unknown id leaves null in out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, FWSkin::IID_ISkinFrame))
            *out = static_cast<FWSkin::ISkinFrame*>(this);
        else if (IsEqualGUID(iid, FWSkin::IID_ISkinPainter))
            *out = static_cast<FWSkin::ISkinPainter*>(this);
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The count is constant because the frame lives on the stack of Run: no Release may delete it,
    // and elements holding it must be gone before it is.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    int STDMETHODCALLTYPE IsDebugMode() override { return 0; }
    HWND STDMETHODCALLTYPE GetHwnd() override { return nullptr; }
    Kalvo::ISkin* STDMETHODCALLTYPE GetSkin() override { return &skin; }
    // Nothing to do here, since the benchmark itself decides when to repaint.
    void STDMETHODCALLTYPE Invalidate(const SKINRECT*) override {}
    void STDMETHODCALLTYPE PaintBackground(HDC dc, const SKINRECT* area) override {
        // A SKINRECT holds a position and a size, a RECT two corners, so the far corner is the sum
        // of both.
        RECT r = {area->x, area->y, area->x + area->width, area->y + area->height};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void STDMETHODCALLTYPE StretchImage(HDC dc, const SKINRECT* dst, const SKINRECT* src,
                                        BYTE alpha) override {
        skin.DrawAlpha(dc, dst, src, alpha);
    }
    void STDMETHODCALLTYPE DrawImage(HDC dc, POINT at, const SKINRECT* src, BYTE alpha) override {
        // Drawing without scaling is the stretching case with a target as large as the source.
        SKINRECT dst = {at.x, at.y, src->width, src->height};
        skin.DrawAlpha(dc, &dst, src, alpha);
    }
    // The elements reach this one image through GetSkin, StretchImage and DrawImage, so its bitmap
    // must be attached before the first repaint.
    Kalvo::CSkin skin;
};

// A 64 x 64 skin image of opaque, half-transparent and clear pixels.
HBITMAP MakeSkinBitmap() {
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(nullptr, 64, 64, &bits);
    if (bitmap == nullptr)
        return nullptr;
    auto* pixels = static_cast<DWORD*>(bits);
    // The test for 7 comes first, so pixel 77, a multiple of both, is half transparent rather than
    // clear. As 64 is a multiple of neither 7 nor 11, the pattern shifts from row to row. The
    // added i % 64 reaches at most 0xA0 + 0x3F = 0xDF, so it never carries out of the low byte.
    for (int i = 0; i < 64 * 64; ++i)
        pixels[i] = (i % 7) == 0 ? 0x80404040 : (i % 11) == 0 ? 0 : 0xFF3060A0 + DWORD(i % 64);
    return bitmap;
}

// where is a place in the frame, source a place in the 64 x 64 skin image. Tiled pieces differ
// only in the class created; the caller owns the result.
std::unique_ptr<FWSkin::CSkinImg> Image(BenchFrame* frame, SKINRECT where, SKINRECT source, bool tile) {
    std::unique_ptr<FWSkin::CSkinImg> image(tile ? new FWSkin::CSkinImgTile(frame, 0)
                                                 : new FWSkin::CSkinImg(frame, 0));
    image->rect = where;
    image->source = source;
    return image;
}

// The frame's pieces: caption band, edges and bottom band, tiled from the skin image.
void AddFramePieces(BenchFrame* frame, std::vector<std::unique_ptr<FWSkin::CSkinBase>>& out) {
    // The four pieces meet without overlapping: the caption band ends at 30, the edges are 600 -
    // 56 = 544 high and end at 574, where the bottom band of 26 begins.
    out.push_back(Image(frame, {0, 0, kWidth, 30}, {0, 0, 16, 30}, true));
    out.push_back(Image(frame, {0, 30, 4, kHeight - 56}, {16, 0, 4, 16}, true));
    out.push_back(Image(frame, {kWidth - 4, 30, 4, kHeight - 56}, {20, 0, 4, 16}, true));
    out.push_back(Image(frame, {0, kHeight - 26, kWidth, 26}, {24, 0, 16, 26}, true));
}

const SKINRECT kButtonPlaces[3] = {
    {kWidth - 70, 6, 18, 18}, {kWidth - 48, 6, 18, 18}, {kWidth - 26, 6, 18, 18}};
const SKINRECT kCaptionPlace = {30, 6, 400, 18};
// Lies inside the bottom band, from y 578 to 598, and between the 4 pixel edges: 792 wide from x
// 4.
const SKINRECT kBarPlace = {4, kHeight - 22, kWidth - 8, 20};

// The status bar's three backgrounds, the same in both frames.
std::vector<std::unique_ptr<FWSkin::CSkinImg>> BarBackgrounds(BenchFrame* frame) {
    // Left end, middle and right end, in this order: 4 + 784 + 4 pixels fill the 792 of the bar.
    // WithElements uses the position in this list as the CSkinSb::Background value, so the order
    // must not change.
    std::vector<std::unique_ptr<FWSkin::CSkinImg>> pieces;
    pieces.push_back(Image(frame, {kBarPlace.x, kBarPlace.y, 4, 20}, {0, 30, 4, 20}, false));
    pieces.push_back(
        Image(frame, {kBarPlace.x + 4, kBarPlace.y, kBarPlace.width - 8, 20}, {4, 30, 8, 20}, true));
    pieces.push_back(
        Image(frame, {kBarPlace.x + kBarPlace.width - 4, kBarPlace.y, 4, 20}, {12, 30, 4, 20}, false));
    return pieces;
}

// Gives 11 elements: four frame pieces, three button pictures, one caption picture and three bar
// backgrounds. They are drawn in list order, so the frame pieces have to come first, below the
// rest.
std::vector<std::unique_ptr<FWSkin::CSkinBase>> ImagesOnly(BenchFrame* frame) {
    std::vector<std::unique_ptr<FWSkin::CSkinBase>> elements;
    AddFramePieces(frame, elements);
    for (const SKINRECT& place : kButtonPlaces)
        elements.push_back(Image(frame, place, {40, 0, 18, 18}, false));
    elements.push_back(Image(frame, kCaptionPlace, {0, 40, 64, 18}, false));
    for (auto& background : BarBackgrounds(frame))
        elements.push_back(std::move(background));
    return elements;
}

// Uses the same frame pieces, places and bar backgrounds as ImagesOnly, so the two lists differ
// only in what the real buttons, text and bar add. The bar is one element here, with its
// backgrounds inside it.
std::vector<std::unique_ptr<FWSkin::CSkinBase>> WithElements(BenchFrame* frame) {
    std::vector<std::unique_ptr<FWSkin::CSkinBase>> elements;
    AddFramePieces(frame, elements);
    for (const SKINRECT& place : kButtonPlaces) {
        auto button = std::make_unique<FWSkin::CSkinBtn>(frame, SC_CLOSE);
        button->rect = place;
        // Gives each look a picture: even looks take the square at y 0 of the skin image, odd ones
        // the square at y 18.
        for (int look = 0; look < FWSkin::LOOK_COUNT; ++look)
            button->images[look] = {40, 18 * (look % 2), 18, 18};
        elements.push_back(std::move(button));
    }
    auto caption = std::make_unique<FWSkin::CSkinTxt>(frame, 1);
    caption->rect = kCaptionPlace;
    caption->textColor = RGB(255, 255, 255);
    caption->SetText(L"Untitled document - Kalvox64 demonstration editor");
    elements.push_back(std::move(caption));
    auto bar = std::make_unique<FWSkin::CSkinSb>(frame, 2);
    bar->name = "Statusbar";
    auto backgrounds = BarBackgrounds(frame);
    for (int i = 0; i < FWSkin::CSkinSb::BACK_COUNT; ++i)
        bar->SetBackground(FWSkin::CSkinSb::Background(i), backgrounds[size_t(i)].release());
    // Needs the backgrounds, so it comes after the loop that sets them.
    bar->FitToBackgrounds();
    const wchar_t* texts[5] = {L"Ready", L"Line 12, column 40", L"", L"INS", L"UTF-8"};
    const int widths[5] = {-1, -2, 120, 40, -2};
    for (int i = 0; i < 5; ++i)
        bar->InsertPart(nullptr, UINT(10 + i), widths[i], texts[i], nullptr, nullptr, 0xFFFFFFFF);
    elements.push_back(std::move(bar));
    return elements;
}

double Measure(const std::function<void()>& run, int rounds = 15, int runsPerRound = 20) {
    return MeasureMedianMs(run, rounds, runsPerRound);
}

} // namespace

// Kept apart from main so that the frame, the elements and the GDI holders are destroyed on
// return, before main calls LibraryProcessDetach.
int Run() {
    BenchFrame frame;
    if (!frame.skin.AttachBitmap(MakeSkinBitmap())) {
        std::printf("no skin image\n");
        return 1;
    }
    MemoryDC dc(nullptr);
    GdiObject<HBITMAP> buffer(CreateDib32(dc, kWidth, kHeight, nullptr));
    // Locals go in reverse order, so the selection ends before the bitmap is deleted, and the
    // bitmap goes before the device context. GDI objects should not be deleted while still
    // selected.
    SelectedObject selected(dc, buffer);
    SKINRECT all = {0, 0, kWidth, kHeight};
    // Both lists are declared after the frame and so are destroyed before it; their elements hold
    // a plain pointer to it.
    auto imagesOnly = ImagesOnly(&frame);
    auto withElements = WithElements(&frame);
    // As the frame paints: an off-screen buffer over the window, the background, the
    // elements in order, the buffer copied to the target.
    RECT window = {0, 0, kWidth, kHeight};
    auto repaint = [&](std::vector<std::unique_ptr<FWSkin::CSkinBase>>& elements) {
        // One repaint is a full cycle of buffer, background, elements and copy, the same for both
        // lists. The target is a memory bitmap, so no window or screen is involved.
        MEMPAINT paint;
        BeginMemPaint(&paint, dc, &window, 0, nullptr, false, 255);
        frame.PaintBackground(paint.dc, &all);
        for (auto& element : elements)
            element->Draw(paint.dc, false);
        EndMemPaint(&paint);
    };
    double plain = Measure([&] { repaint(imagesOnly); });
    double full = Measure([&] { repaint(withElements); });
    std::printf("Frame of image elements only, 800x600:          %8.3f ms\n", plain);
    std::printf(
        "With 3 buttons, a caption text, a 5-part bar:   %8.3f ms  (%.2f x images only; goal <= 1.30)\n",
        full, full / plain);
    return 0;
}

// Passes on the exit code of Run: 1 when the skin image could not be made or attached, otherwise
// 0.
int main() {
    LibraryProcessAttach(GetModuleHandleW(nullptr));
    int result = Run();
    LibraryProcessDetach();
    return result;
}
