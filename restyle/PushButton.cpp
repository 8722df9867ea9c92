#include "restyle/PushButton.h"

#include "restyle/ButtonClass.h"
#include "restyle/CheckButton.h"

#include "core/Background.h"
#include "core/ComponentRegistry.h"
#include "core/GdiHolders.h"
#include "core/ImageDrawing.h"
#include "core/Measure.h"
#include "core/MemPaint.h"
#include "core/MemPaintPool.h"
#include "core/ModulePath.h"
#include "core/Skin.h"
#include "core/ThemeRecords.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

// The head the skin button shares.
static_assert(offsetof(PUSHBUTTONHEAD, window) == 0 && offsetof(PUSHBUTTONHEAD, state) == 8 &&
              offsetof(PUSHBUTTONHEAD, tracking) == 12 && offsetof(PUSHBUTTONHEAD, style) == 16 &&
              sizeof(PUSHBUTTONHEAD) == 24);

namespace {

constexpr int kFrameCount = 5;
constexpr int kMaxCaption = 256;
constexpr int kShieldSize = 16;
constexpr int kImageGap = 2; // between an image beside the caption and the caption
constexpr DWORD kClickPauseMs = 100;

// Margins in the theme are left, right, top, bottom.
enum Margin { kLeft, kRight, kTop, kBottom };

DWORD ButtonType(DWORD style) {
    return style & BS_TYPEMASK;
}

bool IsDefaultType(const PUSHBUTTONDATA* record) {
    return ButtonType(record->style) == BS_DEFPUSHBUTTON;
}

bool IsOwnerDrawn(const PUSHBUTTONDATA* record) {
    return ButtonType(record->style) == BS_OWNERDRAW;
}

// A checked push-like check box is drawn down.
bool IsDrawnDown(const PUSHBUTTONDATA* record) {
    return (record->state & (kPushPressed | kPushChecked)) != 0;
}

DWORD CheckOf(const PUSHBUTTONDATA* record) {
    return ((record->state & kPushChecked) != 0 ? DWORD(BST_CHECKED) : 0) |
           ((record->state & kPushIndeterminate) != 0 ? DWORD(BST_INDETERMINATE) : 0);
}

// Paints before returning, so a state change shows even if the thread is busy afterwards.
// PushButton_Click relies on this to show the pressed look before it sleeps.
void RedrawNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Leaves painting to the next WM_PAINT, so several property changes in a row cost one repaint.
// Nothing is erased, because painting covers the client area itself.
void Invalidate(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

// With an IconCount of 0 no index passes, which is what keeps the divisions by IconCount in
// drawing and measuring from dividing by zero.
bool IsValidIconIndex(int index) {
    return index >= 0 && index < g_PushButtonTheme.IconCount;
}

// Tests the record's own client rectangle. PtInRect leaves out the right and bottom edges, so (0,
// 0) is inside whenever the button has a size; the space key and BM_CLICK depend on that.
bool Inside(const PUSHBUTTONDATA* record, int x, int y) {
    POINT point = {x, y};
    return PtInRect(&record->clientRect, point) != FALSE;
}

// Theme areas are stored as x, y, width, height, not as left, top, right, bottom.
SKINRECT ToSkinRect(const int (&area)[4]) {
    return SKINRECT{area[0], area[1], area[2], area[3]};
}

// The nine destinations in the order of the slices.
void DestinationSlices(const RECT& client, SKINRECT (&out)[9]) {
    // Corners keep their margin size and the rest stretches. For a 100 by 30 client with margins
    // of 4, the top edge is 92 by 4 and the centre is 92 by 22 at (4, 4). The order must match
    // PushButton_GetSlices, because DrawFrame pairs the two arrays by index.
    const int* m = g_PushButtonTheme.SizingMargins;
    int w = client.right - client.left, h = client.bottom - client.top;
    int l = m[kLeft], r = m[kRight], t = m[kTop], b = m[kBottom];
    int midW = w - l - r, midH = h - t - b;
    out[0] = {0, 0, l, t};
    out[1] = {l, 0, midW, t};
    out[2] = {w - r, 0, r, t};
    out[3] = {0, t, l, midH};
    out[4] = {l, t, midW, midH};
    out[5] = {w - r, t, r, midH};
    out[6] = {0, h - b, l, b};
    out[7] = {l, h - b, midW, b};
    out[8] = {w - r, h - b, r, b};
}

void DrawSlices(Kalvo::CSkin* skin, HDC dc, const SKINRECT (&slices)[9], SKINRECT (&destinations)[9]) {
    // Corners first, then the edges between them, the centre last.
    static const int kOrder[9] = {0, 2, 6, 8, 1, 7, 3, 5, 4};
    for (int i : kOrder)
        skin->DrawAlpha(dc, &destinations[i], &slices[i], 255);
}

// A frame's nine slices blended once over transparent pixels give the pixels that blend
// over any background as the nine would; a paint then blends one image instead of nine.
// Keyed by the slices and the size, forgotten when the image is loaded again.
struct ComposedFrame {
    SKINRECT slices[9];
    int width, height;
    std::vector<DWORD> pixels; // bottom-up, premultiplied
    unsigned lastUse;
};
constexpr size_t kComposedFrames = 16;

// The section kept frames are blended from, as large as the largest of them, selected
// into its DC for its life; a frame's rows are copied into its bottom rows.
struct BlendSource {
    explicit BlendSource(int w, int h)
        : dc(nullptr), bitmap(dc != nullptr ? CreateDib32(dc, w, h, &bits) : nullptr), selected(dc, bitmap),
          width(w), height(h) {}

    MemoryDC dc;
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap;
    SelectedObject selected;
    int width, height;
};

struct ComposedFrames {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<ComposedFrame> frames;
    unsigned uses = 0;
    std::optional<BlendSource> source; // any thread's, one at a time under the lock
};

ComposedFrames& Composed() {
    static ComposedFrames cache;
    return cache;
}

void ForgetComposedFrames() {
    ComposedFrames& cache = Composed();
    AcquireSRWLockExclusive(&cache.lock);
    cache.frames.clear();
    cache.source.reset();
    ReleaseSRWLockExclusive(&cache.lock);
}
const UnloadStepRegistration g_ForgetComposedFramesAtUnload(ForgetComposedFrames);

bool SameSlices(const SKINRECT (&a)[9], const SKINRECT (&b)[9]) {
    return std::memcmp(a, b, sizeof(a)) == 0;
}

// Under the lock.
ComposedFrame* FindComposed(ComposedFrames& cache, const SKINRECT (&slices)[9], int width, int height) {
    for (ComposedFrame& frame : cache.frames)
        if (frame.width == width && frame.height == height && SameSlices(frame.slices, slices))
            return &frame;
    return nullptr;
}

ComposedFrame& KeepComposed(ComposedFrames& cache, const SKINRECT (&slices)[9], int width, int height,
                            const void* bits) {
    if (cache.frames.size() >= kComposedFrames)
        cache.frames.erase(std::min_element(
            cache.frames.begin(), cache.frames.end(),
            [](const ComposedFrame& a, const ComposedFrame& b) { return a.lastUse < b.lastUse; }));
    ComposedFrame frame = {{}, width, height, {}, 0};
    std::copy(std::begin(slices), std::end(slices), frame.slices);
    const auto* pixels = static_cast<const DWORD*>(bits);
    frame.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    cache.frames.push_back(std::move(frame));
    return cache.frames.back();
}

// Under the lock: a source section that holds the frame, grown when it does not.
BlendSource* SourceFor(ComposedFrames& cache, int width, int height) {
    if (cache.source.has_value() && cache.source->width >= width && cache.source->height >= height)
        return &*cache.source;
    int w = std::max(width, cache.source.has_value() ? cache.source->width : 0);
    int h = std::max(height, cache.source.has_value() ? cache.source->height : 0);
    cache.source.reset();
    cache.source.emplace(w, h);
    if (cache.source->bits != nullptr)
        return &*cache.source;
    cache.source.reset();
    return nullptr;
}

// Under the lock. The frame's bottom-up rows go into the section's bottom rows, the
// frame's top-left corner at (0, height - frame height).
bool BlendKept(ComposedFrames& cache, ComposedFrame& frame, HDC dc) {
    BlendSource* source = SourceFor(cache, frame.width, frame.height);
    if (source == nullptr)
        return false;
    frame.lastUse = ++cache.uses;
    GdiFlush();
    auto* rows = static_cast<DWORD*>(source->bits);
    for (int row = 0; row < frame.height; ++row)
        std::memcpy(rows + static_cast<size_t>(row) * source->width,
                    frame.pixels.data() + static_cast<size_t>(row) * frame.width,
                    frame.width * sizeof(DWORD));
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, 0, 0, frame.width, frame.height, source->dc, 0, source->height - frame.height, frame.width,
               frame.height, blend);
    GdiFlush();
    return true;
}

// Outside the lock, since the skin draws under the library's: the frame's pixels kept,
// then blended.
bool ComposeAndBlend(Kalvo::CSkin* skin, HDC dc, const SKINRECT (&slices)[9], SKINRECT (&destinations)[9],
                     int width, int height) {
    PaintSurface surface = AcquirePaintSurface(dc, width, height);
    bool drawn = false;
    if (surface.dc != nullptr && surface.bits != nullptr) {
        std::memset(surface.bits, 0, static_cast<size_t>(width) * height * 4);
        DrawSlices(skin, surface.dc, slices, destinations);
        GdiFlush();
        ComposedFrames& cache = Composed();
        AcquireSRWLockExclusive(&cache.lock);
        ComposedFrame* kept = FindComposed(cache, slices, width, height);
        drawn = BlendKept(
            cache, kept != nullptr ? *kept : KeepComposed(cache, slices, width, height, surface.bits), dc);
        ReleaseSRWLockExclusive(&cache.lock);
    }
    ReleasePaintSurface(surface);
    return drawn;
}

// False when the nine must be blended one by one: slices that overlap would blend over
// each other, and a mirrored DC blends through a copy of its own.
bool DrawComposedFrame(Kalvo::CSkin* skin, HDC dc, const RECT& client, const SKINRECT (&slices)[9],
                       SKINRECT (&destinations)[9]) {
    const int* m = g_PushButtonTheme.SizingMargins;
    int width = client.right - client.left, height = client.bottom - client.top;
    DWORD layout = GetLayout(dc);
    if (m[kLeft] < 0 || m[kRight] < 0 || m[kTop] < 0 || m[kBottom] < 0 || m[kLeft] + m[kRight] > width ||
        m[kTop] + m[kBottom] > height || layout == GDI_ERROR || (layout & LAYOUT_RTL) != 0)
        return false;
    ComposedFrames& cache = Composed();
    AcquireSRWLockExclusive(&cache.lock);
    ComposedFrame* kept = FindComposed(cache, slices, width, height);
    bool drawn = kept != nullptr && BlendKept(cache, *kept, dc);
    ReleaseSRWLockExclusive(&cache.lock);
    if (kept != nullptr)
        return drawn;
    return ComposeAndBlend(skin, dc, slices, destinations, width, height);
}

void DrawFrame(const PUSHBUTTONDATA* record, HDC dc, SKINRECT (&slices)[9]) {
    Kalvo::CSkin* skin = g_PushButtonTheme.Skin;
    if (skin == nullptr)
        return;
    SKINRECT destinations[9];
    DestinationSlices(record->clientRect, destinations);
    if (!DrawComposedFrame(skin, dc, record->clientRect, slices, destinations))
        DrawSlices(skin, dc, slices, destinations);
}

// The function is looked up at run time, and the shield is left out if it is absent or fails. On
// success the content's left edge moves 16 pixels right, so whatever is drawn next starts beside
// the shield.
void DrawShield(HDC dc, RECT& content) {
    typedef HRESULT(WINAPI * LoadIconMetricProc)(HINSTANCE, PCWSTR, int, HICON*);
    auto load =
        reinterpret_cast<LoadIconMetricProc>(reinterpret_cast<void (*)()>(GetComCtlProc("LoadIconMetric")));
    HICON shield = nullptr;
    if (load == nullptr || FAILED(load(nullptr, IDI_SHIELD, LIM_SMALL, &shield)) || shield == nullptr)
        return;
    DrawIconEx(dc, content.left, (content.top + content.bottom - kShieldSize) / 2, shield, 0, 0, 0, nullptr,
               DI_NORMAL);
    // LoadIconMetric gives the caller its own icon handle, so leaving this out would leak one icon
    // for each paint.
    DestroyIcon(shield);
    content.left += kShieldSize;
}

int IconState(const PUSHBUTTONDATA* record) {
    if (!IsWindowEnabled(record->window))
        return 3;
    if (IsDrawnDown(record))
        return 2;
    if ((record->state & kPushHot) != 0)
        return 1;
    return IsDefaultType(record) ? 4 : 0;
}

void DrawStripIcon(const PUSHBUTTONDATA* record, HDC dc, UINT textFlags, RECT& content) {
    const PushButtonTheme& theme = g_PushButtonTheme;
    // A negative index means the button has no icon of its own and uses the theme's default. If
    // that is negative too, the check below ends the drawing with the content unchanged.
    int index = record->iconIndex < 0 ? theme.DefaultIcon : record->iconIndex;
    if (!IsValidIconIndex(index) || theme.Skin == nullptr)
        return;
    SKINRECT cell = ToSkinRect(theme.IconArea[IconState(record)]);
    // Cuts one icon out of the strip for the current state. With icons side by side, an area 80
    // wide and 4 icons, each cell is 20 wide and index 2 starts 40 from the area's left.
    if (theme.ImageLayout) {
        cell.width /= theme.IconCount;
        cell.x += index * cell.width;
    } else {
        cell.height /= theme.IconCount;
        cell.y += index * cell.height;
    }
    SKINRECT destination = {0, (content.top + content.bottom - cell.height) / 2, cell.width, cell.height};
    // Centred or right-aligned text puts the icon on the left and left-aligned text puts it on the
    // right. The theme can force the left with BS_LEFT; a value containing the BS_RIGHT bit forces
    // the right, and so does BS_CENTER, which contains both bits.
    bool toLeft = ((textFlags & (DT_CENTER | DT_RIGHT)) != 0 || (theme.IconHorzAlignment & BS_LEFT) != 0) &&
                  (theme.IconHorzAlignment & BS_RIGHT) != BS_RIGHT;
    // Either way the content loses the icon's width on that side, so the caption or image drawn
    // next does not run under the icon.
    if (toLeft) {
        destination.x = content.left;
        content.left += cell.width;
    } else {
        destination.x = content.right - cell.width;
        content.right -= cell.width;
    }
    theme.Skin->DrawAlpha(dc, &destination, &cell, 255);
}

// Where an image face of this size goes in the content, clipped to it.
RECT PlaceFace(const RECT& content, int width, int height) {
    // Centres the face, but never starts before the content. In content from 10 to 110, a width of
    // 40 starts at 40; a width of 200 would start at -40, so it is moved to 10 and cut to 100.
    int x = std::max(content.left, (content.left + content.right - width) / 2);
    int y = std::max(content.top, (content.top + content.bottom - height) / 2);
    width = std::min(width, int(content.right - content.left));
    height = std::min(height, int(content.bottom - content.top));
    return RECT{x, y, x + width, y + height};
}

void DrawIconFace(const PUSHBUTTONDATA* record, HDC dc, const RECT& content) {
    auto icon = static_cast<HICON>(record->image);
    ICONINFO info = {};
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return;
    // GetIconInfo creates new bitmaps that the caller must delete; the holders do that on leaving
    // the function. The icon itself stays untouched.
    GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP description = {};
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(description), &description);
    RECT at = PlaceFace(content, description.bmWidth, description.bmHeight);
    UINT flags = DST_ICON | (IsWindowEnabled(record->window) ? 0 : DSS_DISABLED);
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.left, at.top, at.right - at.left,
               at.bottom - at.top, flags);
}

