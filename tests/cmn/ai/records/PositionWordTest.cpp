// The byte position of the AI records: rounding up to a 4-byte boundary and
// advancing by a byte count.
#include "cmn/ai/records/PositionWord.h"

#include <gtest/gtest.h>

TEST(PositionWord, AlignToFourRoundsUpToTheNextMultipleOfFour)
{
    const struct {
        std::int32_t before;
        std::int32_t after;
    } cases[] = {{0, 0}, {1, 4}, {3, 4}, {8, 8}, {9, 12}, {11, 12}, {0x7FFFFFF8, 0x7FFFFFF8}};
    for (const auto& c : cases) {
        PositionWord word{c.before};
        word.AlignToFour();
        EXPECT_EQ(word.position, c.after) << c.before;
    }
}

TEST(PositionWord, AdvancingThenAligningEndsARecordOnABoundary)
{
    PositionWord word;
    word.AdvancePosition(4);
    word.AdvancePosition(1);
    EXPECT_EQ(word.position, 5);
    word.AlignToFour();
    EXPECT_EQ(word.position, 8);
    word.AdvancePosition(0);
    EXPECT_EQ(word.position, 8);
}
