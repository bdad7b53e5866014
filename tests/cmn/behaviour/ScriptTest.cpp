// Compiled scripts: activation order, function calls once per pass, nested
// scripts, unloading, unbound functions and classes, and bad packages.
#include "BehaviourTestTypes.h"
#include "EngineFixture.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/MemoryPool.h"
#include "cmn/behaviour/NodeInstance.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/behaviour/ScriptPackage.h"
#include "cmn/behaviour/TypeLibrary.h"
#include "support/LowMemory.h"
#include "support/YomModuleBuilder.h"

#include <cstring>
#include <string>
#include <vector>

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {

// Library 500 holds the native classes and functions, 600 the outer graph's classes and 700 the
// inner graph's class. These numbers match the library given to each ModuleWriter below.
constexpr std::uint32_t kLogger = TypeId(500, 1);
constexpr std::uint32_t kReader = TypeId(500, 2);
constexpr std::uint32_t kCount = TypeId(500, 10);
constexpr std::uint32_t kAdd = TypeId(500, 11);
constexpr std::uint32_t kUnbound = TypeId(500, 12);
constexpr std::uint32_t kOuter = TypeId(600, 1, 0);
constexpr std::uint32_t kOuterTwin = TypeId(600, 3, 1);
constexpr std::uint32_t kInner = TypeId(700, 2, 0);

// The test classes and HostContext write into this log, and the functions count calls in
// g_counter. SetUp clears both before each test.
std::vector<std::string> g_log;
int g_counter = 0;

// Logs its activation with the instances in use, then fires all its
// activation outputs and ends.
class LoggerClass : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        // Each entry names the node index and the pin, followed by how many node instances the
        // instance pool holds at that moment.
        g_log.push_back("log" + std::to_string(node->NodeIndex()) + ":" + std::to_string(pin) + " in use " +
                        std::to_string(InstancePool()->Current()));
        // The number of outputs is the class record's declared activation outputs plus any extra
        // ones the context adds for this node.
        const int outputs = node->ClassRecord().ActivationOutputs() + node->Context()->ExtraActivationOutputCount(node);
        for (int o = 0; o < outputs; ++o) node->Context()->FireOutput(node, o);
        return 0;
    }
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance*) override {}
};

// Reads both inputs, sets its output to their sum, reads the first input
// again, and fires its output.
class ReaderClass : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int) override
    {
        NodeContext* context = node->Context();
        const int a = IntOf(context->GetInput(node, 0));
        const int b = IntOf(context->GetInput(node, 1));
        const int sum = a + b;
        context->SetOutput(node, 0, &sum);
        // Input 0 is read a second time after SetOutput, so the log shows whether a call feeding
        // that input was computed again.
        const int again = IntOf(context->GetInput(node, 0));
        g_log.push_back("read " + std::to_string(a) + " " + std::to_string(b) + " then " + std::to_string(again));
        context->FireOutput(node, 0);
        return 0;
    }
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance*) override {}
};

class CountFunction : public NativeFunction {
public:
    // Each call increments the shared counter and returns its new value: 1 on the first call, 2 on
    // the second.
    void Call(void**, void* result, int) override
    {
        ++g_counter;
        std::memcpy(result, &g_counter, sizeof(g_counter));
    }
};

class AddFunction : public NativeFunction {
public:
    void Call(void** arguments, void* result, int) override
    {
        const int sum = IntOf(arguments[0]) + IntOf(arguments[1]);
        std::memcpy(result, &sum, sizeof(sum));
    }
};

// The single instances that BindNatives installs by address in library 500.
LoggerClass g_logger;
ReaderClass g_reader;
CountFunction g_count;
AddFunction g_add;

// The top-level owner's side: it hears the graph's outputs.
class HostContext : public NodeContext {
public:
    // The owner side of a top-level graph. It logs fired outputs and set values, reports one
    // activation input and no extras, and supplies no input values.
    void FireOutput(NodeInstance*, int output) override { g_log.push_back("graph out " + std::to_string(output)); }
    const void* GetInput(NodeInstance*, int) override { return nullptr; }
    std::uint32_t InputType(NodeInstance*, int) override { return 0; }
    void SetOutput(NodeInstance*, int output, const void* value) override
    {
        g_log.push_back("graph value " + std::to_string(output) + "=" + std::to_string(IntOf(value)));
    }
    int ActivationInputCount(NodeInstance*) override { return 1; }
    int ExtraActivationOutputCount(NodeInstance*) override { return 0; }
    int ExtraWordCount(NodeInstance*) override { return 0; }
    int ExtraValueOutputCount(NodeInstance*) override { return 0; }
};

