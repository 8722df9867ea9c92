#include "skin/SkinElementFunctions.h"

#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GdiHolders.h"
#include "core/StringConvert.h"
#include "skin/BarElements.h"
#include "skin/ButtonElements.h"
#include "skin/ImageElements.h"
#include "skin/SkinFrame.h"
#include "skin/TextElements.h"

using namespace FWSkin;

namespace {

// The top byte is set, which RGB() never produces, so this answer cannot be confused with black
// (0) or another real colour.
const COLORREF kNoTextColour = 0xFF000000;

// Returns a borrowed pointer that the frame or one of its bars owns. The frame searches its own
// elements before the items of its bars, so an id used in both places gives the top-level element.
CSkinBase* Element(HWND window, UINT id) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->FindChild(id) : nullptr;
}

// The cast of a null pointer is null, so one null test in the caller covers a window without a
// frame, an unknown id and an element that is not a bar.
CSkinSb* Bar(HWND window, UINT id) {
    return dynamic_cast<CSkinSb*>(Element(window, id));
}

CSkinSb* StatusBar(HWND window) {
    return Bar(window, kIdStatusbar);
}

// The bar whose items hold the part.
CSkinSb* BarOf(HWND window, const CSkinSbPart* part) {
    CSkinFrame* frame = FindSkinFrame(window);
    // A null part is accepted, so callers can hand over the result of a failed cast without
    // testing it first.
    if (frame == nullptr || frame->elements == nullptr || part == nullptr)
        return nullptr;
    // Items are compared by address and not by id, so the right bar is found even when two bars
    // hold parts with equal ids.
    for (const auto& element : *frame->elements) {
        auto* bar = dynamic_cast<CSkinSb*>(element.get());
        if (bar == nullptr)
            continue;
        for (const auto& item : bar->items) {
            if (item.get() == part)
                return bar;
        }
    }
    return nullptr;
}

// The element's rectangle is in window coordinates and the frame converts it. A null element is
// ignored, which lets callers skip the test.
void Invalidate(HWND window, CSkinBase* element) {
    if (CSkinFrame* frame = FindSkinFrame(window); frame != nullptr && element != nullptr)
        frame->Invalidate(&element->rect);
}

// The text a part's functions hand to the element: a part holding no text has none.
CSkinTxt* TextOf(CSkinBase* element) {
    if (auto* text = dynamic_cast<CSkinTxt*>(element))
        return text;
    // The text object is a member of the button, so the pointer is borrowed and lives no longer
    // than the button. Nobody may delete it.
    if (auto* button = dynamic_cast<CSkinTxtBtn*>(element))
        return &button->text;
    if (auto* part = dynamic_cast<CSkinSbPart*>(element))
        return part->text.get();
    return nullptr;
}

// A wide text read whole through a getter that answers its length for a null buffer.
template <typename Getter> std::wstring ReadWhole(Getter get) {
    // The getter runs twice, first with a null buffer to learn the length and then with a buffer
    // of that size.
    int length = get(nullptr, 0);
    if (length <= 0)
        return std::wstring();
    // One extra character holds the terminator: a length of 5 gives 6 zeroed characters and a size
    // argument of 6.
    std::vector<wchar_t> buffer(size_t(length) + 1, 0);
    int copied = get(buffer.data(), length + 1);
    // The second answer sets the length of the result, not the first, so the string holds just
    // what was copied. A negative answer gives an empty string.
    return std::wstring(buffer.data(), size_t(copied > 0 ? copied : 0));
}

// The ANSI form of a text getter: a null buffer or a size below 1 gives the converted
// length; a text that does not fit leaves an empty string and gives 0.
template <typename Getter> int AnsiText(Getter get, char* buffer, int size) {
    // The size check below has to use the converted length, because one wide character can take
    // more than one byte in a multibyte code page.
    std::string ansi = ConvertToAnsi(ReadWhole(get).c_str());
    int length = int(ansi.size());
    if (buffer == nullptr || size < 1)
        return length;
    // A text of 5 bytes needs a size of 6. With size 5 the test is 5 > 4, so the caller gets an
    // empty string and 0. Nothing is cut short, so no multibyte character can be split.
    if (length > size - 1) {
        buffer[0] = 0;
        return 0;
    }
    std::memcpy(buffer, ansi.c_str(), size_t(length) + 1);
    return length;
}

