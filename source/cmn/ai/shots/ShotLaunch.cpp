// The shot launch.
#include "cmn/ai/shots/ShotLaunch.h"

#include "cmn/ai/actors/Skater.h"
#include "cmn/ai/contextualshot/ShotSetUp.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/shotrelease/ShotData.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// The bit of a team's settings word that lets an aim-mode-1 shot at a target spot record its
// octant.
constexpr std::uint32_t kTeamSettingAimDisplay = 0x400;
// Marks the shooter and his nearest opponent for the rest of the play.
constexpr std::uint8_t kPerPlayCodeShot = 5;

// Starts not valid, with no shooter and no octant.
CShotLaunch g_shotLaunchRecord = {0, nullptr, 0, 0.0f, -1, 0.0f, 0};
// The storage behind g_teamShotAngles, one entry for each of teams 0 and 1.
float g_teamShotAngleEntries[2] = {};

}  // namespace

CShotLaunch* g_shotLaunch = &g_shotLaunchRecord;
CPlayerFloatArray g_teamShotAngles(g_teamShotAngleEntries, 2);

void LaunchShot(tPlayer* shooter, std::int32_t shotWord, float speed, float factor)
{
    CShotLaunch& launch = *g_shotLaunch;
    // Reset first, so a mode-1 shot without a target spot or without the settings bit leaves -1.
    launch.targetOctant = -1;
    launch.shooter = shooter;
    launch.aimMode = shooter->GetAimMode();
    launch.aimValue = shooter->GetAimValue();
    const std::int32_t team = shooter->GetTeam();
    if (launch.aimMode == 1) {
        // The launch heading stays as it was.
        if (shooter->GetTargetSpot() >= 0 && (GetTeamSettingsWord(team) & kTeamSettingAimDisplay) != 0) {
            launch.targetOctant = GetRecordHeadingOctant(launch.aimValue);
        }
    } else {
        const float teamAngle = g_teamShotAngles.Get(team);
        // The angle must exceed 5 degrees, and a goalie never takes it.
        if (teamAngle > kAngle5Degrees.Value() && shooter->GetKind() != kActorKindGoalie) {
            launch.targetOctant = GetRecordHeadingOctant(teamAngle);
            launch.launchHeading = teamAngle;
            // Taking one team's angle clears both teams' angles.
            g_teamShotAngles.Set(0, 0.0f);
            g_teamShotAngles.Set(1, 0.0f);
            shooter->SetPerPlayCode(kPerPlayCodeShot);
            // Only skaters get here: the goalie never takes the team's angle.
            if (tSkater* opponent = static_cast<tSkater*>(shooter)->FindNearestOpponentSkater()) {
                opponent->SetPerPlayCode(kPerPlayCodeShot);
            }
            // The scaling applies only when the team angle is taken.
            speed *= g_aiTuning.shotSpeedScale;
        } else {
            launch.targetOctant = GetRecordHeadingOctant(launch.aimValue);
            launch.launchHeading = launch.aimValue;
        }
    }
    // StartShot receives the aim mode copied above and the speed after any scaling.
    StartShot(shooter, launch.aimMode, shotWord, speed, factor);
    // The aim is cleared only after it has been copied into the record, so the next launch sees no
    // stale aim.
    shooter->SetAim(0, WrapAngle(0.0f));
    shooter->GetInteractionRecord()->shotLaunched = 1;
}

bool IsValidWithKindOne(const CShotLaunch* record) { return record->valid != 0 && record->aimMode == 1; }

bool IsTrackedActorActive(const ShotSetUp& setUp, const tPlayer* actor)
{
    return setUp.trackedActor == actor && setUp.active != 0;
}
