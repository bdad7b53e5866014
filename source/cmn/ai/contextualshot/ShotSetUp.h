// The contextual-shot set-up as the shot launch reads it: the actor it
// tracks and whether it is active.
#pragma once

#include <cstdint>

class CAIObject;

struct ShotSetUp {
    const CAIObject* trackedActor;
    std::int32_t active;
};
