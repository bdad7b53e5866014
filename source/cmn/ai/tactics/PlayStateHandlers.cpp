// The team AI's play-state handlers.
#include "cmn/ai/tactics/PlayStateHandlers.h"

#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/goalie/PlayStateHooks.h"
#include "cmn/ai/match/FaceoffSpot.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/match/ShootoutAttempt.h"
#include "cmn/ai/messages/AIEventDispatcher.h"
#include "cmn/ai/messages/AIPlainMessage.h"
#include "cmn/ai/messages/PendingCueMessage.h"
#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tactics/MatchFlowSteps.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactics/TacticsSteps.h"

namespace {

// Posted by HandleStoppageEnd when play restarts after a goal, outside the shootout.
constexpr std::uint16_t kMessageAfterGoal = 5;
// The audio event posted when a penalty shot or shootout attempt starts.
constexpr std::uint32_t kAudioPenaltyShotStart = 65578;
constexpr std::int32_t kFaceoffRenderSkipTicks = 5;

}  // namespace

void EnterFaceoffState()
{
    // Message 12 follows only a period end, and never in the shootout.
    if (!IsShootout() && g_playFlow.stoppageReason == kStoppagePeriodEnd) PostPlainMessage(kMessagePeriodFaceoff);
    // Clears stoppageHold, among the rest.
    g_aiFlowState = {};
    g_matchRecord.playersPlaced = 1;
    ClearPlayerSlots();
    CallPlayFlowService(&PlayFlowServices::unfreezeCamera);
    CallPlayFlowService(&PlayFlowServices::setRenderSkipTicks, kFaceoffRenderSkipTicks);
}

bool FaceoffPlacementStep() { return true; }

void HandleStoppageEnd()
{
    ClearWhistle();
    g_matchRecord.callKind = 0;
    g_playFlow.flags &= ~kFlowCelebration;
    if (IsPenaltyShotOrShootout()) {
        // The puck may be absent, so possession is reset only when it exists.
        if (g_aiPuck) g_aiPuck->ResetPossession();
        GetAIAudioOutput()->PostEvent(kAudioPenaltyShotStart, 0, nullptr);
    }
    if (!IsShootout() && g_playFlow.stoppageReason == kStoppageGoal) PostPlainMessage(kMessageAfterGoal);
}

void ExitFightState()
{
    g_matchRecord.playersPlaced = 1;
    ClearPlayerSlots();
}

void EnterAfterFightState()
{
    CallPlayFlowService(&PlayFlowServices::startAfterFightPresentation);
    CallPlayFlowService(&PlayFlowServices::freezeCamera);
    CallPlayFlowService(&PlayFlowServices::skipScript);
    CallPlayFlowService(&PlayFlowServices::stopScript);
    SetPlayState(kPlayStateBetweenPlays);
    // Cleared after the state change, so the hold is gone once between plays.
    g_aiFlowState.stoppageHold = 0;
}

void AdvanceAfterStoppage()
{
    PlayFlow& flow = g_playFlow;
    // A finished intermission only resumes play; nothing else is done in this call.
    if (flow.intermission == kIntermissionFinished) {
        ResumePlay();
        return;
    }
    // With the no-scripts debug option a running intermission is ended at once, and the rest of
    // this call goes on.
    if (flow.intermission == kIntermissionRunning && IsPlayFlowOptionSet(kDebugOptionNoScripts)) {
        CallPlayFlowService(&PlayFlowServices::closeIntermissionPresentation);
        EndIntermission(nullptr);
    }
    // Once the game is over the penalty display stops advancing.
    if (flow.gameEndState != kGameEndOver) AdvancePenaltyDisplay();
    // The flag is cleared by ResumePlay. While it is clear, a clock at zero starts the next period
    // and restarts the flow.
    if ((flow.flags & kFlowClockExpiryHandled) == 0 && IsClockAtZero()) {
        StartNextPeriod();
        RestartPlayFlow();
        return;
    }
    // Everything below waits for the presentation script, and is retried on a later call until it
    // is done.
    if (!IsPlayFlowScriptDone()) return;
    if (flow.gameEndState == kGameEndOver) {
        // Short-circuits: once the flag is set the rules are not checked again. Otherwise they run
        // in order and stop at the first true one.
        const bool decided = (flow.flags & kFlowEndDecisionTaken) != 0 || CheckGameEndRule1() || CheckGameEndRule2() ||
                             CheckGameEndRule3to5();
        // Trace: on the first call no rule holds, so the end-of-game presentation starts. On the
        // next call the flag makes decided true, and the state becomes game over.
        flow.flags |= kFlowEndDecisionTaken;
        if (!decided) {
            CallPlayFlowService(&PlayFlowServices::startEndOfGamePresentation);
            SetPlayState(kPlayStateBetweenPlays);
        } else {
            SetPlayState(kPlayStateGameOver);
        }
        return;
    }
    // Only just after a period ends: EndIntermission becomes the pause callback and the
    // intermission counts as running.
    if (flow.stoppageReason == kStoppagePeriodEnd && flow.intermission == kIntermissionPeriodEnded) {
        CallPlayFlowService(&PlayFlowServices::setPauseCallback, &EndIntermission, static_cast<void*>(nullptr));
        CallPlayFlowService(&PlayFlowServices::freezeCamera);
        flow.intermission = kIntermissionRunning;
        return;
    }
    if (IsShootout()) {
        // Each shootout attempt is set up for the current round before the face-off state.
        SetupShootoutAttempt(GetShootoutRound());
        SetPlayState(kPlayStateBeforeFaceoff);
        return;
    }
    // While a restart is pending the state stays between plays.
    if (!IsRestartPending()) SetPlayState(kPlayStateBeforeFaceoff);
}

void ResumePlay()
{
    PlayFlow& flow = g_playFlow;
    flow.intermission = kIntermissionNone;
    // The period's expiry has been served by the intermission: the next
    // period may start.
    flow.flags &= ~kFlowClockExpiryHandled;
    SetPlayState(kPlayStateBetweenPlays);
    if (flow.pendingCue) {
        // The cue team is narrowed to 16 bits for the message.
        CAIMessage23 cue(static_cast<std::int16_t>(flow.pendingCueTeam));
        PostAIMessage(&cue);
        // Cleared after posting, so the cue is posted only once.
        ClearPendingCue();
    }
    flow.flags &= ~(kFlowPresentationStep | kFlowLineChangeRequested);
}
