// Kalvox64: skinned window frames. A window-skin definition file names a PNG skin image
// and the frame layouts cut from it; SetWindowSkin puts the skin on a top-level window or
// a dialog, changes it or takes it away. Every other function works on a skinned window
// and returns its "none" value (FALSE, 0, -1) for a window without skin.
#pragma once

#include "KalvoxLibrary.h"

// Bits of the options word.
enum SkinOptions : DWORD {
    SKINOPTION_NOTIFYPAINT = 1,    // "SFWM_NOTIFY" painting records to the window's procedure
    SKINOPTION_NOINACTIVEFADE = 2, // an inactive frame is drawn like an active one
    SKINOPTION_SHADOW = 4,         // the drop shadow
};

// A relative path is taken from the executable's folder. A null file takes the skin away
// (the window's own procedure, no region); a file that fails to load also leaves the
// window without skin, and FALSE is returned.
KALVOX_API BOOL SetWindowSkin(HWND window, const wchar_t* file);
KALVOX_API BOOL SetWindowSkin(HWND window, const char* file);

KALVOX_API BOOL SetSkinOptions(HWND window, DWORD options);
KALVOX_API DWORD GetSkinOptions(HWND window);

// Rectangles of frame pieces (ids -2 to -9), inner corners (-10, -12, -14, -16) and
// elements, in window coordinates.
KALVOX_API BOOL GetSkinRect(HWND window, UINT id, RECT* out);
KALVOX_API BOOL SetSkinRect(HWND window, UINT id, const RECT* rect, BOOL redraw);
// The window rectangle around a client rectangle, by the current layout's borders.
KALVOX_API BOOL SkinClientRectToWindowRect(HWND window, const RECT* client, RECT* out);

// Adds the element of a section of the definition file; its name chooses the class.
KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const wchar_t* text);
KALVOX_API BOOL AddSkinChild(HWND window, const char* section, UINT id, const char* text);
// properties = (old & ~mask) | (value & mask); bit 1 makes an image clickable.
KALVOX_API BOOL SetSkinChildProperties(HWND window, UINT id, DWORD value, DWORD mask);

// The drop shadow's parameters; the setter clamps them (darkness 0 to 255, sharpness 0 to
// 20, size and offsets -20 to 20) and re-renders a shadow that is on. Null pointers of the
// getter are skipped.
KALVOX_API BOOL SetSkinShadowParameters(HWND window, int darkness, int sharpness, int size, int xOffset,
                                        int yOffset, COLORREF colour);
KALVOX_API BOOL GetSkinShadowParameters(HWND window, int* darkness, int* sharpness, int* size, int* xOffset,
                                        int* yOffset, DWORD* colour);
// Turns the shadow on and opens a modeless tool window whose sliders move its parameters
// live; null for a window without skin. Each call opens a new dialog.
KALVOX_API HWND SkinShadowSettingsDlg(HWND window);

// Elements. The section's name chooses the class (" Image", " Button", " TextButton",
// " Text", " Html", " Link"); ids find top-level elements first, then bar parts. A
// getter's buffer takes at most size - 1 characters and a terminator and the copied
// length comes back; a null buffer gives the whole length (the tooltip getters answer 0
// to it). ANSI getters give 0 and an empty string when the converted text does not fit.
KALVOX_API BOOL AddSkinText(HWND window, const char* section, UINT id, const wchar_t* text);
KALVOX_API BOOL AddSkinText(HWND window, const char* section, UINT id, const char* text);
KALVOX_API BOOL AddSkinButton(HWND window, const char* section, UINT id, const wchar_t* text);
KALVOX_API BOOL AddSkinButton(HWND window, const char* section, UINT id, const char* text);
KALVOX_API BOOL FindSkinChild(HWND window, UINT id);
KALVOX_API BOOL ShowSkinChild(HWND window, UINT id, BOOL show);
KALVOX_API BOOL IsSkinChildVisible(HWND window, UINT id);
KALVOX_API BOOL ShowSkinButton(HWND window, UINT id, BOOL show);
KALVOX_API BOOL IsSkinButtonVisible(HWND window, UINT id);
// SC_CLOSE also sets the system menu's close item.
KALVOX_API BOOL EnableSkinButton(HWND window, UINT id, BOOL enable);
KALVOX_API BOOL IsSkinButtonEnabled(HWND window, UINT id);

KALVOX_API BOOL SetSkinChildText(HWND window, UINT id, const wchar_t* text);
KALVOX_API BOOL SetSkinChildText(HWND window, UINT id, const char* text);
KALVOX_API int GetSkinChildText(HWND window, UINT id, wchar_t* buffer, int size);
KALVOX_API int GetSkinChildText(HWND window, UINT id, char* buffer, int size);
KALVOX_API BOOL SetSkinText(HWND window, UINT id, const wchar_t* text);
KALVOX_API BOOL SetSkinText(HWND window, UINT id, const char* text);
KALVOX_API int GetSkinText(HWND window, UINT id, wchar_t* buffer, int size);
KALVOX_API int GetSkinText(HWND window, UINT id, char* buffer, int size);

