// The XP-look toolbar: custom draw in the theme's toolbar colours and child windows
// hosted in buttons.
#include "bars/ToolBarXP.h"

#include "core/Drawing.h"
#include "core/ExceptionBoundary.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/ImageDrawing.h"
#include "core/Library.h"
#include "core/StringConvert.h"
#include "core/WindowSubclass.h"

#include <algorithm>
#include <vector>

namespace {

// Leads from a window to the live object that serves it. When it is missing while
// kPreviousProperty is still set, our procedure only forwards.
const char kProperty[] = "CToolBarXP";
// The procedure ours replaced, kept on the window itself: when the object goes while a
// later subclass sits on top, ours stays a pass-through that still needs it.
const char kPreviousProperty[] = "CToolBarXP::Previous";
// The list of layout records hangs on the toolbar window, so a button's data can be checked
// against it from the window handle alone.
const char kLayoutsProperty[] = "CToolBarXP::Layouts";

using LayoutList = std::vector<TBBUTTONLAYOUT*>;
constexpr int kTextLimit = 256;

CToolBarXP* ObjectOf(HWND window) {
    return static_cast<CToolBarXP*>(GetPropA(window, kProperty));
}

// Null for a scheme without toolbar colours here; SetColorScheme then keeps the colours it has.
TOOLBARCOLORS* SchemeColours(int scheme) {
    if (scheme == Kalvo::ICommandBar::FrameWindow)
        return &g_Colors.FrameWindow.ToolBar;
    if (scheme == Kalvo::ICommandBar::ViewWindow)
        return &g_Colors.ViewWindow.ToolBar;
    return nullptr;
}

WNDPROC PreviousOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProperty));
}

bool Subclass(HWND window, CToolBarXP* object, WNDPROC procedure, WNDPROC* previous) {
    // The object is stored before the procedure is installed, so that the first message through it
    // finds its object; a failed subclass takes the entry back.
    SetPropA(window, kProperty, object);
    *previous = SubclassWindow(window, procedure);
    if (*previous == nullptr) {
        RemovePropA(window, kProperty);
        return false;
    }
    SetPropA(window, kPreviousProperty, reinterpret_cast<HANDLE>(*previous));
    return true;
}

// A window is taken over once: a live object keeps it, and the pass-through an object left
// behind is taken up by the next one instead of a second subclass on top.
bool TakeOver(HWND window, CToolBarXP* object, WNDPROC procedure, WNDPROC* previous) {
    if (GetPropA(window, kProperty) != nullptr)
        return false;
    // Our procedure is still in the chain here. Installed again it could end up below itself and
    // forward messages in a circle, so only the object entry is renewed and the saved procedure
    // handed over.
    if (WNDPROC kept = PreviousOf(window)) {
        SetPropA(window, kProperty, object);
        *previous = kept;
        return true;
    }
    return Subclass(window, object, procedure, previous);
}

void DropProperties(HWND window) {
    RemovePropA(window, kProperty);
    RemovePropA(window, kPreviousProperty);
}

// Only the object that installed the subclass takes it off (a copy shares the saved
// procedures, not the subclass), and only while ours is current; otherwise ours stays
// a pass-through until the window's end.
void Unsubclass(HWND window, const CToolBarXP* object, WNDPROC procedure) {
    // A null or destroyed window, or one served by another object, is left alone, so the
    // destructor can call this whether or not it took the window over.
    if (!IsWindow(window) || ObjectOf(window) != object)
        return;
    if (RestoreWindowProc(window, procedure, PreviousOf(window)))
        DropProperties(window);
    else
        RemovePropA(window, kProperty);
}

