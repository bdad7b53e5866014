// The skater slots.
#include "cmn/ai/lines/SkaterSlots.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

// Each player pointer is paired with the position byte at the same index. SetSkaterSlot writes
// both, so they never drift apart.
constinit tPlayer* g_skaterSlots[kSkaterSlotCount] = {};
// All twelve positions start as kEmptySkaterPosition, so slots read as empty before
// ClearSkaterSlots is ever called. Zero would be a real position byte.
constinit std::uint8_t g_skaterSlotPositions[kSkaterSlotCount] = {
    kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition,
    kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition,
    kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition, kEmptySkaterPosition,
};

}  // namespace

void SetSkaterSlot(tPlayer* player, std::int32_t slot, std::uint8_t position)
{
    // Slots 0 to 5 belong to team 0 and 6 to 11 to team 1. The index is only checked in debug
    // builds.
    assert(slot >= 0 && slot < kSkaterSlotCount);
    g_skaterSlots[slot] = player;
    g_skaterSlotPositions[slot] = position;
}

tPlayer* GetSkaterSlot(std::int32_t slot)
{
    assert(slot >= 0 && slot < kSkaterSlotCount);
    return g_skaterSlots[slot];
}

std::uint8_t GetSkaterSlotPosition(std::int32_t slot)
{
    assert(slot >= 0 && slot < kSkaterSlotCount);
    return g_skaterSlotPositions[slot];
}

void ClearSkaterSlots()
{
    // Both arrays are reset together, keeping the empty player and empty position in step.
    std::fill(std::begin(g_skaterSlots), std::end(g_skaterSlots), nullptr);
    std::fill(std::begin(g_skaterSlotPositions), std::end(g_skaterSlotPositions), kEmptySkaterPosition);
}
