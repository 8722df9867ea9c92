// The skinned window's procedure: the non-client area sized, painted and hit-tested from
// the current layout, mouse input routed to the elements, clicks turned into commands,
// and the layout kept in step with the window's size, style and state.
#pragma once

#include <windows.h>

namespace FWSkin {

// One timer on the window while any element animates.
inline constexpr UINT kAnimationTimerId = 0xABBA;
inline constexpr UINT kAnimationInterval = 20;
// An inactive frame is blended at this alpha over white.
inline constexpr BYTE kInactiveFadeAlpha = 192;

// The hit code of a point in window coordinates, as the frame's WM_NCHITTEST answers.
class CSkinFrame;
LRESULT FrameHitTest(CSkinFrame* frame, POINT point);

} // namespace FWSkin
