// The "simple" vertex format: welding corners into shared vertices, strips
// stitched across breaks, batches bounded by the index capacity, updatable
// streams that weld only by source element, and input outside the data.
#include "cmn/gfx/core/ResultCodes.h"

#include "GfxFormatHarness.h"

#include <gtest/gtest.h>

namespace {

using std::vector;

// These are the values the "primitive" input takes; a triangle list also comes out as 4 in
// pcPrimitiveType.
constexpr std::int32_t kTriangles = 4;
constexpr std::int32_t kTriangleStrip = 5;

class GfxSimpleFormat : public GfxFormatFixture {
protected:
    // A format with room for 64 vertices and the given index capacity.
    void Outputs(FormatUnderTest& f, int indexCapacity, bool normals)
    {
        // Each vertex stream has room for 64 vertices, the index list for indexCapacity entries,
        // and each count for a single value.
        f.Out("pcPrimitiveType", "PCPrimitiveType", 1);
        f.Out("coord", "float3", 64);
        f.Out("colour", "colour", 64);
        // Tests that give no normal input pass false, so no normal output is declared for them.
        if (normals) f.Out("normal", "float3", 64);
        f.Out("vertexIndices", "short", indexCapacity);
        f.Out("nVerts", "int", 1);
        f.Out("nPolys", "int", 1);
    }
};

TEST_F(GfxSimpleFormat, SharedCornersWeldWhenEverythingMatches)
{
    // Two triangles over the edge B-C: A B C, C B D.
    const vector<Float3> coords = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    struct Case {
        const char* what;
        vector<std::int32_t> normalIndices;
        std::int32_t vertices;
    };
    // Corners 1 and 4 share B and corners 2 and 3 share C, so equal normals give 4 vertices;
    // giving corner 3 normal 1 splits it from corner 2, which leaves 5.
    for (const Case& c : {Case{"equal normals", {0, 0, 0, 0, 0, 0}, 4}, Case{"one shared corner differs", {0, 0, 0, 1, 0, 0}, 5}}) {
        FormatUnderTest f("simple");
        f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
        f.In("coord", "float3", coords);
        f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 2, 2, 1, 3});
        f.In("normal", "float3", vector<Float3>{{0, 0, 1}, {0, 1, 0}});
        f.In("normalIndices", "int", c.normalIndices);
        f.In("colour", "colour", vector<std::uint32_t>{0x11223344});
        f.In("colourIndices", "int", vector<std::int32_t>(6, 0));
        Outputs(f, 64, true);
        f.Begin(6);
        ASSERT_TRUE(f.Format().CompileBatch()) << c.what;
        EXPECT_EQ(f.Constant("nVerts"), c.vertices) << c.what;
        EXPECT_EQ(f.Constant("nPolys"), 2) << c.what;
        EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short").size(), 6u) << c.what;
        EXPECT_EQ(f.Written<Float3>("coord", "float3").size(), static_cast<std::size_t>(c.vertices)) << c.what;
        EXPECT_EQ(f.Written<std::int32_t>("pcPrimitiveType", "PCPrimitiveType"), vector<std::int32_t>{4});
        // The first batch used all six corners, so a second CompileBatch has nothing left and
        // returns false.
        EXPECT_FALSE(f.Format().CompileBatch()) << c.what;
    }
}

TEST_F(GfxSimpleFormat, ColoursArePackedAndWeldOnlyWhenEqualAfterPacking)
{
    FormatUnderTest f("simple");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
    f.In("coord", "float3", vector<Float3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 2, 0, 1, 2});
    f.In("colour", "colour", vector<std::uint32_t>{0x11223344, 0x55667788});
    f.In("colourIndices", "int", vector<std::int32_t>{0, 0, 0, 1, 0, 0});
    Outputs(f, 64, false);
    f.Begin(6);
    ASSERT_TRUE(f.Format().CompileBatch());
    // The colour 0x11223344 is stored as 0x44112233, its low byte moved to the top; corner 3 has
    // the other colour and gets new vertex 3, while corners 4 and 5 reuse vertices 1 and 2.
    EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short"), (vector<std::uint16_t>{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(f.Written<std::uint32_t>("colour", "colour"),
              (vector<std::uint32_t>{0x44112233, 0x44112233, 0x44112233, 0x88556677}));
}

TEST_F(GfxSimpleFormat, StripsAreStitchedAcrossBreaks)
{
    FormatUnderTest f("simple");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangleStrip});
    f.In("coord", "float3", vector<Float3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 2, -1, 3, 4, 5});
    f.In("colour", "colour", vector<std::uint32_t>{0});
    f.In("colourIndices", "int", vector<std::int32_t>(7, 0));
    Outputs(f, 64, false);
    f.Begin(7);
    ASSERT_TRUE(f.Format().CompileBatch());
    // A -1 breaks the strip; stitching repeats the last index before the break (2) and the first
    // after it (3), so the 6 vertices become 8 indices and 8 - 2 = 6 triangles.
    EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short"), (vector<std::uint16_t>{0, 1, 2, 2, 3, 3, 4, 5}));
    EXPECT_EQ(f.Constant("nVerts"), 6);
    EXPECT_EQ(f.Constant("nPolys"), 6);
}

