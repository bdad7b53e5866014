// The shot helpers.
#include "cmn/ai/shots/ShotHelpers.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/contacts/InteractionPoint.h"
#include "cmn/ai/geometry/ContactGeometry.h"
#include "cmn/ai/goalie/GoalieSectorRecord.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/tactics/StrongSide.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cassert>
#include <cmath>

namespace {

constexpr const char* kShotSpeedSource = "source/cmn/ai/cshoot";
// ComputeSlapShotSpeed reads this type's tuning speed at index type - 1, so index 1 of
// shotSpeedByType.
constexpr std::int32_t kSlapShotType = 2;

// The spread of a shot's speed: (draw / 100) x 0.5 above the lowest share.
constexpr float kShotSpeedLowestShare = 0.75f;
// With the 0.5 spread per draw, a slap shot starts from half its base speed where other types
// start from three quarters.
constexpr float kSlapShotSpeedLowestShare = 0.5f;

// The net mouth in front of the goal line.
constexpr float kNetMouthHalfWidth = 144.0f;
constexpr float kNetMouthDepth = 192.0f;

// HeadingToFarCorner aims at this depth, signed as the actor's z.
constexpr float kShotFarCornerZ = 4464.0f;
// Just wide of a post, seen from the goal line.
constexpr float kWideOfPostX = 192.0f;

// The draw picks the share above the lowest. For example, a draw of 40 with share 0.75 gives 0.2 +
// 0.75 = 0.95; with a motion factor of 1 and a base of 80 mph, that is 0.95 x 80 x 2.3466666 =
// 178.35, kept as 178.
std::int32_t ShotSpeedFromDraw(float base, float lowestShare, const tPlayer* shooter)
{
    const std::int32_t r = AIRand(100, kShotSpeedSource);
    const float speed = (static_cast<float>(r) * 0.01f * 0.5f + lowestShare) * ShotMotionFactor(shooter) * base *
                        kMphToStepSpeed;
    const std::int32_t truncated = TruncToInt(speed);
    // The speed is stored as well as returned, so ShotSpeedTerm later rates the most recently
    // computed speed.
    g_shotLaunch->shotSpeed = static_cast<std::int16_t>(truncated);
    return truncated;
}

// A shot may rise to clear the glass, but only to the top of the boards
// where it flies at the benches' side board near centre ice.
constexpr float kShotLiftHeight = 552.0f;
// The length of the test segment laid from the puck along the heading.
constexpr float kShotLiftReach = 9600.0f;
// Half the length of the side-board stretch tested, centred on z = 0.
constexpr float kShotLiftBenchZ = 1680.0f;
// Taken off the launch speed so the apex stays just under the allowed height.
constexpr float kShotLiftMargin = 1.6f;

// A negative sector, or one from 3 to 6 or above 7, is not a front sector.
bool IsFrontSector(std::int32_t sector) { return sector >= 0 && (sector <= 2 || sector == 7); }

}  // namespace

// The velocity is dotted with (sine, cosine) of the launch heading in x-z, so heading 0 points
// along +z. Skating along the heading at the reference speed gives 1.0, standing still gives 0.9,
// and skating directly away at that speed gives 0.8.
float ShotMotionFactor(const tPlayer* shooter)
{
    float sine = 0.0f, cosine = 0.0f;
    SinCosF(g_shotLaunch->launchHeading, &sine, &cosine);
    const ZK::Math::Vector3& v = shooter->GetBody()->GetVelocity();
    const float along = v.x * sine + v.z * cosine;
    const float reference =
        g_aiTuning.ChoreoSkatingCPUTeamBaseSpeedMod(shooter->GetTeam()) + g_aiTuning.shotSpeedFactor;
    return 0.9f + 0.1f * along / reference;
}

std::int32_t ComputeShotSpeed(std::int32_t type, const tPlayer* shooter)
{
    // For a type outside 1-3 the base is 0 and the speed is 0, yet the draw still runs, so the
    // random sequence advances as for any other shot.
    const float base = type >= 1 && type <= 3 ? g_aiTuning.shotSpeedByType[type - 1] : 0.0f;
    return ShotSpeedFromDraw(base, kShotSpeedLowestShare, shooter);
}

std::int32_t ComputeSlapShotSpeed(const tPlayer* shooter)
{
    return ShotSpeedFromDraw(g_aiTuning.shotSpeedByType[kSlapShotType - 1], kSlapShotSpeedLowestShare, shooter);
}

// A vertical launch speed v rises to height h when v^2 = 2 g h. With a gravity of 1 and the 552
// height, the limit is sqrt(1104) - 1.6, about 31.6. A smaller lift passes through unchanged.
float CapShotLift(float heading, float lift)
{
    assert(g_aiPuck);
    const ZK::Math::Vector3& puck = g_aiPuck->GetBody()->GetPosition();
    float sine = 0.0f, cosine = 0.0f;
    SinCosF(heading, &sine, &cosine);
    // Only x and z matter to the segment test; the puck's height is carried along.
    const ZK::Math::Vector3 far{puck.x + kShotLiftReach * sine, puck.y, puck.z + kShotLiftReach * cosine};
    const float boardX = g_rinkDimensions.xMax;
    float height = kShotLiftHeight;
    // Only a shot whose far end lies on the positive-x side is tested against the board at xMax,
    // between z = -1680 and 1680.
    if (far.x > 0.0f && SegmentsIntersectXZ(puck, far, ZK::Math::Vector3{boardX, 0.0f, -kShotLiftBenchZ},
                                            ZK::Math::Vector3{boardX, 0.0f, kShotLiftBenchZ})) {
        height = kBoardHeight;
    }
    // The tuning keeps gravity as a positive fall per step squared.
    const float limit = std::sqrt(2.0f * g_aiTuning.gravity * height) - kShotLiftMargin;
    return MinF(lift, limit);
}