// A getter given a buffer it may not write to answers 0.
bool Unwritable(const void* buffer, int size) {
    // A null buffer is not refused whatever the size, since it is the way to ask for a length.
    return buffer != nullptr && size < 1;
}

// The pointer belongs to the converted string, so callers keep that object in a local until the
// wide call has returned. The result is never null: a conversion that holds nothing becomes an
// empty text.
const wchar_t* Wide(const CConvertedString& text) {
    return text.get() != nullptr ? text.get() : L"";
}

} // namespace

// --- elements ---

KALVOX_API BOOL AddSkinText(HWND window, const char* section, UINT id, const wchar_t* text) {
    // This is the same call that AddSkinButton makes, so the function's name puts no limit on the
    // class of element that results.
    return AddSkinChild(window, section, id, text);
}

KALVOX_API BOOL AddSkinText(HWND window, const char* section, UINT id, const char* text) {
    return AddSkinChild(window, section, id, text);
}

KALVOX_API BOOL AddSkinButton(HWND window, const char* section, UINT id, const wchar_t* text) {
    return AddSkinChild(window, section, id, text);
}

KALVOX_API BOOL AddSkinButton(HWND window, const char* section, UINT id, const char* text) {
    return AddSkinChild(window, section, id, text);
}

// Only the presence of the element counts. Its hidden flag is not looked at here.
KALVOX_API BOOL FindSkinChild(HWND window, UINT id) {
    return Element(window, id) != nullptr;
}

KALVOX_API BOOL ShowSkinChild(HWND window, UINT id, BOOL show) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->ShowChild(id, show) : FALSE;
}

// FALSE also stands for a window without a frame, so this answer alone does not prove that the
// element exists and is hidden.
KALVOX_API BOOL IsSkinChildVisible(HWND window, UINT id) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->IsChildVisible(id) : FALSE;
}

// The id is not checked to be a button's; this behaves just as ShowSkinChild does for the same id.
KALVOX_API BOOL ShowSkinButton(HWND window, UINT id, BOOL show) {
    return ShowSkinChild(window, id, show);
}

KALVOX_API BOOL IsSkinButtonVisible(HWND window, UINT id) {
    return IsSkinChildVisible(window, id);
}

KALVOX_API BOOL EnableSkinButton(HWND window, UINT id, BOOL enable) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->EnableButton(id, enable) : FALSE;
}

KALVOX_API BOOL IsSkinButtonEnabled(HWND window, UINT id) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->IsButtonEnabled(id) : FALSE;
}

// --- texts ---

KALVOX_API BOOL SetSkinChildText(HWND window, UINT id, const wchar_t* text) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame != nullptr && frame->SetChildText(id, text))
        return TRUE;
    CSkinBase* element = Element(window, id);
    if (auto* part = dynamic_cast<CSkinSbPart*>(element)) {
        CSkinSb* bar = BarOf(window, part);
        if (bar == nullptr)
            return FALSE;
        bar->SetPartText(part, text);
        Invalidate(window, bar);
        return TRUE;
    }
    return FALSE;
}

KALVOX_API BOOL SetSkinChildText(HWND window, UINT id, const char* text) {
    CConvertedString wide(text);
    return SetSkinChildText(window, id, Wide(wide));
}

KALVOX_API int GetSkinChildText(HWND window, UINT id, wchar_t* buffer, int size) {
    // This test comes before the lookup so that the element getters see either a null buffer,
    // which asks for the length, or one with room for at least the terminator.
    if (Unwritable(buffer, size))
        return 0;
    CSkinBase* element = Element(window, id);
    if (auto* plain = dynamic_cast<CSkinTxt*>(element))
        return plain->GetText(buffer, size);
    if (auto* button = dynamic_cast<CSkinTxtBtn*>(element))
        return button->GetText(buffer, size);
    if (auto* part = dynamic_cast<CSkinSbPart*>(element))
        return part->GetText(buffer, size);
    return 0;
}

