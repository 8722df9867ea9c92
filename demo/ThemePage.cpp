// The theme page: loads the sample theme (or the one given with --theme), shows swatches
// of its main colours and gradients, and a frame panel whose view windows paint their
// background through the library, asking the panel when the theme's views are transparent.
#include "DemoPage.h"

#include "KalvoxTheme.h"

#include <string>

namespace {

// Paints samples of the loaded theme on the left and live windows using its backgrounds on the
// right. ThemePageProc draws the swatches straight from g_Colors on each WM_PAINT, through small
// GDI helpers. The panel and its two views instead call kalDrawBackground, and the panel also
// answers the registered message with which a background is requested from it. CreateThemePage
// stores the theme name and registers the three window classes before it creates a window.
const UINT g_msgDrawBackground = RegisterWindowMessageW(L"Kalvo::DrawBkgnd");

// The theme's "no colour" value. It cannot clash with a plain RGB colour, whose high byte is 0.
constexpr COLORREF kNone = 0xFFFFFFFF;

// Set by CreateThemePage before the window exists and read by PaintSwatches.
std::wstring g_ThemeName;

// GradientFill wants 16-bit channels, so each 8-bit one moves to the high byte: 0x80 becomes
// 0x8000. The first vertex is the top-left corner and the second the bottom-right, so the colour
// runs left to right or top to bottom.
void FillVertices(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool horizontal) {
    TRIVERTEX vertices[2] = {
        {rect.left, rect.top, static_cast<COLOR16>(GetRValue(from) << 8),
         static_cast<COLOR16>(GetGValue(from) << 8), static_cast<COLOR16>(GetBValue(from) << 8), 0},
        {rect.right, rect.bottom, static_cast<COLOR16>(GetRValue(to) << 8),
         static_cast<COLOR16>(GetGValue(to) << 8), static_cast<COLOR16>(GetBValue(to) << 8), 0},
    };
    GRADIENT_RECT pair = {0, 1};
    GradientFill(dc, vertices, 2, &pair, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

// FrameRect draws its one-pixel border inside the rectangle, so callers frame last, over the fill.
// The brush is made for each call and must be deleted here, or every repaint would leak one.
void Frame(HDC dc, const RECT& rect) {
    HBRUSH gray = CreateSolidBrush(RGB(96, 96, 96));
    FrameRect(dc, &rect, gray);
    DeleteObject(gray);
}

void Label(HDC dc, int x, int y, const wchar_t* text, COLORREF color = RGB(0, 0, 0)) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    TextOutW(dc, x, y, text, lstrlenW(text));
}

// A swatch of "none" is crossed out.
void ColorSwatch(HDC dc, int x, int y, const wchar_t* name, COLORREF color) {
    RECT box = {x, y, x + 22, y + 22};
    // This test has to come before the mask below, which would turn "none" into 0xFFFFFF, plain
    // white.
    if (color == kNone) {
        MoveToEx(dc, box.left, box.top, nullptr);
        LineTo(dc, box.right, box.bottom);
    } else {
        HBRUSH brush = CreateSolidBrush(color & 0xFFFFFF);
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    }
    Frame(dc, box);
    Label(dc, x + 28, y + 4, name);
}

// When the start colour is "none" nothing is filled, and the frame stands around the window colour
// already there.
void GradientSwatch(HDC dc, int x, int y, const wchar_t* name, const GRADIENT& gradient,
                    bool horizontal = false) {
    RECT box = {x, y, x + 110, y + 22};
    if (gradient.from != kNone)
        FillVertices(dc, box, gradient.from, gradient.to, horizontal);
    Frame(dc, box);
    Label(dc, x + 116, y + 4, name);
}

// The bands of a GRADIENTEX as the theme describes them: band 1 reached band1Size pixels
// from the start edge, band 2 band2Size pixels before the end edge.
void GradientExSwatch(HDC dc, int x, int y, const wchar_t* name, const GRADIENTEX& g) {
    RECT box = {x, y, x + 110, y + 22};
    bool horizontal = g.horizontal != 0;
    // Band sizes are measured along the gradient's direction, so the limit is the box's width or
    // its height.
    int length = horizontal ? 110 : 22;
    int first = g.band1Size > 0 ? g.band1Size : 0, last = g.band2Size > 0 ? g.band2Size : 0;
    // Bands that do not fit are both dropped. In a vertical box of 22 pixels, bands of 10 and 15
    // add up to 25, so the whole box becomes one gradient from g.from to g.to.
    if (first + last > length)
        first = last = 0;
    // The middle starts and ends with the neighbouring band's colour, so the parts join without a
    // step. A missing band leaves the plain end colour. For a horizontal box with bands of 30 and
    // 20, the parts are 0-30, 30-90 and 90-110.
    COLORREF middleFrom = first > 0 ? g.band1Color : g.from, middleTo = last > 0 ? g.band2Color : g.to;
    // Turns offsets along the gradient into a rectangle that spans the box in the other direction.
    auto part = [&](int from, int to) {
        RECT r = box;
        if (horizontal) {
            r.left = box.left + from;
            r.right = box.left + to;
        } else {
            r.top = box.top + from;
            r.bottom = box.top + to;
        }
        return r;
    };
    if (first > 0)
        FillVertices(dc, part(0, first), g.from, g.band1Color, horizontal);
    FillVertices(dc, part(first, length - last), middleFrom, middleTo, horizontal);
    if (last > 0)
        FillVertices(dc, part(length - last, length), g.band2Color, g.to, horizontal);
    Frame(dc, box);
    Label(dc, x + 116, y + 4, name);
}

void PaintSwatches(HDC dc) {
    const COLORS& c = g_Colors;
    // The joined string is a temporary that lives until the call returns, long enough for the
    // pointer from c_str.
    Label(dc, 12, 8, (L"Theme: " + g_ThemeName).c_str());
    struct {
        const wchar_t* name;
        COLORREF color;
    } colors[] = {
        {L"Window border", c.Window.Border},
        {L"Caption text", c.Window.CaptionText},
        {L"Group border", c.Group.Border},
        {L"Group background", c.Group.Background},
        {L"Dialog text", c.Dialog.Text},
        {L"Dialog link", c.Dialog.UnvisitedLink},
        {L"Menu background", c.FrameWindow.Menu.BackGround},
        {L"Menu text", c.FrameWindow.Menu.Text},
        {L"Toolbar frame", c.FrameWindow.ToolBar.Frame},
        {L"Toolbar text", c.FrameWindow.ToolBar.Text},
        {L"Deck bar line", c.DeckBar.Line},
        {L"Info box title", c.InfoBox.Title},
    };
    // Each row is 28 pixels: a 22-pixel box and a gap of 6.
    int y = 32;
    for (const auto& color : colors) {
        ColorSwatch(dc, 12, y, color.name, color.color);
        y += 28;
    }
    // These entries point into g_Colors instead of copying it, and are used only during this
    // paint.
    struct {
        const wchar_t* name;
        const GRADIENT* gradient;
    } gradients[] = {
        {L"Window caption", &c.Window.CaptionBackground},
        {L"Group caption", &c.Group.Caption},
        {L"Smart caption", &c.Group.SmartCaption},
        {L"Dialog background", &c.Dialog.Background},
        {L"Toolbar hot", &c.FrameWindow.ToolBar.Hot},
        {L"Toolbar checked", &c.FrameWindow.ToolBar.Checked},
        {L"Toolbar pressed", &c.FrameWindow.ToolBar.Selected},
        {L"Menu selection", &c.FrameWindow.Menu.SelectedBar},
        {L"Menu side bar", &c.FrameWindow.Menu.SideBar},
        {L"Deck bar item", &c.DeckBar.Normal},
        {L"Info box", &c.InfoBox.Background},
    };
    y = 32;
    for (const auto& gradient : gradients) {
        GradientSwatch(dc, 180, y, gradient.name, *gradient.gradient);
        y += 28;
    }
    // After the eleven gradients above, y is 32 + 11 * 28 = 340, so the two banded swatches land
    // at 340 and 368.
    GradientExSwatch(dc, 180, y, L"Command bar", c.FrameWindow.CommandBar.Background);
    GradientExSwatch(dc, 180, y + 28, L"View background", c.ViewWindow.Background);
}

LRESULT CALLBACK ThemePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        // Swatches of "none" are not filled, so this colour shows through them.
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        PaintSwatches(dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Text on the theme's backgrounds takes the theme's dialog text colour.
COLORREF ThemeTextColor() {
    COLORREF text = GetUIColor("dialog/text");
    // "None" is tested before masking, as the mask would make it white. The mask clears the high
    // byte, which GDI would otherwise read as a kind of palette reference.
    return text == kNone ? RGB(0, 0, 0) : text & 0xFFFFFF;
}

// The frame panel paints the frame look and answers its children's background requests
// with the same gradient, in its own coordinates.
LRESULT CALLBACK FramePanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The sender passes its device context in wParam and a rectangle in lParam, and gets the
    // library's result back.
    if (message == g_msgDrawBackground)
        return kalDrawBackground(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<const RECT*>(lParam),
                                 L"FrameWindow");
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        kalDrawBackground(window, dc, nullptr, L"FrameWindow");
        Label(dc, 10, 8, L"Frame window", ThemeTextColor());
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // No look is named here, unlike in the panel, and the library chooses between the view's
        // gradient and the parent's background.
        kalDrawBackground(window, dc, nullptr, nullptr);
        // The top bit of the style only picks the label. It has no effect on the painting above.
        bool transparent = (GetUIStyle("view/style") & 0x80000000) != 0;
        Label(dc, 8, 8, transparent ? L"View: transparent, painted by its parent" : L"View: its own gradient",
              ThemeTextColor());
        RECT client;
        GetClientRect(window, &client);
        Frame(dc, client);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateThemePage(const DemoContext& context) {
    g_ThemeName = context.themeName + L".thm";

    RegisterPageClass(context.instance, L"KalvoxDemo.Theme", ThemePageProc);
    RegisterPageClass(context.instance, L"KalvoxDemo.FramePanel", FramePanelProc);
    RegisterPageClass(context.instance, L"KalvoxDemo.View", ViewProc);
    HWND page = CreateWindowW(L"KalvoxDemo.Theme", L"Kalvox64 - theme", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              40, 40, 760, 440, nullptr, nullptr, context.instance, nullptr);
    if (page == nullptr)
        return nullptr;
    // WS_CLIPCHILDREN matters on the panel too: without it, repainting the panel would draw over
    // the views.
    HWND panel = CreateWindowW(L"KalvoxDemo.FramePanel", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 430,
                               32, 300, 340, page, nullptr, context.instance, nullptr);
    CreateWindowW(L"KalvoxDemo.View", L"", WS_CHILD | WS_VISIBLE, 16, 40, 268, 130, panel, nullptr,
                  context.instance, nullptr);
    // The second view sits lower in the panel, so with transparent views each should show a
    // different stretch of the panel's gradient.
    CreateWindowW(L"KalvoxDemo.View", L"", WS_CHILD | WS_VISIBLE, 16, 190, 268, 130, panel, nullptr,
                  context.instance, nullptr);
    ShowWindow(page, SW_SHOW);
    return page;
}

DemoPageRegistrar g_ThemePage("10-theme", CreateThemePage);

} // namespace
