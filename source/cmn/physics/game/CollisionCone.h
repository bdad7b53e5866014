// CollisionCone: a truncated cone round a segment (a stick shaft, a limb)
// with a sphere at each end: radius rA at the point P, rB at the far end
// F = P + length x axis. Its Update keeps the derived data the sweep test
// reads: the frame of the cone's side, seen from its narrow end, and the
// cap planes.
#pragma once

#include "cmn/core/math/Plane.h"
#include "cmn/physics/game/CollisionSphere.h"

// The cone's side in the world, from its narrow end towards its wide end
// (which of the two ends is the narrow one depends on the radii). A side
// whose radii differ by less than a slope of 2^-16 is a cylinder.
struct ConeSide {
    ZK::Math::Vector3 narrowEnd;
    ZK::Math::Vector3 axis;        // unit, towards the wide end
    float length;
    float narrowRadius;
    float wideRadius;
    bool cylinder;
    float slope;                   // (wide - narrow) / length
    float cosine;                  // of the half angle at the apex
    float cosineSquared;
};

class CollisionCone final : public CollisionShape {
public:
    CollisionCone();

    void Set(const ZK::Math::Vector3& point, const ZK::Math::Vector3& direction, float length, float pointRadius,
             float farRadius);

    CollisionShape* CreateInstance(const ZK::Math::Vector3& scale) const override;
    // Point and length times the x factor, both radii times the y factor.
    void Rescale(const CollisionShape& source, const ZK::Math::Vector3& scale) override;
    // Point, axis, far end and end spheres moved by the first matrix; the
    // derived data refreshed; bounds round the two end spheres.
    void Update(const ZK::Math::Matrix44* matrices, int count, bool keepPrevious) override;

    // The loader's shaft fix-up turns the cone round its far end.
    void Reverse(float newLength);

    const ZK::Math::Vector3& LocalPoint() const { return point_; }
    const ZK::Math::Vector3& LocalDirection() const { return direction_; }
    const ZK::Math::Vector3& WorldPoint() const { return worldPoint_; }
    const ZK::Math::Vector3& WorldFarEnd() const { return worldFarEnd_; }
    const ZK::Math::Vector3& WorldDirection() const { return worldDirection_; }
    float Length() const { return length_; }
    float PointRadius() const { return ends_[0].Radius(); }
    float FarRadius() const { return ends_[1].Radius(); }
    // 0 at the point, 1 at the far end.
    CollisionSphere& End(int i) { return ends_[i]; }
    // Through P facing away from the cone (-axis), through F facing along it.
    const Plane& NearCap() const { return nearCap_; }
    const Plane& FarCap() const { return farCap_; }
    const ConeSide& Side() const { return side_; }

private:
    void SetEnds();
    void RefreshDerived();

    ZK::Math::Vector3 point_{};
    ZK::Math::Vector3 direction_{};
    ZK::Math::Vector3 worldPoint_{};
    ZK::Math::Vector3 worldFarEnd_{};
    ZK::Math::Vector3 worldDirection_{};
    CollisionSphere ends_[2];
    float length_ = 0.0f;
    Plane nearCap_{};
    Plane farCap_{};
    ConeSide side_{};
};
