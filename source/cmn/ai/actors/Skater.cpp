// The skaters.
#include "cmn/ai/actors/Skater.h"

#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamLineup.h"

#include <new>

// The nothrow new leaves the machine null when allocation fails, instead of throwing out of the
// constructor.
tSkater::tSkater(std::uint8_t slot) : tPlayer(slot), shootMachine_(new (std::nothrow) CShootMachine(this))
{
    kind_ = kActorKindSkater;
}

tSkater* tSkater::FindNearestOpponentSkater() const
{
    // Any team byte other than 0 searches team 0's lineup.
    const CTeamLineup* lineup = GetTeamLineup(GetTeam() == 0 ? 1 : 0);
    if (!lineup) return nullptr;
    tSkater* nearest = nullptr;
    float nearestDistanceSq = 0.0f;
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        tPlayer* player = lineup->GetPlayer(place);
        if (!player || player->GetKind() != kActorKindSkater) continue;
        const float distanceSq = ActorDistanceSqXZ(this, player);
        // !nearest admits the first skater despite the 0 start value; the strict less-than keeps
        // the first of equal distances.
        if (!nearest || distanceSq < nearestDistanceSq) {
            nearest = static_cast<tSkater*>(player);
            nearestDistanceSq = distanceSq;
        }
    }
    return nearest;
}
