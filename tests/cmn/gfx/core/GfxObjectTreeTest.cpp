// Object trees: paths, nodes, objects and their codes, external
// declarations, aliases, data objects following their data, and Update
// binding variables through enclosing nodes.
#include "cmn/gfx/core/ObjectPool.h"

#include "GfxTreeFixture.h"

#include <string>

namespace {

using namespace ZkglCore;

using GfxObjectTree = GfxTreeFixture;

TEST_F(GfxObjectTree, PathsFindNodesFromTheRoot)
{
    ObjectNode* a = Child(root, "a");
    ObjectNode* b = Child(a, "b");
    // 256 characters is the longest name a child may have.
    const std::string longName(256, 'n');
    ObjectNode* wide = Child(root, longName.c_str());
    ObjectNode* c = Child(wide, "c");

    struct Case { const char* path; int result; ObjectNode* node; };
    // The path component is cut at 256 characters, and the 257th, 'X', acts as a separator, so the
    // search goes on to "c" under the long node.
    const std::string cut = "/" + longName + "Xc";  // the character after the cut separates
    // Repeated and trailing slashes are skipped. A path must start with '/', and an empty or null
    // path is refused.
    const Case cases[] = {
        {"/", kResultOk, root},
        {"/a", kResultOk, a},
        {"/a/b", kResultOk, b},
        {"/a/b/", kResultOk, b},
        {"//a//b", kResultOk, b},
        {"/a/x", kResultNodeNotFound, nullptr},
        {"/x/b", kResultNodeNotFound, nullptr},
        {"a/b", kResultBadPath, nullptr},
        {"", kResultBadPath, nullptr},
        {nullptr, kResultBadPath, nullptr},
        {cut.c_str(), kResultOk, c},
    };
    for (const Case& k : cases) {
        // found starts non-null so the test can check that a failed search resets it to null.
        ObjectNode* found = a;
        EXPECT_EQ(ObjectTree::FindNode(tree, k.path, &found), k.result) << (k.path ? k.path : "null");
        EXPECT_EQ(found, k.node) << (k.path ? k.path : "null");
    }
    ObjectNode* found = nullptr;
    EXPECT_EQ(ObjectNode::FindNode(a, "b", &found), kResultOk);
    EXPECT_EQ(found, b);
    // ObjectNode::FindNode resolves relative to the given node and refuses an empty path.
    EXPECT_EQ(ObjectNode::FindNode(a, "", &found), kResultBadPath);
}

TEST_F(GfxObjectTree, ChildrenAreCreatedRemovedAndCounted)
{
    ObjectNode* a = Child(root, "a");
    Child(a, "b");
    ObjectNode* out = nullptr;
    const std::string longest(256, 'x'), tooLong(257, 'x');
    struct Case { ObjectNode* parent; const char* name; int result; };
    const Case cases[] = {
        {root, nullptr, kResultBadName},
        {root, "a/b", kResultBadName},
        {root, "", kResultBadName},
        {root, tooLong.c_str(), kResultNameTooLong},
        {nullptr, "z", kResultNoParent},
        {root, "a", kResultChildExists},
        {root, longest.c_str(), kResultOk},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjectNode::CreateChild(c.parent, c.name, &out), c.result) << c.name;
    // The 4 nodes are root, a, b and the 256-character node; the root is counted.
    EXPECT_EQ(tree->NodeCount(), 4);

    EXPECT_EQ(ObjectNode::GetParent(a, &out), kResultOk);
    EXPECT_EQ(out, root);
    EXPECT_EQ(ObjectNode::GetParent(root, &out), kResultNodeIsRoot);
    EXPECT_EQ(ObjectNode::GetChild(root, 0, &out), kResultOk);
    EXPECT_EQ(out, a);
    // The root has two children, a and the long node, so index 2 is out of range.
    EXPECT_EQ(ObjectNode::GetChild(root, 2, &out), kResultIndexOutOfRange);
    EXPECT_EQ(ObjectNode::FindChild(root, Name("a"), &out), kResultOk);
    // FindChild looks only at direct children, and b sits under a.
    EXPECT_EQ(ObjectNode::FindChild(root, Name("b"), &out), kResultNodeNotFound);

    EXPECT_EQ(ObjectNode::Remove(nullptr), kResultNullNode);
    EXPECT_EQ(ObjectNode::Remove(root), kResultNodeWithoutParent);
    EXPECT_EQ(ObjectNode::RemoveChild(root, Name("q")), kResultNodeNotFound);
    int value = 0;
    Plain(a, "int", "x", &value);
    EXPECT_EQ(ObjectNode::RemoveChild(root, Name("a")), kResultOk);  // with its subtree and objects
    // Removing a also takes b and the object x: 4 nodes become 2, the root and the long node.
    EXPECT_EQ(tree->NodeCount(), 2);
    EXPECT_EQ(tree->ObjectCount(), 0);
    EXPECT_EQ(root->ChildCount(), 1);
}

TEST_F(GfxObjectTree, ObjectsAreUniqueByNameAndAssetName)
{
    int value = 0;
    DataObject* x = Plain(root, "int", "x", &value);
    DataObject* out = nullptr;
    // Uniqueness goes by name and asset name; a different type does not make a second "x" allowed.
    EXPECT_EQ(ObjectNode::CreateObject(root, Name("float"), Name("x"), {}, &value, 4, 1, kObjectPlain, nullptr, &out),
              kResultObjectExists);
    AssetName puck(Name("puck").Text());
    DataObject* y = nullptr;
    EXPECT_EQ(ObjectNode::CreateObject(root, Name("float"), Name("x"), puck, &value, 4, 1, kObjectPlain, nullptr, &y),
              kResultOk);
    EXPECT_EQ(ObjectNode::FindObject(root, Name("x"), {}, &out), kResultOk);
    EXPECT_EQ(out, x);
    EXPECT_EQ(ObjectNode::FindObject(root, Name("x"), puck, &out), kResultOk);
    EXPECT_EQ(out, y);
    EXPECT_EQ(ObjectNode::FindTypedObject(root, Name("float"), Name("x"), puck, &out), kResultOk);
    // The type matches but the asset name does not, so nothing is found and out is reset to null.
    EXPECT_EQ(ObjectNode::FindTypedObject(root, Name("float"), Name("x"), {}, &out), kResultObjectNotFound);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ObjectNode::FindObject(root, Name("z"), {}, &out), kResultObjectNotFound);
    // Objects are indexed in the order they were created, so y is at 1.
    EXPECT_EQ(ObjectNode::GetObject(root, 1, &out), kResultOk);
    EXPECT_EQ(out, y);
    EXPECT_EQ(ObjectNode::GetObject(root, 2, &out), kResultIndexOutOfRange);
    EXPECT_EQ(tree->ObjectCount(), 2);
    EXPECT_EQ(DataObject::Destroy(nullptr), kResultNullObject);
    EXPECT_EQ(DataObject::Destroy(x), kResultOk);
    EXPECT_EQ(tree->ObjectCount(), 1);
    // An asset name built from text is released by the test once it is no longer used.
    AssetName::Release(puck);
}

