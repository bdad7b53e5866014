// The lane test.
#include "cmn/ai/skaterplay/LaneTest.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/playerai/PlayerAI.h"

bool PassesLaneTest(const tCanSkate* actor, float depth, float width)
{
    const PlayerAI* record = actor->GetPlayerAI();
    // The test is strict: a player exactly at depth + width fails.
    return record && record->GetOwnFrameZ() > depth + width;
}
