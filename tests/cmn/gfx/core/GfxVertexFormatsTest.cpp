// The module's vertex formats: the list and its look-up, the exported module
// interface, which render methods each built-in format accepts and which
// outputs it fills, and the "kiv" and "simpledot3" batches.
#include "cmn/gfx/core/BuiltinVertexFormats.h"
#include "cmn/gfx/core/ModuleInterface.h"
#include "cmn/gfx/core/VertexFormat.h"

#include "GfxFormatHarness.h"
#include "GfxRenderFixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using std::vector;
using ZkglRend::VertexFormat;

// Builds render methods from name lists and asks a listed format whether it accepts them or which
// outputs it selects. Each format is found by name with 1 as the second argument.
class GfxVertexFormats : public GfxRenderFixture {
protected:
    // A render method whose inputs read the streams and whose platform
    // variables are the outputs.
    void Naming(RenderMethod& method, std::uint32_t platform, const vector<const char*>& streams,
                const vector<const char*>& outputs)
    {
        // Once the counts are set, every stream becomes an "int" input variable and every output
        // an "int" platform variable, in list order.
        method.SetPlatform(platform);
        method.SetInputVariableCount(static_cast<std::uint32_t>(streams.size()));
        for (std::uint32_t i = 0; i < streams.size(); ++i) method.SetInputVariable(i, Input("int", streams[i]));
        method.SetPlatformVariableCount(static_cast<std::uint32_t>(outputs.size()));
        for (std::uint32_t i = 0; i < outputs.size(); ++i) method.SetPlatformVariable(i, Output(0, "int", outputs[i]));
    }
    int Accepts(const char* format, std::uint32_t platform, const vector<const char*>& streams,
                const vector<const char*>& outputs)
    {
        RenderMethod method;
        Naming(method, platform, streams, outputs);
        // 1 means accepted and 0 rejected, as the cases below expect.
        return ZkglRend::FindVertexFormat(format, 1)->AcceptsRenderMethod(method);
    }
    vector<std::string> Selected(const char* format, const vector<const char*>& inputs,
                                 const vector<const char*>& outputs)
    {
        std::int32_t* indices = nullptr;
        // count starts at -1 so that, if the call leaves it unset, the loop adds nothing.
        int count = -1;
        EXPECT_EQ(ZkglRend::FindVertexFormat(format, 1)->SelectOutputs(inputs.data(), static_cast<int>(inputs.size()),
                                                                        outputs.data(), static_cast<int>(outputs.size()),
                                                                        &indices, &count),
                  1);
        vector<std::string> chosen;
        // The returned indices point into outputs, so the answer is names in the method's order.
        for (int i = 0; i < count; ++i) chosen.push_back(outputs[static_cast<std::size_t>(indices[i])]);
        // The index array is library memory holding 4-byte entries, so it is freed with count * 4
        // bytes; a null array is not freed.
        if (indices) ZkglCore::Free(indices, count * 4);
        return chosen;
    }
};

// The smallest stream and output lists each format accepts on platform 1; the tests add names to
// them or drop names from them.
const vector<const char*> kSimpleStreams = {"primitive", "coord", "coordIndices", "colour", "colourIndices"};
const vector<const char*> kSimpleOutputs = {"pcPrimitiveType", "coord", "colour", "vertexIndices", "nVerts", "nPolys"};
const vector<const char*> kKivStreams = {"primitive", "coord", "coordIndices", "materialColour"};
const vector<const char*> kSkinnedStreams = {"primitive", "coord", "coordIndices", "signatureIndex",
                                             "signatureIndices", "signatureSet", "signatureSetIndices",
                                             "signatureWeights", "signatureBones"};
const vector<const char*> kSkinnedOutputs = {"pcPrimitiveType", "coord", "paletteMatrices", "paletteIndex",
                                             "numPaletteWeightIndices", "paletteWeightIndices", "vertexIndices",
                                             "nVerts", "nPolys"};
const vector<const char*> kDot3Streams = {"primitive", "coord", "coordIndices", "normal", "normalIndices", "tangent",
                                          "tangentIndices", "binormal", "binormalIndices", "colour", "colourIndices"};
const vector<const char*> kDot3Outputs = {"pcPrimitiveType", "coord", "normal", "binormal", "tangent", "colour",
                                          "vertexIndices", "nVerts", "nPolys"};

