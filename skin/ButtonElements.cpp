/*
 * Buttons turn mouse input into state bits, and painting turns those bits into one of four looks.
 * The mouse handlers change the bits and either repaint at once or start a fade, which the
 * animation timer then advances until the new look is opaque. Both button classes share this logic
 * and differ in loading and drawing: one copies a single picture, the other joins two caps, a
 * stretched middle and a label. The text button must load its styles and font before it measures
 * the label, because the text sets its width and the width sets its region.
 */
#include "skin/ButtonElements.h"

#include <shlwapi.h>

#include <algorithm>
#include <string>

#include "core/GdiHolders.h"
#include "core/Profile.h"

namespace FWSkin {

namespace {

// Given to the tooltip provider in place of the button's rectangle, so a disabled button has no
// area that could show a tip.
const SKINRECT kEmptyRect = {0, 0, 0, 0};
// Indexed by ButtonLook, so the order must match the enum; the names also form the state section
// names.
const char* const kLookNames[LOOK_COUNT] = {"Normal", "Hot", "Pushed", "Disabled"};
const char* const kPieceKeys[CSkinTxtBtn::PIECE_COUNT] = {"Left", "Middle", "Right"};

bool Contains(const char* text, const char* word) {
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

// SKINRECT holds a position and a size, not two corners, so a width or height below 1 means there
// is no picture.
bool IsEmpty(const SKINRECT& r) {
    return r.width < 1 || r.height < 1;
}

SKINRECT ReadSkinRect(CProfile* profile, const char* key) {
    // Zeroed first, so values the reader does not write stay 0 and the rectangle counts as empty.
    int values[4] = {};
    ReadElementRect(profile, key, values);
    return {values[0], values[1], values[2], values[3]};
}

// Skips an empty source, so a look may lack a picture. The alpha must already lie in 0 to 255,
// since the BYTE cast would wrap 256 to 0.
void DrawPiece(ISkinPainter* painter, HDC dc, int x, int y, const SKINRECT& source, int alpha) {
    if (!IsEmpty(source))
        painter->DrawImage(dc, POINT{x, y}, &source, BYTE(alpha));
}

const TEXTSTYLE kDefaultStyle = {kDefaultTextColor, kNoShadow, 0, 0, ""};

// Compares just the two fields that ApplyFont uses; the face is compared without regard to case.
bool SameFont(const TEXTSTYLE& a, const TEXTSTYLE& b) {
    return a.pointSize == b.pointSize && lstrcmpiA(a.face, b.face) == 0;
}

} // namespace

CSkinBtnBase::CSkinBtnBase(ISkinFrame* owner, UINT id)
    : CSkinBase(owner, id), state(0), cursorType(0), fadeAlpha(255), fadeStep(0) {}

void CSkinBtnBase::ClearFlags(DWORD mask) {
    // The old flags are tested before they change, so the tool is restored only on a real step
    // from hidden to shown.
    if (toolTipProvider != nullptr && IsHidden() && (mask & SKINFLAG_HIDDEN) && !(state & BTNSTATE_DISABLED))
        toolTipProvider->SetToolRect(toolKey, &rect);
    flags &= ~mask;
}

BOOL CSkinBtnBase::TestState(DWORD mask) {
    return (state & mask) != 0;
}

void CSkinBtnBase::SetState(DWORD mask) {
    // Acts only on the step from enabled to disabled; disabling twice does not touch the tool
    // again.
    if (toolTipProvider != nullptr && !(state & BTNSTATE_DISABLED) && (mask & BTNSTATE_DISABLED))
        toolTipProvider->SetToolRect(toolKey, &kEmptyRect);
    state |= mask;
}

void CSkinBtnBase::ClearState(DWORD mask) {
    // The counterpart of SetState: the tool returns when the button becomes enabled, but a hidden
    // one waits for ClearFlags.
    if (toolTipProvider != nullptr && !IsHidden() && (state & BTNSTATE_DISABLED) &&
        (mask & BTNSTATE_DISABLED))
        toolTipProvider->SetToolRect(toolKey, &rect);
    state &= ~mask;
}

int CSkinBtnBase::GetCursorType() {
    return cursorType;
}

void CSkinBtnBase::SetCursorType(int type) {
    cursorType = type;
}

void CSkinBtnBase::SetPushed(BOOL pushed) {
    DWORD wanted = pushed ? (state | BTNSTATE_PUSHED) : (state & ~BTNSTATE_PUSHED);
    // Mouse moves during a press call this each time, so an unchanged state must not cause a
    // repaint.
    if (wanted == state)
        return;
    state = wanted;
    Invalidate();
}

BOOL CSkinBtnBase::StartFade(int steps) {
    // FALSE means the change appears at once and the repaint is already requested. With TRUE
    // nothing is invalidated here; the first timer tick does that.
    if (!(flags & BTNFLAG_FXFADING) || steps < 1) {
        Invalidate();
        return FALSE;
    }
    fadeAlpha = 0;
    // Four steps give 64 per tick and eight give 32. A fade begun during another starts over from
    // 0.
    fadeStep = 256 / steps;
    return TRUE;
}

BOOL CSkinBtnBase::IsFading() {
    return fadeAlpha < 255;
}

void CSkinBtnBase::StopFade() {
    if (IsFading()) {
        fadeAlpha = 255;
        fadeStep = 0;
    }
}

BOOL CSkinBtnBase::OnMouseMove(int x, int y) {
    BOOL hit = HitTest(x, y);
    // While the button is held, moving off it lifts it and moving back presses it again; the hot
    // bit stays as it was and no fade starts.
    if (state & BTNSTATE_CAPTURED) {
        SetPushed(hit);
        return FALSE;
    }
    if (hit && !(state & BTNSTATE_HOT)) {
        state |= BTNSTATE_HOT;
        return StartFade(4);
    }
    if (!hit && (state & BTNSTATE_HOT)) {
        state &= ~BTNSTATE_HOT;
        return StartFade(8);
    }
    return FALSE;
}

BOOL CSkinBtnBase::OnMouseLeave() {
    if (!(state & BTNSTATE_HOT))
        return FALSE;
    state &= ~BTNSTATE_HOT;
    // A held button changes without a fade and keeps its capture, so a later release is still
    // handled.
    if (state & BTNSTATE_CAPTURED) {
        Invalidate();
        return FALSE;
    }
    return StartFade(8);
}

CSkinBase* CSkinBtnBase::OnLButtonDown(int x, int y) {
    if ((state & BTNSTATE_DISABLED) || !HitTest(x, y))
        return nullptr;
    // Ends a running hover fade, so the pushed look is painted at full alpha instead of partly
    // transparent.
    StopFade();
    state |= BTNSTATE_CAPTURED;
    SetPushed(TRUE);
    return this;
}

CSkinBase* CSkinBtnBase::OnLButtonUp(int /*x*/, int /*y*/) {
    if (!(state & BTNSTATE_CAPTURED))
        return nullptr;
    // Cleared before anything else, so a capture change that follows the release finds nothing to
    // undo. The element is returned, as a click, only if it was still pushed.
    state &= ~BTNSTATE_CAPTURED;
    if (!(state & BTNSTATE_PUSHED))
        return nullptr; // released outside
    SetPushed(FALSE);
    return this;
}

// Capture lost without a release: the button is lifted and no click is reported.
void CSkinBtnBase::OnCaptureChanged() {
    if (!(state & BTNSTATE_CAPTURED))
        return;
    state &= ~BTNSTATE_CAPTURED;
    if (state & BTNSTATE_PUSHED)
        SetPushed(FALSE);
}

BOOL CSkinBtnBase::OnSetCursor() {
    if ((state & BTNSTATE_DISABLED) || !(state & BTNSTATE_HOT) || cursorType != 1)
        return FALSE;
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32649))); // IDC_HAND
    return TRUE;
}

