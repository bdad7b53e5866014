// The on-ice places of a team's line-up.
#include "cmn/ai/team/TeamLineup.h"

#include "cmn/ai/actors/Player.h"

#include <cassert>

namespace {

// A null player is not a goalie.
bool IsGoalie(const tPlayer* player) { return player && player->GetKind() == kActorKindGoalie; }

}  // namespace

void CTeamLineup::ClearOnIce()
{
    onIceCount_ = 0;
    // Only the on-ice places are cleared; entries before kFirstOnIceEntry stay as they are.
    for (std::int32_t place = 0; place < kOnIcePlaces; ++place) entries_[kFirstOnIceEntry + place] = nullptr;
}

void CTeamLineup::SetOnIcePlayer(tPlayer* player, std::int32_t place)
{
    assert(place >= 0 && place < kOnIcePlaces);
    tPlayer*& entry = entries_[kFirstOnIceEntry + place];
    const bool extraOverGoalie = place == kOnIcePlaces - 1 && IsGoalie(entry);
    // The count grows only for a non-goalie placed anywhere but place 0, into an empty place, or
    // into the last place over a goalie. Replacing a skater or removing one never lowers it.
    if (player && !IsGoalie(player) && place != 0 && (!entry || extraOverGoalie)) ++onIceCount_;
    entry = player;
}
