// The referee's foul decision: when no foul is called at all, the call
// probability by kind and situation, the draw against it, the penalty-shot
// foul, the near miss, the penalty code of a called foul, the penalty-shot award, and a
// check contact's foul resolved through them.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/checking/CheckContacts.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/messages/AIEventDispatcher.h"
#include "cmn/ai/messages/AIPlainMessage.h"
#include "cmn/ai/messages/CallMessages.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/penalties/FoulDecision.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// The near-miss messages the referee posted.
std::int32_t g_foulNearMisses = 0;
// Registered as the handler for message kind 30 in the near-miss test; it only counts its calls.
void CountFoulNearMiss(CAIMessage*) { ++g_foulNearMisses; }

// Bits 6-8 of the rules word.
constexpr std::uint32_t kFoulTestLevelFive = 5u << 6;

class FoulDecisionTest : public ::testing::Test {
protected:
    FoulDecisionTest()
    {
        // Penalties are on at level 5; later cases turn them off with a rules word of 0.
        g_gameData.match.rules = kFoulTestLevelFive;
        g_gameData.match.gameMode = 0;
        g_matchRecord.whistle = 0;
        g_matchRecord.period = 0;
        // Frame 1000 puts the face-off stamp of 0 far enough back that the face-off rule does not
        // block a call.
        g_matchRecord.frameCounter = 1000;
        g_refereeCallRecord = {};
        g_matchAIGlobals.faceoff.time = 0;
        g_matchAIGlobals.pendingCall = 0;
        g_matchAIGlobals.lastPuckController = nullptr;
        g_puckReception.Clear();
        g_humanControllerCount[0] = g_humanControllerCount[1] = 0;
        g_aiPuck = &puck_;
        g_pairManager = nullptr;
        // The team table is a global array of pointers, so its two entries are saved here,
        // replaced by the fixture's teams, and copied back in the destructor.
        std::copy(std::begin(g_teamAITable), std::end(g_teamAITable), savedTeams_);
        g_teamAITable[0] = &home_;
        g_teamAITable[1] = &away_;
        offender_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
        // The victim is 100 ahead of the offender, and the puck is 2000 away, far from both.
        victim_.PlacedBody().Place(0.0f, 0.0f, 100.0f);
        puck_.PlacedBody().Place(0.0f, 0.0f, 2000.0f);
        report_.offender = &offender_;
        report_.victim = &victim_;
    }
    ~FoulDecisionTest() override
    {
        std::copy(std::begin(savedTeams_), std::end(savedTeams_), g_teamAITable);
        // Reseeding to the state read when the fixture was built leaves the shared generator as
        // the test found it.
        SeedAIRand(randState_);
    }

    // Whether the draw the decision makes next falls below p.
    static bool NextDrawBelow(float p, std::uint32_t seed)
    {
        SeedAIRand(seed);
        // AIRand(1000) scaled by 0.001 turns the draw into thousandths to compare with p.
        const bool below = static_cast<float>(AIRand(1000, "test")) * 0.001f < p;
        // Seeding again with the same seed makes the decision called next repeat the draw just
        // tested.
        SeedAIRand(seed);
        return below;
    }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<RefereeCallRecord> referee_{g_refereeCallRecord};
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CPairManager*> pairs_{g_pairManager};
    AITest::KeepGlobal<std::uint8_t> humansHome_{g_humanControllerCount[0]};
    AITest::KeepGlobal<std::uint8_t> humansAway_{g_humanControllerCount[1]};
    const std::uint32_t randState_ = GetAIRandState();
    CTeamAI* savedTeams_[2] = {};
    CTeamAI home_{0};
    CTeamAI away_{1};
    AITest::Puck puck_;
    AITest::Skater offender_{3};
    AITest::Skater victim_{24};
    FoulReport report_{};
};

}  // namespace

