#include "skin/BarElements.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "core/Profile.h"

namespace FWSkin {

namespace {

bool Contains(const char* text, const char* word) {
    return text != nullptr && StrStrIA(text, word) != nullptr;
}

// Parts and separators share one vector and are told apart by their dynamic type, not by their id.
bool IsPart(const CSkinBase* item) {
    return dynamic_cast<const CSkinSbPart*>(item) != nullptr;
}

// Clamping happens before the cast: 3000000000 becomes 2147483647 rather than wrapping to a
// negative number.
int ClampToInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

CSkinSbPart::CSkinSbPart(ISkinFrame* owner, UINT id) : CSkinBase(owner, id), fill(false), autoWidth(false) {}

CSkinSbPart::~CSkinSbPart() {
    text.reset();
    image.reset();
}

// Null both for a part without text and for one with plain text, so callers must test it.
CSkinLink* CSkinSbPart::Link() const {
    return dynamic_cast<CSkinLink*>(text.get());
}

void CSkinSbPart::LoadText(CProfile* profile, const char* section, const wchar_t* initialText) {
    // The match ignores case but needs the space: "Bar.Text Link" makes a link, while "Bar.Text
    // Text" or a null section makes plain text.
    if (Contains(section, " Link"))
        text = std::make_unique<CSkinLink>(owner, id);
    else
        text = std::make_unique<CSkinTxt>(owner, id);
    // The text keeps the part's id; its automatic tooltip must not take the part's.
    text->toolKey = InnerToolKey(id);
    text->Load(profile, section, initialText);
    text->anchor1 = this;
}

// Three pixels separate image and text: text 40 wide beside an image 16 wide gives 59. An image of
// zero width adds neither its width nor the gap.
int CSkinSbPart::CalcAutoWidth() {
    int width = text ? int(text->MeasureText().cx) : 0;
    if (image && image->rect.width > 0)
        width += image->rect.width + 3;
    return width;
}

// Changes this part's width alone. The items after it move when the bar is laid out, which is why
// the bar's setters wrap such calls in Relayout.
void CSkinSbPart::FollowContent() {
    if (autoWidth)
        rect.width = CalcAutoWidth();
}

BOOL CSkinSbPart::SetText(const wchar_t* newText) {
    if (!text)
        return FALSE;
    text->SetText(newText);
    FollowContent();
    return TRUE;
}

int CSkinSbPart::GetText(wchar_t* buffer, int size) {
    return text ? text->GetText(buffer, size) : 0;
}

BOOL CSkinSbPart::SetImage(CProfile* profile, const char* section) {
    const char* wanted = section != nullptr ? section : "";
    // Naming the current section again, in any letter case, succeeds without reloading, so a
    // running animation is not restarted.
    if (lstrcmpiA(wanted, imageSection.c_str()) == 0)
        return TRUE;
    image.reset();
    imageSection.clear();
    BOOL result = TRUE;
    if (*wanted != 0) {
        std::unique_ptr<CSkinImg> made;
        if (profile != nullptr && Contains(profile->GetString(wanted, "Type"), "Animation"))
            made = std::make_unique<CSkinAnim>(owner, id);
        else
            made = std::make_unique<CSkinImg>(owner, id);
        made->anchor1 = this;
        // A hidden part's new picture is hidden too (an animation then does not run).
        if (IsHidden())
            made->SetFlags(SKINFLAG_HIDDEN);
        // A section that does not load leaves the part without an image.
        if (made->Load(profile, wanted, nullptr)) {
            // Without a Style entry the picture is centred instead of put at the top, since its
            // rectangle spans the part's full height.
            if (profile->GetString(wanted, "Style") == nullptr) {
                made->flags &= ~IMGFLAG_TOP;
                made->flags |= IMGFLAG_CENTER;
            }
            made->rect.height = rect.height;
            // The name is stored only after a successful load; after a failure the same section
            // can be tried again instead of matching the early return.
            image = std::move(made);
            imageSection = wanted;
        } else {
            result = FALSE;
        }
    }
    FollowContent();
    return result;
}

CSkinImg* CSkinSbPart::PlainImage() {
    // The exact type is compared because an animation also passes as a CSkinImg through its base;
    // it has to be replaced, while a plain image is reused.
    if (!image || typeid(*image) != typeid(CSkinImg)) {
        image = std::make_unique<CSkinImg>(owner, id);
        image->flags |= IMGFLAG_CENTER | (flags & SKINFLAG_HIDDEN);
        image->anchor1 = this;
    }
    // Forgetting the section lets a later SetImage with the earlier name load it again. The zeroed
    // rectangles keep the previous picture's size from counting in the new layout.
    imageSection.clear();
    image->source = {0, 0, 0, 0};
    image->rect = {0, 0, 0, 0};
    return image.get();
}

BOOL CSkinSbPart::LoadImage(const wchar_t* path) {
    BOOL result = PlainImage()->SetImageFile(path);
    FollowContent();
    return result;
}

BOOL CSkinSbPart::SetBitmap(HBITMAP bitmap) {
    BOOL result = PlainImage()->SetImageBitmap(bitmap);
    FollowContent();
    return result;
}

int CSkinSbPart::GetImage(char* buffer, int size) {
    // A null buffer asks for the length without the terminator. Otherwise the result is the length
    // copied: a 10-character name into a buffer of 5 gives 4 characters and returns 4.
    if (buffer == nullptr)
        return int(imageSection.size());
    if (size < 1)
        return 0;
    lstrcpynA(buffer, imageSection.c_str(), size);
    return lstrlenA(buffer);
}

BOOL CSkinSbPart::SetLink(const wchar_t* target) {
    CSkinLink* link = Link();
    return link != nullptr ? link->SetLink(target) : FALSE;
}

int CSkinSbPart::GetLink(wchar_t* buffer, int size) {
    CSkinLink* link = Link();
    return link != nullptr ? link->GetLink(buffer, size) : 0;
}

// Image and text begin before the part and end after it: they are anchored to the part, so its
// rectangle has to settle first.
void CSkinSbPart::BeginLayout() {
    if (image)
        image->BeginLayout();
    if (text)
        text->BeginLayout();
    CSkinBase::BeginLayout();
}

void CSkinSbPart::EndLayout(int cx, int cy) {
    // In a part 100 wide an image 16 wide reserves 19, so the text starts at 19 and is 81 wide. A
    // part narrower than the reserve leaves the text a width of 0.
    int imageRoom = image && image->rect.width > 0 ? image->rect.width + 3 : 0;
    if (text)
        text->rect = {imageRoom, 0, std::max(rect.width - imageRoom, 0), rect.height};
    if (image) {
        image->rect.y = 0;
        image->rect.height = rect.height;
    }
    CSkinBase::EndLayout(cx, cy);
    if (image)
        image->EndLayout(cx, cy);
    if (text)
        text->EndLayout(cx, cy);
}

void CSkinSbPart::SetFlags(DWORD mask) {
    CSkinBase::SetFlags(mask);
    // Image and text carry their own hidden flag, so hiding has to be passed down; the other flags
    // stay with the part.
    if (mask & SKINFLAG_HIDDEN) {
        if (image)
            image->SetFlags(SKINFLAG_HIDDEN);
        if (text)
            text->SetFlags(SKINFLAG_HIDDEN);
    }
}

void CSkinSbPart::ClearFlags(DWORD mask) {
    CSkinBase::ClearFlags(mask);
    if (mask & SKINFLAG_HIDDEN) {
        if (image)
            image->ClearFlags(SKINFLAG_HIDDEN);
        if (text)
            text->ClearFlags(SKINFLAG_HIDDEN);
    }
}

void CSkinSbPart::Draw(HDC dc, bool paintBackground) {
    // Image first, so that the text lies on top where the two overlap.
    if (image)
        image->Draw(dc, paintBackground);
    if (text)
        text->Draw(dc, paintBackground);
}

BOOL CSkinSbPart::OnMouseMove(int x, int y) {
    if (IsHidden())
        return FALSE;
    // Both image and link hear every move, even when the first already reports an animation. Plain
    // text takes no mouse input.
    BOOL animating = image ? image->OnMouseMove(x, y) : FALSE;
    if (CSkinLink* link = Link())
        animating |= link->OnMouseMove(x, y);
    return animating;
}

BOOL CSkinSbPart::OnMouseLeave() {
    if (IsHidden())
        return FALSE;
    BOOL animating = image ? image->OnMouseLeave() : FALSE;
    if (CSkinLink* link = Link())
        animating |= link->OnMouseLeave();
    return animating;
}

// A click on the part's image or link carries the part's id.
CSkinBase* CSkinSbPart::OnLButtonDown(int x, int y) {
    if (IsHidden())
        return nullptr;
    // The image is asked first; if it takes the press, the link is not asked.
    if (image && image->OnLButtonDown(x, y) != nullptr)
        return this;
    CSkinLink* link = Link();
    return link != nullptr && link->OnLButtonDown(x, y) != nullptr ? this : nullptr;
}

CSkinBase* CSkinSbPart::OnLButtonUp(int x, int y) {
    if (IsHidden())
        return nullptr;
    if (image && image->OnLButtonUp(x, y) != nullptr)
        return this;
    CSkinLink* link = Link();
    return link != nullptr && link->OnLButtonUp(x, y) != nullptr ? this : nullptr;
}

void CSkinSbPart::OnCaptureChanged() {
    if (IsHidden())
        return;
    if (image)
        image->OnCaptureChanged();
    if (CSkinLink* link = Link())
        link->OnCaptureChanged();
}

BOOL CSkinSbPart::OnSetCursor() {
    if (IsHidden())
        return FALSE;
    if (image && image->OnSetCursor())
        return TRUE;
    CSkinLink* link = Link();
    return link != nullptr && link->OnSetCursor();
}

BOOL CSkinSbPart::OnAnimationTimer() {
    return FALSE;
}

CSkinSb::CSkinSb(ISkinFrame* owner, UINT id) : CSkinBase(owner, id), margins{2, 2, 0, 0}, partCount(0) {}

CSkinSb::~CSkinSb() {
    for (auto& background : backgrounds)
        background.reset();
    items.clear();
}

// Takes ownership in either case: a piece for an unknown position is deleted, and a valid one
// replaces and frees the piece before it.
void CSkinSb::SetBackground(Background which, CSkinImg* image) {
    if (which >= BACK_LEFT && which < BACK_COUNT)
        backgrounds[which].reset(image);
    else
        delete image;
}

// The bar spans from the left piece to the far edge of the right one. With left at x 0 and right
// at x 180, 20 wide, the bar is 200 wide; source widths of 10 and 20 leave 170 for the middle. If
// a piece is missing, nothing changes.
BOOL CSkinSb::FitToBackgrounds() {
    CSkinImg *left = backgrounds[BACK_LEFT].get(), *middle = backgrounds[BACK_MIDDLE].get(),
             *right = backgrounds[BACK_RIGHT].get();
    if (left == nullptr || middle == nullptr || right == nullptr)
        return FALSE;
    rect = {left->rect.x, left->rect.y, right->rect.x + right->rect.width - left->rect.x, left->rect.height};
    middle->rect.width = rect.width - left->source.width - right->source.width;
    return TRUE;
}

void CSkinSb::LoadMargins(CProfile* profile) {
    if (profile == nullptr || !profile->SelectSection(name.c_str()))
        return;
    std::fill(margins, margins + 4, 0);
    ReadElementRect(profile, "Margins", margins);
}

// Runs a change between the two layout calls and hands back its result. The layout is completed
// even when the change reports failure.
template <typename Change> BOOL CSkinSb::Relayout(Change change) {
    BeginLayout();
    BOOL result = change();
    EndLayout(0, 0);
    return result;
}

void CSkinSb::BeginLayout() {
    // The bar's own rectangle follows its backgrounds at the layout end.
    for (auto& background : backgrounds) {
        // Stops at the first missing piece, as EndLayout does, so the items are left out of both
        // calls alike.
        if (!background)
            return;
        background->BeginLayout();
    }
    for (auto& item : items)
        item->BeginLayout();
}

void CSkinSb::EndLayout(int cx, int cy) {
    for (auto& background : backgrounds) {
        if (!background)
            return; // a bar lays out only with all three backgrounds
        background->EndLayout(cx, cy);
    }
    // The order matters: the pieces settle first, the bar takes its width from them, and the items
    // are then shared out over that width.
    FitToBackgrounds();
    ArrangeItems(cx, cy);
}

// Two passes: the first subtracts the fixed widths and counts the fill parts, the second assigns
// positions. A bar 300 wide with margins 2 and 2, 100 of fixed items and two fill parts gives each
// of them (300 - 4 - 100) / 2 = 98. If the fixed items do not fit, the share is 0.
void CSkinSb::ArrangeItems(int cx, int cy) {
    // 64-bit sums: widths come from the host and the skin unchecked.
    long long freeWidth = (long long)rect.width - margins[0] - margins[1];
    int fillCount = 0;
    for (auto& item : items) {
        if (item->IsHidden())
            continue;
        auto* part = dynamic_cast<CSkinSbPart*>(item.get());
        if (part != nullptr && part->fill)
            ++fillCount;
        else
            freeWidth -= item->rect.width;
    }
    int share = fillCount > 0 ? ClampToInt(std::max(freeWidth / fillCount, 0LL)) : 0;
    long long x = margins[0];
    for (auto& item : items) {
        item->rect.x = ClampToInt(x);
        // A hidden item receives a position but takes no room, so the next visible one starts at
        // the same x.
        if (!item->IsHidden()) {
            auto* part = dynamic_cast<CSkinSbPart*>(item.get());
            if (part != nullptr && part->fill)
                part->rect.width = share;
            x += item->rect.width;
        }
        // Comes after the width is set, because a part derives its text rectangle from that width.
        // Hidden items are included, to end the layout they began.
        item->EndLayout(cx, cy);
    }
}

void CSkinSb::SetRect(const SKINRECT* newRect) {
    CSkinImg *left = backgrounds[BACK_LEFT].get(), *right = backgrounds[BACK_RIGHT].get();
    if (newRect == nullptr || left == nullptr || right == nullptr)
        return;
    BeginLayout();
    left->rect.x = newRect->x;
    left->rect.y = newRect->y;
    // The right piece keeps its width and is aligned to the far edge: x 10, width 200 and a piece
    // 20 wide put it at 190. The height in newRect is not used.
    right->rect.x = newRect->x + newRect->width - right->rect.width;
    // The middle and the right piece come along, or they would stay where they were.
    right->rect.y = newRect->y;
    if (CSkinImg* middle = backgrounds[BACK_MIDDLE].get()) {
        middle->rect.x = newRect->x + left->source.width;
        middle->rect.y = newRect->y;
    }
    EndLayout(0, 0);
}

void CSkinSb::Draw(HDC dc, bool paintBackground) {
    // Nothing is drawn when the bar lies wholly outside the clip region.
    RECT bounds = ToRect(rect);
    if (IsHidden() || !RectVisible(dc, &bounds))
        return;
    for (auto& background : backgrounds)
        if (background)
            background->Draw(dc, paintBackground);
    for (auto& item : items)
        if (!item->IsHidden())
            item->Draw(dc, paintBackground);
    if (owner->IsDebugMode())
        DrawDebugOutline(dc, rect, GRAY_BRUSH);
}

std::unique_ptr<CSkinImg> CSkinSb::MakeSeparator(CProfile* profile) {
    std::string section = name + ".Separator Image";
    if (profile == nullptr || !profile->SelectSection(section.c_str()))
        return nullptr;
    int normal[4] = {};
    ReadElementRect(profile, "Normal", normal);
    auto separator = std::make_unique<CSkinImg>(owner, kSeparatorId);
    separator->anchor1 = this;
    separator->source = {normal[0], normal[1], normal[2], normal[3]};
    separator->rect = {0, std::max(rect.height - normal[3], 0) / 2, normal[2], normal[3]};
    return separator;
}

// Returns the index the part really got, which may be lower than the one asked for. The part is
// fully built before it joins the vector.
UINT CSkinSb::InsertPart(CProfile* profile, UINT id, int width, const wchar_t* initialText,
                         const char* textSection, const char* imageSection, UINT index) {
    // Below the two widths with a meaning, a width is taken as 0.
    int partWidth = width < kAutoWidth ? 0 : width;
    auto part = std::make_unique<CSkinSbPart>(owner, id);
    part->anchor1 = this;
    part->rect = {0, 0, partWidth, rect.height};
    part->SetImage(profile, imageSection);
    std::string defaultSection = name + ".Text Text";
    part->LoadText(profile,
                   textSection != nullptr && *textSection != 0 ? textSection : defaultSection.c_str(),
                   initialText);
    BeginLayout();
    // The index is clamped before it becomes an item position, so that no large index
    // wraps around to the front.
    UINT used = std::min(index, partCount);
    // The first part brings no separator and each later one brings its own, so separators stand
    // between parts and not at the ends.
    std::unique_ptr<CSkinImg> separator = partCount > 0 ? MakeSeparator(profile) : nullptr;
    part->fill = width == kFillWidth;
    part->autoWidth = width == kAutoWidth;
    // While image and text were loading, autoWidth was still false and the width did not follow
    // them; it is measured here, once both are in place.
    if (part->autoWidth)
        part->rect.width = part->CalcAutoWidth();
    // Inserting C at 1 into A | B places C and then its separator, giving A | C | B. When
    // appending, the separator goes first: A | B | C.
    if (used < partCount) {
        auto at = items.insert(GetPartIterator(used), std::move(part));
        if (separator)
            items.insert(at + 1, std::move(separator));
    } else {
        if (separator)
            items.push_back(std::move(separator));
        items.push_back(std::move(part));
    }
    EndLayout(0, 0);
    ++partCount;
    return used;
}

BOOL CSkinSb::RemovePart(UINT index) {
    if (index >= partCount)
        return FALSE;
    BeginLayout();
    // Kept as a number, because erasing invalidates the iterator.
    size_t position = size_t(GetPartIterator(index) - items.begin());
    items.erase(items.begin() + ptrdiff_t(position));
    // The separator after it goes with it, or the one before it when it was last.
    if (position < items.size()) {
        if (!IsPart(items[position].get()))
            items.erase(items.begin() + ptrdiff_t(position));
    } else if (position > 0 && !IsPart(items[position - 1].get())) {
        items.erase(items.begin() + ptrdiff_t(position - 1));
    }
    EndLayout(0, 0);
    --partCount;
    return TRUE;
}

BOOL CSkinSb::ShowPart(UINT index, BOOL show) {
    if (index >= partCount)
        return FALSE;
    auto found = GetPartIterator(index);
    CSkinBase* part = found->get();
    // Already in the wanted state: succeeds without a new layout.
    if (part->IsHidden() == !show)
        return TRUE;
    size_t position = size_t(found - items.begin());
    // The separator after the part shares its visibility, or the one before it when the part is
    // last. A neighbour that is itself a part is left alone.
    CSkinBase* neighbour = position + 1 < items.size() ? items[position + 1].get()
                           : position > 0              ? items[position - 1].get()
                                                       : nullptr;
    if (neighbour != nullptr && IsPart(neighbour))
        neighbour = nullptr;
    BeginLayout();
    if (show) {
        part->ClearFlags(SKINFLAG_HIDDEN);
        if (neighbour != nullptr)
            neighbour->ClearFlags(SKINFLAG_HIDDEN);
    } else {
        part->SetFlags(SKINFLAG_HIDDEN);
        if (neighbour != nullptr)
            neighbour->SetFlags(SKINFLAG_HIDDEN);
    }
    EndLayout(0, 0);
    return TRUE;
}

// Counts parts only, hidden ones included, and returns -1 for an unknown id. With duplicate ids
// the first one is found.
int CSkinSb::GetPartIndex(UINT id) {
    int index = 0;
    for (auto& item : items) {
        if (!IsPart(item.get()))
            continue;
        if (item->id == id)
            return index;
        ++index;
    }
    return -1;
}

// Unlike FindPart, this can return a separator when given the separators' id.
CSkinBase* CSkinSb::FindItem(UINT id) {
    for (auto& item : items)
        if (item->id == id)
            return item.get();
    return nullptr;
}

CSkinSbPart* CSkinSb::FindPart(UINT id) {
    for (auto& item : items)
        if (item->id == id && IsPart(item.get()))
            return static_cast<CSkinSbPart*>(item.get());
    return nullptr;
}

// Turns a part index into a vector position: in A | B index 1 is position 2. An index past the
// last part gives end(), so callers must check before dereferencing.
CSkinSb::Items::iterator CSkinSb::GetPartIterator(UINT index) {
    UINT seen = 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!IsPart(it->get()))
            continue;
        if (seen == index)
            return it;
        ++seen;
    }
    return items.end();
}

