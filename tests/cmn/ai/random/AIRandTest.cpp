// The AI random generator: its sequence from a known state, the 16-bit range
// argument, the bell draw's four steps and the seeding from the game data.
#include "cmn/ai/random/AIRand.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every draw in these tests passes this tag as its second argument; none of the expected values
// depend on it.
constexpr const char* kRandTestSource = "tests/cmn/ai/random";

// Restores the generator state and the game data.
class AIRandTest : public ::testing::Test {
protected:
    // The state and the whole game data are captured before any test body reseeds the generator or
    // writes a match seed, so no test leaks its state into the next.
    AIRandTest() : savedState_(GetAIRandState()), savedData_(g_gameData) {}
    ~AIRandTest() override
    {
        // Reseeding with the saved word puts the state back exactly, because SeedAIRand sets the
        // state itself (the test at the end of the one-wide case relies on the same fact).
        SeedAIRand(savedState_);
        g_gameData = savedData_;
    }

    // Each call advances the state once, so the vector holds count consecutive draws in order.
    static std::vector<std::int32_t> Draws(std::int32_t n, int count)
    {
        std::vector<std::int32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(AIRand(n, kRandTestSource));
        return out;
    }

private:
    std::uint32_t savedState_;
    GameData savedData_;
};

}  // namespace

TEST_F(AIRandTest, FromStateZeroTheFirstDrawsAreFixed)
{
    SeedAIRand(0);
    EXPECT_EQ(Draws(100, 4), (std::vector<std::int32_t>{0, 25, 71, 27}));
}

TEST_F(AIRandTest, TheRangeIsReadAsSixteenBits)
{
    SeedAIRand(0);
    // Only the low 16 bits of the range count, so 0x10000 + 100 draws like 100; a negative range
    // gives 0, -26, -72, -28 from the same steps that give 0, 25, 71, 27.
    EXPECT_EQ(Draws(0x10000 + 100, 4), (std::vector<std::int32_t>{0, 25, 71, 27}));
    SeedAIRand(0);
    EXPECT_EQ(Draws(-100, 4), (std::vector<std::int32_t>{0, -26, -72, -28}));
    SeedAIRand(77);
    // A range of 0 returns 0 on each of the twenty draws.
    for (std::int32_t v : Draws(0, 20)) EXPECT_EQ(v, 0);
}

TEST_F(AIRandTest, AOneWideRangeAlwaysGivesZeroAndStillAdvances)
{
    SeedAIRand(5);
    const std::uint32_t before = GetAIRandState();
    for (std::int32_t v : Draws(1, 50)) EXPECT_EQ(v, 0);
    // A range of 1 can only give 0, yet each draw still steps the state.
    EXPECT_NE(GetAIRandState(), before);
    SeedAIRand(5);
    AIRand(1, kRandTestSource);
    // The product is taken in 32-bit unsigned arithmetic, so it wraps modulo 2^32 just as the
    // generator's own step must.
    EXPECT_EQ(GetAIRandState(), 5u * 3141592621u + 1u);
}

TEST_F(AIRandTest, ABellDrawTakesFourStepsAndAveragesThem)
{
    SeedAIRand(0);
    const std::vector<std::int32_t> plain = Draws(100, 4);
    const std::uint32_t afterFour = GetAIRandState();
    SeedAIRand(0);
    // The bell value is the floor of the mean of four plain draws: 0 + 25 + 71 + 27 = 123, and 123
    // >> 2 = 30.
    EXPECT_EQ(AIRandBell(100), (plain[0] + plain[1] + plain[2] + plain[3]) >> 2);
    // The bell draw uses exactly four steps, no more.
    EXPECT_EQ(GetAIRandState(), afterFour);
}

TEST_F(AIRandTest, TheMatchSeedComesFromTheGameDataAndReplaysTheSameDraws)
{
    g_gameData.match.randomSeed = 12345;
    // The seed is read from g_gameData.match.randomSeed; seeding again replays the same eight
    // draws.
    SeedAIRandFromGameSettings();
    EXPECT_EQ(Draws(1000, 8), (std::vector<std::int32_t>{608, 13, 755, 506, 836, 693, 7, 523}));
    EXPECT_EQ(GetAIRandState(), 0x3D85FD31u);
    SeedAIRandFromGameSettings();
    EXPECT_EQ(Draws(1000, 8), (std::vector<std::int32_t>{608, 13, 755, 506, 836, 693, 7, 523}));
}
