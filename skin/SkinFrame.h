// The per-window object of the window skin engine: the open definition file, the skin
// image, the frame layouts, the elements, their tooltips and timers, and the services
// the elements reach through the four frame interfaces. Found through the window
// property "SkinFrameData".
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DeferredRelease.h"
#include "core/MemPaint.h"
#include "core/Profile.h"
#include "core/Skin.h"
#include "skin/DropShadow.h"
#include "skin/SkinBase.h"
#include "skin/SkinInterfaces.h"
#include "skin/SkinLayout.h"

class CLayeredBorder;

namespace FWSkin {

class CSkinBtnBase;

inline constexpr wchar_t kSkinFrameProperty[] = L"SkinFrameData";

// Bits of the options word.
enum : DWORD {
    SKINOPT_NOTIFYPAINT = 0x1,
    SKINOPT_NOINACTIVEFADE = 0x2,
    SKINOPT_SHADOW = 0x4,
};

// Ids of the standard elements; the caption buttons use their system commands.
enum : UINT {
    kIdBranding = UINT(-1),
    kIdSizeTopLeft = UINT(-20),
    kIdSizeTop = UINT(-21),
    kIdSizeTopRight = UINT(-22),
    kIdSizeRight = UINT(-24),
    kIdSizeBottomLeft = UINT(-25),
    kIdSizeBottom = UINT(-26),
    kIdSizeBottomRight = UINT(-27),
    kIdCaption = UINT(-28),
    kIdStatusbar = UINT(-29),
    kIdIcon = UINT(-30),
    kIdSizeLeft = UINT(-33),
};

// Wire records of "SFWM_NOTIFY".
struct SkinPaintNotify {
    DWORD size; // 40
    DWORD code; // 1
    DWORD reserved;
    DWORD stage; // 1 before drawing, 2 after the last element
    HDC dc;
    RECT area;
};
struct SkinActivateNotify {
    DWORD size; // 16
    DWORD code; // 2
    DWORD reserved;
    DWORD active;
};
static_assert(sizeof(SkinPaintNotify) == 40 && sizeof(SkinActivateNotify) == 16);

class CSkinFrame : public ISkinFrame,
                   public ISkinPainter,
                   public ISkinToolTipProvider,
                   public ISkinTimerProvider {
public:
    CSkinFrame();
    // The only virtual the frame adds: slot 7 of its first interface.
    virtual ~CSkinFrame();
    CSkinFrame(const CSkinFrame&) = delete;
    CSkinFrame& operator=(const CSkinFrame&) = delete;

    // IUnknown (shared by the four interfaces); the count does not govern the frame's life.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ISkinFrame
    int STDMETHODCALLTYPE IsDebugMode() override;
    HWND STDMETHODCALLTYPE GetHwnd() override;
    Kalvo::ISkin* STDMETHODCALLTYPE GetSkin() override;
    void STDMETHODCALLTYPE Invalidate(const SKINRECT* rect) override;

    // ISkinPainter
    void STDMETHODCALLTYPE PaintBackground(HDC dc, const SKINRECT* area) override;
    void STDMETHODCALLTYPE StretchImage(HDC dc, const SKINRECT* dst, const SKINRECT* src,
                                        BYTE alpha) override;
    void STDMETHODCALLTYPE DrawImage(HDC dc, POINT at, const SKINRECT* src, BYTE alpha) override;

    // ISkinToolTipProvider
    BOOL STDMETHODCALLTYPE AddTool(UINT id, const SKINRECT* rect, const wchar_t* text) override;
    BOOL STDMETHODCALLTYPE RemoveTool(UINT id) override;
    BOOL STDMETHODCALLTYPE SetToolRect(UINT id, const SKINRECT* rect) override;
    BOOL STDMETHODCALLTYPE SetToolText(UINT id, const wchar_t* text) override;
    int STDMETHODCALLTYPE GetToolText(UINT id, wchar_t* buffer, int size) override;
    BOOL STDMETHODCALLTYPE SetToolTextColor(UINT id, COLORREF colour) override;
    COLORREF STDMETHODCALLTYPE GetToolTextColor(UINT id) override;

    // ISkinTimerProvider
    BOOL STDMETHODCALLTYPE SetTimer(ISkinTimerHandler* handler, UINT milliseconds) override;
    BOOL STDMETHODCALLTYPE KillTimer(ISkinTimerHandler* handler) override;

    // Loading and the elements (SkinFrame.cpp).
    BOOL LoadSkin(const wchar_t* path);
    void FreeSkin();
    // False when a painting record's handler removed or reloaded the skin: the paint is
    // then dropped, and the caller does nothing more either.
    bool PaintFrame(HDC dc, BYTE alpha);
    CSkinBase* CreateChild(const char* section, UINT id, BOOL visible, const wchar_t* text);
    BOOL AddChild(const char* section, UINT id, BOOL visible, BOOL redraw, const wchar_t* text);
    CSkinBase* AddBar(const char* name, UINT id);
    void DeleteAllChildren();
    CSkinBase* GetFirstChild();
    CSkinBase* GetNextChild();
    CSkinBase* FindChild(UINT id);
    CSkinLayout* GetLayout(UINT type);
    CSkinLayout* CurrentLayout();
    BOOL SetLayout(UINT type, BOOL relayout);
    void RecalcLayout(int cx, int cy);
    void UpdateWindowRegion();
    CSkinBase* GetPieceAtOrigin(CSkinLayout* layout, const SKINRECT& rect);
    CSkinBase* GetPieceAtPoint(CSkinLayout* layout, POINT point);
    BOOL GetSkinRect(UINT id, RECT* out);
    BOOL SetSkinRect(UINT id, const RECT* rect, BOOL redraw);
    void SetOptions(DWORD value);
    void SetShadowParameters(int darkness, int sharpness, int size, int xOffset, int yOffset,
                             COLORREF colour);
    // The drop shadow and the layered border (SkinFrameShadow.cpp).
    BOOL CreateShadowWindow();
    BOOL UpdateShadow();
    void RenderShadow();
    void RenderShadowBitmap(DWORD* bits, const RECT* windowRect);
    ShadowParameters ShadowSettings() const;
    void DestroyShadowWindow();
    // The layered border's window; null without border object or window.
    HWND LayeredBorderWindow() const;
    // Creates the border object when any layout is translucent; FreeSkin deletes it.
    void CreateLayeredBorder();
    void DeleteLayeredBorder();
    // The border shown for the current layout and state, and painted at the rectangle.
    void ShowLayeredBorder(int x, int y, int cx, int cy, UINT flags);
    // WM_WINDOWPOSCHANGED: the border after a size change (before the region is set), and
    // then the border and the shadow after any change.
    void BorderFollowSize(const WINDOWPOS* pos);
    void CompanionsFollowPosition(const WINDOWPOS* pos, bool sized);
    // The caption drag of a window with a border window; false when not handled.
    BOOL RunBorderMoveLoop(WPARAM command, LPARAM lParam);

    // Attaching (SkinFrameAttach.cpp).
    BOOL Attach(HWND target, BOOL redraw);
    void CreateSizeHandles(BOOL visible);
    void ShowSizeHandles(BOOL show);
    BOOL EnableButton(UINT id, BOOL enable);
    BOOL IsButtonEnabled(UINT id);
    BOOL HasDisabledImage(UINT id);
    // The close button disabled exactly while the system menu's close item is.
    void SyncCloseButton(CSkinBtnBase* button);
    BOOL ShowChild(UINT id, BOOL show);
    // The text of a text element or a text button, what it covered and covers repainted
    // (nothing for a hidden element); false for any other element.
    BOOL SetChildText(UINT id, const wchar_t* text);
    BOOL IsChildVisible(UINT id);
    // The caption buttons shown or hidden for the cached style.
    void ApplyButtonVisibility(UINT which);

    // The window procedure (SkinFrameProc.cpp).
    static LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
    void RelayToolTipEvent(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL StripCaptionStyle();
    void RestoreCaptionStyle();

    HWND window;
    DWORD style;
    DWORD exStyle;
    int width;
    int height;
    wchar_t skinPath[MAX_PATH];
    std::unique_ptr<CProfile> profile;
    Kalvo::CSkin skin;
    int debug;
    ULONG references;
    bool isDialog;
    BOOL active;
    HWND toolTip;
    WNDPROC previousProc;
    bool trackingNonClient;
    bool ownStyleChange;
    DWORD options;
    BOOL themeActive;
    CLayeredBorder* layeredBorder;
    HWND shadowWindow;
    int shadowDarkness;
    int shadowSharpness;
    int shadowSize;
    COLORREF shadowColour;
    int shadowXOffset;
    int shadowYOffset;
    std::vector<std::unique_ptr<CSkinLayout>> layouts;
    UINT currentLayout;
    std::unique_ptr<std::vector<std::unique_ptr<CSkinBase>>> elements;
    size_t cursor;
    CSkinBase* captured;
    std::map<UINT, ISkinTimerHandler*> timers;

    // The frame keeps its tools' texts and colours: the tooltip control's read-back
    // messages copy into the caller's buffer without a bound.
    struct Tool {
        std::wstring text;
        COLORREF colour;
    };
    std::map<UINT, Tool> tools;
    // The caption bits StripCaptionStyle took, for RestoreCaptionStyle.
    DWORD strippedCaption;
    // The library's entries now running on the frame: the frame procedure, the layered
    // border's and the tooltip's, and the skin functions that call out. Removal, reload
    // and WM_NCDESTROY do their visible work at once; the frame, and the layouts, border
    // and elements it lets go of, are freed when the last entry returns.
    CEntryCount entries;

private:
    void ReadShadowSection();
    void RetireChildren();
    void CreateToolTipWindow();
    void SendPaintNotify(DWORD stage, HDC dc);
    void ClipToFrameBand(HDC dc);
    void Detach(HWND next, BOOL redraw);
    void CreateStandardElements();
};

// Takes the frame off its window and releases it; its memory goes with its last entry.
void ReleaseFrame(CSkinFrame* frame, BOOL redraw);

// The frame of a window; null when it has none.
CSkinFrame* FindSkinFrame(HWND window);

// Window coordinates from a screen point of a non-client message (mirrored windows
// count from the right edge).
POINT ScreenToFrame(HWND window, DWORD exStyle, POINT screen);

} // namespace FWSkin
