// The replay form of a weighted node.
#include "cmn/anim/AnimNodeRecord.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Handle.h"

#include "cmn/core/ByteOrder.h"

namespace {

constexpr std::uint32_t kPackedWeightBits = 0x7FFF;
constexpr std::uint32_t kPackedFractionBits = 0xFFFF;

// x scaled onto 0..limit, truncated; out-of-range values (and NaN) are held
// to the field so they cannot spill into the next.
std::uint32_t PackedField(float x, std::uint32_t limit)
{
    const float scaled = x * static_cast<float>(limit);
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= static_cast<float>(limit)) return limit;
    return static_cast<std::uint32_t>(scaled);
}

} // namespace

std::int32_t PackNodeRecord(const AnimNodeRecord& node, std::uint8_t* out)
{
    StoreLE32(out, node.animation ? node.animation->GetId() : 0);
    const std::uint32_t word = (node.mirror ? 1u : 0u) | (PackedField(node.combinedWeight, kPackedWeightBits) << 1) |
                               (PackedField(node.parameterFraction, kPackedFractionBits) << 16);
    StoreLE32(out + 4, word);
    return kPackedNodeSize;
}

std::int32_t UnpackNodeRecord(const std::uint8_t* bytes, AnimNodeRecord& node, Dravo::Database& database)
{
    node.animation = database.FindHandle(LoadLE32(bytes));
    const std::uint32_t word = LoadLE32(bytes + 4);
    node.chooser = nullptr;
    node.mirror = (word & 1) != 0;
    node.weight = node.combinedWeight = static_cast<float>((word >> 1) & kPackedWeightBits) / 32767.0f;
    node.timeFraction = node.parameterFraction = static_cast<float>(word >> 16) / 65535.0f;
    return kPackedNodeSize;
}
