// The match AI helpers' set-up and the teams' count test.
#include "cmn/ai/match/MatchAIHelpers.h"

#include "cmn/ai/goalie/GoaliePlay.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"

namespace {

constexpr float kTeamCountNearLimit = 750.0f;
constexpr float kTeamCountFarLimit = 900.0f;
constexpr int kTeamCountNearTotal = 4;

} // namespace

void InitMatchAIHelpers()
{
    // The team helpers are set up before the goalie helpers.
    SetUpTeamHelpers();
    SetUpGoalieHelpers();
}

bool CheckTeamCountThresholds()
{
    const int a0 = CountTeamPlayers(0, kTeamCountNearLimit);
    const int a1 = CountTeamPlayers(1, kTeamCountNearLimit);
    // The near test needs at least four players in total at limit 750 and at least one on each
    // team; a count of 3 and 1 passes. A count of 4 and 0 falls through to the far test, which
    // passes when the two teams' counts at limit 900 add up to more than one.
    if (a0 + a1 >= kTeamCountNearTotal && a0 >= 1 && a1 >= 1) return true;
    return CountTeamPlayers(0, kTeamCountFarLimit) + CountTeamPlayers(1, kTeamCountFarLimit) > 1;
}
