// The play-state machine driven by fakes of the presentation, the scripts
// and the user's keys: a match walks from its start through face-offs, live
// play, stoppages, fights, intermissions and the end of the game; the
// stoppage flow, the game-end decision and rules, the penalty display, the
// settle check and the period progress.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/goalie/PlayStateHooks.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/FaceoffSpot.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/messages/AIMessage.h"
#include "cmn/ai/messages/PendingCueMessage.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactics/MatchFlowMessages.h"
#include "cmn/ai/tactics/MatchFlowSteps.h"
#include "cmn/ai/tactics/StoppageFlow.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the fakes answer and what they saw. Every call notes the play state
// it finds, so the trace shows each state the machine passed through, also
// within one step.
struct FlowFakes {
    // Returned by the checkScriptDone fake. While false, any state that waits on the presentation
    // script stays put; setting it true lets that state move on.
    bool scriptDone = false;
    // The testOptionBit fake answers true only for kDebugOptionNoScripts and only while this is
    // set. It lets a stoppage end once its wait has run out, even though no script reports done.
    bool noScriptsOption = false;
    // isActionPressed reports true only for the action equal to this value. A test sets it to a
    // skip action to stand in for the user's key.
    std::int32_t pressedAction = -1;
    // Captured from setPauseCallback; its context pointer is dropped. Tests call it with nullptr
    // to end what the flow is waiting on, such as the intermission.
    void (*pauseCallback)(void*) = nullptr;
    // Each play state seen by Note, with consecutive repeats merged. A state held for many frames
    // appears once, but leaving and coming back records it again.
    std::vector<std::int32_t> states;
    // Names of the notable service calls in call order. Fakes that only sample the state add
    // nothing here.
    std::vector<std::string> calls;
    // The penalty index of each showPenalty call, in order.
    std::vector<std::int32_t> penaltiesShown;
    // The last frame count passed to setScriptRemainingWait.
    std::int32_t remainingWait = 0;
    bool scriptHold = false;
    float periodProgress = -1.0f;
    // Stays at -1 until presentationLineChange is called. That fake does not call Note, so it adds
    // no state sample.
    std::int32_t lineChange = -1;
};

// The fakes are captureless lambdas, so they reach the test's state through this pointer. The
// fixture sets it before installing the services, and Note dereferences it on every call.
FlowFakes* g_flowFakes = nullptr;

// Samples g_playFlow.state and optionally records a call name. It is called from inside the
// services, so the trace also catches states the machine passes through in the middle of a single
// UpdatePlayState.
void Note(const char* call)
{
    FlowFakes& fakes = *g_flowFakes;
    // Pushes only when the state differs from the last sample. For example, a trace of {0, 10}
    // stays {0, 10} when state 10 is sampled again.
    if (fakes.states.empty() || fakes.states.back() != g_playFlow.state) fakes.states.push_back(g_playFlow.state);
    if (call) fakes.calls.emplace_back(call);
}

// Builds the fake service table. Fakes that matter to the order of events pass a name to Note.
// Query and setter fakes pass nullptr and only sample the state. The four fakes for line change,
// period progress, key and option bit do not call Note at all. scriptSettleQuery is left unset;
// only the settle test adds it.
PlayFlowServices FakeServices()
{
    PlayFlowServices s;
    s.checkScriptDone = [] { Note(nullptr); return g_flowFakes->scriptDone; };
    s.skipScript = [] { Note("skip"); };
    s.stopScript = [] { Note("stop"); };
    s.resetScripts = [] { Note("reset scripts"); };
    s.faceoffStep = [] { Note("faceoff step"); };
    s.setScriptRemainingWait = [](std::int32_t frames) { Note(nullptr); g_flowFakes->remainingWait = frames; };
    s.setScriptHold = [](bool hold) { Note(nullptr); g_flowFakes->scriptHold = hold; };
    s.beforeFaceoff = [] { Note("before faceoff"); };
    s.betweenPlays = [] { Note("between plays"); };
    s.showShootoutBoard = [] { Note("shootout board"); };
    s.showPenalty = [](std::int32_t index) { Note(nullptr); g_flowFakes->penaltiesShown.push_back(index); };
    s.faceoffBegan = [] { Note("faceoff began"); };
    s.presentationLineChange = [](std::int32_t value) { g_flowFakes->lineChange = value; };
    s.startEndOfGamePresentation = [] { Note("end of game"); };
    s.startAfterFightPresentation = [] { Note("after fight"); };
    s.freezeCamera = [] { Note("freeze"); };
    s.unfreezeCamera = [] { Note("unfreeze"); };
    s.refreshControllerAssignments = [] { Note("controllers"); };
    s.setPauseCallback = [](void (*callback)(void*), void*) { Note(nullptr); g_flowFakes->pauseCallback = callback; };
    s.endOfGameCommentary = [] { Note("commentary"); };
    s.setPeriodProgress = [](float fraction) { g_flowFakes->periodProgress = fraction; };
    s.bindAction = [](std::int32_t) { Note(nullptr); };
    s.isActionPressed = [](std::int32_t action) { return g_flowFakes->pressedAction == action; };
    s.testOptionBit = [](std::uint32_t bit) { return bit == kDebugOptionNoScripts && g_flowFakes->noScriptsOption; };
    return s;
}

