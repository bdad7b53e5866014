// Motion sets and motion controllers over a small state graph: the kinds
// resolved by name, the start on "Idle" or on the first resolved motion, the
// request pool of three blocks with its swap rules, requests the set or the
// player refuses, the local slots running out, and the players' "State"
// request writing "Player:IntVar".
#include "cmn/anim/AnimAlloc.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/State.h"
#include "cmn/anim/Variables.h"
#include "cmn/app/framework/AnimSystem.h"
#include "cmn/app/framework/MotionController.h"
#include "cmn/app/framework/MotionSet.h"
#include "cmn/app/framework/PlayerMotion.h"
#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/StdTypes.h"
#include "support/AnimGraphBodies.h"
#include "support/CompactEngine.h"
#include "support/GuardedVorAllocator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace {

using ANIM::MotionController;
using ANIM::MotionRequest;

// Idle (100) leads to Skate (101); Stop (102) and Skate lead nowhere; two
// states share the name "Twice"; "State" and "MultiPlayer" are the players'.
animdb::Bytes MotionGraph()
{
    // The dictionary gives each state id its name, and kinds resolve against these names when the
    // graph is loaded; ids 103 and 104 share one name, so that kind stays unresolved.
    animdb::DatabaseWriter writer;
    writer.Dictionary({{100, "Idle"}, {101, "Skate"}, {102, "Stop"}, {103, "Twice"}, {104, "Twice"},
                       {105, "State"}, {106, "MultiPlayer"}})
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 2, 0}})})
        .Add({"Animation", 10, animdb::AnimationBody(2)})
        .Add({"State", 100, animdb::StateBody(true, 10, {200})})
        .Add({"Connection", 200, animdb::ConnectionBody(101, {300})})
        .Add({"Transition", 300, animdb::TransitionBody(3.0f, 0.0f, 1, YOM::kTypeInt, 0)});
    // State 100 is added above with its connection, so the loop starts at 101; every state it adds
    // plays animation 10 and has no connection, so only Idle leads anywhere.
    for (std::uint32_t id = 101; id <= 106; ++id) writer.Add({"State", id, animdb::StateBody(true, 10)});
    return writer.Build();
}

// The enum indexes kMotionKinds, so its order must match the array: kSkate is 0 and kIdle is 1.
// kKindCount (5) sizes the array and doubles as the out-of-range kind in the tests.
enum Kind : int { kSkate, kIdle, kStop, kTwice, kMissing, kKindCount };
// "Missing" names no state in the graph, so it is the kind that never resolves.
constexpr const char* kMotionKinds[kKindCount] = {"Skate", "Idle", "Stop", "Twice", "Missing"};
// The one variable name handed to every set this fixture builds.
constexpr const char* kMotionVariables[] = {"Test:Value"};

// Counts Apply calls over all CountedRequests; SetUp zeroes it, so each test sees only its own
// applications.
int g_requestsApplied = 0;

// A request whose Apply only bumps g_requestsApplied, which lets the tests tell whether the
// controller applied a request.
class CountedRequest final : public MotionRequest {
public:
    void Apply(MotionController&) override { ++g_requestsApplied; }
};

class TestController final : public MotionController {
public:
    // The request block size is sizeof(CountedRequest), so each block from TakeRequestBlock can
    // hold exactly one request built in place.
    TestController(ANIM::MotionSet& set, void* owner) : MotionController(set, owner, sizeof(CountedRequest)) {}
    MotionRequest* CreateRequest(int kind) override
    {
        // A null block means the controller's request pool is used up, and the test then expects
        // CreateRequest to return nullptr.
        void* block = TakeRequestBlock();
        if (!block) return nullptr;
        // The request is built in the pool's block, and the tests watch that block come back
        // through FreeRequestBlocks rather than through delete.
        auto* request = new (block) CountedRequest();
        // The index is the requested kind; the controller's empty request reports -1, so tests can
        // tell the two apart.
        request->index = kind;
        return request;
    }
};

class MotionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The engine is started here and stopped last in TearDown, after the animation system is
        // gone.
        ASSERT_TRUE(StartCompactEngine());
        // The animation system allocates through animMemory_, whose live count TearDown checks.
        ASSERT_NE(ANIM::AnimSystem::Create({3, 2, {64, 8, 1}, 1, &animMemory_}), nullptr);
        g_requestsApplied = 0;
    }
    void TearDown() override
    {
        // The sets' memory goes back while the system's allocator is the
        // animation allocator.
        controllers_.clear();
        // The set is deleted only after the controllers, which hold a reference to it.
        delete set_;
        // The shared player set is destroyed here, before the animation system, so its memory is
        // also counted before the live check.
        ANIM::DestroyPlayerMultiActorMotion();
        ANIM::AnimSystem::Destroy();
        // Zero live allocations means every block taken through animMemory_ during the test was
        // given back.
        EXPECT_EQ(animMemory_.Live(), 0) << "animation memory left allocated";
        YOM::StopEngineCore();
    }

    // A set of the kinds, bound to the graph.
    ANIM::MotionSet& Bound(const char* const* kinds, int count, int localSlots = 4)
    {
        // localSlots caps how many controllers of this set get a motion instance; the fixture owns
        // the set and deletes it in TearDown.
        set_ = new ANIM::MotionSet(kMotionVariables, 1, kinds, count, "test", "Character", localSlots);
        // Kinds resolve to states only once the graph is loaded into the set.
        LoadGraph(*set_);
        return *set_;
    }
    static void LoadGraph(ANIM::MotionSet& set)
    {
        // The image stays alive for the whole load call, since the database is read from its
        // bytes.
        const animdb::Bytes image = MotionGraph();
        // This ASSERT returns from LoadGraph only, so a failed load leaves the calling test
        // running with an unbound set.
        ASSERT_NE(ANIM::AnimSystem::Instance()->LoadBodyDatabaseFrom(image.data(),
                                                                      static_cast<std::uint32_t>(image.size()), &set),
                  nullptr);
    }
    TestController& Controller()
    {
        // Each controller gets the fixture as its owner and is kept in controllers_, so TearDown
        // can destroy it before the set it refers to.
        controllers_.push_back(std::make_unique<TestController>(*set_, this));
        return *controllers_.back();
    }

    // Counts live allocations; checked against zero in TearDown.
    GuardedVorAllocator animMemory_;
    ANIM::MotionSet* set_ = nullptr;
    // Owns the controllers; clearing it destroys them.
    std::vector<std::unique_ptr<TestController>> controllers_;
};

TEST_F(MotionTest, EachKindIsTheOneStateOfItsName)
{
    ANIM::MotionSet& set = Bound(kMotionKinds, kKindCount);
    ASSERT_NE(set.GetMotion(kSkate), nullptr);
    // Skate is state 101 in the dictionary.
    EXPECT_EQ(set.GetMotion(kSkate)->GetId(), 101u);
    EXPECT_EQ(set.FindMotion("iDLE"), set.GetMotion(kIdle)) << "names compare ignoring case";
    // Both 103 and 104 carry the name, so no single state can be picked.
    EXPECT_EQ(set.GetMotion(kTwice), nullptr) << "two states of the name";
    EXPECT_EQ(set.GetMotion(kMissing), nullptr);
    // kKindCount is one past the last kind, so the lookup is out of range.
    EXPECT_EQ(set.GetMotion(kKindCount), nullptr);
    EXPECT_EQ(set.FindMotion("Trot"), nullptr);
}

TEST_F(MotionTest, AControllerStartsOnIdleOrElseOnTheFirstResolvedMotion)
{
    const char* const withIdle[] = {"Skate", "Idle", "Stop"};
    const char* const withoutIdle[] = {"Missing", "Stop", "Skate"};
    const struct {
        const char* const* kinds;
        int current;
    } cases[] = {{withIdle, 1}, {withoutIdle, 1}};
    for (const auto& c : cases) {
        Bound(c.kinds, 3);
        TestController& controller = Controller();
        EXPECT_EQ(controller.CurrentMotionIndex(), c.current) << c.kinds[c.current];
        EXPECT_EQ(controller.GetMotionPlayer().owner, this);
        EXPECT_EQ(controller.GetCurrentRequest().index, -1) << "the null request";
        // Each round undoes its set-up in order (controllers, then databases, then the set), so
        // the next Bound starts from nothing; set_ is nulled so TearDown's delete does nothing.
        controllers_.clear();
        ANIM::AnimSystem::Instance()->UnloadDatabases();
        delete set_;
        set_ = nullptr;
    }
}

