// The skaters' option scores: the option tables by position kind and their
// cut beyond the goal line, the carrier's option and skill scores, the
// support score, and the angle and option scores of a pass receiver.
#include "cmn/ai/skaterterms/OptionScores.h"
#include "cmn/ai/skaterterms/SkaterTermsFixture.h"

#include <gtest/gtest.h>

namespace {

// The position kind given to both skaters; Entry writes the table row for this kind.
constexpr std::int32_t kKind = 2;

class OptionScoresTest : public AITest::SkaterTermsFixture {
protected:
    OptionScoresTest()
    {
        for (AITest::Skater* player : {&actor_, &mate_}) player->GetRoleRecord().positionCode = kKind;
        // With the frame at 1000, a face-off at 971 is 29 frames old and one at 970 is 30.
        g_matchRecord.frameCounter = 1000;
        // This is the k = 0.5 that scales every carrier option score below.
        g_aiTuning.carrierWeight = 0.5f;
    }
    // Rows are kPositionOptions wide, one row per kind. A reference is returned so the tests can
    // write the tuning table in place.
    static float& Entry(float (&table)[CAITuning::kPositionTableSize], std::int32_t option)
    {
        return table[kKind * CAITuning::kPositionOptions + option];
    }
};

}  // namespace

TEST_F(OptionScoresTest, TablesAreReadByPositionKindAndOption)
{
    Entry(g_aiTuning.positionOptionTable, 3) = 7.5f;
    Entry(g_aiTuning.positionOptionTableB, 3) = 4.0f;
    Entry(g_aiTuning.positionOptionTableC, 4) = 2.5f;  // one entry on
    EXPECT_EQ(PositionTable(record_, 3), 7.5f);
    EXPECT_EQ(PositionTableB(record_, 3), 4.0f);
    EXPECT_EQ(PositionTableC(record_, 3), 2.5f);
    // Unset entries read 0. Option 6, a kind equal to kPositionKinds, and kind -1 all fall outside
    // the table and also give 0.
    EXPECT_EQ(PositionTable(record_, 2), 0.0f);
    EXPECT_EQ(PositionTable(record_, 6), 0.0f) << "no option 6";
    actor_.GetRoleRecord().positionCode = CAITuning::kPositionKinds;
    EXPECT_EQ(PositionTable(record_, 3), 0.0f) << "a kind past the table";
    actor_.GetRoleRecord().positionCode = -1;
    EXPECT_EQ(PositionTable(record_, 3), 0.0f);
}

TEST_F(OptionScoresTest, ThePositionTableIsCutForADeepSkaterWithoutThePuckBeyondTheGoalLine)
{
    Entry(g_aiTuning.positionOptionTable, 1) = 9.0f;
    struct Case {
        const char* name;
        float depth, puckZ;
        bool carrier;
        float expected;
    };
    const Case cases[] = {
        {"deep, the puck behind the net", 2000.0f, 4200.0f, false, 0.0f},
        {"deep, the puck behind the other net", 2000.0f, -4200.0f, false, 0.0f},
        {"deep, carrying", 2000.0f, 4200.0f, true, 9.0f},
        {"short of the blue line", 1324.0f, 4200.0f, false, 9.0f},
        {"the puck on the goal line", 2000.0f, 4176.0f, false, 9.0f},
    };
    for (const Case& c : cases) {
        // Only the skater deep at 2000, without the puck, with the puck at z 4200 behind either
        // net, loses the 9. Carrying the puck, a depth of 1324, or the puck at 4176 each keep it.
        Put(actor_, 0.0f, c.depth);
        puck_.PlacedBody().Place(0.0f, 0.0f, c.puckZ);
        puck_.SetCarrierSlot(c.carrier ? actor_.GetSlot() : -1);
        EXPECT_EQ(PositionTable(record_, 1), c.expected) << c.name;
    }
}

