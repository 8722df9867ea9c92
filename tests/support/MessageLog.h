// Recording the messages that windows receive, and comparing them with a table.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One row of an expected sequence: which window, which message, and which of the
// arguments are compared.
struct ExpectedMessage {
    enum : int { kAny = 0, kWParam = 1, kLParam = 2, kOptional = 4 };
    HWND window;
    UINT message;
    int check;
    WPARAM wParam;
    LPARAM lParam;
};

// The process-wide log. Only messages of the watched set are kept.
class MessageLog {
public:
    static MessageLog& Get();
    void Watch(std::vector<UINT> messages) { watched_ = std::move(messages); }
    void Clear() { logged_.clear(); }
    void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const std::vector<LoggedMessage>& Logged() const { return logged_; }
    // Every logged message in order against the table; optional rows may be missing.
    testing::AssertionResult Matches(const std::vector<ExpectedMessage>& expected) const;

private:
    std::vector<UINT> watched_;
    std::vector<LoggedMessage> logged_;
};

// A window class of the tests whose procedure logs every message and otherwise behaves
// as DefWindowProcW. A window whose GWLP_USERDATA holds colour + 1 paints that colour as
// its background (WM_ERASEBKGND and WM_PRINTCLIENT), so that it can stand as a parent.
const wchar_t* RecordingClass();

// Puts a logging procedure in front of the window's current one (for stock controls).
void InstallRecorder(HWND window);
// The procedure InstallRecorder put in front (to check what a window's procedure is).
WNDPROC RecorderProc();
// A visible popup of RecordingClass painted in one colour, the parent of the windows
// under test; DestroyRecordingParent also stops and empties the log.
HWND CreateRecordingParent(int x, int y, int width, int height, COLORREF colour);
void DestroyRecordingParent(HWND parent);

// The procedure of RecordingClass windows.
WNDPROC RecordingClassProc();