LRESULT PassThrough(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the properties are dropped, because WM_NCDESTROY itself must still reach the
    // previous procedure.
    WNDPROC previous = PreviousOf(window);
    if (message == WM_NCDESTROY)
        DropProperties(window);
    if (previous == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}

// Fields not named by the caller are zero. FreeButtonLayouts relies on that when it clears a
// button's data with an untouched lParam.
TBBUTTONINFOA ButtonInfo(DWORD mask) {
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    info.dwMask = mask;
    return info;
}

LayoutList* LayoutsOf(HWND toolbar) {
    return static_cast<LayoutList*>(GetPropA(toolbar, kLayoutsProperty));
}

// Null both for an index without a button and for a button whose data belongs to the host.
TBBUTTONLAYOUT* LayoutOf(HWND toolbar, int index) {
    TBBUTTON button = {};
    if (!SendMessageW(toolbar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return nullptr;
    return ButtonLayoutOf(toolbar, button.dwData);
}

// The button's item rectangle shrunk by the record's margins.
void PlaceHostedWindow(HWND toolbar, int index, const TBBUTTONLAYOUT& layout) {
    RECT rc;
    if (!SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)))
        return;
    // A button from 10 to 110 with left and right margins of 4 gives the child 14 to 106, a width
    // of 92.
    rc.left += layout.leftMargin;
    rc.top += layout.topMargin;
    rc.right -= layout.rightMargin;
    rc.bottom -= layout.bottomMargin;
    SetWindowPos(layout.window, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceHostedWindows(HWND toolbar) {
    int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTONLAYOUT* layout = LayoutOf(toolbar, i);
        if (layout != nullptr && IsWindow(layout->window))
            PlaceHostedWindow(toolbar, i, *layout);
    }
}

// Attaches a copy of the host's record to a button and returns 1, or 0 when it is refused. A
// record shorter than the structure is refused because the copy below reads the full size.
LRESULT SetButtonLayout(HWND toolbar, WPARAM wParam, const TBBUTTONLAYOUT* host) {
    if (host == nullptr || host->size < sizeof(TBBUTTONLAYOUT))
        return 0;
    DWORD byIndex = host->byIndex ? TBIF_BYINDEX : 0;
    TBBUTTONINFOA info = ButtonInfo(TBIF_LPARAM | TBIF_SIZE | TBIF_STYLE | byIndex);
    // wParam is an index or a command id, as byIndex says. The control returns the button's index
    // in both cases, and PlaceHostedWindow needs the index.
    int index =
        static_cast<int>(SendMessageW(toolbar, TB_GETBUTTONINFOA, wParam, reinterpret_cast<LPARAM>(&info)));
    if (index < 0)
        return 0;
    TBBUTTONLAYOUT* kept = ButtonLayoutOf(toolbar, info.lParam);
    if (kept == nullptr) {
        // The host's own data stays the host's: its button takes no layout.
        if (info.lParam != 0)
            return 0;
        kept = NewButtonLayout(toolbar);
        if (kept == nullptr)
            return 0;
        // The record's address becomes the button's data, through which drawing and placing find
        // it again. A later call for the same button updates this record instead of making
        // another.
        TBBUTTONINFOA store = ButtonInfo(TBIF_LPARAM | byIndex);
        store.lParam = reinterpret_cast<DWORD_PTR>(kept);
        SendMessageW(toolbar, TB_SETBUTTONINFOA, wParam, reinterpret_cast<LPARAM>(&store));
    }
    *kept = *host;
    // The copy brought in the host's width; the record is to hold the one the button has.
    kept->width = info.cx;
    if (kept->flags & kTbLayoutStretch) {
        RECT client;
        GetClientRect(toolbar, &client);
        SIZE used = {};
        SendMessageW(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&used));
        kept->width = client.right - used.cx;
        TBBUTTONINFOA size = ButtonInfo(TBIF_SIZE | byIndex);
        // With a client width of 500 and 420 used, the width is 80. With a client width of 300 it
        // is -120, which would turn into 65416 in the WORD field, so the button gets at least 1.
        size.cx = static_cast<WORD>(std::max(kept->width, 1));
        SendMessageW(toolbar, TB_SETBUTTONINFOA, wParam, reinterpret_cast<LPARAM>(&size));
        SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    }
    // A record without a window is complete at this point, for example a separator or a stretched
    // gap.
    if (!IsWindow(kept->window))
        return 1;
    // The child is moved into the toolbar before it is placed, because its position is given in
    // the toolbar's client coordinates.
    SetParent(kept->window, toolbar);
    PlaceHostedWindow(toolbar, index, *kept);
    // With the separator bit cleared PreDrawItem draws no line for this button, and the child
    // alone is seen.
    kept->flags = (kept->flags & ~kTbLayoutSeparator) | kTbLayoutWindow;
    char empty[1] = "";
    TBBUTTONINFOA hosted = ButtonInfo(TBIF_IMAGE | TBIF_TEXT | TBIF_STYLE | byIndex);
    hosted.iImage = I_IMAGENONE;
    hosted.fsStyle = static_cast<BYTE>(info.fsStyle | BTNS_SHOWTEXT);
    hosted.pszText = empty;
    SendMessageW(toolbar, TB_SETBUTTONINFOA, wParam, reinterpret_cast<LPARAM>(&hosted));
    return 1;
}

// The button's text, at most kTextLimit - 1 characters.
std::wstring ButtonText(HWND toolbar, UINT id) {
    // The control copies the whole text into the buffer, so a long one is read whole first.
    if (IsWindows2000() && !IsWindowUnicode(toolbar)) {
        // Without a buffer the control returns the length without the terminator, or -1 when it
        // has no such button; hence the extra place in the vector.
        LRESULT length = SendMessageA(toolbar, TB_GETBUTTONTEXTA, id, 0);
        if (length <= 0)
            return {};
        std::vector<char> text(length + 1);
        SendMessageA(toolbar, TB_GETBUTTONTEXTA, id, reinterpret_cast<LPARAM>(text.data()));
        // For 10 characters the vector has 11 places and the null lands on the one already at 10.
        // For 300 characters it lands at 255 and cuts the text there.
        text[std::min<size_t>(text.size() - 1, kTextLimit - 1)] = '\0';
        CConvertedString wide(text.data());
        return wide.get() != nullptr ? wide.get() : L"";
    }
    LRESULT length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, id, 0);
    if (length <= 0)
        return {};
    std::vector<wchar_t> text(length + 1);
    SendMessageW(toolbar, TB_GETBUTTONTEXTW, id, reinterpret_cast<LPARAM>(text.data()));
    text[std::min<size_t>(text.size() - 1, kTextLimit - 1)] = L'\0';
    return text.data();
}

