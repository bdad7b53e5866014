// The puck actor: its reset onto the face-off spot, launches flat and
// lofted, the resting count, carrier and reception, hand-offs, following
// the carrier, showing the puck, the tests of its state and controller, and
// its life from the match's actor creation to the AI's release.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/PuckRender.h"
#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/ai/bodies/TestPoses.h"
#include "cmn/ai/faceoff/FaceoffRecord.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/puck/PuckTouches.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/physics/game/CollisionBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ZK::Math::Vector3;

namespace {

// Test double for the puck's render object: Make is handed to SetPuckRenderMaker, stores its two
// arguments in g_description and returns a new record. The constructor sets g_made and the
// destructor clears it. Because of that, the check after a second CreateRenderObject passes only
// if the old object is destroyed before the new one is made.
class PuckRenderRecord final : public PuckRender {
public:
    PuckRenderRecord() { g_made = this; }
    ~PuckRenderRecord() override { g_made = nullptr; }
    void SetWorldTransform(const ZK::Math::Matrix44&) override {}
    void SetVisible(std::int32_t value) override { visible = value; }

    static PuckRender* Make(std::int32_t first, std::int32_t second)
    {
        g_description[0] = first;
        g_description[1] = second;
        return new PuckRenderRecord();
    }

    static inline PuckRenderRecord* g_made = nullptr;
    static inline std::int32_t g_description[2] = {};
    // -1 means SetVisible has not been called yet; the puck then passes 1 or 0.
    std::int32_t visible = -1;
};

// Slots 3 and 24 of the handle table and the referee slot point at this fixture's actors, so
// SetCarrier and the controller tests can resolve slots to them. The destructor body clears those
// entries and the render maker before the members are destroyed. It also reseeds AIRand with the
// state captured at construction, so seeding inside a test does not reach later tests.
class PuckTest : public ::testing::Test {
protected:
    PuckTest()
    {
        g_matchRecord.whistle = 0;
        g_aiHandleTable[3] = &home_;
        g_aiHandleTable[24] = &away_;
        g_aiHandleTable[kRefereeSlot] = &referee_;
        // Gravity 0.5 and lift 100 give the lofted-launch numbers below. Countdown 2 with scale 1
        // gives the control countdown of 2 checked when home_ takes the puck.
        g_aiTuning.gravity = 0.5f;
        g_aiTuning.launchLift = 100.0f;
        g_aiTuning.receptionCountdown = 2.0f;
        g_aiTuning.receptionCountdownScale = 1.0f;
        home_.SetAttribute(0, 10, 100);
    }
    ~PuckTest() override
    {
        g_aiHandleTable[3] = g_aiHandleTable[24] = g_aiHandleTable[kRefereeSlot] = nullptr;
        SetPuckRenderMaker(nullptr);
        SeedAIRand(randState_);
    }

    const Vector3& Position() const { return puck_.GetBody()->GetPosition(); }
    const Vector3& Velocity() const { return puck_.GetBody()->GetVelocity(); }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::KeepGlobal<FaceoffRecord> faceoff_{g_matchAIGlobals.faceoff};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    // Captured before any test body runs, so it holds the state from before the test's own
    // SeedAIRand calls.
    const std::uint32_t randState_ = GetAIRandState();
    AITest::Skater home_{3};
    AITest::Skater away_{24};
    AITest::Referee referee_;
    tPuck puck_;
};

}  // namespace

// A fresh puck has no carrier (-1), and its body is its trajectory. Launch, SetCode, MarkPlay and
// SetCarrier dirty every field that Reset must clear. With face-off side 2 and row 0 the spot is
// (1056, 6, -3220). Reset writes that spot into both the current and previous positions of the
// collision body, and ClearState zeroes both.
TEST_F(PuckTest, ResetPutsThePuckOnTheFaceoffSpot)
{
    EXPECT_EQ(puck_.GetKind(), kActorKindPuck);
    EXPECT_EQ(puck_.GetSlot(), tPuck::kSlot);
    EXPECT_EQ(puck_.GetCarrierSlot(), -1);
    EXPECT_EQ(puck_.GetBody(), puck_.GetTrajectory());
    puck_.Launch(1.0f, 20.0f, 5.0f);
    puck_.SetCode(6);
    puck_.MarkPlay();
    puck_.SetCarrier(3);

    g_matchAIGlobals.faceoff.side = 2;
    g_matchAIGlobals.faceoff.row = 0;
    puck_.Reset();
    EXPECT_EQ(puck_.GetCarrierSlot(), -1);
    EXPECT_EQ(puck_.GetCode(), 0);
    EXPECT_EQ(puck_.GetPlayMark(), 0);
    EXPECT_EQ(puck_.GetStateCode(), 2);
    EXPECT_EQ(puck_.GetRadius(), 12.0f);
    EXPECT_EQ(Position().x, 1056.0f);
    EXPECT_EQ(Position().y, 6.0f);
    EXPECT_EQ(Position().z, -3220.0f);
    EXPECT_EQ(Velocity().x, 0.0f);
    EXPECT_EQ(Velocity().y, 0.0f);
    EXPECT_EQ(puck_.GetBody()->GetSpeed(), 0.0f);
    EXPECT_EQ(puck_.GetCollisionBody()->position.x, 1056.0f);
    EXPECT_EQ(puck_.GetCollisionBody()->GetPreviousPosition().z, -3220.0f);

    puck_.ClearState();
    EXPECT_EQ(puck_.GetCollisionBody()->position.x, 0.0f);
    EXPECT_EQ(puck_.GetCollisionBody()->GetPreviousPosition().z, 0.0f);
}

