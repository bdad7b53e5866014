// The team AI's match-flow steps.
#include "cmn/ai/tactics/MatchFlowSteps.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/messages/AIPlainMessage.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/league/gamedata/GameData.h"

// Zeroed again at the match start and on each face-off.
AIFlowState g_aiFlowState = {};

namespace {

// The AI message that StartNextPeriod posts when a new period starts.
constexpr std::uint16_t kMessagePeriodStart = 68;

// Reads the goals byte of the team's shootout board; team is 0 or 1.
std::int32_t ShootoutGoals(std::int32_t team) { return g_matchRecord.shootoutBoard[team][kShootoutGoalsByte]; }

// The shootout's winner takes the game: a level score gets his goal.
std::int32_t EndShootout(std::int32_t winner)
{
    // The goal is added only when the score is level, so a score that already differs stays as it
    // is.
    if (GetTeamGoals(0) == GetTeamGoals(1)) ++g_gameDynamicStats.teams[winner].values[kTeamStatGoals];
    return kGameEndOver;
}

std::int32_t DecideShootout()
{
    // No decision while the puck is in play.
    if (IsPlayLive()) return kGameEndContinue;
    const std::int32_t rounds = GetShootoutRounds();
    const std::int32_t taken = GetShootoutRound();
    // Up to the round count no decision is taken. For example, with 3 rounds nothing is decided
    // through attempt 3.
    if (taken <= rounds) return kGameEndShootoutNext;
    const std::int32_t goals[2] = {ShootoutGoals(0), ShootoutGoals(1)};
    std::int32_t left[2] = {0, 0};
    // Past 2 x rounds the attempts come in sudden-death pairs. An even count means both teams have
    // shot in the pair.
    if (taken > 2 * rounds) {
        if (taken % 2 == 0) {
            if (goals[0] != goals[1]) return EndShootout(goals[0] > goals[1] ? 0 : 1);
            // A tied pair of sudden-death attempts: the next pair starts over.
            CloseShootoutRegulation();
            return kGameEndShootoutNext;
        }
        // Odd count in sudden death: team 1 still has its attempt of the pair and team 0 has none.
        left[1] = 1;
    } else {
        // Example with 3 rounds: after attempt 4 two remain (1 each); after attempt 5 one remains,
        // and it falls to team 1.
        const std::int32_t remaining = 2 * rounds - taken;
        left[0] = remaining / 2;
        left[1] = (remaining + 1) / 2;
    }
    for (std::int32_t team = 0; team < 2; ++team)
        if (goals[team] + left[team] < goals[1 - team]) return EndShootout(1 - team);
    return kGameEndShootoutNext;
}

}  // namespace

std::int32_t DecidePeriodEnd()
{
    const bool clockOut = IsClockAtZero();
    // In the skills mini game the clock alone ends the game, in any period.
    if (g_gameData.match.gameMode == kGameModeSkillsMiniGame && clockOut) return kGameEndOver;
    const bool level = GetTeamGoals(0) == GetTeamGoals(1);
    const std::int32_t rule = GetOvertimeRule();
    switch (GetPeriod()) {
    case kPeriodThird:
        if (!clockOut) return kGameEndContinue;
        // Third period: a lead, or rule 5, ends the game. A level score goes to the shootout under
        // rule 1 and to more play otherwise.
        if (!level || rule == 5) return kGameEndOver;
        return rule == 1 ? kGameEndShootoutNext : kGameEndContinue;
    case kPeriodOvertime:
        // In overtime any lead ends the game at once, even with time left.
        if (!level) return kGameEndOver;
        if (!clockOut) return kGameEndContinue;
        if (rule == 2) return kGameEndShootoutNext;
        // Overtime at zero with a level score: rule 2 goes to the shootout, rules 3 and 4 end the
        // game, and any other rule plays on.
        return rule == 3 || rule == 4 ? kGameEndOver : kGameEndContinue;
    case kPeriodShootout:
        return DecideShootout();
    default:
        return kGameEndContinue;
    }
}

void StartMatchAI()
{
    ResetPlayFlow();
    ResetFlowAssignments();
    g_aiFlowState = {};
    const bool thirdPeriodStart = g_gameData.match.gameMode == kGameModeThirdPeriodStart;
    // Period and segment start from the same value.
    g_matchRecord.period = thirdPeriodStart ? kPeriodThird : kPeriodBeforeGame;
    g_matchRecord.periodSegment = thirdPeriodStart ? kPeriodThird : kPeriodBeforeGame;
    PostPlainMessage(kMessagePeriodFaceoff);
    // Written directly, so the change below enters match start from state none.
    g_playFlow.state = kPlayStateNone;
    ResetMatchAIState();
    SetPlayState(kPlayStateMatchStart);
}

void StartNextPeriod()
{
    MatchRecord& match = g_matchRecord;
    // The period value stops at overtime, but the segment keeps counting further periods.
    if (match.period < kPeriodOvertime) ++match.period;
    // A negative segment means no period has started yet, so the first start keeps the ends as
    // they are.
    const bool firstPeriod = match.periodSegment < 0;
    ++match.periodSegment;
    if (!firstPeriod && !(match.period == kPeriodOvertime && GetOvertimeRule() != 0)) match.endsFlag ^= 1;
    PostPlainMessage(kMessagePeriodStart);
    // The clock restarts at the full period length with no ticks.
    match.clockSeconds = GetPeriodLength();
    match.clockTicks = 0;
}