TEST_F(FoulDecisionTest, CallProbabilityByKindAndSituation)
{
    // A slash on a victim without the puck: 0.6 + 0.05, at strictness 0.99.
    report_.reportKind = 7;
    // Worked: 0.65 times 0.99 is 0.6435, and for team 1 the factor of 1.25 raises it to 0.804375.
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.99f * 0.65f);
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 1), 1.25f * 0.99f * 0.65f);

    // Roughing far from the puck by a computer team: 0.1 + 0.05; a human
    // team and a victim near the puck add nothing.
    report_.reportKind = 4;
    // 0.15 times 0.99 is 0.1485. A human controller on team 0 removes the 0.05 for a computer
    // team, leaving 0.099.
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.99f * 0.15f);
    g_humanControllerCount[0] = 1;
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.99f * 0.1f);
    puck_.PlacedBody().Place(0.0f, 0.0f, 400.0f);
    // With the puck at 400, only 300 from the victim, the test expects no chance of a roughing
    // call at all.
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.0f);
    // The last controller of the puck is far only beyond 1536.
    puck_.PlacedBody().Place(0.0f, 0.0f, 1000.0f);
    // Back at 1000, the puck is 900 from the victim and counts as far again. Once the victim is
    // the last controller, that 900 is under 1536 and the chance drops to 0.
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.99f * 0.1f);
    g_matchAIGlobals.lastPuckController = &victim_;
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.0f);

    // The situation factors of the slash.
    report_.reportKind = 7;
    // Each situation below is set alone and undone before the next: period 2 scales by 0.75, four
    // home skaters on ice by 0.25, and game mode 6 by 0.95.
    const float slash = 0.99f * 0.65f;
    g_matchRecord.period = 2;
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.75f * slash);
    g_matchRecord.period = 0;
    home_.SetSkatersOnIce(4);
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.25f * slash);
    home_.SetSkatersOnIce(5);
    g_gameData.match.gameMode = 6;
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 0), 0.95f * slash);
    g_gameData.match.gameMode = 0;
    // With a delayed penalty pending against team 0, a foul by team 1 has no chance of being
    // called.
    g_matchAIGlobals.pendingCall = 2;  // a delayed penalty against team 0
    EXPECT_FLOAT_EQ(FoulSeverity(report_, 1), 0.0f);
}

TEST_F(FoulDecisionTest, NoFoulIsCalledWhileStoppedWithPenaltiesOffOrJustAfterTheFaceoff)
{
    report_.reportKind = 7;
    const float p = FoulSeverity(report_, 1);
    // The search stops at the first seed whose draw falls below p, and NextDrawBelow leaves the
    // generator at that seed, so the decision below draws that value and calls the foul.
    std::uint32_t seed = 1;
    while (!NextDrawBelow(p, seed)) ++seed;
    EXPECT_EQ(DecidePenaltyCall(&offender_, report_, 1), kPenaltyCall);

    struct Case {
        const char* what;
        std::uint32_t rules;
        std::uint8_t whistle;
        std::int32_t faceoffStamp;
        std::int32_t decision;
    };
    // The face-off rule counts from the stamp to frame 1000. A stamp of 941 leaves 59 ticks and
    // blocks the call; 940 leaves 60 and allows it.
    const Case cases[] = {
        {"penalties off", 0u, 0, 0, kNoPenaltyCall},
        {"play stopped", kFoulTestLevelFive, 1, 0, kNoPenaltyCall},
        {"59 ticks after the face-off", kFoulTestLevelFive, 0, 941, kNoPenaltyCall},
        {"60 ticks after the face-off", kFoulTestLevelFive, 0, 940, kPenaltyCall},
    };
    for (const Case& c : cases) {
        g_gameData.match.rules = c.rules;
        g_matchRecord.whistle = c.whistle;
        g_matchAIGlobals.faceoff.time = c.faceoffStamp;
        // Reseeding gives every case the same below-p draw, so only the setting under test
        // decides.
        SeedAIRand(seed);
        EXPECT_EQ(DecidePenaltyCall(&offender_, report_, 1), c.decision) << c.what;
    }

    // A draw at or above the probability is no call.
    g_gameData.match.rules = kFoulTestLevelFive;
    g_matchRecord.whistle = 0;
    g_matchAIGlobals.faceoff.time = 0;
    // This search finds a seed whose draw is at or above p.
    seed = 1;
    while (NextDrawBelow(p, seed)) ++seed;
    EXPECT_EQ(DecidePenaltyCall(&offender_, report_, 1), kNoPenaltyCall);
}

