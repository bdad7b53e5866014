// The match flow's play-state machine.
#include "cmn/ai/match/PlayFlow.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/goalie/PlayStateHooks.h"
#include "cmn/ai/match/FaceoffSpot.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/match/ShootoutAttempt.h"
#include "cmn/ai/outputs/AIRenderOutput.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/skaterplay/PuckCarrier.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactics/PlayStateHandlers.h"
#include "cmn/ai/tactics/TacticsSteps.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <cassert>
#include <cmath>

// Unlike the values ResetPlayFlow writes, this starting record has state kPlayStateNone and a
// fifth field of -1 rather than 0.
PlayFlow g_playFlow = {kPlayStateNone, 0, kStoppageAfterInit, 0, -1, 0, -1, 0, 0, kGameEndContinue, 0, 0, 0, {0, 0}, 0};
FlowAssignments g_flowAssignments = {};

namespace {

using PlayStateHandler = void (*)();

// A frozen skater keeps the puck through the first 30 frames of a stoppage, one second at 30 steps
// a second.
constexpr std::int32_t kFrozenCarrierFrames = 30;
// Penalty stage n begins at frame 5 + 90n: stage 0 at frame 5, stage 1 at 95, stage 2 at 185.
constexpr std::int32_t kPenaltyDisplayFirstFrame = 5;
constexpr std::int32_t kPenaltyDisplayFrames = 90;
constexpr std::int32_t kKickoffFormationMode = 3;
constexpr std::int32_t kGoalLightCount = 6;
constexpr std::int32_t kStoppageRenderSkipTicks = 10;
// The lanes in front of and behind the nets: within 240 of the rink's
// length axis, 3792 to 4464 from centre ice.
constexpr float kNetLaneHalfWidth = 240.0f;
constexpr float kNetLaneNear = 3792.0f;
constexpr float kNetLaneFar = 4464.0f;
// The status values that decide a competition, and its game types.
constexpr std::int32_t kDecidingStatus = 6;
constexpr std::int32_t kTournamentFinalStatus = 5;
constexpr std::uint8_t kGameTypeLeague = 1;
constexpr std::uint8_t kGameTypeTournament = 2;

// State 0: the match start, or the shootout's next attempt.
void EnterMatchStart()
{
    // A skills mini-game takes precedence over the shootout set-up, and the controller refresh
    // runs in every case.
    if (IsSkillsMiniGame()) {
        CallPlayFlowService(&PlayFlowServices::startMiniGame);
    } else if (IsShootout()) {
        // The team comes from the round's parity before the attempt is set up, the same rule
        // SetShootoutRound uses.
        SetShootoutTeam(static_cast<std::uint8_t>(GetShootoutRound() & 1));
        SetupShootoutAttempt(GetShootoutRound());
    }
    CallPlayFlowService(&PlayFlowServices::refreshControllerAssignments);
}

void UpdateMatchStart()
{
    // The state moves on only at framesInState 2 or more. When entered outside an update handler,
    // that is the third UpdatePlayState after entry.
    if (g_playFlow.framesInState > 1) SetPlayState(kPlayStateBetweenPlays);
}

void ExitMatchStart()
{
    // The shootout attempt for the same round is set up again on leaving, after EnterMatchStart
    // already set it up once.
    if (IsShootout()) SetupShootoutAttempt(GetShootoutRound());
}

// State 1: before a face-off.
void EnterBeforeFaceoff()
{
    CallPlayFlowService(&PlayFlowServices::beforeFaceoff);
    // The pair manager may be absent, in which case there is nothing to reset.
    if (g_pairManager) g_pairManager->ResetAll();
}

void UpdateBeforeFaceoff()
{
    if (IsPlayFlowScriptDone()) SetPlayState(kPlayStateFaceoffScene);
}

void ExitBeforeFaceoff()
{
    ++g_playFlow.faceoffCount;
    ++g_playFlow.faceoffCountPeriod;
}

// State 2: the face-off cut-scene, which the user may skip.
void UpdateFaceoffScene()
{
    CallPlayFlowService(&PlayFlowServices::bindAction, kActionSkipFaceoff);
    // The skip action is bound on every update of the scene. When it is pressed, it is unbound
    // before the jump to the face-off, and this update's face-off step does not run.
    if (IsPlayFlowActionPressed(kActionSkipFaceoff)) {
        CallPlayFlowService(&PlayFlowServices::unbindAction, kActionSkipFaceoff);
        SkipToFaceoff();
        return;
    }
    CallPlayFlowService(&PlayFlowServices::faceoffStep);
}

// State 3: the face-off, until the puck drop enters live play.
void UpdateFaceoff()
{
    // faceoffBegan runs on the state's first update and, in a shootout, on every update.
    if (g_playFlow.framesInState == 0 || IsShootout()) CallPlayFlowService(&PlayFlowServices::faceoffBegan);
    // Until placement reports done, the penalty calls are kept and the face-off sequence waits.
    if (!FaceoffPlacementStep()) return;
    ClearPenaltyCalls();
    StartFaceoffSequence();
    CallPlayFlowService(&PlayFlowServices::setSkaterEffectsEnabled, true);
}

// State 5: the stoppage.
void EnterStoppage()
{
    // A penalty shot restores the shootout attempt and raises the flag. Otherwise the shootout
    // board shows only from round 1 on, so it does not appear before the first attempt.
    if (g_playFlow.stoppageReason == kStoppagePenaltyShot) {
        RestoreShootoutAttempt();
        g_matchRecord.penaltyShotOrShootout = 1;
    } else if (IsShootout() && GetShootoutRound() > 0) {
        CallPlayFlowService(&PlayFlowServices::showShootoutBoard);
    }
    CallPlayFlowService(&PlayFlowServices::skipScript);
}

std::int32_t StoppageWaitLength(std::int32_t reason)
{
    // Period ends share the goal's wait. Any other reason takes the first tuned wait when both
    // teams have a human controller, else the second.
    if (reason == kStoppagePeriodEnd || reason == kStoppageGoal) return g_aiTuning.stoppageWaitGoal;
    if (reason == kStoppageSpecialRestart) return g_aiTuning.stoppageWaitSpecial;
    return PickByHumanTeams(g_aiTuning.stoppageWait);
}

// A frozen skater does not hold the puck through a long stoppage.
void ReleaseFrozenCarrier()
{
    // The check begins only after 30 frames. A goalie keeps the puck however long it stays frozen.
    if (!g_aiPuck || g_playFlow.framesInState <= kFrozenCarrierFrames) return;
    const CAIObject* carrier = GetActorBySlot(g_aiPuck->GetCarrierSlot());
    if (carrier && carrier->GetFrozenTime() > 0 && carrier->GetKind() != kActorKindGoalie)
        ReleasePuckFromCarrier(g_aiPuck, false);
}

void UpdateStoppage()
{
    PlayFlow& flow = g_playFlow;
    ReleaseFrozenCarrier();
    const std::int32_t wait = StoppageWaitLength(flow.stoppageReason);
    // The remaining wait handed to the script reaches 0 at framesInState equal to the wait and
    // goes negative after.
    CallPlayFlowService(&PlayFlowServices::setScriptRemainingWait, wait - flow.framesInState);
    if (flow.framesInState <= wait) return;
    // The stoppage ends on the first update past the wait, and only once the script is done unless
    // the no-scripts debug option is set. For example, with a wait of 90 it holds through frame 90
    // and leaves at 91 if the script has finished.
    if (!IsPlayFlowOptionSet(kDebugOptionNoScripts) && !IsPlayFlowScriptDone()) return;
    if (IsClockAtZero()) flow.flags |= kFlowClockExpiryHandled;
    // The penalty presentation is not refreshed once the game is over.
    if (flow.gameEndState != kGameEndOver) CallPlayFlowService(&PlayFlowServices::refreshPenaltyPresentation);
    SetPlayState(kPlayStateBetweenPlays);
}

// Whether the stoppage left a player in the lane of a net.
bool IsInNetLane(const CAIObject* player)
{
    if (!player->GetBody()) return false;
    const ZK::Math::Vector3& at = player->GetBody()->GetPosition();
    const float depth = std::fabs(at.z);
    // A player at (100, 0, -4000) is in a lane, one at (250, 0, 4000) is not; a player without a
    // body never counts.
    return std::fabs(at.x) < kNetLaneHalfWidth && depth > kNetLaneNear && depth < kNetLaneFar;
}

void ClearActorModeBits(const CAIObject* actor)
{
    if (actor && actor->GetRenderRecord()) actor->GetRenderRecord()->SetModeBits(0);
}

void ExitStoppage()
{
    g_playFlow.penaltyStage = -1;
    GetAIRenderOutput()->ClearRenderModeBits();
    CallPlayFlowService(&PlayFlowServices::resetNetPresentation);
    // Overtime is set up only when leaving a stoppage in the third period with the clock at zero
    // and an overtime rule that asks for it.
    if (IsOvertimeSetupRule() && GetPeriod() == kPeriodThird && IsClockAtZero()) SetUpOvertime();
    g_matchRecord.playersPlaced = 0;
    for (std::int32_t team = 0; team < 2; ++team) {
        const CTeamLineup* lineup = GetTeamLineup(team);
        if (!lineup) continue;
        // Each non-goalie on-ice player in a net lane has its mode bits cleared, and so does the
        // team's place-0 player; a team with nobody in the lanes keeps all its bits.
        for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
            const tPlayer* player = lineup->GetPlayer(place);
            if (!player || player->GetKind() == kActorKindGoalie || !IsInNetLane(player)) continue;
            ClearActorModeBits(player);
            ClearActorModeBits(lineup->GetPlayer(0));
        }
    }
    for (std::int32_t light = 0; light < kGoalLightCount; ++light)
        GetAIRenderOutput()->SetGoalLight(light, false);
    if (g_aiPuck) g_aiPuck->SetVisible(true);
    CallPlayFlowService(&PlayFlowServices::setRenderSkipTicks, kStoppageRenderSkipTicks);
}

