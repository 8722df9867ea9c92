#include "skin/SkinFrame.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Library.h"
#include "core/MemPaint.h"
#include "core/ModulePath.h"
#include "core/StringConvert.h"
#include "skin/BarElements.h"
#include "skin/ButtonElements.h"
#include "skin/ImageElements.h"
#include "skin/LayeredBorder.h"
#include "skin/NineGridElements.h"
#include "skin/TextElements.h"

namespace FWSkin {

namespace {

const UINT kFirstHandlerTimer = 0xABC0;
const COLORREF kNoTooltipColour = 0xFF000000;

// The search ignores case and finds the word anywhere in the text. A null text contains nothing,
// so an absent setting needs no test in the callers.
bool Contains(const char* text, const char* word) {
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

typedef CSkinBase* (*ElementFactory)(ISkinFrame* frame, UINT id, CProfile* profile);

// The section is selected when a factory runs.
CSkinBase* CreateImageElement(ISkinFrame* frame, UINT id, CProfile* profile) {
    const char* type = profile->GetString("Type");
    // A type that names both words becomes an animation because that test comes first. An absent
    // or unknown type gives a plain image.
    if (Contains(type, "Animation"))
        return new CSkinAnim(frame, id);
    if (Contains(type, "Tile"))
        return new CSkinImgTile(frame, id);
    return new CSkinImg(frame, id);
}

// Adapts a two-argument creator to the factory signature at compile time, so the table can hold
// plain function pointers. The profile is not needed for these classes.
template <CSkinBase* (*Create)(ISkinFrame*, UINT)>
CSkinBase* CreateElement(ISkinFrame* frame, UINT id, CProfile* /*profile*/) {
    return Create(frame, id);
}

// The element class by a blank-led keyword of the section name, first match in this
// order.
struct ElementClass {
    const char* keyword;
    ElementFactory create;
};
// The order and the blanks matter. "Close TextButton" has no blank before "Button", so it passes
// the second entry, but it does contain " Text", so the " TextButton" entry has to stand before
// the " Text" one.
const ElementClass kElementClasses[] = {
    {" Image", CreateImageElement},
    {" Button", CreateElement<CreateSkinButton>},
    {" TextButton", CreateElement<CreateSkinTextButton>},
    {" Text", CreateElement<CreateSkinText>},
    {" Html", CreateElement<CreateSkinHtml>},
    {" Link", CreateElement<CreateSkinLink>},
};

ElementFactory FindElementFactory(const char* section) {
    for (const ElementClass& entry : kElementClasses) {
        if (Contains(section, entry.keyword))
            return entry.create;
    }
    return nullptr;
}

int Clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

bool SameRect(const SKINRECT& a, const SKINRECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not. With x 0 and
// width 10 a point at 10 is outside, so of two adjoining pieces only one claims the shared edge.
bool SourceContains(const SKINRECT& source, POINT point) {
    return point.x >= source.x && point.x < source.x + source.width && point.y >= source.y &&
           point.y < source.y + source.height;
}

// The full path of a definition file: relative names are taken from the executable's folder.
bool ResolveSkinPath(const wchar_t* path, wchar_t (&full)[MAX_PATH]) {
    if (path == nullptr || path[0] == 0)
        return false;
    if (PathIsRelativeW(path))
        return ResolveExecutableRelativePath(path, full);
    // PathCanonicalizeW works on buffers of MAX_PATH characters, so a longer path has to be
    // refused before the call.
    return wcslen(path) < MAX_PATH && PathCanonicalizeW(full, path);
}

// The image named in [General], relative to the definition file's folder.
bool ResolveImagePath(const wchar_t* skinPath, const char* image, std::string* out) {
    CConvertedString wide(image);
    if (wide.get() == nullptr || wide.get()[0] == 0)
        return false;
    wchar_t full[MAX_PATH];
    if (PathIsRelativeW(wide.get())) {
        wchar_t folder[MAX_PATH];
        wcscpy(folder, skinPath);
        // The copy is cut back to its folder, which leaves the caller's path intact. A relative
        // image name is then combined with that folder and not with the current directory.
        PathRemoveFileSpecW(folder);
        if (PathCombineW(full, folder, wide.get()) == nullptr)
            return false;
    } else if (wcslen(wide.get()) >= MAX_PATH || !PathCanonicalizeW(full, wide.get())) {
        return false;
    }
    *out = ConvertToAnsi(full);
    // A path whose conversion gives nothing counts as a failure, because the image is opened by
    // its narrow name.
    return !out->empty();
}

} // namespace

// The frame hangs on the window as a property. A window without that property gives null, and the
// pointer returned is borrowed.
CSkinFrame* FindSkinFrame(HWND window) {
    return window != nullptr ? static_cast<CSkinFrame*>(GetPropW(window, kSkinFrameProperty)) : nullptr;
}

POINT ScreenToFrame(HWND window, DWORD exStyle, POINT screen) {
    RECT bounds = {};
    GetWindowRect(window, &bounds);
    // A mirrored window counts x from its right edge. With bounds from 100 to 500, a screen x of
    // 480 gives 20 here and 380 in a window that is not mirrored.
    if (exStyle & WS_EX_LAYOUTRTL)
        return {bounds.right - screen.x, screen.y - bounds.top};
    return {screen.x - bounds.left, screen.y - bounds.top};
}

CSkinFrame::CSkinFrame()
    : window(nullptr), style(0), exStyle(0), width(0), height(0), skinPath{},
      profile(std::make_unique<CProfile>()), debug(0), references(0), isDialog(false), active(FALSE),
      toolTip(nullptr), previousProc(nullptr), trackingNonClient(false), ownStyleChange(false), options(0),
      themeActive(FALSE), layeredBorder(nullptr), shadowWindow(nullptr), shadowDarkness(150),
      shadowSharpness(5), shadowSize(0), shadowColour(0), shadowXOffset(5), shadowYOffset(5),
      currentLayout(kLayoutNormal), cursor(0), captured(nullptr), strippedCaption(0) {}

CSkinFrame::~CSkinFrame() {
    if (window != nullptr)
        Detach(nullptr, FALSE);
    FreeSkin();
    // What was let go of while entries ran reaches the frame as it is freed.
    entries.FreeDiscarded();
}

void ReleaseFrame(CSkinFrame* frame, BOOL redraw) {
    CEntryGuard<CSkinFrame> entry(frame);
    if (entry.Released())
        return;
    frame->Attach(nullptr, redraw);
    frame->FreeSkin();
    ReleaseWhenIdle(frame);
}

HRESULT CSkinFrame::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // IUnknown is always answered through the same base, so two queries for it give equal
    // pointers, as COM requires. Each cast adjusts the pointer to the base asked for, so they
    // cannot be merged.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ISkinFrame))
        *out = static_cast<ISkinFrame*>(this);
    else if (IsEqualGUID(iid, IID_ISkinPainter))
        *out = static_cast<ISkinPainter*>(this);
    else if (IsEqualGUID(iid, IID_ISkinToolTipProvider))
        *out = static_cast<ISkinToolTipProvider*>(this);
    else if (IsEqualGUID(iid, IID_ISkinTimerProvider))
        *out = static_cast<ISkinTimerProvider*>(this);
    if (*out == nullptr)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CSkinFrame::AddRef() {
    return ++references;
}

ULONG CSkinFrame::Release() {
    // Reaching zero does not delete the frame. Its lifetime belongs to its owner, and interface
    // pointers are valid only as long as that owner keeps it.
    return --references;
}

int CSkinFrame::IsDebugMode() {
    return debug;
}

HWND CSkinFrame::GetHwnd() {
    return window;
}

Kalvo::ISkin* CSkinFrame::GetSkin() {
    return &skin;
}

void CSkinFrame::Invalidate(const SKINRECT* rect) {
    // With a layered border the request goes to the border unconverted, and a null rectangle is
    // passed along too.
    if (LayeredBorderWindow() != nullptr) {
        layeredBorder->RequestUpdate(rect);
        return;
    }
    if (window == nullptr)
        return;
    if (rect == nullptr) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return;
    }
    CSkinLayout* layout = CurrentLayout();
    int left = layout != nullptr ? layout->GetLeftBorder() : 0,
        top = layout != nullptr ? layout->GetTopBorder() : 0;
    // With borders of 8 and 30, a rectangle at 20, 40 of 100 by 20 becomes 12, 10 to 112, 30.
    // Elements over the caption get negative coordinates, and RDW_FRAME makes the system repaint
    // the non-client area they touch.
    RECT client = {rect->x - left, rect->y - top, rect->x - left + rect->width, rect->y - top + rect->height};
    RedrawWindow(window, &client, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void CSkinFrame::PaintBackground(HDC dc, const SKINRECT* area) {
    CSkinLayout* layout = CurrentLayout();
    if (layout == nullptr || area == nullptr)
        return;
    RECT fill = ToRect(*area);
    if (LayeredBorderWindow() == nullptr)
        DrawGradient(dc, &layout->background, &fill);
    else // the kept paint buffer holds the last image: the border's pixels start transparent
        PatBlt(dc, fill.left, fill.top, fill.right - fill.left, fill.bottom - fill.top, BLACKNESS);
    // The pieces go on top of the fill, so this has to follow it.
    layout->DrawFrame(dc, false);
}

void CSkinFrame::StretchImage(HDC dc, const SKINRECT* dst, const SKINRECT* src, BYTE alpha) {
    skin.DrawAlpha(dc, dst, src, alpha);
}

void CSkinFrame::DrawImage(HDC dc, POINT at, const SKINRECT* src, BYTE alpha) {
    if (src == nullptr)
        return;
    // The destination takes its size from the source, so the image is drawn one to one.
    SKINRECT dst = {at.x, at.y, src->width, src->height};
    skin.DrawAlpha(dc, &dst, src, alpha);
}

// --- tooltips ---

void CSkinFrame::CreateToolTipWindow() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    // The skinned window owns the popup, so the system destroys both together. TTS_NOPREFIX keeps
    // an ampersand in a tip as a visible character.
    toolTip = CreateWindowExA(0, "tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, window,
                              nullptr, instance, nullptr);
}

namespace {

// The tool record of an element; the rectangle, when given, in client coordinates.
void ToolInfo(CSkinFrame* frame, UINT id, const SKINRECT* rect, TOOLINFOW* info) {
    // This is the size of the full structure in a 64-bit build. A build with another layout stops
    // here instead of sending the control a different cbSize.
    static_assert(sizeof(TOOLINFOW) == 72);
    *info = TOOLINFOW();
    info->cbSize = sizeof(TOOLINFOW);
    info->hwnd = frame->window;
    // The control knows a tool by the window and this id together, so both have to match what was
    // sent when the tool was added.
    info->uId = id;
    if (rect != nullptr) {
        CSkinLayout* layout = frame->CurrentLayout();
        int left = layout != nullptr ? layout->GetLeftBorder() : 0;
        int top = layout != nullptr ? layout->GetTopBorder() : 0;
        info->rect = {rect->x - left, rect->y - top, rect->x - left + rect->width,
                      rect->y - top + rect->height};
    }
}

} // namespace

BOOL CSkinFrame::AddTool(UINT id, const SKINRECT* rect, const wchar_t* text) {
    if (text == nullptr || window == nullptr)
        return FALSE;
    // The tooltip window is made only when the first tool arrives, and the layered border hooks it
    // once at that moment. The other tool functions treat a null window as having no tools.
    if (toolTip == nullptr) {
        CreateToolTipWindow();
        if (toolTip != nullptr && LayeredBorderWindow() != nullptr)
            layeredBorder->SubclassToolTip(toolTip);
    }
    if (toolTip == nullptr)
        return FALSE;
    // An id already in the map is reused: its text is replaced and its colour goes back to the
    // no-colour value.
    Tool& tool = tools[id];
    tool.text = text;
    tool.colour = kNoTooltipColour;
    TOOLINFOW info;
    ToolInfo(this, id, rect, &info);
    // The structure's field is not const, hence the cast. The pointer refers to the string kept in
    // the map, not to the caller's buffer.
    info.lpszText = const_cast<wchar_t*>(tool.text.c_str());
    info.lParam = LPARAM(kNoTooltipColour);
    SendMessageW(toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
}

BOOL CSkinFrame::RemoveTool(UINT id) {
    if (toolTip == nullptr)
        return FALSE;
    // The window and id are enough to name the tool for deletion, so no rectangle is given. The
    // answer is TRUE even for an id that was never added.
    TOOLINFOW info;
    ToolInfo(this, id, nullptr, &info);
    SendMessageW(toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    tools.erase(id);
    return TRUE;
}

BOOL CSkinFrame::SetToolRect(UINT id, const SKINRECT* rect) {
    if (toolTip == nullptr || rect == nullptr)
        return FALSE;
    TOOLINFOW info;
    ToolInfo(this, id, rect, &info);
    SendMessageW(toolTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
}

BOOL CSkinFrame::SetToolText(UINT id, const wchar_t* text) {
    if (toolTip == nullptr)
        return FALSE;
    // A tool the frame does not know gets no text kept: the control has none either.
    auto found = tools.find(id);
    if (found == tools.end())
        return TRUE;
    // The string is assigned before its address is taken, since the assignment can move its
    // buffer. A null text becomes an empty one and the tool stays.
    found->second.text = text != nullptr ? text : L"";
    TOOLINFOW info;
    ToolInfo(this, id, nullptr, &info);
    info.lpszText = const_cast<wchar_t*>(found->second.text.c_str());
    SendMessageW(toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
}

int CSkinFrame::GetToolText(UINT id, wchar_t* buffer, int size) {
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    auto found = tools.find(id);
    if (toolTip == nullptr || found == tools.end())
        return 0;
    // The text is cut to fit: 10 characters into a size of 6 give 5 and the terminator, and 5 is
    // returned. There is no way to ask for the full length, as a null buffer gives 0.
    int length = std::min(int(found->second.text.size()), size - 1);
    std::copy_n(found->second.text.c_str(), length, buffer);
    buffer[length] = 0;
    return length;
}

BOOL CSkinFrame::SetToolTextColor(UINT id, COLORREF colour) {
    auto found = tools.find(id);
    if (toolTip == nullptr || found == tools.end())
        return FALSE;
    // The colour is only recorded with the tool here; nothing is sent to the control.
    found->second.colour = colour;
    return TRUE;
}

COLORREF CSkinFrame::GetToolTextColor(UINT id) {
    if (toolTip == nullptr)
        return kNoTooltipColour;
    auto found = tools.find(id);
    // An id without a tool gives 0, while a frame without a tooltip window gives the no-colour
    // value.
    return found != tools.end() ? found->second.colour : 0;
}

// --- timers ---

BOOL CSkinFrame::SetTimer(ISkinTimerHandler* handler, UINT milliseconds) {
    if (handler == nullptr || window == nullptr)
        return FALSE;
    UINT id = kFirstHandlerTimer;
    // Takes the lowest free id, so ids of stopped timers are used again: with 0xABC0 and 0xABC2
    // taken, the next is 0xABC1. The handler is not looked up, so one handler can hold several
    // timers.
    while (timers.count(id) != 0)
        ++id;
    timers[id] = handler;
    ::SetTimer(window, id, milliseconds, nullptr);
    return TRUE;
}

BOOL CSkinFrame::KillTimer(ISkinTimerHandler* handler) {
    for (auto entry = timers.begin(); entry != timers.end(); ++entry) {
        // Only the first entry of the handler is stopped, so a handler with several timers needs
        // one call for each.
        if (entry->second == handler) {
            if (window != nullptr)
                ::KillTimer(window, entry->first);
            // Erasing ends the iterator's validity, so the loop has to be left at once. The entry
            // goes even without a window, where there is no system timer to stop.
            timers.erase(entry);
            return TRUE;
        }
    }
    return FALSE;
}

// --- loading ---

BOOL CSkinFrame::LoadSkin(const wchar_t* path) {
    wchar_t full[MAX_PATH];
    if (!ResolveSkinPath(path, full))
        return FALSE;
    std::string ansi = ConvertToAnsi(full);
    // A file that does not open leaves the loaded skin as it was.
    auto opened = std::make_unique<CProfile>();
    if (ansi.empty() || !opened->Open(ansi.c_str(), false))
        return FALSE;
    FreeSkin();
    entries.Discard(std::move(profile));
    profile = std::move(opened);
    wcscpy(skinPath, full);
    profile->SelectSection("General");
    debug = profile->GetInt("Debug", 0);
    std::string image;
    if (!ResolveImagePath(skinPath, profile->GetString("Image"), &image) ||
        !skin.LoadFromFileA(image.c_str()))
        return FALSE;
    const UINT types[] = {kLayoutNormal, kLayoutFullScreen, kLayoutNoCaption};
    for (UINT type : types) {
        auto layout = std::make_unique<CSkinLayout>(type);
        if (layout->Load(this, profile.get(), &skin))
            layouts.push_back(std::move(layout));
        else if (type == kLayoutNormal)
            return FALSE;
    }
    currentLayout = kLayoutNormal;
    ReadShadowSection();
    elements = std::make_unique<std::vector<std::unique_ptr<CSkinBase>>>();
    return TRUE;
}

void CSkinFrame::ReadShadowSection() {
    // The bit is cleared first, so a skin without a Shadow section turns off what an earlier skin
    // turned on. The other shadow values then keep their former settings.
    options &= ~SKINOPT_SHADOW;
    if (!profile->SelectSection("Shadow"))
        return;
    options |= SKINOPT_SHADOW;
    shadowDarkness = Clamp(profile->GetInt("Darkness", 150), 0, 255);
    shadowSharpness = Clamp(profile->GetInt("Sharpness", 5), 0, 20);
    // Values outside the range are pulled to the nearest end and not refused: a Size of 35 is kept
    // as 20 and one of -30 as -20.
    shadowSize = Clamp(profile->GetInt("Size", 0), -20, 20);
    shadowXOffset = Clamp(profile->GetInt("XOffset", 5), -20, 20);
    shadowYOffset = Clamp(profile->GetInt("YOffset", 5), -20, 20);
    shadowColour = profile->GetColor("Color", 0);
}

void CSkinFrame::FreeSkin() {
    captured = nullptr;
    DeleteAllChildren();
    elements.reset();
    DeleteLayeredBorder();
    // An entry still running may hold a layout or one of its pieces.
    entries.Discard(std::make_unique<decltype(layouts)>(std::move(layouts)));
    layouts.clear();
    entries.Renew();
}

namespace {

// Elements let go of while entries run on the frame. They are freed with the last entry,
// when the window may already wear another skin: its tools and timers stay out of their
// reach.
struct RetiredElements {
    CSkinFrame* frame;
    std::unique_ptr<std::vector<std::unique_ptr<CSkinBase>>> elements;
    ~RetiredElements() {
        HWND tip = std::exchange(frame->toolTip, nullptr);
        std::map<UINT, ISkinTimerHandler*> timers = std::exchange(frame->timers, {});
        elements.reset();
        frame->toolTip = tip;
        frame->timers = std::move(timers);
    }
};

} // namespace

void CSkinFrame::RetireChildren() {
    // Their timers stop now; their tools go with the tooltip window.
    for (const auto& timer : timers) {
        if (window != nullptr)
            ::KillTimer(window, timer.first);
    }
    timers.clear();
    auto retired = std::make_unique<RetiredElements>();
    retired->frame = this;
    retired->elements = std::move(elements);
    elements = std::make_unique<std::vector<std::unique_ptr<CSkinBase>>>();
    entries.Discard(std::move(retired));
}

void CSkinFrame::DeleteAllChildren() {
    if (elements == nullptr)
        return;
    captured = nullptr;
    if (entries.Busy()) {
        RetireChildren();
        cursor = 0;
        return;
    }
    // Elements stop their timers and tools while they are deleted, so the list is
    // emptied one element at a time.
    while (!elements->empty()) {
        std::unique_ptr<CSkinBase> last = std::move(elements->back());
        elements->pop_back();
        last.reset();
    }
    cursor = 0;
}

// Builds an element from a section without adding it to the list, so AddBar can use it for bar
// images as well. The caller owns the result. Null means that the section does not exist, that its
// name holds no known keyword, or that the element did not load.
CSkinBase* CSkinFrame::CreateChild(const char* section, UINT id, BOOL visible, const wchar_t* text) {
    if (section == nullptr || profile == nullptr || !profile->SelectSection(section))
        return nullptr;
    ElementFactory create = FindElementFactory(section);
    if (create == nullptr)
        return nullptr;
    std::unique_ptr<CSkinBase> element(create(this, id, profile.get()));
    if (element == nullptr || !element->Load(profile.get(), section, text))
        return nullptr;
    CSkinLayout* normal = GetLayout(kLayoutNormal);
    SKINRECT& r = element->rect;
    // At this point the rectangle is still in coordinates of the skin image, so it is compared
    // with the pieces' source rectangles. The first anchor is the piece under the top-left corner,
    // the second the one under the top-right.
    CSkinBase* anchor1 = normal != nullptr ? GetPieceAtOrigin(normal, r) : nullptr;
    CSkinBase* anchor2 = normal != nullptr ? GetPieceAtPoint(normal, POINT{r.x + r.width, r.y}) : nullptr;
    // The right edge is saved now because r.x changes in the next step, while the second anchor
    // needs the old sum.
    const int right = r.x + r.width;
    if (auto* piece = dynamic_cast<CSkinImg*>(anchor1)) {
        element->anchor1 = piece;
        // The position becomes an offset into the piece. With a piece whose source starts at 200,
        // 0, an element at 215, 6 turns into 15, 6.
        r.x -= piece->source.x;
        r.y -= piece->source.y;
    }
    // A second anchor is kept only when the right edge lies in a different piece. The width field
    // then holds the offset of the right edge in that piece: an edge at 330 with a source at 300
    // gives 30. Such an element stretches as the two pieces move apart.
    if (auto* piece = dynamic_cast<CSkinImg*>(anchor2); piece != nullptr && anchor2 != anchor1) {
        element->anchor2 = piece;
        r.width = right - piece->source.x;
    }
    // Only after this step is the rectangle in window coordinates and its width a real width
    // again.
    ApplyAnchors(element->anchor1, element->anchor2, &r);
    if (!visible)
        element->SetFlags(SKINFLAG_HIDDEN);
    // Load is free to select other sections, so this one is selected again before its Style is
    // read.
    profile->SelectSection(section);
    const char* elementStyle = profile->GetString("Style");
    // An element is centred one way at most: a style naming both words is centred horizontally.
    if (Contains(elementStyle, "xCenter"))
        element->SetFlags(SKINFLAG_XCENTER);
    else if (Contains(elementStyle, "yCenter"))
        element->SetFlags(SKINFLAG_YCENTER);
    // One layout pass for every element, not only the centred ones: for a single element
    // it changes nothing, but an element made of parts (a text button's label) places its
    // parts only there, and would otherwise keep them where the file's rectangle put them.
    element->BeginLayout();
    element->EndLayout(width, height);
    return element.release();
}

BOOL CSkinFrame::AddChild(const char* section, UINT id, BOOL visible, BOOL redraw, const wchar_t* text) {
    if (elements == nullptr)
        return FALSE;
    std::unique_ptr<CSkinBase> element(CreateChild(section, id, visible, text));
    if (element == nullptr)
        return FALSE;
    // The plain pointer is taken before the move, which empties the unique_ptr, and is still
    // needed for the repaint.
    CSkinBase* added = element.get();
    elements->push_back(std::move(element));
    if (redraw)
        Invalidate(&added->rect);
    return TRUE;
}

CSkinBase* CSkinFrame::AddBar(const char* name, UINT id) {
    if (name == nullptr || elements == nullptr)
        return nullptr;
    // A background that is not an image does not serve: it is deleted at once.
    auto background = [this, name](const char* pattern, UINT pieceId) {
        char section[256];
        // The result of snprintf is the length the name needed. A value of 256 or more means the
        // name was cut, and a cut name might select the wrong section, so it yields no image.
        if (std::snprintf(section, sizeof(section), pattern, name) >= int(sizeof(section)))
            return std::unique_ptr<CSkinImg>();
        std::unique_ptr<CSkinBase> element(CreateChild(section, pieceId, TRUE, nullptr));
        auto* image = dynamic_cast<CSkinImg*>(element.get());
        // Ownership moves from the general pointer to the image pointer. Without this release two
        // owners would delete the same object.
        if (image != nullptr)
            element.release();
        return std::unique_ptr<CSkinImg>(image);
    };
    // The left image decides whether there is a bar at all; the middle and right ones may be null.
    std::unique_ptr<CSkinImg> left = background("%s.Left Image", 0);
    if (left == nullptr)
        return nullptr;
    std::unique_ptr<CSkinImg> middle = background("%s.Middle Image", 1);
    std::unique_ptr<CSkinImg> right = background("%s.Right Image", 2);
    // The three images leave this function's ownership with the call, so it does not delete them
    // afterwards, whatever the result.
    CSkinSb* bar =
        CreateSkinBar(this, id, name, profile.get(), left.release(), middle.release(), right.release());
    if (bar != nullptr)
        elements->emplace_back(bar);
    return bar;
}

CSkinBase* CSkinFrame::GetFirstChild() {
    // The position is kept in the frame, so only one walk can run at a time; a second one started
    // inside it would move the first.
    cursor = 0;
    return elements != nullptr && !elements->empty() ? elements->front().get() : nullptr;
}

CSkinBase* CSkinFrame::GetNextChild() {
    // The cursor moves before the read, so GetFirstChild has to begin the walk. Once past the end,
    // further calls keep giving null.
    ++cursor;
    return elements != nullptr && cursor < elements->size() ? (*elements)[cursor].get() : nullptr;
}

CSkinBase* CSkinFrame::FindChild(UINT id) {
    if (elements == nullptr)
        return nullptr;
    // The frame's own elements are searched completely before any bar, and within each pass the
    // first match wins.
    for (const auto& element : *elements) {
        if (element->id == id)
            return element.get();
    }
    for (const auto& element : *elements) {
        if (auto* bar = dynamic_cast<CSkinSb*>(element.get())) {
            if (CSkinBase* item = bar->FindItem(id))
                return item;
        }
    }
    return nullptr;
}

CSkinLayout* CSkinFrame::GetLayout(UINT type) {
    for (const auto& layout : layouts) {
        if (layout->type == type)
            return layout.get();
    }
    return nullptr;
}

CSkinLayout* CSkinFrame::CurrentLayout() {
    return GetLayout(currentLayout);
}

BOOL CSkinFrame::SetLayout(UINT type, BOOL relayout) {
    // FALSE covers both a layout the skin does not have and the one already in use, so it does not
    // by itself mean an error.
    if (GetLayout(type) == nullptr || type == currentLayout)
        return FALSE;
    currentLayout = type;
    if (relayout)
        RecalcLayout(width, height);
    return TRUE;
}

void CSkinFrame::RecalcLayout(int cx, int cy) {
    // A minimized window has no useful frame size, so pieces and elements keep their last places
    // until the next call after it is restored.
    if (window != nullptr && IsIconic(window))
        return;
    if (elements != nullptr) {
        // This pass has to finish before a piece moves. An element at 520 on a piece at 500
        // becomes 20 here, and when the piece goes to 700 the last pass puts it at 720. Done
        // later, the offset would be taken from the new place.
        for (const auto& element : *elements)
            element->BeginLayout();
    }
    if (CSkinLayout* layout = CurrentLayout()) {
        layout->ArrangeFrame(cx, cy);
        layout->ArrangeInnerCorners();
    }
    // Elements are anchored to the pieces of the normal layout whatever layout is current.
    CSkinLayout* normal = GetLayout(kLayoutNormal);
    if (normal != nullptr && currentLayout != kLayoutNormal) {
        normal->ArrangeFrame(cx, cy);
        normal->ArrangeInnerCorners();
    }
    if (elements != nullptr) {
        for (const auto& element : *elements)
            element->EndLayout(cx, cy);
    }
}

void CSkinFrame::UpdateWindowRegion() {
    if (window == nullptr)
        return;
    if (IsZoomed(window)) {
        // Without a region the system shows the whole window rectangle, which suits a maximized
        // window.
        SetWindowRgn(window, nullptr, TRUE);
        return;
    }
    CSkinLayout* layout = CurrentLayout();
    if (IsIconic(window) || layout == nullptr)
        return;
    HRGN region = nullptr;
    // With a layered border the window shows only its client area. For 800 by 600 with borders of
    // 8, 30, 8 and 8 the region runs from 8, 30 to 792, 592.
    if (LayeredBorderWindow() != nullptr)
        region = CreateRectRgn(layout->GetLeftBorder(), layout->GetTopBorder(),
                               width - layout->GetRightBorder(), height - layout->GetBottomBorder());
    else
        region = layout->CreateWindowRegion(width, height);
    // The system owns the region once it is set.
    if (region != nullptr && !SetWindowRgn(window, region, TRUE))
        DeleteObject(region);
}

CSkinBase* CSkinFrame::GetPieceAtOrigin(CSkinLayout* layout, const SKINRECT& rect) {
    // An element that gives no rectangle would otherwise be tied to the piece that holds the
    // image's corner at 0, 0.
    if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0)
        return nullptr;
    return GetPieceAtPoint(layout, POINT{rect.x, rect.y});
}

CSkinBase* CSkinFrame::GetPieceAtPoint(CSkinLayout* layout, POINT point) {
    if (layout == nullptr)
        return nullptr;
    for (CSkinImg* piece : layout->pieces) {
        if (piece != nullptr && SourceContains(piece->source, point))
            return piece;
    }
    return nullptr;
}

BOOL CSkinFrame::GetSkinRect(UINT id, RECT* out) {
    if (out == nullptr)
        return FALSE;
    CSkinBase* found = nullptr;
    if (CSkinLayout* layout = CurrentLayout()) {
        for (CSkinImg* piece : layout->pieces) {
            // The test for null keeps the first match, so a piece wins over an inner corner with
            // the same id, and both win over an element.
            if (found == nullptr && piece != nullptr && piece->id == id)
                found = piece;
        }
        for (CSkinImgStrech* corner : layout->innerCorners) {
            if (found == nullptr && corner != nullptr && corner->id == id)
                found = corner;
        }
    }
    if (found == nullptr)
        found = FindChild(id);
    if (found == nullptr)
        return FALSE;
    *out = ToRect(found->rect);
    return TRUE;
}

BOOL CSkinFrame::SetSkinRect(UINT id, const RECT* rect, BOOL redraw) {
    if (rect == nullptr || rect->right < rect->left || rect->bottom < rect->top)
        return FALSE;
    SKINRECT wanted = {ClampCoordinate(rect->left), ClampCoordinate(rect->top),
                       ClampCoordinate((long long)(rect->right) - rect->left),
                       ClampCoordinate((long long)(rect->bottom) - rect->top)};
    if (CSkinLayout* layout = CurrentLayout()) {
        for (CSkinImg* piece : layout->pieces) {
            if (piece == nullptr || piece->id != id)
                continue;
            if (SameRect(piece->rect, wanted))
                return TRUE;
            piece->rect = wanted;
            if (redraw && window != nullptr) {
                RecalcLayout(width, height);
                SetWindowPos(window, nullptr, 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
            return TRUE;
        }
        for (CSkinImgStrech* corner : layout->innerCorners) {
            if (corner == nullptr || corner->id != id)
                continue;
            if (SameRect(corner->rect, wanted))
                return TRUE;
            RECT old = ToRect(corner->rect);
            corner->rect = wanted;
            if (redraw && window != nullptr) {
                layout->ArrangeInnerCorners();
                RECT now = ToRect(corner->rect), both;
                UnionRect(&both, &old, &now);
                InvalidateRect(window, &both, TRUE);
            }
            return TRUE;
        }
    }
    CSkinBase* element = FindChild(id);
    if (element == nullptr)
        return FALSE;
    SKINRECT old = element->rect;
    element->SetRect(&wanted);
    if (redraw) {
        Invalidate(&old);
        Invalidate(&element->rect);
    }
    return TRUE;
}

void CSkinFrame::SetOptions(DWORD value) {
    options = value;
    // The shadow and the layered border exclude each other, so the shadow bit is dropped here
    // whatever the caller asked for.
    if (LayeredBorderWindow() != nullptr)
        options &= ~SKINOPT_SHADOW;
    UpdateShadow();
}

void CSkinFrame::SetShadowParameters(int darkness, int sharpness, int size, int xOffset, int yOffset,
                                     COLORREF colour) {
    shadowDarkness = Clamp(darkness, 0, 255);
    shadowSharpness = Clamp(sharpness, 0, 20);
    shadowSize = Clamp(size, -20, 20);
    shadowXOffset = Clamp(xOffset, -20, 20);
    shadowYOffset = Clamp(yOffset, -20, 20);
    shadowColour = colour;
    // The values are stored even when the shadow is off, ready for when it is turned on; only the
    // drawing is left out.
    if (options & SKINOPT_SHADOW)
        RenderShadow();
}

// --- painting ---

void CSkinFrame::SendPaintNotify(DWORD stage, HDC dc) {
    if (!(options & SKINOPT_NOTIFYPAINT) || previousProc == nullptr)
        return;
    // The record lives on the stack, so the receiver may use it and its device context only during
    // the call. Stage 1 is sent before the frame is drawn and stage 2 after the elements.
    SkinPaintNotify record = {sizeof(SkinPaintNotify), 1, 0, stage, dc, {0, 0, width, height}};
    CallPrevious(g_msgSkinFrameNotify, 0, reinterpret_cast<LPARAM>(&record));
}

// Nothing drawn over the client area can show (the system excludes it, and WM_PRINT
// paints the client afterwards), so the buffer's drawing is clipped to the frame band.
void CSkinFrame::ClipToFrameBand(HDC dc) {
    CSkinLayout* layout = CurrentLayout();
    if (layout == nullptr || window == nullptr || LayeredBorderWindow() != nullptr)
        return;
    GdiObject<HRGN> band(CreateRectRgn(0, 0, width, height));
    GdiObject<HRGN> client(CreateRectRgn(layout->GetLeftBorder(), layout->GetTopBorder(),
                                         width - layout->GetRightBorder(),
                                         height - layout->GetBottomBorder()));
    if (band == nullptr || client == nullptr)
        return;
    // Taking the client from the whole window leaves a ring the width of the borders. The result
    // is combined with the clipping already set, which can therefore only shrink. GDI works on a
    // copy of the region, so both can be freed on return.
    CombineRgn(band, band, client, RGN_DIFF);
    ExtSelectClipRgn(dc, band, RGN_AND);
}

bool CSkinFrame::PaintFrame(HDC dc, BYTE alpha) {
    RECT area = {0, 0, width, height};
    MEMPAINT paint;
    BeginMemPaint(&paint, dc, &area, 0, nullptr, false, alpha);
    if (paint.dc == nullptr)
        return true;
    CEntryGuard<CSkinFrame> entry(this);
    ClipToFrameBand(paint.dc);
    SendPaintNotify(1, paint.dc);
    if (!entry.Stale()) {
        SKINRECT whole = {0, 0, width, height};
        PaintBackground(paint.dc, &whole);
        if (elements != nullptr) {
            for (const auto& element : *elements) {
                if (element->id == SC_CLOSE && dynamic_cast<CSkinBtn*>(element.get()) != nullptr)
                    SyncCloseButton(static_cast<CSkinBtn*>(element.get()));
                element->Draw(paint.dc, false);
            }
        }
        SendPaintNotify(2, paint.dc);
    }
    if (entry.Stale()) {
        DiscardMemPaint(&paint);
        return false;
    }
    EndMemPaint(&paint);
    return true;
}

} // namespace FWSkin
