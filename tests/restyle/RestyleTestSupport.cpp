#include "RestyleTestSupport.h"

#include "KalvoxTheme.h"

namespace {

int Channel(COLORREF c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

} // namespace

COLORREF ExpectedDialogRow(int y, int height) {
    COLORREF a = g_Colors.Dialog.Background.from, b = g_Colors.Dialog.Background.to;
    int channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = Channel(a, i * 8) + y * (Channel(b, i * 8) - Channel(a, i * 8)) / height;
    return RGB(channels[0], channels[1], channels[2]);
}

SIZE ClientSize(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

Painted::Painted(HWND window, UINT message, LPARAM lParam, DWORD fill)
    : DibSurface(ClientSize(window).cx, ClientSize(window).cy) {
    Fill(fill);
    result = SendMessageW(window, message, reinterpret_cast<WPARAM>(dc()), lParam);
    GdiFlush();
}