void DrawSeparator(HDC dc, const RECT& rc, const TOOLBARCOLORS& colours) {
    // In a button from 0 to 22 the height is 18: the dark line covers rows 1 to 18 and the light
    // one, a pixel further right and down, rows 2 to 19, which gives an engraved look.
    int height = rc.bottom - rc.top - 4;
    // Both brushes are declared before the selections, so the selections are destroyed first and
    // no brush is deleted before its selection has ended.
    GdiObject<HBRUSH> dark(CreateSolidBrush(colours.SeparatorDark));
    GdiObject<HBRUSH> light(CreateSolidBrush(colours.SeparatorLight));
    {
        SelectedObject selected(dc, dark);
        PatBlt(dc, rc.left + 3, rc.top + 1, 1, height, PATCOPY);
    }
    SelectedObject selected(dc, light);
    PatBlt(dc, rc.left + 4, rc.top + 2, 1, height, PATCOPY);
}

// Down arrow of a whole drop-down button, its top stroke starting at (x, y).
void DrawDropArrow(HDC dc, int x, int y, COLORREF colour) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    SelectedObject selected(dc, pen);
    // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide: x to x+4, x+1 to
    // x+3, and x+2 alone.
    for (int row = 0; row < 3; ++row) {
        MoveToEx(dc, x + row, y + row, nullptr);
        LineTo(dc, x + row + 5 - 2 * row, y + row);
    }
}

// When several bits are set, disabled comes first, then hot, then selected; the checked colour is
// used only when none of these applies.
COLORREF TextColour(const TOOLBARCOLORS& colours, UINT state) {
    if (state & CDIS_DISABLED)
        return colours.DisabledText;
    if (state & CDIS_HOT)
        return colours.HotText;
    if (!(state & CDIS_SELECTED))
        return (state & CDIS_CHECKED) ? colours.CheckedText : colours.Text;
    return colours.SelectedText;
}

} // namespace

// Lets a subclass directly below ours leave the chain. WndProcTb forwards to what the property
// holds, so changing an object's member alone would still lead to the procedure that left. If
// another procedure is saved there, nothing changes.
void ReplaceReplacedProcedure(HWND toolbar, WNDPROC from, WNDPROC to) {
    if (PreviousOf(toolbar) == from)
        SetPropA(toolbar, kPreviousProperty, reinterpret_cast<HANDLE>(to));
}

TBBUTTONLAYOUT* NewButtonLayout(HWND toolbar) {
    LayoutList* layouts = LayoutsOf(toolbar);
    if (layouts == nullptr) {
        layouts = new LayoutList;
        // The list is made with the first record. If the window does not take the property,
        // nothing could find the list later, so it is deleted at once.
        if (!SetPropA(toolbar, kLayoutsProperty, layouts)) {
            delete layouts;
            return nullptr;
        }
    }
    auto* layout =
        static_cast<TBBUTTONLAYOUT*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TBBUTTONLAYOUT)));
    // A record has to be in the list: ButtonLayoutOf recognises only those, and FreeButtonLayouts
    // frees only those.
    if (layout != nullptr)
        layouts->push_back(layout);
    return layout;
}

