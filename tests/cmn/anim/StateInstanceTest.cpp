// State instances: the phase through a looping or ending cycle, the events
// collected on the way, the transitions they trigger with the start phase of
// the next instance and the blend between the two, mirroring by handedness,
// the leaves of a group chooser's member, the events dispatched, and the tree
// helpers.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/State.h"
#include "cmn/anim/StateInstance.h"
#include "cmn/anim/VariableContext.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/StdTypes.h"

namespace {

using animdb::Body;
using Dravo::StateInstance;

// Type words carry their library's id in bits 13 to 23.
constexpr std::uint32_t kSpanLibrary = 78;
// Places 8 from bit 24 up, the library id 78 from bit 13 and 1 in the low bits. The same word
// serves as the Span struct's id and as the payload type of event 33 and transition 302.
constexpr std::uint32_t kSpanType = (8u << 24) | (kSpanLibrary << 13) | 1;

// Clip 10: 2 seconds with a trigger at 0.5 and a last event at 0.95. Clip
// 11: 2 seconds with an anchor event at 0.25. States: 100 loops on clip 10
// and connects to 101 (mode 0 on the trigger, anchored on the phase), 101
// loops on clip 11, 102 plays clip 10 once, 103 connects to 101 with an
// anchor on clip 11's event, 104 plays a group's member.
animdb::DatabaseWriter Cycles(animdb::DatabaseWriter writer, std::uint32_t triggerMode = 0)
{
    // Transitions 300 and 302 take the caller's trigger mode, and connection 200 lists 302 before
    // 300. Event 33 is written field by field so that it carries the Span type.
    return writer.Modules({AnimGraphTest::EngineEventsModule(),
                           YOM::ModuleWriter(kSpanLibrary, "Spans").Struct("Span", kSpanType, 0,
                                                                         {{YOM::kTypeInt, "Value"},
                                                                          {YOM::kTypeFloat, "Duration"}})
                               .Build()})
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(121, 60, {{0, 0, 0}, {0, 1, 0}})})
        .Add({"Event", 30, animdb::EventBody(0.5f, YOM::kTypeInt, 30)})
        .Add({"Event", 31, animdb::EventBody(0.95f, YOM::kTypeBool, 31)})
        .Add({"Event", 32, animdb::EventBody(0.25f, YOM::kTypeFloat, 32)})
        .Add({"Event", 33, Body().Float(0.3f).UInt32(kSpanType).UInt32(33).Float(0.5f).HandleList({})})
        .Add({"Animation", 10, animdb::AnimationBody(2, 0, 1, 1, {30, 33, 31})})
        .Add({"Animation", 11, animdb::AnimationBody(2, 0, 1, 1, {32})})
        .Add({"Animation", 12, animdb::AnimationBody(2, 0, 1, 1, {}, true)})
        .Add({"State", 100, animdb::StateBody(true, 10, {200})})
        .Add({"State", 101, animdb::StateBody(true, 11)})
        .Add({"State", 102, animdb::StateBody(false, 10)})
        .Add({"State", 103, animdb::StateBody(true, 10, {201})})
        .Add({"Connection", 200, animdb::ConnectionBody(101, {302, 300})})
        .Add({"Connection", 201, animdb::ConnectionBody(101, {301})})
        .Add({"Transition", 300,
              animdb::TransitionBody(3.0f, 0.25f, static_cast<std::int32_t>(triggerMode), YOM::kTypeInt,
                                     AnimGraphTest::kPhaseEvent)})
        .Add({"Transition", 301, animdb::TransitionBody(3.0f, 0.1f, 1, YOM::kTypeInt, YOM::kTypeFloat)})
        .Add({"Transition", 302, animdb::TransitionBody(3.0f, 0.0f, static_cast<std::int32_t>(triggerMode),
                                                        kSpanType, AnimGraphTest::kStartEvent)});
}

