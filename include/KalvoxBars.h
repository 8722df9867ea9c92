// Kalvox64: toolbars, command bars and menus of the XP look.
#pragma once

#include "KalvoxLibrary.h"

// ---- Toolbar control wrapper ------------------------------------------------------------

#include <commctrl.h>

// A thin owner of one "ToolbarWindow32" window. A toolbar resource (type 241) holds WORDs:
// version, image width, image height, count, then one command id per button (0 for a
// separator); the bitmap resource of the same name holds the images side by side.
// It never destroys the window nor the image list it made; copies share both handles.
// Text-bearing members are the ANSI forms.
class KALVOX_API CToolbarWindow32 {
public:
    CToolbarWindow32();
    CToolbarWindow32(const CToolbarWindow32& other);
    CToolbarWindow32& operator=(const CToolbarWindow32& other);
    virtual ~CToolbarWindow32();

    BOOL Create(DWORD style, const RECT& rc, HWND parent, UINT id);
    operator HWND() const;

    int AddBitmap(int count, HBITMAP bitmap);
    int AddBitmap(int count, UINT id, HINSTANCE instance);
    void SaveState(HKEY root, LPCSTR subKey, LPCSTR valueName);
    void RestoreState(HKEY root, LPCSTR subKey, LPCSTR valueName);
    void SetColorScheme(COLORREF highlight, COLORREF shadow);

    // Buttons from the toolbar resource and images from the bitmap resource of that name.
    BOOL LoadToolBar(HINSTANCE instance, LPCSTR name, DWORD reserved = 0);
    // A horizontal strip of count images; below 32 bits light grey is transparent.
    BOOL LoadImageList(HINSTANCE instance, LPCSTR bitmapName, UINT count, DWORD reserved = 0);
    // Button texts from the string table: the part after the last newline of each
    // plain button's string, or no text.
    void ShowToolBarText(HINSTANCE instance, BOOL show);

    int EnableButton(int id, int enable);
    int CheckButton(int id, int check);
    int PressButton(int id, int press);
    int HideButton(int id, int hide);
    int Indeterminate(int id, int flag);
    int MarkButton(int id, int flag);
    int IsButtonEnabled(int id) const;
    int IsButtonChecked(int id) const;
    int IsButtonPressed(int id) const;
    int IsButtonHidden(int id) const;
    int IsButtonIndeterminate(int id) const;
    int IsButtonHighlighted(int id) const;
    int SetState(int id, UINT state);
    int GetState(int id) const;
    int AddButtons(int count, TBBUTTON* buttons);
    int InsertButton(int index, TBBUTTON* button);
    int DeleteButton(int index);
    int GetButton(int index, TBBUTTON* button) const;
    int GetButtonCount() const;
    UINT CommandToIndex(UINT id) const;
    void Customize();
    int AddStrings(LPCSTR strings);
    int AddString(UINT id, HINSTANCE instance);
    int GetString(int index, LPSTR buffer, int size);
    int GetButtonText(int id, LPSTR buffer);
    int GetItemRect(int index, RECT* rect) const;
    int GetRect(int id, RECT* rect) const;
    void SetButtonStructSize(int size);
    int SetButtonSize(SIZE size);
    int SetBitmapSize(SIZE size);
    DWORD GetButtonSize() const;
    int SetButtonWidth(int min, int max);
    void AutoSize();
    HWND GetToolTips() const;
    void SetToolTips(HWND tooltip);
    HWND SetOwner(HWND owner);
    void SetRows(int rows, int larger, RECT* rect);
    int GetRows() const;
    int SetCmdID(int index, UINT id);
    UINT GetBitmapFlags() const;
    int HitTest(POINT* point) const;
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetStyle() const;
    void SetStyle(DWORD style);
    DWORD GetInsertMarkColor() const;
    DWORD SetInsertMarkColor(DWORD colour);
    void GetInsertMark(TBINSERTMARK* mark) const;
    void SetInsertMark(TBINSERTMARK* mark);
    int InsertMarkHitTest(POINT* point, TBINSERTMARK* mark) const;
    HIMAGELIST GetImageList() const;
    HIMAGELIST SetImageList(HIMAGELIST list);
    HIMAGELIST GetHotImageList() const;
    HIMAGELIST SetHotImageList(HIMAGELIST list);
    HIMAGELIST GetDisabledImageList() const;
    HIMAGELIST SetDisabledImageList(HIMAGELIST list);
    void LoadImages(int bitmapId, HINSTANCE instance);
    int SetIndent(int indent);
    int GetMaxTextRows() const;
    int SetMaxTextRows(int rows);
    int GetButtonInfo(int id, TBBUTTONINFOA* info) const;
    int SetButtonInfo(int id, TBBUTTONINFOA* info);
    DWORD SetDrawTextFlags(DWORD mask, DWORD flags);
    int GetAnchorHighlight() const;
    int SetAnchorHighlight(int flag);
    int GetHotItem() const;
    int SetHotItem(int index);
    int GetMaxSize(SIZE* size) const;
    int MapAccelerator(char ch, UINT* id);
    int MoveButton(UINT from, UINT to);
    DWORD GetPadding() const;
    DWORD SetPadding(int cx, int cy);

protected:
    // Replaces every button: a plain button per non-zero id, numbered images in order, and
    // an 8-pixel separator per 0.
    BOOL SetButtons(const WORD* ids, int count);

    HWND m_hWnd;
    HIMAGELIST m_hImageList;

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
};

// ---- end of toolbar control wrapper -----------------------------------------------------
