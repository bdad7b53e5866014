// Goalie and special play's play-state hooks.
#include "cmn/ai/goalie/PlayStateHooks.h"

#include "cmn/ai/match/GameStars.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/PlayFlowServices.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"

// Zero at start, so IsPlayPhaseSet answers false until a special play writes a non-zero value.
std::uint8_t g_playPhase = 0;

bool IsPlayPhaseSet() { return g_playPhase != 0; }

void EnterGameOverState()
{
    std::int32_t first = 0, second = 0, third = 0;
    RankGameStars(first, second, third);
    // The pause object gets EndIntermission with null user data as its callback.
    CallPlayFlowService(&PlayFlowServices::setPauseCallback, &EndIntermission, static_cast<void*>(nullptr));
}

void ExitFreezeState() { ResetPenaltyStage(); }

void RestartPlayFlow()
{
    // The intermission is cleared first, then the match AI state is reset, and only then is the
    // face-off cut-scene entered.
    g_playFlow.intermission = kIntermissionNone;
    ResetMatchAIState();
    SetPlayState(kPlayStateFaceoffScene);
}

// Answers false in every case.
bool AreFightersReady() { return false; }

void StartFaceoffSequence() {}
