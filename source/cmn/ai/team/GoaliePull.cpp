// The late-game goalie pull.
#include "cmn/ai/team/GoaliePull.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/team/TeamAI.h"

namespace {

// Source tag handed to AIRand with each draw.
constexpr const char* kGoaliePullSource = "source/cmn/ai/team";
constexpr std::int16_t kThirdPeriod = 2;
constexpr std::int32_t kPullSeconds = 30;
constexpr std::int32_t kPullSecondsDraw = 10;
constexpr std::int32_t kPullSecondsTwoDown = 5;
constexpr std::int32_t kPullDepthLoosePuck = 2044;
constexpr std::int32_t kPullDepthControlledPuck = 1804;

}  // namespace

bool ShouldPullGoalie(const CTeamAI* teamAI)
{
    const std::int32_t team = teamAI->GetTeamIndex();
    // Positive when the opponent leads. Example: 3 against 1 gives 2.
    const std::int32_t behind = GetTeamGoals(1 - team) - GetTeamGoals(team);
    if (behind != 1 && behind != 2) return false;
    std::int32_t seconds = kPullSeconds + AIRand(kPullSecondsDraw, kGoaliePullSource);
    // Example: when the draw gives 4 and the team is two goals down, the pull starts with 30 + 4 +
    // 5 = 39 seconds or less left.
    if (behind == 2) seconds += kPullSecondsTwoDown;
    if (GetPeriod() != kThirdPeriod || GetClockSeconds() > seconds) return false;
    if (!IsPlayLive()) return true;

    const MatchAIGlobals& globals = g_matchAIGlobals;
    // The depth test applies only while the puck-zone record names this team; otherwise live play
    // goes straight to the pending-call test.
    if (globals.puckZone.team == team) {
        const std::int32_t depth = globals.puckController ? kPullDepthControlledPuck : kPullDepthLoosePuck;
        if (globals.puckZone.depth < depth) return false;
    }
    return globals.pendingCall != kPendingCallFirstTeam + team;
}
