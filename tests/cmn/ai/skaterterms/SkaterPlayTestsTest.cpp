// Tests of a skater's surroundings: staying wide of a threat in front, the
// one-timer set-up, how open he is for a pass (the puck's motion and the
// pass under way), and his push off the boards of the standard rink.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/bodies/TestPoses.h"
#include "cmn/ai/skaterplay/BuiltRinkFixture.h"
#include "cmn/ai/skaterterms/SkaterPlayTests.h"
#include "cmn/ai/skaterterms/SkaterTermsFixture.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/anim/BoneTable.h"

#include <gtest/gtest.h>

namespace {

using ZK::Math::Vector3;

class SkaterPlayTestsTest : public AITest::SkaterTermsFixture {
protected:
    SkaterPlayTestsTest()
    {
        g_matchRecord.frameCounter = 500;
        // List 1 is the puck order. The mate comes first, so the actor starts second, which the
        // blue-line test below relies on.
        ListPlayers(homeLineup_, 1, {&mate_, &actor_});
    }
    // Moving at the speed along the heading, under a threat straight ahead,
    // 1000 from the net he attacks.
    void Skate(float x, float z, float heading, float speed = 10.0f)
    {
        Put(actor_, x, z, heading);
        actor_.PlacedBody().SetMotion(speed);
        record_.SetThreatOctants(0, 0x01);
        SetDistanceToOpponent(actor_, 1000.0f);
    }
};

}  // namespace

TEST_F(SkaterPlayTestsTest, AThreatenedSkaterBeyondTheBlueLineStaysWideWhileTheNetIsAhead)
{
    struct Case {
        const char* name;
        float x, z, heading, speed, distance;
        std::uint8_t threat;
        bool expected;
    };
    // The actor attacks +z from z 2000 at speed 10, and 0x01 is the sector ahead. The distances
    // 434 and 435 bracket the least distance to the opponent that still lets him stay wide at that
    // speed.
    const Case cases[] = {
        {"the net ahead", 0.0f, 2000.0f, 0.0f, 10.0f, 1000.0f, 0x01, true},
        {"the net ahead and to the side", 0.0f, 2000.0f, -kPi / 4.0f, 10.0f, 1000.0f, 0x80, true},
        {"the net at his side", 0.0f, 2000.0f, kPi / 2.0f, 10.0f, 1000.0f, 0x02, false},
        {"the net behind", 0.0f, 2000.0f, kPi, 10.0f, 1000.0f, 0x01, false},
        {"a threat at his side only", 0.0f, 2000.0f, 0.0f, 10.0f, 1000.0f, 0x44, false},
        {"standing", 0.0f, 2000.0f, 0.0f, 0.0f, 1000.0f, 0x01, false},
        {"the net too close for his speed", 0.0f, 2000.0f, 0.0f, 10.0f, 434.0f, 0x01, false},
        {"just far enough", 0.0f, 2000.0f, 0.0f, 10.0f, 435.0f, 0x01, true},
        {"at the goal line", 0.0f, -4128.0f, kPi, 10.0f, 1000.0f, 0x01, false},
    };
    for (const Case& c : cases) {
        Skate(c.x, c.z, c.heading, c.speed);
        record_.SetThreatOctants(0, c.threat);
        SetDistanceToOpponent(actor_, c.distance);
        // A case below z 0 attacks the negative net, so in the goal-line case his heading of kPi
        // faces the net he attacks.
        if (c.z < 0.0f) actor_.SetNets(&negativeNet_, &positiveNet_);
        EXPECT_EQ(ShouldStayWide(&actor_), c.expected) << c.name;
        // Restores the fixture's nets so the next case attacks +z again.
        actor_.SetNets(&positiveNet_, &negativeNet_);
    }
}

