// The vertex grid of a goal net's model.
#include "cmn/ai/net/NetModelGrid.h"

#include <cassert>

namespace {

// Rows 24 apart put row 0 at y = 0 and row 8 at 192. The posts sit at x = ±144 and z = 24, the
// back corners at x = ±120.
constexpr float kNetGridRowHeight = 24.0f;
constexpr float kNetGridPostX = 144.0f;
constexpr float kNetGridBackX = 120.0f;
constexpr float kNetGridMouthZ = 24.0f;
constexpr float kNetGridFootDepth = 160.0f;
constexpr float kNetGridTopDepth = 88.0f;
// Columns 0-4 run along the -x side, 4-12 across the back, 12-16 along the
// +x side.
constexpr std::int32_t kNetGridBackStart = 4;
constexpr std::int32_t kNetGridBackEnd = 12;

}  // namespace

NetModelGrid::NetModelGrid()
{
    for (std::int32_t r = 0; r < kRows; ++r) {
        const float y = kNetGridRowHeight * static_cast<float>(r);
        // The back's depth falls linearly from 160 to 88, so row 0 puts the back at z = 184, row 4
        // at 148 and row 8 at 112.
        const float backZ = kNetGridMouthZ + kNetGridFootDepth -
                            (kNetGridFootDepth - kNetGridTopDepth) * static_cast<float>(r) / (kRows - 1);
        for (std::int32_t c = 0; c < kColumns; ++c) {
            float x;
            float z = backZ;
            if (c < kNetGridBackStart) {
                // On each side, t runs from 0 at the post to 1 at the back corner. Columns 4 and
                // 12 therefore land exactly on the back's values.
                const float t = static_cast<float>(c) / kNetGridBackStart;
                x = -kNetGridPostX + (kNetGridPostX - kNetGridBackX) * t;
                z = kNetGridMouthZ + (backZ - kNetGridMouthZ) * t;
            } else if (c > kNetGridBackEnd) {
                const float t = static_cast<float>(kColumns - 1 - c) / kNetGridBackStart;
                x = kNetGridPostX - (kNetGridPostX - kNetGridBackX) * t;
                z = kNetGridMouthZ + (backZ - kNetGridMouthZ) * t;
            } else {
                // The back's nine columns are 30 apart, from x = -120 to 120.
                const float t = static_cast<float>(c - kNetGridBackStart) / (kNetGridBackEnd - kNetGridBackStart);
                x = -kNetGridBackX + 2.0f * kNetGridBackX * t;
            }
            vertices_[r][c] = {x, y, z};
        }
    }
}

ZK::Math::Vector3& NetModelGrid::Vertex(std::int32_t row, std::int32_t column)
{
    // Checked only when NDEBUG is not defined.
    assert(row >= 0 && row < kRows && column >= 0 && column < kColumns);
    return vertices_[row][column];
}

const ZK::Math::Vector3& NetModelGrid::Vertex(std::int32_t row, std::int32_t column) const
{
    assert(row >= 0 && row < kRows && column >= 0 && column < kColumns);
    return vertices_[row][column];
}

void NetModelGrid::Refresh()
{
    // Without a view, nothing happens.
    if (view_) view_->RefreshNetModel(*this);
}
