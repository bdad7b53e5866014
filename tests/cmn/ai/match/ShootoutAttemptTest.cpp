// The shootout attempt's players: the shooter of the round from the team's
// shooting order or a random eligible replacement, the other team's goalie,
// and the attempt restored after a penalty shot.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/match/ShootoutAttempt.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace {

// Both teams with skaters 0-17 and goalies 18 and 19; team t's shooting
// order is 10 + t, 11 + t, ... and its starting goalie is 18.
class ShootoutAttemptTest : public AITest::TeamsFixture {
protected:
    ShootoutAttemptTest()
    {
        for (std::int32_t slot = 0; slot < 2 * kTeamPlayerCount; ++slot) {
            players_[slot].emplace(static_cast<std::uint8_t>(slot), 0,
                                   slot % kTeamPlayerCount >= kFirstGoalieIndex ? kActorKindGoalie : kActorKindSkater);
            Enter(*players_[slot]);
        }
        for (std::int32_t team = 0; team < 2; ++team) {
            for (std::int32_t round = 0; round < kShootoutShooterCount; ++round)
                g_gameData.teams[team].lineSlots[kLineSlotShootoutShooters + round] =
                    static_cast<std::uint8_t>(10 + team + round);
            g_gameData.teams[team].lineSlots[kLineSlotStartingGoalie] = kFirstGoalieIndex;
        }
        SeedAIRand(1234);
    }

    tPlayer* Player(std::int32_t team, std::int32_t index) { return &*players_[team * kTeamPlayerCount + index]; }

    // Every player of the team but the listed ones out of the game.
    void LeaveOnly(std::int32_t team, std::initializer_list<std::int32_t> playing)
    {
        for (std::int32_t index = 0; index < kTeamPlayerCount; ++index)
            if (std::find(playing.begin(), playing.end(), index) == playing.end())
                SetStatusCode(team * kTeamPlayerCount + index, kStatusCodeAbsent);
    }

    static std::int32_t FilledSlots()
    {
        std::int32_t filled = 0;
        for (std::int32_t slot = 0; slot < kSkaterSlotCount; ++slot) filled += GetSkaterSlot(slot) ? 1 : 0;
        return filled;
    }

    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    std::array<std::optional<AITest::Skater>, 2 * kTeamPlayerCount> players_;
};

}  // namespace

TEST_F(ShootoutAttemptTest, AnAttemptPutsTheRoundsShooterAgainstTheOtherGoalie)
{
    struct Case {
        std::int32_t attempt, team, round;
    } const cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 1}, {8, 0, 4}, {10, 0, 0}, {13, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        SetSkaterSlot(Player(0, 3), 3, 2);  // a slot left from live play is cleared
        SetupShootoutAttempt(c.attempt);
        tPlayer* shooter = Player(c.team, 10 + c.team + c.round);
        EXPECT_EQ(GetSkaterSlot(c.team * kTeamSkaterSlots + 1), shooter);
        EXPECT_EQ(GetSkaterSlotPosition(c.team * kTeamSkaterSlots + 1), 4);
        EXPECT_EQ(GetShootoutShooter(), shooter);
        EXPECT_EQ(GetSkaterSlot((1 - c.team) * kTeamSkaterSlots), Player(1 - c.team, kFirstGoalieIndex));
        EXPECT_EQ(GetSkaterSlotPosition((1 - c.team) * kTeamSkaterSlots), 0);
        EXPECT_EQ(FilledSlots(), 2);
    }
}

TEST_F(ShootoutAttemptTest, AnUnavailableShooterIsReplacedByAnEligiblePlayerOffTheList)
{
    // Listed shooters of team 0: 10 to 14. Shooter 10 is injured; of the
    // rest only 3 and the listed 12 can play.
    Player(0, 10)->SetInjurySeverity(1);
    LeaveOnly(0, {3, 10, 12});
    EXPECT_EQ(ChooseShootoutShooter(0, 0), Player(0, 3));

    g_penaltyBox.inBox[0][3] = 1;  // in the box: nobody is left who is not listed
    EXPECT_EQ(ChooseShootoutShooter(0, 0), nullptr);
    EXPECT_EQ(ChooseShootoutShooter(0, 2), Player(0, 12));
}

TEST_F(ShootoutAttemptTest, WithNobodyEligibleTheAttemptHasNoShooter)
{
    LeaveOnly(1, {kFirstGoalieIndex, kFirstGoalieIndex + 1});  // goalies never shoot
    SetShootoutShooter(Player(1, 2));
    SetupShootoutAttempt(1);
    EXPECT_EQ(GetSkaterSlot(kTeamSkaterSlots + 1), nullptr);
    EXPECT_EQ(GetShootoutShooter(), nullptr);
    EXPECT_EQ(GetSkaterSlot(0), Player(0, kFirstGoalieIndex));
}

TEST_F(ShootoutAttemptTest, RestoringPutsBackTheRecordedShooterAndTheGoalieInTheNet)
{
    SetShootoutTeam(1);
    SetShootoutShooter(Player(1, 7));
    home_.SetGoalies(nullptr, Player(0, 19));  // net empty: the second goalie comes in
    RestoreShootoutAttempt();
    EXPECT_EQ(GetSkaterSlot(kTeamSkaterSlots + 1), Player(1, 7));
    EXPECT_EQ(GetSkaterSlot(0), Player(0, 19));

    home_.SetGoalies(Player(0, 18), Player(0, 19));
    RestoreShootoutAttempt();
    EXPECT_EQ(GetSkaterSlot(0), Player(0, 18));
    EXPECT_EQ(FilledSlots(), 2);
}
