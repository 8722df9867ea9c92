/*
 * Records chosen window messages in one shared log and compares them with an expected sequence.
 * Messages arrive through ClassProc, for windows of the recording class, or through FrontProc, for
 * windows given to InstallRecorder. A message is kept only if it is being watched when it arrives,
 * so watching has to start before the action under test.
 */
#include "support/MessageLog.h"

#include <algorithm>
#include <sstream>

namespace {

const wchar_t kOriginalProperty[] = L"KalTest.OriginalProc";

void PaintOwnBackground(HWND window, HDC dc) {
    // The user data holds the colour plus one, so that 0 can mean no colour; black, which is 0, is
    // stored as 1.
    LONG_PTR colour = GetWindowLongPtrW(window, GWLP_USERDATA);
    if (colour == 0)
        return;
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour - 1));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Get().Record(window, message, wParam, lParam);
    if ((message == WM_ERASEBKGND || message == WM_PRINTCLIENT) && GetWindowLongPtrW(window, GWLP_USERDATA)) {
        PaintOwnBackground(window, reinterpret_cast<HDC>(wParam));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FrontProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Get().Record(window, message, wParam, lParam);
    auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProperty));
    // The original was read above, so the property can be dropped and this last message still
    // forwarded.
    if (message == WM_NCDESTROY)
        RemovePropW(window, kOriginalProperty);
    return CallWindowProcW(original, window, message, wParam, lParam);
}

std::string Describe(const LoggedMessage& m) {
    std::ostringstream text;
    text << "(" << m.window << " 0x" << std::hex << m.message << " w=" << m.wParam << " l=" << m.lParam
         << ")";
    return text.str();
}

// Window and message must agree; wParam and lParam count only when check has their bit.
bool Fits(const ExpectedMessage& e, const LoggedMessage& m) {
    return e.window == m.window && e.message == m.message &&
           (!(e.check & ExpectedMessage::kWParam) || e.wParam == m.wParam) &&
           (!(e.check & ExpectedMessage::kLParam) || e.lParam == m.lParam);
}

} // namespace

MessageLog& MessageLog::Get() {
    static MessageLog log;
    return log;
}

void MessageLog::Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::find(watched_.begin(), watched_.end(), message) != watched_.end())
        logged_.push_back({window, message, wParam, lParam});
}

// Walks the rows and the log with separate indexes. For rows A, optional B, C and a log of A, C,
// the B row is passed over without using up an entry, and C then matches. An optional row that
// fits takes its entry for good: optional X followed by required X fails on a log with a single X.
testing::AssertionResult MessageLog::Matches(const std::vector<ExpectedMessage>& expected) const {
    size_t next = 0;
    for (size_t row = 0; row < expected.size(); ++row) {
        const ExpectedMessage& e = expected[row];
        if (next < logged_.size() && Fits(e, logged_[next])) {
            ++next;
            continue;
        }
        if (e.check & ExpectedMessage::kOptional)
            continue;
        std::string seen = next < logged_.size() ? Describe(logged_[next]) : std::string("nothing");
        return testing::AssertionFailure()
               << "row " << row << " (message 0x" << std::hex << e.message << ") not matched; got " << seen;
    }
    // Entries left over after the last row are a failure too.
    if (next < logged_.size())
        return testing::AssertionFailure() << "unexpected " << Describe(logged_[next]);
    return testing::AssertionSuccess();
}

const wchar_t* RecordingClass() {
    // The static initialiser registers the class on the first call only; the name is a literal, so
    // it outlives wc.
    static const wchar_t* name = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ClassProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"KalTest.Recording";
        RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

void InstallRecorder(HWND window) {
    LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
    // FrontProc forwards through this property, so it must be set before the procedure is swapped.
    // Install once per window: a second call would store FrontProc as its own original.
    SetPropW(window, kOriginalProperty, reinterpret_cast<HANDLE>(original));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrontProc));
}

WNDPROC RecorderProc() {
    return FrontProc;
}

WNDPROC RecordingClassProc() {
    return ClassProc;
}

HWND CreateRecordingParent(int x, int y, int width, int height, COLORREF colour) {
    HWND parent = CreateWindowExW(0, RecordingClass(), L"", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The user data is still 0 while CreateWindowExW runs, so messages sent during creation do not
    // paint the colour.
    if (parent != nullptr)
        SetWindowLongPtrW(parent, GWLP_USERDATA, colour + 1);
    return parent;
}

void DestroyRecordingParent(HWND parent) {
    // Destroying comes first, so that messages sent by it are cleared from the log as well.
    DestroyWindow(parent);
    MessageLog::Get().Watch({});
    MessageLog::Get().Clear();
}
