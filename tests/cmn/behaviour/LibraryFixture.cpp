// The harness of the library tests.
#include "LibraryFixture.h"

#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/ScriptInstance.h"
#include "cmn/behaviour/ScriptPackage.h"
#include "cmn/behaviour/TypeLibrary.h"

using namespace YOM;
using namespace yomtest;

namespace behaviourtest {

// Tests compare TakeLog results with these exact strings, so the "out N" form must not change; the
// node argument is not used.
void GraphHost::FireOutput(NodeInstance*, int output)
{
    log.push_back("out " + std::to_string(output));
}

const void* GraphHost::GetInput(NodeInstance*, int input)
{
    // Null when the test left that input unset; otherwise the pointer aims into the map entry's
    // bytes, which hold until that entry is reassigned.
    const auto found = inputs.find(input);
    return found == inputs.end() ? nullptr : found->second.data();
}

std::uint32_t GraphHost::InputType(NodeInstance* node, int input)
{
    // An input past the class record's value input count gets type 0 instead of reading the record
    // out of range.
    return input < node->ClassRecord().ValueInputs() ? node->ClassRecord().InputType(input) : 0;
}

void GraphHost::SetOutput(NodeInstance* node, int output, const void* value)
{
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // Copies exactly the byte size of the output's type and replaces what was there, so values
    // keeps only the last value set on each output.
    values[output].assign(bytes, bytes + ValueSizeOf(node->ClassRecord().OutputType(output)));
    log.push_back("value " + std::to_string(output) + "=" + std::to_string(IntOf(value)));
}

void LibraryTest::SetUp()
{
    EngineTest::SetUp();
    // A fatal failure here skips the test body when registration fails.
    ASSERT_TRUE(RegisterBehaviourLibraries());
}

void LibraryTest::TearDown()
{
    EndGraph();
    UnregisterBehaviourLibraries();
    EngineTest::TearDown();
}

Bytes LibraryTest::CallFunction(std::uint32_t functionId, const std::vector<Bytes>& parameters,
                                const std::vector<Extra>& extras)
{
    const FunctionRecord function = FindFunctionRecord(functionId);
    EXPECT_TRUE(function) << "no function " << functionId;
    // A missing function yields empty bytes; a parameter count mismatch is only reported, and the
    // call still runs.
    if (!function) return {};
    EXPECT_EQ(static_cast<int>(parameters.size()), function.ParameterCount());
    Script script;
    script.classId = kGraphClass;
    // Graph activation input 0 sets graph value output 0, whose value is the result of call 0.
    script.inputs = {{kConnectSetOutput, 0, 0}};
    script.outputs = {{kRefCall, 0, 0}};
    Call call{functionId, {}, {}};
    for (const Bytes& parameter : parameters) {
        // Each argument names the constant about to be pushed, so two parameters refer to
        // constants 0 and 1 and extras continue from 2.
        call.arguments.push_back({kRefConstant, static_cast<std::uint16_t>(script.constants.size()), 0});
        script.constants.push_back(parameter);
    }
    for (const Extra& extra : extras) {
        call.extraTypes.push_back(extra.type);
        call.arguments.push_back({kRefConstant, static_cast<std::uint16_t>(script.constants.size()), 0});
        script.constants.push_back(extra.value);
    }
    script.calls = {call};
    // Cleared so that a call which sets nothing gives an empty entry from values[0].
    host_.values.clear();
    // One activation input, no activation outputs, no value inputs and one value output of the
    // function's result type.
    StartGraph(script, GraphPins{1, 0, {}, {function.ResultType()}});
    Update(0);
    EXPECT_FALSE(GraphRunning()) << "a graph of one call ends after one run";
    EndGraph();
    // Drops the "value 0=..." line so it does not show up in a later TakeLog.
    TakeLog();
    return host_.values[0];
}

void LibraryTest::StartGraph(const Script& script, const GraphPins& pins, int pin)
{
    EndGraph();
    const Bytes module = ModuleWriter(kProbeLibrary, "probe")
                             .Behaviour(kGraphClass, "Graph", pins.activationInputs, pins.activationOutputs,
                                        pins.valueInputs, pins.valueOutputs)
                             .AddRecord(kSectionScripts, WriteScript(script))
                             .Build();
    // package_ keeps the image alive while it is loaded; EndGraph unloads it with the same data
    // and size.
    package_ = std::make_unique<lowmem::Image>(BuildPackage({module}));
    ASSERT_EQ(LoadScriptPackage(package_->Data(), package_->Size()), kYomOk);
    Activate(pin);
}

void LibraryTest::Activate(int pin)
{
    // owner_ is passed by address; GraphRunning, Update and NodeOutput all read it afterwards.
    ActivateNode(&owner_, FindBehaviourRecord(kGraphClass), pin, nullptr, &host_, 0);
}

void LibraryTest::Update(float step)
{
    if (owner_) owner_->Update(step);
}

void LibraryTest::EndGraph()
{
    // The instance is destroyed before the package it came from is unloaded; resetting both makes
    // a second EndGraph do nothing.
    if (owner_) owner_->Destroy();
    owner_ = nullptr;
    if (package_) UnloadScriptPackage(package_->Data(), package_->Size());
    package_.reset();
}

const void* LibraryTest::NodeOutput(int node, int output) const
{
    return owner_ ? static_cast<const ScriptInstance*>(owner_->StateData())->NodeOutput(node, output) : nullptr;
}

std::vector<std::string> LibraryTest::TakeLog()
{
    std::vector<std::string> log;
    log.swap(host_.log);
    return log;
}

} // namespace behaviourtest
