// CArrayRef: slot arrays with -1 as the empty marker: search, removal,
// insertion into free slots, comparison and merging of two arrays, and the
// used-slot queries.
#include "cmn/ai/tables/ArrayRef.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An array over its own slots, filled with the given values.
struct ArrayRefFixture {
    explicit ArrayRefFixture(std::vector<std::int32_t> values) : slots(std::move(values))
    {
        array.Init(static_cast<std::int32_t>(slots.size()), slots.data());
    }
    std::vector<std::int32_t> slots;
    CArrayRef array;
};

}  // namespace

TEST(CArrayRef, SearchRemoveAndAdd)
{
    ArrayRefFixture a({-1, 7, 3, 7});
    EXPECT_TRUE(a.array.FindIndex(7));
    EXPECT_EQ(a.array.CurrentIndex(), 1);
    EXPECT_FALSE(a.array.FindIndex(5));
    EXPECT_EQ(a.array.CurrentIndex(), 1);  // unchanged by a failed search

    EXPECT_EQ(a.array.Remove(5), 4);  // absent: the count, nothing changes
    EXPECT_EQ(a.slots, (std::vector<std::int32_t>{-1, 7, 3, 7}));
    EXPECT_EQ(a.array.Remove(7), 1);
    EXPECT_EQ(a.slots, (std::vector<std::int32_t>{-1, -1, 3, 7}));

    EXPECT_EQ(a.array.AddAtFree(9), 0);
    EXPECT_EQ(a.array.AddAtFree(8), 1);
    EXPECT_EQ(a.array.AddAtFree(6), 4);  // full: the count
    EXPECT_EQ(a.slots, (std::vector<std::int32_t>{9, 8, 3, 7}));
    a.array.Clear();
    EXPECT_EQ(a.slots, (std::vector<std::int32_t>{-1, -1, -1, -1}));
}

TEST(CArrayRef, TwoArraysCompareAndMerge)
{
    ArrayRefFixture a({4, -1, 5, 6});
    ArrayRefFixture b({-1, 6, 4});
    EXPECT_EQ(a.array.FirstNotIn(b.array), 5);
    EXPECT_EQ(b.array.FirstNotIn(a.array), -1);
    EXPECT_TRUE(a.array.FindFirstOf(b.array));  // b's 6 comes first
    EXPECT_EQ(a.array.CurrentIndex(), 3);
    ArrayRefFixture c({1, 2});
    EXPECT_FALSE(a.array.FindFirstOf(c.array));

    ArrayRefFixture d({-1, 9, -1});
    ArrayRefFixture e({1, -1, 2, 3});
    d.array.MergeFrom(e.array);  // 3 finds no empty slot
    EXPECT_EQ(d.slots, (std::vector<std::int32_t>{1, 9, 2}));
}

TEST(CArrayRef, UsedSlotQueries)
{
    ArrayRefFixture a({-1, 4, -1, 5, 6});
    EXPECT_EQ(a.array.CountUsed(), 3);
    EXPECT_EQ(a.array.GetNthUsed(0), 4);
    EXPECT_EQ(a.array.GetNthUsed(2), 6);
    EXPECT_EQ(a.array.GetNthUsed(3), -1);
    EXPECT_EQ(a.array.FirstUsedExcept(4), 5);
    EXPECT_EQ(a.array.FirstUsedExcept(4, 5), 6);
    EXPECT_EQ(a.array.FirstUsedExcept(4, 5, 6), -1);
}