TEST_F(FoulDecisionTest, ATripOfACarrierOnABreakawayIsAPenaltyShot)
{
    // The victim attacks the net at +4166 and carries the puck (slot 24 is its own), at z 2500 and
    // moving 25 towards the net.
    AITest::Net net(45, 4166.0f);
    victim_.SetNets(&net, nullptr);
    victim_.SetAttacksPositiveEnd(true);
    puck_.SetCarrierSlot(24);
    victim_.PlacedBody().Place(0.0f, 0.0f, 2500.0f);
    victim_.GetBody()->SetVelocity({0.0f, 0.0f, 25.0f});
    report_.reportKind = 6;
    EXPECT_TRUE(IsPenaltyShotFoul(report_));
    EXPECT_EQ(DecidePenaltyCall(&offender_, report_, 0), kPenaltyShotCall);

    struct Case {
        const char* what;
        std::int32_t kind;
        float x, z, speed;
    };
    // None of these is expected to be a penalty-shot foul. Each differs from the breakaway above
    // in kind, in place or in speed.
    const Case cases[] = {
        {"a slash", 7, 0.0f, 2500.0f, 25.0f},
        {"too slow", 6, 0.0f, 2500.0f, 20.0f},
        {"too wide", 8, 960.0f, 2500.0f, 25.0f},
        {"not yet deep", 9, 0.0f, 1684.0f, 25.0f},
        {"too deep", 9, 0.0f, 3888.0f, 25.0f},
    };
    for (const Case& c : cases) {
        report_.reportKind = c.kind;
        victim_.PlacedBody().Place(c.x, 0.0f, c.z);
        victim_.GetBody()->SetVelocity({0.0f, 0.0f, c.speed});
        EXPECT_FALSE(IsPenaltyShotFoul(report_)) << c.what;
    }

    report_.reportKind = 6;
    victim_.PlacedBody().Place(0.0f, 0.0f, 2500.0f);
    victim_.GetBody()->SetVelocity({0.0f, 0.0f, 25.0f});
    // A goalie as offender, or a victim no longer carrying, each rules the penalty shot out.
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    report_.offender = &goalie;
    EXPECT_FALSE(IsPenaltyShotFoul(report_));
    report_.offender = &offender_;
    puck_.SetCarrierSlot(-1);
    EXPECT_FALSE(IsPenaltyShotFoul(report_));
}

TEST_F(FoulDecisionTest, ACalledFoulTakesTheOffPuckCodeAwayFromThePuck)
{
    // The check message is of kind 58, and without any message the code is 0.
    const CAIPlainMessage check(58);
    report_.reportKind = 8;
    EXPECT_EQ(EvaluateFoulType(report_, nullptr), 0);
    // A hook away from the puck gives 34. Once the victim was last in control, or carries the
    // puck, it gives 25.
    EXPECT_EQ(EvaluateFoulType(report_, &check), 34);  // hooking off the puck
    g_matchAIGlobals.lastPuckController = &victim_;
    EXPECT_EQ(EvaluateFoulType(report_, &check), 25);
    g_matchAIGlobals.lastPuckController = nullptr;
    puck_.SetCarrierSlot(24);
    EXPECT_EQ(EvaluateFoulType(report_, &check), 25);
    // Report kind 4 follows the same split: roughing while the victim carries, interference once
    // no one carries.
    report_.reportKind = 4;
    EXPECT_EQ(EvaluateFoulType(report_, &check), kPenaltyReasonRoughing);
    puck_.SetCarrierSlot(-1);
    EXPECT_EQ(EvaluateFoulType(report_, &check), kPenaltyReasonInterference);
}

TEST_F(FoulDecisionTest, APenaltyShotGoesToTheVictimAndFreezesTheOffender)
{
    // The history is reset so that the two events counted below come only from the award.
    g_gameEventHistory.Reset();
    AwardPenaltyShot(report_);
    EXPECT_EQ(GetShootoutShooter(), &victim_);
    EXPECT_EQ(GetShootoutTeam(), 1);
    EXPECT_EQ(offender_.GetFrozenTime(), kPenaltyShotOffenderFreeze);

    // The call against the offender, then the award to the victim.
    ASSERT_EQ(g_gameEventHistory.Count(), 2);
    // The call carries the offender's slot 3, the penalty-shot code and a value of -1. The award
    // carries the victim's team 1 and slot 24.
    const auto* call = static_cast<const CAIMessage28*>(g_gameEventHistory.Tail());
    ASSERT_EQ(call->GetKind(), CAIMessage28::kKind);
    EXPECT_EQ(call->GetSlot(), 3);
    EXPECT_EQ(call->GetCallCode(), kPenaltyReasonPenaltyShot);
    EXPECT_EQ(call->GetValue(), -1);
    const auto* award = static_cast<const CAIMessage73*>(g_gameEventHistory.Head());
    ASSERT_EQ(award->GetKind(), CAIMessage73::kKind);
    EXPECT_EQ(award->GetTeam(), 1);
    EXPECT_EQ(award->GetSlot(), 24);
    // Clearing the history keeps these events out of later tests.
    g_gameEventHistory.Clear();
}

