// Object trees: nodes, path look-up, object creation, the dirty list and the
// binding of external variables by Update.
#include "cmn/gfx/core/ObjectTree.h"

#include "cmn/gfx/core/ObjectPool.h"
#include "cmn/gfx/core/QfmLayout.h"
#include "cmn/gfx/core/ResultCodes.h"

#include "cmn/core/Print.h"
#include "cmn/core/TickTimer.h"
#include "cmn/core/TimerCallbacks.h"

#include <cstring>

namespace ZkglCore {

// A cell of the dirty list.
struct DirtyCell {
    // The cells form a doubly linked list from dirtyHead_ to dirtyTail_; previous is null at the
    // head and next is null at the tail.
    DirtyCell* previous;
    DirtyCell* next;
    // The listed node's dirty_ points back to this cell, which lets LeaveDirty unlink it without a
    // search.
    ObjectNode* node;
};

namespace {

// Evaluate keeps the last 8 found objects and overwrites them round robin, oldest first.
constexpr int kCacheSlots = 8;

// Only the first equal item is removed; when there is none the array is left as it was, and Take
// detects that by comparing counts.
template <typename T>
void RemoveItem(GrowableArray<T>& items, const T& item)
{
    for (int i = 0; i < items.Count(); ++i) {
        if (items[i] == item) {
            items.RemoveAt(i);
            return;
        }
    }
}

// Only the count changes: the record size and alignment are kept, and Init recomputes the stride
// and block size from them.
int SetPoolSize(ObjectPool& pool, int count)
{
    if (count <= 0) return kResultPoolSizeZero;
    pool.Init(count, pool.RecordSize(), pool.Alignment());
    return kResultOk;
}

} // namespace

// ---- nodes

ObjectNode::ObjectNode(ObjectTree* tree, ObjectNode* parent, String name) : name_(name), parent_(parent), tree_(tree)
{
    // Each node counts itself in its tree; the destructor undoes the count and releases the node's
    // reference to its name.
    ++tree->nodeCount_;
}

ObjectNode::~ObjectNode()
{
    --tree_->nodeCount_;
    String::Release(name_);
}

int ObjectNode::FindNode(ObjectNode* node, const char* path, ObjectNode** out)
{
    *out = nullptr;
    // Slashes are skipped wherever they occur, so a path made only of slashes answers the start
    // node itself.
    if (!node || !path || !*path) return kResultBadPath;
    ObjectNode* current = node;
    for (const char* p = path; *p;) {
        if (*p == '/') {
            ++p;
            continue;
        }
        // A run longer than a name is cut; the character after the cut
        // separates it from the rest of the run.
        char component[kLongestName + 1];
        int length = 0;
        while (*p && *p != '/' && length < kLongestName) component[length++] = *p++;
        component[length] = '\0';
        if (*p) ++p;
        ObjectNode* child = nullptr;
        for (ObjectNode* c : current->children_) {
            // Children are matched by text, one path component at a time, starting from current.
            if (String::Equals(c->name_, component)) {
                child = c;
                break;
            }
        }
        if (!child) return kResultNodeNotFound;
        current = child;
    }
    *out = current;
    return kResultOk;
}

int ObjectNode::CreateChild(ObjectNode* parent, const char* name, ObjectNode** out)
{
    *out = nullptr;
    if (!name || !*name || std::strchr(name, '/')) return kResultBadName;
    if (std::strlen(name) > kLongestName) return kResultNameTooLong;
    if (!parent) return kResultNoParent;
    for (ObjectNode* c : parent->children_) {
        if (String::Equals(c->name_, name)) return kResultChildExists;
    }
    const String interned = String::Intern(name);
    if (interned.IsNull()) return kResultOutOfMemory;
    // The constructor counts the node in the tree; if the Add fails, Delete runs the destructor,
    // which also releases the interned name.
    ObjectNode* node = GetLibraryPools().treeNodes.New<ObjectNode>(parent->tree_, parent, interned);
    if (!node) {
        String::Release(interned);
        return kResultOutOfMemory;
    }
    if (!parent->children_.Add(node)) {
        GetLibraryPools().treeNodes.Delete(node);
        return kResultOutOfMemory;
    }
    *out = node;
    return kResultOk;
}

int ObjectNode::Remove(ObjectNode* node)
{
    if (!node) return kResultNullNode;
    if (!node->parent_) return kResultNodeWithoutParent;
    // The node is unlinked from its parent before its subtree is destroyed; the root has no
    // parent, so it cannot be removed this way.
    RemoveItem(node->parent_->children_, node);
    node->tree_->DestroyNode(node);
    return kResultOk;
}

int ObjectNode::RemoveChild(ObjectNode* parent, String name)
{
    ObjectNode* child = nullptr;
    const int found = FindChild(parent, name, &child);
    return Succeeded(found) ? Remove(child) : found;
}

int ObjectNode::GetParent(ObjectNode* node, ObjectNode** out)
{
    *out = node->parent_;
    // For the root, out is set to null and the result is kResultNodeIsRoot.
    return node->parent_ ? kResultOk : kResultNodeIsRoot;
}

int ObjectNode::GetChild(ObjectNode* node, int index, ObjectNode** out)
{
    *out = nullptr;
    if (index < 0 || index >= node->children_.Count()) return kResultIndexOutOfRange;
    *out = node->children_[index];
    return kResultOk;
}

int ObjectNode::FindChild(ObjectNode* node, String name, ObjectNode** out)
{
    *out = nullptr;
    for (ObjectNode* c : node->children_) {
        if (c->name_ == name) {
            *out = c;
            return kResultOk;
        }
    }
    return kResultNodeNotFound;
}

DataObject* ObjectNode::Find(String name, AssetName assetName) const
{
    for (DataObject* o : objects_) {
        // Both the name and the asset name must match; the type is not compared.
        if (o->name_ == name && o->assetName_ == assetName) return o;
    }
    return nullptr;
}

int ObjectNode::CreateObject(ObjectNode* node, String type, String name, AssetName assetName, void* data,
                             int elementSize, int elementCount, DataObjectKind kind, DataObject* aliasTarget,
                             DataObject** out)
{
    *out = nullptr;
    if (!node) return kResultNullNode;
    if (node->Find(name, assetName)) return kResultObjectExists;
    // A node holds at most kMostExternals external declarations.
    if (kind == kObjectExternal && node->externalCount_ == kMostExternals) return kResultTooManyExternals;
    // An alias never targets an alias.
    if (aliasTarget) aliasTarget = aliasTarget->Resolved();
    DataObject* object = GetLibraryPools().dataObjects.New<DataObject>(type, name, assetName, data, elementSize,
                                                                         elementCount, kind, aliasTarget, node);
    if (!object) return kResultOutOfMemory;
    if (!node->objects_.Add(object)) {
        GetLibraryPools().dataObjects.Delete(object);
        return kResultOutOfMemory;
    }
    if (aliasTarget && !aliasTarget->aliases_.Add(object)) {
        // The object was just appended, so removing the last entry undoes that Add.
        node->objects_.RemoveAt(node->objects_.Count() - 1);
        GetLibraryPools().dataObjects.Delete(object);
        return kResultOutOfMemory;
    }
    if (kind == kObjectExternal) {
        // Declarations stay first: the object in the way moves to the end.
        const int last = node->objects_.Count() - 1;
        // Example: with [E0, A, B] and externalCount_ 1, a new external X is appended, A moves to
        // the end and X takes slot 1: [E0, X, B, A], and externalCount_ becomes 2.
        node->objects_[last] = node->objects_[node->externalCount_];
        node->objects_[node->externalCount_] = object;
        ++node->externalCount_;
    }
    // The object's variables add to the node's and the tree's pending counts; the node joins the
    // dirty list only when there is at least one.
    const int variables = object->VariableCount();
    node->pending_ += variables;
    node->tree_->pending_ += variables;
    if (variables > 0) node->tree_->MarkDirty(node);
    ++node->tree_->objectCount_;
    *out = object;
    return kResultOk;
}

int ObjectNode::Take(DataObject* object)
{
    // Take removes the object from the node's list but does not destroy it.
    const int before = objects_.Count();
    RemoveItem(objects_, object);
    if (objects_.Count() == before) return kResultObjectNotFound;
    if (object->kind_ == kObjectExternal) --externalCount_;
    const int variables = object->VariableCount();
    if (variables == 0) return kResultOk;
    pending_ -= variables;
    tree_->pending_ -= variables;
    // A node with no pending variables left has nothing for Update to evaluate, so it leaves the
    // dirty list.
    if (pending_ == 0) tree_->LeaveDirty(this);
    auto* array = static_cast<ExternalVariableArray*>(object->Data());
    // The object's data is read as an array of VariableCount external variables, and each one is
    // detached from whatever it was bound to.
    for (int i = 0; i < variables; ++i) ExternalVariableArray::GetAt(array, i)->Detach(tree_);
    return kResultOk;
}

int ObjectNode::DeclareExternal(ObjectNode* node, String type, String name, AssetName assetName, DataObject** out)
{
    *out = nullptr;
    if (type.IsNull()) return kResultNoType;
    if (name.IsNull()) return kResultBadName;
    // A null node skips the duplicate check and reaches CreateObject, which answers
    // kResultNullNode.
    if (node && node->Find(name, assetName)) return kResultExternalExists;
    return CreateObject(node, type, name, assetName, nullptr, 0, 0, kObjectExternal, nullptr, out);
}

int ObjectNode::CreateAlias(ObjectNode* node, String type, String name, AssetName assetName, String targetName,
                            AssetName targetAssetName, DataObject** out)
{
    *out = nullptr;
    if (name.IsNull() || targetName.IsNull()) return kResultBadName;
    if (type.IsNull()) return kResultNoType;
    if (!node) return kResultNullNode;
    if (node->Find(name, assetName)) return kResultAliasExists;
    DataObject* target = nullptr;
    // The search runs from this node up through its parents, skips external declarations and takes
    // the first match; it is resolved, so the alias always points at a real object.
    for (ObjectNode* n = node; n && !target; n = n->parent_) {
        for (DataObject* o : n->objects_) {
            if (o->kind_ != kObjectExternal && o->Matches(type, targetName, targetAssetName)) {
                target = o->Resolved();
                break;
            }
        }
    }
    if (!target) return kResultObjectNotFound;
    // The alias shares the target's data pointer and element size and count.
    return CreateObject(node, type, name, assetName, target->Data(), target->elementSize_, target->elementCount_,
                        kObjectAlias, target, out);
}

int ObjectNode::CreateAliasOf(ObjectNode* node, DataObject* target, String name, AssetName assetName,
                              DataObject** out)
{
    *out = nullptr;
    if (!target) return kResultNullObject;
    if (name.IsNull()) return kResultBadName;
    if (!node) return kResultNullNode;
    // The target must belong to the same tree as the node.
    if (target->node_->tree_ != node->tree_) return kResultOtherTree;
    if (node->Find(name, assetName)) return kResultAliasExists;
    target = target->Resolved();
    return CreateObject(node, target->type_, name, assetName, target->Data(), target->elementSize_,
                        target->elementCount_, kObjectAlias, target, out);
}

int ObjectNode::FindObject(ObjectNode* node, String name, AssetName assetName, DataObject** out)
{
    *out = node->Find(name, assetName);
    return *out ? kResultOk : kResultObjectNotFound;
}

int ObjectNode::FindTypedObject(ObjectNode* node, String type, String name, AssetName assetName, DataObject** out)
{
    DataObject* object = node->Find(name, assetName);
    *out = object && object->type_ == type ? object : nullptr;
    return *out ? kResultOk : kResultObjectNotFound;
}

int ObjectNode::GetObject(ObjectNode* node, int index, DataObject** out)
{
    *out = nullptr;
    if (index < 0 || index >= node->objects_.Count()) return kResultIndexOutOfRange;
    *out = node->objects_[index];
    return kResultOk;
}

DataObject* ObjectNode::FindForVariable(const ExternalVariable& variable, const DataObject* own, bool& barrier) const
{
    for (int i = 0; i < objects_.Count(); ++i) {
        DataObject* o = objects_[i];
        if (!o->Matches(variable.mType, variable.mName, variable.mAssetName)) continue;
        // A match among the first externalCount_ objects is a declaration: it sets barrier, which
        // stops the upward search, so the declaration hides the ancestors' objects of that name.
        if (i < externalCount_) {
            barrier = true;
            return nullptr;
        }
        // The object that owns the variable is skipped and the search goes on within this node.
        if (o != own) return o;
    }
    return nullptr;
}

void ObjectNode::Evaluate()
{
    // workCount_ counts this node's variables not yet bound in this pass.
    workCount_ = pending_;
    // Long evaluations keep the platform's timer callbacks running.
    const std::uint32_t interval = static_cast<std::uint32_t>(GetTimerRate()) * 250 / 1000;
    std::uint32_t serviced = GetTimerTicks();
    DataObject* cache[kCacheSlots] = {};
    int nextSlot = 0;
    for (int i = 0; i < objects_.Count(); ++i) {
        if (GetTimerTicks() - serviced > interval) {
            ServiceTimerCallbacks();
            serviced = GetTimerTicks();
        }
        DataObject* object = objects_[i];
        const int variables = object->VariableCount();
        auto* array = static_cast<ExternalVariableArray*>(object->Data());
        int bound = 0;
        for (int v = 0; v < variables; ++v) {
            ExternalVariable* variable = ExternalVariableArray::GetAt(array, v);
            DataObject* found = nullptr;
            // The cache is tried before any tree search; a hit skips both the walk up the parents
            // and the barrier check.
            for (DataObject* cached : cache) {
                if (cached && cached->Matches(variable->mType, variable->mName, variable->mAssetName)) {
                    found = cached;
                    break;
                }
            }
            if (!found) {
                bool barrier = false;
                for (const ObjectNode* n = this; n && !found && !barrier; n = n->parent_) {
                    found = n->FindForVariable(*variable, object, barrier);
                }
                if (found) {
                    // Only objects found by the search enter the cache.
                    cache[nextSlot] = found;
                    nextSlot = (nextSlot + 1) % kCacheSlots;
                }
            }
            // The variable binds to the resolved object, and only a successful Bind counts as
            // bound.
            if (found && Succeeded(variable->Bind(found->Resolved(), this))) {
                ++bound;
                continue;
            }
            void* value = nullptr;
            // A variable that stays unbound loses its old binding; one that was not bound instead
            // takes the tree's value for its type, when there is one. Either way it goes on the
            // unresolved list.
            if (variable->IsBound()) {
                variable->Detach(tree_);
            } else if (tree_->FindValue(variable->mType, &value)) {
                Qfm::StoreAddress(&variable->mData, value);
            }
            tree_->unresolved_.Add(variable);
        }
        tree_->bound_ += bound;
        // Example: with pending_ 3, a first object binding 2 leaves workCount_ at 1; a second
        // binding 1 equals it, so the node leaves the dirty list.
        const bool all = bound == workCount_;
        workCount_ -= bound;
        if (all && dirty_) {
            tree_->LeaveDirty(this);
            ++tree_->cleaned_;
        }
    }
}

// ---- trees

ObjectTree::~ObjectTree()
{
    // Each tree value holds its own copy of the type name, so each copy is released here.
    for (TreeValue& v : values_) String::Release(v.typeName);
}

int ObjectTree::Create(ObjectTree** out)
{
    *out = nullptr;
    ObjectTree* tree = new ObjectTree;
    if (!tree) return kResultOutOfMemory;
    const String name = String::Intern("/");
    // The root is named "/" and has no parent; when it cannot be made, the interned name is
    // released and the tree is deleted.
    tree->root_ = name.IsNull() ? nullptr : GetLibraryPools().treeNodes.New<ObjectNode>(tree, nullptr, name);
    if (!tree->root_) {
        String::Release(name);
        delete tree;
        return kResultOutOfMemory;
    }
    *out = tree;
    return kResultOk;
}

int ObjectTree::Destroy(ObjectTree* tree)
{
    if (!tree) return kResultOk;
    // Every node is destroyed, from the root down, before the tree itself.
    tree->DestroyNode(tree->root_);
    delete tree;
    return kResultOk;
}

void ObjectTree::DestroyNode(ObjectNode* node)
{
    // Depth first: variables below bind only upwards, so when a node goes
    // no binding from below is left to reach into it.
    for (ObjectNode* child : node->children_) DestroyNode(child);
    node->children_.Clear();
    while (node->objects_.Count() > 0) DataObject::Destroy(node->objects_[0]);
    // Leaving the dirty list before the node is deleted keeps any cell from pointing at freed
    // memory.
    LeaveDirty(node);
    GetLibraryPools().treeNodes.Delete(node);
}

// The result of the previous pass is cleared, then each listed node is evaluated; the returned set
// stays filled until the next Update.
const VariableSet* ObjectTree::Update(ObjectTree* tree)
{
    tree->unresolved_.Clear();
    tree->bound_ = 0;
    tree->cleaned_ = 0;
    for (DirtyCell* cell = tree->dirtyHead_; cell;) {
        // next is saved first because Evaluate may unlink and free the current cell.
        DirtyCell* next = cell->next;
        cell->node->Evaluate();
        cell = next;
    }
    return &tree->unresolved_;
}

void ObjectTree::MarkDirty(ObjectNode* node)
{
    // Nothing is done when the node is already listed or has nothing pending.
    if (node->dirty_ || node->pending_ <= 0) return;
    DirtyCell* cell = GetLibraryPools().listCells.New<DirtyCell>(DirtyCell{dirtyTail_, nullptr, node});
    if (!cell) {
        // Without memory the node stays off the list, so Update does not evaluate it until it is
        // marked again.
        PrintToChannel(kPrintChZkglCore, "ObjectTree: no memory to list a node with unbound variables\n");
        return;
    }
    if (dirtyTail_) {
        dirtyTail_->next = cell;
    } else {
        dirtyHead_ = cell;
    }
    dirtyTail_ = cell;
    node->dirty_ = cell;
    ++dirtyCount_;
}

void ObjectTree::LeaveDirty(ObjectNode* node)
{
    DirtyCell* cell = node->dirty_;
    if (!cell) return;
    (cell->previous ? cell->previous->next : dirtyHead_) = cell->next;
    (cell->next ? cell->next->previous : dirtyTail_) = cell->previous;
    node->dirty_ = nullptr;
    --dirtyCount_;
    GetLibraryPools().listCells.Delete(cell);
}

int ObjectTree::SetValue(ObjectTree* tree, String typeName, void* value)
{
    for (TreeValue& v : tree->values_) {
        // A type name already present keeps its entry and only the value is replaced.
        if (v.typeName == typeName) {
            v.value = value;
            return kResultOk;
        }
    }
    const String copy = String::Copy(typeName);
    if (tree->values_.Add(TreeValue{copy, value})) return kResultOk;
    // When the new entry cannot be added, its name copy is released.
    String::Release(copy);
    return kResultOutOfMemory;
}

int ObjectTree::GetValue(ObjectTree* tree, int index, String* typeName, void** value)
{
    if (index < 0 || index >= tree->values_.Count()) return kResultIndexOutOfRange;
    *typeName = tree->values_[index].typeName;
    *value = tree->values_[index].value;
    return kResultOk;
}

bool ObjectTree::FindValue(String typeName, void** value) const
{
    for (const TreeValue& v : values_) {
        if (v.typeName == typeName) {
            *value = v.value;
            return true;
        }
    }
    return false;
}

int ObjectTree::FindNode(ObjectTree* tree, const char* path, ObjectNode** out)
{
    *out = nullptr;
    // A tree path must start with '/'; "/" alone answers the root.
    if (!tree || !path || path[0] != '/') return kResultBadPath;
    return ObjectNode::FindNode(tree->root_, path, out);
}

// Only positive counts are accepted; zero or less gives kResultPoolSizeZero.
int ObjectTree::SetNodePoolSize(int count) { return SetPoolSize(GetLibraryPools().treeNodes, count); }

int ObjectTree::SetDataObjectPoolSize(int count) { return SetPoolSize(GetLibraryPools().dataObjects, count); }

} // namespace ZkglCore
