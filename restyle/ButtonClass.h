// The replacement class procedure of the "Button" class: each button is routed at its
// creation to the library's push button and check box or to the stock procedure. A
// button on the library's road stays there and moves between the library's two
// procedures as programs change its type.
#pragma once

#include <windows.h>

#include "restyle/CheckButton.h"
#include "restyle/PushButton.h"

LRESULT CALLBACK ButtonClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The record of a button that runs the library's push-button procedure; null for
// other buttons.
PUSHBUTTONDATA* FindPushButtonData(HWND window);
// The record of a button that runs the library's check-box procedure; null otherwise.
BUTTONDATA* FindCheckButtonData(HWND window);
// True when the Button class taken over is the common controls' one (the version 6
// activation context), whose buttons also send custom-draw notifications.
bool IsCommonControlsButtonClass();
