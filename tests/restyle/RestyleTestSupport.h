// What the restyling tests share: the takeover once per program, the gradient a dialog
// should show, and reading a window's painting into a DIB.
#pragma once

#include <windows.h>

#include "support/DibSurface.h"

// The colour of row y of a vertical gradient spanning height rows from the theme's
// dialog background.
COLORREF ExpectedDialogRow(int y, int height);

// The window's client size.
SIZE ClientSize(HWND window);

// A DIB of the window's client size filled with fill, into which the message (with the
// DIB's DC as wParam) was sent; the message's result in *result.
class Painted : public DibSurface {
public:
    Painted(HWND window, UINT message, LPARAM lParam = 0, DWORD fill = 0xFFFF00FF);
    LRESULT result = 0;
};

// The slot of the program's own import of a user32 function; null when it imports none.
PROC* ProgramImportSlot(const char* function);

// The classes the restyling can take over, in one order, and their class procedures as
// the program found them before its takeover (KeepStockClassProcedures).
constexpr int kRestyledClassCount = 8;
extern const wchar_t* const kRestyledClasses[kRestyledClassCount];
extern WNDPROC g_ProceduresBefore[kRestyledClassCount];
// The class procedure of a new window of the class, in its Unicode form; null when no
// window can be made.
WNDPROC ClassProcOf(const wchar_t* className);
// Registers the common-control classes and keeps each class's procedure as it is now.
void KeepStockClassProcedures();
