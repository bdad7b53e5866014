// The global and event libraries run by scripts: writers and controllers of
// registered data objects with their priorities, and typed events between
// emitters and listeners on a channel.
#include "LibraryFixture.h"

#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <new>

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {

constexpr std::uint32_t kGlobalWriter = 0xFAC313;
constexpr std::uint32_t kGlobalController = 0xFACBDA;
constexpr std::uint32_t kEventEmitter = 0x80F261;
constexpr std::uint32_t kEventListener = 0x80FF4D;

// Event types of a test module.
constexpr std::uint32_t kEventTypesLibrary = 501;
constexpr std::uint32_t kHit = TypeId(kEventTypesLibrary, 1) | 0x08000000;   // Int, Float
constexpr std::uint32_t kGoal = TypeId(kEventTypesLibrary, 2) | 0x04000000;  // Int
constexpr std::uint32_t kHitAlias = TypeId(kEventTypesLibrary, 3) | 0x08000000;
constexpr std::uint32_t kCramped = TypeId(kEventTypesLibrary, 4) | 0x04000000; // two Ints in 4 bytes

using GlobalLibrary = LibraryTest;

// The address of data object reference `index` (a "Global" value).
ValueRef ObjectOf(std::uint16_t index) { return {kRefData, index, 0}; }
ValueRef ValueOfData(std::uint16_t index) { return {kRefData, index, 1}; }

class EventLibrary : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        types_ = std::make_unique<lowmem::Image>(ModuleWriter(kEventTypesLibrary, "eventtypes")
                                                     .Struct("Hit", kHit, 0, {{kInt, "Player"}, {kFloat, "Speed"}})
                                                     .Struct("Goal", kGoal, 0, {{kInt, "Team"}})
                                                     .Alias("HitAlias", kHitAlias, kHit)
                                                     .Struct("Cramped", kCramped, 0, {{kInt, "A"}, {kInt, "B"}})
                                                     .Build());
        ASSERT_EQ(LibraryTable::RegisterModule(types_->Data(), types_->Size()), kYomOk);
        channelBlock_ = lowmem::Alloc(sizeof(ListenerList));
        channel_ = new (channelBlock_) ListenerList();
        // The channel reaches scripts through a data object holding its address.
        const std::uint32_t address = Ptr32<ListenerList>(channel_).Raw();
        YOM::CreateDataObject(&channelObject_, YOM::kTypeEventListener, "events/channel");
        channelObject_->SetValue(&address);
    }
    void TearDown() override
    {
        EndGraph();
        channelObject_->Release();
        channel_->~ListenerList();
        lowmem::Free(channelBlock_);
        LibraryTable::UnregisterModule(types_->Data());
        LibraryTest::TearDown();
    }

    // Pins: 0 subscribe the listener (node 0) to `waitFor`, 1 to 4 send from
    // emitters 1 to 4, 5 unsubscribe. Graph outputs: 0 received, 1 to 4 sent,
    // 5 subscribed, 6 unsubscribed.
    void StartEvents(std::uint32_t waitFor, std::vector<std::uint32_t> listenerOutputs)
    {
        Script script;
        script.classId = kGraphClass;
        script.inputs = {ToNode(0, 0), ToNode(1), ToNode(2), ToNode(3), ToNode(4), ToNode(0, 1)};
        script.dataRefs = {{YOM::kTypeEventListener, "events/channel"}};
        script.constants = {BytesOf(waitFor), BytesOf(kHit),     BytesOf(kGoal), BytesOf(kHitAlias),
                            BytesOf(kCramped), BytesOf(7),        BytesOf(2.5f), BytesOf(3)};
        auto emitter = [](std::uint16_t type, std::vector<std::uint32_t> words, std::vector<ValueRef> members,
                          std::uint16_t sent) {
            Node node{kEventEmitter, 1, 0, std::move(words), {}, {FireGraphOutput(sent)}, {ValueOfData(0), Constant(type)}};
            node.inputs.insert(node.inputs.end(), members.begin(), members.end());
            return node;
        };
        script.nodes = {
            Node{kEventListener, 2, 0, {}, std::move(listenerOutputs), {FireGraphOutput(5), FireGraphOutput(6), FireGraphOutput(0)},
                 {ValueOfData(0), Constant(0)}},
            emitter(1, {kInt, kFloat}, {Constant(5), Constant(6)}, 1),
            emitter(2, {kInt}, {Constant(7)}, 2),
            emitter(3, {kInt, kFloat}, {Constant(5), Constant(6)}, 3),
            emitter(4, {kInt, kInt}, {Constant(5), Constant(7)}, 4),
        };
        StartGraph(script, GraphPins{6, 7, {}, {}});
        Update(0);
    }

    std::unique_ptr<lowmem::Image> types_;
    void* channelBlock_ = nullptr;
    ListenerList* channel_ = nullptr;
    RegisteredDataObject* channelObject_ = nullptr;
};

} // namespace

