// The control library (230): splitting, joining, branching, selecting and
// looping activations, and the value selectors.
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/StdTypes.h"

#include <iterator>

namespace YOM {
namespace {
namespace control {

// These classes declare no activation outputs of their own: all of a node's
// outputs are its extra ones.
class ActivationSplitter : public ActivationOnlyClass {
public:
    // Only pin 0 splits: with three extra outputs, outputs 0, 1 and 2 fire in that order.
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0) return 0;
        for (int output = 0; output < node->Context()->ExtraActivationOutputCount(node); ++output)
            FireNodeOutput(node, output);
        return 0;
    }
};

// Fires once every input of the node has arrived since it last fired.
class ActivationJoiner : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        const int inputs = node->Context()->ActivationInputCount(node);
        // Read before AllocStateData, since after the allocation StateData is no longer null; the
        // flags are cleared only when no state existed before this call.
        const bool firstUse = !node->StateData();
        auto* arrived = static_cast<std::uint8_t*>(node->AllocStateData(inputs));
        if (!arrived) return 0;
        if (firstUse) std::memset(arrived, 0, inputs);
        // A pin outside the inputs marks nothing but still runs the check; with zero inputs
        // nothing is missing and output 0 fires at once.
        if (pin >= 0 && pin < inputs) arrived[pin] = 1;
        for (int i = 0; i < inputs; ++i) {
            if (!arrived[i]) {
                // The node stays active while it waits for the missing inputs.
                node->SetActive(true);
                return 0;
            }
        }
        FireNodeOutput(node, 0);
        // Clearing after firing starts a fresh round: with three inputs arriving on pins 2, 0, 1,
        // output 0 fires on the third, then all three must arrive again.
        std::memset(arrived, 0, inputs);
        node->SetActive(false);
        return 0;
    }
};

class If : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0) return 0;
        // A non-zero condition fires output 0 and zero fires output 1; output 2 fires after
        // either.
        FireNodeOutput(node, InputValue<std::int32_t>(node, 0) ? 0 : 1);
        FireNodeOutput(node, 2);
        return 0;
    }
};

class Multiplexer : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0) return 0;
        // A selector outside the extra outputs fires nothing: with three extra outputs, both -1
        // and 3 are ignored.
        const std::int32_t selected = InputValue<std::int32_t>(node, 0);
        if (selected >= 0 && selected < node->Context()->ExtraActivationOutputCount(node))
            FireNodeOutput(node, selected);
        return 0;
    }
};

// The counter loop's state block: the current index and the count read at start.
struct CounterState {
    std::int32_t index;
    std::int32_t count;
};

// A loop goes on through output 0 or ends through output 1.
void ContinueOrEnd(NodeInstance* node, bool goOn)
{
    if (goOn) {
        FireNodeOutput(node, 0);
    } else {
        FireNodeOutput(node, 1);
        // Ending through output 1 also clears the node's active flag.
        node->SetActive(false);
    }
}

// Pin 0 starts at index 0, pin 1 steps; output 0 runs the body while the
// index is below the count, output 1 ends the loop. The index never passes
// the count, so it cannot overflow.
class CounterLoop : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        CounterState* state = nullptr;
        if (pin == 0) {
            state = static_cast<CounterState*>(node->AllocStateData(sizeof(CounterState)));
            if (!state) return 0;
            state->index = 0;
            // The count is read only at start, so later changes to the input take effect on the
            // next start; a count of 0 or below ends the loop at once through output 1.
            state->count = InputValue<std::int32_t>(node, 0);
            node->SetActive(true);
        } else if (pin == 1) {
            state = static_cast<CounterState*>(node->StateData());
            // A step before any start finds no state and does nothing.
            if (!state || state->index == -1) return 0;
            ++state->index;
        } else {
            return 0;
        }
        // The index is set before firing so the body reads the current one: with count 2, start
        // gives 0 and output 0, a step gives 1 and output 0, the next step gives 2 and output 1.
        SetOutputValue(node, 0, state->index);
        ContinueOrEnd(node, state->index < state->count);
        return 0;
    }
};

// Pin 0 starts, pin 1 tests again: output 0 while the condition holds, else
// output 1 and the loop ends.
class WhileLoop : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0 && pin != 1) return 0;
        if (pin == 0) node->SetActive(true);
        // The condition is read again on each start and each test; only pin 0 marks the node
        // active.
        ContinueOrEnd(node, InputValue<std::int32_t>(node, 0) != 0);
        return 0;
    }
};

// Bound, and does nothing on any pin.
class Progression : public ActivationOnlyClass {
public:
    int Activate(NodeInstance*, int) override { return 0; }
};

