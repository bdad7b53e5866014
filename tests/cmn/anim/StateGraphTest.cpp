// The state graph's records: states found by name, with their connections
// and numbered choosers, connections and transitions, event types, constants
// and bone events, and the events found and fired in a window of a node's
// timeline.
#include "AnimGraphFixture.h"

#include "cmn/anim/AnimBank.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Chooser.h"
#include "cmn/anim/EngineLibrary.h"
#include "cmn/anim/Event.h"
#include "cmn/anim/EventType.h"
#include "cmn/anim/State.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/StdTypes.h"

namespace {

using animdb::Body;

class StateGraph : public AnimGraphTest {};

// Remembers the payload values it is handed.
class PayloadListener final : public YOM::Listener {
public:
    // Receives a YOM::TypedValue and records its value read as a 32-bit unsigned integer. It
    // always returns 0.
    int OnNotify(void* argument) override
    {
        const auto* object = static_cast<const YOM::TypedValue*>(argument);
        // Every event fired in the test that uses this listener has a YOM::kTypeInt payload equal
        // to its record id. So the recorded list compares directly with record ids.
        values.push_back(*static_cast<const std::uint32_t*>(object->value));
        return 0;
    }
    // Payloads in the order FireEvents delivered them.
    std::vector<std::uint32_t> values;
};

// An id chooser body of the given mode with one int input, "motion:key". The remaining arguments
// are zero and empty. The mode is what the state's chooser mask is filtered by.
Body KeptChooser(std::int32_t mode)
{
    return animdb::IdChooserBody(mode, {animdb::IntInputBody("motion:key")}, 0, {});
}

} // namespace

// Choosers get their indices by a depth-first walk from the state's root conductor 200. Its own
// chooser 20 takes 0, then child 201's chooser 21 takes 1, then 201's child 202's chooser 22 takes
// 2, then sibling 203's chooser 23 takes 3. Animation 10 among the children adds no chooser.
TEST_F(StateGraph, StatesNumberTheChoosersUnderTheirRootDepthFirst)
{
    // 200 over 201 and 203; 201 over 202.
    LoadGraph(Graph()
                  .Add({"Animation", 10, animdb::AnimationBody(0)})
                  .Add({"Conductor", 200, animdb::ConductorBody(20, {}, {201, 10, 203})})
                  .Add({"Conductor", 201, animdb::ConductorBody(21, {}, {202})})
                  .Add({"Conductor", 202, animdb::ConductorBody(22, {}, {10})})
                  .Add({"Conductor", 203, animdb::ConductorBody(23, {}, {10})})
                  .Add({"IDChooserRecord", 20, KeptChooser(0)})
                  .Add({"IDChooserRecord", 21, KeptChooser(2)})
                  .Add({"IDChooserRecord", 22, KeptChooser(1)})
                  .Add({"IDChooserRecord", 23, KeptChooser(2)})
                  .Add({"State", 100, animdb::StateBody(true, 200), 0, "Idle"})
                  .Add({"State", 101, animdb::StateBody(false, 10)}));
    const auto* state = RecordAt<Dravo::State>(100);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->Loops());
    // Expected index of each chooser, indexed by its id minus 20.
    const std::int32_t bits[] = {0, 1, 2, 3};
    for (std::uint32_t id = 20; id <= 23; ++id)
        EXPECT_EQ(RecordAt<Dravo::Chooser>(id)->GetIndex(), bits[id - 20]) << id;
    // The mask is 1 shifted left by the index, so index 3 gives 8.
    EXPECT_EQ(RecordAt<Dravo::Chooser>(23)->GetMask(), 8);
    // Only choosers 21 (index 1, mask 2) and 23 (index 3, mask 8) were built with mode 2, so the
    // state's mask is 10. Choosers of modes 0 and 1 add nothing.
    EXPECT_EQ(state->GetChooserMask(), 2 | 8) << "the choosers of mode 2";
    // State 101's root is animation 10 itself, with no conductor above it, so no chooser is
    // reached.
    EXPECT_EQ(RecordAt<Dravo::State>(101)->GetChooserMask(), 0) << "an animation root";
    EXPECT_FALSE(RecordAt<Dravo::State>(101)->Loops());
    // The weight curve this state reads is expected to hold two points, the second at time 1.
    EXPECT_EQ(state->GetWeightCurve().Count(), 2);
    EXPECT_EQ(state->GetWeightCurve().GetPoint(1).time, 1.0f);
}