TEST_F(SkaterPlayTestsTest, InsideTheBlueLinesOnlyTheFirstInThePuckOrderStaysWide)
{
    // At z 1000 the actor is inside the blue lines, where the puck order decides and the direction
    // of the net does not.
    Skate(0.0f, 1000.0f, kPi);  // the net behind him does not matter here
    EXPECT_FALSE(ShouldStayWide(&actor_)) << "second in the puck order";
    ListPlayers(homeLineup_, 1, {&actor_, &mate_});
    EXPECT_TRUE(ShouldStayWide(&actor_));
    // List 1 still has the actor first from the call before, so reordering list 0 leaves the
    // result true.
    ListPlayers(homeLineup_, 0, {&mate_, &actor_});
    EXPECT_TRUE(ShouldStayWide(&actor_)) << "the depth order does not count";
}

TEST_F(SkaterPlayTestsTest, AWallAheadWithin720KeepsHimFromStayingWide)
{
    Skate(1500.0f, 2000.0f, 0.0f);
    // A nearest surface 500 straight ahead of his +z heading blocks staying wide, but the same
    // distance at his side does not. A surface exactly 720 ahead no longer counts.
    actor_.CacheNearestSurface(500.0f, {1500.0f, 0.0f, 2500.0f});
    EXPECT_FALSE(ShouldStayWide(&actor_)) << "ahead";
    actor_.CacheNearestSurface(500.0f, {2000.0f, 0.0f, 2000.0f});
    EXPECT_TRUE(ShouldStayWide(&actor_)) << "at his side";
    actor_.CacheNearestSurface(720.0f, {1500.0f, 0.0f, 2720.0f});
    EXPECT_TRUE(ShouldStayWide(&actor_)) << "720 ahead";
}

