// The reach of a move entry.
#include "cmn/ai/skatermoves/SkaterMove.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/tuning/AITuning.h"

// The reach is returned squared so it can be compared with squared distances. For example, a
// length of 100, a size factor of 1.2 and a distance factor of 2 give t = 120, a reach of 240 and
// a result of 57600.
float GetMoveDistanceSq(const CSkaterMove* record, const tCanSkate* actor)
{
    float t = 0.0f;
    switch (record->kind) {
    case 0:
    case 1:
    case 6:
    case 7:
        t = g_aiTuning.moveLength;
        break;
    case 5:
        t = g_aiTuning.moveSecondLength;
        break;
    default:
        break;
    }
    // Without an actor the length is not scaled.
    if (actor) t *= actor->GetSizeFactor();
    const float reach = g_aiTuning.moveDistanceFactor * t;
    return reach * reach;
}