// Allocates state instances from the anim manager and returns every one it made in TearDown.
class StateInstances : public AnimGraphTest {
protected:
    void TearDown() override
    {
        // Each instance is reset and freed before the base class tears the graph down.
        for (StateInstance* instance : made_) {
            instance->Reset();
            GetAnimManager()->FreeInstance(instance);
        }
        AnimGraphTest::TearDown();
    }

    StateInstance* Make(std::uint32_t state, std::int32_t status, float phase)
    {
        StateInstance* instance = GetAnimManager()->AllocInstance();
        EXPECT_NE(instance, nullptr);
        // Reset comes before Bind, so the instance starts cleared whatever AllocInstance handed
        // back.
        instance->Reset();
        instance->Bind(HandleOf(state));
        instance->SetStatus(status);
        instance->SetPhase(phase);
        // Recorded here so TearDown frees it even when an ASSERT ends the test early.
        made_.push_back(instance);
        return instance;
    }
    // first leaves toward second.
    static void Chain(StateInstance* first, StateInstance* second)
    {
        // Both links are set by hand: the leaving instance points to the entering one through
        // next, and back through older.
        first->next = second;
        second->older = first;
    }
    // The step is in seconds, as the phases below show. For example, 1.5 s on a 2-second cycle
    // moves the phase by 0.75.
    void Advance(StateInstance* instance, float step) { instance->Advance(&controller_, block_, step); }

    // Ids of the events the last Advance queued, in queue order.
    std::vector<std::uint32_t> QueuedIds(const StateInstance* instance) const
    {
        std::vector<std::uint32_t> ids;
        for (std::int32_t i = 0; i < instance->GetEventCount(); ++i) ids.push_back(instance->GetEvent(i).event->GetId());
        return ids;
    }

    // Owned by the fixture and passed to every Advance.
    AnimAnchorController controller_;
    std::vector<StateInstance*> made_;
};

} // namespace

TEST_F(StateInstances, ALoopingStateWrapsItsPhaseAndQueuesItsLastEvent)
{
    LoadGraph(Cycles(Graph()));
    StateInstance* idle = Make(100, StateInstance::kCurrent, 0.8f);
    // The first Advance builds the leaves without moving the phase.
    Advance(idle, 0.0f);
    EXPECT_FLOAT_EQ(idle->GetPhase(), 0.8f) << "the first update does not move";
    EXPECT_FLOAT_EQ(idle->GetCycleLength(), 2.0f);
    ASSERT_EQ(idle->GetNodes().count, 1);
    EXPECT_EQ(idle->GetNodes().nodes[0]->animation, HandleOf(10));
    // 0.8 + 1.5 / 2 = 1.55 wraps to 0.55, so the state has looped.
    Advance(idle, 1.5f);
    EXPECT_NEAR(idle->GetPhase(), 0.55f, 1e-6f);
    EXPECT_FLOAT_EQ(idle->GetPreviousPhase(), 0.8f);
    EXPECT_TRUE(idle->HasLooped());
    // Event 31 at 0.95 is crossed before the wrap and comes first. Events 30 (0.5) and 33 (0.3)
    // are crossed after it, in the clip's order.
    EXPECT_EQ(QueuedIds(idle), (std::vector<std::uint32_t>{31, 30, 33})) << "the loop's last event, then the passed ones";
    EXPECT_FALSE(idle->GetEvent(0).alreadyOpen);
    // The previous phase taken one cycle back is -0.2, and event 33 at 0.3 comes after it, so it
    // was not open before this update.
    EXPECT_FALSE(idle->GetEvent(2).alreadyOpen) << "0.3 is after 0.8 - 1";
    const AnimNodeRecord* leaf = idle->GetNodes().nodes[0];
    // The leaf keeps the previous phase as its time fraction and the new one as its parameter
    // fraction.
    EXPECT_FLOAT_EQ(leaf->timeFraction, 0.8f);
    EXPECT_NEAR(leaf->parameterFraction, 0.55f, 1e-6f);
}