TEST_F(GfxObjectTree, ExternalDeclarationsStayFirstAndAreLimited)
{
    int value = 0;
    DataObject* p = Plain(root, "int", "p", &value);
    DataObject* q = Plain(root, "int", "q", &value);
    DataObject* e = nullptr;
    ASSERT_EQ(ObjectNode::DeclareExternal(root, Name("int"), Name("e"), {}, &e), kResultOk);
    DataObject* order[3] = {};
    for (int i = 0; i < 3; ++i) ObjectNode::GetObject(root, i, &order[i]);
    // The object in the declaration's place moves to the end.
    EXPECT_EQ(order[0], e);
    // e took p's place at index 0, and p moved to the end behind q.
    EXPECT_EQ(order[1], q);
    EXPECT_EQ(order[2], p);
    EXPECT_EQ(e->Kind(), kObjectExternal);
    EXPECT_EQ(e->Data(), nullptr);

    DataObject* out = nullptr;
    EXPECT_EQ(ObjectNode::DeclareExternal(root, String(), Name("f"), {}, &out), kResultNoType);
    EXPECT_EQ(ObjectNode::DeclareExternal(root, Name("int"), String(), {}, &out), kResultBadName);
    // A plain object named "p" already exists, so declaring "p" external is refused.
    EXPECT_EQ(ObjectNode::DeclareExternal(root, Name("int"), Name("p"), {}, &out), kResultExternalExists);

    ObjectNode* many = Child(root, "many");
    // 255 declarations fill the node; the 256th is refused until one is destroyed.
    for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(ObjectNode::DeclareExternal(many, Name("int"), Name(("e" + std::to_string(i)).c_str()), {}, &out),
                  kResultOk);
    }
    EXPECT_EQ(ObjectNode::DeclareExternal(many, Name("int"), Name("last"), {}, &out), kResultTooManyExternals);
    EXPECT_EQ(many->ObjectCount(), 255);
    ObjectNode::GetObject(many, 0, &out);
    DataObject::Destroy(out);
    EXPECT_EQ(ObjectNode::DeclareExternal(many, Name("int"), Name("last"), {}, &out), kResultOk);
}

