// The geometry builder: a two-triangle build gives a registered block whose
// geometry, material, slots and PC buffers stand at their offsets; the
// compile time comes from the clock and equal builds are equal byte for
// byte; updatable streams get stream headers; bounding information; the
// calling-order and build failures; and geometry records checked against
// their block.
#include "cmn/gfx/core/BuiltBlock.h"
#include "cmn/gfx/core/GeometryBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/RenderMethodRuntime.h"

#include "cmn/core/ByteOrder.h"

#include "GfxCorruption.h"
#include "GfxRenderFixture.h"

#include <cstring>
#include <string>

namespace {

using namespace ZkglCore;
using ZkglRend::Geometry;
using ZkglRend::GeometryBuilder;
using ZkglRend::Material;
using ZkglRend::PCDataBuffers;
using ZkglRend::PCIndexBuffer;
using ZkglRend::PCVertexBuffer;

// A fixed clock makes the compile time the same on every run, so equal builds compare byte for
// byte.
platform::LocalDateTime FixedBuildTime() { return {2006, 3, 14, 15, 9, 26}; }

// The release callback for RemoveMemoryRange hands each geometry block back to Free with its size.
void FreeGeometryBlock(void* block, std::uint32_t size, void*) { Free(block, static_cast<int>(size)); }

class GfxGeometryBuilder : public GfxRenderFixture {
protected:
    // The geometry declarations must be parsed and the clock set before any build. The shared
    // method gives coord no shader names.
    void SetUp() override
    {
        GfxRenderFixture::SetUp();
        ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxGeometryDeclarations), kResultOk);
        SetCompileClock(FixedBuildTime);
        MakeSimpleMethod(method, {});
    }
    // Puts the clock back first, then unlinks and frees every geometry that Build returned.
    void TearDown() override
    {
        SetCompileClock(nullptr);
        for (Geometry* g : built) EXPECT_EQ(Rt().RemoveMemoryRange(g->GetBlock(), FreeGeometryBlock, nullptr), kResultOk);
        method = RenderMethod();
        GfxRenderFixture::TearDown();
    }

    // Outputs with a fixed count of 1 hold one value per build: the primitive type and the vertex
    // and polygon counts.
    static BaseRenderMethodPlatformVariable Single(BaseRenderMethodPlatformVariable variable)
    {
        variable.SetFixedCount(1);
        return variable;
    }
    // A PC method of the simple format: positions and colours, triangles.
    void MakeSimpleMethod(RenderMethod& target, std::initializer_list<const char*> coordShaderNames)
    {
        target.SetPlatform(1);
        target.SetName("Texture");
        target.SetVertexFormatName("simple");
        SetVariables(target,
                     {Input("PrimitiveType", "primitive"), Input("float3", "coord"), Input("int", "coordIndices"),
                      Input("colour", "colour"), Input("int", "colourIndices")},
                     {Single(Output(0, "PCPrimitiveType", "pcPrimitiveType")),
                      Output(5, "float3", "coord", coordShaderNames), Output(5, "colour", "colour"),
                      Output(2, "short", "vertexIndices"), Single(Output(0, "int", "nVerts")),
                      Single(Output(0, "int", "nPolys"))});
    }

    // Two triangles over a shared edge, with the colour stream's flags.
    void AddTwoTriangles(GeometryBuilder& builder, std::uint32_t colourFlags)
    {
        // Adds four corner positions, one colour shared by every corner through the all-zero
        // colour indices, six corner indices and primitive type 4. Only the results of
        // BeginRenderMethod and EndRenderMethod are checked; r is not.
        int r;
        builder.SetName(r, AssetName::FromValue(Name("twoTriangles").Handle()));
        builder.AddStream(r, "coord", coords, sizeof coords, 0);
        builder.AddStream(r, "colour", &colour, sizeof colour, colourFlags);
        ASSERT_EQ(builder.BeginRenderMethod(r, &method), 1);
        builder.AddIndexArray(r, "coordIndices", corners, sizeof corners);
        builder.AddIndexArray(r, "colourIndices", zeros, sizeof zeros);
        builder.AddInput(r, "primitive", &triangles, sizeof triangles);
        ASSERT_EQ(builder.EndRenderMethod(r), 1);
    }
    // Keeps every built geometry for TearDown; r is discarded.
    Geometry* Build(GeometryBuilder& builder)
    {
        Geometry* geometry = nullptr;
        int r;
        EXPECT_EQ(builder.Build(r, &geometry), 1);
        if (geometry) built.push_back(geometry);
        return geometry;
    }
    // The block the builder compiles, written but not linked.
    std::vector<std::uint8_t> Compiled(GeometryBuilder& builder)
    {
        QfmBuilder qfm(GetTypeRegistry());
        int r;
        EXPECT_EQ(builder.Compile(r, 1, qfm), 1);
        std::uint8_t* block = WriteBlock(qfm);
        return block ? std::vector<std::uint8_t>(block, block + QfmFile::GetSize(block)) : std::vector<std::uint8_t>();
    }

    // A slot word holds the address of the record it names.
    static PCVertexBuffer* VertexBufferIn(const Material& material, int slot)
    {
        return reinterpret_cast<PCVertexBuffer*>(static_cast<std::uintptr_t>(material.slots.Get()[slot]));
    }

    RenderMethod method;
    std::vector<Geometry*> built;
    const float coords[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::uint32_t colour = 0x11223344;
    const std::int32_t corners[6] = {0, 1, 2, 2, 1, 3};
    const std::int32_t zeros[6] = {};
    const std::int32_t triangles = 4;
};