CSkinSbPart* CSkinSb::GetPart(UINT index) {
    auto found = GetPartIterator(index);
    return found != items.end() ? static_cast<CSkinSbPart*>(found->get()) : nullptr;
}

// Separators share the id -1, so only parts are looked for: a separator is no part.
BOOL CSkinSb::SetPartProperties(UINT id, int which, DWORD value, DWORD mask) {
    CSkinSbPart* part = FindPart(id);
    if (part == nullptr)
        return FALSE;
    CSkinBase* element = which == SETYPE_IMAGE  ? static_cast<CSkinBase*>(part->image.get())
                         : which == SETYPE_TEXT ? static_cast<CSkinBase*>(part->text.get())
                         : which == SETYPE_PART ? static_cast<CSkinBase*>(part)
                                                : nullptr;
    // Reached for an unknown element kind and for a part that lacks the image or text asked for.
    if (element == nullptr)
        return FALSE;
    DWORD old = element->properties;
    // Only bits in the mask change: old 0101, mask 0011 and value 0010 give 0110, and the element
    // is told that bits 0011 differ.
    element->properties = (old & ~mask) | (value & mask);
    element->OnPropertiesChanged(old ^ element->properties);
    return TRUE;
}

// The part must belong to this bar, since this bar is the one laid out again; an auto-width part
// may then push its neighbours along.
BOOL CSkinSb::SetPartText(CSkinSbPart* part, const wchar_t* newText) {
    if (part == nullptr)
        return FALSE;
    return Relayout([&] { return part->SetText(newText); });
}

