// What many test programs ask of their own process: its module, a window class of their
// own and the threads running in it.
#pragma once

#include <windows.h>

#include <string>

// The test program's module (its window classes and resources live there).
HINSTANCE TestModule();

// Registers a wide window class of the test program under the name once per process and
// answers the name; null when it cannot be registered.
const wchar_t* TestWindowClass(const wchar_t* name, WNDPROC procedure);

// The threads this process has at the moment.
int ThreadsOfThisProcess();

// Runs the command line as a process of its own and answers its exit code; a process still running after
// timeoutMs is ended and answers kProcessTimedOut, one that cannot be started kProcessNotStarted.
constexpr DWORD kProcessTimedOut = 0xC0DE0001;
constexpr DWORD kProcessNotStarted = 0xC0DE0002;
DWORD RunProcess(std::wstring commandLine, DWORD timeoutMs);
// A file beside the test program, for programs built into the same folder.
std::wstring BesideTestProgram(const wchar_t* fileName);