TEST_F(GfxGeometryBuilder, TwoTrianglesBuildARegisteredBlockWithTheirRecords)
{
    // Static, so the routines' address stays valid for as long as the geometry's material refers
    // to it.
    static ZkglRend::RenderMethodRoutines routineTable{};
    ZkglRend::RenderMethodRoutines* const routines = &routineTable;
    // Defining gTexture_RMRuntime as the routines' address is what lets the material's runtime
    // resolve to routines.
    ASSERT_EQ(GetTypeRegistry()->Symbols().Define(Name("ptr"), AssetName::FromValue(Name("gTexture_RMRuntime").Handle()),
                                                  routines),
              kResultOk);
    ASSERT_EQ(ZkglRend::DefineGeometryFunctions(*GetTypeRegistry()), kResultOk);
    GeometryBuilder builder;
    AddTwoTriangles(builder, 0);
    Geometry* geometry = Build(builder);
    ASSERT_NE(geometry, nullptr);

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(geometry);
    EXPECT_STREQ(String::FromHandle(LoadLE32(bytes)).Text(), "ZkglRend::Geometry");
    EXPECT_NE(LoadLE32(bytes + 12), 0u);  // the variable accessor, resolved by its signature
    EXPECT_STREQ(AssetName::FromValue(LoadLE32(bytes + 16)).AsString().Text(), "twoTriangles");
    EXPECT_EQ(LoadLE32(bytes + 20), 1u);
    EXPECT_EQ(bytes[52], Geometry::kLocationBuilt);
    Geometry* found = nullptr;
    ASSERT_EQ(ZkglRend::FindGeometry(geometry->GetBlock(), &found), kResultOk);
    EXPECT_EQ(found, geometry);  // the word at 56 names the geometry's own block
    EXPECT_EQ(LoadLE32(bytes + 60), 0u);
    EXPECT_EQ(LoadLE32(bytes + 64), 0xFFFFFFFFu);
    EXPECT_EQ(LoadLE32(bytes + 68), 0u);

    const Material& material = geometry->materials.Get()[0];
    EXPECT_EQ(material.runtime.Get(), routines);
    EXPECT_EQ(material.streamHeaderCount, 0u);
    EXPECT_EQ(material.streamHeaders.Get(), nullptr);
    const std::uint32_t* slots = material.slots.Get();
    EXPECT_EQ(slots[0], 4u);  // the device's triangle list
    EXPECT_EQ(slots[4], 4u);  // vertices
    EXPECT_EQ(slots[5], 2u);  // triangles

    const PCVertexBuffer* positions = VertexBufferIn(material, 1);
    // Four positions of three floats each: 4 × 12 = 48 bytes.
    EXPECT_EQ(positions->byteSize, 48u);
    EXPECT_EQ(positions->elementSize, 12u);
    EXPECT_EQ(positions->usage, PCVertexBuffer::kStatic);
    EXPECT_EQ(std::memcmp(positions->data.Get(), coords, 48), 0);
    const PCVertexBuffer* colours = VertexBufferIn(material, 2);
    EXPECT_EQ(colours->byteSize, 16u);
    // Offset 12 is the fourth vertex's colour. 0x11223344 reads back as 0x44112233, with its last
    // byte moved to the front.
    EXPECT_EQ(LoadLE32(colours->data.Get() + 12), 0x44112233u);
    const auto* indices = reinterpret_cast<const PCIndexBuffer*>(static_cast<std::uintptr_t>(slots[3]));
    // Six 16-bit indices take 12 bytes; offset 10 holds the last one, corner 3.
    EXPECT_EQ(indices->byteSize, 12u);
    EXPECT_EQ(indices->elementSize, 2u);
    EXPECT_EQ(LoadLE16(indices->data.Get() + 10), 3u);

    // slots[6] holds the set that joins the index buffer with both vertex buffers, in output
    // order.
    const auto* set = reinterpret_cast<const PCDataBuffers*>(static_cast<std::uintptr_t>(slots[6]));
    EXPECT_EQ(set->indexBuffer.Get(), indices);
    EXPECT_EQ(set->vertexCount, 4u);
    ASSERT_EQ(set->vertexBufferCount, 2u);
    EXPECT_EQ(set->GetVertexBuffer(0), positions);
    EXPECT_EQ(set->GetVertexBuffer(1), colours);
    EXPECT_EQ(ZkglRend::CheckGeometry(geometry->GetBlock(), *geometry), kResultOk);
}