// Takes names by value, so the shared lists above are never changed.
vector<const char*> WithNames(vector<const char*> names, const vector<const char*>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    return names;
}
vector<const char*> WithoutName(vector<const char*> names, const char* dropped)
{
    // Compares text, not pointers, and drops every match.
    std::erase_if(names, [&](const char* n) { return std::string(n) == dropped; });
    return names;
}

TEST_F(GfxVertexFormats, TheListHoldsTheFourBuiltinFormatsNewestFirst)
{
    vector<std::string> listed;
    for (VertexFormat* f = ZkglRend::GetVertexFormatListHead(); f; f = f->GetNext()) listed.push_back(f->GetName());
    EXPECT_EQ(listed, (vector<std::string>{"simpledot3", "skinned", "kiv", "simple"}));

    VertexFormat* simple = ZkglRend::FindVertexFormat("simple", 1);
    ASSERT_NE(simple, nullptr);
    EXPECT_STREQ(simple->GetName(), "simple");
    // The same name with 2 as the second argument, or in other letter case, finds nothing.
    EXPECT_EQ(ZkglRend::FindVertexFormat("simple", 2), nullptr);
    EXPECT_EQ(ZkglRend::FindVertexFormat("Simple", 1), nullptr);

    // Registering again moves a format to the front; unregistering takes it out.
    ZkglRend::RegisterVertexFormat(simple);
    EXPECT_EQ(ZkglRend::GetVertexFormatListHead(), simple);
    ZkglRend::UnregisterVertexFormat(simple);
    EXPECT_EQ(ZkglRend::FindVertexFormat("simple", 1), nullptr);
    EXPECT_STREQ(ZkglRend::GetVertexFormatListHead()->GetName(), "simpledot3");
    // Unregistering and then registering all built-ins restores simple as the same object.
    ZkglRend::UnregisterBuiltinVertexFormats();
    ZkglRend::RegisterBuiltinVertexFormats();
    EXPECT_EQ(ZkglRend::FindVertexFormat("simple", 1), simple);

    // A working instance is not listed.
    VertexFormat* instance = simple->Create();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(ZkglRend::FindVertexFormat("simple", 1), instance);
    simple->Destroy(instance);
    simple->Destroy(nullptr);
}

TEST_F(GfxVertexFormats, TheModuleInterfaceIsExportedByName)
{
    using ListHead = VertexFormat* (*)();
    using Flag = int (*)();
    // RTLD_DEFAULT searches the global symbols, so the module functions must be exported from the
    // running binary under these exact names.
    auto head = reinterpret_cast<ListHead>(dlsym(RTLD_DEFAULT, "GetModuleVertexFormatListHead"));
    auto debug = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "DebugBuild"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(debug, nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "InitializeMemory"), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "UninitializeMemory"), nullptr);
    EXPECT_EQ(head(), ZkglRend::GetVertexFormatListHead());
    // This build reports 0 from DebugBuild.
    EXPECT_EQ(debug(), 0);
}

// Counts calls through the allocation hook; the free hook only frees.
int g_hookAllocations = 0;
void* CountingHookAllocate(int size, const char*)
{
    ++g_hookAllocations;
    return std::malloc(static_cast<std::size_t>(size));
}
void CountingHookFree(void* block, int) { std::free(block); }

TEST(GfxModuleInterface, AHostInstallsTheModulesMemory)
{
    LowMemoryAllocator hostMemory;
    // Installs hostMemory as the module's allocator along with the counting hooks. Allocate then
    // lands in hostMemory, while HookAllocate goes through the hook and is counted once.
    ASSERT_EQ(InitializeMemory(&hostMemory, CountingHookAllocate, CountingHookFree), 1);
    void* block = ZkglCore::Allocate(32, 16, 0, 0);
    EXPECT_EQ(hostMemory.LiveBlocks(), 1);
    ZkglCore::Free(block, 32);
    void* hooked = ZkglCore::HookAllocate(8, "");
    EXPECT_EQ(g_hookAllocations, 1);
    ZkglCore::HookFree(hooked, 8);
    EXPECT_EQ(UninitializeMemory(), 0);
    // Clears the hooks so that none points at this test's functions afterwards.
    ZkglCore::SetMemoryHooks(nullptr, nullptr);
    EXPECT_EQ(hostMemory.LiveBlocks(), 0);
}

