// ZkglAnim::Evaluator ("ZkglAnim::Evaluator_0") and ZkglAnim::EvalPlugin
// ("ZkglAnim::EvalPlugin_0"): an evaluator instance is a small object with
// named external variables, bound to data objects of an object tree, and an
// evaluate function that reads some of them and writes others. Every kind of
// evaluator is a plug-in, a static descriptor of its type name, functions and
// externals. An instance starts with the external-variable array header of
// its data object (plug-in link, evaluate function, external count,
// accessor), then a flags word and its private state size, the externals in
// the plug-in's order and the plug-in's private state.
#pragma once

#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/String.h"

#include "cmn/core/Ptr32.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ZkglAnim {

class Evaluator;
struct EvalPlugin;

using EvaluateFunction = void (*)(Evaluator* instance);
using PluginFunction = void (*)(const EvalPlugin* plugin, Evaluator* instance);

// One external of a plug-in: the registered type name and name it asks for.
struct EvalExternal {
    const ZkglCore::String* type;
    const ZkglCore::String* name;
};

struct EvalPlugin {
    const ZkglCore::String* typeName;
    PluginFunction init;         // prepares the private state; null when there is none to prepare
    PluginFunction deinit;
    EvaluateFunction evaluate;
    int externalCount;
    const EvalExternal* externals;
    int stateSize;               // private bytes the plug-in needs at least
};

class Evaluator {
public:
    static constexpr std::uint16_t kSwitching = 1;   // a switch of plug-in evaluates now
    static constexpr std::uint16_t kKindFixed = 2;   // the plug-in was chosen by the animation's kind
    static constexpr int kHeaderSize = 20;

    // The bytes of an instance of the plug-in with that much private state.
    static int InstanceSize(const EvalPlugin* plugin, int stateSize);
    // Lays out an unbound instance of the plug-in in memory of InstanceSize
    // bytes, with zeroed private state prepared by the plug-in's init.
    static Evaluator* Construct(void* memory, const EvalPlugin* plugin, int stateSize);
    // Undoes Construct: unbinds the externals and releases their names.
    static void Destruct(Evaluator* instance);
    // Whether an instance that data made may run: a registered plug-in, its
    // evaluate function and the externals' accessor, the plug-in's number of
    // externals and enough private state, all within size bytes.
    static bool IsUsable(const Evaluator* instance, std::uint32_t size);

    // Runs the instance's evaluate function.
    static void Evaluate(Evaluator* instance);
    // Sets the instance's plug-in and evaluate function and runs the
    // plug-in's init. False, with nothing changed, when the plug-in asks for
    // other externals than the instance has or more private state.
    static bool SwitchPlugin(Evaluator* instance, const EvalPlugin* plugin);
    // At the start of an animation plug-in's evaluation: a new animation of
    // another kind switches the instance to the kind's plug-in, which then
    // evaluates (answer true: the evaluation is done); a new animation of the
    // same kind resets the plug-in's caches through its init (false).
    // Animations start with their type name.
    static bool CheckAnimationKind(const void* cached, const void* animation, Evaluator* instance);
    // The type name an animation starts with; null for an animation whose
    // name does not lie in a linked block.
    static ZkglCore::String AnimationType(const void* animation);

    // The accessor of every evaluator's externals (the symbol
    // "ZkglAnim::Evaluator::GetExternalVariable").
    static ZkglCore::ExternalVariable* GetExternalVariable(ZkglCore::ExternalVariableArray* array, int index);
    // The destructor registered for evaluator types: detaches every external.
    static void ReleaseBindings(void* instance);

    const EvalPlugin* Plugin() const { return plugin_; }
    int ExternalCount() const { return static_cast<int>(externalCount_); }
    ZkglCore::ExternalVariable* External(int index);
    const ZkglCore::ExternalVariable* External(int index) const;
    // The data of an external as the plug-in reads it; null while unbound.
    template <typename T>
    T* Get(int index) const
    {
        int result;
        T* data;
        External(index)->GetData(result, data);
        return data;
    }
    // The external of that name, or null.
    ZkglCore::ExternalVariable* FindExternal(ZkglCore::String name);
    // How many elements an external's data holds: the element count of the
    // data object it is bound to (at least 1); an external given its data
    // directly by the instance's owner is taken to hold what its reader asks.
    int Capacity(int index, int wanted) const;

    std::uint16_t Flags() const { return flags_; }
    int StateSize() const { return stateSize_; }
    // The plug-in's private state; its records hold only 4-byte fields.
    template <typename State>
    State* StateAs()
    {
        static_assert(std::is_trivially_copyable_v<State> && alignof(State) <= 4);
        return reinterpret_cast<State*>(StateBytes());
    }
    std::uint8_t* StateBytes();

private:
    Ptr32<const EvalPlugin> plugin_;
    std::uint32_t evaluate_;
    std::uint32_t externalCount_;
    std::uint32_t accessor_;
    std::uint16_t flags_;
    std::uint16_t stateSize_;
};

static_assert(sizeof(Evaluator) == Evaluator::kHeaderSize);

// The number of externals of a plug-in's table.
template <std::size_t N>
constexpr int ExternalCountOf(const EvalExternal (&)[N])
{
    return static_cast<int>(N);
}

// The plug-in registered for a type name: found through a small list that
// keeps the last hits first, then the registry. Null when none is.
const EvalPlugin* LookUpPlugin(ZkglCore::String typeName);
// Empties that list (the registry is going away).
void ClearPluginLookUp();

} // namespace ZkglAnim