TEST_F(MotionTest, ThePoolHoldsTheCurrentThePreviousAndOneRequestInHand)
{
    Bound(kMotionKinds, kKindCount);
    TestController& controller = Controller();
    MotionRequest* skate = controller.CreateRequest(kSkate);
    ASSERT_NE(skate, nullptr);
    // StartMotion applies the request at once, which the counter shows.
    EXPECT_EQ(controller.StartMotion(skate), 1);
    EXPECT_EQ(&controller.GetCurrentRequest(), skate);
    EXPECT_EQ(g_requestsApplied, 1);
    // After Update the request moves from current to previous, and the current slot holds the
    // empty request again.
    controller.Update();
    EXPECT_EQ(&controller.GetPreviousRequest(), skate) << "its motion plays: the request is the previous one";
    EXPECT_EQ(controller.GetCurrentRequest().index, -1);

    // The blocks now held are skate (previous), stop (current) and inHand, so all three are in
    // use.
    MotionRequest* stop = controller.CreateRequest(kStop);
    EXPECT_EQ(controller.StartMotion(stop), 1);
    MotionRequest* inHand = controller.CreateRequest(kSkate);
    ASSERT_NE(inHand, nullptr);
    EXPECT_EQ(controller.FreeRequestBlocks(), 0);
    EXPECT_EQ(controller.CreateRequest(kIdle), nullptr) << "a fourth request is refused";

    // Trace: stop becomes the previous request and skate's block is freed, so one block is free
    // again.
    controller.Update();
    EXPECT_EQ(&controller.GetPreviousRequest(), stop);
    EXPECT_EQ(controller.FreeRequestBlocks(), 1) << "the old previous request went back";
    EXPECT_EQ(controller.StartMotion(inHand), 1);
    EXPECT_EQ(controller.CurrentMotionIndex(), kSkate);
}

TEST_F(MotionTest, RequestingTheCurrentKindAgainOnlySwapsTheRequests)
{
    Bound(kMotionKinds, kKindCount);
    TestController& controller = Controller();
    MotionRequest* first = controller.CreateRequest(kSkate);
    ASSERT_EQ(controller.StartMotion(first), 1);
    const int instances = controller.GetMotionPlayer().GetInstanceCount();
    MotionRequest* second = controller.CreateRequest(kSkate);
    // The kind is the one playing, so the call returns 1 without starting the motion again.
    EXPECT_EQ(controller.RequestMotion(second, 0), 1);
    EXPECT_EQ(&controller.GetCurrentRequest(), second);
    EXPECT_EQ(g_requestsApplied, 2) << "the new request is applied";
    // Three blocks minus first and second leaves 1 free; first is returned, giving 2.
    EXPECT_EQ(controller.FreeRequestBlocks(), 2) << "the first request went back";
    EXPECT_EQ(controller.GetMotionPlayer().GetInstanceCount(), instances) << "the motion was not started again";
}

TEST_F(MotionTest, ARequestTheSetOrThePlayerCannotServeGoesBack)
{
    Bound(kMotionKinds, kKindCount);
    TestController& controller = Controller();
    // kMissing and kTwice have no motion, kKindCount is out of range, and kStop resolves but
    // cannot be reached.
    const int refused[] = {kMissing, kTwice, kKindCount, kStop};   // no way leads from Idle to Stop
    for (const int kind : refused) {
        // Each refused request's block goes back at once, so all three blocks stay free after
        // every round.
        EXPECT_EQ(controller.RequestMotion(controller.CreateRequest(kind), 0), 0) << kind;
        EXPECT_EQ(controller.FreeRequestBlocks(), 3) << kind;
        EXPECT_EQ(controller.GetCurrentRequest().index, -1) << kind;
    }
    EXPECT_EQ(controller.RequestMotion(nullptr, 0), 0);
    // No refused request, and not the null one, was ever applied.
    EXPECT_EQ(g_requestsApplied, 0);
}

