// The teams' momentum meters: the clamp to [0, 1000], the game speed's
// scaling, the threshold of each fighting level, and the crossings of the
// threshold upward (surge bonus, the other team cut to T + 150) and downward
// (the drop to T / 8), and the meter changes of events and contacts.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/contacts/ActorContact.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/momentum/TeamMomentum.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

class TeamMomentumTest : public ::testing::Test {
protected:
    TeamMomentumTest() { ResetTeamMomentum(); }
    ~TeamMomentumTest() override { ResetTeamMomentum(); }

    static void SetRules(std::uint32_t fightingLevel, std::uint32_t speed = 0)
    {
        g_gameData.match.rules = (fightingLevel << 24) | (speed << 2);
    }
    static void SetMeters(std::int32_t home, std::int32_t away)
    {
        SetTeamMomentum(0, home);
        SetTeamMomentum(1, away);
    }

    AITest::KeepGlobal<GameData> data_{g_gameData};
};

}  // namespace

TEST_F(TeamMomentumTest, TheThresholdFollowsTheFightingLevel)
{
    const std::int32_t expected[] = {100000000, 650, 500, 375};
    for (std::uint32_t level = 0; level < 4; ++level) {
        SetRules(level);
        EXPECT_EQ(GetFightingLevel(), static_cast<std::int32_t>(level));
        EXPECT_EQ(GetSettingThreshold(), expected[level]) << level;
    }
}

TEST_F(TeamMomentumTest, MetersStayWithinZeroAndAThousand)
{
    SetRules(0);
    SetMeters(1000, 0);
    EXPECT_EQ(AddTeamMomentum(0, 50), 1000);
    EXPECT_EQ(AddTeamMomentum(1, -50), 0);
    AddTeamMomentumClamped(-2000, 0);
    AddTeamMomentumClamped(2000, 1);
    EXPECT_EQ(GetTeamMomentum(0), 0);
    EXPECT_EQ(GetTeamMomentum(1), 1000);
    ClearTeamMomentum(1);
    EXPECT_EQ(GetTeamMomentum(1), 0);
}

TEST_F(TeamMomentumTest, AFasterGameMovesTheMetersLess)
{
    SetRules(0, 10);
    EXPECT_EQ(AddTeamMomentum(0, 100), 50);
    EXPECT_EQ(AddTeamMomentum(0, -30), 35);
}

TEST_F(TeamMomentumTest, ReachingTheThresholdStartsASurge)
{
    SetRules(1);  // threshold 650
    SetMeters(600, 660);
    EXPECT_EQ(AddTeamMomentum(0, 100), 1);  // the other team's index
    EXPECT_EQ(GetTeamMomentum(0), 850);     // 700 + the bonus 150
    EXPECT_EQ(GetTeamMomentum(1), 800);     // cut to T + 150

    // Below the threshold the other team keeps its meter.
    SetMeters(200, 600);
    EXPECT_EQ(AddTeamMomentum(1, 50), 0);
    EXPECT_EQ(GetTeamMomentum(1), 800);
    EXPECT_EQ(GetTeamMomentum(0), 200);

    // Rising while already above, or staying below, is no crossing.
    SetMeters(700, 100);
    EXPECT_EQ(AddTeamMomentum(0, 10), 710);
    EXPECT_EQ(AddTeamMomentum(1, 549), 649);
    EXPECT_EQ(GetTeamMomentum(0), 710);
}

TEST_F(TeamMomentumTest, FallingBelowTheThresholdDropsToAnEighthOfIt)
{
    SetRules(1);
    SetMeters(700, 0);
    EXPECT_EQ(AddTeamMomentum(0, -51), 81);  // 650 / 8
    SetMeters(700, 0);
    EXPECT_EQ(AddTeamMomentum(0, -50), 650);  // still at the threshold
    SetMeters(600, 0);
    EXPECT_EQ(AddTeamMomentum(0, -100), 500);  // below it already
}

TEST_F(TeamMomentumTest, WithFightsOffNoCrossingHappens)
{
    SetRules(0);
    SetMeters(990, 995);
    EXPECT_EQ(AddTeamMomentum(0, 100), 1000);
    EXPECT_EQ(GetTeamMomentum(1), 995);
    EXPECT_EQ(AddTeamMomentum(0, -600), 400);
}

TEST_F(TeamMomentumTest, AnEventChangesTheOtherTeamsMeterByTheLevelAndTheTypesBonus)
{
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    g_aiTuning.meterLevel = 10.0f;
    g_aiTuning.meterHitBase = 100.0f;
    g_aiTuning.meterCheckChange = 40.0f;
    struct Case {
        std::int32_t type, away;
    };
    const Case cases[] = {{1, 20}, {2, 30}, {3, 60}, {4, 110}, {5, 50}, {0, 0}, {7, 0}};
    for (const Case& c : cases) {
        SetMeters(0, 0);
        ApplyMeterChange(c.type, 0);
        EXPECT_EQ(GetTeamMomentum(0), 0) << c.type;
        EXPECT_EQ(GetTeamMomentum(1), c.away) << c.type;
    }
    SetMeters(600, 700);
    ApplyMeterChange(6, 1);
    EXPECT_EQ(GetTeamMomentum(0), 100);
    EXPECT_EQ(GetTeamMomentum(1), 200);

    // A contact changes the meter of the first actor's opponents: a check
    // (code 3) by the check change, anything else but 0 by type 2.
    AITest::Skater checker(24);
    AITest::Skater victim(3);
    CActorContact contact{};
    contact.first = &checker;
    contact.second = &victim;
    const std::int32_t gains[][2] = {{0, 0}, {3, 50}, {1, 30}, {7, 30}};
    for (const auto& gain : gains) {
        SetMeters(0, 0);
        ApplyContactMeterChange(gain[0], contact);
        EXPECT_EQ(GetTeamMomentum(0), gain[1]) << gain[0];
        EXPECT_EQ(GetTeamMomentum(1), 0);
    }

    g_matchRecord.period = kPeriodShootout;
    SetMeters(0, 0);
    ApplyMeterChange(4, 0);
    EXPECT_EQ(GetTeamMomentum(1), 0);
}
