// Physics::MeshFace: a flat face of a mesh in world coordinates, a triangle
// or a quad whose corners run in order round its edge. Its normal is
// normalise((corner 1 - corner 0) x (corner 2 - corner 1)).
#pragma once

#include "cmn/core/math/Vector.h"

namespace Physics {

template <int Corners>
struct MeshFace {
    static constexpr int kCorners = Corners;

    ZK::Math::Vector3 normal;
    ZK::Math::Vector3 corners[Corners];
};

using MeshTriangle = MeshFace<3>;
using MeshQuad = MeshFace<4>;

}  // namespace Physics
