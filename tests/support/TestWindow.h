// Top-level windows for tests that watch the screen, and bounded message pumps that
// drive their timers.
#pragma once

#include <windows.h>

#include <functional>

// A popup window filled with one colour, shown without activation.
HWND CreateSolidWindow(COLORREF colour, const RECT& bounds, DWORD exStyle = WS_EX_TOPMOST,
                       DWORD style = WS_POPUP | WS_VISIBLE);

// Dispatches messages until done() holds or the time runs out; answers done().
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000);

// Dispatches messages until the object is signalled or the time runs out; answers
// whether it was signalled.
bool PumpUntilSignalled(HANDLE object, DWORD milliseconds = 5000);

// Dispatches the messages already waiting.
void PumpPending();

// The screen pixel at (x, y) as a COLORREF.
COLORREF ScreenPixel(int x, int y);

// True when the screen shows the colour at the corners and the centre of the area.
bool ScreenShows(const RECT& area, COLORREF colour);

// The pixel at (x, y) of the window's own surface, whether or not it reached the screen.
COLORREF WindowPixel(HWND window, int x, int y);

// Registers a window class of the test program with the procedure and the arrow cursor,
// once; later calls with the same name do nothing.
void RegisterTestClass(const wchar_t* className, WNDPROC procedure);

// The first window of the thread owned by the owner whose class has the name; null when
// there is none.
HWND OwnedWindowOfClass(HWND owner, const char* className);
