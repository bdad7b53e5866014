// DataObject: a named, typed handle on data in memory, held by a node of an
// object tree. Its data pointer is a managed pointer, so the object goes away
// with the memory range its data lies in and follows the data when it moves;
// the external variables bound to it follow it too. Objects live below 4 GB
// (a bound variable keeps the object's address in a 4-byte field).
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/ManagedPointer.h"
#include "cmn/gfx/core/String.h"

#include <cstdint>

namespace ZkglCore {

class ExternalVariable;
class ObjectNode;

enum DataObjectKind : int {
    kObjectWithVariables = 0,  // data that starts with an external-variable array
    kObjectPlain = 1,
    kObjectAlias = 2,          // refers to another object's data
    kObjectExternal = 3,       // an external declaration, without data
};

// A variable bound to an object, and the node whose evaluation bound it.
struct VariableBinding {
    ExternalVariable* variable;
    ObjectNode* node;
};

class DataObject {
public:
    // Takes the object out of its node and frees it: its bound variables are
    // reset, its aliases destroyed. kResultOk; kResultNullObject for null.
    static int Destroy(DataObject* object);

    String Type() const { return type_; }
    String Name() const { return name_; }
    AssetName GetAssetName() const { return assetName_; }
    void* Data() const { return data_.Target(); }
    int ElementSize() const { return elementSize_; }
    int ElementCount() const { return elementCount_; }
    DataObjectKind Kind() const { return kind_; }
    DataObject* AliasTarget() const { return aliasTarget_; }
    ObjectNode* Node() const { return node_; }
    int ChangeCounter() const { return changeCounter_; }
    int BindingCount() const { return bindings_.Count(); }
    int AliasCount() const { return aliases_.Count(); }
    // The variables of a kind-0 object's data (0 for any other).
    int VariableCount() const;
    // Points the object at other data and gives every variable bound to it
    // the new address (marking it changed); the change counter counts a new
    // value. kResultOk; kResultObjectLocked for an alias or an external
    // declaration, which keep their data. A kind-0 object's new data must
    // carry as many variables as the old.
    int SetData(void* data);

    bool Matches(String type, String name, AssetName assetName) const
    {
        return type_ == type && name_ == name && assetName_ == assetName;
    }
    // The object a search that found this one hands out.
    DataObject* Resolved() { return kind_ == kObjectAlias ? aliasTarget_ : this; }

private:
    friend class ObjectNode;
    friend class ObjectTree;
    friend class ExternalVariable;
    friend class ObjectPool;
    friend void MarkVariablesChanged(DataObject* object);

    DataObject(String type, String name, AssetName assetName, void* data, int elementSize, int elementCount,
               DataObjectKind kind, DataObject* aliasTarget, ObjectNode* node);
    ~DataObject();
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    // The data's range goes away: the object goes with it (and the runtime
    // must not clear the pointer itself).
    static int DataReset(void* owner, void* rangeStart, std::uint32_t rangeSize);
    static void DataMoved(void* owner, void* oldStart, void* newStart, std::uint32_t size, void* oldTarget,
                          void* newTarget);

    // False without memory.
    bool AddBinding(ExternalVariable* variable, ObjectNode* node);
    // The binding record of the variable, or null.
    VariableBinding* FindBinding(const ExternalVariable* variable) const;
    void RemoveBinding(const ExternalVariable* variable);

    String type_;
    String name_;
    AssetName assetName_;
    ManagedPointer data_;
    std::uint16_t elementSize_;
    std::uint16_t elementCount_;
    DataObjectKind kind_;
    DataObject* aliasTarget_;
    ObjectNode* node_;
    std::int32_t changeCounter_ = 0;
    GrowableArray<VariableBinding*> bindings_;
    GrowableArray<DataObject*> aliases_;
};

} // namespace ZkglCore
