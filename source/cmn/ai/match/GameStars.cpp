// The game's three stars.
#include "cmn/ai/match/GameStars.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/league/gamedata/GameData.h"

#include <algorithm>

namespace {

constexpr std::int32_t kStarEntryCount = 2 * kTeamPlayerCount;
// A goalie who did not play never ranks above anyone who did anything.
constexpr std::int32_t kUnplayedGoalieScore = -1000;
constexpr std::int32_t kPlusMinusLimit = 3;

struct StarCandidate {
    std::int32_t entry;
    std::int32_t score;
};

std::int32_t SkaterStarScore(const PlayerGameStats& stats)
{
    return 10 * stats.GetSkaterStatistic(1) + 6 * stats.GetSkaterStatistic(2) + 3 * stats.GetSkaterStatistic(9) +
           stats.GetSkaterStatistic(10) + std::clamp(stats.GetSkaterStatistic(5), -kPlusMinusLimit, kPlusMinusLimit) +
           stats.GetSkaterStatistic(8) + stats.GetSkaterStatistic(4);
}

// Without the team bonus, which an unplayed goalie does not get either.
std::int32_t GoalieStarScore(const PlayerGameStats& stats)
{
    const std::int32_t against = stats.GetGoalieStatistic(4);
    const std::int32_t deduction = against >= 3 ? 10 * against : 6 * against;
    return stats.GetGoalieStatistic(5) - deduction;
}

// Insertion sort, highest score first; an entry moves only past lower
// scores, so equal scores stay in entry order.
void SortStarCandidates(StarCandidate (&candidates)[kStarEntryCount])
{
    for (std::int32_t i = 1; i < kStarEntryCount; ++i) {
        const StarCandidate moving = candidates[i];
        std::int32_t j = i;
        for (; j > 0 && candidates[j - 1].score < moving.score; --j) candidates[j] = candidates[j - 1];
        candidates[j] = moving;
    }
}

}  // namespace

void RankGameStars(std::int32_t& first, std::int32_t& second, std::int32_t& third)
{
    const std::int32_t homeBonus = GetTeamGoals(0) >= GetTeamGoals(1) ? 4 : 2;
    StarCandidate candidates[kStarEntryCount];
    for (std::int32_t entry = 0; entry < kStarEntryCount; ++entry) {
        const PlayerGameStats& stats = g_gameDynamicStats.players[entry];
        const std::int32_t bonus = entry < kTeamPlayerCount ? homeBonus : 0;
        std::int32_t score = 0;
        if (entry % kTeamPlayerCount < kFirstGoalieIndex)
            score = SkaterStarScore(stats) + bonus;
        else if (stats.GetGoalieStatistic(0) == 0)
            score = kUnplayedGoalieScore;
        else
            score = GoalieStarScore(stats) + bonus;
        candidates[entry] = {entry, score};
    }
    SortStarCandidates(candidates);
    first = candidates[0].entry;
    second = candidates[1].entry;
    third = candidates[2].entry;
    for (std::int32_t star = 0; star < 3; ++star)
        g_gameDynamicStats.threeStars[star] = static_cast<std::uint8_t>(candidates[star].entry);
}