// A match of two teams without players, in the first period with the clock
// running, and the fakes installed; every record it touches is restored.
class PlayFlowTest : public ::testing::Test {
protected:
    // The KeepGlobal members are built before this body runs. They therefore snapshot the globals
    // before the body overwrites them, and they restore them after the destructor body.
    PlayFlowTest()
    {
        g_flowFakes = &fakes;
        SetPlayFlowServices(FakeServices());
        g_gameEventHistory.Reset();
        g_gameData = {};
        g_gameDynamicStats = {};
        g_matchRecord = {};
        // The first period starts with 600 seconds on the clock.
        g_matchRecord.clockSeconds = 600;
        // Stoppage waits the tests count on: 8 frames after a goal or period end, 6 for the
        // special case, and 4 and 5 for the two ordinary cases. The whistle test relies on the
        // 5-frame wait when not both teams are human.
        g_aiTuning.stoppageWaitGoal = 8;
        g_aiTuning.stoppageWaitSpecial = 6;
        g_aiTuning.stoppageWait[0] = 4;
        g_aiTuning.stoppageWait[1] = 5;
    }
    // Installs an empty service table first. Flow code that runs later then cannot reach fakes
    // whose pointer is about to become null.
    ~PlayFlowTest() override
    {
        SetPlayFlowServices({});
        g_gameEventHistory.Clear();
        g_flowFakes = nullptr;
    }

    // The match starts and play has reached the face-off cut-scene.
    void StartToFaceoffScene()
    {
        // StartMatchAI leaves the period at -1, as the first test checks. The period is set here
        // so that the match counts as being in the first period.
        StartMatchAI();
        g_matchRecord.period = 0;  // the first period has begun
        g_matchRecord.periodSegment = 0;
        // With scripts reported done, three updates carry the machine through between plays and
        // state 1 to the face-off cut-scene. The following test's trace 0, 10, 1, 2 shows this.
        fakes.scriptDone = true;
        for (int i = 0; i < 3; ++i) UpdatePlayState();
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) UpdatePlayState();
        // Samples once more after the last update. A transition made after that update's last
        // service call would otherwise be missing from the trace.
        Note(nullptr);
    }
    // Collects message kinds starting at Tail and following GetNewer until it reaches null.
    static std::vector<std::int32_t> RecordedKinds()
    {
        std::vector<std::int32_t> kinds;
        for (const CAIMessage* m = g_gameEventHistory.Tail(); m; m = m->GetNewer()) kinds.push_back(m->GetKind());
        return kinds;
    }
    // Team 0 takes the first score and team 1 the second, written straight into the goal statistic
    // that the game-end decision reads.
    static void SetScore(std::int16_t home, std::int16_t away)
    {
        g_gameDynamicStats.teams[0].values[kTeamStatGoals] = home;
        g_gameDynamicStats.teams[1].values[kTeamStatGoals] = away;
    }

    // Declared before the KeepGlobals, so it is built first and destroyed last.
    FlowFakes fakes;
    AITest::KeepGlobal<PlayFlow> flow_{g_playFlow};
    AITest::KeepGlobal<FlowAssignments> assignments_{g_flowAssignments};
    AITest::KeepGlobal<AIFlowState> aiFlow_{g_aiFlowState};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<GameData> data_{g_gameData};
    AITest::KeepGlobal<GameDynamicStats> stats_{g_gameDynamicStats};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<PenaltyCallList> calls_{g_penaltyCallList};
    AITest::KeepGlobal<RefereeCallRecord> refCall_{g_refereeCallRecord};
    // A special play that holds the phase blocks line-change requests; the small-records test
    // relies on this.
    AITest::KeepGlobal<std::uint8_t> playPhase_{g_playPhase};
};

}  // namespace

