// The teams' coach records: the close-game rule, the countdowns and the
// shot decision, the penalty count and mode from the tuning, the attack
// direction and its lock, the goalie-pull reach, the member table in the
// state archive, and the line-change request.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/CoachRecord.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/core/archive/DebugArchive.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a cleared match record and freshly created team objects. The four
// KeepGlobal members are built from the match record, the tuning, the match AI globals and the
// shot launch record, which are the globals the tests change.
class CoachRecordTest : public ::testing::Test {
protected:
    // Members are initialised before the body runs, so the KeepGlobal members take g_matchRecord
    // before the body clears it.
    CoachRecordTest()
        : keepRecord_(g_matchRecord), keepTuning_(g_aiTuning), keepGlobals_(g_matchAIGlobals),
          keepShot_(*g_shotLaunch)
    {
        g_matchRecord = {};
        // CreateTeamObjects links g_coaches to their frames and to each other, as the first test
        // checks.
        CreateTeamObjects();
    }
    // The archive test registers the member table. Releasing it here means that test's first
    // Archive call, which must write nothing, starts unregistered in any test order.
    ~CoachRecordTest() override { Coach::ReleaseArchiveTable(); }

    // These are references into the global records: home_ is team 0 and away_ is the record at
    // index 1.
    Coach& home_ = g_coaches[0];
    Coach& away_ = g_coaches[1];

private:
    AITest::KeepGlobal<MatchRecord> keepRecord_;
    AITest::KeepGlobal<CAITuning> keepTuning_;
    AITest::KeepGlobal<MatchAIGlobals> keepGlobals_;
    AITest::KeepGlobal<CShotLaunch> keepShot_;
};

}  // namespace

TEST_F(CoachRecordTest, TheMatchSetUpLinksEachRecordToItsFrameAndTheOtherTeamsRecord)
{
    EXPECT_EQ(home_.GetTeam(), 0);
    EXPECT_EQ(home_.GetOpponent(), &away_);
    EXPECT_EQ(away_.GetOpponent(), &home_);
    EXPECT_EQ(away_.GetFrame(), &g_coachFrames[1]);
    // Setup leaves the line flag at 5.
    EXPECT_EQ(home_.GetLineFlag(), 5);
    // Only indexes 0 and 1 name a record, so index 2 gives null.
    EXPECT_EQ(GetCoach(2), nullptr);
}

TEST_F(CoachRecordTest, AGameIsCloseWithinTwoGoalsInOvertimeOrTheLastFiveMinutes)
{
    struct Case {
        std::int16_t goals, otherGoals, period, seconds;
        bool close;
    };
    // Period 2 is the third period and the clock counts the seconds left. The rule is a difference
    // of at most two goals, and either period 3, or period 2 with fewer than 300 s left. So 1–3 at
    // 299 s is close, 2–2 at 300 s is not, and 5–2 is never close.
    const Case cases[] = {
        {3, 2, 3, 900, true},  {4, 1, 3, 900, false}, {1, 3, 2, 299, true},
        {2, 2, 2, 300, false}, {2, 2, 1, 100, false}, {5, 2, 2, 10, false},
    };
    for (const Case& c : cases) {
        home_.SetGoals(c.goals);
        away_.SetGoals(c.otherGoals);
        g_matchRecord.period = c.period;
        g_matchRecord.clockSeconds = c.seconds;
        EXPECT_EQ(home_.IsCloseGame(), c.close) << c.goals << "-" << c.otherGoals << " in period " << c.period
                                                << " at " << c.seconds;
    }
}

