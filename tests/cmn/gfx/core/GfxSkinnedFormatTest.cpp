// The "skinned" vertex format: the palette of a batch's signature set, its
// grouping by bone count with the weights' bone indices, renumbered palette
// indices, batches split at a change of set, and welding per palette entry.
#include "cmn/gfx/core/ResultCodes.h"

#include "GfxFormatHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

using std::vector;

using Weights = std::array<float, 4>;

class GfxSkinnedFormat : public GfxFormatFixture {
protected:
    // Triangles with a corner each at its own position unless positions are
    // given, over four signatures of the given weights (bones 10 + signature
    // and 20 + signature) in the sets of the corners.
    void Geometry(FormatUnderTest& f, const vector<std::int32_t>& signatures, const vector<std::int32_t>& sets,
                  const vector<Weights>& weights, vector<std::int32_t> positions = {})
    {
        const auto corners = static_cast<std::int32_t>(signatures.size());
        vector<Float3> coords;
        for (std::int32_t i = 0; i < corners; ++i) coords.push_back({static_cast<float>(i), 0, 0});
        if (positions.empty()) {
            for (std::int32_t i = 0; i < corners; ++i) positions.push_back(i);
        }
        vector<std::int32_t> bones;
        for (std::int32_t s = 0; s < static_cast<std::int32_t>(weights.size()); ++s) {
            bones.insert(bones.end(), {10 + s, 20 + s, 0, 0});
        }
        vector<std::int32_t> signatureIndex, setValues;
        for (std::int32_t s = 0; s < 8; ++s) signatureIndex.push_back(s);
        for (std::int32_t s = 0; s < 4; ++s) setValues.push_back(100 + s);
        f.In("primitive", "PrimitiveType", vector<std::int32_t>{4});
        f.In("coord", "float3", coords);
        f.In("coordIndices", "int", positions);
        f.In("signatureIndex", "int", signatureIndex);
        f.In("signatureIndices", "int", signatures);
        f.In("signatureSet", "int", setValues);
        f.In("signatureSetIndices", "int", sets);
        f.In("signatureWeights", "float4", weights);
        f.In("signatureBones", "int4", bones);
        for (const auto& [name, type, capacity] : vector<std::tuple<const char*, const char*, int>>{
                 {"pcPrimitiveType", "PCPrimitiveType", 1}, {"coord", "float3", 32}, {"paletteIndex", "short", 32},
                 {"paletteWeightIndices", "float4", 16}, {"numPaletteWeightIndices", "int", 1},
                 {"vertexIndices", "short", 64}, {"nVerts", "int", 1}, {"nPolys", "int", 1}, {"n1Weights", "int", 1},
                 {"n2Weights", "int", 1}, {"n3Weights", "int", 1}, {"n4Weights", "int", 1},
                 {"uvScaleOffset", "float4", 1}}) {
            f.Out(name, type, capacity);
        }
        f.Begin(corners);
    }
};

// The bits of a weight word: the weight's top 24 and the bone's low 8.
std::uint32_t WeightWord(float weight, std::int32_t bone)
{
    std::uint32_t bits;
    std::memcpy(&bits, &weight, 4);
    return (bits & ~0xFFu) | static_cast<std::uint32_t>(bone);
}

