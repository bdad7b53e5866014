// The goal lights: lit for 150 ticks of the tick count from the first turn-on,
// the net's render flag kept in step every update, and the audio told when a
// light comes on and when it goes out.
#include "cmn/ai/AITestOutputs.h"
#include "cmn/ai/goallights/GoalLight.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The fixture points g_gameTickCounter at its own counter, which starts at tick 1000, and restores
// the saved pointer when the test ends. AdvanceTo moves time by storing a new tick.
class GoalLightTest : public ::testing::Test {
protected:
    GoalLightTest() : saved_(g_gameTickCounter) { g_gameTickCounter = &ticks_; }
    ~GoalLightTest() override { g_gameTickCounter = saved_; }

    void AdvanceTo(std::uint32_t tick) { ticks_.store(tick); }

    std::atomic<std::uint32_t> ticks_{1000};
    const std::atomic<std::uint32_t>* saved_;
    AITest::RecordedOutputs outputs_;
};

}  // namespace

TEST_F(GoalLightTest, ALightTurnedOnTwiceGoesOutOneHundredFiftyTicksAfterTheFirstTurnOn)
{
    // The first turn-on at 1000 sets the off time to 1150. The second turn-on at 1100 changes
    // nothing: the off time stays, no new audio event is posted, and the light's net flag is set.
    GoalLight light{0, -1, 1};
    TurnOnGoalLight(&light);
    AdvanceTo(1100);
    TurnOnGoalLight(&light);
    EXPECT_EQ(light.offTime, 1150);
    ASSERT_EQ(outputs_.events.size(), 1u);
    EXPECT_EQ(outputs_.events[0].id, 0x10006u);
    EXPECT_EQ(outputs_.events[0].args, std::vector<std::int32_t>{1});
    EXPECT_TRUE(outputs_.goalLightOn[1]);

    // The flag is cleared by hand to show that UpdateGoalLight sets it again while the tick is
    // below the off time.
    AdvanceTo(1149);
    outputs_.goalLightOn[1] = false;
    UpdateGoalLight(&light);
    EXPECT_TRUE(outputs_.goalLightOn[1]) << "the update keeps the flag set while the light is on";
    EXPECT_EQ(light.lit, 1);

    // At exactly 1150 the light goes dark, its off time returns to -1, the flag is cleared and a
    // second event with argument 0 is posted.
    AdvanceTo(1150);
    UpdateGoalLight(&light);
    EXPECT_EQ(light.lit, 0);
    EXPECT_EQ(light.offTime, -1);
    EXPECT_FALSE(outputs_.goalLightOn[1]);
    ASSERT_EQ(outputs_.events.size(), 2u);
    EXPECT_EQ(outputs_.events[1].id, 0x10006u);
    EXPECT_EQ(outputs_.events[1].args, std::vector<std::int32_t>{0});

    UpdateGoalLight(&light);
    EXPECT_EQ(outputs_.events.size(), 2u) << "a dark light posts nothing more";
}

// A dark light clears its own flag on each update. A light with index 2 stays lit at its off time
// and posts no event.
TEST_F(GoalLightTest, ADarkLightKeepsItsFlagClearAndLightsOfOtherIndicesAreLeftAlone)
{
    GoalLight dark{0, -1, 0};
    outputs_.goalLightOn[0] = true;
    UpdateGoalLight(&dark);
    EXPECT_FALSE(outputs_.goalLightOn[0]);

    GoalLight lamp{1, 1000, 2};
    UpdateGoalLight(&lamp);
    EXPECT_EQ(lamp.lit, 1) << "only the nets' lights go out by the update";
    EXPECT_TRUE(outputs_.events.empty());
}
