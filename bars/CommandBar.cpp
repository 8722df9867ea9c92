// The command bar: band insertion, the rebar's painting and routing, and the parent
// subclass that runs chevron popups.
#include "bars/CommandBar.h"

#include "bars/CommandBarChevron.h"
#include "bars/CommandBarLayout.h"
#include "bars/Menu.h"
#include "bars/MenuBar.h"
#include "bars/ToolBarXP.h"
#include "core/Background.h"
#include "core/ComponentRegistry.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/GdiplusToken.h"
#include "core/Library.h"
#include "core/Measure.h"
#include "core/ThemeLookup.h"
#include "core/WindowSubclass.h"

#include <algorithm>

// Head of the list of existing bars, linked through m_pNext. The constructor adds at the front and
// the destructor unlinks, so membership is the test for whether a stored bar pointer may still be
// used.
Kalvo::CCommandBar* g_CommandBars = nullptr;

namespace Kalvo {

// The window procedures of the rebar and its parent, with one handler per message.
struct CommandBarProcedures {
    static LRESULT CALLBACK Rebar(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Orphaned(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT OnNotify(CCommandBar* bar, WPARAM wParam, NMHDR* header);
    static LRESULT OnEraseBackground(CCommandBar* bar, HDC dc);
    static LRESULT OnPaint(CCommandBar* bar);
    static LRESULT OnWindowPosChanged(CCommandBar* bar, WPARAM wParam, LPARAM lParam);
    static LRESULT Previous(CCommandBar* bar, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace Kalvo

namespace {

const char kParentProperty[] = "CmdBar::ParentSubclassing";
// Where a rebar keeps the procedure it had before us once its bar is gone while another
// subclass still sits on top of ours.
const char kOrphanProperty[] = "CmdBar::PreviousProc";

constexpr UINT kBandInfoSize = 112; // the classic REBARBANDINFOA, without the chevron fields
constexpr UINT kMenuBandId = 1;
constexpr UINT kMainToolBarId = 2;
// Keeps added toolbars clear of the two fixed ids: a caller's id 3 becomes band id 13. Show must
// add the same offset as AddToolBar.
constexpr UINT kAddedBandBase = 10;
constexpr DWORD kTransparentStyle = 0x80000000;
constexpr int kGripperStrip = 6;
constexpr int kBandBackgroundSpare = 14;
constexpr DWORD kRebarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_DBLCLKTOGGLE |
                              RBS_VARHEIGHT | CCS_NODIVIDER;
constexpr DWORD kToolBarStyle =
    TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE;

// With 64-bit pointers cxHeader sits at offset 104, and its four bytes plus four of padding make
// 112. A 32-bit build has a shorter structure and stops here instead of sending a size the rebar
// would not accept.
static_assert(offsetof(REBARBANDINFOA, cxHeader) + 8 == kBandInfoSize);

// The toolbar leaves its window and remembered parent to the command bar to fill in.
struct ToolBarFields : CToolBarXP {
    // A pointer to member named through the derived class still has the type of a CToolBarXP
    // member, so it can be applied to any toolbar object without casting it to ToolBarFields.
    static HWND& Window(CToolBarXP* object) { return object->*(&ToolBarFields::m_hWnd); }
    static HWND& Parent(CToolBarXP* object) { return object->*(&ToolBarFields::m_hWndParent); }
};

REBARBANDINFOA BandInfo(UINT mask) {
    REBARBANDINFOA info = {};
    info.cbSize = kBandInfoSize;
    info.fMask = mask;
    return info;
}

// BandIndex gives -1 for an unknown id; catching that here lets callers pass its result on
// unchecked.
bool GetBand(HWND rebar, int index, REBARBANDINFOA* info) {
    return index >= 0 && SendMessageA(rebar, RB_GETBANDINFOA, index, reinterpret_cast<LPARAM>(info)) != 0;
}

void SetBand(HWND rebar, int index, REBARBANDINFOA* info) {
    SendMessageA(rebar, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(info));
}

int BandCount(HWND rebar) {
    return static_cast<int>(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
}

int BandIndex(HWND rebar, UINT id) {
    return static_cast<int>(SendMessageA(rebar, RB_IDTOINDEX, id, 0));
}

// A toolbar band carries its wrapper in lParam. The menu band is inserted with 0 there, so it
// yields null just like an index that does not exist, and callers use that to pass it over.
CToolBarXP* BandObject(HWND rebar, int index) {
    REBARBANDINFOA info = BandInfo(RBBIM_LPARAM);
    if (!GetBand(rebar, index, &info))
        return nullptr;
    return reinterpret_cast<CToolBarXP*>(info.lParam);
}

// TBIF_BYINDEX makes the message's wParam a position. Without it the loops over buttons would be
// looking up command ids.
TBBUTTONINFOA ButtonInfo(DWORD mask) {
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    info.dwMask = mask | TBIF_BYINDEX;
    return info;
}

int ButtonCount(HWND toolbar) {
    return static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
}

// Compares addresses without dereferencing the argument, so it can be asked about a pointer whose
// bar has already been deleted.
bool IsLiveBar(const Kalvo::CCommandBar* bar) {
    for (Kalvo::CCommandBar* live = g_CommandBars; live != nullptr; live = live->Next())
        if (live == bar)
            return true;
    return false;
}

Kalvo::CCommandBar* BarOfRebar(HWND rebar) {
    auto* bar = reinterpret_cast<Kalvo::CCommandBar*>(GetWindowLongPtrW(rebar, GWLP_USERDATA));
    return IsLiveBar(bar) ? bar : nullptr;
}

// A toolbar separator becomes an empty button whose layout record draws the etched line
// (narrow) or leaves a gap (wide), so that the chevron popup can list it.
void ConvertSeparator(HWND toolbar, TBBUTTONINFOA* info, char* emptyText) {
    TBBUTTONLAYOUT* record = NewButtonLayout(toolbar);
    if (record == nullptr)
        return;
    // For a separator the image field holds its width in pixels, so it must be read before
    // I_IMAGENONE overwrites it below. A width of 6 counts as narrow and becomes a button 8 wide
    // with an etched line; a width of 20 stays 20 and becomes a gap.
    int width = info->iImage;
    bool narrow = width <= 8;
    record->flags = narrow ? kTbLayoutSeparator : kTbLayoutWindow;
    info->lParam = reinterpret_cast<DWORD_PTR>(record);
    info->fsStyle = static_cast<BYTE>((info->fsStyle & ~BTNS_SEP) | BTNS_SHOWTEXT);
    info->iImage = I_IMAGENONE;
    info->pszText = emptyText;
    // The text pointer is now part of the request, so the caller's buffer must last until the
    // button has been set.
    info->dwMask |= TBIF_TEXT;
    info->cx = static_cast<WORD>(narrow ? 8 : width);
}

// Prepares every button; the number of buttons neither hidden nor separators. A toolbar
// that already belonged to a wrapper keeps its layout records: the data is the library's.
int PrepareButtons(HWND toolbar, bool keepRecords) {
    int visible = 0;
    int count = ButtonCount(toolbar);
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOA info = ButtonInfo(TBIF_IMAGE | TBIF_STYLE | TBIF_LPARAM | TBIF_SIZE | TBIF_STATE);
        if (SendMessageA(toolbar, TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        // Counted before ConvertSeparator clears BTNS_SEP, so that a separator converted in this
        // pass is not taken for a button.
        if (!(info.fsState & TBSTATE_HIDDEN) && !(info.fsStyle & BTNS_SEP))
            ++visible;
        if (keepRecords && ButtonLayoutOf(toolbar, info.lParam) != nullptr)
            continue;
        // ButtonLayoutOf interprets this value as a layout record, so whatever the toolbar's
        // creator stored here is dropped.
        info.lParam = 0;
        info.fsStyle = static_cast<BYTE>(info.fsStyle | BTNS_AUTOSIZE);
        // Declared outside the branch because TB_SETBUTTONINFOA reads it after ConvertSeparator
        // has returned.
        char empty[1] = "";
        if (info.fsStyle & BTNS_SEP)
            ConvertSeparator(toolbar, &info, empty);
        SendMessageA(toolbar, TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
    }
    return visible;
}

bool HasVisibleButton(HWND toolbar) {
    int count = ButtonCount(toolbar);
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOA info = ButtonInfo(TBIF_STATE | TBIF_STYLE);
        if (SendMessageA(toolbar, TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        if (!(info.fsState & TBSTATE_HIDDEN) && !(info.fsStyle & BTNS_SEP))
            return true;
    }
    return false;
}

// The rebar's parent keeps its previous procedure in a heap block behind the property.
WNDPROC* ParentBlock(HWND parent) {
    return static_cast<WNDPROC*>(GetPropA(parent, kParentProperty));
}

void FreeParentBlock(HWND parent) {
    // The pointer has to be fetched before the property goes, as the property is the sole way to
    // the block.
    WNDPROC* block = ParentBlock(parent);
    RemovePropA(parent, kParentProperty);
    HeapFree(GetProcessHeap(), 0, block);
}

void SubclassParent(HWND parent) {
    auto* block = static_cast<WNDPROC*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(WNDPROC)));
    if (block == nullptr)
        return;
    // The property comes before the subclassing, since the Parent procedure looks the block up on
    // each message and falls back to default handling without it.
    if (!SetPropA(parent, kParentProperty, block)) {
        HeapFree(GetProcessHeap(), 0, block);
        return;
    }
    *block = SubclassWindow(parent, Kalvo::CommandBarProcedures::Parent);
    if (*block == nullptr)
        FreeParentBlock(parent);
}

// Only while ours is the parent's procedure; otherwise it passes messages on until the
// parent's WM_NCDESTROY.
void ReleaseParent(HWND parent) {
    WNDPROC* block = ParentBlock(parent);
    if (block != nullptr && RestoreWindowProc(parent, Kalvo::CommandBarProcedures::Parent, *block))
        FreeParentBlock(parent);
}

// Owner-draw and image requests do not say which bar they belong to. RunChevronPopup sets
// m_pChevronMenu for as long as its popup is open, so a bar that has one is taken as the target.
Kalvo::CCommandBar* BarWithChevronMenu() {
    for (Kalvo::CCommandBar* bar = g_CommandBars; bar != nullptr; bar = bar->Next())
        if (bar->ChevronMenu() != nullptr)
            return bar;
    return nullptr;
}

Kalvo::CCommandBar* BarOfNotification(const NMHDR* header) {
    for (Kalvo::CCommandBar* bar = g_CommandBars; bar != nullptr; bar = bar->Next())
        if (bar->GetHwnd() == header->hwndFrom)
            return bar;
    return nullptr;
}

void DrawGripperDots(HDC dc, const RECT& band, const COMMANDBARCOLORS& colours) {
    int x = band.left + 4;
    // Four dots 4 pixels apart, each 3 high with its highlight, take 3 * 4 + 3 = 15 rows. In a
    // band 27 high they start 6 below its top.
    int y = band.top + (band.bottom - band.top - 15) / 2;
    for (int dot = 0; dot < 4; ++dot, y += 4) {
        // The light square is offset by one pixel and drawn first; the dark one then covers their
        // overlap, leaving a highlight at the lower right.
        RECT light = {x + 1, y + 1, x + 3, y + 3};
        PatBltSolid(dc, &light, colours.GripperLight);
        RECT dark = {x, y, x + 2, y + 2};
        PatBltSolid(dc, &dark, colours.GripperDark);
    }
}

void DrawBandEdge(HDC dc, const RECT& rc, COLORREF colour) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    SelectedObject selected(dc, pen);
    // LineTo leaves out its end point, and both lines stop short of the rounded corner; the single
    // pixel at the end joins them there.
    MoveToEx(dc, rc.left + 2, rc.bottom - 1, nullptr);
    LineTo(dc, rc.right - 2, rc.bottom - 1);
    MoveToEx(dc, rc.right - 1, rc.bottom - 3, nullptr);
    LineTo(dc, rc.right - 1, rc.top + 1);
    SetPixel(dc, rc.right - 2, rc.bottom - 2, colour);
}

void DrawToolBarBand(HDC dc, RECT rc, const REBARBANDINFOA& band, const COMMANDBARCOLORS& colours) {
    // The background ends 14 pixels after the ideal width instead of filling the row: a band 400
    // wide with an ideal width of 120 gets 134. A band narrower than that is filled to its own
    // edge.
    rc.right = std::min<LONG>(rc.right, rc.left + static_cast<LONG>(band.cxIdeal) + kBandBackgroundSpare);
    CGdiplusToken* token = GetGdiplusToken(TRUE, TRUE);
    DrawRoundRectGdiplus(token, dc, &rc, 3, kNoColour, &colours.ToolbarBackground, kCornerAll);
    if (token != nullptr)
        ReleaseGdiplusToken(token);
    if (colours.ToolbarBottomRight != kNoColour)
        DrawBandEdge(dc, rc, colours.ToolbarBottomRight);
}

void DrawChevronArrow(HDC dc, const RECT& band) {
    // Each row is two pixels shorter and starts one further right, which gives a triangle pointing
    // down. LineTo omits the end point, so these are exact pixel counts. The lines use the pen
    // already in the DC.
    const int lengths[] = {5, 3, 1};
    for (int row = 0; row < 3; ++row) {
        int x = band.right - 11 + row;
        int y = band.top + 16 + row;
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + lengths[row], y);
    }
}

// A stretched button takes the width the rebar gained or lost.
bool StretchButton(HWND toolbar, int delta) {
    int count = ButtonCount(toolbar);
    for (int i = 0; i < count; ++i) {
        TBBUTTONINFOA info = ButtonInfo(TBIF_LPARAM);
        if (SendMessageA(toolbar, TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        TBBUTTONLAYOUT* record = ButtonLayoutOf(toolbar, info.lParam);
        if (record == nullptr || !(record->flags & kTbLayoutStretch))
            continue;
        // Once known, the width simply follows the rebar. Before that it is measured: the toolbar
        // is sized to its buttons and the client width they leave over becomes the stretch width.
        if (record->width > 0) {
            record->width += delta;
        } else {
            SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
            RECT client;
            GetClientRect(toolbar, &client);
            SIZE used = {};
            SendMessageA(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&used));
            record->width = client.right - used.cx;
        }
        TBBUTTONINFOA size = ButtonInfo(TBIF_SIZE);
        // The limits apply to the button and not to the record. With a width of 100, a minimum of
        // 40 and a delta of -80 the record says 20 while the button shows 40; a later +80 brings
        // the record back to 100.
        size.cx = static_cast<WORD>(std::max({record->width, record->minWidth, 1}));
        SendMessageA(toolbar, TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&size));
        // The first stretched button takes the entire change; later ones in the same toolbar are
        // left alone.
        return true;
    }
    return false;
}

} // namespace

namespace Kalvo {

CCommandBar::CCommandBar()
    : m_hWnd(nullptr), m_pNext(g_CommandBars), m_pMenuBar(nullptr), m_pChevronMenu(nullptr),
      m_pChevronToolBar(nullptr), m_pRetiredToolBar(nullptr), m_cRef(0), m_pfnPrevProc(nullptr),
      m_bGradient(1), m_bGripper(1), m_bChevrons(1), m_bGroup(0), m_bLocked(0), m_nLastWidth(0),
      m_bHideEmpty(1), m_Scheme(FrameWindow), m_pColors(&g_Colors.FrameWindow.CommandBar),
      m_crPlain(kNoColour) {
    g_CommandBars = this;
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_COOL_CLASSES};
    InitCommonControlsEx(&classes);
    SetColorScheme(FrameWindow);
}

CCommandBar::~CCommandBar() {
    for (CCommandBar** link = &g_CommandBars; *link != nullptr; link = &(*link)->m_pNext) {
        if (*link == this) {
            *link = m_pNext;
            break;
        }
    }
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        if (m_pfnPrevProc != nullptr &&
            !RestoreWindowProc(m_hWnd, CommandBarProcedures::Rebar, m_pfnPrevProc))
            SetPropA(m_hWnd, kOrphanProperty, reinterpret_cast<HANDLE>(m_pfnPrevProc));
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        HWND parent = GetParent(m_hWnd);
        if (g_CommandBars == nullptr && parent != nullptr && ParentBlock(parent) != nullptr)
            ReleaseParent(parent);
    }
    delete m_pMenuBar;
    for (CToolBarXP* object : m_ToolBars)
        delete object;
    delete m_pRetiredToolBar;
}

HRESULT STDMETHODCALLTYPE CCommandBar::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ICommandBar)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ICommandBar*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CCommandBar::AddRef() {
    return static_cast<ULONG>(++m_cRef);
}

ULONG STDMETHODCALLTYPE CCommandBar::Release() {
    // Kept in a local because the member is gone once the object has deleted itself.
    LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

BOOL STDMETHODCALLTYPE CCommandBar::Create(DWORD style, HWND parent, UINT id, bool chevrons) {
    if (m_hWnd != nullptr && IsWindow(m_hWnd))
        return FALSE; // a second rebar would leave the first one's subclass without a bar
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, nullptr, style | kRebarStyle, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (m_hWnd == nullptr)
        return FALSE;
    // Must precede the subclassing: the Rebar procedure finds its bar through this value and
    // treats a window without it as orphaned.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnPrevProc = SubclassWindow(m_hWnd, CommandBarProcedures::Rebar);
    m_bChevrons = chevrons;
    // The parent is subclassed to receive chevron notifications and is subclassed once, however
    // many bars it holds. Without chevrons it is left untouched.
    if (chevrons && ParentBlock(parent) == nullptr)
        SubclassParent(parent);
    return TRUE;
}

HWND STDMETHODCALLTYPE CCommandBar::GetHwnd() {
    return m_hWnd;
}

// Can be called again: the menu bar object is created once and reloaded, and its band is updated
// in place if it exists. If loading fails the band is removed, but the object stays for the next
// attempt.
BOOL STDMETHODCALLTYPE CCommandBar::SetMenu(HMENU menu) {
    if (m_pMenuBar == nullptr) {
        m_pMenuBar = new CMenuBarXP();
        // Both base classes have a SetColorScheme of their own, so each has to be named to reach
        // the popup colours as well as the bar's.
        m_pMenuBar->CMenu::SetColorScheme(m_Scheme);
        m_pMenuBar->CToolBarXP::SetColorScheme(m_Scheme);
    }
    BOOL loaded = m_pMenuBar->LoadFromMenu(menu, m_hWnd);
    int index = BandIndex(m_hWnd, kMenuBandId);
    if (!loaded) {
        if (index >= 0)
            SendMessageA(m_hWnd, RB_DELETEBAND, index, 0);
        return loaded;
    }
    // The rebar's OnNotify calls the menu bar's OnCustomDraw itself, so the automatic handling is
    // switched off.
    m_pMenuBar->AutoCustomDraw(FALSE);
    HWND bar = m_pMenuBar->Window();
    RECT rc;
    GetWindowRect(bar, &rc);
    // RBBIM_LPARAM is in the mask with the value left at 0, which marks this band as having no
    // toolbar wrapper.
    REBARBANDINFOA info = BandInfo(RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID | RBBIM_CHILDSIZE | RBBIM_LPARAM);
    info.hwndChild = bar;
    info.wID = kMenuBandId;
    // The minimum width is the full width of the menu, so unlike toolbar bands with chevrons this
    // one is not squeezed.
    info.cxMinChild = rc.right - rc.left;
    info.cyMinChild = rc.bottom - rc.top;
    info.fStyle = RBBS_BREAK | RBBS_CHILDEDGE | (m_bGripper ? RBBS_GRIPPERALWAYS : RBBS_NOGRIPPER);
    if (index >= 0)
        SetBand(m_hWnd, index, &info);
    else
        SendMessageA(m_hWnd, RB_INSERTBANDA, 0, reinterpret_cast<LPARAM>(&info));
    return loaded;
}

BOOL STDMETHODCALLTYPE CCommandBar::SetToolBar(HWND toolbar) {
    if (m_hWnd == nullptr)
        return FALSE;
    int index = BandIndex(m_hWnd, kMainToolBarId);
    CToolBarXP* object = BandObject(m_hWnd, index);
    if (object != nullptr && ToolBarFields::Window(object) != toolbar && !CanWrap(toolbar, nullptr))
        return FALSE;
    // A replaced toolbar gets its own procedure and parent back: the wrapper of the new
    // one must not later restore the old toolbar's procedure onto it.
    if (object != nullptr && ToolBarFields::Window(object) != toolbar) {
        HWND old = ToolBarFields::Window(object);
        if (ToolBarFields::Parent(object) != nullptr && IsWindow(old))
            SendMessageA(old, TB_SETPARENT, reinterpret_cast<WPARAM>(ToolBarFields::Parent(object)), 0);
        auto owned = std::find(m_ToolBars.begin(), m_ToolBars.end(), object);
        if (owned != m_ToolBars.end()) {
            m_ToolBars.erase(owned);
            DeleteToolBarObject(object);
        }
        object = nullptr;
    }
    if (object == nullptr) {
        object = new CToolBarXP();
        m_ToolBars.push_back(object);
    }
    if (index < 0)
        return InsertToolBarBand(toolbar, object, -1, kMainToolBarId, TRUE);
    REBARBANDINFOA info = BandInfo(RBBIM_STYLE);
    GetBand(m_hWnd, index, &info);
    LockWindowUpdate(m_hWnd);
    BOOL result = InsertToolBarBand(toolbar, object, index, kMainToolBarId, (info.fStyle & RBBS_BREAK) != 0);
    LockWindowUpdate(nullptr);
    return result;
}

BOOL STDMETHODCALLTYPE CCommandBar::AddToolBar(HWND toolbar, BOOL newRow, UINT id) {
    // Kept in 16 bits, the band id of a large id wraps; it must not become the menu band's
    // or the main toolbar's.
    auto bandId = static_cast<WORD>(id + kAddedBandBase);
    if (bandId == kMenuBandId || bandId == kMainToolBarId || !CanWrap(toolbar, nullptr))
        return FALSE;
    auto* object = new CToolBarXP();
    m_ToolBars.push_back(object);
    return InsertToolBarBand(toolbar, object, -1, bandId, newRow);
}

// A second wrapper on a toolbar would chain the toolbar procedure to itself.
bool CCommandBar::CanWrap(HWND toolbar, const CToolBarXP* object) const {
    HANDLE wrapper = GetPropA(toolbar, "CToolBarXP");
    // With a null object just unwrapped toolbars pass; naming a wrapper also admits the toolbar it
    // already holds, which is how SetToolBar can be repeated with the same window.
    return m_hWnd != nullptr && IsWindow(toolbar) && (wrapper == nullptr || wrapper == object);
}

// Shared end of SetToolBar and AddToolBar: it redirects the toolbar to the rebar, prepares its
// buttons and then appends a band for index -1 or rewrites an existing one. The checks come first,
// so a toolbar that cannot be wrapped is not altered.
BOOL CCommandBar::InsertToolBarBand(HWND toolbar, CToolBarXP* object, int index, WORD bandId, BOOL newRow) {
    if (!CanWrap(toolbar, object))
        return FALSE;
    // True when this object already wraps the toolbar; its buttons then carry layout records from
    // the earlier insertion, which must survive.
    bool keepRecords = GetPropA(toolbar, "CToolBarXP") == object;
    ToolBarFields::Window(object) = toolbar;
    object->AutoCustomDraw(FALSE);
    object->SetColorScheme(m_Scheme);
    HWND parent = GetParent(toolbar);
    // Remembers the window that owned the toolbar before the bar did, because OnNotify forwards
    // its notifications there. On a repeated insertion the parent may already be the rebar, which
    // must not replace it.
    if (ToolBarFields::Parent(object) == nullptr && parent != m_hWnd)
        ToolBarFields::Parent(object) = parent;

    // Sends the toolbar's notifications to the rebar, where OnNotify distributes them. Buttons
    // that do not fit are hidden whole by the extended style set below.
    SendMessageA(toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd), 0);
    SendMessageA(toolbar, TB_SETSTYLE, 0, kToolBarStyle);
    LRESULT extended = SendMessageA(toolbar, TB_GETEXTENDEDSTYLE, 0, 0);
    SendMessageA(toolbar, TB_SETEXTENDEDSTYLE, 0, extended | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
    HFONT font = m_Scheme == FrameWindow ? GetFrameToolBarFont() : GetViewToolBarFont();
    if (font != nullptr)
        SendMessageA(toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    int visible = PrepareButtons(toolbar, keepRecords);

    REBARBANDINFOA info = BandInfo(RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID | RBBIM_LPARAM);
    info.hwndChild = toolbar;
    info.wID = bandId;
    info.lParam = reinterpret_cast<LPARAM>(object);
    info.fStyle = RBBS_CHILDEDGE | (m_bGripper ? RBBS_GRIPPERALWAYS : RBBS_NOGRIPPER);
    if (newRow) {
        // While the layout is locked the line break is only noted on the wrapper; RecalculateBands
        // applies it when the lock ends.
        if (m_bLocked) {
            object->SetFlags(kBandBreakPending);
        } else {
            info.fStyle |= RBBS_BREAK;
            object->ClearFlags(kBandBreakPending);
        }
    }
    if (m_bChevrons)
        info.fStyle |= RBBS_USECHEVRON;
    // A toolbar without a visible button starts hidden, and AutoSize shows the band once there is
    // one.
    if (m_bHideEmpty && visible == 0)
        info.fStyle |= RBBS_HIDDEN;
    LRESULT placed =
        index < 0
            ? SendMessageA(m_hWnd, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info))
            : SendMessageA(m_hWnd, RB_SETBANDINFOA, index, reinterpret_cast<LPARAM>(&info));
    if (!placed)
        return FALSE; // no rebar yet, or it refused the band
    // Under a lock the ideal and minimum sizes are left for RecalculateBands, which sets them for
    // all toolbar bands in one go.
    if (!m_bLocked)
        AutoSize(toolbar);
    return TRUE;
}

// The direction matters if a toolbar appears in more than one band: the first match in the chosen
// order wins. Without a rebar the count is 0 and the result -1.
int CCommandBar::BandOfChild(HWND toolbar, bool firstToLast) const {
    int count = BandCount(m_hWnd);
    for (int step = 0; step < count; ++step) {
        int index = firstToLast ? step : count - 1 - step;
        REBARBANDINFOA info = BandInfo(RBBIM_CHILD);
        if (GetBand(m_hWnd, index, &info) && info.hwndChild == toolbar)
            return index;
    }
    return -1;
}

// A band without a wrapper, such as the menu's, is not considered empty and so is not hidden for
// that reason.
bool CCommandBar::IsEmptyBand(int index) const {
    CToolBarXP* object = BandObject(m_hWnd, index);
    return object != nullptr && !HasVisibleButton(ToolBarFields::Window(object));
}

BOOL STDMETHODCALLTYPE CCommandBar::ShowToolBar(HWND toolbar, BOOL show) {
    int index = BandOfChild(toolbar, false);
    if (index < 0)
        return show;
    REBARBANDINFOA info = BandInfo(RBBIM_STYLE | RBBIM_LPARAM);
    // The style is read before ShowBand, so the return value tells whether the band was visible
    // before this call. A toolbar that has no band just returns show.
    GetBand(m_hWnd, index, &info);
    if (auto* object = reinterpret_cast<CToolBarXP*>(info.lParam))
        show ? object->ClearFlags(kBandHiddenByHost) : object->SetFlags(kBandHiddenByHost);
    ShowBand(index, show);
    return (info.fStyle & RBBS_HIDDEN) == 0;
}

BOOL STDMETHODCALLTYPE CCommandBar::RemoveToolBar(HWND toolbar) {
    int index = BandOfChild(toolbar, false);
    if (index < 0)
        return FALSE;
    // Deletes the band but not the wrapper, which stays in m_ToolBars until the bar is destroyed.
    SendMessageA(m_hWnd, RB_DELETEBAND, index, 0);
    return TRUE;
}

// Measures the toolbar and gives its band matching sizes; hosts call it after changing buttons. It
// also hides a band that has become empty and shows one that no longer is, as long as the host did
// not hide it.
void STDMETHODCALLTYPE CCommandBar::AutoSize(HWND toolbar) {
    int index = BandOfChild(toolbar, true);
    if (index < 0)
        return;
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    SIZE size = GetToolbarMaxSize(toolbar, false);
    REBARBANDINFOA info = BandInfo(RBBIM_STYLE | RBBIM_LPARAM);
    GetBand(m_hWnd, index, &info);
    info.fMask = RBBIM_IDEALSIZE | RBBIM_CHILDSIZE;
    // A width of 200 gives an ideal width of 200 with common controls version 6.0 and 196 with the
    // others.
    info.cxIdeal = size.cx - (GetComCtlVersion() == 0x60000 ? 0 : 4);
    // A minimum of 0 lets the rebar narrow the band until the chevron appears; without chevrons
    // the full width is demanded, since clipped buttons could not be reached.
    info.cxMinChild = m_bChevrons ? 0 : size.cx;
    info.cyMinChild = size.cy;
    if (m_bHideEmpty) {
        auto* object = reinterpret_cast<CToolBarXP*>(info.lParam);
        bool empty = IsEmptyBand(index);
        bool hidden = (info.fStyle & RBBS_HIDDEN) != 0;
        if (empty && !hidden) {
            info.fStyle |= RBBS_HIDDEN;
            info.fMask |= RBBIM_STYLE;
        } else if (!empty && hidden && !(object != nullptr && (object->SetFlags(0) & kBandHiddenByHost))) {
            info.fStyle &= ~RBBS_HIDDEN;
            info.fMask |= RBBIM_STYLE;
        }
    }
    SetBand(m_hWnd, index, &info);
}

void STDMETHODCALLTYPE CCommandBar::Show(UINT id, BOOL show) {
    ShowBand(BandIndex(m_hWnd, id + kAddedBandBase), show);
}

void STDMETHODCALLTYPE CCommandBar::ShowBand(int index, BOOL show) {
    REBARBANDINFOA info = BandInfo(RBBIM_LPARAM | RBBIM_SIZE);
    if (!GetBand(m_hWnd, index, &info))
        return;
    // The host's wish is recorded before the test for an empty band. A band that has to stay
    // hidden for want of buttons can thus be shown by AutoSize later.
    if (auto* object = reinterpret_cast<CToolBarXP*>(info.lParam))
        show ? object->ClearFlags(kBandHiddenByHost) : object->SetFlags(kBandHiddenByHost);
    if (m_bHideEmpty && IsEmptyBand(index))
        show = FALSE;
    SendMessageA(m_hWnd, RB_SHOWBAND, index, show);
    // A band that has no width yet would show as a sliver. Minimising and then maximising it with
    // TRUE makes the rebar open it to its ideal width.
    if (show && info.cx == 0) {
        SendMessageA(m_hWnd, RB_MINIMIZEBAND, index, 0);
        SendMessageA(m_hWnd, RB_MAXIMIZEBAND, index, TRUE);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT STDMETHODCALLTYPE CCommandBar::OnMenuChar(UINT ch) {
    return m_pMenuBar != nullptr ? m_pMenuBar->OnMenuChar(ch) : 0;
}

BOOL STDMETHODCALLTYPE CCommandBar::OnSysCommand(UINT command, LPARAM lParam) {
    return m_pMenuBar != nullptr ? m_pMenuBar->OnSysCommand(command, lParam) : FALSE;
}

BOOL STDMETHODCALLTYPE CCommandBar::SaveState(LPCSTR subKey, LPCSTR prefix) {
    return SaveBandLayout(m_hWnd, subKey, prefix);
}

BOOL STDMETHODCALLTYPE CCommandBar::LoadState(LPCSTR subKey, LPCSTR prefix) {
    return LoadBandLayout(m_hWnd, subKey, prefix, [this](int index, DWORD style) {
        TakeStoredHiding(index, (style & RBBS_HIDDEN) != 0);
    });
}

// A band saved hidden stays hidden at the next AutoSize, unless it was hidden only
// because it was empty: then it shows again once it has buttons.
void CCommandBar::TakeStoredHiding(int index, bool hidden) {
    CToolBarXP* object = BandObject(m_hWnd, index);
    if (object == nullptr)
        return;
    if (!hidden)
        object->ClearFlags(kBandHiddenByHost);
    else if (!IsEmptyBand(index))
        object->SetFlags(kBandHiddenByHost);
}

void STDMETHODCALLTYPE CCommandBar::GradientBackground(bool gradient) {
    m_bGradient = gradient;
    m_bGroup = 0;
}

// Group and gradient backgrounds exclude each other, so switching the group off turns the gradient
// on. The plain colour depends on the group setting and is looked up again.
void STDMETHODCALLTYPE CCommandBar::GroupBackground(bool group) {
    m_bGroup = group;
    m_bGradient = !group;
    SetPlainColour();
}

void STDMETHODCALLTYPE CCommandBar::DrawGripper(bool gripper) {
    m_bGripper = gripper;
}

// m_pColors points into the theme's colours and follows them by itself, whereas the plain colour
// is a copy that must be fetched again. An unknown scheme value leaves the previous pointer in
// place.
void STDMETHODCALLTYPE CCommandBar::SetColorScheme(ColorScheme scheme) {
    m_Scheme = scheme;
    if (scheme == FrameWindow)
        m_pColors = &g_Colors.FrameWindow.CommandBar;
    else if (scheme == ViewWindow)
        m_pColors = &g_Colors.ViewWindow.CommandBar;
    SetPlainColour();
}

// The theme may supply kNoColour here, in which case OnEraseBackground has the parent paint behind
// the bands.
void CCommandBar::SetPlainColour() {
    m_crPlain = m_bGroup ? g_Colors.Group.Background : g_Colors.CommandBar.BackgroundPlain;
}

void STDMETHODCALLTYPE CCommandBar::ShowMenuIcons(bool show) {
    if (m_pMenuBar != nullptr)
        m_pMenuBar->ShowIcons(show);
}

// Lets a host insert several toolbars without a layout pass for each: insertion skips sizing and
// line breaks while locked, and unlocking makes up for both.
void STDMETHODCALLTYPE CCommandBar::LockLayout(BOOL lock) {
    m_bLocked = lock ? 1 : 0;
    if (!lock)
        RecalculateBands();
}

void STDMETHODCALLTYPE CCommandBar::HideEmptyBands(bool hide) {
    if (static_cast<bool>(m_bHideEmpty) == hide)
        return;
    m_bHideEmpty = hide;
    if (!m_bLocked)
        RecalculateBands();
}

void CCommandBar::RecalculateBands() {
    int count = BandCount(m_hWnd);
    for (int index = 0; index < count; ++index) {
        REBARBANDINFOA info = BandInfo(RBBIM_STYLE | RBBIM_LPARAM);
        // Passes over the menu band, whose value is 0 and whose sizes SetMenu has fixed.
        if (!GetBand(m_hWnd, index, &info) || info.lParam == 0)
            continue;
        auto* object = reinterpret_cast<CToolBarXP*>(info.lParam);
        // The result of ClearFlags still contains the bit if it was set, so a pending line break
        // is applied once and then forgotten.
        if (object->ClearFlags(kBandBreakPending) & kBandBreakPending) {
            // The mask is narrowed so that writing back the style leaves the band's wrapper
            // pointer alone.
            info.fMask = RBBIM_STYLE;
            info.fStyle |= RBBS_BREAK;
            SetBand(m_hWnd, index, &info);
        }
        HWND toolbar = ToolBarFields::Window(object);
        SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
        SIZE size = GetToolbarMaxSize(toolbar, false);
        REBARBANDINFOA sizes = BandInfo(RBBIM_IDEALSIZE | RBBIM_CHILDSIZE);
        sizes.cxIdeal = size.cx;
        sizes.cxMinChild = m_bChevrons ? 0 : size.cx;
        sizes.cyMinChild = size.cy;
        SetBand(m_hWnd, index, &sizes);
    }
}

void CCommandBar::RefreshColorScheme() {
    // Called again with the same scheme to renew the copied plain colour; the menu bar and the
    // wrappers are then told to take up the scheme anew.
    SetColorScheme(m_Scheme);
    if (m_pMenuBar != nullptr) {
        m_pMenuBar->CToolBarXP::SetColorScheme(m_Scheme);
        m_pMenuBar->CMenu::SetColorScheme(m_Scheme);
    }
    for (CToolBarXP* object : m_ToolBars)
        object->SetColorScheme(m_Scheme);
}

CToolBarXP* CCommandBar::ObjectOfWindow(HWND toolbar) const {
    for (CToolBarXP* object : m_ToolBars)
        if (ToolBarFields::Window(object) == toolbar)
            return object;
    return nullptr;
}

CToolBarXP* CCommandBar::ObjectOfNotifier(HWND sender) const {
    for (CToolBarXP* object : m_ToolBars) {
        HWND toolbar = ToolBarFields::Window(object);
        // Tooltip requests come from the toolbar's tooltip window and not from the toolbar, so
        // both are matched. ObjectOfWindow suffices for custom drawing, which the toolbar itself
        // sends.
        if (toolbar == sender ||
            reinterpret_cast<HWND>(SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0)) == sender)
            return object;
    }
    return nullptr;
}

void CCommandBar::DeleteToolBarObject(CToolBarXP* object) {
    if (object == m_pChevronToolBar)
        m_pRetiredToolBar = object;
    else
        delete object;
}

void CCommandBar::RunChevronPopup(const NMREBARCHEVRON* chevron) {
    auto* toolbar = reinterpret_cast<CToolBarXP*>(chevron->lParam);
    if (toolbar == nullptr || m_pChevronToolBar != nullptr)
        return;
    // Building the popup already asks the host, which may let the bar go or replace the
    // toolbar: the bar lives, and the toolbar's object stays, until the popup is done.
    AddRef();
    m_pChevronToolBar = toolbar;
    HWND parent = GetParent(m_hWnd);
    HMENU popup = BuildChevronMenu(ToolBarFields::Window(toolbar), parent);
    if (popup == nullptr) {
        EndChevronPopup();
        return;
    }
    RECT excluded = chevron->rc;
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&excluded), 2);
    TPMPARAMS params = {sizeof(params), excluded};
    m_pChevronMenu = new CMenu();
    m_pChevronMenu->AddRef();
    {
        // The host's submenus get their own item types back.
        ScopedOwnerDraw marks(popup);
        m_pChevronMenu->PrepareMenu(popup, m_hWnd);
        ::TrackPopupMenuEx(popup, TPM_VERTICAL, excluded.left, excluded.bottom, parent, &params);
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, 0x20D, PM_REMOVE)) {
        }
        m_pChevronMenu->Release();
        m_pChevronMenu = nullptr;
    }
    DestroyChevronMenu(popup);
    EndChevronPopup();
}

// Clears the chevron state and drops the popup's reference, which may delete the bar.
void CCommandBar::EndChevronPopup() {
    m_pChevronToolBar = nullptr;
    delete m_pRetiredToolBar;
    m_pRetiredToolBar = nullptr;
    Release();
}

LRESULT CCommandBar::AnswerChevronImage(MENUIMAGE* image) const {
    HWND toolbar = ToolBarFields::Window(m_pChevronToolBar);
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof(info);
    // Without TBIF_BYINDEX the lookup is by command id, which is what the menu supplies. If the
    // toolbar has no such button the request is left unfilled.
    info.dwMask = TBIF_IMAGE;
    if (SendMessageA(toolbar, TB_GETBUTTONINFOA, image->id, reinterpret_cast<LPARAM>(&info)) >= 0) {
        image->type = kMenuImageList;
        image->handle = reinterpret_cast<HANDLE>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0));
        image->index = info.iImage;
    }
    return 0;
}

