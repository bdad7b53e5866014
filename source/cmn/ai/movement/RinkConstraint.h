// The rule that keeps every skating actor on the ice: after its body's update
// its position is held inside the rink, its reach included; and the same
// bounds for a predicted position.
#pragma once

#include "cmn/core/math/Vector.h"

class CAIPrediction;
class tCanSkate;

// Updates the body; unless the control record says the actor is not held,
// |x| + radius stays within the rink's half-width and |z| + radius within
// 4800, a coordinate beyond going to +-(limit - radius) on its own side.
void ConstrainActorToRink(tCanSkate* actor);
// Where the prediction's object will be that many ticks ahead, x held within
// the rink's half-width and z within 4800 (no reach).
ZK::Math::Vector3 ClampPredictionToRink(const CAIPrediction* prediction, float ticks);