bool IsInNetMouth(float x, float z)
{
    return x > -kNetMouthHalfWidth && x < kNetMouthHalfWidth && z >= 0.0f && z < kNetMouthDepth;
}

std::int32_t GetShotSectorForGoalie(const ZK::Math::Vector3& point, const tCanSkate* goalie, bool strict)
{
    ZK::Math::Vector3 p = point;
    if (!goalie->AttacksPositiveEnd()) p.z = -p.z;
    // p has been flipped into the frame of a goalie attacking the positive end, so one octant
    // numbering serves both teams.
    const std::int32_t s = GetOctantToPoint(goalie, p);
    if (!strict) return s;
    if (!IsFrontSector(s)) return kNoShotSector;
    // Team 1 reads record 1; any other team reads record 0.
    const GoalieSectorRecord& record = g_goalieSectorRecords[goalie->GetTeam() == 1 ? 1 : 0];
    // A sector blocked in either of the two words is refused.
    if ((record.blockedSectors[0] | record.blockedSectors[1]) & OctantBit(s)) return kNoShotSector;
    return s;
}

std::int32_t MirrorSectorForSide(const tPlayer* player, std::int32_t sector)
{
    // These two are checked first so that neither is ever passed to MirrorOctant.
    if (sector == -1 || sector == kNoShotSector) return sector;
    // In the skills mini-game every player is mirrored, whatever his side.
    if (!IsSkillsMiniGame() && !IsPlayerOnStrongSide(player)) return sector;
    return MirrorOctant(sector);
}

float HeadingToFarCorner(const CAIObject* actor)
{
    const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
    // For example, an actor at x = -300, z = 2000 aims at (-width, 0, 4464).
    const ZK::Math::Vector3 corner{SignF(p.x) * g_rinkDimensions.width, 0.0f, SignF(p.z) * kShotFarCornerZ};
    return HeadingTo(p, corner);
}

void HeadingBetween(CAngle* out, tCanSkate* actor, const CAIObject* other)
{
    const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
    const ZK::Math::Vector3& board = actor->GetNearestSurface().point;
    const ZK::Math::Vector3& q = other->GetBody()->GetPosition();
    // Both directions are flattened to x-z so that height does not tilt the sum.
    ZK::Math::Vector3 toBoard{board.x - p.x, 0.0f, board.z - p.z};
    ZK::Math::Vector3 toOther{q.x - p.x, 0.0f, q.z - p.z};
    ZK::Math::Vector3::Normalized(&toBoard, &toBoard);
    ZK::Math::Vector3::Normalized(&toOther, &toOther);
    // The sum of two unit vectors points along the bisector of the angle between them.
    toBoard += toOther;
    *out = CAngle(HeadingTo(ZK::Math::Vector3{}, toBoard));
    // A side effect: this overwrites the shared interaction point on every call.
    g_interactionPoint = q;
}

void VectorToSideBoard(ZK::Math::Vector3* out, float xTarget, float zPoint)
{
    assert(g_aiPuck);
    const ZK::Math::Vector3& puck = g_aiPuck->GetBody()->GetPosition();
    const float boardX = SignF(puck.x) * g_rinkDimensions.xMax;
    const float d = zPoint - puck.z;
    out->x = boardX - puck.x;
    // The vector's y aims at height 6 above the ice.
    out->y = 6.0f - puck.y;
    // This equals d x a / (a + b), with a = X - puck x and b = X - xTarget: the bank point splits
    // d as a mirror bounce off the board does. For example, a = 1000, b = 2000 and d = 900 give
    // 900 - 900 / 1.5 = 300.
    out->z = d - d / ((boardX - puck.x) / (boardX - xTarget) + 1.0f);
}

void DeflectShotWideOfPost(const CAIObject* goalie)
{
    if (goalie->GetKind() != kActorKindGoalie) return;
    assert(g_aiPuck);
    CTrajectory* puck = g_aiPuck->GetBody();
    // Multiplying by sgn puts the puck into the goalie's frame, where its goal line lies at
    // -kGoalLineDepth.
    const float sgn = static_cast<const tCanSkate*>(goalie)->AttacksPositiveEnd() ? 1.0f : -1.0f;
    const ZK::Math::Vector3& p = puck->GetPosition();
    const ZK::Math::Vector3& v = puck->GetVelocity();
    const float z = p.z * sgn;
    const float vz = v.z * sgn;
    // A puck already behind the line, or not moving towards it, is left alone; this also keeps vz
    // away from 0 in the division below.
    if (z < -kGoalLineDepth || vz >= 0.0f) return;
    // The time to reach the goal line, times the puck's sideways speed, plus its x. For example, a
    // puck 300 in front of the line at x = 20 with vz = -30 and vx = 10 crosses at 20 + 10 x 10 =
    // 120, inside the posts.
    const float crossingX = ((-z - kGoalLineDepth) / vz) * (sgn * v.x) + sgn * p.x;
    if (crossingX < -kNetMouthHalfWidth || crossingX > kNetMouthHalfWidth) return;
    // A crossing right of centre in the goalie's frame goes to the +192 side, otherwise to -192.
    // sgn then puts the point back into rink coordinates.
    const float postX = crossingX > 0.0f ? sgn * kWideOfPostX : sgn * -kWideOfPostX;
    puck->SetHeading(CAngle(HeadingTo(p, ZK::Math::Vector3{postX, 0.0f, sgn * -kGoalLineDepth})));
}
