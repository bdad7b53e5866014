// CShotLaunch: the one record of the shot being launched (who shoots, how
// the aim was given, the aim and the eighth of the circle it falls in),
// filled when a puck carrier releases a shot. So far the record and the
// test of its aim kind.
#pragma once

#include <cstdint>

class CAIObject;

struct CShotLaunch {
    std::uint8_t valid;
    CAIObject* shooter;
    // 0 none; 1 a stored heading, 2 a heading computed towards the target.
    std::int32_t aimMode;
    float aimValue;
    // 0 to 7, -1 when not set.
    std::int32_t targetOctant;
    float launchHeading;
};

// The record, reached through this pointer.
extern CShotLaunch* g_shotLaunch;

// The valid flag set and aim mode 1.
bool IsValidWithKindOne(const CShotLaunch* record);
