#include "support/FaultReport.h"

#include <windows.h>

#include <cstdio>

namespace {

FaultExplainer g_explain = nullptr;

LONG WINAPI ReportFault(EXCEPTION_POINTERS* fault) {
    const EXCEPTION_RECORD* record = fault->ExceptionRecord;
    const char* note = nullptr;
    if (g_explain != nullptr && record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
        record->NumberParameters >= 2)
        note = g_explain(reinterpret_cast<const void*>(record->ExceptionInformation[1]));
    std::fprintf(stderr, "\nfault 0x%08lx at %p%s%s\n", record->ExceptionCode, record->ExceptionAddress,
                 note != nullptr ? ": " : "", note != nullptr ? note : "");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void EndProgramOnFault(FaultExplainer explain) {
    g_explain = explain;
    SetUnhandledExceptionFilter(ReportFault);
}
