// The small questions about actors: kinds, mode words and position codes,
// line and check states, the predicted position, the ice-plane distances and
// the rink half, on-ice records and human-controlled teams, the forwarding
// setters, the actor references, the head look and the animation start, and
// the officials' scene items.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/anim/PlayerAnimState.h"
#include "cmn/ai/positions/PositionRecord.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/tables/OnIceSkater.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ZK::Math::kHalfPi;

// Kinds 0 and 1 are both players and persons. Kinds 2, 5 and 6 are persons but not players, and 3,
// 4, 7 and the out-of-range −1 are neither.
TEST(ActorQueries, KindsOfActor)
{
    struct Case {
        std::int32_t kind;
        bool player, person;
    };
    const Case cases[] = {{0, true, true},   {1, true, true},   {2, false, true}, {3, false, false},
                          {4, false, false}, {5, false, true},  {6, false, true}, {7, false, false},
                          {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AITest::SlotActor actor(30, static_cast<ActorKind>(c.kind));
        EXPECT_EQ(actor.IsPlayer(), c.player);
        EXPECT_EQ(actor.IsPerson(), c.person);
    }
}

TEST(ActorQueries, PositionCodesAndRecords)
{
    for (std::int32_t code = -1; code <= 15; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsPositionCodeLow(code), code >= 0 && code <= 6);
        EXPECT_EQ(IsPositionCodeHigh(code), code >= 7 && code <= 10);
        EXPECT_EQ(IsPositionCodeOneOrTwo(code), code == 1 || code == 2);
        EXPECT_EQ(IsPositionCode11To14(code), code >= 11 && code <= 14);
        EXPECT_EQ(IsPositionCode7To9(code), code >= 7 && code <= 9);
        // Of codes 0 to 6, only 0 and 4 are not skater codes; 7 and above never are.
        EXPECT_EQ(IsPositionCodeOfSkater(code), code == 1 || code == 2 || code == 3 || code == 5 || code == 6);
    }
    AITest::Skater skater(12);
    // The test starts from cleared records, so the flag check sees nothing set for skater 12.
    ClearPositionRecords();
    EXPECT_FALSE(HasPositionFlagOneOrTwo(&skater));
    // Only second flags 1 and 2 count; 3 below does not.
    for (std::uint8_t flag : {1, 2}) {
        GetPositionRecord(&skater)->secondFlag = flag;
        EXPECT_TRUE(HasPositionFlagOneOrTwo(&skater));
    }
    GetPositionRecord(&skater)->secondFlag = 3;
    EXPECT_FALSE(HasPositionFlagOneOrTwo(&skater));
    // One call sets two fields: mode to 2 and modeFlag to 1.
    SetPositionRecordModeTwo(&skater);
    EXPECT_EQ(GetPositionRecord(&skater)->mode, 2);
    EXPECT_EQ(GetPositionRecord(&skater)->modeFlag, 1);
    ClearPositionRecords();
}

TEST(ActorQueries, ModeWordsLineStatesAndChecks)
{
    AITest::Skater skater(12);
    AITest::Referee referee;
    skater.SetModeWords(1, 0);
    EXPECT_FALSE(skater.IsInModeOneOne());
    skater.SetModeWords(1, 1);
    EXPECT_TRUE(skater.IsInModeOneOne());

    struct Line {
        std::int32_t change, state;
        bool oneOrThree;
    };
    // Line states 1 and 3 count only while the line-change state is 0; with change state 2, even
    // state 1 fails.
    for (const Line& c : {Line{0, 1, true}, Line{0, 3, true}, Line{0, 2, false}, Line{2, 1, false}}) {
        skater.SetLineChangeState(c.change);
        skater.SetLineState(c.state);
        EXPECT_EQ(IsInLineStateOneOrThree(&skater), c.oneOrThree) << c.change << ' ' << c.state;
    }

    EXPECT_FALSE(IsCheckable(&skater));  // disengaged
    EXPECT_FALSE(IsCheckable(&referee));
    skater.SetEngagedWord(1);
    referee.SetEngagedWord(1);
    // Once engaged, the referee is checkable at every change state from −1 to 5, but the skater
    // only at 0 and 5.
    for (std::int32_t change = -1; change <= 5; ++change) {
        skater.SetLineChangeState(change);
        referee.SetLineChangeState(change);
        EXPECT_EQ(IsCheckable(&skater), change == 0 || change == 5) << change;
        EXPECT_TRUE(IsCheckable(&referee)) << change;
    }
}

