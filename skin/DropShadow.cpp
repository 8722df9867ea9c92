#include "skin/DropShadow.h"

#include "core/ComponentRegistry.h"
#include "core/GdiHolders.h"
#include "core/Library.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char kShadowClass[] = "~.~.~.~";

// A row's run of pixels inside the outline, [left, right); empty when left >= right.
struct Span {
    int left;
    int right;
};

// The span of each window row, scanning the region from the left and then from the right.
std::vector<Span> OutlineSpans(HRGN outline, int width, int height) {
    // Every row starts as {width, 0}, which counts as empty, and keeps that value if no pixel of
    // it lies inside.
    std::vector<Span> spans(height, Span{width, 0});
    for (int y = 0; y < height; ++y) {
        // Only the outermost pixels count, so a gap within a row is treated as filled: pixels 3 to
        // 6 and 9 inside give {3, 10}.
        int first = 0;
        while (first < width && !PtInRegion(outline, first, y))
            ++first;
        if (first == width)
            continue;
        // The scan can stop at first, which is known to be inside, so a row found here holds at
        // least one pixel.
        int last = width - 1;
        while (last > first && !PtInRegion(outline, last, y))
            --last;
        spans[y] = Span{first, last + 1};
    }
    return spans;
}

// Image rows hold the window rows moved down and right by the growth; the rows just
// outside the image count as empty, as does every image row with no window row.
std::vector<Span> ShapeSpans(const std::vector<Span>& window, int imageWidth, int imageHeight, int size) {
    std::vector<Span> shape(imageHeight, Span{imageWidth, 0});
    for (int r = 0; r < imageHeight; ++r) {
        // The size may be negative. With -3, image row 0 takes window row 3, and a span starting
        // at column 0 moves to -3, left of the image; Erode then runs at least 3 passes and brings
        // it back in.
        int y = r - size;
        if (y >= 0 && y < static_cast<int>(window.size()))
            shape[r] = Span{window[y].left + size, window[y].right + size};
    }
    return shape;
}

// One pass shrinks every span by a pixel in each direction, its neighbours included.
void Erode(std::vector<Span>& spans, int passes, const Span& outside) {
    std::vector<Span> previous;
    int rows = static_cast<int>(spans.size());
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass reads a copy, since a row already shrunk in this pass would otherwise shrink
        // the row below it twice. Equal rows [10, 20) become [11, 19), and a row next to an empty
        // one becomes empty.
        previous = spans;
        for (int r = 0; r < rows; ++r) {
            // The empty outside span stands in beyond both ends, so n passes also empty the first
            // and last n rows.
            const Span& up = r > 0 ? previous[r - 1] : outside;
            const Span& down = r + 1 < rows ? previous[r + 1] : outside;
            spans[r].left = std::max({up.left, previous[r].left, down.left}) + 1;
            spans[r].right = std::min({up.right, previous[r].right, down.right}) - 1;
        }
    }
}

// Pixel access to a buffer that the caller owns and that must outlive this object. At checks
// nothing; Stamp clips in both directions and Fill only across.
class ShadowImage {
public:
    ShadowImage(DWORD* bits, int width, int height) : bits_(bits), width_(width), height_(height) {}