LRESULT CALLBACK CommandBarProcedures::Rebar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CCommandBar* bar = BarOfRebar(window);
    if (bar == nullptr)
        return Orphaned(window, message, wParam, lParam);
    try {
        // The parent's procedure answers image requests while a chevron popup is open. The menu
        // messages below are passed up likewise, as the host's handlers for them belong to the
        // parent.
        if (message == g_msgMenuGetImage)
            return SendMessageA(GetParent(window), message, wParam, lParam);
        switch (message) {
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
        case WM_MENUSELECT:
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP: return SendMessageA(GetParent(window), message, wParam, lParam);
        case WM_NOTIFY: return OnNotify(bar, wParam, reinterpret_cast<NMHDR*>(lParam));
        case WM_ERASEBKGND: return OnEraseBackground(bar, reinterpret_cast<HDC>(wParam));
        case WM_PAINT: return OnPaint(bar);
        case WM_MOUSEMOVE:
            // While the rebar holds the mouse, as when a band is dragged, each move repaints it so
            // that the drawn parts follow.
            if (GetCapture() == window)
                InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(bar, wParam, lParam);
        case WM_NCDESTROY: {
            // The previous procedure is saved first because the bar forgets it before the message
            // is passed on. The bar may outlive its window, and the null handle tells the
            // destructor and Create that there is none.
            WNDPROC previous = bar->m_pfnPrevProc;
            RestoreWindowProc(window, Rebar, previous);
            bar->m_hWnd = nullptr;
            bar->m_pfnPrevProc = nullptr;
            return CallProcedureFor(window)(previous, window, message, wParam, lParam);
        }
        default: break;
        }
    } catch (...) {
        // An exception must not leave a window procedure, so the message counts as handled.
        return 0;
    }
    return Previous(bar, message, wParam, lParam);
}

