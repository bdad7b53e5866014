// The skaters' decision terms: the threat score and tests of the threat
// masks, the manpower factor, the play-style and situation terms, speed and
// distance terms, rating blends, the chance of an interception, the depth
// option, the range and approach choices, and the side a shot aims at.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/skaterterms/ThreatTerms.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ThreatTermsTest : public AITest::TeamsFixture {
protected:
    ThreatTermsTest()
    {
        // Points the global puck at the fixture's puck, and puckPointer_ restores it afterwards.
        g_aiPuck = &puck_;
        // Rules 0 means play style 0 until a test calls SetPlayStyle.
        g_gameData.match.rules = 0;
        for (AITest::Skater* player : {&actor_, &mate_, &other_}) {
            player->SetNets(&positiveNet_, &negativeNet_);
            player->SetAttacksPositiveEnd(true);
        }
        // Only the actor gets an AI record here, so tests that need one for mate_ or other_ build
        // their own.
        actor_.SetPlayerAI(&record_);
    }

    // The play style in bits 11-12 of the rules word.
    static void SetPlayStyle(std::uint32_t style) { g_gameData.match.rules = style << 11; }
    void SetDistanceToOpponent(AITest::Skater& player, float d)
    {
        player.GetListNode(tPlayer::kListByAttackedNet).distance = d;
    }
    // The point at distance d in octant n of the actor's heading.
    ZK::Math::Vector3 InOctant(std::int32_t n, float d) const
    {
        const ZK::Math::Vector3& p = actor_.GetBody()->GetPosition();
        const float h = actor_.GetBody()->GetHeading().Value() + static_cast<float>(n) * ZK::Math::kPi / 4.0f;
        return {p.x + d * std::sin(h), 0.0f, p.z + d * std::cos(h)};
    }

    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::Puck puck_;
    AITest::Net positiveNet_{45, 4166.0f};
    AITest::Net negativeNet_{44, -4166.0f};
    AITest::Skater actor_{3};
    AITest::Skater mate_{4};
    AITest::Skater other_{23};
    PlayerAI record_{&actor_};
};

}  // namespace

TEST_F(ThreatTermsTest, ThreatScoreWeighsTheSectorsOfBothMasks)
{
    struct Case {
        std::uint8_t first, second;
        float expected;
    };
    // Single sectors of the first mask score 15, 8 or 7, and a full mask scores 30 = 15 + 8 + 7,
    // yet 0x82 scores no more than 0x01. The second mask adds at most 2.75 + 2 + 0.5 = 5.25,
    // giving 35.25 when both are full.
    const Case cases[] = {
        {0x00, 0x00, 0.0f}, {0x01, 0x00, 15.0f}, {0x82, 0x00, 15.0f}, {0x04, 0x00, 8.0f},
        {0x10, 0x00, 7.0f}, {0xFF, 0x00, 30.0f}, {0x00, 0x80, 2.75f}, {0x00, 0x40, 2.0f},
        {0x00, 0x08, 0.5f}, {0xFF, 0xFF, 35.25f},
    };
    for (const Case& c : cases) {
        record_.SetThreatOctants(0, c.first);
        record_.SetThreatOctants(1, c.second);
        record_.SetThreatOctants(2, 0xFF);  // the outer set does not count
        EXPECT_FLOAT_EQ(ThreatScore(&actor_), c.expected) << int(c.first) << " " << int(c.second);
    }
    // mate_ has no AI record in this fixture, so his score is 0.
    EXPECT_EQ(ThreatScore(&mate_), 0.0f) << "without an AI record";
}

