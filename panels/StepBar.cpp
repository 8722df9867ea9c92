#include "panels/StepBar.h"

#include "core/ComponentRegistry.h"

#include "core/Background.h"
#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/Skin.h"
#include "core/SkinSlices.h"
#include "core/ThemeRecords.h"
#include "KalvoxPanels.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// Must match the size of StepBarData::looks and the number of frames in the theme image, since a
// step's state indexes both.
constexpr int kStateCount = 3;
constexpr int kCurrent = 1;
constexpr int kDone = 2;
constexpr int kPlainBarHeight = 10;
constexpr int kCornerRadius = 3;
constexpr DWORD kPlacementMask = 0x3;
constexpr UINT kCaptionFormat = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// Indexed by state. COLORREF keeps red in the low byte, so 0x00FF00 is green and the current step
// fades from bright to dark green.
const StepBar::StateLook kDefaultLooks[kStateCount] = {
    {0x808080, 0x808080, {0xFFFFFF, 0xC4C4C4}},
    {0x008000, 0x808080, {0x00FF00, 0x008000}},
    {0x000000, 0x808080, {0xC4C4C4, 0x404040}},
};

bool IsState(LONG_PTR state) {
    return state >= 0 && state < kStateCount;
}

DWORD Style(const StepBarData* data) {
    return static_cast<DWORD>(GetWindowLongPtrW(data->window, GWL_STYLE));
}

// ---- compute

// The frame of the state in the theme image: the image area cut in three, across or down.
SKINRECT StateFrame(const StepBarTheme& theme, int state) {
    // With ImageLayout set and an area 30 high, each frame is 10 high and state 2 starts 20 below
    // the top. The division drops a remainder: an area 32 high still gives frames of 10 and leaves
    // two rows unused.
    SKINRECT frame = {theme.ImageArea[0], theme.ImageArea[1], theme.ImageArea[2], theme.ImageArea[3]};
    if (theme.ImageLayout) {
        frame.height /= kStateCount;
        frame.y += state * frame.height;
    } else {
        frame.width /= kStateCount;
        frame.x += state * frame.width;
    }
    return frame;
}

// Caption line height in the bar's own DC as GetDC gives it: the kept font is not in it.
int MeasureLineHeight(HWND window) {
    // The two letters reach above and below an ordinary one, so captions with accents or
    // descenders fit; the 5 added below leaves space around the text.
    WindowDC dc(window);
    RECT box = {};
    DrawTextExW(dc, const_cast<wchar_t*>(L"\u00C4g"), 2, &box, DT_CALCRECT, nullptr);
    return box.bottom - box.top + 5;
}

int BarHeightForTheme() {
    // The state frames share one height, so frame 0 stands for them all.
    if (g_StepBarTheme.Skin == nullptr)
        return kPlainBarHeight;
    return StateFrame(g_StepBarTheme, 0).height;
}

// With no margins, a line of 20 and a bar of 10 this gives 30, or 31 when the divider needs its
// extra pixel row. DrawSteps stacks the same margin, line and bar, so the two must change
// together.
int LayoutHeight(const StepBarData* data) {
    const int* margins = g_StepBarTheme.ContentMargins;
    int height = margins[2] + data->lineHeight + data->barHeight + margins[3];
    return (Style(data) & STBS_NODIVIDER) ? height : height + 1;
}

// ---- draw

void DrawDivider(HDC dc, const RECT& client) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, g_StepBarTheme.DividerColor));
    SelectedObject selected(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right + 1, 0);
}

