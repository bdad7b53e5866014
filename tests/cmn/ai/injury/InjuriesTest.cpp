// Injury decisions with the seeded AI generator (from state 0 its draws of
// 0-65535 run 0, 16614, 46538, 17712, ...): checks and puck hits against the
// durability draw and the impact thresholds, the kind of a hit injury, and
// the 10-second recovery of minor injuries.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/hits/PuckHitRecord.h"
#include "cmn/ai/injury/Injuries.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The generator states after one and after two steps from 0.
constexpr std::uint32_t kAfterOneDraw = 1u;
constexpr std::uint32_t kAfterTwoDraws = 3141592622u;

// The KeepGlobal members are built before the constructor body runs, so they capture the tuning,
// match, call and play-flow globals before the body overwrites them. The body empties the player
// table, so TickInjuryRecovery visits only the players a test registers. injuryImpact 2.0 times
// injuryRange 100 gives the 200 speed threshold the puck cases test.
class InjuriesTest : public ::testing::Test {
protected:
    InjuriesTest() : savedRand_(GetAIRandState())
    {
        std::copy(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), savedPlayers_);
        std::fill(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), nullptr);
        g_aiTuning.injuryRange = 100;
        g_aiTuning.injuryImpact = 2.0f;
        g_aiTuning.alwaysInjure = 0;
        g_matchRecord = {};
        g_refereeCallRecord = {};
        g_playFlow.gameEndState = kGameEndContinue;
    }
    // The destructor body puts back the player table and the generator state. The KeepGlobal
    // members then restore their globals as they are destroyed.
    ~InjuriesTest() override
    {
        std::copy(std::begin(savedPlayers_), std::end(savedPlayers_), g_aiTeamPlayerTable);
        SeedAIRand(savedRand_);
    }

    // Durability is attribute rating 18, at least 50.
    static void SetDurability(AITest::Skater& player, std::int32_t durability) { player.SetAttribute(0, 18, durability); }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<RefereeCallRecord> call_{g_refereeCallRecord};
    AITest::KeepGlobal<PlayFlow> flow_{g_playFlow};
    std::uint32_t savedRand_;
    // Holds both teams' entries of g_aiTeamPlayerTable.
    tPlayer* savedPlayers_[2 * kTeamPlayerCount];
};

}  // namespace

TEST_F(InjuriesTest, ChecksAgainstDurability)
{
    AITest::Skater player(4);
    struct Case {
        std::uint32_t seed;
        std::int32_t durability, strength, expected;
    };
    const Case cases[] = {
        {0, 50, 16, kInjuryNone},           // too weak: no draw at all
        {0, 50, 17, kInjuryMajor},          // durability draw 0; 25 is not below 5
        {0, 50, 90, kInjurySevere},         // 25 below 30
        {0, 50, 75, kInjuryMajor},          // 25 is not below 25
        {kAfterOneDraw, 50, 90, kInjuryNone},  // durability draw 25 above 10
        {kAfterOneDraw, 70, 90, kInjuryMajor}, // 25 not above 30; 71 not below 30
        {kAfterOneDraw, 10, 90, kInjuryNone},  // the rating is at least 50
    };
    for (const Case& c : cases) {
        SeedAIRand(c.seed);
        SetDurability(player, c.durability);
        EXPECT_EQ(InjuryChanceFromCheck(&player, c.strength), c.expected)
            << c.seed << ' ' << c.durability << ' ' << c.strength;
    }
    // With strength 16 the generator state is still 0 afterwards, which shows that no draw was
    // taken below the strength cut-off.
    SeedAIRand(0);
    InjuryChanceFromCheck(&player, 16);
    EXPECT_EQ(GetAIRandState(), 0u);
}

TEST_F(InjuriesTest, PuckHitsAgainstThresholdsAndDurability)
{
    AITest::Skater player(25);
    SetDurability(player, 50);
    struct Case {
        float speed, height, travel;
        std::uint32_t seed;
        std::int32_t alwaysInjure;
        std::int32_t expected;
    };
    // Each threshold is strict: a speed of 200, a height of 4 or a travel of 240 gives no injury.
    // With the same state, setting alwaysInjure changes the result from none to minor.
    const Case cases[] = {
        {200.0f, 10.0f, 300.0f, 0, 0, kInjuryNone},   // speed not above 100 x 2.0
        {201.0f, 4.0f, 300.0f, 0, 0, kInjuryNone},    // height not above 4
        {201.0f, 10.0f, 240.0f, 0, 0, kInjuryNone},   // travel not above 240
        {201.0f, 10.0f, 300.0f, 0, 0, kInjuryMajor},  // draw 16614 below 19661
        {201.0f, 10.0f, 300.0f, kAfterOneDraw, 0, kInjuryNone},   // durability draw 25
        {201.0f, 10.0f, 300.0f, kAfterOneDraw, 1, kInjuryMinor},  // draw 46538
    };
    for (const Case& c : cases) {
        SeedAIRand(c.seed);
        g_aiTuning.alwaysInjure = c.alwaysInjure;
        const PuckHitRecord hit{5, c.speed, c.height, c.travel, 0, 0};
        EXPECT_EQ(InjuryChanceFromCollision(&hit, &player), c.expected)
            << c.speed << ' ' << c.height << ' ' << c.travel << ' ' << c.seed << ' ' << c.alwaysInjure;
    }
    // With every hit to injure, a hit past the thresholds always injures.
    g_aiTuning.alwaysInjure = 1;
    SetDurability(player, 50);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SeedAIRand(seed * 7919u);
        const PuckHitRecord hit{5, 500.0f, 20.0f, 500.0f, 0, 0};
        const std::int32_t severity = InjuryChanceFromCollision(&hit, &player);
        EXPECT_TRUE(severity == kInjuryMinor || severity == kInjuryMajor) << seed;
    }
}