TEST_F(ThreatTermsTest, ImmediateThreatsAndOctantFlags)
{
    struct Case {
        std::uint8_t first, second;
        bool immediate;
    };
    // Any of 0x40, 0x80 or 0x01 in the first mask makes an immediate threat. 0x38, or the second
    // mask alone, does not.
    const Case cases[] = {{0x40, 0x00, true}, {0x80, 0x00, true}, {0x01, 0x00, true},
                          {0x38, 0x00, false}, {0x00, 0xFF, false}};
    for (const Case& c : cases) {
        record_.SetThreatOctants(0, c.first);
        record_.SetThreatOctants(1, c.second);
        EXPECT_EQ(HasImmediateThreat(record_), c.immediate) << int(c.first) << " " << int(c.second);
    }
    // HasOctantFlag reads the first mask and HasOctantFlag2 the second, each through OctantBit.
    // OctantBit yields 0 outside octants 0 to 7, so octant 8 never tests as set.
    record_.SetThreatOctants(0, OctantBit(3));
    record_.SetThreatOctants(1, OctantBit(7));
    EXPECT_TRUE(HasOctantFlag(record_, 3));
    EXPECT_FALSE(HasOctantFlag(record_, 7));
    EXPECT_TRUE(HasOctantFlag2(record_, 7));
    EXPECT_FALSE(HasOctantFlag2(record_, 8));
    EXPECT_EQ(OctantBit(8), 0);
    EXPECT_EQ(OctantBit(-1), 0);
}

TEST_F(ThreatTermsTest, ManpowerFactorFollowsTheSkatersOnTheIce)
{
    struct Case {
        std::uint8_t own, other;
        float expected;
    };
    // Each skater fewer than the other side adds 0.35, and each skater more takes 0.35 away. So 4
    // against 5 gives 1.35, and 5 against 3 gives 1 - 0.7 = 0.3.
    const Case cases[] = {{5, 5, 1.0f}, {4, 5, 1.35f}, {3, 5, 1.7f}, {5, 3, 0.3f}};
    for (const Case& c : cases) {
        home_.SetSkatersOnIce(c.own);
        away_.SetSkatersOnIce(c.other);
        EXPECT_FLOAT_EQ(ManpowerFactor(&actor_), c.expected) << int(c.own) << " against " << int(c.other);
    }
    // The last case leaves home with 5 and away with 3, so the away skater is two short and gets
    // 1.7.
    EXPECT_FLOAT_EQ(ManpowerFactor(&other_), 1.7f) << "the other team's side";
}

