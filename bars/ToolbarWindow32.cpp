/*
 * Creates a ToolbarWindow32 control, fills it with buttons and images from resources, and turns
 * the control's messages into typed calls. Send carries those calls to the window whose handle
 * Create stored, so Create comes first. LoadToolBar reads a layout resource, has SetButtons
 * rebuild the buttons, then has LoadImageList cut a bitmap strip into their images. The helpers
 * above them load that strip either through LoadImageA or by copying the resource's pixels.
 * Buttons are addressed sometimes by command id and sometimes by position, and CommandToIndex
 * converts the first into the second.
 */
#include "bars/ToolbarWindow32.h"

#include "core/GdiHolders.h"
#include "core/Library.h"

#include <cstring>

namespace {

// LoadToolBar reads a resource of this type as WORDs: the second and third are the image width and
// height, the fourth is the number of ids, and the ids follow.
const LPCSTR kToolbarType = MAKEINTRESOURCEA(241);
// In pixels: for a separator the control takes iBitmap as a width, not as an image index.
constexpr int kSeparatorWidth = 8;
// Pixels of exactly this colour turn transparent in strips that have no alpha channel.
constexpr COLORREF kStripMaskColour = RGB(0xC0, 0xC0, 0xC0);
constexpr DWORD kBitmapHeaderSize = 40;
// Create tells the control sizeof(TBBUTTON), and ShowToolBarText puts sizeof(TBBUTTONINFOA) in
// cbSize. A 32-bit build or changed packing gives other sizes and stops here instead of misreading
// buttons at run time.
static_assert(sizeof(TBBUTTON) == 32, "the control expects the 64-bit TBBUTTON");
static_assert(sizeof(TBBUTTONINFOA) == 48, "the control expects the 64-bit TBBUTTONINFOA");

// A locked resource, freed at the end of the scope.
class LockedResource {
public:
    // A resource that is not found or not loaded leaves data() null and size() 0, so callers test
    // those instead of catching an error.
    LockedResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(instance, name, type);
        if (found == nullptr)
            return;
        loaded_ = LoadResource(instance, found);
        if (loaded_ == nullptr)
            return;
        data_ = LockResource(loaded_);
        size_ = SizeofResource(instance, found);
    }
    ~LockedResource() {
        if (loaded_ != nullptr)
            FreeResource(loaded_);
    }
    // A copy would free the same handle a second time.
    LockedResource(const LockedResource&) = delete;
    LockedResource& operator=(const LockedResource&) = delete;

    // Points into the resource itself, so it must not be used after this object is gone.
    const void* data() const { return data_; }
    DWORD size() const { return size_; }

private:
    HGLOBAL loaded_ = nullptr;
    const void* data_ = nullptr;
    DWORD size_ = 0;
};

