// The shot data: what the start of a shot hands to the shot release, and
// when the shot started.
#pragma once

#include <cstdint>

class CAIObject;

struct ShotData {
    const CAIObject* shooter;
    std::int32_t aimMode;
    std::int32_t shotWord;
    float speed;
    float factor;
    // The match record's frame counter at the start.
    std::int32_t startFrame;
};

extern ShotData g_shotData;

// Starts a shot of the shooter: the shot data takes the shot and the time.
void StartShot(const CAIObject* shooter, std::int32_t aimMode, std::int32_t shotWord, float speed, float factor);
