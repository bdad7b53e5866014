// The colour and control libraries run by scripts: colour channels, the
// multiplexer functions, and the splitter, joiner, "If", multiplexer,
// counter loop, while loop and progression nodes.
#include "LibraryFixture.h"

#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/TypeLibrary.h"

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {

// Behaviour type words of the control nodes the scripts below build. Each goes in the first field
// of a Node.
constexpr std::uint32_t kSplitter = 0x1CC1AE;
constexpr std::uint32_t kJoiner = 0x1CC27E;
constexpr std::uint32_t kIf = 0x1CD414;
constexpr std::uint32_t kMultiplexerNode = 0x1CD920;
constexpr std::uint32_t kCounterLoop = 0x1CCF7F;
constexpr std::uint32_t kWhileLoop = 0x1CDB18;

// The four bytes of a colour in the order the channel functions use. The defaulted equality
// compares member by member.
struct ColourBytes {
    std::uint8_t alpha, red, green, blue;
    bool operator==(const ColourBytes&) const = default;
};

// Three floats, the layout both Vector and Euler values are compared with below.
struct ControlVec3 {
    float x, y, z;
    bool operator==(const ControlVec3&) const = default;
};

// Four floats, which the test expects back in the same order they were passed.
struct HermiteValue {
    float p1, v1, p2, v2;
};

using ColourLibrary = LibraryTest;
using ControlLibrary = LibraryTest;


} // namespace

// Building from the one-byte arguments 1, 2, 3, 4 gives bytes {1, 2, 3, 4}. Each row then reads
// one channel and sets that channel to 9. For example, the second row reads 2 and expects {1, 9,
// 3, 4}, so only its own byte changes.
TEST_F(ColourLibrary, ChannelsAreAlphaRedGreenBlueAndSettingOneKeepsTheOthers)
{
    const Bytes set = CallFunction(0x7338E3, {{1}, {2}, {3}, {4}});
    EXPECT_EQ(set, (Bytes{1, 2, 3, 4}));
    const struct {
        std::uint32_t get;
        std::uint32_t set;
        ColourBytes expected;
        std::uint8_t read;
    } channels[] = {
        {0x732DF6, 0x732761, {9, 2, 3, 4}, 1},
        {0x732F40, 0x73394B, {1, 9, 3, 4}, 2},
        {0x73332C, 0x733237, {1, 2, 9, 4}, 3},
        {0x73345A, 0x7338A5, {1, 2, 3, 9}, 4},
    };
    for (const auto& c : channels) {
        // The built colour is passed as the single argument to the getter.
        EXPECT_EQ(CallAs<std::uint8_t>(c.get, {set}), c.read);
        EXPECT_EQ(CallAs<ColourBytes>(c.set, {set, {9}}), c.expected);
    }
}

