// Writes the seed corpus of the geometry fuzzer: blocks compiled by the
// geometry builder, unlinked, for two triangles through the "simple" format,
// with and without an updatable stream and bounding information.
#include "cmn/gfx/core/GeometryBuilder.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/Runtime.h"

#include "support/GfxRecordDeclarations.h"

#include "BlockSeed.h"

#include <map>
#include <string>

namespace {

using ZkglCore::String;

// The parameter types of the method's variables, bound in memory.
std::map<std::string, PCRMSType> g_seedTypes;

BaseRMSType* SeedType(const char* name, int size, const char* element)
{
    PCRMSType& type = g_seedTypes[name];
    type.SetName(String::Intern(name));
    String::Release(type.GetName());
    type.SetElementSize(size);
    const String elementType = String::Intern(element);
    type.SetText(2, elementType);
    String::Release(elementType);
    return &type;
}

RenderMethodInputVariable SeedInput(const char* type, const char* stream, int size, const char* element)
{
    RenderMethodInputVariable variable(1, type, ZkglRend::StreamReference(0, stream, nullptr), ZkglRend::ArraySize(1), nullptr);
    variable.SetParameterType(SeedType(type, size, element));
    return variable;
}

BaseRenderMethodPlatformVariable SeedOutput(int kind, const char* type, const char* output, int size, const char* element,
                                            int fixed)
{
    BaseRenderMethodPlatformVariable variable(kind, ZkglRend::ShaderVariableNames(), SeedType(type, size, element), type,
                                              output);
    variable.SetHasOutput(1);
    variable.SetFixedCount(fixed);
    return variable;
}

bool CompileSeed(const std::string& path, bool updatable, bool bounded)
{
    RenderMethod method;
    method.SetPlatform(1);
    method.SetName("Texture");
    method.SetVertexFormatName("simple");
    const RenderMethodInputVariable inputs[] = {
        SeedInput("PrimitiveType", "primitive", 4, "i32"), SeedInput("float3", "coord", 12, "Vec3"),
        SeedInput("int", "coordIndices", 4, "i32"), SeedInput("colour", "colour", 4, "i32"),
        SeedInput("int", "colourIndices", 4, "i32")};
    const BaseRenderMethodPlatformVariable outputs[] = {
        SeedOutput(0, "PCPrimitiveType", "pcPrimitiveType", 4, "i32", 1), SeedOutput(5, "float3", "coord", 12, "Vec3", 0),
        SeedOutput(5, "colour", "colour", 4, "i32", 0), SeedOutput(2, "short", "vertexIndices", 2, "i16", 0),
        SeedOutput(0, "int", "nVerts", 4, "i32", 1), SeedOutput(0, "int", "nPolys", 4, "i32", 1)};
    method.SetInputVariableCount(5);
    for (std::uint32_t i = 0; i < 5; ++i) method.SetInputVariable(i, inputs[i]);
    method.SetPlatformVariableCount(6);
    for (std::uint32_t i = 0; i < 6; ++i) method.SetPlatformVariable(i, outputs[i]);

    const float coords[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::uint32_t colour = 0xFF8040FF;
    const std::int32_t corners[6] = {0, 1, 2, 2, 1, 3};
    const std::int32_t zeros[6] = {};
    const std::int32_t triangles = 4;
    ZkglRend::GeometryBuilder builder;
    int r;
    builder.AddStream(r, "coord", coords, sizeof coords, updatable ? ZkglRend::GeometryBuilder::kUpdatableStream : 0);
    builder.AddStream(r, "colour", &colour, sizeof colour, updatable ? ZkglRend::GeometryBuilder::kUpdatableStream : 0);
    builder.BeginRenderMethod(r, &method);
    builder.AddIndexArray(r, "coordIndices", corners, sizeof corners);
    builder.AddIndexArray(r, "colourIndices", zeros, sizeof zeros);
    builder.AddInput(r, "primitive", &triangles, sizeof triangles);
    builder.EndRenderMethod(r);
    if (bounded) builder.SetBoundingInfo(r, ZkglRend::BoundingInfo{{1, 2, 3, 4}});

    ZkglCore::QfmBuilder qfm(ZkglCore::GetTypeRegistry());
    if (builder.Compile(r, 1, qfm) != 1) return false;
    return SaveBlockSeed(qfm, path);
}

// The parameter types live as long as the seed's method.
bool WriteSeed(const std::string& path, bool updatable, bool bounded)
{
    const bool written = CompileSeed(path, updatable, bounded);
    g_seedTypes.clear();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    return WriteBlockSeeds(argc, argv, kGfxGeometryDeclarations,
                           {{"static.qfm", [](const std::string& path) { return WriteSeed(path, false, false); }},
                            {"updatable.qfm", [](const std::string& path) { return WriteSeed(path, true, true); }}});
}
