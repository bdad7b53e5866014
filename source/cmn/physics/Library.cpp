// The physics library's library-wide state.
#include "cmn/physics/Library.h"

namespace Physics {

namespace {

Vector4 g_gravityDirection{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

void SetGravityDirection(const Vector4& direction) { g_gravityDirection = direction; }

const Vector4& GetGravityDirection() { return g_gravityDirection; }

}  // namespace Physics