TEST_F(GfxSimpleFormat, BatchesHoldWholeTrianglesUpToTheIndexCapacity)
{
    vector<Float3> coords;
    vector<std::int32_t> corners;
    // Every corner gets its own position, so nothing welds and each batch uses one vertex per
    // corner.
    for (int i = 0; i < 30; ++i) {
        coords.push_back({static_cast<float>(i), 0, 0});
        corners.push_back(i);
    }
    FormatUnderTest f("simple");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
    f.In("coord", "float3", coords);
    f.In("coordIndices", "int", corners);
    f.In("colour", "colour", vector<std::uint32_t>{0});
    f.In("colourIndices", "int", vector<std::int32_t>(30, 0));
    // An index capacity of 16 holds 5 whole triangles (15 indices), so the 30 corners fill exactly
    // two batches.
    Outputs(f, 16, false);
    f.Begin(30);
    for (int batch = 0; batch < 2; ++batch) {
        ASSERT_TRUE(f.Format().CompileBatch()) << batch;
        EXPECT_EQ(f.Format().GetProducedCount(), 15) << batch;
        EXPECT_EQ(f.Constant("nPolys"), 5) << batch;
        // Vertex data starts over in each batch, so the second batch's first vertex is the corner
        // at x = 15.
        EXPECT_EQ(f.Written<Float3>("coord", "float3")[0].x, 15.0f * static_cast<float>(batch)) << batch;
    }
    EXPECT_FALSE(f.Format().CompileBatch());
}

TEST_F(GfxSimpleFormat, UpdatableStreamsWeldBySourceElementAndRecordIt)
{
    // Corners 0 and 3 lie at one position but come from two source points.
    FormatUnderTest f("simple");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
    // The extra argument 2 makes the coord and colour inputs the updatable kind this test is named
    // for.
    f.In("coord", "float3", vector<Float3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 2);
    f.In("coordIndices", "int", vector<std::int32_t>{0, 1, 2, 3, 2, 1});
    ZkglRend::VertexAttribute& colour = f.In("colour", "colour", vector<std::uint32_t>{7}, 2);
    f.In("colourIndices", "int", vector<std::int32_t>(6, 0));
    Outputs(f, 64, false);
    f.Begin(6);
    ASSERT_TRUE(f.Format().CompileBatch());
    // Corner 3 shares a position with corner 0 but is a different source element, so it becomes
    // vertex 3; corners 4 and 5 reuse vertices 2 and 1 because they come from the same elements.
    EXPECT_EQ(f.Written<std::uint16_t>("vertexIndices", "short"), (vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));

    const ZkglRend::VertexAttribute* coordOut = f.Format().FindOutput("coord", "float3");
    const ZkglRend::IndexMap* map = coordOut->FindMap(f.Format().FindInput("coord", "float3"));
    ASSERT_NE(map, nullptr);
    // For each source coord element the map holds the output vertex made from it, which here is
    // the identity.
    EXPECT_EQ(vector<std::uint16_t>(map->remap, map->remap + 4), (vector<std::uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(map->packConverter, 0);
    const ZkglRend::IndexMap* colours = f.Format().FindOutput("colour", "colour")->FindMap(&colour);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->packConverter, 15);
    EXPECT_EQ(colours->unpackConverter, 19);
}

TEST_F(GfxSimpleFormat, IndicesOutsideTheDataStopTheCompile)
{
    FormatUnderTest f("simple");
    f.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
    f.In("coord", "float3", vector<Float3>{{0, 0, 0}});
    // Index 5 points past the single coord element, so the compile stops and records kResultFailed
    // as its fault.
    f.In("coordIndices", "int", vector<std::int32_t>{0, 0, 5});
    f.In("colour", "colour", vector<std::uint32_t>{0});
    f.In("colourIndices", "int", vector<std::int32_t>(3, 0));
    Outputs(f, 64, false);
    f.Begin(3);
    f.Format().CompileBatch();
    EXPECT_EQ(f.Format().GetFault(), ZkglCore::kResultFailed);
    // Begin clears the fault left by the earlier compile.
    f.Begin(3);
    EXPECT_EQ(f.Format().GetFault(), 0);

    // Without an index buffer there is nothing to compile into.
    FormatUnderTest bare("simple");
    bare.In("primitive", "PrimitiveType", vector<std::int32_t>{kTriangles});
    bare.Begin(3);
    // With no vertexIndices output there is nothing to compile into, so CompileBatch returns false
    // and sets the fault.
    EXPECT_FALSE(bare.Format().CompileBatch());
    EXPECT_EQ(bare.Format().GetFault(), ZkglCore::kResultFailed);
}

} // namespace
