// The layered border of a translucent skin: a layered popup right behind the skinned
// window that shows the painted frame with per-pixel alpha and passes the non-client
// input it receives on to the skinned window.
#pragma once

#include <windows.h>

#include "skin/SkinInterfaces.h"

namespace FWSkin {
class CSkinFrame;
}

inline constexpr char kLayeredBorderClass[] = "Kalvo::LayeredBorder";
inline constexpr wchar_t kLayeredFrameProperty[] = L"Kalvo::LayeredFrameData";

// Flags of CLayeredBorder::Update.
enum : UINT {
    BORDER_KEEPPOSITION = 1,
    BORDER_KEEPSIZE = 2,
};

class CLayeredBorder {
public:
    explicit CLayeredBorder(FWSkin::CSkinFrame* frame);
    ~CLayeredBorder();
    CLayeredBorder(const CLayeredBorder&) = delete;
    CLayeredBorder& operator=(const CLayeredBorder&) = delete;

    void Show(BOOL show);
    // The frame lets go of the border: the window and the tooltip's subclass go and a
    // running move loop stops; the object itself is freed later.
    void Retire();
    BOOL IsWindow();
    void RequestUpdate(const SKINRECT* rect);
    BOOL Update(int x, int y, int cx, int cy, UINT flags);
    void TrackMouseLeave(TRACKMOUSEEVENT* track);
    BOOL MoveLoop(HWND target, UINT command, int x, int y);
    void SubclassToolTip(HWND tip);
    void UnsubclassToolTip();
    static LRESULT CALLBACK ToolTipWndProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WndProc(HWND border, UINT message, WPARAM wParam, LPARAM lParam);

    FWSkin::CSkinFrame* frame;
    HWND window;
    bool tracking;
    bool updatePosted;
    bool moving;
    HWND toolTip;
    WNDPROC previousToolTipProc;

private:
    void MoveBoth(HWND target, const RECT& rect);
};