TEST_F(CoachRecordTest, ACountdownStopsAtZeroWhileItsTickGoesOnToMinusOne)
{
    // The setters keep only counts that are not negative, so -4 leaves B at 0.
    home_.SetCountdownA(2);
    home_.SetCountdownB(-4);
    EXPECT_EQ(home_.GetCountdownB(), 0) << "a negative count is not taken";
    // A tick returns the count less one but never stores a value below zero. From 2 it returns 1,
    // 0 and then -1, while the count stays at 0.
    EXPECT_EQ(home_.TickCountdownA(), 1);
    EXPECT_EQ(home_.TickCountdownA(), 0);
    EXPECT_EQ(home_.TickCountdownA(), -1);
    EXPECT_EQ(home_.GetCountdownA(), 0);
    EXPECT_EQ(home_.TickCountdownB(), -1);
    EXPECT_EQ(home_.GetCountdownB(), 0);

    away_.SetCountdownA(5);
    away_.SetCountdownB(7);
    // The argument picks the side, so 1 ticks the countdowns of away_.
    Team::CountdownA(1);
    Team::CountdownB(1);
    EXPECT_EQ(away_.GetCountdownA(), 4) << "the second simulation task ticks the side's coach";
    EXPECT_EQ(away_.GetCountdownB(), 6);
}

TEST_F(CoachRecordTest, TheShotDecisionRunsDownAndEndsEarlyOnAnAimOfKindOne)
{
    // With a zero countdown the call returns false. Each call on a positive count lowers it by one
    // and returns true.
    EXPECT_FALSE(home_.CountdownUntilShot());
    home_.SetShotCountdown(2);
    EXPECT_TRUE(home_.CountdownUntilShot());
    EXPECT_TRUE(home_.CountdownUntilShot());
    EXPECT_EQ(home_.GetShotCountdown(), 0);
    EXPECT_FALSE(home_.CountdownUntilShot());

    // The decision starts full. The shot launch record set next has an aimMode other than 1, so
    // the count only goes down.
    home_.SetShotCountdown(Coach::kShotDecisionSteps);
    *g_shotLaunch = {1, nullptr, 2, 0.0f, -1, 0.0f, 0};
    EXPECT_TRUE(home_.CountdownUntilShot()) << "only aim mode 1 ends the decision";
    g_shotLaunch->aimMode = 1;
    // An aimMode of 1 ends the decision at once: the call returns false and zeroes the countdown.
    EXPECT_FALSE(home_.CountdownUntilShot());
    EXPECT_EQ(home_.GetShotCountdown(), 0);
}

TEST_F(CoachRecordTest, PenaltyCountAndModeTimerComeFromTheTuning)
{
    g_aiTuning.fightPenaltyCount = 450;
    // A reset copies fightPenaltyCount from the tuning. SetPenaltyCount then refuses -3 and keeps
    // 450, while 0 is taken.
    home_.ResetPenaltyCount();
    EXPECT_EQ(home_.GetPenaltyCount(), 450);
    home_.SetPenaltyCount(-3);
    EXPECT_EQ(home_.GetPenaltyCount(), 450);
    home_.SetPenaltyCount(0);
    EXPECT_EQ(home_.GetPenaltyCount(), 0);

    g_aiTuning.coachModeTime = 90;
    // Setting a non-zero mode starts the mode timer from coachModeTime; mode 0 zeroes the timer.
    home_.SetMode(1);
    EXPECT_EQ(home_.GetModeTimer(), 90);
    EXPECT_EQ(home_.GetMode(), 1);
    g_aiTuning.coachModeTime = 200;  // -56 as a signed byte: not taken
    home_.SetMode(1);
    EXPECT_EQ(home_.GetModeTimer(), 90);
    home_.SetMode(0);
    EXPECT_EQ(home_.GetModeTimer(), 0);
    EXPECT_EQ(home_.GetMode(), 0);
}

TEST_F(CoachRecordTest, TheAttackDirectionPicksThePucksHalfUnlessTheFrameIsLocked)
{
    // Before either direction is set, a puck at z -300 is outside the attack half. The flips at
    // -300 and 300 show that direction A makes negative z the attack half and direction B makes
    // positive z the attack half.
    g_matchAIGlobals.puckControl.z = -300;
    EXPECT_FALSE(home_.IsPuckInAttackHalf());
    home_.SetDirectionA();
    EXPECT_TRUE(home_.IsPuckInAttackHalf());
    home_.SetDirectionB();
    EXPECT_FALSE(home_.IsPuckInAttackHalf());
    g_matchAIGlobals.puckControl.z = 300;
    EXPECT_TRUE(home_.IsPuckInAttackHalf());

    // With kCoachFrameLocked set, SetDirectionA leaves the frame's flags untouched, including
    // direction B.
    home_.GetFrame()->SetFlags(kCoachFrameLocked | kCoachFrameDirectionB);
    home_.SetDirectionA();
    EXPECT_EQ(home_.GetFrame()->GetFlags(), kCoachFrameLocked | kCoachFrameDirectionB);
}

