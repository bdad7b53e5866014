// The intrusive list and the fixed-element pool, over static memory (their
// 4-byte links cannot point at the stack).
#include "cmn/core/VorList.h"
#include "cmn/core/VorPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// These tests cover an intrusive list and a fixed-element pool. The list tests share one global
// VorList and the global Item array, and each test calls Init before use, so no test relies on
// what an earlier one left behind. Keys empties a list by popping it, and turns each element back
// into an Item with a plain cast. The pool tests carve elements out of the static g_poolMemory
// buffer, and each one re-Inits the shared g_pool with a new count and stride.
struct Item {
    Ptr32<Item> link;
    int key;
};

// Slots are reused from test to test and their keys are rewritten. The sort test uses at most six
// inputs, which leaves slot 7 free for the element appended after sorting.
Item g_items[8];
VorList g_list;

// Pops until PopFront returns null, so the keys come out in list order and the list is left empty;
// a second call returns nothing.
std::vector<int> Keys(VorList& list)
{
    std::vector<int> keys;
    while (void* e = list.PopFront()) keys.push_back(static_cast<Item*>(e)->key);
    return keys;
}

// Subtraction gives a negative, zero or positive result; the keys here are small, so it cannot
// overflow.
int ByKey(const void* a, const void* b)
{
    return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

// Claims that every a sorts after every b, even an element compared with itself, so the comparison
// contradicts itself.
int AlwaysAfter(const void*, const void*) { return 1; }

TEST(VorList, PushPopAndMembership)
{
    g_list.Init();
    EXPECT_TRUE(g_list.IsEmpty());
    EXPECT_EQ(g_list.First(), nullptr);
    EXPECT_EQ(g_list.PopFront(), nullptr);

    // Pushing 1 to the back, 0 to the front and 2 to the back gives the order 0, 1, 2.
    g_list.PushBack(&g_items[1]);
    g_list.PushFront(&g_items[0]);
    g_list.PushBack(&g_items[2]);
    EXPECT_EQ(g_list.First(), &g_items[0]);
    EXPECT_TRUE(g_list.Contains(&g_items[2]));
    // g_items[3] was never pushed, so membership must come from walking the links and not from the
    // address.
    EXPECT_FALSE(g_list.Contains(&g_items[3]));
    EXPECT_EQ(g_list.PopFront(), &g_items[0]);
    EXPECT_EQ(g_list.PopFront(), &g_items[1]);
    EXPECT_EQ(g_list.PopFront(), &g_items[2]);
    EXPECT_TRUE(g_list.IsEmpty());
    // Emptying returns the last pointer to the head: appending works again.
    g_list.PushBack(&g_items[4]);
    g_list.PushBack(&g_items[5]);
    EXPECT_EQ(g_list.PopFront(), &g_items[4]);
    EXPECT_EQ(g_list.PopFront(), &g_items[5]);
    EXPECT_EQ(g_list.PopFront(), nullptr);
}

TEST(VorList, SortOrdersByTheComparisonAndKeepsTheLastPointer)
{
    // The inputs cover an empty list, a single element, a reversed pair, a longer unsorted run, an
    // already sorted run and duplicate keys.
    const std::vector<std::vector<int>> inputs = {{}, {7}, {2, 1}, {5, 3, 8, 1, 9, 2}, {1, 2, 3}, {4, 4, 1, 4}};
    for (const std::vector<int>& input : inputs) {
        g_list.Init();
        for (std::size_t i = 0; i < input.size(); ++i) {
            g_items[i].key = input[i];
            g_list.PushBack(&g_items[i]);
        }
        g_list.Sort(ByKey);
        // The element appended after sorting must come last.
        g_items[7].key = 100;
        g_list.PushBack(&g_items[7]);
        std::vector<int> expected = input;
        std::sort(expected.begin(), expected.end());
        expected.push_back(100);
        EXPECT_EQ(Keys(g_list), expected);
    }
}

TEST(VorList, SortEndsWithAnInconsistentComparison)
{
    g_list.Init();
    // The keys are whatever an earlier test left, so only the count is checked.
    for (int i = 0; i < 5; ++i) g_list.PushBack(&g_items[i]);
    g_list.Sort(AlwaysAfter);
    EXPECT_EQ(Keys(g_list).size(), 5u);
}

alignas(16) unsigned char g_poolMemory[256];
VorPool g_pool;

TEST(VorPool, HandsOutElementsInAddressOrderAndReusesTheLastFreed)
{
    // Four elements of stride 16 use the first 64 of the 256 bytes.
    g_pool.Init(g_poolMemory, 4, 16);
    EXPECT_EQ(g_pool.Count(), 4u);
    for (int i = 0; i < 64; ++i)   // each element's first 4 bytes hold its link
        if (i % 16 >= 4) {
            EXPECT_EQ(g_poolMemory[i], 0xCD) << i;
        }
    void* e[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = g_pool.Alloc();
        // Elements come out in address order, element i at offset 16 * i.
        EXPECT_EQ(e[i], g_poolMemory + 16 * i);
    }
    EXPECT_EQ(g_pool.Alloc(), nullptr);
    EXPECT_EQ(g_pool.InUse(), 4u);
    // e[2] is freed before e[0], so the next two Allocs return e[0] and then e[2]: the last one
    // freed comes back first.
    g_pool.Free(e[2]);
    g_pool.Free(e[0]);
    EXPECT_EQ(g_pool.InUse(), 2u);
    // Peak keeps the high-water mark of 4 after the frees.
    EXPECT_EQ(g_pool.Peak(), 4u);
    EXPECT_EQ(g_pool.Alloc(), e[0]);
    EXPECT_EQ(g_pool.Alloc(), e[2]);
    EXPECT_EQ(g_pool.Alloc(), nullptr);
}

TEST(VorPool, AStrideTooSmallForTheLinkGivesNoElements)
{
    // A stride under 4 cannot hold the 4-byte link, so the pool has no elements and even its base
    // address is not contained.
    for (std::uint32_t stride : {0u, 2u, 3u}) {
        g_pool.Init(g_poolMemory, 8, stride);
        EXPECT_EQ(g_pool.Count(), 0u);
        EXPECT_EQ(g_pool.Alloc(), nullptr);
        EXPECT_FALSE(g_pool.Contains(g_poolMemory));
    }
}

TEST(VorPool, AddressHelpers)
{
    // Ten elements of 12 bytes cover offsets 0 to 119.
    g_pool.Init(g_poolMemory, 10, 12);
    struct Case { int offset; bool contains; bool onBoundary; std::uint32_t index; };
    // Offset 13 gives index 13 / 12 = 1 and is off a boundary; 119 gives index 9; 120 is outside
    // the pool, yet 120 % 12 == 0 and 120 / 12 = 10, so IsOnBoundary and IndexOf do no range
    // check.
    const Case cases[] = {{0, true, true, 0},    {12, true, true, 1},     {13, true, false, 1},
                          {108, true, true, 9},  {119, true, false, 9},   {120, false, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(g_pool.Contains(g_poolMemory + c.offset), c.contains);
        EXPECT_EQ(g_pool.IsOnBoundary(g_poolMemory + c.offset), c.onBoundary);
        EXPECT_EQ(g_pool.IndexOf(g_poolMemory + c.offset), c.index);
    }
    // Below the base the offset wraps to a huge value.
    EXPECT_FALSE(g_pool.Contains(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(g_poolMemory) - 1)));
    // 3 * 12 = 36.
    EXPECT_EQ(g_pool.ElementAt(3), g_poolMemory + 36);
}

} // namespace
