// The registry of evaluator plug-ins: every plug-in by its type name, its
// descriptor and evaluate function published in the graphics runtime's symbol
// table so that loaded evaluator data links to them, and the registration
// of the evaluator instance types with the type registry. Main thread only;
// process-wide and not locked.
#pragma once

#include "cmn/gfx/core/String.h"

namespace ZkglAnim {

struct EvalPlugin;

class EvalPluginRegistry {
public:
    // Replaces the plug-in of the same type name, else appends, and defines
    // the descriptor ("ZkglAnim::EvalPlugin_0", its type name) and its
    // evaluate function ("ptr", type name + "_Evaluate") in the runtime's
    // symbol table when the runtime exists. False when full or without
    // memory.
    bool Add(const EvalPlugin* plugin);
    const EvalPlugin* Find(ZkglCore::String typeName) const;
    // Whether the descriptor is one of the registered ones.
    bool Holds(const EvalPlugin* plugin) const;
    int Count() const { return count_; }
    const EvalPlugin* At(int index) const { return entries_[index].plugin; }
    int Capacity() const { return capacity_; }

    // A registry with room for capacity plug-ins, or null without memory.
    static EvalPluginRegistry* Create(int capacity);
    // Withdraws every plug-in's symbols and frees the registry.
    static void Destroy(EvalPluginRegistry* registry);

private:
    struct Entry {
        const EvalPlugin* plugin;
        ZkglCore::String evaluateName;
    };

    Entry* entries_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

struct EvalPluginRegistryHolder {
    EvalPluginRegistry* registry;
};

// The animation system's configuration of the registry.
struct AnimEvalConfig {
    int pluginCount;   // plug-ins beyond the built-in room of 32
};

// The global holder, made from graphics-library memory on first use (null
// only without memory).
EvalPluginRegistryHolder* GetEvalPluginRegistryHolder();
// The holder's registry, or null before registration.
EvalPluginRegistry* GetEvalPluginRegistry();
// Creates the registry with room for the configured plug-ins plus 32,
// publishes it and the externals' accessor in the symbol table, adds the
// fourteen built-in plug-ins and gives each evaluator type the registry
// knows a constructor and a destructor that releases its bindings.
// kResultOk; kResultOutOfMemory; kResultFailed for a registry that exists.
int RegisterAnimEvalPlugins(EvalPluginRegistryHolder* holder, const AnimEvalConfig& config);
// Withdraws the symbols, frees the registry and the holder.
void UnregisterAnimEvalPlugins(EvalPluginRegistryHolder* holder);

} // namespace ZkglAnim