// A null text removes the tooltip.
KALVOX_API BOOL SetSkinChildToolTip(HWND window, UINT id, const wchar_t* text);
KALVOX_API BOOL SetSkinChildToolTip(HWND window, UINT id, const char* text);
KALVOX_API int GetSkinChildToolTip(HWND window, UINT id, wchar_t* buffer, int size);
KALVOX_API int GetSkinChildToolTip(HWND window, UINT id, char* buffer, int size);
KALVOX_API BOOL SetSkinChildToolTipTextColor(HWND window, UINT id, COLORREF colour);
// 0xFF000000 without element or tooltip colour.
KALVOX_API COLORREF GetSkinChildToolTipTextColor(HWND window, UINT id);
// Links and bar parts only.
KALVOX_API BOOL SetSkinChildLink(HWND window, UINT id, const wchar_t* link);
KALVOX_API BOOL SetSkinChildLink(HWND window, UINT id, const char* link);
KALVOX_API int GetSkinChildLink(HWND window, UINT id, wchar_t* buffer, int size);
KALVOX_API int GetSkinChildLink(HWND window, UINT id, char* buffer, int size);

// Images and bar parts: from a section of the definition file, a PNG file or a bitmap.
KALVOX_API BOOL SetSkinChildImage(HWND window, UINT id, const char* section);
KALVOX_API BOOL LoadSkinChildImage(HWND window, UINT id, const wchar_t* path);
KALVOX_API BOOL LoadSkinChildImage(HWND window, UINT id, const char* path);
KALVOX_API BOOL SetSkinChildBitmap(HWND window, UINT id, HBITMAP bitmap);
KALVOX_API DWORD GetSkinChildProperties(HWND window, UINT id, DWORD mask);
// -1 for an element without text; the setter answers the size before.
KALVOX_API int GetSkinChildFontSize(HWND window, UINT id);
KALVOX_API int SetSkinChildFontSize(HWND window, UINT id, int points);
// The element drawn into a new 24-bit bitmap of its size, which the caller owns.
KALVOX_API HBITMAP GetSkinChildBitmap(HWND window, UINT id, DWORD reserved);

// Bars. Part functions of a bar take part ids; the status bar's (id -29) take ids where
// they say id and 0-based part indexes (separators not counted) where they say index.
// A bar child's section holding " Image" is its image section, any other its text section.
KALVOX_API BOOL AddSkinBar(HWND window, const char* name, UINT id);
KALVOX_API int InsertSkinBarChild(HWND window, UINT barId, int width, const wchar_t* text,
                                  const char* section, UINT id, UINT index);
KALVOX_API int InsertSkinBarChild(HWND window, UINT barId, int width, const char* text, const char* section,
                                  UINT id, UINT index);
KALVOX_API int AddSkinBarChild(HWND window, UINT barId, int width, const wchar_t* text, const char* section,
                               UINT id);
KALVOX_API int AddSkinBarChild(HWND window, UINT barId, int width, const char* text, const char* section,
                               UINT id);
KALVOX_API BOOL RemoveSkinBarChild(HWND window, UINT barId, UINT id);
KALVOX_API BOOL ShowSkinBarChild(HWND window, UINT barId, UINT id, BOOL show);
KALVOX_API UINT GetSkinBarChildCount(HWND window, UINT barId);

// Which element of a status-bar part SetSkinSbPartProperties changes.
enum SEType : int { SE_IMAGE = 0, SE_TEXT = 2, SE_PART = 5 };

KALVOX_API int InsertSkinSbPart(HWND window, UINT id, int width, const wchar_t* text, const char* textSection,
                                const char* imageSection, UINT index);
KALVOX_API int InsertSkinSbPart(HWND window, UINT id, int width, const char* text, const char* textSection,
                                const char* imageSection, UINT index);
KALVOX_API int AddSkinSbPart(HWND window, UINT id, int width, const wchar_t* text, const char* textSection,
                             const char* imageSection);
KALVOX_API int AddSkinSbPart(HWND window, UINT id, int width, const char* text, const char* textSection,
                             const char* imageSection);