TEST_F(ThreatTermsTest, CornerPenaltyByPlayStyleOnTheNegativeSide)
{
    struct Case {
        std::uint32_t style;
        float x;  // attacking +z, own-frame lateral = -x
        float expected;
    };
    // Only styles 1 and 2 penalise, by 20 and 40, and only at x 100 (own-frame lateral -100). x
    // -100 and x 0 give no penalty.
    const Case cases[] = {{0, 100.0f, 0.0f}, {1, 100.0f, -20.0f}, {2, 100.0f, -40.0f},
                          {3, 100.0f, 0.0f}, {1, -100.0f, 0.0f},  {2, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SetPlayStyle(c.style);
        actor_.PlacedBody().Place(c.x, 0.0f, 0.0f);
        record_.UpdateFrames();
        EXPECT_EQ(CornerLateralPenalty(record_), c.expected) << c.style << " " << c.x;
    }
}

TEST_F(ThreatTermsTest, SituationTermsByKindAndPlayStyle)
{
    struct Case {
        std::int32_t kind;
        std::uint32_t style;
        float bonus, weight;
    };
    // Among the kinds tried, 0 and 6 give no bonus, and 7, 9 and 10 give 7 (but 10 gives none
    // under style 2). 11 and 14 give 5, and 15 gives nothing. The weight is 15 for kinds 9 and
    // below and 0 from kind 10.
    const Case cases[] = {
        {0, 0, 0.0f, 15.0f},  {6, 0, 0.0f, 15.0f}, {7, 0, 7.0f, 15.0f}, {9, 1, 7.0f, 15.0f},
        {10, 0, 7.0f, 0.0f},  {10, 2, 0.0f, 0.0f}, {11, 0, 5.0f, 0.0f}, {14, 3, 5.0f, 0.0f},
        {15, 0, 0.0f, 0.0f},
    };
    // The actor carries the puck, since only the carrier gains the bonus.
    puck_.SetCarrierSlot(actor_.GetSlot());
    for (const Case& c : cases) {
        SetPlayStyle(c.style);
        record_.SetAreaCode(c.kind);
        EXPECT_EQ(SituationBonus(record_), c.bonus) << c.kind << " style " << c.style;
        EXPECT_EQ(SituationWeight(record_), c.weight) << c.kind << " style " << c.style;
    }
    puck_.SetCarrierSlot(-1);
    record_.SetAreaCode(8);
    EXPECT_EQ(SituationBonus(record_), 0.0f) << "only the puck carrier gains";

    // A goalie in kind 11 has a weight of 10 under style 0 and loses it under style 1.
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    PlayerAI goalieRecord(&goalie);
    goalieRecord.SetAreaCode(11);
    SetPlayStyle(0);
    EXPECT_EQ(SituationWeight(goalieRecord), 10.0f);
    SetPlayStyle(1);
    EXPECT_EQ(SituationWeight(goalieRecord), 0.0f);
}

TEST_F(ThreatTermsTest, SpeedAndDistanceTerms)
{
    struct SpeedCase {
        float speed, expected;
    };
    // The factor is 1 up to speed 40, then rises 0.25 for every 15 to its cap of 1.5 at 70.
    const SpeedCase speeds[] = {{0.0f, 1.0f}, {40.0f, 1.0f}, {55.0f, 1.25f}, {70.0f, 1.5f}, {90.0f, 1.5f}};
    for (const SpeedCase& c : speeds) {
        actor_.PlacedBody().SetMotion(c.speed);
        EXPECT_FLOAT_EQ(SpeedBoostFactor(&actor_), c.expected) << c.speed;
    }
    struct DistanceCase {
        float distance, expected;
    };
    // From 1000 up the falloff is (distance - 2232) x 0.0005952381 x 5, which is negative below
    // 2232, as at 1000. At 500 the expectation is 10, not that formula's value.
    const DistanceCase distances[] = {{500.0f, 10.0f}, {2232.0f, 0.0f}, {3000.0f, 768.0f * 0.0005952381f * 5.0f},
                                      {1000.0f, -1232.0f * 0.0005952381f * 5.0f}};
    for (const DistanceCase& c : distances) {
        other_.PlacedBody().Place(0.0f, 0.0f, c.distance);
        EXPECT_NEAR(DistanceFalloff(&actor_, &other_), c.expected, 1e-4f) << c.distance;
    }
}

TEST_F(ThreatTermsTest, RatingBlendsStayNearOne)
{
    // With every attribute at 100, each blend is exactly 1.
    for (std::int32_t n = 0; n < tPlayer::kAttributeCount; ++n) actor_.SetAttribute(0, n, 100);
    EXPECT_FLOAT_EQ(RatingBlendA(&actor_), 1.0f);
    EXPECT_FLOAT_EQ(RatingBlendB(&actor_), 1.0f);
    EXPECT_FLOAT_EQ(RatingBlendC(&actor_), 1.0f);
    // Ratings 8 and 10 at the lowest factor, 1/51.
    actor_.SetAttribute(0, 8, 0);
    actor_.SetAttribute(0, 10, 0);
    const float lowest = 1.0f / 51.0f;
    EXPECT_FLOAT_EQ(RatingBlendA(&actor_), 1.0f);
    // A ignores ratings 8 and 10. B averages six factors, two of which fall to 1/51, and weighs
    // that average by 0.05. C uses one of them, weighed by 0.07.
    EXPECT_FLOAT_EQ(RatingBlendB(&actor_), (4.0f + 2.0f * lowest) / 6.0f * 0.05f + 0.95f);
    EXPECT_FLOAT_EQ(RatingBlendC(&actor_), lowest * 0.07f + 0.93f);
    EXPECT_EQ(Max3(1.0f, 3.0f, 2.0f), 3.0f);
    EXPECT_EQ(Max3(-1.0f, -3.0f, -2.0f), -1.0f);
}

TEST_F(ThreatTermsTest, BeyondStickRangeOnlyJustOutOfReachFacingTheNet)
{
    struct Case {
        const char* name;
        float distance, z, heading;
        bool expected;
    };
    // At speed 10 the gap (distance - 144) must lie in (230, 806).
    const Case cases[] = {
        {"just beyond reach", 600.0f, 3000.0f, 0.0f, true},
        {"within reach", 374.0f, 3000.0f, 0.0f, false},
        {"too far", 950.0f, 3000.0f, 0.0f, false},
        {"at the goal line", 600.0f, 4128.0f, 0.0f, false},
        {"net off to the side", 600.0f, 3000.0f, ZK::Math::kPi / 2.0f, false},
    };
    // Speed 10 fixes the gap window given above. 600 leaves a gap of 456, inside it, while 374 and
    // 950 leave 230 and 806, its two excluded ends.
    actor_.PlacedBody().SetMotion(10.0f);
    for (const Case& c : cases) {
        SetDistanceToOpponent(actor_, c.distance);
        actor_.PlacedBody().Place(0.0f, 0.0f, c.z);
        actor_.PlacedBody().SetHeading(c.heading);
        EXPECT_EQ(IsBeyondStickRange(&actor_), c.expected) << c.name;
    }
}

TEST_F(ThreatTermsTest, ShotRangeAndApproachCode)
{
    // The puck is 1500 short of the positive net. The call fails with true and passes with false.
    puck_.PlacedBody().Place(0.0f, 0.0f, 4166.0f - 1500.0f);
    EXPECT_FALSE(ShotRangeTest(true, &actor_));
    EXPECT_TRUE(ShotRangeTest(false, &actor_));

    struct Case {
        float distance;
        std::int32_t puckOctant;
        std::int32_t expected;
    };
    // Distances up to and including 768 give close, and up to 1440 give near. Beyond that, with
    // the puck 500 away, octants 0, 3 and 7 give puck-ahead, and 4 and 5 give none.
    const Case cases[] = {
        {700.0f, 4, kApproachClose},  {768.0f, 4, kApproachClose},     {1000.0f, 4, kApproachNear},
        {1440.0f, 4, kApproachNear},  {2000.0f, 0, kApproachPuckAhead}, {2000.0f, 3, kApproachPuckAhead},
        {2000.0f, 7, kApproachPuckAhead}, {2000.0f, 4, kApproachNone},  {2000.0f, 5, kApproachNone},
    };
    actor_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SetDistanceToOpponent(actor_, c.distance);
        puck_.PlacedBody().Place(InOctant(c.puckOctant, 500.0f).x, 0.0f, InOctant(c.puckOctant, 500.0f).z);
        EXPECT_EQ(ChooseApproachCode(&actor_), c.expected) << c.distance << " octant " << c.puckOctant;
    }
}

