// Evaluator instances: their layout, the checks before data-made instances
// run, plug-in switching by animation kind and the plug-in look-up list.
#include "cmn/anim/zkgl/Evaluator.h"

#include "cmn/anim/zkgl/ChannelCheck.h"
#include "cmn/anim/zkgl/EvalPluginRegistry.h"
#include "cmn/gfx/core/DataObject.h"
#include "cmn/gfx/core/QfmLayout.h"

#include <cstring>

namespace ZkglAnim {

namespace {

// Gives a function's address in the same 32-bit stored form as the instance's fields, so the
// comparisons in IsUsable compare like with like.
std::uint32_t CodeAddress(const void* function)
{
    std::uint32_t field;
    ZkglCore::Qfm::StoreAddress(&field, function);
    return field;
}

template <typename Function>
std::uint32_t FunctionAddress(Function function)
{
    return CodeAddress(reinterpret_cast<const void*>(function));
}

// Externals must match the plug-in's table one by one, in order, by both registered type and name.
bool SameExternals(const Evaluator* instance, const EvalPlugin* plugin)
{
    if (instance->ExternalCount() != plugin->externalCount) return false;
    for (int i = 0; i < plugin->externalCount; ++i) {
        const ZkglCore::ExternalVariable* external = instance->External(i);
        if (external->mType != *plugin->externals[i].type || external->mName != *plugin->externals[i].name) return false;
    }
    return true;
}

void InitState(const EvalPlugin* plugin, Evaluator* instance)
{
    if (plugin->init) plugin->init(plugin, instance);
}

// The last plug-ins found by type name, the latest hit first.
struct PluginLookUp {
    ZkglCore::String typeName;
    const EvalPlugin* plugin;
};

constexpr int kLookUpSlots = 8;
PluginLookUp g_pluginLookUp[kLookUpSlots];

} // namespace

// Header, then one ExternalVariable per external, then the private state: with 3 externals and 16
// state bytes, 20 + 3 * sizeof(ExternalVariable) + 16.
int Evaluator::InstanceSize(const EvalPlugin* plugin, int stateSize)
{
    return kHeaderSize + static_cast<int>(sizeof(ZkglCore::ExternalVariable)) * plugin->externalCount + stateSize;
}

Evaluator* Evaluator::Construct(void* memory, const EvalPlugin* plugin, int stateSize)
{
    // Zeroing the whole instance leaves flags_ at 0 and the private state zeroed before init sees
    // it.
    std::memset(memory, 0, static_cast<std::size_t>(InstanceSize(plugin, stateSize)));
    auto* instance = static_cast<Evaluator*>(memory);
    instance->plugin_ = plugin;
    instance->evaluate_ = FunctionAddress(plugin->evaluate);
    instance->externalCount_ = static_cast<std::uint32_t>(plugin->externalCount);
    instance->accessor_ = FunctionAddress(&GetExternalVariable);
    instance->stateSize_ = static_cast<std::uint16_t>(stateSize);
    // The externals are built in the plug-in's order before init runs, so init can already reach
    // them.
    for (int i = 0; i < plugin->externalCount; ++i) {
        ZkglCore::ExternalVariable* external = instance->External(i);
        external->Construct();
        external->SetType(*plugin->externals[i].type);
        external->SetName(*plugin->externals[i].name);
    }
    InitState(plugin, instance);
    return instance;
}

void Evaluator::Destruct(Evaluator* instance)
{
    for (int i = 0; i < instance->ExternalCount(); ++i) instance->External(i)->Destroy();
}

bool Evaluator::IsUsable(const Evaluator* instance, std::uint32_t size)
{
    // Each check guards the next: the header size before any field is read, registry membership
    // before the plug-in is dereferenced, and the total size before SameExternals reads the
    // external records.
    if (!instance || size < kHeaderSize) return false;
    const EvalPlugin* plugin = instance->plugin_;
    const EvalPluginRegistry* registry = GetEvalPluginRegistry();
    if (!plugin || !registry || !registry->Holds(plugin)) return false;
    if (instance->evaluate_ != FunctionAddress(plugin->evaluate) ||
        instance->accessor_ != FunctionAddress(&GetExternalVariable)) {
        return false;
    }
    if (instance->externalCount_ != static_cast<std::uint32_t>(plugin->externalCount) ||
        instance->stateSize_ < plugin->stateSize) {
        return false;
    }
    return static_cast<std::uint32_t>(InstanceSize(plugin, instance->stateSize_)) <= size && SameExternals(instance, plugin);
}

void Evaluator::Evaluate(Evaluator* instance)
{
    if (instance && instance->evaluate_) {
        // The stored 32-bit address is widened back to a function pointer; a zero field runs
        // nothing.
        reinterpret_cast<EvaluateFunction>(static_cast<std::uintptr_t>(instance->evaluate_))(instance);
    }
}

bool Evaluator::SwitchPlugin(Evaluator* instance, const EvalPlugin* plugin)
{
    // The external count and the accessor stay as they are, since the new plug-in must declare the
    // same externals.
    if (!plugin || !SameExternals(instance, plugin) || instance->stateSize_ < plugin->stateSize) return false;
    instance->plugin_ = plugin;
    instance->evaluate_ = FunctionAddress(plugin->evaluate);
    InitState(plugin, instance);
    return true;
}

ZkglCore::String Evaluator::AnimationType(const void* animation)
{
    // The handle is read only once its 4 bytes are known to lie in a linked block; memcpy places
    // no alignment demand on the animation.
    if (!BlockCheck(animation).Holds(static_cast<const std::uint8_t*>(animation), 4)) return ZkglCore::String();
    std::uint32_t handle;
    std::memcpy(&handle, animation, sizeof handle);
    return ZkglCore::String::FromHandle(handle);
}

bool Evaluator::CheckAnimationKind(const void* cached, const void* animation, Evaluator* instance)
{
    // kSwitching stops recursion: the Evaluate below runs the new plug-in, whose own call here
    // returns false so that its evaluation goes on.
    if (animation == cached || !animation || (instance->flags_ & kSwitching)) return false;
    // A switch is made when no kind is fixed yet, when there is no cached animation, or when the
    // type names differ. Example: a first animation with null cached switches and answers true; a
    // later one of the same type as the cached one only re-runs init and answers false.
    if (!(instance->flags_ & kKindFixed) || !cached || AnimationType(animation) != AnimationType(cached)) {
        // A kind without a plug-in of these externals leaves the instance as
        // it is; its plug-in then refuses the animation.
        if (!SwitchPlugin(instance, LookUpPlugin(AnimationType(animation)))) return false;
        instance->flags_ |= kSwitching | kKindFixed;
        Evaluate(instance);
        instance->flags_ &= static_cast<std::uint16_t>(~kSwitching);
        return true;
    }
    InitState(instance->plugin_, instance);
    return false;
}

ZkglCore::ExternalVariable* Evaluator::GetExternalVariable(ZkglCore::ExternalVariableArray* array, int index)
{
    // The instance begins with the external-variable array header, so the array pointer is the
    // instance itself.
    return reinterpret_cast<Evaluator*>(array)->External(index);
}

void Evaluator::ReleaseBindings(void* instance)
{
    auto* evaluator = static_cast<Evaluator*>(instance);
    for (int i = 0; i < evaluator->ExternalCount(); ++i) evaluator->External(i)->Detach(nullptr);
}

ZkglCore::ExternalVariable* Evaluator::External(int index)
{
    return reinterpret_cast<ZkglCore::ExternalVariable*>(reinterpret_cast<std::uint8_t*>(this) + kHeaderSize) + index;
}

const ZkglCore::ExternalVariable* Evaluator::External(int index) const
{
    return const_cast<Evaluator*>(this)->External(index);
}

ZkglCore::ExternalVariable* Evaluator::FindExternal(ZkglCore::String name)
{
    for (int i = 0; i < ExternalCount(); ++i) {
        if (External(i)->mName == name) return External(i);
    }
    return nullptr;
}

// Unbound externals, and externals given data directly, answer wanted; an object with 0 elements
// still counts as 1.
int Evaluator::Capacity(int index, int wanted) const
{
    const ZkglCore::DataObject* object = External(index)->GetObject();
    if (!object) return wanted;
    return object->ElementCount() > 1 ? object->ElementCount() : 1;
}

// The private state begins right after the last external.
std::uint8_t* Evaluator::StateBytes() { return reinterpret_cast<std::uint8_t*>(External(ExternalCount())); }

// Move-to-front list: a hit at slot 3 shifts slots 0 to 2 down by one and puts the hit in slot 0,
// leaving slots 4 to 7 as they are. Misses go to the registry and are not stored when it has no
// plug-in.
const EvalPlugin* LookUpPlugin(ZkglCore::String typeName)
{
    if (typeName.IsNull()) return nullptr;
    int hit = 0;
    while (hit < kLookUpSlots && g_pluginLookUp[hit].typeName != typeName) ++hit;
    PluginLookUp found;
    if (hit < kLookUpSlots) {
        found = g_pluginLookUp[hit];
    } else {
        const EvalPluginRegistry* registry = GetEvalPluginRegistry();
        found = {typeName, registry ? registry->Find(typeName) : nullptr};
        if (!found.plugin) return nullptr;
        // The list holds its names: a freed name's handle may come back as
        // another text.
        found.typeName = ZkglCore::String::Copy(typeName);
        // A new entry evicts the last slot, releasing that slot's copied name before the shift
        // overwrites it.
        hit = kLookUpSlots - 1;
        ZkglCore::String::Release(g_pluginLookUp[hit].typeName);
    }
    for (int i = hit; i > 0; --i) g_pluginLookUp[i] = g_pluginLookUp[i - 1];
    g_pluginLookUp[0] = found;
    return found.plugin;
}

void ClearPluginLookUp()
{
    // Each slot's copied name is released before the slot is reset.
    for (PluginLookUp& slot : g_pluginLookUp) {
        ZkglCore::String::Release(slot.typeName);
        slot = {};
    }
}

} // namespace ZkglAnim
