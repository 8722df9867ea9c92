// In-memory dialog templates for the tests that create dialogs, and the bounded run of a
// modal dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct DialogItem {
    std::wstring className; // "Button", "Static", "msctls_trackbar32", ...
    std::wstring text;
    WORD id;
    DWORD style; // WS_CHILD | WS_VISIBLE are added
    short x, y, cx, cy;
};

// A DLGTEMPLATE with the font "MS Shell Dlg" 8 and the items; size in dialog units.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy, const std::vector<DialogItem>& items = {});
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Add(WORD word) { words_.push_back(word); }
    void AddString(const std::wstring& text);
    void AddDword(DWORD value);
    void Align();
    std::vector<WORD> words_;
};

// A dialog procedure that answers WM_INITDIALOG with TRUE (Wine sends none to a dialog
// without a procedure).
INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A modeless dialog of the template, its client area sized to width x height pixels
// when they are given.
HWND CreateTestDialog(const DialogTemplate& dialogTemplate, HWND parent = nullptr,
                      DLGPROC procedure = nullptr, LPARAM parameter = 0);
