// The skaters' pending moves.
#include "cmn/ai/skaterplay/PendingMove.h"

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/tables/ActorTables.h"

namespace {

// One record per player slot of both teams, indexed directly by the actor's slot number.
PendingMove g_pendingMoves[2 * kTeamPlayerCount] = {};

}  // namespace

PendingMove* GetPendingMove(const CAIObject* actor)
{
    // A null actor, a non-skater or a slot past the array gives null, so callers must check before
    // writing.
    if (!actor || actor->GetKind() != kActorKindSkater || actor->GetSlot() >= 2 * kTeamPlayerCount) return nullptr;
    return &g_pendingMoves[actor->GetSlot()];
}

// The record must not be null: it is written through without a check.
void ClearPendingMove(PendingMove* move) { *move = PendingMove{-1, 0, 0.0f}; }

void ClearPendingMoves()
{
    for (PendingMove& move : g_pendingMoves) ClearPendingMove(&move);
}
