// The collision shape base.
#include "cmn/physics/Shape.h"

namespace Physics {

void Shape::Place(const Matrix3&, const Matrix3&, const Vector4&, const Vector4&, std::int32_t) {}

// Only the two indices trade places; the flags stay where they are, so a placement marked for the
// pending buffer now counts for the other one.
void Shape::SwapPlacementBuffers()
{
    const std::int32_t pending = pendingBuffer_;
    pendingBuffer_ = otherBuffer_;
    otherBuffer_ = pending;
}

}  // namespace Physics
