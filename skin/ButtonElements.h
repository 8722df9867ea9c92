// Pressable elements of a skinned frame: the state machine, hand cursor and hover fade
// shared by both kinds; buttons that draw one of four pictures cut from the skin image;
// and text buttons with a three-piece background that widen to fit their text.
#pragma once

#include <windows.h>

#include "skin/SkinBase.h"
#include "skin/TextElements.h"

namespace FWSkin {

// State bits of a button.
enum : DWORD {
    BTNSTATE_HOT = 0x1,
    BTNSTATE_PUSHED = 0x2,
    BTNSTATE_CAPTURED = 0x8,
    BTNSTATE_DISABLED = 0x10,
};

// Flag bits of the buttons.
enum : DWORD {
    BTNFLAG_FXFADING = 0x10000,
    BTNFLAG_EXPANDLEFT = 0x1000000,
};

// The looks of a button, in the order of its pictures and styles.
enum ButtonLook { LOOK_NORMAL, LOOK_HOT, LOOK_PUSHED, LOOK_DISABLED, LOOK_COUNT };

class CSkinBtnBase : public CSkinBase, public IMouseSupport {
public:
    CSkinBtnBase(ISkinFrame* owner, UINT id);

    void Draw(HDC dc, bool paintBackground) override = 0;
    // Showing a hidden button gives its tool back only while it is enabled.
    void ClearFlags(DWORD mask) override;

    virtual BOOL TestState(DWORD mask);
    virtual void SetState(DWORD mask);
    virtual void ClearState(DWORD mask);
    virtual int GetCursorType();
    virtual void SetCursorType(int type);
    virtual void SetPushed(BOOL pushed);
    // TRUE when a fade started and the frame must run its animation timer.
    virtual BOOL StartFade(int steps);
    virtual BOOL IsFading();
    virtual void StopFade();

    BOOL OnMouseMove(int x, int y) override;
    BOOL OnMouseLeave() override;
    CSkinBase* OnLButtonDown(int x, int y) override;
    CSkinBase* OnLButtonUp(int x, int y) override;
    void OnCaptureChanged() override;
    BOOL OnSetCursor() override;
    BOOL OnAnimationTimer() override;

    DWORD state;
    int cursorType;
    int fadeAlpha;
    int fadeStep;

protected:
    // The look the state asks for: disabled, else pushed, else hot, else normal.
    ButtonLook CurrentLook() const;
    // "Cursor" and "Style" of the selected section.
    void LoadCursorAndStyle(CProfile* profile);
};

class CSkinBtn : public CSkinBtnBase {
public:
    CSkinBtn(ISkinFrame* owner, UINT id);

    BOOL Load(CProfile* profile, const char* section, const wchar_t* text) override;
    void Draw(HDC dc, bool paintBackground) override;

    SKINRECT images[LOOK_COUNT]; // sources in the skin image
};

struct TEXTSTYLE {
    COLORREF textColor;
    COLORREF shadowColor; // kNoShadow: none
    DWORD attributes;
    int pointSize; // 0 keeps the size
    char face[32];
};

class CSkinTxtBtn : public CSkinBtnBase {
public:
    enum Piece { PIECE_LEFT, PIECE_MIDDLE, PIECE_RIGHT, PIECE_COUNT };

    CSkinTxtBtn(ISkinFrame* owner, UINT id);
    ~CSkinTxtBtn() override;

    BOOL Load(CProfile* profile, const char* section, const wchar_t* text) override;
    void Draw(HDC dc, bool paintBackground) override;
    void BeginLayout() override;
    void EndLayout(int cx, int cy) override;

    // Reads the state section "<section>.<state>" when it exists.
    void LoadState(CProfile* profile, const char* section, const char* stateName,
                   SKINRECT pieces[PIECE_COUNT], TEXTSTYLE* style);
    BOOL SetText(const wchar_t* newText);
    int GetText(wchar_t* buffer, int size) const;

    CSkinTxt text;
    TEXTSTYLE styles[LOOK_COUNT];
    SKINRECT images[LOOK_COUNT][PIECE_COUNT];

private:
    void PlaceLabel();
    void ApplyFont(const TEXTSTYLE& style);
    void ApplyStyle(ButtonLook look);
    void BuildRegion();

    // The look whose font the text has; a font is made again only when it changes.
    int fontLook;
};

// Creators for the frame's factory of definition-file sections (" Button", " TextButton").
CSkinBase* CreateSkinButton(ISkinFrame* owner, UINT id);
CSkinBase* CreateSkinTextButton(ISkinFrame* owner, UINT id);

} // namespace FWSkin
