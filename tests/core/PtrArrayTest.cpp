// The pointer array: where elements land, and how its block grows and shrinks.
#include <gtest/gtest.h>

#include "core/PtrArray.h"

#include <vector>

namespace {

// The tests insert and remove addresses of these eight integers and compare the resulting order,
// capacity and returned pointers. The integers' values are never read; only their addresses tell
// the elements apart.
int g_Items[8];

std::vector<int*> Contents(const CPtrArray<int>& array) {
    std::vector<int*> items;
    for (int i = 0; i < array.count; ++i)
        items.push_back(array[i]);
    return items;
}

} // namespace

TEST(PtrArray, InsertOutsideTheRangeAppends) {
    CPtrArray<int> array;
    EXPECT_EQ(0, array.InsertAt(-1, &g_Items[0]));
    EXPECT_EQ(1, array.InsertAt(7, &g_Items[1]));
    EXPECT_EQ(0, array.InsertAt(0, &g_Items[2]));
    EXPECT_EQ(1, array.InsertAt(1, &g_Items[3]));
    // Indexes -1 and 7 both append, giving items 0, 1. Inserting item 2 at 0 gives 2, 0, 1, and
    // item 3 at 1 gives 2, 3, 0, 1.
    EXPECT_EQ((std::vector<int*>{&g_Items[2], &g_Items[3], &g_Items[0], &g_Items[1]}), Contents(array));
}

TEST(PtrArray, GrowsByFourAndShrinksWhenFourAreSpare) {
    CPtrArray<int> array;
    for (int i = 0; i < 5; ++i)
        array.Add(&g_Items[i]);
    EXPECT_EQ(8, array.capacity);

    // The steps run on one array, so each index refers to what the earlier removals left: after
    // items 4 and 0 are gone, index 1 is item 2.
    struct Step {
        int index;
        int* removed;
        int capacity;
    } steps[] = {
        {4, &g_Items[4], 4}, // 8 - 4 spare: shrinks to fit
        {0, &g_Items[0], 4}, // 1 spare
        {1, &g_Items[2], 4}, // 2 spare
        {0, &g_Items[1], 4}, // 3 spare
        {0, &g_Items[3], 0}, // the last one frees the block
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.removed, array.RemoveAt(step.index));
        EXPECT_EQ(step.capacity, array.capacity);
    }
    EXPECT_EQ(0, array.count);
    EXPECT_EQ(nullptr, array.block);
}

TEST(PtrArray, RemoveOutOfRangeChangesNothing) {
    CPtrArray<int> array;
    EXPECT_EQ(nullptr, array.RemoveAt(0));
    for (int i = 0; i < 3; ++i)
        array.Add(&g_Items[i]);
    // Index 3 equals the count, one past the last element. InsertAt would append there, but
    // RemoveAt refuses it.
    EXPECT_EQ(nullptr, array.RemoveAt(3));
    EXPECT_EQ(nullptr, array.RemoveAt(-1));
    EXPECT_EQ((std::vector<int*>{&g_Items[0], &g_Items[1], &g_Items[2]}), Contents(array));
    EXPECT_EQ(4, array.capacity);
}
