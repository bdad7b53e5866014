// The overall score and the style ratings from packed attribute words (all
// fields 0, all fields full, the score limits of the ratings), and the skill
// tests and averages of players and lines.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/lines/LineTables.h"
#include "cmn/ai/ratings/StyleRatings.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using PackedWords = std::uint32_t[kPackedAttributeWords];

// Word w with the six-bit field at bit b set to v.
void SetPackedField(PackedWords& words, int w, int b, std::uint32_t v) { words[w] |= v << b; }

class StyleRatingsTest : public ::testing::Test {
protected:
    StyleRatingsTest()
    {
        std::copy(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), savedPlayers_);
        std::fill(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), nullptr);
    }
    ~StyleRatingsTest() override
    {
        std::copy(std::begin(savedPlayers_), std::end(savedPlayers_), g_aiTeamPlayerTable);
    }

    tPlayer* savedPlayers_[2 * kTeamPlayerCount];
    AITest::KeepLineTables keepLines_;
};

}  // namespace

TEST(StyleRatings, AllFieldsZeroAndAllFieldsFull)
{
    const PackedWords zero = {};
    PackedWords full;
    std::fill(std::begin(full), std::end(full), 0xFFFFFFFFu);
    EXPECT_EQ(ComputeSkaterOverallScore(zero), 0);
    EXPECT_EQ(ComputeSkaterOverallScore(full), 49);  // capped at 49.9

    struct Rating {
        const char* name;
        float (*rate)(const std::uint32_t*);
        float zero, full;
    };
    const Rating ratings[] = {
        {"all-around", RateAllAroundPlayer, 1.001f, 3.999f},
        {"style A", RateSkaterStyleA, 1.001f, 3.999f},
        {"offensive defenseman", RateOffensiveDefenseman, 1.001f, 3.999f},
        {"play maker", RatePlayMaker, 1.001f, 3.999f},
        // Raw 2.5 and 2.23 with a score below 20.
        {"defensive defenseman", RateDefensiveDefenseman, 1.9f, 2.13f},
        {"style C", RateSkaterStyleC, 1.9f, 3.999f},
        // Below 2 the score limit does not matter.
        {"style B", RateSkaterStyleB, 1.7608696f, 3.876087f},
    };
    for (const Rating& r : ratings) {
        EXPECT_NEAR(r.rate(zero), r.zero, 1e-5f) << r.name;
        EXPECT_NEAR(r.rate(full), r.full, 1e-5f) << r.name;
    }
}

TEST(StyleRatings, ScoreLimitsCapHighRawValues)
{
    struct Case {
        std::uint32_t w1at12, w3at6, w4at12, w5at0;
        float styleA, styleB;
    };
    const Case cases[] = {
        // Raw 2.0 at score 19 gives 1.9, at score 20 the value itself.
        {30, 20, 63, 0, 1.9f, 2.673913f},
        {27, 23, 63, 0, 2.0f, 2.8108697f},
        // Raw 3.0 at score 21 gives 2.9; style B uses the limits 12 and 22.
        {50, 50, 63, 0, 2.9f, 2.9f},
        {0, 30, 40, 0, 1.6f, 2.9f},         // score 13, raw 3.13
        {0, 30, 63, 20, 1.6f, 3.1304348f},  // score 22
        {0, 30, 0, 0, 1.6f, 1.9f},          // score 2
    };
    for (const Case& c : cases) {
        PackedWords words = {};
        SetPackedField(words, 1, 12, c.w1at12);
        SetPackedField(words, 3, 6, c.w3at6);
        SetPackedField(words, 4, 12, c.w4at12);
        SetPackedField(words, 5, 0, c.w5at0);
        EXPECT_NEAR(RateSkaterStyleA(words), c.styleA, 1e-5f) << c.w1at12 << ' ' << c.w3at6 << ' ' << c.w4at12;
        EXPECT_NEAR(RateSkaterStyleB(words), c.styleB, 1e-5f) << c.w1at12 << ' ' << c.w3at6 << ' ' << c.w4at12;
    }
}

TEST_F(StyleRatingsTest, PlayerSkillsAndLineAverages)
{
    AITest::Skater skater(2), goalie(18, 0, kActorKindGoalie), other(3), away(21);
    struct Attribute {
        std::int32_t n, value;
    };
    for (const Attribute& a : {Attribute{14, 89}, {5, 90}, {9, 90}, {2, 90}}) skater.SetAttribute(0, a.n, a.value);
    for (const Attribute& a : {Attribute{14, 89}, {2, 90}, {3, 90}, {0, 90}}) goalie.SetAttribute(0, a.n, a.value);
    // Modifier rows do not count.
    skater.SetAttribute(1, 14, 50);
    EXPECT_FALSE(IsHighSkillPlayer(&skater));  // 359
    EXPECT_FALSE(IsHighSkillPlayer(&goalie));
    skater.SetAttribute(0, 14, 90);
    goalie.SetAttribute(0, 14, 90);
    EXPECT_TRUE(IsHighSkillPlayer(&skater));
    EXPECT_TRUE(IsHighSkillPlayer(&goalie));
    // A skater is measured by the skater attributes.
    for (std::int32_t n : {14, 2, 3, 0}) other.SetAttribute(0, n, 90);
    EXPECT_FALSE(IsHighSkillPlayer(&other));

    const std::int32_t six[] = {0, 4, 5, 6, 7, 10};
    for (std::int32_t i = 0; i < 6; ++i) other.SetAttribute(0, six[i], 60 + i);  // 375 in all
    EXPECT_EQ(SixSkillAverage(&other), 62);
    for (std::int32_t n : six) away.SetAttribute(0, n, 80);
    EXPECT_EQ(SixSkillAverage(&away), 80);

    g_aiTeamPlayerTable[3] = &other;
    g_aiTeamPlayerTable[21] = &away;
    AITest::KeepLineTables::Empty();
    EXPECT_EQ(GetLineSkillAverage(0, 1), 0.0f);
    // Entries 0 and 6 are not the line's skaters.
    GetLineTable(0)[1][0] = 21;
    GetLineTable(0)[1][6] = 21;
    EXPECT_EQ(GetLineSkillAverage(0, 1), 0.0f);
    GetLineTable(0)[1][2] = 3;
    GetLineTable(0)[1][5] = 21;
    EXPECT_FLOAT_EQ(GetLineSkillAverage(0, 1), 0.71f);
    // A handle without a player counts as empty.
    GetLineTable(0)[1][3] = 7;
    EXPECT_FLOAT_EQ(GetLineSkillAverage(0, 1), 0.71f);
}
