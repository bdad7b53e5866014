// Data objects: creation from a node, destruction with their bound variables
// and aliases, and following their data through the runtime.
#include "cmn/gfx/core/DataObject.h"

#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/ObjectPool.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "cmn/gfx/core/ResultCodes.h"


namespace ZkglCore {

// The element size and count are narrowed to 16 bits, so values above 65535 do not survive.
DataObject::DataObject(String type, String name, AssetName assetName, void* data, int elementSize, int elementCount,
                       DataObjectKind kind, DataObject* aliasTarget, ObjectNode* node)
    : type_(String::Copy(type)), name_(String::Copy(name)), elementSize_(static_cast<std::uint16_t>(elementSize)),
      elementCount_(static_cast<std::uint16_t>(elementCount)), kind_(kind), aliasTarget_(aliasTarget), node_(node)
{
    AssetName::Assign(assetName_, assetName);
    // Registers this object as the owner of its data with the two callbacks: the runtime calls
    // DataReset when the data's range goes away and DataMoved when it moves.
    data_.Init(data, this, DataReset, DataMoved);
}

DataObject::~DataObject()
{
    data_.Set(nullptr);
    String::Release(type_);
    String::Release(name_);
    AssetName::Release(assetName_);
}

int DataObject::VariableCount() const
{
    // Only a kind-0 object carries a variable array at the start of its data. Any other kind, or
    // null data, answers 0.
    if (kind_ != kObjectWithVariables || !Data()) return 0;
    return ExternalVariableArray::GetCount(static_cast<const ExternalVariableArray*>(Data()));
}

int DataObject::SetData(void* data)
{
    // Aliases and external declarations are refused before anything changes.
    if (kind_ == kObjectAlias || kind_ == kObjectExternal) return kResultObjectLocked;
    // The counter rises only for a different pointer. The loop below still runs for the same
    // pointer, so each bound variable reloads the data address and gets its changed bit.
    if (data != Data()) {
        ++changeCounter_;
        data_.Set(data);
    }
    // Attach finds the existing record here and passes the record's own node, so the recorded node
    // stays as it was.
    for (VariableBinding* binding : bindings_) binding->variable->Attach(this, binding->node);
    return kResultOk;
}

int DataObject::Destroy(DataObject* object)
{
    if (!object) return kResultNullObject;
    // The tree is read before the object leaves its node. It serves the variable resets and the
    // object count below.
    ObjectTree* tree = object->node_->tree_;
    object->node_->Take(object);
    for (VariableBinding* binding : object->bindings_) {
        // Uses Reset, not Detach. Detach would remove the binding from bindings_ while this loop
        // walks it and deletes the records itself. Each variable falls back to the tree's value of
        // its type.
        binding->variable->Reset(tree);
        if (binding->node) binding->node->tree_->MarkDirty(binding->node);
        GetLibraryPools().variableBindings.Delete(binding);
    }
    object->bindings_.Clear();
    // Each alias leaves this array as it goes.
    while (object->aliases_.Count() > 0) Destroy(object->aliases_[object->aliases_.Count() - 1]);
    if (object->kind_ == kObjectAlias && object->aliasTarget_) {
        GrowableArray<DataObject*>& aliases = object->aliasTarget_->aliases_;
        for (int i = 0; i < aliases.Count(); ++i) {
            if (aliases[i] == object) {
                aliases.RemoveAt(i);
                break;
            }
        }
    }
    // The count is taken from the tree captured before Take.
    --tree->objectCount_;
    GetLibraryPools().dataObjects.Delete(object);
    return kResultOk;
}

// The range arguments are ignored. The whole object is destroyed from inside the runtime's
// callback.
int DataObject::DataReset(void* owner, void*, std::uint32_t)
{
    Destroy(static_cast<DataObject*>(owner));
    return 1;
}

void DataObject::DataMoved(void* owner, void*, void*, std::uint32_t, void*, void* newTarget)
{
    auto* object = static_cast<DataObject*>(owner);
    ++object->changeCounter_;
    // Only each variable's data address follows newTarget. The object itself did not move, so
    // mVariable and the changed bits are left as they are.
    for (VariableBinding* binding : object->bindings_) Qfm::StoreAddress(&binding->variable->mData, newTarget);
}

bool DataObject::AddBinding(ExternalVariable* variable, ObjectNode* node)
{
    // There is no duplicate check here. Attach and LinkHandler look the variable up with
    // FindBinding first.
    VariableBinding* binding = GetLibraryPools().variableBindings.New<VariableBinding>(VariableBinding{variable, node});
    if (!binding) return false;
    if (bindings_.Add(binding)) return true;
    // If the list cannot grow, the record goes back to the pool, so a failed add leaves nothing
    // behind.
    GetLibraryPools().variableBindings.Delete(binding);
    return false;
}

VariableBinding* DataObject::FindBinding(const ExternalVariable* variable) const
{
    for (VariableBinding* binding : bindings_) {
        if (binding->variable == variable) return binding;
    }
    return nullptr;
}

// Only the first matching record is removed. No match does nothing. The binding node's tree is
// marked dirty before the record is freed.
void DataObject::RemoveBinding(const ExternalVariable* variable)
{
    for (int i = 0; i < bindings_.Count(); ++i) {
        VariableBinding* binding = bindings_[i];
        if (binding->variable != variable) continue;
        bindings_.RemoveAt(i);
        if (binding->node) binding->node->tree_->MarkDirty(binding->node);
        GetLibraryPools().variableBindings.Delete(binding);
        return;
    }
}

} // namespace ZkglCore