TEST_F(PlayFlowTest, TheMatchStartLeavesForBetweenPlaysOnItsThirdUpdate)
{
    // Without scriptDone set, the start still moves on by counting frames.
    StartMatchAI();
    EXPECT_EQ(g_playFlow.state, kPlayStateMatchStart);
    EXPECT_EQ(g_playFlow.stoppageReason, 2);
    EXPECT_EQ(g_playFlow.gameEndState, kGameEndContinue);
    EXPECT_EQ(g_matchRecord.period, -1);
    EXPECT_EQ(g_flowAssignments.kickoffFormationMode, 3);
    EXPECT_EQ(g_flowAssignments.pending[5], -1);
    Step(2);
    EXPECT_EQ(g_playFlow.state, kPlayStateMatchStart);
    // framesInState counts the updates spent in the current state.
    EXPECT_EQ(g_playFlow.framesInState, 2);
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);  // waits there for the script
}

TEST_F(PlayFlowTest, APlayWalksFromTheStartThroughAFaceoffAndAWhistleBackToBetweenPlays)
{
    StartToFaceoffScene();
    EXPECT_EQ(g_playFlow.state, kPlayStateFaceoffScene);
    EXPECT_EQ(g_playFlow.faceoffCount, 1u);  // counted as state 1 was left
    EXPECT_EQ(g_playFlow.faceoffCountPeriod, 1u);

    fakes.pressedAction = kActionSkipFaceoff;  // the user skips the cut-scene
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateFaceoff);
    EXPECT_EQ(g_matchRecord.playersPlaced, 1);

    // The whistle and the puck drop are driven directly, not through UpdatePlayState. Note then
    // samples the face-off and live states for the trace.
    BlowWhistle();
    EnterLivePlay();  // the puck is dropped
    Note(nullptr);
    EXPECT_TRUE(IsPlayLive());

    fakes.scriptDone = false;  // the stoppage waits out its length, then the option lets it go
    fakes.noScriptsOption = true;
    // A stoppage with reason 6. It is recorded below as a CAIMessage6 carrying that reason.
    RunStoppageFlow(6);
    Note(nullptr);
    EXPECT_EQ(g_playFlow.state, kPlayStateStoppage);
    EXPECT_TRUE(IsPlayStopped());
    Step(6);  // the wait of 5 frames (not both teams human) is over after the sixth
    EXPECT_EQ(g_playFlow.state, kPlayStateStoppage);
    EXPECT_EQ(fakes.remainingWait, 0);
    // One more update leaves the stoppage. The script is still not done, so the no-scripts option
    // is what releases it.
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);

    // 0 is the match start, 10 between plays, 1 and 2 the face-off set-up and cut-scene, 3 the
    // face-off, 4 live play and 5 the stoppage.
    EXPECT_EQ(fakes.states, (std::vector<std::int32_t>{0, 10, 1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(RecordedKinds(), (std::vector<std::int32_t>{CAIMessage6::kKind}));
    EXPECT_EQ(static_cast<const CAIMessage6*>(g_gameEventHistory.Head())->GetReason(), 6);
}

TEST_F(PlayFlowTest, AFightRunsThroughItsCutSceneTheFightAndTheAfterFightStateToBetweenPlays)
{
    StartToFaceoffScene();
    // An earlier stoppage puts the flow in state 5. Clearing the trace and sampling once makes it
    // start from there.
    RunStoppageFlow(6);
    fakes.states.clear();
    Note(nullptr);

    fakes.scriptDone = false;
    RunStoppageFlow(kStoppageFight);
    EXPECT_EQ(g_playFlow.state, kPlayStateFightScene);
    EXPECT_TRUE(fakes.scriptHold);
    EXPECT_EQ(g_aiFlowState.stoppageHold, 1);
    Step(3);
    EXPECT_EQ(g_playFlow.state, kPlayStateFightScene);  // the cut-scene plays
    // A finished cut-scene alone is not enough to start the fight.
    fakes.scriptDone = true;
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateFightScene);  // waits for the key
    fakes.pressedAction = kActionSkipFight;
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateFight);
    EXPECT_FALSE(fakes.scriptHold);
    EXPECT_EQ(g_matchRecord.playersPlaced, 0);

    fakes.scriptDone = false;
    // The after-fight state does its work and moves on to between plays within this one call. The
    // trace below therefore holds 8 followed by 10.
    SetPlayState(kPlayStateAfterFight);  // the fight sequence is over
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);
    EXPECT_EQ(g_playFlow.framesInState, 0);
    EXPECT_EQ(g_playFlow.penaltyStage, -1);
    EXPECT_EQ(g_aiFlowState.stoppageHold, 0);
    EXPECT_EQ(g_matchRecord.playersPlaced, 1);  // the fight's exit placed them
    EXPECT_EQ(fakes.states, (std::vector<std::int32_t>{5, 6, 7, 8, 10}));
}

