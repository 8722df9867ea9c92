#include "skin/SkinBase.h"

#include "core/DcAlpha.h"
#include "core/Profile.h"

#include <algorithm>

namespace FWSkin {

namespace {

const SKINRECT kEmptyRect = {0, 0, 0, 0};

} // namespace

// The painter comes with a reference that the destructor releases. The owner is kept as a plain
// pointer without a reference, so it must outlive its use here.
CSkinBase::CSkinBase(ISkinFrame* owner, UINT id)
    : owner(owner), id(id), rect(kEmptyRect), region(nullptr), flags(0), anchor1(nullptr), anchor2(nullptr),
      painter(nullptr), toolTipProvider(nullptr), properties(0), toolKey(id) {
    if (owner != nullptr)
        owner->QueryInterface(IID_ISkinPainter, reinterpret_cast<void**>(&painter));
}

CSkinBase::~CSkinBase() {
    if (region != nullptr)
        DeleteObject(region);
    if (painter != nullptr)
        painter->Release();
    if (toolTipProvider != nullptr) {
        toolTipProvider->RemoveTool(toolKey);
        toolTipProvider->Release();
    }
}

BOOL CSkinBase::Load(CProfile* profile, const char* section, const wchar_t* /*text*/) {
    int window[4] = {};
    if (profile != nullptr && section != nullptr && profile->SelectSection(section))
        ReadElementRect(profile, "Window", window);
    rect = {window[0], window[1], window[2], window[3]};
    return TRUE;
}

// Null text removes the tool, text for an existing tool replaces the old one, and otherwise the
// provider is fetched and a tool added. A non-null toolTipProvider is what marks a registered tool
// for the other methods, so failure resets it to null.
BOOL CSkinBase::SetToolTip(const wchar_t* text) {
    if (text == nullptr) {
        if (toolTipProvider == nullptr)
            return FALSE;
        toolTipProvider->RemoveTool(toolKey);
        toolTipProvider->Release();
        toolTipProvider = nullptr;
        return TRUE;
    }
    if (toolTipProvider != nullptr) {
        toolTipProvider->SetToolText(toolKey, text);
        return TRUE;
    }
    if (owner == nullptr ||
        FAILED(owner->QueryInterface(IID_ISkinToolTipProvider, reinterpret_cast<void**>(&toolTipProvider))) ||
        toolTipProvider == nullptr) {
        toolTipProvider = nullptr;
        return FALSE;
    }
    // A hidden element keeps an empty tool rectangle until it is shown.
    toolTipProvider->AddTool(toolKey, IsHidden() ? &kEmptyRect : &rect, text);
    return TRUE;
}

int CSkinBase::GetToolTip(wchar_t* buffer, int size) {
    if (buffer == nullptr || toolTipProvider == nullptr)
        return 0;
    return toolTipProvider->GetToolText(toolKey, buffer, size);
}

BOOL CSkinBase::HasToolTip() {
    return toolTipProvider != nullptr;
}

BOOL CSkinBase::SetToolTipTextColor(COLORREF colour) {
    return toolTipProvider != nullptr ? toolTipProvider->SetToolTextColor(toolKey, colour) : FALSE;
}

COLORREF CSkinBase::GetToolTipTextColor() {
    return toolTipProvider != nullptr ? toolTipProvider->GetToolTextColor(toolKey) : kNoToolTipColor;
}

void CSkinBase::Draw(HDC /*dc*/, bool /*paintBackground*/) {}

// Must run before the anchors move, since it subtracts their current positions. Calling it twice
// without EndLayout would subtract them twice.
void CSkinBase::BeginLayout() {
    RemoveAnchors(anchor1, anchor2, &rect);
}

void CSkinBase::EndLayout(int cx, int cy) {
    ApplyAnchors(anchor1, anchor2, &rect);
    // Centring replaces the anchored coordinate: a width of 50 in a cx of 200 gives x 75.
    if (flags & SKINFLAG_XCENTER)
        rect.x = (cx - rect.width) / 2;
    else if (flags & SKINFLAG_YCENTER)
        rect.y = (cy - rect.height) / 2;
    if (toolTipProvider != nullptr && !IsHidden())
        toolTipProvider->SetToolRect(toolKey, &rect);
}

BOOL CSkinBase::HitTest(int x, int y) {
    if (IsHidden())
        return FALSE;
    // The region is relative to the element's top-left corner, hence the subtraction. In the plain
    // test the right and bottom edges lie outside: x 10 with width 5 covers 10 to 14.
    if (region != nullptr)
        return PtInRegion(region, x - rect.x, y - rect.y);
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// Does nothing for a hidden element, so one about to be hidden has to be invalidated before its
// flag is set.
void CSkinBase::Invalidate() {
    if (!IsHidden() && owner != nullptr)
        owner->Invalidate(&rect);
}

// The new rectangle is relative to the anchors, which EndLayout adds. Null keeps the current
// relative one.
void CSkinBase::SetRect(const SKINRECT* newRect) {
    BeginLayout();
    if (newRect != nullptr)
        rect = *newRect;
    EndLayout(0, 0);
}

void CSkinBase::OnPropertiesChanged(DWORD /*changed*/) {}

BOOL CSkinBase::TestFlags(DWORD mask) {
    return (flags & mask) != 0;
}

// The tool changes before the flag does, because IsHidden must still report the old state; hiding
// an already hidden element leaves the tool alone.
void CSkinBase::SetFlags(DWORD mask) {
    if (toolTipProvider != nullptr && !IsHidden() && (mask & SKINFLAG_HIDDEN))
        toolTipProvider->SetToolRect(toolKey, &kEmptyRect);
    flags |= mask;
}

void CSkinBase::ClearFlags(DWORD mask) {
    // Showing the element restores the current rectangle, including moves made while it was
    // hidden, which EndLayout did not pass on.
    if (toolTipProvider != nullptr && IsHidden() && (mask & SKINFLAG_HIDDEN))
        toolTipProvider->SetToolRect(toolKey, &rect);
    flags &= ~mask;
}

int ClampCoordinate(long long value) {
    return int(std::min<long long>(std::max<long long>(value, kMinCoordinate), kMaxCoordinate));
}

bool ReadElementRect(CProfile* profile, const char* key, int out[4]) {
    bool found = profile->ReadRect(key, out);
    for (int i = 0; i < 4; ++i)
        out[i] = ClampCoordinate(out[i]);
    return found;
}

// With a second anchor, the stored width is the right edge's offset from that anchor's x. For
// anchors at x 10 and 100, a stored x of 5 and width of -8 give x 15, a right edge at 92 and a
// width of 77. The x must be absolute before the width is computed.
void ApplyAnchors(const CSkinBase* anchor1, const CSkinBase* anchor2, SKINRECT* rect) {
    if (anchor1 != nullptr) {
        rect->x += anchor1->rect.x;
        rect->y += anchor1->rect.y;
    }
    if (anchor2 != nullptr)
        rect->width = (anchor2->rect.x + rect->width) - rect->x;
}

// Undoes ApplyAnchors in reverse order, taking the width while x is still absolute: 15 + 77 - 100
// = -8, then x 15 - 10 = 5.
void RemoveAnchors(const CSkinBase* anchor1, const CSkinBase* anchor2, SKINRECT* rect) {
    if (anchor2 != nullptr)
        rect->width = (rect->x + rect->width) - anchor2->rect.x;
    if (anchor1 != nullptr) {
        rect->x -= anchor1->rect.x;
        rect->y -= anchor1->rect.y;
    }
}

void DrawDebugOutline(HDC dc, const SKINRECT& rect, int stockBrush) {
    RECT outline = ToRect(rect);
    // GDI's FrameRect does not maintain alpha, so the alpha under the outline is saved first and
    // restored after drawing.
    DCALPHASAVE* saved = SaveDCAlpha(dc, &outline);
    FrameRect(dc, &outline, static_cast<HBRUSH>(GetStockObject(stockBrush)));
    RestoreDCAlpha(saved);
}

} // namespace FWSkin
