// Small operations on bodies shared by the actors: the reset that also stops
// a body's spin, the slide of a knocked object (a displaced net) that spins
// down, and the frame set 8 behind a point along a heading.
#pragma once

#include "cmn/core/math/Matrix.h"

class CTrajectory;

// The body's reset, then no spin.
void ResetTrajectorySpin(CTrajectory* body);
// For a knocked object: nothing without a speed; else the object slides
// speed + the tuning's slide step along z away from centre ice, the speed
// falls by 0.25 (to 0, and the spin with it, from 0.25 and below), the
// facing turns by the spin and the spin keeps 90 %; then the body's update.
void SlideAndSpinDown(CTrajectory* body);
// A turn about the vertical axis by the angle, placed 8 behind the position
// along it.
void MakeOffsetFrame(ZK::Math::Matrix44* out, const ZK::Math::Vector3& position, float angle);