TBBUTTONLAYOUT* ButtonLayoutOf(HWND toolbar, DWORD_PTR data) {
    LayoutList* layouts = data != 0 ? LayoutsOf(toolbar) : nullptr;
    if (layouts == nullptr)
        return nullptr;
    auto* layout = reinterpret_cast<TBBUTTONLAYOUT*>(data);
    // The button's data is only compared with the known addresses and not read through, so a
    // number or pointer the host put there simply gives null.
    return std::find(layouts->begin(), layouts->end(), layout) != layouts->end() ? layout : nullptr;
}

void FreeButtonLayouts(HWND toolbar) {
    LayoutList* layouts = LayoutsOf(toolbar);
    if (layouts == nullptr)
        return;
    int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    // The buttons forget their records before these are freed, so that none keeps a stale address.
    // Data that belongs to the host is left as it is.
    for (int i = 0; i < count; ++i) {
        if (LayoutOf(toolbar, i) == nullptr)
            continue;
        TBBUTTONINFOA info = ButtonInfo(TBIF_LPARAM | TBIF_BYINDEX);
        SendMessageW(toolbar, TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
    }
    // With the property gone, a second call returns at the top and frees nothing twice.
    RemovePropA(toolbar, kLayoutsProperty);
    for (TBBUTTONLAYOUT* layout : *layouts)
        HeapFree(GetProcessHeap(), 0, layout);
    delete layouts;
}

CToolBarXP::CToolBarXP()
    : m_hWndParent(nullptr), m_pfnPrevTbProc(nullptr), m_pfnPrevParentProc(nullptr), m_dwFlags(0),
      m_pColors(SchemeColours(Kalvo::ICommandBar::FrameWindow)),
      m_pGdiplusToken(GetGdiplusToken(TRUE, TRUE)) {}

// A copy takes over the saved procedures but asks for a GDI+ token of its own, because each
// destructor releases one.
CToolBarXP::CToolBarXP(const CToolBarXP& other)
    : CToolbarWindow32(other), m_hWndParent(other.m_hWndParent), m_pfnPrevTbProc(other.m_pfnPrevTbProc),
      m_pfnPrevParentProc(other.m_pfnPrevParentProc), m_dwFlags(other.m_dwFlags), m_pColors(other.m_pColors),
      m_pGdiplusToken(GetGdiplusToken(TRUE, TRUE)) {}

// The GDI+ token is not assigned: the object keeps the one from its constructor and releases it
// itself.
CToolBarXP& CToolBarXP::operator=(const CToolBarXP& other) {
    CToolbarWindow32::operator=(other);
    m_hWndParent = other.m_hWndParent;
    m_pfnPrevTbProc = other.m_pfnPrevTbProc;
    m_pfnPrevParentProc = other.m_pfnPrevParentProc;
    m_dwFlags = other.m_dwFlags;
    m_pColors = other.m_pColors;
    return *this;
}

CToolBarXP::~CToolBarXP() {
    // The records are the installing object's: they go with it when the window outlives it.
    if (IsWindow(m_hWnd) && ObjectOf(m_hWnd) == this)
        FreeButtonLayouts(m_hWnd);
    // This comes after the records are freed, because it removes the property by which ObjectOf
    // tells that this object is the owner.
    Unsubclass(m_hWnd, this, WndProcTb);
    Unsubclass(m_hWndParent, this, WndProcParent);
    if (m_pGdiplusToken != nullptr)
        ReleaseGdiplusToken(m_pGdiplusToken);
}

void CToolBarXP::SetColorScheme(Kalvo::ICommandBar::ColorScheme scheme) {
    if (TOOLBARCOLORS* colours = SchemeColours(scheme))
        m_pColors = colours;
}

// Returns the bits as they were before the change: with 0x1 set, SetFlags(0x4) returns 0x1 and
// leaves 0x5; ClearFlags(0x1) then returns 0x5 and leaves 0x4.
DWORD CToolBarXP::SetFlags(DWORD bits) {
    DWORD previous = m_dwFlags;
    m_dwFlags |= bits;
    return previous;
}

DWORD CToolBarXP::ClearFlags(DWORD bits) {
    DWORD previous = m_dwFlags;
    m_dwFlags &= ~bits;
    return previous;
}

void CToolBarXP::AutoCustomDraw() {
    AutoCustomDraw(TRUE);
}

void CToolBarXP::AutoCustomDraw(BOOL subclassParent) {
    if (!IsWindow(m_hWnd))
        return;
    // A saved procedure marks a window this object already has, so further calls do not take it
    // over again.
    if (m_pfnPrevTbProc == nullptr)
        TakeOver(m_hWnd, this, WndProcTb, &m_pfnPrevTbProc);
    if (!subclassParent || m_pfnPrevParentProc != nullptr)
        return;
    // The toolbar sends NM_CUSTOMDRAW to its parent, which is why the parent is subclassed as
    // well. With FALSE the notification has to be passed to OnCustomDraw from elsewhere.
    HWND parent = GetParent(m_hWnd);
    // A parent answers for one object only: taking it over again would chain the
    // procedure to itself.
    if (parent != nullptr && TakeOver(parent, this, WndProcParent, &m_pfnPrevParentProc))
        m_hWndParent = parent;
}

LRESULT CToolBarXP::OnCustomDraw(NMHDR* header) {
    auto* draw = reinterpret_cast<NMTBCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    // The control sends the per-button stage only when the answer to the first stage asks for it;
    // without this PreDrawItem would not run.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return PreDrawItem(draw);
    default: return 0;
    }
}

