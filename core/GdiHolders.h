// Owners of GDI handles: each frees its handle when it goes out of scope, whether it
// lives in a painter's call or as a member of a component's record.
#pragma once

#include <windows.h>

// A pen, brush, bitmap, region or font, deleted at the end of the scope.
template <typename Handle> class GdiObject {
public:
    explicit GdiObject(Handle handle = nullptr) : handle_(handle) {}
    ~GdiObject() {
        if (handle_ != nullptr)
            DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return handle_; }
    operator Handle() const { return handle_; }
    // Hands the handle to the caller, who then owns it.
    Handle release() {
        Handle handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    // Takes the new handle and deletes the one held before (unless it is the same).
    void reset(Handle handle = nullptr) {
        if (handle_ != nullptr && handle_ != handle)
            DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_;
};

// A memory device context, deleted at the end of the scope.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (dc_ != nullptr)
            DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// A device context made by CreateDC, deleted at the end of the scope.
class CreatedDC {
public:
    explicit CreatedDC(HDC dc) : dc_(dc) {}
    ~CreatedDC() {
        if (dc_ != nullptr)
            DeleteDC(dc_);
    }
    CreatedDC(const CreatedDC&) = delete;
    CreatedDC& operator=(const CreatedDC&) = delete;

    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// The DC of a window (of the screen for a null window), released at the end of the scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_ != nullptr)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC for the scope and puts the previous one back; a null
// object selects nothing.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (previous_ != nullptr)
            SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A 32-bit DIB section of width x height pixels, bottom-up unless topDown is set; bits
// receives its pixel memory (null when it cannot be made).
HBITMAP CreateDib32(HDC dc, int width, int height, void** bits, bool topDown = false);

// A new 32-bit bottom-up DIB section holding the first width x height pixels of the
// bitmap, as GetDIBits converts them on the DC (the screen when dc is null); bits
// receives its pixel memory. Null when the section cannot be made.
HBITMAP CopyToDib32(HDC dc, HBITMAP source, int width, int height, void** bits);