KALVOX_API int GetSkinChildText(HWND window, UINT id, char* buffer, int size) {
    // The wchar_t parameter of the lambda selects the wide overload. For a text that is not empty
    // it runs twice, so the element is looked up twice as well.
    return AnsiText([&](wchar_t* b, int s) { return GetSkinChildText(window, id, b, s); }, buffer, size);
}

// Works on every element SetSkinChildText accepts, including text buttons and bar parts, not on
// plain texts alone.
KALVOX_API BOOL SetSkinText(HWND window, UINT id, const wchar_t* text) {
    return SetSkinChildText(window, id, text);
}

KALVOX_API BOOL SetSkinText(HWND window, UINT id, const char* text) {
    return SetSkinChildText(window, id, text);
}

KALVOX_API int GetSkinText(HWND window, UINT id, wchar_t* buffer, int size) {
    return GetSkinChildText(window, id, buffer, size);
}

KALVOX_API int GetSkinText(HWND window, UINT id, char* buffer, int size) {
    return GetSkinChildText(window, id, buffer, size);
}

// --- tooltips and links ---

KALVOX_API BOOL SetSkinChildToolTip(HWND window, UINT id, const wchar_t* text) {
    CSkinBase* element = Element(window, id);
    return element != nullptr ? element->SetToolTip(text) : FALSE;
}

KALVOX_API BOOL SetSkinChildToolTip(HWND window, UINT id, const char* text) {
    // Null has to stay null because it removes the tooltip, while Wide would turn it into an empty
    // text. The cast selects the wide overload; passing the narrow pointer on would call this
    // function again without end.
    if (text == nullptr)
        return SetSkinChildToolTip(window, id, static_cast<const wchar_t*>(nullptr));
    CConvertedString wide(text);
    return SetSkinChildToolTip(window, id, Wide(wide));
}

KALVOX_API int GetSkinChildToolTip(HWND window, UINT id, wchar_t* buffer, int size) {
    CSkinBase* element = Element(window, id);
    if (element == nullptr || Unwritable(buffer, size))
        return 0;
    return element->GetToolTip(buffer, size);
}

KALVOX_API int GetSkinChildToolTip(HWND window, UINT id, char* buffer, int size) {
    CSkinBase* element = Element(window, id);
    if (element == nullptr)
        return 0;
    // The tooltip answers no length for a null buffer: it is read into ever larger
    // buffers until the whole text fits.
    std::vector<wchar_t> wide(1024, 0);
    while (element->GetToolTip(wide.data(), int(wide.size())) >= int(wide.size()) - 1 &&
           wide.size() < size_t(1) << 28)
        wide.assign(wide.size() * 2, 0);
    std::wstring text = wide.data();
    return AnsiText(
        [&](wchar_t* b, int s) {
            if (b == nullptr)
                return int(text.size());
            lstrcpynW(b, text.c_str(), s);
            return lstrlenW(b);
        },
        buffer, size);
}

KALVOX_API BOOL SetSkinChildToolTipTextColor(HWND window, UINT id, COLORREF colour) {
    CSkinBase* element = Element(window, id);
    return element != nullptr ? element->SetToolTipTextColor(colour) : FALSE;
}

KALVOX_API COLORREF GetSkinChildToolTipTextColor(HWND window, UINT id) {
    CSkinBase* element = Element(window, id);
    return element != nullptr ? element->GetToolTipTextColor() : kNoTextColour;
}

KALVOX_API BOOL SetSkinChildLink(HWND window, UINT id, const wchar_t* link) {
    CSkinBase* element = Element(window, id);
    // Among the text classes only a link element takes a link. A plain text falls through to FALSE
    // unless it is also a bar part.
    if (auto* text = dynamic_cast<CSkinLink*>(element))
        return text->SetLink(link);
    if (auto* part = dynamic_cast<CSkinSbPart*>(element))
        return part->SetLink(link);
    return FALSE;
}

