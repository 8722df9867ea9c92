/*
 * Builds a dialog template as a flat run of 16-bit words, the layout CreateDialogIndirectParamW
 * reads, and creates modeless dialogs from it. The constructor writes the header, the font and
 * then a record for each item, so the order of the Add calls is the format itself.
 */
#include "support/DialogTemplate.h"

DialogTemplate::DialogTemplate(DWORD style, short cx, short cy, const std::vector<DialogItem>& items) {
    // The point size and face name written below are read only when this style bit is set.
    style |= DS_SETFONT;
    AddDword(style);
    AddDword(0); // extended style
    Add(static_cast<WORD>(items.size()));
    Add(0);
    Add(0);
    Add(static_cast<WORD>(cx));
    Add(static_cast<WORD>(cy));
    Add(0); // no menu
    Add(0); // the dialog class
    Add(0); // no title
    Add(8);
    AddString(L"MS Shell Dlg");
    for (const DialogItem& item : items) {
        // Item records must start on a DWORD boundary, so an odd word count, say 27, gets one zero
        // word to make 28.
        Align();
        AddDword(item.style | WS_CHILD | WS_VISIBLE);
        AddDword(0);
        Add(static_cast<WORD>(item.x));
        Add(static_cast<WORD>(item.y));
        Add(static_cast<WORD>(item.cx));
        Add(static_cast<WORD>(item.cy));
        Add(item.id);
        AddString(item.className);
        AddString(item.text);
        Add(0); // no creation data
    }
}

void DialogTemplate::AddString(const std::wstring& text) {
    for (wchar_t c : text)
        Add(static_cast<WORD>(c));
    Add(0);
}

void DialogTemplate::AddDword(DWORD value) {
    Add(LOWORD(value));
    Add(HIWORD(value));
}

void DialogTemplate::Align() {
    if (words_.size() % 2 != 0)
        Add(0);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

HWND CreateTestDialog(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                      LPARAM parameter) {
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(), parent,
                                      procedure != nullptr ? procedure : PlainDialogProc, parameter);
}