TEST_F(SkaterPlayTestsTest, AOneTimerIsSetUpBehindACarrierInKindSix)
{
    // The slot table is global, so the mate's entry is saved here and restored at the end. Mapping
    // the slot to the mate lets the carrier slot set below resolve to him.
    AITest::KeepGlobal<CAIObject*> carrierSlot(g_aiActorSlotTable[mate_.GetSlot()]);
    g_aiActorSlotTable[mate_.GetSlot()] = &mate_;
    // Bit 3 admits the actor's own area code 3 as a kind that may set up a one-timer.
    g_aiTuning.oneTimerKinds = 1u << 3;
    record_.SetAreaCode(3);
    mateRecord_.SetAreaCode(6);
    Put(mate_, 0.0f, 2000.0f);
    puck_.PlacedBody().Place(0.0f, 0.0f, 2000.0f);
    EXPECT_FALSE(OneTimerSetupTest(&actor_)) << "nobody carries the puck";
    puck_.SetCarrierSlot(mate_.GetSlot());

    Put(actor_, 0.0f, 0.0f, kPi);  // the puck behind him
    // The puck-order distance must be at least 1920: 1920 passes and 1919 fails.
    actor_.GetListNode(tPlayer::kListByPuck).distance = 1920.0f;
    EXPECT_TRUE(OneTimerSetupTest(&actor_));
    actor_.GetListNode(tPlayer::kListByPuck).distance = 1919.0f;
    EXPECT_FALSE(OneTimerSetupTest(&actor_)) << "1919 from the puck";
    actor_.GetListNode(tPlayer::kListByPuck).distance = 2000.0f;
    Put(actor_, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(OneTimerSetupTest(&actor_)) << "the puck and the net ahead";
    // Swapping the nets puts the attacked net behind his +z heading while the puck stays ahead,
    // which the test accepts. The nets are swapped back afterwards.
    actor_.SetNets(&negativeNet_, &positiveNet_);
    EXPECT_TRUE(OneTimerSetupTest(&actor_)) << "the net behind, the puck ahead";
    Put(actor_, 0.0f, 0.0f, kPi / 2.0f);
    EXPECT_FALSE(OneTimerSetupTest(&actor_)) << "the net behind, the puck at his side";
    actor_.SetNets(&positiveNet_, &negativeNet_);

    Put(actor_, 0.0f, 0.0f, kPi);
    struct Case {
        const char* name;
        std::int32_t carrierKind, ownKind;
        CAIObject* controller;
        std::int32_t controllerKind;
        bool expected;
    };
    // With a puck controller set, the controller's area code decides in place of the carrier's.
    // Kind 6 passes and kind 2 fails, with the carrier still in 6.
    const Case cases[] = {
        {"the carrier in kind 5", 5, 3, nullptr, 0, false},
        {"his own kind not allowed", 6, 4, nullptr, 0, false},
        {"the puck's controller in kind 6", 6, 3, &other_, 6, true},
        {"the puck's controller in kind 2", 6, 3, &other_, 2, false},
    };
    for (const Case& c : cases) {
        mateRecord_.SetAreaCode(c.carrierKind);
        record_.SetAreaCode(c.ownKind);
        otherRecord_.SetAreaCode(c.controllerKind);
        g_matchAIGlobals.puckController = c.controller;
        EXPECT_EQ(OneTimerSetupTest(&actor_), c.expected) << c.name;
    }
    g_matchAIGlobals.puckController = nullptr;
    mateRecord_.SetAreaCode(6);
    record_.SetAreaCode(3);
    // With the kinds restored, making the actor the carrier himself fails the test.
    puck_.SetCarrierSlot(actor_.GetSlot());
    EXPECT_FALSE(OneTimerSetupTest(&actor_)) << "the carrier himself";
}

TEST_F(SkaterPlayTestsTest, PassOpennessByFlagPuckMotionAndThePassUnderWay)
{
    struct Case {
        const char* name;
        std::int32_t flag;
        float puckHeading;
        float expected;
    };
    // The flag takes 0.25 off the base. A puck moving away gives 1.0 and one moving across gives
    // 0.75. A puck heading within 60 degrees of his facing multiplies the result by 0.25: 45
    // degrees does, 75 degrees does not.
    const Case cases[] = {
        {"the puck moving across", 0, kPi / 2.0f, 0.75f},
        {"the puck moving across, flagged", 1, kPi / 2.0f, 0.5f},
        {"the puck moving away from his facing", 0, kPi, 1.0f},
        {"the puck moving away, flagged", 1, kPi, 0.75f},
        {"the puck moving his way", 0, 0.0f, 0.75f * 0.25f},
        {"within 60 degrees", 1, -kPi / 4.0f, 0.5f * 0.25f},
        {"at 75 degrees", 1, 1.3089969f, 0.5f},
    };
    Put(actor_, 0.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        actor_.SetResetFlag(c.flag);
        puck_.PlacedBody().SetHeading(c.puckHeading);
        EXPECT_FLOAT_EQ(PassOpenness(&actor_), c.expected) << c.name;
    }

    actor_.SetResetFlag(1);
    puck_.PlacedBody().SetHeading(kPi);  // 0.75 before the pass
    PassTimingRecord& pass = g_matchAIGlobals.passTiming;
    // The expected factors fit a pass begun at frame 480 that covers 30 per frame, so by frame 500
    // it has covered 600. The factor rises from 0.75 by 0.00024305558 for each unit past 480, up
    // to at most 1.1.
    pass = {1, 480, 30.0f, 0};
    const struct {
        std::int32_t frame, kind;
        float expected;
    } passes[] = {
        {480, 0, 0.75f * 0.75f},                                   // the least factor
        {500, 0, 0.75f * (0.75f + 120.0f * 0.00024305558f)},       // 600 travelled
        {600, 0, 0.75f * 1.1f},                                    // the most
        {600, 1, 0.75f * 1.1f * 0.25f},
    };
    for (const auto& p : passes) {
        g_matchRecord.frameCounter = p.frame;
        // Kind 1 multiplies the pass factor by a further 0.25.
        pass.kind = p.kind;
        EXPECT_FLOAT_EQ(PassOpenness(&actor_), p.expected) << p.frame << " kind " << p.kind;
    }
    actor_.SetResetFlag(0);
    pass.kind = 0;
    // A base of 1.0 times the 1.1 pass factor would exceed 1, so the result is capped there.
    EXPECT_EQ(PassOpenness(&actor_), 1.0f) << "never above 1";
}

namespace {

// A skater of slot 3 whose every body point stands where the test puts the
// pose, on the standard rink.
class PushOffBoardsTest : public AITest::BuiltRinkFixture {
protected:
    PushOffBoardsTest()
    {
        // Builds a bone table for slot 3 and binds the one-matrix pose array to it, so the
        // skater's only body point is pose_[0]. The skater has no AI record.
        BoneTable::Create(3);
        poses_.Set(3, pose_);
        skater_.SetPlayerAI(nullptr);
    }
    // Writes a pure translation, so the body point sits exactly at p whatever the body's own
    // placement.
    void PoseAt(const Vector3& p) { ZK::Math::Matrix44::MakeTranslation(&p, &pose_[0]); }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    TestPoses poses_;
    ZK::Math::Matrix44 pose_[1];
    AITest::Skater skater_{3};
};

}  // namespace

TEST_F(PushOffBoardsTest, TheDeepestBodyPointIsPushedBackInsideTheSideBoards)
{
    skater_.PlacedBody().Place(1990.0f, 0.0f, 100.0f);
    skater_.GetBody()->SetVelocity({6.0f, 0.0f, 8.0f});
    PoseAt({2050.0f, 40.0f, 100.0f});  // 10 beyond the boards
    ASSERT_TRUE(PushOffBoards(&skater_));
    // The point is 10 beyond boards at x 2040, and the body moves in by 11, one more than the
    // depth. z is left alone.
    EXPECT_NEAR(skater_.GetBody()->GetPosition().x, 1990.0f - 11.0f, 1e-3f);
    EXPECT_NEAR(skater_.GetBody()->GetPosition().z, 100.0f, 1e-3f);
    EXPECT_NEAR(skater_.GetCorrection().x, -11.0f, 1e-3f);
    // The x velocity of 6 into the boards is removed.
    EXPECT_LE(skater_.GetBody()->GetVelocity().x, 1e-4f) << "no velocity into the boards";

    ++g_matchRecord.frameCounter;
    PoseAt({2050.0f, 40.0f, 100.0f});
    ASSERT_TRUE(PushOffBoards(&skater_));
    // The pose is written again at 2050 while the body now stands at 1979. The same depth is
    // found, so a second 11 adds to the correction.
    EXPECT_NEAR(skater_.GetCorrection().x, -22.0f, 1e-3f) << "pushes add up";
}

TEST_F(PushOffBoardsTest, NoPushInsideTheBoardsTooDeepOrAwayFromThem)
{
    struct Case {
        const char* name;
        Vector3 body, pose;
    };
    // A point 10 inside the boards, a point 30 beyond them (past the limit of 24) and a body 400
    // in from the boards at 2040 each get no push and keep their x.
    const Case cases[] = {
        {"every point inside", {1990.0f, 0.0f, 100.0f}, {2030.0f, 40.0f, 100.0f}},
        {"deeper than 24", {1990.0f, 0.0f, 100.0f}, {2070.0f, 40.0f, 100.0f}},
        {"the body 400 from the boards", {1640.0f, 0.0f, 100.0f}, {2050.0f, 40.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        ++g_matchRecord.frameCounter;  // a new frame's surface query
        skater_.PlacedBody().Place(c.body.x, c.body.y, c.body.z);
        PoseAt(c.pose);
        EXPECT_FALSE(PushOffBoards(&skater_)) << c.name;
        EXPECT_EQ(skater_.GetBody()->GetPosition().x, c.body.x) << c.name;
    }
    // None of the cases above changed the correction.
    EXPECT_EQ(skater_.GetCorrection().x, 0.0f);
    // With no pose bound to slot 3 there are no body points, and the call reports no push.
    poses_.Set(3, nullptr);
    ++g_matchRecord.frameCounter;
    skater_.PlacedBody().Place(1990.0f, 0.0f, 100.0f);
    EXPECT_FALSE(PushOffBoards(&skater_)) << "without a pose";
}