TEST_F(CoachRecordTest, AClearingOfTheSpecialActorsMarksTheFrameAndBarsThePullTime)
{
    AITest::Skater goalie(18);
    // Slots 0 and 2 both take the same actor. The clearing empties each slot and sets
    // kCoachFrameSpecialCleared on the frame.
    home_.SetSpecialActor(0, &goalie);
    home_.SetSpecialActor(2, &goalie);
    home_.ClearSpecialActors();
    EXPECT_EQ(home_.GetSpecialActor(0), nullptr);
    EXPECT_EQ(home_.GetSpecialActor(2), nullptr);
    EXPECT_TRUE(home_.GetFrame()->GetFlags() & kCoachFrameSpecialCleared);

    // After the clearing, a pull time of 180 is not kept and the pull actor is dropped with it.
    home_.SetPullActor(&goalie);
    home_.SetPullTime(180);
    EXPECT_EQ(home_.GetPullTime(), 0);
    EXPECT_EQ(home_.GetPullActor(), nullptr);
}

TEST_F(CoachRecordTest, ThePullIsDueOnceThePullActorIsFurtherFromThePuckThanTheReach)
{
    AITest::Skater goalie(18);
    // The reach is measured against the distance in the goalie's by-puck list node.
    goalie.GetListNode(tPlayer::kListByPuck).distance = 4000.0f;
    home_.SetPullActor(&goalie);
    // The reaches in the comments give 22.4 per unit of pull time in direction A (180 × 22.4 =
    // 4032) and 19.2 in direction B (180 × 19.2 = 3456).
    home_.SetDirectionA();  // reach 4032 at a pull time of 180

    home_.SetPullTime(90);  // 2016: due at a distance of 4000
    EXPECT_EQ(home_.GetPullTime(), 90);
    EXPECT_TRUE(home_.IsPullDue());

    // A time whose reach is not below the distance is refused: the time goes back to 0 and the
    // pull actor is cleared.
    home_.SetPullTime(180);  // 4032: not yet
    EXPECT_EQ(home_.GetPullTime(), 0);
    EXPECT_EQ(home_.GetPullActor(), nullptr);

    home_.SetPullActor(&goalie);
    home_.SetDirectionB();  // 3456
    home_.SetPullTime(180);
    EXPECT_EQ(home_.GetPullTime(), 180);
    // A pull time of 0 also drops the pull actor.
    home_.SetPullTime(0);
    EXPECT_EQ(home_.GetPullActor(), nullptr);
}

TEST_F(CoachRecordTest, TheTeamDiffersFromTheEndsFlagTakenAsATeamIndex)
{
    // The ends flag is read as a team index. A flag of 1 differs from home_ (team 0) and matches
    // away_; a flag of 0 matches home_.
    g_matchRecord.endsFlag = 1;
    EXPECT_TRUE(home_.DiffersFromEndsFlag());
    EXPECT_FALSE(away_.DiffersFromEndsFlag());
    g_matchRecord.endsFlag = 0;
    EXPECT_FALSE(home_.DiffersFromEndsFlag());
}

