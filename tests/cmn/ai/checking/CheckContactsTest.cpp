// The check contact helpers: speed classes and radii, participants, the swept
// contact, the approach steering, the puck outcome, the foul report, the
// check outcome record, the player filters and the contest tables.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/checking/CheckContacts.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/pairs/PairRecord.h"
#include "cmn/ai/positions/PositionRecord.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::Vector3;

namespace {

class CheckContactsTest : public ::testing::Test {
protected:
    // The globals are pointed at the test puck with no pair manager, and the reception countdown
    // starts at 10. a_ is the checker's participant against the carrier, and b_ is the carrier's
    // participant against the checker.
    CheckContactsTest()
    {
        g_aiPuck = &puck_;
        g_pairManager = nullptr;
        g_puckReception.Clear();
        g_puckReception.controlCountdown = 10.0f;
        a_.Init(&checker_, &carrier_, 0);
        b_.Init(&carrier_, &checker_, 0);
    }
    // The filter test writes position records through GetPositionRecord, so they are cleared after
    // each test.
    ~CheckContactsTest() override { ClearPositionRecords(); }

    // These are declared first, so they are built before the constructor body runs. Each one
    // therefore captures the global's value before the body overwrites it.
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CPairManager*> pairs_{g_pairManager};
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::Puck puck_;
    AITest::Skater checker_{3};
    AITest::Skater carrier_{24};
    CheckParticipant a_{};
    CheckParticipant b_{};
};

}  // namespace

TEST(CheckContactTables, SpeedClassesAndContactRadii)
{
    struct Case {
        float speed;
        std::int32_t speedClass;
        float radius;
    };
    // Each bound belongs to the lower class: 12.5 is still class 0 and 12.6 is class 1, 27.5 is
    // class 1, and 40.0 is class 2. Only class 0 gets the 110 radius; every faster class gets 77.
    const Case cases[] = {{0.0f, 0, 110.0f},  {12.5f, 0, 110.0f}, {12.6f, 1, 77.0f}, {27.5f, 1, 77.0f},
                          {27.6f, 2, 77.0f},  {40.0f, 2, 77.0f},  {40.1f, 3, 77.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetSpeedClass(c.speed), c.speedClass) << c.speed;
        EXPECT_FLOAT_EQ(GetContactRadius(c.speed), c.radius) << c.speed;
    }
}

TEST(CheckContactTables, ContestTables)
{
    struct Case2 {
        std::int32_t a, b, score2, choice, pair;
    };
    // Each row gives the two inputs with the expected result of all three lookups, so a changed
    // entry shows up with its inputs in the failure message.
    const Case2 pairs[] = {
        {1, 1, 1, 0, -2},  {1, 2, 0, 0, 0},   {1, 3, -2, 0, 0},  {2, 2, 3, 0, 1},  {0, 4, 3, 0, 0},
        {2, 3, 1, 0, 0},   {3, 3, 3, -1, 0},  {4, 4, 0, -1, 0},  {5, 5, 0, 0, 0},  {3, 5, 0, 3, 0},
        {5, 4, 0, 1, 0},   {4, 3, 0, 2, 0},   {0, 0, 0, 0, -1},  {0, 1, 0, 0, 3},  {2, 0, 1, 0, 1},
        {6, 0, 3, 0, 0},   {-1, 3, 1, 0, 0},  {9, 9, 0, 0, 0},
    };
    for (const Case2& c : pairs) {
        EXPECT_EQ(ContestScore2(c.a, c.b), c.score2) << c.a << "," << c.b;
        EXPECT_EQ(ChoiceContest(c.a, c.b), c.choice) << c.a << "," << c.b;
        EXPECT_EQ(PairContest(c.a, c.b), c.pair) << c.a << "," << c.b;
    }
    struct Case3 {
        std::int32_t a, b, c, score3, triple;
    };
    const Case3 triples[] = {
        {1, 1, 1, 1, -2}, {0, 0, 0, 0, -1}, {1, 1, 2, 3, -2}, {0, 0, 2, 0, -1}, {1, 1, 0, 0, 1},
        {2, 2, 1, 0, 0}, {2, 2, 0, 3, 0}, {3, 1, 1, -1, 0}, {1, 2, 2, 0, 0}, {2, 2, 2, 1, 1},
        {3, 2, 1, -2, 1}, {4, 1, 1, -2, 1}, {3, 3, 1, -1, 0}, {2, 2, 3, 3, 0},  {3, 3, 3, 3, 0},
        {4, 4, 2, 0, 0}, {2, 3, 3, 1, 0}, {1, 1, 3, -1, 0},
    };
    for (const Case3& c : triples) {
        EXPECT_EQ(ContestScore3(c.a, c.b, c.c), c.score3) << c.a << "," << c.b << "," << c.c;
        EXPECT_EQ(TripleContest(c.a, c.b, c.c), c.triple) << c.a << "," << c.b << "," << c.c;
    }
}