    // Image row 0 is the top; the buffer is bottom-up.
    DWORD& At(int x, int r) { return bits_[static_cast<size_t>(height_ - 1 - r) * width_ + x]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The kernel centred on (x, r); the larger value wins at every pixel.
    void Stamp(const std::vector<DWORD>& kernel, int radius, int x, int r) {
        int side = 2 * radius + 1;
        // The kernel is cut at the image borders: with radius 5 and r = 2, painting starts at
        // image row 0, which takes kernel row 3.
        int top = std::max(r - radius, 0), bottom = std::min(r + radius, height_ - 1);
        int left = std::max(x - radius, 0), right = std::min(x + radius, width_ - 1);
        for (int py = top; py <= bottom; ++py) {
            const DWORD* row = &kernel[static_cast<size_t>(py - r + radius) * side];
            for (int px = left; px <= right; ++px) {
                DWORD value = row[px - x + radius];
                DWORD& pixel = At(px, py);
                // The kernel has a single colour with its alpha in the top byte, so the larger
                // number is the more opaque pixel. Overlapping stamps therefore do not add up to a
                // darker edge.
                if (value > pixel)
                    pixel = value;
            }
        }
    }

    void Fill(int r, int from, int to, DWORD value) {
        // Only the columns are clipped here; r must already be a row of the image.
        from = std::max(from, 0);
        to = std::min(to, width_);
        for (int x = from; x < to; ++x)
            At(x, r) = value;
    }

private:
    DWORD* bits_;
    int width_;
    int height_;
};

DWORD ShadowPixel(COLORREF colour, int alpha) {
    // The alpha must be within 0 to 255, as it is shifted into the top byte unmasked: 150 with
    // black gives 0x96000000.
    return (static_cast<DWORD>(alpha) << 24) | PremultiplyColor(colour, static_cast<BYTE>(alpha));
}

// The radial fall-off from the core alpha at the inner radius to nothing beyond the radius.
std::vector<DWORD> Kernel(const FWSkin::ShadowParameters& shadow, int radius, int inner) {
    int side = 2 * radius + 1;
    std::vector<DWORD> kernel(static_cast<size_t>(side) * side, 0);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            int alpha = 0;
            // The radius exceeds inner by exactly the sharpness, so the + 1 below keeps some alpha
            // at the rim and avoids dividing by 0 when the sharpness is 0. With inner 0, sharpness
            // 5 and darkness 150, a distance of 3 gives (1 - 3/6) * 150 = 75.
            if (d < inner)
                alpha = shadow.darkness;
            else if (d <= radius)
                alpha = static_cast<int>((1.0 - (d - inner) / (shadow.sharpness + 1)) * shadow.darkness);
            kernel[static_cast<size_t>(dy + radius) * side + dx + radius] = ShadowPixel(shadow.colour, alpha);
        }
    }
    return kernel;
}

void StampSoftEdges(ShadowImage& image, const std::vector<Span>& eroded, const std::vector<DWORD>& kernel,
                    int radius, const Span& outside) {
    int rows = image.Height();
    for (int r = radius; r < rows - radius; ++r) {
        int left = eroded[r].left, end = eroded[r].right;
        if (left >= end)
            continue;
        // With radius 0 the loop reaches the first and last rows, which lack a neighbour on one
        // side.
        const Span& up = r > 0 ? eroded[r - 1] : outside;
        const Span& down = r + 1 < rows ? eroded[r + 1] : outside;
        int x = left;
        // The stamps run along the row up to the column where the later-starting neighbour begins,
        // so a slanted edge has no gaps. A left end of 10 between neighbours at 14 and 10 gives a
        // stop of 15 and stamps at 10 to 14.
        int leftStop = std::min(std::max(up.left, down.left) + 1, end);
        for (; x < leftStop; ++x)
            image.Stamp(kernel, radius, x, r);
        for (int xr = std::max(x, std::max(up.right, down.right) - 1); xr < end; ++xr)
            image.Stamp(kernel, radius, xr, r);
    }
}