// Left and right slices at their own size, the middle slice tiled between them.
void DrawImageBar(Kalvo::CSkin* skin, HDC dc, const RECT& rect, int state) {
    // The middle slice gets whatever the two fixed side widths leave: a frame 40 wide with sides
    // of 5 and 7 has a middle of 28, starting 5 in.
    const StepBarTheme& theme = g_StepBarTheme;
    SKINRECT frame = StateFrame(theme, state);
    int leftWidth = theme.SizingLeftWidth, rightWidth = theme.SizingRightWidth;
    SKINRECT left = {frame.x, frame.y, leftWidth, frame.height};
    SKINRECT middle = {frame.x + leftWidth, frame.y, frame.width - leftWidth - rightWidth, frame.height};
    SKINRECT right = {frame.x + frame.width - rightWidth, frame.y, rightWidth, frame.height};
    DrawThreeSlices(*skin, dc, rect, left, middle, right, MiddleSlice::Tiled, RightSlice::AfterMiddle);
}

// The rectangle comes by value, so moving its top here does not disturb the one DrawSteps steps
// along. The caption is drawn at the top of the cell; pushing the top down by lineHeight then
// leaves exactly the bar's height for the bar.
void DrawStep(const StepBarData* data, HDC dc, RECT rect, const StepBar::Step& step) {
    Kalvo::CSkin* skin = g_StepBarTheme.Skin;
    const COLORREF imageText[kStateCount] = {g_StepBarTheme.TodoTextColor, g_StepBarTheme.CurrentTextColor,
                                             g_StepBarTheme.DoneTextColor};
    const StepBar::StateLook& look = data->looks[step.state];
    SetTextColor(dc, skin != nullptr ? imageText[step.state] : look.text);
    DrawTextW(dc, step.caption, -1, &rect, kCaptionFormat);
    rect.top += data->lineHeight;
    if (skin != nullptr)
        DrawImageBar(skin, dc, rect, step.state);
    else
        DrawRoundRectGdiplus(data->gdiplus, dc, &rect, kCornerRadius, look.border, &look.fill, kCornerAll);
}

void DrawSteps(const StepBarData* data, HDC dc, const RECT& client) {
    int count = data->steps.GetCount();
    if (count <= 0)
        return;
    const StepBarTheme& theme = g_StepBarTheme;
    const int* margins = theme.ContentMargins;
    // A client 320 wide with margins of 10, a StepOffset of 5 and three steps gives (320 - 20 -
    // 10) / 3 = 96, so the steps start at 10, 111 and 212. The two pixels lost to rounding stay
    // empty at the right. The count is known to be positive here, which keeps the division valid.
    int width = (client.right - margins[0] - margins[1] - theme.StepOffset * (count - 1)) / count;
    RECT rect = {margins[0], margins[2], margins[0] + width, margins[2] + data->lineHeight + data->barHeight};
    SelectedObject font(dc, data->font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        DrawStep(data, dc, rect, *data->steps[i]);
        OffsetRect(&rect, width + theme.StepOffset, 0);
    }
}

// Shared by WM_PAINT and WM_PRINTCLIENT. The parent's background goes down first because
// WM_ERASEBKGND does nothing; the divider and steps are laid over it.
void Paint(const StepBarData* data, HDC target) {
    RECT client;
    GetClientRect(data->window, &client);
    MEMPAINT paint;
    BeginMemPaint(&paint, target, &client, 0, nullptr, false, 255);
    DrawParentBackground(data->window, paint.dc, &client, 0);
    if (!(Style(data) & STBS_NODIVIDER))
        DrawDivider(paint.dc, client);
    DrawSteps(data, paint.dc, client);
    EndMemPaint(&paint);
}

// ---- message handlers

LRESULT NcCreate(HWND window) {
    // Returning FALSE to WM_NCCREATE makes window creation fail, so a window without a record is
    // never handed to the caller.
    StepBarData* data = new (std::nothrow) StepBarData(window);
    if (data == nullptr)
        return FALSE;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(data));
    return TRUE;
}

LRESULT NcDestroy(StepBarData* data, WPARAM wParam, LPARAM lParam) {
    // The handle is copied out because the record is gone by the time the default procedure needs
    // it. Clearing the slot before the delete sends later messages down the no-record path in
    // StepBarMessage.
    HWND window = data->window;
    SetWindowLongPtrW(window, 0, 0);
    delete data;
    return DefWindowProcW(window, WM_NCDESTROY, wParam, lParam);
}

