// Goalie and special play's match calls (places only, as yet, but the play
// states' step and the team counts).
#include "cmn/ai/goalie/GoaliePlay.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamLineup.h"

#include <cstdint>

// These bodies are empty, so calling them has no effect.
void CreateGoaliePlayRecord() {}
void LoadFeetMatchTable() {}
void ResetPlayStateRecords() {}
void CreateContextualShots() {}
void SetUpGoalieHelpers() {}

// Counts on-ice places whose player stands strictly farther than limit from the puck in the ice
// plane, comparing squared distances. No lineup, puck or puck body gives 0, and places without a
// player or a body are skipped.
int CountTeamPlayers(int team, float limit)
{
    const CTeamLineup* lineup = GetTeamLineup(team);
    const CAIObject* puck = g_aiActorSlotTable[kPuckSlot];
    if (!lineup || !puck || !puck->GetBody()) return 0;
    const ZK::Math::Vector3& at = puck->GetBody()->GetPosition();
    int count = 0;
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        const tPlayer* player = lineup->GetPlayer(place);
        if (player && player->GetBody() && ActorDistanceSqToPointXZ(player, at) > limit * limit) ++count;
    }
    return count;
}
// Only forwards to UpdatePlayState.
void PlayStateStep() { UpdatePlayState(); }
void ActorFrame() {}
void PadKeyBindingStep() {}

namespace PhysicsWorld {

void Update() {}

} // namespace PhysicsWorld

namespace GoaliePlayRecord {

void FirstStep() {}
void Step() {}

} // namespace GoaliePlayRecord