BOOL CSkinSb::SetPartImage(CSkinSbPart* part, CProfile* profile, const char* section) {
    if (part == nullptr)
        return FALSE;
    return Relayout([&] { return part->SetImage(profile, section); });
}

BOOL CSkinSb::LoadPartImage(CSkinSbPart* part, const wchar_t* path) {
    if (part == nullptr)
        return FALSE;
    return Relayout([&] { return part->LoadImage(path); });
}

BOOL CSkinSb::SetPartBitmap(CSkinSbPart* part, HBITMAP bitmap) {
    if (part == nullptr)
        return FALSE;
    return Relayout([&] { return part->SetBitmap(bitmap); });
}

int CSkinSb::GetPartText(CSkinSbPart* part, wchar_t* buffer, int size) {
    return part != nullptr ? part->GetText(buffer, size) : 0;
}

int CSkinSb::GetPartImage(CSkinSbPart* part, char* buffer, int size) {
    return part != nullptr ? part->GetImage(buffer, size) : 0;
}

BOOL CSkinSb::OnMouseMove(int x, int y) {
    if (IsHidden())
        return FALSE;
    BOOL animating = FALSE;
    // No early exit: an item the pointer has just left must hear of the move too.
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            animating |= mouse->OnMouseMove(x, y) ? TRUE : FALSE;
    return animating;
}

