// The state player: playing a state at once, requests through transitions
// and intermediate states, the blend output with its normalised weights,
// its bound of 16 nodes and its weight threshold, instances going back to
// the pool, and the phase-marker queries.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimStatePlayer.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/State.h"
#include "cmn/anim/StateInstance.h"
#include "cmn/behaviour/StdTypes.h"

namespace {

using animdb::Body;

// Clips of 2 seconds; 10 and 12 carry a trigger at 0.5. States: 100 Idle
// (to 101 Skate, and to 103 Stop through 102 Mid), 104 blends slowly into
// 101, 105 and 106 play a tree of nine leaves, 107 weighs two leaves by the
// index chooser's inputs.
animdb::DatabaseWriter Players(animdb::DatabaseWriter writer)
{
    using animdb::IntInputBody;
    using animdb::FloatInputBody;
    // Each 121-frame clip at 60 per second lasts 2 seconds; transition 300 runs for 3 seconds and
    // 301 for 300 seconds.
    writer.Modules({AnimGraphTest::EngineEventsModule()})
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 2, 0}})})
        .Add({"Event", 30, animdb::EventBody(0.5f, YOM::kTypeInt, 30)})
        .Add({"Animation", 10, animdb::AnimationBody(2, 0, 1, 1, {30})})
        .Add({"Animation", 11, animdb::AnimationBody(2)})
        .Add({"Animation", 12, animdb::AnimationBody(2, 0, 1, 1, {30})})
        .Add({"State", 100, animdb::StateBody(true, 10, {200, 202}), 0, "Idle"})
        .Add({"State", 101, animdb::StateBody(true, 11), 0, "Skate"})
        .Add({"State", 102, animdb::StateBody(true, 12, {203}), 0, "Mid"})
        .Add({"State", 103, animdb::StateBody(true, 11), 0, "Stop"})
        .Add({"State", 104, animdb::StateBody(true, 10, {204})})
        .Add({"Connection", 200, animdb::ConnectionBody(101, {300})})
        .Add({"Connection", 202, animdb::ConnectionBody(103, {300}, {102})})
        .Add({"Connection", 203, animdb::ConnectionBody(103, {300})})
        .Add({"Connection", 204, animdb::ConnectionBody(101, {301})})
        .Add({"Transition", 300, animdb::TransitionBody(3.0f, 0.0f, 1, YOM::kTypeInt, AnimGraphTest::kStartEvent)})
        .Add({"Transition", 301, animdb::TransitionBody(300.0f, 0.0f, 1, YOM::kTypeInt, AnimGraphTest::kStartEvent)});

    // Nine leaves under three conductors, each child of weight 1/3.
    const std::vector<Body> pairs = {IntInputBody("motion:i0"), FloatInputBody("motion:w0"),
                                     IntInputBody("motion:i1"), FloatInputBody("motion:w1"),
                                     IntInputBody("motion:i2"), FloatInputBody("motion:w2")};
    // Root conductor 250 weighs three child conductors, and each of those weighs three leaves, all
    // through index choosers that read the same six inputs.
    writer.Add({"Conductor", 250, animdb::ConductorBody(40, {}, {251, 252, 253})})
        .Add({"IndexChooserRecord", 40, animdb::ChooserBody(0, 0, true, pairs), 250});
    // Conductor c owns leaves 60 + 3c to 62 + 3c; only leaf 60 carries the trigger event.
    for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t conductor = 251 + c;
        const std::uint32_t first = 60 + 3 * c;
        writer.Add({"Conductor", conductor, animdb::ConductorBody(41 + c, {}, {first, first + 1, first + 2})})
            .Add({"IndexChooserRecord", 41 + c, animdb::ChooserBody(0, 0, true, pairs), conductor});
        for (std::uint32_t leaf = first; leaf < first + 3; ++leaf)
            writer.Add({"Animation", leaf, animdb::AnimationBody(2, 0, 1, 1, leaf == 60 ? std::vector<std::uint32_t>{30}
                                                                                        : std::vector<std::uint32_t>{})});
    }
    // States 105 and 106 play the same tree, so a transition from 105 to 106 holds two full trees
    // of nine leaves.
    writer.Add({"State", 105, animdb::StateBody(true, 250, {205})})
        .Add({"State", 106, animdb::StateBody(true, 250)})
        .Add({"Connection", 205, animdb::ConnectionBody(106, {300})})
        .Add({"Conductor", 254, animdb::ConductorBody(44, {}, {10, 11})})
        .Add({"IndexChooserRecord", 44, animdb::ChooserBody(0, 0, true, pairs), 254})
        .Add({"State", 107, animdb::StateBody(true, 254)});
    return writer;
}

