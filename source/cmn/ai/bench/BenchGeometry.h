// Where the benches stand beyond the side boards, and how a benched player
// is kept on his seat: each AI step he shuffles along the bench towards it.
// Quarter-inches; team 0's bench lies at positive z, team 1's at negative z.
#pragma once

#include "cmn/ai/math/Angle.h"

class CAIObject;

// A seat on the bench and the way a player there faces.
struct BenchSpot {
    float x;
    float z;
    CAngle heading;
};

// 2594 on the wide rink (kind 2), else 2234.
float GetBenchX();
// The centre of the actor's team's bench: 648 for team 0, -648 for team 1.
float GetBenchZ(const CAIObject* actor);
// The team's second bench offset: 1225.008 for team 0, -1225.008 for
// team 1.
float GetBenchOffsetZ(const CAIObject* actor);
// The bench reference point of the actor: 441 inside the bench x, at the
// bench's z.
void GetBenchReference(const CAIObject* actor, float* x, float* z);
// One step towards the spot along z: by 12 to 15 (a draw) when nearer than
// 1440, else straight onto it; then placed as PlaceOnBench does at the new
// z. Nothing (and no draw) when the player's z is already the spot's.
void ShuffleAlongBench(const BenchSpot& target, CAIObject* player);
// The player's body at the spot's x and z, at rest, moving and facing the
// spot's heading.
void PlaceOnBench(const BenchSpot& target, CAIObject* player);