Bytes IntConstant(int v)
{
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

// The native module: Logger with one activation input and two activation outputs; Reader with one
// of each, two int inputs and one int output; and the functions Count, Add and Unbound.
// BindNatives never binds Unbound.
Bytes NativeModule()
{
    return ModuleWriter(500, "testnative")
        .Behaviour(kLogger, "Logger", 1, 2, {}, {})
        .Behaviour(kReader, "Reader", 1, 1, {kInt, kInt}, {kInt})
        .Function(kCount, "Count", {}, kInt)
        .Function(kAdd, "Add", {kInt, kInt}, kInt)
        .Function(kUnbound, "Unbound", {}, kInt)
        .Build();
}

// The inner graph: its input runs a logger whose outputs set the graph's
// value output (from the graph's value input) and fire its output.
Bytes InnerModule()
{
    Script inner;
    inner.classId = kInner;
    // The graph's activation input goes to node 0, pin 0, and the graph's value output reads value
    // input 0.
    inner.inputs = {{kConnectNode, 0, 0}};
    inner.outputs = {{kRefGraphInput, 0, 0}};
    // The logger's first output sets the graph's value output and its second fires the graph's
    // activation output.
    inner.nodes = {Node{kLogger, 1, 0, {}, {}, {{kConnectSetOutput, 0, 0}, {kConnectFireOutput, 0, 0}}, {}}};
    return ModuleWriter(700, "inner")
        .Behaviour(kInner, "Inner", 1, 1, {kInt}, {kInt})
        .AddRecord(kSectionScripts, WriteScript(inner))
        .Build();
}

// The outer graph's module: class "Outer" with one activation input, and
// its script.
Bytes OuterModule(const Script& outer, std::uint16_t activationOutputs, std::vector<std::uint32_t> valueOutputs = {})
{
    return ModuleWriter(600, "outer")
        .Behaviour(kOuter, "Outer", 1, activationOutputs, {}, valueOutputs)
        .AddRecord(kSectionScripts, WriteScript(outer))
        .Build();
}

class Scripts : public EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture starts the engine before the shared log and counter are cleared.
        EngineTest::SetUp();
        g_log.clear();
        g_counter = 0;
    }
    void TearDown() override
    {
        // The package is unloaded while its image still exists, and only then is the image freed.
        if (package_) UnloadScriptPackage(package_->Data(), package_->Size());
        package_.reset();
        EngineTest::TearDown();
    }
    YomResult Load(const std::vector<Bytes>& modules)
    {
        // The image is kept in package_ so that TearDown, or a test, can unload the same memory
        // later.
        package_ = std::make_unique<lowmem::Image>(BuildPackage(modules));
        return LoadScriptPackage(package_->Data(), package_->Size());
    }
    void BindNatives()
    {
        // The handle to library 500, which loading the native module registered.
        const TypeLibrary natives = LibraryTable::GetLibrary(500);
        natives.SetBehaviourClass(kLogger, &g_logger);
        natives.SetBehaviourClass(kReader, &g_reader);
        natives.SetFunction(kCount, &g_count);
        natives.SetFunction(kAdd, &g_add);
    }
    // Activates the graph at top level and updates it until it ends.
    void RunGraph(std::uint32_t classId, int maxUpdates = 4)
    {
        NodeInstance* owner = nullptr;
        // ActivateNode writes the new owner instance into owner. Once the graph ends, that pointer
        // is null.
        ActivateNode(&owner, FindBehaviourRecord(classId), 0, nullptr, &host_, 0);
        // Updates stop as soon as owner becomes null, for at most maxUpdates steps.
        for (int i = 0; owner && i < maxUpdates; ++i) owner->Update(1.0f / 60);
        EXPECT_EQ(owner, nullptr) << "the graph did not end";
    }
    std::unique_ptr<lowmem::Image> package_;
    HostContext host_;
};

} // namespace

