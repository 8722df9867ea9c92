#include "support/GuardedHeap.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

// While a test runs, every block gets pages of its own in a reserved range, and freeing
// decommits them: any later read or write of the block faults at once. The range is
// never reused, so a freed block's address stays unmapped until the program ends.
const size_t kPage = 4096;
const size_t kRangeSize = size_t(32) << 30;
char* g_range = nullptr;
size_t g_rangeUsed = 0;
bool g_guarding = false;

// Before the block: its size, on a 16-byte boundary as malloc aligns.
struct BlockHeader {
    size_t size;
    size_t pages;
};

bool InRange(const void* block) {
    auto* at = static_cast<const char*>(block);
    return g_range != nullptr && at >= g_range && at < g_range + kRangeSize;
}

void* Allocate(size_t size) {
    if (!g_guarding || g_range == nullptr) {
        auto* header = static_cast<BlockHeader*>(std::malloc(size + sizeof(BlockHeader)));
        if (header == nullptr)
            return nullptr;
        header->size = size;
        header->pages = 0;
        return header + 1;
    }
    size_t pages = (size + sizeof(BlockHeader) + kPage - 1) / kPage;
    if (g_rangeUsed + pages * kPage > kRangeSize)
        return nullptr;
    void* at = VirtualAlloc(g_range + g_rangeUsed, pages * kPage, MEM_COMMIT, PAGE_READWRITE);
    if (at == nullptr)
        return nullptr;
    g_rangeUsed += pages * kPage;
    auto* header = static_cast<BlockHeader*>(at);
    header->size = size;
    header->pages = pages;
    return header + 1;
}

void Free(void* block) {
    if (block == nullptr)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (InRange(block))
        VirtualFree(header, header->pages * kPage, MEM_DECOMMIT);
    else
        std::free(header);
}

} // namespace

void StartGuarding() {
    if (g_range == nullptr)
        g_range = static_cast<char*>(VirtualAlloc(nullptr, kRangeSize, MEM_RESERVE, PAGE_NOACCESS));
    g_guarding = g_range != nullptr;
}

void StopGuarding() {
    g_guarding = false;
}

bool WasFreed(const void* block) {
    MEMORY_BASIC_INFORMATION info = {};
    return InRange(block) && VirtualQuery(block, &info, sizeof(info)) == sizeof(info) &&
           info.State == MEM_RESERVE;
}

const char* ExplainFault(const void* address) {
    return InRange(address) ? "freed memory touched" : nullptr;
}

void* operator new(size_t size) {
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Free(block);
}
void operator delete[](void* block) noexcept {
    Free(block);
}
void operator delete(void* block, size_t) noexcept {
    Free(block);
}
void operator delete[](void* block, size_t) noexcept {
    Free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