TEST_F(CheckContactsTest, ParticipantsStartClearedWithTheOthersSector)
{
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    carrier_.PlacedBody().Place(100.0f, 0.0f, 0.0f);  // at +x: sector 2 seen heading along +z
    CheckParticipant p;
    // Role and secondKind are set beforehand to show that Init clears them rather than keeping old
    // values.
    p.role = 9;
    p.flags.secondKind = 4;
    p.Init(&checker_, &carrier_, 7);
    EXPECT_EQ(p.player, &checker_);
    EXPECT_EQ(p.value, 7);
    EXPECT_EQ(p.kind, kParticipantInitialKind);
    EXPECT_EQ(p.sector, 2);
    EXPECT_EQ(p.role, 0);
    EXPECT_EQ(p.flags.secondKind, 0);
}

TEST_F(CheckContactsTest, SweptContactMeetsAtTheMidpointOfThePredictions)
{
    checker_.PlacedBody().Place(0.0f, 0.0f, -200.0f);
    checker_.GetBody()->SetVelocity({0.0f, 0.0f, 50.0f});
    carrier_.PlacedBody().Place(0.0f, 0.0f, 200.0f);
    carrier_.GetBody()->SetVelocity({0.0f, 0.0f, -20.0f});
    // Radii 77 and 77; 120 apart after 4 steps.
    ASSERT_TRUE(SweptContact(&a_, &b_));
    // Both participants get the same contact point, the midpoint of the two predicted positions, 0
    // and 120.
    EXPECT_FLOAT_EQ(a_.contactPoint.z, (0.0f + 120.0f) / 2.0f);
    EXPECT_FLOAT_EQ(b_.contactPoint.z, a_.contactPoint.z);

    carrier_.GetBody()->SetVelocity({0.0f, 0.0f, 10.0f});  // radius 110: 240 apart at the end
    carrier_.PlacedBody().Place(0.0f, 0.0f, 200.0f);
    a_.contactPoint = {};
    // Now the checker reaches 0 and the carrier 200 + 4 × 10 = 240. The radii 77 + 110 = 187 fall
    // short of 240, so there is no contact and the cleared contact point is left alone.
    EXPECT_FALSE(SweptContact(&a_, &b_));
    EXPECT_FLOAT_EQ(a_.contactPoint.z, 0.0f);
}

TEST_F(CheckContactsTest, SteeringLeadsTheOtherAndCapsTheSpeed)
{
    carrier_.PlacedBody().Place(0.0f, 0.0f, 300.0f);
    SteerToIntercept(&checker_, &carrier_);
    // Standing: radius 110, three steps to cover 300 - 143.
    EXPECT_NEAR(checker_.GetBody()->GetSpeed(), (300.0f - 143.0f) / 3.0f, 1e-4f);
    EXPECT_NEAR(checker_.GetBody()->GetHeading().Value(), 0.0f, 1e-6f);

    carrier_.PlacedBody().Place(0.0f, 0.0f, 600.0f);
    carrier_.GetBody()->SetVelocity({10.0f, 0.0f, 0.0f});
    SteerToIntercept(&checker_, &carrier_);
    // The lower slot leads by one step more: 40 along +x.
    EXPECT_FLOAT_EQ(checker_.GetBody()->GetSpeed(), 80.0f);
    EXPECT_NEAR(checker_.GetBody()->GetHeading().Value(), std::atan2(40.0f, 600.0f), 1e-5f);
    // The call is repeated with the roles swapped, the higher slot steering, just to run that
    // path; nothing is checked after it.
    SteerToIntercept(&carrier_, &checker_);
}

