// The scroll part of the explorer bar: two 12-pixel buttons in the non-client area above
// and below the client area that scroll the content while the mouse rests on them.
#pragma once

#include <windows.h>

class CDirectUIScroll {
public:
    enum { kButtonHeight = 12, kStep = 5, kDelayTimer = 1, kRepeatTimer = 2 };
    enum ButtonState { kHidden = 0, kShown = 1, kHot = 2 };

    CDirectUIScroll();
    CDirectUIScroll(const CDirectUIScroll&) = delete;
    CDirectUIScroll& operator=(const CDirectUIScroll&) = delete;

    // The height of the scrolled content.
    virtual int GetContentHeight() = 0;

    // Either rectangle may be null.
    void GetButtonRects(RECT* up, RECT* down, bool windowCoordinates) const;
    void DrawArrow(HDC dc, COLORREF colour, const RECT* rect, bool up) const;
    void DrawButton(HDC dc, RECT* rect, bool up, int state) const;
    // 0 the up button, 1 the down button, -1 neither; the point in client coordinates.
    int HitTestButtons(POINT point) const;
    void UpdateButtons(int maxScroll);
    void ScrollStep(bool down);
    void SetScrollPos(int position);
    int GetMaxScroll();
    void RefreshScroll();

    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM region);
    void OnButtonsMouseMove(POINT client);
    LRESULT OnNcMouseMove(WPARAM hitCode, LPARAM screenPoint);
    LRESULT OnNcHitTest(LPARAM screenPoint);
    LRESULT OnTimer(WPARAM id);
    // The hover auto-scroll ends with the capture it holds, however the capture was lost.
    LRESULT OnCaptureChanged(HWND newCapture);
    LRESULT OnSize();

    HWND window;
    COLORREF normalBackground[2];
    COLORREF hotBackground[2];
    COLORREF normalArrow;
    COLORREF hotArrow;
    int scrollPos;
    int contentHeight;
    int upState;
    int downState;
    int scrollDirection; // 1 down, 0 up, -1 before the first step
    bool hoverCapture;

protected:
    // The bar is deleted through its own type, never through the scroll part.
    ~CDirectUIScroll() = default;

private:
    void DrawButtons(HDC windowDC) const;
    void UnhotButtons();
    void StopHover();
};
