// The render methods' helpers: palette transforms of points and directions,
// blended skinning matrices, colour packing and products, and the camera's
// matrices.
#include "cmn/gfx/rend/Camera.h"
#include "cmn/gfx/rend/RenderMethodHelpers.h"
#include "cmn/gfx/rend/SkinMatrixBlend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ZK::Math::Matrix44;

// Puts the translation in row 3. The helpers treat points as row vectors, so (1, 2, 3) under
// Translation(10, 20, 30) becomes (11, 22, 33).
Matrix44 Translation(float x, float y, float z)
{
    Matrix44 m;
    Matrix44::SetIdentity(&m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// A weight record: the weights with the bones' palette indices in their low bits.
std::vector<float> Record(std::vector<float> weights, std::vector<std::uint32_t> bones)
{
    // Replaces the low 8 bits of each weight's bit pattern with its bone index, through memcpy so
    // that the float's bits are handled as an integer. Only the first bones.size() weights change.
    // An index of 256 or more would spill into the weight's higher bits.
    for (std::size_t i = 0; i < bones.size(); ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &weights[i], 4);
        bits = (bits & ~0xFFu) | bones[i];
        std::memcpy(&weights[i], &bits, 4);
    }
    return weights;
}

TEST(GfxRenderMethodHelpers, PalettesMovePointsAndTurnDirections)
{
    Matrix44 palette[2];
    palette[0] = Translation(10, 20, 30);
    palette[1] = Translation(1, 2, 3);
    // With palette[1], (1, 2, 3) goes to x = 2 * -1 + 1 = -1, y = 1 + 2 = 3 and z = 3 + 3 = 6.
    palette[1].m[0][0] = 0;  // x goes to y, y to -x
    palette[1].m[0][1] = 1;
    palette[1].m[1][0] = -1;
    palette[1].m[1][1] = 0;
    const float points[] = {1, 2, 3, 1, 2, 3};
    const std::int16_t indices[] = {0, 1};
    float moved[6] = {};
    ZkglRend::TransformPointsByPalette(points, 2, indices, palette, moved);
    EXPECT_EQ(std::vector<float>(moved, moved + 6), (std::vector<float>{11, 22, 33, -1, 3, 6}));
    float turned[6] = {};
    // Directions skip row 3, so the same matrix turns (1, 2, 3) into (-2, 1, 3).
    ZkglRend::TransformVectorsByPalette(points, 2, indices, palette, turned);
    EXPECT_EQ(std::vector<float>(turned, turned + 6), (std::vector<float>{1, 2, 3, -2, 1, 3}));
    float untouched[3] = {7, 7, 7};
    // A count of zero writes nothing to the output.
    ZkglRend::TransformPointsByPalette(points, 0, indices, palette, untouched);
    EXPECT_EQ(untouched[0], 7);
}

TEST(GfxRenderMethodHelpers, SkinningBlendsEachGroupsBones)
{
    Matrix44 palette[3];
    palette[0] = Translation(4, 0, 0);
    palette[1] = Translation(0, 8, 0);
    palette[2] = Translation(0, 0, 16);
    std::vector<float> records;
    // Each record is four floats. The first puts its whole weight on bone 2. The second splits its
    // weight 0.75 on bone 0 and 0.25 on bone 1.
    for (const auto& r : {Record({1, 0, 0, 0}, {2}), Record({0.75f, 0.25f, 0, 0}, {0, 1})}) {
        records.insert(records.end(), r.begin(), r.end());
    }
    Matrix44 out[2];
    ZkglRend::SkinVertices(records.data(), palette, 0, 0, 0, 0, 1, 1, out);
    // Bone 2's translation of 16 along z passes through whole.
    EXPECT_EQ(out[0].m[3][2], 16.0f);
    const float w0 = records[4], w1 = records[5];  // the weights as stored, index bits included
    EXPECT_FLOAT_EQ(out[1].m[3][0], 4 * w0);
    EXPECT_FLOAT_EQ(out[1].m[3][1], 8 * w1);
    // Both palette matrices have 1 at m[0][0], so the blend there is the sum of the two stored
    // weights.
    EXPECT_FLOAT_EQ(out[1].m[0][0], w0 + w1);

    Matrix44 copies[3];
    const std::vector<float> singles = {Record({1, 0, 0, 0}, {0})[0], 0, 0, 0, Record({1, 0, 0, 0}, {1})[0], 0, 0, 0,
                                        Record({1, 0, 0, 0}, {2})[0], 0, 0, 0};
    // Every matrix comes out byte for byte equal to its bone's palette matrix. This holds even for
    // bones 1 and 2, whose stored weight is not exactly 1 once their index bits are set.
    ZkglRend::BlendSkinMatrices(copies, singles.data(), palette, 0, 0, 0, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&copies[i], &palette[i], sizeof(Matrix44)), 0) << i;
}

TEST(GfxRenderMethodHelpers, ColoursPackAsDeviceColoursAndMultiply)
{
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    std::uint32_t packed = 0;
    ZkglRend::PackColour(colour, &packed);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &packed, 4);
    // In memory the bytes run blue, green, red, alpha. The 0.5 channel gives 0x7F, since 0.5 * 255
    // = 127.5 ends up as 127.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF, 0xFF}));
    // This word value holds on a little-endian host, where alpha lands in the top byte.
    EXPECT_EQ(packed, 0xFFFF7F00u);

    const float translucent[4] = {1.0f, 0.5f, 0.25f, 0.5f};
    float scaled[4];
    // The colour channels are multiplied by alpha (1 * 0.5 = 0.5), and alpha itself comes out as
    // 0.
    ZkglRend::ScaleColourByAlpha(translucent, scaled);
    EXPECT_EQ(std::vector<float>(scaled, scaled + 4), (std::vector<float>{0.5f, 0.25f, 0.125f, 0}));
    float product[4];
    Vec4MulComponents(translucent, colour, product);
    EXPECT_EQ(std::vector<float>(product, product + 4), (std::vector<float>{1, 0.25f, 0, 0.5f}));
    std::uint32_t word = 0;
    const std::uint32_t source = 0xCAFEF00D;
    CopyWord(&source, &word);
    EXPECT_EQ(word, source);
}

TEST(GfxRenderMethodHelpers, ACameraHandsOutItsMatrices)
{
    // A camera that was never set up hands out identity matrices for both projection and
    // view-projection.
    const ZkglRend::Camera camera;
    Matrix44 identity;
    Matrix44::SetIdentity(&identity);
    EXPECT_EQ(std::memcmp(camera.GetProjectionMatrix(), &identity, sizeof identity), 0);
    EXPECT_EQ(std::memcmp(camera.GetViewProjectionMatrix(), &identity, sizeof identity), 0);
}

} // namespace