TEST_F(ThreatTermsTest, NearbyAttackersAreSkatersCloseToTheirOpponentShortOfTheGoalLine)
{
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    PlayerAI mateRecord(&mate_), otherRecord(&other_);
    mate_.SetPlayerAI(&mateRecord);
    // The goalie is on the actor's line-up at the same distance yet is never counted. other_ sits
    // on the away line-up.
    ListPlayers(homeLineup_, 0, {&goalie, &actor_, &mate_});
    ListPlayers(awayLineup_, 0, {&other_});
    for (AITest::Skater* player : {&actor_, &mate_, &goalie, &other_}) SetDistanceToOpponent(*player, 800.0f);
    actor_.PlacedBody().Place(0.0f, 0.0f, 3000.0f);
    mate_.PlacedBody().Place(0.0f, 0.0f, 4200.0f);
    record_.UpdateFrames();
    mateRecord.UpdateFrames();
    EXPECT_EQ(CountNearbyAttackers(&actor_), 1) << "the mate is past the goal line";
    mate_.PlacedBody().Place(0.0f, 0.0f, 4000.0f);
    mateRecord.UpdateFrames();
    EXPECT_EQ(CountNearbyAttackers(&actor_), 2);
    // At 865 the actor drops out of his own count, leaving only the mate.
    SetDistanceToOpponent(actor_, 865.0f);
    EXPECT_EQ(CountNearbyAttackers(&actor_), 1);
}