KALVOX_API BOOL SetSkinChildLink(HWND window, UINT id, const char* link) {
    // A null link is not treated apart as a null tooltip is, so the wide function always receives
    // a string from here, an empty one if need be.
    CConvertedString wide(link);
    return SetSkinChildLink(window, id, Wide(wide));
}

KALVOX_API int GetSkinChildLink(HWND window, UINT id, wchar_t* buffer, int size) {
    if (Unwritable(buffer, size))
        return 0;
    CSkinBase* element = Element(window, id);
    if (auto* text = dynamic_cast<CSkinLink*>(element))
        return text->GetLink(buffer, size);
    if (auto* part = dynamic_cast<CSkinSbPart*>(element))
        return part->GetLink(buffer, size);
    return 0;
}

KALVOX_API int GetSkinChildLink(HWND window, UINT id, char* buffer, int size) {
    return AnsiText([&](wchar_t* b, int s) { return GetSkinChildLink(window, id, b, s); }, buffer, size);
}

// --- images ---

namespace {

// The image element's call first; a bar part (or an image whose call failed that is a
// part) goes through its bar. The result is the call's own.
template <typename ImageCall, typename PartCall>
BOOL ChangeImage(HWND window, UINT id, ImageCall onImage, PartCall onPart) {
    CSkinBase* element = Element(window, id);
    // The image call runs only when the cast succeeded, and the function ends here only if that
    // call worked as well. Otherwise the part route below gets its turn.
    if (auto* image = dynamic_cast<CSkinImg*>(element); image != nullptr && onImage(image)) {
        Invalidate(window, image);
        return TRUE;
    }
    // For a plain image whose call failed this cast is null, BarOf then answers null, and the
    // function ends with FALSE.
    auto* part = dynamic_cast<CSkinSbPart*>(element);
    CSkinSb* bar = BarOf(window, part);
    if (bar == nullptr)
        return FALSE;
    // The bar is invalidated whatever the part call answered, unlike in ChangePart, which repaints
    // only after a success.
    BOOL changed = onPart(bar, part);
    Invalidate(window, bar);
    return changed;
}

} // namespace

KALVOX_API BOOL SetSkinChildImage(HWND window, UINT id, const char* section) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    // The frame keeps ownership of the profile. The lambdas borrow the pointer and capture by
    // reference, which holds because both have finished before ChangeImage returns.
    CProfile* profile = frame->profile.get();
    return ChangeImage(
        window, id, [&](CSkinImg* image) { return image->LoadImage(profile, section); },
        [&](CSkinSb* bar, CSkinSbPart* part) { return bar->SetPartImage(part, profile, section); });
}

KALVOX_API BOOL LoadSkinChildImage(HWND window, UINT id, const wchar_t* path) {
    return ChangeImage(
        window, id, [&](CSkinImg* image) { return image->SetImageFile(path); },
        [&](CSkinSb* bar, CSkinSbPart* part) { return bar->LoadPartImage(part, path); });
}

KALVOX_API BOOL LoadSkinChildImage(HWND window, UINT id, const char* path) {
    CConvertedString wide(path);
    return LoadSkinChildImage(window, id, Wide(wide));
}

KALVOX_API BOOL SetSkinChildBitmap(HWND window, UINT id, HBITMAP bitmap) {
    return ChangeImage(
        window, id, [&](CSkinImg* image) { return image->SetImageBitmap(bitmap); },
        [&](CSkinSb* bar, CSkinSbPart* part) { return bar->SetPartBitmap(part, bitmap); });
}

KALVOX_API DWORD GetSkinChildProperties(HWND window, UINT id, DWORD mask) {
    CSkinBase* element = Element(window, id);
    // An unknown element gives 0, which looks the same as an element with none of the masked bits
    // set.
    return element != nullptr ? element->properties & mask : 0;
}

KALVOX_API int GetSkinChildFontSize(HWND window, UINT id) {
    CSkinTxt* text = TextOf(Element(window, id));
    return text != nullptr ? text->pointSize : -1;
}

