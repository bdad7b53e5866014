// The render-method descriptors and the device's start: 32 descriptors
// newest first with their vertex declarations, and a started device that
// makes their device objects and publishes every routine table (and the
// geometry functions) as "ptr" symbols, filling slots that wait for them.
#include "cmn/gfx/core/GeometryRecords.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/RenderMethodRuntime.h"
#include "cmn/gfx/core/TypeRegistry.h"
#include "cmn/gfx/rend/Device.h"
#include "cmn/gfx/rend/RenderMethodInstance.h"
#include "cmn/gfx/rend/StateCache.h"
#include "platform/d3d/D3dDevice.h"

#include "cmn/gfx/core/GfxRuntimeFixture.h"

#include "cmn/core/ByteOrder.h"

#include <string>
#include <vector>

namespace {

using namespace ZkglCore;
using ZkglRend::RenderMethodRuntime;

// Walks the registered descriptor list from its head through GetNext and compares each name as a
// string, so any equal text matches, not just the same pointer. Returns the first match, or null
// once the list ends without one.
RenderMethodRuntime* DescriptorNamed(const char* name)
{
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d; d = d->GetNext()) {
        if (std::string(d->GetName()) == name) return d;
    }
    return nullptr;
}

// Shuts down whatever device exists before the runtime fixture's own teardown, while the registry
// it set up is still in place. A device started by one test therefore never stays started into the
// next.
class GfxDeviceStart : public GfxRuntimeFixture {
protected:
    void TearDown() override
    {
        if (ZkglRend::Device* device = ZkglRend::GetDevice()) device->Shutdown();
        GfxRuntimeFixture::TearDown();
    }
};

TEST_F(GfxDeviceStart, ThirtyTwoDescriptorsRunNewestFirst)
{
    std::vector<std::string> order;
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d; d = d->GetNext()) order.push_back(d->GetName());
    // Asserting the count first stops the test before front(), back() and [1] are read from a
    // short list.
    ASSERT_EQ(order.size(), 32u);
    EXPECT_EQ(order.front(), "gTextureSkin_RMRuntime");
    EXPECT_EQ(order[1], "gTextureScaleKiv_RMRuntime");
    EXPECT_EQ(order.back(), "gBlendTexture_RMRuntime");

    // Position, normal on stream 2, colour on stream 1, texture coordinates on stream 3.
    const RenderMethodRuntime* irradiance = DescriptorNamed("gIrradTexture_RMRuntime");
    // Asserted because the descriptor is dereferenced just below.
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetPassCount(), 1u);
    const platform::VertexElement* e = irradiance->GetVertexDeclaration(0);
    // Each triple is {stream, type, usage}, in the order position, normal, colour, texture
    // coordinates. Every offset is 0 because each element sits alone on its own stream.
    const std::vector<std::vector<int>> expected = {{0, 2, 0}, {2, 2, 3}, {1, 4, 10}, {3, 1, 5}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((std::vector<int>{e[i].stream, e[i].type, e[i].usage}), expected[i]) << i;
        EXPECT_EQ(e[i].offset, 0);
    }
    // The fifth element must be the end marker, so this declaration has exactly four elements.
    EXPECT_TRUE(platform::IsDeclEnd(e[4]));
    const platform::VertexElement* twoUv = DescriptorNamed("gQORIrrad2Texture2UVSkin_RMRuntime")->GetVertexDeclaration(0);
    // The fourth element of the two-UV descriptor carries usage index 1, where the one-UV
    // declaration above uses the default.
    EXPECT_EQ(twoUv[3].usageIndex, 1);
    // Two different descriptors must not share one routine table.
    EXPECT_NE(DescriptorNamed("gTexture_RMRuntime")->GetRoutines(), DescriptorNamed("gTextureDim_RMRuntime")->GetRoutines());

    // Registering again starts afresh rather than linking the list into itself.
    ZkglRend::RegisterRenderMethodRuntimes();
    int count = 0;
    // The cap of 64 makes a list that loops back into itself end the loop instead of hanging. Any
    // count other than 32 then shows that registering again duplicated or lost entries.
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d && count < 64; d = d->GetNext()) ++count;
    EXPECT_EQ(count, 32);
}

