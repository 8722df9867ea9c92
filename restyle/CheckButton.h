// The library's check boxes, three-state boxes and radio buttons on restyled dialogs: own
// check logic and radio groups, painted transparently over the parent with the visual
// style's glyph or the classic frame control.
#pragma once

#include <windows.h>

#include "restyle/PushButton.h"

// Bits of the state word; the low four read as the BST_ values.
enum CheckButtonState : DWORD {
    kCheckChecked = 1,
    kCheckIndeterminate = 2,
    kCheckButtonDown = 4, // a left-button or space press is pending
    kCheckFocus = 8,
    kCheckPushed = 16, // the glyph is drawn pressed
    kCheckHot = 32,
};

// The head is the push button's, so that the notification helper serves both.
struct BUTTONDATA : PUSHBUTTONHEAD {
    HFONT font;
    WNDPROC defaultProc;
};

// Painting modes of CheckButton_Paint.
enum CheckPaintMode { kPaintAll = 1, kPaintGlyph = 2, kPaintFocus = 4 };

LRESULT CALLBACK CheckButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure for a record already found.
LRESULT CheckButton_Message(BUTTONDATA* record, UINT message, WPARAM wParam, LPARAM lParam);
// Fills a new record for the window; the Button class procedure owns it.
void CheckButton_InitRecord(BUTTONDATA* record, HWND window, DWORD style);

// Types 2 to 6 and 9: check boxes, radio buttons and three-state boxes.
bool IsCheckButtonType(DWORD type);
void CheckButton_Paint(BUTTONDATA* record, HDC dc, int mode);
void CheckButton_SetCheck(BUTTONDATA* record, WPARAM value);
// Unchecks every other automatic radio button of the control's dialog group.
void UncheckRadioGroup(HWND window);

// What the push and check procedures answer alike, as the stock button does by type:
// the dialog code of the style;
LRESULT ButtonDialogCode(DWORD style);
// the check state BM_SETCHECK stores (the value clamped to what the type holds), a
// radio button's tab stop following it;
DWORD PrepareButtonCheck(HWND window, DWORD style, WPARAM value);
// after it is stored, an automatic radio button unchecks its group;
void FinishButtonCheck(HWND window, DWORD style, DWORD check);
// the check state an automatic type moves to when clicked; false for other types;
bool NextAutomaticCheck(DWORD style, DWORD check, DWORD* next);
// BM_SETSTYLE: the type bits become wParam's, redrawn when lParam asks.
void SetButtonType(HWND window, WPARAM type, LPARAM redraw);
// pressing and releasing through BM_SETSTATE, which subclasses watch for;
void SendButtonPressed(HWND window, bool on);
// the end of a press that drew the button down: released, and when it ended inside, an
// automatic type's next check state (through BM_SETCHECK) and BN_CLICKED;
void CompleteButtonPress(const PUSHBUTTONHEAD* record, DWORD check, bool inside);
// the messages of what the library does not show (image lists, text margins, split
// parts), refused with FALSE.
bool IsRefusedButtonMessage(UINT message);
// The size of the check glyph: 13 by 13 unless the visual style measured it.
SIZE CheckGlyphSize();