TEST(ActorQueries, ThePredictedPositionStaysOnTheIce)
{
    AITest::Skater skater(12);
    // The height −4 becomes 0 in the prediction, while x and z are kept.
    skater.PlacedBody().Place(10.0f, -4.0f, 20.0f);
    ZK::Math::Vector3 now = skater.PredictPosition(0.0f);
    EXPECT_EQ(now.x, 10.0f);
    EXPECT_EQ(now.y, 0.0f);
    EXPECT_EQ(now.z, 20.0f);
    skater.PlacedBody().SetHeading(CAngle(kHalfPi));
    skater.PlacedBody().SetSpeed(3.0f);
    // A half-pi heading moves along +x: 10 + 3 × 10 = 40, with z staying at 20.
    const ZK::Math::Vector3 ahead = skater.PredictPosition(10.0f);
    EXPECT_FLOAT_EQ(ahead.x, 40.0f);
    EXPECT_NEAR(ahead.z, 20.0f, 1e-4f);
    skater.PlacedBody().Place(0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    // A NaN height comes back as NaN, unlike −4, so the height is not simply set to zero.
    EXPECT_TRUE(std::isnan(skater.PredictPosition(1.0f).y));
}

TEST(ActorQueries, DistancesAndTheRinkHalf)
{
    AITest::Skater a(1), b(2);
    a.PlacedBody().Place(0.0f, 100.0f, 0.0f);
    b.PlacedBody().Place(30.0f, 0.0f, -40.0f);
    EXPECT_EQ(ActorDistanceXZ(&a, &a), 0.0f);
    // Heights are ignored: (0, 100, 0) to (30, 0, −40) is √(900 + 1600) = 50.
    EXPECT_EQ(ActorDistanceXZ(&a, &b), 50.0f);
    EXPECT_EQ(ActorDistanceToPointXZ(&a, {-6.0f, 7.0f, 8.0f}), 10.0f);
    EXPECT_EQ(DistanceXZ({1.0f, 0.0f, 1.0f}, {4.0f, 9.0f, 5.0f}), 5.0f);
    // The 2-D point {30, −40} against a at the origin gives 30² + 40² = 2500, squared and not
    // rooted.
    EXPECT_EQ(ActorDistanceSqToPoint2Swapped({30.0f, -40.0f}, &a), 2500.0f);
    // A z of exactly 0 counts as the positive half.
    EXPECT_EQ(GetRinkHalfSign(&a), 1.0f);  // the centre line
    EXPECT_EQ(GetRinkHalfSign(&b), -1.0f);
}

TEST(ActorQueries, OnIceRecordsAndHumanTeams)
{
    AITest::KeepGlobal<std::uint8_t> home(g_humanControllerCount[0]), away(g_humanControllerCount[1]);
    AITest::Skater skater(25);
    // With no on-ice index yet there is no record; once the index is 4, the record comes from slot
    // 4 of g_onIceSkaterTable.
    EXPECT_EQ(skater.GetOnIceRecord(), nullptr);
    OnIceSkater record;
    g_onIceSkaterTable[4] = &record;
    skater.SetOnIceIndex(4);
    EXPECT_EQ(skater.GetOnIceRecord(), &record);
    g_onIceSkaterTable[4] = nullptr;

    g_humanControllerCount[0] = 0;
    g_humanControllerCount[1] = 2;
    EXPECT_FALSE(TeamIsHumanControlled(0));
    EXPECT_TRUE(TeamIsHumanControlled(1));
    // Skater 25 sits on team 1, and the result is that team's count, 2, rather than just true.
    EXPECT_EQ(skater.IsTeamHumanControlled(), 2);
}

TEST(ActorQueries, AReferenceCountsOnlyWhileValidAndOnTheIce)
{
    AITest::Skater skater(25);
    AITest::Skater partner(26);
    ActorReference reference{0, &skater, &skater};
    EXPECT_EQ(GetValidActor(reference), nullptr);
    OnIceSkater record;
    g_onIceSkaterTable[4] = &record;
    skater.SetOnIceIndex(4);
    // valid is 0 here, so the on-ice record alone is not enough.
    EXPECT_FALSE(HasOnIceActor(reference));  // on the ice, but not active
    EXPECT_FALSE(IsOnIceWithPartner(reference));
    reference.valid = 1;
    EXPECT_EQ(GetValidActor(reference), &skater);
    EXPECT_TRUE(HasOnIceActor(reference));
    // This is true while the partner is the actor itself; once the partner becomes skater 26,
    // which has no on-ice record, it is false.
    EXPECT_TRUE(IsOnIceWithPartner(reference));
    reference.partner = &partner;
    EXPECT_FALSE(IsOnIceWithPartner(reference));
    // Index −1 takes the skater off the ice even with valid set; a null actor fails too.
    skater.SetOnIceIndex(-1);
    EXPECT_FALSE(HasOnIceActor(reference));
    reference.actor = nullptr;
    EXPECT_FALSE(HasOnIceActor(reference));
    g_onIceSkaterTable[4] = nullptr;

    skater.SetPerPlayBytes(1, 0);
    // Both per-play bytes become 255, whatever they held before.
    ResetPlayerWord(&skater);
    EXPECT_EQ(skater.GetPerPlayByteBefore(), 255);
    EXPECT_EQ(skater.GetPerPlayByteAfter(), 255);
}

TEST(ActorQueries, TheHeadLooksAtTheMoveTargetOrThePuckUnlessTheSkaterIsBusy)
{
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    AITest::Puck puck;
    puck.PlacedBody().Place(100.0f, 0.0f, 2000.0f);
    g_aiPuck = &puck;
    AITest::Skater skater(7);
    AITest::AnimationController controller;
    PlayerAnimState head;
    skater.SetAnimationController(&controller);
    skater.SetHeadLook(&head);

    // With no target actor the head looks at the puck: x is 100, and the puck's height 0 is raised
    // to kLowestLookTarget.
    UpdateLookAtTarget(&skater, false);
    EXPECT_EQ(head.GetMode(), PlayerAnimState::kModeLookAt);
    EXPECT_EQ(head.GetLookTarget().x, 100.0f);
    EXPECT_EQ(head.GetLookTarget().y, PlayerAnimState::kLowestLookTarget);
    EXPECT_EQ(controller.viewCalls, 1);

    AITest::Skater opponent(27);
    opponent.PlacedBody().Place(-50.0f, 0.0f, 300.0f);
    // A target actor takes the place of the puck.
    skater.GetTactician()->SetTargetActor(&opponent);
    UpdateLookAtTarget(&skater, false);
    EXPECT_EQ(head.GetLookTarget().x, -50.0f);

    // The flag, the puck or the first mode word reset the look.
    const auto resetsWith = [&](bool flag) {
        head.LookAt({1.0f, 2.0f, 3.0f});
        UpdateLookAtTarget(&skater, flag);
        return head.GetMode() == PlayerAnimState::kModeOff;
    };
    EXPECT_TRUE(resetsWith(true));
    // Carrier slot 7 matches the skater's number, 7.
    puck.SetCarrierSlot(7);
    EXPECT_TRUE(resetsWith(false));
    puck.SetCarrierSlot(-1);
    skater.SetModeWords(1, 0);
    EXPECT_TRUE(resetsWith(false));
    skater.SetModeWords(0, 0);
    EXPECT_FALSE(resetsWith(false));
    // Two looks plus four calls through resetsWith make 6: every call, reset or not, makes one
    // view call.
    EXPECT_EQ(controller.viewCalls, 6);
}

TEST(ActorQueries, PlayingAnAnimationTakesItsArgumentsInTheirOwnOrder)
{
    AITest::Skater skater(7);
    AITest::AnimationController controller;
    skater.SetAnimationController(&controller);
    const auto motion = [](tThinkingBiped*) {};
    // The arguments run number, flags, a null, the motion, rate, start frame and blend. The checks
    // show each landing in its own field, with the rate kept on the controller.
    PlayActorAnimation(&skater, 963, 1, nullptr, motion, 0.75f, 2.0f, 4.0f);
    EXPECT_EQ(controller.lastPlay.number, 963);
    EXPECT_EQ(controller.lastPlay.flags, 1);
    EXPECT_EQ(controller.rate, 0.75f);
    EXPECT_EQ(controller.lastPlay.startFrame, 2.0f);
    EXPECT_EQ(controller.lastPlay.blend, 4.0f);
    // Unary plus turns the captureless lambda into a plain function pointer, so it can be compared
    // with the stored callback.
    EXPECT_EQ(skater.GetStateMachine()->GetMotionCallback(), +motion);
}

TEST(ActorQueries, TheForwardingSettersKeepTheVelocityRule)
{
    AITest::Skater skater(12);
    skater.PlacedBody().SetSpeed(4.0f);
    skater.SetPosition({5.0f, 6.0f, 7.0f});
    EXPECT_EQ(skater.GetBody()->GetPosition().y, 6.0f);
    EXPECT_EQ(skater.GetBody()->GetVelocity().z, 0.0f);
    // The x-z setter puts the height at 0 and also writes the saved position.
    skater.SetPositionXZ(-5.0f, 9.0f);
    EXPECT_EQ(skater.GetBody()->GetPosition().y, 0.0f);
    EXPECT_EQ(skater.GetBody()->GetSavedPosition().x, -5.0f);
    skater.SetHeading(CAngle(kHalfPi));
    // The velocity follows speed along the heading: a half pi with speed 4 gives x 4, then speed 2
    // gives x 2.
    EXPECT_FLOAT_EQ(skater.GetBody()->GetVelocity().x, 4.0f);
    skater.SetSpeed(2.0f);
    EXPECT_FLOAT_EQ(skater.GetBody()->GetVelocity().x, 2.0f);

    skater.GetInteractionRecord()->shotLaunched = 1;
    ClearInteractionRecord(&skater);
    EXPECT_EQ(skater.GetInteractionRecord()->shotLaunched, 0);
}

TEST(ActorQueries, TheOfficialsSceneItems)
{
    // Before ActorTable::Create there is no table, and the call does nothing.
    SetOfficialSceneItemModes();  // no table: nothing
    ActorTable::Create();
    ActorTable::GetActor(41)->SetModeBits(1);
    // Items 40, 42 and 43 get mode bits 2. Item 41's bits are cleared from 1 to 0, and item 39 is
    // left at 0.
    SetOfficialSceneItemModes();
    for (std::int32_t item : {40, 42, 43}) EXPECT_EQ(ActorTable::GetActor(item)->GetModeBits(), 2) << item;
    EXPECT_EQ(ActorTable::GetActor(41)->GetModeBits(), 0);
    EXPECT_EQ(ActorTable::GetActor(39)->GetModeBits(), 0);
    ActorTable::GetActor(41)->SetModeBits(2);
    // This clears item 41's bits, here from 2 to 0.
    ClearSceneItem41Mode();
    EXPECT_EQ(ActorTable::GetActor(41)->GetModeBits(), 0);
    ActorTable::Destroy();
}