BOOL CSkinSb::OnMouseLeave() {
    if (IsHidden())
        return FALSE;
    BOOL animating = FALSE;
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            animating |= mouse->OnMouseLeave() ? TRUE : FALSE;
    return animating;
}

CSkinBase* CSkinSb::OnLButtonDown(int x, int y) {
    if (IsHidden())
        return nullptr;
    // Items are asked from the front, and the first to take the press ends the search.
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            if (CSkinBase* pressed = mouse->OnLButtonDown(x, y))
                return pressed;
    return nullptr;
}

CSkinBase* CSkinSb::OnLButtonUp(int x, int y) {
    if (IsHidden())
        return nullptr;
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            if (CSkinBase* clicked = mouse->OnLButtonUp(x, y))
                return clicked;
    return nullptr;
}

void CSkinSb::OnCaptureChanged() {
    if (IsHidden())
        return;
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            mouse->OnCaptureChanged();
}

BOOL CSkinSb::OnSetCursor() {
    if (IsHidden())
        return FALSE;
    for (auto& item : items)
        if (auto* mouse = dynamic_cast<IMouseSupport*>(item.get()))
            if (mouse->OnSetCursor())
                return TRUE;
    return FALSE;
}

BOOL CSkinSb::OnAnimationTimer() {
    return FALSE;
}

CSkinSb* CreateSkinBar(ISkinFrame* owner, UINT id, const char* name, CProfile* profile, CSkinImg* left,
                       CSkinImg* middle, CSkinImg* right) {
    // The pieces are owned from the first statement, so the early return for a missing left piece
    // still frees the other two.
    std::unique_ptr<CSkinImg> pieces[CSkinSb::BACK_COUNT] = {
        std::unique_ptr<CSkinImg>(left), std::unique_ptr<CSkinImg>(middle), std::unique_ptr<CSkinImg>(right)};
    if (left == nullptr)
        return nullptr;
    auto bar = std::make_unique<CSkinSb>(owner, id);
    bar->name = name != nullptr ? name : "";
    for (int i = 0; i < CSkinSb::BACK_COUNT; ++i)
        bar->backgrounds[i] = std::move(pieces[i]);
    // Does nothing when the middle or right piece is absent; the bar then keeps the rectangle it
    // was constructed with.
    bar->FitToBackgrounds();
    // Needs the name set above, which is the section the margins are read from. The finished bar
    // belongs to the caller.
    bar->LoadMargins(profile);
    return bar.release();
}

} // namespace FWSkin
