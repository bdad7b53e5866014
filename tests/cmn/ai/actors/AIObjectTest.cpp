// The actor base classes: the team that a slot gives, the three resets of
// CAIObject, the role queries and hand tests of the skating actors and the
// kinds of the goalie, the referee, the net and the puck.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/goalie/Goalie.h"

#include <gtest/gtest.h>

TEST(CAIObject, TheSlotFixesTheTeam)
{
    const struct {
        std::uint8_t slot;
        std::uint8_t team;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {46, 2}};
    for (const auto& c : cases) {
        AITest::SlotActor actor(c.slot, kActorKindCoach);
        EXPECT_EQ(actor.GetTeam(), c.team) << int(c.slot);
        EXPECT_EQ(actor.GetSlot(), c.slot);
    }
}

TEST(CAIObject, ResetsSetTheirPatterns)
{
    AITest::SlotActor actor(22, kActorKindCrowd);
    // After construction: the light reset.
    EXPECT_EQ(actor.GetPrediction().target, nullptr);
    EXPECT_EQ(actor.GetPerPlayByteBefore(), 0);
    EXPECT_EQ(actor.GetRenderRecord(), nullptr);

    actor.ResetAll();
    EXPECT_EQ(actor.GetPerPlayByteBefore(), 255);
    EXPECT_EQ(actor.GetPerPlayByteAfter(), 255);
    EXPECT_EQ(actor.GetPrediction().target, &actor);
    EXPECT_EQ(actor.GetStateCode(), 0);

    actor.Reset();
    EXPECT_EQ(actor.GetPerPlayByteBefore(), 0);
    EXPECT_EQ(actor.GetPerPlayByteAfter(), 0);
    EXPECT_EQ(actor.GetPrediction().target, &actor);
    EXPECT_EQ(actor.GetFrozenTime(), 0);
    EXPECT_EQ(actor.GetDecisionInterval(), 0.0f);
    EXPECT_EQ(actor.GetTeam(), 1);

    actor.ClearState();
    EXPECT_EQ(actor.GetPrediction().target, nullptr);
    for (float angle : actor.GetPrediction().angles) EXPECT_EQ(angle, 0.0f);
}

namespace {

class TestGoalie final : public tGoalie {
public:
    TestGoalie(std::uint8_t slot, std::int32_t role) : tGoalie(slot) { handBit_ = role; }
    tNet* GetAttackedNet() const override { return nullptr; }
    tNet* GetOwnNet() const override { return nullptr; }
};

}  // namespace

TEST(CAIObject, SkatingRolesFollowTheHandBit)
{
    // A goalie's hand test is its role-1 test; the referee's always no.
    const TestGoalie catchesLeft(18, 1), catchesRight(39, 0);
    EXPECT_EQ(catchesLeft.GetKind(), kActorKindGoalie);
    EXPECT_TRUE(catchesLeft.HandTest());
    EXPECT_FALSE(catchesRight.HandTest());
    const AITest::Referee referee;
    EXPECT_EQ(referee.GetKind(), kActorKindReferee);
    EXPECT_EQ(referee.GetSlot(), 40);
    EXPECT_FALSE(referee.HandTest());

    const AITest::Skater left(3, 0), right(4, 1);
    EXPECT_TRUE(left.IsRoleZero());
    EXPECT_FALSE(left.IsRoleOne());
    EXPECT_FALSE(right.IsRoleZero());
    EXPECT_TRUE(right.IsRoleOne());
    EXPECT_EQ(right.GetRole(), 1);
    EXPECT_EQ(right.GetKind(), kActorKindSkater);

    const AITest::Net net(45, 4166.0f);
    const AITest::Puck puck;
    EXPECT_EQ(net.GetKind(), kActorKindNet);
    EXPECT_EQ(puck.GetKind(), kActorKindPuck);
    EXPECT_EQ(puck.GetSlot(), 46);
    EXPECT_EQ(puck.GetCode(), 0);
}