TEST_F(PlayFlowTest, APeriodEndRunsTheIntermissionAndStartsTheNextPeriod)
{
    StartToFaceoffScene();
    // An expired clock makes the period-end stoppage end the period.
    g_matchRecord.clockSeconds = 0;
    RunStoppageFlow(kStoppagePeriodEnd);
    EXPECT_EQ(g_playFlow.intermission, kIntermissionPeriodEnded);
    EXPECT_EQ(g_playFlow.gameEndState, kGameEndContinue);
    EXPECT_EQ(g_playFlow.faceoffCountPeriod, 0u);
    EXPECT_EQ(RecordedKinds(), std::vector<std::int32_t>{});  // message 69 is never recorded
    // Ten updates cover the 8-frame period-end wait.
    Step(10);  // the goal and period-end wait of 8 frames
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);
    EXPECT_NE(g_playFlow.flags & kFlowClockExpiryHandled, 0u);
    EXPECT_TRUE(IsIntermissionRunning());
    ASSERT_NE(fakes.pauseCallback, nullptr);
    fakes.scriptDone = false;  // the intermission presentation plays
    Step(10);
    EXPECT_TRUE(IsIntermissionRunning());
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);

    // Calling the captured callback ends the intermission. The next update starts period 1 at its
    // face-off cut-scene.
    fakes.pauseCallback(nullptr);
    Step();
    EXPECT_EQ(g_matchRecord.period, 1);
    EXPECT_EQ(g_matchRecord.periodSegment, 1);
    EXPECT_EQ(g_matchRecord.clockSeconds, 1200);
    EXPECT_EQ(g_matchRecord.endsFlag, 1);  // the teams changed ends
    EXPECT_EQ(g_playFlow.state, kPlayStateFaceoffScene);
    EXPECT_EQ(g_playFlow.intermission, kIntermissionNone);
}

TEST_F(PlayFlowTest, AGameDecidedAtTheEndOfTheThirdPeriodEndsInTheGameOverState)
{
    StartToFaceoffScene();
    // Period index 2 is the third period. A 2-3 score decides the game there.
    g_matchRecord.period = 2;
    g_matchRecord.clockSeconds = 0;
    SetScore(2, 3);
    // Gives player 25 the statistic that makes them first star in the check below.
    g_gameDynamicStats.players[25].SetSkaterStatistic(1, 2);
    RunStoppageFlow(kStoppagePeriodEnd);
    EXPECT_EQ(g_playFlow.gameEndState, kGameEndOver);
    EXPECT_EQ(g_gameDynamicStats.threeStars[0], 25);
    ASSERT_FALSE(fakes.calls.empty());
    EXPECT_NE(std::find(fakes.calls.begin(), fakes.calls.end(), "commentary"), fakes.calls.end());

    fakes.states.clear();
    fakes.noScriptsOption = true;
    Step(10);
    EXPECT_EQ(g_playFlow.state, kPlayStateGameOver);
    // From the stoppage, through between plays, to the game-over state 9.
    EXPECT_EQ(fakes.states, (std::vector<std::int32_t>{5, 10, 9}));
    EXPECT_NE(std::find(fakes.calls.begin(), fakes.calls.end(), "end of game"), fakes.calls.end());
    EXPECT_NE(fakes.pauseCallback, nullptr);
}