void DrawBitmapFace(const PUSHBUTTONDATA* record, HDC dc, const RECT& content) {
    auto bitmap = static_cast<HBITMAP>(record->image);
    BITMAP description = {};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof(description), &description) == 0)
        return;
    RECT at = PlaceFace(content, description.bmWidth, description.bmHeight);
    // The source has the size of the clipped destination, so an oversized bitmap loses its right
    // and bottom parts instead of being shrunk.
    RECT source = {0, 0, at.right - at.left, at.bottom - at.top};
    DrawAlphaBitmap(dc, at.left, at.top, source.right, source.bottom, bitmap,
                    IsWindowEnabled(record->window) ? 0u : UINT(kAlphaBitmapDisabled), &source);
}

bool IsBitmapImage(HANDLE image) {
    return GetObjectType(image) == OBJ_BITMAP;
}

// An icon's size from its bitmaps, a bitmap's its own.
SIZE ImageSize(HANDLE image) {
    BITMAP description = {};
    if (image == nullptr)
        return SIZE{0, 0};
    if (IsBitmapImage(image)) {
        GetObjectA(image, sizeof(description), &description);
        return SIZE{description.bmWidth, description.bmHeight};
    }
    ICONINFO info = {};
    if (!GetIconInfo(static_cast<HICON>(image), &info))
        return SIZE{0, 0};
    GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(description), &description);
    if (info.hbmColor == nullptr)
        description.bmHeight /= 2; // a monochrome icon stacks its mask over its image
    return SIZE{description.bmWidth, description.bmHeight};
}

