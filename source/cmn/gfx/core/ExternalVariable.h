// ExternalVariable: a named hole in graphics data that asks for the data of
// the object of a type, name and asset name. Object trees bind it; from then
// on it holds the data's address, follows the data when it moves and falls
// back to the tree's value of its type when the object goes away. The same
// 20-byte layout is stored in binary object blocks, so the two address
// fields are 4 bytes.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/ResultCodes.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class DataObject;
class ObjectNode;
class ObjectTree;

class ExternalVariable {
public:
    static constexpr std::uint32_t kArrayBit = 1;    // the bound object is an array
    static constexpr std::uint32_t kChangedBit = 2;  // set by every bind, detach and reset

    // The link and unlink handlers of the registered type "ExternalVariable".
    // While the runtime moves a block only the binding record is dropped and
    // re-added; otherwise linking finds the variable unbound and unlinking
    // detaches it.
    static void LinkHandler(void* instance);
    static void UnlinkHandler(void* instance);

    // Null names, no data, unbound.
    void Construct();
    // Makes this (unconstructed) variable a copy; a bound source's copy is
    // bound to the same object, with no node recorded. kResultOk;
    // kResultOutOfMemory without memory for the binding (the copy is left
    // unbound).
    int Copy(const ExternalVariable& source);
    // Unbinds and releases the names.
    void Destroy();

    // A different value detaches the variable first; kResultOk.
    int SetType(String type);
    int SetName(String name);
    int SetAssetName(AssetName assetName);
    int SetData(void* data);

    // Binds to the object (records the node that bound it, may be null):
    // kResultOk; kResultOutOfMemory without memory for the binding (nothing
    // changes then).
    int Attach(DataObject* object, ObjectNode* node);
    // Attaches again to the object it is bound to; otherwise detaches and
    // attaches to a non-null object. kResultOk or Attach's failure.
    int Bind(DataObject* object, ObjectNode* node);
    // Unbinds: the data becomes the tree's value of the type, or 0.
    void Detach(ObjectTree* tree);
    // As Detach, for an object that is itself going away: its binding list
    // is left alone.
    void Reset(ObjectTree* tree);

    DataObject* GetObject() const;
    bool IsBound() const { return mVariable > 3; }
    bool IsChanged() const { return (mVariable & kChangedBit) != 0; }
    void ClearChanged() { mVariable &= ~kChangedBit; }
    void* Data() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(mData)); }
    // The data as the type its reader expects: kResultOk, or
    // kResultVariableNotBound and null while the variable has no data.
    template <typename T>
    void GetData(int& result, T*& out) const
    {
        out = static_cast<T*>(Data());
        result = out ? kResultOk : kResultVariableNotBound;
    }

    String mType;
    String mName;
    AssetName mAssetName;
    std::uint32_t mData;      // address of the bound data
    std::uint32_t mVariable;  // the bound DataObject's address | kArrayBit | kChangedBit

private:
    void Unbind(ObjectTree* tree);
    // Takes this variable's binding out of its object's list.
    void RemoveBinding();
};

static_assert(sizeof(ExternalVariable) == 20);

// The start of the data of every DataObject of kind 0: two words this layer
// does not read, the count of variables and the routine that answers the
// index-th one.
struct ExternalVariableArray {
    using Accessor = ExternalVariable* (*)(ExternalVariableArray* array, int index);

    static int GetCount(const ExternalVariableArray* array) { return static_cast<int>(array->count); }
    static ExternalVariable* GetAt(ExternalVariableArray* array, int index);
    // Stores the accessor in its 4-byte word (code lies below 4 GB).
    static void SetAccessor(ExternalVariableArray* array, Accessor accessor);

    std::uint32_t reserved[2];
    std::uint32_t count;
    std::uint32_t accessor;
};

static_assert(sizeof(ExternalVariableArray) == 16);

// A growable list of external variables.
class VariableSet {
public:
    int GetCount() const { return items_.Count(); }
    ExternalVariable* GetAt(int index) const { return items_[index]; }
    // False without memory.
    bool Add(ExternalVariable* variable) { return items_.Add(variable); }
    void Clear() { items_.Clear(); }

private:
    GrowableArray<ExternalVariable*> items_;
};

// Counts a change of the object's data and sets the changed bit of every
// variable bound to it.
void MarkVariablesChanged(DataObject* object);

} // namespace ZkglCore
