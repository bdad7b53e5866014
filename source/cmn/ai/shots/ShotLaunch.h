// The shot launch: the one record of the shot a puck carrier is releasing
// (who shoots, how the aim was given, the aim, the eighth of the circle it
// falls in, the launch heading and speed), the step that fills it from the
// shooter's pending aim and hands the shot on, and two small tests of it and
// of the contextual-shot set-up.
#pragma once

#include "cmn/ai/lists/PlayerFloatArray.h"

#include <cstdint>

class CAIObject;
class tPlayer;
struct ShotSetUp;

struct CShotLaunch {
    std::uint8_t valid;
    CAIObject* shooter;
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
// Per team the angle a shot of the team may take instead of its own aim
// (radians; above 5 degrees it is taken).
extern CPlayerFloatArray g_teamShotAngles;

// Fills the record and starts the shot; the shooter's aim is consumed. The
// speed comes scaled by its caller (the value times 15).
void LaunchShot(tPlayer* shooter, std::int32_t shotWord, float speed, float factor);
// The record is valid with aim mode 1.
bool IsValidWithKindOne(const CShotLaunch* record);
// The set-up tracks the actor and is active.
bool IsTrackedActorActive(const ShotSetUp& setUp, const tPlayer* actor);
