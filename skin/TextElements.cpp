/*
 * Draws, measures and hit-tests the texts and links of a skinned window border. Loading reads
 * text, font, colours, style words and margins, then replaces a width or height of -1 with the
 * measured size. Each change of text or layout measures again and decides whether the whole text
 * must serve as tooltip. Drawing shortens a MultiLine text that is too tall. Links add no drawing
 * of their own: their mouse handlers switch the current colour and font attributes, which the
 * inherited drawing reads at the next repaint.
 */
#include "skin/TextElements.h"

#include <shlwapi.h>

#include <algorithm>

#include "core/DcAlpha.h"
#include "core/Drawing.h"
#include "core/GdiHolders.h"
#include "core/Profile.h"

namespace FWSkin {

namespace {

// Wrap width for a MultiLine text whose width is still to be measured.
const int kUnboundedWidth = 32767;
const wchar_t kEllipsis[] = L"...";

// Case-insensitive substring search, so one style string such as "multiline center" can carry
// several words. Null text, as from a missing key, matches nothing.
bool Contains(const char* text, const char* word) {
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

void SetHandCursor() {
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))); // IDC_HAND
}

// Center wins over Right and Top over Bottom when both words occur. With neither Top nor Bottom no
// vertical bit is set, which Draw takes as vertically centred.
DWORD StyleFlags(const char* style) {
    DWORD result = 0;
    if (Contains(style, "MultiLine"))
        result |= TXTFLAG_MULTILINE;
    if (Contains(style, "Center"))
        result |= TXTFLAG_CENTER;
    else if (Contains(style, "Right"))
        result |= TXTFLAG_RIGHT;
    if (Contains(style, "Top"))
        result |= TXTFLAG_TOP;
    else if (Contains(style, "Bottom"))
        result |= TXTFLAG_BOTTOM;
    return result;
}

} // namespace

int CopyTextOut(const std::wstring& text, wchar_t* buffer, int size) {
    if (buffer == nullptr)
        return int(text.size());
    if (size < 1)
        return 0;
    // Copies at most size - 1 characters and terminates them: "Hello" with size 4 gives "Hel" and
    // the result 3.
    lstrcpynW(buffer, text.c_str(), size);
    return lstrlenW(buffer);
}

CSkinTxt::CSkinTxt(ISkinFrame* owner, UINT id)
    : CSkinBase(owner, id), textColor(0), shadowColor(kNoShadow), attributes(0),
      pointSize(0), margins{0, 0, 0, 0}, autoToolTip(false) {}

CSkinTxt::~CSkinTxt() = default;

BOOL CSkinTxt::Load(CProfile* profile, const char* section, const wchar_t* initialText) {
    CSkinBase::Load(profile, section, initialText);
    SetText(initialText);
    if (profile == nullptr)
        return TRUE;
    textColor = profile->GetColor("Text Color", kDefaultTextColor);
    shadowColor = profile->GetColor("Text Color Shadow", kNoShadow);
    attributes = profile->GetFontAttributes("Text Attributes", 0);
    SetFontSize(profile->GetInt("Text Size", 0));
    font.CreateFromFace(profile->GetString("Text Font"), 0, true);
    // Added to the flags the base class holds. This has to precede the measuring below, because
    // the MultiLine bit decides whether the text wraps.
    flags |= StyleFlags(profile->GetString("Style"));
    ReadElementRect(profile, "Margins", margins);
    // -1 asks for the text's own size. Both dimensions come from one measurement made before
    // either is stored, so with both at -1 a MultiLine height belongs to the unbounded width.
    if (rect.width == -1 || rect.height == -1) {
        SIZE measured = MeasureText();
        if (rect.width == -1)
            rect.width = measured.cx;
        if (rect.height == -1)
            rect.height = measured.cy;
    }
    // The text was first judged in the default font and an unmeasured rectangle.
    UpdateAutoToolTip();
    return TRUE;
}

BOOL CSkinTxt::SetToolTip(const wchar_t* tip) {
    // Marks the tip as set from outside; UpdateAutoToolTip then leaves it alone. The automatic
    // path comes through here too and sets the mark again afterwards.
    autoToolTip = false;
    return CSkinBase::SetToolTip(tip);
}

void CSkinTxt::EndLayout(int cx, int cy) {
    CSkinBase::EndLayout(cx, cy);
    // Whether the text overflows depends on the rectangle, so it is judged again after the base
    // class has finished the layout.
    UpdateAutoToolTip();
}

BOOL CSkinTxt::SetText(const wchar_t* newText) {
    text = newText != nullptr ? newText : L"";
    UpdateAutoToolTip();
    return TRUE;
}

int CSkinTxt::GetText(wchar_t* buffer, int size) const {
    return CopyTextOut(text, buffer, size);
}

