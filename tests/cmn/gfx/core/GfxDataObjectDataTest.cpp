// Pointing data objects at other data: the bound variables follow with the
// changed bit set, aliases and external declarations refuse; reading a
// variable's data answers -406 while it has none.
#include "GfxTreeFixture.h"

namespace {

using namespace ZkglCore;

using GfxDataObjectData = GfxTreeFixture;

TEST_F(GfxDataObjectData, SettingTheDataRebindsEveryBoundVariableAndCountsTheChange)
{
    DataObject* object = Plain(root, "Pose", "pose", Slot(0));
    VariableData& v = Variables(2);
    // Both variables ask for the same type and name, so both bind to the same object and the
    // object counts two bindings.
    v.Want(0, Name("Pose"), Name("pose")).Want(1, Name("Pose"), Name("pose"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(v[i].Bind(object, root), kResultOk);
        // Clearing the changed bit after binding lets the checks below see only what SetData
        // marks.
        v[i].ClearChanged();
    }
    const int before = object->ChangeCounter();

    EXPECT_EQ(object->SetData(Slot(3)), kResultOk);
    EXPECT_EQ(object->Data(), Slot(3));
    EXPECT_EQ(object->ChangeCounter(), before + 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(v[i].Data(), Slot(3)) << i;
        EXPECT_TRUE(v[i].IsChanged()) << i;
        EXPECT_EQ(v[i].GetObject(), object) << i;
    }
    EXPECT_EQ(object->BindingCount(), 2);
    EXPECT_EQ(object->SetData(Slot(3)), kResultOk);
    EXPECT_EQ(object->ChangeCounter(), before + 1) << "the same value is no change";

    EXPECT_EQ(object->SetData(nullptr), kResultOk);
    int result = 0;
    // read starts non-null so the test can see GetData overwrite it with nullptr while the object
    // holds no data.
    float* read = reinterpret_cast<float*>(Slot(1));
    v[0].GetData(result, read);
    EXPECT_EQ(result, kResultVariableNotBound);
    EXPECT_EQ(read, nullptr);
    // Once the object has data again, the same bound variable reads it and answers kResultOk.
    object->SetData(Slot(2));
    v[0].GetData(result, read);
    EXPECT_EQ(result, kResultOk);
    EXPECT_EQ(static_cast<void*>(read), Slot(2));
}

TEST_F(GfxDataObjectData, AliasesAndExternalDeclarationsKeepTheirData)
{
    DataObject* target = Plain(root, "Pose", "pose", Slot(0));
    DataObject* alias = nullptr;
    ASSERT_EQ(ObjectNode::CreateAliasOf(root, target, Name("other"), {}, &alias), kResultOk);
    DataObject* declared = nullptr;
    ASSERT_EQ(ObjectNode::DeclareExternal(root, Name("Pose"), Name("outside"), {}, &declared), kResultOk);
    // The alias and the external declaration both answer kResultObjectLocked and keep what they
    // had: the target's data for the alias, nullptr for the declaration.
    EXPECT_EQ(alias->SetData(Slot(1)), kResultObjectLocked);
    EXPECT_EQ(alias->Data(), Slot(0));
    EXPECT_EQ(declared->SetData(Slot(1)), kResultObjectLocked);
    EXPECT_EQ(declared->Data(), nullptr);
}

} // namespace
