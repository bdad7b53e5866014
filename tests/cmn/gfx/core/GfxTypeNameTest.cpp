// Registered type names: static strings that interning finds without
// allocation and that no release frees.
#include "cmn/gfx/core/ObjectPool.h"
#include "cmn/gfx/core/TypeName.h"

#include "support/LowMemoryAllocator.h"

#include <gtest/gtest.h>

namespace {

using namespace ZkglCore;

// Each test starts with the startup data registered and ends by releasing it, after which no block
// may still be live.
class GfxTypeName : public testing::Test {
protected:
    ScopedLowMemory memory;
    void SetUp() override { RegisterStartupData(); }
    void TearDown() override
    {
        ReleaseStartupData();
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    }
};

TEST_F(GfxTypeName, InterningARegisteredNameFindsItWithoutAllocation)
{
    // None of these interns allocates, because each finds a registered static string.
    for (const char* name : {"D3DFORMAT", "ZkglRend::Geometry", "f64", "ZkglAnim::EventHandler_0", "CrowdStructure"}) {
        const String s = String::Intern(name);
        EXPECT_EQ(memory.Allocator().LiveBlocks(), 0) << name;
        EXPECT_STREQ(s.Text(), name);
        String::Release(s);
    }
    // The accessor's String equals the one Intern returns; Intern took a reference, so one release
    // follows.
    EXPECT_EQ(*RegisteredName<"QfmFile">(), String::Intern("QfmFile"));
    String::Release(*RegisteredName<"QfmFile">());
}

TEST_F(GfxTypeName, AccessorsAnswerTheirRegisteredNames)
{
    EXPECT_STREQ(TypeName<float>()->Text(), "float");
    EXPECT_STREQ(TypeName<unsigned short>()->Text(), "unsigned short");
    EXPECT_STREQ(TypeName<short>()->Text(), "Missing typename function");
    struct Unregistered {};
    // An unregistered type gets the same fallback String object as the missing-name entry, not
    // just equal text.
    EXPECT_EQ(TypeName<Unregistered>(), RegisteredName<"Missing typename function">());
    // A name listed twice is registered twice and shares one String.
    const int first = RegisteredNameIndex("ZkglAnim::DofMask_0");
    int second = first + 1;
    while (kRegisteredNames[second] != "ZkglAnim::DofMask_0") ++second;
    EXPECT_EQ(*RegisteredNameAt(first), *RegisteredNameAt(second));
    EXPECT_EQ(kRegisteredNameCount, 153);
}

TEST_F(GfxTypeName, ARegisteredNameSurvivesEveryRelease)
{
    const String before = *TypeName<int>();
    // Even after the startup data is released, "int" is found as the same handle and with no
    // allocation.
    ReleaseStartupData();
    const String again = String::Intern("int");
    EXPECT_EQ(again, before);
    EXPECT_EQ(memory.Allocator().LiveBlocks(), 0);
    String::Release(again);
    // Registers again so that TearDown's release has registered data to release.
    RegisterStartupData();
    EXPECT_EQ(*TypeName<int>(), before);
}

TEST_F(GfxTypeName, TheLibraryPoolsAreSetUp)
{
    const LibraryPools& pools = GetLibraryPools();
    EXPECT_EQ(pools.treeNodes.Count(), 200);
    EXPECT_EQ(pools.treeNodes.Stride(), 52);
    EXPECT_EQ(pools.dataObjects.RecordSize(), 76);
    EXPECT_EQ(pools.listCells.RecordSize(), 12);
    EXPECT_EQ(pools.variableBindings.Count(), 1000);
}

} // namespace