TEST_F(GlobalLibrary, AWriterCopiesItsValueIntoTheObjectWhenItFitsAndFires)
{
    RegisteredDataObject* object = CreateInt("game/score", 1);
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    script.dataRefs = {{kInt, "game/score"}};
    script.constants = {BytesOf(42)};
    const struct {
        const char* name;
        Node writer;
        int value;
        std::vector<std::string> log;
    } cases[] = {
        {"writes", Node{kGlobalWriter, 1, 0, {kInt}, {}, {FireGraphOutput(0)}, {ObjectOf(0), Constant(0)}}, 42, {"out 0"}},
        {"no extra value", Node{kGlobalWriter, 1, 0, {}, {}, {FireGraphOutput(0)}, {ObjectOf(0)}}, 1, {}},
        {"a value declared smaller than the object",
         Node{kGlobalWriter, 1, 0, {kByte}, {}, {FireGraphOutput(0)}, {ObjectOf(0), Constant(0)}}, 1, {}},
        {"no object", Node{kGlobalWriter, 1, 0, {kInt}, {}, {FireGraphOutput(0)}, {{}, Constant(0)}}, 1, {}},
    };
    for (const auto& c : cases) {
        const int before = 1;
        object->SetValue(&before);
        script.nodes = {c.writer};
        StartGraph(script, GraphPins{1, 1, {}, {}});
        Update(0);
        EXPECT_EQ(IntOf(object->Value()), c.value) << c.name;
        EXPECT_EQ(TakeLog(), c.log) << c.name;
        EXPECT_FALSE(GraphRunning());
    }
    object->Release();
}

TEST_F(GlobalLibrary, TheControllerFirstByPriorityDrivesTheValueAndReportsIt)
{
    RegisteredDataObject* object = CreateInt("camera/fov", 1);
    Script script;
    script.classId = kGraphClass;
    // Pins 0 and 1 start controllers A (priority 5) and B (priority 1), pins
    // 2 and 3 stop them; pin 4 writes 99 through a writer.
    script.inputs = {ToNode(0, 0), ToNode(1, 0), ToNode(0, 1), ToNode(1, 1), ToNode(2)};
    script.dataRefs = {{kInt, "camera/fov"}};
    script.constants = {BytesOf(5), BytesOf(11), BytesOf(1), BytesOf(22), BytesOf(99)};
    script.nodes = {
        Node{kGlobalController, 2, 0, {kInt}, {}, {FireGraphOutput(0), FireGraphOutput(1)}, {ObjectOf(0), Constant(0), Constant(1)}},
        Node{kGlobalController, 2, 0, {kInt}, {}, {FireGraphOutput(2), FireGraphOutput(3)}, {ObjectOf(0), Constant(2), Constant(3)}},
        Node{kGlobalWriter, 1, 0, {kInt}, {}, {FireGraphOutput(4)}, {ObjectOf(0), Constant(4)}},
    };
    StartGraph(script, GraphPins{5, 5, {}, {}});
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_EQ(IntOf(NodeOutput(0, 0)), 1);
    EXPECT_EQ(IntOf(object->Value()), 11);

    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 2"});
    EXPECT_EQ(IntOf(NodeOutput(0, 0)), 1);
    EXPECT_EQ(IntOf(NodeOutput(1, 0)), 0);
    EXPECT_EQ(IntOf(object->Value()), 11);

    // A driven object ignores writers.
    Activate(4);
    Update(0);
    EXPECT_EQ(IntOf(object->Value()), 11);
    TakeLog();

    Activate(2);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"});
    EXPECT_EQ(IntOf(NodeOutput(0, 0)), 0);
    EXPECT_EQ(IntOf(NodeOutput(1, 0)), 1) << "B reports from its next update";
    EXPECT_EQ(IntOf(object->Value()), 22);

    Activate(3);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 3"});
    EXPECT_FALSE(GraphRunning());
    // The creator's reference and the loaded script's: the stopped watchers
    // gave theirs back.
    EXPECT_EQ(object->ReferenceCount(), 2);

    // The driver outlives the graph; the controller of a new graph drives it
    // again.
    StartGraph(script, GraphPins{5, 5, {}, {}});
    Update(0);
    EXPECT_EQ(IntOf(object->Value()), 11);
    object->Release();
}

TEST_F(EventLibrary, AListenerReceivesTheMembersOfEventsOfItsTypeOnly)
{
    StartEvents(kHit, {kInt, kFloat});
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 5"});
    EXPECT_EQ(channel_->Count(), 1);

    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out 0", "out 1"})) << "received during the send";
    EXPECT_EQ(IntOf(NodeOutput(0, 0)), 7);
    EXPECT_EQ(*static_cast<const float*>(NodeOutput(0, 1)), 2.5f);

    Activate(2); // a Goal: sent, but not this listener's type
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 2"});

    // Alias and primitive type words send nothing and fire nothing; a struct
    // whose members do not fit its own value is refused.
    Activate(3);
    Activate(4);
    Update(0);
    EXPECT_TRUE(TakeLog().empty());

    // Subscribing again fires again but adds no second listener.
    Activate(0);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 5"});
    EXPECT_EQ(channel_->Count(), 1);

    Activate(5);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 6"});
    EXPECT_EQ(channel_->Count(), 0);
    EXPECT_FALSE(GraphRunning());
}

TEST_F(EventLibrary, ListenersWithMismatchedOutputsIgnoreEventsAndReleaseUnsubscribes)
{
    StartEvents(kHit, {kInt});
    TakeLog();
    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"}) << "one output for two members";

    // A listener waiting for a type word that names no struct hears nothing.
    StartEvents(kHitAlias, {kInt, kFloat});
    TakeLog();
    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"});
    EXPECT_EQ(channel_->Count(), 1);
    // Ending the graph releases the listener, which leaves the channel.
    EndGraph();
    EXPECT_EQ(channel_->Count(), 0);
}

TEST_F(EventLibrary, AMemberDeclaredSmallerThanItsTypeIsNotSent)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    script.dataRefs = {{YOM::kTypeEventListener, "events/channel"}};
    script.constants = {BytesOf(kGoal), {5}};
    script.nodes = {Node{kEventEmitter, 1, 0, {kByte}, {}, {FireGraphOutput(0)}, {ValueOfData(0), Constant(0), Constant(1)}}};
    StartGraph(script, GraphPins{1, 1, {}, {}});
    Update(0);
    EXPECT_TRUE(TakeLog().empty());
}
