// The sections and DCs that off-screen paints borrow from their thread: a reused one looks
// new, nested paints and other threads get their own, large paints and ended threads do
// not keep memory, and the number of GDI objects stays put.
#include <gtest/gtest.h>

#include "support/DibSurface.h"
#include "core/GdiHolders.h"
#include "core/MemPaint.h"

#include <cstring>
#include <thread>

namespace {

const RECT kClient = {0, 0, 40, 24};

void Scribble(MEMPAINT& paint) {
    GdiFlush();
    const RECT& r = paint.rect;
    std::memset(paint.bits, 0xFF, size_t(r.right - r.left) * (r.bottom - r.top) * 4);
}

bool AllPixels(const MEMPAINT& paint, DWORD pixel) {
    GdiFlush();
    const RECT& r = paint.rect;
    const DWORD* bits = static_cast<const DWORD*>(paint.bits);
    for (long i = 0; i < (r.right - r.left) * (r.bottom - r.top); ++i)
        if (bits[i] != pixel)
            return false;
    return true;
}

bool Exists(HGDIOBJ object) {
    return GetObjectType(object) != 0;
}

// The DC attributes a painter may change, read the same way from any DC.
struct DcState {
    COLORREF text, background;
    int backgroundMode, mapMode, rop2, graphicsMode, stretchMode;
    UINT align;
    DWORD layout;
    POINT windowOrigin, viewportOrigin;
    HGDIOBJ font, pen, brush;
    RECT clip;
};

DcState StateOf(HDC dc) {
    DcState s = {};
    s.text = GetTextColor(dc);
    s.background = GetBkColor(dc);
    s.backgroundMode = GetBkMode(dc);
    s.mapMode = GetMapMode(dc);
    s.rop2 = GetROP2(dc);
    s.graphicsMode = GetGraphicsMode(dc);
    s.stretchMode = GetStretchBltMode(dc);
    s.align = GetTextAlign(dc);
    s.layout = GetLayout(dc);
    GetWindowOrgEx(dc, &s.windowOrigin);
    GetViewportOrgEx(dc, &s.viewportOrigin);
    s.font = GetCurrentObject(dc, OBJ_FONT);
    s.pen = GetCurrentObject(dc, OBJ_PEN);
    s.brush = GetCurrentObject(dc, OBJ_BRUSH);
    GetClipBox(dc, &s.clip);
    return s;
}

void ExpectSameState(const DcState& a, const DcState& b) {
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.backgroundMode, b.backgroundMode);
    EXPECT_EQ(a.mapMode, b.mapMode);
    EXPECT_EQ(a.rop2, b.rop2);
    EXPECT_EQ(a.graphicsMode, b.graphicsMode);
    EXPECT_EQ(a.stretchMode, b.stretchMode);
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.layout, b.layout);
    EXPECT_EQ(a.windowOrigin.x, b.windowOrigin.x);
    EXPECT_EQ(a.windowOrigin.y, b.windowOrigin.y);
    EXPECT_EQ(a.viewportOrigin.x, b.viewportOrigin.x);
    EXPECT_EQ(a.viewportOrigin.y, b.viewportOrigin.y);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.pen, b.pen);
    EXPECT_EQ(a.brush, b.brush);
    EXPECT_TRUE(EqualRect(&a.clip, &b.clip));
}

// Everything a painter can leave behind in the DC and the pixels.
void LeaveTraces(MEMPAINT& paint, HFONT font, HRGN clip) {
    Scribble(paint);
    SetTextColor(paint.dc, RGB(1, 2, 3));
    SetBkColor(paint.dc, RGB(4, 5, 6));
    SetBkMode(paint.dc, TRANSPARENT);
    SetROP2(paint.dc, R2_XORPEN);
    SetGraphicsMode(paint.dc, GM_ADVANCED);
    SetStretchBltMode(paint.dc, HALFTONE);
    SetTextAlign(paint.dc, TA_RIGHT | TA_BOTTOM);
    SetLayout(paint.dc, LAYOUT_RTL);
    SetWindowOrgEx(paint.dc, 7, 9, nullptr);
    SetViewportOrgEx(paint.dc, 3, 2, nullptr);
    SelectObject(paint.dc, font);
    SelectObject(paint.dc, GetStockObject(WHITE_PEN));
    SelectObject(paint.dc, GetStockObject(GRAY_BRUSH));
    SelectClipRgn(paint.dc, clip);
    SaveDC(paint.dc); // left unbalanced
}