class StatePlayers : public AnimGraphTest {
protected:
    void SetUp() override
    {
        AnimGraphTest::SetUp();
        // The player writes its blend output into the controller, which Output reads back.
        player_.SetBlendOutput(&controller_);
    }
    void TearDown() override
    {
        // The player gives its instances back before the base fixture's own teardown runs.
        player_.Reset();
        AnimGraphTest::TearDown();
    }
    void LoadPlayers()
    {
        LoadGraph(Players(Graph()));
        // Gives the player the fixture's variable block once the graph is loaded.
        player_.SetVariables(block_);
    }
    const AnimBlendOutput& Output() const { return controller_.GetBlendOutput(); }
    float WeightSum() const
    {
        float sum = 0.0f;
        // Sums the combined weights of the nodes in the blend output; normalised output sums to 1.
        for (std::int32_t i = 0; i < Output().nodes.count; ++i) sum += Output().nodes.nodes[i]->combinedWeight;
        return sum;
    }
    const Dravo::State* StateOf(std::uint32_t id) const { return RecordAt<Dravo::State>(id); }
    // Each chooser sees indices 0, 1 and 2 at weight 1/3, so each of the nine leaves ends at 1/9.
    void ThreeEvenChildren()
    {
        for (int i = 0; i < 3; ++i) {
            SetInt(("motion:i" + std::to_string(i)).c_str(), i);
            SetFloat(("motion:w" + std::to_string(i)).c_str(), 1.0f / 3);
        }
    }

    AnimAnchorController controller_;
    AnimStatePlayer player_;
};

} // namespace

TEST_F(StatePlayers, AStatePlayedAtOnceFillsTheBlendOutput)
{
    LoadPlayers();
    // Starts state 100 at fraction 0.25 of its cycle.
    EXPECT_TRUE(player_.PlayImmediately(HandleOf(100), 0.25f));
    EXPECT_TRUE(player_.IsPlaying());
    EXPECT_EQ(player_.GetCurrentStateRecord(), StateOf(100));
    player_.Update(1.0f);
    ASSERT_EQ(Output().nodes.count, 1);
    EXPECT_EQ(Output().nodes.nodes[0]->animation, HandleOf(10));
    EXPECT_EQ(Output().nodes.nodes[0]->combinedWeight, 1.0f);
    EXPECT_EQ(Output().currentTime, 0.25f) << "the first update does not move";
    EXPECT_EQ(Output().currentStep, 1.0f);
    // The trigger lies at 0.5 of the cycle, a quarter of a cycle ahead.
    EXPECT_FLOAT_EQ(player_.GetTimeToNextPhase(), 0.25f);
    EXPECT_EQ(AnimStatePlayer::FindEarliestEntry(Output().nodes, YOM::kTypeInt), RecordAt<Dravo::Event>(30));
    EXPECT_EQ(AnimStatePlayer::FindEarliestEntry(Output().nodes, YOM::kTypeBool), nullptr);
    player_.Update(1.0f);
    // One second of a 2-second clip moves the fraction by 0.5; from 0.75 the next marker is 0.25
    // to the cycle end plus 0.5, which is 0.75.
    EXPECT_FLOAT_EQ(Output().currentTime, 0.75f);
    EXPECT_FLOAT_EQ(player_.GetTimeToNextPhase(), 0.75f) << "to the marker of the next cycle";

    EXPECT_TRUE(player_.PlayImmediately(HandleOf(101), 0.0f));
    EXPECT_EQ(player_.GetInstanceCount(), 2) << "the old instance still holds nodes";
    player_.Update(1.0f);
    EXPECT_EQ(player_.GetInstanceCount(), 1);
    ASSERT_EQ(Output().nodes.count, 1);
    EXPECT_EQ(Output().nodes.nodes[0]->animation, HandleOf(11));
    // Playing no state succeeds and stops the player.
    EXPECT_TRUE(player_.PlayImmediately(nullptr, 0.0f));
    EXPECT_FALSE(player_.IsPlaying());
}