TEST_F(CoachRecordTest, TheRecordArchivesUnderItsTagOnceRegisteredAndReadsItsMembersBack)
{
    // Before RegisterArchiveTable is called, the record archives nothing.
    DebugArchive archive(2048, 0);
    home_.Archive(&archive);
    EXPECT_EQ(archive.Used(), 0);

    // A second registration is accepted, and archiving works after it.
    Coach::RegisterArchiveTable();
    Coach::RegisterArchiveTable();
    home_.SetGoals(4);
    home_.SetShotCountdown(17);
    // Line table entry [4][6] is written and read back along with the other members.
    home_.GetLineTable()[4][6] = 39;
    home_.Archive(&archive);
    const int whole = archive.Used();
    EXPECT_GT(whole, 0);
    // A tag depth of 0 shows that every tag the record opened was closed.
    EXPECT_EQ(archive.TagDepth(), 0);

    home_.SetGoals(0);
    home_.SetShotCountdown(0);
    home_.GetLineTable()[4][6] = -1;
    // Switching the same archive to read mode and archiving again restores the written values. The
    // opponent pointer still points at away_ afterwards.
    archive.SetMode(DebugArchive::kModeRead, nullptr);
    home_.Archive(&archive);
    EXPECT_EQ(home_.GetGoals(), 4);
    EXPECT_EQ(home_.GetShotCountdown(), 17);
    EXPECT_EQ(home_.GetLineTable()[4][6], 39);
    EXPECT_EQ(home_.GetOpponent(), &away_);

    // The frame has its own table: it writes 0 bytes before registration, kDataSize per Archive
    // after it, and nothing once released.
    CoachFrame& frame = *home_.GetFrame();
    DebugArchive frames(512, 0);
    frame.Archive(&frames);
    EXPECT_EQ(frames.Used(), 0);
    frame.RegisterArchiveTable();
    frame.SetFlags(kCoachFrameDirectionB);
    frame.Archive(&frames);
    EXPECT_EQ(frames.Used(), CoachFrame::kDataSize);
    frame.Reset();
    EXPECT_EQ(frame.GetFlags(), 0);
    frame.Archive(&frames);
    EXPECT_EQ(frames.Used(), 2 * CoachFrame::kDataSize) << "a reset keeps the registration";
    frame.ReleaseArchiveTable();
    frame.Archive(&frames);
    EXPECT_EQ(frames.Used(), 2 * CoachFrame::kDataSize);

    DebugArchive parts(2048, 0);
    home_.ArchiveHead(&parts);
    const int head = parts.Used();
    home_.ArchiveMembers(&parts);
    // The head takes two pointers plus 4 bytes. The head and the members from the line flag on
    // together come to 4 bytes less than the whole record's archive.
    EXPECT_EQ(head, 2 * static_cast<int>(sizeof(void*)) + 4) << "the two record pointers and the situation code";
    EXPECT_EQ(parts.Used() - head, whole - head - 4) << "the members from the line flag on: all but the head and stateB";
}

TEST_F(CoachRecordTest, ALineChangeRequestRestoresEveryPlayersEnergyAndAsksThePlayFlowForTheChange)
{
    // The play flow and slot 27 of the team player table are changed here, so this test keeps them
    // itself.
    AITest::KeepGlobal<PlayFlow> keepFlow(g_playFlow);
    AITest::KeepGlobal<tPlayer*> keepPlayer(g_aiTeamPlayerTable[27]);
    AITest::Skater tired(27);
    tired.SetEnergy(12.0f);
    tired.SetEnergyReserve(2.0f);
    // With tired in slot 27, the request sets its energy to 100 and its reserve to 15.
    g_aiTeamPlayerTable[27] = &tired;
    g_playFlow.flags = 0;
    // While gameEndState is kGameEndContinue, the request also sets kFlowLineChangeRequested.
    g_playFlow.gameEndState = kGameEndContinue;
    ApplyLineChangeRequest(1);
    EXPECT_FLOAT_EQ(tired.GetEnergy(), 100.0f);
    EXPECT_FLOAT_EQ(tired.GetEnergyReserve(), 15.0f);
    EXPECT_TRUE(g_playFlow.flags & kFlowLineChangeRequested);

    g_playFlow.flags = 0;
    g_playFlow.gameEndState = kGameEndOver;
    ApplyLineChangeRequest(1);
    EXPECT_FALSE(g_playFlow.flags & kFlowLineChangeRequested) << "no change is asked for once the game is over";
}
