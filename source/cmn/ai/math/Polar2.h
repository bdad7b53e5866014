// CPolar2: an ice-plane direction as a length and a heading; laid out as
// ZK::Math::Vector2 (x, y).
#pragma once

namespace ZK::Math {
struct Vector3;
}

struct CPolar2 {
    float length;
    float heading;  // wrapped, 0 along +z

    // length = the full three-component length of v; heading = the wrapped
    // atan2(v.x, v.z), 0 for a length of exactly 0.
    void FromVector3(const ZK::Math::Vector3& v);
};