// Rebuilds the base font with another height and leaves its other properties alone. The requested
// size is recorded even when the font stays as it is.
void CSkinTxt::SetFontSize(int points) {
    pointSize = points;
    if (points <= 0)
        return;
    LOGFONTA logfont;
    if (GetObjectA(font.GetBaseFont(), sizeof(logfont), &logfont) != sizeof(logfont))
        return;
    WindowDC screen(nullptr);
    // A negative height asks GDI for the character height without internal leading: 9 points at 96
    // dots per inch give -12.
    logfont.lfHeight = -MulDiv(GetDeviceCaps(screen, LOGPIXELSY), points, 72);
    if (HFONT sized = CreateFontIndirectA(&logfont))
        font.SetFont(sized, true);
}

// Shared by measuring and fitting so that both break lines alike. DT_NOPREFIX keeps an ampersand
// as an ordinary character.
DWORD CSkinTxt::LineFormat() const {
    return DT_NOPREFIX | (IsMultiLine() ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE);
}

SIZE CSkinTxt::MeasureText() {
    WindowDC screen(nullptr);
    SelectedObject selected(screen, font.GetFont(int(attributes)));
    // A width still at -1 must not act as a wrap limit, so the wide bound takes its place.
    RECT bounds = {0, 0, rect.width >= 0 ? rect.width : kUnboundedWidth, 0};
    DWORD format = DT_CALCRECT | LineFormat();
    int length = int(text.size());
    // A shadowed text is measured by the routine that draws it, with the same offsets of 2.
    if (shadowColor != kNoShadow)
        DrawShadowTextCompat(screen, text.c_str(), length, &bounds, format, textColor, shadowColor, 2, 2);
    else
        DrawTextW(screen, text.c_str(), length, &bounds, format);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// DrawTextExW's drawn-length count is not filled everywhere (Wine leaves it 0), so the
// longest prefix whose wrapped height still fits is searched with DT_CALCRECT: the lines
// Windows draws with DT_EDITCONTROL are those wholly inside the rectangle.
int CSkinTxt::CountFittingChars() {
    int length = int(text.size());
    if (!IsMultiLine())
        return length; // a single line is drawn whole, clipped
    MemoryDC dc(nullptr);
    SelectedObject selected(dc, font.GetFont(int(attributes)));
    auto fits = [&](int count) {
        RECT bounds = {0, 0, rect.width, 0};
        DrawTextW(dc, text.c_str(), count, &bounds, DT_CALCRECT | LineFormat());
        return bounds.bottom <= rect.height;
    };
    // The answer stays within low..high. Rounding the middle up makes low = middle advance even
    // when the two differ by one: 0 and 1 give 1, where rounding down would loop for ever. If not
    // even the first character fits, the result is 0.
    int low = 0, high = length;
    while (low < high) {
        int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void CSkinTxt::UpdateAutoToolTip() {
    bool overflows = false;
    if (!text.empty()) {
        SIZE measured = MeasureText();
        // A wrapped text can only be too tall, as its width is the wrap limit; a single line is
        // judged by width alone.
        overflows = IsMultiLine() ? measured.cy > rect.height : measured.cx > rect.width;
    }
    if (overflows) {
        // A tip is present that this method did not set, so it stays.
        if (!autoToolTip && HasToolTip())
            return;
        std::wstring whole = text; // SetToolTip may reach back into this element
        // The qualified call goes past overrides in derived classes. It also clears autoToolTip,
        // so the mark must be set after it.
        CSkinTxt::SetToolTip(whole.c_str());
        autoToolTip = true;
    } else if (autoToolTip) {
        CSkinTxt::SetToolTip(nullptr);
    }
}

bool CSkinTxt::CanDraw(HDC dc) const {
    RECT bounds = ToRect(rect);
    return !IsHidden() && !text.empty() && RectVisible(dc, &bounds);
}

void CSkinTxt::Draw(HDC dc, bool /*paintBackground*/) {
    if (!CanDraw(dc))
        return;
    RECT area = {rect.x + margins[0], rect.y + margins[2], rect.x + rect.width - margins[1],
                 rect.y + rect.height - margins[3]};
    SelectedObject selected(dc, font.GetFont(int(attributes)));
    DWORD format = DT_END_ELLIPSIS | DT_NOPREFIX;
    // An element centred horizontally by its base flag centres its text as well.
    if (flags & (DWORD(SKINFLAG_XCENTER) | TXTFLAG_CENTER))
        format |= DT_CENTER;
    else if (flags & TXTFLAG_RIGHT)
        format |= DT_RIGHT;
    if (!(flags & TXTFLAG_TOP))
        format |= (flags & TXTFLAG_BOTTOM) ? DT_BOTTOM : DT_VCENTER;
    std::wstring shown;
    const std::wstring* drawn = &text;
    if (!IsMultiLine()) {
        format |= DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK | DT_EDITCONTROL;
        SIZE measured = MeasureText();
        // At equal height the fitting count decides: if it covers the whole text, nothing is cut.
        if (measured.cy >= rect.height) {
            // A text that fits exactly keeps all its characters.
            int fitting = CountFittingChars();
            if (fitting > 3 && fitting < int(text.size())) {
                // The dots replace the last three fitting characters: if 20 fit, 17 are kept and
                // the total is 20 again. A count of 3 or less leaves no room for this, and the
                // text stays whole.
                shown = text.substr(0, size_t(fitting - 3)) + kEllipsis;
                drawn = &shown;
            }
        } else if (format & DT_VCENTER) {
            // DT_VCENTER centres single lines only.
            int shrink = (rect.height - measured.cy) / 2;
            // In a rectangle 40 high, a text of 20 loses 10 at the top and 10 at the bottom.
            area.top += shrink;
            area.bottom -= shrink;
        }
    }
    // Paired with RestoreDCAlpha at the end; the text and the debug frame are both drawn between
    // the two calls.
    DCALPHASAVE* saved = SaveDCAlpha(dc, &area);
    int length = int(drawn->size());
    if (shadowColor != kNoShadow) {
        DrawShadowTextCompat(dc, drawn->c_str(), length, &area, format, textColor, shadowColor, 2, 2);
    } else {
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, textColor);
        DrawTextW(dc, drawn->c_str(), length, &area, format);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    if (owner->IsDebugMode())
        FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    RestoreDCAlpha(saved);
}

void CSkinTxtHtml::Draw(HDC dc, bool /*paintBackground*/) {
    if (!CanDraw(dc))
        return;
    RECT area = ToRect(rect);
    SelectedObject selected(dc, font.GetFont(int(attributes)));
    DCALPHASAVE* saved = SaveDCAlpha(dc, &area);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, textColor);
    // Without DT_NOPREFIX an ampersand underlines the next character. Alignment, margins, shadow
    // and ellipsis play no part here.
    DrawTextW(dc, text.c_str(), -1, &area, IsMultiLine() ? DT_WORDBREAK : DT_SINGLELINE);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    RestoreDCAlpha(saved);
}

CSkinLink::CSkinLink(ISkinFrame* owner, UINT id)
    : CSkinTxt(owner, id), hot(FALSE), pressed(FALSE), visited(FALSE), visitedColor(textColor),
      hotColor(textColor), normalColor(textColor), normalAttributes(0), hotAttributes(0) {}

CSkinLink::~CSkinLink() = default;

BOOL CSkinLink::Load(CProfile* profile, const char* section, const wchar_t* initialText) {
    CSkinTxt::Load(profile, section, initialText);
    // Fallbacks for a load without a profile: hot and visited then look like the normal link.
    visitedColor = hotColor = textColor;
    hotAttributes = attributes;
    if (profile != nullptr) {
        visitedColor = profile->GetColor("Text Color Visited", textColor);
        hotColor = profile->GetColor("Text Color Hot", textColor);
        hotAttributes = profile->GetFontAttributes("Text Attributes Hot", attributes);
    }
    normalAttributes = attributes;
    normalColor = textColor;
    return TRUE;
}

BOOL CSkinLink::SetLink(const wchar_t* target) {
    link = target != nullptr ? target : L"";
    return TRUE;
}

int CSkinLink::GetLink(wchar_t* buffer, int size) const {
    return CopyTextOut(link, buffer, size);
}

BOOL CSkinLink::OnMouseMove(int x, int y) {
    hot = HitTest(x, y);
    DWORD wantedAttributes = hot ? hotAttributes : normalAttributes;
    // Hot takes precedence over visited. A repaint is requested only if the look changes, since
    // this runs on every mouse move.
    COLORREF wantedColour = hot ? hotColor : visited ? visitedColor : normalColor;
    if (wantedAttributes != attributes || wantedColour != textColor) {
        attributes = wantedAttributes;
        textColor = wantedColour;
        Invalidate();
    }
    return FALSE;
}

BOOL CSkinLink::OnMouseLeave() {
    hot = FALSE;
    textColor = visited ? visitedColor : normalColor;
    attributes = normalAttributes;
    Invalidate();
    return FALSE;
}

CSkinBase* CSkinLink::OnLButtonDown(int x, int y) {
    if (!HitTest(x, y))
        return nullptr;
    pressed = TRUE;
    // The link counts as visited from the press on, even if no click follows.
    if (!visited) {
        textColor = visitedColor;
        visited = TRUE;
        Invalidate();
    }
    return this;
}

// The position is ignored: after an accepted press, a release anywhere is a click, unless the
// capture was lost in between.
CSkinBase* CSkinLink::OnLButtonUp(int /*x*/, int /*y*/) {
    if (!pressed)
        return nullptr;
    pressed = FALSE;
    return this;
}

void CSkinLink::OnCaptureChanged() {
    pressed = FALSE;
}

BOOL CSkinLink::OnSetCursor() {
    // Relies on the hot state left by the last OnMouseMove.
    if (!hot || IsHidden())
        return FALSE;
    SetHandCursor();
    return TRUE;
}

BOOL CSkinLink::OnAnimationTimer() {
    return FALSE;
}

CSkinBase* CreateSkinText(ISkinFrame* owner, UINT id) {
    return new CSkinTxt(owner, id);
}

CSkinBase* CreateSkinHtml(ISkinFrame* owner, UINT id) {
    return new CSkinTxtHtml(owner, id);
}

CSkinBase* CreateSkinLink(ISkinFrame* owner, UINT id) {
    return new CSkinLink(owner, id);
}

} // namespace FWSkin