// State 6: the fight cut-scene, left when the user presses on.
void UpdateFightScene()
{
    // The skip action is bound only once the script is done, so presses during the script are not
    // seen. On a press, the script hold is released and the scripts reset before the fight state
    // is entered.
    if (!IsPlayFlowScriptDone()) return;
    CallPlayFlowService(&PlayFlowServices::bindAction, kActionSkipFight);
    if (!IsPlayFlowActionPressed(kActionSkipFight)) return;
    CallPlayFlowService(&PlayFlowServices::unbindAction, kActionSkipFight);
    CallPlayFlowService(&PlayFlowServices::setScriptHold, false);
    CallPlayFlowService(&PlayFlowServices::resetScripts);
    SetPlayState(kPlayStateFight);
}

// State 7: the fight.
void EnterFight()
{
    if (g_aiPuck) g_aiPuck->SetVisible(false);
    // playersPlaced is cleared first and set again only when both fighters are ready; otherwise
    // entry stops here, with the player slots and the camera left untouched.
    g_matchRecord.playersPlaced = 0;
    if (!AreFightersReady()) return;
    g_matchRecord.playersPlaced = 1;
    ClearPlayerSlots();
    CallPlayFlowService(&PlayFlowServices::unfreezeCamera);
    CallPlayFlowService(&PlayFlowServices::focusCameraOnPair, GetTeamPlayer(0, GetFighterIndex(0)),
                        GetTeamPlayer(1, GetFighterIndex(1)));
}

