/*
 * Offers a window's skin frame to the dialog code as three plain functions, bundled into one
 * DialogFrameSkinner that a static object takes during static initialisation. Both readers look
 * the frame up again on each call and return false or null when there is none.
 */
#include "skin/DialogFrameSkinner.h"

#include "core/ComponentRegistry.h"
#include "skin/SkinFrame.h"
#include "skin/SkinFunctions.h"

namespace FWSkin {

BOOL ApplyDialogFrameSkin(HWND window, const char* path) {
    return SetWindowSkin(window, path);
}

bool GetDialogFrameBorders(HWND window, RECT* thickness) {
    CSkinFrame* frame = FindSkinFrame(window);
    CSkinLayout* layout = frame != nullptr ? frame->CurrentLayout() : nullptr;
    if (layout == nullptr || thickness == nullptr)
        return false;
    *thickness = {layout->GetLeftBorder(), layout->GetTopBorder(), layout->GetRightBorder(),
                  layout->GetBottomBorder()};
    return true;
}

Kalvo::ISkin* GetDialogFrameImage(HWND window) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->GetSkin() : nullptr;
}

namespace {

const DialogFrameSkinnerRegistration kRegistration(DialogFrameSkinner{
    ApplyDialogFrameSkin, GetDialogFrameBorders, GetDialogFrameImage});

} // namespace

} // namespace FWSkin