BOOL CSkinBtnBase::OnAnimationTimer() {
    if (IsFading()) {
        // The cap matters: four steps of 64 reach 256, which would become alpha 0 when cast to
        // BYTE. The tick that reaches 255 still repaints, then returns FALSE because no more ticks
        // are needed.
        fadeAlpha = std::min(fadeAlpha + fadeStep, 255);
        Invalidate();
    }
    return IsFading();
}

// The captured bit has no look of its own. A held button with the pointer dragged off has state
// 0x9 and draws as hot until OnMouseLeave clears the hot bit.
ButtonLook CSkinBtnBase::CurrentLook() const {
    if (state & BTNSTATE_DISABLED)
        return LOOK_DISABLED;
    if (state & BTNSTATE_PUSHED)
        return LOOK_PUSHED;
    if (state & BTNSTATE_HOT)
        return LOOK_HOT;
    return LOOK_NORMAL;
}

void CSkinBtnBase::LoadCursorAndStyle(CProfile* profile) {
    const char* cursor = profile->GetString("Cursor");
    if (cursor != nullptr && lstrcmpiA(cursor, "Hand") == 0)
        cursorType = 1;
    // Finds the word anywhere in the value, in any case, so one Style entry can hold several
    // options.
    if (Contains(profile->GetString("Style"), "FxFading"))
        flags |= BTNFLAG_FXFADING;
}