// The bar went while another subclass sat on top of ours: only pass messages on.
LRESULT CommandBarProcedures::Orphaned(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the property is removed, because the last message still has to go to the earlier
    // procedure.
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kOrphanProperty));
    if (message == WM_NCDESTROY)
        RemovePropA(window, kOrphanProperty);
    if (previous == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}

LRESULT CommandBarProcedures::Previous(CCommandBar* bar, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallProcedureFor(bar->m_hWnd)(bar->m_pfnPrevProc, bar->m_hWnd, message, wParam, lParam);
}

// Custom drawing is answered by the menu bar or wrapper concerned, since their automatic handling
// is off. Other notifications of a toolbar or its tooltip go to the window that owned it before,
// so the host's handlers still work. Whatever finds no taker goes to the rebar's own procedure.
LRESULT CommandBarProcedures::OnNotify(CCommandBar* bar, WPARAM wParam, NMHDR* header) {
    if (header == nullptr) {
        // passed on as it came
    } else if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        if (bar->m_pMenuBar != nullptr && header->hwndFrom == bar->m_pMenuBar->Window())
            return bar->m_pMenuBar->OnCustomDraw(header);
        if (CToolBarXP* object = bar->ObjectOfWindow(header->hwndFrom))
            return object->OnCustomDraw(header);
    } else if (CToolBarXP* object = bar->ObjectOfNotifier(header->hwndFrom)) {
        if (HWND parent = ToolBarFields::Parent(object))
            return SendMessageA(parent, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(header));
    }
    return Previous(bar, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(header));
}