// Three functions are looked up and called with two colours and a float. Each returns without
// writing the result buffer or printing anything.
TEST_F(ColourLibrary, AddSubtractAndLerpAreBoundAndLeaveTheResultAsItWas)
{
    std::uint8_t a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    float t = 0.5f;
    void* arguments[3] = {a, b, &t};
    for (std::uint32_t id : {0x73344Fu, 0x73306Du, 0x732CD8u}) {
        // The 0xEE fill makes any byte the call writes show up in the comparison.
        std::uint8_t result[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        FindFunction(id)->Call(arguments, result, 0);
        EXPECT_EQ(Bytes(result, result + 4), (Bytes{0xEE, 0xEE, 0xEE, 0xEE}));
    }
    EXPECT_EQ(TakePrinted(), "");
}

// The selector indexes the extra candidates. An index outside them, such as -1 or 3 with three
// ints, gives zeros. This is checked for the int, char, float, bool, pointer, vector and Euler
// variants.
TEST_F(ControlLibrary, MultiplexerFunctionsCopyTheSelectedCandidateOrGiveZero)
{
    const std::vector<Extra> ints = {{kInt, BytesOf(10)}, {kInt, BytesOf(20)}, {kInt, BytesOf(30)}};
    const struct {
        int selector;
        int expected;
    } cases[] = {{0, 10}, {2, 30}, {-1, 0}, {3, 0}};
    for (const auto& c : cases) EXPECT_EQ(CallAs<int>(0x1CD64A, {BytesOf(c.selector)}, ints), c.expected) << c.selector;
    EXPECT_EQ(CallFunction(0x1CCC7D, {BytesOf(1)}, {{kChar, {'a'}}, {kChar, {'b'}}}), Bytes{'b'});
    // Selector 2 with only two chars falls outside and gives a single zero byte.
    EXPECT_EQ(CallFunction(0x1CCC7D, {BytesOf(2)}, {{kChar, {'a'}}, {kChar, {'b'}}}), Bytes{0});
    EXPECT_EQ(CallAs<float>(0x1CD295, {BytesOf(0)}, {{kFloat, BytesOf(2.5f)}}), 2.5f);
    EXPECT_EQ(CallAs<int>(0x1CC6EB, {BytesOf(1)}, {{YOM::kTypeBool, BytesOf(0)}, {YOM::kTypeBool, BytesOf(1)}}), 1);
    EXPECT_EQ(CallAs<std::uint32_t>(0x1CD100, {BytesOf(0)}, {{YOM::kTypePointer, BytesOf(0x1234u)}}), 0x1234u);
    const std::vector<Extra> vectors = {{kVector, BytesOf(ControlVec3{1, 2, 3})}, {kVector, BytesOf(ControlVec3{4, 5, 6})}};
    EXPECT_EQ(CallAs<ControlVec3>(0x1CDC52, {BytesOf(1)}, vectors), (ControlVec3{4, 5, 6}));
    EXPECT_EQ(CallAs<ControlVec3>(0x1CC6DC, {BytesOf(-1)}, {{YOM::kTypeEuler, BytesOf(ControlVec3{1, 2, 3})}}), (ControlVec3{0, 0, 0}));
    // The result keeps its four arguments in order: 1, 2, 3, 4.
    const HermiteValue curve = CallAs<HermiteValue>(0x1CD0A8, {BytesOf(1.0f), BytesOf(2.0f), BytesOf(3.0f), BytesOf(4.0f)});
    EXPECT_EQ(curve.p1, 1.0f);
    EXPECT_EQ(curve.v1, 2.0f);
    EXPECT_EQ(curve.p2, 3.0f);
    EXPECT_EQ(curve.v2, 4.0f);
}

// The splitter's three links fire in list order, and these are wired to graph outputs 2, 0, 1.
// Once it has fired, nothing waits, so the graph stops.
TEST_F(ControlLibrary, ASplitterFiresItsNodesOutputsInOrder)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    script.nodes = {Node{kSplitter, 1, 3, {}, {}, {FireGraphOutput(2), FireGraphOutput(0), FireGraphOutput(1)}, {}}};
    // One input pin and three graph outputs, with no value types.
    StartGraph(script, GraphPins{1, 3, {}, {}});
    Update(0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out 2", "out 0", "out 1"}));
    EXPECT_FALSE(GraphRunning());
}

TEST_F(ControlLibrary, AJoinerFiresOnceAllItsInputsArrivedInAnyOrder)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0, 0), ToNode(0, 1), ToNode(0, 2)};
    script.nodes = {Node{kJoiner, 3, 0, {}, {}, {FireGraphOutput(0)}, {}}};
    // The third argument fires pin 2 as the graph starts. Pins 0 and 1 therefore complete the set,
    // while the repeated 0 adds nothing.
    StartGraph(script, GraphPins{3, 1, {}, {}}, 2);
    // Each activation is checked only at the following Update, which is why the log is read before
    // Activate.
    for (int pin : {0, 0}) {
        Update(0);
        EXPECT_TRUE(TakeLog().empty());
        Activate(pin);
    }
    Update(0);
    EXPECT_TRUE(TakeLog().empty()) << "a repeated input changes nothing";
    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_FALSE(GraphRunning());
    // A new round needs all three again.
    StartGraph(script, GraphPins{3, 1, {}, {}}, 1);
    Activate(2);
    Update(0);
    EXPECT_TRUE(TakeLog().empty());
    Activate(0);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
}

// Any nonzero condition fires link 0 and zero fires link 1; either way link 2 follows. For
// example, 5 logs "out 0" then "out 2".
TEST_F(ControlLibrary, IfBranchesOnItsConditionAndThenFiresOutputTwo)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    script.nodes = {Node{kIf, 1, 0, {}, {}, {FireGraphOutput(0), FireGraphOutput(1), FireGraphOutput(2)}, {GraphInput(0)}}};
    for (const auto& [condition, branch] : {std::pair{5, "out 0"}, std::pair{0, "out 1"}}) {
        // The host's value input 0 is what GraphInput(0) reads. It is set before each start.
        host_.inputs[0] = BytesOf(condition);
        StartGraph(script, GraphPins{1, 3, {YOM::kTypeBool}, {}});
        Update(0);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{branch, "out 2"}));
    }
}