TEST_F(GfxVertexFormats, EachFormatAcceptsPcMethodsThatNameWhatItNeeds)
{
    struct Case {
        const char* format;
        vector<const char*> streams, outputs;
    };
    const vector<Case> cases = {
        {"simple", kSimpleStreams, kSimpleOutputs},
        {"kiv", kKivStreams, kSimpleOutputs},
        {"skinned", kSkinnedStreams, kSkinnedOutputs},
        {"simpledot3", kDot3Streams, kDot3Outputs},
    };
    // Each format accepts its minimum lists and still accepts an extra stream and a repeated
    // "coord" output. It rejects platform 3, a missing "coordIndices" stream and a missing
    // "nPolys" output.
    for (const Case& c : cases) {
        EXPECT_EQ(Accepts(c.format, 1, c.streams, c.outputs), 1) << c.format;
        EXPECT_EQ(Accepts(c.format, 1, WithNames(c.streams, {"extra"}), WithNames(c.outputs, {"coord"})), 1) << c.format;
        EXPECT_EQ(Accepts(c.format, 3, c.streams, c.outputs), 0) << c.format;
        EXPECT_EQ(Accepts(c.format, 1, WithoutName(c.streams, "coordIndices"), c.outputs), 0) << c.format;
        EXPECT_EQ(Accepts(c.format, 1, c.streams, WithoutName(c.outputs, "nPolys")), 0) << c.format;
    }
}

TEST_F(GfxVertexFormats, SkinnedTextureCoordinatesComeOneWayOrTheOther)
{
    struct Case {
        vector<const char*> streams, outputs;
        int accepted;
    };
    // Accepted are "uv" with "uvIndices" and one "uv" output; numbered "uvIndices0" and
    // "uvIndices1" with "uv0" and "uv1"; or no texture names at all. Rejected are no indices, both
    // output styles, a missing numbered output, or numbered indices without the "uv" stream.
    const vector<Case> cases = {
        {{"uv", "uvIndices"}, {"uv"}, 1},
        {{"uv"}, {"uv"}, 0},
        {{"uv", "uvIndices"}, {"uv", "uv0"}, 0},
        {{"uv", "uvIndices0", "uvIndices1"}, {"uv0", "uv1"}, 1},
        {{"uv", "uvIndices0", "uvIndices1"}, {"uv0"}, 0},
        {{"uv", "uvIndices0", "uvIndices1"}, {"uv0", "uv1", "uv"}, 0},
        {{"uvIndices0", "uvIndices1"}, {"uv0", "uv1"}, 0},
        {{}, {}, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Accepts("skinned", 1, WithNames(kSkinnedStreams, cases[i].streams), WithNames(kSkinnedOutputs, cases[i].outputs)),
                  cases[i].accepted)
            << i;
    }
}

TEST_F(GfxVertexFormats, SelectedOutputsFollowTheMethodsOrderAndTheInputs)
{
    const vector<const char*> outputs = {"nPolys", "normal", "texture", "coord", "envMapColour", "uv", "colour"};
    // With only "coord" given, normal and envMapColour drop out, and naming normal, normalIndices
    // and envMapColour brings both back; "texture" is never chosen.
    EXPECT_EQ(Selected("simple", {"coord"}, outputs), (vector<std::string>{"nPolys", "coord", "uv", "colour"}));
    EXPECT_EQ(Selected("simple", {"normal", "normalIndices", "envMapColour"}, outputs),
              (vector<std::string>{"nPolys", "normal", "coord", "envMapColour", "uv", "colour"}));
    // kiv writes "textureMatrix" only when the method's inputs name it.
    EXPECT_EQ(Selected("kiv", {}, {"textureMatrix", "coord"}), vector<std::string>{"coord"});
    EXPECT_EQ(Selected("kiv", {"textureMatrix"}, {"textureMatrix", "coord"}),
              (vector<std::string>{"textureMatrix", "coord"}));
    EXPECT_EQ(Selected("skinned", {"uv", "uvIndices1", "uvOffset"}, {"uv", "uv1", "uvScaleOffset", "n1Weights", "colour"}),
              (vector<std::string>{"uv1", "uvScaleOffset", "n1Weights"}));
    EXPECT_EQ(Selected("simpledot3", {}, {"uv", "binormal", "paletteIndex"}), (vector<std::string>{"uv", "binormal"}));
    EXPECT_TRUE(Selected("simple", {}, {"texture"}).empty());
}