LRESULT CommandBarProcedures::OnEraseBackground(CCommandBar* bar, HDC dc) {
    HWND rebar = bar->m_hWnd;
    const COMMANDBARCOLORS& colours = *bar->m_pColors;
    RECT client;
    GetClientRect(rebar, &client);
    if (bar->m_bGradient) {
        if (colours.Style & kTransparentStyle) {
            DrawParentBackground(rebar, dc, nullptr, 0);
        } else {
            RECT area = client;
            if (colours.Background.horizontal)
                area.right = std::max<LONG>(area.right, GetSystemMetrics(SM_CXFULLSCREEN));
            DrawGradient(dc, &colours.Background, &area);
        }
    } else if (bar->m_crPlain == kNoColour) {
        HWND parent = GetParent(rebar);
        POINT position = {0, 0};
        MapWindowPoints(rebar, parent, &position, 1);
        POINT origin;
        OffsetWindowOrgEx(dc, position.x, position.y, &origin);
        SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    } else {
        PatBltSolid(dc, &client, bar->m_crPlain);
    }
    // Each toolbar has its own background erased through the rebar, clipped to the
    // toolbar: only the bands under the clip are drawn.
    RECT shown = {}, overlap;
    if (GetClipBox(dc, &shown) == NULLREGION)
        return 1;
    int count = BandCount(rebar);
    for (int index = 0; index < count; ++index) {
        REBARBANDINFOA band = BandInfo(RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_IDEALSIZE);
        RECT rc;
        if (!GetBand(rebar, index, &band) || (band.fStyle & RBBS_HIDDEN) ||
            !SendMessageA(rebar, RB_GETRECT, index, reinterpret_cast<LPARAM>(&rc)) ||
            !IntersectRect(&overlap, &rc, &shown))
            continue;
        if (band.wID != kMenuBandId)
            DrawToolBarBand(dc, rc, band, colours);
        if (bar->m_bGripper)
            DrawGripperDots(dc, rc, colours);
    }
    return 1;
}