// The eroded shape is solid, except where the window itself covers the shadow.
void FillCore(ShadowImage& image, const std::vector<Span>& eroded, const std::vector<Span>& window,
              const FWSkin::ShadowParameters& shadow, int radius, DWORD solid) {
    int W = image.Width(), H = image.Height(), h = static_cast<int>(window.size());
    int Z = shadow.size, OX = shadow.offsetX, OY = shadow.offsetY;
    // The rows cover the core and also those the window overlaps, which need clearing even outside
    // the core. With size 0, radius 5 and offsetY 5, the window already covers image row 0, so the
    // loop starts there and not at 5.
    int first = std::min(radius, std::max(Z - OY, 0));
    int end = std::max(H - radius, std::min(h + Z - OY, H));
    for (int r = first; r < end; ++r) {
        int left = eroded[r].left, right = eroded[r].right;
        // The image's top edge lies offsetY - size below the window's, so this is the window row
        // at the same screen height. With size 0 and offsetY 5, image row 0 lies over window row
        // 5.
        int y = r - Z + OY;
        if (y < 0 || y >= h) {
            image.Fill(r, left, right, solid);
            continue;
        }
        // The window's own span in image columns. For an empty window row under lies beyond
        // underEnd: nothing is cleared, and the two solid runs together cover the whole eroded
        // span.
        int under = window[y].left + Z - OX, underEnd = window[y].right + Z - OX;
        image.Fill(r, left, std::min(under, right), solid);
        image.Fill(r, std::max(under, 0), std::min(underEnd, W), 0);
        image.Fill(r, std::max(underEnd, left), right, solid);
    }
}

bool ShowsShadow(HWND window) {
    LONG style = GetWindowLongW(window, GWL_STYLE);
    return (style & WS_VISIBLE) != 0 && (style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
}

} // namespace

DWORD PremultiplyColor(COLORREF colour, BYTE alpha) {
    // COLORREF holds red in its low byte while the bitmap wants blue there, so the channels swap
    // places. Pure red, 0x0000FF, at alpha 128 gives 0x800000.
    DWORD red = (colour & 0xFF) * alpha / 255;
    DWORD green = ((colour >> 8) & 0xFF) * alpha / 255;
    DWORD blue = ((colour >> 16) & 0xFF) * alpha / 255;
    return (red << 16) | (green << 8) | blue;
}

// The shadow stays hidden behind a maximised window, whoever asks to show it.
LRESULT CALLBACK ShadowWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shadow is an owned popup, and for such a window GetParent returns the owner.
    if (message == WM_SHOWWINDOW && wParam != 0 &&
        (GetWindowLongW(GetParent(window), GWL_STYLE) & WS_MAXIMIZE) != 0)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL RegisterShadowClass() {
    WNDCLASSEXA info = {};
    info.cbSize = sizeof(info);
    if (GetClassInfoExA(g_hModule, kShadowClass, &info))
        return TRUE;
    // The class belongs to this copy of the library: another copy, or this one loaded
    // again elsewhere, registers its own, and none outlives the module it points into.
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ShadowWndProc;
    wc.hInstance = g_hModule;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kShadowClass;
    return RegisterClassExA(&wc) != 0;
}

HWND CreateShadowWindow(HWND owner) {
    if (!RegisterShadowClass())
        return nullptr;
    return CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClass, nullptr, WS_POPUP, 0, 0, 0, 0,
                           owner, nullptr, g_hModule, nullptr);
}

namespace {

// Fails while shadow windows remain; the class then goes with the process.
void UnregisterShadowClass() {
    UnregisterClassA(kShadowClass, g_hModule);
}
const UnloadStepRegistration g_ShadowClassUnload(UnregisterShadowClass);

} // namespace

RECT ShadowRectangle(const RECT& window, const FWSkin::ShadowParameters& shadow) {
    // For a window at 100, 100 to 300, 200 with size 10 and both offsets 5, the result is 95, 95
    // to 315, 215.
    int left = window.left + shadow.offsetX - shadow.size;
    int top = window.top + shadow.offsetY - shadow.size;
    return RECT{left, top, left + (window.right - window.left) + 2 * shadow.size,
                top + (window.bottom - window.top) + 2 * shadow.size};
}