// Returns the former point size, so a caller can restore it later, or -1 when the element has no
// text to size.
KALVOX_API int SetSkinChildFontSize(HWND window, UINT id, int points) {
    CSkinTxt* text = TextOf(Element(window, id));
    if (text == nullptr)
        return -1;
    int old = text->pointSize;
    // Setting the size already in use neither changes the font nor causes a repaint. Otherwise
    // only the rectangle of the text is redrawn, not that of the button or part around it.
    if (points != old) {
        text->SetFontSize(points);
        Invalidate(window, text);
    }
    return old;
}

KALVOX_API HBITMAP GetSkinChildBitmap(HWND window, UINT id, DWORD /*reserved*/) {
    CSkinBase* element = Element(window, id);
    // A bitmap needs at least one pixel each way, so an element with an empty rectangle has no
    // picture to give.
    if (element == nullptr || element->rect.width <= 0 || element->rect.height <= 0)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = element->rect.width;
    // A positive height makes a bottom-up bitmap: the first row in memory is the lowest row of the
    // picture.
    info.bmiHeader.biHeight = element->rect.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    MemoryDC dc(nullptr);
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap == nullptr || dc == nullptr)
        return nullptr;
    {
        // The inner block ends the selection before the bitmap is handed out, because GDI cannot
        // have one bitmap selected into two device contexts at once.
        SelectedObject selected(dc, bitmap);
        // Elements draw in window coordinates, so the origin is shifted to bring the element to
        // the bitmap's corner. For an element at 40, 10 the origin becomes -40, -10 and its first
        // pixel lands on 0, 0.
        SetViewportOrgEx(dc, -element->rect.x, -element->rect.y, nullptr);
        element->Draw(dc, true);
    }
    // Ownership passes to the caller, who has to free the bitmap with DeleteObject.
    return bitmap.release();
}

// --- bars ---

KALVOX_API BOOL AddSkinBar(HWND window, const char* name, UINT id) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr && frame->AddBar(name, id) != nullptr;
}

namespace {

int InsertPart(HWND window, CSkinSb* bar, int width, const wchar_t* text, const char* textSection,
               const char* imageSection, UINT id, UINT index) {
    CSkinFrame* frame = FindSkinFrame(window);
    // The answer -1 means no frame or no bar. An answer of UINT(-1) from the bar itself also comes
    // out as -1 after the conversion below.
    if (frame == nullptr || bar == nullptr)
        return -1;
    UINT used = bar->InsertPart(frame->profile.get(), id, width, text, textSection, imageSection, index);
    Invalidate(window, bar);
    return int(used);
}

// The match ignores case and needs the leading blank: "Lock Image" is an image section,
// "LockImage" is not. A null section counts as a text section and is passed on as null.
bool IsImageSection(const char* section) {
    return section != nullptr && StrStrIA(section, " Image") != nullptr;
}

} // namespace

KALVOX_API int InsertSkinBarChild(HWND window, UINT barId, int width, const wchar_t* text,
                                  const char* section, UINT id, UINT index) {
    bool image = IsImageSection(section);
    // The one section goes to exactly one of the two slots. With "Lock Image" the text section is
    // null and the image section is "Lock Image"; with another name it is the other way round.
    return InsertPart(window, Bar(window, barId), width, text, image ? nullptr : section,
                      image ? section : nullptr, id, index);
}

KALVOX_API int InsertSkinBarChild(HWND window, UINT barId, int width, const char* text, const char* section,
                                  UINT id, UINT index) {
    CConvertedString wide(text);
    return InsertSkinBarChild(window, barId, width, Wide(wide), section, id, index);
}

KALVOX_API int AddSkinBarChild(HWND window, UINT barId, int width, const wchar_t* text, const char* section,
                               UINT id) {
    // UINT(-1) is the largest index there is, so it lies past every existing part.
    return InsertSkinBarChild(window, barId, width, text, section, id, UINT(-1));
}