CSkinBtn::CSkinBtn(ISkinFrame* owner, UINT id) : CSkinBtnBase(owner, id), images{} {}

BOOL CSkinBtn::Load(CProfile* profile, const char* section, const wchar_t* tip) {
    CSkinBase::Load(profile, section, tip);
    if (profile != nullptr) {
        images[LOOK_NORMAL] = ReadSkinRect(profile, "Normal");
        // The old handle is freed and cleared first, so loading again does not leak it and the
        // region stays null without a skin or normal picture. Only the normal picture shapes the
        // region, whatever the look.
        if (region != nullptr)
            DeleteObject(region);
        region = nullptr;
        Kalvo::ISkin* skin = owner->GetSkin();
        if (skin != nullptr && !IsEmpty(images[LOOK_NORMAL]))
            region = skin->CreateRegion(&images[LOOK_NORMAL], 1);
        images[LOOK_PUSHED] = ReadSkinRect(profile, "Pushed");
        images[LOOK_DISABLED] = ReadSkinRect(profile, "Disabled");
        images[LOOK_HOT] = ReadSkinRect(profile, "Hot");
        LoadCursorAndStyle(profile);
    }
    CSkinBase::SetToolTip(tip);
    return TRUE;
}

void CSkinBtn::Draw(HDC dc, bool paintBackground) {
    if (IsHidden())
        return;
    if (paintBackground)
        painter->PaintBackground(dc, &rect);
    // A fade blends the look being left under the look being reached.
    if (IsFading())
        DrawPiece(painter, dc, rect.x, rect.y, images[(state & BTNSTATE_HOT) ? LOOK_NORMAL : LOOK_HOT],
                  255 - fadeAlpha);
    // After the first tick of entering, fadeAlpha is 64: the normal picture is drawn at 191 and
    // the hot one over it at 64. Without a fade this is the only picture, at 255.
    DrawPiece(painter, dc, rect.x, rect.y, images[CurrentLook()], fadeAlpha);
}

// A fontLook of -1 means that no look's font has been applied; ApplyStyle checks for it before
// using it as an index.
CSkinTxtBtn::CSkinTxtBtn(ISkinFrame* owner, UINT id)
    : CSkinBtnBase(owner, id), text(owner, 0), images{}, fontLook(-1) {
    text.anchor1 = this;
    // The label's own tool must not take the button's, nor a host element's with id 0.
    text.toolKey = InnerToolKey(id);
    std::fill(styles, styles + LOOK_COUNT, kDefaultStyle);
}

CSkinTxtBtn::~CSkinTxtBtn() = default;

