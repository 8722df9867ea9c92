// Elements that write text into the skinned non-client area: plain texts with their
// own font, colours, alignment, ellipsis and automatic tooltip when the text does not
// fit; an unformatted variant; and links that react to the mouse like hyperlinks.
#pragma once

#include <windows.h>

#include <string>

#include "core/FontSet.h"
#include "skin/SkinBase.h"

namespace FWSkin {

// Flag bits of the text family.
enum : DWORD {
    TXTFLAG_MULTILINE = 0x10000,
    TXTFLAG_CENTER = 0x20000,
    TXTFLAG_TOP = 0x40000,
    TXTFLAG_BOTTOM = 0x80000,
    TXTFLAG_RIGHT = 0x100000,
};

inline constexpr COLORREF kDefaultTextColor = 0x010101;
inline constexpr COLORREF kNoShadow = 0xFFFFFFFF;

class CSkinTxt : public CSkinBase {
public:
    CSkinTxt(ISkinFrame* owner, UINT id);
    ~CSkinTxt() override;

    BOOL Load(CProfile* profile, const char* section, const wchar_t* text) override;
    // A tooltip set from outside is never replaced by the automatic one.
    BOOL SetToolTip(const wchar_t* text) override;
    void Draw(HDC dc, bool paintBackground) override;
    void EndLayout(int cx, int cy) override;

    // Null empties the text.
    BOOL SetText(const wchar_t* newText);
    // Null buffer: the text's length; else the copied length.
    int GetText(wchar_t* buffer, int size) const;
    // 0 keeps the font's size.
    void SetFontSize(int points);
    // The size the text needs, wrapped at the element width when MultiLine.
    SIZE MeasureText();
    // How many leading characters fit in the rectangle.
    int CountFittingChars();
    void UpdateAutoToolTip();

    std::wstring text;
    CFontSet font;
    COLORREF textColor;
    COLORREF shadowColor;
    DWORD attributes;
    int pointSize;
    int margins[4]; // left, right, top, bottom
    bool autoToolTip;

protected:
    bool IsMultiLine() const { return (flags & TXTFLAG_MULTILINE) != 0; }
    bool CanDraw(HDC dc) const;
    DWORD LineFormat() const;
};

// Draws its text as it is, in the whole rectangle, with prefix processing.
class CSkinTxtHtml : public CSkinTxt {
public:
    using CSkinTxt::CSkinTxt;
    void Draw(HDC dc, bool paintBackground) override;
};

class CSkinLink : public CSkinTxt, public IMouseSupport {
public:
    CSkinLink(ISkinFrame* owner, UINT id);
    ~CSkinLink() override;

    BOOL Load(CProfile* profile, const char* section, const wchar_t* text) override;

    // Null empties the target.
    BOOL SetLink(const wchar_t* target);
    int GetLink(wchar_t* buffer, int size) const;

    BOOL OnMouseMove(int x, int y) override;
    BOOL OnMouseLeave() override;
    CSkinBase* OnLButtonDown(int x, int y) override;
    CSkinBase* OnLButtonUp(int x, int y) override;
    void OnCaptureChanged() override;
    BOOL OnSetCursor() override;
    BOOL OnAnimationTimer() override;

    BOOL hot;
    BOOL pressed;
    BOOL visited;
    std::wstring link;
    COLORREF visitedColor;
    COLORREF hotColor;
    COLORREF normalColor;
    DWORD normalAttributes;
    DWORD hotAttributes;
};

// Creators for the frame's factory of definition-file sections (" Text", " Html", " Link").
CSkinBase* CreateSkinText(ISkinFrame* owner, UINT id);
CSkinBase* CreateSkinHtml(ISkinFrame* owner, UINT id);
CSkinBase* CreateSkinLink(ISkinFrame* owner, UINT id);

// Copies a wide string into a caller's buffer as the text getters do: null buffer, the
// full length; else at most size - 1 characters and the length copied.
int CopyTextOut(const std::wstring& text, wchar_t* buffer, int size);

} // namespace FWSkin