TEST_F(PlayFlowTest, TheShootoutFollowsATiedOvertimeAndSetsUpEachAttempt)
{
    StartToFaceoffScene();
    g_gameData.match.rules = 2u << 20;  // overtime rule 2: a shootout after a tied overtime
    g_matchRecord.period = kPeriodOvertime;
    g_matchRecord.clockSeconds = 0;
    SetScore(1, 1);
    RunStoppageFlow(kStoppagePeriodEnd);
    EXPECT_EQ(g_playFlow.gameEndState, kGameEndShootoutNext);
    EXPECT_TRUE(IsShootout());
    EXPECT_EQ(g_matchRecord.shootoutPending, 1);
    EXPECT_EQ(GetShootoutRound(), 0);
    EXPECT_TRUE(IsPenaltyShotOrShootout());

    // Reason 7 closes an attempt. The round advances, and the next attempt belongs to team 1.
    RunStoppageFlow(7);  // the first attempt is over
    EXPECT_EQ(GetShootoutRound(), 1);
    EXPECT_EQ(GetShootoutTeam(), 1);
    EXPECT_EQ(g_playFlow.gameEndState, kGameEndShootoutNext);
}

TEST_F(PlayFlowTest, BetweenShootoutAttemptsTheNextIsSetUpAndTheBoardShown)
{
    StartToFaceoffScene();
    g_gameData.match.rules = 2u << 20;
    g_matchRecord.period = kPeriodOvertime;
    g_matchRecord.clockSeconds = 0;
    SetScore(2, 2);
    fakes.noScriptsOption = true;
    RunStoppageFlow(kStoppagePeriodEnd);  // the shootout follows
    // Counts how often the shootout board has been shown so far.
    const auto boardShown = [this] {
        return std::count(fakes.calls.begin(), fakes.calls.end(), std::string("shootout board"));
    };
    EXPECT_EQ(boardShown(), 0);
    // Clearing the intermission lets between plays go straight on once the script is done.
    g_playFlow.intermission = kIntermissionNone;  // straight on, without the intermission
    fakes.scriptDone = false;
    // With the script not done, between plays holds for all ten updates.
    Step(10);
    EXPECT_EQ(g_playFlow.state, kPlayStateBetweenPlays);
    fakes.scriptDone = true;
    Step();
    EXPECT_EQ(g_playFlow.state, kPlayStateFaceoffScene);  // through state 1 to the attempt's face-off

    RunStoppageFlow(7);  // the first attempt is over
    EXPECT_EQ(GetShootoutRound(), 1);
    // The board was shown once, while the attempt was set up between plays.
    EXPECT_EQ(boardShown(), 1);
}

TEST_F(PlayFlowTest, ALongStoppageTakesThePuckFromAFrozenSkater)
{
    // The KeepGlobals are declared before the fake puck and skater, so the real pointers are put
    // back when the test ends.
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    AITest::KeepGlobal<CAIObject*> slot(g_aiActorSlotTable[7]);
    AITest::Puck puck;
    AITest::Skater carrier(7);
    g_aiPuck = &puck;
    g_aiActorSlotTable[7] = &carrier;
    puck.SetCarrierSlot(7);
    StartToFaceoffScene();
    fakes.scriptDone = false;
    // A 100-frame wait keeps the stoppage running well past the puck check.
    g_aiTuning.stoppageWait[1] = 100;
    RunStoppageFlow(6);
    // The carrier has been frozen for 40 frames. The puck stays with it for 31 updates and is
    // taken on the 32nd.
    carrier.SetFrozenTime(40);
    Step(31);
    EXPECT_EQ(puck.GetCarrierSlot(), 7);  // not before 30 frames have passed
    Step();
    EXPECT_EQ(puck.GetCarrierSlot(), -1);
}

