// Teardown of the match physics object.
#include "cmn/ai/records/MatchPhysicsTeardown.h"

#include "cmn/ai/goalie/MatchPhysics.h"
#include "cmn/core/VorMemory.h"

void DestroyMatchPhysicsObject()
{
    if (g_matchPhysics) {
        g_matchPhysics->~MatchPhysics();
        MemFree(g_matchPhysics);
    }
    g_matchPhysics = nullptr;
}