TEST_F(MotionTest, ABlendedRequestGoesThroughTheConnectionToItsMotion)
{
    Bound(kMotionKinds, kKindCount);
    TestController& controller = Controller();
    // HasMotion is true for the motion playing and for any motion a connection of it leads to.
    EXPECT_TRUE(controller.HasMotion(kSkate)) << "Idle leads to Skate";
    EXPECT_FALSE(controller.HasMotion(kStop));
    EXPECT_TRUE(controller.HasMotion(kIdle)) << "the motion playing";
    EXPECT_FALSE(controller.HasMotion(kMissing));

    MotionRequest* skate = controller.CreateRequest(kSkate);
    // The request takes the connection: Idle keeps playing and Skate becomes the next motion.
    EXPECT_EQ(controller.RequestMotion(skate, 0), 1);
    EXPECT_EQ(&controller.GetCurrentRequest(), skate);
    EXPECT_EQ(controller.CurrentMotionIndex(), kIdle);
    EXPECT_EQ(controller.NextMotionIndex(), kSkate);
    EXPECT_TRUE(controller.HasMotion(kSkate));
    // HasMotion is now judged from Skate, the next motion, and Skate has no connection.
    EXPECT_FALSE(controller.HasMotion(kIdle)) << "nothing leads back from Skate";
}

TEST_F(MotionTest, ControllersPastTheLocalSlotsHaveNoMotionInstance)
{
    // Only two local slots, so only two controllers can get a motion instance.
    Bound(kMotionKinds, kKindCount, 2);
    EXPECT_NE(Controller().GetMotionInstance(), nullptr);
    EXPECT_NE(Controller().GetMotionInstance(), nullptr);
    TestController& third = Controller();
    EXPECT_EQ(third.GetMotionInstance(), nullptr);
    EXPECT_EQ(third.CurrentMotionIndex(), kIdle) << "it still plays";
    // The third controller did not advance the slot counter past the slot count.
    EXPECT_EQ(set_->NextLocalSlot(), 2);
}

TEST_F(MotionTest, ThePlayersStateRequestSetsTheirIntVariable)
{
    // The player set is made on first use and shared; TearDown destroys it through
    // DestroyPlayerMultiActorMotion.
    ANIM::MotionSet* set = ANIM::GetPlayerMultiActorMotion();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, ANIM::GetPlayerMultiActorMotion()) << "one set";
    EXPECT_EQ(set->LocalSlotCount(), ANIM::kPlayerMotionLocalSlots);
    // The player set is bound to the same graph, which holds states named "State" and
    // "MultiPlayer".
    LoadGraph(*set);
    ANIM::PlayerMotionController controller(*set, this);
    ASSERT_NE(controller.GetMotionInstance(), nullptr);
    EXPECT_EQ(controller.CurrentMotionIndex(), ANIM::kPlayerMotionState) << "no Idle: the first kind";

    ANIM::PlayerMotionRequest* state = controller.CreateRequest(ANIM::kPlayerMotionState);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->index, ANIM::kPlayerMotionState);
    // The request's value is what its Apply writes into the instance's int variable.
    state->value = 7;
    EXPECT_EQ(controller.StartMotion(state), 1);
    EXPECT_EQ(controller.GetMotionInstance()->GetInt(ANIM::kPlayerIntVariable), 7);

    ANIM::PlayerMotionRequest* multiPlayer = controller.CreateRequest(ANIM::kPlayerMotionMultiPlayer);
    // A different value from the first request, so a write would show in the check below.
    multiPlayer->value = 9;
    EXPECT_EQ(controller.StartMotion(multiPlayer), 1);
    EXPECT_EQ(controller.CurrentMotionIndex(), ANIM::kPlayerMotionMultiPlayer);
    EXPECT_EQ(controller.GetMotionInstance()->GetInt(ANIM::kPlayerIntVariable), 7) << "it applies nothing";
}

} // namespace