// With angle pi/2 the whole speed goes into x and z is about 0, and rise goes straight into y.
// LaunchAt at speed 0 leaves the state at 2 and draws no random number. From the reset spot (0, 6,
// 0) the target lies 300 in x and 400 in z, a length of 500. The speed 25 is split as 25 x 300 /
// 500 = 15 and 25 x 400 / 500 = 20. The target height is 0, so there is no rise and no draw, and
// the state code becomes 5.
TEST_F(PuckTest, LaunchesSetTheVelocityAndTheFlightState)
{
    puck_.Launch(ZK::Math::kPi / 2.0f, 10.0f, 3.0f);
    EXPECT_FLOAT_EQ(Velocity().x, 10.0f);
    EXPECT_EQ(Velocity().y, 3.0f);
    EXPECT_NEAR(Velocity().z, 0.0f, 1e-5f);
    EXPECT_EQ(puck_.GetStateCode(), 5);

    // Speed 0: nothing changes and nothing is drawn.
    puck_.Reset();
    const std::uint32_t before = GetAIRandState();
    puck_.LaunchAt({300.0f, 40.0f, 400.0f}, 0.0f);
    EXPECT_EQ(Velocity().x, 0.0f);
    EXPECT_EQ(Velocity().z, 0.0f);
    EXPECT_EQ(puck_.GetStateCode(), 2);
    EXPECT_EQ(GetAIRandState(), before);

    // Along the ice: length speed towards the target, no rise, no draw.
    puck_.LaunchAt({300.0f, 0.0f, 400.0f}, 25.0f);
    EXPECT_FLOAT_EQ(Velocity().x, 15.0f);
    EXPECT_FLOAT_EQ(Velocity().z, 20.0f);
    EXPECT_EQ(Velocity().y, 0.0f);
    EXPECT_EQ(GetAIRandState(), before);
    EXPECT_EQ(puck_.GetStateCode(), 5);
}

TEST_F(PuckTest, ALoftedLaunchRisesToTheTargetUpToTheLiftCap)
{
    // From (0, 6, 0) to a target 500 away and 56 up at speed 25: t = 20,
    // rise = 50 / 20 + 0.5 x 20 / 2 = 7.5.
    puck_.Reset();
    const Vector3 target{300.0f, 56.0f, 400.0f};
    SeedAIRand(1234);
    puck_.LaunchAt(target, 25.0f);
    EXPECT_FLOAT_EQ(Velocity().y, 7.5f);
    EXPECT_FLOAT_EQ(Velocity().x, 15.0f);

    // A small lift caps the rise at (80 + r) x 0.01 x lift with one draw.
    g_aiTuning.launchLift = 2.0f;
    // Reseeding and drawing once with the same range reproduces the draw that LaunchAt makes. The
    // expected rise and the state after exactly one draw both come from this.
    SeedAIRand(1234);
    const std::int32_t r = AIRand(20, "test");
    const std::uint32_t afterOneDraw = GetAIRandState();
    SeedAIRand(1234);
    puck_.LaunchAt(target, 25.0f);
    EXPECT_FLOAT_EQ(Velocity().y, (80.0f + static_cast<float>(r)) * 0.01f * 2.0f);
    EXPECT_EQ(GetAIRandState(), afterOneDraw);
}

