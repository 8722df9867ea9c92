// The message-box pages: one of the library's message boxes each (information, warning, a
// question with a check box, custom buttons with a countdown), each on a thread of its own
// because a box is modal. They come before the restyling page, so these boxes keep the
// stock dialog look around the library's layout; the error box comes after it and shows a
// restyled box in the theme's dialog frame. The last box ends with the demo.
#include "DemoPage.h"

#include "KalvoxMessageBox.h"

namespace {

struct DemoBox {
    MSGBOXPLUS box;
    MSGBOXBUTTON buttons[3];
    HWND window;
    HANDLE ready;
    HANDLE thread;
    UINT closeId;
};

DemoBox g_Boxes[5];

DWORD WINAPI RunBox(void* parameter) {
    auto* demo = static_cast<DemoBox*>(parameter);
    MessageBoxPlus(&demo->box);
    SetEvent(demo->ready); // also when the box could not be shown
    return 0;
}

void PumpPending() {
    MSG pending;
    while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&pending);
}

// The box of the previous page is closed with one of its buttons before the next opens;
// the demo cannot destroy a window of another thread.
void CloseBox(DemoBox& demo) {
    if (demo.thread == nullptr)
        return;
    if (demo.window != nullptr)
        PostMessageW(demo.window, WM_COMMAND, demo.closeId, 0);
    DWORD deadline = GetTickCount() + 3000;
    while (MsgWaitForMultipleObjects(1, &demo.thread, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount() < deadline)
        PumpPending();
    CloseHandle(demo.thread);
    CloseHandle(demo.ready);
    demo.thread = nullptr;
    demo.ready = nullptr;
}

void DescribeBoxes() {
    for (DemoBox& demo : g_Boxes)
        demo = DemoBox{};
    DemoBox& information = g_Boxes[0];
    information.box.lpszText = L"The theme was loaded.\nEvery dialog of the program now wears it.";
    information.box.lpszCaption = L"Information";
    information.box.dwStyle = MB_OK | MB_ICONINFORMATION;
    information.closeId = IDOK;

    DemoBox& warning = g_Boxes[1];
    warning.box.lpszText = L"The file is read-only. Save a copy instead?";
    warning.box.lpszCaption = L"Warning";
    warning.box.dwStyle = MB_OKCANCEL | MB_ICONWARNING;
    warning.closeId = IDCANCEL;

    DemoBox& question = g_Boxes[2];
    question.box.lpszText = L"Do you want to keep the changes?";
    question.box.lpszCaption = L"Question";
    question.box.dwStyle = MB_YESNO | MB_ICONQUESTION;
    question.box.dwFlags = MBPF_CHECKBOX;
    question.box.lpszCheckText = L"Do not ask me again";
    question.closeId = IDNO;

    DemoBox& custom = g_Boxes[3];
    custom.buttons[0] = {101, L"&Restart now", 0};
    custom.buttons[1] = {102, L"Re&mind me", 0};
    custom.box.lpszText = L"Updates are ready. The program restarts in <t> seconds.";
    custom.box.lpszCaption = L"Custom buttons";
    custom.box.dwStyle = MB_OKCANCEL | MB_ICONINFORMATION;
    custom.box.dwFlags = MBPF_COUNTDOWN | MBPF_BUTTONSRIGHT;
    custom.box.dwSeconds = 30;
    custom.box.cButtons = 2;
    custom.box.pButtons = custom.buttons;
    custom.closeId = 102;

    DemoBox& error = g_Boxes[4];
    error.box.lpszText = L"The file could not be saved: the disk is full.";
    error.box.lpszCaption = L"Error";
    error.box.dwStyle = MB_RETRYCANCEL | MB_ICONERROR;
    error.closeId = IDCANCEL;
}

// The page is the box itself, shown by a thread of its own because it is modal.
template <int Index> HWND CreateMessageBoxPage(const DemoContext&) {
    for (DemoBox& previous : g_Boxes)
        CloseBox(previous);
    DescribeBoxes();
    DemoBox& demo = g_Boxes[Index];
    demo.box.cbSize = sizeof(MSGBOXPLUS);
    demo.box.dwFlags |= MBPF_POSITION | MBPF_RETURNHWND;
    demo.box.x = 40;
    demo.box.y = 40;
    demo.box.phWnd = &demo.window;
    demo.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    demo.thread = CreateThread(nullptr, 0, RunBox, &demo, 0, nullptr);
    if (demo.thread == nullptr)
        return nullptr;
    // Until the box shows and has painted, or has given up.
    DWORD deadline = GetTickCount() + 5000, shownAt = 0;
    while (WaitForSingleObject(demo.ready, 0) != WAIT_OBJECT_0 && GetTickCount() < deadline) {
        if (shownAt == 0 && demo.window != nullptr && IsWindowVisible(demo.window))
            shownAt = GetTickCount();
        if (shownAt != 0 && GetTickCount() - shownAt > 300)
            break;
        PumpPending();
        Sleep(10);
    }
    return demo.window;
}

DemoPageRegistrar g_InformationPage("80-messagebox-information", CreateMessageBoxPage<0>);
DemoPageRegistrar g_WarningPage("81-messagebox-warning", CreateMessageBoxPage<1>);
DemoPageRegistrar g_QuestionPage("82-messagebox-question", CreateMessageBoxPage<2>);
DemoPageRegistrar g_CustomPage("83-messagebox-custom", CreateMessageBoxPage<3>);
DemoPageRegistrar g_RestyledErrorPage("94-restyle-messagebox-error", CreateMessageBoxPage<4>);

} // namespace