bool HasImageBeside(const PUSHBUTTONDATA* record) {
    return (record->style & (BS_ICON | BS_BITMAP)) == 0 && record->image != nullptr;
}

// An image given to a text button goes before the caption, where the strip icon goes.
void DrawImageBeside(const PUSHBUTTONDATA* record, HDC dc, RECT& content) {
    if (!HasImageBeside(record))
        return;
    SIZE size = ImageSize(record->image);
    RECT cell = {content.left, content.top, content.left + size.cx, content.bottom};
    if (IsBitmapImage(record->image))
        DrawBitmapFace(record, dc, cell);
    else
        DrawIconFace(record, dc, cell);
    content.left = cell.right + kImageGap;
}

// The caption as the stock button of the class reads it: the common controls' one asks
// through WM_GETTEXT, so that a subclass's answer shows; user32's one shows the text the
// window keeps, read here without a message through this procedure, which would look up
// the button's record a second time in each paint.
void ReadCaption(const PUSHBUTTONDATA* record, wchar_t (&text)[kMaxCaption + 1]) {
    text[0] = 0;
    if (IsCommonControlsButtonClass())
        GetWindowTextW(record->window, text, kMaxCaption + 1);
    else
        InternalGetWindowText(record->window, text, kMaxCaption + 1);
}

