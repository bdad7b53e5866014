// The puck-carrier calls of the puck's possession.
#include "cmn/ai/skaterplay/PuckCarrier.h"

#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/tables/ActorTables.h"

void ReleasePuckFromCarrier(CAIObject*, bool)
{
    if (g_aiPuck) g_aiPuck->SetCarrier(-1);
}

std::int32_t TryStickHandlingCheck(tCanSkate*) { return 0; }