TEST_F(PlayFlowTest, APenaltyShotIsKeptUntilTheNextStoppage)
{
    StartToFaceoffScene();
    RunStoppageFlow(kStoppagePenaltyShot);
    EXPECT_NE(g_playFlow.flags & kFlowPenaltyShot, 0u);
    EXPECT_TRUE(IsPenaltyShotOrShootout());
    // Any later stoppage clears the penalty-shot flag.
    RunStoppageFlow(6);
    EXPECT_EQ(g_playFlow.flags & kFlowPenaltyShot, 0u);
    EXPECT_FALSE(IsPenaltyShotOrShootout());
}

TEST_F(PlayFlowTest, PenaltiesAreShownBetweenPlaysAfterFiveFramesAndThenEveryNinety)
{
    StartToFaceoffScene();
    fakes.scriptDone = false;
    RunStoppageFlow(25);
    // Two penalties are queued for display. SetPlayState below restarts the between-plays frame
    // count.
    g_playFlow.penaltiesToShow = 2;
    SetPlayState(kPlayStateBetweenPlays);
    Step(5);
    EXPECT_TRUE(fakes.penaltiesShown.empty());
    Step();  // frame 5
    EXPECT_EQ(fakes.penaltiesShown, std::vector<std::int32_t>{0});
    // The second penalty is due at frame 5 + 90 = 95, which only the 96th update reaches. After 6
    // + 89 = 95 updates it has not shown yet.
    Step(89);
    EXPECT_EQ(fakes.penaltiesShown, std::vector<std::int32_t>{0});
    Step(200);
    EXPECT_EQ(fakes.penaltiesShown, (std::vector<std::int32_t>{0, 1}));
    // penaltyStage holds the index of the last penalty shown.
    EXPECT_EQ(g_playFlow.penaltyStage, 1);

    fakes.penaltiesShown.clear();
    // After a goal, showPenalty is never called and the stage stays at 1.
    RunStoppageFlow(kStoppageGoal);  // after a goal the stages pass unseen
    SetPlayState(kPlayStateBetweenPlays);
    Step(100);
    EXPECT_TRUE(fakes.penaltiesShown.empty());
    EXPECT_EQ(g_playFlow.penaltyStage, 1);
}

TEST_F(PlayFlowTest, TheSettleCheckGrantsARequestOnceTheScriptAgrees)
{
    ResetPlayFlow();
    bool settled = false;
    PlayFlowServices services = FakeServices();
    services.scriptSettleQuery = [] { return true; };
    SetPlayFlowServices(services);
    // With no request pending, the check refuses.
    EXPECT_FALSE(CheckSettle());
    RequestSettle();
    // The first check after a request grants it, moving settleRequest to 2, but still returns
    // false. The true result comes on the next check, and only once.
    EXPECT_FALSE(CheckSettle());  // granted now
    EXPECT_EQ(g_playFlow.settleRequest, 2);
    RequestSettle();  // a granted request stays granted
    EXPECT_EQ(g_playFlow.settleRequest, 2);
    settled = CheckSettle();
    EXPECT_TRUE(settled);
    EXPECT_FALSE(CheckSettle());
    // The celebration flag blocks the check even though the granted flag is also set.
    g_playFlow.flags |= kFlowCelebration | kFlowSettleGranted;
    EXPECT_FALSE(CheckSettle());  // never while celebrating
}

TEST_F(PlayFlowTest, ThePeriodProgressIsThePlayedShareOfThePeriod)
{
    ResetPlayFlow();
    g_matchRecord.period = 0;
    // 900 seconds left gives a played share of 0.25, which fits a 1200-second period: (1200 - 900)
    // / 1200.
    g_matchRecord.clockSeconds = 900;
    EXPECT_TRUE(UpdatePeriodProgress(0));
    EXPECT_FLOAT_EQ(fakes.periodProgress, 0.25f);
    g_matchRecord.clockSeconds = 0;
    UpdatePeriodProgress(0);
    EXPECT_FLOAT_EQ(fakes.periodProgress, 1.0f);
    // Between plays, the progress shown is 0 whatever the clock says.
    g_playFlow.state = kPlayStateBetweenPlays;  // waiting for the next period
    UpdatePeriodProgress(0);
    EXPECT_FLOAT_EQ(fakes.periodProgress, 0.0f);
}