TEST_F(ThreatTermsTest, InterceptChanceByRatingControlAndSide)
{
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    // The controller counts have no KeepGlobal, so they are saved here and restored by hand at the
    // end.
    std::uint8_t savedControllers[2] = {g_humanControllerCount[0], g_humanControllerCount[1]};
    g_aiTuning.passIntercept[0] = 0.8f;  // a side a person controls
    g_aiTuning.passIntercept[1] = 0.4f;
    g_aiTuning.interceptWeight = 0.5f;
    g_humanControllerCount[0] = g_humanControllerCount[1] = 0;
    const float lowest = 1.0f / 51.0f;
    // With rating 8 at 100, the AI side's 0.4 is scaled by interceptWeight 0.5. At rating 0 that
    // weight grows by (1 - 1/51) x 0.5 toward 1.
    actor_.SetAttribute(0, 8, 100);
    EXPECT_FLOAT_EQ(InterceptChance(&actor_, &other_), 0.4f * 0.5f);
    actor_.SetAttribute(0, 8, 0);
    EXPECT_FLOAT_EQ(InterceptChance(&actor_, &other_), 0.4f * (0.5f + (1.0f - lowest) * 0.5f));
    actor_.SetAttribute(0, 8, 100);
    // Giving the actor controller index 0 multiplies the result by 0.67. The 0.2 is 0.4 x 0.5.
    actor_.SetControllerIndex(0);
    EXPECT_FLOAT_EQ(InterceptChance(&actor_, &other_), 0.2f * 0.67f);
    other_.SetControllerIndex(1);
    // With other_ on index 1 and that index counting one person, the expectation uses
    // passIntercept[0] and a further 1.5: 0.8 x 0.5 x 0.67 x 1.5.
    g_humanControllerCount[1] = 1;
    EXPECT_FLOAT_EQ(InterceptChance(&actor_, &other_), 0.8f * 0.5f * 0.67f * 1.5f);
    // The result is held to the range 0 to 1, as the tuning values 5 and -1 show.
    g_aiTuning.passIntercept[0] = 5.0f;
    EXPECT_EQ(InterceptChance(&actor_, &other_), 1.0f);
    g_aiTuning.passIntercept[0] = -1.0f;
    EXPECT_EQ(InterceptChance(&actor_, &other_), 0.0f);
    g_humanControllerCount[0] = savedControllers[0];
    g_humanControllerCount[1] = savedControllers[1];
}

TEST_F(ThreatTermsTest, DepthOptionInTheOwnHalfAndTheNeutralZone)
{
    struct Case {
        float z;
        std::uint8_t playKind;
        std::int32_t kind;
        float weight;
    };
    // Below z 0 the option is kind 1, and at z 0 and above it is kind 2. A nonzero play kind
    // lowers the weight from 0.22 to 0.1.
    const Case cases[] = {{-100.0f, 0, 1, 0.22f}, {-100.0f, 1, 1, 0.1f}, {1000.0f, 0, 2, 0.22f}, {0.0f, 2, 2, 0.1f}};
    for (const Case& c : cases) {
        actor_.PlacedBody().Place(0.0f, 0.0f, c.z);
        record_.UpdateFrames();
        record_.SetPlayKind(c.playKind);
        DepthOption option{};
        EvaluateDepthOption(&actor_, &option);
        EXPECT_EQ(option.kind, c.kind) << c.z;
        EXPECT_FLOAT_EQ(option.weight, c.weight) << c.z;
    }
}