LRESULT Create(StepBarData* data, const CREATESTRUCTW* create) {
    DWORD style = Style(data);
    // A bar created without placement bits is given STBS_TOP explicitly.
    if ((style & kPlacementMask) == 0)
        SetWindowLongPtrW(data->window, GWL_STYLE, style | STBS_TOP);
    // The font belongs to the parent and is only borrowed, so the destructor leaves it alone.
    data->font = reinterpret_cast<HFONT>(SendMessageW(create->hwndParent, WM_GETFONT, 0, 0));
    data->lineHeight = MeasureLineHeight(data->window);
    std::copy(kDefaultLooks, kDefaultLooks + kStateCount, data->looks);
    data->barHeight = BarHeightForTheme();
    return 0;
}

LRESULT Layout(const StepBarData* data) {
    DWORD style = Style(data);
    if (style & STBS_NOLAYOUT)
        return 0;
    HWND parent = GetParent(data->window);
    RECT client = {};
    GetClientRect(parent, &client);
    RECT bounds;
    GetWindowRect(data->window, &bounds);
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its
    // parent's.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    int y = 0;
    if ((style & kPlacementMask) == STBS_KEEPPOS)
        y = bounds.top;
    else if ((style & kPlacementMask) == STBS_BOTTOM)
        y = client.bottom - (bounds.bottom - bounds.top);
    UINT flags = SWP_NOZORDER | ((style & STBS_NOMOVE) ? SWP_NOMOVE : 0);
    // The bar spans the parent's client width at its computed height. This call can send WM_SIZE
    // and so re-enter Layout, which settles because the second pass asks for the size the window
    // already has.
    SetWindowPos(data->window, nullptr, 0, y, client.right, LayoutHeight(data), flags);
    return 0;
}

LRESULT AddStep(StepBarData* data, WPARAM state, const wchar_t* caption) {
    // The painter indexes the looks, the theme colours and the image frames by state.
    if (state >= static_cast<WPARAM>(kStateCount))
        return -1;
    // The holder frees the step on each early return. Ownership passes to the list only once Add
    // has succeeded, hence the release after that check.
    std::unique_ptr<StepBar::Step> step(new (std::nothrow) StepBar::Step(caption, static_cast<int>(state)));
    if (step == nullptr || step->caption == nullptr)
        return -1;
    int index = data->steps.Add(step.get());
    if (index < 0)
        return -1;
    step.release();
    InvalidateRect(data->window, nullptr, FALSE);
    return index;
}

LRESULT SetState(StepBarData* data, WPARAM index, LPARAM state) {
    // The index is compared unsigned, so a negative one turns into a huge value and is refused.
    // Other steps keep their states; Advance is what puts the whole row in order.
    if (index >= static_cast<WPARAM>(data->steps.GetCount()) || !IsState(state))
        return 0;
    data->steps[static_cast<int>(index)]->state = static_cast<int>(state);
    InvalidateRect(data->window, nullptr, FALSE);
    return 1;
}

LRESULT Advance(StepBarData* data, bool back) {
    int count = data->steps.GetCount();
    if (count == 0)
        return -1;
    // Finds the first current step; when there is none, current ends equal to count. With three
    // steps and the last one current, going forward gives next = 3, which marks all three done.
    // Going forward again gives 4, which wraps to 0 and starts over, while going back from all
    // done makes step 2 current.
    int current = 0;
    while (current < count && data->steps[current]->state != kCurrent)
        ++current;
    int next = back ? current - 1 : current + 1;
    if (!back && next > count)
        next = 0;
    // Rewrites the whole row from next alone, so steps before it are done and steps after it are
    // to do, whatever they were. A next of -1, from going back at the first step, leaves them all
    // to do.
    for (int j = 0; j < count; ++j)
        data->steps[j]->state = j < next ? kDone : (j == next ? kCurrent : 0);
    InvalidateRect(data->window, nullptr, FALSE);
    return next;
}

