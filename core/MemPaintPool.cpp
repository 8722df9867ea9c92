#include "core/MemPaintPool.h"

#include "core/ComponentRegistry.h"
#include "core/GdiHolders.h"

#include <new>

namespace {

// One kept surface; it owns its DC and section, and frees them (the section selected out
// first) when it is emptied or destroyed.
struct Slot {
    Slot() = default;
    ~Slot() { Free(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    void Free();

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    int width = 0;
    int height = 0;
    int savedState = 0; // SaveDC level of the DC's first state
    unsigned lastUse = 0;
    bool busy = false;
};

void Slot::Free() {
    if (dc != nullptr) {
        SelectObject(dc, previousBitmap);
        DeleteDC(dc);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    bits = nullptr;
    previousBitmap = nullptr;
    width = height = savedState = 0;
    busy = false;
}

// A thread's surfaces, and a handle of the thread to see that it has ended.
struct ThreadPool {
    ThreadPool() = default;
    ~ThreadPool() {
        if (thread != nullptr)
            CloseHandle(thread);
    }
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    HANDLE thread = nullptr;
    Slot slots[kPaintSurfacesPerThread];
    unsigned uses = 0;
    long long screenPixels = 0; // the virtual screen's area, read again after kScreenReadMs
    ULONGLONG screenRead = 0;
    ThreadPool* next = nullptr;
};

// Display queries are slow under Wine (tens of microseconds each), and only a section
// being made needs the bound.
constexpr ULONGLONG kScreenReadMs = 1000;

// Every thread's pool, for the sweep of ended threads and for unload; the calling thread
// finds its own through the TLS slot without the lock.
SRWLOCK g_PoolsLock = SRWLOCK_INIT;
ThreadPool* g_Pools = nullptr;
DWORD g_PoolIndex = TlsAlloc();

bool HasEnded(HANDLE thread) {
    return thread != nullptr && WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// Under the lock: the pools of threads that have ended go, since no thread-end notice
// would free them.
void SweepEndedThreads() {
    for (ThreadPool** link = &g_Pools; *link != nullptr;) {
        ThreadPool* pool = *link;
        if (HasEnded(pool->thread)) {
            *link = pool->next;
            delete pool;
        } else {
            link = &pool->next;
        }
    }
}

ThreadPool* CurrentPool() {
    if (g_PoolIndex == TLS_OUT_OF_INDEXES)
        return nullptr;
    if (auto* pool = static_cast<ThreadPool*>(TlsGetValue(g_PoolIndex)))
        return pool;
    auto* pool = new (std::nothrow) ThreadPool();
    if (pool == nullptr)
        return nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &pool->thread, SYNCHRONIZE,
                    FALSE, 0);
    if (!TlsSetValue(g_PoolIndex, pool)) {
        delete pool;
        return nullptr;
    }
    AcquireSRWLockExclusive(&g_PoolsLock);
    SweepEndedThreads();
    pool->next = g_Pools;
    g_Pools = pool;
    ReleaseSRWLockExclusive(&g_PoolsLock);
    return pool;
}

void FreeAllPools() {
    AcquireSRWLockExclusive(&g_PoolsLock);
    while (g_Pools != nullptr) {
        ThreadPool* pool = g_Pools;
        g_Pools = pool->next;
        delete pool;
    }
    if (g_PoolIndex != TLS_OUT_OF_INDEXES)
        TlsFree(g_PoolIndex);
    g_PoolIndex = TLS_OUT_OF_INDEXES;
    ReleaseSRWLockExclusive(&g_PoolsLock);
}
const UnloadStepRegistration g_FreePoolsAtUnload(FreeAllPools);

// A mirrored target could hand its layout to a new compatible DC, and a printer or
// metafile target wants a DC of its own kind: those paints get new surfaces.
bool Poolable(HDC target, int width, int height) {
    if (width < 1 || height < 1 || target == nullptr)
        return false;
    DWORD layout = GetLayout(target);
    return layout != GDI_ERROR && (layout & LAYOUT_RTL) == 0 &&
           GetDeviceCaps(target, TECHNOLOGY) == DT_RASDISPLAY;
}

bool MakeSection(Slot& slot, int width, int height) {
    slot.bitmap = CreateDib32(slot.dc, width, height, &slot.bits);
    if (slot.bitmap == nullptr)
        return false;
    slot.previousBitmap = SelectObject(slot.dc, slot.bitmap);
    slot.width = width;
    slot.height = height;
    slot.savedState = SaveDC(slot.dc);
    return slot.savedState != 0;
}

// A free slot of the size first; then a free one whose section is replaced, so that a
// thread that paints one at a time keeps one surface whatever the sizes; a new slot only
// for a nested paint.
Slot* ChooseSlot(ThreadPool& pool, int width, int height, bool* reused) {
    Slot* replace = nullptr;
    Slot* empty = nullptr;
    for (Slot& slot : pool.slots) {
        if (slot.busy)
            continue;
        if (slot.dc == nullptr) {
            empty = empty != nullptr ? empty : &slot;
            continue;
        }
        if (slot.width == width && slot.height == height) {
            *reused = true;
            return &slot;
        }
        if (replace == nullptr || slot.lastUse < replace->lastUse)
            replace = &slot;
    }
    *reused = false;
    return replace != nullptr ? replace : empty;
}

bool FitsTheScreen(ThreadPool& pool, int width, int height) {
    long long pixels = static_cast<long long>(width) * height;
    ULONGLONG now = GetTickCount64();
    if (pool.screenRead == 0 || now - pool.screenRead > kScreenReadMs || pixels > pool.screenPixels) {
        pool.screenPixels = static_cast<long long>(GetSystemMetrics(SM_CXVIRTUALSCREEN)) *
                            GetSystemMetrics(SM_CYVIRTUALSCREEN);
        pool.screenRead = now;
    }
    return pixels <= pool.screenPixels;
}

bool Prepare(ThreadPool& pool, Slot& slot, HDC target, int width, int height, bool reused) {
    if (reused)
        return true;
    if (!FitsTheScreen(pool, width, height))
        return false;
    if (slot.dc != nullptr) {
        RestoreDC(slot.dc, slot.savedState);
        SelectObject(slot.dc, slot.previousBitmap);
        DeleteObject(slot.bitmap);
        slot.bitmap = nullptr;
    } else {
        slot.dc = CreateCompatibleDC(target);
    }
    if (slot.dc != nullptr && MakeSection(slot, width, height))
        return true;
    slot.Free();
    return false;
}

PaintSurface MadeSurface(HDC target, int width, int height) {
    PaintSurface surface = {};
    surface.dc = CreateCompatibleDC(target);
    surface.bitmap = CreateDib32(target, width, height, &surface.bits);
    if (surface.dc != nullptr && surface.bitmap != nullptr)
        surface.previousBitmap = SelectObject(surface.dc, surface.bitmap);
    return surface;
}

Slot* SlotOf(HDC dc) {
    auto* pool =
        g_PoolIndex != TLS_OUT_OF_INDEXES ? static_cast<ThreadPool*>(TlsGetValue(g_PoolIndex)) : nullptr;
    if (pool == nullptr)
        return nullptr;
    for (Slot& slot : pool->slots)
        if (slot.busy && slot.dc == dc)
            return &slot;
    return nullptr;
}

} // namespace

PaintSurface AcquirePaintSurface(HDC target, int width, int height) {
    ThreadPool* pool = Poolable(target, width, height) ? CurrentPool() : nullptr;
    bool reused = false;
    Slot* slot = pool != nullptr ? ChooseSlot(*pool, width, height, &reused) : nullptr;
    if (slot == nullptr || !Prepare(*pool, *slot, target, width, height, reused))
        return MadeSurface(target, width, height);
    slot->busy = true;
    slot->lastUse = ++pool->uses;
    return PaintSurface{slot->dc, slot->bitmap, slot->bits, slot->previousBitmap, true, reused};
}

void ReleasePaintSurface(const PaintSurface& surface) {
    if (surface.kept) {
        // A surface ended on another thread than the one that lent it stays that thread's.
        Slot* slot = SlotOf(surface.dc);
        if (slot == nullptr)
            return;
        slot->busy = false;
        // A painter that restored past the first state leaves a DC that cannot be reset.
        if (!RestoreDC(slot->dc, slot->savedState) || (slot->savedState = SaveDC(slot->dc)) == 0)
            slot->Free();
        return;
    }
    if (surface.dc != nullptr) {
        if (surface.bitmap != nullptr)
            SelectObject(surface.dc, surface.previousBitmap);
        DeleteDC(surface.dc);
    }
    if (surface.bitmap != nullptr)
        DeleteObject(surface.bitmap);
}
