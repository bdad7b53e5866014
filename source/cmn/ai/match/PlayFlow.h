// PlayFlow: the match flow's play-state machine and its bookkeeping. A match
// passes through face-offs, live play, whistles, fights, intermissions, the
// shootout and the end of the game; the machine holds one state (0-11, -1
// none), runs each state's enter, update and exit handlers from three tables
// and counts the AI frames spent in the state, and keeps the last stoppage
// reason, the game-end state decided at each stoppage, the intermission
// phase, the flow flags and the pending penalty display.
#pragma once

#include <cstdint>

enum GameEndState : std::int32_t {
    kGameEndOver = 0,
    kGameEndContinue = 1,
    kGameEndShootoutNext = 2,
};

// The play states.
enum PlayState : std::int32_t {
    kPlayStateNone = -1,
    kPlayStateMatchStart = 0,
    kPlayStateBeforeFaceoff = 1,
    kPlayStateFaceoffScene = 2,
    kPlayStateFaceoff = 3,
    kPlayStateLive = 4,
    kPlayStateStoppage = 5,
    kPlayStateFightScene = 6,
    kPlayStateFight = 7,
    kPlayStateAfterFight = 8,
    kPlayStateGameOver = 9,
    kPlayStateBetweenPlays = 10,
    kPlayStateRestart = 11,
};
inline constexpr std::int32_t kPlayStateCount = 12;

// Intermission phases.
enum Intermission : std::int32_t {
    kIntermissionNone = 0,
    kIntermissionPeriodEnded = 1,
    kIntermissionRunning = 2,
    kIntermissionFinished = 3,
};

// Flow flags.
inline constexpr std::uint32_t kFlowCelebration = 1u << 0;
inline constexpr std::uint32_t kFlowClockExpiryHandled = 1u << 1;
inline constexpr std::uint32_t kFlowPresentationStep = 1u << 3;
inline constexpr std::uint32_t kFlowEndDecisionTaken = 1u << 4;
inline constexpr std::uint32_t kFlowPenaltyShot = 1u << 5;
inline constexpr std::uint32_t kFlowLineChangeRequested = 1u << 6;
inline constexpr std::uint32_t kFlowSettleGranted = 1u << 7;

// Stoppage reasons the flow tells apart, besides those of the face-off spot.
inline constexpr std::int32_t kStoppageAfterInit = 2;
inline constexpr std::int32_t kStoppageRestartAtPuck = 12;
inline constexpr std::int32_t kStoppageSpecialRestart = 17;
inline constexpr std::int32_t kStoppageFight = 20;
inline constexpr std::int32_t kStoppageFirstPenalty = 21;
inline constexpr std::int32_t kStoppageLastPenalty = 45;

// The key map actions that skip a face-off and a fight cut-scene.
inline constexpr std::int32_t kActionSkipFaceoff = 4;
inline constexpr std::int32_t kActionSkipFight = 5;
// The debug option that lets stoppages and intermissions end without
// waiting for scripts.
inline constexpr std::uint32_t kDebugOptionNoScripts = 0x40;

struct PlayFlow {
    std::int32_t state;
    // 0 none, 1 requested, 2 granted.
    std::int32_t settleRequest;
    std::int32_t stoppageReason;
    std::int32_t framesInState;
    // The penalty last shown during a stoppage, -1 none.
    std::int32_t penaltyStage;
    std::uint32_t flags;
    std::int32_t pendingCueTeam;
    std::int32_t pendingCueCoach;
    std::uint8_t pendingCue;
    std::int32_t gameEndState;
    std::int32_t intermission;
    std::uint32_t faceoffCount;
    std::uint32_t faceoffCountPeriod;
    std::int32_t teamLineFlag[2];
    // The pending penalty display: how many penalties of the stoppage are
    // shown between plays.
    std::int32_t penaltiesToShow;
};

extern PlayFlow g_playFlow;

// Six pending assignments of the flow (-1 none) and the kick-off formation
// mode, reset with the flow.
struct FlowAssignments {
    std::int32_t pending[6];
    std::int32_t kickoffFormationMode;
};

extern FlowAssignments g_flowAssignments;

// Runs the exit of the current state, stores the state and runs its enter;
// then framesInState = 0 and, unless the state (as enter left it) is -1, its
// update at once.
void SetPlayState(std::int32_t state);
// The current state's update, then framesInState + 1. Once per AI step, also
// while the game is paused.
void UpdatePlayState();
// The script skipped, then state 3.
void SkipToFaceoff();
// State 4: the puck is dropped.
void EnterLivePlay();
void EnterBetweenPlaysFromStart();
// State 3 with framesInState 0, no handler run (the full world reset).
void SetFaceoffStateSilently();
// The flow's initial values (state 0 without handlers, game-end state 1,
// stoppage reason 2, everything else cleared, no pending cue).
void ResetPlayFlow();

bool IsPlayState3();
bool IsPlayState5();
bool IsOutsidePlayStates3to5();
std::int32_t GetGameEndState();
std::int32_t GetLastStoppageReason();
// Play is not live and the last stoppage was a goal.
bool IsStoppedByGoal();
bool IsPenaltyStoppage();
bool IsIntermissionRunning();
bool IsPeriodJustEnded();
void RequestSettle();
void ClearSettle();
// Asked by the scripts manager while a script plays.
bool CheckSettle();
// While the play phase is clear and the game is not over: the value to the
// presentation's line change, and flags bit 6.
void RequestLineChangeAtRestart(std::int32_t value);
void ClearPresentationStep();
void SetPendingCue(std::int32_t team, std::int32_t coach);
void ClearPendingCue();
// Other teams are ignored when setting; any non-zero team reads team 1.
void SetTeamLineFlag(std::int32_t team, std::int32_t value);
std::int32_t GetTeamLineFlag(std::int32_t team);
void ResetPenaltyStage();
void ResetFlowAssignments();
// The share of the period played, to the game rendering; ending 1 at 0:00
// resets the ice effects and passes 0. Answers whether a value was passed.
bool UpdatePeriodProgress(std::int32_t ending);

// Between plays while the game goes on: the penalties of the stoppage are
// shown one by one, the first after 5 frames and the next every 90 (none
// shown after a goal); once the game is over the display jumps to its end.
void AdvancePenaltyDisplay();
// The pause object's callback at the end of the intermission presentation.
void EndIntermission(void* data);

// The games that decide a competition, by the game type and the teams'
// status values (side value 17) and goals.
bool CheckGameEndRule1();
bool CheckGameEndRule2();
bool CheckGameEndRule2Strict();
bool CheckGameEndRule3to5();
