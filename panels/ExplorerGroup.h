// The item engine of the explorer bar: the look data shared by a bar's groups and items,
// the groups with their items, and how each look measures them.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "core/FontSet.h"
#include "core/PtrArray.h"
#include "core/Skin.h"
#include "KalvoxPanels.h"

#include <algorithm>

// Heights and positions in a bar's content stop at 2^27 - 1 pixels, so that the sums of
// heights from a hostile definition file cannot wrap into negative rectangles.
constexpr int kMaxContentExtent = (1 << 27) - 1;

// A sum of heights, within 0 and the limit.
inline int ClampExtent(LONGLONG height) {
    return static_cast<int>(std::clamp<LONGLONG>(height, 0, kMaxContentExtent));
}

// The edge height below top, within the limit either way (tops above the content are
// negative while a slide runs).
inline int EdgeBelow(LONGLONG top, LONGLONG height) {
    return static_cast<int>(std::clamp<LONGLONG>(top + height, -kMaxContentExtent, kMaxContentExtent));
}

// The pieces and text settings of one state of a header or item in the image look.
struct EBLOOK {
    SKINRECT left;
    SKINRECT middle;
    SKINRECT right;
    COLORREF textColor;
    DWORD textAttributes; // CFontSet attribute bits
    int textLeftMargin;   // -1: not set
    int textRightMargin;  // -1: not set
};

struct ColorSchemeLook {
    COLORREF border; // 0xFFFFFFFF: none
    COLORREF background[2];
    COLORREF textColor;
    DWORD textAttributes;
    SKINRECT icon;
};

struct ColorSchemeGroup {
    enum Look {
        HeaderCollapsed,
        HeaderCollapsedHot,
        HeaderExpanded,
        HeaderExpandedHot,
        ItemNormal,
        ItemHot,
        ItemSelected,
        ItemSelectedHot,
        ItemDisabled,
        LookCount
    };
    char* name;
    ColorSchemeLook looks[LookCount];
};

// The scheme of every colour-scheme group that has none of its own.
extern const ColorSchemeGroup g_BuiltInColorScheme;

class DirectUIScheme {
public:
    enum Look { SystemColours = 0, ThemeColours = 1, ImageDefinition = 2, ColorSchemeDefinition = 3 };
    enum LookIndex {
        ExpandedGroup,
        CollapsedGroup,
        HotExpandedGroup,
        HotCollapsedGroup,
        Item,
        SelectedItem,
        HotItem,
        HotSelectedItem,
        LastItem,
        RootItem = 12,
        LookCount = 16
    };
    enum ImageRect {
        HeaderPictureCollapsed,
        HeaderPictureHotCollapsed,
        HeaderPictureExpanded,
        HeaderPictureHotExpanded,
        ItemPictureNormal,
        ItemPictureHot,
        ItemPictureSelected,
        ItemPictureHotSelected,
        Pictograms,
        ImageRectCount
    };

    DirectUIScheme();
    ~DirectUIScheme();
    DirectUIScheme(const DirectUIScheme&) = delete;
    DirectUIScheme& operator=(const DirectUIScheme&) = delete;

    // The group's own scheme, or the built-in one for -1 or an index that names none.
    const ColorSchemeGroup* GetScheme(int index) const;
    // The system's menu and caption heights, which the system-colour and theme looks size
    // by; while a PaintMetricsHold lives, each is read once (a display query is slow
    // under Wine and a paint asks for them at every group and item).
    int MenuHeight() const;
    int CaptionHeight() const;

    HWND window;
    HIMAGELIST itemImages; // owned
    int look;
    Kalvo::CSkin definitionImage; // held by value: its end releases its cache entry
    COLORREF background[2];
    bool verticalBackground;
    EBLOOK looks[LookCount];
    SKINRECT imageRects[ImageRectCount];
    CFontSet itemFont;
    CFontSet headerFont;
    CPtrArray<ColorSchemeGroup> colorSchemes;
    struct HeldMetrics {
        bool held;
        int menuHeight; // -1 until read
        int captionHeight;
    };
    mutable HeldMetrics heldMetrics = {false, -1, -1};
};

// Holds the scheme's system metrics still for one paint or layout pass.
class PaintMetricsHold {
public:
    explicit PaintMetricsHold(const DirectUIScheme& scheme) : scheme_(scheme), saved_(scheme.heldMetrics) {
        scheme.heldMetrics = {true, -1, -1};
    }
    ~PaintMetricsHold() { scheme_.heldMetrics = saved_; }
    PaintMetricsHold(const PaintMetricsHold&) = delete;
    PaintMetricsHold& operator=(const PaintMetricsHold&) = delete;

private:
    const DirectUIScheme& scheme_;
    DirectUIScheme::HeldMetrics saved_;
};

class CDirectUIItem {
public:
    enum State : DWORD { Selected = 1, Disabled = 4, Hot = 0x40 };

