// What the play-state machine, the stoppage flow and the milestones ask of
// the layers above the AI: the cut-scene scripts manager, the overlay
// manager, the cameras and the presentation, the pause object, the replay
// viewport, game audio, game rendering, the input key map and the debug
// options. Those layers are built on the AI, so the game installs their
// routines here before a match (and tests install fakes); a routine that is
// not installed is skipped, and a query that is not installed answers as an
// idle presentation would.
#pragma once

#include <cstdint>

class CAIObject;

struct PlayFlowServices {
    // Scripts manager. Not installed: no script plays, so every script is
    // done at once.
    bool (*checkScriptDone)() = nullptr;
    void (*skipScript)() = nullptr;
    void (*stopScript)() = nullptr;
    void (*resetScripts)() = nullptr;
    void (*faceoffStep)() = nullptr;
    void (*setScriptRemainingWait)(std::int32_t frames) = nullptr;
    void (*setScriptHold)(bool hold) = nullptr;
    // The settle query of a playing script; not installed: no.
    bool (*scriptSettleQuery)() = nullptr;
    void (*setRenderSkipTicks)(std::int32_t ticks) = nullptr;

    // Overlay manager and presentation.
    void (*beforeFaceoff)() = nullptr;
    void (*betweenPlays)() = nullptr;
    void (*showShootoutBoard)() = nullptr;
    void (*showPenalty)(std::int32_t index) = nullptr;
    void (*refreshPenaltyPresentation)() = nullptr;
    void (*faceoffBegan)() = nullptr;
    void (*presentationLineChange)(std::int32_t value) = nullptr;
    void (*startEndOfGamePresentation)() = nullptr;
    void (*startAfterFightPresentation)() = nullptr;
    void (*closeIntermissionPresentation)() = nullptr;
    // The further presentation object reset when a fight begins.
    void (*resetFightPresentation)() = nullptr;
    void (*freezeCamera)() = nullptr;
    void (*unfreezeCamera)() = nullptr;
    void (*focusCameraOnPair)(const CAIObject* first, const CAIObject* second) = nullptr;
    void (*setPresentationPlayValue)(std::int32_t value) = nullptr;
    void (*refreshSceneAndOverlays)() = nullptr;
    // The main replay viewport brings its picture up to date.
    void (*markReplayViewportForRefresh)() = nullptr;

    // Pause object: its controller refresh, and the callback that fires when
    // the intermission presentation ends.
    void (*refreshControllerAssignments)() = nullptr;
    void (*setPauseCallback)(void (*callback)(void* data), void* data) = nullptr;

    // Game audio: the commentary of a game that is over (audio events go
    // through AIAudioOutput).
    void (*endOfGameCommentary)() = nullptr;

    // Game rendering (the goal lights go through AIRenderOutput).
    void (*setPeriodProgress)(float fraction) = nullptr;
    void (*clearIceEffects)() = nullptr;
    void (*resetNetPresentation)() = nullptr;
    void (*setSkaterEffectsEnabled)(bool on) = nullptr;

    // The key map's actions (4 skips a face-off cut-scene, 5 a fight's).
    void (*bindAction)(std::int32_t action) = nullptr;
    void (*unbindAction)(std::int32_t action) = nullptr;
    bool (*isActionPressed)(std::int32_t action) = nullptr;
    // The debug option mask; not installed: no option is set.
    bool (*testOptionBit)(std::uint32_t bit) = nullptr;

    // The skills mini-game's start.
    void (*startMiniGame)() = nullptr;
};

// An empty record removes every routine.
void SetPlayFlowServices(const PlayFlowServices& services);
const PlayFlowServices& GetPlayFlowServices();

// Calls a routine of the record when it is installed.
template <typename... Args, typename... Given>
void CallPlayFlowService(void (*PlayFlowServices::*routine)(Args...), Given... args)
{
    if (const auto call = GetPlayFlowServices().*routine) call(args...);
}

// The queries, answered as an idle presentation would when not installed.
bool IsPlayFlowScriptDone();
bool PlayFlowSettleQuery();
bool IsPlayFlowActionPressed(std::int32_t action);
bool IsPlayFlowOptionSet(std::uint32_t bit);