void DrawCaption(const PUSHBUTTONDATA* record, HDC dc, UINT flags, LRESULT uiState, COLORREF colour,
                 RECT& content) {
    wchar_t text[kMaxCaption + 1];
    ReadCaption(record, text);
    SelectedObject font(dc, record->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    if ((flags & DT_WORDBREAK) != 0) {
        RECT measured = content;
        DrawTextW(dc, text, -1, &measured, flags | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        if ((flags & DT_VCENTER) != 0) {
            content.top = std::max(content.top, (content.top + content.bottom - height) / 2);
            content.bottom = std::min(content.bottom, content.top + height);
        } else if ((flags & DT_BOTTOM) != 0) {
            content.top = std::max(content.top, content.bottom - height);
        }
    }
    DrawTextW(dc, text, -1, &content, flags | ((uiState & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0));
}

// Resizes the window to its ideal size within limits set by flags: 1 keeps the present width, 2
// keeps the present height, 4 forbids a narrower button and 8 a lower one. With flag 4, a button
// 90 wide whose ideal width is 63 stays at 90. The resulting width goes back to the sender of
// BTNM_AUTOSIZE.
void PushButton_AutoSize(PUSHBUTTONDATA* record, WPARAM flags, LRESULT& width) {
    RECT rect = {};
    GetWindowRect(record->window, &rect);
    SIZE now = {rect.right - rect.left, rect.bottom - rect.top};
    SIZE ideal = now;
    PushButton_GetIdealSize(record, &ideal);
    if ((flags & 1) != 0)
        ideal.cx = now.cx;
    if ((flags & 2) != 0)
        ideal.cy = now.cy;
    if ((flags & 4) != 0)
        ideal.cx = std::max(ideal.cx, now.cx);
    if ((flags & 8) != 0)
        ideal.cy = std::max(ideal.cy, now.cy);
    SetWindowPos(record->window, nullptr, 0, 0, ideal.cx, ideal.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    width = ideal.cx;
}

LRESULT PushButton_NcCreate(PUSHBUTTONDATA* record, LPARAM lParam) {
    return record->defaultProc(record->window, WM_NCCREATE, 0, lParam);
}

// The class procedure keeps only types this procedure serves.
LRESULT PushButton_OnStyleChanged(PUSHBUTTONDATA* record, WPARAM index, LPARAM lParam) {
    if (index == static_cast<WPARAM>(GWL_STYLE))
        record->style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
    return 0;
}

// Shows the hand over the client rectangle. Returning 1 stops further processing, which could
// otherwise set another cursor.
LRESULT PushButton_OnSetCursor(PUSHBUTTONDATA* record, WPARAM wParam, LPARAM lParam) {
    POINT point = {};
    GetCursorPos(&point);
    ScreenToClient(record->window, &point);
    if (PtInRect(&record->clientRect, point)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return 1;
    }
    return record->defaultProc(record->window, WM_SETCURSOR, wParam, lParam);
}

void PushButton_OnMouseMove(PUSHBUTTONDATA* record, int x, int y, WPARAM keys) {
    bool inside = Inside(record, x, y);
    if (GetCapture() != record->window) {
        DWORD hot = inside ? DWORD(kPushHot) : 0;
        if ((record->state & kPushHot) != hot) {
            record->state = (record->state & ~kPushHot) | hot;
            RedrawNow(record->window);
        }
        if (!record->tracking) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, record->window, 0};
            record->tracking = TrackMouseEvent(&track) ? 1 : 0;
        }
    } else if ((keys & MK_LBUTTON) != 0) {
        SendButtonPressed(record->window, inside);
    }
}

void PushButton_OnMouseLeave(PUSHBUTTONDATA* record) {
    if (GetCapture() == record->window)
        return;
    if ((record->state & kPushHot) != 0) {
        record->state &= ~kPushHot;
        RedrawNow(record->window);
    }
    record->tracking = 0;
}

void PushButton_OnLButtonDown(PUSHBUTTONDATA* record, bool doubleClick, int x, int y) {
    if (!Inside(record, x, y))
        return;
    DWORD type = ButtonType(record->style);
    if (doubleClick && ((record->style & BS_NOTIFY) != 0 || type == BS_RADIOBUTTON || type == BS_OWNERDRAW)) {
        NotifyButtonParent(record, BN_DOUBLECLICKED);
        return;
    }
    SetCapture(record->window);
    SetFocus(record->window);
    record->state |= kPushButtonDown;
    SendButtonPressed(record->window, true);
}

void ReleaseOwnCapture(HWND window) {
    if (GetCapture() == window)
        ReleaseCapture();
}

void PushButton_OnLButtonUp(PUSHBUTTONDATA* record, int x, int y) {
    if ((record->state & kPushButtonDown) == 0)
        return;
    record->state &= ~kPushButtonDown;
    if ((record->state & kPushPressed) == 0) {
        ReleaseOwnCapture(record->window);
        return;
    }
    CompleteButtonPress(record, CheckOf(record), Inside(record, x, y));
}

// A press cut short by a lost capture (or focus) is cancelled through BM_SETSTATE.
void PushButton_OnCaptureLost(PUSHBUTTONDATA* record) {
    if ((record->state & kPushButtonDown) == 0)
        return;
    record->state &= ~kPushButtonDown;
    SendButtonPressed(record->window, false);
}

LRESULT PushButton_OnKeyDown(PUSHBUTTONDATA* record, WPARAM key) {
    if (key == VK_SPACE) {
        record->state |= kPushButtonDown;
        SetCapture(record->window);
        SendButtonPressed(record->window, true);
    }
    return 0;
}

LRESULT PushButton_OnKeyUp(PUSHBUTTONDATA* record, WPARAM key) {
    // Reuses the mouse release with (0, 0), a point inside any button that has a size, so
    // releasing space counts as a click.
    if (key == VK_SPACE)
        PushButton_OnLButtonUp(record, 0, 0);
    return 0;
}

LRESULT PushButton_GetState(const PUSHBUTTONDATA* record) {
    return CheckOf(record) | ((record->state & kPushFocus) != 0 ? BST_FOCUS : 0) |
           ((record->state & kPushPressed) != 0 ? BST_PUSHED : 0) |
           ((record->state & kPushButtonDown) != 0 ? kButtonDownState : 0);
}

LRESULT PushButton_SetCheck(PUSHBUTTONDATA* record, WPARAM value) {
    HWND window = record->window;
    DWORD check = PrepareButtonCheck(window, record->style, value);
    DWORD bits = (check == BST_CHECKED ? DWORD(kPushChecked) : 0) |
                 (check == BST_INDETERMINATE ? DWORD(kPushIndeterminate) : 0);
    if ((record->state & (kPushChecked | kPushIndeterminate)) != bits) {
        record->state = (record->state & ~(kPushChecked | kPushIndeterminate)) | bits;
        Invalidate(window);
    }
    FinishButtonCheck(window, record->style, check);
    return 0;
}

// An owner-drawn button is drawn by its parent, from the button's state.
void PushButton_DrawItem(const PUSHBUTTONDATA* record, HDC dc) {
    HWND window = record->window;
    UINT id = static_cast<UINT>(GetWindowLongPtrW(window, GWLP_ID));
    UINT state = ((record->state & kPushPressed) != 0 ? UINT(ODS_SELECTED) : 0) |
                 ((record->state & kPushFocus) != 0 ? UINT(ODS_FOCUS) : 0) |
                 (IsWindowEnabled(window) ? 0 : UINT(ODS_DISABLED));
    DRAWITEMSTRUCT item = {ODT_BUTTON, id, 0, ODA_DRAWENTIRE, state, window, dc, record->clientRect, 0};
    SendMessageW(GetParent(window), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
}

UINT CustomDrawState(const PUSHBUTTONDATA* record) {
    return ((record->state & kPushPressed) != 0 ? UINT(CDIS_SELECTED) : 0) |
           ((record->state & kPushFocus) != 0 ? UINT(CDIS_FOCUS) : 0) |
           ((record->state & kPushHot) != 0 ? UINT(CDIS_HOT) : 0) |
           (IsDefaultType(record) ? UINT(CDIS_DEFAULT) : 0) |
           (IsWindowEnabled(record->window) ? 0 : UINT(CDIS_DISABLED));
}

// What a paint message draws: the parent's owner drawing, or the library's look inside
// the parent's custom draw.
void PushButton_PaintMessage(PUSHBUTTONDATA* record, HDC dc) {
    if (IsOwnerDrawn(record)) {
        PushButton_DrawItem(record, dc);
        return;
    }
    UINT itemState = CustomDrawState(record);
    UINT answer = BeginButtonCustomDraw(record, dc, itemState);
    if ((answer & CDRF_SKIPDEFAULT) == 0)
        PushButton_Paint(record, dc);
    EndButtonCustomDraw(record, dc, itemState, answer);
}

// Plays a whole click at (0, 0). The thread sleeps for the 100 ms between press and release, so
// its other windows do not respond during that time.
LRESULT PushButton_Click(PUSHBUTTONDATA* record) {
    PushButton_OnLButtonDown(record, false, 0, 0);
    Sleep(kClickPauseMs);
    PushButton_OnLButtonUp(record, 0, 0);
    return 0;
}

// A face of the button's own kind; beside the caption of a text button any image, as the
// common controls' button takes one (user32's takes none).
LRESULT PushButton_SetImage(PUSHBUTTONDATA* record, WPARAM type, LPARAM image) {
    bool textButton = (record->style & (BS_ICON | BS_BITMAP)) == 0;
    bool accepted =
        (type == IMAGE_ICON && (record->style & BS_ICON) != 0) ||
        (type == IMAGE_BITMAP && (record->style & BS_BITMAP) != 0) ||
        (textButton && (type == IMAGE_ICON || type == IMAGE_BITMAP) && IsCommonControlsButtonClass());
    if (!accepted)
        return 0;
    HANDLE previous = record->image;
    record->image = reinterpret_cast<HANDLE>(image);
    Invalidate(record->window);
    return reinterpret_cast<LRESULT>(previous);
}

// user32's button gives its image whatever kind is asked for; the common controls' one
// only an image of the kind asked for.
LRESULT PushButton_GetImage(const PUSHBUTTONDATA* record, WPARAM type) {
    if (record->image == nullptr || !IsCommonControlsButtonClass())
        return reinterpret_cast<LRESULT>(record->image);
    WPARAM kind = IsBitmapImage(record->image) ? IMAGE_BITMAP : IMAGE_ICON;
    return type == kind ? reinterpret_cast<LRESULT>(record->image) : 0;
}

LRESULT PushButton_SetShield(PUSHBUTTONDATA* record, LPARAM on) {
    BYTE shield = on != 0 ? 1 : 0;
    if (shield != record->shield) {
        record->shield = shield;
        Invalidate(record->window);
    }
    return 1;
}

LRESULT PushButton_SetIcon(PUSHBUTTONDATA* record, WPARAM index, LPARAM which) {
    int icon = static_cast<int>(index);
    // Accepts -1 up to IconCount - 1. With 3 icons, 2 is accepted and 3 returns 0. For a single
    // button, -1 returns it to the theme's default.
    if (icon < -1 || icon >= g_PushButtonTheme.IconCount)
        return 0;
    // An lParam of -1 changes the default shared by every button that has no icon of its own; any
    // other value changes this button only.
    if (which == -1)
        g_PushButtonTheme.DefaultIcon = icon;
    else
        record->iconIndex = icon;
    Invalidate(record->window);
    return 1;
}

// A DC in wParam is painted into, as parents that draw their children into their own
// buffers expect.
LRESULT PushButton_OnPaint(HWND window, PUSHBUTTONDATA* record, HDC given) {
    if (given != nullptr) {
        PushButton_PaintMessage(record, given);
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PushButton_PaintMessage(record, dc);
    EndPaint(window, &paint);
    return 0;
}

LRESULT PushButton_WindowPosChanged(PUSHBUTTONDATA* record, LPARAM lParam) {
    auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    // The window's size is taken as the client size, which holds for a window without a border. A
    // move without a resize leaves the rectangle alone.
    if ((position->flags & SWP_NOSIZE) == 0)
        record->clientRect = RECT{0, 0, position->cx, position->cy};
    return 0;
}

LRESULT DispatchPushButton(PUSHBUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = record->window;
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        record->clientRect = RECT{0, 0, create->cx, create->cy};
        return 0;
    }
    case WM_NCCREATE: return PushButton_NcCreate(record, lParam);
    case WM_NCDESTROY: return 0; // the class procedure frees the record
    case WM_WINDOWPOSCHANGED: return PushButton_WindowPosChanged(record, lParam);
    case WM_STYLECHANGED: return PushButton_OnStyleChanged(record, wParam, lParam);
    case WM_SETFONT:
        record->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            Invalidate(window);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(record->font);
    case WM_SETTEXT: {
        LRESULT result = record->defaultProc(window, message, wParam, lParam);
        Invalidate(window);
        return result;
    }
    case WM_ENABLE: Invalidate(window); return 0;
    case WM_UPDATEUISTATE:
        record->defaultProc(window, message, wParam, 0);
        Invalidate(window);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PushButton_OnPaint(window, record, reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT: PushButton_PaintMessage(record, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_SETCURSOR: return PushButton_OnSetCursor(record, wParam, lParam);
    case WM_MOUSEMOVE: PushButton_OnMouseMove(record, x, y, wParam); return 0;
    case WM_MOUSELEAVE: PushButton_OnMouseLeave(record); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: PushButton_OnLButtonDown(record, message == WM_LBUTTONDBLCLK, x, y); return 0;
    case WM_LBUTTONUP: PushButton_OnLButtonUp(record, x, y); return 0;
    case WM_CAPTURECHANGED: PushButton_OnCaptureLost(record); return 0;
    case WM_SETFOCUS: PushButton_OnSetFocus(record); return 0;
    case WM_KILLFOCUS: PushButton_OnKillFocus(record); return 0;
    case WM_KEYDOWN: return PushButton_OnKeyDown(record, wParam);
    case WM_KEYUP: return PushButton_OnKeyUp(record, wParam);
    case WM_GETDLGCODE: return ButtonDialogCode(record->style);
    case BM_GETCHECK: return CheckOf(record);
    case BM_SETCHECK: return PushButton_SetCheck(record, wParam);
    case BM_GETSTATE: return PushButton_GetState(record);
    case BM_SETSTATE: PushButton_SetPressed(record, wParam != 0); return 0;
    case BM_SETSTYLE: SetButtonType(window, wParam, lParam); return 0;
    case BM_CLICK: return PushButton_Click(record);
    case BM_GETIMAGE: return PushButton_GetImage(record, wParam);
    case BM_SETIMAGE: return PushButton_SetImage(record, wParam, lParam);
    case BCM_GETIDEALSIZE: return PushButton_GetIdealSize(record, reinterpret_cast<SIZE*>(lParam));
    case BCM_SETSHIELD: return PushButton_SetShield(record, lParam);
    case BTNM_SETICON: return PushButton_SetIcon(record, wParam, lParam);
    case BTNM_GETICON: return lParam == -1 ? g_PushButtonTheme.DefaultIcon : record->iconIndex;
    case BTNM_GETICONCOUNT: return g_PushButtonTheme.IconCount;
    case BTNM_AUTOSIZE: {
        LRESULT width = 0;
        PushButton_AutoSize(record, wParam, width);
        return width;
    }
    default:
        return IsRefusedButtonMessage(message) ? FALSE : record->defaultProc(window, message, wParam, lParam);
    }
}

// The image follows later theme loads only while one is loaded.
void RebuildPushButtonSkin() {
    // A failed load leaves the pointer null, so later rebuilds do nothing until LoadPushButtonSkin
    // is called directly again.
    if (g_PushButtonTheme.Skin != nullptr)
        LoadPushButtonSkin();
}
const ThemeRebuildRegistration g_PushButtonRebuild(ThemeRebuildStep::PushButton, RebuildPushButtonSkin);

} // namespace

void LoadPushButtonSkin() {
    ForgetComposedFrames();
    delete g_PushButtonTheme.Skin;
    g_PushButtonTheme.Skin = nullptr;
    if (g_PushButtonTheme.ImageFile == nullptr || g_PushButtonTheme.ImageFile[0] == 0)
        return;
    char path[MAX_PATH];
    if (!ResolveExecutableRelativePath(g_PushButtonTheme.ImageFile, path))
        return;
    auto* skin = new (std::nothrow) Kalvo::CSkin();
    if (skin == nullptr)
        return;
    if (!skin->LoadFromFileA(path)) {
        delete skin;
        return;
    }
    g_PushButtonTheme.Skin = skin;
}

bool IsPushButtonSkinLoaded() {
    return g_PushButtonTheme.Skin != nullptr;
}

int PushButton_GetFrame(const PUSHBUTTONDATA* record) {
    if (!IsWindowEnabled(record->window))
        return 3;
    if (IsDrawnDown(record))
        return 2;
    if ((record->state & kPushHot) != 0)
        return 1;
    return IsDefaultType(record) ? 4 : 0;
}

COLORREF PushButton_GetSlices(const PUSHBUTTONDATA* record, SKINRECT (&slices)[9]) {
    const PushButtonTheme& theme = g_PushButtonTheme;
    int frame = PushButton_GetFrame(record);
    static_assert(kFrameCount == 5);
    const COLORREF colours[kFrameCount] = {theme.Text, theme.HotText, theme.PressedText, theme.GrayText,
                                           theme.Text};
    SKINRECT cell = ToSkinRect(theme.ImageArea);
    // A set ImageLayout stacks the frames from top to bottom, whereas in the icon strip it places
    // the icons side by side. An area 100 high then has frames 20 high, and the hot frame starts
    // 20 below the top.
    if (theme.ImageLayout) {
        cell.height /= kFrameCount;
        cell.y += frame * cell.height;
    } else {
        cell.width /= kFrameCount;
        cell.x += frame * cell.width;
    }
    const int* m = theme.SizingMargins;
    int x = cell.x, y = cell.y, w = cell.width, h = cell.height;
    int l = m[kLeft], r = m[kRight], t = m[kTop], b = m[kBottom];
    slices[0] = {x, y, l, t};
    slices[1] = {x + l, y, w - l - r, t};
    slices[2] = {x + w - r, y, r, t};
    slices[3] = {x, y + t, l, h - t - b};
    slices[4] = {x + l, y + t, w - l - r, h - t - b};
    slices[5] = {x + w - r, y + t, r, h - t - b};
    slices[6] = {x, y + h - b, l, b};
    slices[7] = {x + l, y + h - b, w - l - r, b};
    slices[8] = {x + w - r, y + h - b, r, b};
    return colours[frame];
}

UINT PushButton_GetTextFlags(const PUSHBUTTONDATA* record) {
    UINT flags = (record->style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
    // A theme alignment other than 0 overrides the button's own; the vertical alignment comes from
    // the button alone.
    DWORD horizontal = g_PushButtonTheme.HorzAlignment != 0 ? g_PushButtonTheme.HorzAlignment : record->style;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask. No bits or both bits
    // mean centred, the usual look of a push button.
    switch (horizontal & BS_CENTER) {
    case BS_LEFT: break;
    case BS_RIGHT: flags |= DT_RIGHT; break;
    default: flags |= DT_CENTER; break;
    }
    if ((GetWindowLongW(record->window, GWL_EXSTYLE) & WS_EX_RIGHT) != 0 && (flags & DT_CENTER) != 0)
        flags = (flags & ~DT_CENTER) | DT_RIGHT;
    switch (record->style & BS_VCENTER) {
    case BS_TOP: break;
    case BS_BOTTOM: flags |= DT_BOTTOM; break;
    default: flags |= DT_VCENTER; break;
    }
    return flags;
}

void PushButton_Paint(PUSHBUTTONDATA* record, HDC target) {
    RECT client = record->clientRect;
    if (client.right <= 0 || client.bottom <= 0)
        return;
    MEMPAINT paint = {};
    BeginMemPaint(&paint, target, &client, 0, nullptr, false, 255);
    HDC dc = paint.dc;
    DrawParentBackground(record->window, dc, &client, 0);
    SKINRECT slices[9];
    COLORREF colour = PushButton_GetSlices(record, slices);
    DrawFrame(record, dc, slices);
    const int* margins = g_PushButtonTheme.ContentMargins;
    RECT content = {client.left + margins[kLeft], client.top + margins[kTop], client.right - margins[kRight],
                    client.bottom - margins[kBottom]};
    LRESULT uiState = SendMessageA(GetParent(record->window), WM_QUERYUISTATE, 0, 0);
    if (record->shield)
        DrawShield(dc, content);
    UINT flags = PushButton_GetTextFlags(record);
    DrawStripIcon(record, dc, flags, content);
    DrawImageBeside(record, dc, content);
    if ((record->style & BS_ICON) != 0)
        DrawIconFace(record, dc, content);
    else if ((record->style & BS_BITMAP) != 0)
        DrawBitmapFace(record, dc, content);
    else
        DrawCaption(record, dc, flags, uiState, colour, content);
    if ((uiState & UISF_HIDEFOCUS) == 0 && (record->state & kPushFocus) != 0) {
        SetTextColor(dc, RGB(0, 0, 0));
        DrawFocusRect(dc, &content);
    }
    EndMemPaint(&paint);
}

namespace {

// The size of what the content shows: the image face, or the caption in its lines.
SIZE ContentExtent(const PUSHBUTTONDATA* record) {
    if ((record->style & (BS_ICON | BS_BITMAP)) != 0)
        return ImageSize(record->image);
    wchar_t text[kMaxCaption + 1];
    ReadCaption(record, text);
    RECT measured = {};
    WindowDC dc(record->window);
    SelectedObject font(dc, record->font);
    UINT lines = (record->style & BS_MULTILINE) != 0 ? 0u : UINT(DT_SINGLELINE);
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | lines);
    SIZE extent = {measured.right - measured.left, measured.bottom - measured.top};
    if (HasImageBeside(record)) {
        SIZE image = ImageSize(record->image);
        extent.cx += image.cx + kImageGap;
        extent.cy = std::max(extent.cy, image.cy);
    }
    return extent;
}

} // namespace

BOOL PushButton_GetIdealSize(const PUSHBUTTONDATA* record, SIZE* size) {
    if (size == nullptr)
        return FALSE;
    const PushButtonTheme& theme = g_PushButtonTheme;
    SIZE extent = ContentExtent(record);
    int width = extent.cx, height = extent.cy;
    int index = IsValidIconIndex(record->iconIndex) ? record->iconIndex : theme.DefaultIcon;
    if (IsValidIconIndex(index)) {
        const int* area = theme.IconArea[0];
        if (theme.ImageLayout) {
            width += area[2] / theme.IconCount;
            height = std::max(height, area[3]);
        } else {
            width += area[2];
            height = std::max(height, area[3] / theme.IconCount);
        }
        width += theme.IconOffset;
    }
    const int* content = theme.ContentMargins;
    const int* sizing = theme.SizingMargins;
    if (record->shield) {
        width += kShieldSize;
        height = std::max(height, kShieldSize);
    }
    // The content sits inside the margins; a single short line keeps the usual height.
    height += std::max(content[kTop], sizing[kTop]) + std::max(content[kBottom], sizing[kBottom]);
    SIZE units = {0, 14};
    DialogUnitsToPixels(record->window, &units);
    height = std::max(height, int(units.cy));
    width += std::max(content[kLeft], sizing[kLeft]) + std::max(content[kRight], sizing[kRight]);
    width = std::max(width, 3 * height);
    *size = SIZE{width, height};
    return TRUE;
}

// Works on the shared head, and redraws only on a real change, so it can be called for every mouse
// move.
void PushButton_SetPressed(PUSHBUTTONHEAD* record, bool on) {
    DWORD pressed = on ? DWORD(kPushPressed) : 0;
    if ((record->state & kPushPressed) == pressed)
        return;
    record->state = (record->state & ~kPushPressed) | pressed;
    RedrawNow(record->window);
}

// Capture was lost during a press, for example to another window. The press is dropped and the
// parent gets no click.
void PushButton_OnCaptureChanged(PUSHBUTTONHEAD* record) {
    if ((record->state & kPushButtonDown) == 0)
        return;
    record->state &= ~kPushButtonDown;
    PushButton_SetPressed(record, false);
}

void PushButton_OnSetFocus(PUSHBUTTONHEAD* record) {
    record->state |= kPushFocus;
    RedrawNow(record->window);
    if ((record->style & BS_NOTIFY) != 0)
        NotifyButtonParent(record, BN_SETFOCUS);
}

void PushButton_OnKillFocus(PUSHBUTTONHEAD* record) {
    record->state &= ~kPushFocus;
    RedrawNow(record->window);
    // Releasing capture leads to PushButton_OnCaptureChanged, which cancels a mouse press still in
    // progress.
    if ((record->state & kPushButtonDown) != 0)
        ReleaseOwnCapture(record->window);
    if ((record->style & BS_NOTIFY) != 0)
        NotifyButtonParent(record, BN_KILLFOCUS);
}

void PushButton_InitRecord(PUSHBUTTONDATA* record, HWND window, DWORD style) {
    record->window = window;
    record->style = style;
    record->iconIndex = -1;
    record->defaultProc = IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA;
}

namespace {

UINT SendCustomDraw(const PUSHBUTTONHEAD* record, HDC dc, UINT itemState, DWORD stage) {
    HWND window = record->window;
    NMCUSTOMDRAW draw = {};
    draw.hdr.hwndFrom = window;
    draw.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrW(window, GWLP_ID));
    draw.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    GetClientRect(window, &draw.rc);
    draw.uItemState = itemState;
    return static_cast<UINT>(
        SendMessageW(GetParent(window), WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw)));
}

} // namespace

UINT BeginButtonCustomDraw(const PUSHBUTTONHEAD* record, HDC dc, UINT itemState) {
    if (!IsCommonControlsButtonClass())
        return 0;
    HWND window = record->window;
    if ((SendCustomDraw(record, dc, itemState, CDDS_PREERASE) & CDRF_NOTIFYPOSTERASE) != 0 &&
        IsWindow(window))
        SendCustomDraw(record, dc, itemState, CDDS_POSTERASE);
    return IsWindow(window) ? SendCustomDraw(record, dc, itemState, CDDS_PREPAINT) : UINT(CDRF_SKIPDEFAULT);
}

void EndButtonCustomDraw(const PUSHBUTTONHEAD* record, HDC dc, UINT itemState, UINT answer) {
    // A skipped paint has no postpaint stage either, as the stock button has it.
    if ((answer & (CDRF_NOTIFYPOSTPAINT | CDRF_SKIPDEFAULT)) == CDRF_NOTIFYPOSTPAINT &&
        IsWindow(record->window))
        SendCustomDraw(record, dc, itemState, CDDS_POSTPAINT);
}

void NotifyButtonParent(const PUSHBUTTONHEAD* record, WORD code) {
    WORD id = static_cast<WORD>(GetWindowLongPtrW(record->window, GWLP_ID));
    // Sent, not posted, so the parent's handler has finished when this returns. The control id is
    // in the low word and the notification code in the high word.
    SendMessageA(GetParent(record->window), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(record->window));
}

LRESULT PushButton_Message(PUSHBUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return DispatchPushButton(record, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK PushButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PUSHBUTTONDATA* record = FindPushButtonData(window);
    if (record == nullptr)
        return (IsWindowUnicode(window) ? DefWindowProcW : DefWindowProcA)(window, message, wParam, lParam);
    return PushButton_Message(record, message, wParam, lParam);
}
