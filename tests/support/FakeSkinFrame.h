// A skin frame stand-in for element tests: it draws from a real skin image and records
// what the elements ask of it (repaints, tools, timers).
#pragma once

#include <windows.h>

#include "core/Skin.h"
#include "skin/SkinInterfaces.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// One object implements four interfaces, and QueryInterface hands out the one asked for. Calls
// leave their arguments in the public vectors and maps, where a test can inspect them afterwards.
class FakeSkinFrame : public FWSkin::ISkinFrame,
                      public FWSkin::ISkinPainter,
                      public FWSkin::ISkinToolTipProvider,
                      public FWSkin::ISkinTimerProvider {
public:
    struct Tool {
        SKINRECT rect;
        std::wstring text;
        COLORREF colour;
    };

    // Passing false makes QueryInterface answer E_NOINTERFACE for that provider, so a test can
    // exercise an element on a frame without tool tips or timers.
    explicit FakeSkinFrame(bool offerToolTips = true, bool offerTimers = true)
        : offerToolTips(offerToolTips), offerTimers(offerTimers) {}
    virtual ~FakeSkinFrame() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        // IUnknown is answered with the ISkinFrame pointer each time, because COM identity needs
        // the same address for every such query. The other bases have addresses of their own,
        // hence a cast per interface.
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, FWSkin::IID_ISkinFrame))
            *out = static_cast<FWSkin::ISkinFrame*>(this);
        else if (IsEqualGUID(iid, FWSkin::IID_ISkinPainter))
            *out = static_cast<FWSkin::ISkinPainter*>(this);
        else if (IsEqualGUID(iid, FWSkin::IID_ISkinToolTipProvider) && offerToolTips)
            *out = static_cast<FWSkin::ISkinToolTipProvider*>(this);
        else if (IsEqualGUID(iid, FWSkin::IID_ISkinTimerProvider) && offerTimers)
            *out = static_cast<FWSkin::ISkinTimerProvider*>(this);
        if (*out == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero deletes nothing: the creator owns the frame, and the count, which starts at 0,
    // only shows whether references were given back.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    int STDMETHODCALLTYPE IsDebugMode() override { return debug; }
    HWND STDMETHODCALLTYPE GetHwnd() override { return nullptr; }
    Kalvo::ISkin* STDMETHODCALLTYPE GetSkin() override { return &skin; }
    void STDMETHODCALLTYPE Invalidate(const SKINRECT* rect) override {
        // A null rect is kept as four times -1, so a test can tell it from a request with a
        // rectangle.
        invalidated.push_back(rect != nullptr ? *rect : SKINRECT{-1, -1, -1, -1});
    }

    void STDMETHODCALLTYPE PaintBackground(HDC, const SKINRECT* area) override {
        backgrounds.push_back(*area);
    }
    // Unlike DrawImage, this draws without adding to draws.
    void STDMETHODCALLTYPE StretchImage(HDC dc, const SKINRECT* dst, const SKINRECT* src,
                                        BYTE alpha) override {
        skin.DrawAlpha(dc, dst, src, alpha);
    }
    void STDMETHODCALLTYPE DrawImage(HDC dc, POINT at, const SKINRECT* src, BYTE alpha) override {
        // The image is not scaled: the destination takes the source's size, so a 16 x 20 source
        // drawn at (5, 7) is recorded as {5, 7, 16, 20}.
        SKINRECT dst = {at.x, at.y, src->width, src->height};
        draws.push_back(dst);
        skin.DrawAlpha(dc, &dst, src, alpha);
    }

    BOOL STDMETHODCALLTYPE AddTool(UINT id, const SKINRECT* rect, const wchar_t* text) override {
        if (text == nullptr)
            return FALSE;
        // Adding an id that exists replaces the whole tool, its colour included.
        tools[id] = {*rect, text, 0xFF000000};
        return TRUE;
    }
    BOOL STDMETHODCALLTYPE RemoveTool(UINT id) override { return tools.erase(id) != 0; }
    BOOL STDMETHODCALLTYPE SetToolRect(UINT id, const SKINRECT* rect) override {
        // An unknown id is accepted here and in SetToolText: the map makes a new tool whose other
        // fields are empty or zero.
        tools[id].rect = *rect;
        return TRUE;
    }
    BOOL STDMETHODCALLTYPE SetToolText(UINT id, const wchar_t* text) override {
        tools[id].text = text;
        return TRUE;
    }
    int STDMETHODCALLTYPE GetToolText(UINT id, wchar_t* buffer, int size) override {
        std::wstring text = tools.count(id) ? tools[id].text : L"";
        // size includes the terminator and must be at least 1. With size 4, "Hello" is cut to
        // "Hel" and 3 is returned; an unknown id gives an empty string and 0.
        int length = std::min<int>(int(text.size()), size - 1);
        text.copy(buffer, size_t(length));
        buffer[length] = L'\0';
        return length;
    }
    BOOL STDMETHODCALLTYPE SetToolTextColor(UINT id, COLORREF colour) override {
        if (!tools.count(id))
            return FALSE;
        tools[id].colour = colour;
        return TRUE;
    }
    COLORREF STDMETHODCALLTYPE GetToolTextColor(UINT id) override {
        return tools.count(id) ? tools[id].colour : 0;
    }

    BOOL STDMETHODCALLTYPE SetTimer(FWSkin::ISkinTimerHandler* handler, UINT ms) override {
        if (handler == nullptr)
            return FALSE;
        // The timer is only recorded and never fires by itself. A handler set twice has two
        // entries, and KillTimer removes one per call.
        timers.insert({handler, ms});
        return TRUE;
    }
    BOOL STDMETHODCALLTYPE KillTimer(FWSkin::ISkinTimerHandler* handler) override {
        auto found = timers.find(handler);
        if (found == timers.end())
            return FALSE;
        timers.erase(found);
        return TRUE;
    }

    bool offerToolTips;
    bool offerTimers;
    int debug = 0;
    ULONG references = 0;
    // Owned by the frame; GetSkin returns its address without adding a reference, so that pointer
    // is good only while the frame lives.
    Kalvo::CSkin skin;
    std::vector<SKINRECT> invalidated;
    std::vector<SKINRECT> backgrounds;
    std::vector<SKINRECT> draws;
    std::map<UINT, Tool> tools;
    std::multimap<FWSkin::ISkinTimerHandler*, UINT> timers;
};

inline bool operator==(const SKINRECT& a, const SKINRECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream& operator<<(std::ostream& out, const SKINRECT& r) {
    return out << "{" << r.x << "," << r.y << "," << r.width << "," << r.height << "}";
}