TEST_F(Scripts, ActivationsDispatchInQueueOrderAndEndedNodesGoAtOnce)
{
    // Node 0 fires into nodes 1 and 2; node 1 fires into node 3; node 2
    // fires the graph's output.
    Script outer;
    outer.classId = kOuter;
    outer.inputs = {{kConnectNode, 0, 0}};
    outer.nodes = {
        Node{kLogger, 1, 0, {}, {}, {{kConnectNode, 1, 0}, {kConnectNode, 2, 0}}, {}},
        Node{kLogger, 1, 0, {}, {}, {{kConnectNode, 3, 0}, {}}, {}},
        Node{kLogger, 1, 0, {}, {}, {{kConnectFireOutput, 0, 0}, {}}, {}},
        Node{kLogger, 1, 0, {}, {}, {{}, {}}, {}},
    };
    ASSERT_EQ(Load({NativeModule(), OuterModule(outer, 1)}),
              kYomOk);
    BindNatives();
    RunGraph(kOuter);
    // The owner and the one node being activated are the only instances.
    EXPECT_EQ(g_log, (std::vector<std::string>{"log0:0 in use 2", "log1:0 in use 2", "log2:0 in use 2",
                                               "log3:0 in use 2", "graph out 0"}));
    EXPECT_EQ(InstancePool()->Current(), 0);
    // Every state pool is empty again once the graph has ended.
    EXPECT_EQ(StatePool(1500)->Current() + StatePool(236)->Current() + StatePool(32)->Current(), 0);
}

TEST_F(Scripts, AFunctionCallIsComputedOncePerPass)
{
    // Reader's two inputs are the same call; its sum feeds a call of Add
    // that the graph's value output reads.
    Script outer;
    outer.classId = kOuter;
    outer.inputs = {{kConnectNode, 0, 0}};
    outer.outputs = {{kRefCall, 1, 0}};
    // Both of the Reader's inputs reference call 0, which is Count.
    outer.nodes = {Node{kReader, 1, 0, {}, {}, {{kConnectSetOutput, 0, 0}}, {{kRefCall, 0, 0}, {kRefCall, 0, 0}}}};
    // Call 1 adds node 0's output to constant 0. The graph's value output reads that call.
    outer.calls = {Call{kCount, {}, {}}, Call{kAdd, {}, {{kRefNodeOutput, 0, 0}, {kRefConstant, 0, 0}}}};
    outer.constants = {IntConstant(100)};
    ASSERT_EQ(Load({NativeModule(), OuterModule(outer, 0, {kInt})}),
              kYomOk);
    BindNatives();
    RunGraph(kOuter);
    // Both reads share one call; setting an output makes the cache stale, so
    // the read after it calls again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"read 1 1 then 2", "graph value 0=102"}));
    // Trace: both reads get Count = 1, so the sum is 2. After SetOutput the reread calls Count
    // again, giving 2. Add then returns 2 + 100 = 102. Count ran twice in all.
    EXPECT_EQ(g_counter, 2);
}

TEST_F(Scripts, NestedScriptsRunInsideTheirNodeAndFeedItsOutputs)
{
    // Outer: node 0 is an Inner graph fed the constant 42; its output fires
    // node 1, a Reader of node 0's value output and the constant 0.
    Script outer;
    outer.classId = kOuter;
    outer.inputs = {{kConnectNode, 0, 0}};
    outer.nodes = {
        Node{kInner, 1, 0, {}, {}, {{kConnectNode, 1, 0}}, {{kRefConstant, 0, 0}}},
        Node{kReader, 1, 0, {}, {}, {{kConnectFireOutput, 0, 0}}, {{kRefNodeOutput, 0, 0}, {kRefZero, 0, 0}}},
    };
    outer.constants = {IntConstant(42)};
    const Bytes outerModule = OuterModule(outer, 1);
    ASSERT_EQ(Load({NativeModule(), outerModule, InnerModule()}), kYomOk);
    BindNatives();
    // A class that has a script keeps the script class after BindNatives, which only binds library
    // 500.
    EXPECT_EQ(FindBehaviourClass(kInner), ScriptClass());
    RunGraph(kOuter);
    // Three instances are in use while the inner logger runs: the top-level owner, the Inner node
    // and the logger inside it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"log0:0 in use 3", "read 42 0 then 42", "graph out 0"}));
    EXPECT_EQ(InstancePool()->Current(), 0);
}

