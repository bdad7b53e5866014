// Palette transforms and colour helpers of the compiled render methods.
#include "cmn/gfx/rend/RenderMethodHelpers.h"

#include "cmn/gfx/core/VertexConverters.h"
#include "cmn/gfx/rend/SkinMatrixBlend.h"

#include "cmn/core/math/Vector.h"

#include <cstring>

namespace ZkglRend {

void TransformPointsByPalette(const float* source, int count, const std::int16_t* indices,
                              const ZK::Math::Matrix44* palette, float* destination)
{
    // Point i is the three floats at source plus 3i; it is moved by palette matrix indices[i] with
    // translation applied, and written to the same offset in destination.
    for (int i = 0; i < count; ++i) {
        ZK::Math::Vector3 point;
        std::memcpy(&point, source + 3 * i, sizeof point);
        ZK::Math::Vector3 moved;
        moved.SetTransformedPoint(&point, &palette[indices[i]]);
        std::memcpy(destination + 3 * i, &moved, sizeof moved);
    }
}

void TransformVectorsByPalette(const float* source, int count, const std::int16_t* indices,
                               const ZK::Math::Matrix44* palette, float* destination)
{
    for (int i = 0; i < count; ++i) {
        // w is 0, so the matrix's translation drops out, and only the first three components are
        // written back.
        ZK::Math::Vector4 direction = {source[3 * i], source[3 * i + 1], source[3 * i + 2], 0.0f};
        ZK::Math::Vector4::Transform(&direction, &palette[indices[i]], &direction);
        std::memcpy(destination + 3 * i, &direction, 3 * sizeof(float));
    }
}

void SkinVertices(const void* weightRecords, const ZK::Math::Matrix44* palette, std::uint32_t, std::uint32_t, int n4,
                  int n3, int n2, int n1, ZK::Math::Matrix44* destination)
{
    // The two unnamed word parameters are ignored; the weight records and the four counts go to
    // BlendSkinMatrices unchanged.
    BlendSkinMatrices(destination, weightRecords, palette, n4, n3, n2, n1);
}

void PackColour(const float colour[4], std::uint32_t* packed)
{
    // Each channel is scaled to 0..255 by truncation, and its low byte is kept. Alpha goes in the
    // top byte and blue in the bottom, so red 1 with alpha 1 gives 0xFFFF0000.
    const auto byte = [&](int c) { return static_cast<std::uint32_t>(TruncateToInt32(colour[c] * 255.0f)) & 0xFF; };
    *packed = byte(2) | byte(1) << 8 | byte(0) << 16 | byte(3) << 24;
}

void ScaleColourByAlpha(const float colour[4], float scaled[4])
{
    // Red, green and blue are premultiplied by alpha; the result's alpha is 0.
    const float alpha = colour[3];
    scaled[0] = colour[0] * alpha;
    scaled[1] = colour[1] * alpha;
    scaled[2] = colour[2] * alpha;
    scaled[3] = 0.0f;
}

} // namespace ZkglRend

void Vec4MulComponents(const float a[4], const float b[4], float product[4])
{
    // Each element is read before it is written, so product may be the same array as a or b.
    for (int i = 0; i < 4; ++i) product[i] = a[i] * b[i];
}

void CopyWord(const std::uint32_t* source, std::uint32_t* destination) { *destination = *source; }
