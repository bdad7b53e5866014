// The check range and facing tests, the body-weight comparison and the turn
// that a movement record asks for, on the rink with its boards.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bench/BenchGeometry.h"
#include "cmn/ai/checking/CheckContacts.h"
#include "cmn/ai/movement/MoveRecord.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using ZK::Math::Vector3;

namespace {

// The stand-and-glide state every machine starts in, with a check flag the
// test sets.
class CheckRangeGlideState : public CActorState {
public:
    CheckRangeGlideState() : CActorState(kStandAndGlideState) {}
    // GetFlag answers the checking field, so flipping that field is all a test needs to put the
    // checker in or out of its check.
    bool GetFlag() const override { return checking; }
    bool checking = false;
};

class CheckRangeTest : public PhysicsTest::LibraryFixture {
protected:
    CheckRangeTest()
    {
        g_aiPuck = &puck_;
        g_gameData.match.rules = 0;
        SetUpRinkGeometry(kRinkNormal);
    }
    ~CheckRangeTest() override
    {
        DestroyBoardsMesh();
        std::copy(std::begin(savedCorners_), std::end(savedCorners_), std::begin(g_boardCornerCentres));
    }

    // The checker's movement state in its check or not.
    void SetChecking(bool checking)
    {
        glide_.checking = checking;
        // The machine is reset after the flag is set, so the checker's state is read afresh with
        // the new value.
        checker_.GetStateMachine()->Reset();
    }

    AITest::KeepGlobal<RinkDimensions> rink_{g_rinkDimensions};
    AITest::KeepGlobal<std::int32_t> layout_{g_rinkLayout};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    // This copy is made while the members are built, before the constructor body runs
    // SetUpRinkGeometry. That lets the destructor put back the corner centres the setup may
    // overwrite.
    ZK::Math::Vector2 savedCorners_[kBoardCornerCount] = {g_boardCornerCentres[0], g_boardCornerCentres[1],
                                                         g_boardCornerCentres[2], g_boardCornerCentres[3]};
    CheckRangeGlideState glide_;
    AITest::Puck puck_;
    AITest::Skater checker_{3};
    AITest::Skater carrier_{24};
};

// Answers a fixed turn and velocity and keeps what it was asked.
class CheckTurnRecord : public MoveRecord {
public:
    MoveRequest RequestHeadingAndVelocity(const tCanSkate* player, const CAIObject* other, float value) override
    {
        // Each argument is kept so the test can check what TurnWithRecord passed on, and the fixed
        // answer is returned unchanged.
        askedPlayer = player;
        askedOther = other;
        askedValue = value;
        return answer;
    }
    MoveRequest answer{};
    const tCanSkate* askedPlayer = nullptr;
    const CAIObject* askedOther = nullptr;
    float askedValue = 0.0f;
};

}  // namespace

TEST_F(CheckRangeTest, FarApartIsOutOfRangeOnlyNearTheBoardsOrForACoach)
{
    struct Case {
        const char* what;
        Vector3 a, b;
        float bSpeedAlongX;
        bool out;
    };
    // The side boards stand at x = +-2040; open ice is around the centre.
    const Case cases[] = {
        {"open ice, 300 apart", {0.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f}, 0.0f, false},
        {"near the boards, 300 apart", {1700.0f, 0.0f, 0.0f}, {1400.0f, 0.0f, 0.0f}, 0.0f, true},
        {"near the boards, 280 apart", {1700.0f, 0.0f, 0.0f}, {1420.0f, 0.0f, 0.0f}, 0.0f, false},
        {"near the boards, apart only 3 steps ahead", {1700.0f, 0.0f, 0.0f}, {1450.0f, 0.0f, 0.0f}, -20.0f, true},
        {"600 from the boards", {1440.0f, 0.0f, 0.0f}, {1100.0f, 0.0f, 0.0f}, 0.0f, false},
    };
    for (const Case& c : cases) {
        checker_.PlacedBody().Place(c.a.x, c.a.y, c.a.z);
        carrier_.PlacedBody().Place(c.b.x, c.b.y, c.b.z);
        carrier_.GetBody()->SetVelocity({c.bSpeedAlongX, 0.0f, 0.0f});
        EXPECT_EQ(IsOutOfCheckRange(&checker_, &carrier_), c.out) << c.what;
    }

    AITest::Skater coach(3, 0, kActorKindCoach);
    coach.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    carrier_.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    carrier_.PlacedBody().Place(300.0f, 0.0f, 0.0f);
    // A coach is out of range at 300 apart even on open ice, but not at 200.
    EXPECT_TRUE(IsOutOfCheckRange(&coach, &carrier_));
    carrier_.PlacedBody().Place(200.0f, 0.0f, 0.0f);
    EXPECT_FALSE(IsOutOfCheckRange(&coach, &carrier_));

    // A checker whose movement state is in its check is out at any distance.
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    SetChecking(true);
    EXPECT_TRUE(IsOutOfCheckRange(&checker_, &carrier_));
}

