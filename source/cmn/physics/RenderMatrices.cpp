// Matrix and colour builders of the render methods.
#include "cmn/physics/RenderMatrices.h"

#include <cassert>

namespace Physics {

// With texture coordinates as rows (u, v, 1, 0), row 2 is added once, so (0.5, 0.5) under offsets
// (0.1, 0) becomes (0.6, 0.5).
void MakeTextureOffsetMatrix(const Vector2& offsets, Matrix44* out)
{
    Matrix44::SetIdentity(out);
    out->m[2][0] = offsets.x;
    out->m[2][1] = offsets.y;
}

void MakeGreyColour(const Vector4& source, std::uint8_t out[4])
{
    const float intensity = source.w;
    // Starts at full white, so an intensity of 1 or more keeps 255; an intensity of 0.5 gives
    // 127.5, truncated to 127.
    std::uint8_t grey = 255;
    // A negative or NaN intensity would not convert to a byte.
    if (!(intensity > 0.0f)) grey = 0;
    else if (intensity < 1.0f) grey = static_cast<std::uint8_t>(255.0f * intensity);
    for (int i = 0; i < 4; ++i) out[i] = grey;
}

void ScaleMatrixInverse(const Matrix44& m, const Vector2& scale, Matrix44* out)
{
    Matrix44 inverseScale;
    Matrix44::SetIdentity(&inverseScale);
    inverseScale.m[0][0] = 1.0f / scale.x;
    inverseScale.m[1][1] = 1.0f / scale.y;
    // The inverse scale sits on the left, so it scales rows 0 and 1 of m: with scale (2, 4), row 0
    // is halved and row 1 quartered.
    Matrix44::Mul(&inverseScale, &m, out);
}

void MakeTextureShiftMatrix(const Vector2& shifts, Matrix44* out)
{
    Matrix44::SetIdentity(out);
    out->m[0][3] = shifts.x;
    out->m[1][3] = shifts.y;
}

void MakeTableShiftMatrix(float index, const Vector2* table, Matrix44* out)
{
    assert(index >= 0.0f);
    // The float is truncated towards zero, so an index of 2.9 uses table entry 2.
    MakeTextureShiftMatrix(table[static_cast<std::int32_t>(index)], out);
}

void MakeDirectionalShadowMatrix(const Vector4& direction, Matrix44* out)
{
    Matrix44::SetIdentity(out);
    out->m[1][0] = -direction.x / direction.y;
    out->m[1][1] = 0.0f;
    out->m[1][2] = -direction.z / direction.y;
}

void MakePlanarShadowMatrix(const Vector4& plane, const Vector4& light, Matrix44* out)
{
    const float n[3] = {plane.x, plane.y, plane.z};
    const float l[3] = {light.x, light.y, light.z};
    const float d = plane.w;
    // k is the plane normal dotted with the light position; it appears on the diagonal (with d)
    // and in element (3, 3).
    const float k = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out->m[i][j] = (i == j ? d + k : 0.0f) - n[i] * l[j];
        out->m[i][3] = -n[i];
        out->m[3][i] = -d * l[i];
    }
    out->m[3][3] = k;
    // Element (2, 3) is -c, the negated z of the plane normal. Dividing every element by it scales
    // the homogeneous result as a whole, so projected points do not change; a zero is left alone,
    // and 1 needs no work.
    const float w = out->m[2][3];
    if (w != 0.0f && w != 1.0f) {
        for (auto& row : out->m) {
            for (float& element : row) element /= w;
        }
        out->m[2][3] = 1.0f;
    }
}

void ReciprocalVector(const Vector4& v, Vector4* out) { *out = {1.0f / v.x, 1.0f / v.y, 1.0f / v.z, 1.0f / v.w}; }

// For first 2 and second 6 this gives 0.25.
float ReciprocalSpan(float first, float second) { return 1.0f / (second - first); }

Vector4 ReciprocalSpan(const Vector4& a, const Vector4& b)
{
    return {1.0f / (a.x - b.x), 1.0f / (a.y - b.y), 1.0f / (a.z - b.z), 0.0f};
}

}  // namespace Physics