// This runs from SetPlayState's own update right after entry, so the after-fight state passes
// straight to between plays within the same call.
void UpdateAfterFight() { SetPlayState(kPlayStateBetweenPlays); }

// State 10: between plays.
void EnterBetweenPlays()
{
    CallPlayFlowService(&PlayFlowServices::betweenPlays);
    CallPlayFlowService(&PlayFlowServices::stopScript);
}

// Both nets back on their moorings.
void PlaceNets()
{
    // A missing net is skipped.
    for (std::int32_t n = 0; n < 2; ++n)
        if (tNet* net = GetNet(n)) net->Place();
}

// Indexed by state number, and a null entry runs nothing. In the update table, state 11 moves
// straight on to before the face-off from inside the SetPlayState call that entered it.
constexpr PlayStateHandler kEnterHandlers[kPlayStateCount] = {
    EnterMatchStart, EnterBeforeFaceoff, nullptr,    EnterFaceoffState,  HandleStoppageEnd, EnterStoppage,
    nullptr,         EnterFight,         EnterAfterFightState, EnterGameOverState, EnterBetweenPlays, nullptr,
};
constexpr PlayStateHandler kUpdateHandlers[kPlayStateCount] = {
    UpdateMatchStart, UpdateBeforeFaceoff, UpdateFaceoffScene, UpdateFaceoff,        nullptr,
    UpdateStoppage,   UpdateFightScene,    nullptr,            UpdateAfterFight,     nullptr,
    AdvanceAfterStoppage, EnterBetweenPlaysFromStart,
};
constexpr PlayStateHandler kExitHandlers[kPlayStateCount] = {
    ExitMatchStart, ExitBeforeFaceoff, nullptr, nullptr, nullptr,    ExitStoppage,
    nullptr,        ExitFightState,    ExitFreezeState, nullptr, PlaceNets, PlaceNets,
};

