// A started engine with the built-in libraries registered and bound, and a
// harness that runs scripts over them: a function called by a one-call
// script, or a graph of library nodes driven by activations and updates
// from a top-level owner that logs what the graph fires and sets.
#pragma once

#include "BehaviourTestTypes.h"
#include "EngineFixture.h"

#include "cmn/behaviour/BehaviourClass.h"
#include "cmn/behaviour/NodeInstance.h"
#include "cmn/behaviour/ScriptRecords.h"
#include "support/LowMemory.h"
#include "support/YomModuleBuilder.h"

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace behaviourtest {

// The probe library of the harness's graphs; its low byte is free among the
// built-in library ids.
constexpr std::uint32_t kProbeLibrary = 500;
constexpr std::uint32_t kGraphClass = TypeId(kProbeLibrary, 1);

template <typename T>
yomtest::Bytes BytesOf(const T& value)
{
    yomtest::Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

template <typename T>
T ValueOf(const yomtest::Bytes& bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
}

inline float FloatBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Connections and value references of the graphs.
inline yomtest::Connection FireGraphOutput(std::uint16_t output) { return {YOM::kConnectFireOutput, output, 0}; }
inline yomtest::Connection ToNode(std::uint16_t node, std::uint16_t pin = 0) { return {YOM::kConnectNode, node, pin}; }
inline yomtest::Connection SetGraphValue(std::uint16_t output) { return {YOM::kConnectSetOutput, output, 0}; }
inline yomtest::ValueRef GraphInput(std::uint16_t index) { return {YOM::kRefGraphInput, index, 0}; }
inline yomtest::ValueRef Constant(std::uint16_t index) { return {YOM::kRefConstant, index, 0}; }
inline yomtest::ValueRef OutputOfNode(std::uint16_t node, std::uint16_t output) { return {YOM::kRefNodeOutput, node, output}; }

// A typed extra argument of a call.
struct Extra {
    std::uint32_t type;
    yomtest::Bytes value;
};

// The pins of the harness's graph class.
struct GraphPins {
    std::uint16_t activationInputs = 1;
    std::uint16_t activationOutputs = 0;
    std::vector<std::uint32_t> valueInputs;
    std::vector<std::uint32_t> valueOutputs;
};

// The top-level owner's side of a graph: logs fired outputs ("out N") and
// set values ("value N=<int>"), keeps the last bytes of each value output,
// and feeds the graph's value inputs.
class GraphHost : public YOM::NodeContext {
public:
    void FireOutput(YOM::NodeInstance*, int output) override;
    const void* GetInput(YOM::NodeInstance*, int input) override;
    std::uint32_t InputType(YOM::NodeInstance* node, int input) override;
    void SetOutput(YOM::NodeInstance* node, int output, const void* value) override;
    int ActivationInputCount(YOM::NodeInstance*) override { return 1; }
    int ExtraActivationOutputCount(YOM::NodeInstance*) override { return 0; }
    int ExtraWordCount(YOM::NodeInstance*) override { return 0; }
    int ExtraValueOutputCount(YOM::NodeInstance*) override { return 0; }

    std::vector<std::string> log;
    std::map<int, yomtest::Bytes> values;
    std::map<int, yomtest::Bytes> inputs;
};

class LibraryTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Calls the function through a script whose one call takes the
    // parameters (as constants of the function's parameter types) and the
    // typed extras; the result bytes as the script's value output got them.
    yomtest::Bytes CallFunction(std::uint32_t functionId, const std::vector<yomtest::Bytes>& parameters,
                                const std::vector<Extra>& extras = {});
    template <typename R>
    R CallAs(std::uint32_t functionId, const std::vector<yomtest::Bytes>& parameters,
           const std::vector<Extra>& extras = {})
    {
        return ValueOf<R>(CallFunction(functionId, parameters, extras));
    }

    // Loads the graph (its class id is kGraphClass) and activates it at the
    // pin; the activation runs at the next update.
    void StartGraph(const yomtest::Script& script, const GraphPins& pins, int pin = 0);
    void Activate(int pin);
    void Update(float step);
    // Destroys the owner and unloads the package (also at teardown).
    void EndGraph();
    bool GraphRunning() const { return owner_ != nullptr; }
    // A value output of a node of the running graph.
    const void* NodeOutput(int node, int output) const;
    // The host's log since the last call.
    std::vector<std::string> TakeLog();

    GraphHost host_;

private:
    std::unique_ptr<lowmem::Image> package_;
    YOM::NodeInstance* owner_ = nullptr;
};

} // namespace behaviourtest
