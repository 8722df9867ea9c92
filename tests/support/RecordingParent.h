// The host side of panel tests: a top-level window that records what its children send
// it, gives them a font and paints the background they ask for in one known colour.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

class RecordingParent {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        RECT area; // the area asked for with "Kalvo::DrawBkgnd", else empty
    };

    RecordingParent(int width, int height, bool visible = false);
    ~RecordingParent();
    RecordingParent(const RecordingParent&) = delete;
    RecordingParent& operator=(const RecordingParent&) = delete;

    HWND hwnd() const { return window_; }

    // "Kalvo::DrawBkgnd" is answered by painting the area in background (returning 1)
    // when answersBackground is set, else with 0; WM_ERASEBKGND paints eraseColour.
    COLORREF background = RGB(0x33, 0x66, 0x99);
    COLORREF eraseColour = RGB(0x99, 0x33, 0x66);
    bool answersBackground = true;
    HFONT font = nullptr; // the answer to WM_GETFONT

    // What children sent: WM_GETFONT, WM_PARENTNOTIFY, WM_COMMAND, WM_NOTIFY,
    // WM_ERASEBKGND, WM_CTLCOLOR... and "Kalvo::DrawBkgnd".
    std::vector<Received> received;
    // Every WM_NOTIFY: its header, and the whole record for LVN_ITEMCHANGED and for what a
    // list view sends (other fields zero).
    std::vector<NMLISTVIEW> notices;

    static UINT DrawBackgroundMessage();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};
