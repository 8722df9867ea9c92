// Fixtures of the button tests: the "Button" class taken over in this program as the
// restyling will do it, a restyled parent, and a five-frame push-button image.
#pragma once

#include <windows.h>

#include "core/Library.h"
#include "core/Skin.h"
#include "core/ThemeRecords.h"
#include "restyle/ButtonClass.h"
#include "restyle/SubclassData.h"
#include "support/DibPixels.h"
#include "support/RecordingParent.h"

#include <cstring>
#include <vector>

// Once per program: later buttons of the process reach ButtonClassProc.
inline void TakeOverButtonClass() {
    static bool done = false;
    if (done)
        return;
    done = true;
    HWND dummy = CreateWindowExW(0, L"Button", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    auto stock = reinterpret_cast<WNDPROC>(
        SetClassLongPtrW(dummy, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonClassProc)));
    SetStockClassProc(RestyledClass::Button, stock);
    DestroyWindow(dummy);
}

// Frame colours of the test image: normal, hot, pressed, disabled, default.
constexpr COLORREF kFrameColours[5] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(128, 128, 128),
                                       RGB(200, 200, 0)};
constexpr int kFrameSize = 12;

// The push-button theme with a five-frame image side by side, restored afterwards.
class FrameImageTheme {
public:
    FrameImageTheme() {
        std::memcpy(&saved_, &g_PushButtonTheme, sizeof(saved_));
        PushButtonTheme& theme = g_PushButtonTheme;
        const int area[4] = {0, 0, 5 * kFrameSize, kFrameSize};
        std::memcpy(theme.ImageArea, area, sizeof(area));
        const int margins[4] = {2, 2, 2, 2};
        std::memcpy(theme.SizingMargins, margins, sizeof(margins));
        const int content[4] = {3, 3, 3, 3};
        std::memcpy(theme.ContentMargins, content, sizeof(content));
        theme.ImageLayout = 0;
        theme.Text = RGB(0, 0, 0);
        theme.HotText = RGB(0, 0, 0);
        theme.PressedText = RGB(255, 255, 255);
        theme.GrayText = RGB(160, 160, 160);
        theme.HorzAlignment = 0;
        theme.IconCount = 2;
        theme.DefaultIcon = -1;
        theme.ImageFile = nullptr;
        std::vector<uint32_t> pixels(size_t(5 * kFrameSize) * kFrameSize);
        for (int y = 0; y < kFrameSize; ++y)
            for (int x = 0; x < 5 * kFrameSize; ++x) {
                COLORREF c = kFrameColours[x / kFrameSize];
                pixels[size_t(y) * 5 * kFrameSize + x] =
                    0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        auto* skin = new Kalvo::CSkin();
        skin->AttachBitmap(MakeDib(5 * kFrameSize, kFrameSize, pixels));
        theme.Skin = skin;
    }
    ~FrameImageTheme() {
        delete g_PushButtonTheme.Skin;
        std::memcpy(&g_PushButtonTheme, &saved_, sizeof(saved_));
    }
    FrameImageTheme(const FrameImageTheme&) = delete;
    FrameImageTheme& operator=(const FrameImageTheme&) = delete;

private:
    PushButtonTheme saved_;
};

// A recording parent that carries an enabled restyling record, as a restyled dialog does.
class RestyledParent : public RecordingParent {
public:
    RestyledParent(int width = 300, int height = 200)
        : RecordingParent(width, height), data_(NewTaggedRecord<SUBCLASSDATA>(RecordKind::Dialog)) {
        data_->enabled = 1;
        AttachTaggedRecord(hwnd(), data_);
    }
    ~RestyledParent() {
        DetachTaggedRecord(hwnd());
        FreeTaggedRecord(data_);
    }
    int CountCommands(WORD code) const {
        int count = 0;
        for (const Received& r : received)
            if (r.message == WM_COMMAND && HIWORD(r.wParam) == code)
                ++count;
        return count;
    }

private:
    SUBCLASSDATA* data_;
};

inline HWND CreateButton(HWND parent, DWORD style, const wchar_t* text = L"", int id = 10, int width = 80,
                         int height = 24) {
    return CreateWindowExW(0, L"Button", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
