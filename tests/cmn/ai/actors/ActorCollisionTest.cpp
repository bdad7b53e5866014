// Tests of the AI's answers to the collision layer's bone sweeps: a
// skater's stick point brought up to date through his skeleton body, the
// point of the tick before from the bone tables, the two positions of the
// other player's body with his reach, and actors without a skeleton.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/actors/ActorCollision.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/bodies/TestPoses.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/physics/Shapes.h"
#include "cmn/physics/game/ActorSweeps.h"

#include <gtest/gtest.h>

namespace {

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// A skater moving through a skeleton body, as the game's players do.
class SkeletonSkater : public AITest::Skater {
public:
    class Skeleton : public CSkelTrajectory {
    public:
        using CSkelTrajectory::CSkelTrajectory;
        void Place(const Vector3& position, const Vector3& saved)
        {
            position_ = position;
            savedPosition_ = saved;
        }
    };

    explicit SkeletonSkater(std::uint8_t slot) : Skater(slot), skeleton_(slot, this, 1.0f)
    {
        body_ = &skeleton_;
        SetAnimationController(&controller);
    }
    Skeleton& GetSkeleton() { return skeleton_; }

    AITest::AnimationController controller;

private:
    Skeleton skeleton_;
};

Matrix44 At(float x)
{
    const Vector3 t{x, 0.0f, 0.0f};
    Matrix44 m;
    Matrix44::MakeTranslation(&t, &m);
    return m;
}

class ActorCollision : public ::testing::Test {
protected:
    ActorCollision()
    {
        InstallActorCollisionQueries();
        pose_[0] = At(100.0f);
        poses_.Set(3, pose_);
        BoneTable::Create(3);
    }
    ~ActorCollision() override { SetCollisionActors(nullptr); }

    // Skater 3's stick point in the pose as it is now.
    Vector3 StickPoint()
    {
        float point[4];
        const int bone = kSweepStickBone;
        BoneTable::CopyBoneTransforms(point, &bone, 1, 3, 0);
        return {point[0], point[1], point[2]};
    }
    static Physics::SphereShape Ball(const Vector3& at, float radius)
    {
        Physics::SphereShape ball(radius);
        ball.startCentre = ball.endCentre = {at.x, at.y, at.z, 1.0f};
        return ball;
    }

    TestPoses poses_;
    Matrix44 pose_[1];
    SkeletonSkater skater_{3};
};

}  // namespace

TEST_F(ActorCollision, AStickPointComesThroughTheSkeletonBodyAndStandsStillWithoutATickBefore)
{
    const Vector3 point = StickPoint();
    skater_.GetSkeleton().Place({1, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(TestBoneSweep(&skater_, kSweepStickBone, Ball(point, 1.0f), 0.5f));
    EXPECT_EQ(skater_.controller.poses, 1) << "the body handed its pose on first";
    EXPECT_FALSE(TestBoneSweep(&skater_, kSweepStickBone, Ball({point.x - 50, point.y, point.z}, 1.0f), 0.5f))
        << "no tick before: the sphere stands at this tick's point";
}

TEST_F(ActorCollision, TheSphereSweepsFromTheBonesPointOfTheTickBefore)
{
    const Vector3 before = StickPoint();
    BoneTable::SwapAll();
    pose_[0] = At(300.0f);
    const Vector3 now = StickPoint();
    const Vector3 between{0.5f * (before.x + now.x), now.y, now.z};
    EXPECT_TRUE(TestBoneSweep(&skater_, kSweepStickBone, Ball(between, 1.0f), 0.5f));
    EXPECT_FALSE(TestBoneSweep(&skater_, kSweepStickBone, Ball({now.x + 50, now.y, now.z}, 1.0f), 0.5f));
}

TEST_F(ActorCollision, AStickMeetsTheOtherPlayersBodyByItsPositionsAndReach)
{
    const Vector3 point = StickPoint();
    SkeletonSkater other(7);
    other.GetSkeleton().Place({point.x, point.y, point.z + 30}, {point.x, point.y, point.z + 25});
    other.SetRadius(20.0f);
    EXPECT_FALSE(TestActorSweep(&skater_, &other, 1.0f, nullptr, nullptr));
    other.SetRadius(28.0f);
    EXPECT_TRUE(TestActorSweep(&skater_, &other, 1.0f, nullptr, nullptr));

    AITest::Puck puck;
    EXPECT_FALSE(TestActorSweep(&puck, &other, 100.0f, nullptr, nullptr)) << "the puck has no skeleton";
    EXPECT_FALSE(TestBoneSweep(&puck, kSweepStickBone, Ball({0, 0, 0}, 1e6f), 1e6f));
}
