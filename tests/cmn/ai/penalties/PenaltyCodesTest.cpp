// The penalty codes kept by player for the display: an entry per key, its
// value kept against -1, up to four codes with their bytes, and up to four
// keys.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/penalties/PenaltyCodes.h"

#include <gtest/gtest.h>

namespace {

class PenaltyCodesTest : public ::testing::Test {
protected:
    PenaltyCodesTest() { g_penaltyCodeList = {}; }

    AITest::KeepGlobal<PenaltyCodeList> codes_{g_penaltyCodeList};
};

}  // namespace

TEST_F(PenaltyCodesTest, CodesGatherUnderTheirKey)
{
    RecordPenaltyCode(7, 3, 22, 1);
    RecordPenaltyCode(12, -1, 24, 0);
    RecordPenaltyCode(7, -1, 30, 2);  // keeps the value 3
    const PenaltyCodeList& list = g_penaltyCodeList;
    EXPECT_EQ(list.key[0], 8);
    EXPECT_EQ(list.value[0], 4);
    EXPECT_EQ(list.codes[0][0], 22);
    EXPECT_EQ(list.codes[0][1], 30);
    EXPECT_EQ(list.extra[0][1], 2);
    EXPECT_EQ(list.key[1], 13);
    EXPECT_EQ(list.value[1], 0);  // -1 on a new entry: no value
    RecordPenaltyCode(12, 5, 25, 0);
    EXPECT_EQ(list.value[1], 6);
    EXPECT_EQ(list.codes[1][1], 25);
}

TEST_F(PenaltyCodesTest, FullEntriesAndAFullListTakeNothingMore)
{
    for (std::uint8_t code = 21; code < 26; ++code) RecordPenaltyCode(0, 1, code, code);
    EXPECT_EQ(g_penaltyCodeList.codes[0][3], 24);
    for (std::int32_t key = 1; key <= 4; ++key) RecordPenaltyCode(key, -1, 30, 0);
    EXPECT_EQ(g_penaltyCodeList.key[3], 4);  // keys 0 to 3
    for (const std::int32_t key : g_penaltyCodeList.key) EXPECT_NE(key, 5);
}