// LR_CREATEDIBSECTION keeps the resource's own colour depth instead of converting to the screen's.
// LoadImageList depends on that to recognise a 32-bit strip.
HBITMAP LoadDibSection(HINSTANCE instance, LPCSTR name) {
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

DWORD ColourTableEntries(WORD bitsPerPixel) {
    if (bitsPerPixel == 4)
        return 16;
    return bitsPerPixel == 8 ? 256 : 0;
}

// The resource's own pixels in a DIB section made from its header; a resource shorter
// than its header says gives no bitmap.
HBITMAP CopyBitmapResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    // Stays in scope until the pixels are copied, since info and header point into it.
    LockedResource resource(instance, name, type);
    if (resource.data() == nullptr || resource.size() < kBitmapHeaderSize)
        return nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(resource.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Pixels start after the header and colour table: at 40 + 256 * 4 = 1064 for 8 bits per pixel,
    // at 40 for 32 bits, which has no table.
    const ULONGLONG offset = kBitmapHeaderSize + ColourTableEntries(header.biBitCount) * sizeof(RGBQUAD);
    // DIB rows are padded to whole 4-byte units. A row of 17 pixels at 24 bits is 408 bits, so
    // (408 + 31) / 32 = 13 units, or 52 bytes. The 64-bit arithmetic keeps a large width from
    // wrapping.
    const ULONGLONG stride =
        ((static_cast<ULONGLONG>(abs(header.biWidth)) * header.biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down bitmap. The section is made from the same header, so its
    // rows have the same order and one straight copy is enough.
    const ULONGLONG bytes = static_cast<ULONGLONG>(abs(header.biHeight)) * stride;
    void* bits = nullptr;
    WindowDC screen(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A header that CreateDIBSection rejects gets a second chance with the system's loader.
    if (bitmap == nullptr)
        return LoadDibSection(instance, name);
    // Has to come before the memcpy, which would otherwise read past the resource. A 16 x 16 image
    // at 32 bits needs 40 + 1024 = 1064 bytes.
    if (offset + bytes > resource.size()) {
        DeleteObject(bitmap);
        return nullptr;
    }
    memcpy(bits, static_cast<const BYTE*>(resource.data()) + offset, static_cast<size_t>(bytes));
    return bitmap;
}

// Gives an image list the caller owns, or null if none can be created. ImageList_Add and
// ImageList_AddMasked copy the pixels and split the strip by image.cx, so the strip still belongs
// to the caller.
HIMAGELIST CreateStripList(HBITMAP strip, SIZE image, bool alpha) {
    HIMAGELIST list =
        ImageList_Create(image.cx, image.cy, (alpha ? ILC_COLOR32 : ILC_COLORDDB) | ILC_MASK, 0, 0);
    if (list == nullptr)
        return nullptr;
    // A 32-bit strip carries its transparency in its alpha channel and needs no mask bitmap; other
    // strips get their mask from the key colour.
    if (alpha)
        ImageList_Add(list, strip, nullptr);
    else
        ImageList_AddMasked(list, strip, kStripMaskColour);
    return list;
}

} // namespace

// LoadImageA looks only among resources of the standard bitmap type, so a strip stored under
// another type is copied on every Windows version. The caller deletes the bitmap returned.
HBITMAP LoadToolbarBitmap(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    if (!IsWindows2000() && type == MAKEINTRESOURCEA(2))
        return LoadDibSection(instance, name);
    return CopyBitmapResource(instance, name, type);
}

CToolbarWindow32::CToolbarWindow32() : m_hWnd(nullptr), m_hImageList(nullptr) {}
// Copies the handles, not the control: both objects then drive the same window.
CToolbarWindow32::CToolbarWindow32(const CToolbarWindow32& other) = default;
CToolbarWindow32& CToolbarWindow32::operator=(const CToolbarWindow32& other) = default;
// The window is not destroyed here, so a temporary copy can go away without taking the toolbar
// with it.
CToolbarWindow32::~CToolbarWindow32() {}

// Uses the ANSI entry point, which is why the text messages and structures below are the A
// variants. The call returns only after the control has handled the message, so callers may pass
// pointers to locals.
LRESULT CToolbarWindow32::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CToolbarWindow32::Create(DWORD style, const RECT& rc, HWND parent, UINT id) {
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    // The rectangle holds edges while the call wants a size: left 10 and right 210 give a width of
    // 200. The id travels in the menu parameter, as is usual for child windows.
    m_hWnd = CreateWindowExA(0, "ToolbarWindow32", nullptr, style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             instance, nullptr);
    // The control must know the structure size before the first button is added. If creation
    // failed, the handle is null and the message merely fails.
    SetButtonStructSize(sizeof(TBBUTTON));
    return m_hWnd != nullptr;
}

CToolbarWindow32::operator HWND() const {
    return m_hWnd;
}

// With a null instance the control takes the second field as a bitmap handle; the other overload
// passes a module and a resource id.
int CToolbarWindow32::AddBitmap(int count, HBITMAP bitmap) {
    TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    return static_cast<int>(Send(TB_ADDBITMAP, count, reinterpret_cast<LPARAM>(&add)));
}

int CToolbarWindow32::AddBitmap(int count, UINT id, HINSTANCE instance) {
    TBADDBITMAP add = {instance, id};
    return static_cast<int>(Send(TB_ADDBITMAP, count, reinterpret_cast<LPARAM>(&add)));
}

// TB_SAVERESTOREA serves both directions: TRUE writes the state to the registry value, FALSE in
// RestoreState reads it back.
void CToolbarWindow32::SaveState(HKEY root, LPCSTR subKey, LPCSTR valueName) {
    TBSAVEPARAMSA params = {root, subKey, valueName};
    Send(TB_SAVERESTOREA, TRUE, reinterpret_cast<LPARAM>(&params));
}

void CToolbarWindow32::RestoreState(HKEY root, LPCSTR subKey, LPCSTR valueName) {
    TBSAVEPARAMSA params = {root, subKey, valueName};
    Send(TB_SAVERESTOREA, FALSE, reinterpret_cast<LPARAM>(&params));
}

void CToolbarWindow32::SetColorScheme(COLORREF highlight, COLORREF shadow) {
    COLORSCHEME scheme = {sizeof(COLORSCHEME), highlight, shadow};
    Send(CCM_SETCOLORSCHEME, 0, reinterpret_cast<LPARAM>(&scheme));
}

// Replaces all buttons with one per id, where id 0 means a separator. Ids {100, 0, 101} give image
// 0, a separator and image 1. A count of 0 fails before anything is deleted, so the old buttons
// stay.
BOOL CToolbarWindow32::SetButtons(const WORD* ids, int count) {
    if (count == 0)
        return FALSE;
    // Later buttons move down after each deletion, so removing position 0 as many times as there
    // were buttons empties the bar.
    for (int i = GetButtonCount(); i > 0; --i)
        DeleteButton(0);
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        button.idCommand = ids[i];
        button.fsState = TBSTATE_ENABLED;
        button.iString = -1;
        if (ids[i] != 0) {
            button.fsStyle = BTNS_BUTTON;
            // Only real buttons advance the image index, so the strip has no gap for separators.
            // LoadToolBar counts images by the same rule.
            button.iBitmap = image++;
        } else {
            button.fsStyle = BTNS_SEP;
            button.iBitmap = kSeparatorWidth;
        }
        // A failure here leaves the buttons added so far in place; the old ones are already gone.
        if (!AddButtons(1, &button))
            return FALSE;
    }
    return TRUE;
}

BOOL CToolbarWindow32::LoadToolBar(HINSTANCE instance, LPCSTR name, DWORD) {
    // Must live until the function ends, because ids points into the locked data.
    LockedResource resource(instance, name, kToolbarType);
    const auto* words = static_cast<const WORD*>(resource.data());
    // A layout shorter than its own count would make the ids run past the resource.
    if (words == nullptr || resource.size() < 4 * sizeof(WORD) ||
        resource.size() < (4 + static_cast<DWORD>(words[3])) * sizeof(WORD))
        return FALSE;
    const int count = words[3];
    const WORD* ids = words + 4;
    if (!SetButtons(ids, count))
        return FALSE;
    // Uses the size from the layout; LoadImageList sets it again from the real dimensions of the
    // strip.
    SetBitmapSize({words[1], words[2]});
    // For ids {100, 0, 101} this gives 2. A layout of separators alone gives 0, and LoadImageList
    // then returns FALSE although the buttons are already set.
    UINT images = 0;
    for (int i = 0; i < count; ++i)
        images += ids[i] != 0;
    return LoadImageList(instance, name, images, 0);
}

BOOL CToolbarWindow32::LoadImageList(HINSTANCE instance, LPCSTR bitmapName, UINT count, DWORD) {
    if (count == 0)
        return FALSE;
    // The first load shows the size and depth of the strip; only a 32-bit strip is used as loaded.
    HBITMAP strip = LoadToolbarBitmap(instance, bitmapName, MAKEINTRESOURCEA(2));
    if (strip == nullptr)
        return FALSE;
    BITMAP info = {};
    GetObjectA(strip, sizeof(info), &info);
    const bool alpha = info.bmBitsPixel == 32;
    if (!alpha) {
        // The masked add needs a device-dependent strip.
        DeleteObject(strip);
        strip = static_cast<HBITMAP>(LoadImageA(instance, bitmapName, IMAGE_BITMAP, 0, 0, 0));
        if (strip == nullptr)
            return FALSE;
    }
    GdiObject<HBITMAP> owned(strip);
    // The strip is one row of equally wide images: 96 pixels for 6 images gives 16 each. The early
    // return for a count of 0 protects this division.
    SIZE image = {info.bmWidth / static_cast<LONG>(count), info.bmHeight};
    SetBitmapSize(image);
    HIMAGELIST list = CreateStripList(strip, image, alpha);
    if (list == nullptr)
        return FALSE;
    m_hImageList = list;
    // The control uses the list without taking ownership, so the list must outlive its use there.
    SetImageList(list);
    return TRUE;
}

// Takes each label from the string resource numbered like the button's command, using what follows
// the last newline: "Open a file\nOpen" gives "Open". With show false the text pointer stays null.
// A button whose string is missing or has no newline keeps its text.
void CToolbarWindow32::ShowToolBarText(HINSTANCE instance, BOOL show) {
    for (int i = 0; i < GetButtonCount(); ++i) {
        TBBUTTON button = {};
        // BTNS_BUTTON is 0, so this passes plain push buttons only and skips separators, check
        // buttons and drop-downs.
        if (!GetButton(i, &button) || button.fsStyle != 0)
            continue;
        char text[256] = {};
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_TEXT;
        if (show) {
            if (LoadStringA(instance, button.idCommand, text, sizeof(text)) <= 0)
                continue;
            char* newline = strrchr(text, '\n');
            if (newline == nullptr)
                continue;
            info.pszText = newline + 1;
        }
        SetButtonInfo(button.idCommand, &info);
    }
}

// Like the other state calls down to GetState, this takes a command id, not a position. The flag
// goes in the low word.
int CToolbarWindow32::EnableButton(int id, int enable) {
    return static_cast<int>(Send(TB_ENABLEBUTTON, id, MAKELONG(enable, 0)));
}
int CToolbarWindow32::CheckButton(int id, int check) {
    return static_cast<int>(Send(TB_CHECKBUTTON, id, MAKELONG(check, 0)));
}
int CToolbarWindow32::PressButton(int id, int press) {
    return static_cast<int>(Send(TB_PRESSBUTTON, id, MAKELONG(press, 0)));
}
int CToolbarWindow32::HideButton(int id, int hide) {
    return static_cast<int>(Send(TB_HIDEBUTTON, id, MAKELONG(hide, 0)));
}
int CToolbarWindow32::Indeterminate(int id, int flag) {
    return static_cast<int>(Send(TB_INDETERMINATE, id, MAKELONG(flag, 0)));
}
int CToolbarWindow32::MarkButton(int id, int flag) {
    return static_cast<int>(Send(TB_MARKBUTTON, id, MAKELONG(flag, 0)));
}
int CToolbarWindow32::IsButtonEnabled(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONENABLED, id, 0));
}
int CToolbarWindow32::IsButtonChecked(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONCHECKED, id, 0));
}
int CToolbarWindow32::IsButtonPressed(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONPRESSED, id, 0));
}
int CToolbarWindow32::IsButtonHidden(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONHIDDEN, id, 0));
}
int CToolbarWindow32::IsButtonIndeterminate(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONINDETERMINATE, id, 0));
}
int CToolbarWindow32::IsButtonHighlighted(int id) const {
    return static_cast<int>(Send(TB_ISBUTTONHIGHLIGHTED, id, 0));
}
// Replaces the whole set of state flags, so leaving out TBSTATE_ENABLED disables the button.
int CToolbarWindow32::SetState(int id, UINT state) {
    return static_cast<int>(Send(TB_SETSTATE, id, MAKELONG(state, 0)));
}
int CToolbarWindow32::GetState(int id) const {
    return static_cast<int>(Send(TB_GETSTATE, id, 0));
}
int CToolbarWindow32::AddButtons(int count, TBBUTTON* buttons) {
    return static_cast<int>(Send(TB_ADDBUTTONSA, count, reinterpret_cast<LPARAM>(buttons)));
}
int CToolbarWindow32::InsertButton(int index, TBBUTTON* button) {
    return static_cast<int>(Send(TB_INSERTBUTTONA, index, reinterpret_cast<LPARAM>(button)));
}
// Takes a position, and the buttons after it move down by one.
int CToolbarWindow32::DeleteButton(int index) {
    return static_cast<int>(Send(TB_DELETEBUTTON, index, 0));
}
int CToolbarWindow32::GetButton(int index, TBBUTTON* button) const {
    return static_cast<int>(Send(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(button)));
}
int CToolbarWindow32::GetButtonCount() const {
    return static_cast<int>(Send(TB_BUTTONCOUNT, 0, 0));
}
// An id without a button gives -1, seen here as 0xFFFFFFFF.
UINT CToolbarWindow32::CommandToIndex(UINT id) const {
    return static_cast<UINT>(Send(TB_COMMANDTOINDEX, id, 0));
}
void CToolbarWindow32::Customize() {
    Send(TB_CUSTOMIZE, 0, 0);
}
// The strings lie one after another, each ended by a null, with a second null after the last.
int CToolbarWindow32::AddStrings(LPCSTR strings) {
    return static_cast<int>(Send(TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings)));
}
int CToolbarWindow32::AddString(UINT id, HINSTANCE instance) {
    return static_cast<int>(Send(TB_ADDSTRINGA, reinterpret_cast<WPARAM>(instance), id));
}
int CToolbarWindow32::GetString(int index, LPSTR buffer, int size) {
    return static_cast<int>(Send(TB_GETSTRINGA, MAKEWPARAM(size, index), reinterpret_cast<LPARAM>(buffer)));
}
// The message carries no buffer size, so the caller must provide room for the whole text.
int CToolbarWindow32::GetButtonText(int id, LPSTR buffer) {
    return static_cast<int>(Send(TB_GETBUTTONTEXTA, id, reinterpret_cast<LPARAM>(buffer)));
}
// Takes a position, while GetRect takes a command id.
int CToolbarWindow32::GetItemRect(int index, RECT* rect) const {
    return static_cast<int>(Send(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
}
int CToolbarWindow32::GetRect(int id, RECT* rect) const {
    return static_cast<int>(Send(TB_GETRECT, id, reinterpret_cast<LPARAM>(rect)));
}
void CToolbarWindow32::SetButtonStructSize(int size) {
    Send(TB_BUTTONSTRUCTSIZE, size, 0);
}
// Width goes in the low word and height in the high word: 24 x 22 is sent as 0x00160018.
int CToolbarWindow32::SetButtonSize(SIZE size) {
    return static_cast<int>(Send(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)));
}
int CToolbarWindow32::SetBitmapSize(SIZE size) {
    return static_cast<int>(Send(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)));
}
DWORD CToolbarWindow32::GetButtonSize() const {
    return static_cast<DWORD>(Send(TB_GETBUTTONSIZE, 0, 0));
}
int CToolbarWindow32::SetButtonWidth(int min, int max) {
    return static_cast<int>(Send(TB_SETBUTTONWIDTH, 0, MAKELONG(min, max)));
}
void CToolbarWindow32::AutoSize() {
    Send(TB_AUTOSIZE, 0, 0);
}
HWND CToolbarWindow32::GetToolTips() const {
    return reinterpret_cast<HWND>(Send(TB_GETTOOLTIPS, 0, 0));
}
void CToolbarWindow32::SetToolTips(HWND tooltip) {
    Send(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tooltip), 0);
}
// Changes which window receives the notifications, not the parent in the window tree, and returns
// the previous one.
HWND CToolbarWindow32::SetOwner(HWND owner) {
    return reinterpret_cast<HWND>(Send(TB_SETPARENT, reinterpret_cast<WPARAM>(owner), 0));
}
void CToolbarWindow32::SetRows(int rows, int larger, RECT* rect) {
    Send(TB_SETROWS, MAKEWPARAM(rows, larger), reinterpret_cast<LPARAM>(rect));
}
int CToolbarWindow32::GetRows() const {
    return static_cast<int>(Send(TB_GETROWS, 0, 0));
}
int CToolbarWindow32::SetCmdID(int index, UINT id) {
    return static_cast<int>(Send(TB_SETCMDID, index, id));
}
UINT CToolbarWindow32::GetBitmapFlags() const {
    return static_cast<UINT>(Send(TB_GETBITMAPFLAGS, 0, 0));
}
// A negative result means the point is not on a button that can be pressed, such as on a
// separator.
int CToolbarWindow32::HitTest(POINT* point) const {
    return static_cast<int>(Send(TB_HITTEST, 0, reinterpret_cast<LPARAM>(point)));
}
DWORD CToolbarWindow32::GetExtendedStyle() const {
    return static_cast<DWORD>(Send(TB_GETEXTENDEDSTYLE, 0, 0));
}
// Sets the complete extended style; to add one flag, combine it with GetExtendedStyle first.
DWORD CToolbarWindow32::SetExtendedStyle(DWORD style) {
    return static_cast<DWORD>(Send(TB_SETEXTENDEDSTYLE, 0, style));
}
DWORD CToolbarWindow32::GetStyle() const {
    return static_cast<DWORD>(Send(TB_GETSTYLE, 0, 0));
}
void CToolbarWindow32::SetStyle(DWORD style) {
    Send(TB_SETSTYLE, 0, style);
}
DWORD CToolbarWindow32::GetInsertMarkColor() const {
    return static_cast<DWORD>(Send(TB_GETINSERTMARKCOLOR, 0, 0));
}
DWORD CToolbarWindow32::SetInsertMarkColor(DWORD colour) {
    return static_cast<DWORD>(Send(TB_SETINSERTMARKCOLOR, 0, colour));
}
void CToolbarWindow32::GetInsertMark(TBINSERTMARK* mark) const {
    Send(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(mark));
}
void CToolbarWindow32::SetInsertMark(TBINSERTMARK* mark) {
    Send(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(mark));
}
int CToolbarWindow32::InsertMarkHitTest(POINT* point, TBINSERTMARK* mark) const {
    return static_cast<int>(
        Send(TB_INSERTMARKHITTEST, reinterpret_cast<WPARAM>(point), reinterpret_cast<LPARAM>(mark)));
}
HIMAGELIST CToolbarWindow32::GetImageList() const {
    return reinterpret_cast<HIMAGELIST>(Send(TB_GETIMAGELIST, 0, 0));
}
HIMAGELIST CToolbarWindow32::SetImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(Send(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}
HIMAGELIST CToolbarWindow32::GetHotImageList() const {
    return reinterpret_cast<HIMAGELIST>(Send(TB_GETHOTIMAGELIST, 0, 0));
}
HIMAGELIST CToolbarWindow32::SetHotImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(Send(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}
HIMAGELIST CToolbarWindow32::GetDisabledImageList() const {
    return reinterpret_cast<HIMAGELIST>(Send(TB_GETDISABLEDIMAGELIST, 0, 0));
}
HIMAGELIST CToolbarWindow32::SetDisabledImageList(HIMAGELIST list) {
    return reinterpret_cast<HIMAGELIST>(Send(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}
void CToolbarWindow32::LoadImages(int bitmapId, HINSTANCE instance) {
    Send(TB_LOADIMAGES, bitmapId, reinterpret_cast<LPARAM>(instance));
}
int CToolbarWindow32::SetIndent(int indent) {
    return static_cast<int>(Send(TB_SETINDENT, indent, 0));
}
int CToolbarWindow32::GetMaxTextRows() const {
    return static_cast<int>(Send(TB_GETTEXTROWS, 0, 0));
}
int CToolbarWindow32::SetMaxTextRows(int rows) {
    return static_cast<int>(Send(TB_SETMAXTEXTROWS, rows, 0));
}
// The caller fills in cbSize and dwMask beforehand, as the control uses them to decide which
// fields to return.
int CToolbarWindow32::GetButtonInfo(int id, TBBUTTONINFOA* info) const {
    return static_cast<int>(Send(TB_GETBUTTONINFOA, id, reinterpret_cast<LPARAM>(info)));
}
int CToolbarWindow32::SetButtonInfo(int id, TBBUTTONINFOA* info) {
    return static_cast<int>(Send(TB_SETBUTTONINFOA, id, reinterpret_cast<LPARAM>(info)));
}
DWORD CToolbarWindow32::SetDrawTextFlags(DWORD mask, DWORD flags) {
    return static_cast<DWORD>(Send(TB_SETDRAWTEXTFLAGS, mask, flags));
}
int CToolbarWindow32::GetAnchorHighlight() const {
    return static_cast<int>(Send(TB_GETANCHORHIGHLIGHT, 0, 0));
}
int CToolbarWindow32::SetAnchorHighlight(int flag) {
    return static_cast<int>(Send(TB_SETANCHORHIGHLIGHT, flag, 0));
}
int CToolbarWindow32::GetHotItem() const {
    return static_cast<int>(Send(TB_GETHOTITEM, 0, 0));
}
// Takes a position; -1 leaves no item hot.
int CToolbarWindow32::SetHotItem(int index) {
    return static_cast<int>(Send(TB_SETHOTITEM, index, 0));
}
int CToolbarWindow32::GetMaxSize(SIZE* size) const {
    return static_cast<int>(Send(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(size)));
}
int CToolbarWindow32::MapAccelerator(char ch, UINT* id) {
    return static_cast<int>(Send(TB_MAPACCELERATORA, static_cast<WPARAM>(static_cast<INT_PTR>(ch)),
                                 reinterpret_cast<LPARAM>(id)));
}
// Both arguments are positions, not command ids.
int CToolbarWindow32::MoveButton(UINT from, UINT to) {
    return static_cast<int>(Send(TB_MOVEBUTTON, from, to));
}
DWORD CToolbarWindow32::GetPadding() const {
    return static_cast<DWORD>(Send(TB_GETPADDING, 0, 0));
}
DWORD CToolbarWindow32::SetPadding(int cx, int cy) {
    return static_cast<DWORD>(Send(TB_SETPADDING, 0, MAKELONG(cx, cy)));
}
