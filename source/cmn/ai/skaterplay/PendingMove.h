// The pending move of a skater: what a move under way asks of the animation
// that plays it, the frame it ends at (-1 none), the frame from which its
// blend is over and its flags. Skaters only, one record per player slot.
#pragma once

#include <cstdint>

class CAIObject;

// A puck carrier may steer during the move.
inline constexpr std::uint8_t kPendingMoveCarrierSteers = 0x04;

struct PendingMove {
    std::int8_t endFrame;
    std::uint8_t flags;
    float blendFrame;
};

// The record of a skater (kind 0); null for anyone else.
PendingMove* GetPendingMove(const CAIObject* actor);
// No move: end frame -1, no flags, blend frame 0.
void ClearPendingMove(PendingMove* move);
// Every skater's record cleared.
void ClearPendingMoves();
