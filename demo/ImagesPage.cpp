// The image services: a PNG drawn with its alpha over a gradient, the four colour
// effects of the image object, and the frames of an MNG animation side by side.
#include "DemoPage.h"

#include "KalvoxImages.h"
#include "KalvoxInterfaces.h"

#include <commctrl.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 330;
constexpr int kCell = 120;

// Filled before the window exists, handed over through the creation parameter and freed in
// WM_NCDESTROY. Either image may be null after a failed load, and its row is then left out.
struct ImagesPage {
    Kalvo::ISkin* logo = nullptr;
    HIMAGELIST spinner = nullptr;
    UINT ticksPerSecond = 0;
};

// GradientFill takes 16 bits per channel, so each 8-bit value moves to the high byte: 200 becomes
// 0xC800. The two vertices are opposite corners, and the horizontal mode blends from left to
// right.
void FillGradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to) {
    TRIVERTEX vertices[2] = {
        {rect.left, rect.top, COLOR16(GetRValue(from) << 8), COLOR16(GetGValue(from) << 8),
         COLOR16(GetBValue(from) << 8), 0xFF00},
        {rect.right, rect.bottom, COLOR16(GetRValue(to) << 8), COLOR16(GetGValue(to) << 8),
         COLOR16(GetBValue(to) << 8), 0xFF00},
    };
    GRADIENT_RECT area = {0, 1};
    GradientFill(dc, vertices, 2, &area, 1, GRADIENT_FILL_RECT_H);
}

// Centres the text in a cell of kCell pixels starting at x, the same cell that PaintLogoRow
// centres the logo in.
void Label(HDC dc, int x, int y, const wchar_t* text) {
    RECT rect = {x, y, x + kCell, y + 18};
    DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintLogoRow(const ImagesPage& page, HDC dc) {
    if (page.logo == nullptr)
        return;
    // The sizes serve as the third and fourth values of SKINRECT, so these hold a width and
    // height, not a right and bottom edge.
    SIZE size = page.logo->GetSize();
    SKINRECT src = {0, 0, size.cx, size.cy};
    struct {
        const wchar_t* name;
        DWORD effect;
    } looks[] = {{L"alpha", 0},
                 {L"grey", 1},
                 {L"sepia", 2},
                 {L"lighten 50%", 3 | 50 << 16},
                 {L"darken 50%", 4 | 50 << 16}};
    for (int i = 0; i < 5; ++i) {
        // The cells start at x 10, 134, 258, 382 and 506. The last ends at 626, within the client
        // width of 640.
        int x = 10 + i * (kCell + 4);
        SKINRECT dst = {x + (kCell - size.cx) / 2, 34, size.cx, size.cy};
        // Effect 0 means a plain alpha draw. For the last two looks the low word picks the effect
        // and the high word holds the percentage: 3 | 50 << 16 is 0x00320003, as the shift binds
        // tighter than the or.
        if (looks[i].effect == 0)
            page.logo->Draw(dc, dst.x, dst.y);
        else
            page.logo->DrawEffect(dc, &dst, &src, looks[i].effect, 255);
        Label(dc, x, 12, looks[i].name);
    }
}

void PaintSpinnerRow(const ImagesPage& page, HDC dc) {
    if (page.spinner == nullptr)
        return;
    int count = ImageList_GetImageCount(page.spinner);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(page.spinner, &cx, &cy);
    wchar_t text[96];
    // The fixed text takes 38 characters and four numbers at their longest 43 more, so 96 is
    // enough.
    wsprintfW(text, L"MNG: %d frames of %dx%d at %u ticks per second", count, cx, cy, page.ticksPerSecond);
    RECT line = {10, 176, kWidth - 10, 196};
    DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // Frames stand 12 pixels apart: at a width of 32 they start at x 10, 54 and 98.
    for (int i = 0; i < count; ++i)
        ImageList_Draw(page.spinner, i, dc, 10 + i * (cx + 12), 204, ILD_NORMAL);
}

void Paint(const ImagesPage& page, HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The two gradients meet at y 165 and together cover the client area, so the class needs no
    // background brush.
    RECT top = {0, 0, client.right, 165};
    RECT bottom = {0, 165, client.right, client.bottom};
    FillGradient(dc, top, RGB(30, 60, 120), RGB(200, 230, 255));
    FillGradient(dc, bottom, RGB(255, 255, 255), RGB(190, 200, 180));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    PaintLogoRow(page, dc);
    PaintSpinnerRow(page, dc);
    SelectObject(dc, font);
    EndPaint(window, &paint);
}

LRESULT CALLBACK ImagesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = reinterpret_cast<ImagesPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // The first message that brings the creation parameter. Earlier ones find a null page and take
    // the default path. The break matters too: DefWindowProcW has to return TRUE here, or creation
    // stops.
    case WM_NCCREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_PAINT:
        if (page != nullptr) {
            Paint(*page, window);
            return 0;
        }
        break;
    // Frees what the page holds before the page itself. No message follows this one, so the stale
    // pointer in the window is not read again.
    case WM_NCDESTROY:
        if (page != nullptr) {
            if (page->logo != nullptr)
                page->logo->Release();
            if (page->spinner != nullptr)
                ImageList_Destroy(page->spinner);
            delete page;
        }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateImagesPage(const DemoContext& context) {
    RegisterPageClass(context.instance, L"KalvoxDemo.Images", ImagesPageProc);

    auto* page = new ImagesPage;
    page->logo = static_cast<Kalvo::ISkin*>(kalCreateInstance(Kalvo::IID_ISkin));
    // A logo that fails to load is released and set to null, so the page still opens with the
    // spinner row alone.
    if (page->logo != nullptr &&
        !page->logo->LoadFromFile((context.samplesFolder + L"\\images\\logo.png").c_str())) {
        page->logo->Release();
        page->logo = nullptr;
    }
    // Straight alpha: image lists premultiply when they draw.
    page->spinner =
        LoadMNG((context.samplesFolder + L"\\images\\spinner.mng").c_str(), page->ticksPerSecond, 0);

    RECT frame = {0, 0, kWidth, kHeight};
    // kWidth and kHeight describe the client area, which the painting code counts on, so the frame
    // is added around them.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    // The window is visible from the start and may be painted at once, so both images are loaded
    // before this call.
    return CreateWindowW(L"KalvoxDemo.Images", L"Kalvox64 - images", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         context.instance, page);
}

DemoPageRegistrar g_Page("21-images", CreateImagesPage);

} // namespace