TEST_F(CheckRangeTest, WithinRangeNeedsBothQueriesAndTheReachOfTheCheckersState)
{
    struct Case {
        const char* what;
        float apart;
        bool checking;
        bool mayTakePuck;
        std::int32_t mayCheck;
        bool within;
    };
    // The plain reach lies between 384 and 390 and the checking reach between 720 and 730. Either
    // failing query puts even 100 apart out of range.
    const Case cases[] = {
        {"at the plain reach", 384.0f, false, true, 1, true},
        {"past the plain reach", 390.0f, false, true, 1, false},
        {"past it, while checking", 390.0f, true, true, 1, true},
        {"at the checking reach", 720.0f, true, true, 1, true},
        {"past the checking reach", 730.0f, true, true, 1, false},
        {"the other may not take the puck", 100.0f, false, false, 1, false},
        {"the checker may not check", 100.0f, false, true, 0, false},
    };
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        carrier_.PlacedBody().Place(0.0f, 0.0f, c.apart);
        SetChecking(c.checking);
        carrier_.mayTakePuck = c.mayTakePuck;
        checker_.integerTest = c.mayCheck;
        EXPECT_EQ(IsWithinCheckRange(&checker_, &carrier_), c.within) << c.what;
    }

    // Both are taken 3 steps ahead: closing at 10 a step brings 410 to 380.
    SetChecking(false);
    carrier_.mayTakePuck = true;
    checker_.integerTest = 1;
    carrier_.PlacedBody().Place(0.0f, 0.0f, 410.0f);
    carrier_.GetBody()->SetVelocity({0.0f, 0.0f, -10.0f});
    EXPECT_TRUE(IsWithinCheckRange(&checker_, &carrier_));
}

TEST_F(CheckRangeTest, ACarrierFacesTheCheckerInItsFrontOctants)
{
    struct Case {
        float x, z;
        bool facing;
    };
    // The checker faces +z: octants 7, 0 and 1 are ahead of it.
    const Case cases[] = {{0.0f, 100.0f, true},   {100.0f, 100.0f, true},  {-100.0f, 100.0f, true},
                          {100.0f, 0.0f, false},  {0.0f, -100.0f, false},  {-100.0f, 0.0f, false}};
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    // Slot 24 is the carrier's, so it is the carrier that holds the puck.
    puck_.SetCarrierSlot(24);
    for (const Case& c : cases) {
        carrier_.PlacedBody().Place(c.x, 0.0f, c.z);
        EXPECT_EQ(IsCarrierFacingChecker(&carrier_, &checker_), c.facing) << c.x << "," << c.z;
    }

    carrier_.PlacedBody().Place(0.0f, 0.0f, 100.0f);
    // Even in front of the checker, the carrier does not count as facing it when mayTakePuck is
    // false or when no slot carries the puck.
    carrier_.mayTakePuck = false;
    EXPECT_FALSE(IsCarrierFacingChecker(&carrier_, &checker_));
    carrier_.mayTakePuck = true;
    puck_.SetCarrierSlot(-1);
    EXPECT_FALSE(IsCarrierFacingChecker(&carrier_, &checker_));
}

TEST_F(CheckRangeTest, TheLighterOrEqualPlayerComparesFirst)
{
    struct Case {
        float a, b;
        std::int32_t order;
    };
    // Ties go to the first player, so only a heavier first player gives 1.
    const Case cases[] = {{80.0f, 80.0f, -1}, {70.0f, 90.0f, -1}, {90.0f, 70.0f, 1}};
    for (const Case& c : cases) {
        checker_.reachValue = c.a;
        carrier_.reachValue = c.b;
        EXPECT_EQ(CompareCheckWeight(&checker_, &carrier_), c.order) << c.a << "," << c.b;
    }
    // A missing second player lets the first compare first. A missing first player gives 1, even
    // when both are missing.
    EXPECT_EQ(CompareCheckWeight(&checker_, nullptr), -1);
    EXPECT_EQ(CompareCheckWeight(nullptr, &carrier_), 1);
    EXPECT_EQ(CompareCheckWeight(nullptr, nullptr), 1);
}

TEST_F(CheckRangeTest, TurningWithARecordAddsItsTurnToTheFacingAndTakesItsVelocity)
{
    CheckTurnRecord record;
    record.answer = {1.0f, {3.0f, 0.0f, 4.0f}};
    checker_.PlacedBody().Place(0.0f, 0.0f, 0.0f, 6.0f);
    // The players and the 2.5 are passed through to the record. Its turn of 1 is added to the
    // facing of 6, giving 7, which wraps by one full turn, and its velocity is taken as given.
    TurnWithRecord(&checker_, &carrier_, &record, 2.5f);
    EXPECT_EQ(record.askedPlayer, &checker_);
    EXPECT_EQ(record.askedOther, &carrier_);
    EXPECT_EQ(record.askedValue, 2.5f);
    const CTrajectory* body = checker_.GetBody();
    EXPECT_NEAR(body->GetFacing().Value(), 7.0f - 2.0f * ZK::Math::kPi, 1e-5f);  // wrapped
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 3.0f);
    EXPECT_FLOAT_EQ(body->GetVelocity().z, 4.0f);
    // The speed is the length of that velocity, sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(body->GetSpeed(), 5.0f);
}
