// The loose objects' slots.
#include "cmn/ai/bodies/WorldObjectTable.h"

#include <cassert>

namespace {

// Shared by every static method; a null entry marks a free slot, so Acquire with a null actor
// leaves its slot free.
CAIObject* g_worldObjectHolders[CWorldObjectTable::kSlotCount] = {};

}  // namespace

std::int32_t CWorldObjectTable::Acquire(CAIObject* actor)
{
    // Scans from slot 0, so freed low slots are reused first.
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        if (g_worldObjectHolders[i]) continue;
        g_worldObjectHolders[i] = actor;
        return i;
    }
    return -1;
}

void CWorldObjectTable::Release(std::int32_t index)
{
    // Acquire answers -1 when full, so its result can be released without a check.
    if (index == -1) return;
    assert(index >= 0 && index < kSlotCount);
    g_worldObjectHolders[index] = nullptr;
}

CAIObject* CWorldObjectTable::GetHolder(std::int32_t index)
{
    assert(index >= 0 && index < kSlotCount);
    return g_worldObjectHolders[index];
}

void CWorldObjectTable::Clear()
{
    for (CAIObject*& holder : g_worldObjectHolders) holder = nullptr;
}
