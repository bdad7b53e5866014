// Writes the seed corpus of the geometry fuzzer: blocks compiled by the
// geometry builder, unlinked, for two triangles through the "simple" format,
// with and without an updatable stream and bounding information, and two
// strips through the tests' "console" format for the Xbox, the GameCube and
// the PS2, whose draw block is double-buffered when the coordinates are
// rewritable.
#include "cmn/gfx/core/GeometryBuilder.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/RMSType.h"
#include "cmn/gfx/core/RenderMethod.h"
#include "cmn/gfx/core/Runtime.h"

#include "support/GfxConsoleFormat.h"
#include "support/GfxRecordDeclarations.h"

#include "BlockSeed.h"

#include <map>
#include <string>

namespace {

using ZkglCore::String;

// The parameter types of the method's variables, bound in memory.
std::map<std::string, PCRMSType> g_seedTypes;
// PS2 parameter types by name, filled by SeedVifOutput. They are kept beside the PC types in
// g_seedTypes.
std::map<std::string, PS2RMSType> g_seedVifTypes;
// Handed to every PS2 type through SetTemplateWords(3, ...).
std::uint32_t g_seedVifTemplate[3] = {0x01000404, 0x20000000, 0x30000000};

// A parameter type of a map, named with its element size and element type.
template <typename Type>
Type* NamedType(std::map<std::string, Type>& types, const char* name, int size, const char* element)
{
    // operator[] creates the type on a name's first use and returns the same one afterwards, so a
    // repeated name overwrites its fields. Map nodes never move, so the pointer returned stays
    // valid while other names are added.
    Type& type = types[name];
    type.SetName(String::Intern(name));
    // The reference Intern took is given back right after SetName, the same pairing as the element
    // type below.
    String::Release(type.GetName());
    type.SetElementSize(size);
    const String elementType = String::Intern(element);
    // The element type's name goes into text slot 2.
    type.SetText(2, elementType);
    String::Release(elementType);
    return &type;
}

BaseRMSType* SeedType(const char* name, int size, const char* element) { return NamedType(g_seedTypes, name, size, element); }

RenderMethodInputVariable SeedInput(const char* type, const char* stream, int size, const char* element)
{
    // An input of kind 1 with an array size of 1, reading the stream named by stream at index 0.
    RenderMethodInputVariable variable(1, type, ZkglRend::StreamReference(0, stream, nullptr), ZkglRend::ArraySize(1), nullptr);
    variable.SetParameterType(SeedType(type, size, element));
    return variable;
}

// fixed is passed to SetFixedCount. The seeds pass 1 only for single values such as the primitive,
// nVerts and nPolys.
BaseRenderMethodPlatformVariable SeedOutput(int kind, const char* type, const char* output, int size, const char* element,
                                            int fixed)
{
    BaseRenderMethodPlatformVariable variable(kind, ZkglRend::ShaderVariableNames(), SeedType(type, size, element), type,
                                              output);
    variable.SetHasOutput(1);
    variable.SetFixedCount(fixed);
    return variable;
}

BaseRenderMethodPlatformVariable SeedVifOutput(int kind, const char* type, const char* output, int size, const char* element)
{
    PS2RMSType& vif = *NamedType(g_seedVifTypes, type, size, element);
    // One element per vertex, with the unpack format and the three shared template words.
    vif.SetElementsPerVertex(1);
    vif.SetUnpackFormat(0x6C00);
    vif.SetTemplateWords(3, g_seedVifTemplate);
    BaseRenderMethodPlatformVariable variable(kind, ZkglRend::ShaderVariableNames(), &vif, type, output);
    variable.SetHasOutput(1);
    return variable;
}

bool WriteBuilt(ZkglRend::GeometryBuilder& builder, std::uint32_t platform, const std::string& path)
{
    ZkglCore::QfmBuilder qfm(ZkglCore::GetTypeRegistry());
    int r;
    // r receives the compile's result code. False when the compile does not return 1 or the seed
    // cannot be saved.
    return builder.Compile(r, platform, qfm) == 1 && SaveBlockSeed(qfm, path);
}

bool CompileConsoleSeed(const std::string& path, std::uint32_t platform, bool updatable)
{
    const GfxConsoleFormat format(platform, true);
    RenderMethod method;
    method.SetPlatform(platform);
    method.SetName("Console");
    method.SetVertexFormatName("console");
    const RenderMethodInputVariable inputs[] = {SeedInput("float3", "coord", 12, "Vec3"),
                                                SeedInput("int", "corners", 4, "i32"),
                                                SeedInput("int", "primitive", 4, "i32")};
    method.SetInputVariableCount(3);
    for (std::uint32_t i = 0; i < 3; ++i) method.SetInputVariable(i, inputs[i]);
    // On the PS2 the coordinates and the primitive are VIF outputs, the primitive with kind 4.
    // Elsewhere the primitive is a kind 0 output with a fixed count of 1.
    const bool ps2 = platform == PS2RMSType::kPlatform;
    const BaseRenderMethodPlatformVariable outputs[] = {
        ps2 ? SeedVifOutput(5, "float3", "coord", 12, "Vec3") : SeedOutput(5, "float3", "coord", 12, "Vec3", 0),
        SeedOutput(2, "short", "indices", 2, "i16", 0),
        ps2 ? SeedVifOutput(4, "int", "primitive", 4, "i32") : SeedOutput(0, "int", "primitive", 4, "i32", 1)};
    method.SetPlatformVariableCount(3);
    for (std::uint32_t i = 0; i < 3; ++i) method.SetPlatformVariable(i, outputs[i]);
    // The GameCube's shader section binds the indices and takes its command from the primitive.
    PlatformShaders shaders;
    GcShaderSection shader;
    shader.SetId(2);
    shader.SetBindCount(1);
    shader.SetBind(0, GcVertexBind{{1, 0, 0}});
    // The shaders are built on every platform, but they reach the method only for the GameCube,
    // and only if SetPlatform accepted the section.
    if (shaders.SetPlatform(PlatformShaders::kGameCube, 1)) shaders.SetSection(0, shader);
    if (platform == GCRMSType::kPlatform) method.SetPlatformShaders(shaders);

    // The four corners of a unit square in the z = 0 plane: 12 floats, 48 bytes.
    const float coords[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    // Two strips split by -1: corners 0-1-2 and 2-1-3.
    const std::int32_t corners[7] = {0, 1, 2, -1, 2, 1, 3};
    const std::int32_t strips = 0x98;
    ZkglRend::GeometryBuilder builder;
    int r;
    // Only the coordinate stream can be made updatable here.
    builder.AddStream(r, "coord", coords, sizeof coords, updatable ? ZkglRend::GeometryBuilder::kUpdatableStream : 0);
    builder.BeginRenderMethod(r, &method);
    builder.AddIndexArray(r, "corners", corners, sizeof corners);
    builder.AddInput(r, "primitive", &strips, sizeof strips);
    builder.EndRenderMethod(r);
    return WriteBuilt(builder, platform, path);
}

// The "simple" format on platform 1. Five inputs map to six outputs, three of them fixed single
// values.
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
    // Two triangles, 0-1-2 and 2-1-3, over the same square. The all-zero colour indices give every
    // corner the one colour.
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
    // Only when bounded is set does the block carry bounding information.
    if (bounded) builder.SetBoundingInfo(r, ZkglRend::BoundingInfo{{1, 2, 3, 4}});

    return WriteBuilt(builder, 1, path);
}

// The parameter types live as long as the seed's method.
bool Seeded(bool written)
{
    // Runs after the seed's method and builder, local to the compile function, are gone. Each seed
    // then starts from fresh types, and no pointer into the maps outlives its entry.
    g_seedTypes.clear();
    g_seedVifTypes.clear();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    // Builds a writer that captures platform and updatable by value.
    const auto console = [](std::uint32_t platform, bool updatable) {
        return [=](const std::string& path) { return Seeded(CompileConsoleSeed(path, platform, updatable)); };
    };
    // Both declaration sets are parsed into the runtime's registry before any seed is compiled.
    // ps2.qfm and ps2-chained.qfm differ only in whether the coordinates are updatable.
    return WriteBlockSeeds(argc, argv, {kGfxGeometryDeclarations, kGfxConsoleDeclarations},
                           {{"static.qfm", [](const std::string& path) { return Seeded(CompileSeed(path, false, false)); }},
                            {"updatable.qfm", [](const std::string& path) { return Seeded(CompileSeed(path, true, true)); }},
                            {"xbox.qfm", console(XBOXRMSType::kPlatform, true)},
                            {"gamecube.qfm", console(GCRMSType::kPlatform, false)},
                            {"ps2.qfm", console(PS2RMSType::kPlatform, false)},
                            {"ps2-chained.qfm", console(PS2RMSType::kPlatform, true)}});
}
