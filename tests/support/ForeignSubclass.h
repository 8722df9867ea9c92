// A host's own subclass put on top of a window the library has taken over: it counts
// every message and passes it on to the procedure it replaced.
#pragma once

#include <windows.h>

#include <vector>

class ForeignSubclass {
public:
    explicit ForeignSubclass(HWND window);
    ~ForeignSubclass();
    ForeignSubclass(const ForeignSubclass&) = delete;
    ForeignSubclass& operator=(const ForeignSubclass&) = delete;

    // Puts its previous procedure back while it is the window's current one; otherwise
    // it stays a pass-through (and the object must then outlive the window).
    bool Remove();
    int Count(UINT message) const;
    WNDPROC Previous() const { return previous_; }
    // The window's current procedure, read in the window's own character set.
    static WNDPROC Current(HWND window);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_;
    WNDPROC previous_;
    bool installed_;
    std::vector<UINT> messages_;
};