TEST_F(GfxDeviceStart, TheStartedDevicePublishesTheRoutineTablesToWaitingSlots)
{
    // Registers a two-field type whose fields are both ptr, so each field can take an import.
    ASSERT_EQ(GetTypeRegistry()->ParseText("Holder { ptr target; ptr accessor; }"), kResultOk);
    // Both words start at zero, so a later nonzero value can only come from an import being
    // resolved.
    std::uint32_t holder[2] = {0, 0};
    QfmBuilder builder(GetTypeRegistry());
    builder.AddSection(0, 0);
    ASSERT_EQ(builder.AddInstance(0, Name("Holder"), holder), kResultOk);
    // Neither symbol exists yet, so both slots wait unresolved until the device publishes its
    // routine tables.
    ASSERT_EQ(builder.AddImport(Name("ptr"), AssetName::FromValue(Name("gTexture_RMRuntime").Handle()), &holder[0]), kResultOk);
    ASSERT_EQ(builder.AddImport(Name("ptr"), AssetName::FromValue(Name(ZkglRend::kGeometryVariableAccessorName).Handle()),
                                &holder[1]),
              kResultOk);
    const int size = builder.ComputeSize();
    ASSERT_GT(size, 0);
    ASSERT_EQ(builder.Write(0, arena), kResultOk);
    // Linking here cannot fill the slots, because nothing has published the symbols yet.
    ASSERT_EQ(Rt().RegisterDataObject(arena), kResultOk);
    // The holder: the first instance of the only sub-entry of the only section.
    const std::uint8_t* sub = arena + LoadLE32(arena + 16) + 20;
    // The word at sub + 12 is read as a signed offset relative to sub. This gives the holder's
    // copy inside the arena rather than the local array.
    const std::uint8_t* linked = sub + static_cast<std::int32_t>(LoadLE32(sub + 12));
    ASSERT_EQ(LoadLE32(linked), 0u);

    ZkglRend::Device* device = ZkglRend::GetDevice();
    ASSERT_NE(device, nullptr);
    int result;
    // Init publishes the routine tables as symbols, and the waiting slots in the registered arena
    // are filled during this call.
    ASSERT_EQ(device->Init(result, nullptr), 1);
    EXPECT_TRUE(device->IsStarted());
    RenderMethodRuntime* texture = DescriptorNamed("gTexture_RMRuntime");
    // The slot is only 32 bits wide, so only the low 32 bits of the routine table's address are
    // compared.
    EXPECT_EQ(LoadLE32(linked), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(texture->GetRoutines())));
    // The second slot now holds the geometry accessor that was published alongside the tables.
    EXPECT_NE(LoadLE32(linked + 4), 0u);

    void* value = nullptr;
    EXPECT_EQ(GetTypeRegistry()->Symbols().Lookup(Name("ptr"), AssetName::FromValue(Name("gTexture_RMRuntime").Handle()), &value),
              kResultOk);
    EXPECT_EQ(value, texture->GetRoutines());
    // The same name under the type int is not defined, so published symbols are keyed by type as
    // well as by name.
    EXPECT_EQ(GetTypeRegistry()->Symbols().Lookup(Name("int"), AssetName::FromValue(Name("gTexture_RMRuntime").Handle()), &value),
              kResultSymbolNotDefined);

    // For every descriptor, Init created a first declaration that starts with a position element.
    // It also created a first program that refers to the descriptor's own shader block 0.
    for (RenderMethodRuntime* d = RenderMethodRuntime::GetListHead(); d; d = d->GetNext()) {
        ASSERT_NE(d->GetCreatedDeclarations(), nullptr) << d->GetName();
        const auto* declaration = static_cast<const platform::VertexDeclaration*>(d->GetCreatedDeclarations()[0]);
        ASSERT_NE(declaration, nullptr) << d->GetName();
        EXPECT_EQ(declaration->GetElement(0).usage, platform::kDeclUsagePosition) << d->GetName();
        const auto* program = static_cast<const ZkglRend::RenderMethodInstance*>(d->GetCreatedPrograms()[0]);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetBlock(), d->GetShaderBlock(0));
    }
    // Each descriptor made its first declaration current; the last one stays.
    EXPECT_EQ(device->GetStateCache()->GetVertexDeclaration(),
              DescriptorNamed("gBlendTexture_RMRuntime")->GetCreatedDeclarations()[0]);
    // Calling Init again on a device that is already started still reports success.
    EXPECT_EQ(device->Init(result, nullptr), 1);

    device->Shutdown();
    // Shutdown releases the created declarations and programs and resets both arrays to null.
    EXPECT_EQ(texture->GetCreatedDeclarations(), nullptr);
    EXPECT_EQ(texture->GetCreatedPrograms(), nullptr);
}

TEST(GfxSoftwareDevice, DeclarationsNeedAnEndWithinTheirElements)
{
    platform::D3dDevice* device = platform::D3dDevice::Create();
    ASSERT_NE(device, nullptr);
    platform::VertexDeclaration* declaration = nullptr;
    // None of these 64 zeroed elements counts as the end marker, so creation fails and leaves the
    // output pointer null.
    const platform::VertexElement endless[64] = {};
    EXPECT_EQ(device->CreateVertexDeclaration(endless, &declaration), platform::kD3dInvalidCall);
    EXPECT_EQ(declaration, nullptr);
    EXPECT_EQ(device->CreateVertexDeclaration(nullptr, &declaration), platform::kD3dInvalidCall);
    const platform::VertexElement two[] = {{0, 0, platform::kDeclTypeFloat3, 0, platform::kDeclUsagePosition, 0},
                                           {1, 0, platform::kDeclTypeColour, 0, platform::kDeclUsageColour, 0},
                                           platform::kDeclEnd};
    ASSERT_EQ(device->CreateVertexDeclaration(two, &declaration), platform::kD3dOk);
    // The end marker is not counted, so two elements are reported.
    EXPECT_EQ(declaration->GetElementCount(), 2);
    EXPECT_EQ(device->SetVertexDeclaration(declaration), platform::kD3dOk);
    EXPECT_EQ(device->GetVertexDeclaration(), declaration);
    declaration->Release();
    device->Release();
}

} // namespace
