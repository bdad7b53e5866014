// Zone weights by the squared distance from the zone's point: the falloff
// from the inner radius, the zone's limit, the indexed radii and the choice
// by index; and the lane policy of the line rules that weighs them.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/skaterterms/ZoneTerms.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

// Every test here starts from inner radius 100 and falloff 40000. tuning_ holds g_aiTuning through
// AITest::KeepGlobal, and zone_ sits at the origin with limit 1000, so a weight depends only on
// how far At puts the actor along x.
class ZoneTermsTest : public ::testing::Test {
protected:
    ZoneTermsTest()
    {
        // The inner radius enters squared: 100 gives 10000, the value subtracted in the expected
        // falloff fractions below.
        g_aiTuning.zoneInnerRadius = 100.0f;
        g_aiTuning.zoneFalloff = 40000.0f;  // compared with the squared distance
    }
    // Moves the actor to (distance, 0, 0), so its squared distance from the zone point is distance
    // squared (150 gives 22500), and returns the zone weight for the given radius index.
    float At(float distance, std::int32_t index)
    {
        actor_.PlacedBody().Place(distance, 0.0f, 0.0f);
        return ZoneWeight(zone_, &actor_, index);
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::Skater actor_{2};
    // The point is at the origin and the limit is 1000, followed by four radius pairs. The indexed
    // test reads index 1 against the pair {300, 500}.
    ZoneFalloffRecord zone_{{0.0f, 0.0f, 0.0f}, 1000.0f, {{300.0f, 500.0f}, {0.0f, 100.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}};
};

}  // namespace

TEST_F(ZoneTermsTest, FalloffRisesFromTheInnerRadiusAndStopsAtTheLimit)
{
    EXPECT_EQ(At(50.0f, 0), 0.0f) << "inside the inner radius";
    // 150 squared is 22500, above the inner 10000 and below the falloff 40000, so the weight is
    // the fraction 12500 / (40000 * 40000 - 10000), about 7.8e-6.
    EXPECT_FLOAT_EQ(At(150.0f, 0), (22500.0f - 10000.0f) / (40000.0f * 40000.0f - 10000.0f));
    // 200 squared equals the falloff value 40000, the first distance here that weighs a full 1.
    EXPECT_EQ(At(200.0f, 0), 1.0f) << "from the falloff value on";
    EXPECT_EQ(At(1000.0f, 0), 1.0f) << "at the limit";
    // The limit 1000 is inclusive: 1000 still weighs 1, while half a unit past it drops to 0.
    EXPECT_EQ(At(1000.5f, 0), 0.0f) << "beyond the limit";
}

TEST_F(ZoneTermsTest, IndexedRadiiAndTheChoiceByIndex)
{
    EXPECT_EQ(At(600.0f, 1), 1.0f) << "beyond the first pair's outer radius";
    // 400 lies between 300 and 500, and 400 squared, 160000, already exceeds the falloff 40000, so
    // the falloff weight there is 1 too.
    EXPECT_EQ(At(400.0f, 1), 1.0f) << "inside it the falloff counts";
    EXPECT_EQ(At(50.0f, 1), 0.0f);
    // 5000 is far past zone_'s limit of 1000, yet index 2 weighs 1, so the limit does not cut off
    // this indexed radius.
    EXPECT_EQ(At(5000.0f, 2), 1.0f) << "no limit for the indexed radii";
    // Indices 5 and -1 fall outside the four pairs and give 0.
    EXPECT_EQ(At(400.0f, 5), 0.0f);
    EXPECT_EQ(At(400.0f, -1), 0.0f);
}

namespace {

// The actor and the other player, who stands 600 from the zone (weight 1).
class LanePolicyTest : public ZoneTermsTest {
protected:
    // With the rules cleared, both skaters get net_ as their first net and their own PlayerAI
    // records. The cases then set the actor's area code on actorRecord_ and refresh otherRecord_
    // after each move.
    LanePolicyTest()
    {
        g_gameData.match.rules = 0;
        for (AITest::Skater* player : {&actor_, &other_}) player->SetNets(&net_, nullptr);
        actor_.SetPlayerAI(&actorRecord_);
        other_.SetPlayerAI(&otherRecord_);
    }
    // Keeps the other player 600 from the zone point by moving the point to the same z. Its own
    // zone weight therefore stays 1, and any 0 in the cases comes from the rules alone.
    void PutOther(float z)
    {
        other_.PlacedBody().Place(600.0f, 0.0f, z);
        otherRecord_.UpdateFrames();
        zone_.point = {0.0f, 0.0f, z};
    }

    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    // The net sits at z 4166 with id 45. The z values in the cases run along the same axis.
    AITest::Net net_{45, 4166.0f};
    AITest::Skater other_{4};
    PlayerAI actorRecord_{&actor_};
    PlayerAI otherRecord_{&other_};
};

}  // namespace

TEST_F(LanePolicyTest, TheLineRulesRuleOutReceiversPastTheirLine)
{
    struct Case {
        const char* name;
        std::uint32_t rules;
        std::int32_t kind;
        float otherZ;
        float expected;
    };
    // Cases straddle each line by one unit: z 1348 and 1349 for the blue-line rules, 24 and 25 for
    // the centre-line rule. Kinds 6, 10 and 15 check which area codes a rule covers, and 0x600
    // sets both blue-line bits.
    const Case cases[] = {
        {"no rules", 0, 12, 2000.0f, 1.0f},
        {"blue-line rules, kind 7, past the blue line", 0x200, 7, 1349.0f, 0.0f},
        {"blue-line rules, kind 7, on it", 0x400, 7, 1348.0f, 1.0f},
        {"blue-line rules, kind 6", 0x600, 6, 2000.0f, 1.0f},
        {"centre-line rule, kind 11, past the centre", 0x2000, 11, 25.0f, 0.0f},
        {"centre-line rule, kind 14, short of it", 0x2000, 14, 24.0f, 1.0f},
        {"centre-line rule, kind 10", 0x2000, 10, 500.0f, 1.0f},
        {"centre-line rule, kind 15", 0x2000, 15, 500.0f, 1.0f},
        {"blue-line rules reach kind 15", 0x600, 15, 2000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        g_gameData.match.rules = c.rules;
        // The outcome depends on the actor's area code, set here, and on the other player's z, set
        // next.
        actorRecord_.SetAreaCode(c.kind);
        PutOther(c.otherZ);
        EXPECT_EQ(LanePolicy(&actor_, &other_), c.expected) << c.name;
        // Under kLanePolicyRules the weight equals the policy, because the other's zone weight is
        // 1. kLanePolicyOpen ignores the rules and stays 1.
        EXPECT_EQ(ZoneWeightWithPolicy(&actor_, &other_, zone_, 0, kLanePolicyRules), c.expected) << c.name;
        EXPECT_EQ(ZoneWeightWithPolicy(&actor_, &other_, zone_, 0, kLanePolicyOpen), 1.0f) << c.name;
        EXPECT_EQ(LanePolicyOpen(&actor_, &other_), 1.0f);
    }
    // With the rules cleared and the zone back at the origin, placing the other at 150 makes the
    // result its own falloff weight. This is the same fraction as in the falloff test, so the
    // policy weighs the other player's distance, not the actor's.
    g_gameData.match.rules = 0;
    zone_.point = {0.0f, 0.0f, 0.0f};
    other_.PlacedBody().Place(150.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(ZoneWeightWithPolicy(&actor_, &other_, zone_, 0, kLanePolicyRules),
                    (22500.0f - 10000.0f) / (40000.0f * 40000.0f - 10000.0f))
        << "the other's own zone weight";
}