void RunPlayStateHandler(const PlayStateHandler (&table)[kPlayStateCount], std::int32_t state)
{
    // A state outside 0 to kPlayStateCount − 1 runs no handler.
    if (state < 0 || state >= kPlayStateCount) return;
    if (const PlayStateHandler handler = table[state]) handler();
}

bool IsDecidingWin(std::int32_t status0, std::int32_t status1)
{
    const std::int32_t goals0 = GetTeamGoals(0);
    const std::int32_t goals1 = GetTeamGoals(1);
    // A tie never decides. Status0 of 6 with a 3-2 score decides, while status1 of 6 with the same
    // score does not.
    return (status0 == kDecidingStatus && goals0 > goals1) || (status1 == kDecidingStatus && goals1 > goals0);
}

std::int32_t CompetitionStatus(std::int32_t team) { return g_gameData.teams[team].competitionStatus; }

}  // namespace

void SetPlayState(std::int32_t state)
{
    assert(state >= kPlayStateNone && state < kPlayStateCount);
    PlayFlow& flow = g_playFlow;
    // The old state's exit runs while the state still names it, and the new state is stored before
    // its enter handler runs.
    RunPlayStateHandler(kExitHandlers, flow.state);
    flow.state = state;
    RunPlayStateHandler(kEnterHandlers, state);
    // framesInState is zeroed only after the enter handler, so any frame count the enter handler
    // reads is still the old state's.
    flow.framesInState = 0;
    // The state is read again rather than using the argument, because the enter handler may
    // already have moved to another state; the update then runs at once and can nest a further
    // transition.
    RunPlayStateHandler(kUpdateHandlers, flow.state);
}

void UpdatePlayState()
{
    RunPlayStateHandler(kUpdateHandlers, g_playFlow.state);
    // When an update handler changes state through SetPlayState, this increment falls on the new
    // state, so that state's next update sees 1, not 0.
    ++g_playFlow.framesInState;
}

