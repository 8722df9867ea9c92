/*
 * Stores untyped pointers in one realloc'd block, keeping the used slots packed from 0 to count -
 * 1.
 */
#include "core/PtrArray.h"

#include <cstdlib>
#include <cstring>

namespace {

// Slots added at a time, and spare slots that make the block shrink to fit.
constexpr int kGrowth = 4;

} // namespace

CVoidPtrArray::~CVoidPtrArray() {
    std::free(block);
    block = nullptr;
    count = capacity = 0;
}

int CVoidPtrArray::InsertAt(int index, void* element) {
    if (index < 0 || index > count)
        index = count;
    if (count == capacity) {
        void* grown = std::realloc(block, sizeof(void*) * (capacity + kGrowth));
        if (grown == nullptr)
            return -1;
        block = static_cast<void**>(grown);
        capacity += kGrowth;
    }
    // memmove, since the ranges overlap: inserting at 1 of 3 moves two pointers up, and appending
    // moves none.
    std::memmove(block + index + 1, block + index, sizeof(void*) * (count - index));
    block[index] = element;
    ++count;
    return index;
}

void* CVoidPtrArray::RemoveAt(int index) {
    if (index < 0 || index >= count)
        return nullptr;
    void* element = block[index];
    std::memmove(block + index, block + index + 1, sizeof(void*) * (count - index - 1));
    --count;
    // Five insertions give capacity 8; removing one leaves 4 spare slots, so the block shrinks to
    // 4. If the shrinking realloc fails, the old block and capacity stay valid.
    if (capacity - count >= kGrowth) {
        if (count == 0) {
            std::free(block);
            block = nullptr;
            capacity = 0;
        } else if (void* shrunk = std::realloc(block, sizeof(void*) * count)) {
            block = static_cast<void**>(shrunk);
            capacity = count;
        }
    }
    return element;
}
