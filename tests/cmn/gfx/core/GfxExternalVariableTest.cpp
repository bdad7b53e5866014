// External variables: setting what they ask for, binding flags, detaching to
// tree values, falling back when their object goes, copies, and keeping
// their bindings while the blocks holding them move.
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "GfxTreeFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace ZkglCore;

using GfxExternalVariable = GfxTreeFixture;

// An unbound variable keeps only the changed bit in mVariable. The tests compare the whole word
// with this constant to show that every other bit was cleared.
constexpr std::uint32_t kUnboundChanged = ExternalVariable::kChangedBit;

TEST_F(GfxExternalVariable, ChangingWhatAVariableAsksForDetachesIt)
{
    DataObject* object = Plain(root, "Skel", "skel", Slot(0));
    AssetName asset(Name("puck").Text());
    const String pose = Name("Pose"), x = Name("x");
    // Each setter with the variable's own value (same) or another one.
    struct Case { const char* what; std::function<int(ExternalVariable&, bool)> set; };
    // Each setter is tried with the variable's own value and with another one. The same value
    // keeps the binding and leaves the changed bit clear; another value drops the binding and sets
    // the bit.
    const Case cases[] = {
        {"type", [&](ExternalVariable& v, bool same) { return v.SetType(same ? v.mType : pose); }},
        {"name", [&](ExternalVariable& v, bool same) { return v.SetName(same ? v.mName : x); }},
        {"asset", [&](ExternalVariable& v, bool same) { return v.SetAssetName(same ? v.mAssetName : AssetName::FromValue(0x1235)); }},
        {"data", [&](ExternalVariable& v, bool same) { return v.SetData(same ? v.Data() : nullptr); }},
    };
    for (const Case& c : cases) {
        for (bool same : {true, false}) {
            VariableData& v = Variables(1);
            v.Want(0, Name("Skel"), Name("skel"), asset);
            ASSERT_EQ(v[0].Bind(object, nullptr), kResultOk);
            v[0].ClearChanged();
            EXPECT_EQ(c.set(v[0], same), kResultOk);
            EXPECT_EQ(v[0].IsBound(), same) << c.what;
            EXPECT_EQ(v[0].IsChanged(), !same) << c.what;
            // Detaching at the end of each pass lets the next pass bind afresh, so the object ends
            // with no bindings.
            v[0].Detach(nullptr);
        }
    }
    EXPECT_EQ(object->BindingCount(), 0);
    AssetName::Release(asset);
}

TEST_F(GfxExternalVariable, BindingAnArrayObjectSetsTheArrayBit)
{
    struct Case { int count; std::uint32_t arrayBit; };
    // The array bit is set only for objects of two or more elements; zero and one elements leave
    // it clear.
    const Case cases[] = {{0, 0}, {1, 0}, {2, ExternalVariable::kArrayBit}, {3, ExternalVariable::kArrayBit}};
    VariableData& v = Variables(1);
    for (const Case& c : cases) {
        // Each object is named s followed by its count, holds Slot(count) and has count elements.
        DataObject* object = Plain(root, "Skel", ("s" + std::to_string(c.count)).c_str(), Slot(c.count), c.count);
        ASSERT_EQ(v[0].Bind(object, nullptr), kResultOk);
        EXPECT_EQ(v[0].mVariable & ExternalVariable::kArrayBit, c.arrayBit) << c.count;
        EXPECT_TRUE(v[0].IsChanged());
        EXPECT_EQ(v[0].GetObject(), object);
        EXPECT_EQ(v[0].Data(), Slot(c.count));
        // Binding the same variable to the next object leaves that object with a count of 1.
        EXPECT_EQ(object->BindingCount(), 1);
    }
    // Each Bind to another object dropped the binding at the one before.
    DataObject* first = nullptr;
    ObjectNode::FindObject(root, Name("s0"), {}, &first);
    EXPECT_EQ(first->BindingCount(), 0);
    // Binding to nullptr unbinds the variable.
    v[0].Bind(nullptr, nullptr);
    EXPECT_FALSE(v[0].IsBound());
}

TEST_F(GfxExternalVariable, DetachingTakesTheTreeValueOfTheType)
{
    DataObject* object = Plain(root, "Skel", "skel", Slot(0));
    // Gives the tree a value for the type Skel. Detaching falls back to the tree's value for the
    // variable's own type.
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Skel"), Slot(5)), kResultOk);
    VariableData& v = Variables(2);
    v.Want(0, Name("Skel"), Name("skel")).Want(1, Name("Pose"), Name("pose"));
    for (int i = 0; i < 2; ++i) ASSERT_EQ(v[i].Bind(object, nullptr), kResultOk);
    // v[1] asks for Pose although it was bound to the Skel object, so its fallback is the tree's
    // Pose value, and there is none.
    v[0].Detach(tree);
    v[1].Detach(tree);
    EXPECT_EQ(v[0].Data(), Slot(5));
    EXPECT_EQ(v[0].mVariable, kUnboundChanged);
    EXPECT_EQ(v[1].Data(), nullptr);  // the tree has no value of its type
    EXPECT_EQ(v[1].mVariable, kUnboundChanged);
    EXPECT_EQ(object->BindingCount(), 0);
}