LRESULT CommandBarProcedures::OnPaint(CCommandBar* bar) {
    HWND rebar = bar->m_hWnd;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(rebar, &paint);
    int count = BandCount(rebar);
    // The stock gripper would cover the dots of the background.
    for (int index = 0; index < count; ++index) {
        RECT rc;
        if (SendMessageA(rebar, RB_GETRECT, index, reinterpret_cast<LPARAM>(&rc)))
            ExcludeClipRect(dc, rc.left, rc.top, rc.left + kGripperStrip, rc.bottom);
    }
    // The DC goes along in wParam so that the control paints into it, within the clipping set
    // above, instead of beginning a paint of its own.
    Previous(bar, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    SelectClipRgn(dc, nullptr);
    for (int index = 0; bar->m_bChevrons && index < count; ++index) {
        RECT rc;
        if (!SendMessageA(rebar, RB_GETRECT, index, reinterpret_cast<LPARAM>(&rc)))
            continue;
        // The rebar is asked what lies just inside the band's upper right corner; this is how a
        // band that currently shows a chevron is recognised. The arrow is drawn over the stock
        // one, after the clipping has been lifted.
        RBHITTESTINFO hit = {{rc.right - 1, rc.top + 1}, 0, -1};
        SendMessageA(rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.flags == RBHT_CHEVRON)
            DrawChevronArrow(dc, rc);
    }
    EndPaint(rebar, &paint);
    return 0;
}

LRESULT CommandBarProcedures::OnWindowPosChanged(CCommandBar* bar, WPARAM wParam, LPARAM lParam) {
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!(position->flags & SWP_NOSIZE)) {
        // The change in width goes to the first toolbar that has a stretched button. The new width
        // is stored even if none has, so the next delta starts from the right value.
        int delta = position->cx - bar->m_nLastWidth;
        bar->m_nLastWidth = position->cx;
        for (CToolBarXP* object : bar->m_ToolBars) {
            HWND toolbar = ToolBarFields::Window(object);
            if (StretchButton(toolbar, delta)) {
                bar->AutoSize(toolbar);
                return 0; // the band update has laid the bands out for the new width
            }
        }
    }
    return Previous(bar, WM_WINDOWPOSCHANGED, wParam, lParam);
}