TEST(MemPaintPool, ReusedSectionAndDcLookNew) {
    DibSurface target(40, 24);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    HRGN clip = CreateRectRgn(1, 1, 5, 5);
    DcState fresh;
    {
        HDC dc = CreateCompatibleDC(target.dc());
        HBITMAP section = CreateDib32(dc, 40, 24, nullptr);
        HGDIOBJ previous = SelectObject(dc, section);
        fresh = StateOf(dc);
        SelectObject(dc, previous);
        DeleteObject(section);
        DeleteDC(dc);
    }
    MEMPAINT first;
    BeginMemPaint(&first, target.dc(), &kClient, 0, nullptr, false, 255);
    HBITMAP kept = first.bitmap;
    HDC keptDc = first.dc;
    LeaveTraces(first, font, clip);
    EndMemPaint(&first);

    MEMPAINT second;
    BeginMemPaint(&second, target.dc(), &kClient, 0, nullptr, false, 255);
    ASSERT_EQ(kept, second.bitmap) << "the section is kept for the next paint of its size";
    EXPECT_EQ(keptDc, second.dc);
    DIBSECTION section = {};
    ASSERT_EQ(int(sizeof(section)), GetObjectW(second.bitmap, sizeof(section), &section));
    EXPECT_EQ(40, section.dsBmih.biWidth);
    EXPECT_EQ(24, section.dsBmih.biHeight) << "bottom-up, exactly the paint's height";
    EXPECT_EQ(32, section.dsBmih.biBitCount);
    EXPECT_TRUE(AllPixels(second, 0));
    ExpectSameState(fresh, StateOf(second.dc));
    EndMemPaint(&second);
    DeleteObject(font);
    DeleteObject(clip);
}

// A gradient writes every pixel it is not clipped from; the rest of a reused section is
// zero as in a new one.
TEST(MemPaintPool, GradientOverAReusedSectionLeavesTheClippedPixelsZero) {
    COLORREF gradient[2] = {RGB(10, 20, 30), RGB(10, 20, 30)};
    for (bool clipped : {false, true}) {
        DibSurface target(40, 24);
        MEMPAINT paint;
        BeginMemPaint(&paint, target.dc(), &kClient, 0, nullptr, false, 255);
        Scribble(paint);
        EndMemPaint(&paint);
        if (clipped) {
            HRGN right = CreateRectRgn(20, 0, 40, 24);
            SelectClipRgn(target.dc(), right);
            DeleteObject(right);
        }
        BeginMemPaint(&paint, target.dc(), &kClient, 0, gradient, false, 255);
        GdiFlush();
        const DWORD* bits = static_cast<const DWORD*>(paint.bits);
        EXPECT_EQ(clipped ? 0u : 0x000A141Eu, bits[5 * 40 + 3]) << clipped;
        EXPECT_EQ(0x000A141Eu, bits[5 * 40 + 30]) << clipped;
        EndMemPaint(&paint);
    }
}

TEST(MemPaintPool, NestedPaintsGetSurfacesOfTheirOwn) {
    DibSurface outerTarget(40, 24), innerTarget(40, 24);
    HBITMAP seen[2] = {};
    for (int round = 0; round < 2; ++round) {
        MEMPAINT outer, inner;
        BeginMemPaint(&outer, outerTarget.dc(), &kClient, 0, nullptr, false, 255);
        Scribble(outer);
        BeginMemPaint(&inner, innerTarget.dc(), &kClient, 0, nullptr, false, 255);
        EXPECT_NE(outer.bitmap, inner.bitmap);
        EXPECT_NE(outer.dc, inner.dc);
        EXPECT_NE(outer.bits, inner.bits);
        EXPECT_TRUE(AllPixels(inner, 0)) << round;
        EXPECT_TRUE(AllPixels(outer, 0xFFFFFFFF)) << round;
        EndMemPaint(&inner);
        EndMemPaint(&outer);
        EXPECT_EQ(0xFFFFFFu, outerTarget.At(39, 23) & 0xFFFFFF);
        EXPECT_EQ(0u, innerTarget.At(39, 23));
        // Both stay kept: the second round borrows the same two sections.
        HBITMAP pair[2] = {};
        MEMPAINT a, b;
        BeginMemPaint(&a, outerTarget.dc(), &kClient, 0, nullptr, false, 255);
        BeginMemPaint(&b, innerTarget.dc(), &kClient, 0, nullptr, false, 255);
        pair[0] = a.bitmap;
        pair[1] = b.bitmap;
        EndMemPaint(&b);
        EndMemPaint(&a);
        if (round == 0) {
            seen[0] = pair[0];
            seen[1] = pair[1];
        } else {
            EXPECT_TRUE((pair[0] == seen[0] && pair[1] == seen[1]) ||
                        (pair[0] == seen[1] && pair[1] == seen[0]));
        }
    }
}