TEST_F(PlayFlowTest, TheFlowsSmallRecordsKeepTheirOwnRules)
{
    ResetPlayFlow();
    // The value set for team 1 is read back through -1, while team 0 reads 0.
    SetTeamLineFlag(1, 8);
    SetTeamLineFlag(2, 9);  // not a team: ignored
    EXPECT_EQ(GetTeamLineFlag(-1), 8);
    EXPECT_EQ(GetTeamLineFlag(0), 0);

    // A reference, so each check reads the fake's current value.
    std::int32_t& lineChange = fakes.lineChange;
    g_playPhase = 1;
    RequestLineChangeAtRestart(3);
    EXPECT_EQ(lineChange, -1);  // not while a special play holds the phase
    g_playPhase = 0;
    // Once the game is over, a line change is not requested either.
    g_playFlow.gameEndState = kGameEndOver;
    RequestLineChangeAtRestart(3);
    EXPECT_EQ(lineChange, -1);
    g_playFlow.gameEndState = kGameEndContinue;
    RequestLineChangeAtRestart(3);
    EXPECT_EQ(lineChange, 3);
    EXPECT_NE(g_playFlow.flags & kFlowLineChangeRequested, 0u);

    // A cue pending over the intermission is posted as play resumes.
    SetPendingCue(1, 4);
    // With the intermission finished, entering between plays posts the pending cue as message 23.
    // It then clears the cue, its team and the line-change flag.
    g_playFlow.intermission = kIntermissionFinished;
    SetPlayState(kPlayStateBetweenPlays);
    EXPECT_EQ(RecordedKinds(), std::vector<std::int32_t>{CAIMessage23::kKind});
    EXPECT_EQ(g_playFlow.pendingCue, 0);
    EXPECT_EQ(g_playFlow.pendingCueTeam, -1);
    EXPECT_EQ(g_playFlow.flags & kFlowLineChangeRequested, 0u);
}

TEST(PlayFlowGameEndTest, TheGameEndDecisionFollowsThePeriodTheClockTheScoreAndTheOvertimeRule)
{
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    AITest::KeepGlobal<GameData> data(g_gameData);
    AITest::KeepGlobal<GameDynamicStats> stats(g_gameDynamicStats);
    // Each case is a period index, the seconds left, the score, an overtime rule and the raw
    // decision. For example, a 1-1 tie after the third period gives 2 under rule 1, 1 under rule 2
    // and 0 under rule 5.
    struct Case {
        std::int16_t period, seconds;
        std::int16_t home, away;
        std::uint32_t rule;
        std::int32_t expected;
    } const cases[] = {
        {0, 0, 3, 0, 0, 1},    {1, 0, 0, 0, 1, 1},    {2, 30, 5, 0, 0, 1},   {2, 0, 2, 1, 0, 0},
        {2, 0, 1, 1, 5, 0},    {2, 0, 1, 1, 1, 2},    {2, 0, 1, 1, 2, 1},    {3, 200, 2, 1, 2, 0},
        {3, 200, 1, 1, 2, 1},  {3, 0, 1, 1, 2, 2},    {3, 0, 1, 1, 3, 0},    {3, 0, 1, 1, 4, 0},
        {3, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.seconds << " " << c.home << "-" << c.away << " rule "
                                        << c.rule);
        // Reset for each case, so fields set by one case cannot reach the next.
        g_matchRecord = {};
        g_matchRecord.period = c.period;
        g_matchRecord.clockSeconds = c.seconds;
        g_gameData.match.rules = c.rule << 20;
        g_gameDynamicStats.teams[0].values[kTeamStatGoals] = c.home;
        g_gameDynamicStats.teams[1].values[kTeamStatGoals] = c.away;
        EXPECT_EQ(DecidePeriodEnd(), c.expected);
    }
}