TEST_F(OptionScoresTest, CarrierOptionByFaceoffComparisonWordPlayStyleAndManpower)
{
    Entry(g_aiTuning.positionOptionTable, 1) = 10.0f;
    puck_.SetCarrierSlot(actor_.GetSlot());
    record_.SetAreaCode(8);  // situation bonus 7 for the carrier
    struct Case {
        const char* name;
        std::uint32_t style;
        float x, z;
        std::uint16_t word;
        std::uint8_t own, opponents;
        float expected;
    };
    // Attacking +z the own-frame lateral is -x; k = 0.5.
    const Case cases[] = {
        {"deep, style 0", 0, 100.0f, 2000.0f, 0, 5, 5, 5.0f},
        {"deep, style 1 on the negative side", 1, 100.0f, 2000.0f, 0, 5, 5, -5.0f},
        {"deep, style 1 on the positive side", 1, -100.0f, 2000.0f, 0, 5, 5, 5.0f},
        {"deep, style 1 on the power play", 1, 100.0f, 2000.0f, 0, 5, 4, 0.65f * -10.0f * 0.5f},
        {"short-handed, style 1", 1, 100.0f, 2000.0f, 0, 4, 5, 1.35f * 10.0f * 0.5f},
        {"neutral zone, word 0", 0, 0.0f, 500.0f, 0x0000, 5, 5, -20.0f},
        {"neutral zone, high byte above", 0, 0.0f, 500.0f, 0x0201, 5, 5, 8.5f},
        {"neutral zone, high byte below", 0, 0.0f, 500.0f, 0x0102, 5, 5, -20.0f},
        {"neutral zone, equal bytes", 0, 0.0f, 500.0f, 0x0303, 5, 5, -20.0f},
        {"own half, style 2", 2, 0.0f, -500.0f, 0, 5, 5, 0.5f * (-40.0f - 40.0f)},
        {"own half, style 2 short-handed", 2, 0.0f, -500.0f, 0, 4, 5, 1.35f * -40.0f * 0.5f},
    };
    // Deep with style 0, the score is 10 x 0.5 = 5. Style 1 signs it by the own-frame lateral
    // side, x 100 being the negative side. On the power play it is scaled by 0.65, and
    // short-handed by 1.35.
    for (const Case& c : cases) {
        SetPlayStyle(c.style);
        Put(actor_, c.x, c.z);
        // In the neutral zone, only a high byte strictly above the low byte (0x0201) lifts the
        // score from -20 to 8.5; a lower or equal high byte leaves it at -20.
        g_matchAIGlobals.comparisonWord = c.word;
        home_.SetSkatersOnIce(c.own);
        away_.SetSkatersOnIce(c.opponents);
        EXPECT_FLOAT_EQ(CarrierOptionScore(1, &actor_), c.expected) << c.name;
    }
    // Octant bit 0 of threat set 0 adds 15 before the 0.5 scale: (10 + 15) x 0.5 = 12.5.
    record_.SetThreatOctants(0, 0x01);
    SetPlayStyle(0);
    Put(actor_, 0.0f, 2000.0f);
    home_.SetSkatersOnIce(5);
    away_.SetSkatersOnIce(5);
    EXPECT_FLOAT_EQ(CarrierOptionScore(1, &actor_), (10.0f + 15.0f) * 0.5f) << "the threat counts";

    g_matchAIGlobals.faceoff.time = 971;
    // Within 29 frames of the face-off, the option is shut with -9999. From 30 frames on, the
    // threat score of 12.5 returns.
    EXPECT_EQ(CarrierOptionScore(1, &actor_), -9999.0f) << "29 frames after the face-off";
    g_matchAIGlobals.faceoff.time = 970;
    EXPECT_FLOAT_EQ(CarrierOptionScore(1, &actor_), 12.5f) << "30 frames after";
}