TEST_F(GfxExternalVariable, DestroyingTheBoundObjectFallsBackAndDirtiesTheNode)
{
    ObjectNode* a = Child(root, "a");
    DataObject* skel = Plain(root, "Skel", "skel", Slot(0));
    ASSERT_EQ(ObjectTree::SetValue(tree, Name("Skel"), Slot(5)), kResultOk);
    VariableData& v = Variables(1);
    v.Want(0, Name("Skel"), Name("skel"));
    WithVariables(a, "Eval", "eval", v);
    ObjectTree::Update(tree);
    ASSERT_EQ(v[0].GetObject(), skel);
    ASSERT_FALSE(a->IsDirty());

    // Destroying skel drops its binding. The variable takes the tree's Skel value, Slot(5), and
    // the node holding it is marked dirty so that the next Update binds it again.
    EXPECT_EQ(DataObject::Destroy(skel), kResultOk);
    EXPECT_EQ(v[0].mVariable, kUnboundChanged);
    EXPECT_EQ(v[0].Data(), Slot(5));
    EXPECT_TRUE(a->IsDirty());
    // Bound again once an object of that name comes back.
    DataObject* again = Plain(root, "Skel", "skel", Slot(1));
    ObjectTree::Update(tree);
    EXPECT_EQ(v[0].GetObject(), again);
}

TEST_F(GfxExternalVariable, CopiesAreBoundToTheSameObjectAndMarkedTogether)
{
    DataObject* skel = Plain(root, "Skel", "skel", Slot(0));
    VariableData& v = Variables(2);
    v.Want(0, Name("Skel"), Name("skel"));
    ASSERT_EQ(v[0].Bind(skel, nullptr), kResultOk);
    // Copy is given a destroyed v[1] to fill. Afterwards v[1] names the same object, which raises
    // the binding count to 2.
    v[1].Destroy();
    ASSERT_EQ(v[1].Copy(v[0]), kResultOk);
    EXPECT_EQ(v[1].GetObject(), skel);
    EXPECT_EQ(v[1].mName, v[0].mName);
    EXPECT_EQ(skel->BindingCount(), 2);

    v[0].ClearChanged();
    v[1].ClearChanged();
    // One call counts one change on skel and sets the changed bit of both copies.
    MarkVariablesChanged(skel);
    EXPECT_EQ(skel->ChangeCounter(), 1);
    EXPECT_TRUE(v[0].IsChanged());
    EXPECT_TRUE(v[1].IsChanged());

    v[1].Destroy();
    EXPECT_EQ(skel->BindingCount(), 1);
    EXPECT_TRUE(v[1].mName.IsNull());
    // Construct puts v[1] back in a constructed state after the Destroy.
    v[1].Construct();
}

// A block holding one external variable that asks for "Skel" "skel": the
// variable itself, or a member of a structure that holds one.
class GfxExternalVariableBlocks : public GfxExternalVariable {
protected:
    // Writes the type handle, the name handle and a stored object word into a source at offset
    // variableAt. It then builds a one-instance block of the given type from that source and
    // copies the block to arena + 0x1000. at is the variable's offset inside the block, the
    // instance start plus variableAt, so In finds the variable in any copy.
    void MakeBlock(const char* type = "ExternalVariable", std::uint32_t variableAt = 0)
    {
        std::uint8_t* source = arena + 0xF000;
        std::uint8_t* variable = source + variableAt;
        StoreLE32(variable, Name("Skel").Handle());
        StoreLE32(variable + 4, Name("skel").Handle());
        StoreLE32(variable + 16, 0x1238);  // an object address as stored: names nothing
        image = OneInstanceBlock(type, source);
        at = FirstInstance(image, 0, 0) + variableAt;
        block = arena + 0x1000;
        std::memcpy(block, image.data(), image.size());
    }
    ExternalVariable& In(std::uint8_t* b) const { return *reinterpret_cast<ExternalVariable*>(b + at); }

