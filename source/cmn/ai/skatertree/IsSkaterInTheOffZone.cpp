// The skater-in-the-offensive-zone condition.
#include "cmn/ai/skatertree/IsSkaterInTheOffZone.h"

#include "cmn/ai/playerai/PlayerAI.h"

float IsSkaterInTheOffZone::Evaluate(const tCanSkate* actor) const
{
    // The blue-line test decides alone, turned into the 1 or 0 the tree weighs.
    return IsBeyondAttackingBlueLine(actor) ? 1.0f : 0.0f;
}
