// Render methods: deep copies and their arrays, linking the variables'
// parameter types per platform, and exporting into blocks that link back to
// the parameter-type data.
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/ScopedString.h"

#include "GfxRenderFixture.h"

#include <cstring>

namespace {

using namespace ZkglCore;
using ZkglRend::ArraySize;
using ZkglRend::StreamReference;

// Fixture whose MakeTexture gives every test the same method: PC platform, name Texture, vertex
// format simple, and variables bound through the fixture's parameter types.
class GfxRenderMethod : public GfxRenderFixture {
protected:
    // A PC method named Texture with three inputs and two outputs.
    void MakeTexture(RenderMethod& method)
    {
        method.SetPlatform(1);
        method.SetName("Texture");
        method.SetVertexFormatName("simple");
        // The inputs bind float3, int and float2, with element sizes 12, 4 and 8 from the
        // fixture's table. The outputs are kind 5 filling coord under shader name dynamic, and
        // kind 2 filling vertexIndices.
        SetVariables(method, {Input("float3", "coord"), Input("int", "coordIndices"), Input("float2", "uv")},
                     {Output(5, "float3", "coord", {"dynamic"}), Output(2, "short", "vertexIndices")});
    }
};

TEST_F(GfxRenderMethod, AssignmentCopiesDeeplyAndLeavesItselfAlone)
{
    RenderMethod source;
    MakeTexture(source);
    PlatformShaders shaders;
    ASSERT_EQ(shaders.SetPlatform(PlatformShaders::kGameCube, 1), 1);
    ASSERT_EQ(source.SetPlatformShaders(shaders), 1);

    RenderMethod target;
    // The target is grown to five inputs first, so the assignment has to replace that array with
    // the source's three.
    ASSERT_EQ(target.SetInputVariableCount(5), 1);
    target = source;
    ASSERT_EQ(target.GetInputVariableCount(), 3u);
    ASSERT_EQ(target.GetPlatformVariableCount(), 2u);
    // Different element addresses show the inputs were copied into a new array. The loop then
    // compares their contents by value.
    EXPECT_NE(target.GetInputVariable(0), source.GetInputVariable(0));
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(target.GetInputVariable(i)->GetStreamReference() == source.GetInputVariable(i)->GetStreamReference());
        EXPECT_EQ(target.GetInputVariable(i)->GetParameterTypeName(), source.GetInputVariable(i)->GetParameterTypeName());
    }
    EXPECT_EQ(target.GetPlatformVariable(0)->GetShaderVariableNames().GetName(0), Name("dynamic"));
    EXPECT_EQ(target.GetName(), source.GetName());
    EXPECT_EQ(target.GetVertexFormatName(), Name("simple"));
    ASSERT_NE(target.GetPlatformShaders(), nullptr);
    // The shaders exist in the copy but at another address, so assignment copies them rather than
    // sharing the source's object.
    EXPECT_NE(target.GetPlatformShaders(), source.GetPlatformShaders());

    RenderMethod& same = target;
    // Self-assignment through a reference. The checks below require the arrays to survive it
    // unchanged.
    target = same;
    EXPECT_EQ(target.GetInputVariableCount(), 3u);
    EXPECT_EQ(target.GetPlatformVariable(1)->GetOutputName(), Name("vertexIndices"));

    // A copy is equal to its source: one without shaders leaves none.
    target = RenderMethod();
    EXPECT_EQ(target.GetPlatformShaders(), nullptr);
    EXPECT_EQ(target.GetInputVariableCount(), 0u);
    // An empty array answers index 0 with null instead of an element.
    EXPECT_EQ(target.GetInputVariable(0), nullptr);
}

TEST_F(GfxRenderMethod, ResizingToZeroLeavesNoArray)
{
    RenderMethod method;
    MakeTexture(method);
    // Resizing to zero succeeds (returns 1), and afterwards index 0 gives null like a fresh
    // method.
    EXPECT_EQ(method.SetInputVariableCount(0), 1);
    EXPECT_EQ(method.GetInputVariableCount(), 0u);
    EXPECT_EQ(method.GetInputVariable(0), nullptr);
    const RenderMethodInputVariable fresh;
    // A default input has kind 1, the same default that the fixture's Input uses.
    EXPECT_EQ(fresh.GetKind(), 1);
    EXPECT_EQ(BaseRenderMethodPlatformVariable().GetSlotFlag(), 1);
}

TEST_F(GfxRenderMethod, OnlyTheFourPlatformsLinkAndExport)
{
    // Platforms 0 and 5 are refused by both LinkVariables and Export. The builder still writes a
    // block, and it has no entries or imports, so a refused export adds nothing.
    for (const std::uint32_t platform : {0u, 5u}) {
        RenderMethod method;
        MakeTexture(method);
        method.SetPlatform(platform);
        QfmBuilder builder(GetTypeRegistry());
        const int section = builder.AddSection(0, 0);
        EXPECT_EQ(method.LinkVariables(builder), 0) << platform;
        EXPECT_EQ(method.Export(builder, section), 0) << platform;
        std::uint8_t* block = WriteBlock(builder);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(QfmFile::GetEntryCount(block), 0);
        EXPECT_EQ(QfmFile::GetImportCount(block), 0);
    }
    RenderMethod method;
    MakeTexture(method);
    // One method is reused with each of platforms 2, 3 and 4. Each gets a fresh builder, and
    // linking succeeds for each.
    for (const std::uint32_t platform : {2u, 3u, 4u}) {
        method.SetPlatform(platform);
        QfmBuilder builder(GetTypeRegistry());
        EXPECT_EQ(method.LinkVariables(builder), 1) << platform;
    }
}