TEST_F(InjuriesTest, HitKindsByBodyPart)
{
    struct Case {
        std::int32_t part;
        std::uint8_t high;
        std::int32_t octant;
        std::uint32_t seed;
        std::int32_t kind;
    };
    // The kind depends on the body part and, for part 0, on the high flag and the octant: high
    // with octant 3 or 4 gives 9, while octant 2 or a low hit gives 17. Parts 10, 18 and 26 all
    // give 4. The rows seeded with kAfterTwoDraws are those whose kind comes from a draw.
    const Case cases[] = {
        {14, 1, 3, 0, 9},  {0, 1, 4, 0, 9},   {0, 1, 2, 0, 17}, {0, 0, 3, 0, 17}, {2, 0, 0, kAfterTwoDraws, 16},
        {3, 0, 0, 0, 8},   {4, 0, 0, 0, 7},   {5, 0, 0, 0, 6},  {7, 0, 0, 0, 12}, {9, 0, 0, kAfterTwoDraws, 11},
        {16, 0, 0, 0, 3},  {17, 0, 0, 0, 3},  {20, 0, 0, 0, 2}, {25, 0, 0, kAfterTwoDraws, 1},
        {10, 0, 0, 0, 4},  {18, 0, 0, 0, 4},  {26, 0, 0, 0, 4},
    };
    for (const Case& c : cases) {
        SeedAIRand(c.seed);
        const PuckHitRecord hit{c.part, 300.0f, 20.0f, 300.0f, c.high, c.octant};
        EXPECT_EQ(InjuryKindFromCollision(&hit), c.kind) << c.part << ' ' << int(c.high) << ' ' << c.octant;
    }
}

TEST_F(InjuriesTest, MinorInjuriesHealEveryTenSeconds)
{
    AITest::Skater minor(3), major(5), waiting(22);
    // The record is linked to the minor skater with pending handler 2 and ready flag 0, so the
    // reset on healing shows as 0 and 1.
    PlayerAI record(&minor);
    minor.SetPlayerAI(&record);
    record.SetPendingHandler(2);
    record.SetReadyFlag(0);
    minor.SetInjurySeverity(kInjuryMinor);
    minor.SetInjuryCountdown(1);
    major.SetInjurySeverity(kInjuryMajor);
    major.SetInjuryCountdown(1);
    waiting.SetInjurySeverity(kInjuryMinor);
    waiting.SetInjuryCountdown(5);
    // Each skater is registered at its own handle's slot. These are the only non-null entries,
    // because the fixture emptied the table.
    g_aiTeamPlayerTable[3] = &minor;
    g_aiTeamPlayerTable[5] = &major;
    g_aiTeamPlayerTable[22] = &waiting;

    // Nothing is counted off a ten-second mark, with the clock at 0, while
    // play is stopped or once the game is over.
    struct Quiet {
        std::int16_t seconds, ticks;
        std::uint8_t whistle;
        std::int32_t gameEnd;
    };
    // Each row blocks counting for one reason: 605 seconds is off a ten-second mark, 3 ticks are
    // past the mark, the clock is at 0, the whistle is set, or the game is over.
    const Quiet quiet[] = {{605, 0, 0, kGameEndContinue}, {600, 3, 0, kGameEndContinue}, {0, 0, 0, kGameEndContinue},
                           {600, 0, 1, kGameEndContinue}, {600, 0, 0, kGameEndOver}};
    for (const Quiet& q : quiet) {
        g_matchRecord.clockSeconds = q.seconds;
        g_matchRecord.clockTicks = q.ticks;
        g_matchRecord.whistle = q.whistle;
        g_playFlow.gameEndState = q.gameEnd;
        TickInjuryRecovery();
        EXPECT_EQ(minor.GetInjuryCountdown(), 1) << q.seconds << ' ' << q.ticks << ' ' << int(q.whistle);
        EXPECT_EQ(waiting.GetInjuryCountdown(), 5);
    }

    g_matchRecord.clockSeconds = 600;
    g_matchRecord.clockTicks = 0;
    g_matchRecord.whistle = 0;
    // A shootout next, unlike a game over, still lets the countdowns run. Minor at 1 reaches 0 and
    // heals, major reaches 0 but keeps its severity, and waiting drops from 5 to 4.
    g_playFlow.gameEndState = kGameEndShootoutNext;
    TickInjuryRecovery();
    EXPECT_EQ(minor.GetInjurySeverity(), kInjuryNone);
    EXPECT_EQ(minor.GetInjuryCountdown(), 0);
    EXPECT_EQ(minor.GetOnBenchState(), 1);
    EXPECT_EQ(minor.GetListCode(), 1);
    EXPECT_EQ(minor.GetPerPlayByteBefore(), 255);
    EXPECT_EQ(minor.GetPerPlayByteAfter(), 255);
    EXPECT_EQ(record.GetPendingHandler(), 0);
    EXPECT_EQ(record.GetReadyFlag(), 1);
    // Only minor injuries heal during a match.
    EXPECT_EQ(major.GetInjurySeverity(), kInjuryMajor);
    EXPECT_EQ(major.GetInjuryCountdown(), 0);
    EXPECT_EQ(major.GetOnBenchState(), 0);
    EXPECT_EQ(waiting.GetInjuryCountdown(), 4);
    EXPECT_EQ(waiting.GetInjurySeverity(), kInjuryMinor);

    // A countdown at 0 stays there.
    g_matchRecord.clockSeconds = 590;
    TickInjuryRecovery();
    EXPECT_EQ(major.GetInjuryCountdown(), 0);
    EXPECT_EQ(waiting.GetInjuryCountdown(), 3);
}