TEST_F(ThreatTermsTest, DepthOptionInTheOffensiveZone)
{
    for (std::int32_t n = 0; n < tPlayer::kAttributeCount; ++n) actor_.SetAttribute(0, n, 100);
    const auto evaluate = [this](float z, float heading, float distance) {
        actor_.PlacedBody().Place(0.0f, 0.0f, z);
        actor_.PlacedBody().SetHeading(heading);
        record_.UpdateFrames();
        SetDistanceToOpponent(actor_, distance);
        DepthOption option{};
        EvaluateDepthOption(&actor_, &option);
        return option;
    };
    // Without the puck the weight is 0. Equal ratings give kind 2 unless the opponent is close, as
    // at distance 1000.
    DepthOption option = evaluate(2000.0f, 0.0f, 3000.0f);
    EXPECT_EQ(option.weight, 0.0f) << "without the puck";
    EXPECT_EQ(option.kind, 2) << "equal ratings move on";
    EXPECT_EQ(evaluate(2000.0f, 0.0f, 1000.0f).kind, 1) << "close to the opponent";

    puck_.SetCarrierSlot(actor_.GetSlot());
    option = evaluate(2000.0f, 0.0f, 3000.0f);
    // With the puck the weight is (3000 - 768) x 0.00013888889 = 0.31.
    EXPECT_FLOAT_EQ(option.weight, 2232.0f * 0.00013888889f);
    EXPECT_EQ(option.kind, 2);
    // Facing back toward the blue line removes the weight only when he is less than 576 in, as the
    // messages state. Facing in keeps the weight.
    EXPECT_EQ(evaluate(1500.0f, ZK::Math::kPi, 3000.0f).weight, 0.0f) << "just in, facing the blue line";
    EXPECT_FLOAT_EQ(evaluate(1500.0f, 0.0f, 3000.0f).weight, 2232.0f * 0.00013888889f) << "facing in";
    EXPECT_FLOAT_EQ(evaluate(1950.0f, ZK::Math::kPi, 3000.0f).weight, 2232.0f * 0.00013888889f) << "576 or more in";

    // Dropping ratings 6 and 7 to 0 lets ratings 4 and 5 win, which switches the kind to 1.
    actor_.SetAttribute(0, 6, 0);
    actor_.SetAttribute(0, 7, 0);
    EXPECT_EQ(evaluate(2000.0f, 0.0f, 3000.0f).kind, 1) << "ratings 4 and 5 outweigh 6 and 7";
}

TEST_F(ThreatTermsTest, ShotSideOffsetByHandAndAttackEnd)
{
    // 168 + d x 0.00034722223 x 1056: 696 at 1440.
    ZK::Math::Vector3 point{};
    SetDistanceToOpponent(actor_, 1440.0f);
    // The point lies on the net's line at z 4166, offset in x to the side of the actor's hand.
    ShotSideOffset(&actor_, &point);
    EXPECT_NEAR(point.x, 696.0f, 1e-3f);
    EXPECT_EQ(point.z, 4166.0f);
    AITest::Skater rightHanded(7, 1);
    rightHanded.SetNets(&positiveNet_, &negativeNet_);
    rightHanded.SetAttacksPositiveEnd(true);
    // The right-handed skater's offset mirrors to -696. Attacking the negative end mirrors it
    // back, so at distance 0 it is +168.
    ShotSideOffsetAtDistance(&rightHanded, 1440.0f, &point);
    EXPECT_NEAR(point.x, -696.0f, 1e-3f);
    rightHanded.SetAttacksPositiveEnd(false);
    ShotSideOffsetAtDistance(&rightHanded, 0.0f, &point);
    EXPECT_NEAR(point.x, 168.0f, 1e-3f);

    actor_.PlacedBody().Place(100.0f, 0.0f, 2000.0f);
    puck_.PlacedBody().Place(100.0f, 0.0f, 3000.0f);
    // From the puck, the distance used is the 1000 from the actor to the puck, and the point takes
    // the puck's z.
    ShotSideOffsetFromPuck(&actor_, &point);
    EXPECT_NEAR(point.x, 100.0f + 168.0f + 1000.0f * 0.00034722223f * 1056.0f, 1e-3f);
    EXPECT_EQ(point.z, 3000.0f);
    // The slot entry is saved and restored around this part. Mapping it to other_ lets the carrier
    // slot resolve, and the carrier's position, 500 from the actor, then replaces the puck's.
    CAIObject* saved = g_aiActorSlotTable[other_.GetSlot()];
    g_aiActorSlotTable[other_.GetSlot()] = &other_;
    other_.PlacedBody().Place(100.0f, 0.0f, 2500.0f);
    puck_.SetCarrierSlot(other_.GetSlot());
    ShotSideOffsetFromPuck(&actor_, &point);
    EXPECT_NEAR(point.x, 100.0f + 168.0f + 500.0f * 0.00034722223f * 1056.0f, 1e-3f);
    EXPECT_EQ(point.z, 2500.0f) << "the carrier's position";
    g_aiActorSlotTable[other_.GetSlot()] = saved;
}