TEST_F(CheckContactsTest, PuckOutcomeByCarrierCodeAndReception)
{
    puck_.SetCarrierSlot(24);
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t sector;
        Vector3 motion;
        std::int8_t controller;
        std::int32_t code;
    };
    const Case cases[] = {
        {"kind 0", 0, 3, {}, -1, 12},          {"kind 3 ahead", 3, 0, {}, -1, 5},
        {"kind 3 aside", 3, 2, {}, -1, 4},     {"kind 4", 4, 5, {}, -1, 5},
        {"kind 1 moving", 1, 0, {0, 0, 1}, -1, 3}, {"kind 1 still", 1, 0, {}, -1, 4},
        {"kind 5 moving", 5, 0, {1, 0, 0}, -1, 3}, {"a person's carrier", 0, 0, {}, 0, 5},
    };
    for (const Case& c : cases) {
        b_.kind = c.kind;
        b_.sector = c.sector;
        b_.motion = c.motion;
        // A controller index of -1 means no controller. The last row's index of 0 makes the
        // carrier a person's carrier, which gets code 5 even at kind 0.
        carrier_.SetControllerIndex(c.controller);
        EXPECT_EQ(ResolvePuckOutcome(&a_, &b_), kCheckRoleWinsPuck) << c.name;
        EXPECT_EQ(b_.outcomeCode, c.code) << c.name;
        EXPECT_EQ(a_.role, kCheckRoleLosesPuck) << c.name;
    }
    carrier_.SetControllerIndex(-1);

    g_puckReception.controlCountdown = -1.0f;  // nothing left to take
    b_.kind = 0;
    // With the countdown below zero the carrier keeps the puck at the limit, and kind 0 gets code
    // 5 instead of 12.
    EXPECT_EQ(ResolvePuckOutcome(&a_, &b_), kCheckRoleKeepsPuckAtLimit);
    EXPECT_EQ(b_.outcomeCode, 5);
    EXPECT_EQ(a_.role, kCheckRoleLosesPuck);

    // With no carrier slot, both the result and a_'s role are none.
    puck_.SetCarrierSlot(-1);
    EXPECT_EQ(ResolvePuckOutcome(&a_, &b_), kCheckRoleNone);
    EXPECT_EQ(a_.role, kCheckRoleNone);
}

TEST_F(CheckContactsTest, APairedCarrierFollowsThePairsState)
{
    // The manager is local and g_pairManager points at it only for this test; the fixture puts
    // back the value held before it.
    CPairManager pairs{CPairManager::kEntryCount, CPairManager::kRecordCount};
    g_pairManager = &pairs;
    CPairRecord* record = pairs.LinkPair(24, 3);
    ASSERT_NE(record, nullptr);
    puck_.SetCarrierSlot(24);
    struct Case {
        std::int32_t state;
        bool active;
        std::int32_t code;
    };
    // Kind -1 and an inactive kind 7 both give code 12, while an inactive kind 2 still gives 5, so
    // activity alone does not decide the code.
    const Case cases[] = {{-1, true, 12}, {0, true, 3}, {7, true, 5}, {7, false, 12}, {2, false, 5}};
    for (const Case& c : cases) {
        record->SetKind(c.state);
        record->SetActive(c.active);
        ResolvePuckOutcome(&a_, &b_);
        EXPECT_EQ(b_.outcomeCode, c.code) << "state " << c.state;
    }
}

TEST_F(CheckContactsTest, ReceptionTicksGoToTheReceiversParticipant)
{
    // The receiver is the carrier, whose participant is b_, so b_'s outcome code of 4 picks the
    // tick amount.
    g_puckReception.receiver = &carrier_;
    b_.outcomeCode = 4;
    ApplyReceptionTick(&a_, &b_);
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 10.0f - g_puckReception.GetTickAmount(4));
    // One tick from 10 leaves the countdown above zero. The limit is only passed once it goes
    // below zero, as the -0.5 shows.
    EXPECT_FALSE(IsPastReceptionLimit(g_puckReception, 4));
    g_puckReception.controlCountdown = -0.5f;
    EXPECT_TRUE(IsPastReceptionLimit(g_puckReception, 4));
}

TEST_F(CheckContactsTest, FoulReportGradesTheVictimsKind)
{
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f, ZK::Math::kPi / 2.0f);
    carrier_.PlacedBody().Place(0.0f, 0.0f, 100.0f);
    checker_.GetBody()->SetSpeed(20.0f);
    a_.role = kCheckRoleLosesPuck;
    struct Case {
        std::int32_t kind;
        std::int8_t secondKind;
        std::int32_t severity, classIndex, reportKind;
    };
    // Kind 7 grades like kind 0, and kind 4 gets no report kind (-1). A secondKind of 1 on kind 2
    // only moves the class from 1 to 5, leaving the severity and report kind as they are.
    const Case cases[] = {{0, 0, 40, 3, 4}, {1, 0, 25, 2, 2}, {2, 0, 10, 1, 1},   {3, 0, 1, 0, 0},
                          {4, 0, 0, 0, -1}, {7, 0, 40, 3, 4}, {2, 1, 10, 5, 1}};
    for (const Case& c : cases) {
        b_.kind = c.kind;
        b_.flags.secondKind = c.secondKind;
        FoulReport report{};
        BuildFoulReport(&a_, &b_, &report);
        EXPECT_EQ(report.severity, c.severity) << c.kind;
        EXPECT_EQ(report.classIndex, c.classIndex) << c.kind;
        EXPECT_EQ(report.reportKind, c.reportKind) << c.kind;
        EXPECT_EQ(report.victim, &carrier_);
        EXPECT_EQ(report.offender, &checker_);
        EXPECT_EQ(report.offenderRole, kCheckRoleLosesPuck);
        EXPECT_FLOAT_EQ(report.victimSpeed, 0.05f);  // a standing victim
        EXPECT_FLOAT_EQ(report.offenderSpeed, 20.0f);
        // 3π/2 is -π/2 wrapped by a full turn, the quarter turn between the standing victim's
        // heading of 0 and the checker's facing of π/2.
        EXPECT_NEAR(report.relativeHeading, 3.0f * ZK::Math::kPi / 2.0f, 1e-5f);
    }
}