// A slot's element type is the first word of its parameter type's text; a
// word longer than any declared type name gives a plain 32-bit slot.
TEST_F(GfxGeometryBuilder, SlotElementTypesAreReadAsOneBoundedWord)
{
    ASSERT_EQ(ZkglRend::DefineGeometryFunctions(*GetTypeRegistry()), kResultOk);
    const std::string tooLong(200, 'x');
    for (const std::string& text : {std::string(" \ti32 and more"), tooLong, std::string()}) {
        SCOPED_TRACE(text.size());
        // Each pass gives the int parameter type a different text: leading blanks before i32, one
        // 200-character word, and an empty text. All three still give the counts 4 and 2.
        Type("int", 4, text.c_str());
        GeometryBuilder builder;
        AddTwoTriangles(builder, 0);
        Geometry* geometry = Build(builder);
        ASSERT_NE(geometry, nullptr);
        const std::uint32_t* slots = geometry->materials.Get()[0].slots.Get();
        EXPECT_EQ(slots[4], 4u);  // vertices
        EXPECT_EQ(slots[5], 2u);  // triangles
    }
}

TEST_F(GfxGeometryBuilder, TheClockDatesTheGeometryAndEqualBuildsAreEqual)
{
    GeometryBuilder first, second;
    AddTwoTriangles(first, 2);
    AddTwoTriangles(second, 2);
    // Both builders mark colour with flags 2. With the fixed clock, their compiled blocks match
    // byte for byte.
    const std::vector<std::uint8_t> a = Compiled(first);
    const std::vector<std::uint8_t> b = Compiled(second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    GeometryBuilder dated;
    AddTwoTriangles(dated, 0);
    QfmBuilder qfm(GetTypeRegistry());
    int r;
    ASSERT_EQ(dated.Compile(r, 1, qfm), 1);
    std::uint8_t* block = WriteBlock(qfm);
    ASSERT_EQ(Rt().RegisterDataObject(block), kResultOk);
    Geometry* geometry = nullptr;
    ASSERT_EQ(ZkglRend::FindGeometry(block, &geometry), kResultOk);
    // compiled holds the clock's second to fifth fields in order: 3, 14, 15 and 9.
    EXPECT_EQ(geometry->compiled[0], 3);
    EXPECT_EQ(geometry->compiled[1], 14);
    EXPECT_EQ(geometry->compiled[2], 15);
    EXPECT_EQ(geometry->compiled[3], 9);
    // A block written by Compile and registered by the test reports kLocationAsCompiled, while
    // Build's own block reports kLocationBuilt.
    EXPECT_EQ(geometry->location, Geometry::kLocationAsCompiled);
    // A second Compile of the same builder returns 0.
    EXPECT_EQ(dated.Compile(r, 1, qfm), 0);
}

TEST_F(GfxGeometryBuilder, AnUpdatableStreamGetsAStreamHeader)
{
    RenderMethod dynamic;
    // Naming the coord output's shader dynamic makes the position buffer's usage kDynamic. The
    // colour stream, flagged updatable, is the one that gets the stream header.
    MakeSimpleMethod(dynamic, {"dynamic"});
    method = dynamic;
    GeometryBuilder builder;
    AddTwoTriangles(builder, GeometryBuilder::kUpdatableStream);
    ZkglRend::BoundingInfo bounds;
    // Filling the bytes with 1 to 40 lets byte 39 show that all 40 bytes were copied.
    for (int i = 0; i < 40; ++i) bounds.bytes[i] = static_cast<std::uint8_t>(i + 1);
    int r;
    EXPECT_EQ(builder.SetBoundingInfo(r, bounds), 1);
    Geometry* geometry = Build(builder);
    ASSERT_NE(geometry, nullptr);
    const Material& material = geometry->materials.Get()[0];
    EXPECT_EQ(VertexBufferIn(material, 1)->usage, PCVertexBuffer::kDynamic);
    ASSERT_EQ(material.streamHeaderCount, 1u);
    const ZkglRend::StreamHeader& header = *material.streamHeaders.Get();
    EXPECT_STREQ(header.name.Text(), "colour");
    EXPECT_EQ(header.next.Get(), nullptr);
    EXPECT_EQ(header.sourceElementSize, 4u);
    EXPECT_EQ(header.destinationElementSize, 4u);
    EXPECT_EQ(header.packConverter, 15u);
    EXPECT_EQ(header.unpackConverter, 19u);
    EXPECT_EQ(header.sourceElementCount, 1u);
    ASSERT_EQ(header.batchCount, 1u);
    ZkglRend::StreamBatchEntry& batch = *const_cast<ZkglRend::StreamHeader&>(header).GetBatch(0);
    const PCVertexBuffer* colours = VertexBufferIn(material, 2);
    EXPECT_EQ(batch.elementCount, 4u);
    EXPECT_EQ(batch.destination.Get(), colours->data.Get());
    EXPECT_EQ(batch.slotValue, material.slots.Get()[2]);
    // All four vertices take their colour from the single source element, so every remap entry is
    // 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(batch.remap.Get()[i], 0) << i;
    ASSERT_NE(geometry->bounds.Get(), nullptr);
    EXPECT_EQ(geometry->bounds->bytes[39], 40);
    ASSERT_NE(geometry->streamNames.Get(), nullptr);
    // The stream-name list starts with its count, 1, followed by the name handle.
    EXPECT_EQ(geometry->streamNames.Get()[0], 1u);
    EXPECT_STREQ(String::FromHandle(geometry->streamNames.Get()[1]).Text(), "colour");
    EXPECT_EQ(ZkglRend::CheckGeometry(geometry->GetBlock(), *geometry), kResultOk);
}

TEST_F(GfxGeometryBuilder, CallsOutOfOrderAndRepeatedBuildsAreRefused)
{
    GeometryBuilder builder;
    int r;
    // Before BeginRenderMethod, the section calls, SetVariable and EndRenderMethod all return 0. A
    // null method is refused too, and so is a second Begin while one is open.
    EXPECT_EQ(builder.AddInput(r, "primitive", &triangles, 4), 0);
    EXPECT_EQ(builder.AddIndexArray(r, "coordIndices", corners, 24), 0);
    EXPECT_EQ(builder.SetVariable(r, "TextureName", "ice"), 0);
    EXPECT_EQ(builder.EndRenderMethod(r), 0);
    EXPECT_EQ(builder.BeginRenderMethod(r, nullptr), 0);
    ASSERT_EQ(builder.BeginRenderMethod(r, &method), 1);
    EXPECT_EQ(builder.BeginRenderMethod(r, &method), 0);
    std::vector<std::uint8_t> big(6004);
    // 6000 bytes of indices are taken and 6004 are refused, and the refusal leaves r at 0.
    EXPECT_EQ(builder.AddIndexArray(r, "coordIndices", big.data(), 6000), 1);
    EXPECT_EQ(builder.AddIndexArray(r, "colourIndices", big.data(), 6004), 0);
    EXPECT_EQ(r, 0);
    // The same variable may be set again within the open section.
    EXPECT_EQ(builder.SetVariable(r, "TextureName", "ice"), 1);
    EXPECT_EQ(builder.SetVariable(r, "TextureName", "rink"), 1);
    EXPECT_EQ(builder.EndRenderMethod(r), 1);
    // Section inputs may come after the section is closed.
    EXPECT_EQ(builder.AddInput(r, "clipped", &triangles, 4), 1);

    // Without a runtime nothing is built.
    GeometryBuilder orphan;
    AddTwoTriangles(orphan, 0);
    // With the runtime shut down, Build answers kResultNoRuntime. After the restart, both
    // declaration texts are parsed again before the next build.
    ASSERT_EQ(Runtime::Shutdown(), kResultOk);
    Geometry* none = nullptr;
    EXPECT_EQ(orphan.Build(r, &none), GeometryBuilder::kResultNoRuntime);
    ASSERT_EQ(Runtime::Startup(), kResultOk);
    ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxRenderMethodDeclarations), kResultOk);
    ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxGeometryDeclarations), kResultOk);

    GeometryBuilder twice;
    AddTwoTriangles(twice, 0);
    ASSERT_NE(Build(twice), nullptr);
    // again starts non-null so the test can see the refused second Build reset it to nullptr.
    Geometry* again = reinterpret_cast<Geometry*>(&twice);
    EXPECT_EQ(twice.Build(r, &again), GeometryBuilder::kResultAlreadyBuilt);
    EXPECT_EQ(again, nullptr);

}