KALVOX_API BOOL SetSkinSbPartProperties(HWND window, UINT id, SEType which, DWORD value, DWORD mask);
KALVOX_API int GetSkinSbPartIndex(HWND window, UINT id);
KALVOX_API UINT GetSkinSbPartCount(HWND window);
KALVOX_API BOOL RemoveSkinSbPart(HWND window, UINT index);
KALVOX_API BOOL SetSkinSbPartText(HWND window, UINT index, const wchar_t* text);
KALVOX_API BOOL SetSkinSbPartText(HWND window, UINT index, const char* text);
KALVOX_API int GetSkinSbPartText(HWND window, UINT index, wchar_t* buffer, int size);
KALVOX_API int GetSkinSbPartText(HWND window, UINT index, char* buffer, int size);
KALVOX_API BOOL SetSkinSbPartImage(HWND window, UINT index, const char* section);
KALVOX_API BOOL LoadSkinSbPartImage(HWND window, UINT index, const wchar_t* path);
KALVOX_API BOOL LoadSkinSbPartImage(HWND window, UINT index, const char* path);
KALVOX_API int GetSkinSbPartImage(HWND window, UINT index, char* buffer, int size);
KALVOX_API BOOL SetSkinSbPartToolTip(HWND window, UINT index, const wchar_t* text);
KALVOX_API BOOL SetSkinSbPartToolTip(HWND window, UINT index, const char* text);
KALVOX_API int GetSkinSbPartToolTip(HWND window, UINT index, wchar_t* buffer, int size);

// Null arguments (NULL, nullptr) where the ANSI and the wide form would both match: they
// take the wide form, whose null means what is said above. SetWindowSkin(window, NULL)
// takes the skin away; a null text, link or tooltip empties it (a null tooltip removes
// the tooltip), a null image path drops the element's own image, and a null buffer of a
// text getter gives the whole length, in wide characters.
template <typename Null, KalvoxNullOnly<Null> = 0> inline BOOL SetWindowSkin(HWND window, Null) {
    return SetWindowSkin(window, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL AddSkinChild(HWND window, const char* section, UINT id, Null) {
    return AddSkinChild(window, section, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL AddSkinText(HWND window, const char* section, UINT id, Null) {
    return AddSkinText(window, section, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL AddSkinButton(HWND window, const char* section, UINT id, Null) {
    return AddSkinButton(window, section, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0> inline BOOL SetSkinChildText(HWND window, UINT id, Null) {
    return SetSkinChildText(window, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int GetSkinChildText(HWND window, UINT id, Null, int size) {
    return GetSkinChildText(window, id, static_cast<wchar_t*>(nullptr), size);
}
template <typename Null, KalvoxNullOnly<Null> = 0> inline BOOL SetSkinText(HWND window, UINT id, Null) {
    return SetSkinText(window, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int GetSkinText(HWND window, UINT id, Null, int size) {
    return GetSkinText(window, id, static_cast<wchar_t*>(nullptr), size);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL SetSkinChildToolTip(HWND window, UINT id, Null) {
    return SetSkinChildToolTip(window, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0> inline BOOL SetSkinChildLink(HWND window, UINT id, Null) {
    return SetSkinChildLink(window, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int GetSkinChildLink(HWND window, UINT id, Null, int size) {
    return GetSkinChildLink(window, id, static_cast<wchar_t*>(nullptr), size);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL LoadSkinChildImage(HWND window, UINT id, Null) {
    return LoadSkinChildImage(window, id, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int InsertSkinBarChild(HWND window, UINT barId, int width, Null, const char* section, UINT id,
                              UINT index) {
    return InsertSkinBarChild(window, barId, width, static_cast<const wchar_t*>(nullptr), section, id, index);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int AddSkinBarChild(HWND window, UINT barId, int width, Null, const char* section, UINT id) {
    return AddSkinBarChild(window, barId, width, static_cast<const wchar_t*>(nullptr), section, id);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int InsertSkinSbPart(HWND window, UINT id, int width, Null, const char* textSection,
                            const char* imageSection, UINT index) {
    return InsertSkinSbPart(window, id, width, static_cast<const wchar_t*>(nullptr), textSection,
                            imageSection, index);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int AddSkinSbPart(HWND window, UINT id, int width, Null, const char* textSection,
                         const char* imageSection) {
    return AddSkinSbPart(window, id, width, static_cast<const wchar_t*>(nullptr), textSection, imageSection);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL SetSkinSbPartText(HWND window, UINT index, Null) {
    return SetSkinSbPartText(window, index, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline int GetSkinSbPartText(HWND window, UINT index, Null, int size) {
    return GetSkinSbPartText(window, index, static_cast<wchar_t*>(nullptr), size);
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL LoadSkinSbPartImage(HWND window, UINT index, Null) {
    return LoadSkinSbPartImage(window, index, static_cast<const wchar_t*>(nullptr));
}
template <typename Null, KalvoxNullOnly<Null> = 0>
inline BOOL SetSkinSbPartToolTip(HWND window, UINT index, Null) {
    return SetSkinSbPartToolTip(window, index, static_cast<const wchar_t*>(nullptr));
}