LRESULT CToolBarXP::PreDrawItem(NMTBCUSTOMDRAW* draw) {
    HDC dc = draw->nmcd.hdc;
    RECT rc = draw->nmcd.rc;
    UINT state = draw->nmcd.uItemState;
    const TOOLBARCOLORS& colours = *m_pColors;
    if (const TBBUTTONLAYOUT* layout =
            ButtonLayoutOf(m_hWnd, static_cast<DWORD_PTR>(draw->nmcd.lItemlParam))) {
        // A button with a record gets no face, icon or text. It is a separator line, a gap or the
        // place of a hosted window, and the control's default drawing is skipped too.
        if (layout->flags & kTbLayoutSeparator)
            DrawSeparator(dc, rc, colours);
        return CDRF_SKIPDEFAULT;
    }
    if (GetWindowLongW(m_hWnd, GWL_STYLE) & TBSTYLE_FLAT) {
        if (state & (CDIS_SELECTED | CDIS_CHECKED | CDIS_HOT)) {
            const GRADIENT* fill = &colours.Hot;
            bool checked = (state & CDIS_CHECKED) != 0;
            // Pressed, or checked and hot together, takes the selected fill; checked alone takes
            // the checked one; hot alone keeps the initial choice.
            if ((state & CDIS_SELECTED) || (checked && (state & CDIS_HOT)))
                fill = &colours.Selected;
            else if (checked)
                fill = &colours.Checked;
            if (colours.RoundedButton) {
                DrawRoundRectGdiplus(m_pGdiplusToken, dc, &rc, 3, colours.Frame, fill,
                                     kCornerTopLeft | kCornerTopRight | kCornerBottomLeft |
                                         kCornerBottomRight);
            } else {
                GRADIENTEX gradient = PlainGradient(*fill, false);
                DrawGradient(dc, &gradient, &rc);
                GdiObject<HBRUSH> frame(CreateSolidBrush(colours.Frame));
                FrameRect(dc, &rc, frame);
            }
        }
    } else {
        // DFCS_ADJUSTRECT shrinks only the local rectangle; DrawButton reads the full one from the
        // notification again.
        UINT push = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | ((state & CDIS_SELECTED) ? DFCS_PUSHED : 0);
        DrawFrameControl(dc, &rc, DFC_BUTTON, push);
    }
    // Virtual, so the menu bar puts its own text over the background painted above.
    DrawButton(draw);
    return CDRF_SKIPDEFAULT;
}