TEST_F(StatePlayers, RequestsNeedAConnectionAndTheStateThatPlaysIsKept)
{
    LoadPlayers();
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(101), 0.0f));
    player_.Update(1.0f);
    // Asking for the state that already plays succeeds without a new instance or a pending
    // request.
    EXPECT_TRUE(player_.RequestState(HandleOf(101), 0)) << "it already plays";
    EXPECT_EQ(player_.GetInstanceCount(), 1);
    EXPECT_EQ(player_.GetRequestedStateRecord(), nullptr);
    // State 101 has no connections, so nothing can be reached from it.
    EXPECT_FALSE(player_.RequestState(HandleOf(100), 0)) << "no connection leads there";
    EXPECT_FALSE(player_.RequestState(HandleOf(101), 1)) << "a restart needs a connection too";
    EXPECT_EQ(player_.GetInstanceCount(), 1);
}

TEST_F(StatePlayers, ATransitionBlendsTheInstancesAndReleasesTheFinishedOne)
{
    LoadPlayers();
    // Pool baseline taken before any instance is drawn from it.
    const std::int32_t freeInstances = GetAnimManager()->FreeInstanceCount();
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(100), 0.2f));
    player_.Update(1.0f);
    ASSERT_TRUE(player_.RequestState(HandleOf(101), 0));
    EXPECT_EQ(player_.GetRequestedStateRecord(), StateOf(101));
    EXPECT_EQ(player_.GetEnteredStateRecord(), StateOf(101));
    EXPECT_EQ(player_.GetInstanceCount(), 2);

    // Transition 300 lasts 3 seconds, so each 1-second update raises the incoming weight by 1/3,
    // and the outgoing instance keeps the rest.
    const float blend[] = {1.0f / 3, 2.0f / 3};
    for (const float incoming : blend) {
        player_.Update(1.0f);
        ASSERT_EQ(Output().nodes.count, 2) << incoming;
        EXPECT_EQ(Output().nodes.nodes[0]->animation, HandleOf(10));
        EXPECT_FLOAT_EQ(Output().nodes.nodes[0]->combinedWeight, 1.0f - incoming);
        EXPECT_FLOAT_EQ(Output().nodes.nodes[1]->combinedWeight, incoming);
        EXPECT_EQ(player_.GetCurrentStateRecord(), StateOf(101));
    }
    // The third update brings the incoming weight to 1, and the outgoing instance goes back to the
    // pool.
    player_.Update(1.0f);
    EXPECT_EQ(player_.GetInstanceCount(), 1) << "released in the update that finished it";
    // Only the instance playing state 101 is still out of the pool.
    EXPECT_EQ(GetAnimManager()->FreeInstanceCount(), freeInstances - 1);
    ASSERT_EQ(Output().nodes.count, 1);
    EXPECT_EQ(Output().nodes.nodes[0]->combinedWeight, 1.0f);
    EXPECT_EQ(player_.GetRequestedStateRecord(), nullptr) << "arrived";
}

