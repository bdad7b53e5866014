// The puck-in-the-defensive-zone condition.
#include "cmn/ai/skatertree/IsThePuckInTheDefZone.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"

float IsThePuckInTheDefZone::Evaluate(const tThinkingBiped* actor) const
{
    const tNet* own = actor->GetOwnNet();
    if (!own || !g_aiPuck) return 0.0f;
    // Multiplying by the side of the own net makes depth towards that net positive: e.g. an own
    // net at z -4000 and the puck at z -2000 give 2000, above 1324, so 1.
    const float side = SignF(own->GetBody()->GetPosition().z);
    return side * g_aiPuck->GetBody()->GetPosition().z > kBlueLineDepth ? 1.0f : 0.0f;
}
