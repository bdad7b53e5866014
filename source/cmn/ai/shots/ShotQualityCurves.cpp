// The shot quality curves.
#include "cmn/ai/shots/ShotQualityCurves.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/shots/ShotHelpers.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/core/math/Angle.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <new>

namespace {

// x is the curve's input in its own unit; y is the rating at it.
struct ShotCurvePoint {
    float x, y;
};

constexpr ShotCurvePoint kDepthCurvePoints[] = {{1324, 20}, {1804, 35}, {2284, 50},
                                                {2764, 65}, {3244, 85}, {3724, 100}};
// Past 120 mph the rating stays at 92; under 50 mph it stays at 70.
constexpr ShotCurvePoint kSpeedCurvePoints[] = {{50, 70}, {80, 84}, {90, 86}, {95, 88}, {100, 90}, {120, 92}};
// Flat at 90 out to 480, then falling to 40 at 2880 and beyond.
constexpr ShotCurvePoint kDistanceCurvePoints[] = {{0, 90}, {480, 90}, {1200, 80}, {1920, 70}, {2880, 40}};
// Lowest at sector 4 and symmetric around it: 3 and 5 share 87, and 2 and 6 share 90.
constexpr ShotCurvePoint kSectorCurvePoints[] = {{0, 91}, {1, 91}, {2, 90}, {3, 87},
                                                 {4, 85}, {5, 87}, {6, 90}, {7, 91}};
// Nearly flat up to 0.6 radians, then falling steeply towards 55 near a right angle.
constexpr ShotCurvePoint kAngleCurvePoints[] = {{0.0f, 90.5f}, {0.3f, 90.5f}, {0.6f, 89.9f}, {0.8f, 87.0f},
                                                {1.1f, 84.0f}, {1.3f, 77.0f}, {1.55f, 55.0f}};

// Quarter-inches per AI step to miles per hour.
constexpr float kQualityStepSpeedToMph = 1.0f / kMphToStepSpeed;

// The four weights sum to 1, so the total is a weighted mean of the terms.
constexpr float kQualitySpeedWeight = 0.41f;
constexpr float kQualityDistanceWeight = 0.29f;
constexpr float kQualitySectorWeight = 0.06f;
constexpr float kQualityAngleWeight = 0.24f;
constexpr float kQualityHighest = 100.0f;

template <std::size_t N>
bool BuildShotCurve(CurveTable* curve, const ShotCurvePoint (&points)[N])
{
    // On failure the curves built so far are left for the caller to free.
    if (!curve->Init(static_cast<std::int32_t>(N))) return false;
    // The points go in with x ascending, which the binary search in LookUpLinearCurve needs.
    for (const ShotCurvePoint& point : points) curve->Push(point.x, point.y);
    return true;
}

void FreeShotCurves(ShotQualityCurves* curves)
{
    // Used both when a build fails and on destroy, so every curve of the set is freed.
    for (CurveTable* curve : {&curves->depth, &curves->speed, &curves->distance, &curves->sector, &curves->angle}) {
        curve->Free();
    }
}

const ShotQualityCurves& TheShotCurves()
{
    assert(g_shotQualityCurves);
    return *g_shotQualityCurves;
}

}  // namespace

ShotQualityCurves* g_shotQualityCurves = nullptr;

float LookUpLinearCurve(const CurveTable& curve, float x)
{
    // A curve without rows rates every x as 0.
    if (curve.count <= 0) return 0.0f;
    const CurveTable::Row* first = curve.rows;
    const CurveTable::Row* last = curve.rows + curve.count - 1;
    if (x <= first->x) return first->y;
    if (x >= last->x) return last->y;
    // The first row beyond x; the segment starts one before it.
    const CurveTable::Row* above =
        std::upper_bound(first, last, x, [](float value, const CurveTable::Row& row) { return value < row.x; });
    const CurveTable::Row& start = above[-1];
    // Taking inverseStep as the reciprocal of the segment's width, 85 mph falls between (80, 84)
    // and (90, 86) at t = 0.5 and gives 85.
    const float t = (x - start.x) * start.inverseStep;
    return (1.0f - t) * start.y + t * above->y;
}

bool CreateShotQualityCurves()
{
    // An existing set is kept and counts as success; nothing is rebuilt.
    if (g_shotQualityCurves) return true;
    auto* curves = new (std::nothrow) ShotQualityCurves{};
    if (!curves) return false;
    if (!BuildShotCurve(&curves->depth, kDepthCurvePoints) || !BuildShotCurve(&curves->speed, kSpeedCurvePoints) ||
        !BuildShotCurve(&curves->distance, kDistanceCurvePoints) ||
        !BuildShotCurve(&curves->sector, kSectorCurvePoints) || !BuildShotCurve(&curves->angle, kAngleCurvePoints)) {
        FreeShotCurves(curves);
        delete curves;
        return false;
    }
    // The set is published only once all five curves are built.
    g_shotQualityCurves = curves;
    return true;
}

bool DestroyShotQualityCurves()
{
    if (!g_shotQualityCurves) return false;
    FreeShotCurves(g_shotQualityCurves);
    delete g_shotQualityCurves;
    g_shotQualityCurves = nullptr;
    return true;
}

float ShotSpeedCurveAt(float milesPerHour) { return LookUpLinearCurve(TheShotCurves().speed, milesPerHour); }

float ShotDistanceCurveAt(float distance) { return LookUpLinearCurve(TheShotCurves().distance, distance); }

float ShotSectorCurveAt(float sector) { return LookUpLinearCurve(TheShotCurves().sector, sector); }

float ShotAngleCurveAt(float radians) { return LookUpLinearCurve(TheShotCurves().angle, radians); }

// For example, a stored speed of 200 is about 85.2 mph, which rates about 85.1.
float ShotSpeedTerm() { return ShotSpeedCurveAt(static_cast<float>(g_shotLaunch->shotSpeed) * kQualityStepSpeedToMph); }

float ShotDistanceTerm(const tPlayer* actor) { return ShotDistanceCurveAt(actor->GetDistanceToOpponent()); }

float ShotSectorTerm(const tPlayer* actor)
{
    return ShotSectorCurveAt(static_cast<float>(GetOctantToAttackedNet(actor)));
}

float ShotAngleTerm(const tPlayer* actor)
{
    assert(g_aiPuck);
    float a = HeadingFromActorToActor(g_aiPuck, actor->GetAttackedNet());
    // The heading is folded into [0, pi], so turning left or right by the same amount rates the
    // same.
    if (a > ZK::Math::kPi) a = ZK::Math::kTwoPi - a;
    // For a shooter attacking the negative end, the angle is measured from the other direction.
    if (!actor->AttacksPositiveEnd()) a = ZK::Math::kPi - a;
    return ShotAngleCurveAt(a);
}

float RateShotQuality(ShotQualityResult* result, const tPlayer* actor)
{
    result->speedTerm = ShotSpeedTerm();
    result->distanceTerm = ShotDistanceTerm(actor);
    result->sectorTerm = ShotSectorTerm(actor);
    result->angleTerm = ShotAngleTerm(actor);
    // For example, terms of 88, 80, 90 and 87 give 36.08 + 23.2 + 5.4 + 20.88 = 85.56.
    const float total = kQualitySpeedWeight * result->speedTerm + kQualityDistanceWeight * result->distanceTerm +
                        kQualitySectorWeight * result->sectorTerm + kQualityAngleWeight * result->angleTerm;
    result->total = std::clamp(total, 0.0f, kQualityHighest);
    return result->total;
}