TEST_F(GfxObjectTree, AliasesReferToTheObjectTheyFind)
{
    int values[3] = {};
    ObjectNode* a = Child(root, "a");
    ObjectNode* b = Child(a, "b");
    DataObject* skel = Plain(root, "Skel", "skel", values, 3);
    DataObject* hidden = nullptr;
    ASSERT_EQ(ObjectNode::DeclareExternal(a, Name("Skel"), Name("skel"), {}, &hidden), kResultOk);

    // The declaration in "a" does not count: the search goes on to the root.
    DataObject* alias = nullptr;
    ASSERT_EQ(ObjectNode::CreateAlias(b, Name("Skel"), Name("mine"), {}, Name("skel"), {}, &alias), kResultOk);
    EXPECT_EQ(alias->Kind(), kObjectAlias);
    EXPECT_EQ(alias->AliasTarget(), skel);
    // An alias reports its target's data, element count and element size.
    EXPECT_EQ(alias->Data(), values);
    EXPECT_EQ(alias->ElementCount(), 3);
    EXPECT_EQ(alias->ElementSize(), 4);
    // An alias of an alias refers to the first one's target.
    DataObject* second = nullptr;
    ASSERT_EQ(ObjectNode::CreateAlias(b, Name("Skel"), Name("again"), {}, Name("mine"), {}, &second), kResultOk);
    EXPECT_EQ(second->AliasTarget(), skel);
    DataObject* third = nullptr;
    ASSERT_EQ(ObjectNode::CreateAliasOf(a, alias, Name("third"), {}, &third), kResultOk);
    EXPECT_EQ(third->AliasTarget(), skel);
    EXPECT_EQ(third->Type(), skel->Type());
    // The count includes the alias made from another alias and the one made by CreateAliasOf.
    EXPECT_EQ(skel->AliasCount(), 3);

    DataObject* out = nullptr;
    struct Case { String type, name, target; int result; };
    const Case cases[] = {
        {Name("Skel"), String(), Name("skel"), kResultBadName},
        {Name("Skel"), Name("n"), String(), kResultBadName},
        {String(), Name("n"), Name("skel"), kResultNoType},
        {Name("Skel"), Name("mine"), Name("skel"), kResultAliasExists},
        {Name("Skel"), Name("n"), Name("nothing"), kResultObjectNotFound},
        {Name("Pose"), Name("n"), Name("skel"), kResultObjectNotFound},  // the type must match
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectNode::CreateAlias(b, c.type, c.name, {}, c.target, {}, &out), c.result);
    }
    ObjectTree* other = nullptr;
    ASSERT_EQ(ObjectTree::Create(&other), kResultOk);
    EXPECT_EQ(ObjectNode::CreateAliasOf(other->Root(), skel, Name("n"), {}, &out), kResultOtherTree);
    EXPECT_EQ(ObjectNode::CreateAliasOf(b, nullptr, Name("n"), {}, &out), kResultNullObject);
    EXPECT_EQ(ObjectNode::CreateAliasOf(b, skel, String(), {}, &out), kResultBadName);
    // "mine" already exists in b.
    EXPECT_EQ(ObjectNode::CreateAliasOf(b, skel, Name("mine"), {}, &out), kResultAliasExists);
    ObjectTree::Destroy(other);

    // The aliases go with their target, wherever they are.
    EXPECT_EQ(DataObject::Destroy(skel), kResultOk);
    // b loses "mine" and "again", a keeps only its external declaration after losing "third", and
    // that declaration is the one object left in the tree.
    EXPECT_EQ(b->ObjectCount(), 0);
    EXPECT_EQ(a->ObjectCount(), 1);
    EXPECT_EQ(tree->ObjectCount(), 1);
}