void CSkinTxtBtn::LoadState(CProfile* profile, const char* section, const char* stateName,
                            SKINRECT pieces[PIECE_COUNT], TEXTSTYLE* style) {
    // The section must not be null, which Load checks before calling.
    std::string name = std::string(section) + "." + stateName;
    // Returning here leaves pieces and style untouched, which lets the normal style copied by Load
    // survive. A section that exists replaces the whole style, with the defaults passed below for
    // missing keys.
    if (!profile->SelectSection(name.c_str()))
        return;
    for (int i = 0; i < PIECE_COUNT; ++i)
        pieces[i] = ReadSkinRect(profile, kPieceKeys[i]);
    style->textColor = profile->GetColor("Text Color", kDefaultTextColor);
    style->shadowColor = profile->GetColor("Text Color Shadow", kNoShadow);
    style->attributes = profile->GetFontAttributes("Text Attributes", 0);
    style->pointSize = profile->GetInt("Text Size", 0);
    const char* face = profile->GetString("Text Font");
    // Copies at most 31 characters and always ends the string.
    lstrcpynA(style->face, face != nullptr ? face : "", int(sizeof(style->face)));
}

BOOL CSkinTxtBtn::Load(CProfile* profile, const char* section, const wchar_t* label) {
    CSkinBase::Load(profile, section, label);
    if (profile != nullptr && section != nullptr) {
        // Must come before the loop, because LoadState selects other sections of the profile.
        LoadCursorAndStyle(profile);
        if (Contains(profile->GetString("Style"), "ExpandLeft"))
            flags |= BTNFLAG_EXPANDLEFT;
        // The normal look has to be read first, since the others start from its text style.
        for (int look = 0; look < LOOK_COUNT; ++look) {
            // A state without a section of its own takes the normal text style.
            if (look != LOOK_NORMAL)
                styles[look] = styles[LOOK_NORMAL];
            LoadState(profile, section, kLookNames[look], images[look], &styles[look]);
        }
    }
    text.attributes = styles[LOOK_NORMAL].attributes;
    // The font must be set before SetText measures the label, and BuildRegion needs the width that
    // SetText leaves.
    ApplyFont(styles[LOOK_NORMAL]);
    fontLook = LOOK_NORMAL;
    SetText(label);
    BuildRegion();
    return TRUE;
}

void CSkinTxtBtn::ApplyFont(const TEXTSTYLE& style) {
    text.SetFontSize(style.pointSize);
    text.font.CreateFromFace(style.face, 0, true);
}

// Colours and attributes follow the look on every paint; the font is made again only
// when the look changes to one with another font, so a size set by the host stays.
void CSkinTxtBtn::ApplyStyle(ButtonLook look) {
    const TEXTSTYLE& style = styles[look];
    text.textColor = style.textColor;
    text.shadowColor = style.shadowColor;
    text.attributes = style.attributes;
    if (look == fontLook)
        return;
    if (fontLook < 0 || !SameFont(styles[fontLook], style))
        ApplyFont(style);
    // Recorded even when the font is shared, so the next paint in this look returns early.
    fontLook = look;
}

void CSkinTxtBtn::BuildRegion() {
    if (region != nullptr)
        DeleteObject(region);
    region = nullptr;
    const SKINRECT* normal = images[LOOK_NORMAL];
    int left = normal[PIECE_LEFT].width, right = normal[PIECE_RIGHT].width;
    // Coordinates are relative to the button. The middle is a plain full-height rectangle between
    // the caps; the maximum makes it empty, not reversed, when the caps are wider than the button.
    GdiObject<HRGN> united(CreateRectRgn(left, 0, std::max(left, rect.width - right), rect.height));
    if (united == nullptr)
        return;
    Kalvo::ISkin* skin = owner->GetSkin();
    if (skin != nullptr && !IsEmpty(normal[PIECE_LEFT])) {
        GdiObject<HRGN> cap(skin->CreateRegion(&normal[PIECE_LEFT], 1));
        if (cap != nullptr)
            CombineRgn(united, united, cap, RGN_OR);
    }
    if (skin != nullptr && !IsEmpty(normal[PIECE_RIGHT])) {
        GdiObject<HRGN> cap(skin->CreateRegion(&normal[PIECE_RIGHT], 1));
        if (cap != nullptr) {
            // The cap's region starts at 0, so it is moved to the right end: 94 for a width of 100
            // and a cap of 6.
            OffsetRgn(cap, rect.width - right, 0);
            CombineRgn(united, united, cap, RGN_OR);
        }
    }
    // Ownership passes from the holder to the element, which frees it at the next build.
    region = united.release();
}

