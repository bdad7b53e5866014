// CWorldObjectTable: the slots of the loose objects that stand for a part of
// an actor, such as a player's helmet knocked off in a fight. So far the
// slots themselves and who holds each; the objects come with the debris.
#pragma once

#include <cstdint>

class CAIObject;

class CWorldObjectTable {
public:
    static constexpr std::int32_t kSlotCount = 3;

    // The first free slot, now held for the actor; -1 when all are held.
    static std::int32_t Acquire(CAIObject* actor);
    // Frees the slot; -1 is ignored.
    static void Release(std::int32_t index);
    // Null for a free slot.
    static CAIObject* GetHolder(std::int32_t index);
    // Every slot free, as at match start.
    static void Clear();
};
