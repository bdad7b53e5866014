// Players leaving the ice.
#include "cmn/ai/lines/Bench.h"

#include "cmn/ai/actors/Player.h"

namespace {

// The value both per-play bytes take when the player leaves the ice.
constexpr std::uint8_t kPerPlayByteOffIce = 255;

}  // namespace

void ReturnPlayerToBench(tPlayer* player)
{
    // Going to the bench is the box's byte change plus the release of the render record. A boxed
    // player keeps his render record.
    SendToPenaltyBox(player);
    player->SetRenderRecord(nullptr);
}

void SendToPenaltyBox(tPlayer* player) { player->SetPerPlayBytes(kPerPlayByteOffIce, kPerPlayByteOffIce); }
