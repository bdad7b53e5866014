// The carrier's reaction moves (groups by distance, the four windows, the
// role-zero mirror, the start with its aim) and the start of a chosen pickup.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/moveselect/ReactionMoves.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/skatermoves/SkaterMove.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/PendingMove.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kReactionPi = ZK::Math::kPi;

// Seen from the net at +z the carrier at the origin stands at pi; it skates
// along +z at speed 10, 4166 from its opponent.
constexpr ReactionWindow kCarrierWindow{0.2f, 10.0f, 0.2f, 5.0f, 10.0f, kReactionPi, 4166.0f, 0.0f};

// The carrier in slot 3 holds the puck, skates along +z at speed 10 and has its attacked-net list
// distance set to 4166. kCarrierWindow is built around these values, so it holds unless a test
// changes one of its fields.
class ReactionMovesTest : public ::testing::Test {
protected:
    ReactionMovesTest()
    {
        g_aiPuck = &puck_;
        // Zeroing the globals leaves no reaction table, and ChooseReactionMove answers that with
        // 0.
        g_matchAIGlobals = {};
        puck_.SetCarrierSlot(3);
        carrier_.SetNets(&net_, &own_);
        carrier_.SetAnimationController(&controller_);
        carrier_.GetBody()->SetVelocity({0.0f, 0.0f, 10.0f});
        carrier_.GetListNode(tPlayer::kListByAttackedNet).distance = 4166.0f;
    }
    ~ReactionMovesTest() override
    {
        // The moves started in these tests write control records and pending moves, so both are
        // cleared before the next test.
        ClearControlRecords();
        ClearPendingMoves();
    }

    const ReactionEntry* Find(const ReactionTable& table, const ReactionGroup** group)
    {
        return FindReactionMove(&carrier_, table, group);
    }

    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::Puck puck_;
    AITest::Net net_{45, 4166.0f};
    AITest::Net own_{44, -4166.0f};
    AITest::AnimationController controller_;
    AITest::Skater carrier_{3, 1};
};

}  // namespace

// Groups are tried in order. The first group's range of 4000 is below the carrier's 4166, so it is
// passed over. In the second group the slow entry fails on speed 20 against 10, and the third
// entry is never reached, although its window also holds.
TEST_F(ReactionMovesTest, TheFirstEntryWhoseWindowsHoldIsTaken)
{
    ReactionWindow slow = kCarrierWindow;
    slow.speedCentre = 20.0f;
    ReactionWindow wide = kCarrierWindow;
    wide.distanceTolerance = 1000.0f;
    const ReactionEntry nearEntries[] = {{1.0f, kCarrierWindow}};
    const ReactionEntry farEntries[] = {{2.0f, slow}, {3.0f, kCarrierWindow}, {4.0f, wide}};
    const ReactionGroup groups[] = {{100, 4000.0f, nearEntries, 1}, {200, 5000.0f, farEntries, 3}};
    const ReactionTable table{groups, 2};
    const ReactionGroup* group = nullptr;
    const ReactionEntry* entry = Find(table, &group);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, &farEntries[1]);  // the near group is out of range, the slow entry too
    EXPECT_EQ(group, &groups[1]);

    struct Case {
        const char* name;
        ReactionWindow window;
    };
    // Each window differs from the carrier's in one field only. Each one alone makes the lookup
    // fail and sets group back to null from the &groups[1] left above.
    ReactionWindow off[4] = {kCarrierWindow, kCarrierWindow, kCarrierWindow, kCarrierWindow};
    off[0].positionCentre = kReactionPi + 0.3f;
    // The speed 10 lies 5 from 15, outside the tolerance of 4.
    off[1].speedTolerance = 4.0f;
    off[1].speedCentre = 15.0f;
    off[2].headingCentre = 2.0f * kReactionPi - 0.3f;
    off[3].distanceCentre = 4000.0f;
    const Case cases[] = {{"position", off[0]}, {"speed", off[1]}, {"heading", off[2]}, {"distance", off[3]}};
    for (const Case& c : cases) {
        const ReactionEntry single[] = {{0.0f, c.window}};
        const ReactionGroup one[] = {{1, 5000.0f, single, 1}};
        EXPECT_EQ(Find({one, 1}, &group), nullptr) << c.name;
        EXPECT_EQ(group, nullptr) << c.name;
    }
}

