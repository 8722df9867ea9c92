// The two companion windows a frame keeps in step with its window: the drop shadow and
// the layered border of a translucent skin.
#pragma once

#include <windows.h>

namespace FWSkin {

// The style bits the border window takes over from the skinned window at a style change.
inline constexpr DWORD kBorderBoxStyle = 0xF0000;

} // namespace FWSkin