// Names here come only from the dictionary, not from the record bodies. The lookups below must
// therefore work from names the database keeps after the image's memory has been reused.
TEST_F(StateGraph, StatesAreFoundByTheirNamesOnceTheImageIsGone)
{
    const animdb::DatabaseWriter graph = Graph()
                                             .Dictionary({{100, "Idle"}, {101, "Skate"}})
                                             .Add({"State", 100, animdb::StateBody(true, 0)})
                                             .Add({"State", 101, animdb::StateBody(true, 0)});
    // Used only to size the filler block below to match the image.
    const std::size_t imageSize = graph.Build().size();
    LoadGraph(graph);
    // The next block of the image's size takes the memory the image had.
    const std::vector<char> later(imageSize, '#');
    Dravo::HandleList found(1, 1);
    // Kind 11 with the name "Skate" must match exactly one record, state 101.
    ASSERT_EQ(database_.CollectByKindAndName(found, "Skate", 11, nullptr), 1);
    EXPECT_EQ(found.Get(0), HandleOf(101));
    // FindRecord maps a record back to its dictionary name.
    EXPECT_STREQ(database_.FindRecord(RecordAt<Dravo::State>(100)), "Idle");
}

// Connections 200 and 202 both lead to state 101. The search is expected to return 202, the later
// of the two in the state's list, so any change to the search must keep the last match.
TEST_F(StateGraph, ConnectionsLeadToStatesAndTheLastOneToATargetIsFound)
{
    LoadGraph(Graph()
                  .Modules({EngineEventsModule()})
                  .Add({"State", 100, animdb::StateBody(true, 0, {200, 201, 202})})
                  .Add({"State", 101, animdb::StateBody(true, 0)})
                  .Add({"State", 102, animdb::StateBody(true, 0)})
                  .Add({"Connection", 200, animdb::ConnectionBody(101, {300})})
                  .Add({"Connection", 201, animdb::ConnectionBody(102, {}, {101})})
                  .Add({"Connection", 202, animdb::ConnectionBody(101, {300, 301})})
                  .Add({"Transition", 300, animdb::TransitionBody(0.5f, 0.25f, 1, YOM::kTypeInt, kPhaseEvent)})
                  .Add({"Transition", 301, animdb::TransitionBody(3.0f, 0.0f, 0, YOM::kTypeBool, kStartEvent)}));
    const auto* idle = RecordAt<Dravo::State>(100);
    const Dravo::Connection* found = idle->FindConnectionTo(RecordAt<Dravo::State>(101));
    EXPECT_EQ(found, RecordAt<Dravo::Connection>(202)) << "the later of two";
    EXPECT_EQ(idle->FindConnectionTo(RecordAt<Dravo::State>(102)), RecordAt<Dravo::Connection>(201));
    // No connection of state 100 targets the state itself, so the search yields null.
    EXPECT_EQ(idle->FindConnectionTo(idle), nullptr);
    // Connection 201 targets 102 but lists 101 as its intermediate state.
    EXPECT_EQ(RecordAt<Dravo::Connection>(201)->GetIntermediateStates().Get(0), HandleOf(101));
    const auto* transition = RecordAt<Dravo::Transition>(300);
    ASSERT_NE(transition, nullptr);
    // The TransitionBody arguments read back in order as blend time, phase offset, trigger mode,
    // trigger event id and anchor.
    EXPECT_EQ(transition->GetBlendTime(), 0.5f);
    EXPECT_EQ(transition->GetPhaseOffset(), 0.25f);
    EXPECT_EQ(transition->GetTriggerMode(), 1);
    EXPECT_EQ(transition->GetTriggerEventId(), YOM::kTypeInt);
    // These two checks tie the fixture's kPhaseEvent and kStartEvent to the ids the engine events
    // module registers.
    EXPECT_EQ(transition->GetAnchor(), Dravo::PhaseEventId());
    EXPECT_EQ(Dravo::StartEventId(), kStartEvent);
}

