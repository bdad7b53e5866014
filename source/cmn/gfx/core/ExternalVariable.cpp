// External variables: binding to data objects, detaching and resetting, and
// the handlers that keep bindings across moves of the blocks holding them.
#include "cmn/gfx/core/ExternalVariable.h"

#include "cmn/gfx/core/DataObject.h"
#include "cmn/gfx/core/ObjectTree.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/Runtime.h"


#include <cassert>

namespace ZkglCore {

namespace {

bool Moving()
{
    const Runtime* runtime = GetRuntime();
    // Having no runtime counts as not moving.
    return runtime && runtime->IsMoving();
}

std::uint32_t Address32(const void* address)
{
    std::uint32_t field;
    // Both address fields of a variable take this 32-bit form.
    Qfm::StoreAddress(&field, address);
    return field;
}

} // namespace

void ExternalVariable::LinkHandler(void* instance)
{
    auto* variable = static_cast<ExternalVariable*>(instance);
    if (!Moving()) {
        // A block as stored binds nothing: an object address in it names no
        // live object, and unlinking would follow it.
        if (variable->IsBound()) variable->mVariable = 0;
        return;
    }
    if (!variable->IsBound()) return;
    DataObject* object = variable->GetObject();
    // The bound data may have moved with the block: take its address again.
    variable->mData = Address32(object->Data());
    // The record may still exist. Otherwise one is added with no node, and if that fails the
    // variable unbinds with no tree, leaving null data.
    if (!object->FindBinding(variable) && !object->AddBinding(variable, nullptr)) variable->Unbind(nullptr);
}

void ExternalVariable::UnlinkHandler(void* instance)
{
    auto* variable = static_cast<ExternalVariable*>(instance);
    if (!Moving()) {
        // Outside a move the variable is fully detached with no tree, so its data becomes null.
        variable->Detach(nullptr);
    } else if (variable->IsBound()) {
        // During a move only the record leaves the object's list. The fields stay, so LinkHandler
        // can add the record back at the new place.
        variable->RemoveBinding();
    }
}

void ExternalVariable::Construct()
{
    // Fields are overwritten without releasing anything, for raw memory.
    mType = String();
    mName = String();
    mAssetName = AssetName();
    mData = 0;
    mVariable = 0;
}

int ExternalVariable::Copy(const ExternalVariable& source)
{
    mType = String::Copy(source.mType);
    mName = String::Copy(source.mName);
    // Starts from an empty asset name before assigning, since the variable is unconstructed.
    mAssetName = AssetName();
    AssetName::Assign(mAssetName, source.mAssetName);
    mData = source.mData;
    mVariable = source.mVariable;
    // The copy registers its own binding with the source's object. On failure only the changed bit
    // remains and the data is null.
    if (IsBound() && !GetObject()->AddBinding(this, nullptr)) {
        mVariable = kChangedBit;
        mData = 0;
        return kResultOutOfMemory;
    }
    return kResultOk;
}

void ExternalVariable::Destroy()
{
    // Drops the record directly, without a tree lookup. The names are nulled after release.
    if (IsBound()) RemoveBinding();
    mVariable = 0;
    String::Release(mType);
    String::Release(mName);
    AssetName::Release(mAssetName);
    mType = mName = String();
}

int ExternalVariable::SetType(String type)
{
    if (type != mType) {
        // A different value detaches with no tree first, so the data is null until the variable is
        // bound again.
        Detach(nullptr);
        String::Assign(mType, type);
    }
    return kResultOk;
}

int ExternalVariable::SetName(String name)
{
    if (name != mName) {
        Detach(nullptr);
        String::Assign(mName, name);
    }
    return kResultOk;
}

int ExternalVariable::SetAssetName(AssetName assetName)
{
    if (assetName != mAssetName) {
        Detach(nullptr);
        AssetName::Assign(mAssetName, assetName);
    }
    return kResultOk;
}

int ExternalVariable::SetData(void* data)
{
    // Compares the 32-bit forms. After a different value the variable is unbound, with the changed
    // bit set and holding the new address.
    const std::uint32_t value = Address32(data);
    if (value != mData) {
        Detach(nullptr);
        mData = value;
    }
    return kResultOk;
}

int ExternalVariable::Attach(DataObject* object, ObjectNode* node)
{
    assert(object);
    if (VariableBinding* binding = object->FindBinding(this)) {
        if (node) binding->node = node;
    } else if (!object->AddBinding(this, node)) {
        return kResultOutOfMemory;
    }
    // The object's address shares the word with the two flag bits, which are taken as free. An
    // object at 0x1000 with 3 elements gives 0x1003.
    mVariable = Address32(object) | (object->ElementCount() >= 2 ? kArrayBit : 0) | kChangedBit;
    mData = Address32(object->Data());
    return kResultOk;
}

int ExternalVariable::Bind(DataObject* object, ObjectNode* node)
{
    // The same object refreshes in place. For a different object the old binding is dropped with
    // no tree first, and null just leaves the variable unbound.
    if (object && object == GetObject()) return Attach(object, node);
    Detach(nullptr);
    return object ? Attach(object, node) : kResultOk;
}

void ExternalVariable::Detach(ObjectTree* tree)
{
    if (IsBound()) RemoveBinding();
    Unbind(tree);
}

// Skips RemoveBinding, because DataObject::Destroy frees the binding records itself while walking
// its list.
void ExternalVariable::Reset(ObjectTree* tree) { Unbind(tree); }

void ExternalVariable::Unbind(ObjectTree* tree)
{
    void* value = nullptr;
    // With a tree, the type's value is looked up into value, which starts null.
    if (tree) tree->FindValue(mType, &value);
    // mVariable is 2 afterwards, which is not above 3, so IsBound reads false.
    mVariable = kChangedBit;
    mData = Address32(value);
}

void ExternalVariable::RemoveBinding() { GetObject()->RemoveBinding(this); }

DataObject* ExternalVariable::GetObject() const
{
    if (!IsBound()) return nullptr;
    // Masks off the flag bits: 0x1003 gives the object at 0x1000.
    return reinterpret_cast<DataObject*>(static_cast<std::uintptr_t>(mVariable & ~(kArrayBit | kChangedBit)));
}

ExternalVariable* ExternalVariableArray::GetAt(ExternalVariableArray* array, int index)
{
    assert(index >= 0 && index < GetCount(array));
    // The 32-bit accessor word is widened back to a function pointer.
    const auto accessor = reinterpret_cast<Accessor>(static_cast<std::uintptr_t>(array->accessor));
    return accessor(array, index);
}

void ExternalVariableArray::SetAccessor(ExternalVariableArray* array, Accessor accessor)
{
    array->accessor = Address32(reinterpret_cast<const void*>(accessor));
}

void MarkVariablesChanged(DataObject* object)
{
    ++object->changeCounter_;
    // Only the changed bits are set. The data addresses are left as they are.
    for (VariableBinding* binding : object->bindings_) binding->variable->mVariable |= ExternalVariable::kChangedBit;
}

} // namespace ZkglCore
