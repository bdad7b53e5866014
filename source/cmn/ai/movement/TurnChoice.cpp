// The turn choice of the skaters.
#include "cmn/ai/movement/TurnChoice.h"

#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// The glide turn speed is multiplied by this to give feet.
constexpr float kTurnChoiceFeet = 48.0f;
// The bounds, in degrees, on the relative heading: from here up to kTurnChoiceBehind turns +45,
// and from there up to kTurnChoiceBackTo turns -45.
constexpr float kTurnChoiceBackFrom = 110.0f;
constexpr float kTurnChoiceBehind = 180.0f;
constexpr float kTurnChoiceBackTo = 250.0f;
// Until this many ticks have passed since the face-off record's time, the third sector table is
// used.
constexpr std::int32_t kTurnChoiceFaceoffTicks = 9;
constexpr float kTurnChoiceDeepEnd = 3744.0f;
// The codes ClassifySector answers for the front lane and for behind; 1 to 4 are the side sectors.
constexpr std::int32_t kSectorFront = 0;
constexpr std::int32_t kSectorBehind = 4;

}  // namespace

void ChooseTurnDirection(const tThinkingBiped* actor, const ZK::Math::Vector3& target, std::int32_t mode,
                         CAngle* turn, float* speed)
{
    *speed = g_aiTuning.glideTurnSpeed * kTurnChoiceFeet;
    // For example, f = 150 turns +45 degrees and f = 200 turns -45; f = 90 turns by the hand test
    // in mode 0 and by nothing in any other mode.
    const float f = RadToDeg(RelativeHeadingTo(actor, target));
    if (f > kTurnChoiceBackFrom && f < kTurnChoiceBehind)
        *turn = kAngle45Degrees;
    else if (f >= kTurnChoiceBehind && f < kTurnChoiceBackTo)
        *turn = kAngle315Degrees;
    else if (mode == 0)
        *turn = actor->HandTest() ? kAngle315Degrees : kAngle45Degrees;
    else
        *turn = kZeroAngle;
}

void TurnSectors(TurnSectorRecord* record, const tThinkingBiped*, float heading)
{
    // Without a puck, the sectors are measured from the origin.
    record->puck = g_aiPuck ? g_aiPuck->GetBody()->GetPosition() : ZK::Math::Vector3{};
    record->heading = heading;
    std::int32_t table = 2;
    // For example, a frame counter of 100 and a face-off time of 95 give a difference of 5, which
    // is not above 9, so table 2 stays.
    if (g_matchRecord.frameCounter - g_matchAIGlobals.faceoff.time > kTurnChoiceFaceoffTicks)
        table = IsInFrontCone(record, heading) ? 0 : 1;
    record->table = &g_aiTuning.turnSectors[table];
    // The normal of the heading (sin h, cos h) in the ice plane.
    const float half = 0.5f * record->table->width;
    // For example, a heading of 0 with a width of 200 gives nx = 100 and nz = 0, so the side
    // points lie at puck.x ± 100.
    const float nx = CosF(heading) * half;
    const float nz = -SinF(heading) * half;
    record->sidePoints[0] = {record->puck.x + nx, record->puck.y, record->puck.z + nz};
    record->sidePoints[1] = {record->puck.x - nx, record->puck.y, record->puck.z - nz};
}

std::int32_t ClassifySector(const TurnSectorRecord* record, const ZK::Math::Vector3& point)
{
    const float hx = SinF(record->heading), hz = CosF(record->heading);
    const ZK::Math::Vector3& a = record->sidePoints[0];
    const ZK::Math::Vector3& b = record->sidePoints[1];
    const ZK::Math::Vector3& puck = record->puck;
    // Inside the lane: the point lies on the other side of each side line
    // (drawn along the heading) than the lane's outside.
    const bool insideA = CrossXZ(hx, hz, point.x - a.x, point.z - a.z) > 0.0f;
    const bool insideB = CrossXZ(hx, hz, point.x - b.x, point.z - b.z) < 0.0f;
    // A positive dot product with the heading direction means the point lies in front of the puck.
    const bool ahead = hx * (point.x - puck.x) + hz * (point.z - puck.z) > 0.0f;
    if (insideA && insideB && ahead) return kSectorFront;
    // Magnitude folds the difference to [0, pi], so both sides share one table, in degrees.
    const float angle = CAngle(HeadingTo(puck, point) - record->heading).Magnitude() * ZK::Math::kRadiansToDegrees;
    const TurnSectorTable& table = *record->table;
    if (angle >= table.limit.centre + 0.5f * table.limit.width) return kSectorBehind;
    for (std::int32_t i = 0; i < 4; ++i)
        if (table.sectors[i].centre + 0.5f * table.sectors[i].width > angle) return 1 + i;
    return kSectorBehind;
}

bool IsInFrontCone(const TurnSectorRecord* record, float angle)
{
    const float z = record->puck.z;
    // Outside the deep ends the cone never applies.
    if (AbsF(z) < kTurnChoiceDeepEnd) return false;
    const float s = SinF(angle), c = CosF(angle);
    // z*c <= 0 means the heading's z part points back towards centre ice. For example, z = 4000
    // and an angle of 90 degrees give s = 1 and c = 0, which answers true.
    return z * c <= 0.0f && AbsF(s) >= AbsF(c);
}
