// The bench players picked from the role order: those on the ice and the
// excluded ones passed over, the rest padded with -1, and a goalie put first
// from the list or from the goalies' status words.
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/lines/RoleOrder.h"

#include <initializer_list>
#include <vector>

namespace {

class RoleOrderTest : public AITest::TeamsFixture {
protected:
    RoleOrderTest()
    {
        std::memcpy(savedOrder_, g_roleOrder, sizeof savedOrder_);
        std::memset(g_roleOrder, kRoleOrderEmpty, sizeof g_roleOrder);
    }
    ~RoleOrderTest() override { std::memcpy(g_roleOrder, savedOrder_, sizeof savedOrder_); }

    static void SetOrder(std::int32_t team, std::initializer_list<std::uint8_t> handles)
    {
        std::memset(g_roleOrder[team], kRoleOrderEmpty, sizeof g_roleOrder[team]);
        std::copy(handles.begin(), handles.end(), g_roleOrder[team]);
    }
    static std::vector<std::int32_t> Fill(std::int32_t team, std::initializer_list<std::int32_t> exclusions = {})
    {
        std::int32_t out[kRoleCandidateCount];
        FillRoleCandidates(out, team, exclusions.begin(), static_cast<std::int32_t>(exclusions.size()));
        return {std::begin(out), std::end(out)};
    }

    std::uint8_t savedOrder_[2][kRoleOrderLength];
};

using Out = std::vector<std::int32_t>;

}  // namespace

TEST_F(RoleOrderTest, OnIceAndExcludedPlayersArePassedOver)
{
    AITest::Skater onIce(24);
    awayLineup_.SetOnIcePlayer(&onIce, 3);
    SetOrder(1, {20, 24, kRoleOrderEmpty, 25, 26, 27});
    EXPECT_EQ(Fill(1, {26}), (Out{20, 25, 27, -1, -1, -1, -1, -1, -1}));
}

TEST_F(RoleOrderTest, AGoalieComesFirst)
{
    // The ninth is a goalie: it swaps with the first.
    SetOrder(0, {1, 2, 3, 4, 5, 6, 7, 8, 19, 9});
    EXPECT_EQ(Fill(0), (Out{19, 2, 3, 4, 5, 6, 7, 8, 1}));
    // Else the last goalie among the first eight.
    SetOrder(0, {1, 18, 3, 19, 5});
    EXPECT_EQ(Fill(0), (Out{19, 18, 3, 1, 5, -1, -1, -1, -1}));
}

TEST_F(RoleOrderTest, WithoutAGoalieInTheListTheStatusWordsChooseOne)
{
    SetOrder(1, {21, 22});
    EXPECT_EQ(Fill(1), (Out{21, 22, -1, -1, -1, -1, -1, -1, -1}));
    g_playerStatusWords[38] = 1;
    EXPECT_EQ(Fill(1)[0], 38);
    g_playerStatusWords[39] = 0x100;
    EXPECT_EQ(Fill(1)[0], 39);  // goalie 19 wins
    g_playerStatusWords[38] = 0;
    EXPECT_EQ(Fill(1)[0], 39);
}
