// Tests of the render methods' matrix and colour builders: texture offsets and
// shifts, the grey colour, the inverse texture scale and the two shadow
// projections, checked by the points they move.
#include "cmn/physics/RenderMatrices.h"

#include <gtest/gtest.h>

using Physics::Matrix44;
using Physics::Vector2;
using Physics::Vector4;

namespace {

Vector4 RenderTransform(const Vector4& p, const Matrix44& m)
{
    Vector4 out;
    Vector4::Transform(&p, &m, &out);
    return out;
}

void ExpectIdentityExcept(const Matrix44& m, std::initializer_list<std::pair<int, int>> skipped)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            bool skip = false;
            for (const auto& s : skipped) skip = skip || (s.first == i && s.second == j);
            if (!skip) {
                EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << i << ',' << j;
            }
        }
    }
}

}  // namespace

TEST(RenderMatrices, TextureOffsetMovesCoordinateRows)
{
    Matrix44 m;
    Physics::MakeTextureOffsetMatrix({0.0f, 0.0f}, &m);
    ExpectIdentityExcept(m, {});
    Physics::MakeTextureOffsetMatrix({0.25f, -0.5f}, &m);
    ExpectIdentityExcept(m, {{2, 0}, {2, 1}});
    const Vector4 uv = RenderTransform({0.5f, 0.5f, 1.0f, 0.0f}, m);
    EXPECT_FLOAT_EQ(uv.x, 0.75f);
    EXPECT_FLOAT_EQ(uv.y, 0.0f);
}

TEST(RenderMatrices, ShiftMatricesFillTheFourthColumn)
{
    Matrix44 m;
    Physics::MakeTextureShiftMatrix({3.0f, 4.0f}, &m);
    ExpectIdentityExcept(m, {{0, 3}, {1, 3}});
    EXPECT_EQ(m.m[0][3], 3.0f);
    EXPECT_EQ(m.m[1][3], 4.0f);

    const Vector2 table[] = {{1.0f, 2.0f}, {5.0f, 6.0f}, {7.0f, 8.0f}};
    Physics::MakeTableShiftMatrix(1.9f, table, &m);
    ExpectIdentityExcept(m, {{0, 3}, {1, 3}});
    EXPECT_EQ(m.m[0][3], 5.0f);
    EXPECT_EQ(m.m[1][3], 6.0f);
}

TEST(RenderMatrices, GreyColourFromIntensity)
{
    struct Case {
        float intensity;
        std::uint8_t expected;
    };
    const Case cases[] = {{0.5f, 127}, {1.0f, 255}, {3.0f, 255}, {0.999f, 254}, {0.0f, 0}, {-0.5f, 0}};
    for (const Case& c : cases) {
        std::uint8_t out[4] = {9, 9, 9, 9};
        Physics::MakeGreyColour({0.1f, 0.2f, 0.3f, c.intensity}, out);
        for (std::uint8_t byte : out) EXPECT_EQ(byte, c.expected) << c.intensity;
    }
}

TEST(RenderMatrices, ScaleMatrixInverseDividesTheFirstTwoRows)
{
    Matrix44 m;
    Matrix44::Set(&m, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Matrix44 out;
    Physics::ScaleMatrixInverse(m, {2.0f, 4.0f}, &out);
    for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(out.m[0][j], m.m[0][j] / 2.0f);
        EXPECT_FLOAT_EQ(out.m[1][j], m.m[1][j] / 4.0f);
        EXPECT_EQ(out.m[2][j], m.m[2][j]);
        EXPECT_EQ(out.m[3][j], m.m[3][j]);
    }
}

TEST(RenderMatrices, DirectionalShadowDropsPointsAlongTheDirection)
{
    Matrix44 m;
    const Vector4 direction{1.0f, -2.0f, 0.5f, 0.0f};
    Physics::MakeDirectionalShadowMatrix(direction, &m);
    ExpectIdentityExcept(m, {{1, 0}, {1, 1}, {1, 2}});
    // (3, 4, 5) moves 2 units of the direction to height 0.
    const Vector4 p = RenderTransform({3.0f, 4.0f, 5.0f, 1.0f}, m);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 6.0f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
}

TEST(RenderMatrices, PlanarShadowProjectsThroughTheLight)
{
    // The plane y = 1 seen from a light at (0, 5, 0): the point (2, 3, 4)
    // lies halfway, so its shadow is twice as far out.
    Matrix44 m;
    Physics::MakePlanarShadowMatrix({0.0f, 1.0f, 0.0f, -1.0f}, {0.0f, 5.0f, 0.0f, 1.0f}, &m);
    EXPECT_EQ(m.m[2][3], 0.0f);  // c = 0: not normalised
    Vector4 p = RenderTransform({2.0f, 3.0f, 4.0f, 1.0f}, m);
    EXPECT_FLOAT_EQ(p.x / p.w, 4.0f);
    EXPECT_FLOAT_EQ(p.y / p.w, 1.0f);
    EXPECT_FLOAT_EQ(p.z / p.w, 8.0f);

    // A tilted plane: element (2, 3) starts at -c and is normalised to 1.
    const Vector4 plane{0.0f, 0.6f, 0.8f, -2.0f};
    const Vector4 light{1.0f, 10.0f, 1.0f, 1.0f};
    Physics::MakePlanarShadowMatrix(plane, light, &m);
    EXPECT_EQ(m.m[2][3], 1.0f);
    p = RenderTransform({0.5f, 1.0f, 0.25f, 1.0f}, m);
    const float x = p.x / p.w, y = p.y / p.w, z = p.z / p.w;
    EXPECT_NEAR(0.6f * y + 0.8f * z - 2.0f, 0.0f, 1e-4f);
    // The shadow lies on the line from the light through the point.
    const float t = (x - light.x) / (0.5f - light.x);
    EXPECT_NEAR(light.y + t * (1.0f - light.y), y, 1e-4f);
    EXPECT_NEAR(light.z + t * (0.25f - light.z), z, 1e-4f);
}

TEST(RenderMatrices, ReciprocalsOfAVectorAndOfSpans)
{
    Vector4 v{2.0f, -4.0f, 0.5f, 1.0f};
    Physics::ReciprocalVector(v, &v);  // the output may be the input
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, -0.25f);
    EXPECT_FLOAT_EQ(v.z, 2.0f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);

    EXPECT_FLOAT_EQ(Physics::ReciprocalSpan(1.0f, 5.0f), 0.25f);
    const Vector4 r = Physics::ReciprocalSpan({4.0f, 1.0f, 0.0f, 9.0f}, {2.0f, 2.0f, -0.5f, 3.0f});
    EXPECT_FLOAT_EQ(r.x, 0.5f);
    EXPECT_FLOAT_EQ(r.y, -1.0f);
    EXPECT_FLOAT_EQ(r.z, 2.0f);
    EXPECT_EQ(r.w, 0.0f);
}
