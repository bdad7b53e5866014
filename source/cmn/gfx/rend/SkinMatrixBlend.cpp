// Blending skinning matrices, the plain path: the processor features select
// no other.
#include "cmn/gfx/rend/SkinMatrixBlend.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace ZkglRend {

// Takes the groups in the order n1, n2, n3, n4, whatever the parameter order, reading 16 bytes and
// writing one matrix per record. So destination needs room for n1 + n2 + n3 + n4 matrices, and
// bones counts up with each group.
void BlendSkinMatrices(ZK::Math::Matrix44* destination, const void* weightRecords, const ZK::Math::Matrix44* palette,
                       int n4, int n3, int n2, int n1)
{
    const auto* record = static_cast<const std::uint8_t*>(weightRecords);
    int bones = 1;
    for (const int count : {n1, n2, n3, n4}) {
        for (int i = 0; i < count; ++i, record += 16, ++destination) {
            float weights[4];
            std::uint32_t bits[4];
            // The same 16 bytes are read twice: as floats for the weights and as words whose low
            // byte picks the palette entry.
            std::memcpy(weights, record, 16);
            std::memcpy(bits, record, 16);
            // A one-bone record copies its bone's matrix, and its weight is not applied.
            if (bones == 1) {
                *destination = palette[bits[0] & 0xFF];
                continue;
            }
            ZK::Math::Matrix44::Scale(&palette[bits[0] & 0xFF], weights[0], destination);
            for (int b = 1; b < bones; ++b) {
                ZK::Math::Matrix44 weighted;
                ZK::Math::Matrix44::Scale(&palette[bits[b] & 0xFF], weights[b], &weighted);
                ZK::Math::Matrix44::AddInPlace(destination, &weighted);
            }
        }
        ++bones;
    }
}

} // namespace ZkglRend
