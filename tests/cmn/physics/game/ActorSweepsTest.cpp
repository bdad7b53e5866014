// Tests of the bone-sphere sweeps over actors that a fake of the AI's
// answers describes: a stick sweeping past a body, the caller's own start
// and end, a bone without a previous point standing still, the feet and the
// forearms of another player, and sweeps without the AI's answers.
#include "cmn/physics/Shapes.h"
#include "cmn/physics/game/ActorSweeps.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <utility>

using ZK::Math::Vector3;

namespace {

// Actors are opaque to the collision layer: the fake knows them by address.
struct FakeActor {
    // GetBonePoint answers with the second point of the pair and GetPreviousBonePoint with the
    // first; a bone missing from the map makes both queries return false.
    std::map<int, std::pair<Vector3, Vector3>> bones;  // previous and current point
    // Bones listed here still answer GetBonePoint, but GetPreviousBonePoint refuses them, which is
    // how a test builds a bone with no previous point.
    std::set<int> withoutPrevious;
    // The two body points and the radius below are handed back unchanged by GetBodyPositions and
    // GetCollisionRadius.
    Vector3 first{};
    Vector3 second{};
    float radius = 0.0f;
};

// Each CAIObject handle is the address of a FakeActor kept in a std::list. The list keeps element
// addresses fixed as actors are added, so handles from earlier Add calls stay valid.
class FakeActors final : public CollisionActors {
public:
    const CAIObject* Add(FakeActor actor)
    {
        actors_.push_back(std::move(actor));
        // The handle is the stored copy's address, and Of casts it back, so only pointers returned
        // by Add may be passed to the overrides.
        return reinterpret_cast<const CAIObject*>(&actors_.back());
    }
    bool GetBonePoint(const CAIObject& actor, int gameBone, Vector3* out) override
    {
        const FakeActor& fake = Of(actor);
        const auto bone = fake.bones.find(gameBone);
        if (bone == fake.bones.end()) return false;
        *out = bone->second.second;
        return true;
    }
    bool GetPreviousBonePoint(const CAIObject& actor, int gameBone, Vector3* out) override
    {
        const FakeActor& fake = Of(actor);
        const auto bone = fake.bones.find(gameBone);
        if (bone == fake.bones.end() || fake.withoutPrevious.count(gameBone)) return false;
        *out = bone->second.first;
        return true;
    }
    void GetBodyPositions(const CAIObject& actor, Vector3* first, Vector3* second) override
    {
        *first = Of(actor).first;
        *second = Of(actor).second;
    }
    float GetCollisionRadius(const CAIObject& actor) override { return Of(actor).radius; }

private:
    static const FakeActor& Of(const CAIObject& actor) { return *reinterpret_cast<const FakeActor*>(&actor); }

    std::list<FakeActor> actors_;
};

class ActorSweeps : public ::testing::Test {
protected:
    // The fake is registered for the sweep functions while the test runs. Clearing it in the
    // destructor leaves no pointer to this member once it is destroyed.
    ActorSweeps() { SetCollisionActors(&actors); }
    ~ActorSweeps() override { SetCollisionActors(nullptr); }

    // A stick whose point sweeps from (-100, 20, 0) to (100, 20, 0).
    const CAIObject* Stick()
    {
        FakeActor stick;
        stick.bones[kSweepStickBone] = {{-100, 20, 0}, {100, 20, 0}};
        return actors.Add(stick);
    }

    FakeActors actors;
};

}  // namespace

TEST_F(ActorSweeps, AStickMeetsABodyOnlyWhereTheirSweepsTouch)
{
    const CAIObject* stick = Stick();
    // The body's segment runs from z 30 to z 20 at y 20, so its nearest point lies 20 from the
    // stick's path along z = 0.
    FakeActor near;
    near.first = {0, 20, 30};
    near.second = {0, 20, 20};
    near.radius = 20;
    FakeActor far = near;
    far.radius = 5;
    // Reach 20 + 10 = 30 covers that gap; with radius 5 the reach is 5 + 10 = 15, short of 20.
    EXPECT_TRUE(TestActorSweep(stick, actors.Add(near), 10, nullptr, nullptr));
    EXPECT_FALSE(TestActorSweep(stick, actors.Add(far), 10, nullptr, nullptr));
    // With no first actor there is no sweep to test, and the result is a miss.
    EXPECT_FALSE(TestActorSweep(nullptr, actors.Add(near), 10, nullptr, nullptr));

    const Vector3 start{-100, 20, 100};
    const Vector3 end{100, 20, 100};
    // The given end and start replace the stick's own sweep. Along z = 100 they stay 80 from the
    // body's nearest point, beyond the reach of 30.
    EXPECT_FALSE(TestActorSweep(stick, actors.Add(near), 10, &end, &start)) << "the caller's own sweep, far away";
    const Vector3 close{0, 20, 30};
    // Only an end is given, so the sweep starts at the bone's previous point (-100, 20, 0) and
    // ends on the body's first point.
    EXPECT_TRUE(TestActorSweep(stick, actors.Add(near), 10, &close, nullptr)) << "from the bone's last point to close";
}

TEST_F(ActorSweeps, ABoneWithoutAPreviousPointStandsStill)
{
    FakeActor player;
    player.bones[kSweepStickBone] = {{-100, 0, 0}, {100, 0, 0}};
    player.withoutPrevious.insert(kSweepStickBone);
    const CAIObject* still = actors.Add(player);
    Physics::SphereShape origin(5);
    EXPECT_FALSE(TestBoneSweep(still, kSweepStickBone, origin, 5)) << "it stands at (100, 0, 0)";
    origin.startCentre = origin.endCentre = {95, 0, 0, 1};
    EXPECT_TRUE(TestBoneSweep(still, kSweepStickBone, origin, 5));
    EXPECT_FALSE(TestBoneSweep(still, kSweepLeftFootBone, origin, 50)) << "no such bone";
}

TEST_F(ActorSweeps, AStickMeetsAnotherPlayersFeetAndForearms)
{
    const CAIObject* stick = Stick();
    FakeActor skater;
    skater.bones[kSweepLeftFootBone] = {{0, 0, 50}, {0, 0, 50}};
    skater.bones[kSweepRightFootBone] = {{0, 20, 8}, {0, 20, 8}};
    skater.bones[kSweepLeftForearmBone] = {{0, 120, 0}, {0, 120, 0}};
    skater.bones[kSweepRightForearmBone] = {{0, 200, 0}, {0, 200, 0}};
    const CAIObject* other = actors.Add(skater);
    EXPECT_TRUE(TestActorAgainstBones9And11(stick, other, 10, nullptr, nullptr)) << "the right foot is in reach";
    EXPECT_FALSE(TestActorAgainstBones9And11(stick, other, 5, nullptr, nullptr));
    EXPECT_TRUE(TestActorAgainstBones15And16(stick, other, 5, nullptr, nullptr)) << "forearms reach 96";
    const Vector3 low{100, -100, 0};
    const Vector3 lowStart{-100, -100, 0};
    EXPECT_FALSE(TestActorAgainstBones15And16(stick, other, 5, &low, &lowStart));
}

TEST_F(ActorSweeps, WithoutTheAIsAnswersEverySweepMisses)
{
    const CAIObject* stick = Stick();
    SetCollisionActors(nullptr);
    EXPECT_FALSE(TestActorSweep(stick, stick, 1000, nullptr, nullptr));
    EXPECT_FALSE(TestActorAgainstBones15And16(stick, stick, 1000, nullptr, nullptr));
    EXPECT_FALSE(TestBoneSweep(stick, kSweepStickBone, Physics::SphereShape(1000), 1000));
}
