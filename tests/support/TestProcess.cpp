/*
 * Helpers over the Win32 process API: window classes are looked up and registered under the
 * program's own module, threads are counted from a system snapshot, and a child process is run to
 * one DWORD result.
 */
#include "support/TestProcess.h"

#include <tlhelp32.h>

HINSTANCE TestModule() {
    return GetModuleHandleW(nullptr);
}

const wchar_t* TestWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW existing = {};
    // A class already registered keeps its first procedure; the one passed now is ignored.
    if (GetClassInfoW(TestModule(), name, &existing))
        return name;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = TestModule();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0 ? name : nullptr;
}

int ThreadsOfThisProcess() {
    // This snapshot covers the threads of the whole system whatever process id is given, so the
    // loop has to compare owners.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

DWORD RunProcess(std::wstring commandLine, DWORD timeoutMs) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, hence the string taken by value.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return kProcessNotStarted;
    DWORD code = kProcessTimedOut;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, kProcessTimedOut);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::wstring BesideTestProgram(const wchar_t* fileName) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means a truncated path and leaves the folder empty. Without a separator
    // npos + 1 wraps to 0, so fileName comes back alone.
    std::wstring folder(path, length < MAX_PATH ? length : 0);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + fileName;
}