TEST_F(Scripts, AGraphWithoutNodesEndsAfterOneRun)
{
    Script empty;
    empty.classId = kOuter;
    // The graph input fires the graph's output directly, without any node.
    empty.inputs = {{kConnectFireOutput, 0, 0}};
    ASSERT_EQ(Load({OuterModule(empty, 1)}), kYomOk);
    NodeInstance* owner = nullptr;
    ActivateNode(&owner, FindBehaviourRecord(kOuter), 0, nullptr, &host_, 0);
    ASSERT_NE(owner, nullptr);
    owner->Update(1.0f / 60);
    // A single update runs the graph and ends it, which clears owner.
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"graph out 0"}));
}

TEST_F(Scripts, DataObjectsOfScriptsAreReleasedOnUnload)
{
    RegisteredDataObject* held = CreateInt("camera/shared", 7);
    Script outer;
    outer.classId = kOuter;
    outer.inputs = {{kConnectNode, 0, 0}};
    outer.nodes = {Node{kReader, 1, 0, {}, {}, {{}}, {{kRefData, 0, 1}, {kRefData, 1, 1}}}};
    // The first reference shares the existing camera/shared, raising its count to 2. The second
    // creates camera/own, whose int starts at 0.
    outer.dataRefs = {{kInt, "camera/shared"}, {kInt, "camera/own"}};
    ASSERT_EQ(Load({NativeModule(), OuterModule(outer, 0)}),
              kYomOk);
    BindNatives();
    EXPECT_EQ(held->ReferenceCount(), 2);
    ASSERT_NE(GetRegistry()->Find("camera/own"), nullptr);
    RunGraph(kOuter);
    EXPECT_EQ(g_log, (std::vector<std::string>{"read 7 0 then 7"}));

    UnloadScriptPackage(package_->Data(), package_->Size());
    package_.reset();
    // Unloading releases every data object of the package's scripts: shared falls back to 1, own
    // is removed and library 600 is unregistered.
    EXPECT_EQ(held->ReferenceCount(), 1);
    EXPECT_EQ(GetRegistry()->Find("camera/own"), nullptr);
    EXPECT_FALSE(LibraryTable::GetLibrary(600));
    held->Release();
}

TEST_F(Scripts, UnboundFunctionsAndClassesWithoutScriptsReportAndGoOn)
{
    Script outer;
    outer.classId = kOuter;
    outer.inputs = {{kConnectNode, 0, 0}};
    outer.nodes = {Node{kReader, 1, 0, {}, {}, {{}}, {{kRefCall, 0, 0}, {kRefConstant, 0, 0}}}};
    outer.calls = {Call{kUnbound, {}, {}}};
    outer.constants = {IntConstant(5)};
    ASSERT_EQ(Load({NativeModule(), ModuleWriter(600, "outer")
                                        .Behaviour(kOuter, "Outer", 1, 0, {}, {})
                                        .Behaviour(kOuterTwin, "NoScript", 1, 0, {}, {})
                                        .AddRecord(kSectionScripts, WriteScript(outer))
                                        .Build()}),
              kYomOk);
    // Every module of the package takes the script class as its default,
    // also one without scripts, until the game binds its native classes.
    EXPECT_EQ(FindBehaviourClass(kReader), ScriptClass());
    // BindNatives never binds Unbound, so call 0 still runs the unregistered stub.
    BindNatives();
    RunGraph(kOuter);
    // The Reader still ran once despite the unbound call, and the stub's message was printed.
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_NE(TakePrinted().find("Attempt to activate an unregistered function"), std::string::npos);
    // The twin takes the script class but has no script at its index.
    EXPECT_EQ(FindBehaviourClass(kOuterTwin), ScriptClass());
    NodeInstance* twin = nullptr;
    ActivateNode(&twin, FindBehaviourRecord(kOuterTwin), 0, nullptr, &host_, 0);
    // Activation fails and leaves twin null, printing that the class has no linked script.
    EXPECT_EQ(twin, nullptr);
    EXPECT_NE(TakePrinted().find("NoScript has no linked script"), std::string::npos);
}

