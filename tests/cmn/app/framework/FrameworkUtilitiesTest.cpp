// The framework's small utilities: the fixed-block pool's free list, the
// tables looked up by index, by name and by key, and the float helpers.
#include "cmn/app/framework/BlockPool.h"
#include "cmn/app/framework/FloatHelpers.h"
#include "cmn/app/framework/Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

TEST(AppBlockPool, HandsOutCountBlocksAndTakesThemBackInFront)
{
    // Three blocks of 24 bytes, all free at the start.
    SYSTEM::BlockPool pool(3, 24, "ANIM::MotionPool");
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.FreeCount(), 3);
    std::vector<unsigned char*> blocks;
    while (void* block = pool.Take()) blocks.push_back(static_cast<unsigned char*>(block));
    ASSERT_EQ(blocks.size(), 3u) << "a fourth Take gets null, not the spare block";
    // Fresh blocks come out 24 bytes apart from the first, so the free list starts in address
    // order.
    for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], blocks[0] + 24 * i) << "in address order";
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.Take(), nullptr);

    // Give puts a block at the head of the free list, so blocks come back last in, first out:
    // block 0, then block 2.
    pool.Give(blocks[2]);
    pool.Give(blocks[0]);
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(pool.Take(), blocks[0]) << "the block given last comes first";
    EXPECT_EQ(pool.Take(), blocks[2]);
    EXPECT_EQ(pool.Take(), nullptr);
    for (unsigned char* block : blocks) pool.Give(block);
    EXPECT_EQ(pool.FreeCount(), 3);
}

TEST(AppBlockPool, SmallBlocksAreRaisedToHoldTheLink)
{
    // Sizes below a pointer are raised to sizeof(void*), because each free block stores the link
    // to the next; both blocks must still be distinct.
    for (const int size : {0, 1, 3, 4}) {
        SYSTEM::BlockPool pool(2, size, "small");
        EXPECT_EQ(pool.BlockSize(), static_cast<int>(sizeof(void*))) << size;
        std::set<void*> distinct;
        while (void* block = pool.Take()) distinct.insert(block);
        EXPECT_EQ(distinct.size(), 2u) << size;
        for (void* block : distinct) pool.Give(block);
    }
    // Blocks of an odd size still link: the links need no alignment.
    SYSTEM::BlockPool odd(4, 13, "odd");
    int taken = 0;
    while (odd.Take()) ++taken;
    EXPECT_EQ(taken, 4);
}

TEST(AppTables, LookUpByIndexByNameAndByKey)
{
    int a = 1, b = 2, c = 3;
    int* const entries[] = {&a, &b};
    const SYSTEM::IndexedTable<int> indexed(entries);
    EXPECT_EQ(indexed.At(0), &a);
    EXPECT_EQ(indexed.At(1), &b);
    // An index past the end answers null.
    EXPECT_EQ(indexed.At(2), nullptr);

    // Find passes over the entry with a null name, and of the two "Goalie" entries the earlier one
    // wins.
    const SYSTEM::NamedEntry<int> named[] = {{nullptr, &c}, {"Goalie", &a}, {"Skater", &b}, {"Goalie", &c}};
    const SYSTEM::NamedTable<int> names(named);
    EXPECT_EQ(names.Find("Goalie"), &a) << "the first entry of the name";
    EXPECT_EQ(names.Find("Skater"), &b);
    EXPECT_EQ(names.Find("goalie"), nullptr) << "text comparison";
    EXPECT_EQ(names.Find("Referee"), nullptr);

    const unsigned keys[] = {7, 9, 7, 4};
    const SYSTEM::KeyTable<unsigned> table(keys);
    // The index starts at 99, so the test can see whether Find writes it.
    std::size_t index = 99;
    // Key 7 is at indices 0 and 2, and Find reports the first.
    EXPECT_TRUE(table.Find(7, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(table.Find(4, &index));
    EXPECT_EQ(index, 3u);
    index = 99;
    // A missing key answers false and leaves the index untouched.
    EXPECT_FALSE(table.Find(5, &index));
    EXPECT_EQ(index, 99u);
}

TEST(AppFloatHelpers, SplitFloatTruncatesTowardZeroAndTheFractionKeepsTheSign)
{
    struct Case {
        float x;
        std::int32_t integer;
        float fraction;
    };
    const Case cases[] = {
        {2.75f, 2, 0.75f},
        {-2.75f, -2, -0.75f},  // not -3 and 0.25
        {-0.5f, 0, -0.5f},
        {-3.0f, -3, 0.0f},
        {0.0f, 0, 0.0f},
        {-1e10f, std::numeric_limits<std::int32_t>::min(), 0.0f},  // beyond the range: its end
        {1e10f, std::numeric_limits<std::int32_t>::max(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        // Both outputs start at values no case produces, so each case shows that both are written.
        std::int32_t integer = 12345;
        float fraction = 99.0f;
        SplitFloat(c.x, &integer, &fraction);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(fraction, c.fraction);
    }
    std::int32_t integer = 12345;
    float fraction = 0.0f;
    // NaN gives integer 0 and a NaN fraction.
    SplitFloat(std::numeric_limits<float>::quiet_NaN(), &integer, &fraction);
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(std::isnan(fraction));
}

TEST(AppFloatHelpers, AbsFloatDropsTheSign)
{
    EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
    EXPECT_EQ(AbsFloat(2.5f), 2.5f);
    // Negative zero must come back positive; only the sign bit shows this, since -0.0f == 0.0f.
    EXPECT_FALSE(std::signbit(AbsFloat(-0.0f)));
}

} // namespace
