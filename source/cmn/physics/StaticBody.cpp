// The immovable body.
#include "cmn/physics/StaticBody.h"

namespace Physics {

namespace {

// Value-initialised, so all zero: the inverse inertia answered for every block.
const Matrix3 kStaticInverseInertia{};

}  // namespace

StaticBody::StaticBody(std::int32_t category) : Body(category, true, 0.0f), block_{}
{
    // At the origin as a point (w 1), with the identity orientation.
    block_.position = {0.0f, 0.0f, 0.0f, 1.0f};
    block_.orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    block_.rotation = Matrix3::Identity();
}

const Matrix3& StaticBody::GetInverseInertia(std::int32_t) const { return kStaticInverseInertia; }

}  // namespace Physics