TEST_F(GfxSkinnedFormat, ThePaletteIsGroupedByBoneCountAndIndicesFollowIt)
{
    FormatUnderTest f("skinned");
    // Signatures first met in the order 1, 0, 3, 2.
    const vector<Weights> weights = {{1, 0, 0, 0}, {0.7f, 0.3f, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.3f, 0.2f, 0}};
    Geometry(f, {1, 0, 3, 2, 1, 0}, vector<std::int32_t>(6, 0), weights);
    ASSERT_TRUE(f.Format().CompileBatch());

    EXPECT_EQ(f.Constant("n1Weights"), 2);
    EXPECT_EQ(f.Constant("n2Weights"), 1);
    EXPECT_EQ(f.Constant("n3Weights"), 1);
    EXPECT_EQ(f.Constant("n4Weights"), 0);
    EXPECT_EQ(f.Constant("numPaletteWeightIndices"), 4);
    // One-bone entries first (signatures 0 and 2), then 1, then 3.
    const vector<std::uint32_t> words = f.Written<std::uint32_t>("paletteWeightIndices", "float4");
    ASSERT_EQ(words.size(), 16u);
    const std::int32_t order[] = {0, 2, 1, 3};
    for (int k = 0; k < 4; ++k) {
        const std::int32_t s = order[k];
        EXPECT_EQ(words[4 * k], WeightWord(weights[s][0], 10 + s)) << k;
        EXPECT_EQ(words[4 * k + 1], WeightWord(weights[s][1], 20 + s)) << k;
    }
    // Each corner's vertex names its signature's entry.
    EXPECT_EQ(f.Written<std::int16_t>("paletteIndex", "short"), (vector<std::int16_t>{2, 0, 3, 1, 2, 0}));
    EXPECT_FALSE(f.Format().CompileBatch());
}

TEST_F(GfxSkinnedFormat, EachSignatureSetIsABatchWithAPaletteOfItsOwn)
{
    FormatUnderTest f("skinned");
    const vector<Weights> weights(4, Weights{1, 0, 0, 0});
    Geometry(f, {0, 1, 0, 2, 3, 2}, {0, 0, 0, 1, 1, 1}, weights);
    f.In("uvScale", "float2", vector<float>{2, 3});

    ASSERT_TRUE(f.Format().CompileBatch());
    EXPECT_EQ(f.Constant("nVerts"), 3);
    EXPECT_EQ(f.Constant("numPaletteWeightIndices"), 2);
    EXPECT_EQ(f.Written<float>("uvScaleOffset", "float4"), (vector<float>{2, 3, 0, 0}));
    ASSERT_TRUE(f.Format().CompileBatch());
    EXPECT_EQ(f.Written<Float3>("coord", "float3")[0].x, 3.0f);
    EXPECT_EQ(f.Written<std::int16_t>("paletteIndex", "short"), (vector<std::int16_t>{0, 1, 0}));
    const vector<std::uint32_t> words = f.Written<std::uint32_t>("paletteWeightIndices", "float4");
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[0] & 0xFF, 12u);
    EXPECT_EQ(words[4] & 0xFF, 13u);
    EXPECT_FALSE(f.Format().CompileBatch());
}

TEST_F(GfxSkinnedFormat, CornersWeldOnlyOntoVerticesOfTheirPaletteEntry)
{
    FormatUnderTest f("skinned");
    const vector<Weights> weights(4, Weights{1, 0, 0, 0});
    // Corners 0, 3 and 4 share a position; 4 has another signature.
    Geometry(f, {0, 1, 2, 0, 3, 1}, vector<std::int32_t>(6, 0), weights, {0, 1, 2, 0, 0, 1});
    ASSERT_TRUE(f.Format().CompileBatch());
    EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short"), (vector<std::uint16_t>{0, 1, 2, 0, 3, 1}));
    EXPECT_EQ(f.Constant("nVerts"), 4);
}

TEST_F(GfxSkinnedFormat, SignaturesBeyondThePaletteStopTheCompile)
{
    FormatUnderTest f("skinned");
    Geometry(f, {0, 1, 2}, vector<std::int32_t>(3, 0), vector<Weights>(4, Weights{1, 0, 0, 0}));
    // Signature numbers come from the data: one that no palette can hold.
    f.In("signatureIndex", "int", vector<std::int32_t>{0, 5000, 2});
    f.Begin(3);
    f.Format().CompileBatch();
    EXPECT_EQ(f.Format().GetFault(), ZkglCore::kResultFailed);
}

} // namespace