TEST_F(OptionScoresTest, CarrierSkillByModeBitPlaceAndHandOff)
{
    // Both skaters rate 100, and the actor's hand-off ability is 0.4. Without the puck his score
    // is the plain 100. As carrier it is 120, and 132 (120 x 1.1) when he is first in the lineup
    // list with the mode bit on.
    Rate(actor_, 100);
    Rate(mate_, 100);
    actor_.SetHandOffAbility(0.4f);
    actor_.SetModeBit(true);
    EXPECT_FLOAT_EQ(CarrierSkillScore(&actor_), 100.0f) << "without the puck";
    puck_.SetCarrierSlot(actor_.GetSlot());
    ListPlayers(homeLineup_, 0, {&mate_, &actor_});
    EXPECT_FLOAT_EQ(CarrierSkillScore(&actor_), 120.0f) << "not first in the depth order";
    ListPlayers(homeLineup_, 0, {&actor_, &mate_});
    EXPECT_FLOAT_EQ(CarrierSkillScore(&actor_), 132.0f);
    actor_.SetModeBit(false);
    EXPECT_FLOAT_EQ(CarrierSkillScore(&actor_), 120.0f) << "without the mode bit";
    Rate(actor_, 0);
    actor_.SetHandOffAbility(0.0f);
    // With the rating and hand-off ability both at 0, the score keeps 0.95 plus 0.05/51 of the
    // 100.
    EXPECT_FLOAT_EQ(CarrierSkillScore(&actor_), 100.0f * (0.05f / 51.0f + 0.95f));
}

TEST_F(OptionScoresTest, SupportScoreWeighsThreatAndTableByRatingEight)
{
    Entry(g_aiTuning.positionOptionTable, 2) = 5.0f;
    // A table entry of 5 and one threat octant give 20 when attribute 8 is 100. At 0, the score
    // falls to about 93 percent of that.
    record_.SetThreatOctants(0, 0x01);
    actor_.SetAttribute(0, 8, 100);
    EXPECT_FLOAT_EQ(SupportScore(2, &actor_), 20.0f);
    actor_.SetAttribute(0, 8, 0);
    EXPECT_FLOAT_EQ(SupportScore(2, &actor_), 20.0f * (0.07f / 51.0f + 0.93f));
}

TEST_F(OptionScoresTest, ReceiverAngleByTheOctantsBetweenThePair)
{
    // The carrier behind the receiver, both heading for the attacked net:
    // the carrier sees him in octant 0 (10.5), he sees the carrier in 4
    // (7.5).
    Put(actor_, 0.0f, -1000.0f);
    Put(mate_, 0.0f, 0.0f);
    // Option 0 sums the two octant values, 10.5 + 7.5 = 18. Options 3 and 5 scale that by 0.92
    // when the receiver faces the net. Option 4, with the net at his side, gives (10.5 + 8.7) x
    // 0.96.
    struct Case {
        const char* name;
        std::int32_t kind, option;
        float receiverHeading;
        float expected;
    };
    const Case cases[] = {
        {"option 0", 0, 0, 0.0f, 18.0f},
        {"option 3 facing the net", 0, 3, 0.0f, 18.0f * 0.92f},
        {"option 5 facing the net", 0, 5, 0.0f, 18.0f * 0.92f},
        {"option 4 with the net at his side", 0, 4, kPi / 2.0f, (10.5f + 8.7f) * 0.96f},
        {"kind 11 facing the net", 11, 0, 0.0f, 0.0f},
        {"kind 14 facing the net", 14, 3, 0.0f, 0.0f},
        {"kind 11 turned away", 11, 3, kPi, 10.5f + 9.2f},
        {"kind 12 facing the net", 12, 0, 0.0f, 18.0f},
    };
    for (const Case& c : cases) {
        mate_.PlacedBody().SetHeading(c.receiverHeading);
        // Area kinds 11 and 14 score 0 when facing the net. Kind 11 turned away scores 10.5 + 9.2,
        // and kind 12 is not cut.
        mateRecord_.SetAreaCode(c.kind);
        EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, c.option), c.expected) << c.name;
    }
    actor_.PlacedBody().SetHeading(kPi);
    mate_.PlacedBody().SetHeading(0.0f);
    mateRecord_.SetAreaCode(0);
    EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, 0), 7.5f) << "the carrier turned away sees him behind";
}