KALVOX_API int AddSkinBarChild(HWND window, UINT barId, int width, const char* text, const char* section,
                               UINT id) {
    return InsertSkinBarChild(window, barId, width, text, section, id, UINT(-1));
}

KALVOX_API BOOL RemoveSkinBarChild(HWND window, UINT barId, UINT id) {
    CSkinSb* bar = Bar(window, barId);
    // A null bar gives index -1, and the test of the index comes first in the next condition, so
    // the bar is never used when it is null.
    int index = bar != nullptr ? bar->GetPartIndex(id) : -1;
    if (index < 0 || !bar->RemovePart(UINT(index)))
        return FALSE;
    Invalidate(window, bar);
    return TRUE;
}

KALVOX_API BOOL ShowSkinBarChild(HWND window, UINT barId, UINT id, BOOL show) {
    CSkinSb* bar = Bar(window, barId);
    int index = bar != nullptr ? bar->GetPartIndex(id) : -1;
    if (index < 0 || !bar->ShowPart(UINT(index), show))
        return FALSE;
    Invalidate(window, bar);
    return TRUE;
}

KALVOX_API UINT GetSkinBarChildCount(HWND window, UINT barId) {
    CSkinSb* bar = Bar(window, barId);
    return bar != nullptr ? bar->partCount : 0;
}

// --- the status bar ---

KALVOX_API int InsertSkinSbPart(HWND window, UINT id, int width, const wchar_t* text, const char* textSection,
                                const char* imageSection, UINT index) {
    // Text and image sections can be given together here, while InsertSkinBarChild sorts a single
    // section into one of the two. The id stands near the front here but near the end in
    // InsertPart.
    return InsertPart(window, StatusBar(window), width, text, textSection, imageSection, id, index);
}

KALVOX_API int InsertSkinSbPart(HWND window, UINT id, int width, const char* text, const char* textSection,
                                const char* imageSection, UINT index) {
    CConvertedString wide(text);
    return InsertSkinSbPart(window, id, width, Wide(wide), textSection, imageSection, index);
}

KALVOX_API int AddSkinSbPart(HWND window, UINT id, int width, const wchar_t* text, const char* textSection,
                             const char* imageSection) {
    return InsertSkinSbPart(window, id, width, text, textSection, imageSection, UINT(-1));
}

KALVOX_API int AddSkinSbPart(HWND window, UINT id, int width, const char* text, const char* textSection,
                             const char* imageSection) {
    return InsertSkinSbPart(window, id, width, text, textSection, imageSection, UINT(-1));
}

// The part is named by its id, while the text, image and tooltip functions of the status bar take
// an index. GetSkinSbPartIndex turns the one into the other.
KALVOX_API BOOL SetSkinSbPartProperties(HWND window, UINT id, ::SEType which, DWORD value, DWORD mask) {
    CSkinSb* bar = StatusBar(window);
    return bar != nullptr ? bar->SetPartProperties(id, int(which), value, mask) : FALSE;
}

KALVOX_API int GetSkinSbPartIndex(HWND window, UINT id) {
    CSkinSb* bar = StatusBar(window);
    return bar != nullptr ? bar->GetPartIndex(id) : -1;
}

KALVOX_API UINT GetSkinSbPartCount(HWND window) {
    return GetSkinBarChildCount(window, kIdStatusbar);
}

// Takes a position in the bar, unlike RemoveSkinBarChild, which takes the part's id and looks the
// position up.
KALVOX_API BOOL RemoveSkinSbPart(HWND window, UINT index) {
    CSkinSb* bar = StatusBar(window);
    if (bar == nullptr || !bar->RemovePart(index))
        return FALSE;
    Invalidate(window, bar);
    return TRUE;
}

namespace {

// The status bar's part at the index, with its bar; null for either when none.
CSkinSbPart* StatusPart(HWND window, UINT index, CSkinSb** bar) {
    *bar = StatusBar(window);
    return *bar != nullptr ? (*bar)->GetPart(index) : nullptr;
}

// A part change through the bar, which is repainted after one that worked.
template <typename Change> BOOL ChangePart(HWND window, UINT index, Change change) {
    CSkinSb* bar = nullptr;
    CSkinSbPart* part = StatusPart(window, index, &bar);
    // The change runs only when a part was found, and a part is found only when there is a bar, so
    // the callback receives two valid pointers.
    if (part == nullptr || !change(bar, part))
        return FALSE;
    Invalidate(window, bar);
    return TRUE;
}

} // namespace