// The first argument selects one of the extra candidates; any other value
// gives all zero bytes.
template <int Size>
void Multiplex(void** arguments, void* result, int extraCount)
{
    // Argument 0 is the selector and the candidates follow at 1 to extraCount: selected 1 with
    // three extras copies arguments[2]; a null candidate also gives zeros.
    const std::int32_t selected = ArgumentValue<std::int32_t>(arguments, 0);
    if (selected >= 0 && selected < extraCount && arguments[1 + selected])
        std::memcpy(result, arguments[1 + selected], Size);
    else
        std::memset(result, 0, Size);
}

// Four floats in the order p1, v1, p2, v2, taken from the four Float arguments in turn.
struct HermiteCurve {
    float p1, v1, p2, v2;
};

void SetHermiteCurve(void** arguments, void* result, int)
{
    WriteResult(result, HermiteCurve{ArgumentValue<float>(arguments, 0), ArgumentValue<float>(arguments, 1),
                                     ArgumentValue<float>(arguments, 2), ArgumentValue<float>(arguments, 3)});
}

// Each multiplexer declares only the Int selector, and its candidates come as extra arguments; the
// template size is the number of bytes copied for the result type.
const NativeFunctionEntry kFunctions[] = {
    {0x1CD64A, "Multiplexer_Int_ex__Int", kTypeInt, {kTypeInt}, Multiplex<4>},
    {0x1CCC7D, "Multiplexer_Int_ex__Char", kTypeChar, {kTypeInt}, Multiplex<1>},
    {0x1CD295, "Multiplexer_Int_ex__Float", kTypeFloat, {kTypeInt}, Multiplex<4>},
    {0x1CD100, "Multiplexer_Int_ex__Pointer", kTypePointer, {kTypeInt}, Multiplex<4>},
    {0x1CC6EB, "Multiplexer_Int_ex__Bool", kTypeBool, {kTypeInt}, Multiplex<4>},
    {0x1CDC52, "Multiplexer_Int_ex__Vector", kTypeVector, {kTypeInt}, Multiplex<12>},
    {0x1CC6DC, "Multiplexer_Int_ex__Euler", kTypeEuler, {kTypeInt}, Multiplex<12>},
    {0x1CD0A8, "SetHermiteCurve_Float_Float_Float_Float__HermiteCurve", kTypeHermiteCurve,
     {kTypeFloat, kTypeFloat, kTypeFloat, kTypeFloat}, SetHermiteCurve},
};

// After the name come the activation input count, the activation output count, the value input
// types, the value output types and the factory.
const BehaviourClassEntry kClasses[] = {
    {0x1CC1AE, "ActivationSplitter", 1, 0, {}, {}, CreateNativeClass<ActivationSplitter>},
    {0x1CC27E, "ActivationJoiner", 0, 1, {}, {}, CreateNativeClass<ActivationJoiner>},
    {0x1CD414, "If", 1, 3, {kTypeBool}, {}, CreateNativeClass<If>},
    {0x1CD920, "Multiplexer", 1, 0, {kTypeInt}, {}, CreateNativeClass<Multiplexer>},
    {0x1CCF7F, "CounterLoop", 2, 2, {kTypeInt}, {kTypeInt}, CreateNativeClass<CounterLoop>},
    {0x1CDB18, "WhileLoop", 2, 2, {kTypeBool}, {}, CreateNativeClass<WhileLoop>},
    {0x1CD51B, "LinearProgression", 3, 3, {kTypeFloat, kTypeFloat, kTypeInt}, {kTypeFloat, kTypeFloat, kTypeFloat},
     CreateNativeClass<Progression>},
    {0x1CD96E, "HermiteProgression", 3, 3, {kTypeHermiteCurve, kTypeInt}, {kTypeFloat, kTypeFloat, kTypeFloat},
     CreateNativeClass<Progression>},
    {0x1CDE1E, "EnvelopeProgression", 3, 3, {kTypeBool, kTypeEnvelopeKeyFrame, kTypeEnvelopeKeyFrame},
     {kTypeFloat, kTypeFloat, kTypeFloat}, CreateNativeClass<Progression>},
};

// Declares the struct that EnvelopeProgression takes as two of its inputs, with an Int Frame and a
// Float Value.
void DeclareTypes(ModuleWriter& writer)
{
    writer.Struct("EnvelopeKeyFram", kTypeEnvelopeKeyFrame, 0, {{kTypeInt, "Frame"}, {kTypeFloat, "Value"}});
}

NativeFunction* g_functionSlots[std::size(kFunctions)];
BehaviourClass* g_classSlots[std::size(kClasses)];
// DeclareTypes is passed in so this module's types include the envelope key frame struct.
NativeLibrary g_library(kControlLibraryId, "control", "ControlModule", kFunctions, g_functionSlots, kClasses,
                        g_classSlots, DeclareTypes);

} // namespace control
} // namespace

bool RegisterControlModule() { return control::g_library.RegisterModule(); }
void BindControlLibrary() { control::g_library.Bind(); }
void UnbindControlLibrary() { control::g_library.Unbind(); }
void UnregisterControlModule() { control::g_library.UnregisterModule(); }

} // namespace YOM
