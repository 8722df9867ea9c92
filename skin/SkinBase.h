// The base of every skin element: id, rectangle, hit region, flags, the two anchors
// that make the rectangle follow the frame pieces, and the element's tooltip.
#pragma once

#include <windows.h>

#include "skin/SkinInterfaces.h"

class CProfile;

namespace FWSkin {

// Flag bits common to every element; bits from 0x10000 up belong to the classes.
enum : DWORD {
    SKINFLAG_HIDDEN = 0x1,
    SKINFLAG_XCENTER = 0x2,
    SKINFLAG_YCENTER = 0x4,
};

inline constexpr COLORREF kNoToolTipColor = 0xFF000000;

inline RECT ToRect(const SKINRECT& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

class CSkinBase {
public:
    CSkinBase(ISkinFrame* owner, UINT id);
    virtual ~CSkinBase();
    CSkinBase(const CSkinBase&) = delete;
    CSkinBase& operator=(const CSkinBase&) = delete;

    // Selects the section and reads "Window"; never fails. The text is for the classes.
    virtual BOOL Load(CProfile* profile, const char* section, const wchar_t* text);
    // Null removes the tooltip. TRUE while the element holds a tooltip provider.
    virtual BOOL SetToolTip(const wchar_t* text);
    virtual int GetToolTip(wchar_t* buffer, int size);
    virtual BOOL HasToolTip();
    virtual BOOL SetToolTipTextColor(COLORREF colour);
    virtual COLORREF GetToolTipTextColor();
    virtual void Draw(HDC dc, bool paintBackground);
    // Puts the rectangle into the anchor-relative form while the pieces keep their places.
    virtual void BeginLayout();
    // Back to window coordinates from the pieces' new places; centres against cx, cy.
    virtual void EndLayout(int cx, int cy);
    virtual BOOL HitTest(int x, int y);
    virtual void Invalidate();
    // The rectangle is taken in the element's anchor-relative form.
    virtual void SetRect(const SKINRECT* newRect);
    virtual void OnPropertiesChanged(DWORD changed);
    virtual BOOL TestFlags(DWORD mask);
    virtual void SetFlags(DWORD mask);
    virtual void ClearFlags(DWORD mask);

    bool IsHidden() const { return (flags & SKINFLAG_HIDDEN) != 0; }

    ISkinFrame* owner;
    UINT id;
    SKINRECT rect;
    HRGN region;
    DWORD flags;
    CSkinBase* anchor1;
    CSkinBase* anchor2;
    ISkinPainter* painter;
    ISkinToolTipProvider* toolTipProvider;
    DWORD properties;
    // The key of the element's tool: its id, except where two elements share an id
    // (a bar part and its text) and each needs a tool of its own.
    UINT toolKey;
};

// The tool key of an element that shares its id with another element holding a tool of
// its own (the text of a bar part, the label of a text button).
inline constexpr UINT InnerToolKey(UINT id) {
    return id ^ 0x80000000u;
}

// Element coordinates from a file or a caller stay within 16 bits, their sign kept, so
// that the sums of a few of them never overflow an int.
inline constexpr int kMinCoordinate = -32768;
inline constexpr int kMaxCoordinate = 32767;
int ClampCoordinate(long long value);
// Reads four values of the selected section, each clamped; false when the key is absent.
bool ReadElementRect(CProfile* profile, const char* key, int out[4]);

// The anchor-relative form of rect to window coordinates, and back.
void ApplyAnchors(const CSkinBase* anchor1, const CSkinBase* anchor2, SKINRECT* rect);
void RemoveAnchors(const CSkinBase* anchor1, const CSkinBase* anchor2, SKINRECT* rect);

// Outlines the rectangle with a stock brush without clearing the alpha bytes under it.
void DrawDebugOutline(HDC dc, const SKINRECT& rect, int stockBrush);

} // namespace FWSkin