TEST_F(GfxObjectTree, UpdateBindsThroughEnclosingNodes)
{
    ObjectNode* a = Child(root, "a");
    ObjectNode* b = Child(a, "b");
    void *skel = Slot(0), *pose = Slot(1), *fallback = Slot(2), *late = Slot(3);
    Plain(root, "Skel", "skel", skel);
    Plain(a, "Pose", "pose", pose);
    // Same type but a different name, so "other" does not satisfy a search for "skel".
    Plain(b, "Skel", "other", skel);
    // A tree value for a type supplies data when no object of that type and name is found, but it
    // does not bind the variable.
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Time"), fallback), kResultOk);
    VariableData& v = Variables(3);
    v.Want(0, Name("Skel"), Name("skel")).Want(1, Name("Pose"), Name("pose")).Want(2, Name("Time"), Name("time"));
    DataObject* user = WithVariables(b, "Eval", "eval", v);
    EXPECT_TRUE(b->IsDirty());
    // One pending entry for each of the three variables.
    EXPECT_EQ(tree->Pending(), 3);

    // Two passes give the same result: b stays dirty and is evaluated again on each Update while
    // "time" is unresolved.
    for (int pass = 0; pass < 2; ++pass) {
        const VariableSet* unresolved = ObjectTree::Update(tree);
        ASSERT_EQ(unresolved->GetCount(), 1);
        EXPECT_EQ(unresolved->GetAt(0), &v[2]);
        EXPECT_EQ(tree->BoundCount(), 2);  // evaluated on every Update while a variable is unbound
        EXPECT_EQ(tree->DirtyNodeCount(), 1);
        EXPECT_EQ(tree->CleanedNodeCount(), 0);
    }
    EXPECT_EQ(v[0].Data(), skel);
    EXPECT_EQ(v[1].Data(), pose);
    EXPECT_EQ(v[2].Data(), fallback);
    EXPECT_FALSE(v[2].IsBound());
    DataObject* found = nullptr;
    ObjectNode::FindObject(root, Name("skel"), {}, &found);
    EXPECT_EQ(v[0].GetObject(), found);
    // The binding is recorded on the found object itself.
    EXPECT_EQ(found->BindingCount(), 1);

    Plain(root, "Time", "time", late);
    // The new root object lets "time" bind, so b is cleaned on this pass.
    EXPECT_EQ(ObjectTree::Update(tree)->GetCount(), 0);
    EXPECT_EQ(v[2].Data(), late);
    EXPECT_EQ(tree->BoundCount(), 3);
    EXPECT_EQ(tree->DirtyNodeCount(), 0);
    EXPECT_EQ(tree->CleanedNodeCount(), 1);
    EXPECT_FALSE(b->IsDirty());

    // A clean node is not evaluated again.
    v[0].ClearChanged();
    ObjectTree::Update(tree);
    // No variable is bound on this pass, and the changed flag cleared above stays clear.
    EXPECT_EQ(tree->BoundCount(), 0);
    EXPECT_FALSE(v[0].IsChanged());
    // Nothing binds to the evaluating object itself.
    EXPECT_EQ(user->BindingCount(), 0);
}

TEST_F(GfxObjectTree, AnExternalDeclarationStopsTheSearchUpwards)
{
    ObjectNode* a = Child(root, "a");
    ObjectNode* b = Child(a, "b");
    Plain(root, "Skel", "skel", Slot(0));
    DataObject* declared = nullptr;
    ASSERT_EQ(ObjectNode::DeclareExternal(a, Name("Skel"), Name("skel"), {}, &declared), kResultOk);
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Skel"), Slot(1)), kResultOk);
    VariableData& inA = Variables(1);
    VariableData& inB = Variables(1);
    inA.Want(0, Name("Skel"), Name("skel"));
    inB.Want(0, Name("Skel"), Name("skel"));
    WithVariables(a, "Eval", "ea", inA);
    WithVariables(b, "Eval", "eb", inB);

    const VariableSet* unresolved = ObjectTree::Update(tree);
    // a's own declaration hides the root's "skel" from variables in a and in b, so both fall back
    // to the tree value and both nodes stay dirty.
    EXPECT_EQ(unresolved->GetCount(), 2);
    for (VariableData* d : {&inA, &inB}) {
        EXPECT_FALSE((*d)[0].IsBound());
        EXPECT_EQ((*d)[0].Data(), Slot(1));
    }
    EXPECT_EQ(tree->DirtyNodeCount(), 2);
}

