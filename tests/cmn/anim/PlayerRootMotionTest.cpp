// A player's root-motion statistics: the displacement of a tick, across a
// loop the end of one pass and the start of the next, the turn, the travel
// direction and its change, and the previous tick kept.
#include "AnimControllerFixture.h"

#include "cmn/anim/PlayerRootMotion.h"
#include "cmn/core/math/Angle.h"

namespace {

using RootMotions = AnimControllerFixture;

} // namespace

TEST_F(RootMotions, ATickThatLoopsAddsTheEndOfOnePassAndTheStartOfTheNext)
{
    MakeCharacter();
    const Dravo::Animation& stand = *AnimationNode(10);  // 2 along z over the clip
    PlayerRootMotion motion{};
    motion.StartTick();
    motion.Measure(stand, 0.25f, 0.75f, false);
    EXPECT_NEAR(motion.displacement[2], 1.0f, 1e-5f);
    EXPECT_EQ(motion.displacement[0], 0.0f);
    EXPECT_NEAR(motion.distance, 1.0f, 1e-5f);
    EXPECT_EQ(motion.headingChange, 0.0f);

    motion.StartTick();
    EXPECT_NEAR(motion.previousDisplacement[2], 1.0f, 1e-5f);
    EXPECT_EQ(motion.displacement[2], 0.0f);
    motion.Measure(stand, 0.75f, 0.25f, false);
    EXPECT_NEAR(motion.displacement[2], 0.5f + 0.5f, 1e-5f);
    EXPECT_EQ(motion.directionChange, 0.0f) << "still along z";
}

TEST_F(RootMotions, ATurnOnTheSpotChangesTheHeadingButNotTheDistance)
{
    MakeCharacter();
    PlayerRootMotion motion{};
    motion.StartTick();
    motion.Measure(*AnimationNode(11), 0.0f, 0.5f, false);  // a quarter turn by mid-clip
    EXPECT_NEAR(motion.headingChange, ZK::Math::kHalfPi, 1e-5f);
    EXPECT_NEAR(motion.endHeading, ZK::Math::kHalfPi, 1e-5f);
    EXPECT_EQ(motion.distance, 0.0f);
    EXPECT_NEAR(motion.relativeDirection, 3 * ZK::Math::kHalfPi, 1e-5f) << "no travel, a quarter behind the end";
}
