// Binding a loaded frame to a window and letting go of it: the layout for the window's
// style, the subclass, the standard elements and their states.
#pragma once

#include <windows.h>

namespace FWSkin {

// While the frame's procedure stays in a window's chain under a subclass installed later,
// this property holds the procedure it passes messages to.
inline constexpr wchar_t kSkinChainProperty[] = L"SkinFrameChain";

struct StandardElement {
    const char* section;
    UINT id;
};
// The eight size handles in their order of creation and of showing.
extern const StandardElement kSizeHandles[8];

// Which caption buttons ApplyButtonVisibility sets.
enum : UINT {
    kShowMinimize = 1,
    kShowMaximize = 2, // the maximize and the restore button
    kShowClose = 4,
    kShowAllButtons = 7,
};

// The style admits a caption: all of WS_CAPTION, or an overlapped window.
inline bool HasCaptionStyle(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION || !(style & (WS_POPUP | WS_CHILD));
}

// Visual styles active, on the systems that have them; elsewhere the flag keeps its value.
void ReadThemeActive(BOOL* themeActive);

} // namespace FWSkin