KALVOX_API BOOL SetSkinSbPartText(HWND window, UINT index, const wchar_t* text) {
    return ChangePart(window, index,
                      [&](CSkinSb* bar, CSkinSbPart* part) { return bar->SetPartText(part, text); });
}

KALVOX_API BOOL SetSkinSbPartText(HWND window, UINT index, const char* text) {
    CConvertedString wide(text);
    return SetSkinSbPartText(window, index, Wide(wide));
}

KALVOX_API int GetSkinSbPartText(HWND window, UINT index, wchar_t* buffer, int size) {
    CSkinSb* bar = nullptr;
    CSkinSbPart* part = StatusPart(window, index, &bar);
    if (part == nullptr || Unwritable(buffer, size))
        return 0;
    // The bar needs no test of its own: StatusPart gives a part only together with a bar.
    return bar->GetPartText(part, buffer, size);
}

KALVOX_API int GetSkinSbPartText(HWND window, UINT index, char* buffer, int size) {
    return AnsiText([&](wchar_t* b, int s) { return GetSkinSbPartText(window, index, b, s); }, buffer, size);
}

KALVOX_API BOOL SetSkinSbPartImage(HWND window, UINT index, const char* section) {
    // The frame is needed for its profile, from which the new image's section is read, so a window
    // without one is refused before the part is looked up.
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    CProfile* profile = frame->profile.get();
    return ChangePart(window, index, [&](CSkinSb* bar, CSkinSbPart* part) {
        return bar->SetPartImage(part, profile, section);
    });
}

KALVOX_API BOOL LoadSkinSbPartImage(HWND window, UINT index, const wchar_t* path) {
    return ChangePart(window, index,
                      [&](CSkinSb* bar, CSkinSbPart* part) { return bar->LoadPartImage(part, path); });
}

KALVOX_API BOOL LoadSkinSbPartImage(HWND window, UINT index, const char* path) {
    CConvertedString wide(path);
    return LoadSkinSbPartImage(window, index, Wide(wide));
}

// The bar hands out this text in narrow form already, so no conversion takes place and size counts
// bytes.
KALVOX_API int GetSkinSbPartImage(HWND window, UINT index, char* buffer, int size) {
    CSkinSb* bar = nullptr;
    CSkinSbPart* part = StatusPart(window, index, &bar);
    if (part == nullptr || Unwritable(buffer, size))
        return 0;
    return bar->GetPartImage(part, buffer, size);
}

KALVOX_API BOOL SetSkinSbPartToolTip(HWND window, UINT index, const wchar_t* text) {
    CSkinSb* bar = nullptr;
    CSkinSbPart* part = StatusPart(window, index, &bar);
    // The tooltip is set on the part directly and nothing is invalidated, because a tooltip is no
    // part of the bar's own picture.
    return part != nullptr ? part->SetToolTip(text) : FALSE;
}

KALVOX_API BOOL SetSkinSbPartToolTip(HWND window, UINT index, const char* text) {
    // Null is kept as null for the same reason as in SetSkinChildToolTip: it removes the tooltip
    // instead of setting an empty one.
    if (text == nullptr)
        return SetSkinSbPartToolTip(window, index, static_cast<const wchar_t*>(nullptr));
    CConvertedString wide(text);
    return SetSkinSbPartToolTip(window, index, Wide(wide));
}

KALVOX_API int GetSkinSbPartToolTip(HWND window, UINT index, wchar_t* buffer, int size) {
    CSkinSb* bar = nullptr;
    CSkinSbPart* part = StatusPart(window, index, &bar);
    if (part == nullptr || Unwritable(buffer, size))
        return 0;
    return part->GetToolTip(buffer, size);
}