TEST_F(OptionScoresTest, AReceiverInsideTheBlueLinesIsCrowdedByATeammateAndAWall)
{
    // Teammates within 300 of the receiver count. other_ is on the away lineup and never counts,
    // and the carrier is 1000 away.
    g_aiTuning.receiverTeammateRange = 300.0f;
    Put(actor_, 1500.0f, -1000.0f);
    Put(mate_, 1500.0f, 0.0f);
    Put(other_, 1500.0f, 200.0f);  // not a teammate
    AITest::Skater second(5);
    second.PlacedBody().Place(1500.0f, 0.0f, 250.0f);
    mate_.CacheNearestSurface(500.0f);
    ListPlayers(homeLineup_, 0, {&actor_, &mate_});
    ListPlayers(awayLineup_, 0, {&other_});
    EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, 0), 18.0f) << "the carrier is too far";
    ListPlayers(homeLineup_, 0, {&actor_, &mate_, &second});
    // With a teammate 250 away and the nearest surface at 500, the score drops from 18 to 8. A
    // surface at 720 restores 18.
    EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, 0), 8.0f);
    mate_.CacheNearestSurface(720.0f);
    EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, 0), 18.0f) << "the wall is 720 away";
    mate_.CacheNearestSurface(500.0f);
    Put(mate_, 1500.0f, 1324.0f);
    Put(actor_, 1500.0f, 324.0f);
    second.PlacedBody().Place(1500.0f, 0.0f, 1500.0f);
    // At z 1324, on the blue line, a teammate 176 away crowds nothing, so the crowding holds only
    // strictly inside the lines.
    EXPECT_FLOAT_EQ(ReceiverAngleScore(&mate_, &actor_, 0), 18.0f) << "on the blue line";
}

TEST_F(OptionScoresTest, ReceiverOptionByDepthLimitAndCrease)
{
    Rate(mate_, 100);  // rating blend B 1.0
    Entry(g_aiTuning.positionOptionTableB, 0) = 2.0f;
    Entry(g_aiTuning.positionOptionTableB, 3) = 2.0f;
    Entry(g_aiTuning.positionOptionTableB, 5) = 2.0f;
    // The carrier 1000 behind the receiver: angle score 18, distance
    // falloff (1000 - 552 - 1680) x 0.0005952381 x 5.
    const float falloff = (1000.0f - 552.0f - 1680.0f) * 0.0005952381f * 5.0f;
    // The falloff is (1000 - 2232) x 0.0005952381 x 5, about -3.67. Subtracting it adds about
    // 3.67, so open is about 23.67.
    const float open = 2.0f + 18.0f - falloff;
    struct Case {
        const char* name;
        std::int32_t option;
        float receiverZ, carrierZ;
        float expected;
    };
    const Case cases[] = {
        {"option 0 beyond the blue line", 0, 2500.0f, 1500.0f, open},
        {"option 0 short of it", 0, 1300.0f, 300.0f, 0.0f},
        {"option 3 beyond the blue line", 3, 2500.0f, 1500.0f, 2.0f + 18.0f * 0.92f - falloff},
        {"option 3 short of it", 3, 1300.0f, 300.0f, 0.0f},
        {"option 5 short of the blue line", 5, 1000.0f, 0.0f, 2.0f + 18.0f * 0.92f - falloff},
    };
    // Options 0 and 3 score 0 with the receiver at 1300, short of the blue line, while option 5
    // still scores with the receiver at 1000.
    for (const Case& c : cases) {
        Put(mate_, 0.0f, c.receiverZ);
        Put(actor_, 0.0f, c.carrierZ);
        EXPECT_NEAR(ReceiverOptionScore(c.option, &mate_, &actor_), c.expected, 1e-4f) << c.name;
    }
}