// The position is set straight on the trajectory to 50, which lies between the on-ice height 12
// and the too-high height 288. The first 90 calls return false and the 91st returns true.
TEST_F(PuckTest, RestingOffTheIceCountsAfterThreeSeconds)
{
    auto* body = static_cast<CPuckTrajectory*>(puck_.GetBody());
    body->SetPosition({0.0f, 50.0f, 0.0f});
    for (int call = 1; call <= 90; ++call) ASSERT_FALSE(puck_.IsResting()) << call;
    EXPECT_TRUE(puck_.IsResting());

    // A carrier, a whistle or a puck on the ice start the count again.
    struct Case {
        const char* what;
        std::int32_t carrier;
        std::uint8_t whistle;
        float height;
    };
    const Case cases[] = {{"carried", 3, 0, 50.0f},
                          {"whistle", -1, 1, 50.0f},
                          {"on the ice", -1, 0, 12.0f},
                          {"too high", -1, 0, 288.0f}};
    // Each case first breaks the count with one condition, then restores a countable puck. That
    // next call must still be false, which shows the count restarted rather than paused.
    for (const Case& c : cases) {
        puck_.SetCarrier(c.carrier);
        g_matchRecord.whistle = c.whistle;
        body->SetPosition({0.0f, c.height, 0.0f});
        EXPECT_FALSE(puck_.IsResting()) << c.what;
        puck_.SetCarrier(-1);
        g_matchRecord.whistle = 0;
        body->SetPosition({0.0f, 50.0f, 0.0f});
        EXPECT_FALSE(puck_.IsResting()) << c.what << ": counting from 0";
    }
}

// SetCarrier resolves the slot through the handle table into g_puckReception.receiver.
// kRefereeCarrier maps to the referee, and -1 clears both the receiver and the countdown.
// ResetPossession drops the carrier and the receiver, stops the puck launched just before, and
// makes it visible.
TEST_F(PuckTest, ACarrierBeginsAReceptionAndLosingHimEndsIt)
{
    puck_.SetCarrier(3);
    EXPECT_EQ(puck_.GetCarrierSlot(), 3);
    EXPECT_EQ(g_puckReception.receiver, &home_);
    // Rating 10 at its best: (1 + 1) x the scale.
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 2.0f);

    puck_.SetCarrier(tPuck::kRefereeCarrier);
    EXPECT_EQ(g_puckReception.receiver, &referee_);

    puck_.SetCarrier(-1);
    EXPECT_EQ(g_puckReception.receiver, nullptr);
    EXPECT_EQ(g_puckReception.controlCountdown, 0.0f);

    puck_.SetCarrier(24);
    puck_.Launch(0.0f, 20.0f, 0.0f);
    puck_.ResetPossession();
    EXPECT_EQ(puck_.GetCarrierSlot(), -1);
    EXPECT_EQ(g_puckReception.receiver, nullptr);
    EXPECT_EQ(Velocity().z, 0.0f);
    EXPECT_TRUE(puck_.IsVisible());
}

// Velocity is this step's displacement, limited to 192. Moving from 0 to 100 gives 100. Moving
// from 100 to 400 would be 300, so it is capped at 192, yet the position still reaches 400.
TEST_F(PuckTest, TheBodyFollowsTheCarrierAtMost192AStep)
{
    puck_.Reset();
    puck_.SetCarrier(3);
    // Without a pose the puck goes to the carrier's feet, raised to 6.
    home_.PlacedBody().Place(100.0f, 0.0f, 0.0f);
    puck_.FollowCarrier();
    EXPECT_EQ(Position().x, 100.0f);
    EXPECT_EQ(Position().y, 6.0f);
    EXPECT_FLOAT_EQ(Velocity().x, 100.0f);

    home_.PlacedBody().Place(400.0f, 0.0f, 0.0f);
    puck_.FollowCarrier();
    EXPECT_EQ(Position().x, 400.0f);
    EXPECT_FLOAT_EQ(Velocity().x, 192.0f);

    // A hand-off from the carrier is the start of the next step.
    PuckHandOff handOff{&away_, 350.0f, 0.0f, 7};
    // The accepted hand-off's 350 becomes the step's start: 400 - 350 = 50. A refused hand-off
    // leaves the start at 400, so the next step is 0.
    EXPECT_EQ(puck_.AcceptHandOff(handOff, &home_), &away_);
    puck_.FollowCarrier();
    EXPECT_FLOAT_EQ(Velocity().x, 50.0f);
    EXPECT_EQ(Position().x, 400.0f);
    // From anyone else it is refused.
    EXPECT_EQ(puck_.AcceptHandOff(handOff, &away_), &away_);
    puck_.FollowCarrier();
    EXPECT_EQ(Velocity().x, 0.0f);

    // With a pose the puck is at the carrier's blade, game bone 24.
    TestPoses poses;
    ZK::Math::Matrix44 pose[1];
    ZK::Math::Matrix44::SetIdentity(&pose[0]);
    const Vector3 at{420.0f, 2.0f, 30.0f};
    ZK::Math::Matrix44::SetTranslation(&pose[0], &at);
    poses.Set(3, pose);
    float blade[4] = {};
    const int bone = 24;
    ASSERT_EQ(BoneTable::CopyBoneTransforms(blade, &bone, 1, 3, 0), 1);
    puck_.FollowCarrier();
    EXPECT_EQ(Position().x, blade[0]);
    EXPECT_EQ(Position().y, std::max(blade[1], 6.0f));
    EXPECT_EQ(Position().z, blade[2]);
}

