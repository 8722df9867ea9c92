#include "skin/SkinFunctions.h"

#include "core/StringConvert.h"
#include "skin/SkinFrame.h"

using FWSkin::CSkinFrame;
using FWSkin::FindSkinFrame;
using FWSkin::ReleaseFrame;

KALVOX_API BOOL SetWindowSkin(HWND window, const wchar_t* file) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (file == nullptr) {
        if (frame == nullptr)
            return FALSE;
        ReleaseFrame(frame, TRUE);
        return TRUE;
    }
    if (!IsWindow(window))
        return FALSE;
    if (frame == nullptr)
        frame = new CSkinFrame();
    // Attaching sends the window messages whose handlers may take the skin off again.
    CEntryGuard<CSkinFrame> entry(frame);
    if (frame->LoadSkin(file) && frame->Attach(window, TRUE) && !entry.Released())
        return TRUE;
    // A skin that was on the window before is gone after a failed reload.
    ReleaseFrame(frame, TRUE);
    return FALSE;
}

KALVOX_API BOOL SetWindowSkin(HWND window, const char* file) {
    CConvertedString wide(file);
    // A null conversion result must not be passed on, because the wide overload takes null as a
    // request to remove the skin.
    return SetWindowSkin(window, wide.get() != nullptr ? wide.get() : L"");
}

KALVOX_API BOOL SetSkinOptions(HWND window, DWORD options) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    const DWORD drawn = FWSkin::SKINOPT_NOTIFYPAINT | FWSkin::SKINOPT_NOINACTIVEFADE | FWSkin::SKINOPT_SHADOW;
    DWORD before = frame->options;
    frame->SetOptions(options);
    // XOR leaves the bits that differ, so the frame is repainted only when one of the three
    // options in the mask flips. The old value therefore has to be read before SetOptions.
    if ((before ^ options) & drawn)
        frame->Invalidate(nullptr);
    return TRUE;
}

KALVOX_API DWORD GetSkinOptions(HWND window) {
    CSkinFrame* frame = FindSkinFrame(window);
    // A result of 0 can mean either no frame or a frame with no options set.
    return frame != nullptr ? frame->options : 0;
}

KALVOX_API BOOL GetSkinRect(HWND window, UINT id, RECT* out) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->GetSkinRect(id, out) : FALSE;
}

KALVOX_API BOOL SetSkinRect(HWND window, UINT id, const RECT* rect, BOOL redraw) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    // The redraw repositions the window, whose handlers may take the skin off.
    CEntryGuard<CSkinFrame> entry(frame);
    return frame->SetSkinRect(id, rect, redraw);
}

// Grows a client rectangle by the current layout's borders, staying in the caller's coordinate
// system. With borders of 4 left, 20 top, 4 right and 4 bottom, {0, 0, 100, 80} becomes {-4, -20,
// 104, 84}.
KALVOX_API BOOL SkinClientRectToWindowRect(HWND window, const RECT* client, RECT* out) {
    CSkinFrame* frame = FindSkinFrame(window);
    FWSkin::CSkinLayout* layout = frame != nullptr ? frame->CurrentLayout() : nullptr;
    if (layout == nullptr || client == nullptr || out == nullptr)
        return FALSE;
    *out = {client->left - layout->GetLeftBorder(), client->top - layout->GetTopBorder(),
            client->right + layout->GetRightBorder(), client->bottom + layout->GetBottomBorder()};
    return TRUE;
}

KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const wchar_t* text) {
    CSkinFrame* frame = FindSkinFrame(window);
    return frame != nullptr ? frame->AddChild(section, id, TRUE, TRUE, text) : FALSE;
}

KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const char* text) {
    CConvertedString wide(text);
    return AddSkinChild(window, section, id, wide.get() != nullptr ? wide.get() : L"");
}

KALVOX_API BOOL SetSkinChildProperties(HWND window, UINT id, DWORD value, DWORD mask) {
    CSkinFrame* frame = FindSkinFrame(window);
    FWSkin::CSkinBase* element = frame != nullptr ? frame->FindChild(id) : nullptr;
    if (element == nullptr)
        return FALSE;
    DWORD old = element->properties;
    // Bits outside the mask keep their old value: old 0101, value 0010 and mask 0011 give 0110.
    // The element is then told which bits changed, here 0011, after the new value is stored.
    element->properties = (old & ~mask) | (value & mask);
    element->OnPropertiesChanged(old ^ element->properties);
    return TRUE;
}

KALVOX_API BOOL SetSkinShadowParameters(HWND window, int darkness, int sharpness, int size, int xOffset,
                                        int yOffset, COLORREF colour) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    frame->SetShadowParameters(darkness, sharpness, size, xOffset, yOffset, colour);
    return TRUE;
}

KALVOX_API BOOL GetSkinShadowParameters(HWND window, int* darkness, int* sharpness, int* size, int* xOffset,
                                        int* yOffset, DWORD* colour) {
    CSkinFrame* frame = FindSkinFrame(window);
    if (frame == nullptr)
        return FALSE;
    // Every output pointer is optional, and a null one is skipped.
    auto give = [](auto* out, auto value) {
        if (out != nullptr)
            *out = value;
    };
    give(darkness, frame->shadowDarkness);
    give(sharpness, frame->shadowSharpness);
    give(size, frame->shadowSize);
    give(xOffset, frame->shadowXOffset);
    give(yOffset, frame->shadowYOffset);
    give(colour, DWORD(frame->shadowColour));
    return TRUE;
}
