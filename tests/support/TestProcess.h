// What many test programs ask of their own process: its module, a window class of their
// own and the threads running in it.
#pragma once

#include <windows.h>

// The test program's module (its window classes and resources live there).
HINSTANCE TestModule();

// Registers a wide window class of the test program under the name once per process and
// answers the name; null when it cannot be registered.
const wchar_t* TestWindowClass(const wchar_t* name, WNDPROC procedure);

// The threads this process has at the moment.
int ThreadsOfThisProcess();