TEST_F(Scripts, ABadPackageIsRefusedWithNothingRegisteredOrWrittenOutside)
{
    // A valid script. Each case below changes a single part of it.
    auto base = [] {
        Script s;
        s.classId = kOuter;
        s.inputs = {{kConnectNode, 0, 0}};
        s.nodes = {Node{kReader, 1, 0, {}, {}, {{}}, {{kRefCall, 0, 0}, {kRefConstant, 0, 0}}}};
        s.calls = {Call{kAdd, {}, {{kRefConstant, 0, 0}, {kRefZero, 0, 0}}}};
        s.constants = {IntConstant(1)};
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(Script&)> change;
        YomResult expected;
    };
    const Case cases[] = {
        {"a node of an unknown class", [](Script& s) { s.nodes[0].classId = TypeId(500, 99); }, kYomErrUnresolved},
        {"a call of an unknown function", [](Script& s) { s.calls[0].functionId = TypeId(500, 98); }, kYomErrUnresolved},
        {"a script of an unknown class", [](Script& s) { s.classId = TypeId(600, 97); }, kYomErrUnresolved},
        {"a connection to a missing node", [](Script& s) { s.inputs[0].a = 1; }, kYomErrBadImage},
        {"a missing constant", [](Script& s) { s.nodes[0].inputs[1] = {kRefConstant, 1, 0}; }, kYomErrBadImage},
        {"a missing node output", [](Script& s) { s.nodes[0].inputs[1] = {kRefNodeOutput, 0, 1}; }, kYomErrBadImage},
        {"a missing graph input", [](Script& s) { s.nodes[0].inputs[1] = {kRefGraphInput, 0, 0}; }, kYomErrBadImage},
        {"a call that calls itself", [](Script& s) { s.calls[0].arguments[1] = {kRefCall, 0, 0}; }, kYomErrBadImage},
        {"a constant too small for its reader", [](Script& s) { s.constants[0] = {}; }, kYomErrBadImage},
        {"a node missing its input references", [](Script& s) { s.nodes[0].inputs.pop_back(); }, kYomErrBadImage},
        {"a node missing the input of its extra word", [](Script& s) { s.nodes[0].extraWords = {kInt}; },
         kYomErrBadImage},
        {"an extra input smaller than its word",
         [](Script& s) {
             s.nodes[0].extraWords = {kInt};
             s.nodes[0].inputs.push_back({kRefData, 0, 1});
             s.dataRefs = {{kByte, "small"}};
         },
         kYomErrBadImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = base();
        c.change(script);
        Bytes bytes = BuildPackage({NativeModule(), OuterModule(script, 0)});
        // Load sees only the package's own bytes, and the 64 bytes of 0xEE behind it detect any
        // write past the end.
        bytes.resize(bytes.size() + 64, 0xEE); // guard bytes behind the package
        lowmem::Image image(bytes);
        EXPECT_EQ(LoadScriptPackage(image.Data(), image.Size() - 64), c.expected);
        // A refused package leaves neither of its libraries registered.
        EXPECT_FALSE(LibraryTable::GetLibrary(500));
        EXPECT_FALSE(LibraryTable::GetLibrary(600));
        for (std::size_t i = image.Size() - 64; i < image.Size(); ++i) ASSERT_EQ(image.Data()[i], 0xEE);
        EXPECT_EQ(GetRegistry()->FirstChild(), nullptr);
    }
    Script script = base();
    Bytes good = BuildPackage({NativeModule(), OuterModule(script, 0)});
    struct Cut {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Each cut overwrites a header word or cuts the tail of an otherwise valid package.
    const Cut cuts[] = {
        {"a module record beyond the package", [](Bytes& b) { WriteU32(b, 8, 0x10000); }},
        {"more modules than records", [](Bytes& b) { WriteU32(b, 4, 3); }},
        {"a truncated package", [](Bytes& b) { b.resize(b.size() - 12); }},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        lowmem::Image image(bytes);
        EXPECT_NE(LoadScriptPackage(image.Data(), image.Size()), kYomOk);
        EXPECT_FALSE(LibraryTable::GetLibrary(500));
    }
    // With the registry reset and not started, a valid package is refused with kYomErrNotStarted.
    // The registry is then started again for teardown.
    ResetRegistry();
    lowmem::Image image(good);
    EXPECT_EQ(LoadScriptPackage(image.Data(), image.Size()), kYomErrNotStarted);
    ASSERT_TRUE(StartRegistry(1));
}
