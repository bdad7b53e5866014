// SphereSweep: a sphere moved along a segment, the shape of the moving puck
// and of a sphere's motion over the last step. The segment starts at the
// start point and runs along the unit direction for the length; the world
// end is start + length x direction.
#pragma once

#include "cmn/physics/game/CollisionShape.h"

// Sweeps shorter than this are stretched to it: the tests divide by the
// length.
inline constexpr float kLeastSweepLength = 0.001f;

class SphereSweep final : public CollisionShape {
public:
    SphereSweep();

    // The sweep in its own frame; a zero direction stays zero (the sweep
    // then stands at its start).
    void Set(const ZK::Math::Vector3& start, const ZK::Math::Vector3& direction, float radius, float length);

    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    // The radius becomes the source's times the x factor.
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // Start and direction moved by the first matrix, the direction made unit
    // again; bounds round the start and end spheres.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    const ZK::Math::Vector3& Start() const { return start_; }
    const ZK::Math::Vector3& Direction() const { return direction_; }
    const ZK::Math::Vector3& End() const { return end_; }
    float Radius() const { return radius_; }
    float RadiusSquared() const { return radiusSquared_; }
    float Length() const { return length_; }
    float InverseLength() const { return inverseLength_; }

private:
    ZK::Math::Vector3 localStart_{};
    ZK::Math::Vector3 localDirection_{};
    ZK::Math::Vector3 start_{};
    ZK::Math::Vector3 direction_{};
    ZK::Math::Vector3 end_{};
    float radius_ = 0.0f;
    float radiusSquared_ = 0.0f;
    float length_ = 1.0e7f;
    float inverseLength_ = 1.0e-7f;
};