TEST_F(GfxObjectTree, AVariableDoesNotBindToItsOwnObject)
{
    ObjectNode* a = Child(root, "a");
    Plain(root, "Pose", "pose", Slot(0));
    VariableData& v = Variables(1);
    v.Want(0, Name("Pose"), Name("pose"));
    DataObject* own = nullptr;
    // This object's data is the variable block itself, so binding skips it and goes up to the
    // root's "pose".
    ASSERT_EQ(ObjectNode::CreateObject(a, Name("Pose"), Name("pose"), {}, v.Data(), 0, 1, kObjectWithVariables,
                                       nullptr, &own),
              kResultOk);
    ObjectTree::Update(tree);
    EXPECT_EQ(v[0].Data(), Slot(0));
    EXPECT_NE(v[0].GetObject(), own);
}

TEST_F(GfxObjectTree, DataObjectsFollowTheirData)
{
    // skel's data lies 0x10 into the 256-byte range registered at arena + 0x100.
    std::uint8_t* range = arena + 0x100;
    ASSERT_EQ(Rt().AddMemoryRange(range, 256), kResultOk);
    ObjectNode* a = Child(root, "a");
    DataObject* skel = Plain(root, "Skel", "skel", range + 0x10);
    DataObject* alias = nullptr;
    ASSERT_EQ(ObjectNode::CreateAliasOf(a, skel, Name("mine"), {}, &alias), kResultOk);
    VariableData& v = Variables(1);
    v.Want(0, Name("Skel"), Name("skel"));
    WithVariables(a, "Eval", "eval", v);
    ObjectTree::Update(tree);
    ASSERT_EQ(v[0].GetObject(), skel);

    ASSERT_EQ(Rt().RequestMove(arena + 0x4000, range, LogRelease, nullptr, nullptr), kResultOk);
    // The data keeps its offset in the moved range: 0x4000 + 0x10. Its change counter goes up
    // once.
    EXPECT_EQ(skel->Data(), arena + 0x4010);
    EXPECT_EQ(alias->Data(), arena + 0x4010);
    EXPECT_EQ(skel->ChangeCounter(), 1);
    EXPECT_EQ(v[0].Data(), arena + 0x4010);

    ASSERT_EQ(Rt().RemoveMemoryRange(arena + 0x4000, LogRelease, nullptr), kResultOk);
    EXPECT_EQ(root->ObjectCount(), 0);
    EXPECT_EQ(a->ObjectCount(), 1);  // the alias went with its target
    // Once the range is removed, skel is destroyed, the variable is unbound with null data, and a
    // is dirty again.
    EXPECT_FALSE(v[0].IsBound());
    EXPECT_EQ(v[0].Data(), nullptr);
    EXPECT_TRUE(a->IsDirty());
}

TEST_F(GfxObjectTree, TreeValuesAndPoolSizes)
{
    int one = 1, two = 2;
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Time"), &one), kResultOk);
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Pose"), &two), kResultOk);
    // Setting Time a second time replaces its value, so the tree still holds two values.
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Time"), &two), kResultOk);
    String type;
    void* value = nullptr;
    ASSERT_EQ(ObjectTree::GetValue(tree, 0, &type, &value), kResultOk);
    EXPECT_EQ(type, Name("Time"));
    EXPECT_EQ(value, &two);
    EXPECT_EQ(ObjectTree::GetValue(tree, 2, &type, &value), kResultIndexOutOfRange);

    // A pool size of zero is refused for both pools.
    EXPECT_EQ(ObjectTree::SetNodePoolSize(0), kResultPoolSizeZero);
    EXPECT_EQ(ObjectTree::SetDataObjectPoolSize(0), kResultPoolSizeZero);
    EXPECT_EQ(ObjectTree::SetNodePoolSize(50), kResultOk);
    EXPECT_EQ(ObjectTree::SetDataObjectPoolSize(70), kResultOk);
    EXPECT_EQ(GetLibraryPools().treeNodes.Count(), 50);
    EXPECT_EQ(GetLibraryPools().dataObjects.Count(), 70);
}

} // namespace
