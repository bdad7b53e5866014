// ObjectTree and ObjectNode: the graphics library's namespace of live
// objects, a tree of named nodes holding DataObjects. The tree binds the
// external variables of its objects' data, by type, name and asset name, to
// objects of the same node or an enclosing one, or to its value for the type;
// Update does that once per call for the nodes that still have unbound
// variables (the dirty list). Operations return result codes; main thread
// only.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/DataObject.h"
#include "cmn/gfx/core/ExternalVariable.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/String.h"

namespace ZkglCore {

class ObjectTree;
struct DirtyCell;

class ObjectNode {
public:
    static constexpr int kLongestName = 256;
    static constexpr int kMostExternals = 255;

    // kResultOk; kResultBadPath for a null or empty path, kResultNodeNotFound
    // (and a null node) when a component names no child.
    static int FindNode(ObjectNode* node, const char* path, ObjectNode** out);
    // kResultOk; kResultBadName for a null name or one with "/",
    // kResultNameTooLong longer than 256 characters, kResultNoParent without
    // a parent, kResultChildExists when a child of that name exists,
    // kResultOutOfMemory.
    static int CreateChild(ObjectNode* parent, const char* name, ObjectNode** out);
    // Destroys the node with its subtree: kResultOk; kResultNullNode for null,
    // kResultNodeWithoutParent for the root.
    static int Remove(ObjectNode* node);
    static int RemoveChild(ObjectNode* parent, String name);
    static int GetParent(ObjectNode* node, ObjectNode** out);
    static int GetChild(ObjectNode* node, int index, ObjectNode** out);
    static int FindChild(ObjectNode* node, String name, ObjectNode** out);

    // kResultOk; kResultObjectExists when an object of that name and asset
    // name exists, kResultTooManyExternals for a 256th external declaration,
    // kResultOutOfMemory. Kind 0 data starts with an ExternalVariableArray.
    static int CreateObject(ObjectNode* node, String type, String name, AssetName assetName, void* data,
                            int elementSize, int elementCount, DataObjectKind kind, DataObject* aliasTarget,
                            DataObject** out);
    // An object of kind 3, without data: kResultOk; kResultNoType without a
    // type, kResultBadName without a name, kResultExternalExists when it
    // exists.
    static int DeclareExternal(ObjectNode* node, String type, String name, AssetName assetName, DataObject** out);
    // An alias of the object of the type, target name and asset name found in
    // the node or an enclosing one (external declarations do not count):
    // kResultOk; kResultBadName without a name or target name, kResultNoType
    // without a type, kResultAliasExists when it exists, kResultObjectNotFound
    // without a target.
    static int CreateAlias(ObjectNode* node, String type, String name, AssetName assetName, String targetName,
                           AssetName targetAssetName, DataObject** out);
    // kResultOk; kResultNullObject without a target, kResultBadName without a
    // name, kResultOtherTree for a target in another tree, kResultAliasExists
    // when it exists.
    static int CreateAliasOf(ObjectNode* node, DataObject* target, String name, AssetName assetName,
                             DataObject** out);
    // kResultOk; kResultObjectNotFound when absent.
    static int FindObject(ObjectNode* node, String name, AssetName assetName, DataObject** out);
    static int FindTypedObject(ObjectNode* node, String type, String name, AssetName assetName, DataObject** out);
    // kResultOk; kResultIndexOutOfRange out of range.
    static int GetObject(ObjectNode* node, int index, DataObject** out);

    String Name() const { return name_; }
    ObjectTree* Tree() const { return tree_; }
    int ChildCount() const { return children_.Count(); }
    int ObjectCount() const { return objects_.Count(); }
    // Unbound variables of the node's objects.
    int Pending() const { return pending_; }
    bool IsDirty() const { return dirty_ != nullptr; }

private:
    friend class ObjectTree;
    friend class DataObject;
    friend class ExternalVariable;
    friend class ObjectPool;

    ObjectNode(ObjectTree* tree, ObjectNode* parent, String name);
    ~ObjectNode();
    ObjectNode(const ObjectNode&) = delete;
    ObjectNode& operator=(const ObjectNode&) = delete;

    DataObject* Find(String name, AssetName assetName) const;
    // The first object of the node's own objects that a variable of this
    // object binds to; sets barrier when an external declaration of the node
    // matches instead.
    DataObject* FindForVariable(const ExternalVariable& variable, const DataObject* own, bool& barrier) const;
    // Takes the object out of the node's objects and its counts (kResultOk;
    // kResultObjectNotFound when it is not there).
    int Take(DataObject* object);
    void Evaluate();

    String name_;
    ObjectNode* parent_;
    ObjectTree* tree_;
    GrowableArray<ObjectNode*> children_;
    GrowableArray<DataObject*> objects_;  // the external declarations first
    int pending_ = 0;
    DirtyCell* dirty_ = nullptr;
    std::uint8_t externalCount_ = 0;
    int workCount_ = 0;
};

class ObjectTree : public LibraryObject {
public:
    // A tree with its root "/": kResultOk, kResultOutOfMemory.
    static int Create(ObjectTree** out);
    // Destroys every node and object; null is accepted. kResultOk.
    static int Destroy(ObjectTree* tree);
    // Binds the variables of the dirty nodes; answers the variables that
    // found no object.
    static const VariableSet* Update(ObjectTree* tree);
    // Sets or adds the value of the type name: kResultOk, kResultOutOfMemory.
    static int SetValue(ObjectTree* tree, String typeName, void* value);
    // kResultOk; kResultIndexOutOfRange out of range. The type name comes
    // without an added reference.
    static int GetValue(ObjectTree* tree, int index, String* typeName, void** value);
    // An absolute path: kResultOk; kResultBadPath for one that is null, empty
    // or relative.
    static int FindNode(ObjectTree* tree, const char* path, ObjectNode** out);
    // kResultOk; kResultPoolSizeZero for 0.
    static int SetNodePoolSize(int count);
    static int SetDataObjectPoolSize(int count);

    ObjectNode* Root() const { return root_; }
    int NodeCount() const { return nodeCount_; }
    int ObjectCount() const { return objectCount_; }
    // Unbound variables in the whole tree.
    int Pending() const { return pending_; }
    // Statistics of the last Update: variables bound, nodes still dirty, and
    // nodes that left the dirty list.
    int BoundCount() const { return bound_; }
    int DirtyNodeCount() const { return dirtyCount_; }
    int CleanedNodeCount() const { return cleaned_; }

    // The tree's value of the type name; false when it has none.
    bool FindValue(String typeName, void** value) const;

private:
    friend class ObjectNode;
    friend class DataObject;
    friend class ExternalVariable;

    struct TreeValue {
        String typeName;
        void* value;
    };

    ObjectTree() = default;
    ~ObjectTree();

    // Puts a node with unbound variables at the end of the dirty list (once).
    void MarkDirty(ObjectNode* node);
    void LeaveDirty(ObjectNode* node);
    void DestroyNode(ObjectNode* node);

    ObjectNode* root_ = nullptr;
    VariableSet unresolved_;
    GrowableArray<TreeValue> values_;
    int nodeCount_ = 0;
    int objectCount_ = 0;
    int pending_ = 0;
    int bound_ = 0;
    int cleaned_ = 0;
    DirtyCell* dirtyHead_ = nullptr;
    DirtyCell* dirtyTail_ = nullptr;
    int dirtyCount_ = 0;
};

} // namespace ZkglCore
