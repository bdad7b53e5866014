// The shot launch: which aim fills the record (the shooter's own, or the
// team's stored angle for a skater when it is above 5 degrees), what the
// team's angle does to the speed and to the shooter and his nearest
// opponent, the consumed aim, and the two small tests of the record and of
// the contextual-shot set-up.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/contextualshot/ShotSetUp.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/shotrelease/ShotData.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

// Team setting bit that, together with a target spot of 0 or more, lets aim mode 1 put the target
// octant in the launch record; if either is missing, the octant is -1.
constexpr std::uint32_t kAimDisplay = 0x400;
// These three values go straight into LaunchShot and come back in g_shotData. Only the speed can
// change: it is scaled by shotSpeedScale when the team's angle is taken (60 x 1.5 = 90).
constexpr std::int32_t kShotWord = 7;
constexpr float kSpeed = 60.0f;
constexpr float kFactor = 0.6f;
// The launch heading a record keeps when the aim mode leaves it.
constexpr float kEarlierHeading = 2.5f;

// Every test starts from the same globals. The KeepGlobal members save them before the constructor
// body runs and restore them afterwards, so the constructor's writes last for one test only.
class ShotLaunchTest : public AITest::TeamsFixture {
protected:
    ShotLaunchTest()
    {
        g_aiTuning.shotSpeedScale = 1.5f;
        // Both settings start at zero, so the aim display is off unless a case turns it on for
        // team 0.
        g_gameData.match.teamSettings[0] = g_gameData.match.teamSettings[1] = 0;
        *g_shotLaunch = {1, nullptr, 0, 0.0f, 3, kEarlierHeading, 0};
        // Both stored angles start at zero, so no launch takes the team's angle unless a test
        // stores one.
        g_teamShotAngles.Set(0, 0.0f);
        g_teamShotAngles.Set(1, 0.0f);
        g_shotData = {};
        // Frame 77 is the start frame that ExpectAimConsumed expects the shot data to copy.
        g_matchRecord.frameCounter = 77;
        shooter_.PlacedBody().Place(0.0f, 0.0f, 2000.0f);
        // The near opponent is about 141 away and sits in lineup slot 2; the far one is about 1001
        // away and sits in slot 1. Marking the near one therefore shows the launch picks by
        // distance, not by slot order.
        nearOpponent_.PlacedBody().Place(100.0f, 0.0f, 2100.0f);
        farOpponent_.PlacedBody().Place(50.0f, 0.0f, 3000.0f);
        awayLineup_.SetOnIcePlayer(&farOpponent_, 1);
        awayLineup_.SetOnIcePlayer(&nearOpponent_, 2);
    }
    // g_teamShotAngles has no KeepGlobal member, so the angles are zeroed here by hand.
    ~ShotLaunchTest() override
    {
        g_teamShotAngles.Set(0, 0.0f);
        g_teamShotAngles.Set(1, 0.0f);
    }

    void Launch(tPlayer* shooter)
    {
        // Cleared first, so the later check that it is 1 proves this launch set it.
        shooter->GetInteractionRecord()->shotLaunched = 0;
        LaunchShot(shooter, kShotWord, kSpeed, kFactor);
    }
    // Checks the state after every launch: the shooter's aim mode and value are back to zero, the
    // record says launched, and the shot data carry the shooter, the word, the factor and the
    // frame counter.
    void ExpectAimConsumed(tPlayer* shooter, const char* name)
    {
        EXPECT_EQ(shooter->GetAimMode(), 0) << name;
        EXPECT_EQ(shooter->GetAimValue(), 0.0f) << name;
        EXPECT_EQ(shooter->GetInteractionRecord()->shotLaunched, 1) << name;
        EXPECT_EQ(g_shotData.shooter, shooter) << name;
        EXPECT_EQ(g_shotData.shotWord, kShotWord) << name;
        EXPECT_EQ(g_shotData.factor, kFactor) << name;
        EXPECT_EQ(g_shotData.startFrame, 77) << name;
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<CShotLaunch> launch_{*g_shotLaunch};
    AITest::KeepGlobal<ShotData> shotData_{g_shotData};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::Skater shooter_{4};
    AITest::Skater goalie_{18, 0, kActorKindGoalie};
    AITest::Skater nearOpponent_{24};
    AITest::Skater farOpponent_{25};
};

}  // namespace

TEST_F(ShotLaunchTest, AimModeOneTakesTheTargetOctantOnlyWithASpotAndTheAimDisplay)
{
    struct Case {
        const char* name;
        std::int8_t spot;
        std::uint32_t settings;
        std::int32_t octant;
    };
    // An aim of 1.6 radians lies in octant 2.
    const Case cases[] = {
        {"spot and display", 3, kAimDisplay, 2},
        {"no spot", -1, kAimDisplay, -1},
        {"display off", 3, 0, -1},
    };
    for (const Case& c : cases) {
        g_gameData.match.teamSettings[0] = c.settings;
        // An angle of 1.0 is well above 5 degrees, yet in mode 1 it is neither taken nor cleared,
        // and the speed stays unscaled.
        g_teamShotAngles.Set(0, 1.0f);
        shooter_.SetTargetSpot(c.spot);
        shooter_.SetAim(1, 1.6f);
        Launch(&shooter_);
        EXPECT_EQ(g_shotLaunch->targetOctant, c.octant) << c.name;
        EXPECT_EQ(g_shotLaunch->aimMode, 1) << c.name;
        EXPECT_EQ(g_shotLaunch->aimValue, 1.6f) << c.name;
        // Mode 1 keeps the heading that the constructor put in the record.
        EXPECT_EQ(g_shotLaunch->launchHeading, kEarlierHeading) << c.name;
        EXPECT_EQ(g_shotData.speed, kSpeed) << c.name;
        EXPECT_EQ(g_teamShotAngles.Get(0), 1.0f) << c.name << ": the team's angle stays";
        ExpectAimConsumed(&shooter_, c.name);
    }
}