TEST_F(CheckContactsTest, CheckOutcomeByKindsRoleAndValue)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int8_t secondKind;
        std::int32_t bRole, bValue;
        float speed;
        std::int32_t value, resultClass, outcomeClass;
        std::uint32_t flags;
    };
    // The fast case with b_ at role 2 adds 0x4 and 0x100 to the base 0x3, while b_'s value of 4
    // leaves only 0x10. SecondKinds 3 to 6 reshape the classes or flags, and 2 and 9 change
    // nothing for kind 1.
    const Case cases[] = {
        {"kind 0", 0, 0, 0, 0, 10.0f, 3, 1, 5, 0x3},
        {"kind 0, fast, b at its limit", 0, 0, 2, 0, 60.0f, 3, 1, 5, 0x4 | 0x3 | 0x100},
        {"kind 0 against value 4", 0, 0, 0, 4, 60.0f, 3, 1, 5, 0x10},
        {"kind 1", 1, 0, 0, 0, 0.0f, 2, 1, 2, 0},
        {"kind 2, second kind 1", 2, 1, 0, 0, 0.0f, 5, 1, 2, 0},
        {"kind 6", 6, 0, 0, 0, 0.0f, 0, 1, 0, 0},
        {"second kind 2", 1, 2, 0, 0, 0.0f, 2, 1, 2, 0},
        {"second kind 3", 0, 3, 0, 0, 0.0f, 3, 3, 6, 0x3},
        {"second kind 4 clears the low bits", 0, 4, 0, 0, 0.0f, 1, 6, 5, 0},
        {"second kind 5 moves bit 0 into bit 7", 0, 5, 0, 0, 0.0f, 3, 1, 7, 0x2 | 0x8 | 0x80},
        {"second kind 6", 1, 6, 0, 0, 0.0f, 2, 1, 7, 0x10},
        {"second kind 9", 1, 9, 0, 0, 0.0f, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        a_.kind = c.kind;
        a_.flags.secondKind = c.secondKind;
        b_.role = c.bRole;
        b_.value = c.bValue;
        checker_.GetBody()->SetSpeed(c.speed);
        CheckOutcome outcome{};
        BuildCheckOutcome(&outcome, &a_, &b_);
        EXPECT_EQ(outcome.value, c.value) << c.name;
        EXPECT_EQ(outcome.resultClass, c.resultClass) << c.name;
        EXPECT_EQ(outcome.outcomeClass, c.outcomeClass) << c.name;
        EXPECT_EQ(outcome.flags, c.flags) << c.name;
        // In every case the outcome's slots are the checker's 3 and the carrier's 24.
        EXPECT_EQ(outcome.slots[0], 3);
        EXPECT_EQ(outcome.slots[1], 24);
    }
}

TEST_F(CheckContactsTest, PlayerFiltersByKindAndPositionType)
{
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    GetPositionRecord(&goalie)->code = 1;
    GetPositionRecord(&checker_)->code = 2;
    GetPositionRecord(&carrier_)->code = 5;
    // Filter 1 turns away the goalie but takes a skater. Filter 2 takes codes 1 and 2 but not 5,
    // filter 3 takes only the carrier with code 5, and filter 0 accepts the goalie.
    EXPECT_TRUE(FilterPlayer(&checker_, 1));
    EXPECT_FALSE(FilterPlayer(&goalie, 1));
    EXPECT_TRUE(FilterPlayer(&goalie, 2));
    EXPECT_TRUE(FilterPlayer(&checker_, 2));
    EXPECT_FALSE(FilterPlayer(&carrier_, 2));
    EXPECT_TRUE(FilterPlayer(&carrier_, 3));
    EXPECT_FALSE(FilterPlayer(&checker_, 3));
    EXPECT_FALSE(FilterPlayer(&goalie, 3));
    EXPECT_TRUE(FilterPlayer(&goalie, 0));
}
