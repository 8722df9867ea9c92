// The one reference-counted GDI+ start-up of the process.
#pragma once

#include <windows.h>

class CGdiplusToken {
public:
    CGdiplusToken();
    ~CGdiplusToken();
    CGdiplusToken(const CGdiplusToken&) = delete;
    CGdiplusToken& operator=(const CGdiplusToken&) = delete;

    UINT AddRef() { return ++references; }

    UINT references;
    ULONG_PTR token;
};

// Looks at the shared token; with create set makes it when there is none, with
// addReference set adds a holder. Returns the shared token, or null.
CGdiplusToken* GetGdiplusToken(BOOL create, BOOL addReference);

// Drops one holder; the last one shuts GDI+ down. Returns the holders left.
UINT ReleaseGdiplusToken(CGdiplusToken* token);

// True while the shared start-up exists (for tests and diagnostics).
bool IsGdiplusStarted();