// A team angle of 0.5 radians (about 28.6 degrees) beats the skater's own aim of 4.0. The record
// takes 0.5 and its octant, both teams' angles are cleared, the speed is scaled, and the shooter
// and his nearest opponent get per-play byte 5.
TEST_F(ShotLaunchTest, ASkaterTakesTheTeamsAngleAboveFiveDegrees)
{
    g_teamShotAngles.Set(0, 0.5f);
    g_teamShotAngles.Set(1, 0.3f);
    shooter_.SetAim(2, 4.0f);
    Launch(&shooter_);
    EXPECT_EQ(g_shotLaunch->shooter, &shooter_);
    EXPECT_EQ(g_shotLaunch->aimMode, 2);
    EXPECT_EQ(g_shotLaunch->targetOctant, GetRecordHeadingOctant(0.5f));
    EXPECT_EQ(g_shotLaunch->launchHeading, 0.5f);
    EXPECT_EQ(g_teamShotAngles.Get(0), 0.0f);
    EXPECT_EQ(g_teamShotAngles.Get(1), 0.0f);
    EXPECT_EQ(g_shotData.speed, kSpeed * 1.5f);
    EXPECT_EQ(g_shotData.aimMode, 2);
    EXPECT_EQ(shooter_.GetPerPlayByteAfter(), 5);
    EXPECT_EQ(nearOpponent_.GetPerPlayByteAfter(), 5);
    EXPECT_EQ(farOpponent_.GetPerPlayByteAfter(), 0);
    ExpectAimConsumed(&shooter_, "team angle");
}

// The comparison is strict. An angle of exactly 5 degrees, no angle at all, and a goalie's shot
// each keep the own aim of 4.0, its octant and the unscaled speed, and each leaves the stored
// angle as it was.
TEST_F(ShotLaunchTest, TheOwnAimHoldsAtFiveDegreesAndForAGoalie)
{
    struct Case {
        const char* name;
        tPlayer* shooter;
        float teamAngle;
    };
    const Case cases[] = {
        {"exactly 5 degrees", &shooter_, kAngle5Degrees.Value()},
        {"no team angle", &shooter_, 0.0f},
        {"a goalie above 5 degrees", &goalie_, 0.5f},
    };
    for (const Case& c : cases) {
        g_teamShotAngles.Set(0, c.teamAngle);
        c.shooter->SetAim(0, 4.0f);
        // Reset on each pass, so a 0 after the launch shows the launch did not mark him.
        c.shooter->SetPerPlayCode(0);
        Launch(c.shooter);
        EXPECT_EQ(g_shotLaunch->targetOctant, 5) << c.name;  // 4.0 radians
        EXPECT_EQ(g_shotLaunch->launchHeading, 4.0f) << c.name;
        EXPECT_EQ(g_teamShotAngles.Get(0), c.teamAngle) << c.name << ": the pair stays";
        EXPECT_EQ(g_shotData.speed, kSpeed) << c.name;
        EXPECT_EQ(c.shooter->GetPerPlayByteAfter(), 0) << c.name;
        EXPECT_EQ(nearOpponent_.GetPerPlayByteAfter(), 0) << c.name;
        ExpectAimConsumed(c.shooter, c.name);
    }
}

TEST_F(ShotLaunchTest, WithoutAnOpponentOnTheIceOnlyTheShooterIsMarked)
{
    // The near opponent stays placed but is off the lineup, so he is no longer a candidate for the
    // mark.
    awayLineup_.ClearOnIce();
    g_teamShotAngles.Set(0, 0.5f);
    shooter_.SetAim(2, 0.0f);
    Launch(&shooter_);
    EXPECT_EQ(shooter_.GetPerPlayByteAfter(), 5);
    EXPECT_EQ(nearOpponent_.GetPerPlayByteAfter(), 0);
}

TEST_F(ShotLaunchTest, RecordAndSetUpTests)
{
    // The first field and the third field, the aim mode, are the ones varied below. Of the three
    // forms tried, only the one with both at 1 is valid.
    CShotLaunch launch{1, nullptr, 1, 0.0f, -1, 0.0f, 0};
    EXPECT_TRUE(IsValidWithKindOne(&launch));
    launch.aimMode = 2;
    EXPECT_FALSE(IsValidWithKindOne(&launch));
    launch = {0, nullptr, 1, 0.0f, -1, 0.0f, 0};
    EXPECT_FALSE(IsValidWithKindOne(&launch));

    // True only when the set-up names the same actor and its flag is 1; a zero flag or a different
    // actor gives false.
    EXPECT_TRUE(IsTrackedActorActive(ShotSetUp{&shooter_, 1}, &shooter_));
    EXPECT_FALSE(IsTrackedActorActive(ShotSetUp{&shooter_, 0}, &shooter_));
    EXPECT_FALSE(IsTrackedActorActive(ShotSetUp{&goalie_, 1}, &shooter_));
}