TEST_F(StateGraph, EventTypesConstantsAndBoneEventsKeepWhatTheyRead)
{
    LoadGraph(Graph()
                  .Add({"EventType", 1, Body().String("NoComment")})
                  .Add({"EventType", 2, Body().String("Left skate hits the ice")})
                  .Add({"Constant", 3, Body().String("gravity").String("9.81")})
                  .Add({"BoneEventRecord", 4, Body().EulerTrajectory(0, 1, 1, {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}})})
                  .Add({"BoneEventRecord", 5, Body().String("#TJX")}));
    // The string "NoComment" reads back as a null comment, while any other string is kept as the
    // comment.
    EXPECT_EQ(RecordAt<Dravo::EventType>(1)->GetComment(), nullptr);
    EXPECT_STREQ(RecordAt<Dravo::EventType>(2)->GetComment(), "Left skate hits the ice");
    EXPECT_EQ(RecordAt<Dravo::EventType>(2)->GetKind(), 5);
    // A 300-character comment is cut to its first 255 characters.
    RecordAt<Dravo::EventType>(1)->SetComment(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(RecordAt<Dravo::EventType>(1)->GetComment()), std::string(255, 'x'));
    EXPECT_STREQ(RecordAt<Dravo::Constant>(3)->GetName(), "gravity");
    EXPECT_STREQ(RecordAt<Dravo::Constant>(3)->GetValue(), "9.81");
    // Record 4 holds a trajectory block and keeps it. Record 5 starts with a different marker, so
    // it holds none.
    EXPECT_NE(RecordAt<Dravo::BoneEventRecord>(4)->GetTrajectory(), nullptr);
    EXPECT_EQ(RecordAt<Dravo::BoneEventRecord>(5)->GetTrajectory(), nullptr);
    // Both EventType records count under kind 5, the same kind GetKind reported.
    EXPECT_EQ(database_.CountByKind(5, nullptr), 2) << "event types are of the events' kind";
}

TEST_F(StateGraph, EventsAreFoundAndFiredInAWindowOfTheTimeline)
{
    LoadGraph(Graph()
                  .Add({"Event", 20, animdb::EventBody(0.2f, YOM::kTypeInt, 20)})
                  .Add({"Event", 21, animdb::EventBody(0.5f, YOM::kTypeInt, 21)})
                  .Add({"Event", 22, animdb::EventBody(0.5f, YOM::kTypeBool, 22)})
                  .Add({"Event", 23, animdb::EventBody(0.9f, YOM::kTypeInt, 23)})
                  .Add({"Animation", 10, animdb::AnimationBody(0, 0, 1, 1, {20, 21, 22, 23})}));
    const Dravo::AnimNode* clip = Dravo::AnimNode::Of(HandleOf(10));
    // It starts true so the next check shows FindEventInWindow writes false into it.
    bool started = true;
    // The window 0.3 to 0.6 holds events 21 and 22, both at 0.5. The first in the clip's list, 21,
    // is returned.
    EXPECT_EQ(Dravo::FindEventInWindow(clip->GetEvents(), 0.3f, 0.6f, &started), RecordAt<Dravo::Event>(21));
    EXPECT_FALSE(started);
    // An event exactly at the window's start, 0.2, is inside the window.
    EXPECT_EQ(Dravo::FindEventInWindow(clip->GetEvents(), 0.2f, 0.3f, &started), RecordAt<Dravo::Event>(20));
    EXPECT_FALSE(started) << "it starts at the window's start";
    // For this search the window's end is exclusive, so event 23 at 0.9 is not found.
    EXPECT_EQ(Dravo::FindEventInWindow(clip->GetEvents(), 0.6f, 0.9f, &started), nullptr) << "0.9 is not before 0.9";

    const struct {
        float from, to;
        std::vector<std::uint32_t> fired;
    } windows[] = {{0.2f, 0.5f, {21, 22}}, {0.5f, 0.5f, {21, 22}}, {0.0f, 1.0f, {20, 21, 22, 23}}, {0.9f, 1.0f, {}}};
    for (const auto& window : windows) {
        // A fresh listener for each window, so each list holds only that window's firings.
        PayloadListener listener;
        Dravo::FireEvents(&listener, *clip, window.from, window.to);
        EXPECT_EQ(listener.values, window.fired) << window.from << " to " << window.to;
    }
}
