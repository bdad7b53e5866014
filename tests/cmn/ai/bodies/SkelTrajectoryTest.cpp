// The skeleton bodies: steady turns and their defaults while no turn is
// active, the pose handed to the owner's animation only when it changed (or
// after a reset of the last one), the bone point of the owner's character
// and the archive's tag.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/bodies/TestPoses.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/core/archive/DebugArchive.h"

#include <gtest/gtest.h>

namespace {

// A body whose turn the test switches on and off.
class TurningBody : public CSkelTrajectory {
public:
    using CSkelTrajectory::CSkelTrajectory;
    void SetTurnActive(bool active) { turnActive_ = active ? 1 : 0; }
    void Face(float facing) { facing_ = CAngle(facing); }
};

class SkelTrajectoryTest : public ::testing::Test {
protected:
    SkelTrajectoryTest() { owner_.SetAnimationController(&controller_); }

    AITest::AnimationController controller_;
    AITest::Skater owner_{8};
    TurningBody body_{8, &owner_, 1.1f};
};

}  // namespace

TEST_F(SkelTrajectoryTest, AStepTurnsTheFacingAndMovesAlongItsOffset)
{
    body_.SetTurnRate(CAngle(0.1f));
    body_.SetTurnHeadingOffset(CAngle(0.5f));
    body_.SetTurnSpeed(12.0f);
    body_.Face(6.25f);
    body_.SetTurnActive(true);
    EXPECT_TRUE(body_.StepTurn());
    EXPECT_NEAR(body_.GetFacing().Value(), 6.35f - ZK::Math::kTwoPi, 1e-5f);
    EXPECT_NEAR(body_.GetFacing().Value(), 0.0668f, 1e-4f);
    EXPECT_NEAR(body_.GetHeading().Value(), 0.5668f, 1e-4f);
    EXPECT_EQ(body_.GetSpeed(), 12.0f);
    EXPECT_EQ(body_.GetTurnRate(), 0.1f);
    EXPECT_EQ(body_.GetTurnSpeed(), 12.0f);
    EXPECT_EQ(body_.GetSpeedScale(), 1.1f);

    body_.SetTurnSpeed(3.0f);
    EXPECT_TRUE(body_.ApplyTurnSpeed());
    EXPECT_EQ(body_.GetSpeed(), 3.0f);
}

TEST_F(SkelTrajectoryTest, WithoutATurnNothingChangesAndTheTurnReadsZero)
{
    body_.SetTurnRate(CAngle(0.1f));
    body_.SetTurnValue(CAngle(0.2f));
    body_.SetTurnHeadingOffset(CAngle(0.3f));
    body_.SetTurnSpeed(12.0f);
    body_.Face(1.0f);
    EXPECT_FALSE(body_.AdvanceHeading());
    EXPECT_FALSE(body_.FaceTurnHeading());
    EXPECT_FALSE(body_.ApplyTurnOffset());
    EXPECT_FALSE(body_.StepTurn());
    EXPECT_FALSE(body_.ApplyTurnSpeed());
    EXPECT_EQ(body_.GetFacing(), 1.0f);
    EXPECT_EQ(body_.GetHeading(), 0.0f);
    EXPECT_EQ(body_.GetSpeed(), 0.0f);
    EXPECT_EQ(body_.GetTurnRate(), 0.0f);
    EXPECT_EQ(body_.GetTurnValue(), 0.0f);
    EXPECT_EQ(body_.GetTurnHeadingOffset(), 0.0f);
    EXPECT_EQ(body_.GetTurnSpeed(), 0.0f);
    body_.SetTurnActive(true);
    EXPECT_EQ(body_.GetTurnValue(), 0.2f);
}

TEST_F(SkelTrajectoryTest, ThePoseIsHandedOnOnlyWhenItChanged)
{
    body_.SetPosition({10.0f, 0.0f, 20.0f});
    body_.Update();
    EXPECT_EQ(controller_.poses, 1);
    EXPECT_EQ(controller_.lastPosition.z, 20.0f);
    body_.Update();
    EXPECT_EQ(controller_.poses, 1);
    body_.Face(0.5f);
    body_.Update();
    EXPECT_EQ(controller_.poses, 2);
    EXPECT_EQ(controller_.lastHeading, 0.5f);

    body_.ResetPushedPose();
    body_.Update();
    EXPECT_EQ(controller_.poses, 3);  // standing still, but the last pose was reset

    // A new body counts as having handed on (-1, -1, -1) facing 0.
    TurningBody still(9, &owner_, 1.0f);
    still.SetPosition({-1.0f, -1.0f, -1.0f});
    still.Update();
    EXPECT_EQ(controller_.poses, 3);
}

TEST_F(SkelTrajectoryTest, TheBonePointOfTheOwnersCharacter)
{
    ZK::Math::Matrix44 pose[1];
    ZK::Math::Matrix44::SetIdentity(&pose[0]);
    const ZK::Math::Vector3 at{1.0f, 2.0f, 3.0f};
    ZK::Math::Matrix44::SetTranslation(&pose[0], &at);
    ZK::Math::Vector4 point{7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(body_.GetBoneTransform(&point, 0, 29));
    EXPECT_EQ(point.x, 7.0f);
    EXPECT_EQ(controller_.poses, 1);  // updated first

    TestPoses poses;
    poses.Set(8, pose);
    EXPECT_TRUE(body_.GetBoneTransform(&point, 1, 29));
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.y, 17.0f);
    EXPECT_EQ(point.w, 1.0f);
}

TEST_F(SkelTrajectoryTest, TheArchiveOpensAndClosesItsTag)
{
    DebugArchive archive(64, 0);
    EXPECT_EQ(body_.Archive(&archive), nullptr);  // no entry: nothing written
    EXPECT_EQ(archive.Used(), 0);
    EXPECT_EQ(archive.TagDepth(), 0);
}