TEST_F(FoulDecisionTest, ACheckFoulIsPenaltyWorthyWhileACallIsPending)
{
    CheckParticipant a{};
    CheckParticipant b{};
    // Each participant is set up against the other, so BuildFoulReport has both sides of the
    // contact.
    a.Init(&offender_, &victim_, 0);
    b.Init(&victim_, &offender_, 0);
    b.kind = 0;  // roughing (report kind 4)
    FoulReport report{};
    BuildFoulReport(&a, &b, &report);
    const float plain = FoulSeverity(report, 0);
    // Passing 1 marks the report penalty-worthy. The test needs this to raise the probability
    // above the plain one.
    const float worthy = FoulSeverity(report, 1);
    ASSERT_LT(plain, worthy);

    // A draw between the two probabilities is a call only for a
    // penalty-worthy hit.
    std::uint32_t seed = 1;
    while (NextDrawBelow(plain, seed) || !NextDrawBelow(worthy, seed)) ++seed;
    // The search finds a draw at or above the plain probability but below the worthy one, and
    // leaves the generator at that seed. With no call pending, the hit is judged plain and the
    // draw spares it.
    EXPECT_EQ(ResolveFoul(&a, &b, nullptr), kNoPenaltyCall);
    // With a call pending, the same draw falls under the worthy probability and is called.
    g_refereeCallRecord.state = 1;
    SeedAIRand(seed);
    EXPECT_EQ(ResolveFoul(&a, &b, nullptr), kPenaltyCall);

    // With penalties off, even the pending case calls nothing.
    g_gameData.match.rules = 0;
    SeedAIRand(seed);
    EXPECT_EQ(ResolveFoul(&a, &b, nullptr), kNoPenaltyCall);
}

TEST_F(FoulDecisionTest, ATeamOneFoulJustSparedByTheDrawIsANearMiss)
{
    // The near-miss message goes through a fresh dispatcher with one handler counting kind 30, and
    // the dispatcher is destroyed at the end.
    g_aiEventDispatcher = new CAIEventDispatcher;
    g_aiEventDispatcher->Create(kAIEventKindCount, kAIHandlerRecordCount);
    g_aiEventDispatcher->Register(30, CountFoulNearMiss);
    g_gameEventHistory.Reset();
    g_foulNearMisses = 0;

    // Team 1 slashes: a draw at or above p but within p / 0.965.
    report_.offender = &victim_;
    // The roles are swapped, so the offender is victim_, on team 1.
    report_.victim = &offender_;
    report_.reportKind = 7;
    const float p = FoulSeverity(report_, 0);
    // The wanted draw falls in the window from p up to p / 0.965. With a p of 0.6435, for example,
    // the window runs from 0.6435 to about 0.6668.
    std::uint32_t seed = 1;
    while (NextDrawBelow(p, seed) || !NextDrawBelow(p / 0.965f, seed)) ++seed;
    // The draw spares the foul, and because it lies within the margin it posts exactly one
    // near-miss message.
    EXPECT_EQ(DecidePenaltyCall(&victim_, report_, 0), kNoPenaltyCall);
    EXPECT_EQ(g_foulNearMisses, 1);

    // Not for team 0, nor with penalties off.
    SeedAIRand(seed);
    // The same draw posts nothing when the decision is for offender_, on team 0, nor for team 1
    // with penalties off, so the count stays at 1.
    EXPECT_EQ(DecidePenaltyCall(&offender_, report_, 0), kNoPenaltyCall);
    g_gameData.match.rules = 0;
    SeedAIRand(seed);
    EXPECT_EQ(DecidePenaltyCall(&victim_, report_, 0), kNoPenaltyCall);
    EXPECT_EQ(g_foulNearMisses, 1);

    DestroyAIEventDispatcher();
    g_gameEventHistory.Clear();
}