TEST(PlayFlowGameEndTest, AShootoutEndsWhenATeamCanNoLongerCatchUp)
{
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    AITest::KeepGlobal<GameData> data(g_gameData);
    AITest::KeepGlobal<GameDynamicStats> stats(g_gameDynamicStats);
    g_gameData.match.leagueType = 0;  // three rounds
    g_gameDynamicStats = {};
    g_matchRecord = {};
    g_matchRecord.period = kPeriodShootout;
    // The decision is only taken with the whistle field set. Clearing it at the end returns
    // continue.
    g_matchRecord.whistle = 1;
    // Sets the number of attempts taken and each team's goals in the board, then asks for the
    // decision.
    auto decide = [](std::int16_t taken, std::uint8_t goals0, std::uint8_t goals1) {
        g_matchRecord.shootoutRound = taken;
        g_matchRecord.shootoutBoard[0][kShootoutGoalsByte] = goals0;
        g_matchRecord.shootoutBoard[1][kShootoutGoalsByte] = goals1;
        return DecidePeriodEnd();
    };
    EXPECT_EQ(decide(3, 2, 0), kGameEndShootoutNext);  // still within the first rounds
    EXPECT_EQ(decide(4, 1, 0), kGameEndShootoutNext);  // team 1 has two attempts left
    EXPECT_EQ(decide(4, 2, 0), kGameEndOver);          // one attempt left can not make up two
    EXPECT_EQ(g_gameDynamicStats.teams[0].values[kTeamStatGoals], 1);  // the winner's deciding goal
    EXPECT_EQ(decide(6, 2, 2), kGameEndShootoutNext);                  // sudden death follows
    EXPECT_EQ(decide(7, 3, 2), kGameEndShootoutNext);                  // team 1 may still answer
    EXPECT_EQ(decide(7, 2, 3), kGameEndOver);                          // team 0 missed, team 1 scored
    g_matchRecord.shootoutBoard[0][5] = 1;
    EXPECT_EQ(decide(8, 3, 3), kGameEndShootoutNext);  // a tied pair: the sudden-death marks start over
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][5], 2);
    g_matchRecord.whistle = 0;
    EXPECT_EQ(decide(8, 4, 3), kGameEndContinue);  // while the attempt is live
}

TEST(PlayFlowGameEndTest, TheCompetitionRulesSingleOutTheDecidingGames)
{
    AITest::KeepGlobal<GameData> data(g_gameData);
    AITest::KeepGlobal<GameDynamicStats> stats(g_gameDynamicStats);
    AITest::KeepGlobal<RefereeCallRecord> refCall(g_refereeCallRecord);
    // Each case is a game type, both teams' competition status, the score, and the expected result
    // of each of the four rule checks. For example, under type 1, team 0 at status 6 leading 3-2
    // meets rule 1, but with both teams at status 6 it does not.
    struct Case {
        std::uint8_t type;
        std::int32_t status0, status1;
        std::int16_t home, away;
        bool rule1, rule2, strict, rule3to5;
    } const cases[] = {
        {1, 6, 0, 3, 2, true, false, false, false},  {1, 6, 6, 2, 2, false, false, false, false},
        {1, 0, 6, 2, 3, true, false, false, false},  {1, 0, 6, 3, 2, false, false, false, false},
        {2, 5, 0, 0, 4, false, true, true, false},   {2, 6, 0, 0, 0, false, true, false, false},
        {2, 4, 6, 0, 1, false, false, false, false}, {4, 0, 6, 1, 2, false, false, false, true},
        {5, 6, 0, 2, 2, false, false, false, false}, {0, 6, 6, 3, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.status0 << "/" << c.status1 << " " << c.home
                                        << "-" << c.away);
        g_gameData.match.leagueType = c.type;
        g_gameData.teams[0].competitionStatus = c.status0;
        g_gameData.teams[1].competitionStatus = c.status1;
        g_gameDynamicStats.teams[0].values[kTeamStatGoals] = c.home;
        g_gameDynamicStats.teams[1].values[kTeamStatGoals] = c.away;
        EXPECT_EQ(CheckGameEndRule1(), c.rule1);
        EXPECT_EQ(CheckGameEndRule2(), c.rule2);
        EXPECT_EQ(CheckGameEndRule2Strict(), c.strict);
        EXPECT_EQ(CheckGameEndRule3to5(), c.rule3to5);
    }
}