void SkipToFaceoff()
{
    CallPlayFlowService(&PlayFlowServices::skipScript);
    SetPlayState(kPlayStateFaceoff);
}

void EnterLivePlay() { SetPlayState(kPlayStateLive); }

void EnterBetweenPlaysFromStart() { SetPlayState(kPlayStateBeforeFaceoff); }

void SetFaceoffStateSilently()
{
    // No exit, enter or update handler runs, so the old state's exit work, such as ExitStoppage's,
    // is skipped.
    g_playFlow.state = kPlayStateFaceoff;
    g_playFlow.framesInState = 0;
}

void ResetPlayFlow()
{
    // The state is written directly, so EnterMatchStart does not run from here.
    g_playFlow = {kPlayStateMatchStart, 0, kStoppageAfterInit, 0, 0, 0, -1, 0, 0, kGameEndContinue, kIntermissionNone,
                  0, 0, {0, 0}, 0};
}

bool IsPlayState3() { return g_playFlow.state == kPlayStateFaceoff; }

bool IsPlayState5() { return g_playFlow.state == kPlayStateStoppage; }

bool IsOutsidePlayStates3to5() { return g_playFlow.state < kPlayStateFaceoff || g_playFlow.state > kPlayStateStoppage; }

std::int32_t GetGameEndState() { return g_playFlow.gameEndState; }

std::int32_t GetLastStoppageReason() { return g_playFlow.stoppageReason; }

// stoppageReason keeps its value after play resumes, so the live-play test is needed.
bool IsStoppedByGoal() { return !IsPlayLive() && g_playFlow.stoppageReason == kStoppageGoal; }

bool IsPenaltyStoppage()
{
    return g_playFlow.stoppageReason >= kStoppageFirstPenalty && g_playFlow.stoppageReason <= kStoppageLastPenalty;
}

bool IsIntermissionRunning() { return g_playFlow.intermission == kIntermissionRunning; }

bool IsPeriodJustEnded() { return g_playFlow.intermission == kIntermissionPeriodEnded; }

void RequestSettle()
{
    // A request that was already granted (2) is not set back to 1.
    if (g_playFlow.settleRequest != 2) g_playFlow.settleRequest = 1;
}

void ClearSettle() { g_playFlow.settleRequest = 0; }

bool CheckSettle()
{
    PlayFlow& flow = g_playFlow;
    // A celebration or a set play phase blocks both steps below.
    if ((flow.flags & kFlowCelebration) != 0 || IsPlayPhaseSet()) return false;
    // It takes two calls. The first call after a request moves it to 2, raises the granted flag
    // and returns false; a later call returns true once PlayFlowSettleQuery agrees, clearing the
    // flag. settleRequest stays at 2 until ClearSettle, so no second round starts before then.
    if ((flow.flags & kFlowSettleGranted) != 0 && PlayFlowSettleQuery()) {
        flow.flags &= ~kFlowSettleGranted;
        return true;
    }
    if (flow.settleRequest == 1) {
        flow.settleRequest = 2;
        flow.flags |= kFlowSettleGranted;
    }
    return false;
}

void RequestLineChangeAtRestart(std::int32_t value)
{
    // Ignored during a set play phase or once the game is over.
    if (IsPlayPhaseSet() || g_playFlow.gameEndState == kGameEndOver) return;
    CallPlayFlowService(&PlayFlowServices::presentationLineChange, value);
    g_playFlow.flags |= kFlowLineChangeRequested;
}

void ClearPresentationStep() { g_playFlow.flags &= ~kFlowPresentationStep; }

void SetPendingCue(std::int32_t team, std::int32_t coach)
{
    g_playFlow.pendingCueTeam = team;
    g_playFlow.pendingCueCoach = coach;
    g_playFlow.pendingCue = 1;
}

void ClearPendingCue()
{
    g_playFlow.pendingCueTeam = -1;
    // The coach value is left as it was.
    g_playFlow.pendingCue = 0;
}

