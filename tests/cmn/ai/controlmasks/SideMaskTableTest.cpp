// The control-mask table: a pattern held, pressed or released against the
// current side's masks of this and the previous frame.
#include "cmn/ai/controlmasks/SideMaskTable.h"

#include <gtest/gtest.h>

TEST(SideMaskTable, APatternCountsOnlyWhenWhollyWithinAMask)
{
    const std::uint16_t patterns[] = {0x0000, 0x0001, 0x0003, 0x0004};
    CSideMaskTable table(patterns, 4);
    table.SetMasks(0, 0x0003, 0x0001);
    table.SetMasks(1, 0x0004, 0x0000);

    struct Case {
        std::int32_t side, entry;
        bool first, firstNotSecond, secondNotFirst;
    };
    const Case cases[] = {
        {0, 0, true, false, false},   // the empty pattern lies within every mask
        {0, 1, true, false, false},   // held in both frames
        {0, 2, true, true, false},    // pressed: only half of it was down before
        {0, 3, false, false, false},
        {1, 3, true, true, false},
        {1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " entry " << c.entry);
        table.SetSide(c.side);
        EXPECT_EQ(table.IsInFirst(c.entry), c.first);
        EXPECT_EQ(table.IsNotInFirst(c.entry), !c.first);
        EXPECT_EQ(table.IsInFirstNotSecond(c.entry), c.firstNotSecond);
        EXPECT_EQ(table.IsInSecondNotFirst(c.entry), c.secondNotFirst);
    }
}

TEST(SideMaskTable, AReleasedControlLiesOnlyInThePreviousMask)
{
    const std::uint16_t patterns[] = {0x0006};
    CSideMaskTable table(patterns, 1);
    table.SetMasks(1, 0x0002, 0x0007);
    table.SetSide(1);
    EXPECT_TRUE(table.IsInSecondNotFirst(0));
    EXPECT_FALSE(table.IsInFirstNotSecond(0));
    EXPECT_EQ(table.GetSide(), 1);
}