LRESULT CALLBACK CommandBarProcedures::Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC* block = ParentBlock(window);
    if (block == nullptr)
        return DefWindowProcA(window, message, wParam, lParam); // never ours without the block
    WNDPROC previous = *block;
    try {
        if (message == WM_NCDESTROY) {
            RestoreWindowProc(window, Parent, previous);
            FreeParentBlock(window);
        } else if (lParam == 0) {
            // nothing else of ours comes without its record
        } else if (message == WM_NOTIFY &&
                   reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(RBN_CHEVRONPUSHED)) {
            if (CCommandBar* bar = BarOfNotification(reinterpret_cast<NMHDR*>(lParam))) {
                bar->RunChevronPopup(reinterpret_cast<NMREBARCHEVRON*>(lParam));
                return 0;
            }
        } else if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) &&
                   reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
            if (CCommandBar* bar = BarWithChevronMenu()) {
                if (message == WM_MEASUREITEM)
                    bar->m_pChevronMenu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
                else
                    bar->m_pChevronMenu->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
                return 1;
            }
        } else if (message == g_msgMenuGetImage) {
            if (CCommandBar* bar = BarWithChevronMenu())
                return bar->AnswerChevronImage(reinterpret_cast<MENUIMAGE*>(lParam));
        }
    } catch (...) {
        return 0;
    }
    return CallProcedureFor(window)(previous, window, message, wParam, lParam);
}

} // namespace Kalvo

// Runs as a step of the theme rebuild. The colours are renewed before the repaint is requested, so
// the next paint uses the new ones.
void RefreshLiveCommandBars() {
    for (Kalvo::CCommandBar* bar = g_CommandBars; bar != nullptr; bar = bar->Next()) {
        bar->RefreshColorScheme();
        if (HWND rebar = bar->GetHwnd()) // a null window would repaint the whole desktop
            InvalidateRect(rebar, nullptr, TRUE);
    }
}

// Returned with a reference count of 0: the receiver must take a reference first, since Release on
// a fresh object would not reach 0 and would free nothing.
IUnknown* CreateCommandBarObject() {
    return new Kalvo::CCommandBar();
}

namespace {

// These two objects do their work in their constructors when the module is loaded: one makes the
// bar available under its interface id, the other enters the refresh among the theme rebuild
// steps. Nothing refers to them by name.
const ObjectCreatorRegistration g_CommandBarCreator(Kalvo::IID_ICommandBar, CreateCommandBarObject);
const ThemeRebuildRegistration g_CommandBarRebuild(ThemeRebuildStep::CommandBars, RefreshLiveCommandBars);

} // namespace