TEST_F(StateInstances, AStateThatEndsStartsItsDefaultTransitionOnceAndStaysAtTheEnd)
{
    LoadGraph(Cycles(Graph()));
    // State 102 plays clip 10 without looping. From 0.6, one second adds 0.5, and the phase stops
    // at 1.0 instead of wrapping.
    StateInstance* once = Make(102, StateInstance::kCurrent, 0.6f);
    StateInstance* after = Make(100, StateInstance::kEntering, 0.0f);
    Chain(once, after);
    Advance(once, 0.0f);
    Advance(once, 1.0f);
    EXPECT_EQ(once->GetPhase(), 1.0f);
    EXPECT_TRUE(once->IsTransitioning());
    EXPECT_EQ(once->GetStatus(), StateInstance::kLeaving);
    EXPECT_EQ(after->GetStatus(), StateInstance::kCurrent);
    // No connection was set, so the entering instance gets the start event as its entering event.
    EXPECT_EQ(after->GetEnteringEventId(), kStartEvent);
    EXPECT_EQ(once->GetBlendTime(), StateInstance::kDefaultBlendTime);
    EXPECT_EQ(after->GetPhase(), 0.0f) << "without a transition the next starts at 0";
    Advance(once, 1.0f);
    EXPECT_EQ(once->GetPhase(), 1.0f);
    // The blend timer sums both one-second updates, which shows that reaching the end a second
    // time does not restart the transition.
    EXPECT_FLOAT_EQ(once->GetBlendTimer(), 2.0f) << "the same blend goes on";
}

TEST_F(StateInstances, AQueuedEventFiresTheTransitionAndTheBlendTakesItsSteps)
{
    LoadGraph(Cycles(Graph()));
    StateInstance* idle = Make(100, StateInstance::kCurrent, 0.4f);
    StateInstance* skate = Make(101, StateInstance::kEntering, 0.0f);
    Chain(idle, skate);
    // Connection 200 tries transition 302 before 300.
    idle->SetConnection(RecordAt<Dravo::Connection>(200));
    Advance(idle, 0.0f);
    // The entering instance has no weight until a transition starts.
    EXPECT_EQ(skate->GetWeight(), 0.0f) << "not entered yet";

    // 0.4 to 0.9 passes the trigger at 0.5; the span event is already open.
    Advance(idle, 1.0f);
    ASSERT_TRUE(idle->IsTransitioning());
    EXPECT_EQ(QueuedIds(idle), (std::vector<std::uint32_t>{30, 33}));
    EXPECT_TRUE(idle->GetEvent(1).alreadyOpen);
    // Transition 302 triggers on the span type. With mode 0, an event already open does not fire
    // it, so 300, triggered by int event 30, is chosen.
    EXPECT_EQ(idle->GetTransition(), RecordAt<Dravo::Transition>(300)) << "302 of mode 0 skips the open span";
    EXPECT_EQ(skate->GetEnteringEventId(), YOM::kTypeInt);
    EXPECT_NEAR(skate->GetPhase(), 0.151f, 1e-6f) << "0.9 + 0.25 + 0.001, wrapped";
    EXPECT_TRUE(skate->GetRestart()) << "another state";
    // With the 3-second blend time of transition 300 and a 1-second step, the entering instance
    // has 1/3 and the leaving one 2/3.
    EXPECT_FLOAT_EQ(skate->GetWeight(), 1.0f / 3);
    EXPECT_FLOAT_EQ(idle->GetWeight(), 2.0f / 3);
    EXPECT_EQ(skate->GetNodes().count, 1) << "its first, partial update built its leaves";

    // The leaving weight is overwritten with 1, yet the entering weight still reaches 2/3 after
    // two of the three seconds.
    idle->SetWeight(1.0f);
    Advance(idle, 1.0f);
    EXPECT_FLOAT_EQ(skate->GetWeight(), 2.0f / 3);
    Advance(idle, 1.0f);
    // After the third second the blend is over. The old instance is finished and the new one is
    // current at full weight.
    EXPECT_FALSE(idle->IsTransitioning());
    EXPECT_EQ(idle->GetStatus(), StateInstance::kFinished);
    EXPECT_EQ(skate->GetStatus(), StateInstance::kCurrent);
    EXPECT_EQ(skate->GetWeight(), 1.0f);
}

