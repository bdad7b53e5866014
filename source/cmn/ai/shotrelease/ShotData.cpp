// The start of a shot.
#include "cmn/ai/shotrelease/ShotData.h"

#include "cmn/ai/match/MatchRecord.h"

// The one shared record of the latest shot started; each StartShot call overwrites all of it.
ShotData g_shotData = {};

void StartShot(const CAIObject* shooter, std::int32_t aimMode, std::int32_t shotWord, float speed, float factor)
{
    g_shotData = {shooter, aimMode, shotWord, speed, factor, g_matchRecord.frameCounter};
}
