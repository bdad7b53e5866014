// The three stars of the game: the skater and goalie scores with their team
// bonus, the plus-minus clamp, the goalie's goals-against deduction, the
// goalie who did not play, and the stated order of equal scores.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/GameStars.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::int32_t kGoals = 1, kAssists = 2, kHits = 4, kPlusMinus = 5, kShortHanded = 8, kWinner = 9,
                       kTying = 10;
constexpr std::int32_t kPlayed = 0, kGoalsAgainst = 4, kShotsAgainst = 5;

// Statistics cleared, so every skater scores only his team bonus and every
// goalie has not played.
class GameStarsTest : public ::testing::Test {
protected:
    GameStarsTest() { g_gameDynamicStats = {}; }

    static PlayerGameStats& Stats(std::int32_t entry) { return g_gameDynamicStats.players[entry]; }
    static void SetScore(std::int32_t home, std::int32_t away)
    {
        g_gameDynamicStats.teams[0].values[kTeamStatGoals] = static_cast<std::int16_t>(home);
        g_gameDynamicStats.teams[1].values[kTeamStatGoals] = static_cast<std::int16_t>(away);
    }
    static void PlayGoalie(std::int32_t entry, std::int32_t shots, std::int32_t against)
    {
        Stats(entry).SetGoalieStatistic(kPlayed, 3600);
        Stats(entry).SetGoalieStatistic(kShotsAgainst, shots);
        Stats(entry).SetGoalieStatistic(kGoalsAgainst, against);
    }
    static std::array<std::int32_t, 3> Rank()
    {
        std::array<std::int32_t, 3> stars{};
        RankGameStars(stars[0], stars[1], stars[2]);
        return stars;
    }

    AITest::KeepGlobal<GameDynamicStats> stats_{g_gameDynamicStats};
};

}  // namespace

TEST_F(GameStarsTest, EveryStatisticCountsWithItsWeightAndTheStarsAreStored)
{
    SetScore(2, 3);
    Stats(25).SetSkaterStatistic(kGoals, 2);    // 20
    Stats(3).SetSkaterStatistic(kAssists, 3);   // 18 + team 0's 2: level with 25, ahead by entry
    Stats(30).SetSkaterStatistic(kWinner, 1);   // 3
    Stats(30).SetSkaterStatistic(kTying, 1);    // + 1
    Stats(30).SetSkaterStatistic(kHits, 5);     // + 5
    Stats(30).SetSkaterStatistic(kShortHanded, 2);  // + 2 = 11
    EXPECT_EQ(Rank(), (std::array<std::int32_t, 3>{3, 25, 30}));
    EXPECT_EQ(g_gameDynamicStats.threeStars[0], 3);
    EXPECT_EQ(g_gameDynamicStats.threeStars[1], 25);
    EXPECT_EQ(g_gameDynamicStats.threeStars[2], 30);
}

TEST_F(GameStarsTest, PlusMinusCountsAtMostThreeEitherWay)
{
    SetScore(0, 1);  // team 0 trails: +2 for its entries
    Stats(21).SetSkaterStatistic(kPlusMinus, 5);   // 3
    Stats(22).SetSkaterStatistic(kPlusMinus, 3);   // 3, after 21
    Stats(23).SetSkaterStatistic(kPlusMinus, 2);   // 2, level with team 0's bonus
    Stats(4).SetSkaterStatistic(kPlusMinus, -7);   // -3 + 2
    EXPECT_EQ(Rank(), (std::array<std::int32_t, 3>{21, 22, 0}));
    Stats(0).SetSkaterStatistic(kPlusMinus, -1);   // 1 now: entry 1 takes its place
    EXPECT_EQ(Rank(), (std::array<std::int32_t, 3>{21, 22, 1}));
}

TEST_F(GameStarsTest, AGoalieScoresHisShotsLessTheGoalsAgainst)
{
    SetScore(0, 0);  // level: team 0's entries get 4
    for (std::int32_t entry = 0; entry < 40; ++entry)
        if (entry % 20 < 18) Stats(entry).SetSkaterStatistic(kPlusMinus, -3);  // skaters 1 and -3
    struct Case {
        std::int32_t entry, shots, against;
    } const goalies[] = {
        {18, 30, 3},  // 30 - 30 + 4 = 4
        {19, 20, 2},  // 20 - 12 + 4 = 12
        {38, 10, 1},  // 10 - 6 = 4, ties with 18 and ranks after it
        {39, 8, 0},   // 8
    };
    for (const auto& g : goalies) PlayGoalie(g.entry, g.shots, g.against);
    EXPECT_EQ(Rank(), (std::array<std::int32_t, 3>{19, 39, 18}));
}

TEST_F(GameStarsTest, AGoalieWhoDidNotPlayScoresMinusAThousandWhateverHeHolds)
{
    SetScore(1, 0);
    for (std::int32_t entry = 0; entry < 40; ++entry)
        if (entry % 20 < 18) Stats(entry).SetSkaterStatistic(kPlusMinus, -3);  // 1 and -3
    Stats(39).SetGoalieStatistic(kShotsAgainst, 500);
    EXPECT_EQ(Rank(), (std::array<std::int32_t, 3>{0, 1, 2}));
    Stats(39).SetGoalieStatistic(kPlayed, 1);
    EXPECT_EQ(Rank()[0], 39);
}