void RenderShadowBitmap(DWORD* bits, const RECT& window, HRGN outline,
                        const FWSkin::ShadowParameters& shadow) {
    int w = window.right - window.left, h = window.bottom - window.top;
    int W = w + 2 * shadow.size, H = h + 2 * shadow.size;
    // A negative size can use up a small window: 30 pixels wide with size -20 gives a W of -10.
    if (bits == nullptr || w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return;
    GdiObject<HRGN> rectangle(CreateRectRgn(0, 0, w, h));
    if (rectangle == nullptr)
        return;
    // The region is copied over the rectangle, so the caller's outline stays unchanged and remains
    // the caller's.
    if (outline != nullptr)
        CombineRgn(rectangle, outline, nullptr, RGN_COPY);
    std::vector<Span> windowSpans = OutlineSpans(rectangle, w, h);
    Span outside{W, 0};
    std::vector<Span> eroded = ShapeSpans(windowSpans, W, H, shadow.size);
    // The soft edge needs as much room as the sharpness, and the growth supplies part of it. With
    // size 2 and sharpness 5, three passes move the edge from column 2 to 5, where a kernel of
    // radius 5 just reaches column 0.
    Erode(eroded, std::max(0, shadow.sharpness - shadow.size), outside);

    int radius = std::max(shadow.size, shadow.sharpness);
    int inner = std::max(shadow.size - shadow.sharpness, 0);
    std::vector<DWORD> kernel = Kernel(shadow, radius, inner);
    ShadowImage image(bits, W, H);
    StampSoftEdges(image, eroded, kernel, radius, outside);
    FillCore(image, eroded, windowSpans, shadow, radius, ShadowPixel(shadow.colour, shadow.darkness));
}

bool RenderShadow(HWND shadowWindow, HWND window, const FWSkin::ShadowParameters& shadow) {
    RECT bounds;
    if (!GetWindowRect(window, &bounds))
        return false;
    RECT target = ShadowRectangle(bounds, shadow);
    int W = target.right - target.left, H = target.bottom - target.top;
    if (W <= 0 || H <= 0)
        return false;
    MemoryDC dc(nullptr);
    void* bits = nullptr;
    GdiObject<HBITMAP> image(CreateDib32(dc, W, H, &bits));
    if (image == nullptr || bits == nullptr)
        return false;
    // Stamp keeps the larger of the old and new values, so the buffer has to start at 0.
    ZeroMemory(bits, static_cast<size_t>(W) * H * 4);
    GdiObject<HRGN> outline(CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies into an existing region, hence the empty one made first. ERROR means the
    // window has no region, and the plain rectangle is used.
    bool hasRegion = outline != nullptr && GetWindowRgn(window, outline) != ERROR;
    RenderShadowBitmap(static_cast<DWORD*>(bits), bounds, hasRegion ? outline.get() : nullptr, shadow);

    // The bitmap must be selected while UpdateLayeredWindow reads from the DC. Declared after both
    // the DC and the image, this holder is destroyed before them.
    SelectedObject selected(dc, image);
    POINT position{target.left, target.top};
    SIZE size{W, H};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(shadowWindow, nullptr, &position, &size, dc, &source, 0, &blend, ULW_ALPHA) !=
           FALSE;
}

// The move and the place in z-order go in two calls: Wine may refuse to put an owned
// window right behind its owner, and the move must not be lost with it.
void PlaceShadow(HWND shadowWindow, HWND window, const RECT& target, UINT flags) {
    SetWindowPos(shadowWindow, nullptr, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // A window whose place in the z-order stayed keeps its shadow right behind it.
    if (!(flags & SWP_NOZORDER))
        SetWindowPos(shadowWindow, window, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void PlaceShadowWindow(HWND shadowWindow, HWND window, const FWSkin::ShadowParameters& shadow) {
    RECT bounds;
    if (!GetWindowRect(window, &bounds))
        return;
    PlaceShadow(shadowWindow, window, ShadowRectangle(bounds, shadow), 0);
}

void UpdateShadowWindow(HWND shadowWindow, HWND window, bool shadowOn,
                        const FWSkin::ShadowParameters& shadow) {
    if (!shadowOn) {
        ShowWindow(shadowWindow, SW_HIDE);
        return;
    }
    PlaceShadowWindow(shadowWindow, window, shadow);
    if (ShowsShadow(window))
        ShowWindow(shadowWindow, SW_SHOWNA);
    // This runs whatever ShowsShadow answered, so the image is also renewed while the window is
    // not on display.
    RenderShadow(shadowWindow, window, shadow);
}
