// Skin bars (the status bar of a skinned frame and bars a host adds): a three-piece
// background and a row of parts laid out left to right, with an optional separator
// between neighbours. A part holds an optional image and a text or link; it has a fixed
// width, shares the free width, or sizes itself to its content.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/ImageElements.h"
#include "skin/SkinBase.h"
#include "skin/TextElements.h"

namespace FWSkin {

// Which element of a part CSkinSb::SetPartProperties changes.
enum SEType { SETYPE_IMAGE = 0, SETYPE_TEXT = 2, SETYPE_PART = 5 };

// Widths of CSkinSb::InsertPart with a meaning of their own.
inline constexpr int kFillWidth = -1;
inline constexpr int kAutoWidth = -2;
// The id of the separators between parts.
inline constexpr UINT kSeparatorId = 0xFFFFFFFF;

class CSkinSbPart : public CSkinBase, public IMouseSupport {
public:
    CSkinSbPart(ISkinFrame* owner, UINT id);
    ~CSkinSbPart() override;

    void Draw(HDC dc, bool paintBackground) override;
    void BeginLayout() override;
    void EndLayout(int cx, int cy) override;
    void SetFlags(DWORD mask) override;
    void ClearFlags(DWORD mask) override;

    // Makes the part's text (a link when the section's name says " Link") from a section.
    void LoadText(CProfile* profile, const char* section, const wchar_t* initialText);
    int CalcAutoWidth();
    BOOL SetText(const wchar_t* newText);
    int GetText(wchar_t* buffer, int size);
    // The image of a section of the definition file; none for a null or empty section.
    BOOL SetImage(CProfile* profile, const char* section);
    BOOL LoadImage(const wchar_t* path);
    // The bitmap goes to the image cache.
    BOOL SetBitmap(HBITMAP bitmap);
    // The image's section name: null buffer, its length; else the copied length.
    int GetImage(char* buffer, int size);
    BOOL SetLink(const wchar_t* target);
    int GetLink(wchar_t* buffer, int size);

    BOOL OnMouseMove(int x, int y) override;
    BOOL OnMouseLeave() override;
    CSkinBase* OnLButtonDown(int x, int y) override;
    CSkinBase* OnLButtonUp(int x, int y) override;
    void OnCaptureChanged() override;
    BOOL OnSetCursor() override;
    BOOL OnAnimationTimer() override;

    std::string imageSection;
    std::unique_ptr<CSkinImg> image;
    std::unique_ptr<CSkinTxt> text;
    bool fill;
    bool autoWidth;

private:
    CSkinLink* Link() const;
    // The image as a plain, centred image with an empty source, made when it is not one.
    CSkinImg* PlainImage();
    void FollowContent();
};

class CSkinSb : public CSkinBase, public IMouseSupport {
public:
    enum Background { BACK_LEFT, BACK_MIDDLE, BACK_RIGHT, BACK_COUNT };
    typedef std::vector<std::unique_ptr<CSkinBase>> Items;

    CSkinSb(ISkinFrame* owner, UINT id);
    ~CSkinSb() override;

    void Draw(HDC dc, bool paintBackground) override;
    void BeginLayout() override;
    void EndLayout(int cx, int cy) override;
    void SetRect(const SKINRECT* newRect) override;

    // The bar takes the image.
    void SetBackground(Background which, CSkinImg* image);
    // The bar's rectangle and the middle's width from the three backgrounds; FALSE,
    // changing nothing, while one is missing.
    BOOL FitToBackgrounds();
    // "Margins" of the section named after the bar; all 0 when the section lacks the key,
    // unchanged without the section.
    void LoadMargins(CProfile* profile);

    // The index used: index, or the part count for any index past the end.
    UINT InsertPart(CProfile* profile, UINT id, int width, const wchar_t* initialText,
                    const char* textSection, const char* imageSection, UINT index);
    BOOL RemovePart(UINT index);
    BOOL ShowPart(UINT index, BOOL show);
    int GetPartIndex(UINT id);
    // The first item, part or separator, with the id.
    CSkinBase* FindItem(UINT id);
    Items::iterator GetPartIterator(UINT index);
    CSkinSbPart* GetPart(UINT index);
    BOOL SetPartProperties(UINT id, int which, DWORD value, DWORD mask);
    BOOL SetPartText(CSkinSbPart* part, const wchar_t* newText);
    BOOL SetPartImage(CSkinSbPart* part, CProfile* profile, const char* section);
    BOOL LoadPartImage(CSkinSbPart* part, const wchar_t* path);
    BOOL SetPartBitmap(CSkinSbPart* part, HBITMAP bitmap);
    int GetPartText(CSkinSbPart* part, wchar_t* buffer, int size);
    int GetPartImage(CSkinSbPart* part, char* buffer, int size);

    BOOL OnMouseMove(int x, int y) override;
    BOOL OnMouseLeave() override;
    CSkinBase* OnLButtonDown(int x, int y) override;
    CSkinBase* OnLButtonUp(int x, int y) override;
    void OnCaptureChanged() override;
    BOOL OnSetCursor() override;
    BOOL OnAnimationTimer() override;

    std::string name;
    std::unique_ptr<CSkinImg> backgrounds[BACK_COUNT];
    int margins[4]; // left, right, top, bottom
    UINT partCount;
    Items items;

private:
    CSkinSbPart* FindPart(UINT id);
    // A separator from the section "<name>.Separator Image", or null without it.
    std::unique_ptr<CSkinImg> MakeSeparator(CProfile* profile);
    void ArrangeItems(int cx, int cy);
    // Runs the change between a layout begin and end of the whole bar.
    template <typename Change> BOOL Relayout(Change change);
};

// A bar named name with its three backgrounds (made from "<name>.Left Image" and the
// middle and right sections), which it takes; its rectangle fitted to them and its
// margins read. Null, deleting the images, without a left background.
CSkinSb* CreateSkinBar(ISkinFrame* owner, UINT id, const char* name, CProfile* profile, CSkinImg* left,
                       CSkinImg* middle, CSkinImg* right);

} // namespace FWSkin