// Without a render object, SetVisible only changes the flag. Once the maker is installed,
// CreateRenderObject passes (176, 5), and SetVisible forwards 1 or 0 to the object.
TEST_F(PuckTest, TheRenderObjectShowsAndHidesThePuck)
{
    EXPECT_EQ(puck_.GetRenderObject(), nullptr);
    puck_.SetVisible(false);  // no render object: only the flag
    EXPECT_FALSE(puck_.IsVisible());

    SetPuckRenderMaker(PuckRenderRecord::Make);
    puck_.CreateRenderObject();
    ASSERT_NE(PuckRenderRecord::g_made, nullptr);
    EXPECT_EQ(puck_.GetRenderObject(), PuckRenderRecord::g_made);
    EXPECT_EQ(PuckRenderRecord::g_description[0], 176);
    EXPECT_EQ(PuckRenderRecord::g_description[1], 5);
    puck_.SetVisible(true);
    EXPECT_EQ(PuckRenderRecord::g_made->visible, 1);
    puck_.SetVisible(false);
    EXPECT_EQ(PuckRenderRecord::g_made->visible, 0);
    // Made again, the first one is released.
    puck_.CreateRenderObject();
    EXPECT_EQ(puck_.GetRenderObject(), PuckRenderRecord::g_made);
}

// After Reset the state is 2. Speed 30 leaves it at 2 and 30.5 switches it to 5. In state 5 the
// drop is refused. After ClearState it is allowed until the face-off state becomes 3. away_ (slot
// 24) counts for team 1 only, and the referee counts for no team. TakeActorVelocity copies x and z
// and drops y.
TEST_F(PuckTest, StateAndControllerTests)
{
    puck_.Reset();
    puck_.Launch(0.0f, 30.0f, 0.0f);
    puck_.Reset();
    static_cast<CPuckTrajectory*>(puck_.GetBody())->SetSpeed(30.0f);
    puck_.CheckFlightSpeed();
    EXPECT_EQ(puck_.GetStateCode(), 2);
    static_cast<CPuckTrajectory*>(puck_.GetBody())->SetSpeed(30.5f);
    puck_.CheckFlightSpeed();
    EXPECT_EQ(puck_.GetStateCode(), 5);

    // The drop: only with no face-off sequence under way and state code 0.
    EXPECT_FALSE(puck_.CanFaceOffDrop());
    puck_.ClearState();
    EXPECT_TRUE(puck_.CanFaceOffDrop());
    g_matchAIGlobals.faceoff.state = 3;
    EXPECT_FALSE(puck_.CanFaceOffDrop());

    EXPECT_FALSE(puck_.IsControlledByTeam(0));
    g_matchAIGlobals.puckController = &away_;
    EXPECT_TRUE(puck_.IsControlledByTeam(1));
    EXPECT_FALSE(puck_.IsControlledByTeam(0));
    g_matchAIGlobals.puckController = &referee_;
    EXPECT_FALSE(puck_.IsControlledByTeam(2));

    // The actor's velocity along the ice.
    away_.PlacedBody().SetVelocity({3.0f, 9.0f, -4.0f});
    puck_.TakeActorVelocity(&away_);
    EXPECT_EQ(Velocity().x, 3.0f);
    EXPECT_EQ(Velocity().y, 0.0f);
    EXPECT_EQ(Velocity().z, -4.0f);
    // No detailed body is lent without the collision library: no contact.
    EXPECT_FALSE(puck_.TestBodyContact(&away_));
}

// CreateActors sets g_aiPuck and the puck slot, clears the reception receiver and sets the toucher
// slots to -1. Toucher entry 1 is saved by hand and restored before ReleaseMatchAI, which clears
// both the pointer and the slot.
TEST(PuckLifetime, TheMatchsPuckLivesFromActorCreationToTheAIsRelease)
{
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    AITest::KeepGlobal<CPuckReception> reception(g_puckReception);
    AITest::Referee referee;
    const PuckTouchers touchers = g_puckTouchers[1];
    g_puckReception.receiver = &referee;
    g_puckTouchers[1].slots[0] = 21;
    CreateActors();
    ASSERT_NE(g_aiPuck, nullptr);
    EXPECT_EQ(GetActorBySlot(kPuckSlot), g_aiPuck);
    EXPECT_EQ(g_puckReception.receiver, nullptr);
    EXPECT_EQ(g_puckTouchers[1].slots[0], -1);
    g_puckTouchers[1] = touchers;
    ReleaseMatchAI();
    EXPECT_EQ(g_aiPuck, nullptr);
    EXPECT_EQ(GetActorBySlot(kPuckSlot), nullptr);
}
