// The two-player chooser's match.
#include "cmn/anim/TwoPlayerChooser.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Handle.h"

#include <cmath>

namespace Dravo {
namespace {

// Ranges whose weight would exceed 2^16 count as none.
constexpr float kLeastRangeWeightBase = 0.0000152587890625f;
// The largest finite float, so the first finite cost beats it; it is also what inputs 6 and 7
// receive when no entry wins.
constexpr float kNoMatchCost = 3.4028235e38f;
// Three 4-byte floats per entry (x, z, heading), the size ReadCountedArray is given for each
// element.
constexpr std::uint32_t kTwoPlayerEntryBytes = 12;
constexpr std::int32_t kDistanceOutput = 6;
constexpr std::int32_t kAngleOutput = 7;

} // namespace

bool TwoPlayerChooser::Read(DataStream& stream, Database& database)
{
    if (!ReadChooserBody(stream, database)) return false;
    // The two ranges follow the base body; a short read of either fails the whole record.
    if (stream.ReadFloat(&angleRange_) != 4 || stream.ReadFloat(&distanceRange_) != 4) return false;
    // The angle cost scales as 1 / range; for example, a range of 0.5 gives weight 2. A range at
    // or below the threshold gives weight 0, so the angle is ignored.
    angleWeight_ = angleRange_ > kLeastRangeWeightBase ? 1.0f / angleRange_ : 0.0f;
    distanceSquare_ = distanceRange_ * distanceRange_;
    // The cost uses squared distance, so the weight inverts the squared range; for example, a
    // range of 2 gives a square of 4 and a weight of 0.25.
    distanceWeight_ = distanceSquare_ > kLeastRangeWeightBase ? 1.0f / distanceSquare_ : 0.0f;
    target_ = ReadHandle(stream, database);
    return ReadCountedArray(stream, entries_, kTwoPlayerEntryBytes, [&](Entry& entry) {
        return stream.ReadFloat(&entry.x) == 4 && stream.ReadFloat(&entry.z) == 4 &&
               stream.ReadFloat(&entry.heading) == 4;
    });
}

AnimNodeRecord* TwoPlayerChooser::Choose() const
{
    const float x0 = InputFloat(0);
    const float z0 = InputFloat(1);
    const float a0 = InputFloat(2);
    const float dx = InputFloat(3) - x0;
    const float dz = InputFloat(4) - z0;
    // This rotates the offset to the second player by the first player's heading; at a0 = 0, lx =
    // dx and lz = dz.
    const float lx = dx * std::cos(a0) + dz * std::sin(a0);
    const float lz = dz * std::cos(a0) - dx * std::sin(a0);
    const float relative = InputFloat(5) - a0;
    float best = kNoMatchCost;
    std::int32_t winner = -1;
    float winnerDistance = kNoMatchCost;
    float winnerAngle = kNoMatchCost;
    for (std::int32_t i = 0; i < entries_.Count(); ++i) {
        const Entry& entry = *entries_.At(i);
        const float d2 = (lx - entry.x) * (lx - entry.x) + (lz - entry.z) * (lz - entry.z);
        const float ad = std::fabs(relative - entry.heading);
        // For example, d2 = 4 at weight 0.25 plus ad = 0.5 at weight 2 gives 1 + 1 = 2.
        const float cost = d2 * distanceWeight_ + ad * angleWeight_;
        // The strict comparison keeps the earliest entry among equal costs.
        if (cost < best) {
            best = cost;
            winner = i;
            winnerDistance = d2;
            winnerAngle = ad;
        }
    }
    // These are written whether or not a child is returned.
    StoreInput(kDistanceOutput, winnerDistance);
    StoreInput(kAngleOutput, winnerAngle);
    const Record* target = target_ ? target_->GetNode(kNodeConductor) : nullptr;
    if (winner < 0 || !target) return nullptr;
    // The entry index selects the conductor's child at the same position.
    return MakeOption(static_cast<const Conductor*>(target)->GetChildren().Get(winner), 1.0f);
}

} // namespace Dravo