void SetTeamLineFlag(std::int32_t team, std::int32_t value)
{
    if (team == 0 || team == 1) g_playFlow.teamLineFlag[team] = value;
}

// Any nonzero team reads team 1's flag, while the setter ignores teams other than 0 and 1.
std::int32_t GetTeamLineFlag(std::int32_t team) { return g_playFlow.teamLineFlag[team != 0 ? 1 : 0]; }

void ResetPenaltyStage() { g_playFlow.penaltyStage = -1; }

void ResetFlowAssignments()
{
    for (std::int32_t& pending : g_flowAssignments.pending) pending = -1;
    g_flowAssignments.kickoffFormationMode = kKickoffFormationMode;
}

bool UpdatePeriodProgress(std::int32_t ending)
{
    const std::int32_t length = GetPeriodLength();
    if (length < 1) return false;
    float fraction = 0.0f;
    if (ending == 1 && IsClockAtZero()) {
        CallPlayFlowService(&PlayFlowServices::clearIceEffects);
    } else {
        const std::int32_t seconds = g_matchRecord.clockSeconds;
        const bool waitingForPeriod =
            seconds == 0 && g_playFlow.intermission == kIntermissionNone && g_playFlow.state == kPlayStateBetweenPlays;
        // The fraction is the elapsed part of the period: 900 seconds left of 1200 gives 300 /
        // 1200 = 0.25. It stays 0 when the period is ending at zero, where the ice effects are
        // cleared instead, and when the clock reads 0 between plays with no intermission.
        if (!waitingForPeriod) fraction = static_cast<float>(length - seconds) / static_cast<float>(length);
    }
    CallPlayFlowService(&PlayFlowServices::setPeriodProgress, fraction);
    return true;
}

void AdvancePenaltyDisplay()
{
    PlayFlow& flow = g_playFlow;
    if (flow.gameEndState == kGameEndOver) {
        // Once the game is over, the stage jumps to the count, so no further penalty is shown.
        flow.penaltyStage = flow.penaltiesToShow;
        return;
    }
    if (flow.framesInState < kPenaltyDisplayFirstFrame) return;
    // With stage = (frames − 5) / 90, frame 94 gives 0 and frame 95 gives 1.
    const std::int32_t stage = (flow.framesInState - kPenaltyDisplayFirstFrame) / kPenaltyDisplayFrames;
    // Each stage is shown once, and stages at or past the count are never shown.
    if (stage == flow.penaltyStage || stage >= flow.penaltiesToShow) return;
    flow.penaltyStage = stage;
    // After a goal the stage still advances, but no penalty is shown.
    if (flow.stoppageReason != kStoppageGoal) CallPlayFlowService(&PlayFlowServices::showPenalty, stage);
}

void EndIntermission(void*) { g_playFlow.intermission = kIntermissionFinished; }

bool CheckGameEndRule1()
{
    // League games only, and the team with the deciding status must lead.
    return g_gameData.match.leagueType == kGameTypeLeague && IsDecidingWin(CompetitionStatus(0), CompetitionStatus(1));
}

bool CheckGameEndRule2()
{
    const std::int32_t status = CompetitionStatus(0);
    // Tournament games where team 0's status is 5 or 6 pass with no goal test; the strict form
    // below accepts only 5.
    return g_gameData.match.leagueType == kGameTypeTournament &&
           (status == kTournamentFinalStatus || status == kDecidingStatus);
}

bool CheckGameEndRule2Strict()
{
    return g_gameData.match.leagueType == kGameTypeTournament && CompetitionStatus(0) == kTournamentFinalStatus;
}

bool CheckGameEndRule3to5()
{
    const std::uint8_t type = g_gameData.match.leagueType;
    // Game types 3-5 use the same deciding-win test as the league rule.
    return type >= 3 && type <= 5 && IsDecidingWin(CompetitionStatus(0), CompetitionStatus(1));
}