// Only the link at the selector fires. Selectors -1 and 3, outside the three links, fire nothing.
TEST_F(ControlLibrary, AMultiplexerNodeFiresTheSelectedOutputOnly)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    script.nodes = {Node{kMultiplexerNode, 1, 3, {}, {}, {FireGraphOutput(0), FireGraphOutput(1), FireGraphOutput(2)}, {GraphInput(0)}}};
    const struct {
        int selector;
        std::vector<std::string> log;
    } cases[] = {{0, {"out 0"}}, {2, {"out 2"}}, {-1, {}}, {3, {}}};
    for (const auto& c : cases) {
        host_.inputs[0] = BytesOf(c.selector);
        StartGraph(script, GraphPins{1, 3, {kInt}, {}});
        Update(0);
        EXPECT_EQ(TakeLog(), c.log) << c.selector;
    }
}

TEST_F(ControlLibrary, ACounterLoopRunsItsBodyCountTimesAndEndsWithTheIndexAtTheCount)
{
    // Node 1, the body, reports the index and steps the loop; node 2 reports
    // the final index and the end.
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0)};
    // Both graph value outputs read node 0's output 0, the loop index.
    script.outputs = {OutputOfNode(0, 0), OutputOfNode(0, 0)};
    // The body's second link goes to node 0's pin 1, which steps the loop. Link 1 of the counter
    // runs once the loop ends.
    script.nodes = {
        Node{kCounterLoop, 2, 0, {}, {}, {ToNode(1), ToNode(2)}, {GraphInput(0)}},
        Node{kSplitter, 1, 2, {}, {}, {SetGraphValue(0), ToNode(0, 1)}, {}},
        Node{kSplitter, 1, 2, {}, {}, {SetGraphValue(1), FireGraphOutput(0)}, {}},
    };
    const struct {
        int count;
        std::vector<std::string> log;
    } cases[] = {
        {3, {"value 0=0", "value 0=1", "value 0=2", "value 1=3", "out 0"}},
        {0, {"value 1=0", "out 0"}},
        {-4, {"value 1=0", "out 0"}},
    };
    for (const auto& c : cases) {
        host_.inputs[0] = BytesOf(c.count);
        StartGraph(script, GraphPins{1, 1, {kInt}, {kInt, kInt}});
        Update(0);
        EXPECT_EQ(TakeLog(), c.log) << c.count;
        EXPECT_FALSE(GraphRunning());
    }
    // A step with no loop running does nothing.
    script.inputs = {ToNode(0, 1)};
    StartGraph(script, GraphPins{1, 1, {kInt}, {kInt, kInt}});
    Update(0);
    EXPECT_TRUE(TakeLog().empty());
}

// Pin 0 starts the loop and pin 1 asks for the next pass. Each check fires link 0 while the
// condition is nonzero, or link 1 once it is zero, which ends the loop.
TEST_F(ControlLibrary, AWhileLoopRunsWhileItsConditionHolds)
{
    Script script;
    script.classId = kGraphClass;
    script.inputs = {ToNode(0, 0), ToNode(0, 1)};
    script.nodes = {Node{kWhileLoop, 2, 0, {}, {}, {FireGraphOutput(0), FireGraphOutput(1)}, {GraphInput(0)}}};
    host_.inputs[0] = BytesOf(1);
    StartGraph(script, GraphPins{2, 2, {YOM::kTypeBool}, {}});
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_TRUE(GraphRunning());
    // Setting the host input to 0 makes the next check fail.
    host_.inputs[0] = BytesOf(0);
    Activate(1);
    Update(0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"});
    EXPECT_FALSE(GraphRunning());
}

TEST_F(ControlLibrary, ProgressionsAreBoundAndDoNothing)
{
    // Each progression type word must have a behaviour record. Running its node fires nothing,
    // prints nothing and leaves the graph stopped.
    for (std::uint32_t progression : {0x1CD51Bu, 0x1CD96Eu, 0x1CDE1Eu}) {
        const BehaviourRecord record = FindBehaviourRecord(progression);
        Script script;
        script.classId = kGraphClass;
        script.inputs = {ToNode(0)};
        Node node{progression, 3, 0, {}, {}, {FireGraphOutput(0), FireGraphOutput(1), FireGraphOutput(2)}, {}};
        // The node gets one empty value input for each input its record declares.
        node.inputs.assign(record.ValueInputs(), ValueRef{});
        script.nodes = {node};
        StartGraph(script, GraphPins{1, 3, {}, {}});
        Update(0);
        EXPECT_TRUE(TakeLog().empty());
        EXPECT_FALSE(GraphRunning());
    }
    EXPECT_EQ(TakePrinted(), "");
}
