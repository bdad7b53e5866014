// The physics library's library-wide state: the gravity direction that every
// rigid body falls against. The force of gravity on a body is minus this
// vector times the body's mass and gravity magnitude, so it points up.
#pragma once

#include "cmn/physics/VectorOps.h"

namespace Physics {

void SetGravityDirection(const Vector4& direction);
const Vector4& GetGravityDirection();

}  // namespace Physics