TEST_F(StateInstances, ATransitionOfModeOneAlsoFiresOnAnEventAlreadyOpen)
{
    LoadGraph(Cycles(Graph(), 1));
    StateInstance* idle = Make(100, StateInstance::kCurrent, 0.4f);
    StateInstance* skate = Make(101, StateInstance::kEntering, 0.0f);
    Chain(idle, skate);
    idle->SetConnection(RecordAt<Dravo::Connection>(200));
    Advance(idle, 0.0f);
    // 0.1 s moves the phase from 0.4 to 0.45, short of trigger 30 at 0.5. Only the span event
    // already open can fire 302 here.
    Advance(idle, 0.1f);
    ASSERT_TRUE(idle->IsTransitioning()) << "the open span triggers transition 302";
    EXPECT_EQ(idle->GetTransition(), RecordAt<Dravo::Transition>(302));
    // Transition 302 is anchored on the start event with offset 0, which leaves only the 0.001
    // added to every entering phase.
    EXPECT_NEAR(skate->GetPhase(), 0.001f, 1e-6f) << "anchored on the start";
}

TEST_F(StateInstances, AnAnchorOnAnEventStartsAtThatEventOfTheNextState)
{
    LoadGraph(Cycles(Graph()));
    StateInstance* first = Make(103, StateInstance::kCurrent, 0.4f);
    StateInstance* second = Make(101, StateInstance::kEntering, 0.0f);
    Chain(first, second);
    // Connection 201 holds transition 301, triggered by int event 30 and anchored on kTypeFloat.
    // That is the type of event 32 at 0.25 in clip 11, the entering state's clip.
    first->SetConnection(RecordAt<Dravo::Connection>(201));
    second->SetBlendTime(1.0f);
    Advance(first, 0.0f);
    Advance(first, 0.5f);
    ASSERT_TRUE(first->IsTransitioning());
    // The entering phase is the anchor event's time 0.25, plus the offset 0.1, plus 0.001.
    EXPECT_NEAR(second->GetPhase(), 0.25f + 0.1f + 0.001f, 1e-6f);
}

TEST_F(StateInstances, HandednessFromOneHalfMirrorsTheLeaves)
{
    LoadGraph(Cycles(Graph()));
    // Handedness is read from the builtin float slot of the fixture's variable block.
    const std::int32_t slot = Dravo::VariableContext::BuiltinSlot(Dravo::VariableContext::kBuiltinHandedness);
    StateInstance* plain = Make(100, StateInstance::kCurrent, 0.0f);
    StateInstance* mirrored = Make(101, StateInstance::kCurrent, 0.0f);
    const struct {
        float handedness;
        bool mirror;
    } cases[] = {{0.5f, true}, {0.49f, false}};
    for (const auto& test : cases) {
        // 0.5 mirrors and 0.49 does not, so one half itself already mirrors.
        block_->SetFloat(slot, test.handedness);
        Advance(plain, 0.0f);
        EXPECT_EQ(plain->GetNodes().nodes[0]->mirror, test.mirror) << test.handedness;
    }
    // At 0 the second instance's leaf is not mirrored either.
    block_->SetFloat(slot, 0.0f);
    Advance(mirrored, 0.0f);
    EXPECT_FALSE(mirrored->GetNodes().nodes[0]->mirror);
}

