// The skater-in-the-offensive-zone condition.
#include "cmn/ai/skatertree/IsSkaterInTheOffZone.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/rink/RinkGeometry.h"

float IsSkaterInTheOffZone::Evaluate(const tCanSkate* actor) const
{
    const PlayerAI* record = actor->GetPlayerAI();
    return record && record->GetOwnFrameZ() > kBlueLineDepth ? 1.0f : 0.0f;
}