BOOL CSkinTxtBtn::SetText(const wchar_t* newText) {
    text.SetText(newText);
    SIZE needed = text.MeasureText();
    needed.cx += 2;
    needed.cy += 2;
    BeginLayout();
    const SKINRECT* normal = images[LOOK_NORMAL];
    int total = normal[PIECE_LEFT].width + needed.cx + normal[PIECE_RIGHT].width;
    // Text can widen the button but never narrow it. With x 100, width 40, caps of 6 and a label
    // of 52, the total is 64; expanding left moves x to 76, so the right edge stays at 140.
    if (rect.width < total) {
        if (flags & BTNFLAG_EXPANDLEFT)
            rect.x -= total - rect.width;
        rect.width = total;
    }
    rect.height = std::max(int(needed.cy), normal[PIECE_MIDDLE].height);
    // Must be set before EndLayout, where PlaceLabel reads it.
    text.rect.width = needed.cx;
    EndLayout(0, 0);
    return TRUE;
}

// The label's place relative to the button, centred between the caps. Set again at
// every layout end, so that the label follows a button that was moved without a layout
// begin (the frame anchors new elements in place).
void CSkinTxtBtn::PlaceLabel() {
    const SKINRECT* normal = images[LOOK_NORMAL];
    int left = normal[PIECE_LEFT].width;
    int total = left + text.rect.width + normal[PIECE_RIGHT].width;
    // With width 100, caps of 10 and 4 and a label of 50, the total is 64 and the label starts at
    // 28, leaving 18 free on both sides between the caps.
    text.rect = {(rect.width - total) / 2 + left, 0, text.rect.width, rect.height};
}

int CSkinTxtBtn::GetText(wchar_t* buffer, int size) const {
    return text.GetText(buffer, size);
}

void CSkinTxtBtn::BeginLayout() {
    text.BeginLayout();
    CSkinBase::BeginLayout();
}

void CSkinTxtBtn::EndLayout(int cx, int cy) {
    CSkinBase::EndLayout(cx, cy);
    // Runs after the button's own layout has ended, as it uses the final width and height, and
    // before the label's layout ends.
    PlaceLabel();
    text.EndLayout(cx, cy);
}

void CSkinTxtBtn::Draw(HDC dc, bool paintBackground) {
    RECT bounds = ToRect(rect);
    if (IsHidden() || !RectVisible(dc, &bounds))
        return;
    ButtonLook look = CurrentLook();
    if (paintBackground)
        painter->PaintBackground(dc, &rect);
    const SKINRECT* pieces = images[look];
    int left = pieces[PIECE_LEFT].width, right = pieces[PIECE_RIGHT].width;
    // Uses the caps of the current look, which may differ in width from the normal ones that sized
    // the button.
    int middle = rect.width - left - right;
    // A fading text button fades in over what is behind it.
    DrawPiece(painter, dc, rect.x, rect.y, pieces[PIECE_LEFT], fadeAlpha);
    if (middle > 0 && !IsEmpty(pieces[PIECE_MIDDLE])) {
        SKINRECT stretched = {rect.x + left, rect.y, middle, pieces[PIECE_MIDDLE].height};
        painter->StretchImage(dc, &stretched, &pieces[PIECE_MIDDLE], BYTE(fadeAlpha));
    }
    // When the caps leave no room the middle counts as 0, so the right cap directly follows the
    // left one.
    DrawPiece(painter, dc, rect.x + left + std::max(middle, 0), rect.y, pieces[PIECE_RIGHT], fadeAlpha);
    // The style must be set before the label draws. The fade alpha is not passed on to the label.
    ApplyStyle(look);
    text.Draw(dc, paintBackground);
}

// Returns a new element without pictures; they arrive with Load.
CSkinBase* CreateSkinButton(ISkinFrame* owner, UINT id) {
    return new CSkinBtn(owner, id);
}

CSkinBase* CreateSkinTextButton(ISkinFrame* owner, UINT id) {
    return new CSkinTxtBtn(owner, id);
}

} // namespace FWSkin
