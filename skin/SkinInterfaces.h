// The services a skin frame offers its elements, and the two mix-ins through which the
// frame drives mouse-aware and timed elements. The four frame interfaces keep the COM
// layout; the frame answers each through QueryInterface of any of them.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "KalvoxInterfaces.h"

namespace FWSkin {

inline constexpr GUID IID_ISkinFrame = {
    0x47B2EFD1, 0x93AE, 0x4D1B, {0xBB, 0x6A, 0x16, 0x02, 0xFD, 0xED, 0xAD, 0x4B}};
inline constexpr GUID IID_ISkinPainter = {
    0xF25BED43, 0x6319, 0x4C80, {0x9A, 0x51, 0xB5, 0x2F, 0xC2, 0xEC, 0x3A, 0x54}};
inline constexpr GUID IID_ISkinToolTipProvider = {
    0x5E4E8A0B, 0xA03A, 0x44CF, {0x8D, 0x73, 0x91, 0x92, 0x6C, 0xC4, 0xD7, 0xE3}};
inline constexpr GUID IID_ISkinTimerProvider = {
    0x3CDDB5EC, 0xC2C5, 0x4316, {0x82, 0xDC, 0x4D, 0xD2, 0xB4, 0x63, 0x55, 0x60}};

// Rectangles are window coordinates: pixels from the window rectangle's top-left corner.
struct ISkinFrame : public IUnknown {
    virtual int STDMETHODCALLTYPE IsDebugMode() = 0;
    virtual HWND STDMETHODCALLTYPE GetHwnd() = 0;
    // The frame's skin image; no reference is added.
    virtual Kalvo::ISkin* STDMETHODCALLTYPE GetSkin() = 0;
    // Null repaints the whole frame.
    virtual void STDMETHODCALLTYPE Invalidate(const SKINRECT* rect) = 0;
};

// Draws pieces of the frame's skin image.
struct ISkinPainter : public IUnknown {
    virtual void STDMETHODCALLTYPE PaintBackground(HDC dc, const SKINRECT* area) = 0;
    virtual void STDMETHODCALLTYPE StretchImage(HDC dc, const SKINRECT* dst, const SKINRECT* src,
                                                BYTE alpha) = 0;
    virtual void STDMETHODCALLTYPE DrawImage(HDC dc, POINT at, const SKINRECT* src, BYTE alpha) = 0;
};

// One tool per element, keyed by the element's tool key (its id unless two elements share
// one id).
struct ISkinToolTipProvider : public IUnknown {
    virtual BOOL STDMETHODCALLTYPE AddTool(UINT id, const SKINRECT* rect, const wchar_t* text) = 0;
    virtual BOOL STDMETHODCALLTYPE RemoveTool(UINT id) = 0;
    virtual BOOL STDMETHODCALLTYPE SetToolRect(UINT id, const SKINRECT* rect) = 0;
    virtual BOOL STDMETHODCALLTYPE SetToolText(UINT id, const wchar_t* text) = 0;
    virtual int STDMETHODCALLTYPE GetToolText(UINT id, wchar_t* buffer, int size) = 0;
    virtual BOOL STDMETHODCALLTYPE SetToolTextColor(UINT id, COLORREF colour) = 0;
    // 0xFF000000: the tooltip's default colour.
    virtual COLORREF STDMETHODCALLTYPE GetToolTextColor(UINT id) = 0;
};

// Called by the frame for the timer the handler registered; FALSE stops that timer.
class ISkinTimerHandler {
public:
    virtual BOOL OnTimer() = 0;

protected:
    ~ISkinTimerHandler() = default;
};

struct ISkinTimerProvider : public IUnknown {
    virtual BOOL STDMETHODCALLTYPE SetTimer(ISkinTimerHandler* handler, UINT milliseconds) = 0;
    // TRUE when the handler had a running timer.
    virtual BOOL STDMETHODCALLTYPE KillTimer(ISkinTimerHandler* handler) = 0;
};

class CSkinBase;

// Mouse input the frame routes to an element, in window coordinates. A nonzero result
// of the move, leave and animation-timer calls asks the frame to run its animation timer.
class IMouseSupport {
public:
    virtual BOOL OnMouseMove(int x, int y) = 0;
    virtual BOOL OnMouseLeave() = 0;
    // Non-null: the element takes the press and the frame captures the mouse for it.
    virtual CSkinBase* OnLButtonDown(int x, int y) = 0;
    // The clicked element (its id is the command), or null for no click.
    virtual CSkinBase* OnLButtonUp(int x, int y) = 0;
    virtual void OnCaptureChanged() = 0;
    // Nonzero: the element has set the cursor.
    virtual BOOL OnSetCursor() = 0;
    virtual BOOL OnAnimationTimer() = 0;

protected:
    ~IMouseSupport() = default;
};

} // namespace FWSkin
