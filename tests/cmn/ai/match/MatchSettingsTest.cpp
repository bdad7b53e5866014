// The rules word as the match AI reads it: game speed, overtime rule and the
// overtime set-up by game type, the rules variant, and the game speed's
// scaling of momentum changes.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/momentum/MomentumScale.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

class MatchSettingsTest : public ::testing::Test {
protected:
    AITest::KeepGlobal<GameData> data_{g_gameData};
};

std::uint32_t Rules(std::uint32_t speed, std::uint32_t overtime, std::uint32_t variant)
{
    return (speed << 2) | (overtime << 20) | (variant << 26);
}

}  // namespace

TEST_F(MatchSettingsTest, TheFieldsOfTheRulesWord)
{
    g_gameData.match.rules = Rules(13, 5, 1) | 0x3u | (1u << 23);
    EXPECT_EQ(GetGameSpeed(), 13);
    EXPECT_EQ(GetOvertimeRule(), 5);
    EXPECT_TRUE(IsSettingsModeOne());
    g_gameData.match.rules = Rules(0, 0, 3);
    EXPECT_FALSE(IsSettingsModeOne());
}

TEST_F(MatchSettingsTest, OvertimeIsSetUpUnderRuleThreeOrRuleTwoOutsideGameTypesThreeToFive)
{
    for (std::uint8_t type = 0; type <= 6; ++type) {
        SCOPED_TRACE(static_cast<int>(type));
        g_gameData.match.leagueType = type;
        for (std::uint32_t rule = 0; rule <= 4; ++rule) {
            g_gameData.match.rules = Rules(0, rule, 0);
            EXPECT_EQ(IsOvertimeSetupRule(), rule == 3 || (rule == 2 && (type < 3 || type > 5))) << rule;
        }
    }
}

TEST_F(MatchSettingsTest, AFasterGameScalesMomentumDown)
{
    g_gameData.match.rules = Rules(10, 0, 0);
    EXPECT_EQ(ScaleMomentumDelta(100), 50);
    EXPECT_EQ(ScaleMomentumDelta(-7), -3);  // integer division towards zero
    EXPECT_FLOAT_EQ(ScaleMomentumDeltaF(2.0f), 1.0f);
    g_gameData.match.rules = Rules(0, 0, 0);
    EXPECT_EQ(ScaleMomentumDelta(100), 100);
    g_gameData.match.rules = Rules(15, 0, 0);
    EXPECT_EQ(ScaleMomentumDelta(100), 25);
}