HBITMAP PaintOnce(HDC target, bool* existsAfter) {
    MEMPAINT paint;
    BeginMemPaint(&paint, target, &kClient, 0, nullptr, false, 255);
    HBITMAP used = paint.bitmap;
    Scribble(paint);
    EndMemPaint(&paint);
    *existsAfter = Exists(used);
    return used;
}

// A thread's sections are its own; once it has ended, the next thread that starts
// painting frees them.
TEST(MemPaintPool, EachThreadGetsItsOwnAndEndedThreadsLeaveNothing) {
    DibSurface mainTarget(40, 24);
    bool kept = false;
    HBITMAP mine = PaintOnce(mainTarget.dc(), &kept);
    ASSERT_TRUE(kept);
    HBITMAP theirs = nullptr;
    bool theirsKept = false;
    std::thread([&] {
        DibSurface target(40, 24);
        theirs = PaintOnce(target.dc(), &theirsKept);
    }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(theirsKept) << "kept while its thread lives";
    EXPECT_EQ(mine, PaintOnce(mainTarget.dc(), &kept)) << "a paint of another thread takes nothing of ours";
    std::thread([&] {
        DibSurface target(8, 8);
        RECT small = {0, 0, 8, 8};
        MEMPAINT paint;
        BeginMemPaint(&paint, target.dc(), &small, 0, nullptr, false, 255);
        EndMemPaint(&paint);
    }).join();
    EXPECT_FALSE(Exists(theirs)) << "the ended thread's section is freed";
    EXPECT_TRUE(Exists(mine));
}

// A paint larger than the virtual screen, or onto a mirrored target, gets a section
// made for it and freed at its end, and leaves the kept one alone.
TEST(MemPaintPool, LargeAndMirroredPaintsDoNotKeepTheirSections) {
    DibSurface target(40, 24);
    bool kept = false;
    HBITMAP small = PaintOnce(target.dc(), &kept);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT large = {0, 0, width, height + 1};
    MEMPAINT paint;
    BeginMemPaint(&paint, target.dc(), &large, 0, nullptr, false, 255);
    HBITMAP used = paint.bitmap;
    ASSERT_NE(nullptr, used);
    EXPECT_FALSE(paint.kept);
    EndMemPaint(&paint);
    EXPECT_FALSE(Exists(used)) << "a larger paint's memory goes at its end";

    DibSurface mirrored(40, 24);
    SetLayout(mirrored.dc(), LAYOUT_RTL);
    BeginMemPaint(&paint, mirrored.dc(), &kClient, 0, nullptr, false, 255);
    used = paint.bitmap;
    EXPECT_FALSE(paint.kept);
    EndMemPaint(&paint);
    EXPECT_FALSE(Exists(used));
    EXPECT_EQ(small, PaintOnce(target.dc(), &kept));
}

// After the first paint the thread keeps its surfaces; paints of changing sizes, nested
// or not, with and without gradient, make no more GDI objects than they free.
TEST(MemPaintPool, HandleCountsStayOverAThousandPaints) {
    DibSurface target(64, 40);
    COLORREF gradient[2] = {RGB(1, 2, 3), RGB(200, 100, 50)};
    auto cycle = [&](int i) {
        RECT outerRect = {0, 0, 30 + i % 5, 20 + i % 3};
        RECT innerRect = {0, 0, 10 + i % 4, 8};
        MEMPAINT outer, inner;
        BeginMemPaint(&outer, target.dc(), &outerRect, i % 3, (i & 1) ? gradient : nullptr, false, 255);
        BeginMemPaint(&inner, outer.dc, &innerRect, 0, nullptr, false, (i & 2) ? 128 : 255);
        EndMemPaint(&inner);
        EndMemPaint(&outer);
    };
    cycle(0);
    int before = CountFreeGdiHandles();
    for (int i = 0; i < 1000; ++i)
        cycle(i);
    EXPECT_EQ(before, CountFreeGdiHandles());
}

} // namespace
