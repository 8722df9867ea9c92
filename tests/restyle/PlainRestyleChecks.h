// What the restyling leaves when the theme gives dialogs no background: only the dialog
// and progress-bar classes taken over, the user32 imports redirected, and dialogs with
// the stock background and static colours.
#pragma once

#include <windows.h>

void ExpectOnlyDialogAndProgressTakenOver();
void ExpectStockDialogColours();