    CDirectUIItem(DirectUIScheme* owner, const wchar_t* text, UINT id, int image);
    virtual ~CDirectUIItem();
    CDirectUIItem(const CDirectUIItem&) = delete;
    CDirectUIItem& operator=(const CDirectUIItem&) = delete;

    virtual HCURSOR GetCursor();
    virtual bool OnSetCursor();
    virtual BOOL OnClick();
    virtual BOOL OnLButtonDown();
    virtual BOOL OnMouseLeave();
    virtual BOOL OnMouseEnter();
    virtual BOOL OnDeselect();
    virtual BOOL Enable(BOOL enable);
    virtual BOOL HitTest(POINT point);
    virtual void Draw(HDC dc, RECT* rect, bool last, bool root, const ColorSchemeLook* itemLooks);
    virtual int CalcHeight(HDC dc, bool last, bool root);
    virtual const RECT* GetRect();
    virtual int CalcIdealWidth(HDC dc);

    void SetText(const wchar_t* newText);
    bool SetImageEffect(DWORD effect, BYTE alpha);
    // The item's picture as an icon that the caller owns; null without a definition image.
    HICON CreateIcon();
    const wchar_t* GetText() const { return text != nullptr ? text : L""; }

    wchar_t* text;
    int image;
    UINT id;
    DWORD state;
    DirectUIScheme* owner;
    RECT rect;
    int height;
    DWORD imageEffect;
    BYTE imageAlpha;
    ULONG64 userData;
};

// A label: shows its text and takes no part in the mouse handling.
class CDirectUIItemStatic : public CDirectUIItem {
public:
    CDirectUIItemStatic(DirectUIScheme* owner, const wchar_t* text, UINT id);

    HCURSOR GetCursor() override;
    bool OnSetCursor() override;
    BOOL OnClick() override;
    BOOL OnMouseLeave() override;
    BOOL OnMouseEnter() override;
};

class CDirectUIGroup {
public:
    enum State : DWORD { Hot = 0x40 };

    CDirectUIGroup(DirectUIScheme* owner, const wchar_t* text, UINT id);
    ~CDirectUIGroup();
    CDirectUIGroup(const CDirectUIGroup&) = delete;
    CDirectUIGroup& operator=(const CDirectUIGroup&) = delete;

    void SetText(const wchar_t* newText);
    const wchar_t* GetText() const { return text != nullptr ? text : L""; }
    // False when the item cannot be stored; the caller keeps it then.
    bool InsertItem(int position, CDirectUIItem* item);
    void DeleteAllItems();
    BOOL DeleteItem(UINT itemId);
    CDirectUIItem* DetachItem(UINT itemId);
    CDirectUIItem* FindItem(UINT itemId) const;
    int FindItemIndex(UINT itemId) const;
    UINT GetItemId(int index) const;
    UINT GetNextItemId(UINT itemId) const;
    // Index, text, id, image and user data of the item at the position; the other fields
    // are left alone.
    bool GetItemInfo(int index, EBITEM* info) const;
    BOOL HitTestHeader(POINT point) const;
    CDirectUIItem* HitTestItems(POINT point) const;
    BOOL Expand(BOOL expand);
    void Toggle();
    int GetHeaderHeight() const;
    void Measure(HDC dc);
    int GetHeight();
    int CalcIdealWidth(HDC dc);
    const RECT* GetItemRect(UINT itemId) const;
    bool ShowHeader(bool show);
    bool SetItemData(UINT itemId, ULONG64 data);
    bool GetItemData(UINT itemId, ULONG64* data) const;
    bool SetItemImageEffect(UINT itemId, DWORD effect, BYTE alpha);
    BOOL EnableItem(UINT itemId, BOOL enable);
    // Measures, paints the header and the items, and records their rectangles.
    void Draw(HDC dc, const RECT* groupRect);
    // Empties the recorded rectangles of a group that a paint leaves out.
    void ForgetRects();

    DWORD state;
    wchar_t* text;
    int headerImage;
    int height;
    RECT headerRect;
    BOOL collapsed;
    BOOL dirty;
    UINT id;
    DirectUIScheme* owner;
    bool headerShown;
    ULONG64 userData;
    int schemeIndex;
    CPtrArray<CDirectUIItem> items;

private:
    int HeaderTextWidth(HDC dc) const;
    void DrawSystemHeader(HDC dc, const RECT& g);
    void DrawThemeHeader(HDC dc, const RECT& g);
    int DrawImageHeader(HDC dc, const RECT& g);
    void DrawSchemeHeader(HDC dc, const RECT& g, const ColorSchemeGroup* scheme);
    void DrawItems(HDC dc, int left, int right, int top, const ColorSchemeLook* itemLooks);
};

// The width of text on one line in the font, measured with DrawTextW or DrawTextExW.
int MeasureTextWidth(HDC dc, HFONT font, const wchar_t* text, UINT format, bool extended);
