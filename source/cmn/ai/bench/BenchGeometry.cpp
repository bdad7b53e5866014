// The benches.
#include "cmn/ai/bench/BenchGeometry.h"

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/arena/RinkBoards.h"

namespace {

constexpr float kBenchX = 2234.0f;
constexpr float kWideBenchX = 2594.0f;
constexpr float kBenchZ = 648.0f;
constexpr float kBenchOffsetZ = 1225.008f;
// The reference point lies this far inside the bench: 336 + 105.
constexpr float kBenchReferenceInset = 441.0f;
// Further than this from his seat a player is put straight onto it.
constexpr float kBenchShuffleReach = 1440.0f;
constexpr std::int32_t kBenchShuffleDraw = 4;
constexpr float kBenchShuffleLeast = 12.0f;

// Team 0 gives +1 and any other team gives -1, so team 1's bench values mirror team 0's.
float BenchTeamSign(const CAIObject* actor) { return actor->GetTeam() == 0 ? 1.0f : -1.0f; }

void PlaceOnBenchAt(const BenchSpot& target, float z, CAIObject* player)
{
    CTrajectory* body = player->GetBody();
    // SetFrom zeroes both velocities, and SetSpeed(0) keeps them zero when the heading is set
    // after it.
    body->SetFrom({target.x, 0.0f, z});
    body->SetSpeed(0.0f);
    body->SetHeading(target.heading);
    body->SetFacing(target.heading);
}

}  // namespace

float GetBenchX() { return IsRinkLayoutTwo() ? kWideBenchX : kBenchX; }

float GetBenchZ(const CAIObject* actor) { return kBenchZ * BenchTeamSign(actor); }

float GetBenchOffsetZ(const CAIObject* actor) { return kBenchOffsetZ * BenchTeamSign(actor); }

// E.g. 2234 - 441 = 1793 on the normal rink, and 2594 - 441 = 2153 on the wide one.
void GetBenchReference(const CAIObject* actor, float* x, float* z)
{
    *x = GetBenchX() - kBenchReferenceInset;
    *z = GetBenchZ(actor);
}

void ShuffleAlongBench(const BenchSpot& target, CAIObject* player)
{
    const float z = player->GetBody()->GetPosition().z;
    // Returning before the draw leaves the random sequence untouched for a player already on his
    // seat.
    if (z == target.z) return;
    // AIRand(4) plus 12 gives a step of 12 to 15, per the header.
    const float step = static_cast<float>(AIRand(kBenchShuffleDraw, "source/cmn/ai/bench")) + kBenchShuffleLeast;
    float newZ = target.z;
    // E.g. z = 600, target 648, step 14: min(614, 648) = 614, and the clamp stops any overshoot.
    // At 1440 or more apart, newZ stays the target.
    if (AbsF(z - target.z) < kBenchShuffleReach) newZ = z < target.z ? MinF(z + step, target.z) : MaxF(z - step, target.z);
    PlaceOnBenchAt(target, newZ, player);
}

void PlaceOnBench(const BenchSpot& target, CAIObject* player) { PlaceOnBenchAt(target, target.z, player); }
