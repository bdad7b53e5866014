// The stoppage flow of the team AI.
#include "cmn/ai/tactics/StoppageFlow.h"

#include "cmn/ai/lines/LineBookkeeping.h"
#include "cmn/ai/match/FaceoffSpot.h"
#include "cmn/ai/match/GameStars.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/messages/AIEventDispatcher.h"
#include "cmn/ai/messages/AIPlainMessage.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/tactics/MatchFlowMessages.h"
#include "cmn/ai/tactics/MatchFlowSteps.h"

namespace {

// Message code posted by CloseGame as its last step, once the stars are ranked.
constexpr std::uint16_t kMessageGameOver = 33;

// Sets kFlowCelebration, which RunStoppageFlow clears before it calls CloseGame, so a celebration
// raised while closing the game lasts into the stoppage state.
void RaiseCelebration()
{
    ClearSceneItem41Mode();
    g_playFlow.flags |= kFlowCelebration;
}

// Called only when a period ends outside a shootout and the game-end decision says a shootout
// comes next; round and shooting team both start at 0.
void StartShootout()
{
    MatchRecord& match = g_matchRecord;
    match.shootoutPending = 1;
    match.penaltyShotOrShootout = 1;
    SetShootoutRound(0);
    match.period = kPeriodShootout;
    SetShootoutTeam(0);
}

// The game is over: its commentary, the celebration of a deciding game, the
// stars and the announcement.
void CloseGame()
{
    CallPlayFlowService(&PlayFlowServices::endOfGameCommentary);
    // Rule 1 also sets finalRuleFlag; once that flag is set, the else branch celebrates on it
    // alone, without testing rules 2 to 5.
    if (CheckGameEndRule1()) {
        g_matchRecord.finalRuleFlag = 1;
        RaiseCelebration();
    } else if (g_matchRecord.finalRuleFlag != 0 || CheckGameEndRule2() || CheckGameEndRule3to5()) {
        RaiseCelebration();
    }
    std::int32_t first = 0, second = 0, third = 0;
    RankGameStars(first, second, third);
    PostPlainMessage(kMessageGameOver);
}

}  // namespace

void RunStoppageFlow(std::int32_t reason)
{
    PlayFlow& flow = g_playFlow;
    MatchRecord& match = g_matchRecord;
    flow.stoppageReason = reason;
    // Both decisions are cleared at every stoppage, so none carries over from the last play.
    flow.flags &= ~(kFlowEndDecisionTaken | kFlowLineChangeRequested);
    RecoverAllPlayersEnergy();

    // The penalty-shot flag is set by a penalty-shot stoppage and cleared by the next stoppage,
    // the one that ends the shot. An ongoing shot is tested before the shootout, and a shootout
    // stoppage only advances the round, so a penalty-shot reason during a shootout never sets the
    // flag.
    if ((flow.flags & kFlowPenaltyShot) != 0)
        flow.flags &= ~kFlowPenaltyShot;
    else if (IsShootout())
        AdvanceShootoutRound();
    else if (reason == kStoppagePenaltyShot)
        flow.flags |= kFlowPenaltyShot;

    // Decided at every stoppage and read below, both for the shootout start and for closing the
    // game.
    flow.gameEndState = DecidePeriodEnd();

    // A goal in overtime ends the period as well. Only kStoppagePeriodEnd sets the intermission,
    // though, so an overtime goal leaves it as it was.
    const bool periodOver = reason == kStoppagePeriodEnd || (reason == kStoppageGoal && GetPeriod() == kPeriodOvertime);
    if (reason == kStoppagePeriodEnd) flow.intermission = kIntermissionPeriodEnded;
    // A stoppage that does not end a period is announced with its reason as the message code; a
    // period ending during a shootout posts nothing.
    if (!periodOver) {
        CAIMessage6 stoppage(static_cast<std::uint16_t>(reason));
        PostAIMessage(&stoppage);
    } else if (!IsShootout()) {
        if (flow.gameEndState == kGameEndShootoutNext) StartShootout();
        flow.faceoffCountPeriod = 0;
        CAIMessage69Posting periodStart(static_cast<std::uint32_t>(GetPeriod()), static_cast<std::uint32_t>(GetOvertimeRule()));
        PostAIMessage(&periodStart);
    }

    // Recomputed at every stoppage from the reason and IsShootout, so it overwrites the 1 that
    // StartShootout wrote.
    match.penaltyShotOrShootout = reason == kStoppagePenaltyShot || IsShootout() ? 1 : 0;
    BlowWhistle();
    flow.flags &= ~(kFlowCelebration | kFlowSettleGranted);

    // A fight returns early: the game is not closed here even when gameEndState is kGameEndOver,
    // and play moves to the fight scene, not the stoppage state.
    if (reason == kStoppageFight) {
        CallPlayFlowService(&PlayFlowServices::skipScript);
        CallPlayFlowService(&PlayFlowServices::stopScript);
        CallPlayFlowService(&PlayFlowServices::setScriptHold, true);
        CallPlayFlowService(&PlayFlowServices::resetFightPresentation);
        g_aiFlowState.stoppageHold = 1;
        SetPlayState(kPlayStateFightScene);
        return;
    }
    if (flow.gameEndState == kGameEndOver) CloseGame();
    SetPlayState(kPlayStateStoppage);
}