TEST_F(StateInstances, AGroupsMemberIsPlayedWithTheLayersPhaseAsTime)
{
    // After the plain chooser body come, as written, a handle 0, an int 1, a handle 201, an int 0
    // and a float input "motion:value".
    Body group = animdb::ChooserBody(0, 0, true, {}).Handle(0).Int32(1).Handle(201).Int32(0).Append(
        animdb::FloatInputBody("motion:value"));
    // With "character:time" at 0.25, the expected weights of 0.75 for clip 10 and 0.25 for clip 11
    // match a linear split between the entries at 0 and 1.
    Body byTime = animdb::LinearChooserBody(1, true, "character:time", {{10, 0.0f, 0.5f}, {11, 1.0f, 1.5f}});
    LoadGraph(Cycles(Graph())
                  .Add({"Conductor", 210, animdb::ConductorBody(20, {}, {})})
                  .Add({"GroupChooser", 20, group})
                  .Add({"Conductor", 201, animdb::ConductorBody(21, {}, {10, 11})})
                  .Add({"LinearChooserRecord", 21, byTime})
                  .Add({"State", 104, animdb::StateBody(true, 210)}));
    StateInstance* layered = Make(104, StateInstance::kCurrent, 0.25f);
    Advance(layered, 0.0f);
    ASSERT_EQ(layered->GetNodes().count, 2);
    // During the update the state's phase, 0.25, is written into "character:time".
    EXPECT_EQ(GetFloat("character:time"), 0.25f);
    EXPECT_EQ(layered->GetNodes().nodes[0]->animation, HandleOf(10));
    EXPECT_FLOAT_EQ(layered->GetNodes().nodes[0]->combinedWeight, 0.75f);
    EXPECT_FLOAT_EQ(layered->GetNodes().nodes[1]->combinedWeight, 0.25f);
    // Both clips last 2 seconds, and the cycle length is 2.
    EXPECT_FLOAT_EQ(layered->GetCycleLength(), 2.0f);
}

TEST_F(StateInstances, OnlyEventsWhoseWindowOpenedInTheUpdateAreDispatched)
{
    LoadGraph(Cycles(Graph()));
    struct Counter final : YOM::Listener {
        int OnNotify(void* argument) override
        {
            // The payload is read as a 32-bit id, like the PayloadListener in StateGraphTest.
            ids.push_back(*static_cast<const std::uint32_t*>(static_cast<YOM::TypedValue*>(argument)->value));
            return 0;
        }
        std::vector<std::uint32_t> ids;
    } listener;
    StateInstance* idle = Make(100, StateInstance::kCurrent, 0.4f);
    Advance(idle, 0.0f);
    Advance(idle, 1.0f);
    // Of the events queued between 0.4 and 0.9, only 30 is dispatched. Event 33 was already open
    // before this update.
    idle->DispatchEvents(&listener);
    EXPECT_EQ(listener.ids, (std::vector<std::uint32_t>{30}));
    // A null listener is accepted. The test only requires that the call returns.
    idle->DispatchEvents(nullptr);
}

TEST_F(StateInstances, TreeHelpersCountNodesAndCheckWeights)
{
    AnimNodeRecord root{};
    AnimNodeRecord a{};
    AnimNodeRecord b{};
    AnimNodeRecord c{};
    root.combinedWeight = 1.0f;
    root.firstChild = &a;
    a.next = &b;
    a.combinedWeight = 0.6f;
    b.combinedWeight = 0.4f;
    b.firstChild = &c;
    c.combinedWeight = 0.5f;
    // Counts root, a, b and c, both through child links and through sibling links.
    EXPECT_EQ(Dravo::CountTreeNodes(&root), 4);
    EXPECT_TRUE(Dravo::CheckTreeWeights(&root)) << "only the first child's chain is followed";
    a.combinedWeight = 0.5995f;
    // 0.5995 + 0.4 = 0.9995 still passes, while 0.55 + 0.4 = 0.95 below fails, so the check allows
    // a small difference from 1.
    EXPECT_TRUE(Dravo::CheckTreeWeights(&root));
    a.combinedWeight = 0.55f;
    EXPECT_FALSE(Dravo::CheckTreeWeights(&root));
    // A null tree counts as zero nodes.
    EXPECT_EQ(Dravo::CountTreeNodes(nullptr), 0);
}
