// The shot launch: the one record of the shot a puck carrier is releasing
// (who shoots, how the aim was given, the aim, the eighth of the circle it
// falls in, the launch heading and speed). So far the record and the test
// of its aim kind.
#pragma once

#include <cstdint>

class tPlayer;

struct CShotLaunch {
    std::uint8_t valid;
    const tPlayer* shooter;
    // Copied from the shooter: 0 none, 1 a stored heading, 2 a heading
    // towards the target.
    std::int32_t aimMode;
    float aimValue;
    // 0 to 7; -1 when not set.
    std::int32_t targetOctant;
    float launchHeading;
    // Quarter-inches per AI step, as the shot speed helpers work it out.
    std::int16_t shotSpeed;
};

// The record of the current shot; always points at a record.
extern CShotLaunch* g_shotLaunch;

// The record is valid with aim mode 1.
bool IsValidWithKindOne(const CShotLaunch& launch);
