// The window fader as a host sees it: the factory object called through its interface
// slots over a real window of the host.
#include <gtest/gtest.h>

#include <windows.h>

#include "KalvoxInterfaces.h"
#include "KalvoxLibrary.h"
#include "support/TestWindow.h"
#include "support/TestProcess.h"

namespace {

constexpr UINT kVeil = 1;
constexpr UINT kGrey = 0;

Kalvo::IWindowFader* NewFader() {
    return static_cast<Kalvo::IWindowFader*>(kalCreateInstance(Kalvo::IID_IWindowFader));
}

} // namespace

TEST(WindowFaderApi, FactoryObjectCountsItsReferences) {
    Kalvo::IWindowFader* fader = NewFader();
    ASSERT_NE(fader, nullptr);
    Kalvo::IWindowFader* other = NewFader();
    EXPECT_NE(other, fader);
    EXPECT_EQ(other->Release(), 0u);

    EXPECT_EQ(fader->AddRef(), 2u);
    void* unknown = nullptr;
    EXPECT_EQ(fader->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, fader);
    void* same = nullptr;
    EXPECT_EQ(fader->QueryInterface(Kalvo::IID_IWindowFader, &same), S_OK);
    EXPECT_EQ(same, fader);
    void* skin = &same;
    EXPECT_EQ(fader->QueryInterface(Kalvo::IID_ISkin, &skin), E_NOINTERFACE);
    EXPECT_EQ(skin, nullptr);
    EXPECT_EQ(fader->Release(), 3u);
    EXPECT_EQ(fader->Release(), 2u);
    EXPECT_EQ(fader->Release(), 1u);
    EXPECT_EQ(fader->GetWindow(), nullptr);
    EXPECT_EQ(fader->Release(), 0u);
}

// The interface as a host compiled against its slot order sees it: a table of functions.
struct FaderSlots {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(void*);
    ULONG(STDMETHODCALLTYPE* Release)(void*);
    BOOL(STDMETHODCALLTYPE* Fade)(void*, HWND, UINT);
    void(STDMETHODCALLTYPE* Stop)(void*);
    void(STDMETHODCALLTYPE* SetDuration)(void*, UINT);
    void(STDMETHODCALLTYPE* SetColor)(void*, COLORREF, BYTE);
    HWND(STDMETHODCALLTYPE* GetWindow)(void*);
    void(STDMETHODCALLTYPE* SetDisableTarget)(void*, BOOL);
};

TEST(WindowFaderApi, EverySlotIsWhereHostsCallIt) {
    HWND target = CreateSolidWindow(RGB(255, 255, 255), {300, 700, 360, 740});
    Kalvo::IWindowFader* fader = NewFader();
    ASSERT_NE(fader, nullptr);
    void* self = fader;
    const FaderSlots& slots = **reinterpret_cast<FaderSlots**>(self);
    EXPECT_EQ(2u, slots.AddRef(self));
    EXPECT_EQ(1u, slots.Release(self));
    void* same = nullptr;
    EXPECT_EQ(S_OK, slots.QueryInterface(self, Kalvo::IID_IWindowFader, &same));
    EXPECT_EQ(1u, slots.Release(self));
    slots.SetDuration(self, 40);
    slots.SetColor(self, RGB(0, 0, 255), 255);
    slots.SetDisableTarget(self, FALSE);
    EXPECT_EQ(nullptr, slots.GetWindow(self));
    ASSERT_TRUE(slots.Fade(self, target, kVeil));
    HWND popup = slots.GetWindow(self);
    EXPECT_NE(nullptr, popup);
    EXPECT_TRUE(IsWindowEnabled(target)); // the disabling slot was heard
    slots.Stop(self);
    EXPECT_EQ(nullptr, slots.GetWindow(self));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(0u, slots.Release(self));
    DestroyWindow(target);
}

TEST(WindowFaderApi, VeilCoversTheWindowUntilStop) {
    HWND target = CreateSolidWindow(RGB(255, 255, 255), {300, 600, 420, 680});
    Kalvo::IWindowFader* fader = NewFader();
    int threads = ThreadsOfThisProcess();
    fader->SetColor(RGB(255, 0, 0), 90);
    fader->SetDuration(0);
    ASSERT_TRUE(fader->Fade(target, kVeil));
    HWND popup = fader->GetWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_TRUE(PumpUntil([&] {
        BYTE alpha = 0;
        GetLayeredWindowAttributes(popup, nullptr, &alpha, nullptr);
        return alpha == 90;
    }));
    fader->Stop();
    EXPECT_EQ(fader->GetWindow(), nullptr);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(IsWindowEnabled(target));
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
    EXPECT_EQ(fader->Release(), 0u);
    DestroyWindow(target);
}

TEST(WindowFaderApi, GreyFadeTurnsTheWindowGreyOnScreen) {
    HWND target = CreateSolidWindow(RGB(0, 0, 255), {300, 750, 420, 830});
    Kalvo::IWindowFader* fader = NewFader();
    fader->SetDisableTarget(FALSE);
    fader->SetDuration(60);
    // The capture is read from the screen: wait until the window has reached it.
    ASSERT_TRUE(PumpUntil([] { return ScreenShows({300, 750, 420, 830}, RGB(0, 0, 255)); }));
    ASSERT_TRUE(fader->Fade(target, kGrey));
    EXPECT_TRUE(IsWindowEnabled(target));
    // Blue's grey: (19 x 255) >> 8 = 18, weighted fully: (18 x 255) >> 8 = 17. Wine brings
    // the popup to the screen late or, now and then, not at all: its own surface is read.
    HWND popup = fader->GetWindow();
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(popup, 60, 40) == RGB(17, 17, 17); }));
    fader->Stop();
    EXPECT_TRUE(PumpUntil([] { return ScreenPixel(360, 790) == RGB(0, 0, 255); }));
    // The last reference stops a fade that still stands.
    ASSERT_TRUE(fader->Fade(target, kGrey));
    popup = fader->GetWindow();
    EXPECT_EQ(fader->Release(), 0u);
    EXPECT_FALSE(IsWindow(popup));
    DestroyWindow(target);
}