TEST_F(GfxRenderMethod, AnEmptyMethodExportsOneInstance)
{
    RenderMethod method;
    method.SetPlatform(1);
    method.SetName("Clear");
    QfmBuilder builder(GetTypeRegistry());
    const int section = builder.AddSection(0, 0);
    // With no variables at all, Export still succeeds.
    EXPECT_EQ(method.Export(builder, section), 1);
    std::uint8_t* block = WriteBlock(builder);
    ASSERT_NE(block, nullptr);
    // The header is found through the 32-bit offset at byte 16. Its 16-bit field at byte 2 must be
    // 1, and the record reached through its offset at byte 4 must hold 1 in its second word.
    const std::uint8_t* header = block + LoadLE32(block + 16);
    ASSERT_EQ(LoadLE16(header + 2), 1);
    EXPECT_EQ(LoadLE32(header + LoadLE32(header + 4) + 4), 1u);
    EXPECT_EQ(QfmFile::GetEntryCount(block), 1);
}

TEST_F(GfxRenderMethod, ExportedVariablesLinkToThePlatformsParameterTypes)
{
    // The parameter-type data: PCRMSType records under their names.
    QfmBuilder typeBuilder(GetTypeRegistry());
    const int typeSection = typeBuilder.AddSection(0, 0);
    for (const char* name : {"float3", "int", "float2", "short"}) {
        // Each type goes in twice: once as an instance in the section, and once as an entry keyed
        // by the handle of its interned name. Type reuses the fixture's map entry, so both refer
        // to the same object.
        ASSERT_EQ(typeBuilder.AddInstance(typeSection, Name("PCRMSType"), Type(name, 4, "i32")), kResultOk);
        ASSERT_EQ(typeBuilder.AddEntry(Name("PCRMSType"), AssetName::FromValue(Name(name).Handle()), Type(name, 4, "i32")),
                  kResultOk);
    }
    std::uint8_t* typeBlock = WriteBlock(typeBuilder);
    ASSERT_NE(typeBlock, nullptr);

    RenderMethod method;
    MakeTexture(method);
    QfmBuilder builder(GetTypeRegistry());
    const int section = builder.AddSection(0, 0);
    ASSERT_EQ(method.Export(builder, section), 1);
    std::uint8_t* block = WriteBlock(builder);
    ASSERT_NE(block, nullptr);
    // The method waits for its parameter types until their data is linked.
    ASSERT_EQ(Rt().RegisterDataObject(block), kResultOk);
    // The first RenderMethod in the registered block is the exported copy, not the local method.
    auto* linked = static_cast<RenderMethod*>(QfmFile::FindFirstOfType(block, "RenderMethod"));
    ASSERT_NE(linked, nullptr);
    // The type block is not registered yet, so input 0 has no parameter type.
    EXPECT_EQ(linked->GetInputVariable(0)->GetParameterType(), nullptr);
    ASSERT_EQ(Rt().RegisterDataObject(typeBlock), kResultOk);

    // float3 was added first, so it is the first PCRMSType found in the type block.
    const auto* float3 = static_cast<BaseRMSType*>(QfmFile::FindFirstOfType(typeBlock, "PCRMSType"));
    ASSERT_NE(float3, nullptr);
    EXPECT_STREQ(float3->GetName().Text(), "float3");
    EXPECT_STREQ(linked->GetName().Text(), "Texture");
    EXPECT_STREQ(linked->GetVertexFormatName().Text(), "simple");
    ASSERT_EQ(linked->GetInputVariableCount(), 3u);
    // Pointer equality: after registration the input refers to the instance inside the type block
    // itself.
    EXPECT_EQ(linked->GetInputVariable(0)->GetParameterType(), float3);
    EXPECT_STREQ(linked->GetInputVariable(2)->GetParameterType()->GetName().Text(), "float2");
    EXPECT_STREQ(linked->GetInputVariable(1)->GetStreamReference().GetStreamName().Text(), "coordIndices");
    ASSERT_EQ(linked->GetPlatformVariableCount(), 2u);
    EXPECT_STREQ(linked->GetPlatformVariable(1)->GetParameterType()->GetName().Text(), "short");
    EXPECT_STREQ(linked->GetPlatformVariable(0)->GetShaderVariableNames().GetName(0).Text(), "dynamic");
    EXPECT_EQ(linked->GetPlatformVariable(0)->GetHasOutput(), 1);
    // The method never had shaders set, so the exported copy has none.
    EXPECT_EQ(linked->GetPlatformShaders(), nullptr);
}

TEST_F(GfxRenderMethod, ExportStopsAtTheFirstRefusal)
{
    RenderMethod method;
    MakeTexture(method);
    QfmBuilder builder(GetTypeRegistry());
    builder.AddSection(0, 0);
    // Only section 0 exists, so section index 3 is refused with kResultSectionIndex.
    EXPECT_EQ(method.Export(builder, 3), kResultSectionIndex);

    // A slot already imported under another symbol cannot be linked again.
    QfmBuilder taken(GetTypeRegistry());
    // The slot belongs to input 1, the int variable. It is imported here before LinkVariables runs
    // on the same builder.
    taken.AddImport(Name("ptr"), AssetName::FromValue(Name("other").Handle()), method.GetInputVariable(1)->GetParameterTypeSlot());
    EXPECT_EQ(method.LinkVariables(taken), 0);

    // Shaders of a platform other than the GameCube cannot be exported.
    PlatformShaders shaders;
    shaders.SetPlatform(1, 0);
    method.SetPlatformShaders(shaders);
    QfmBuilder other(GetTypeRegistry());
    // This export returns 0, unlike the successful exports of the same method without these
    // shaders.
    EXPECT_EQ(method.Export(other, other.AddSection(0, 0)), 0);
}

} // namespace