TEST_F(StatePlayers, ARequestPassesTheConnectionsIntermediateStates)
{
    LoadPlayers();
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(100), 0.2f));
    player_.Update(1.0f);
    // Connection 202 passes through state 102, so 102 is entered first while 103 stays requested.
    ASSERT_TRUE(player_.RequestState(HandleOf(103), 0));
    EXPECT_EQ(player_.GetEnteredStateRecord(), StateOf(102));
    EXPECT_EQ(player_.GetRequestedStateRecord(), StateOf(103));
    player_.Update(1.0f);
    EXPECT_EQ(player_.GetCurrentStateRecord(), StateOf(102));
    // After the first step, connection 203 carries the request on from 102 to 103.
    EXPECT_EQ(player_.GetEnteredStateRecord(), StateOf(103)) << "on from the intermediate state";
    for (int update = 0; update < 8 && player_.GetRequestedStateRecord(); ++update) player_.Update(1.0f);
    EXPECT_EQ(player_.GetCurrentStateRecord(), StateOf(103));
    EXPECT_EQ(player_.GetRequestedStateRecord(), nullptr);
}

TEST_F(StatePlayers, AnInstanceBelowTheThresholdAddsNoNodes)
{
    LoadPlayers();
    // State 104 reaches 101 through transition 301, which lasts 300 seconds.
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(104), 0.2f));
    player_.Update(1.0f);
    ASSERT_TRUE(player_.RequestState(HandleOf(101), 0));
    player_.Update(1.0f);
    ASSERT_EQ(player_.GetInstanceCount(), 2);
    const Dravo::StateInstance* entering = player_.GetFirstInstance()->next;
    // One second of a 300-second transition gives 1/300, too little for its nodes to reach the
    // output.
    EXPECT_FLOAT_EQ(entering->GetWeight(), 1.0f / 300);
    EXPECT_EQ(entering->GetNodes().count, 1) << "it still runs its update";
    ASSERT_EQ(Output().nodes.count, 1);
    EXPECT_EQ(Output().nodes.nodes[0]->animation, HandleOf(10));
    EXPECT_FLOAT_EQ(Output().nodes.nodes[0]->combinedWeight, 1.0f) << "normalised";
}

TEST_F(StatePlayers, TheBlendOutputIsNormalisedAndStopsAtSixteenNodes)
{
    LoadPlayers();
    // Index 0 (clip 10) gets 0.3, index 1 (clip 11) gets 0.2, and index -1 leaves the third pair
    // out.
    SetInt("motion:i0", 0);
    SetFloat("motion:w0", 0.3f);
    SetInt("motion:i1", 1);
    SetFloat("motion:w1", 0.2f);
    SetInt("motion:i2", -1);
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(107), 0.0f));
    player_.Update(1.0f);
    ASSERT_EQ(Output().nodes.count, 2);
    // Normalised over 0.3 + 0.2 = 0.5: 0.3 / 0.5 = 0.6 and 0.2 / 0.5 = 0.4.
    EXPECT_FLOAT_EQ(Output().nodes.nodes[0]->combinedWeight, 0.6f);
    EXPECT_FLOAT_EQ(Output().nodes.nodes[1]->combinedWeight, 0.4f);

    ThreeEvenChildren();
    // All nine leaves take part at 1/9 each.
    ASSERT_TRUE(player_.PlayImmediately(HandleOf(105), 0.2f));
    player_.Update(1.0f);
    EXPECT_EQ(Output().nodes.count, 9);
    EXPECT_NEAR(WeightSum(), 1.0f, 1e-5f);
    // Both instances play the nine-leaf tree during the transition, so 18 nodes compete for the
    // output.
    ASSERT_TRUE(player_.RequestState(HandleOf(106), 0));
    player_.Update(1.0f);
    ASSERT_EQ(player_.GetInstanceCount(), 2);
    EXPECT_EQ(player_.GetFirstInstance()->GetNodes().count, 9);
    EXPECT_EQ(player_.GetFirstInstance()->next->GetNodes().count, 9);
    // The first 16 are kept and normalised again, so the sum is still 1.
    EXPECT_EQ(Output().nodes.count, 16) << "18 nodes weigh in; the table holds 16";
    EXPECT_NEAR(WeightSum(), 1.0f, 1e-5f);
}