void CToolBarXP::DrawButton(NMTBCUSTOMDRAW* draw) {
    HDC dc = draw->nmcd.hdc;
    RECT rc = draw->nmcd.rc;
    UINT state = draw->nmcd.uItemState;
    UINT id = static_cast<UINT>(draw->nmcd.dwItemSpec);
    bool pressed = (state & CDIS_SELECTED) != 0;
    COLORREF colour = TextColour(*m_pColors, state);

    TBBUTTONINFOA info = ButtonInfo(TBIF_IMAGE | TBIF_STYLE);
    SendMessageW(m_hWnd, TB_GETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info));
    if ((info.fsStyle & BTNS_WHOLEDROPDOWN) == BTNS_WHOLEDROPDOWN) {
        // Ten pixels on the right are kept for the arrow, and the icon and text use the rest. In a
        // button 60 wide and 22 high, the arrow starts at x 50 and y (22 - 3) / 2 = 9.
        rc.right -= 10;
        int shift = pressed ? 1 : 0;
        DrawDropArrow(dc, rc.right + shift, (rc.top + rc.bottom - 3) / 2 + shift, colour);
    }

    std::wstring text;
    DWORD exStyle = static_cast<DWORD>(SendMessageW(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0));
    // With mixed buttons only those marked BTNS_SHOWTEXT show their text on the face; without that
    // style every text is drawn.
    if (!(exStyle & TBSTYLE_EX_MIXEDBUTTONS) || (info.fsStyle & BTNS_SHOWTEXT))
        text = ButtonText(m_hWnd, id);

    bool hasImage = info.iImage != I_IMAGENONE;
    auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(m_hWnd, TB_GETIMAGELIST, 0, 0));
    int cx = 0, cy = 0;
    if (hasImage && list != nullptr)
        ImageList_GetIconSize(list, &cx, &cy);
    // An icon alone is centred: 16 pixels in a button 24 wide start at 4. Next to text it always
    // starts 4 pixels from the left edge.
    int x = text.empty() ? rc.left + (rc.right - rc.left - cx) / 2 : rc.left + 4;
    int y = rc.top + (rc.bottom - rc.top - cy) / 2;
    // I_IMAGENONE and I_IMAGECALLBACK are negative and are not indexes into the list.
    if (info.iImage >= 0 && list != nullptr) {
        if (state & CDIS_DISABLED) {
            DrawImageListDisabled(list, info.iImage, dc, x, y);
        } else {
            int shift = pressed ? 1 : 0;
            if (IsWindows2000())
                DrawImageListAlpha(list, info.iImage, dc, x + shift, y + shift, ILD_TRANSPARENT);
            else
                ImageList_Draw(list, info.iImage, dc, x + shift, y + shift, ILD_TRANSPARENT);
        }
    }

    if (text.empty())
        return;
    RECT textRect = rc;
    // Text after a 16 pixel icon starts 16 + 4 + 3 = 23 pixels from the left edge, and without an
    // image 3 pixels from it.
    textRect.left += (hasImage ? cx + 4 : 0) + 3;
    if (state & (CDIS_SELECTED | CDIS_CHECKED))
        OffsetRect(&textRect, 1, 1);
    auto font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    SelectedObject selected(dc, font);
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF previous = SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, previous);
    SetBkMode(dc, mode);
}

static LRESULT ToolbarMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CToolBarXP* object = ObjectOf(window);
    if (object == nullptr)
        return PassThrough(window, message, wParam, lParam);
    if (message == g_msgSetButtonLayout)
        return SetButtonLayout(window, wParam, reinterpret_cast<const TBBUTTONLAYOUT*>(lParam));
    switch (message) {
    case WM_RBUTTONDOWN: return 0;
    case WM_RBUTTONUP:
        if (GetCapture() == window)
            return 0;
        break;
    case WM_WINDOWPOSCHANGED:
        // Child windows move along with the toolbar, so they are placed again only when its size
        // may have changed.
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOSIZE))
            PlaceHostedWindows(window);
        break;
    // At WM_DESTROY the control still has its buttons, so their data can be cleared along with the
    // records.
    case WM_DESTROY: FreeButtonLayouts(window); break;
    case WM_NCDESTROY: return PassThrough(window, message, wParam, lParam);
    default: break;
    }
    return CallProcedureFor(window)(PreviousOf(window), window, message, wParam, lParam);
}

LRESULT CALLBACK CToolBarXP::WndProcParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtBoundary<LRESULT>(0, [&]() -> LRESULT {
        CToolBarXP* object = ObjectOf(window);
        // WM_NCDESTROY goes this way even with a live object, because PassThrough also drops the
        // properties of the dying window.
        if (object == nullptr || message == WM_NCDESTROY)
            return PassThrough(window, message, wParam, lParam);
        if (message == WM_NOTIFY && lParam != 0) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // The parent may hold other controls that use custom draw, so only the notification
            // from this object's toolbar is answered here.
            if (header->code == NM_CUSTOMDRAW && header->hwndFrom == object->m_hWnd)
                return object->OnCustomDraw(header);
        }
        return CallProcedureFor(window)(PreviousOf(window), window, message, wParam, lParam);
    });
}

LRESULT CALLBACK CToolBarXP::WndProcTb(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtBoundary<LRESULT>(0, [&] { return ToolbarMessage(window, message, wParam, lParam); });
}