TEST_F(OptionScoresTest, AReceiverOptionIsCutWhenTheCarrierIsDeeperThanItsLimit)
{
    Rate(mate_, 100);
    // Carrier ahead of the receiver: he sees him in octant 4 (0), is seen in
    // octant 0 (9.2); option 3 scales by 0.92; a falloff of 10 when close.
    Put(mate_, 0.0f, 2000.0f);
    Put(actor_, 0.0f, 2400.0f);
    // Option 3 is cut once the carrier is more than 1200 deeper: 1201 gives 0. Option 5 is cut
    // beyond 312: 313 gives 0, while 312 still scores.
    EXPECT_NEAR(ReceiverOptionScore(3, &mate_, &actor_), 9.2f * 0.92f - 10.0f, 1e-4f) << "within 1200";
    Put(actor_, 0.0f, 3201.0f);
    EXPECT_EQ(ReceiverOptionScore(3, &mate_, &actor_), 0.0f) << "1201 deeper";
    Put(actor_, 0.0f, 2313.0f);
    EXPECT_EQ(ReceiverOptionScore(5, &mate_, &actor_), 0.0f) << "313 deeper";
    Put(actor_, 0.0f, 2312.0f);
    EXPECT_NEAR(ReceiverOptionScore(5, &mate_, &actor_), 9.2f * 0.92f - 10.0f, 1e-4f) << "312 deeper";
    mateRecord_.SetThreatOctants(1, 0x01);  // the carrier in his middle set: the pair may check
    // The middle-set threat takes a further 2 and 2.75 off the option 5 score.
    EXPECT_NEAR(ReceiverOptionScore(5, &mate_, &actor_), 9.2f * 0.92f - 10.0f - 2.0f - 2.75f, 1e-4f);
    Put(actor_, 0.0f, 3000.0f);
    // Option 0 keeps scoring with the carrier 1000 deeper. The 2.75 is still taken, and the
    // distance falloff, (1000 - 2232) x 0.0005952381 x 5 or about -3.67, is subtracted.
    EXPECT_NEAR(ReceiverOptionScore(0, &mate_, &actor_), 9.2f - 2.75f - (1000.0f - 2232.0f) * 0.0005952381f * 5.0f,
                1e-4f)
        << "no limit for option 0";
}

TEST_F(OptionScoresTest, AnOptionFourPassAcrossTheCreaseIsWorthNothing)
{
    Rate(mate_, 100);
    // Receiver and carrier at x ±400 and z 4000 put the pass across the crease; moved to z 3800,
    // they are in front of it.
    Put(mate_, 400.0f, 4000.0f);
    Put(actor_, -400.0f, 4000.0f);
    EXPECT_EQ(ReceiverOptionScore(4, &mate_, &actor_), 0.0f) << "across the crease";
    EXPECT_NE(ReceiverOptionScore(5, &mate_, &actor_), 0.0f) << "only option 4 looks at the crease";
    Put(actor_, -400.0f, 3800.0f);
    Put(mate_, 400.0f, 3800.0f);
    EXPECT_NE(ReceiverOptionScore(4, &mate_, &actor_), 0.0f) << "in front of it";
    mate_.SetAttacksPositiveEnd(false);
    // Attacking the negative end, the mirrored pass at z -4000 is cut at that end's crease.
    mate_.SetNets(&negativeNet_, &positiveNet_);
    Put(mate_, 400.0f, -4000.0f);
    Put(actor_, -400.0f, -4000.0f);
    EXPECT_EQ(ReceiverOptionScore(4, &mate_, &actor_), 0.0f) << "the crease of the end he attacks";
}
