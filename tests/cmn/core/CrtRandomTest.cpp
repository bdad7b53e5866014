// The program's C run-time random generator: its known sequence, its range
// and reseeding.
#include "cmn/core/CrtRandom.h"

#include <gtest/gtest.h>

namespace {

// Restores the shared sequence for the tests after this one.
class CrtRandom : public testing::Test {
protected:
    void TearDown() override { CrtSrand(1); }
};

} // namespace

TEST_F(CrtRandom, SeedOneGivesTheClassicSequence)
{
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(CrtRand(), value);
}

TEST_F(CrtRandom, ValuesStayInFifteenBitsAndASeedRepeatsItsSequence)
{
    CrtSrand(0xDEADBEEF);
    int first[64];
    for (int& value : first) {
        value = CrtRand();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, kCrtRandMax);
    }
    CrtSrand(0xDEADBEEF);
    for (int value : first) EXPECT_EQ(CrtRand(), value);
}