TEST_F(GfxGeometryBuilder, AMethodWithoutAPcFormatLeavesTheBuilderUnbuilt)
{
    // With no format of that name, Build returns 0 and writes no geometry. The same builder builds
    // once the name is right, so the failure left it unbuilt.
    method.SetVertexFormatName("nosuch");
    GeometryBuilder builder;
    AddTwoTriangles(builder, 0);
    Geometry* geometry = nullptr;
    int r;
    EXPECT_EQ(builder.Build(r, &geometry), 0);
    EXPECT_EQ(geometry, nullptr);
    method.SetVertexFormatName("simple");
    EXPECT_NE(Build(builder), nullptr);

    // A method the format does not accept is refused with the format's answer.
    RenderMethod bare;
    bare.SetPlatform(1);
    bare.SetVertexFormatName("kiv");
    GeometryBuilder refused;
    // Begin's result is not checked; Build is the call that must return 0.
    refused.BeginRenderMethod(r, &bare);
    EXPECT_EQ(refused.Build(r, &geometry), 0);
}

TEST_F(GfxGeometryBuilder, GeometryRecordsOutsideTheirBlockAreRefused)
{
    RenderMethod dynamic;
    MakeSimpleMethod(dynamic, {});
    method = dynamic;
    GeometryBuilder builder;
    AddTwoTriangles(builder, GeometryBuilder::kUpdatableStream);
    Geometry* geometry = Build(builder);
    ASSERT_NE(geometry, nullptr);
    void* block = geometry->GetBlock();
    Material& material = geometry->materials.Get()[0];
    ZkglRend::StreamHeader& header = *material.streamHeaders.Get();

    // Each count is set in turn to 0x10000000, far more records than the block holds. The first
    // word of the stream names is their count.
    const std::uint32_t huge = 0x10000000;
    ExpectEachDamageRefused({{"materials", &geometry->materialCount, huge},
                             {"batches", &header.batchCount, huge},
                             {"batch elements", &header.GetBatch(0)->elementCount, huge},
                             {"stream names", geometry->streamNames.Get(), huge}},
                            [&] {
                                // found must be set exactly when the check passes, so a refusal
                                // hands back no geometry.
                                Geometry* found = nullptr;
                                const int checked = ZkglRend::FindGeometry(block, &found);
                                EXPECT_EQ(found != nullptr, checked == kResultOk);
                                return checked;
                            });
}

} // namespace