// For role one a heading of 0.3 matches the centre 0.3, but for role zero the same heading matches
// only 2pi - 0.3. With no carrier, even the mirrored entry gives null.
TEST_F(ReactionMovesTest, RoleZeroMirrorsTheAnglesAndOnlyTheCarrierReacts)
{
    ReactionWindow turned = kCarrierWindow;
    turned.headingCentre = 0.3f;
    const ReactionEntry entries[] = {{0.0f, turned}};
    const ReactionGroup groups[] = {{1, 5000.0f, entries, 1}};
    const ReactionGroup* group = nullptr;
    carrier_.PlacedBody().SetHeading(0.3f);
    EXPECT_NE(Find({groups, 1}, &group), nullptr);
    // It also takes slot 3, so it counts as the carrier. Its velocity runs along heading 0.3 at
    // speed 10, so only the heading decides.
    AITest::Skater roleZero(3, 0);
    roleZero.SetNets(&net_, &own_);
    roleZero.GetListNode(tPlayer::kListByAttackedNet).distance = 4166.0f;
    roleZero.GetBody()->SetVelocity({10.0f * std::sin(0.3f), 0.0f, 10.0f * std::cos(0.3f)});
    EXPECT_EQ(FindReactionMove(&roleZero, {groups, 1}, &group), nullptr);
    turned.headingCentre = 2.0f * kReactionPi - 0.3f;
    const ReactionEntry mirrored[] = {{0.0f, turned}};
    const ReactionGroup mirroredGroups[] = {{1, 5000.0f, mirrored, 1}};
    EXPECT_NE(FindReactionMove(&roleZero, {mirroredGroups, 1}, &group), nullptr);

    puck_.SetCarrierSlot(-1);
    EXPECT_EQ(FindReactionMove(&roleZero, {mirroredGroups, 1}, &group), nullptr);
}

// Starting puts the group's number 321 on the animation controller, sets ScaledMoveStep as the
// motion callback and sets aim mode 1 with value 0.
TEST_F(ReactionMovesTest, ChoosingAReactionStartsItsAnimationAndSetsTheAim)
{
    EXPECT_EQ(ChooseReactionMove(&carrier_), 0);  // no table loaded
    const ReactionEntry entries[] = {{6.0f, kCarrierWindow}};
    const ReactionGroup groups[] = {{321, 5000.0f, entries, 1}};
    const ReactionTable table{groups, 1};
    g_matchAIGlobals.reactionTable = &table;
    EXPECT_EQ(ChooseReactionMove(&carrier_), kMoveStarted);
    EXPECT_EQ(controller_.listNumber, 321);
    EXPECT_EQ(carrier_.GetStateMachine()->GetMotionCallback(), &ScaledMoveStep);
    EXPECT_EQ(carrier_.GetAimMode(), 1);
    EXPECT_FLOAT_EQ(carrier_.GetAimValue(), 0.0f);

    carrier_.SetAim(0, 2.0f);
    carrier_.SetControllerIndex(1);  // a person's carrier keeps its aim
    EXPECT_EQ(ChooseReactionMove(&carrier_), kMoveStarted);
    EXPECT_EQ(carrier_.GetAimMode(), 0);
    // Without the puck nothing starts, and the controller's list number stays at -1.
    puck_.SetCarrierSlot(-1);
    controller_.listNumber = -1;
    EXPECT_EQ(ChooseReactionMove(&carrier_), 0);
    EXPECT_EQ(controller_.listNumber, -1);
}

// Starting moves the pending end frame from 9 to -1, starts animation 77 with TimedMoveStep and
// takes the move end frame from the order field, 20. kMoveTakesControl adds control state 4 and
// the busy flag.
TEST_F(ReactionMovesTest, APickupMoveRunsToItsEndFrameAndMayTakeControl)
{
    EXPECT_EQ(StartPickupMove(&carrier_, 5.0f), 0);  // nothing chosen
    CSkaterMove pickup{};
    pickup.animation = 77;
    pickup.order = 20;
    pickup.flags = kMoveTakesControl;
    carrier_.SetPickupEntry(&pickup);
    GetPendingMove(&carrier_)->endFrame = 9;
    EXPECT_EQ(StartPickupMove(&carrier_, 5.0f), kMoveStarted);
    EXPECT_EQ(GetPendingMove(&carrier_)->endFrame, -1);
    EXPECT_EQ(controller_.listNumber, 77);
    EXPECT_EQ(carrier_.GetStateMachine()->GetMotionCallback(), &TimedMoveStep);
    EXPECT_EQ(carrier_.GetControlRecord()->state, 4);
    EXPECT_TRUE(carrier_.GetControlRecord()->flags & kControlBusy);
    EXPECT_EQ(carrier_.GetMoveEndFrame(), 20);

    // The records are cleared so that the state 4 set above cannot hide what a start without
    // kMoveTakesControl does, which leaves state 0.
    ClearControlRecords();
    pickup.flags = 0;
    EXPECT_EQ(StartPickupMove(&carrier_, 5.0f), kMoveStarted);
    EXPECT_EQ(carrier_.GetControlRecord()->state, 0);
}
