// The teams' count test over the on-ice places of both line-ups: players
// counted beyond 750 and 900 from the puck.
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/goalie/GoaliePlay.h"
#include "cmn/ai/match/MatchAIHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

class TeamCountTest : public AITest::TeamsFixture {
protected:
    TeamCountTest()
    {
        std::copy(std::begin(g_aiActorSlotTable), std::end(g_aiActorSlotTable), savedSlots_.begin());
        g_aiActorSlotTable[kPuckSlot] = &puck_;
        puck_.PlacedBody().Place(0.0f, 0.0f, 1000.0f);
    }
    ~TeamCountTest() override
    {
        std::copy(savedSlots_.begin(), savedSlots_.end(), std::begin(g_aiActorSlotTable));
    }

    // Each team's on-ice places filled with players at these distances
    // along x from the puck.
    void Place(const std::vector<float>& home, const std::vector<float>& away)
    {
        homeLineup_.ClearOnIce();
        awayLineup_.ClearOnIce();
        const auto fill = [this](CTeamLineup& lineup, const std::vector<float>& distances, std::uint8_t firstSlot) {
            for (std::size_t i = 0; i < distances.size(); ++i) {
                AITest::Skater& player = skaters_[firstSlot + i];
                player.PlacedBody().Place(distances[i], 50.0f, 1000.0f);
                lineup.SetOnIcePlayer(&player, static_cast<std::int32_t>(i));
            }
        };
        fill(homeLineup_, home, 0);
        fill(awayLineup_, away, 7);
    }

    std::array<CAIObject*, kActorSlotCount> savedSlots_{};
    AITest::Puck puck_;
    std::array<AITest::Skater, 14> skaters_{AITest::Skater{1}, AITest::Skater{2},  AITest::Skater{3},  AITest::Skater{4},
                                            AITest::Skater{5}, AITest::Skater{6},  AITest::Skater{7},  AITest::Skater{21},
                                            AITest::Skater{22}, AITest::Skater{23}, AITest::Skater{24}, AITest::Skater{25},
                                            AITest::Skater{26}, AITest::Skater{27}};
};

TEST_F(TeamCountTest, CountsTheTeamsOnIcePlayersFartherThanTheLimit)
{
    Place({100.0f, 750.0f, 751.0f, -800.0f}, {});
    EXPECT_EQ(CountTeamPlayers(0, 750.0f), 2);  // exactly at the limit is not beyond it
    EXPECT_EQ(CountTeamPlayers(1, 750.0f), 0);
    EXPECT_EQ(CountTeamPlayers(2, 750.0f), 0) << "no such team";
    g_aiActorSlotTable[kPuckSlot] = nullptr;
    EXPECT_EQ(CountTeamPlayers(0, 750.0f), 0) << "no puck";
}

TEST_F(TeamCountTest, TheThresholdsAskForFourOfBothTeamsOrTwoFarOut)
{
    struct Case {
        std::vector<float> home;
        std::vector<float> away;
        bool expected;
    };
    const Case cases[] = {
        {{800.0f, 800.0f, 800.0f}, {800.0f}, true},          // four beyond 750, both teams
        {{800.0f, 800.0f, 800.0f, 800.0f}, {}, false},        // four of one team only
        {{800.0f, 800.0f}, {800.0f}, false},                  // three beyond 750
        {{950.0f}, {950.0f}, true},                           // two beyond 900
        {{950.0f, 950.0f}, {}, true},                         // of one team too
        {{950.0f}, {100.0f, 100.0f, 100.0f}, false},          // one beyond 900
    };
    for (const Case& c : cases) {
        Place(c.home, c.away);
        EXPECT_EQ(CheckTeamCountThresholds(), c.expected) << c.home.size() << " home, " << c.away.size() << " away";
    }
}

}  // namespace