TEST_F(GfxVertexFormats, KivGivesEveryVertexTheMaterialColourAndTransposesTheTextureMatrix)
{
    // Begin is given the number of coord indices, 8 here counting the -1, before the batch is
    // compiled.
    FormatUnderTest f("kiv");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{5});
    f.In("coord", "float3", vector<Float3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Two runs split by -1, first 0 1 2 and then 2 1 0 1. Each index position becomes its own
    // vertex, so nVerts is 3 + 4 = 7.
    f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 2, -1, 2, 1, 0, 1});
    f.In("materialColour", "float4", vector<float>{1, 0, 0, 1});
    vector<float> matrix(16);
    for (int i = 0; i < 16; ++i) matrix[static_cast<std::size_t>(i)] = static_cast<float>(i);
    f.In("textureMatrix", "matrix4", matrix);
    for (const auto& [name, type] : vector<std::pair<const char*, const char*>>{
             {"pcPrimitiveType", "PCPrimitiveType"}, {"nVerts", "int"}, {"nPolys", "int"}, {"textureMatrix", "matrix4"}}) {
        f.Out(name, type, 1);
    }
    f.Out("coord", "float3", 16);
    f.Out("colour", "colour", 16);
    f.Out("vertexIndices", "short", 32);
    f.Begin(8);
    ASSERT_TRUE(f.Format().CompileBatch());
    // The written indices read as the first run 0 1 2, its odd-count repeat 2, then 2 and 3
    // joining the runs, then the second run 3 4 5 6.
    EXPECT_EQ(f.Constant("nVerts"), 7);
    // Three vertices at the break: an odd count repeats the last index.
    EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short"),
              (vector<std::uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));
    // The material colour {1, 0, 0, 1} packs to 0xFFFF0000, and each of the 7 vertices gets it.
    EXPECT_EQ(f.Written<std::uint32_t>("colour", "colour"), vector<std::uint32_t>(7, 0xFFFF0000));
    const vector<float> transposed = f.Written<float>("textureMatrix", "matrix4");
    ASSERT_EQ(transposed.size(), 16u);
    // Element 1 now holds the input's element 4, and element 4 holds the input's element 1;
    // diagonal element 15 stays in place.
    EXPECT_EQ(transposed[1], 4.0f);
    EXPECT_EQ(transposed[4], 1.0f);
    EXPECT_EQ(transposed[15], 15.0f);

    // Lines count one polygon per two indices.
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{1});
    f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 1, 2});
    f.Begin(4);
    ASSERT_TRUE(f.Format().CompileBatch());
    EXPECT_EQ(f.Constant("nPolys"), 2);
}

TEST_F(GfxVertexFormats, SimpleDot3SwapsTangentAndBinormalIntoTheOtherOutput)
{
    FormatUnderTest f("simpledot3");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{4});
    // Three vertices, using corners 0, 1 and 0 of every two-entry stream.
    const vector<std::int32_t> corners = {0, 1, 0};
    for (const char* name : {"coord", "normal", "tangent", "binormal"}) {
        // The x bases 0, 10 and 20 tell the streams apart: tangent corners have x 10 and 11,
        // binormal corners 20 and 21.
        const float base = std::string(name) == "tangent" ? 10.0f : std::string(name) == "binormal" ? 20.0f : 0.0f;
        f.In(name, "float3", vector<Float3>{{base, 0, 0}, {base + 1, 0, 0}});
        f.In((std::string(name) + "Indices").c_str(), "int", corners);
    }
    f.In("colour", "colour", vector<std::uint32_t>{0x01020304});
    f.In("colourIndices", "int", corners);
    for (const char* name : {"coord", "normal", "tangent", "binormal"}) f.Out(name, "float3", 8);
    f.Out("colour", "colour", 8);
    f.Out("vertexIndices", "short", 8);
    f.Out("nVerts", "int", 1);
    f.Out("nPolys", "int", 1);
    f.Out("pcPrimitiveType", "PCPrimitiveType", 1);
    f.Begin(3);
    ASSERT_TRUE(f.Format().CompileBatch());
    EXPECT_EQ(f.Constant("nVerts"), 3);
    // Vertex 1 takes corner 1, so its binormal is the tangent stream's 11; vertex 2's tangent is
    // the binormal stream's corner 0, which is 20.
    EXPECT_EQ(f.Written<Float3>("binormal", "float3")[1].x, 11.0f);
    EXPECT_EQ(f.Written<Float3>("tangent", "float3")[2].x, 20.0f);
    // The colour word is rotated right by one byte: 0x01020304 becomes 0x04010203.
    EXPECT_EQ(f.Written<std::uint32_t>("colour", "colour")[0], 0x04010203u);
    // Without texture coordinates the uv output is not written.
    EXPECT_EQ(f.Format().FindOutput("uv", "float2")->GetUsedCount(), 0u);
}

} // namespace