LRESULT OnPaint(const StepBarData* data) {
    PAINTSTRUCT ps;
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(data->window, &ps);
    if (dc != nullptr)
        Paint(data, dc);
    EndPaint(data->window, &ps);
    return 0;
}

LRESULT PrintClient(const StepBarData* data, HDC dc) {
    Paint(data, dc);
    return 0;
}

} // namespace

namespace StepBar {

// A null text becomes an empty caption, so a null caption afterwards can only mean that the copy
// failed. AddStep checks for that.
Step::Step(const wchar_t* text, int initialState)
    : caption(_wcsdup(text != nullptr ? text : L"")), state(initialState) {}

Step::~Step() {
    std::free(caption);
}

} // namespace StepBar

StepBarData::StepBarData(HWND bar) : window(bar), gdiplus(GetGdiplusToken(TRUE, TRUE)) {}

StepBarData::~StepBarData() {
    for (int i = 0; i < steps.GetCount(); ++i)
        delete steps[i];
    if (gdiplus != nullptr)
        ReleaseGdiplusToken(gdiplus);
}

// The class is wide, so its messages carry wide strings: the ANSI default procedure would
// read them as ANSI text.
static LRESULT StepBarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<StepBarData*>(GetWindowLongPtrW(window, 0));
    // Some messages arrive before WM_NCCREATE has stored the record, and the default procedure
    // takes them.
    if (data == nullptr) {
        if (message == WM_NCCREATE)
            return NcCreate(window);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case STBM_ADDSTEP: return AddStep(data, wParam, reinterpret_cast<const wchar_t*>(lParam));
    case STBM_GETCOUNT: return data->steps.GetCount();
    case STBM_LAYOUT: return Layout(data);
    case STBM_SETSTATE: return SetState(data, wParam, lParam);
    case STBM_ADVANCE: return Advance(data, wParam != 0);
    case WM_CREATE: return Create(data, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY: return 0;
    case WM_NCDESTROY: return NcDestroy(data, wParam, lParam);
    case WM_SIZE: return Layout(data);
    case WM_PAINT: return OnPaint(data);
    case WM_PRINTCLIENT: return PrintClient(data, reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return 1;
    // Lets the mouse through to the window underneath, as the bar takes no input.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK StepBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A C++ exception must not unwind into the system code that calls a window procedure.
    return CatchAtBoundary<LRESULT>(0, [&] { return StepBarMessage(window, message, wParam, lParam); });
}

KALVOX_API void StepBar_Init() {
    static ATOM atom = 0;
    if (atom != 0)
        return;
    WNDCLASSW wc = {};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StepBarWndProc;
    wc.cbWndExtra = sizeof(StepBarData*);
    wc.lpszClassName = L"StepBar";
    atom = PinLibraryForClass(RegisterClassW(&wc));
}

// The new image is loaded before the old one is released: a theme that names the same
// file again shares the decoded image in the cache instead of decoding it once more.
bool ReloadStepBarSkin() {
    StepBarTheme& theme = g_StepBarTheme;
    Kalvo::CSkin* loaded = nullptr;
    if (theme.ImageFile != nullptr) {
        loaded = new (std::nothrow) Kalvo::CSkin();
        if (loaded != nullptr) {
            // This reference is the one theme.Skin will hold; a failed load or the next reload
            // gives it back through Release.
            loaded->AddRef();
            if (!loaded->LoadFromFileA(theme.ImageFile)) {
                loaded->Release();
                loaded = nullptr;
            }
        }
    }
    if (theme.Skin != nullptr)
        theme.Skin->Release();
    // Also stored when null: after a missing or failed image the old one is gone and the bars are
    // painted in their plain looks.
    theme.Skin = loaded;
    return loaded != nullptr;
}

namespace {
void RebuildStepBarSkin() {
    ReloadStepBarSkin();
}
const ThemeRebuildRegistration g_StepBarRebuild(ThemeRebuildStep::StepBar, RebuildStepBarSkin);
} // namespace