    // A bound variable keeps its binding while its block moves, and loses it
    // when the block is unlinked for good.
    void ExpectTheVariableToStayBoundWhileItsBlockMoves()
    {
        // Registering links the block. The stored object word is not taken as a binding, so the
        // variable starts unbound.
        ASSERT_EQ(Rt().RegisterDataObject(block), kResultOk);
        ExternalVariable& stored = In(block);
        EXPECT_FALSE(stored.IsBound());
        EXPECT_STREQ(stored.mName.Text(), "skel");
        DataObject* skel = Plain(root, "Skel", "skel", Slot(0));
        ASSERT_EQ(stored.Bind(skel, nullptr), kResultOk);

        std::uint8_t* moved = arena + 0x6000;
        // Moving the block to arena + 0x6000 keeps the binding on the moved variable and leaves
        // the object's binding count at 1.
        ASSERT_EQ(Rt().RequestMove(moved, block, LogRelease, nullptr, nullptr), kResultOk);
        ExternalVariable& variable = In(moved);
        EXPECT_EQ(variable.GetObject(), skel);
        EXPECT_EQ(variable.Data(), Slot(0));
        EXPECT_EQ(skel->BindingCount(), 1);
        // The binding is the moved variable's: destroying the object resets it.
        DataObject::Destroy(skel);
        EXPECT_EQ(variable.mVariable, kUnboundChanged);

        // Unlinking outside a move detaches.
        skel = Plain(root, "Skel", "skel", Slot(1));
        ASSERT_EQ(variable.Bind(skel, nullptr), kResultOk);
        ASSERT_EQ(Rt().RemoveMemoryRange(moved, LogRelease, nullptr), kResultOk);
        EXPECT_EQ(variable.mVariable, kUnboundChanged);
        EXPECT_EQ(variable.mData, 0u);
        EXPECT_EQ(skel->BindingCount(), 0);
    }

    std::vector<std::uint8_t> image;
    std::uint32_t at = 0;
    std::uint8_t* block = nullptr;
};

TEST_F(GfxExternalVariableBlocks, AVariableInAMovingBlockStaysBound)
{
    MakeBlock();
    ExpectTheVariableToStayBoundWhileItsBlockMoves();
}

// The handlers of "ExternalVariable" are set at start-up, before the game
// reads its declarations: a structure declared afterwards still has them.
TEST_F(GfxExternalVariableBlocks, AStructureDeclaredAfterStartUpHandlesItsVariables)
{
    // The Evaluator's variable sits after the 4-byte id, hence variableAt 4. WithoutHandlers being
    // false shows the structure took the handlers of its ExternalVariable member.
    ASSERT_EQ(GetTypeRegistry()->ParseText("Evaluator { i32 id; ExternalVariable input; }"), kResultOk);
    EXPECT_FALSE(GetTypeRegistry()->Find(Name("Evaluator"))->WithoutHandlers());
    MakeBlock("Evaluator", 4);
    ExpectTheVariableToStayBoundWhileItsBlockMoves();
}

TEST_F(GfxExternalVariableBlocks, AVariableBoundToDataInItsOwnBlockFollowsIt)
{
    MakeBlock();
    ASSERT_EQ(Rt().RegisterDataObject(block), kResultOk);
    // The object's data lies 8 bytes into the block that holds the variable. After the move, both
    // the object and the variable point 8 bytes into the moved copy.
    DataObject* header = Plain(root, "Skel", "skel", block + 8);
    ASSERT_EQ(In(block).Bind(header, nullptr), kResultOk);
    std::uint8_t* moved = arena + 0x6000;
    ASSERT_EQ(Rt().RequestMove(moved, block, LogRelease, nullptr, nullptr), kResultOk);
    EXPECT_EQ(header->Data(), moved + 8);
    EXPECT_EQ(In(moved).Data(), moved + 8);
    EXPECT_EQ(In(moved).GetObject(), header);
}

TEST_F(GfxExternalVariableBlocks, BoundDataThatMovesIsFollowed)
{
    std::uint8_t* range = arena + 0x3000;
    // The registered 64-byte range holds the object's data at offset 8. Moving the range to arena
    // + 0x5000 puts the data at 0x5008, and the variable follows it; the move counts one change on
    // the object.
    ASSERT_EQ(Rt().AddMemoryRange(range, 64), kResultOk);
    DataObject* skel = Plain(root, "Skel", "skel", range + 8);
    VariableData& v = Variables(1);
    ASSERT_EQ(v[0].Bind(skel, nullptr), kResultOk);
    ASSERT_EQ(Rt().RequestMove(arena + 0x5000, range, LogRelease, nullptr, nullptr), kResultOk);
    EXPECT_EQ(v[0].Data(), arena + 0x5008);
    EXPECT_EQ(skel->ChangeCounter(), 1);
    EXPECT_EQ(v[0].GetObject(), skel);
}

} // namespace
