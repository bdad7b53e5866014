// CSkaterMove: one entry of a skater's move table (shots, pickups,
// receptions), made from the move tables of the animation database at match
// start; and the reach within which an entry can be taken. So far the fields
// that the move selection reads.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class tCanSkate;

// Entry kinds as the selection reads them; the kind is also the move type
// that the reach depends on.
inline constexpr std::int32_t kMoveKindKeyed = 0;
inline constexpr std::int32_t kMoveKindRanked = 1;
inline constexpr std::int32_t kMoveCategoryCount = 15;
// Flag bit 0: starting the move takes over the actor's control.
inline constexpr std::uint32_t kMoveTakesControl = 0x1;

struct CSkaterMove {
    std::int32_t kind;
    std::int32_t animation;
    // Ranked entries only; -1 or below is unranked.
    std::int8_t rank;
    // Eligible only for requests whose level limit is above it.
    std::int8_t level;
    // The tie-break within a category; for pickups also the move's end frame.
    std::int8_t order;
    // The target's offset from the actor for each hand: [0] hand bit 1,
    // [1] hand bit 0 (role zero).
    ZK::Math::Vector3 offsets[2];
    // 0-14: the entry's move condition.
    std::int32_t category;
    std::int32_t key;
    std::uint32_t flags;
};

// An array of entry pointers.
struct MoveTable {
    CSkaterMove* const* entries;
    std::int32_t count;
};

// (k t)^2: t the move length for move types 0, 1, 6 and 7, the second length
// for type 5, 0 otherwise, times the actor's scale when an actor is given;
// k the distance factor.
float GetMoveDistanceSq(const CSkaterMove* record, const tCanSkate* actor);
