// A rebar inside a restyled dialog: the "WorkerW" window that hosts it erases with the
// face colour instead of leaving its area unpainted over the gradient.
#pragma once

#include <windows.h>

LRESULT CALLBACK RebarClassProc(HWND rebar, UINT message, WPARAM wParam, LPARAM lParam);

// The record of the nearest dialog-class window from the window up; null for none.
struct SUBCLASSDATA;
SUBCLASSDATA* FindDialogSubclassData(HWND window);

void Rebar_OnCreate(HWND rebar);
void SubclassWorkerW(HWND window);
LRESULT CALLBACK WorkerWEraseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
