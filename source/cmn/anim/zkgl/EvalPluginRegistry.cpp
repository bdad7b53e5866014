// The plug-in registry and its holder, the plug-ins' symbols, and the
// registration of the built-in plug-ins and the evaluator instance types.
#include "cmn/anim/zkgl/EvalPluginRegistry.h"

#include "cmn/anim/zkgl/EvalPlugins.h"
#include "cmn/anim/zkgl/Evaluator.h"
#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"
#include "cmn/gfx/core/ScopedString.h"
#include "cmn/gfx/core/TypeName.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include <cstdio>

namespace ZkglAnim {

namespace {

using ZkglCore::AssetName;
using ZkglCore::String;

// Room for plug-ins besides the configured ones.
constexpr int kBuiltinRoom = 32;
// The name under which the registry pointer itself is published in the symbol table.
constexpr const char kRegistrySymbol[] = "ZkglAnim::EvalPluginRegistry";

// In the order they are added.
const EvalPlugin* const kBuiltinPlugins[] = {
    &kPoseToMatricesEvalPlugin,
    &kSkelMatricesEvalPlugin,
    &kRawAnimEvalPlugin,
    &kBlendPosesEvalPlugin,
    &kBonePosEvalPlugin,
    &kSkelDeltaAnimEvalPlugin,
    &kEventBitPackAnimEvalPlugin,
    &kUserDeltaAnimEvalPlugin,
    &kMorphDeltaAnimEvalPlugin,
    &kUserAttributeEvalPlugin,
    &kIkEvalPlugin,
    &kBlendAnimsEvalPlugin,
    &kRootPosEvalPlugin,
    &kRootFacingEvalPlugin,
};

// Made on first use by GetEvalPluginRegistryHolder and cleared when that holder is unregistered.
EvalPluginRegistryHolder* g_evalPluginHolder = nullptr;

// Null while the type registry does not exist; every define and undefine in this file is then
// skipped.
ZkglCore::SymbolTable* Symbols()
{
    ZkglCore::TypeRegistry* registry = ZkglCore::GetTypeRegistry();
    return registry ? &registry->Symbols() : nullptr;
}

AssetName AsAsset(String name) { return AssetName::FromValue(name.Handle()); }

const String& PointerType() { return *ZkglCore::RegisteredName<"ptr">(); }
const String& PluginType() { return *ZkglCore::RegisteredName<"ZkglAnim::EvalPlugin_0">(); }

// Publishes two symbols per plug-in: the descriptor under its own type name, and its evaluate
// function under the interned evaluateName.
void DefinePlugin(const EvalPlugin* plugin, String evaluateName)
{
    if (ZkglCore::SymbolTable* symbols = Symbols()) {
        symbols->Define(PluginType(), AsAsset(*plugin->typeName), const_cast<EvalPlugin*>(plugin));
        symbols->Define(PointerType(), AsAsset(evaluateName), reinterpret_cast<void*>(plugin->evaluate));
    }
}

void UndefinePlugin(const EvalPlugin* plugin, String evaluateName)
{
    if (ZkglCore::SymbolTable* symbols = Symbols()) {
        symbols->Undefine(PluginType(), AsAsset(*plugin->typeName));
        symbols->Undefine(PointerType(), AsAsset(evaluateName));
    }
}

// Evaluator types need nothing when their data is linked.
void ConstructEvaluatorType(void*) {}

// Only type names the type registry already knows get handlers; any others are left alone.
void RegisterInstanceType(ZkglCore::TypeRegistry& types, String typeName)
{
    if (types.Find(typeName)) types.SetTypeHandlers(typeName, ConstructEvaluatorType, Evaluator::ReleaseBindings);
}

} // namespace

EvalPluginRegistry* EvalPluginRegistry::Create(int capacity)
{
    // Both blocks are 16-byte aligned; if the entry array cannot be had, the registry block is
    // freed so nothing leaks. The entries are left unset; count_ 0 keeps them unread.
    auto* registry = static_cast<EvalPluginRegistry*>(ZkglCore::Allocate(sizeof(EvalPluginRegistry), 16, 0, 0));
    if (!registry) return nullptr;
    auto* entries = static_cast<Entry*>(ZkglCore::Allocate(static_cast<int>(sizeof(Entry)) * capacity, 16, 0, 0));
    if (!entries) {
        ZkglCore::Free(registry, sizeof(EvalPluginRegistry));
        return nullptr;
    }
    registry->entries_ = entries;
    registry->count_ = 0;
    registry->capacity_ = capacity;
    return registry;
}

void EvalPluginRegistry::Destroy(EvalPluginRegistry* registry)
{
    if (!registry) return;
    // Each entry's symbols are withdrawn and its interned evaluate name released before the memory
    // goes; Free is given the same sizes that Create allocated.
    for (int i = 0; i < registry->count_; ++i) {
        UndefinePlugin(registry->entries_[i].plugin, registry->entries_[i].evaluateName);
        String::Release(registry->entries_[i].evaluateName);
    }
    ZkglCore::Free(registry->entries_, static_cast<int>(sizeof(Entry)) * registry->capacity_);
    ZkglCore::Free(registry, sizeof(EvalPluginRegistry));
}

bool EvalPluginRegistry::Add(const EvalPlugin* plugin)
{
    int at = 0;
    while (at < count_ && entries_[at].plugin->typeName->Handle() != plugin->typeName->Handle()) ++at;
    if (at == count_ && count_ == capacity_) return false;
    char name[128];
    // For a type name "Foo_0" the evaluate symbol is "Foo_0_Evaluate"; snprintf cuts longer names
    // to 127 characters.
    std::snprintf(name, sizeof name, "%s%s", plugin->typeName->Text(), "_Evaluate");
    const String evaluateName = String::Intern(name);
    if (evaluateName.IsNull()) return false;
    // Interning comes first, so a failure leaves the registry unchanged. A replaced entry has its
    // old symbols and name dropped, and only a new entry raises the count.
    if (at < count_) {
        UndefinePlugin(entries_[at].plugin, entries_[at].evaluateName);
        String::Release(entries_[at].evaluateName);
    } else {
        ++count_;
    }
    entries_[at] = {plugin, evaluateName};
    DefinePlugin(plugin, evaluateName);
    return true;
}

const EvalPlugin* EvalPluginRegistry::Find(String typeName) const
{
    for (int i = 0; i < count_; ++i) {
        if (*entries_[i].plugin->typeName == typeName) return entries_[i].plugin;
    }
    return nullptr;
}

bool EvalPluginRegistry::Holds(const EvalPlugin* plugin) const
{
    // Compares descriptor addresses rather than names, so a copy of a registered descriptor is not
    // held.
    for (int i = 0; i < count_; ++i) {
        if (entries_[i].plugin == plugin) return true;
    }
    return false;
}

EvalPluginRegistryHolder* GetEvalPluginRegistryHolder()
{
    // On a failed allocation null is returned and the next call tries again.
    if (!g_evalPluginHolder) {
        g_evalPluginHolder =
            static_cast<EvalPluginRegistryHolder*>(ZkglCore::Allocate(sizeof(EvalPluginRegistryHolder), 16, 0, 0));
        if (g_evalPluginHolder) g_evalPluginHolder->registry = nullptr;
    }
    return g_evalPluginHolder;
}

// Unlike the holder getter, this never allocates.
EvalPluginRegistry* GetEvalPluginRegistry() { return g_evalPluginHolder ? g_evalPluginHolder->registry : nullptr; }

int RegisterAnimEvalPlugins(EvalPluginRegistryHolder* holder, const AnimEvalConfig& config)
{
    if (!holder) return ZkglCore::kResultOutOfMemory;
    if (holder->registry) return ZkglCore::kResultFailed;
    EvalPluginRegistry* registry = EvalPluginRegistry::Create(config.pluginCount + kBuiltinRoom);
    if (!registry) return ZkglCore::kResultOutOfMemory;
    // The registry goes into the holder before anything else, so a failed Add returns with the
    // partly filled registry still held, and UnregisterAnimEvalPlugins frees it.
    holder->registry = registry;
    if (ZkglCore::SymbolTable* symbols = Symbols()) {
        const ZkglCore::ScopedString registryName(kRegistrySymbol);
        symbols->Define(PointerType(), AsAsset(registryName.Get()), registry);
        symbols->Define(PointerType(), AsAsset(*ZkglCore::RegisteredName<"ZkglAnim::Evaluator::GetExternalVariable">()),
                        reinterpret_cast<void*>(&Evaluator::GetExternalVariable));
    }
    for (const EvalPlugin* plugin : kBuiltinPlugins) {
        // The built-ins are added in table order, fourteen entries against a capacity of
        // pluginCount + 32.
        if (!registry->Add(plugin)) return ZkglCore::kResultOutOfMemory;
    }
    if (ZkglCore::TypeRegistry* types = ZkglCore::GetTypeRegistry()) {
        for (int i = 0; i < registry->Count(); ++i) RegisterInstanceType(*types, *registry->At(i)->typeName);
        // Instance types are set up after every built-in is in, for each registered plug-in plus
        // the cache evaluator type, which has no entry in the built-in table.
        RegisterInstanceType(*types, *ZkglCore::RegisteredName<"ZkglAnim::SkelAnimCacheEval_0">());
    }
    return ZkglCore::kResultOk;
}

void UnregisterAnimEvalPlugins(EvalPluginRegistryHolder* holder)
{
    if (!holder) return;
    // The look-up list holds copies of type names and plug-in pointers from this registry, so it
    // is emptied before the registry is destroyed.
    ClearPluginLookUp();
    if (ZkglCore::SymbolTable* symbols = Symbols()) {
        const ZkglCore::ScopedString registryName(kRegistrySymbol);
        symbols->Undefine(PointerType(), AsAsset(registryName.Get()));
        symbols->Undefine(PointerType(), AsAsset(*ZkglCore::RegisteredName<"ZkglAnim::Evaluator::GetExternalVariable">()));
    }
    EvalPluginRegistry::Destroy(holder->registry);
    holder->registry = nullptr;
    // Clearing the global lets a later GetEvalPluginRegistryHolder make a fresh holder.
    if (holder == g_evalPluginHolder) g_evalPluginHolder = nullptr;
    ZkglCore::Free(holder, sizeof(EvalPluginRegistryHolder));
}

} // namespace ZkglAnim
